// The start-list draw on a real competition database: members of each item kind, refusals, "Draw all",
// the rows of the draw window with their free slots and display, the swap, and the window's cache.

#include "StartOrgTestData.h"
#include "core/base/RandomSource.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/db/LiteORM.h"
#include "startorg/StartListDraw.h"
#include "startorg/StartListDrawCache.h"
#include "startorg/StartTimesInfo.h"
#include "support/MessageCapture.h"
#include "support/OtherStation.h"

#include <set>

namespace {

class StartListDraw : public TStartOrgCompetition
{
protected:
    // Stage 1 starts at 10:00; class M21 runs course 1 (first control 31) from 0 every minute.
    void SetUp() override
    {
        MakeCompetition(2, { QStringLiteral("FirstStart1=36000") });
        AddClub(1);
        AddClub(2, {}, QStringLiteral("StartTimeBlock1=2"));
        AddCourse(1, 1, QStringLiteral("31"));
        AddClass(1, QStringLiteral("M21"),
            QStringLiteral("CourseID1=1;StartBox1=1;FirstStart1=0;StartInterval1=6000"));
    }

    TClubs LoadClubs() const
    {
        return TPersistentObjectLoader(nullptr, CompetitionDatabase).LoadCollection<qrvClub>();
    }

    // Draws with a fresh view of the competition and the clubs.
    TItemDrawOutcome Draw(const TStartItem& aItem, std::uint64_t aSeed = 7)
    {
        TCompetitionData::ReloadCompetitionData();
        const TClubs clubs = LoadClubs();
        TRandomSource random(aSeed);
        TStartListDraw draw(*CompetitionData, clubs, random);
        return draw.SetTimes(aItem);
    }

    TStartItem ClassItem(int aID, int aStage = 1) const
    {
        TStartItem item;
        item.Kind = TStartItemKind::Category;
        item.ID = aID;
        item.Stage = aStage;
        item.Name
            = Value(QStringLiteral("select CategoryName from qrvCategory where ID=%1").arg(aID)).toString();
        item.StartBox
            = Value(QStringLiteral("select StartBox%1 from qrvCategory where ID=%2").arg(aStage).arg(aID));
        item.FirstStart
            = Value(QStringLiteral("select FirstStart%1 from qrvCategory where ID=%2").arg(aStage).arg(aID));
        item.StartInterval = Value(
            QStringLiteral("select StartInterval%1 from qrvCategory where ID=%2").arg(aStage).arg(aID));
        return item;
    }
    static TStartItem Item(
        TStartItemKind aKind, int aID, const QString& aName, Variant aFirst = 0, Variant aInterval = 6000)
    {
        TStartItem item;
        item.Kind = aKind;
        item.ID = aID;
        item.Name = aName;
        item.Stage = 1;
        item.StartBox = 1;
        item.FirstStart = aFirst;
        item.StartInterval = aInterval;
        return item;
    }

    // "ID:time" of every competitor, by ID.
    QString Times(int aStage = 1) const
    {
        return Value(
            QStringLiteral("select list(ID || ':' || coalesce(StartTime%1, '-'), ' ') from (select ID, "
                           "StartTime%1 from qrvCompetitor order by ID)")
                .arg(aStage))
            .toString();
    }
    std::set<std::int64_t> TimesOf(const QString& aWhere) const
    {
        std::set<std::int64_t> times;
        TFirebirdManager manager(db.FileName());
        auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
        query->SetSQL(QStringLiteral("select StartTime1 from qrvCompetitor where ") + aWhere);
        for (query->Open(); !query->Eof(); query->Next())
            times.insert(query->Field(0).IsNull() ? -1 : query->Field(0).AsLargeInt());
        return times;
    }
};

} // namespace

TEST_F(StartListDraw, AClassDrawsItsRunningMembersVacantsIncludedAndASeedRepeats)
{
    for (int id = 1; id <= 5; ++id)
        AddCompetitor(id, 1, QStringLiteral("1"),
            id == 3 ? QStringLiteral("IsRunning1=0") : (id == 5 ? QStringLiteral("IsVacant=1") : QString()));
    EXPECT_EQ(Draw(ClassItem(1)), TItemDrawOutcome::Drawn);
    EXPECT_EQ(TimesOf("ID <> 3"), (std::set<std::int64_t> { 0, 6000, 12000, 18000 }));
    EXPECT_TRUE(StartTime(3).isNull());

    const QString drawn = Times();
    db.Exec("update qrvCompetitor set StartTime1 = null");
    Draw(ClassItem(1));
    EXPECT_EQ(Times(), drawn);
    // Another seed gives another order somewhere among ten.
    for (int id = 6; id <= 10; ++id)
        AddCompetitor(id, 1);
    Draw(ClassItem(1), 1);
    const QString first = Times();
    Draw(ClassItem(1), 2);
    EXPECT_NE(Times(), first);
}

