#pragma once

#include "core/CardEvaluation.h"
#include "core/CardEvaluationData.h"
#include "core/CourseEntries.h"
#include "core/DBSchema.h"
#include "core/FirebirdDBHelper.h"
#include "core/StoredCard.h"
#include "core/Variant.h"

#include <QHash>
#include <memory>
#include <span>
#include <vector>

// Every competitor of the database (only those of aIDs when it is not empty) with the stored
// readout of aStage that its PunchID<stage> names, in competitor-ID order. The readout is joined
// directly, so one without punches still gives its card type and finish. Database errors pass to
// the caller.
std::vector<TCompetitorStoredCard> LoadStoredCardsOfStage(
    TFbQuery& aQuery, int aStage, std::span<const int> aIDs = {});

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
// all) limits what is read. The lists are any ranges of (owning or plain) pointers to competitor,
// class and course objects. Database errors pass to the caller.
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

    const int firstStage = aStage.isEmpty() ? 1 : aStage.toInt();
    const int lastStage = aStage.isEmpty() ? aContext.NumberOfStages : firstStage;
    for (int stage = firstStage; stage <= lastStage; ++stage) {
        if (stage < 1 || stage > MaxStages)
            continue;
        for (const TCompetitorStoredCard& stored : LoadStoredCardsOfStage(aQuery, stage, aIDsToLoad)) {
            TBaseCompetitor* competitor = competitors.value(stored.CompetitorID);
            if (!competitor)
                continue;
            const TCourseEntries* course = nullptr;
            if (aProcessPunchesToResembleCourse) {
                Variant courseID = stored.CourseID;
                if (courseID.isEmpty() && stored.CategoryID.isNumber())
                    if (const qrvCategory* category = categories.value(stored.CategoryID.toInt()))
                        courseID = category->GetCourseID(stage);
                if (courseID.isNumber()) {
                    const auto found = courses.constFind(courseID.toInt());
                    if (found != courses.cend())
                        course = &*found;
                }
            }
            std::optional<TStagePunchRecords> records
                = EvaluateStoredCard(stored, stage, aProcessPunchesToResembleCourse, course, aContext);
            if (!records)
                continue;
            auto& list = competitor->ListOfPunchRecords[std::size_t(stage - 1)];
            list.clear();
            list.reserve(records->Records.size());
            for (TPunchRecord& record : records->Records)
                list.push_back(std::make_shared<TPunchRecord>(std::move(record)));
            if (records->CourseNumControls)
                competitor->CourseNumControls = *records->CourseNumControls;
        }
    }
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
