// Places of a whole competition computed the way lists and result pages do it: for every
// competitor, one walk over the whole list (quadratic in the number of competitors).

#include "core/db/DBSchema.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

namespace {

// Competitors are spread over the classes in turn by ID (i % Classes), so each of the 50 classes
// gets 200 of the 10,000.
constexpr int Competitors = 10000;
constexpr int Classes = 50;
constexpr int Stages = 5;

std::vector<std::unique_ptr<TCompetitorForLoad>> MakeCompetition()
{
    // A fixed seed, so every run measures the same competition.
    std::mt19937 random(2026);
    std::uniform_int_distribution<int> time(180000, 540000); // 30 to 90 minutes in hundredths
    std::uniform_int_distribution<int> outcome(0, 99);
    std::vector<std::unique_ptr<TCompetitorForLoad>> list;
    list.reserve(Competitors);
    for (int i = 0; i < Competitors; ++i) {
        auto c = std::make_unique<TCompetitorForLoad>();
        c->ID = i + 1;
        c->CategoryID = 1 + i % Classes;
        for (int stage = 1; stage <= Stages; ++stage) {
            // One roll per stage decides all three values: 0 to 2 gives finish type 5 and 3 to 4
            // type 4, and both get a null time; 5 to 98 gives type 1 with a time; 99 also marks
            // the runner not classified.
            const int roll = outcome(random);
            c->SetFinishType(stage, roll < 3 ? 5 : (roll < 5 ? 4 : 1));
            // The time is drawn only when it is used, so null times shift the random sequence.
            // Whole seconds only: 183456 hundredths becomes 183400.
            c->SetCompetitionTime(stage, roll < 5 ? Variant::Null() : Variant(time(random) / 100 * 100));
            c->SetNotClassified(stage, roll == 99 ? 1 : 0);
        }
        list.push_back(std::move(c));
    }
    return list;
}

void BM_StagePlaces(benchmark::State& state)
{
    // Built before the timed loop, so only the place walks are measured.
    const auto list = MakeCompetition();
    for (auto _ : state) {
        long sum = 0;
        for (const auto& c : list) {
            // Only runners with a valid stage-1 time get a place. The place is the count in front
            // plus one, and the sum goes to DoNotOptimize so the walks are not dropped.
            if (c->IsCompetitionTimeOK(1))
                sum += c->GetNumberOfCompetitorsInFrontInClass(list, 1) + 1;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["competitors"] = Competitors;
}
BENCHMARK(BM_StagePlaces)->Unit(benchmark::kMillisecond);

void BM_OverallPlacesAfterFiveStages(benchmark::State& state)
{
    const auto list = MakeCompetition();
    for (auto _ : state) {
        long sum = 0;
        for (const auto& c : list) {
            // The overall time is added as well, so its computation is timed along with the
            // overall place.
            if (c->IsCompetitionTimeOKOverall(Stages))
                sum += c->GetNumberOfCompetitorsInFrontOverallInClass(list, Stages) + 1
                    + c->GetTimeOverall(Stages);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["competitors"] = Competitors;
}
BENCHMARK(BM_OverallPlacesAfterFiveStages)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
