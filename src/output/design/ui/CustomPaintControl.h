#pragma once

// The drawing surface of the label and report designers: a focusable widget that paints nothing of
// its own but its colour (none when transparent) and hands every paint to its owner, and reports
// mouse, wheel and key events, the mouse entering and leaving it included.

#include <QColor>
#include <QWidget>

class QPainter;

class TCustomPaintControl : public QWidget
{
    Q_OBJECT
public:
    explicit TCustomPaintControl(QWidget* aParent = nullptr);

    bool Transparent() const { return fTransparent; }
    // A transparent surface shows what lies behind it where its owner does not paint.
    void SetTransparent(bool aValue);
    QColor Color() const { return fColor; }
    void SetColor(const QColor& aColor);

signals:
    // Every paint, after the surface was filled with its colour.
    void Paint(QPainter& aPainter);
    void MouseDown(QMouseEvent* aEvent);
    void MouseMove(QMouseEvent* aEvent);
    void MouseUp(QMouseEvent* aEvent);
    // Qt sends no press for the second click of a double click: this comes in its place.
    void DblClick(QMouseEvent* aEvent);
    // A left button pressed and released over the surface.
    void Click();
    void MouseWheel(QWheelEvent* aEvent);
    void KeyDown(QKeyEvent* aEvent);
    void KeyUp(QKeyEvent* aEvent);
    void MouseEnter();
    void MouseLeave();

protected:
    void paintEvent(QPaintEvent* aEvent) override;
    void mousePressEvent(QMouseEvent* aEvent) override;
    void mouseMoveEvent(QMouseEvent* aEvent) override;
    void mouseReleaseEvent(QMouseEvent* aEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* aEvent) override;
    void wheelEvent(QWheelEvent* aEvent) override;
    void keyPressEvent(QKeyEvent* aEvent) override;
    void keyReleaseEvent(QKeyEvent* aEvent) override;
    void enterEvent(QEnterEvent* aEvent) override;
    void leaveEvent(QEvent* aEvent) override;

private:
    bool fTransparent = false;
    QColor fColor = Qt::white;
    bool fLeftPressed = false;
};
