/*
 * Checks the split-times cells of competition labels against a temporary database that SetUp fills
 * with courses, readouts, punches and competitors for stage 1. TSplitTimesReader turns one
 * competitor's stored readout into a list of cells. Each cell is a header such as "3(33)" with a
 * time-of-day line and a leg line. A TLabelJob hands out the same cells for a split-times box on
 * each sheet it prints. SetUp inserts every row before it loads the TCompetition snapshot that the
 * reader's cells are read from. The last test covers PlaceSplitTimesCells, which positions cells
 * in row groups within a box width.
 */
#include "core/base/Globals.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/model/Competition.h"
#include "output/labels/LabelJob.h"
#include "output/labels/SplitTimesBox.h"
#include "support/TempCompetitionDatabase.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// Writes each cell as its header, a space and its lines joined by '/', one cell per line, e.g. "F
// 10:15:00/00:02:30". Comparing these strings makes a failure print the cells as readable text,
// and only Header and Lines take part in the comparison.
std::string Describe(const std::vector<TSplitTimesCell>& aCells)
{
    std::string text;
    for (const TSplitTimesCell& cell : aCells)
        text += (cell.Header + u' ' + cell.Lines.join(u'/') + u'\n').toStdString();
    return text;
}

// Stage 1 starts at 10:00:00. Stored readouts (card clock = time of day) for competitors whose
// courses each show one rule; unsynchronised control 50 and the voided leg 31-33 in stage 1.
class SplitTimesBox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Called again in TearDown, so a test that changes settings, as
        // TimesFollowTheSettingsFormat does, leaves the next test the same starting settings.
        SetProgramSettings(nullptr);
        // Times here are seconds of the day: FirstStart1 36000 is 10:00:00 and a punch at 36300 is
        // 10:05:00. The value 61166, used for readout 2's finish and punch 11, comes out as no
        // time in the expected cells. Course B lists alternatives per control, which show as
        // "(32...)" until one of them is punched.
        const QStringList rows = {
            "insert into qrvCompetition (ID, CompetitionName, NumberOfStages, FirstStart1, FirstStart2, "
            "DBVersion) "
            "values (1, 'Splits', 2, 36000, 37800, 406)",
            "insert into qrvCourse (ID, CourseName, Stage, Control1, Control2, Control3) values (20, 'A', 1, "
            "'31', "
            "'32', '33')",
            "insert into qrvCourse (ID, CourseName, Stage, Control1, Control2, Control3) values (21, 'B', 1, "
            "'31;41', '32,42', '33')",
            "insert into qrvCourse (ID, CourseName, Stage, Control1, Control2) values (22, 'C', 1, '50', "
            "'33')",
            "insert into qrvCourse (ID, CourseName, Stage, Control1, Control2) values (23, 'D', 1, '31', "
            "'33')",
            "insert into qrvCategory (ID, CategoryName, CourseID1) values (1, 'H21', 20)",
            "insert into qrvUnsyncControl (ID, Stage, ControlCode) values (1, 1, 50)",
            "insert into qrvVoidedLegs (ID, Stage, FromControl, ToControl) values (1, 1, 31, 33)",
            // Readouts: ID, card type, finish.
            "insert into qrvSICardReadout (ID, CardNumber, CardType, FinishTime) values (1, 1, 2, 36900)",
            "insert into qrvSICardReadout (ID, CardNumber, CardType, FinishTime) values (2, 2, 2, 61166)",
            "insert into qrvSICardReadout (ID, CardNumber, CardType, FinishTime) values (3, 3, 2, 36500)",
            "insert into qrvSICardReadout (ID, CardNumber, CardType, FinishTime) values (4, 4, 2, 36500)",
            "insert into qrvSICardReadout (ID, CardNumber, CardType, FinishTime) values (5, 5, 2, 36500)",
            "insert into qrvSICardReadout (ID, CardNumber, CardType, FinishTime) values (6, 6, 2, 36600)",
            // 31, 45 (on no control), 33: control 32 is missing.
            "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (1, 1, 31, 36300)",
            "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (2, 1, 45, 36500)",
            "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (3, 1, 33, 36750)",
            // 41 for the first control, then 99 only; no finish.
            "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (4, 2, 41, 36200)",
            "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (5, 2, 99, 36300)",
            // The unsynchronised control 50.
            "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (6, 3, 50, 36100)",
            "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (7, 3, 33, 36400)",
            // The voided leg 31-33.
            "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (8, 4, 31, 36100)",
            "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (9, 4, 33, 36400)",
            // 32 without a time (61166).
            "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (10, 5, 31, 36100)",
            "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (11, 5, 32, 61166)",
            "insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (12, 5, 33, 36400)",
        };
        // Courses, category, readouts and punches go in before the competitors below, which point
        // at them by ID.
        for (const QString& row : rows)
            db.Exec(row);
        // ID, own course, start time, readout.
        const struct
        {
            int id;
            // Spliced into the SQL as text, so "null" stores NULL. With no own course, a
            // competitor gets course 20 through category H21, which is why 205 shows controls 31,
            // 32 and 33.
            const char* course;
            // Hundredths of a second after the first start: 6000 is 60 s, so 201 starts at
            // 10:01:00 and its leg to 41 at 10:03:20 is 00:02:20. 50 is half a second, which 208
            // expects to round down to 10:00:00.
            const char* start;
            const char* readout;
        } competitors[] = {
            { 200, "null", "0", "1" }, { 201, "21", "6000", "2" }, { 202, "22", "0", "3" },
            { 203, "23", "0", "4" }, { 204, "null", "0", "5" }, { 205, "null", "0", "null" },
            { 206, "null", "null", "1" }, { 207, "null", "0", "6" }, // a readout with a finish and no punches
            { 208, "null", "50", "1" }, // half a second late: 10:00:00, halves to even
            { 209, "null", "150", "1" }, // 10:00:02
            { 210, "21", "0", "null" }, // alternatives, no readout
        };
        // Every competitor is in category 1 and not vacant; only ID, course, start and readout
        // differ.
        for (const auto& c : competitors)
            db.Exec(
                QStringLiteral("insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, CourseID1, "
                               "StartTime1, PunchID1, StartFeeType, IsVacant) values (%1, 'C', '%1', 1, %2, "
                               "%3, %4, 0, 0)")
                    .arg(c.id)
                    .arg(QLatin1String(c.course), QLatin1String(c.start), QLatin1String(c.readout)));
        // The snapshot is taken only after every insert, and the reader reads cells for
        // competitors found in it.
        Snapshot.Load(*CompetitionDatabase, *CompetitionConnection, true, true, true, true, true, true, false,
            false, false, false);
        Reader = std::make_unique<TSplitTimesReader>(*CompetitionDatabase);
    }
    void TearDown() override { SetProgramSettings(nullptr); }

    // Always stage 1. The ID must belong to a competitor inserted in SetUp, since the lookup's
    // result is dereferenced.
    std::vector<TSplitTimesCell> Cells(int aID)
    {
        return Reader->ReadCells(Snapshot, *Snapshot.GetCompetitorByID(aID), 1);
    }

    TempCompetitionDatabase db;
    TCompetition Snapshot;
    std::unique_ptr<TSplitTimesReader> Reader;
};

