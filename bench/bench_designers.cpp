// The designers' drawing: one full paint of a designer's surface, 1280 x 800, into an offscreen
// image, as the window paints on every mouse move of a drag. The label designer: 200 text, data and
// expression boxes (10 of them selected) on a large label at zoom level 5. The report designer: all
// seven bands with 30 boxes each (5 of them selected) at zoom 1.5. Items are boxes;
// the target is under 16 ms a paint (one frame).
#include "BenchMain.h"
#include "output/design/LabelDesignEditor.h"
#include "output/design/LabelDesignPainting.h"
#include "output/design/ReportDesignEditor.h"
#include "output/design/ReportDesignPainting.h"
#include "output/labels/Labels.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Box count for the label; the item count reports it as boxes painted per iteration.
constexpr int Boxes = 200;

std::unique_ptr<TLabelDesignEditor> DesignerWithBoxes()
{
    auto design = std::make_unique<TLabelDesign>();
    // At level 5 one pixel covers 20 units (25000 / 20 = 1250), so the 200 boxes laid out below
    // all land inside the painted surface.
    design->LabelWidth = 25000; // 1250 x 750 pixels at level 5: the surface is filled
    design->LabelHeight = 15000;
    const TLabelBoxType types[] = { lbtText, lbtSimpleExpression, lbtAdvancedExpression };
    for (int i = 0; i < Boxes; ++i) {
        TLabelBox& box = design->AddBox();
        box.BoxType = types[i % 3];
        // A grid of 10 columns by 20 rows. For example, box 37 sits in column 7 at Left 7 * 2400 +
        // 100 = 16900 and row 3 at Top 3 * 740 + 50 = 2270. The last box (199) spans Left 21700 to
        // 23900 and Top 14110 to 14710, so every box stays inside the 25000 x 15000 label.
        box.Left = (i % 10) * 2400 + 100;
        box.Top = (i / 10) * 740 + 50;
        box.Width = 2200;
        box.Height = 600;
        box.Font.Name = QStringLiteral("DejaVu Sans");
        // Font sizes cycle through 8 to 13 so text layout is not served by a single cached size.
        box.Font.Size = 8 + i % 6;
        box.Text = QStringLiteral("Text box %1").arg(i);
        box.SimpleExpressionBoxDataType = dtCompetitorFirstNameLastName;
        box.AdvancedExpression = QStringLiteral("COMPETITOR_FIRST_NAME + ' ' + COMPETITOR_CLASS");
        // Both the alignment and the box type rotate with i % 3, so each type is paired with each
        // alignment.
        box.Alignment = TLabelBoxAlignment(i % 3);
        // Boxes 0, 7, 14 … 196 (29 in all) get a coloured background, which adds a fill to the
        // paint path.
        if (i % 7 == 0) {
            box.BackgroundType = btColoured;
            box.BackgroundColor = 0xE0F0FF;
        }
    }
    // The editor takes ownership of the design. Boxes must be added before this point, because the
    // clicks below go through the editor.
    auto editor = std::make_unique<TLabelDesignEditor>(std::move(design));
    // Ten selected boxes, as after a Shift-click round.
    for (int i = 0; i < 10; ++i)
        editor->Press(
            editor->BoxScreenRect(*editor->Design().ListOfBoxes[i * 17]).center(), true, true, false);
    return editor;
}

void BM_LabelDesignerPaint(benchmark::State& aState)
{
    // The editor and its selection are built once, outside the timed loop, so only the paint is
    // measured.
    const auto editor = DesignerWithBoxes();
    QImage surface(1280, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : aState) {
        // A fresh painter is opened on each iteration and ended before DoNotOptimize, so the whole
        // paint is finished inside the timed body and its pixels count as used.
        QPainter painter(&surface);
        PaintLabelDesign(painter, *editor, surface.size(), QColor(240, 240, 240));
        painter.end();
        benchmark::DoNotOptimize(surface.constBits());
    }
    // The counter records the selection that was actually reached, so a run where the clicks
    // missed or toggled boxes shows a count other than 10.
    aState.counters["selected"] = double(editor->Selection().size());
    // Items are boxes painted: iterations × 200.
    aState.SetItemsProcessed(aState.iterations() * Boxes);
}
BENCHMARK(BM_LabelDesignerPaint)->Unit(benchmark::kMillisecond);

