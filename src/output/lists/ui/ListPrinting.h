#pragma once

// The lists window's "Print & Print preview" commands and its PDF export, on the page preview
// (PagePreview.h) whose printer is the lists printer (TMainWindowServices::ListsPrinter).
//
// Use: make one per window with the preview, a source of the list table on show and a source of
// the window's page options; tell it whether the window is in print-preview mode. In that mode the
// window calls LayOut after every refresh (ZoomToFit the first time) and the preview shows the
// pages; in the other modes Print and the PDF export lay the pages out themselves first.
//
// A long list is shown as soon as its first pages are laid out: the layout (of a copy of the table)
// goes on between events, a few pages at a time, and a command that needs later pages (Next or Last
// page, Print, the PDF export) has the rest laid out first. A new LayOut drops an unfinished one.
//
// Laying out stores the font size the window asks for in the settings (never the shrink of a list
// too wide for the paper) and asks STR_FONT_TOO_BIG through MessageDlg; Cancel leaves the preview
// empty and the next layout asks again. The print job and the PDF are titled "Quorva". The
// preview's own printer-setup button lays out again afterwards, and its PDF button forces ".pdf".

#include "output/lists/ListPageLayout.h"
#include "output/pages/PreviewState.h"

#include <QObject>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;
class TPagePreview;

// The page of the lists printer: its paper and orientation, the lists' margins.
TListPageSetup ListPageSetup(const QPrinter& aPrinter);

class TListPrintCommands : public QObject
{
    Q_OBJECT
public:
    using TTableSource = std::function<const TListTable*()>; // null: no list on show
    using TOptionsSource = std::function<TListPageOptions()>;

    TListPrintCommands(TPagePreview& aPreview, TTableSource aTable, TOptionsSource aOptions);

    void SetPrintPreviewMode(bool aOn) { fPrintPreviewMode = aOn; }
    bool PrintPreviewMode() const { return fPrintPreviewMode; }

    // Lays the table out on the printer's paper and shows the pages from page 1; false when there is
    // no table or the font question was cancelled (the preview is then empty).
    bool LayOut();
    // LayOut, then the zoom at which the whole page fits (the window's first showing).
    bool LayOutAndZoomToFit();

    // "Print": every page (laid out first unless in print-preview mode); false when nothing was
    // printed.
    bool Print();
    // "Print current page": the page on screen.
    bool PrintCurrentPage();
    // "Printer preferences": the setup dialog for the lists printer, then a new layout.
    void PrinterPreferences(QWidget* aOwner);
    // "PDF": the pages written to aFileName with its extension made ".pdf": in print-preview mode those
    // shown, else laid out straight into the file; a failure shows its cause and keeps an older file.
    // RunPdfExport asks for the name first.
    bool ExportPdf(const QString& aFileName);
    bool RunPdfExport(QWidget* aParent);

    // The last layout (where each row went, the font size used; of a preview still being laid out,
    // the rows so far); none before the first.
    const TListPageLayout* LastLayout() const { return fLayout.get(); }
    // Whether the preview's layout is still going on.
    bool LayingOut() const { return fLayouter && !fLayouter->Finished(); }
    // Lays out the rest of the preview's pages now.
    void FinishLayout() { LayOutUntil(0); }

    // Pages laid out before the preview shows the first (that page and the next, so that Next page
    // finds its page ready), and at each later step.
    static constexpr int FirstStepPages = 2;
    static constexpr int StepPages = 8;

    // Which commands are available: in print-preview mode those of the preview's state, with Print,
    // printer setup and PDF always; in the other modes only these three.
    static TPreviewCommands Availability(bool aPrintPreviewMode, const TPreviewState& aState);
    TPreviewCommands Availability() const;

private:
    // Lays the preview's layout out until page aPage is whole (0: every page) and tells the preview.
    void LayOutUntil(int aPage);
    void ScheduleStep();

    TPagePreview& fPreview;
    TTableSource fTable;
    TOptionsSource fOptions;
    bool fPrintPreviewMode = false;
    std::shared_ptr<const TListPageLayout> fLayout;
    std::unique_ptr<TListPageLayouter> fLayouter;
    quint64 fGeneration = 0; // of the layout the scheduled steps belong to
};

// aFileName with its extension replaced by ".pdf" (added when it has none).
QString WithPdfExtension(const QString& aFileName);
