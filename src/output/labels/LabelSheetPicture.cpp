/*
 * Scales a label design's sheet into a preview box of pixels, fitting the page with its
 * proportions kept and mapping every label frame with the same scale.
 */
#include "output/labels/LabelSheetPicture.h"

#include "core/base/Variant.h"
#include "output/labels/Labels.h"

TLabelSheetPicture LabelSheetPicture(const TLabelDesign& aDesign, QSize aBoxSize)
{
    TLabelSheetPicture picture;
    const bool landscape = aDesign.Orientation == lpoLandscape;
    const double drawnWidth = landscape ? aDesign.PaperHeight : aDesign.PaperWidth;
    const double drawnHeight = landscape ? aDesign.PaperWidth : aDesign.PaperHeight;
    if (drawnWidth <= 0 || drawnHeight <= 0 || aBoxSize.width() <= 0 || aBoxSize.height() <= 0)
        return picture;
    // When the box is relatively wider than the page, the height fills it; otherwise the width
    // does. For example, a 400x300 box and portrait A4 (21000x29700): 1.33 > 0.707, so the page is
    // 300*21000/29700 = 212 wide by 300 high.
    if (double(aBoxSize.width()) / aBoxSize.height() > drawnWidth / drawnHeight)
        picture.Page
            = QSize(int(RoundHalfEven(aBoxSize.height() * drawnWidth / drawnHeight)), aBoxSize.height());
    else
        picture.Page
            = QSize(aBoxSize.width(), int(RoundHalfEven(aBoxSize.width() * drawnHeight / drawnWidth)));

    // Separate x and y factors take the rounding of the page size into account, so frames line up
    // with the page actually drawn.
    const double scaleX = picture.Page.width() / drawnWidth;
    const double scaleY = picture.Page.height() / drawnHeight;
    const auto x = [scaleX](double aValue) { return int(RoundHalfEven(aValue * scaleX)); };
    const auto y = [scaleY](double aValue) { return int(RoundHalfEven(aValue * scaleY)); };
    for (int c = 1; c <= aDesign.Columns; ++c) {
        for (int r = 1; r <= aDesign.Rows; ++r) {
            // Each row step is one label plus its gap, e.g. row 3 of 3000-high labels 100 apart
            // starts at 1000 + 2*3100 = 7200.
            const double top
                = aDesign.FirstLabelTop + (r - 1.0) * (aDesign.VerticalDistance + aDesign.LabelHeight);
            const double left
                = aDesign.FirstLabelLeft + (c - 1.0) * (aDesign.HorizontalDistance + aDesign.LabelWidth);
            QRect frame;
            // The scaled right and bottom edges are stored as coordinates, so QRect reports a
            // width one more than their difference.
            frame.setCoords(x(left), y(top), x(left + aDesign.LabelWidth), y(top + aDesign.LabelHeight));
            picture.Labels.push_back(frame);
        }
    }
    return picture;
}
