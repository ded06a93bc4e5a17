/*
 * Turns mouse input, zoom, scroll bars and dialog results into edits of a user-defined report.
 * Report lengths are hundredths of a millimetre, measured from the page; pixels are those lengths
 * times the zoom at 96 per inch, moved by Origin less the scroll positions. GetHitTest classifies
 * a point, and MouseDown uses that to set the selection and the drag kind and to record the boxes'
 * or band's geometry before the drag. MouseMove then rebuilds the geometry from those recorded
 * values plus the pointer's offset from the press, and MouseUp or DoubleClick ends the drag. Edits
 * set fReportChanged, which marks the caption and makes CloseQuery ask; only a successful save
 * clears it.
 */
#include "output/design/ReportDesignEditor.h"

#include "core/base/Translations.h"
#include "core/base/Variant.h"
#include "output/pages/SelectLabels.h"
#include "output/reports/ReportDesignFile.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Every rounding of the designer takes halves to the even neighbour, as the page geometry does.
int Round(double aValue)
{
    return static_cast<int>(RoundHalfEven(aValue));
}

bool StrictlyInside(QPoint aPoint, const TReportRect& aRect)
{
    // All four edges are excluded, so a point lying exactly on a box or band edge is not counted
    // inside it.
    return aPoint.x() > aRect.Left && aPoint.x() < aRect.Right && aPoint.y() > aRect.Top
        && aPoint.y() < aRect.Bottom;
}

// Windows' PtInRect: left and top edges inside, right and bottom outside.
bool PointInRect(QPoint aPoint, const TReportRect& aRect)
{
    return aPoint.x() >= aRect.Left && aPoint.x() < aRect.Right && aPoint.y() >= aRect.Top
        && aPoint.y() < aRect.Bottom;
}

// Corner kinds count for both of their edges, so a corner drag changes the width and the height.
bool IsLeftHandle(TReportDragKind aKind)
{
    return aKind == rdkTopLeft || aKind == rdkBottomLeft || aKind == rdkLeftMiddle;
}
bool IsRightHandle(TReportDragKind aKind)
{
    return aKind == rdkTopRight || aKind == rdkBottomRight || aKind == rdkRightMiddle;
}
bool IsTopHandle(TReportDragKind aKind)
{
    return aKind == rdkTopLeft || aKind == rdkTopRight || aKind == rdkTopMiddle;
}
bool IsBottomHandle(TReportDragKind aKind)
{
    return aKind == rdkBottomLeft || aKind == rdkBottomRight || aKind == rdkBottomMiddle;
}

TReportCursor HandleCursor(TReportDragKind aKind)
{
    switch (aKind) {
    case rdkTopLeft:
    case rdkBottomRight:
        return TReportCursor::SizeNWSE;
    case rdkBottomLeft:
    case rdkTopRight:
        return TReportCursor::SizeNESW;
    case rdkLeftMiddle:
    case rdkRightMiddle:
        return TReportCursor::SizeWE;
    case rdkTopMiddle:
    case rdkBottomMiddle:
        return TReportCursor::SizeNS;
    default:
        return TReportCursor::Default;
    }
}

TReportScrollBar ComputeScrollBar(int aPagePixels, int aSurface, int aPosition)
{
    TReportScrollBar bar;
    bar.Min = 1;
    // The range is the page plus 40 pixels. For example, a page of 800 pixels on a 600-pixel
    // surface gives Max 840, an enabled bar, and a position capped at 840 - 600 = 240.
    bar.Max = aPagePixels + 40;
    // When the range is smaller than the surface the whole page fits, so the position goes back to
    // 1.
    bar.Position = bar.Max < aSurface ? 1 : aPosition;
    bar.PageSize = aSurface;
    bar.Enabled = bar.Max >= aSurface;
    // The position is lowered so that the position plus the page stays within Max.
    if (bar.Max < bar.PageSize + bar.Position)
        bar.Position = bar.Max - bar.PageSize;
    // A scroll bar keeps its position within its range: a page smaller than the surface stays at 1.
    bar.Position = std::max(bar.Min, bar.Position);
    return bar;
}

