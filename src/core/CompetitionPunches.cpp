#include "Competition.h"

#include "core/CardEvaluation.h"
#include "core/CardEvaluationData.h"
#include "core/CompetitorPunches.h"
#include "core/CompetitorStatements.h"
#include "core/CourseEntries.h"
#include "core/FirebirdDBHelper.h"
#include "core/StoredCard.h"

#include <algorithm>
#include <unordered_map>

namespace {

struct TStoredReadout {
    Variant CardType = Variant::Null();
    Variant FinishTime = Variant::Null();
    std::vector<TStoredPunch> Punches;
    int Uses = 0; // competitor stages still to evaluate with it
};

// A few readouts are asked for by ID. The punch table has no index on its readout column, so any
// larger selection reads the whole table once (a join per stage would sort it once per stage) and
// keeps the punches of the wanted readouts.
constexpr size_t MaxReadoutsByID = 20;

// The readouts and their punches, each readout's punches in the order they were stored.
void ReadStoredReadouts(TFirebirdManager& aDatabase, TFbConnection& aConnection, const std::vector<int>& aReadoutIDs,
    std::unordered_map<int, TStoredReadout>& aReadouts)
{
    std::unique_ptr<TFbQuery> query = aDatabase.GetFirebirdQueryObject(&aConnection, false, false);
    query->SetSQL(QStringLiteral("select ID, FinishTime, CardType from qrvSICardReadout where ID between ")
        + QString::number(aReadoutIDs.front()) + QStringLiteral(" and ") + QString::number(aReadoutIDs.back()));
    query->Open();
    for (; !query->Eof(); query->Next()) {
        const auto found = aReadouts.find(query->Field(0).AsInteger());
        if (found == aReadouts.end())
            continue;
        found->second.FinishTime = query->Field(1).AsVariant();
        found->second.CardType = query->Field(2).AsVariant();
    }
    query->Close();

    QString punchesSQL = QStringLiteral("select ReadoutID, ID, Code, PunchTime from qrvSIPunches");
    if (aReadoutIDs.size() <= MaxReadoutsByID)
        punchesSQL += QStringLiteral(" where ReadoutID in (") + FormatIDList(aReadoutIDs) + u')';
    query->SetSQL(punchesSQL);
    query->Open();
    for (; !query->Eof(); query->Next()) {
        const auto found = aReadouts.find(query->Field(0).AsInteger());
        if (found == aReadouts.end())
            continue;
        TStoredPunch punch;
        punch.ID = query->Field(1).AsInteger();
        punch.Code = query->Field(2).AsInteger();
        const TFbField time = query->Field(3);
        punch.PunchTime = time.IsNull() ? 61166 : time.AsInteger();
        found->second.Punches.push_back(punch);
    }
    query->Close();

    for (auto& [id, readout] : aReadouts) {
        // A readout's punches in the order they were stored.
        std::sort(readout.Punches.begin(), readout.Punches.end(),
            [](const TStoredPunch& aPunch1, const TStoredPunch& aPunch2) { return aPunch1.ID < aPunch2.ID; });
        for (TStoredPunch& punch : readout.Punches)
            punch.ID = -1;
    }
}

} // namespace

// The stored readouts of the loaded competitors, evaluated for every stage from their start times
// and, when asked, matched to their courses: the rules of LoadCompetitorsPunches, with the readouts
// read once for all stages (see ReadStoredReadouts) instead of one joined statement per stage.
void TCompetition::LoadPunches(TFirebirdManager& aDatabase, TFbConnection& aConnection)
{
    const TCardEvaluationContext context = LoadCardEvaluationContext(&aConnection);
    const int stages = std::clamp(context.NumberOfStages, 0, MaxStages);

    // Each course's controls are parsed once for all its competitors.
    std::unordered_map<int, TCourseEntries> courseEntries;
    const auto entriesOf = [&](const Variant& aCourseID) -> const TCourseEntries* {
        const qrvCourse* course = GetCourseByID(aCourseID);
        if (!course)
            return nullptr;
        auto found = courseEntries.find(course->ID);
        if (found == courseEntries.end())
            found = courseEntries.emplace(course->ID, GetCourseEntries(*course)).first;
        return &found->second;
    };

    // The stored readouts of the loaded competitors, read in two passes (readouts, then punches)
    // instead of one join per stage: the punches are reached by their readout, and a join on that
    // column would sort the whole punch table once per stage.
    std::unordered_map<int, TStoredReadout> readouts;
    for (const auto& competitor : ListOfCompetitors)
        for (int stage = 1; stage <= stages; ++stage)
            if (const Variant punchID = competitor->GetPunchID(stage); !punchID.isEmpty())
                ++readouts[punchID.toInt()].Uses;
    std::vector<int> readoutIDs;
    readoutIDs.reserve(readouts.size());
    for (const auto& [id, readout] : readouts)
        readoutIDs.push_back(id);
    std::sort(readoutIDs.begin(), readoutIDs.end());

    if (!readoutIDs.empty())
        ReadStoredReadouts(aDatabase, aConnection, readoutIDs, readouts);

    for (const auto& competitor : ListOfCompetitors) {
        for (int stage = 1; stage <= stages; ++stage) {
            TCompetitorStoredCard card;
            card.CompetitorID = competitor->ID;
            const Variant punchID = competitor->GetPunchID(stage);
            TStoredReadout* readout = nullptr;
            if (!punchID.isEmpty()) {
                const auto found = readouts.find(punchID.toInt());
                if (found != readouts.end())
                    readout = &found->second;
            }
            // Without a stored readout the card is empty, on a 24-hour clock. A readout's punches go
            // with its last use, so that they are not held twice while the records are made.
            if (readout) {
                card.Card.CardType = readout->CardType;
                card.Card.FinishTime = readout->FinishTime;
                if (--readout->Uses == 0)
                    card.Card.Punches = std::move(readout->Punches);
                else
                    card.Card.Punches = readout->Punches;
            }
            card.StartTime = competitor->GetStartTime(stage);
            if (card.StartTime.isEmpty())
                continue;
            card.CourseID = competitor->GetCourseID(stage);
            // The competitor's own course of the stage, else its class's.
            Variant courseID = card.CourseID;
            if (courseID.isEmpty()) {
                const qrvCategory* category = competitor->Category;
                if (!category)
                    category = CategoryIDsDictionary.value(competitor->CategoryID, nullptr);
                courseID = category ? category->GetCourseID(Variant(stage)) : Variant::Null();
            }
            const TCourseEntries* entries = ProcessPunchesToResembleCourse ? entriesOf(courseID) : nullptr;
            std::optional<TStagePunchRecords> records
                = EvaluateStoredCard(card, stage, ProcessPunchesToResembleCourse, entries, context);
            if (!records)
                continue;
            auto& list = competitor->ListOfPunchRecords[size_t(stage - 1)];
            list.clear();
            list.reserve(records->Records.size());
            for (TPunchRecord& record : records->Records)
                list.push_back(std::make_shared<TPunchRecord>(std::move(record)));
            if (records->CourseNumControls)
                competitor->CourseNumControls = *records->CourseNumControls;
        }
    }
}
