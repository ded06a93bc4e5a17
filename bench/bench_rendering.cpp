// Page kit figures on the benchmark competition (support/BenchCompetitionBuilder.h) without its
// readouts, stage-1 readouts written for the first 1,000 competitors.
// - Result sheets: 1,000 labels of a 12-box result-sheet design (competition, name, class, club,
//   start number, chip, time, place, split times, the time printed, a caption and a 400 x 300
//   picture) laid out from a loaded label job, readouts read, and written to PDF. Items are pages;
//   the target is under 1 s an iteration. The snapshot's load (every competitor of the printed
//   classes, for the places) is shown apart as snapshot_load_ms.
// - Report: the start list with fees by class of bench_report_model (10,000 competitors in 60
//   classes) laid out from its evaluation and written to PDF. Items are pages; no target.
// - List: the official overall results after stage 5 (10,000 competitors in 60 classes), its table
//   generated once outside the timing, laid out on A4 pages and written to PDF, and laid out alone.
//   Items are pages; the target is under 2 s for the layout and the PDF.
#include "BenchMain.h"
#include "output/labels/LabelLayout.h"
#include "output/labels/ResultSheets.h"
#include "output/lists/ListGeneration.h"
#include "output/lists/ListPageLayout.h"
#include "output/pages/PageFonts.h"
#include "output/reports/ReportLayout.h"
#include "output/reports/UserDefinedReportEvaluation.h"
#include "support/BenchCompetitionBuilder.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr int Sheets = 1000;

Competition* TheCompetition = nullptr;

std::unique_ptr<TLabelDesign> ResultSheetDesign()
{
    auto design = std::make_unique<TLabelDesign>(MakeResultSheetDesign());
    // Twelve boxes: the captions but "Place" go, a picture comes.
    auto& boxes = design->ListOfBoxes;
    std::erase_if(boxes, [](const std::unique_ptr<TLabelBox>& aBox) {
        return aBox->BoxType == lbtText && aBox->Text != QStringLiteral("Place");
    });
    QImage logo(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x)
            logo.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    TLabelBox& picture = design->AddBox();
    picture.BoxType = lbtImage;
    picture.Picture = TLabelPicture(TLabelPicture::pkPng, png);
    picture.Left = 5400;
    picture.Top = 800;
    picture.Width = 2000;
    picture.Height = 1500;
    design->PrintType = ptPrintByID;
    design->ApplyPrintCondition = false;
    for (int id = 1; id <= Sheets; ++id)
        design->ListOfIDsToPrint.append(id);
    return design;
}