TReportScrollBar ClampScrollBar(TReportScrollBar aBar, int aPosition)
{
    // The upper bound is never below Min, so std::clamp always gets its bounds in order, even when
    // Max is below Min.
    aBar.Position = std::clamp(aPosition, aBar.Min, std::max(aBar.Min, aBar.Max));
    // As in ComputeScrollBar, the page must end within Max; the position is never put below Min.
    if (aBar.Max < aBar.PageSize + aBar.Position)
        aBar.Position = std::max(aBar.Min, aBar.Max - aBar.PageSize);
    return aBar;
}

} // namespace

TReportDesignEditor::TReportDesignEditor(
    std::unique_ptr<TUserDefinedReport> aReport, const TReportRect& aMargins)
    : fReport(std::move(aReport))
    , fMargins(aMargins)
{
}

bool TReportDesignEditor::ZoomIn()
{
    if (fZoomLevel >= MaxZoomLevel)
        return false;
    SetZoomLevel(fZoomLevel + 1);
    return true;
}

bool TReportDesignEditor::ZoomOut()
{
    if (fZoomLevel <= MinZoomLevel)
        return false;
    SetZoomLevel(fZoomLevel - 1);
    return true;
}

// Negative levels divide instead of multiply: level 2 gives ZoomStep squared and level -2 gives 1
// divided by ZoomStep twice; level 0 is 1.
void TReportDesignEditor::SetZoomLevel(int aLevel)
{
    fZoomLevel = aLevel;
    // Powers by repeated products: 1.5 x 1.5 is 2.25 exactly, as the zoom commands give it.
    fZoom = 1;
    for (int i = 0; i < std::abs(aLevel); ++i)
        fZoom = aLevel > 0 ? fZoom * ZoomStep : fZoom / ZoomStep;
}

int TReportDesignEditor::RulerMinPixelsPerBigStep() const
{
    // The smallest ruler step in pixels: at zoom 1 it is 10, at zoom 2.25 it is 22.5, which rounds
    // to the even 22.
    return Round(fZoom * 10);
}

QTransform TReportDesignEditor::SetCustomMapMode() const
{
    // The extent is rounded before dividing, as in ModelToPixel, so drawing through this transform
    // and hit tests agree. At zoom 1 the scale is 960/25400, so 2540 units (one inch) become 96
    // pixels.
    const double scale = Round(fZoom * 960) / 25400.0;
    return QTransform(scale, 0, 0, scale, Origin - fHorizontalPosition, Origin - fVerticalPosition);
}

QPoint TReportDesignEditor::ModelToPixel(QPoint aModel) const
{
    const double extent = Round(fZoom * 960);
    return { Round(aModel.x() * extent / 25400.0) + Origin - fHorizontalPosition,
        Round(aModel.y() * extent / 25400.0) + Origin - fVerticalPosition };
}

QPoint TReportDesignEditor::PixelToModel(QPoint aPixel) const
{
    const double extent = Round(fZoom * 960);
    // This inverts ModelToPixel with the same rounded extent; because both directions round, a
    // round trip may be off by a unit.
    return { Round((aPixel.x() - Origin + fHorizontalPosition) * 25400.0 / extent),
        Round((aPixel.y() - Origin + fVerticalPosition) * 25400.0 / extent) };
}

int TReportDesignEditor::GetPixelsFromLogicalUnits(int aUnits) const
{
    // Unlike ModelToPixel, this does not round the extent first, so at some zooms the two can
    // differ by a pixel.
    return Round(aUnits * fZoom * 96 / 2540);
}

int TReportDesignEditor::GetLogicalPointsFromPixels(int aPixels) const
{
    return Round(aPixels / fZoom * 2540 / 96);
}

int TReportDesignEditor::GetHandlesSize() const
{
    // The handle's half-size in pixels shrinks below zoom 0.6 and again below 0.4, so handles do
    // not swamp small boxes.
    if (fZoom < 0.4)
        return 1;
    if (fZoom < 0.6)
        return 2;
    return 3;
}

