/*
 * Edits one label design for the label designer's surface. The zoom level chooses a scale extent
 * that converts design units to screen pixels (ToScreen) and back (inside Release), with the
 * scroll positions subtracted. The selection holds pointers into the design's box list, and a drag
 * keeps its kind, start point and offsets fDx/fDy from Press through Move to Release. While a drag
 * runs, BoxScreenRect shows the selected boxes shifted, and Release writes the shifted edges back
 * into them. Modified compares the design's bytes with those kept by SetDesign or
 * KeepCurrentBytes.
 */
#include "output/design/LabelDesignEditor.h"

#include "core/base/Variant.h"
#include "output/design/MulDiv.h"
#include "output/labels/LabelDesignFile.h"
#include "output/labels/Labels.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cstdlib>

namespace {

// Which edges a drag moves.
struct TMovedEdges
{
    bool Left = false;
    bool Top = false;
    bool Right = false;
    bool Bottom = false;
};

// dkMove moves all four edges, a corner moves its two edges, and a side moves one.
TMovedEdges MovedEdges(TBoxDragKind aKind)
{
    switch (aKind) {
    case dkNone:
        return {};
    case dkMove:
        return { true, true, true, true };
    case dkTopLeft:
        return { true, true, false, false };
    case dkTopRight:
        return { false, true, true, false };
    case dkBottomLeft:
        return { true, false, false, true };
    case dkBottomRight:
        return { false, false, true, true };
    case dkLeft:
        return { true, false, false, false };
    case dkRight:
        return { false, false, true, false };
    case dkTop:
        return { false, true, false, false };
    case dkBottom:
        return { false, false, false, true };
    }
    return {};
}

int Round(double aValue)
{
    return int(RoundHalfEven(aValue));
}

// The converted edges of a box, before any drag.
struct TEdges
{
    int Left;
    int Top;
    int Right;
    int Bottom;
};

} // namespace

QSizeF MeasureText(const QFont& aFont, const QString& aText)
{
    const QFontMetricsF metrics(aFont);
    return { metrics.horizontalAdvance(aText), metrics.height() };
}

TLabelDesignEditor::TLabelDesignEditor(std::unique_ptr<TLabelDesign> aDesign)
{
    SetDesign(std::move(aDesign));
}

TLabelDesignEditor::~TLabelDesignEditor() = default;

void TLabelDesignEditor::SetDesign(std::unique_ptr<TLabelDesign> aDesign)
{
    // A null design is replaced by an empty one, so fDesign is never null. The selection is
    // cleared because its pointers pointed into the old design.
    fDesign = aDesign ? std::move(aDesign) : std::make_unique<TLabelDesign>();
    fSelection.clear();
    fDragKind = dkNone;
    fDx = fDy = 0;
    // A newly set design counts as unmodified.
    KeepCurrentBytes();
}

// ---- zoom ----

bool TLabelDesignEditor::ZoomIn()
{
    if (fZoomLevel >= MaxZoomLevel)
        return false;
    ++fZoomLevel;
    return true;
}

bool TLabelDesignEditor::ZoomOut()
{
    if (fZoomLevel <= MinZoomLevel)
        return false;
    --fZoomLevel;
    return true;
}

int TLabelDesignEditor::ScaleExtent(int aLevel)
{
    static constexpr int Extents[] = { 1000, 800, 600, 400, 200, 100, 50, 40, 20, 10 };
    // A larger extent draws smaller: level 1 gives 1000 and level 10 gives 10. Any level outside 1
    // to 10 gets 256.
    return aLevel >= 1 && aLevel <= 10 ? Extents[aLevel - 1] : 256;
}

int TLabelDesignEditor::ScaleDivision() const
{
    // Example: extent 100 gives 10, and extent 256 gives 25.6, which rounds to 26.
    return Round(ScaleExtent() / 10.0);
}

