#pragma once

#include "core/base/Variant.h"
#include "core/db/DBSchema.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/evaluation/CardEvaluation.h"
#include "core/evaluation/CardEvaluationData.h"
#include "core/evaluation/CourseEntries.h"
#include "core/evaluation/StoredCard.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

// The stored readouts that a punch load reads, sorted by ID: each with its card type and finish,
// and its punches (in the order they were stored) as a range of one list that holds the punches of
// them all.
struct TStoredReadout
{
    Variant CardType = Variant::Null();
    Variant FinishTime = Variant::Null();
    std::size_t FirstPunch = 0;
    std::size_t PunchCount = 0;
};
struct TStoredReadouts
{
    std::vector<int> IDs; // ascending
    std::vector<TStoredReadout> Readouts; // one for each of IDs
    std::vector<TStoredPunch> Punches;

    // Null when the readout was not read.
    const TStoredReadout* Find(int aID) const;
    std::span<const TStoredPunch> PunchesOf(const TStoredReadout& aReadout) const
    {
        return std::span<const TStoredPunch>(Punches).subspan(aReadout.FirstPunch, aReadout.PunchCount);
    }
};

// One competitor's stage to evaluate from its stored readout.
struct TStageCardToLoad
{
    TBaseCompetitor* Competitor = nullptr;
    int Stage = 0;
    Variant ReadoutID; // the competitor's PunchID of the stage; Null when none
    Variant StartTime;
    Variant CourseID;
    Variant CategoryID;
    // With matching: the entries of the competitor's own course, else its class's; null when none.
    const TCourseEntries* Course = nullptr;
};

// Reads the stored readouts that aCards name, then their punches, once for all stages, through
// aQuery (on its transaction). Readouts that do not exist are left with Null card type and finish.
// A few readouts are read in one "in" list, a minority of the table one by one; otherwise the punch
// table is read whole, in its stored order, and the wanted punches kept.
// Database errors pass to the caller.
TStoredReadouts ReadStoredReadouts(TFbQuery& aQuery, std::span<const TStageCardToLoad> aCards);

// Evaluates every card of aCards from its readout in aReadouts (an empty card on a 24-hour clock
// when there is none) and replaces the competitor's records of the stage. A card without a start
// time or of a stage without a first start leaves the competitor's records as they are. Each
// competitor's cards stand together in aCards: many cards are shared out among threads by competitor.
void FillStagePunchRecords(std::span<const TStageCardToLoad> aCards, const TStoredReadouts& aReadouts,
    bool aProcessPunchesToResembleCourse, const TCardEvaluationContext& aContext);

// Replaces the competitor's records of aStage (1..10) by aRecords, held in one block that every
// record's pointer shares.
void SetStagePunchRecords(TBaseCompetitor& aCompetitor, int aStage, std::vector<TPunchRecord>&& aRecords);

// The competitors' rows that the punch load needs (ID, CategoryID and the StartTime, CourseID and
// PunchID columns of aFirstStage..aLastStage) of every competitor, or only those of aIDs (read in
// "in" lists of at most 1,000 IDs), in competitor-ID order, each given to aForEachRow (the row is
// valid during the call only). aQuery stands on no row afterwards.
struct TCompetitorStageColumns
{
    int ID = 0;
    Variant CategoryID;
    std::array<Variant, MaxStages> StartTime, CourseID, PunchID;
};
void ReadCompetitorStageColumns(TFbQuery& aQuery, int aFirstStage, int aLastStage, std::span<const int> aIDs,
    const std::function<void(const TCompetitorStageColumns&)>& aForEachRow);

// A course's entries: Control1, Control2, ... up to the first Null one.
TCourseEntries GetCourseEntries(const qrvCourse& aCourse);

// Replaces the competitor's split records of aStage (1..10) by those of the fixer matched to the
// course, and sets its CourseNumControls; nothing when the competitor or the course is null.
void MatchPunchesToCourse(
    TBaseCompetitor* aCompetitor, const TPunchRecordFixer& aFixer, const qrvCourse* aCourse, int aStage);