TReportRect TReportDesignEditor::GetHandleRectFromPoint(int aX, int aY) const
{
    // The pixel size is turned into model units so the handle is tested in the same space as the
    // point. At zoom 1, 3 pixels are 3 x 2540 / 96 = 79.375, so 79 units on each side.
    const int s = GetLogicalPointsFromPixels(GetHandlesSize());
    return { aX - s, aY - s, aX + s, aY + s };
}

TReportRect TReportDesignEditor::GetBoxRect(const TReportBox& aBox) const
{
    // A box's Left and Top are relative to its band's content rectangle, so the band's position is
    // added here.
    const TReportRect content = aBox.OwnerBand->GetBandContentRect(fMargins);
    const int left = content.Left + aBox.Left;
    const int top = content.Top + aBox.Top;
    return { left, top, left + aBox.Width, top + aBox.Height };
}

std::vector<QPoint> TReportDesignEditor::GetBoxHandleCentres(const TReportBox& aBox) const
{
    const TReportRect r = GetBoxRect(aBox);
    // Midpoints come from the width and height rounded half to even: a width of 4001 puts the
    // midpoint 2000 units from the left.
    const int midX = r.Left + Round(aBox.Width / 2.0);
    const int midY = r.Top + Round(aBox.Height / 2.0);
    // GetHitTest turns index i into rdkTopLeft + i, so this order (top-left, bottom-left,
    // top-right, bottom-right, left, right, top, bottom) has to follow the order of the drag
    // kinds.
    return { { r.Left, r.Top }, { r.Left, r.Bottom }, { r.Right, r.Top }, { r.Right, r.Bottom },
        { r.Left, midY }, { r.Right, midY }, { midX, r.Top }, { midX, r.Bottom } };
}

TReportBand* TReportDesignEditor::BandBottomUnder(QPoint aPixel) const
{
    for (TUserDefinedReportBand type : TUserDefinedReport::BandOrder) {
        TReportBand* band = fReport->Band(type);
        if (!band)
            continue;
        const TReportRect full = band->GetBandFullRect(fMargins);
        const QPoint topLeft = ModelToPixel({ full.Left, full.Top });
        const QPoint bottomRight = ModelToPixel({ full.Right, full.Bottom });
        // The test is in pixels, so the grip is 2 pixels either side of the band's bottom line at
        // every zoom, and its ends are excluded. The first band in BandOrder that matches wins.
        if (aPixel.x() > topLeft.x() && aPixel.x() < bottomRight.x() && aPixel.y() > bottomRight.y() - 3
            && aPixel.y() < bottomRight.y() + 3)
            return band;
    }
    return nullptr;
}

TReportHitTest TReportDesignEditor::GetHitTest(QPoint aPixel) const
{
    TReportHitTest hit;
    // A band's bottom line comes before every other hit, so a box handle lying on that line
    // resizes the band instead.
    if (TReportBand* band = BandBottomUnder(aPixel)) {
        hit.HitKind = rhkBandBottom;
        hit.ReportBand = band;
        return hit;
    }
    const QPoint p = PixelToModel(aPixel);
    for (TUserDefinedReportBand type : TUserDefinedReport::BandOrder) {
        TReportBand* band = fReport->Band(type);
        // Handles are looked for only in a band whose content rectangle contains the point, so the
        // part of a handle outside its band cannot be grabbed.
        if (!band || !PointInRect(p, band->GetBandContentRect(fMargins)))
            continue;
        for (const auto& box : band->ListOfBoxes) {
            if (!IsSelected(box.get()))
                continue;
            const std::vector<QPoint> centres = GetBoxHandleCentres(*box);
            for (std::size_t i = 0; i < centres.size(); ++i) {
                if (PointInRect(p, GetHandleRectFromPoint(centres[i].x(), centres[i].y()))) {
                    hit.HitKind = rhkBoxHandle;
                    hit.ReportBand = band;
                    hit.ReportBox = box.get();
                    hit.HandleKind = static_cast<TReportDragKind>(rdkTopLeft + int(i));
                    return hit;
                }
            }
        }
    }
    for (TUserDefinedReportBand type : TUserDefinedReport::BandOrder) {
        TReportBand* band = fReport->Band(type);
        if (!band)
            continue;
        const TReportRect content = band->GetBandContentRect(fMargins);
        // Boxes are searched from the end of the list, the ones drawn last, so the box on top is
        // hit.
        for (auto it = band->ListOfBoxes.rbegin(); it != band->ListOfBoxes.rend(); ++it) {
            // The point must also lie inside the band's content, so a part of a box outside its
            // band is not hit.
            if (StrictlyInside(p, GetBoxRect(**it)) && StrictlyInside(p, content)) {
                hit.HitKind = rhkBox;
                hit.ReportBand = band;
                hit.ReportBox = it->get();
                return hit;
            }
        }
    }
    for (TUserDefinedReportBand type : TUserDefinedReport::BandOrder) {
        TReportBand* band = fReport->Band(type);
        // The band's full rectangle is used, so a point in a band outside any box selects the
        // band.
        if (band && StrictlyInside(p, band->GetBandFullRect(fMargins))) {
            hit.HitKind = rhkBand;
            hit.ReportBand = band;
            return hit;
        }
    }
    return hit;
}