TEST_F(StartListDraw, AnItemWithoutRunnersWritesNothing)
{
    AddCompetitor(1, 1, QStringLiteral("null"), QStringLiteral("IsRunning1=0;StartTime1=500"));
    TMessageCapture messages;
    EXPECT_EQ(Draw(ClassItem(1)), TItemDrawOutcome::NothingToDraw);
    TStartItem unorganised = ClassItem(1);
    unorganised.StartBox = Variant::Null();
    EXPECT_EQ(Draw(unorganised), TItemDrawOutcome::NothingToDraw);
    EXPECT_EQ(StartTime(1), Variant(500));
    EXPECT_TRUE(messages.Errors.isEmpty());
}

// A competitor on a course of its own is listed under that course's first control; it is drawn there
// too, not with its class's course. The code reaches the statement as a parameter.
TEST_F(StartListDraw, CoursesAndFirstControlsTakeTheCompetitorsOwnCourse)
{
    AddCourse(2, 1, QStringLiteral(" 32"));
    AddCourse(3, 1, QStringLiteral("3'3"));
    AddCourse(4, 1, QStringLiteral("S1")); // once made the unquoted statement fail
    AddClass(2, QStringLiteral("W21"), QStringLiteral("CourseID1=3"));
    AddCompetitor(1, 1);
    AddCompetitor(2, 1, QStringLiteral("null"), QStringLiteral("CourseID1=2"));
    AddCompetitor(3, 2);
    TMessageCapture messages;
    EXPECT_EQ(
        Draw(Item(TStartItemKind::FirstControl, 0, QStringLiteral("32"), 60000)), TItemDrawOutcome::Drawn);
    EXPECT_EQ(Times(), "1:- 2:60000 3:-");
    EXPECT_EQ(
        Draw(Item(TStartItemKind::FirstControl, 0, QStringLiteral("31"), 120000)), TItemDrawOutcome::Drawn);
    EXPECT_EQ(Times(), "1:120000 2:60000 3:-");
    EXPECT_EQ(
        Draw(Item(TStartItemKind::FirstControl, 0, QStringLiteral("3'3"), 180000)), TItemDrawOutcome::Drawn);
    EXPECT_EQ(Times(), "1:120000 2:60000 3:180000");
    EXPECT_EQ(
        Draw(Item(TStartItemKind::Course, 2, QStringLiteral("Course 2"), 240000)), TItemDrawOutcome::Drawn);
    EXPECT_EQ(Times(), "1:120000 2:240000 3:180000");
    EXPECT_EQ(
        Draw(Item(TStartItemKind::FirstControl, 0, QStringLiteral("S1"))), TItemDrawOutcome::NothingToDraw);
    EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join('\n').toStdString();

    TStartTimesInfoManager rows;
    rows.FillManagerWithData(Item(TStartItemKind::FirstControl, 0, QStringLiteral("32"), 240000),
        StageContextOf(*CompetitionData, 1), {});
    ASSERT_EQ(rows.ListOfData().Count(), 1);
    EXPECT_EQ(rows.ListOfData()[0]->CompetitorID, 2);
    EXPECT_EQ(rows.ListOfData()[0]->CourseName, "Course 2");
}

TEST_F(StartListDraw, FinishDataRefusesTheItemWithItsMessage)
{
    AddCompetitor(1, 1, QStringLiteral("null"), QStringLiteral("StartTime1=100"));
    AddCompetitor(2, 1, QStringLiteral("null"), QStringLiteral("FinishType1=null;StartTime1=200"));
    const struct
    {
        TStartItem Item;
        const char* Message;
    } cases[] = {
        { ClassItem(1), "Finish data already exists for class 'M21'. Start times will not be set." },
        { Item(TStartItemKind::Course, 1, QStringLiteral("Course 1")),
            "Finish data already exists for course 'Course 1'. Start times will not be set." },
        { Item(TStartItemKind::FirstControl, 0, QStringLiteral("31")),
            "Finish data already exists for first control '31'. Start times will not be set." },
    };
    for (const auto& test : cases) {
        TMessageCapture messages;
        EXPECT_EQ(Draw(test.Item), TItemDrawOutcome::Refused);
        EXPECT_EQ(messages.Errors, QStringList { test.Message });
        EXPECT_EQ(Times(), "1:100 2:200");
    }
}

