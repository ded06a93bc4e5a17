/*
 * Lays out a label design into a page document for the open competition, then either shows it in
 * the embedded page preview or prints it or writes a PDF straight away. The preview path,
 * DrawLabels, gives fWorker a shared pointer from CopyLabelDesign rather than fLabelDesign, and
 * the worker's callbacks drive the preview's busy state, status text and document. The in-place
 * paths run LayoutInPlace on the calling thread. Both paths call PreparePrinter first, so the
 * printer picked by the design's OpenType gets its paper from the design before layout.
 * fLabelDesign points either at a caller's design or at fOwnedDesign, and FinishPrintAndExit drops
 * both before the window deletes itself.
 */
#include "output/labels/ui/LabelsPreviewForm.h"

#include "core/base/Translations.h"
#include "core/base/Variant.h"
#include "core/base/biLogger.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/ui/PrinterFunctions.h"
#include "output/pages/PageFonts.h"
#include "output/pages/SnapshotConnection.h"
#include "output/pages/ui/PagePreview.h"
#include "output/pages/ui/PagePrinting.h"
#include "shell/ui/FormProperties.h"
#include "shell/ui/MainWindowServices.h"

#include <QPrinter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString FormName = QStringLiteral("LabelsPreview");
const QString ClassName = QStringLiteral("TLabelsPreviewForm");

QString NoLabelsMessage()
{
    return Tr(QStringLiteral("STR_NO_LABELS_TO_PRINT"),
        QStringLiteral("There are no labels to print: no competitor or club passes the print condition."));
}

// Loads the job through a pooled query's connection and lays it out.
TPageDocument LoadAndLayOut(TFirebirdManager& aDatabase, const TLabelDesign& aDesign, int aAutoStage,
    int aPages, const QString& aTitle, const TLayoutProgress& aProgress)
{
    TLabelJob job(aDesign, aAutoStage, aPages);
    {
        // The connection lives only for the load; leaving the block releases it before the layout,
        // which works on the loaded job alone.
        const TSnapshotConnection connection(aDatabase);
        job.Load(aDatabase, connection.Connection());
    }
    // A cancel that arrived during loading stops here, before any page is laid out.
    aProgress.CheckCancelled();
    return LayoutLabels(aDesign, job, aTitle, aProgress);
}

} // namespace

TLabelsPreviewForm::TLabelsPreviewForm(
    QPrinter& aLabelsPrinter, QPrinter& aResultSheetsPrinter, QWidget* aParent)
    : QDialog(aParent)
    , fLabelsPrinter(aLabelsPrinter)
    , fResultSheetsPrinter(aResultSheetsPrinter)
    , fWorker(*this)
{
    // Fonts are registered before the preview exists, so the first layout can already use them.
    RegisterPageFonts();
    setWindowTitle(TrIn(ClassName, QStringLiteral("Caption"), QStringLiteral("Labels preview")));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    fPreview = new TPagePreview(this);
    fPreview->SetLogContext(ClassName);
    fPreview->SetPdfFileName(TPagePreview::TPdfFileName::PdfExtension);
    fPreview->SetZoom(50);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fPreview);
    resize(900, 700);
    // Restored after the default resize, so a stored geometry wins over 900 by 700.
    TFormProperties(FormName).RestoreGeometry(*this);

    connect(fPreview, &TPagePreview::CloseRequested, this, &QDialog::reject);
    // After printer setup the sheets are drawn again for the printer as it now stands.
    connect(fPreview, &TPagePreview::PrinterSetupFinished, this, [this] { DrawLabels(); });
}

TLabelsPreviewForm::TLabelsPreviewForm(TMainWindowServices& aServices, QWidget* aParent)
    : TLabelsPreviewForm(aServices.LabelsPrinter(), aServices.ResultSheetsPrinter(), aParent)
{
}

TLabelsPreviewForm::~TLabelsPreviewForm() = default;