void TReportDesignEditor::SetScrollBars(QSize aSurface)
{
    // Both bars are rebuilt from the paper size at the current zoom, and the positions take the
    // clamped values.
    fVerticalBar = ComputeScrollBar(
        GetPixelsFromLogicalUnits(fReport->PaperHeight), aSurface.height(), fVerticalPosition);
    fHorizontalBar = ComputeScrollBar(
        GetPixelsFromLogicalUnits(fReport->PaperWidth), aSurface.width(), fHorizontalPosition);
    fVerticalPosition = fVerticalBar.Position;
    fHorizontalPosition = fHorizontalBar.Position;
}

void TReportDesignEditor::SetHorizontalPosition(int aPosition)
{
    fHorizontalBar = ClampScrollBar(fHorizontalBar, aPosition);
    fHorizontalPosition = fHorizontalBar.Position;
}

void TReportDesignEditor::SetVerticalPosition(int aPosition)
{
    fVerticalBar = ClampScrollBar(fVerticalBar, aPosition);
    fVerticalPosition = fVerticalBar.Position;
}

QPoint TReportDesignEditor::UpdateRulerTracks(QPoint aMouse) const
{
    QPoint at = aMouse;
    // Only a box item moves the rulers; a selected band has a null Box and leaves them on the
    // mouse.
    if (fSelection.size() == 1 && fSelection.front().Box) {
        const TReportRect r = GetBoxRect(*fSelection.front().Box);
        at = ModelToPixel({ r.Left, r.Top });
    }
    // Scroll positions are added back and Origin is removed, so the result is on the page's own
    // pixel scale, independent of scrolling.
    return { at.x() + fHorizontalPosition - Origin, at.y() + fVerticalPosition - Origin };
}

bool TReportDesignEditor::IsSelected(const TReportBox* aBox) const
{
    return std::any_of(
        fSelection.begin(), fSelection.end(), [&](const auto& aItem) { return aItem.Box == aBox; });
}

bool TReportDesignEditor::IsBandSelected(const TReportBand* aBand) const
{
    // A band item is one whose Box is null, so selecting a box in a band does not select the band.
    return std::any_of(fSelection.begin(), fSelection.end(),
        [&](const auto& aItem) { return !aItem.Box && aItem.Band == aBand; });
}

void TReportDesignEditor::ClearSelection()
{
    fSelection.clear();
}

void TReportDesignEditor::EndDrag()
{
    fDragKind = rdkNone;
    fDraggedItem = nullptr;
}

