#pragma once

// The label designer's surface: the background, the magnified label, every box (its colour, dotted
// outline, text or picture, clipped to it) and the handles of the selected boxes. Each box's
// ScreenLeft .. ScreenBottom take the rectangle it was drawn in.

#include <QColor>
#include <QSize>

class QPainter;
class TLabelDesignEditor;

void PaintLabelDesign(
    QPainter& aPainter, const TLabelDesignEditor& aEditor, QSize aSurface, const QColor& aBackground);
