#pragma once

// What the label designer edits, without a screen: the design (owned), the zoom level, the scroll
// positions, the ordered selection and the drag in progress. It gives the window every number it
// draws (zoom factor, ruler scale, scroll ranges, box rectangles, handles, cursor) and carries out
// every edit (press, move, release, align, on top, delete, add, zoom, wheel), so each rule is
// tested as plain code. Lengths of the design are hundredths of a millimetre; screen values are
// pixels of the drawing surface, the label's top-left corner at minus the scroll positions.

#include "output/design/AlignBoxes.h"

#include <QByteArray>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class TLabelBox;
class TLabelDesign;

// What a drag does to the selected boxes: move them, or move one or two edges of the one box.
enum TBoxDragKind {
    dkNone,
    dkMove,
    dkTopLeft,
    dkBottomLeft,
    dkTopRight,
    dkBottomRight,
    dkLeft,
    dkRight,
    dkTop,
    dkBottom,
};

// The mouse pointer the surface shows.
enum class TDesignerCursor {
    Arrow,
    SizeTopLeftBottomRight,
    SizeBottomLeftTopRight,
    SizeHorizontal,
    SizeVertical
};

// The width and height, in pixels, of a text in a font (a pixel-sized font: no resolution involved).
using TTextMeasure = std::function<QSizeF(const QFont& aFont, const QString& aText)>;
// QFontMetricsF of the font.
QSizeF MeasureText(const QFont& aFont, const QString& aText);

class TLabelDesignEditor
{
public:
    static constexpr int MinZoomLevel = 1;
    static constexpr int MaxZoomLevel = 10;
    static constexpr int DefaultZoomLevel = 5;
    static constexpr int HandleHalf = 3; // a handle's square reaches 3 pixels either side

    struct THandleHit
    {
        TBoxDragKind Kind = dkNone;
        TLabelBox* Box = nullptr;
    };
    struct TScrollRange
    {
        bool Enabled = false;
        int Maximum = 0; // the label's extent in pixels
        int PageSize = 0; // the surface's extent
    };
    struct TPressResult
    {
        bool ShowMenu = false; // the right button over a selection: the "On top" menu
    };

    explicit TLabelDesignEditor(std::unique_ptr<TLabelDesign> aDesign);
    ~TLabelDesignEditor();

    TLabelDesign& Design() const { return *fDesign; }
    // Edits another design: selection and drag are dropped, its bytes become the kept ones.
    void SetDesign(std::unique_ptr<TLabelDesign> aDesign);

    // ---- zoom ----
    int ZoomLevel() const { return fZoomLevel; }
    // Level + 1 up to 10 / level - 1 down to 1; false when the level stays.
    bool ZoomIn();
    bool ZoomOut();
    // The rulers' scale extent of a level (1000 .. 10; 256 for a level outside 1..10).
    static int ScaleExtent(int aLevel);
    int ScaleExtent() const { return ScaleExtent(fZoomLevel); }
    // The rulers' scale division: the extent / 10, halves to even.
    int ScaleDivision() const;
    // Pixels per hundredth of a millimetre: 10 / the scale extent.
    double ZoomFactor() const { return 10.0 / ScaleExtent(); }
    // A design length in pixels, halves to even.
    int ToScreen(int aLength) const;

    // ---- scrolling ----
    // The bars for a surface of aWidth x aHeight: the label's extent times 3; a bar is enabled when
    // that exceeds the surface by 1 pixel or more. Setting them puts both positions to 0.
    TScrollRange HorizontalRange(int aSurfaceWidth) const;
    TScrollRange VerticalRange(int aSurfaceHeight) const;
    void ResetScrollPositions() { fHorizontalPosition = fVerticalPosition = 0; }
    int HorizontalPosition() const { return fHorizontalPosition; }
    int VerticalPosition() const { return fVerticalPosition; }
    void SetHorizontalPosition(int aValue) { fHorizontalPosition = aValue; }
    void SetVerticalPosition(int aValue) { fVerticalPosition = aValue; }
    // The vertical position after aSteps wheel notches (positive: turned away from the user, up):
    // two small steps of 10 a notch, kept between 0 and the range's maximum less its page.
    int VerticalPositionAfterWheel(int aSteps, int aSurfaceHeight) const;