void TReportDesignEditor::MouseDown(QPoint aPixel, bool aShift)
{
    // The first press after a double click is ignored once, so it does not start a new selection
    // or drag.
    if (fIsDoubleClickFlag) {
        fIsDoubleClickFlag = false;
        return;
    }
    const TReportHitTest hit = GetHitTest(aPixel);
    fStatusText.clear();
    switch (hit.HitKind) {
    case rhkNone:
    // A band handle is handled like empty space: the selection is cleared.
    case rhkBandHandle:
        ClearSelection();
        break;
    case rhkBand:
        // Selecting a band replaces everything, so the selection holds either one band or boxes
        // only.
        fSelection = { { hit.ReportBand, nullptr } };
        break;
    case rhkBandBottom:
        // Dragging a band's bottom leaves the selection as it is.
        fDraggedItem = hit.ReportBand;
        fDragKind = rdkBandBottomNonHandle;
        fStartDragPoint = aPixel;
        // MouseMove works from HeightBeforeDrag, so the band's height is recorded here, at the
        // press.
        hit.ReportBand->PrepareForDrag();
        break;
    case rhkBox:
        // A selected band is dropped first, so boxes and a band are never selected together.
        if (!fSelection.empty() && !fSelection.front().Box)
            ClearSelection();
        // A box that is already selected keeps the whole selection, so pressing it drags all the
        // selected boxes; Shift never removes a box here.
        if (!IsSelected(hit.ReportBox)) {
            if (!aShift)
                ClearSelection();
            fSelection.push_back({ hit.ReportBand, hit.ReportBox });
        }
        fDragKind = rdkBoxMove;
        fStartDragPoint = aPixel;
        // Every selected box records its geometry, because a move shifts all of them.
        for (const TReportDesignItem& item : fSelection)
            if (item.Box)
                item.Box->PrepareForDrag();
        fStatusText = hit.ReportBox->GetBoxText();
        break;
    case rhkBoxHandle:
        // A handle press narrows the selection to that one box, so a resize changes only that box.
        fSelection = { { hit.ReportBand, hit.ReportBox } };
        fDragKind = hit.HandleKind;
        fStartDragPoint = aPixel;
        hit.ReportBox->PrepareForDrag();
        break;
    }
}

TReportCursor TReportDesignEditor::MouseMove(QPoint aPixel)
{
    const int dx = aPixel.x() - fStartDragPoint.x();
    const int dy = aPixel.y() - fStartDragPoint.y();
    TReportCursor cursor = TReportCursor::Default;
    if (fDragKind == rdkNone) {
        const TReportHitTest hit = GetHitTest(aPixel);
        if (hit.HitKind == rhkBandBottom)
            cursor = TReportCursor::VerticalSplit;
        else if (hit.HitKind == rhkBoxHandle)
            cursor = HandleCursor(hit.HandleKind);
        return cursor;
    }
    if (fDragKind == rdkBandBottomNonHandle) {
        cursor = TReportCursor::VerticalSplit;
        // A dragged band is kept at a height of 10 units or more.
        if (fDraggedItem)
            fDraggedItem->Height
                = std::max(10, fDraggedItem->HeightBeforeDrag + GetLogicalPointsFromPixels(dy));
    } else if (fDragKind == rdkBoxMove) {
        for (const TReportDesignItem& item : fSelection) {
            if (!item.Box)
                continue;
            // The offset is the total since the press, applied to the recorded position, so
            // rounding does not add up over many moves.
            item.Box->Left = item.Box->LeftBeforeDrag + GetLogicalPointsFromPixels(dx);
            item.Box->Top = item.Box->TopBeforeDrag + GetLogicalPointsFromPixels(dy);
        }
    } else {
        cursor = HandleCursor(fDragKind);
        for (const TReportDesignItem& item : fSelection) {
            TReportBox* box = item.Box;
            if (!box)
                continue;
            int width = box->WidthBeforeDrag;
            int height = box->HeightBeforeDrag;
            int left = box->LeftBeforeDrag;
            int top = box->TopBeforeDrag;
            if (IsLeftHandle(fDragKind)) {
                // The left edge moves by dx and the width by -dx, each converted on its own;
                // halves to even rounds both the same way, so the right edge stays where it was.
                width += GetLogicalPointsFromPixels(-dx);
                left += GetLogicalPointsFromPixels(dx);
            }
            if (IsRightHandle(fDragKind))
                width += GetLogicalPointsFromPixels(dx);
            if (IsTopHandle(fDragKind)) {
                height += GetLogicalPointsFromPixels(-dy);
                top += GetLogicalPointsFromPixels(dy);
            }
            if (IsBottomHandle(fDragKind))
                height += GetLogicalPointsFromPixels(dy);
            // Below 50 units the size is fixed at 50 and Left keeps its last accepted value, so
            // dragging an edge past the opposite one stops the box instead of turning it over.
            if (width < 50) {
                box->Width = 50;
            } else {
                box->Width = width;
                box->Left = left;
            }
            if (height < 50) {
                box->Height = 50;
            } else {
                box->Height = height;
                box->Top = top;
            }
        }
    }
    for (const TReportDesignItem& item : fSelection) {
        if (!item.Box)
            continue;
        // Boxes cannot move left of or above their band's content.
        item.Box->Left = std::max(0, item.Box->Left);
        item.Box->Top = std::max(0, item.Box->Top);
    }
    // Any move during a drag counts as a change, even when it brings the box back to its start.
    fReportChanged = true;
    return cursor;
}

