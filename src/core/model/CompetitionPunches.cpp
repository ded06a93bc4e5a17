#include "core/db/FirebirdDBHelper.h"
#include "core/evaluation/CardEvaluation.h"
#include "core/evaluation/CardEvaluationData.h"
#include "core/evaluation/CompetitorPunches.h"
#include "core/evaluation/CourseEntries.h"
#include "core/model/Competition.h"

#include <algorithm>
#include <unordered_map>

// The stored readouts of the loaded competitors, evaluated for every stage from their start times
// and, when asked, matched to their courses: the rules of LoadCompetitorsPunches, from the
// competitors as this snapshot read them, with the readouts read once for all stages.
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

    std::vector<TStageCardToLoad> cards;
    cards.reserve(ListOfCompetitors.size() * std::size_t(stages));
    for (const auto& competitor : ListOfCompetitors) {
        for (int stage = 1; stage <= stages; ++stage) {
            // Without a start, or on a stage without a first start, a competitor gets nothing: its
            // readout need not be read.
            Variant startTime = competitor->GetStartTime(stage);
            if (startTime.isEmpty() || !context.FirstStart(stage))
                continue;
            TStageCardToLoad& card = cards.emplace_back();
            card.Competitor = competitor.get();
            card.Stage = stage;
            card.ReadoutID = competitor->GetPunchID(stage);
            card.StartTime = std::move(startTime);
            card.CourseID = competitor->GetCourseID(stage);
            card.CategoryID = competitor->CategoryID;
            if (ProcessPunchesToResembleCourse) {
                // The competitor's own course of the stage, else its class's.
                Variant courseID = card.CourseID;
                if (courseID.isEmpty()) {
                    const qrvCategory* category = competitor->Category;
                    if (!category)
                        category = CategoryIDsDictionary.value(competitor->CategoryID, nullptr);
                    courseID = category ? category->GetCourseID(Variant(stage)) : Variant::Null();
                }
                card.Course = entriesOf(courseID);
            }
        }
    }

    std::unique_ptr<TFbQuery> query = aDatabase.GetFirebirdQueryObject(&aConnection, false, false);
    TStoredReadouts readouts = ReadStoredReadouts(*query, cards);
    FillStagePunchRecords(cards, readouts, ProcessPunchesToResembleCourse, context);
}