    // ---- geometry on the screen ----
    QRect LabelScreenRect() const;
    // The box as it is drawn now: its converted edges, the drag's offset applied to the edges the
    // drag moves (selected boxes only), turned over when an edge passed its opposite. Right and
    // bottom are exclusive (QRect from the four edges).
    QRect BoxScreenRect(const TLabelBox& aBox) const;
    // The four edges as the painter stores them in the box (ScreenLeft .. ScreenBottom).
    void StoreScreenRect(TLabelBox& aBox) const;
    // Handle points of a rectangle in the order top-left, top-right, bottom-left, bottom-right,
    // top, bottom, left, right (midpoints halves to even).
    static std::array<QPoint, 8> HandlePoints(int aLeft, int aTop, int aRight, int aBottom);
    // The handle under aPoint: selected boxes in selection order, handles in the order above.
    THandleHit GetHoveredHandle(QPoint aPoint) const;
    // The topmost box containing aPoint (right and bottom edges excluded), or null.
    TLabelBox* BoxAt(QPoint aPoint) const;
    // The pointer over aPoint when no drag runs: a handle's arrows with exactly one box selected.
    TDesignerCursor CursorAt(QPoint aPoint) const;

    // ---- selection and drag ----
    const std::vector<TLabelBox*>& Selection() const { return fSelection; }
    bool IsSelected(const TLabelBox* aBox) const;
    void SelectOnly(TLabelBox* aBox);
    TBoxDragKind DragKind() const { return fDragKind; }
    QPoint DragOffset() const { return { fDx, fDy }; }

    // A mouse press on the surface (see the designer's rules: a handle of the one selected box
    // starts a resize; otherwise the topmost box under the point is selected, Shift adds or removes
    // it; the left button without Shift starts moving the selection).
    TPressResult Press(QPoint aPoint, bool aShift, bool aLeftButton, bool aRightButton);
    // During a drag the offset follows the pointer; true when the surface must be repainted.
    bool Move(QPoint aPoint);
    // Ends a drag and writes the boxes' geometry from the final offset; true when a box changed.
    // An offset of 0 changes nothing, and the edges a resize does not move keep their values.
    bool Release();
    // The box a double click edits (exactly one selected), or null; any drag ends.
    TLabelBox* DoubleClickTarget();

    // ---- edits ----
    // Aligns the selected boxes to the first selected one; true when a box moved.
    bool AlignBoxes(TAlignBoxesType aType);
    // "On top": the selected boxes, in selection order, go to the end of the list (drawn last).
    bool BringSelectionToFront();
    // Removes and frees the selected boxes; the selection is empty afterwards.
    bool DeleteSelection();
    // A box the box dialog made (field type 1 text, 2 data, 3 expression): placed at 0, 0, sized
    // from its font measured at 96 pixels per inch (text: the width of its text; data and
    // expression: 30 mm), appended and made the only selection.
    TLabelBox& AddNewBox(
        std::unique_ptr<TLabelBox> aBox, int aFieldType, const TTextMeasure& aMeasure = MeasureText);
    // An image box just sized by the image dialog in pixels: pixels / 96 x 2540, 0 becoming 100.
    static void FixImageLabelBoxSize(TLabelBox& aBox);

    // ---- unsaved edits ----
    // The design differs from its bytes as last loaded or saved.
    bool Modified() const;
    // The design as it is now counts as saved.
    void KeepCurrentBytes();

private:
    bool IsResize() const { return fDragKind != dkNone && fDragKind != dkMove; }

    std::unique_ptr<TLabelDesign> fDesign;
    QByteArray fKeptBytes;
    int fZoomLevel = DefaultZoomLevel;
    int fHorizontalPosition = 0;
    int fVerticalPosition = 0;
    std::vector<TLabelBox*> fSelection;
    TBoxDragKind fDragKind = dkNone;
    QPoint fDragStart;
    int fDx = 0;
    int fDy = 0;
};