void TReportDesignEditor::MouseUp()
{
    EndDrag();
}

void TReportDesignEditor::DoubleClick(QPoint aPixel, const TReportBoxDialog& aDialog)
{
    fIsDoubleClickFlag = true;
    const TReportHitTest hit = GetHitTest(aPixel);
    // A change is recorded only when the dialog confirms the edit; a cancelled dialog leaves the
    // flag as it is.
    if (hit.ReportBox && aDialog && aDialog(*hit.ReportBox))
        fReportChanged = true; // a confirmed edit is an edit: closing must ask
    EndDrag();
}

bool TReportDesignEditor::CanAddBand(TUserDefinedReportBand aBandType) const
{
    if (fReport->Band(aBandType))
        return false;
    // Group header and footer bands can be added only while the report is grouped.
    if (aBandType == udrbGroupHeader || aBandType == udrbGroupFooter)
        return fReport->GroupBy != udgbNone;
    return true;
}

bool TReportDesignEditor::AddBand(TUserDefinedReportBand aBandType)
{
    if (!CanAddBand(aBandType))
        return false;
    fReport->AddBand(aBandType);
    fReportChanged = true;
    return true;
}

TReportBox* TReportDesignEditor::AddNewBox(
    TUserDefinedReportBoxType aBoxType, const TReportBoxDialog& aDialog)
{
    // The new box goes into the band of the first selected item, so a selection is required.
    if (fSelection.empty())
        return nullptr;
    TReportBand* band = fSelection.front().Band;
    auto box = std::make_unique<TReportBox>(*band);
    box->BoxType = aBoxType;
    // When the dialog is cancelled, the unique_ptr frees the box and the report is unchanged.
    if (!aDialog || !aDialog(*box))
        return nullptr;
    // The default place is 1 mm from the band's content corner, and the default size is 40 by 5
    // mm.
    box->Left = 100;
    box->Top = 100;
    box->Width = 4000;
    box->Height = 500;
    TReportBox& added = band->AddBox(std::move(box));
    fSelection = { { band, &added } };
    fReportChanged = true;
    return &added;
}

void TReportDesignEditor::AlignBoxes(TAlignBoxesType aType)
{
    // Alignment needs two or more items; the report is marked changed either way.
    if (fSelection.size() > 1) {
        std::vector<TBoxRect> rects;
        std::vector<TReportBox*> boxes;
        for (const TReportDesignItem& item : fSelection) {
            if (!item.Box)
                continue;
            boxes.push_back(item.Box);
            rects.push_back({ item.Box->Left, item.Box->Top, item.Box->Width, item.Box->Height });
        }
        ::AlignBoxes(aType, rects);
        // rects and boxes are filled together, so the same index names the same box; only the
        // position is written back, never the size.
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            boxes[i]->Left = rects[i].Left;
            boxes[i]->Top = rects[i].Top;
        }
    }
    fReportChanged = true;
}

