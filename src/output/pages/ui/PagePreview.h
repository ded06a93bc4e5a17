#pragma once

// The page preview of reports, label sheets and lists: a tool bar (printer setup | print, print
// current page | export as PDF | zoom in, zoom out | first, previous, next, last page | close), the
// current page of a page document at the zoom, and a status line "Page n/m" (or what a running
// layout reports). Its state is a TPreviewState (output/pages/PreviewState.h); while a layout runs
// (SetBusy) every command but Close is off.
//
// Use: make it, give it the printer its prints go to (SetPrinter) and a document (SetDocument) when
// a layout is done. Printer setup runs the setup dialog on that printer and then emits
// PrinterSetupFinished, on which the window lays out again (the paper may have changed). Close
// emits CloseRequested. Print prints every page, Print current page the page shown; both, and the
// PDF export, show the cause of a failure and log it under the context the window names.

#include "output/pages/PageDocument.h"
#include "output/pages/PreviewState.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QPrinter;
class QScrollArea;
class QToolBar;

class TPagePreview : public QWidget
{
    Q_OBJECT
public:
    enum class TPdfFileName {
        AsChosen, // the name as the save dialog gave it
        PdfExtension, // the chosen name with its extension replaced by ".pdf"
    };

    explicit TPagePreview(QWidget* aParent = nullptr);
    ~TPagePreview() override;

    void SetPrinter(QPrinter* aPrinter);
    QPrinter* Printer() const { return fPrinter; }
    // The window's class name for the log lines of failed prints: "TReportPreviewForm".
    void SetLogContext(const QString& aContext) { fLogContext = aContext; }
    void SetPdfFileName(TPdfFileName aRule) { fPdfFileName = aRule; }

    // A new document: page 1 (none without pages). The zoom stays.
    void SetDocument(std::shared_ptr<const TPageDocument> aDocument);
    // Lays out pages of a document still being laid out until page aPage is whole (0: every page),
    // calling PagesReady on the way.
    using TLayOutMore = std::function<void(int aPage)>;
    // A document still being laid out (on this thread, between events): its first aReadyPages pages
    // are whole and shown; a command that needs more (Next or Last page, Print, the PDF export) has
    // aLayOutMore lay them out first, so it always sees the pages it would see of the whole document.
    void SetDocument(
        std::shared_ptr<const TPageDocument> aDocument, int aReadyPages, TLayOutMore aLayOutMore);
    // The layout of a growing document goes on: aReadyPages are whole; aComplete when it is finished.
    void PagesReady(int aReadyPages, bool aComplete);
    const TPageDocument* Document() const { return fDocument.get(); }
    // Commands off (but Close) while a layout runs; aText, when given, shows in the status line.
    void SetBusy(bool aBusy, const QString& aText = QString());
    void SetStatusText(const QString& aText);
    QString StatusText() const;

    const TPreviewState& State() const { return fState; }
    void SetZoom(int aZoom);
    // The zoom at which the whole page fits the view.
    int WholePageZoom() const;

    // The commands. Print and PrintCurrentPage return whether the job was printed; ExportPdf
    // writes aFileName (as it stands).
    bool Print();
    bool PrintCurrentPage();
    bool ExportPdf(const QString& aFileName);
    void ZoomIn();
    void ZoomOut();
    void FirstPage();
    void PreviousPage();
    void NextPage();
    void LastPage();

    QAction* PrinterSetupAction() const { return fPrinterSetup; }
    QAction* PrintAction() const { return fPrint; }
    QAction* PrintCurrentPageAction() const { return fPrintCurrentPage; }
    QAction* ExportPdfAction() const { return fExportPdf; }
    QAction* ZoomInAction() const { return fZoomIn; }
    QAction* ZoomOutAction() const { return fZoomOut; }
    QAction* FirstPageAction() const { return fFirstPage; }
    QAction* PreviousPageAction() const { return fPreviousPage; }
    QAction* NextPageAction() const { return fNextPage; }
    QAction* LastPageAction() const { return fLastPage; }
    QAction* CloseAction() const { return fClose; }
    // The widget showing the page.
    QWidget* PageView() const;

signals:
    void PrinterSetupFinished(bool aAccepted);
    // More pages of a growing document are ready (the commands' availability may have changed).
    void PagesAdded();
    void CloseRequested();

private:
    void RunPrinterSetup();
    void AskPdfFileName();
    bool PrintPages(int aFrom, int aTo, const QString& aHandler);
    void Update();
    void RenderPage();
    // Has a growing document laid out until page aPage (0: all).
    void LayOutMore(int aPage);

    TPreviewState fState;
    std::shared_ptr<const TPageDocument> fDocument;
    TLayOutMore fLayOutMore;
    QPrinter* fPrinter = nullptr;
    QString fLogContext = QStringLiteral("TPagePreview");
    TPdfFileName fPdfFileName = TPdfFileName::AsChosen;
    QString fBusyText;
    QToolBar* fToolBar;
    QScrollArea* fScrollArea;
    QLabel* fPage;
    QLabel* fStatus;
    QAction* fPrinterSetup;
    QAction* fPrint;
    QAction* fPrintCurrentPage;
    QAction* fExportPdf;
    QAction* fZoomIn;
    QAction* fZoomOut;
    QAction* fFirstPage;
    QAction* fPreviousPage;
    QAction* fNextPage;
    QAction* fLastPage;
    QAction* fClose;
};
