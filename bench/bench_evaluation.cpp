// Card evaluation speed: 10,000 cards of 25 punches each against their courses, in memory and as
// the split-time lists load them from a competition database.
#include "BenchMain.h"
#include "core/db/DBSchema.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/evaluation/CardEvaluation.h"
#include "core/evaluation/CardEvaluationData.h"
#include "core/evaluation/CompetitorPunches.h"
#include "core/evaluation/CourseEntries.h"
#include "core/evaluation/SICardData.h"
#include "core/evaluation/SplitAlignment.h"
#include "support/TempCompetitionDatabase.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kCards = 10000;
constexpr int kControls = 25;
// The number of courses; card i runs course i % 20.
constexpr int kCourses = 20;
constexpr int kFirstStart = 36000; // 10:00

// courseTexts and courses are indexed by course. cards, courseOfCard and startOfCard are parallel
// and indexed by card.
struct Race
{
    // The raw control texts are kept so the second benchmark can time parsing; courses holds the
    // same courses parsed once.
    std::vector<QStringList> courseTexts;
    std::vector<TCourseEntries> courses;
    std::vector<std::unique_ptr<TSICardData>> cards;
    std::vector<int> courseOfCard;
    std::vector<int> startOfCard; // hundredths after the first start
    TCardEvaluationContext context;
};

const Race& TheRace()
{
    // The race is built on the first call and kept for the whole process. The fixed seed 42 makes
    // the cards the same on every run, and the first three benchmarks share it.
    static const Race race = [] {
        Race r;
        std::mt19937 random(42);
        for (int c = 0; c < kCourses; ++c) {
            QStringList texts;
            for (int k = 0; k < kControls; ++k) {
                // Codes fall in the range 31 to 180. For example, course 2 at control 4 gives 31 +
                // (14 + 12) % 150 = 57.
                const int code = 31 + (c * 7 + k * 3) % 150;
                // Every fifth course offers an alternative at one place.
                texts << (k == 10 && c % 5 == 0 ? QStringLiteral("%1;%2").arg(code).arg(code + 100)
                                                : QString::number(code));
            }
            r.courseTexts.push_back(texts);
            r.courses.emplace_back(texts);
        }
        for (int i = 0; i < kCards; ++i) {
            const int course = i % kCourses;
            // Even cards are created with 1 and odd cards with 2. The wrap below applies only
            // where CardType() is 1.
            auto card = CreateCardData(i % 2 == 0 ? 1 : 2);
            // The start is in hundredths and the clock is in seconds. For example, card 601 gets
            // start 6000 and clock 36000 + 60 = 36060.
            const int start = (i % 600) * 6000; // starts over 60 minutes
            int clock = kFirstStart + start / 100;
            card->StartTimeSeconds = clock;
            card->CheckTimeSeconds = SINoTime;
            card->NumberOfPunchedControls = kControls;
            for (int k = 1; k <= kControls; ++k) {
                // Each leg takes 60 to 459 seconds.
                clock += 60 + int(random() % 400);
                // Each punch uses the same formula as its course's control k - 1, so every card
                // visits its course's controls in order. On the alternative courses the first
                // option is punched.
                card->PunchedControl[std::size_t(k)] = 31 + (course * 7 + (k - 1) * 3) % 150;
                // The 12-hour card's clock wraps at noon.
                card->PunchedSeconds[std::size_t(k)] = card->CardType() == 1 ? clock % 43200 : clock;
            }
            // Cards 0, 50, 100 … (200 of them) punch 250 at position 7. That code lies outside 31
            // to 180, so it is never on a course.
            if (i % 50 == 0)
                card->PunchedControl[7] = 250; // a mispunch now and then
            clock += 30;
            // The finish comes 30 seconds after the last punch. Every 200th card (50 cards) has no
            // finish time.
            card->FinishTimeSeconds
                = i % 200 == 0 ? SINoTime : (card->CardType() == 1 ? clock % 43200 : clock);
            r.cards.push_back(std::move(card));
            r.courseOfCard.push_back(course);
            r.startOfCard.push_back(start);
        }
        // The context is shared by every evaluation: the first start, plus three unsynchronised
        // controls and three voided legs.
        r.context.SetFirstStart(1, kFirstStart);
        r.context.UnsyncControls = { { 1, 40 }, { 1, 77 }, { 2, 31 } };
        r.context.VoidedLegs = { { 1, 34, 37 }, { 1, 100, 103 }, { 2, 31, 34 } };
        return r;
    }();
    return race;
}

