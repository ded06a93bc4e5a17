/*
 * Tests recomputing a stage's finish types, start times and competition times from the readouts
 * already attached to competitors. The fixture builds course A (31, 32, 33) for class H21. Card
 * makes a card-6 readout, Attach saves it and points PunchID1 at it, and Run drives TReevaluation
 * for stage 1 over all competitors or a listed few, returning how many it evaluated. Results are
 * then read back column by column from the test database. The cases cover the times flag, skipped
 * competitors, start control, a single competitor, rollback after a failure, and agreement with
 * fresh readouts after a course change.
 */
#include "core/db/FirebirdDBHelper.h"
#include "core/fb/FbError.h"
#include "support/CardBuilder.h"
#include "support/ReadoutCompetition.h"
#include "support/ScriptedReadoutWindow.h"
#include "timing/ReadoutProcessor.h"
#include "timing/Reevaluation.h"
#include "timing/StoredReadouts.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Stage 1 starts at 10:00; course A: 31, 32, 33; class H21 runs it.
class Reevaluation : public ::testing::Test
{
protected:
    Reevaluation()
    {
        Course = Competition.AddCourse("A", { "31", "32", "33" });
        Category = Competition.AddCategory("H21", Course);
    }

    // A card 6 that ran from aPunches and finished at aFinish (10:20:00 unless given).
    static std::unique_ptr<TSICardData> Card(
        std::initializer_list<std::pair<int, int>> aPunches = { { 31, 36300 }, { 32, 36600 }, { 33, 36900 } },
        int aFinish = 37200, int aStart = SINoTime)
    {
        auto card = MakeCard(2, aPunches, aFinish, aStart);
        card->CardNumber = QStringLiteral("5001");
        return card;
    }
    // Stores the card and attaches it to the competitor's stage 1.
    void Attach(int aCompetitor, const TSICardData& aCard)
    {
        const int readout = SaveCardData(aCard);
        Competition.Exec("update qrvCompetitor set PunchID1=:p0 where ID=:p1", { readout, aCompetitor });
    }
    // Without IDs the run covers the whole stage; the return value counts evaluated competitors,
    // e.g. 1 in the second test, where only one of five can be evaluated.
    int Run(bool aUpdateTimes, QList<int> aIDs = {})
    {
        TReevaluation run;
        run.fStage = 1;
        run.fCompetitorIDs = aIDs;
        return run.ReevaluateData(aUpdateTimes);
    }
    Variant Result(int aID, const char* aColumn) { return Competition.Competitor(aID, aColumn); }

    TReadoutCompetition Competition;
    int Course = 0;
    int Category = 0;
};

TEST_F(Reevaluation, FinishTypesAndTimesFromTheStoredCards)
{
    struct TCase
    {
        const char* Name;
        std::unique_ptr<TSICardData> Card;
        Variant StoredTime; // CompetitionTime1 before the run
        bool UpdateTimes;
        Variant FinishType, CompetitionTime; // afterwards
    };
    const Variant none = Variant::Null();
    // With times off, a complete card ends at finish type 0 when no time is stored, but at 1 when
    // a stored 99 exists, which is kept. The mispunch missing 32 gets 5 and still a time of
    // 120000. A card without a finish gets 3 and loses its stored 99.
    TCase cases[] = {
        { "complete, no stored time, finish type only", Card(), none, false, 0, none },
        { "complete, stored time, finish type only", Card(), 99, false, 1, 99 },
        { "complete with times", Card(), none, true, 1, 120000 },
        { "mispunch", Card({ { 31, 36300 }, { 33, 36900 } }), none, true, 5, 120000 },
        { "no finish", Card({ { 31, 36300 } }, SINoTime), 99, true, 3, none },
    };
    std::vector<int> ids;
    for (TCase& c : cases) {
        ids.push_back(
            Competition.AddCompetitor(c.Name, Category, 5001, 0, { { "CompetitionTime1", c.StoredTime } }));
        Attach(ids.back(), *c.Card);
    }
    // Each case on its own run, as the flag differs.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Name);
        EXPECT_EQ(Run(cases[i].UpdateTimes, { ids[i] }), 1);
        EXPECT_EQ(Result(ids[i], "FinishType1"), cases[i].FinishType);
        EXPECT_EQ(Result(ids[i], "CompetitionTime1"), cases[i].CompetitionTime);
    }
}

