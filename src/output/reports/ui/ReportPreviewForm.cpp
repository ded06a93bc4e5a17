/*
 * Draws a user-defined report into the page preview. DrawReport runs on the first showing and
 * again after each printer setup. It copies the report and page setup, then starts the layout
 * worker with a job that reads a snapshot of the competition, evaluates the report and lays it
 * out. The callbacks either put the resulting pages and placed bands into the preview, or clear it
 * and show the error. Closing cancels any running job before the geometry is stored.
 */
#include "output/reports/ui/ReportPreviewForm.h"

#include "core/base/Translations.h"
#include "core/db/FirebirdDBHelper.h"
#include "output/pages/PageFonts.h"
#include "output/pages/SnapshotConnection.h"
#include "output/pages/ui/PagePreview.h"
#include "output/pages/ui/PagePrinting.h"
#include "output/reports/UserDefinedReportEvaluation.h"
#include "shell/ui/FormProperties.h"

#include <QPrinter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString FormName = QStringLiteral("ReportPreview");

} // namespace

TReportPreviewForm::TReportPreviewForm(QPrinter& aReportsPrinter, QWidget* aParent)
    : QDialog(aParent)
    , fPrinter(aReportsPrinter)
    , fWorker(*this)
{
    RegisterPageFonts();
    setWindowTitle(TrIn(
        QStringLiteral("TReportPreviewForm"), QStringLiteral("Caption"), QStringLiteral("Report preview")));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    fPreview = new TPagePreview(this);
    fPreview->SetPrinter(&fPrinter);
    fPreview->SetLogContext(QStringLiteral("TReportPreviewForm"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fPreview);
    resize(900, 700);
    // Restored after the default size, so a stored geometry wins over 900x700.
    TFormProperties(FormName).RestoreGeometry(*this);

    connect(fPreview, &TPagePreview::CloseRequested, this, &QDialog::reject);
    // The paper may have changed: draw again whatever the organiser chose.
    connect(fPreview, &TPagePreview::PrinterSetupFinished, this, [this] { DrawReport(); });
}

TReportPreviewForm::~TReportPreviewForm() = default;

void TReportPreviewForm::showEvent(QShowEvent* aEvent)
{
    QDialog::showEvent(aEvent);
    if (fAlreadyActivated)
        return;
    fAlreadyActivated = true;
    // Once the window is painted.
    QTimer::singleShot(0, this, &TReportPreviewForm::DrawReport);
}

void TReportPreviewForm::done(int aResult)
{
    // Stops a running layout before the dialog finishes, so closing is never held up or refused.
    fWorker.Cancel();
    TFormProperties(FormName).StoreGeometry(*this);
    QDialog::done(aResult);
}

void TReportPreviewForm::DrawReport()
{
    if (!fReport)
        return;
    TFirebirdManager* database = CompetitionDatabase;
    if (!database) {
        ShowErrorMessage(
            Tr(QStringLiteral("STR_NO_COMPETITION_OPEN"), QStringLiteral("No competition is open.")));
        return;
    }
    // The job gets its own copy and only by-value captures, because it runs on the worker while
    // the form's report may change or go away.
    std::shared_ptr<const TUserDefinedReport> report = CopyUserDefinedReport(*fReport);
    const TReportPageSetup setup = ReportPageSetup(fPrinter);
    // Read here so the job never touches the form's members.
    const int stage = fAutoStage;
    const QString title = fReport->FileName;

    fPreview->SetBusy(true, Tr(QStringLiteral("STR_LOADING_DATA"), QStringLiteral("Loading data...")));
    TLayoutWorker<TDrawing>::TCallbacks callbacks;
    callbacks.PageStarted = [this](int aPage) {
        fPreview->SetStatusText(Tr(QStringLiteral("STR_GENERATING_PAGE"), QStringLiteral("Generating page"))
            + u' ' + QString::number(aPage));
    };
    // Takes over the bands and shows the finished document fitted to one whole page.
    callbacks.Done = [this](TDrawing& aDrawing) {
        fPlacedBands = std::move(aDrawing.Bands);
        fPreview->SetBusy(false);
        fPreview->SetDocument(aDrawing.Document);
        fPreview->SetZoom(fPreview->WholePageZoom());
    };
    // A failure also drops the bands and document of any earlier drawing, so PlacedBands never
    // describes pages that are no longer shown.
    callbacks.Failed = [this](const QString& aError) {
        fPlacedBands.clear();
        fPreview->SetBusy(false);
        fPreview->SetDocument(nullptr);
        ShowErrorMessage(aError);
    };
    fWorker.Start(
        [report, setup, database, stage, title](const TLayoutProgress& aProgress) {
            std::unique_ptr<TCompetition> snapshot;
            {
                // Scoped so the connection is given back as soon as the snapshot is read, before
                // the slower evaluation and layout.
                const TSnapshotConnection connection(*database);
                snapshot = LoadReportSnapshot(*report, *database, connection.Connection());
            }
            // A cancel made while the data was loading gets its chance to stop the job here,
            // before evaluation starts.
            aProgress.CheckCancelled();
            const TUserDefinedReportEvaluation evaluation
                = EvaluateUserDefinedReport(*report, *snapshot, stage);
            TReportLayout layout = LayoutUserDefinedReport(*report, evaluation, setup, aProgress);
            layout.Document.Title = title;
            TDrawing drawing;
            drawing.Document = std::make_shared<const TPageDocument>(std::move(layout.Document));
            drawing.Bands = std::move(layout.Bands);
            return drawing;
        },
        std::move(callbacks));
}
