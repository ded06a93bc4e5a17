// The competitor dialog's stage rows as data: typed start times, the chip-copy plan, the course
// boxes, and the e-Punching lines of a stored readout.
#include "core/base/TimeFormatting.h"
#include "core/evaluation/StoredReadout.h"
#include "entries/CompetitorStageRows.h"
#include "support/ReadoutCompetition.h"

#include <gtest/gtest.h>

namespace {

// A two-stage fake whose every stage starts at 36000, which the trailing comment reads as 10:00:00
// in seconds; a case asking for stage 3 lies past NumberOfStages.
class Stages : public TCompetitionStages
{
public:
    int NumberOfStages() const override { return 2; }
    Variant GetFirstStart(int) const override { return Variant(36000); } // 10:00:00
};

} // namespace

TEST(CompetitorStageRows, StartTimesParsedByFormat)
{
    const Stages stages;
    // One input and its expected parse; Message is compared even on success, where it must be
    // empty.
    struct TCase
    {
        const char* Text;
        TStartTimeDisplayFormat Format;
        int Stage;
        bool Ok;
        Variant Value;
        const char* Message;
    };
    // The expected values put start times in hundredths of a second counted from the first start:
    // absolute 10:30:00 is 1800 s after 10:00:00, so 180000, and relative 09:59:59 is 35999 s, so
    // 3599900. Empty text gives Null, an absolute time before 10:00:00 gets its own message, and a
    // stage past the second, a minute of 61 or non-digits get the generic one.
    const std::vector<TCase> cases = {
        { "", stdfAbsoluteHHMMSS, 1, true, Variant::Null(), "" },
        { "10:30:00", stdfAbsoluteHHMMSS, 1, true, Variant(180000), "" },
        { "09:59:59", stdfAbsoluteHHMMSS, 1, false, Variant::Null(), "Start time before first start." },
        // The same text is a duration in a relative format.
        { "09:59:59", stdfRelativeHHMMSS, 1, true, Variant(3599900), "" },
        { "10:30:00", stdfAbsoluteHHMMSS, 3, false, Variant::Null(), "Invalid start time." },
        { "10:61:00", stdfAbsoluteHHMMSS, 1, false, Variant::Null(), "Invalid start time." },
        { "abc", stdfRelativeMMMSS, 1, false, Variant::Null(), "Invalid start time." },
    };
    for (const TCase& test : cases) {
        // Tags each failure with the case's text, because every case runs through the same three
        // expectations.
        SCOPED_TRACE(test.Text);
        const TStartTimeParse parse = ParseStartTime(test.Text, test.Format, test.Stage, &stages);
        EXPECT_EQ(parse.Ok, test.Ok);
        EXPECT_EQ(parse.Value, test.Value);
        EXPECT_EQ(parse.Message, test.Message);
    }
    // StartTimeText turns a value back into display text: 180000 after the 10:00:00 first start
    // prints as 10:30:00, and Null prints as empty.
    EXPECT_EQ(StartTimeText(Variant(180000), stdfAbsoluteHHMMSS, 1, &stages), "10:30:00");
    EXPECT_EQ(StartTimeText(Variant::Null(), stdfAbsoluteHHMMSS, 1, &stages), "");
}

TEST(CompetitorStageRows, IntegerBoxes)
{
    // Chip text may be blank or padded with spaces, and the eleven-digit case must fail, so a chip
    // number has an upper bound besides being digits; block text must be blank or a positive
    // integer, so zero and negatives fail.
    EXPECT_TRUE(IsValidChipText(""));
    EXPECT_TRUE(IsValidChipText(" 123 "));
    EXPECT_FALSE(IsValidChipText("12a"));
    EXPECT_FALSE(IsValidChipText("99999999999"));
    EXPECT_TRUE(IsValidBlockText(""));
    EXPECT_TRUE(IsValidBlockText("3"));
    EXPECT_FALSE(IsValidBlockText("0"));
    EXPECT_FALSE(IsValidBlockText("-1"));
    EXPECT_FALSE(IsValidBlockText("2b"));
}

TEST(CompetitorStageRows, ChipCopyPlan)
{
    // Index 0 holds stage 1's chip, so stage n is chips[n - 1]; at first only stage 1 has a
    // number.
    std::array<QString, MaxStages> chips {};
    chips[0] = "500";
    // Stage 1 of 4, the others empty: copied to 2 to 4 without a question.
    EXPECT_FALSE(ChipCopyNeedsQuestion(1, chips));
    // The second argument is the number of stages and the last says whether filled stages may be
    // overwritten; targets come back as 1-based stage numbers in ascending order.
    EXPECT_EQ(ChipCopyTargets(1, 4, chips, false), (std::vector<int> { 2, 3, 4 }));
    // Stage 3 filled: asked; No fills the empty ones only, Yes all.
    chips[2] = "700";
    EXPECT_TRUE(ChipCopyNeedsQuestion(1, chips));
    EXPECT_EQ(ChipCopyTargets(1, 4, chips, false), (std::vector<int> { 2, 4 }));
    EXPECT_EQ(ChipCopyTargets(1, 4, chips, true), (std::vector<int> { 2, 3, 4 }));
    // Stage 4 and later copy nothing.
    EXPECT_FALSE(ChipCopyNeedsQuestion(4, chips));
    // Even with six stages and overwriting allowed, copying from stage 4 returns no targets.
    EXPECT_TRUE(ChipCopyTargets(4, 6, chips, true).empty());
}

