#pragma once

// The labels preview ("Labels preview"): a label design laid out into sheets for the open
// competition, with three entries:
//   - preview (the label designer's 1-page, 5-page and full preview): set the design (OpenType
//     olptPreview) and NumberOfPreviewPages, show the window modally; the sheets are loaded and
//     laid out on a worker (a full preview starts after 500 ms), then shown in the page preview;
//   - ExportAsPDFOrPrint (the designer's print and PDF export, OpenType olptPrint or
//     olptExportPDF with PdfFileName): lays out and prints on the labels printer, or writes the PDF,
//     in place;
//   - PrintLabels(stage) (result sheets, print-all; OpenType olptPrintResultSheet): lays out and
//     prints on the result-sheet printer in place; in print-and-exit mode the window then frees the
//     design it owns and itself.
// The printer is the one the organiser chose: the result-sheet printer for result sheets, the
// labels printer for everything else; its paper is set from the design. A job with no label opens
// no job and says so. Errors of the data or the expressions stop the drawing, are logged and shown.

#include "output/labels/LabelLayout.h"
#include "output/pages/ui/LayoutWorker.h"

#include <QDialog>
#include <QString>
#include <memory>

class QPrinter;
class TMainWindowServices;
class TPagePreview;

class TLabelsPreviewForm : public QDialog
{
    Q_OBJECT
public:
    TLabelsPreviewForm(QPrinter& aLabelsPrinter, QPrinter& aResultSheetsPrinter, QWidget* aParent = nullptr);
    // With the main window's printers.
    explicit TLabelsPreviewForm(TMainWindowServices& aServices, QWidget* aParent = nullptr);
    ~TLabelsPreviewForm() override;

    // The design to draw; not owned.
    void SetLabelDesign(TLabelDesign* aDesign);
    // The design to draw, owned by the window (print-and-exit).
    void SetLabelDesign(std::unique_ptr<TLabelDesign> aDesign);
    TLabelDesign* LabelDesign() const { return fLabelDesign; }

    QString PrintTitle; // the job's title; empty: "Quorva"
    int NumberOfPreviewPages = -1; // -1 every page, else the pages a preview makes
    bool IsJustPrintAndExit = false;
    int AutoStage = 1; // the stage of boxes with an automatic stage
    QString PdfFileName; // where olptExportPDF writes

    // The preview's drawing, on a worker (also after printer setup).
    void DrawLabels();
    bool IsDrawing() const { return fWorker.Running(); }
    // In place: prints (olptPrint) or writes the PDF (olptExportPDF); true when it was done.
    bool ExportAsPDFOrPrint();
    // In place: prints the labels for aStage; true when they were printed. In print-and-exit mode the
    // window frees the design and itself afterwards (deleteLater).
    bool PrintLabels(int aStage);

    // The printer of the design's open type, its paper set from the design.
    QPrinter& ChosenPrinter() const;
    TPagePreview& Preview() const { return *fPreview; }

protected:
    void showEvent(QShowEvent* aEvent) override;
    void done(int aResult) override;

private:
    QPrinter& PreparePrinter();
    QString JobTitle() const;
    // Loads and lays out the design here; none after an error (shown).
    std::unique_ptr<TPageDocument> LayoutInPlace();
    void Failed(const QString& aError);
    void FinishPrintAndExit();

    QPrinter& fLabelsPrinter;
    QPrinter& fResultSheetsPrinter;
    TLabelDesign* fLabelDesign = nullptr;
    std::unique_ptr<TLabelDesign> fOwnedDesign;
    bool fAlreadyActivated = false;
    TPagePreview* fPreview;
    TLayoutWorker<std::shared_ptr<const TPageDocument>> fWorker;
};