// Example: at extent 40, a length of 1000 becomes 250 pixels, and 5 becomes 1.25, which rounds to
// 1.
int TLabelDesignEditor::ToScreen(int aLength) const
{
    // Divided last, so that a length of exact halves stays exact.
    return Round(double(aLength) * 10.0 / ScaleExtent());
}

// ---- scrolling ----

TLabelDesignEditor::TScrollRange TLabelDesignEditor::HorizontalRange(int aSurfaceWidth) const
{
    TScrollRange range;
    // The maximum is three times the label's screen width. For example, a LabelWidth of 5000 at
    // extent 100 gives 1500. Scrolling is enabled only if that exceeds the surface by at least a
    // pixel.
    range.Maximum = Round(double(fDesign->LabelWidth) * 10.0 / ScaleExtent() * 3);
    range.PageSize = aSurfaceWidth;
    range.Enabled = range.Maximum - aSurfaceWidth >= 1;
    return range;
}

TLabelDesignEditor::TScrollRange TLabelDesignEditor::VerticalRange(int aSurfaceHeight) const
{
    TScrollRange range;
    range.Maximum = Round(double(fDesign->LabelHeight) * 10.0 / ScaleExtent() * 3);
    range.PageSize = aSurfaceHeight;
    range.Enabled = range.Maximum - aSurfaceHeight >= 1;
    return range;
}

int TLabelDesignEditor::VerticalPositionAfterWheel(int aSteps, int aSurfaceHeight) const
{
    const TScrollRange range = VerticalRange(aSurfaceHeight);
    if (!range.Enabled)
        return fVerticalPosition;
    // Each wheel step scrolls 20 pixels, and positive steps move towards the top. The result stays
    // between 0 and Maximum - PageSize.
    const int position = fVerticalPosition - aSteps * 2 * 10;
    return std::clamp(position, 0, std::max(0, range.Maximum - range.PageSize));
}

// ---- geometry ----

QRect TLabelDesignEditor::LabelScreenRect() const
{
    return { -fHorizontalPosition, -fVerticalPosition, ToScreen(fDesign->LabelWidth),
        ToScreen(fDesign->LabelHeight) };
}

QRect TLabelDesignEditor::BoxScreenRect(const TLabelBox& aBox) const
{
    // Each edge is converted separately, so the screen width can differ by a pixel from
    // ToScreen(Width).
    int left = ToScreen(aBox.Left) - fHorizontalPosition;
    int top = ToScreen(aBox.Top) - fVerticalPosition;
    int right = ToScreen(aBox.Left + aBox.Width) - fHorizontalPosition;
    int bottom = ToScreen(aBox.Top + aBox.Height) - fVerticalPosition;
    // fDx is start minus current, so subtracting it follows the mouse. Dragging from x 100 to 130
    // gives fDx -30, which moves the edge 30 pixels right.
    if (fDragKind != dkNone && IsSelected(&aBox)) {
        const TMovedEdges moved = MovedEdges(fDragKind);
        left -= moved.Left ? fDx : 0;
        right -= moved.Right ? fDx : 0;
        top -= moved.Top ? fDy : 0;
        bottom -= moved.Bottom ? fDy : 0;
    }
    // A resize dragged past the opposite edge flips the box, and the swap keeps the width and
    // height positive.
    if (left >= right)
        std::swap(left, right);
    if (top >= bottom)
        std::swap(top, bottom);
    return { left, top, right - left, bottom - top };
}

// Caches the box's current screen rectangle, including any drag offset, in its Screen fields.
void TLabelDesignEditor::StoreScreenRect(TLabelBox& aBox) const
{
    const QRect rect = BoxScreenRect(aBox);
    aBox.ScreenLeft = rect.x();
    aBox.ScreenTop = rect.y();
    aBox.ScreenRight = rect.x() + rect.width();
    aBox.ScreenBottom = rect.y() + rect.height();
}