void TLabelsPreviewForm::SetLabelDesign(TLabelDesign* aDesign)
{
    // Any design owned so far is freed first; the raw pointer is never owned here.
    fOwnedDesign.reset();
    fLabelDesign = aDesign;
    // With no design the preview gets no printer.
    fPreview->SetPrinter(aDesign ? &ChosenPrinter() : nullptr);
}

void TLabelsPreviewForm::SetLabelDesign(std::unique_ptr<TLabelDesign> aDesign)
{
    // The raw setter resets fOwnedDesign, so ownership is taken only after it; in the other order
    // the new design would be deleted at once.
    SetLabelDesign(aDesign.get());
    fOwnedDesign = std::move(aDesign);
}

QPrinter& TLabelsPreviewForm::ChosenPrinter() const
{
    // With no design this is the labels printer.
    return fLabelDesign && fLabelDesign->OpenType == olptPrintResultSheet ? fResultSheetsPrinter
                                                                          : fLabelsPrinter;
}

// Dereferences fLabelDesign, so a design must be set. Paper sides are the design's values divided
// by 10 and rounded half to even, height before width: PaperHeight 2975 gives 297.5, which rounds
// to 298.
QPrinter& TLabelsPreviewForm::PreparePrinter()
{
    QPrinter& printer = ChosenPrinter();
    SetPrinterPaper(printer, fLabelDesign->Orientation == lpoLandscape, UserDefinedPaperSize,
        int(RoundHalfEven(fLabelDesign->PaperHeight / 10.0)),
        int(RoundHalfEven(fLabelDesign->PaperWidth / 10.0)));
    fPreview->SetPrinter(&printer);
    return printer;
}

QString TLabelsPreviewForm::JobTitle() const
{
    return PrintTitle.isEmpty() ? QStringLiteral("Quorva") : PrintTitle;
}

void TLabelsPreviewForm::showEvent(QShowEvent* aEvent)
{
    QDialog::showEvent(aEvent);
    // The preview draws itself only on the first show; print-and-exit mode never draws here,
    // because PrintLabels does the work.
    if (fAlreadyActivated || IsJustPrintAndExit)
        return;
    fAlreadyActivated = true;
    // A full preview waits a moment, so the window is up before the work starts.
    QTimer::singleShot(NumberOfPreviewPages == -1 ? 500 : 0, this, &TLabelsPreviewForm::DrawLabels);
}

// Stops any running layout before the geometry is stored and the dialog closes.
void TLabelsPreviewForm::done(int aResult)
{
    fWorker.Cancel();
    TFormProperties(FormName).StoreGeometry(*this);
    QDialog::done(aResult);
}

// Logs only when a program logger exists; the message box is shown either way.
void TLabelsPreviewForm::Failed(const QString& aError)
{
    if (ProgramLogger)
        ProgramLogger->FatalError(ClassName + QStringLiteral(".DrawLabels: Error = ") + aError);
    ShowErrorMessage(aError);
}

// Stage, page count and title are read here and captured by value, so the worker's lambda reads
// none of the form's members.
void TLabelsPreviewForm::DrawLabels()
{
    if (!fLabelDesign)
        return;
    TFirebirdManager* database = CompetitionDatabase;
    if (!database) {
        ShowErrorMessage(
            Tr(QStringLiteral("STR_NO_COMPETITION_OPEN"), QStringLiteral("No competition is open.")));
        return;
    }
    PreparePrinter();
    std::shared_ptr<const TLabelDesign> design = CopyLabelDesign(*fLabelDesign);
    const int stage = AutoStage;
    const int pages = NumberOfPreviewPages;
    const QString title = JobTitle();

    fPreview->SetBusy(true, Tr(QStringLiteral("STR_LOADING_DATA"), QStringLiteral("Loading data...")));
    TLayoutWorker<std::shared_ptr<const TPageDocument>>::TCallbacks callbacks;
    callbacks.PageStarted = [this](int aPage) {
        fPreview->SetStatusText(Tr(QStringLiteral("STR_GENERATING_PAGE"), QStringLiteral("Generating page"))
            + u' ' + QString::number(aPage));
    };
    // Busy is cleared before the finished document is handed to the preview.
    callbacks.Done = [this](std::shared_ptr<const TPageDocument>& aDocument) {
        fPreview->SetBusy(false);
        fPreview->SetDocument(aDocument);
    };
    // An error also clears the preview's document, so no sheets from an earlier run stay on
    // screen.
    callbacks.Failed = [this](const QString& aError) {
        fPreview->SetBusy(false);
        fPreview->SetDocument(nullptr);
        Failed(aError);
    };
    fWorker.Start(
        [design, database, stage, pages, title](const TLayoutProgress& aProgress) {
            return std::make_shared<const TPageDocument>(
                LoadAndLayOut(*database, *design, stage, pages, title, aProgress));
        },
        std::move(callbacks));
}

