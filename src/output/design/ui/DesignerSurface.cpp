/*
 * Builds a designer's drawing area from a new paper control and two scroll bars, placed in one
 * grid with the caller's rulers, and routes the paper's signals and the bars' moves to a
 * TDesignerSurfaceEvents. AddDesignerSurface creates and lays out the widgets, then hands them to
 * Connect. Every connection uses aOwner as its context object, so Qt drops them all when aOwner is
 * destroyed.
 */
#include "output/design/ui/DesignerSurface.h"

#include "output/design/ui/CustomPaintControl.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Each lambda holds aEvents by reference only, so it is valid only while aEvents exists.
void Connect(const TDesignerSurface& aSurface, QWidget& aOwner, TDesignerSurfaceEvents& aEvents)
{
    TCustomPaintControl* paper = aSurface.Paper;
    // The design is drawn on a picture first, kept between paints while the paper keeps its size.
    QObject::connect(paper, &TCustomPaintControl::Paint, &aOwner,
        [&aEvents, paper, buffer = QPixmap()](QPainter& aPainter) mutable {
            // The size is read at each paint, so a resized paper gets a new pixmap before the
            // design is drawn. The pixmap is not cleared here, so anything PaintDesign leaves
            // undrawn keeps its earlier pixels.
            const QSize size = paper->size();
            if (buffer.size() != size)
                buffer = QPixmap(size);
            {
                // The inner scope ends onBuffer before the pixmap is used as a drawing source on
                // the paper.
                QPainter onBuffer(&buffer);
                aEvents.PaintDesign(onBuffer, size);
            }
            aPainter.drawPixmap(0, 0, buffer);
        });
    QObject::connect(paper, &TCustomPaintControl::MouseDown, &aOwner,
        [&aEvents](QMouseEvent* aEvent) { aEvents.MouseDown(aEvent); });
    QObject::connect(paper, &TCustomPaintControl::MouseMove, &aOwner,
        [&aEvents](QMouseEvent* aEvent) { aEvents.MouseMove(aEvent); });
    QObject::connect(paper, &TCustomPaintControl::MouseUp, &aOwner,
        [&aEvents](QMouseEvent* aEvent) { aEvents.MouseUp(aEvent); });
    QObject::connect(paper, &TCustomPaintControl::DblClick, &aOwner,
        [&aEvents](QMouseEvent* aEvent) { aEvents.DoubleClick(aEvent); });
    // A click only moves the focus, so later key presses reach KeyDown.
    QObject::connect(paper, &TCustomPaintControl::Click, &aOwner, [paper] { paper->setFocus(); });
    QObject::connect(paper, &TCustomPaintControl::KeyDown, &aOwner,
        [&aEvents](QKeyEvent* aEvent) { aEvents.KeyDown(aEvent); });
    QObject::connect(paper, &TCustomPaintControl::MouseWheel, &aOwner,
        [&aEvents](QWheelEvent* aEvent) { aEvents.Wheel(aEvent); });
    // Both bars share one handler that passes neither the bar nor its value.
    for (QScrollBar* bar : { aSurface.HorizontalBar, aSurface.VerticalBar })
        QObject::connect(bar, &QScrollBar::valueChanged, &aOwner, [&aEvents] { aEvents.ScrollChanged(); });
}

} // namespace

TDesignerSurface AddDesignerSurface(QBoxLayout& aLayout, QWidget& aOwner, QWidget* aHorizontalRuler,
    QWidget* aVerticalRuler, QWidget* aCorner, const QString& aPaperName, TDesignerSurfaceEvents& aEvents)
{
    TDesignerSurface surface;
    // All widgets get aOwner as parent, which then owns and deletes them.
    surface.Paper = new TCustomPaintControl(&aOwner);
    surface.Paper->setObjectName(aPaperName);
    surface.Paper->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    surface.Paper->setMinimumSize(50, 50);
    // aOwner's eventFilter sees the paper's events before the paper handles them.
    surface.Paper->installEventFilter(&aOwner);
    surface.HorizontalBar = new QScrollBar(Qt::Horizontal, &aOwner);
    surface.HorizontalBar->setObjectName(QStringLiteral("HorizontalScrollBar"));
    surface.VerticalBar = new QScrollBar(Qt::Vertical, &aOwner);
    surface.VerticalBar->setObjectName(QStringLiteral("VerticalScrollBar"));
    for (QScrollBar* bar : { surface.HorizontalBar, surface.VerticalBar })
        bar->setSingleStep(10);

    // Row 0 holds the rulers, row 1 the vertical ruler, the paper and the vertical bar, row 2 the
    // horizontal bar under the paper; spacing 0 keeps rulers flush with the paper.
    auto* grid = new QGridLayout;
    grid->setSpacing(0);
    if (aCorner) {
        grid->addWidget(aCorner, 0, 0);
        grid->addWidget(aHorizontalRuler, 0, 1);
    } else {
        grid->addWidget(aHorizontalRuler, 0, 0, 1, 2);
    }
    grid->addWidget(aVerticalRuler, 1, 0);
    grid->addWidget(surface.Paper, 1, 1);
    grid->addWidget(surface.VerticalBar, 1, 2);
    grid->addWidget(surface.HorizontalBar, 2, 1);
    // Stretch 1 lets the grid take the layout's spare space.
    aLayout.addLayout(grid, 1);
    Connect(surface, aOwner, aEvents);
    return surface;
}