// Fills the competitors' per-stage punch records from their stored readouts: for every stage of the
// competition (aContext.NumberOfStages), or only aStage when it is not Null. With
// aProcessPunchesToResembleCourse the records are the split records of the competitor's course of
// the stage (its own, else its class's): one per course entry and a finish record, and
// CourseNumControls is set; otherwise every processed punch as it is. A competitor without a start
// time (or, when matching, without a course) gets nothing for the stage; a stage without a first
// start gives nothing to anyone. Only competitors of aCompetitors are filled; aIDsToLoad (empty:
// all) limits what is read. The competitors' rows are read first, then the readouts they name and
// those readouts' punches, once for all stages. The lists are any ranges of (owning or plain) pointers to
// competitor, class and course objects. Database errors pass to the caller.
template <class Competitors, class Categories, class Courses>
void LoadCompetitorsPunches(TFbQuery& aQuery, const TCardEvaluationContext& aContext,
    const Competitors& aCompetitors, const Categories& aCategories, const Courses& aCourses,
    bool aProcessPunchesToResembleCourse, const Variant& aStage, std::span<const int> aIDsToLoad = {})
{
    // Indexed once: 10,000 competitors make a linear look-up per group far too slow.
    QHash<int, TBaseCompetitor*> competitors;
    for (const auto& competitor : aCompetitors)
        if (competitor)
            competitors.insert(competitor->GetID(), &*competitor);
    QHash<int, const qrvCategory*> categories;
    for (const auto& category : aCategories)
        if (category && !categories.contains(category->ID))
            categories.insert(category->ID, &*category);
    QHash<int, TCourseEntries> courses;
    if (aProcessPunchesToResembleCourse)
        for (const auto& course : aCourses)
            if (course && !courses.contains(course->ID))
                courses.insert(course->ID, GetCourseEntries(*course));

    const int firstStage = std::max(aStage.isEmpty() ? 1 : aStage.toInt(), 1);
    const int lastStage = std::min(aStage.isEmpty() ? aContext.NumberOfStages : aStage.toInt(), MaxStages);
    if (firstStage > lastStage)
        return;
    std::vector<TStageCardToLoad> cards;
    ReadCompetitorStageColumns(aQuery, firstStage, lastStage, aIDsToLoad, [&](const TCompetitorStageColumns& row) {
        TBaseCompetitor* competitor = competitors.value(row.ID);
        if (!competitor)
            return;
        for (int stage = firstStage; stage <= lastStage; ++stage) {
            TStageCardToLoad& card = cards.emplace_back();
            card.Competitor = competitor;
            card.Stage = stage;
            card.ReadoutID = row.PunchID[std::size_t(stage - 1)];
            card.StartTime = row.StartTime[std::size_t(stage - 1)];
            card.CourseID = row.CourseID[std::size_t(stage - 1)];
            card.CategoryID = row.CategoryID;
            if (aProcessPunchesToResembleCourse) {
                Variant courseID = card.CourseID;
                if (courseID.isEmpty() && row.CategoryID.isNumber())
                    if (const qrvCategory* category = categories.value(row.CategoryID.toInt()))
                        courseID = category->GetCourseID(stage);
                if (courseID.isNumber()) {
                    const auto found = courses.constFind(courseID.toInt());
                    if (found != courses.cend())
                        card.Course = &*found;
                }
            }
        }
    });
    TStoredReadouts readouts = ReadStoredReadouts(aQuery, cards);
    FillStagePunchRecords(cards, readouts, aProcessPunchesToResembleCourse, aContext);
}

// The same on a new query over the shared competition connection, with the stage settings read from
// the database.
template <class Competitors, class Categories, class Courses>
void LoadCompetitorsPunches(const Competitors& aCompetitors, const Categories& aCategories,
    const Courses& aCourses, bool aProcessPunchesToResembleCourse, const Variant& aStage,
    std::span<const int> aIDsToLoad = {})
{
    TFbQuery query;
    query.SetConnection(CompetitionConnection);
    const TCardEvaluationContext context = LoadCardEvaluationContext(query);
    LoadCompetitorsPunches(query, context, aCompetitors, aCategories, aCourses,
        aProcessPunchesToResembleCourse, aStage, aIDsToLoad);
}