std::array<QPoint, 8> TLabelDesignEditor::HandlePoints(int aLeft, int aTop, int aRight, int aBottom)
{
    const int middleX = Round(aLeft + (aRight - aLeft) / 2.0);
    const int middleY = Round(aTop + (aBottom - aTop) / 2.0);
    // The order matches Kinds in GetHoveredHandle: four corners, then top and bottom middles, then
    // left and right middles.
    return { QPoint(aLeft, aTop), QPoint(aRight, aTop), QPoint(aLeft, aBottom), QPoint(aRight, aBottom),
        QPoint(middleX, aTop), QPoint(middleX, aBottom), QPoint(aLeft, middleY), QPoint(aRight, middleY) };
}

TLabelDesignEditor::THandleHit TLabelDesignEditor::GetHoveredHandle(QPoint aPoint) const
{
    static constexpr TBoxDragKind Kinds[]
        = { dkTopLeft, dkTopRight, dkBottomLeft, dkBottomRight, dkTop, dkBottom, dkLeft, dkRight };
    for (TLabelBox* box : fSelection) {
        const QRect rect = BoxScreenRect(*box);
        const auto points
            = HandlePoints(rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height());
        for (std::size_t i = 0; i < points.size(); ++i) {
            const QPoint p = points[i];
            // Each handle is a half-open square, 2 x HandleHalf wide. The first match in selection
            // order wins.
            if (aPoint.x() >= p.x() - HandleHalf && aPoint.x() < p.x() + HandleHalf
                && aPoint.y() >= p.y() - HandleHalf && aPoint.y() < p.y() + HandleHalf)
                return { Kinds[i], box };
        }
    }
    return {};
}

TLabelBox* TLabelDesignEditor::BoxAt(QPoint aPoint) const
{
    // Searches from the end, so the box latest in the list wins. BringSelectionToFront moves boxes
    // to that end.
    for (auto it = fDesign->ListOfBoxes.rbegin(); it != fDesign->ListOfBoxes.rend(); ++it)
        if (BoxScreenRect(**it).contains(aPoint))
            return it->get();
    return nullptr;
}

TDesignerCursor TLabelDesignEditor::CursorAt(QPoint aPoint) const
{
    // Resize cursors appear only for a single selection, as Press starts handle drags only then.
    if (fSelection.size() != 1)
        return TDesignerCursor::Arrow;
    switch (GetHoveredHandle(aPoint).Kind) {
    case dkTopLeft:
    case dkBottomRight:
        return TDesignerCursor::SizeTopLeftBottomRight;
    case dkBottomLeft:
    case dkTopRight:
        return TDesignerCursor::SizeBottomLeftTopRight;
    case dkLeft:
    case dkRight:
        return TDesignerCursor::SizeHorizontal;
    case dkTop:
    case dkBottom:
        return TDesignerCursor::SizeVertical;
    default:
        return TDesignerCursor::Arrow;
    }
}

// ---- selection and drag ----

bool TLabelDesignEditor::IsSelected(const TLabelBox* aBox) const
{
    return std::find(fSelection.begin(), fSelection.end(), aBox) != fSelection.end();
}

void TLabelDesignEditor::SelectOnly(TLabelBox* aBox)
{
    fSelection.clear();
    if (aBox)
        fSelection.push_back(aBox);
}

TLabelDesignEditor::TPressResult TLabelDesignEditor::Press(
    QPoint aPoint, bool aShift, bool aLeftButton, bool aRightButton)
{
    TPressResult result;
    // A handle hit starts a resize and leaves the selection as it is.
    if (fSelection.size() == 1) {
        const THandleHit hit = GetHoveredHandle(aPoint);
        if (hit.Kind != dkNone) {
            fDragKind = hit.Kind;
            fDragStart = aPoint;
            fDx = fDy = 0;
            return result;
        }
    }
    // A click on an unselected box selects only it, or adds it with Shift. Shift-clicking a
    // selected box removes it. A click on empty space without Shift clears the selection.
    if (TLabelBox* box = BoxAt(aPoint)) {
        const auto it = std::find(fSelection.begin(), fSelection.end(), box);
        if (it == fSelection.end()) {
            if (!aShift)
                fSelection.clear();
            fSelection.push_back(box);
        } else if (aShift) {
            fSelection.erase(it);
        }
    } else if (!aShift) {
        fSelection.clear();
    }
    // A plain left press on a box that is already selected keeps the whole selection, so all
    // selected boxes move together.
    if (!aShift && aLeftButton && !fSelection.empty()) {
        fDragKind = dkMove;
        fDragStart = aPoint;
        fDx = fDy = 0;
    }
    result.ShowMenu = aRightButton && !fSelection.empty();
    return result;
}

