/*
 * Tests the chip management of one competitor's stage-1 readout. It covers the grid that pairs
 * stored punches with the course, edits that first copy the original readout, and revert, which
 * removes the copy. It also covers typed times read on the card's clock, inserting, deleting and
 * saving times, and failing edits that write nothing. The fixture stores one readout and links it
 * as the competitor's PunchID1. Readout() shows which readout the competitor points to now, and
 * Punches lists a readout's punches, so each test can compare the original with its copy.
 */
#include "core/base/Globals.h"
#include "support/CardBuilder.h"
#include "support/ReadoutCompetition.h"
#include "timing/ChipManagement.h"
#include "timing/Reevaluation.h"
#include "timing/StoredReadouts.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Stage 1 starts at 10:00; course A: 31, 32, 33. The competitor started at 10:00 and read a card 6
// punched 31 at 10:05, 33 at 10:15 (32 missed), finish 10:20.
class ChipManagement : public ::testing::Test
{
protected:
    ChipManagement()
    {
        const int course = Competition.AddCourse("A", { "31", "32", "33" });
        const int category = Competition.AddCategory("H21", course);
        ID = Competition.AddCompetitor("Novak", category, 5001, 0);
        // Seconds of the day: 31 at 36300 (10:05:00), 33 at 36900 (10:15:00), finish 37200
        // (10:20:00); 32 is left out on purpose.
        auto card = MakeCard(2, { { 31, 36300 }, { 33, 36900 } }, 37200);
        card->CardNumber = QStringLiteral("5001");
        Original = SaveCardData(*card);
        // Setting PunchID1 makes the saved readout the competitor's current one, which every edit
        // starts from.
        Competition.Exec("update qrvCompetitor set PunchID1=:p0 where ID=:p1", { Original, ID });
    }
    // Runs after each test, including those that change the input time format through
    // ChangeProgramSettings.
    ~ChipManagement() override { SetProgramSettings(nullptr); }

    TChipCompetitor Competitor() { return LoadChipCompetitor(1, ID); }
    int Readout() { return Competition.Competitor(ID, "PunchID1").toInt(); }
    // The readout's punches in ID order as "code@seconds".
    QStringList Punches(int aReadout)
    {
        QStringList punches;
        // Fetches one punch per query with "rows i to i", starting at 1 and stopping at the first
        // empty result, so the list follows punch ID order.
        for (int i = 1;; ++i) {
            const Variant punch = Competition.Value("select Code || '@' || PunchTime from qrvSIPunches where "
                                                    "ReadoutID=:p0 order by ID rows :p1 to :p1",
                { aReadout, i });
            if (punch.isEmpty())
                return punches;
            punches << punch.toString();
        }
    }
    // The code alone picks the punch, which holds here because each fixture readout has each code
    // at most once.
    int PunchID(int aReadout, int aCode)
    {
        return Competition
            .Value("select ID from qrvSIPunches where ReadoutID=:p0 and Code=:p1", { aReadout, aCode })
            .toInt();
    }

    TReadoutCompetition Competition;
    int ID = 0;
    int Original = 0;
};

TEST_F(ChipManagement, TheGridPairsPunchesWithTheCourse)
{
    // Punch 99 is not on the course, so it becomes an extra row between 33 and the finish.
    Competition.Exec(
        "insert into qrvSIPunches (ReadoutID, Code, PunchTime) values (:p0, 99, 37000)", { Original });
    const TChipReadoutView view = LoadChipReadoutView(Competitor());
    // Five rows: 31, the missed 32, 33, the extra 99 and the finish.
    ASSERT_EQ(view.Rows.size(), 5u);
    const auto& rows = view.Rows;
    EXPECT_EQ(rows[0].Number, "1.");
    EXPECT_EQ(rows[0].Punched, "31");
    // The leg runs from the 10:00:00 start to 10:05:00, and Seconds counts from the start: 300
    // here, 1200 at the finish.
    EXPECT_EQ(rows[0].LegTime, "05:00");
    EXPECT_EQ(rows[0].TotalTime, "10:05:00");
    EXPECT_EQ(rows[0].Seconds, 300);
    EXPECT_FALSE(ChipPunchRowColor(rows[0]).isValid());
    // A missed control gets the ChipRowNoPunch ID, no seconds and a pink row, while a matched
    // punch has no colour.
    EXPECT_EQ(rows[1].ID, ChipRowNoPunch);
    EXPECT_EQ(rows[1].Course, "32");
    EXPECT_EQ(rows[1].Seconds, 0);
    EXPECT_EQ(ChipPunchRowColor(rows[1]), QColor(255, 240, 240));
    EXPECT_EQ(rows[3].Punched, "99");
    EXPECT_TRUE(rows[3].Course.isEmpty());
    EXPECT_TRUE(rows[3].Number.isEmpty());
    EXPECT_EQ(ChipPunchRowColor(rows[3]), QColor(222, 235, 250));
    EXPECT_EQ(rows[4].ID, ChipRowFinish);
    EXPECT_EQ(rows[4].Punched, "F");
    EXPECT_EQ(rows[4].Seconds, 1200);
    EXPECT_EQ(view.FinishTime, "10:20:00");
    // The readout has no start time of its own, so the start box is empty; a later test sets one
    // and sees "10:01:00".
    EXPECT_TRUE(view.StartTime.isEmpty());
    EXPECT_TRUE(view.IsOriginal);

    // An unsynchronised control shows no leg time; a voided leg marks its control.
    Competition.Exec("insert into qrvUnsyncControl (Stage, ControlCode) values (1, 33)");
    Competition.Exec("insert into qrvVoidedLegs (Stage, FromControl, ToControl) values (1, 31, 33)");
    const TChipReadoutView marked = LoadChipReadoutView(Competitor());
    EXPECT_TRUE(marked.Rows[2].LegTime.isEmpty());
    EXPECT_EQ(marked.Rows[2].Course, "*33");
}

