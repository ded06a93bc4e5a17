// The designers' drawing: one full paint of the label designer's surface, 1280 x 800, into an
// offscreen image, with 200 text, data and expression boxes (10 of them selected) on a large label
// at zoom level 5, as the window paints on every mouse move of a drag. Items are boxes; the target
// is under 16 ms a paint (one frame).
#include "output/LabelDesignEditor.h"
#include "output/LabelDesignPainting.h"
#include "output/Labels.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int Boxes = 200;

std::unique_ptr<TLabelDesignEditor> DesignerWithBoxes()
{
    auto design = std::make_unique<TLabelDesign>();
    design->LabelWidth = 25000; // 1250 x 750 pixels at level 5: the surface is filled
    design->LabelHeight = 15000;
    const TLabelBoxType types[] = { lbtText, lbtSimpleExpression, lbtAdvancedExpression };
    for (int i = 0; i < Boxes; ++i) {
        TLabelBox& box = design->AddBox();
        box.BoxType = types[i % 3];
        box.Left = (i % 10) * 2400 + 100;
        box.Top = (i / 10) * 740 + 50;
        box.Width = 2200;
        box.Height = 600;
        box.Font.Name = QStringLiteral("DejaVu Sans");
        box.Font.Size = 8 + i % 6;
        box.Text = QStringLiteral("Text box %1").arg(i);
        box.SimpleExpressionBoxDataType = dtCompetitorFirstNameLastName;
        box.AdvancedExpression = QStringLiteral("COMPETITOR_FIRST_NAME + ' ' + COMPETITOR_CLASS");
        box.Alignment = TLabelBoxAlignment(i % 3);
        if (i % 7 == 0) {
            box.BackgroundType = btColoured;
            box.BackgroundColor = 0xE0F0FF;
        }
    }
    auto editor = std::make_unique<TLabelDesignEditor>(std::move(design));
    // Ten selected boxes, as after a Shift-click round.
    for (int i = 0; i < 10; ++i)
        editor->Press(
            editor->BoxScreenRect(*editor->Design().ListOfBoxes[i * 17]).center(), true, true, false);
    return editor;
}

void BM_LabelDesignerPaint(benchmark::State& aState)
{
    const auto editor = DesignerWithBoxes();
    QImage surface(1280, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : aState) {
        QPainter painter(&surface);
        PaintLabelDesign(painter, *editor, surface.size(), QColor(240, 240, 240));
        painter.end();
        benchmark::DoNotOptimize(surface.constBits());
    }
    aState.counters["selected"] = double(editor->Selection().size());
    aState.SetItemsProcessed(aState.iterations() * Boxes);
}
BENCHMARK(BM_LabelDesignerPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
