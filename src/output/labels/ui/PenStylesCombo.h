#pragma once

// A drop-down list of the label border's line styles, each item drawn as its line. The items, in
// this order: solid, solid 2, 3 and 4 pixels wide, dash, dot, dash-dot, dash-dot-dot, clear; each
// item's text is the style's number and its data the style. npsNone and npsDoubleSolid are not
// offered.

#include "core/base/NewPenStyles.h"

#include <QColor>
#include <QComboBox>

class QPainter;

class TPenStylesCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit TPenStylesCombo(QWidget* aParent = nullptr);

    // npsNone when no item is selected, else the remembered style.
    TNewPenStyles SelectedPenStyle() const;
    // Selects the item of aStyle and remembers it; without such an item (npsNone, npsDoubleSolid)
    // nothing is selected and npsNone is remembered.
    void SetSelectedPenStyle(TNewPenStyles aStyle);

    QColor DrawColor = Qt::black; // the lines
    QColor SelectedColor; // background of the highlighted item; the palette's highlight at first

    // One item: the background (SelectedColor when highlighted), then the style's line across aRect
    // at its middle height, white when highlighted, else DrawColor.
    void DrawItem(QPainter& aPainter, const QRect& aRect, TNewPenStyles aStyle, bool aHighlighted) const;

signals:
    // The organiser chose a style.
    void PenStyleChosen(TNewPenStyles aStyle);

protected:
    void paintEvent(QPaintEvent* aEvent) override;

private:
    class TDelegate;

    TNewPenStyles fSelectedPenStyle = npsNone;
};