TEST_F(ChipManagement, EditsWorkOnACopyThatRevertRemoves)
{
    // The first edit of an original makes a copy that records OriginalReadoutID, points the
    // competitor at it and leaves the original's punches untouched.
    EditChipPunch(Competitor(), PunchID(Original, 33), 33, 36950);
    const int copy = Readout();
    ASSERT_NE(copy, Original);
    EXPECT_EQ(Competition.Value("select OriginalReadoutID from qrvSICardReadout where ID=:p0", { copy }),
        Variant(Original));
    EXPECT_EQ(Punches(Original), (QStringList { "31@36300", "33@36900" }));
    EXPECT_EQ(Punches(copy), (QStringList { "31@36300", "33@36950" }));
    EXPECT_FALSE(LoadChipReadoutView(Competitor()).IsOriginal);

    // A second edit changes the copy in place; the finish row edits the readout's finish.
    EditChipPunch(Competitor(), PunchID(copy, 31), 31, 36310);
    // The finish row, with code 0, writes the readout's FinishTime rather than a punch.
    EditChipPunch(Competitor(), ChipRowFinish, 0, 37300);
    EXPECT_EQ(Readout(), copy);
    EXPECT_EQ(Competition.Count("qrvSICardReadout"), 2);
    EXPECT_EQ(Punches(copy), (QStringList { "31@36310", "33@36950" }));
    EXPECT_EQ(
        Competition.Value("select FinishTime from qrvSICardReadout where ID=:p0", { copy }), Variant(37300));
    EXPECT_EQ(Competition.Value("select FinishTime from qrvSICardReadout where ID=:p0", { Original }),
        Variant(37200));

    // Revert deletes the copy with its punches and points the competitor back at the original,
    // returning true; a second call finds nothing to undo.
    EXPECT_TRUE(RevertChipReadout(Competitor()));
    EXPECT_EQ(Readout(), Original);
    EXPECT_EQ(Competition.Count("qrvSICardReadout"), 1);
    EXPECT_EQ(Competition.Count("qrvSIPunches", QStringLiteral("ReadoutID=%1").arg(copy)), 0);
    EXPECT_TRUE(LoadChipReadoutView(Competitor()).IsOriginal);
    EXPECT_FALSE(RevertChipReadout(Competitor())); // an original has nothing to revert to
}

TEST_F(ChipManagement, TypedTimesGoToTheCardsClock)
{
    struct TCase
    {
        const char* Text;
        int CardType;
        int Seconds;
    };
    const TChipCompetitor competitor = Competitor();
    // A card 5 (type 1) reads on a 12-hour clock, so "13:00:00" is 3600 and "12:00:00" stays
    // 43200. A card 6 (type 2) takes all 24 hours. Text that cannot be read gives -1.
    for (const TCase& c : { TCase { "13:00:00", 1, 3600 }, TCase { "12:00:00", 1, 43200 },
             TCase { "23:59:59", 2, 86399 }, TCase { "13:00:00", 2, 46800 }, TCase { "x", 2, -1 } })
        EXPECT_EQ(GetSeconds(c.Text, c.CardType, competitor), c.Seconds) << c.Text << ' ' << c.CardType;

    // A running time counts from the competitor's start, which it therefore needs.
    ChangeProgramSettings([](TSettings& aSettings) { aSettings.InputTimeFormat = stdfRelativeMMMSS; });
    Competition.Exec("update qrvCompetitor set StartTime1=6000 where ID=:p0", { ID });
    EXPECT_EQ(GetSeconds("20:00", 2, Competitor()), 36000 + 60 + 1200);
    Competition.Exec("update qrvCompetitor set StartTime1=null where ID=:p0", { ID });
    // Without a start time the running time has no base, so it throws, and the unchanged readout
    // count shows that no copy was made.
    EXPECT_THROW(GetSeconds("20:00", 2, Competitor()), EChipManagementError);
    EXPECT_EQ(Readout(), Original);
    EXPECT_EQ(Competition.Count("qrvSICardReadout"), 1);
}