TEST_F(StartListDraw, RefusalsOfTheDrawWriteNothing)
{
    AddCompetitor(1, 1, QStringLiteral("null"), QStringLiteral("StartTime1=100"));
    AddCompetitor(2, 1, QStringLiteral("null"), QStringLiteral("StartTime1=200;StartTimeBlock1=0"));
    const struct
    {
        QString Competition;
        TStartItem Item;
        QString Message;
    } cases[] = {
        { QStringLiteral("BlockLength1=0"), ClassItem(1),
            QStringLiteral("Length of a block must be greater than 0.") },
        { QStringLiteral("BlockLength1=60000, Set_UsingBlocks=1"), ClassItem(1),
            QStringLiteral(
                "Competitor 'Last2 First2' has start block 0, but blocks are numbered from 1. Start times "
                "will not be set.") },
        { QStringLiteral("BlockLength1=null"),
            Item(TStartItemKind::Category, 1, QStringLiteral("M21"), 2147480000, 6000),
            QStringLiteral(
                "Start times of 'M21' would run past the latest start time that can be stored. Start times "
                "will not be set.") },
    };
    for (const auto& test : cases) {
        SetCompetition(test.Competition);
        TMessageCapture messages;
        EXPECT_EQ(Draw(test.Item), TItemDrawOutcome::Refused) << test.Competition.toStdString();
        EXPECT_EQ(messages.Errors, QStringList { test.Message });
        EXPECT_EQ(Times(), "1:100 2:200");
    }
}

TEST_F(StartListDraw, ClubBlocksPlaceTheirMembersInTheirBlock)
{
    SetCompetition(QStringLiteral("BlockLength1=60000, Set_UsingBlocks=1"));
    AddCompetitor(1, 1, QStringLiteral("2")); // block 2 through its club
    for (int id = 2; id <= 6; ++id)
        AddCompetitor(id, 1, QStringLiteral("1"));
    ASSERT_EQ(Draw(ClassItem(1)), TItemDrawOutcome::Drawn);
    EXPECT_EQ(StartTime(1), Variant(66000));
    EXPECT_EQ(TimesOf("ID > 1"), (std::set<std::int64_t> { 0, 6000, 12000, 18000, 24000 }));
}