void TReportDesignEditor::DeleteSelected()
{
    // The drag and the selection point into what is freed here.
    EndDrag();
    // The selection is moved into a local, and clear() is needed because a moved-from vector is
    // left in an unspecified state.
    const std::vector<TReportDesignItem> selection = std::move(fSelection);
    fSelection.clear();
    for (const TReportDesignItem& item : selection) {
        if (item.Box)
            item.Band->RemoveBox(item.Box);
        else
            fReport->UnAssignBand(item.Band);
    }
    if (!selection.empty())
        fReportChanged = true;
}

bool TReportDesignEditor::EditSettings(const TReportSettingsDialog& aDialog)
{
    // The band pointers are saved before the dialog runs, so bands it removes or replaces can be
    // detected afterwards.
    std::array<const TReportBand*, TUserDefinedReport::BandOrder.size()> before {};
    for (std::size_t i = 0; i < before.size(); ++i)
        before[i] = fReport->Band(TUserDefinedReport::BandOrder[i]);
    const bool confirmed = aDialog && aDialog(*fReport);
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Any band pointer that differs means a band may have been freed, so the selection and the
        // drag are dropped.
        if (before[i] != fReport->Band(TUserDefinedReport::BandOrder[i])) {
            // Freed bands: nothing may point at them any more.
            ClearSelection();
            EndDrag();
            break;
        }
    }
    if (confirmed)
        fReportChanged = true;
    return confirmed;
}

QString TReportDesignEditor::Caption() const
{
    // The key is the label designer's too: it is looked up in the report designer window's scope.
    QString caption = TrIn(QStringLiteral("TDesignUserDefinedReportForm"), QStringLiteral("STR_CAPTION"),
        QStringLiteral("Design report"));
    if (fReportChanged)
        caption.prepend(QStringLiteral("* "));
    if (!fReport->FileName.isEmpty())
        caption += QStringLiteral(" - ") + fReport->FileName;
    return caption;
}

bool TReportDesignEditor::ReportSave()
{
    // A report without a name yet is saved under a name the user enters.
    if (fReport->FileName.isEmpty())
        return ReportSaveAs();
    if (!SaveUserDefinedReport(*fReport, fReport->FileName))
        return false;
    fReportChanged = false;
    return true;
}

bool TReportDesignEditor::ReportSaveAs()
{
    const std::optional<QString> name
        = InputQuery(Tr(QStringLiteral("STR_INPUT_FILE_NAME"), QStringLiteral("Input file name")),
            Tr(QStringLiteral("STR_FILE_NAME"), QStringLiteral("File name:")), QString());
    if (!name)
        return false;
    if (name->isEmpty()) {
        ShowErrorMessage(Tr(QStringLiteral("STR_FILE_NAME_EMPTY"), QStringLiteral("File name empty.")));
        return false;
    }
    // Overwriting is asked about only when CheckDesignFileName gives an empty result and the file
    // already exists. Any answer but Yes, including Cancel, gives up the save.
    if (CheckDesignFileName(*name).isEmpty() && QFileInfo::exists(DesignFilePath(sdtReports, *name))
        && MessageDlg(Tr(QStringLiteral("STR_FILE_WITH_THAT_NAME_ALREADY_EXISTS"),
                          QStringLiteral("File with that name already exists. Overwrite existing file?")),
               TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNoCancel)
            != TModalResult::mrYes)
        return false;
    // Refuses a name that is no plain file name in Reports, and keeps name and flag on failure.
    if (!SaveUserDefinedReport(*fReport, *name))
        return false;
    fReportChanged = false;
    return true;
}

bool TReportDesignEditor::CloseQuery()
{
    if (!fReportChanged)
        return true;
    // Yes closes only if the save succeeds; No closes and drops the edits; Cancel keeps the
    // designer open.
    switch (MessageDlg(
        Tr(QStringLiteral("STR_DO_YOU_WANT_TO_SAVE_REPORT"), QStringLiteral("Do you want to save report?")),
        TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNoCancel)) {
    case TModalResult::mrYes:
        return ReportSave();
    case TModalResult::mrNo:
        return true;
    default:
        return false;
    }
}