void BM_ResultSheetsToPdf(benchmark::State& state)
{
    const std::unique_ptr<TLabelDesign> design = ResultSheetDesign();
    std::fprintf(stderr, "result sheet of %zu boxes\n", design->ListOfBoxes.size());
    std::int64_t pages = 0;
    qint64 bytes = 0;
    double loadMs = 0;
    double layoutMs = 0;
    double pdfMs = 0;
    for (auto _ : state) {
        // A fresh job each time, so that its readouts are read again inside the timed part (the
        // split-time cells read them when first laid out); the snapshot's load is shown apart.
        state.PauseTiming();
        QElapsedTimer loading;
        loading.start();
        TLabelJob job(*design, 1);
        job.Load(TheCompetition->Manager(), TheCompetition->Connection());
        loadMs = double(loading.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
        QElapsedTimer phase;
        phase.start();
        const TPageDocument document = LayoutLabels(*design, job, QStringLiteral("Result sheets"));
        layoutMs = double(phase.nsecsElapsed()) / 1e6;
        phase.restart();
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        if (!WritePageDocumentPdf(document, pdf).Done())
            state.SkipWithError("the PDF could not be written");
        pdfMs = double(phase.nsecsElapsed()) / 1e6;
        pages += document.PageCount();
        bytes = pdf.size();
    }
    state.counters["pdf_kib"] = double(bytes) / 1024.0;
    state.counters["snapshot_load_ms"] = loadMs; // not timed: the classes' whole fields for the places
    // The last iteration's two timed parts.
    state.counters["layout_ms"] = layoutMs;
    state.counters["pdf_ms"] = pdfMs;
    state.SetItemsProcessed(pages);
}
BENCHMARK(BM_ResultSheetsToPdf)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime(); // pages are drawn on several threads

std::unique_ptr<TUserDefinedReport> StartListReport()
{
    auto report = std::make_unique<TUserDefinedReport>();
    report->GroupBy = udgbCategories;
    report->SortCompetitorsGroupBy = cstCategoryName;
    report->SortCompetitorsBy = cstLastNameFirstName;
    const auto addBoxes
        = [](TReportBand& aBand, std::initializer_list<TUserDefinedReportBoxDataType> aDataTypes) {
              int left = 0;
              for (TUserDefinedReportBoxDataType dataType : aDataTypes) {
                  TReportBox& box = aBand.AddBox();
                  box.BoxType = udrbtSimpleExpression;
                  box.SimpleExpressionBoxDataType = dataType;
                  box.Left = left;
                  box.Width = 1900;
                  box.Height = 450;
                  box.Font = TDesignFont { QStringLiteral("Arial"), 8 };
                  left += 1900;
              }
              aBand.Height = 500;
          };
    addBoxes(report->AddBand(udrbGroupHeader),
        { rdtGroupedByCategoryName, rdtGroupedByCategoryCourseName, rdtGroupedByCategoryCourseLength,
            rdtNumberOfCompetitorsInGroupedCategory, rdtGroupNumber });
    addBoxes(report->AddBand(udrbData),
        { rdtDataNumberInGroup, rdtCompetitorLastNameFirstName, rdtCompetitorStartNumber,
            rdtCompetitorChipNumber, rdtCompetitorClubLongName, rdtCompetitorClubCountryShortName,
            rdtCompetitorStartTime, rdtCompetitorCompetitionTime, rdtCompetitorCourseLength,
            rdtCompetitorFee });
    addBoxes(report->AddBand(udrbEveryPageFooter), { rdtPageNumber, rdtCompetitionName, rdtDate });
    return report;
}

void BM_ReportToPdf(benchmark::State& state)
{
    const std::unique_ptr<TUserDefinedReport> report = StartListReport();
    const std::unique_ptr<TCompetition> snapshot
        = LoadReportSnapshot(*report, TheCompetition->Manager(), TheCompetition->Connection());
    const TUserDefinedReportEvaluation evaluation = EvaluateUserDefinedReport(*report, *snapshot);
    std::int64_t pages = 0;
    for (auto _ : state) {
        const TReportLayout layout = LayoutUserDefinedReport(*report, evaluation, TReportPageSetup());
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        if (!WritePageDocumentPdf(layout.Document, pdf).Done())
            state.SkipWithError("the PDF could not be written");
        pages += layout.Document.PageCount();
    }
    state.SetItemsProcessed(pages);
}
BENCHMARK(BM_ReportToPdf)->Unit(benchmark::kMillisecond);

// The official overall results after the last stage, generated once.
const TListTable& OfficialResults()
{
    static std::unique_ptr<TListTable> table;
    if (!table) {
        CreatePredefinedReports();
        const TReport copy = TReport::WorkingCopy(
            *PredefinedReports[rtAllStagesResultsOfficial], BenchCompetition::Stages, false);
        TListEnvironment environment;
        environment.Selections = nullptr; // every class
        environment.Settings = std::make_shared<TSettings>();
        TFbQuery query;
        query.SetConnection(&TheCompetition->Connection());
        table
            = std::make_unique<TListTable>(GenerateList(query, copy, BenchCompetition::Stages, environment));
        TheCompetition->Connection().DefaultTransaction()->Commit();
        std::fprintf(
            stderr, "official results: %zu rows in %zu columns\n", table->Rows.size(), table->Columns.size());
    }
    return *table;
}

TListPageLayout LayOutOfficialResults(const TListTable& aTable)
{
    TListPageOptions options;
    options.Now = [] { return QDateTime(QDate(2026, 6, 13), QTime(18, 0)); };
    // A list too wide for A4 is shrunk, as the organiser would answer.
    return GeneratePrintPreview(
        aTable, options, TListPageSetup(), [](const QString&) { return TModalResult::mrYes; });
}

void BM_LayOutList(benchmark::State& state)
{
    const TListTable& table = OfficialResults();
    std::int64_t pages = 0;
    int fontSize = 0;
    for (auto _ : state) {
        const TListPageLayout layout = LayOutOfficialResults(table);
        pages += layout.Document.PageCount();
        fontSize = layout.FontSize;
    }
    state.counters["font_size"] = fontSize;
    state.SetItemsProcessed(pages);
}
BENCHMARK(BM_LayOutList)->Unit(benchmark::kMillisecond);

void BM_RenderListToPdf(benchmark::State& state)
{
    const TListTable& table = OfficialResults();
    std::int64_t pages = 0;
    int lastPages = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        TPageOutputResult result;
        TListPageOptions options;
        options.Now = [] { return QDateTime(QDate(2026, 6, 13), QTime(18, 0)); };
        const TListPageLayout layout = WriteListPdf(table, options, TListPageSetup(), pdf, result,
            [](const QString&) { return TModalResult::mrYes; });
        if (!result.Done())
            state.SkipWithError("the PDF could not be written");
        lastPages = layout.PageCount;
        pages += lastPages;
        bytes = pdf.size();
    }
    state.counters["pages"] = lastPages;
    state.counters["pdf_kib"] = double(bytes) / 1024.0;
    state.SetItemsProcessed(pages);
}
BENCHMARK(BM_RenderListToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QGuiApplication>(argc, argv, [] {
        RegisterPageFonts();
        Competition competition(false);
        WriteStageOneReadouts(competition, Sheets);
        TheCompetition = &competition;
        benchmark::RunSpecifiedBenchmarks();
        TheCompetition = nullptr;
    });
}
