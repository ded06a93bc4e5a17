/*
 * Checks the per-stage lists of unsynchronised controls and voided legs: rows are stored, loaded
 * and deleted stage by stage, and a stage result takes them into account only when
 * ReevaluateCompetitor runs again. The second test follows one card for course 31, 32, 33 through
 * three evaluations.
 */
#include "support/CardBuilder.h"
#include "support/ReadoutCompetition.h"
#include "timing/Reevaluation.h"
#include "timing/StageControlLists.h"
#include "timing/StoredReadouts.h"

#include <gtest/gtest.h>

namespace {

TEST(StageControlLists, EachStageKeepsItsOwnRows)
{
    TReadoutCompetition competition(2);
    // Rows go to stages 1 and 2, so each stage's load can be shown to leave out the other stage's
    // rows.
    AddUnsyncControl(31, 1);
    AddUnsyncControl(31, 1); // the same code twice is kept twice
    AddUnsyncControl(40, 2);
    AddVoidedLeg(31, 31, 1);
    AddVoidedLeg(32, 33, 2);

    const auto unsync = LoadStageUnsyncControls(1);
    ASSERT_EQ(unsync.size(), 2u);
    EXPECT_EQ(unsync[0].ControlCode, 31);
    EXPECT_EQ(unsync[1].ControlCode, 31);
    ASSERT_EQ(LoadStageUnsyncControls(2).size(), 1u);
    const auto legs = LoadStageVoidedLegs(1);
    ASSERT_EQ(legs.size(), 1u);
    EXPECT_EQ(legs[0].FromControl, 31);
    EXPECT_EQ(legs[0].ToControl, 31);
    EXPECT_EQ(LoadStageVoidedLegs(2)[0].ToControl, 33);

    // Deletion goes by row ID, so only one of stage 1's two 31 rows is removed, and stage 2's
    // voided leg is untouched.
    DeleteUnsyncControl(unsync[0].ID);
    DeleteVoidedLeg(legs[0].ID);
    EXPECT_EQ(LoadStageUnsyncControls(1).size(), 1u);
    EXPECT_TRUE(LoadStageVoidedLegs(1).empty());
    EXPECT_EQ(LoadStageVoidedLegs(2).size(), 1u);
}

// The lists change a result only when it is evaluated again.
TEST(StageControlLists, ResultsChangeWithTheNextEvaluation)
{
    TReadoutCompetition competition;
    const int course = competition.AddCourse("A", { "31", "32", "33" });
    const int id = competition.AddCompetitor("Novak", competition.AddCategory("H21", course), 5001, 0);
    auto card = MakeCard(2, { { 31, 36300 }, { 32, 36600 }, { 33, 36900 } }, 37200);
    card->CardNumber = QStringLiteral("5001");
    competition.Exec("update qrvCompetitor set PunchID1=:p0 where ID=:p1", { SaveCardData(*card), id });
    ReevaluateCompetitor(1, id);
    // 120000 is 20 minutes in hundredths of a second: finish 37200 s (10:20:00) less the stage
    // start at 36000 s (10:00:00).
    EXPECT_EQ(competition.Competitor(id, "CompetitionTime1"), Variant(120000));

    AddVoidedLeg(31, 32, 1);
    EXPECT_EQ(competition.Competitor(id, "CompetitionTime1"), Variant(120000));
    // Only this call applies the voided leg: 36600 less 36300 is 300 s, so 30000 hundredths come
    // off 120000, giving 90000.
    ReevaluateCompetitor(1, id);
    EXPECT_EQ(competition.Competitor(id, "CompetitionTime1"), Variant(90000)); // the 5 minutes 31-32 out

    // An unsynchronised 32 takes 31's time: its leg is 0 and the voided leg 31-32 costs nothing.
    AddUnsyncControl(32, 1);
    ReevaluateCompetitor(1, id);
    EXPECT_EQ(competition.Competitor(id, "CompetitionTime1"), Variant(120000));
    EXPECT_EQ(competition.Competitor(id, "FinishType1"), Variant(1));
}

} // namespace