// Runs with an empty progress, so nothing reports pages and nothing cancels. Any std::exception
// becomes a shown error and a null result. Like PreparePrinter, it needs fLabelDesign set.
std::unique_ptr<TPageDocument> TLabelsPreviewForm::LayoutInPlace()
{
    TFirebirdManager* database = CompetitionDatabase;
    if (!database) {
        ShowErrorMessage(
            Tr(QStringLiteral("STR_NO_COMPETITION_OPEN"), QStringLiteral("No competition is open.")));
        return nullptr;
    }
    PreparePrinter();
    try {
        return std::make_unique<TPageDocument>(
            LoadAndLayOut(*database, *fLabelDesign, AutoStage, NumberOfPreviewPages, JobTitle(), {}));
    } catch (const std::exception& e) {
        Failed(QString::fromUtf8(e.what()));
    }
    return nullptr;
}

bool TLabelsPreviewForm::ExportAsPDFOrPrint()
{
    if (!fLabelDesign)
        return false;
    const std::unique_ptr<TPageDocument> document = LayoutInPlace();
    bool done = false;
    // A null document means the error was already shown, so there is nothing to add.
    if (!document) {
    } else if (document->PageCount() == 0) {
        ShowMessage(TMsgDlgType::mtInformation, NoLabelsMessage());
    } else if (fLabelDesign->OpenType == olptExportPDF) {
        const TPageOutputResult result = WritePageDocumentPdf(*document, PdfFileName);
        ShowPageOutputResult(result, true, ClassName + QStringLiteral(".ExportAsPDFOrPrint"));
        done = result.Done();
    } else {
        const TPageOutputResult result = PrintPageDocument(*document, ChosenPrinter());
        ShowPageOutputResult(result, false, ClassName + QStringLiteral(".ExportAsPDFOrPrint"));
        done = result.Done();
    }
    // Once a design is set, the window is hidden whatever the outcome.
    hide();
    return done;
}

bool TLabelsPreviewForm::PrintLabels(int aStage)
{
    // Set before the layout, because LayoutInPlace reads AutoStage.
    AutoStage = aStage;
    bool done = false;
    if (fLabelDesign) {
        const std::unique_ptr<TPageDocument> document = LayoutInPlace();
        // An empty layout only informs; done stays false.
        if (document && document->PageCount() == 0) {
            ShowMessage(TMsgDlgType::mtInformation, NoLabelsMessage());
        } else if (document) {
            const TPageOutputResult result = PrintPageDocument(*document, ChosenPrinter());
            ShowPageOutputResult(result, false, ClassName + QStringLiteral(".PrintLabels"));
            done = result.Done();
        }
    }
    // Print-and-exit finishes even when there was no design or the printing failed, so the window
    // never stays alive.
    if (IsJustPrintAndExit)
        FinishPrintAndExit();
    return done;
}

void TLabelsPreviewForm::FinishPrintAndExit()
{
    // The design pointers are cleared at once; the window itself is deleted later, from the event
    // loop.
    fLabelDesign = nullptr;
    fOwnedDesign.reset();
    hide();
    deleteLater();
}
