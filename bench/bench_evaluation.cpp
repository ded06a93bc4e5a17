// Card evaluation speed: 10,000 cards of 25 punches each against their courses.
#include "core/CardEvaluation.h"
#include "core/CourseEntries.h"
#include "core/SICardData.h"
#include "core/SplitAlignment.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kCards = 10000;
constexpr int kControls = 25;
constexpr int kCourses = 20;
constexpr int kFirstStart = 36000; // 10:00

struct Race {
    std::vector<QStringList> courseTexts;
    std::vector<TCourseEntries> courses;
    std::vector<std::unique_ptr<TSICardData>> cards;
    std::vector<int> courseOfCard;
    std::vector<int> startOfCard; // hundredths after the first start
    TCardEvaluationContext context;
};

const Race& TheRace()
{
    static const Race race = [] {
        Race r;
        std::mt19937 random(42);
        for (int c = 0; c < kCourses; ++c) {
            QStringList texts;
            for (int k = 0; k < kControls; ++k) {
                const int code = 31 + (c * 7 + k * 3) % 150;
                // Every fifth course offers an alternative at one place.
                texts << (k == 10 && c % 5 == 0 ? QStringLiteral("%1;%2").arg(code).arg(code + 100) : QString::number(code));
            }
            r.courseTexts.push_back(texts);
            r.courses.emplace_back(texts);
        }
        for (int i = 0; i < kCards; ++i) {
            const int course = i % kCourses;
            auto card = CreateCardData(i % 2 == 0 ? 1 : 2);
            const int start = (i % 600) * 6000; // starts over 60 minutes
            int clock = kFirstStart + start / 100;
            card->StartTimeSeconds = clock;
            card->CheckTimeSeconds = SINoTime;
            card->NumberOfPunchedControls = kControls;
            for (int k = 1; k <= kControls; ++k) {
                clock += 60 + int(random() % 400);
                card->PunchedControl[std::size_t(k)] = 31 + (course * 7 + (k - 1) * 3) % 150;
                // The 12-hour card's clock wraps at noon.
                card->PunchedSeconds[std::size_t(k)] = card->CardType() == 1 ? clock % 43200 : clock;
            }
            if (i % 50 == 0)
                card->PunchedControl[7] = 250; // a mispunch now and then
            clock += 30;
            card->FinishTimeSeconds = i % 200 == 0 ? SINoTime : (card->CardType() == 1 ? clock % 43200 : clock);
            r.cards.push_back(std::move(card));
            r.courseOfCard.push_back(course);
            r.startOfCard.push_back(start);
        }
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
    for (auto _ : state) {
        for (int i = 0; i < kCards; ++i) {
            TCardEvaluation result = EvaluateCardData(*race.cards[std::size_t(i)], race.startOfCard[std::size_t(i)],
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
            TCardEvaluation result = EvaluateCardData(*race.cards[std::size_t(i)], race.startOfCard[std::size_t(i)],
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

} // namespace

BENCHMARK_MAIN();