TEST_F(ChipManagement, SavedTimesChangeTheCopy)
{
    // An empty finish leaves 37200 as it was, while "10:01:00" is stored as 36060 in a new copy.
    SaveChipTimes(Competitor(), LoadChipReadoutView(Competitor()), "10:01:00", "");
    const int copy = Readout();
    ASSERT_NE(copy, Original);
    EXPECT_EQ(
        Competition.Value("select StartTime from qrvSICardReadout where ID=:p0", { copy }), Variant(36060));
    EXPECT_EQ(
        Competition.Value("select FinishTime from qrvSICardReadout where ID=:p0", { copy }), Variant(37200));

    // An unreadable time is refused rather than stored as a negative clock time.
    EXPECT_THROW(
        SaveChipTimes(Competitor(), LoadChipReadoutView(Competitor()), "", "ab"), EChipManagementError);
    EXPECT_EQ(
        Competition.Value("select FinishTime from qrvSICardReadout where ID=:p0", { copy }), Variant(37200));
}

// The boxes show clock times: in every input format an untouched time stays as it is, and a changed
// one is read as the clock time it shows, on the card's clock.
TEST_F(ChipManagement, SaveWritesOnlyWhatWasChangedReadAsAClockTime)
{
    // The readout's own start 36060 is what the start box shows, whatever the competitor's
    // StartTime1.
    Competition.Exec("update qrvSICardReadout set StartTime=36060 where ID=:p0", { Original });
    Competition.Exec("update qrvCompetitor set StartTime1=6000 where ID=:p0", { ID });
    const auto times = [&] {
        return Competition
            .Value("select StartTime || '/' || FinishTime from qrvSICardReadout where ID=:p0", { Readout() })
            .toString();
    };
    for (const TStartTimeDisplayFormat format :
        { stdfRelativeHHMMSS, stdfRelativeMMMSS, stdfAbsoluteHHMMSS }) {
        SCOPED_TRACE(int(format));
        ChangeProgramSettings([format](TSettings& aSettings) { aSettings.InputTimeFormat = format; });
        const TChipReadoutView shown = LoadChipReadoutView(Competitor());
        ASSERT_EQ(shown.StartTime, "10:01:00");
        ASSERT_EQ(shown.FinishTime, "10:20:00");
        // The start text equals what was shown, so it is kept. The finish differs only by a
        // leading space and is read as the clock time 10:21:00, that is 37260, in each of the
        // three formats.
        SaveChipTimes(Competitor(), shown, shown.StartTime, " 10:21:00");
        EXPECT_EQ(times(), "36060/37260");
        SaveChipTimes(Competitor(), LoadChipReadoutView(Competitor()), "10:02:00", "10:21:00 ");
        EXPECT_EQ(times(), "36120/37260");
        // Returning to the first values writes them into the same copy again.
        SaveChipTimes(Competitor(), LoadChipReadoutView(Competitor()), "10:01:00", "10:20:00");
        EXPECT_EQ(times(), "36060/37200");
    }
    // All nine saves in the three formats change one copy in place beside the original.
    EXPECT_EQ(Competition.Count("qrvSICardReadout"), 2); // one copy, changed in place

    // A card 5 keeps its 12-hour clock.
    Competition.Exec("update qrvSICardReadout set CardType=1 where ID=:p0", { Readout() });
    // With CardType 1 the typed 13:05:00 becomes 1:05:00, 3900 seconds; the empty start keeps
    // 36060.
    SaveChipTimes(Competitor(), LoadChipReadoutView(Competitor()), "", "13:05:00");
    EXPECT_EQ(times(), "36060/3900");
}

TEST(ChipManagementTime, FinishTypeWordOrTimeAsTheColumnShowsThem)
{
    const struct
    {
        Variant FinishType, Time;
        const char* Shown;
    } cases[] = { { 1, 120000, "20:00" }, { 0, 120000, "" }, { 0, Variant::Null(), "" }, { 3, 120000, "dnf" },
        { 5, Variant::Null(), "mp" }, { Variant::Null(), 120000, "120000" } };
    for (const auto& c : cases)
        EXPECT_EQ(ChipManagementTimeText(c.FinishType, c.Time, 36000), c.Shown)
            << c.FinishType.toString().toStdString();
}

