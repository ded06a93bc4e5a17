#pragma once

// The report preview ("Report preview"): a user-defined report laid out into pages and shown in the
// page preview, to page through, zoom, print on the reports printer, print one page, set up the
// printer (then the report is laid out again) and export as PDF. Opened by the report designer's
// preview and by the clubs window's "Receipt for club" (ClubReceipt.h).
//
// The first showing loads the competition and lays the report out on a worker (LayoutWorker.h):
// the snapshot is read through a pooled query, evaluated, paginated and freed there, and only the
// pages come back; meanwhile the commands are off and the status line says how far it got. Closing
// is never refused: a running layout is cancelled. An error stops the drawing and is shown with its
// own text.

#include "output/pages/ui/LayoutWorker.h"
#include "output/reports/ReportLayout.h"

#include <QDialog>
#include <memory>

class QPrinter;
class TPagePreview;
class TUserDefinedReport;

class TReportPreviewForm : public QDialog
{
    Q_OBJECT
public:
    explicit TReportPreviewForm(QPrinter& aReportsPrinter, QWidget* aParent = nullptr);
    ~TReportPreviewForm() override;

    // The report to draw, set before showing; not owned (copied for each drawing).
    void SetReport(const TUserDefinedReport* aReport) { fReport = aReport; }
    // The stage of every box with an automatic stage (1 for a new window).
    void SetAutoStage(int aStage) { fAutoStage = aStage; }

    // Lays the report out again on a worker; the pages come when it is done.
    void DrawReport();
    bool IsDrawing() const { return fWorker.Running(); }

    TPagePreview& Preview() const { return *fPreview; }
    // Where the bands of the last finished drawing went.
    const std::vector<TReportPlacedBand>& PlacedBands() const { return fPlacedBands; }

protected:
    void showEvent(QShowEvent* aEvent) override;
    void done(int aResult) override;

private:
    struct TDrawing
    {
        std::shared_ptr<const TPageDocument> Document;
        std::vector<TReportPlacedBand> Bands;
    };

    QPrinter& fPrinter;
    const TUserDefinedReport* fReport = nullptr;
    int fAutoStage = 1;
    bool fAlreadyActivated = false;
    TPagePreview* fPreview;
    std::vector<TReportPlacedBand> fPlacedBands;
    TLayoutWorker<TDrawing> fWorker;
};
