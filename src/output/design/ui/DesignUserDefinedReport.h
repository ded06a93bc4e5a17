#pragma once

// "Design report": the window in which the organiser lays out a user-defined report band by band,
// shown as the page at a zoom with graphic rulers along the top and the left. Bands and boxes are
// added, boxes selected, moved, resized, aligned, edited and deleted, band heights dragged, the
// report's settings changed, the report previewed and saved. Every edit is a TReportDesignEditor
// operation; the window paints, asks and calls.
//
// The window owns its report. While it has unsaved edits the caption starts with "* " and closing
// asks whether to save them (Cancel keeps the window open, and the main window running).
// Registered under key 11 of the main window; the custom-reports command hands it the report.

#include "core/ui/MyForm.h"
#include "core/ui/PrinterFunctions.h"
#include "output/design/ReportDesignEditor.h"
#include "output/design/ui/DesignCommands.h"
#include "output/design/ui/DesignerSurface.h"
#include "shell/ui/MainWindowServices.h"

#include <functional>
#include <map>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPrinter;
class QScrollBar;
class QTabWidget;
class TCustomPaintControl;
class TDSGraphicRuler;
class TWindowTexts;

// Reads a printer's unprintable margins; raises when the printer cannot say.
using TPrinterMarginsReader = std::function<TMargins(const QPrinter&)>;

// The margins the designer lays the bands within: aPrinter's, else the default printer's; when
// neither can say (no printer at all), none, and the program log says why.
TReportRect ReportDesignerMargins(
    const QPrinter& aPrinter, const TPrinterMarginsReader& aRead = GetPrinterMargins);

class TDesignUserDefinedReportForm : public TMyForm,
                                     public TCloseQuery,
                                     public TUserDefinedReportReceiver,
                                     private TDesignerSurfaceEvents
{
    Q_OBJECT
public:
    // The margins are read from the main window's reports printer through aReadMargins.
    TDesignUserDefinedReportForm(TMainWindowServices& aServices, std::unique_ptr<TUserDefinedReport> aReport,
        QWidget* aParent = nullptr, const TPrinterMarginsReader& aReadMargins = GetPrinterMargins);
    ~TDesignUserDefinedReportForm() override;

    // Where the window's position and size are kept.
    static inline const QString PropertiesName = QStringLiteral("DesignUserDefinedReport");

    TUserDefinedReport& Report() const { return fEditor->Report(); }
    TReportDesignEditor& Editor() const { return *fEditor; }
    // Designs another report (the window owns it from now on), at zoom 1 with nothing selected.
    void SetReport(std::unique_ptr<TUserDefinedReport> aReport) override;

    // The box and settings dialogs (TAddBoxToUserDefinedReportForm, TUserDefinedReportSettingsForm
    // by default); tests may put answering ones in their place.
    void SetBoxDialog(TReportBoxDialog aDialog) { fBoxDialog = std::move(aDialog); }
    void SetSettingsDialog(TReportSettingsDialog aDialog) { fSettingsDialog = std::move(aDialog); }

    // ---- commands ----
    // Save under the report's name, or Save as when it has none; true when saved.
    bool Save();
    // Asks for a name in the reports folder; true when saved under it.
    bool SaveAs();
    // Zoom 1.5 times in or out, within the editor's limits (beyond, nothing happens).
    void ZoomIn();
    void ZoomOut();
    void AddBand(TUserDefinedReportBand aBandType);
    // A new box in the selected band or the selected box's band, through the box dialog.
    void AddBox(TUserDefinedReportBoxType aBoxType);
    // Refused without an open competition.
    void Preview();
    void EditSettings();
    void Align(TAlignBoxesType aType);
    void DeleteSelection();

    // Asks about unsaved edits; false when the window must stay open.
    bool CloseQuery() override;

    TCustomPaintControl* ReportPaper() const { return fReportPaper; }
    TDSGraphicRuler* HorizontalRuler() const { return fHorizontalRuler; }
    TDSGraphicRuler* VerticalRuler() const { return fVerticalRuler; }
    QScrollBar* HorizontalScrollBar() const { return fHorizontalBar; }
    QScrollBar* VerticalScrollBar() const { return fVerticalBar; }
    QTabWidget* Ribbon() const { return fRibbon; }
    QMenu* AddBandMenu() const { return fAddBandMenu; }
    // The status bar's one panel.
    QString StatusText() const;

protected:
    void showEvent(QShowEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void CreateRibbon();
    void CreateRulers();
    void SetCaption();
    void SetScrollBars();
    void ScrollChanged() override;
    void ApplyZoom();
    void UpdateAddBandActions();
    void UpdateRulerTracks(QPoint aMouse);
    void Repaint();
    void Edited();
    void PaintDesign(QPainter& aPainter, QSize aSize) override;
    void MouseDown(QMouseEvent* aEvent) override;
    void MouseMove(QMouseEvent* aEvent) override;
    void MouseUp(QMouseEvent* aEvent) override;
    void DoubleClick(QMouseEvent* aEvent) override;
    void KeyDown(QKeyEvent* aEvent) override;
    void Wheel(QWheelEvent* aEvent) override;

    TMainWindowServices& fServices;
    TReportRect fMargins;
    std::unique_ptr<TReportDesignEditor> fEditor;
    TReportBoxDialog fBoxDialog;
    TReportSettingsDialog fSettingsDialog;
    bool fFormShowed = false;
    bool fCloseAllowed = false; // the close question was answered already
    QTabWidget* fRibbon = nullptr;
    QMenu* fAddBandMenu = nullptr;
    TWindowTexts* fTexts = nullptr;
    std::map<TUserDefinedReportBand, QAction*> fAddBandActions;
    TDSGraphicRuler* fHorizontalRuler = nullptr;
    TDSGraphicRuler* fVerticalRuler = nullptr;
    TCustomPaintControl* fReportPaper = nullptr;
    QScrollBar* fHorizontalBar = nullptr;
    QScrollBar* fVerticalBar = nullptr;
    QLabel* fStatusText = nullptr;
};

// The window factory of key 11: a designer on a new competitors report.
QWidget* CreateDesignUserDefinedReportForm(TMainWindowServices& aServices);
