#pragma once

#include <QString>

class QBoxLayout;
class QScrollBar;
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

// Adds the area to aLayout: a new paper named aPaperName whose events aOwner filters, aHorizontalRuler
// above it and aVerticalRuler left of it, and aCorner (may be null: the top ruler then spans the
// corner) between the two rulers. The scroll bars step by 10 pixels.
TDesignerSurface AddDesignerSurface(QBoxLayout& aLayout, QWidget& aOwner, QWidget* aHorizontalRuler,
    QWidget* aVerticalRuler, QWidget* aCorner, const QString& aPaperName);
