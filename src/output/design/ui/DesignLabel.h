#pragma once

// "Design label": the window in which the organiser edits one label design, shown as one magnified
// label with rulers along the top and the left. Boxes are added, selected, moved, resized, aligned,
// restacked, edited and deleted on the drawing surface; the ribbon offers saving, the paper,
// printing and printer settings, zoom, three previews, printing and PDF export. Every edit is a
// TLabelDesignEditor operation; the window shows, asks and calls.
//
// The window owns its design. While the design differs from what was last loaded or saved, the
// caption starts with "* " and closing asks whether to save it (Cancel keeps the window open, and
// the main window running). Registered under key 9 of the main window; reaches the main window only
// through TMainWindowServices.

#include "core/ui/MyForm.h"
#include "output/design/LabelDesignEditor.h"
#include "output/design/ui/DesignCommands.h"
#include "output/design/ui/DesignerSurface.h"
#include "output/labels/Labels.h"
#include "shell/ui/MainWindowServices.h"

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QScrollBar;
class QTabWidget;
class TCustomPaintControl;
class TLabelsPreviewForm;
class TRuler;
class TWindowTexts;

class TDesignLabelForm : public TMyForm,
                         public TCloseQuery,
                         public TLabelDesignReceiver,
                         private TDesignerSurfaceEvents
{
    Q_OBJECT
public:
    TDesignLabelForm(
        TMainWindowServices& aServices, std::unique_ptr<TLabelDesign> aDesign, QWidget* aParent = nullptr);
    ~TDesignLabelForm() override;

    // Where the window's position and size are kept.
    static inline const QString PropertiesName = QStringLiteral("DesignLabelForm");

    TLabelDesign& LabelDesign() const { return fEditor.Design(); }
    TLabelDesignEditor& Editor() { return fEditor; }
    // Edits another design (the window owns it from now on): caption, scroll bars and kept bytes
    // follow.
    void SetLabelDesign(std::unique_ptr<TLabelDesign> aDesign) override;
    // The window always frees its design.
    static constexpr bool FreeLabelDesignOnExit = true;

    // ---- commands ----
    // Save under the design's name, or Save as when it has none; true when saved.
    bool Save();
    // Asks for a name in the labels folder; true when saved under it.
    bool SaveAs();
    void PaperSettings();
    void PrintingSettings();
    void PrinterSettings();
    void ZoomIn();
    void ZoomOut();
    // Field type 1 text, 2 data, 3 expression.
    void AddBox(int aFieldType);
    void AddImage();
    // 1, 5 or -1 (all) pages; refused without an open competition.
    void Preview(int aPages);
    void Print();
    // Asks for the file; ExportPdfTo writes it (the extension made ".pdf").
    void ExportPdf();
    bool ExportPdfTo(const QString& aFileName);
    void Align(TAlignBoxesType aType);
    void OnTop();
    void DeleteSelection();
    // The edit dialog of the one selected box (a double click).
    void EditSelectedBox();

    // Asks about unsaved edits; false when the window must stay open.
    bool CloseQuery() override;

    TCustomPaintControl* LabelPaper() const { return fLabelPaper; }
    TRuler* HorizontalRuler() const { return fHorizontalRuler; }
    TRuler* VerticalRuler() const { return fVerticalRuler; }
    QScrollBar* HorizontalScrollBar() const { return fHorizontalBar; }
    QScrollBar* VerticalScrollBar() const { return fVerticalBar; }
    QTabWidget* Ribbon() const { return fRibbon; }
    QMenu* OnTopMenu() const { return fOnTopMenu; }

protected:
    void showEvent(QShowEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void CreateRibbon();
    QAction* AddAction(QWidget* aBar, const char* aName, const char* aKey, const char* aText,
        std::function<void()> aCommand);
    void SetCaption();
    void SetScrollBars();
    void ApplyZoom();
    void ScrollChanged() override;
    void Repaint();
    void Edited();
    void PaintDesign(QPainter& aPainter, QSize aSize) override;
    void MouseDown(QMouseEvent* aEvent) override;
    void MouseMove(QMouseEvent* aEvent) override;
    void MouseUp(QMouseEvent* aEvent) override;
    void DoubleClick(QMouseEvent* aEvent) override;
    void KeyDown(QKeyEvent* aEvent) override;
    void Wheel(QWheelEvent* aEvent) override;
    bool RunOutput(TLabelsPreviewOpenType aOpenType, const QString& aPdfFileName);

    TMainWindowServices& fServices;
    TLabelDesignEditor fEditor;
    bool fFormShowed = false;
    bool fCloseAllowed = false; // the close question was answered already
    std::unique_ptr<TLabelsPreviewForm> fLabelsPreviewFormForPrint;
    QTabWidget* fRibbon = nullptr;
    TRuler* fHorizontalRuler = nullptr;
    TRuler* fVerticalRuler = nullptr;
    TCustomPaintControl* fLabelPaper = nullptr;
    QScrollBar* fHorizontalBar = nullptr;
    QScrollBar* fVerticalBar = nullptr;
    QMenu* fOnTopMenu = nullptr;
    TWindowTexts* fTexts = nullptr;
};

// The window factory of key 9: a designer on a new design.
QWidget* CreateDesignLabelForm(TMainWindowServices& aServices);
