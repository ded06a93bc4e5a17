#pragma once

#include <QRect>
#include <QSize>
#include <vector>

class TLabelDesign;

// The label paper dialog's picture of a design's sheet in a box of aBoxSize pixels: the page fitted
// into the box keeping its proportions (landscape turns the page, not the grid), and every label's
// frame scaled to it, column by column and, within a column, row by row. An empty page when the
// paper's width or height is 0.
struct TLabelSheetPicture
{
    QSize Page;
    std::vector<QRect> Labels; // left, top, right and bottom edges as scaled
};
TLabelSheetPicture LabelSheetPicture(const TLabelDesign& aDesign, QSize aBoxSize);