TEST(CompetitorStageRows, CourseBoxesByCoursesType)
{
    // Each entry gives ID, name, stage and a group value: A1 and A2 share group 10 in stage 1, B
    // has no group, and C belongs to stage 2.
    const std::vector<TCourseListEntry> courses = {
        { 1, "A1", 1, Variant(10) },
        { 2, "A2", 1, Variant(10) },
        { 3, "B", 1, Variant::Null() },
        { 4, "C", 2, Variant(20) },
    };
    // Loops: the courses of the class's group, the competitor's own selected.
    TCourseChoice choice = CourseChoiceForStage(2, true, Variant(10), 1, courses, Variant(2));
    // Items keep the input order, so A2 comes second, and CourseID returns the competitor's course
    // 2 because it is among the items.
    EXPECT_TRUE(choice.Enabled);
    ASSERT_EQ(choice.Items.size(), 2u);
    EXPECT_EQ(choice.Items[1]->Name, "A2");
    EXPECT_EQ(choice.CourseID(), Variant(2));
    // Loops, but the class has no group in the stage: disabled, and saving writes Null.
    choice = CourseChoiceForStage(2, true, Variant::Null(), 1, courses, Variant(2));
    // Without a group the box is empty and disabled, and CourseID gives Null even though the
    // competitor held course 2.
    EXPECT_FALSE(choice.Enabled);
    EXPECT_TRUE(choice.Items.empty());
    EXPECT_EQ(choice.CourseID(), Variant::Null());
    // Colour-coded: the stage's courses; a course of another stage selects nothing.
    choice = CourseChoiceForStage(1, true, Variant::Null(), 1, courses, Variant(4));
    EXPECT_TRUE(choice.Enabled);
    // A1, A2 and B are the three stage-1 courses whatever their group; the competitor's course 4
    // is in stage 2, so nothing is selected.
    EXPECT_EQ(choice.Items.size(), 3u);
    EXPECT_EQ(choice.CourseID(), Variant::Null());
    // Normal courses, or no class: disabled.
    EXPECT_FALSE(CourseChoiceForStage(0, true, Variant(10), 1, courses, Variant(1)).Enabled);
    EXPECT_FALSE(CourseChoiceForStage(1, false, Variant::Null(), 1, courses, Variant(1)).Enabled);
}

TEST(CompetitorStageRows, StartTimeChangeOutcomes)
{
    // StartTime is the first field, as the DeleteTimes check below shows; the cases after it
    // refuse a start after the finish, 500000 against 400000, and a missing start or finish.
    const TStageResult result { Variant(120000), Variant(400000), Variant(340000), Variant(1) };
    EXPECT_TRUE(AllowCompetitionTimeChange(result));
    EXPECT_FALSE(AllowCompetitionTimeChange({ Variant(500000), Variant(400000), Variant(1), Variant(1) }));
    EXPECT_FALSE(AllowCompetitionTimeChange({ Variant::Null(), Variant(400000), Variant(1), Variant(1) }));
    EXPECT_FALSE(AllowCompetitionTimeChange({ Variant(1), Variant::Null(), Variant(1), Variant(1) }));
    // DoNotChange takes the new start time 60000 as given.
    EXPECT_EQ(ApplyStartTimeChange(result, Variant(60000), TStartTimeChange::DoNotChange).StartTime,
        Variant(60000));
    // ChangeCompetitionTime recomputes the competition time for the new 60000 start, giving
    // 280000.
    EXPECT_EQ(
        ApplyStartTimeChange(result, Variant(60000), TStartTimeChange::ChangeCompetitionTime).CompetitionTime,
        Variant(280000));
    // DeleteTimes clears the finish and competition times and resets the finish type to 0, yet the
    // start stays at the old 120000 rather than the new 60000.
    const TStageResult deleted = ApplyStartTimeChange(result, Variant(60000), TStartTimeChange::DeleteTimes);
    EXPECT_EQ(deleted.FinishTime, Variant::Null());
    EXPECT_EQ(deleted.CompetitionTime, Variant::Null());
    EXPECT_EQ(deleted.FinishType, Variant(0));
    EXPECT_EQ(deleted.StartTime, Variant(120000));
}