// The finish-times window's decision per readout, with each course parsed once.
void BM_EvaluateCardDataInMemory(benchmark::State& state)
{
    const Race& race = TheRace();
    // Each iteration evaluates all 10,000 cards against the courses that were already parsed.
    for (auto _ : state) {
        for (int i = 0; i < kCards; ++i) {
            TCardEvaluation result
                = EvaluateCardData(*race.cards[std::size_t(i)], race.startOfCard[std::size_t(i)],
                    race.courses[std::size_t(race.courseOfCard[std::size_t(i)])], 1, race.context);
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_EvaluateCardDataInMemory)->Unit(benchmark::kMillisecond);

// The same with the course given as its control texts, parsed for every card.
void BM_EvaluateCardDataWithCourseTexts(benchmark::State& state)
{
    const Race& race = TheRace();
    for (auto _ : state) {
        for (int i = 0; i < kCards; ++i) {
            TCardEvaluation result
                = EvaluateCardData(*race.cards[std::size_t(i)], race.startOfCard[std::size_t(i)],
                    race.courseTexts[std::size_t(race.courseOfCard[std::size_t(i)])], 1, race.context);
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_EvaluateCardDataWithCourseTexts)->Unit(benchmark::kMillisecond);

// Split records for the split-time lists: process the card and match it to its course.
void BM_EvaluateSplitsMatchedToCourse(benchmark::State& state)
{
    const Race& race = TheRace();
    for (auto _ : state) {
        for (int i = 0; i < kCards; ++i) {
            const TSICardData& card = *race.cards[std::size_t(i)];
            const auto start = GetAbsoluteStartSeconds(race.startOfCard[std::size_t(i)], kFirstStart);
            // The punches are fed to the fixer in card order, with -1 in the third argument. The
            // finish is set next, then the punches are processed against the start and the
            // context's lists, and only after that matched to the course.
            TPunchRecordFixer fixer(card.CardType());
            for (int k = 1; k <= card.NumberOfPunchedControls; ++k)
                fixer.AddPunch(card.PunchedControl[std::size_t(k)], card.PunchedSeconds[std::size_t(k)], -1);
            fixer.FinishControlTimeAbsolute = card.FinishTimeSeconds;
            fixer.ProcessPunches(*start, race.context.UnsyncControls, race.context.VoidedLegs, 1);
            TCourseMatch match
                = MatchPunchesToCourse(fixer, race.courses[std::size_t(race.courseOfCard[std::size_t(i)])]);
            benchmark::DoNotOptimize(match);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_EvaluateSplitsMatchedToCourse)->Unit(benchmark::kMillisecond);

// From the database: a competition of 10,000 competitors, each with a stored readout of 25
// punches, and 20 courses of 25 controls.

struct StoredRace
{
    // The database is the first member, so it is destroyed last, after the loaded objects.
    TempCompetitionDatabase db;
    std::vector<std::unique_ptr<qrvCompetitor>> competitors;
    std::vector<std::unique_ptr<qrvCategory>> categories;
    std::vector<std::unique_ptr<qrvCourse>> courses;
};

// Writes the competition row and then builds every other row in one execute block on the server.
// The objects are then loaded through the persistent-object loader.
void Fill(StoredRace& aRace)
{
    TFbQuery query;
    query.SetConnection(CompetitionConnection);
    query.SetParamCheck(false);
    query.SetSQL(
        QStringLiteral("insert into qrvCompetition (ID, CompetitionName, NumberOfStages, FirstStart1) "
                       "values (1, 'Bench', 1, 36000)"));
    query.ExecSQL();
    // Rows made inside the database: 260,000 single inserts from here would take longer than the runs.
    query.SetSQL(QStringLiteral(
        "execute block as "
        "declare c integer = 0; declare k integer; declare i integer = 0; declare course_id integer; "
        "declare category_id integer; declare readout_id integer; declare clock integer; "
        "begin "
        "  while (c < %1) do begin "
        "    insert into qrvCourse (CourseName, Stage) values ('C' || :c, 1) returning ID into :course_id; "
        "    k = 0; "
        "    while (k < %2) do begin "
        "      execute statement ('update qrvCourse set Control' || (:k + 1) || ' = ''' || (31 + mod(:c * 7 "
        "+ :k * 3, 150)) || ''' where ID = ' || :course_id); "
        "      k = k + 1; "
        "    end "
        "    insert into qrvCategory (CategoryName, CourseID1) values ('K' || :c, :course_id); "
        "    c = c + 1; "
        "  end "
        "  while (i < %3) do begin "
        "    c = mod(:i, %1); "
        "    select first 1 ID from qrvCategory where CategoryName = 'K' || :c into :category_id; "
        "    clock = 36000 + mod(:i, 600) * 60; "
        "    insert into qrvSICardReadout (CardNumber, CardType, StartTime, FinishTime, CheckTime, "
        "ClearTime) "
        "      values (:i, 2, 61166, :clock + %2 * 200 + 30, 61166, 61166) returning ID into :readout_id; "
        "    k = 0; "
        "    while (k < %2) do begin "
        "      insert into qrvSIPunches (ReadoutID, Code, PunchTime) values (:readout_id, 31 + mod(:c * 7 + "
        ":k * 3, 150), :clock + (:k + 1) * 200); "
        "      k = k + 1; "
        "    end "
        "    insert into qrvCompetitor (FirstName, LastName, CategoryID, StartTime1, PunchID1) "
        "      values ('F', 'L' || :i, :category_id, mod(:i, 600) * 6000, :readout_id); "
        "    i = i + 1; "
        "  end "
        "end")
                     .arg(kCourses)
                     .arg(kControls)
                     .arg(kCards));
    query.ExecSQL();
    // The rows are committed, keeping the transaction open, before the loader reads the
    // collections.
    CompetitionTransaction->CommitRetaining();
    TPersistentObjectLoader loader(CompetitionConnection, CompetitionDatabase);
    aRace.competitors = loader.LoadCollection<qrvCompetitor>();
    aRace.categories = loader.LoadCollection<qrvCategory>();
    aRace.courses = loader.LoadCollection<qrvCourse>();
}

StoredRace& TheStoredRace()
{
    // Destroyed at exit before the database globals it closes through.
    static StoredRace race;
    // The static initialiser runs Fill exactly once, on the first call, and every later call
    // returns the filled race.
    static const bool filled = (Fill(race), true);
    (void)filled;
    return race;
}

// The split-time lists' and the upload's load: every competitor's stored punches read, evaluated and
// matched to its course.
void BM_EvaluateLoadCompetitorsPunchesFromDatabase(benchmark::State& state)
{
    StoredRace& race = TheStoredRace();
    TFbQuery query;
    query.SetConnection(CompetitionConnection);
    // The evaluation context is read once, outside the timed loop.
    const TCardEvaluationContext context = LoadCardEvaluationContext(query);
    for (auto _ : state) {
        // Each iteration reloads every competitor's punches into the same loaded objects, from the
        // database.
        LoadCompetitorsPunches(query, context, race.competitors, race.categories, race.courses, true, 1);
        benchmark::DoNotOptimize(race.competitors.front()->ListOfPunchRecords[0].data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(race.competitors.size()));
    state.counters["competitors"] = double(race.competitors.size());
    // The counter gives the number of records for the first competitor, a quick check that punches
    // were loaded.
    state.counters["records_of_first"] = double(race.competitors.front()->ListOfPunchRecords[0].size());
}
// Each benchmark runs for at least 2 seconds.
BENCHMARK(BM_EvaluateLoadCompetitorsPunchesFromDatabase)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    // The competition database is made from the template in the program's folder.
    return RunBenchmarks(argc, argv);
}
