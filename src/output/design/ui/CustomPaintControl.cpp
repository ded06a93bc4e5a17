/*
 * Implements the designer drawing surface by turning each Qt event handler into one of the
 * surface's signals, so the owner does all painting and input handling through its connections.
 * paintEvent fills the widget with its colour unless it is transparent, then emits Paint with the
 * same painter. The press and release handlers share fLeftPressed, so Click fires only for a left
 * press followed by a left release inside the widget.
 */
#include "output/design/ui/CustomPaintControl.h"

#include <QMouseEvent>
#include <QPainter>

TCustomPaintControl::TCustomPaintControl(QWidget* aParent)
    : QWidget(aParent)
{
    // Click focus lets a surface that was clicked receive the key events it turns into KeyDown and
    // KeyUp.
    setFocusPolicy(Qt::ClickFocus);
    // Mouse tracking makes MouseMove arrive with no button held, so hover can be followed.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    resize(100, 100);
}

void TCustomPaintControl::SetTransparent(bool aValue)
{
    fTransparent = aValue;
    // An opaque surface paints every pixel itself, so Qt need not draw what lies behind it.
    setAttribute(Qt::WA_OpaquePaintEvent, !aValue);
    update();
}

void TCustomPaintControl::SetColor(const QColor& aColor)
{
    if (fColor == aColor)
        return;
    fColor = aColor;
    update();
}

void TCustomPaintControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!fTransparent)
        painter.fillRect(rect(), fColor);
    emit Paint(painter);
}

void TCustomPaintControl::mousePressEvent(QMouseEvent* aEvent)
{
    if (aEvent->button() == Qt::LeftButton)
        fLeftPressed = true;
    emit MouseDown(aEvent);
}

void TCustomPaintControl::mouseMoveEvent(QMouseEvent* aEvent)
{
    emit MouseMove(aEvent);
}

void TCustomPaintControl::mouseReleaseEvent(QMouseEvent* aEvent)
{
    // This is worked out before fLeftPressed is cleared. For example, a left press followed by
    // dragging out to x = -5 and releasing emits MouseUp but no Click.
    const bool click = aEvent->button() == Qt::LeftButton && fLeftPressed && rect().contains(aEvent->pos());
    if (aEvent->button() == Qt::LeftButton)
        fLeftPressed = false;
    emit MouseUp(aEvent);
    if (click)
        emit Click();
}

void TCustomPaintControl::mouseDoubleClickEvent(QMouseEvent* aEvent)
{
    // Not passed on as a press: the double click is the whole gesture.
    emit DblClick(aEvent);
}

void TCustomPaintControl::wheelEvent(QWheelEvent* aEvent)
{
    emit MouseWheel(aEvent);
}

void TCustomPaintControl::keyPressEvent(QKeyEvent* aEvent)
{
    emit KeyDown(aEvent);
}

void TCustomPaintControl::keyReleaseEvent(QKeyEvent* aEvent)
{
    emit KeyUp(aEvent);
}

void TCustomPaintControl::enterEvent(QEnterEvent* aEvent)
{
    emit MouseEnter();
    QWidget::enterEvent(aEvent);
}

void TCustomPaintControl::leaveEvent(QEvent* aEvent)
{
    emit MouseLeave();
    QWidget::leaveEvent(aEvent);
}
