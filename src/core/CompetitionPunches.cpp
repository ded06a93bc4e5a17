#include "Competition.h"

#include "core/CardEvaluation.h"
#include "core/CourseEntries.h"
#include "core/FirebirdDBHelper.h"
#include "core/LiteORM.h"
#include "core/StoredCard.h"

#include <unordered_map>

namespace {

QString StoredPunchesStatement(int aStage, const QString& aListOfIDsToLoad)
{
    const QString n = QString::number(aStage);
    const QString filter = aListOfIDsToLoad.isEmpty()
        ? QString()
        : QStringLiteral(" where qrvCompetitor.ID in (") + aListOfIDsToLoad + QStringLiteral(") ");
    return QStringLiteral(" select qrvCompetitor.ID as CompetitorID, FinishTime, CardType, FirstName, LastName, CourseID")
        + n + QStringLiteral(" as CourseID, ") + QStringLiteral(" CategoryID, Code, PunchTime, StartTime") + n
        + QStringLiteral(" ") + QStringLiteral(" from qrvCompetitor left outer join qrvSIPunches on ReadoutID=PunchID")
        + n + QStringLiteral(" ")
        + QStringLiteral(" left outer join qrvSICardReadout on qrvSICardReadout.ID=ReadoutID ") + filter
        + QStringLiteral(" order by qrvCompetitor.ID, QRVSIPUNCHES.ID ");
}

} // namespace

// The stored readouts of the loaded competitors, evaluated for every stage from their start times
// and, when asked, matched to their courses.
void TCompetition::LoadPunches(TFirebirdManager& aDatabase, TFbConnection& aConnection)
{
    const TPersistentObjectLoader loader(&aConnection, &aDatabase);
    TCardEvaluationContext context;
    for (const auto& row : loader.LoadCollection<qrvUnsyncControl>())
        context.UnsyncControls.push_back({ row->Stage, row->ControlCode });
    for (const auto& row : loader.LoadCollection<qrvVoidedLegs>())
        context.VoidedLegs.push_back({ row->Stage, row->FromControl, row->ToControl });
    const int stages = std::min(NumberOfStages(), MaxStages);
    context.NumberOfStages = stages;
    for (int stage = 1; stage <= stages; ++stage) {
        const Variant firstStart = CompetitionRecord ? CompetitionRecord->GetFirstStart(stage) : Variant::Null();
        context.SetFirstStart(stage, firstStart.isEmpty() ? std::nullopt : std::optional<int>(firstStart.toInt()));
    }

    // Each course's controls are parsed once for all its competitors.
    std::unordered_map<int, TCourseEntries> courseEntries;
    const auto entriesOf = [&](const Variant& aCourseID) -> const TCourseEntries* {
        const qrvCourse* course = GetCourseByID(aCourseID);
        if (!course)
            return nullptr;
        auto found = courseEntries.find(course->ID);
        if (found == courseEntries.end()) {
            QStringList texts;
            const int controls = course->GetNumberOfControls();
            for (int k = 1; k <= controls; ++k)
                texts << course->GetControl(k).toString();
            found = courseEntries.emplace(course->ID, TCourseEntries(texts)).first;
        }
        return &found->second;
    };

    std::unique_ptr<TFbQuery> query = aDatabase.GetFirebirdQueryObject(&aConnection, false, false);
    const QString ids = ListOfIDsToLoad();
    for (int stage = 1; stage <= stages; ++stage) {
        query->SetSQL(StoredPunchesStatement(stage, ids));
        query->Open();
        const int competitorColumn = query->FieldIndex(QStringLiteral("CompetitorID"));
        const int finishColumn = query->FieldIndex(QStringLiteral("FinishTime"));
        const int cardTypeColumn = query->FieldIndex(QStringLiteral("CardType"));
        const int courseColumn = query->FieldIndex(QStringLiteral("CourseID"));
        const int codeColumn = query->FieldIndex(QStringLiteral("Code"));
        const int punchTimeColumn = query->FieldIndex(QStringLiteral("PunchTime"));

        TCompetitorStoredCard card;
        TCompetitorForLoad* competitor = nullptr;
        const auto finishCompetitor = [&] {
            if (!competitor)
                return;
            card.StartTime = competitor->GetStartTime(stage);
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
            if (records) {
                auto& list = competitor->ListOfPunchRecords[size_t(stage - 1)];
                list.clear();
                list.reserve(records->Records.size());
                for (TPunchRecord& record : records->Records)
                    list.push_back(std::make_shared<TPunchRecord>(std::move(record)));
                if (records->CourseNumControls)
                    competitor->CourseNumControls = *records->CourseNumControls;
            }
            competitor = nullptr;
        };

        int currentID = 0;
        bool haveCurrent = false;
        while (!query->Eof()) {
            const int id = query->Field(competitorColumn).AsInteger();
            if (!haveCurrent || id != currentID) {
                finishCompetitor();
                haveCurrent = true;
                currentID = id;
                competitor = CompetitorIDsDictionary.value(id, nullptr);
                card = TCompetitorStoredCard();
                card.CompetitorID = id;
                if (competitor) {
                    card.CourseID = query->Field(courseColumn).AsVariant();
                    card.Card.CardType = query->Field(cardTypeColumn).AsVariant();
                    card.Card.FinishTime = query->Field(finishColumn).AsVariant();
                }
            }
            // A competitor without a readout has one row whose punch columns are Null.
            if (competitor && !query->Field(codeColumn).IsNull()) {
                TStoredPunch punch;
                punch.Code = query->Field(codeColumn).AsInteger();
                const TFbField time = query->Field(punchTimeColumn);
                punch.PunchTime = time.IsNull() ? 61166 : time.AsInteger();
                card.Card.Punches.push_back(punch);
            }
            query->Next();
        }
        finishCompetitor();
        query->Close();
    }
}