bool TLabelDesignEditor::Move(QPoint aPoint)
{
    if (fDragKind == dkNone)
        return false;
    // The offsets are inverted against the mouse movement; BoxScreenRect and Release subtract
    // them.
    fDx = fDragStart.x() - aPoint.x();
    fDy = fDragStart.y() - aPoint.y();
    return true;
}

bool TLabelDesignEditor::Release()
{
    if (fDragKind == dkNone)
        return false;
    bool changed = false;
    const TMovedEdges moved = MovedEdges(fDragKind);
    // Example at extent 100: Left 1000 is 100 pixels. With scroll 0 and fDx -5 the new screen left
    // is 105, and toDesign gives 105 x 10 = 1050.
    const double extent = ScaleExtent();
    // Back from pixels: (screen + scroll position) / zoom factor.
    const auto toDesign
        = [extent](int aScreen, int aPosition) { return Round(double(aScreen + aPosition) * extent / 10.0); };
    for (TLabelBox* box : fSelection) {
        const int oldLeft = box->Left;
        const int oldTop = box->Top;
        const int oldWidth = box->Width;
        const int oldHeight = box->Height;
        // An axis without offset keeps its values: pixels would only round them.
        if (fDx != 0) {
            int left = box->Left;
            int right = box->Left + box->Width;
            if (moved.Left)
                left = toDesign(ToScreen(box->Left) - fHorizontalPosition - fDx, fHorizontalPosition);
            // A move keeps the Width, so only the left edge is converted back.
            if (moved.Right && fDragKind != dkMove)
                right = toDesign(
                    ToScreen(box->Left + box->Width) - fHorizontalPosition - fDx, fHorizontalPosition);
            if (fDragKind == dkMove) {
                box->Left = left;
            } else {
                // Flips a box dragged past its opposite edge, as BoxScreenRect shows it.
                if (left > right)
                    std::swap(left, right);
                box->Left = left;
                box->Width = right - left;
            }
        }
        if (fDy != 0) {
            int top = box->Top;
            int bottom = box->Top + box->Height;
            if (moved.Top)
                top = toDesign(ToScreen(box->Top) - fVerticalPosition - fDy, fVerticalPosition);
            if (moved.Bottom && fDragKind != dkMove)
                bottom
                    = toDesign(ToScreen(box->Top + box->Height) - fVerticalPosition - fDy, fVerticalPosition);
            if (fDragKind == dkMove) {
                box->Top = top;
            } else {
                if (top > bottom)
                    std::swap(top, bottom);
                box->Top = top;
                box->Height = bottom - top;
            }
        }
        changed = changed || box->Left != oldLeft || box->Top != oldTop || box->Width != oldWidth
            || box->Height != oldHeight;
    }
    fDragKind = dkNone;
    fDx = fDy = 0;
    return changed;
}

TLabelBox* TLabelDesignEditor::DoubleClickTarget()
{
    // A double click ends any drag without applying it.
    fDragKind = dkNone;
    fDx = fDy = 0;
    return fSelection.size() == 1 ? fSelection.front() : nullptr;
}

// ---- edits ----

