/*
 * Tests the check a chip readout passes before it is processed: which competitor a card number
 * points to in a stage, the problem code that results, and what TChipCheck is filled with. Check
 * builds a card with the chosen number, loads an evaluation context from a fresh query and hands
 * both to CheckControlCard. The last test covers the readout problem texts and the strict parsing
 * of card numbers.
 */
#include "core/db/FirebirdDBHelper.h"
#include "core/evaluation/CardEvaluationData.h"
#include "support/CardBuilder.h"
#include "support/ReadoutCompetition.h"
#include "timing/ChipCheck.h"
#include "timing/ReadoutProblems.h"

#include <gtest/gtest.h>

namespace {

// A card 6 that ran 31, 32, 33 from 10:05 and finished at 10:20.
std::unique_ptr<TSICardData> Card(int aNumber)
{
    // Times are seconds of the day: 36300 is 10:05:00, 36600 10:10:00, 36900 10:15:00 and the
    // finish 37200 10:20:00.
    auto card = MakeCard(2, { { 31, 36300 }, { 32, 36600 }, { 33, 36900 } }, 37200);
    card->CardNumber = QString::number(aNumber);
    return card;
}

// An aCompetitorID of -1 looks the competitor up by card number; any other ID picks that
// competitor directly, whatever the chip. aControls may be null when the course is not wanted.
int Check(TChipCheck& aCheck, QStringList* aControls, int aCompetitorID = -1, int aCard = 500, int aStage = 1)
{
    const auto query = CompetitionDatabase->GetFirebirdQueryObject(nullptr, false, true);
    TCardEvaluationContext context = LoadCardEvaluationContext(*query);
    return CheckControlCard(*Card(aCard), aStage, aCheck, aCompetitorID, aControls, *query, context);
}

} // namespace

TEST(CheckControlCard, ProblemCodesInTheirOrder)
{
    // Stage 2 has no first start. Each case has a chip of its own.
    TReadoutCompetition c(2);
    c.Exec("update qrvCompetition set FirstStart2 = null");
    const int noCourse = c.AddCategory("NoCourse", 0);
    const int withCourse = c.AddCategory("H21", c.AddCourse("A", { "31", "32;33" }));
    const int ownCourse = c.AddCourse("Own", { "41", "42" });
    const int emptyCourse = c.AddCategory("Empty", c.AddCourse("Empty", {}));

    // Chip 500 is given to both One and Two, so card 500 in stage 1 reports a duplicate.
    c.AddCompetitor("One", noCourse, 500, 0);
    c.AddCompetitor("Two", withCourse, 500, Variant::Null());
    c.AddCompetitor("NoStart", withCourse, 502, Variant::Null());
    c.AddCompetitor(
        "Stage2", withCourse, Variant::Null(), 0, { { "ChipNumber2", 503 }, { "StartTime2", 0 } });
    // CourseID1 gives this competitor a course of its own, which must win over the class's course
    // A.
    c.AddCompetitor("Own", withCourse, 504, 0, { { "CourseID1", ownCourse } });
    c.AddCompetitor("Class", withCourse, 505, 0);
    c.AddCompetitor("NoCourse", noCourse, 506, 0);
    c.AddCompetitor("Empty", emptyCourse, 507, 0);

    struct TCase
    {
        const char* Name;
        int Card;
        int Stage;
        int Expected;
        QStringList Controls;
    };
    const TCase cases[] {
        { "a chip shared by two competitors, one of them without a course", 500, 1, rpDuplicatedChipNumber,
            {} },
        { "the chip is nobody's", 501, 1, rpUnknownChipNumber, {} },
        { "the chip is somebody's in another stage only", 503, 1, rpUnknownChipNumber, {} },
        { "no start time but a course", 502, 1, rpNoStartTime, {} },
        { "the stage has no first start to place the start in", 503, 2, rpNoStartTime, {} },
        { "the competitor's own course comes before the class's", 504, 1, rpNone, { "41", "42" } },
        { "the class's course", 505, 1, rpNone, { "31", "32;33" } },
        { "no course at all", 506, 1, rpCourseNotAssigned, {} },
        { "a course without controls", 507, 1, rpCourseHasNoControls, {} },
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        TChipCheck check;
        // The list starts with a stale entry; for an accepted card it must equal the course's
        // controls exactly, so the check replaces the list instead of appending.
        QStringList controls { "stale" };
        EXPECT_EQ(Check(check, &controls, -1, test.Card, test.Stage), test.Expected);
        if (test.Expected == rpNone)
            EXPECT_EQ(controls, test.Controls);
    }
}