TEST_F(Reevaluation, CompetitorsThatCannotBeEvaluatedKeepTheirResults)
{
    const int noCourseClass = Competition.AddCategory("Open", 0);
    const Variant kept = 777;
    // Each skipped case starts at finish type 4, so any write would show: a class without a
    // course, no readout attached, a null start time, and PunchID1 pointing at a readout 999999
    // that does not exist.
    const int noCourse = Competition.AddCompetitor("NoCourse", noCourseClass, 1, 0, { { "FinishType1", 4 } });
    const int noReadout = Competition.AddCompetitor("NoReadout", Category, 2, 0, { { "FinishType1", 4 } });
    const int noStart
        = Competition.AddCompetitor("NoStart", Category, 3, Variant::Null(), { { "FinishType1", 4 } });
    const int unknownReadout = Competition.AddCompetitor(
        "Unknown", Category, 4, 0, { { "FinishType1", 4 }, { "PunchID1", 999999 } });
    Attach(noCourse, *Card());
    Attach(noStart, *Card());
    const int evaluated = Competition.AddCompetitor("Runs", Category, 5, 0, { { "CompetitionTime1", kept } });
    Attach(evaluated, *Card());

    EXPECT_EQ(Run(true), 1);
    for (int id : { noCourse, noReadout, noStart, unknownReadout })
        EXPECT_EQ(Result(id, "FinishType1"), Variant(4)) << id;
    EXPECT_EQ(Result(evaluated, "FinishType1"), Variant(1));
}

TEST_F(Reevaluation, StartControlMovesTheStartOnlyWithAStartPunch)
{
    Competition.Exec("update qrvCompetition set Set_UsingStartControl=1");
    const int punched = Competition.AddCompetitor("Punched", Category, 1, 0);
    const int unpunched = Competition.AddCompetitor("Unpunched", Category, 2, 6000);
    // Worked: the start punch 36120 is 120 s after the 36000 stage start, so StartTime1 becomes
    // 12000, and the time 37200 minus 36120, i.e. 1080 s, becomes 108000.
    Attach(punched, *Card({ { 31, 36300 }, { 32, 36600 }, { 33, 36900 } }, 37200, 36120)); // started 10:02
    // Without a start punch the drawn 6000 (60 s) stays, giving 1200 minus 60, i.e. 1140 s, stored
    // as 114000.
    Attach(unpunched, *Card());

    Run(true);
    EXPECT_EQ(Result(punched, "StartTime1"), Variant(12000));
    EXPECT_EQ(Result(punched, "CompetitionTime1"), Variant(108000));
    EXPECT_EQ(Result(unpunched, "StartTime1"), Variant(6000));
    EXPECT_EQ(Result(unpunched, "CompetitionTime1"), Variant(114000));
}

TEST_F(Reevaluation, AListedRunTouchesOnlyItsCompetitor)
{
    const int listed = Competition.AddCompetitor("Listed", Category, 1, 0);
    const int other = Competition.AddCompetitor("Other", Category, 2, 0);
    Attach(listed, *Card());
    Attach(other, *Card());

    ReevaluateCompetitor(1, listed);
    EXPECT_EQ(Result(listed, "FinishType1"), Variant(1));
    EXPECT_EQ(Result(listed, "CompetitionTime1"), Variant(120000));
    EXPECT_TRUE(Result(other, "FinishType1").isEmpty());
    EXPECT_TRUE(Result(other, "CompetitionTime1").isEmpty());
}

TEST_F(Reevaluation, AFailureMidwayRollsEverythingBack)
{
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i) {
        ids.push_back(Competition.AddCompetitor(QStringLiteral("C%1").arg(i), Category, i + 1, 0));
        Attach(ids.back(), *Card());
    }
    Competition.Exec("create exception E_INJECTED 'injected failure'");
    // A Firebird trigger throws on the update of the second competitor, so the run fails after it
    // has already written the first.
    Competition.Exec(QStringLiteral("create trigger T_INJECTED for qrvCompetitor before update as begin if "
                                    "(new.ID = %1) then exception E_INJECTED; end")
                         .arg(ids[1]));
    std::vector<int> progress;
    TReevaluation run;
    run.fStage = 1;
    run.fProgress = [&](int aPosition, int) { progress.push_back(aPosition); };
    EXPECT_THROW(run.ReevaluateData(true), EFirebirdError);
    // Progress reached position 2, the failing competitor, and never 3.
    EXPECT_EQ(progress, (std::vector<int> { 1, 2 }));
    // The first competitor's write is gone too: the whole run is undone, not just the failing row.
    for (int id : ids)
        EXPECT_TRUE(Result(id, "FinishType1").isEmpty()) << id;
}