TEST_F(SplitTimesBox, CellsFromStoredReadouts)
{
    const QString none = SplitTimesNoTime;
    // Each case traces one readout. For 200, starting at 10:00:00, 31 at 36300 gives 10:05:00 with
    // leg 00:05:00, and 32 has no punch. 33 at 36750 gives 10:12:30, and its leg of 00:07:30 runs
    // from 31, the last timed control, across the extra punch 45. The finish at 36900 is 10:15:00
    // with leg 00:02:30. Punch 45 follows the finish as "45*" with only its time of day.
    const struct
    {
        int id;
        const char* what;
        // For 202, the unsynchronised control 50 has no times, so 33's leg of 00:06:40 runs from
        // the start. For 203, the voided leg 31-33 still shows its times, with "*" before the
        // header. 209 starts 1.5 s late, rounded to 10:00:02, so its first leg is 00:04:58.
        std::vector<TSplitTimesCell> cells;
    } cases[] = {
        { 200, "a missing control; 45 adds its leg to 33 and follows the finish",
            { { "1(31)", { "10:05:00", "00:05:00" } }, { "2(32)", { none, none } },
                { "3(33)", { "10:12:30", "00:07:30" } }, { "F", { "10:15:00", "00:02:30" } },
                { "45*", { "10:08:20" } } } },
        { 201, "alternatives matched and missed, no finish",
            { { "1(41)", { "10:03:20", "00:02:20" } }, { "2(32...)", { none, none } },
                { "3(33)", { none, none } }, { "F", { none, none } }, { "99*", { "10:05:00" } } } },
        { 202, "an unsynchronised control",
            { { "1(50)", { none, none } }, { "2(33)", { "10:06:40", "00:06:40" } },
                { "F", { "10:08:20", "00:01:40" } } } },
        { 203, "a voided leg",
            { { "1(31)", { "10:01:40", "00:01:40" } }, { "*2(33)", { "10:06:40", "00:05:00" } },
                { "F", { "10:08:20", "00:01:40" } } } },
        { 204, "an untimed punch",
            { { "1(31)", { "10:01:40", "00:01:40" } }, { "2(32)", { none, none } },
                { "3(33)", { "10:06:40", "00:05:00" } }, { "F", { "10:08:20", "00:01:40" } } } },
        { 205, "no readout",
            { { "1(31)", { none, none } }, { "2(32)", { none, none } }, { "3(33)", { none, none } },
                { "F", { none, none } } } },
        { 206, "no start: an empty box", {} },
        { 210, "alternatives without a readout",
            { { "1(31...)", { none, none } }, { "2(32...)", { none, none } }, { "3(33)", { none, none } },
                { "F", { none, none } } } },
        { 207, "a finish without punches",
            { { "1(31)", { none, none } }, { "2(32)", { none, none } }, { "3(33)", { none, none } },
                { "F", { "10:10:00", "00:10:00" } } } },
        { 208, "a start of 10:00:00.5 rounds to 10:00:00",
            { { "1(31)", { "10:05:00", "00:05:00" } }, { "2(32)", { none, none } },
                { "3(33)", { "10:12:30", "00:07:30" } }, { "F", { "10:15:00", "00:02:30" } },
                { "45*", { "10:08:20" } } } },
        { 209, "a start of 10:00:01.5 rounds to 10:00:02",
            { { "1(31)", { "10:05:00", "00:04:58" } }, { "2(32)", { none, none } },
                { "3(33)", { "10:12:30", "00:07:30" } }, { "F", { "10:15:00", "00:02:30" } },
                { "45*", { "10:08:20" } } } },
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so every failing case is reported, each
    // named by its ID and description.
    for (const auto& test : cases)
        EXPECT_EQ(Describe(Cells(test.id)), Describe(test.cells)) << test.id << ": " << test.what;
}

TEST_F(SplitTimesBox, TimesFollowTheSettingsFormat)
{
    ChangeProgramSettings([](TSettings& s) {
        s.OtherTimeFormat = stdfRelativeMMMSS;
        s.TimeSeparator = QLatin1Char('.');
    });
    const std::vector<TSplitTimesCell> cells = Cells(200);
    // Five cells for 200: three controls, the finish and the extra punch 45.
    ASSERT_EQ(cells.size(), 5u);
    // Relative times count from the competitor's start, so 3(33) at 10:12:30 for a start at
    // 10:00:00 prints as 12.30, with its leg 07.30, using '.' as the separator.
    EXPECT_EQ(cells[2].Lines, (QStringList { "12.30", "07.30" }));
}

TEST_F(SplitTimesBox, AJobReadsTheCellsOfItsSplitTimesBoxes)
{
    TLabelDesign design;
    design.PrintType = ptPrintByID;
    design.ListOfIDsToPrint = { 200 };
    TLabelBox& box = design.AddBox();
    box.BoxType = lbtSimpleExpression;
    box.SimpleExpressionBoxDataType = dtCompetitorSplitTimes;
    TLabelJob job(design, 1);
    job.Load(*CompetitionDatabase, *CompetitionConnection);
    ASSERT_TRUE(job.Next());
    const TLabelBoxContent content = job.BoxContent(box);
    EXPECT_EQ(content.Kind, TLabelBoxContentKind::SplitTimes);
    // The job's box must give exactly the cells the reader builds directly for the same competitor
    // and stage.
    EXPECT_EQ(Describe(content.Cells), Describe(Cells(200)));
    // A stage without a start time in it gives an empty box.
    box.StageType = stFixed;
    box.Stage = 2;
    EXPECT_TRUE(job.BoxContent(box).Cells.empty());
}

TEST_F(SplitTimesBox, AJobReadsTheReadoutsOfItsSheetsTogether)
{
    // 206, which has no start, and 210, which has no readout, get no sheet here.
    const QList<int> ids { 200, 201, 202, 203, 204, 205, 207, 208, 209 };
    std::map<int, std::string> expected;
    // Expected cells come from the reader before the job is made and before any punch is changed.
    for (const int id : ids)
        expected[id] = Describe(Cells(id));

    TLabelDesign design;
    design.PrintType = ptPrintByID;
    design.ListOfIDsToPrint = ids;
    TLabelBox& box = design.AddBox();
    box.BoxType = lbtSimpleExpression;
    box.SimpleExpressionBoxDataType = dtCompetitorSplitTimes;
    TLabelJob job(design, 1);
    job.Load(*CompetitionDatabase, *CompetitionConnection);
    std::map<int, std::string> printed;
    while (job.Next()) {
        printed[job.Competitor()->ID] = Describe(job.BoxContent(box).Cells);
        // Punches corrected after the first sheet: the sheets were read together with it.
        if (printed.size() == 1)
            db.Exec(QStringLiteral("update qrvSIPunches set PunchTime = PunchTime + 60"));
    }
    // Comparing maps also requires that each listed ID got exactly one sheet and that no other ID
    // was printed.
    EXPECT_EQ(printed, expected);

    // A job made now reads the corrected punches.
    TLabelJob later(design, 1);
    later.Load(*CompetitionDatabase, *CompetitionConnection);
    ASSERT_TRUE(later.Next());
    // Compared with the expected text of whichever competitor this job prints first, looked up by
    // its ID.
    EXPECT_NE(Describe(later.BoxContent(box).Cells), expected[later.Competitor()->ID]);
}

// With a box width of exactly 3 * W + 2 * SplitTimesColumnGap, three columns fit, and one unit
// less leaves two. In these cases positions step 1200 across and 1600 down, and the first cell
// sits 1000 right of the second argument and at the third argument's height: 500, 300 gives 1500,
// 300.
TEST(SplitTimesPlacement, CellsFillRowGroupsWithinTheBox)
{
    constexpr int W = 1000;
    constexpr int H = 400;
    // Narrower than two columns: every cell in column 1, one group below the other.
    EXPECT_EQ(PlaceSplitTimesCells(3, 500, 300, 2100, W, H),
        (std::vector<TSplitTimesCellPosition> { { 1500, 300 }, { 1500, 1900 }, { 1500, 3500 } }));
    // Exactly three columns wide: the fourth cell starts the next group.
    EXPECT_EQ(PlaceSplitTimesCells(5, 500, 300, 3 * W + 2 * SplitTimesColumnGap, W, H),
        (std::vector<TSplitTimesCellPosition> {
            { 1500, 300 }, { 2700, 300 }, { 3900, 300 }, { 1500, 1900 }, { 2700, 1900 } }));
    // One unit narrower: two columns.
    EXPECT_EQ(PlaceSplitTimesCells(3, 0, 0, 3 * W + 2 * SplitTimesColumnGap - 1, W, H),
        (std::vector<TSplitTimesCellPosition> { { 1000, 0 }, { 2200, 0 }, { 1000, 1600 } }));
    // No cells give no positions, however wide the box.
    EXPECT_TRUE(PlaceSplitTimesCells(0, 0, 0, 5000, W, H).empty());
}

} // namespace