TEST(CheckControlCard, FillsWhatTheProcessingShows)
{
    TReadoutCompetition competition;
    const int category = competition.AddCategory("H21", competition.AddCourse("A", { "31", "32", "33" }));
    // The stored stage-1 data become the Old fields of the check, and the flags are read from the
    // competitor's columns.
    const int id = competition.AddCompetitor("Novak", category, 500, 30000,
        { { "FirstName", "Jan" }, { "StartNumber", 17 }, { "FinishTime1", 99000 }, { "FinishType1", 5 },
            { "ResultIsRemote1", 1 }, { "IsVacant", 1 }, { "ChipRented", 1 }, { "ChipReturned", 0 } });
    // The same chip in another stage does not count.
    competition.AddCompetitor("Stage2", category, 900, 0, { { "ChipNumber2", 500 } });

    TChipCheck check;
    ASSERT_EQ(Check(check, nullptr), rpNone);
    EXPECT_EQ(check.CompetitorID, id);
    EXPECT_EQ(check.FullName, "Novak Jan");
    EXPECT_EQ(check.CategoryName, "H21");
    EXPECT_EQ(check.StartNumber, Variant(17));
    EXPECT_EQ(check.RelativeStartTime, Variant(30000));
    // The card finished at 37200 seconds and the first start is 36000, so 1200 seconds, kept as
    // 120000 hundredths.
    EXPECT_EQ(check.FinishTime, 120000); // 10:20:00 after the 10:00 first start
    EXPECT_EQ(check.OldFinishTime, Variant(99000));
    EXPECT_EQ(check.OldFinishType, 5);
    EXPECT_TRUE(check.HasOldData);
    EXPECT_TRUE(check.CurrentResultIsRemote);
    EXPECT_TRUE(check.IsVacant);
    EXPECT_TRUE(check.ChipRented);
    EXPECT_FALSE(check.ChipReturned);

    // By ID, whatever the chip.
    TChipCheck byID;
    // Passing the ID finds the same competitor even with the default card 500.
    EXPECT_EQ(Check(byID, nullptr, id), rpNone);
    EXPECT_EQ(byID.CompetitorID, id);
}

TEST(ReadoutProblems, TextsAndCardNumbers)
{
    EXPECT_EQ(GetReadoutProblemText(8), "Course not assigned");
    // Code 24 has no problem text, yet as a buffer reason it reads "Course not assigned". Likewise
    // 3 and 48 each map to one text, while 0 and 64 give none.
    EXPECT_EQ(GetReadoutProblemText(24), "");
    const std::pair<int, const char*> reasons[] = { { 0, "" }, { 1, "Unknown chip number" },
        { 3, "Unknown chip number" }, { 24, "Course not assigned" }, { 48, "No controls in course" },
        { 32, "Duplicated chip number" }, { 64, "" } };
    for (const auto& [code, text] : reasons)
        EXPECT_EQ(GetReadoutBufferReasonText(code), text) << code;

    // Only plain decimal digits are taken, and leading zeros are dropped. A sign, a space, a
    // letter, trailing text or a value above 2147483647 throws invalid_argument.
    EXPECT_EQ(ParseCardNumber("201234"), 201234);
    EXPECT_EQ(ParseCardNumber("0815"), 815);
    for (const char* bad :
        { "", " 5", "5 ", "+5", "-5", "5;drop table qrvCompetitor", "12a", "99999999999", "2147483648" })
        EXPECT_THROW(ParseCardNumber(bad), std::invalid_argument) << bad;
}