// Its messages come after the run's transaction has ended, so while the organiser reads them another
// station saves M21's competitor, drawn first, without waiting for the row.
TEST_F(StartListDraw, DrawAllGoesOnPastRefusalsAndStopsAtAFailure)
{
    AddClass(2, QStringLiteral("W21"), QStringLiteral("StartBox1=1;FirstStart1=100000;StartInterval1=6000"));
    AddClass(3, QStringLiteral("M35"), QStringLiteral("StartBox1=1;FirstStart1=200000;StartInterval1=6000"));
    AddCompetitor(1, 1, QStringLiteral("null"), QStringLiteral("StartTime1=1"));
    AddCompetitor(2, 2, QStringLiteral("null"), QStringLiteral("StartTime1=2;FinishType1=3"));
    AddCompetitor(3, 3, QStringLiteral("null"), QStringLiteral("StartTime1=3"));
    const auto drawAll = [&] {
        TCompetitionData::ReloadCompetitionData();
        const TClubs clubs = LoadClubs();
        TRandomSource random(1);
        TStartListDraw draw(*CompetitionData, clubs, random);
        return draw.DrawAll({ ClassItem(1), ClassItem(2), ClassItem(3) });
    };
    int saved = 0;
    std::string otherFailure;
    const auto saveWhileShown = [&](const QString&) {
        try {
            TOtherStation station(db.FileName(), 0);
            station.SaveFirstName(1, QStringLiteral("Saved %1").arg(++saved));
            station.Commit();
        } catch (const std::exception& e) {
            otherFailure = e.what();
        }
    };
    {
        TMessageCapture messages;
        messages.WhileShown = saveWhileShown;
        EXPECT_TRUE(drawAll());
        EXPECT_EQ(messages.Errors.size(), 1);
        EXPECT_EQ(Times(), "1:0 2:2 3:200000");
        EXPECT_TRUE(otherFailure.empty()) << otherFailure;
        EXPECT_EQ(
            Value(QStringLiteral("select FirstName from qrvCompetitor where ID=1")), Variant("Saved 1"));
    }

    // A failure in the middle of class W21: its first member's new time is rolled back with the rest,
    // M35 is not drawn, M21 stays drawn.
    db.Exec("update qrvCompetitor set FinishType1 = 0, StartTime1 = ID");
    AddCompetitor(4, 2, QStringLiteral("null"), QStringLiteral("StartTime1=4"));
    db.Exec("update qrvCategory set FirstStart1 = 50000 where ID = 1");
    FailUpdates(QStringLiteral("qrvCompetitor"), QStringLiteral("new.ID = 4 and new.StartTime1 <> 4"));
    TMessageCapture messages;
    messages.WhileShown = saveWhileShown;
    EXPECT_FALSE(drawAll());
    ASSERT_EQ(messages.Errors.size(), 1);
    EXPECT_TRUE(messages.Errors[0].contains("E_INJECTED"));
    EXPECT_EQ(Times(), "1:50000 2:2 3:3 4:4");
    EXPECT_TRUE(otherFailure.empty()) << otherFailure;
    EXPECT_EQ(Value(QStringLiteral("select FirstName from qrvCompetitor where ID=1")), Variant("Saved 2"));

    // The run's store at its end fails (on the commit of a transaction that changed a start time):
    // M21 is not kept either, and the refusals of W21 and M35, in their order, come before the
    // failure, every one after the rollback.
    db.Exec("drop trigger T_INJECTED");
    db.Exec("update qrvCompetitor set FinishType1 = iif(ID = 1, 0, 3), StartTime1 = ID");
    db.Exec("create trigger T_DRAWN for qrvCompetitor after update as declare variable unused integer; "
            "begin if (new.StartTime1 is distinct from old.StartTime1) then "
            "unused = rdb$set_context('USER_TRANSACTION', 'DRAWN', '1'); end");
    db.Exec("create trigger T_STORE_FAILS on transaction commit as begin "
            "if (rdb$get_context('USER_TRANSACTION', 'DRAWN') = '1') then exception E_INJECTED; end");
    messages.Errors.clear();
    EXPECT_FALSE(drawAll());
    ASSERT_EQ(messages.Errors.size(), 3);
    EXPECT_EQ(messages.Errors[0], "Finish data already exists for class 'W21'. Start times will not be set.");
    EXPECT_EQ(messages.Errors[1], "Finish data already exists for class 'M35'. Start times will not be set.");
    EXPECT_TRUE(messages.Errors[2].startsWith("Error occured while saving saving data."))
        << messages.Errors[2].toStdString();
    EXPECT_TRUE(messages.Errors[2].contains("E_INJECTED")) << messages.Errors[2].toStdString();
    EXPECT_EQ(Times(), "1:1 2:2 3:3 4:4");
    EXPECT_TRUE(otherFailure.empty()) << otherFailure;
    EXPECT_EQ(Value(QStringLiteral("select FirstName from qrvCompetitor where ID=1")), Variant("Saved 5"));
}