TEST(CompetitorStageRows, EPunchingLinesOfAStoredReadout)
{
    TReadoutCompetition competition(1, 36000);
    // AddCourse returns the new course's ID, which AddCategory then ties to the class M21.
    const int course = competition.AddCourse("A", { "31", "32", "33" });
    const int category = competition.AddCategory("M21", course);
    // Start 10:10:00; punches 31, 32, an extra 99, 33 and the finish.
    const int readout = competition.Insert("qrvSICardReadout",
        { { "CardNumber", Variant(500) }, { "CardType", Variant(2) }, { "StartTime", Variant(61166) },
            { "FinishTime", Variant(37000) }, { "ClearTime", Variant(61166) },
            { "CheckTime", Variant(61166) } });
    // Punch times are seconds of the day: 36700 is 10:11:40, 100 s after the 10:10:00 start.
    for (const auto& [code, time] :
        std::vector<std::pair<int, int>> { { 31, 36700 }, { 32, 36800 }, { 99, 36850 }, { 33, 36900 } })
        competition.Insert("qrvSIPunches",
            { { "ReadoutID", Variant(readout) }, { "Code", Variant(code) }, { "PunchTime", Variant(time) } });
    // Voiding the leg from 31 to 32 marks course control 32 with an asterisk in its row.
    competition.Insert("qrvVoidedLegs",
        { { "Stage", Variant(1) }, { "FromControl", Variant(31) }, { "ToControl", Variant(32) } });
    // Control 33 is unsynchronised, so its row keeps an order number but loses its leg time.
    competition.Insert("qrvUnsyncControl", { { "Stage", Variant(1) }, { "ControlCode", Variant(33) } });

    // The start 60000 is ten minutes in hundredths after the 36000 first start, hence 10:10:00;
    // readout 0 further down means no readout, and a Null start yields no rows at all.
    const TReadoutForDisplay loaded
        = LoadReadoutForDisplay(Variant(60000), 1, readout, Variant::Null(), category);
    // The first format is for leg times and the second for totals, which is why row 0 shows 01:40
    // and 10:11:40.
    const std::vector<TEPunchingRow> rows = EPunchingRows(loaded, stdfRelativeMMMSS, stdfAbsoluteHHMMSS);
    // Five rows: the three course controls, the extra 99 placed by its punch time, and the finish.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].Order, "1.");
    EXPECT_EQ(rows[0].Course, "31");
    EXPECT_EQ(rows[0].Punched, "31");
    EXPECT_EQ(rows[0].LegTime, "01:40");
    EXPECT_EQ(rows[0].TotalTime, "10:11:40");
    EXPECT_EQ(rows[0].Style, TEPunchingStyle::Normal);
    EXPECT_EQ(rows[1].Course, "*32"); // the voided leg into 32
    // The extra punch has no order or course text, so the next control, 33, is numbered 3. and not
    // 4.
    EXPECT_EQ(rows[2].Order, "");
    EXPECT_EQ(rows[2].Course, "");
    EXPECT_EQ(rows[2].Punched, "99");
    EXPECT_EQ(rows[2].Style, TEPunchingStyle::AdditionalControl);
    EXPECT_EQ(rows[3].Order, "3.");
    EXPECT_EQ(rows[3].LegTime, ""); // an unsynchronised control has no leg time
    EXPECT_EQ(rows[4].Course, "F");
    EXPECT_EQ(rows[4].Punched, "F");
    // The finish total is its 37000 punch shown as time of day, 10:16:40.
    EXPECT_EQ(rows[4].TotalTime, "10:16:40");

    // No readout for the stage: the course's controls and the finish, all missing.
    const TReadoutForDisplay none = LoadReadoutForDisplay(Variant(60000), 1, 0, Variant::Null(), category);
    const std::vector<TEPunchingRow> missing = EPunchingRows(none, stdfRelativeMMMSS, stdfAbsoluteHHMMSS);
    // Without a readout every row is missing: controls 31, 32, 33 and F, none punched and none
    // with a leg time.
    ASSERT_EQ(missing.size(), 4u);
    for (const TEPunchingRow& row : missing) {
        EXPECT_EQ(row.Punched, "");
        EXPECT_EQ(row.Style, TEPunchingStyle::MissingControl);
    }
    EXPECT_EQ(missing[3].Course, "F");
    EXPECT_EQ(missing[3].LegTime, "");
    // No start time: nothing.
    EXPECT_TRUE(EPunchingRows(LoadReadoutForDisplay(Variant::Null(), 1, readout, Variant::Null(), category),
        stdfRelativeMMMSS, stdfAbsoluteHHMMSS)
                    .empty());
}