TEST_F(ChipManagement, InsertAndAddRewriteThePunchesInTheirNewOrder)
{
    // Rows: 31, 32 (missed), 33, F.
    auto rows = LoadChipReadoutView(Competitor()).Rows;
    struct TCase
    {
        int Row;
        bool Insert;
        int Position;
    };
    // Maps a grid row to a punch index. On the missed 32 (row 1) both modes give 1. Row 0 gives 0
    // to insert and 1 to add. The finish (row 3) gives 2 in both modes. With no row (-1), insert
    // goes to 0 and add to 2.
    for (const TCase& c : { TCase { 1, true, 1 }, TCase { 1, false, 1 }, TCase { 0, true, 0 },
             TCase { 0, false, 1 }, TCase { 2, false, 2 }, TCase { 3, true, 2 }, TCase { 3, false, 2 },
             TCase { -1, true, 0 }, TCase { -1, false, 2 } })
        EXPECT_EQ(ChipInsertPosition(rows, c.Row, c.Insert), c.Position) << c.Row << ' ' << c.Insert;

    // Inserting 32 at index 1 makes a copy whose punches are rewritten in the new order; the
    // original keeps its two.
    InsertChipPunch(Competitor(), true, ChipInsertPosition(rows, 1, true), 32, 36600);
    const int copy = Readout();
    EXPECT_EQ(Punches(copy), (QStringList { "31@36300", "32@36600", "33@36900" }));
    EXPECT_EQ(Punches(Original), (QStringList { "31@36300", "33@36900" }));
    rows = LoadChipReadoutView(Competitor()).Rows;
    // The view is reloaded, since the rows have shifted. Adding after row 2 (33) gives index 2,
    // and 34 lands between 33 and the finish in the same copy.
    InsertChipPunch(Competitor(), false, ChipInsertPosition(rows, 2, false), 34, 37000);
    EXPECT_EQ(Punches(copy), (QStringList { "31@36300", "32@36600", "33@36900", "34@37000" }));
    EXPECT_EQ(Readout(), copy);
}

TEST_F(ChipManagement, DeleteKeepsTheResultUntilTheNextEvaluation)
{
    // A stored Normal result, which the delete alone must not touch.
    Competition.Exec("update qrvCompetitor set FinishType1=1, CompetitionTime1=120000 where ID=:p0", { ID });
    DeleteChipPunch(Competitor(), PunchID(Original, 31));
    EXPECT_EQ(Punches(Readout()), (QStringList { "33@36900" }));
    EXPECT_EQ(Punches(Original).size(), 2);
    EXPECT_EQ(Competition.Competitor(ID, "FinishType1"), Variant(1));
    ReevaluateCompetitor(1, ID);
    // Only the evaluation sees 31 and 32 missing and gives type 5, shown as "mp" by
    // ChipManagementTimeText.
    EXPECT_EQ(Competition.Competitor(ID, "FinishType1"), Variant(5));
}

TEST_F(ChipManagement, FailuresWriteNothing)
{
    try {
        // A non-numeric readout ID throws with the text "Error!" and leaves PunchID1 as it was.
        SetChipReadoutID(Competitor(), "abc");
        ADD_FAILURE() << "no error";
    } catch (const EChipManagementError& error) {
        EXPECT_STREQ(error.what(), "Error!");
    }
    EXPECT_EQ(Readout(), Original);
    // Any number is taken as is. Later edits then find no readout and change nothing, so the
    // readout count stays 1.
    SetChipReadoutID(Competitor(), "424242"); // not checked against the stored readouts
    EXPECT_EQ(Readout(), 424242);
    // A readout that does not exist: nothing happens.
    EditChipPunch(Competitor(), ChipRowFinish, 0, 37300);
    InsertChipPunch(Competitor(), true, 0, 31, 36000);
    EXPECT_EQ(Competition.Count("qrvSICardReadout"), 1);
    SetChipReadoutID(Competitor(), QString::number(Original));

    // A failing insert rolls the copy back with it.
    Competition.Exec("create exception E_INJECTED 'injected failure'");
    // The trigger fails every insert of code 77, so the copy made for this edit must go with the
    // failed punch.
    Competition.Exec(
        "create trigger T_INJECTED for qrvSIPunches before insert as begin if (new.Code = 77) then "
        "exception E_INJECTED; end");
    EXPECT_ANY_THROW(InsertChipPunch(Competitor(), true, 0, 77, 36000));
    EXPECT_EQ(Readout(), Original);
    EXPECT_EQ(Competition.Count("qrvSICardReadout"), 1);
    // The competitor still points to the original, and only its two punches exist.
    EXPECT_EQ(Competition.Count("qrvSIPunches"), 2);
}

} // namespace
