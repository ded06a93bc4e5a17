#pragma once

// The report designer's editing, without a screen: the report being designed, zoom, scroll
// positions, selection, mouse drags, adding, aligning and deleting, and the save and close
// decisions. The window paints through its mapping and forwards the mouse and the commands.
// Model units are hundredths of a millimetre; pixels are those of the drawing surface, at 96 dpi
// times the zoom whatever the screen.

#include "output/design/AlignBoxes.h"
#include "output/reports/UserDefinedReport.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QTransform>
#include <functional>
#include <memory>
#include <vector>

enum TReportHitKind { rhkNone, rhkBand, rhkBandBottom, rhkBandHandle, rhkBox, rhkBoxHandle };

enum TReportDragKind {
    rdkNone,
    rdkBandBottomNonHandle,
    rdkBoxMove,
    rdkTopLeft,
    rdkBottomLeft,
    rdkTopRight,
    rdkBottomRight,
    rdkLeftMiddle,
    rdkRightMiddle,
    rdkTopMiddle,
    rdkBottomMiddle,
};

struct TReportHitTest
{
    TReportHitKind HitKind = rhkNone;
    TReportBand* ReportBand = nullptr; // not owned
    TReportBox* ReportBox = nullptr; // not owned
    TReportDragKind HandleKind = rdkNone;
};

// One selected item: a band (Box null) or a box with its band. Not owned.
struct TReportDesignItem
{
    TReportBand* Band = nullptr;
    TReportBox* Box = nullptr;
};

// The mouse cursor the surface shows.
enum class TReportCursor { Default, VerticalSplit, SizeNWSE, SizeNESW, SizeWE, SizeNS };

struct TReportScrollBar
{
    int Min = 1;
    int Max = 1;
    int Position = 1;
    int PageSize = 0;
    bool Enabled = false;
};

// Edits the box in a dialog; true when confirmed.
using TReportBoxDialog = std::function<bool(TReportBox& aBox)>;
// Edits the report's settings in a dialog (it may remove group bands); true when confirmed.
using TReportSettingsDialog = std::function<bool(TUserDefinedReport& aReport)>;

class TReportDesignEditor
{
public:
    static constexpr double ZoomStep = 1.5;
    static constexpr int MinZoomLevel = -5;
    static constexpr int MaxZoomLevel = 6;
    static constexpr int Origin = 20; // pixels left of and above the page

    // aMargins: the printer's unprintable margins, 0 when there is no printer.
    TReportDesignEditor(std::unique_ptr<TUserDefinedReport> aReport, const TReportRect& aMargins);

    TUserDefinedReport& Report() const { return *fReport; }
    const TReportRect& Margins() const { return fMargins; }

    // Zoom, 1 at the start, kept within 1.5^-5 .. 1.5^6: beyond, the command does nothing (false).
    double Zoom() const { return fZoom; }
    bool ZoomIn();
    bool ZoomOut();
    // What both rulers get for the zoom.
    double RulerScaleFactor() const { return 1.0 / fZoom; }
    int RulerMinPixelsPerBigStep() const;

    // Model units to surface pixels: isotropic, 25400 units to round(zoom x 960) pixels, the page's
    // corner at (20 - horizontal scroll position, 20 - vertical scroll position).
    QTransform SetCustomMapMode() const;
    QPoint ModelToPixel(QPoint aModel) const;
    QPoint PixelToModel(QPoint aPixel) const;
    int GetPixelsFromLogicalUnits(int aUnits) const;
    int GetLogicalPointsFromPixels(int aPixels) const;
    int GetHandlesSize() const;
    TReportRect GetHandleRectFromPoint(int aX, int aY) const;
    // A box's rectangle on the design sheet.
    TReportRect GetBoxRect(const TReportBox& aBox) const;
    // The eight handle centres of a box in the order of the handle drag kinds (top-left first).
    std::vector<QPoint> GetBoxHandleCentres(const TReportBox& aBox) const;

    // First match: a band's bottom edge, a selected box's handle, a box (top one), a band, none.
    TReportHitTest GetHitTest(QPoint aPixel) const;

    // Scroll positions and bars for the surface size.
    int HorizontalPosition() const { return fHorizontalPosition; }
    int VerticalPosition() const { return fVerticalPosition; }
    TReportScrollBar HorizontalScrollBar() const { return fHorizontalBar; }
    TReportScrollBar VerticalScrollBar() const { return fVerticalBar; }
    void SetScrollBars(QSize aSurface);
    void SetHorizontalPosition(int aPosition);
    void SetVerticalPosition(int aPosition);
    // The rulers' IdentStart: 20 less the scroll position.
    int HorizontalIdentStart() const { return Origin - fHorizontalPosition; }
    int VerticalIdentStart() const { return Origin - fVerticalPosition; }
    // Track positions of the two rulers: the one selected box's corner, else the mouse.
    QPoint UpdateRulerTracks(QPoint aMouse) const;

    const std::vector<TReportDesignItem>& Selection() const { return fSelection; }
    bool IsSelected(const TReportBox* aBox) const;
    bool IsBandSelected(const TReportBand* aBand) const;
    void ClearSelection();
    TReportDragKind DragKind() const { return fDragKind; }
    const QString& StatusText() const { return fStatusText; }

    void MouseDown(QPoint aPixel, bool aShift);
    TReportCursor MouseMove(QPoint aPixel);
    void MouseUp();
    // A double click: the mouse-down that follows it is ignored; on a box the box dialog opens
    // (confirmed: the report is changed). Any drag ends.
    void DoubleClick(QPoint aPixel, const TReportBoxDialog& aDialog);

    bool CanAddBand(TUserDefinedReportBand aBandType) const;
    bool AddBand(TUserDefinedReportBand aBandType);
    // A new box in the selected band or the first selected box's band, kept when the dialog
    // confirms it: placed at 100, 100, 4000 x 500 and selected alone. Null otherwise.
    TReportBox* AddNewBox(TUserDefinedReportBoxType aBoxType, const TReportBoxDialog& aDialog);
    // The first selected box is the reference; always marks the report changed.
    void AlignBoxes(TAlignBoxesType aType);
    // Removes every selected box or band; ends any drag, clears the selection, marks changed.
    void DeleteSelected();
    // The settings dialog; a confirmed one marks changed. When bands went, the selection is cleared
    // and any drag ends.
    bool EditSettings(const TReportSettingsDialog& aDialog);

    bool ReportChanged() const { return fReportChanged; }
    void SetReportChanged(bool aChanged) { fReportChanged = aChanged; }
    QString Caption() const;
    // Saving: under the report's name, or asked for one ("Save as"). True when written.
    bool ReportSave();
    bool ReportSaveAs();
    // Whether the window may close: unsaved changes ask to save (Cancel or a failed save keep it).
    bool CloseQuery();

private:
    void SetZoomLevel(int aLevel);
    void EndDrag();
    void ForgetRemovedBands();
    TReportBand* BandBottomUnder(QPoint aPixel) const;

    std::unique_ptr<TUserDefinedReport> fReport;
    TReportRect fMargins;
    int fZoomLevel = 0;
    double fZoom = 1;
    int fHorizontalPosition = 1;
    int fVerticalPosition = 1;
    TReportScrollBar fHorizontalBar;
    TReportScrollBar fVerticalBar;
    std::vector<TReportDesignItem> fSelection;
    TReportDragKind fDragKind = rdkNone;
    TReportBand* fDraggedItem = nullptr;
    QPoint fStartDragPoint;
    bool fIsDoubleClickFlag = false;
    bool fReportChanged = false;
    QString fStatusText;
};
