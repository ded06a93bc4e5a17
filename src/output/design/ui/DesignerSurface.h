#pragma once

#include <QString>

class QBoxLayout;
class QKeyEvent;
class QMouseEvent;
class QPainter;
class QScrollBar;
class QSize;
class QWheelEvent;
class QWidget;
class TCustomPaintControl;

// The designers' drawing area: the paper between its two rulers, a scroll bar right of it and one
// below.
struct TDesignerSurface
{
    TCustomPaintControl* Paper = nullptr;
    QScrollBar* HorizontalBar = nullptr;
    QScrollBar* VerticalBar = nullptr;
};

// What a designer does with its paper's events and the moves of its scroll bars.
class TDesignerSurfaceEvents
{
public:
    virtual ~TDesignerSurfaceEvents() = default;
    // Draws the design on a picture of aSize, the paper's size, which is then shown on the paper.
    virtual void PaintDesign(QPainter& aPainter, QSize aSize) = 0;
    virtual void MouseDown(QMouseEvent* aEvent) = 0;
    virtual void MouseMove(QMouseEvent* aEvent) = 0;
    virtual void MouseUp(QMouseEvent* aEvent) = 0;
    virtual void DoubleClick(QMouseEvent* aEvent) = 0;
    virtual void KeyDown(QKeyEvent* aEvent) = 0;
    virtual void Wheel(QWheelEvent* aEvent) = 0;
    // Either scroll bar moved.
    virtual void ScrollChanged() = 0;
};

// Adds the area to aLayout: a new paper named aPaperName whose events aOwner filters, aHorizontalRuler
// above it and aVerticalRuler left of it, and aCorner (may be null: the top ruler then spans the
// corner) between the two rulers. The scroll bars step by 10 pixels. The paper's events and the
// bars' moves go to aEvents (which must live as long as aOwner); a click puts the focus on the paper.
TDesignerSurface AddDesignerSurface(QBoxLayout& aLayout, QWidget& aOwner, QWidget* aHorizontalRuler,
    QWidget* aVerticalRuler, QWidget* aCorner, const QString& aPaperName, TDesignerSurfaceEvents& aEvents);