// Thirty boxes in each band give 6 columns × 5 rows.
constexpr int ReportBoxesPerBand = 30;

std::unique_ptr<TReportDesignEditor> ReportDesignerWithBoxes()
{
    auto report = std::make_unique<TUserDefinedReport>();
    report->GroupBy = udgbClubs;
    const TUserDefinedReportBoxType types[] = { udrbtText, udrbtSimpleExpression, udrbtAdvancedExpression };
    // One band is made for each entry of BandOrder, all 2900 units tall.
    for (TUserDefinedReportBand type : TUserDefinedReport::BandOrder) {
        TReportBand& band = report->AddBand(type);
        band.Height = 2900;
        for (int i = 0; i < ReportBoxesPerBand; ++i) {
            TReportBox& box = band.AddBox();
            box.BoxType = types[i % 3];
            // For example, box 29 is in column 5 at Left 17100 (right edge 20300) and row 4 at Top
            // 2290 (bottom edge 2790), which stays under the band height of 2900.
            box.Left = (i % 6) * 3400 + 100;
            box.Top = (i / 6) * 560 + 50;
            box.Width = 3200;
            box.Height = 500;
            box.Font.Name = QStringLiteral("DejaVu Sans");
            box.Font.Size = 8 + i % 5;
            box.Text = QStringLiteral("Text box %1").arg(i);
            box.AdvancedExpression = QStringLiteral("COMPETITOR_FIRST_NAME + ' ' + COMPETITOR_CLASS");
            box.Alignment = TReportBoxAlignment(i % 3);
            box.VerticalAlignment = TReportBoxVerticalAlignment(i % 3);
            if (i % 7 == 0) {
                box.BackgroundType = rbtColoured;
                box.BackgroundColor = 0xE0F0FF;
            }
        }
    }
    auto editor
        = std::make_unique<TReportDesignEditor>(std::move(report), TReportRect { 400, 400, 400, 400 });
    // The zoom is raised once, and the counter below records the zoom that results.
    editor->ZoomIn();
    // The scroll range is set for the same 1280 × 800 size that is painted, so the editor's view
    // matches the surface.
    editor->SetScrollBars(QSize(1280, 800));
    // Five boxes of the data band selected with Shift-clicks.
    const TReportBand& data = *editor->Report().DataBand();
    for (int i = 0; i < 5; ++i) {
        // Boxes 0, 6, 12, 18 and 24 are the first box in each of the five rows. Each click lands
        // 100 units inside the box's top-left corner, well within its 3200 × 500 size, and is
        // converted to pixels at the current zoom.
        const TReportRect r = editor->GetBoxRect(*data.ListOfBoxes[i * 6]);
        editor->MouseDown(editor->ModelToPixel({ r.Left + 100, r.Top + 100 }), true);
        // Each press is released before the next one, so every click completes rather than
        // becoming a drag.
        editor->MouseUp();
    }
    return editor;
}

void BM_ReportDesignerPaint(benchmark::State& aState)
{
    const auto editor = ReportDesignerWithBoxes();
    QImage surface(1280, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : aState) {
        QPainter painter(&surface);
        PaintReportDesign(painter, *editor, surface.size());
        painter.end();
        benchmark::DoNotOptimize(surface.constBits());
    }
    // The box count follows BandOrder: 30 boxes × the number of bands.
    const int boxes = ReportBoxesPerBand * int(TUserDefinedReport::BandOrder.size());
    aState.counters["zoom"] = editor->Zoom();
    aState.counters["selected"] = double(editor->Selection().size());
    aState.SetItemsProcessed(aState.iterations() * boxes);
}
BENCHMARK(BM_ReportDesignerPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // A QGuiApplication is needed for the fonts that QPainter uses on a QImage; no widgets are
    // involved.
    return RunBenchmarks<QGuiApplication>(argc, argv);
}