TEST_F(StartListDraw, RowsShowFreeSlotsErrorsAndBlocks)
{
    SetCompetition(QStringLiteral("BlockLength1=12000, LastStartTime1=36000, Set_UsingBlocks=1"));
    AddCompetitor(1, 1, QStringLiteral("2"), QStringLiteral("StartTime1=12000"));
    AddCompetitor(
        2, 1, QStringLiteral("1"), QStringLiteral("StartTime1=12000;StartTimeBlock1=1;StartTimeType1=2"));
    AddCompetitor(3, 1, QStringLiteral("null"), QStringLiteral("StartTime1=7000;StartTimeType1=4"));
    AddCompetitor(4, 1, QStringLiteral("null"), QStringLiteral("StartTime1=null"));
    const TClubs clubs = LoadClubs();
    const TClubIndex index = IndexClubsByID(clubs);
    const TStartTimesStageContext context = StageContextOf(*CompetitionData, 1);
    TStartTimesInfoManager rows;
    rows.FillManagerWithData(ClassItem(1), context, index);

    // No time first; then 0, 6000 (free), 7000 (off the slots), 12000 twice, and free slots up to the
    // stage's last start 36000.
    QStringList shown;
    for (const TStartTimeInfo* row : rows.ListOfData())
        shown.append(QStringLiteral("%1%2%3")
                         .arg(row->IsFreeSlot() ? QStringLiteral("free") : QString::number(row->CompetitorID))
                         .arg(row->HasStartTime() ? QLatin1Char('@') + row->StartTimeInMiliSeconds.toString()
                                                  : QString())
                         .arg(row->IsErrorTime ? QStringLiteral("!") : QString()));
    ASSERT_EQ(shown.size(), 10);
    EXPECT_EQ(shown[0], "4!");
    EXPECT_EQ(shown.mid(1, 3), (QStringList { "free@0", "free@6000", "3@7000!" }));
    EXPECT_EQ(shown.mid(6), (QStringList { "free@18000", "free@24000", "free@30000", "free@36000" }));
    QStringList atTwelve = shown.mid(4, 2);
    atTwelve.sort();
    EXPECT_TRUE(atTwelve == (QStringList { "1@12000", "2@12000!" })
        || atTwelve == (QStringList { "1@12000!", "2@12000" }))
        << atTwelve.join(' ').toStdString();

    const TStartTimeInfo* one = rows.FindStartTimeInfoWithCompetitorID(1);
    ASSERT_NE(one, nullptr);
    const TStartTimeInfoDisplay shownOne = DisplayStartTimeInfo(*one, context, stdfAbsoluteHHMMSS);
    EXPECT_EQ(shownOne.StartTime, "10:02:00 ");
    EXPECT_EQ(shownOne.Block, "2*"); // the club's block
    EXPECT_EQ(shownOne.BlockBackground, QColor(0xFF, 0xCC, 0xCC)); // block 2 is (12000, 24000]
    const TStartTimeInfoDisplay shownTwo
        = DisplayStartTimeInfo(*rows.FindStartTimeInfoWithCompetitorID(2), context, stdfAbsoluteHHMMSS);
    EXPECT_EQ(shownTwo.Block, "1");
    EXPECT_FALSE(shownTwo.BlockBackground);
    EXPECT_EQ(shownTwo.StartType, "Early");
    EXPECT_EQ(shownTwo.StartTypeBackground, QColor(0xE1, 0xFF, 0xE1));
    const TStartTimeInfoDisplay shownNoTime
        = DisplayStartTimeInfo(*rows.FindStartTimeInfoWithCompetitorID(4), context, stdfAbsoluteHHMMSS);
    EXPECT_EQ(shownNoTime.StartTime, "");
    EXPECT_EQ(shownNoTime.RowBackground, QColor(0xFF, 0xFF, 0xDD));
    const TStartTimeInfoDisplay shownFixed
        = DisplayStartTimeInfo(*rows.FindStartTimeInfoWithCompetitorID(3), context, stdfAbsoluteHHMMSS);
    EXPECT_EQ(shownFixed.RowBackground, QColor(0xFF, 0xCC, 0xCC));
    EXPECT_EQ(shownFixed.StartTypeBackground, QColor(0xFF, 0xEA, 0xD5));
    const TStartTimeInfoDisplay shownFree
        = DisplayStartTimeInfo(*rows.ListOfData()[1], context, stdfAbsoluteHHMMSS);
    EXPECT_EQ(shownFree.ID, "");
    EXPECT_EQ(shownFree.StartType, "");
    EXPECT_FALSE(shownFree.RowBackground);

    // No interval: no free slots; no runners: no rows at all.
    TStartItem noInterval = ClassItem(1);
    noInterval.StartInterval = 0;
    rows.FillManagerWithData(noInterval, context, index);
    EXPECT_EQ(rows.ListOfData().Count(), 4);
    AddClass(2, QStringLiteral("W21"), QStringLiteral("StartBox1=1;FirstStart1=0;StartInterval1=6000"));
    rows.FillManagerWithData(ClassItem(2), context, index);
    EXPECT_EQ(rows.ListOfData().Count(), 0);
}

TEST(StartTimesDisplay, BlockCellTurnsRedOutsideItsBlock)
{
    TStartTimesStageContext context;
    context.BlockLength = 60000;
    const struct
    {
        int Time;
        int Block;
        bool Red;
    } cases[] = { { 0, 1, false }, { 60000, 1, false }, { 60001, 1, true }, { 60000, 2, true },
        { 66000, 2, false }, { 120000, 2, false }, { 126000, 2, true } };
    for (const auto& test : cases) {
        TStartTimeInfo row;
        row.CompetitorID = 1;
        row.StartTimeInMiliSeconds = test.Time;
        row.FinalBlock = test.Block;
        EXPECT_EQ(
            DisplayStartTimeInfo(row, context, stdfRelativeHHMMSS).BlockBackground.has_value(), test.Red)
            << test.Time << " in " << test.Block;
    }
}