bool TLabelDesignEditor::AlignBoxes(TAlignBoxesType aType)
{
    std::vector<TBoxRect> rects;
    rects.reserve(fSelection.size());
    // The rectangles follow selection order, so the first selected box is the reference that does
    // not move.
    for (const TLabelBox* box : fSelection)
        rects.push_back({ box->Left, box->Top, box->Width, box->Height });
    if (!::AlignBoxes(aType, rects))
        return false;
    for (std::size_t i = 0; i < fSelection.size(); ++i) {
        // Only Left and Top are written back, since AlignBoxes keeps the sizes.
        fSelection[i]->Left = rects[i].Left;
        fSelection[i]->Top = rects[i].Top;
    }
    return true;
}

bool TLabelDesignEditor::BringSelectionToFront()
{
    auto& boxes = fDesign->ListOfBoxes;
    // Snapshots the box order so the result can tell whether anything really moved. Boxes that are
    // already last, in selection order, give false.
    const auto before = [&] {
        std::vector<const TLabelBox*> order;
        for (const auto& box : boxes)
            order.push_back(box.get());
        return order;
    };
    const std::vector<const TLabelBox*> old = before();
    for (TLabelBox* selected : fSelection) {
        const auto it = std::find_if(
            boxes.begin(), boxes.end(), [selected](const auto& aBox) { return aBox.get() == selected; });
        // Selected pointers that are not in the design are skipped.
        if (it == boxes.end())
            continue;
        std::unique_ptr<TLabelBox> box = std::move(*it);
        boxes.erase(it);
        boxes.push_back(std::move(box));
    }
    return before() != old;
}

bool TLabelDesignEditor::DeleteSelection()
{
    auto& boxes = fDesign->ListOfBoxes;
    const std::size_t count = boxes.size();
    // The erased boxes are destroyed, so the selection is cleared right after.
    std::erase_if(boxes, [this](const auto& aBox) { return IsSelected(aBox.get()); });
    fSelection.clear();
    fDragKind = dkNone;
    return boxes.size() != count;
}

TLabelBox& TLabelDesignEditor::AddNewBox(
    std::unique_ptr<TLabelBox> aBox, int aFieldType, const TTextMeasure& aMeasure)
{
    aBox->Left = 0;
    aBox->Top = 0;
    // The font 100 times its height at 96 pixels per inch: the extents come out in hundredths of a
    // millimetre after / 96 x 25.4.
    QFont font = aBox->Font.ToQFont();
    // The font size is converted from points to pixels at 96 per inch, then scaled 100 times for
    // precision.
    const int pixelHeight = std::abs(MulDiv(aBox->Font.Size, 96, 72));
    font.setPixelSize(std::max(1, pixelHeight * 100));
    const QSizeF letters = aMeasure(font, QStringLiteral("jg\u0160\u017D"));
    // Example: a measured height of 1300 pixels gives 1300 / 96 x 25.4 = 343.96, which rounds to
    // 344 hundredths of a millimetre.
    aBox->Height = Round(letters.height() / 96 * 25.4);
    // Field type 1 is sized to its text; any other type gets a fixed 3000, which is 30 mm.
    aBox->Width = aFieldType == 1 ? Round(aMeasure(font, aBox->Text).width() / 96 * 25.4) : 3000;
    TLabelBox& box = fDesign->AddBox(std::move(aBox));
    SelectOnly(&box);
    return box;
}

void TLabelDesignEditor::FixImageLabelBoxSize(TLabelBox& aBox)
{
    // Converts pixels at 96 per inch to hundredths of a millimetre, so 96 becomes 2540. A size
    // that rounds to 0 becomes 100.
    aBox.Width = Round(aBox.Width / 96.0 * 2540);
    aBox.Height = Round(aBox.Height / 96.0 * 2540);
    if (aBox.Width == 0)
        aBox.Width = 100;
    if (aBox.Height == 0)
        aBox.Height = 100;
}

// ---- unsaved edits ----

bool TLabelDesignEditor::Modified() const
{
    // Compares the serialised bytes, so edits that restore the kept bytes count as unmodified.
    return LabelDesignBytes(*fDesign) != fKeptBytes;
}

void TLabelDesignEditor::KeepCurrentBytes()
{
    fKeptBytes = LabelDesignBytes(*fDesign);
}
