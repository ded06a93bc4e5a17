// Label figures on the benchmark competition (support/BenchCompetitionBuilder.h) without its
// readouts: 10,000 competitors with results in five stages, 300 clubs, 60 classes.
// - Boxes: a 12-box label (2 texts, 7 data boxes among them a start time, a chip number with its
//   stage and a place, 2 expressions and a conditional image's expression) evaluated for every
//   competitor of a label job loaded once, the place tables rebuilt in every iteration. Items are
//   boxes; the target is under 300 ms an iteration.
// - Split times: the cells of 1,000 result sheets read from the database by one reader (made in the
//   iteration, as each job makes its own), from stage-1 readouts written for the first 1,000
//   competitors along their courses (now and then a control left out or an extra punch). Items are
//   sheets.
#include "BenchMain.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/model/Competition.h"
#include "output/labels/LabelJob.h"
#include "output/labels/SplitTimesBox.h"
#include "support/BenchCompetitionBuilder.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <random>

namespace {

constexpr int Sheets = 1000;

Competition* TheCompetition = nullptr;

TLabelBox& AddBox(TLabelDesign& aDesign, TLabelBoxType aType, TBoxDataType aDataType, const char* aText = "")
{
    TLabelBox& box = aDesign.AddBox();
    box.BoxType = aType;
    box.SimpleExpressionBoxDataType = aDataType;
    box.Text = QString::fromUtf8(aText);
    box.AdvancedExpression = box.Text;
    return box;
}

// A diploma of stage 3.
void DiplomaDesign(TLabelDesign& aDesign)
{
    aDesign.Columns = 2;
    aDesign.Rows = 4;
    AddBox(aDesign, lbtText, dtNone, "Spring Cup 2026");
    AddBox(aDesign, lbtText, dtNone, "Diploma");
    for (TBoxDataType dataType : { dtCompetitorFirstNameLastName, dtCompetitorClass, dtCompetitorClubLongName,
             dtCompetitorStartNumber, dtCompetitorStartTime, dtCompetitorOneStagePosition })
        AddBox(aDesign, lbtSimpleExpression, dataType);
    TLabelBox& chip = AddBox(aDesign, lbtSimpleExpression, dtCompetitorChipNumber);
    chip.StageType = stFixed;
    chip.Stage = 1;
    AddBox(aDesign, lbtAdvancedExpression, dtNone, "'Time: ' + COMPETITOR_COMPETITION_TIME(3)");
    AddBox(aDesign, lbtAdvancedExpression, dtNone,
        "COMPETITOR_CLUB_COUNTRY_SHORT_NAME + ' ' + COMPETITION_NAME");
    AddBox(aDesign, lbtConditionalImage, dtNone, "if(COMPETITOR_ONE_STAGE_POSITION(3)='1', 'gold.png', '')");
}

void BM_LabelBoxesOfEveryCompetitor(benchmark::State& state)
{
    TLabelDesign design;
    DiplomaDesign(design);
    TLabelJob job(design, 3);
    QElapsedTimer timer;
    timer.start();
    job.Load(TheCompetition->Manager(), TheCompetition->Connection());
    std::fprintf(stderr, "label job of %d competitors loaded in %lld ms\n", job.ObjectCount(),
        static_cast<long long>(timer.elapsed()));
    std::size_t characters = 0;
    std::int64_t boxes = 0;
    for (auto _ : state) {
        job.Snapshot().ResetPlacesInClass();
        job.Rewind();
        while (job.Next()) {
            for (const auto& box : design.ListOfBoxes)
                characters += std::size_t(job.BoxContent(*box).Text.size());
            boxes += std::int64_t(design.ListOfBoxes.size());
        }
    }
    benchmark::DoNotOptimize(characters);
    state.SetItemsProcessed(boxes);
}
BENCHMARK(BM_LabelBoxesOfEveryCompetitor)->Unit(benchmark::kMillisecond);

void BM_SplitTimeCellsOf1000Sheets(benchmark::State& state)
{
    TCompetition snapshot; // vacant places too: every 200th competitor is one
    snapshot.Load(TheCompetition->Manager(), TheCompetition->Connection(), true, true, true, true, true, true,
        false, false, false, false);
    std::size_t cells = 0;
    for (auto _ : state) {
        TSplitTimesReader reader(TheCompetition->Manager());
        for (int id = 1; id <= Sheets; ++id)
            cells += reader.ReadCells(snapshot, *snapshot.GetCompetitorByID(id), 1).size();
    }
    benchmark::DoNotOptimize(cells);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * Sheets);
}
BENCHMARK(BM_SplitTimeCellsOf1000Sheets)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [] {
        Competition competition(false);
        WriteStageOneReadouts(competition, Sheets);
        TheCompetition = &competition;
        benchmark::RunSpecifiedBenchmarks();
        TheCompetition = nullptr;
    });
}