// A stage evaluated again after its course changed equals the same cards read fresh against the new
// course: the same finish types, starts, finishes and times for mispunches, non-finishers and
// start-control starts.
TEST_F(Reevaluation, EqualsFreshReadoutsAfterACourseChange)
{
    Competition.Exec("update qrvCompetition set Set_UsingStartControl=1");
    TScriptedReadoutWindow window;
    window.Switches.SilentRead = true;
    TReadoutProcessor processor { window };
    processor.SetStage(1);

    std::vector<std::unique_ptr<TSICardData>> cards;
    std::vector<int> ids;
    // Fifty cards mix every case by index: i % 5 == 1 misses 32, i % 7 == 3 is a type-1 card, i %
    // 4 == 2 has a start punch 30 s after its slot, and i % 9 == 4 has no finish. For i = 6: slot
    // start 36360, 32 missed, start punch 36390, finish 36360 + 500 + 30 = 36890.
    for (int i = 0; i < 50; ++i) {
        const int chip = 7000 + i;
        const int start = 36000 + 60 * i;
        // Each card punches 34 between 32 and 33: an extra control for the course as it stands,
        // and the third required one after the change below.
        std::vector<std::pair<int, int>> punches { { 31, start + 100 + i }, { 32, start + 200 + 2 * i },
            { 34, start + 300 + i }, { 33, start + 400 + 3 * i } };
        if (i % 5 == 1)
            punches.erase(punches.begin() + 1); // misses 32
        auto card = CreateCardData(i % 7 == 3 ? 1 : 2);
        card->CardNumber = QString::number(chip);
        card->CheckTimeSeconds = SINoTime;
        card->StartTimeSeconds = i % 4 == 2 ? start + 30 : SINoTime;
        card->FinishTimeSeconds = i % 9 == 4 ? SINoTime : start + 500 + 5 * i;
        card->NumberOfPunchedControls = int(punches.size());
        for (std::size_t k = 0; k < punches.size(); ++k) {
            card->PunchedControl[k + 1] = punches[k].first;
            card->PunchedSeconds[k + 1] = punches[k].second;
        }
        // Only the punches are folded into 0..43199; start and finish stay as given.
        if (card->CardType() == 1) // a 12-hour clock
            for (std::size_t k = 1; k <= punches.size(); ++k)
                card->PunchedSeconds[k] %= 43200;
        // The drawn start 6000 * i is i minutes after the stage start, in hundredths of a second.
        ids.push_back(Competition.AddCompetitor(QStringLiteral("R%1").arg(i), Category, chip, 6000 * i));
        ASSERT_TRUE(processor.ProcessSICardReadout(*card, itReadout, nullptr, -1)) << i;
        cards.push_back(std::move(card));
    }
    // The course becomes 31, 32, 34, 33 by moving 33 to the fourth slot and putting 34 in the
    // third.
    Competition.Exec("update qrvCourse set Control3='34', Control4='33' where ID=:p0", { Course });

    const char* columns[] = { "FinishType1", "StartTime1", "FinishTime1", "CompetitionTime1" };
    const auto snapshot = [&] {
        std::vector<std::vector<Variant>> rows;
        for (int id : ids) {
            std::vector<Variant>& row = rows.emplace_back();
            for (const char* column : columns)
                row.push_back(Result(id, column));
        }
        return rows;
    };
    // Reevaluate against the new course, then read the same cards again and compare every column
    // for each competitor.
    Run(true);
    const auto reevaluated = snapshot();
    for (std::size_t i = 0; i < cards.size(); ++i)
        ASSERT_TRUE(processor.ProcessSICardReadout(*cards[i], itReadout, nullptr, -1)) << i;
    const auto fresh = snapshot();
    for (std::size_t i = 0; i < ids.size(); ++i)
        for (std::size_t c = 0; c < std::size(columns); ++c)
            EXPECT_EQ(reevaluated[i][c], fresh[i][c]) << "card " << i << ' ' << columns[c];
    // Finish type 5 counts as a mispunch, 3 as unfinished and anything else as ok; each must occur
    // so that the comparison covered every kind.
    int mispunches = 0, unfinished = 0, ok = 0;
    for (const auto& row : fresh)
        (row[0] == Variant(5) ? mispunches : row[0] == Variant(3) ? unfinished : ok) += 1;
    EXPECT_GT(mispunches, 0);
    EXPECT_GT(unfinished, 0);
    EXPECT_GT(ok, 0);
}

} // namespace