TEST_F(StartListDraw, SwappingTwoRowsOrARowAndAFreeSlot)
{
    AddCompetitor(1, 1, QStringLiteral("null"), QStringLiteral("StartTime1=0"));
    AddCompetitor(2, 1, QStringLiteral("null"), QStringLiteral("StartTime1=12000"));
    AddCompetitor(3, 1, QStringLiteral("null"), QStringLiteral("StartTime1=null"));
    AddCompetitor(4, 1, QStringLiteral("null"), QStringLiteral("StartTime1=18000;FinishType1=1"));
    TStartTimesInfoManager rows;
    const auto refill
        = [&] { rows.FillManagerWithData(ClassItem(1), StageContextOf(*CompetitionData, 1), {}); };
    refill();
    const auto row = [&](int aID) { return *rows.FindStartTimeInfoWithCompetitorID(aID); };
    const TStartTimeInfo freeSlot = *rows.ListOfData()[2]; // 6000
    ASSERT_TRUE(freeSlot.IsFreeSlot());

    EXPECT_FALSE(CanDragStartTimeInfo(freeSlot));
    EXPECT_FALSE(CanDropStartTimeInfo(row(3), row(1))); // no time onto a competitor
    EXPECT_TRUE(CanDropStartTimeInfo(row(3), freeSlot));
    EXPECT_FALSE(CanDropStartTimeInfo(row(1), row(3))); // onto a row without a time

    TMessageCapture messages;
    ASSERT_TRUE(SwapStartTimes(1, row(1), row(2)));
    EXPECT_EQ(Times(), "1:12000 2:0 3:- 4:18000");
    refill();
    ASSERT_TRUE(SwapStartTimes(1, row(3), freeSlot));
    EXPECT_EQ(Times(), "1:12000 2:0 3:6000 4:18000");
    refill();
    EXPECT_FALSE(SwapStartTimes(1, row(1), row(4)));
    EXPECT_EQ(messages.Errors,
        QStringList { "Can't move competitor(s), because one or both already have finish data." });
    EXPECT_EQ(Times(), "1:12000 2:0 3:6000 4:18000");

    // Either competitor deleted at another station meanwhile: said so, nothing swapped.
    refill();
    const TStartTimeInfo first = row(1);
    const TStartTimeInfo second = row(2);
    const TStartTimeInfo third = row(3);
    db.Exec("delete from qrvCompetitor where ID=2");
    messages.Errors.clear();
    EXPECT_FALSE(SwapStartTimes(1, first, second));
    EXPECT_FALSE(SwapStartTimes(1, second, third));
    EXPECT_EQ(messages.Errors,
        QStringList(2,
            "Error savinig data. Probably this record has already been deleted by another user. "
            "Please refresh data."));
    EXPECT_EQ(Times(), "1:12000 3:6000 4:18000");
}

TEST_F(StartListDraw, TheCacheListsOrganisedItemsInTreeOrderWithCaptions)
{
    AddCourse(2, 1, QStringLiteral("45"), QStringLiteral("StartBox1=2;FirstStart1=0;StartInterval1=6000"));
    AddCourse(3, 2, QStringLiteral("45"));
    db.Exec("update qrvCategory set CourseID1 = null where ID = 1");
    AddClass(2, QStringLiteral("H 21"), QStringLiteral("CourseID1=2"));
    AddClass(3, QStringLiteral("D21"), QStringLiteral("CourseID1=2"));
    AddClass(4, QStringLiteral("Open"), QStringLiteral("CourseID1=1"));
    db.Exec("insert into qrvFirstControl (ID, Code, Stage, StartBox, FirstStart, StartInterval) values (5, "
            "'45', 2, 3, 0, "
            "6000)");
    TStartListDrawCache cache;
    cache.LoadCachedData(1, *CompetitionData);
    EXPECT_EQ(cache.Clubs().size(), 2u);
    std::vector<TStartItem> items = cache.Items(1);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Kind, TStartItemKind::Category);
    EXPECT_EQ(items[0].Name, "M21");
    EXPECT_EQ(items[1].Kind, TStartItemKind::Course);
    EXPECT_EQ(cache.ItemCaption(items[1], true), "Course 2 (\"H 21\",D21)");
    EXPECT_EQ(cache.ItemCaption(items[1], false), "Course 2");
    items = cache.Items(2);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Kind, TStartItemKind::FirstControl);
    EXPECT_EQ(items[0].Code(), "45");
    EXPECT_EQ(CommaText({ "A\"B", "C,D", "E" }), "\"A\"\"B\",\"C,D\",E");
}
