/*
 * Runs one label design as a series of single-competitor print jobs. PrintAll wraps RunJobs: it
 * turns off the Start button and, when main-window services exist, the designer's printing while
 * the run lasts, and it turns a std::exception into an error message. RunJobs loads and checks the
 * design named in the edit and reads the job list through a snapshot connection. For each job it
 * then reloads the design, narrows it to one competitor ID and prints it through a stack-local
 * TLabelsPreviewForm. TRestoreOutputFileName keeps the printer's output file name across the loop,
 * in which each PDF job gets a file of its own.
 */
#include "output/labels/ui/PrintAllLabelsForm.h"

#include "core/base/Translations.h"
#include "core/db/FirebirdDBHelper.h"
#include "output/labels/LabelDesignFile.h"
#include "output/labels/Labels.h"
#include "output/labels/PrintAllLabels.h"
#include "output/labels/ui/LabelsPreviewForm.h"
#include "output/pages/SnapshotConnection.h"
#include "shell/ui/MainWindowServices.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// The printer's output file, put back whatever happens.
class TRestoreOutputFileName
{
public:
    explicit TRestoreOutputFileName(QPrinter& aPrinter)
        : fPrinter(aPrinter)
        , fFileName(aPrinter.outputFileName())
    {
    }
    ~TRestoreOutputFileName() { fPrinter.setOutputFileName(fFileName); }
    TRestoreOutputFileName(const TRestoreOutputFileName&) = delete;
    TRestoreOutputFileName& operator=(const TRestoreOutputFileName&) = delete;

    // The name as it was at construction, not the one currently set; the per-job PDF names are
    // built from it.
    const QString& FileName() const { return fFileName; }

private:
    QPrinter& fPrinter;
    QString fFileName;
};

} // namespace

TPrintAllLabelsForm::TPrintAllLabelsForm(QPrinter& aPrinter, QWidget* aParent)
    : QDialog(aParent)
    , fPrinter(aPrinter)
{
    setWindowTitle(QStringLiteral("PrintAllLabelsForm"));
    fFileNameEdit = new QLineEdit(QStringLiteral("aa"), this);
    fFileNameEdit->setObjectName(QStringLiteral("FileNameEdit"));
    fStartButton = new QPushButton(QStringLiteral("Start"), this);
    fStartButton->setObjectName(QStringLiteral("StartButton"));
    fStatus = new QLabel(QStringLiteral("Status"), this);
    fStatus->setObjectName(QStringLiteral("StatusLabel"));
    auto* note = new QPlainTextEdit(this);
    note->setObjectName(QStringLiteral("NoteMemo"));
    note->setReadOnly(true);
    note->setPlainText(
        QStringLiteral("1. Set the defaults of the printer (paper, tray) in the system's printer settings.\n"
                       "2. In the label design, sort by club ID and choose whether vacants are printed.\n"
                       "3. Choose the result-sheet printer in the finish-times window.\n"
                       "4. Type the file name of the label design, without a folder, in the box above."));

    auto* row = new QHBoxLayout;
    row->addWidget(fFileNameEdit, 1);
    row->addWidget(fStartButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(fStatus);
    layout->addWidget(note, 1);
    resize(480, 260);

    // The count PrintAll returns is dropped when the run starts from the button.
    connect(fStartButton, &QPushButton::clicked, this, [this] { PrintAll(); });
}

TPrintAllLabelsForm::TPrintAllLabelsForm(TMainWindowServices& aServices, QWidget* aParent)
    : TPrintAllLabelsForm(aServices.ResultSheetsPrinter(), aParent)
{
    fServices = &aServices;
}

TPrintAllLabelsForm::~TPrintAllLabelsForm() = default;

QString TPrintAllLabelsForm::StatusText() const
{
    return fStatus->text();
}

void TPrintAllLabelsForm::SetStatus(const QString& aText)
{
    fStatus->setText(aText);
    // The run loops on the GUI thread without returning to the event loop, so the label is
    // repainted at once; a queued update would show only at the end.
    fStatus->repaint();
}

int TPrintAllLabelsForm::PrintAll()
{
    // A second click cannot start another run while this one lasts.
    fStartButton->setEnabled(false);
    if (fServices)
        fServices->EnableDisablePrinting(false);
    int printed = 0;
    try {
        printed = RunJobs();
    } catch (const std::exception& e) {
        ShowErrorMessage(QString::fromUtf8(e.what()));
    }
    // Also reached after a caught std::exception, so printing is turned back on.
    if (fServices)
        fServices->EnableDisablePrinting(true);
    fStartButton->setEnabled(true);
    return printed;
}

int TPrintAllLabelsForm::RunJobs()
{
    // The name is checked by the reader: nothing outside the labels folder is read.
    const QString name = fFileNameEdit->text();
    // This first copy serves only the check and the job list; it is freed before the loop.
    auto design = std::make_unique<TLabelDesign>();
    if (!LoadLabelDesign(*design, name))
        return 0;
    // A non-empty text is the reason the design is refused.
    if (const QString refused = CheckPrintAllDesign(*design); !refused.isEmpty()) {
        ShowErrorMessage(refused);
        return 0;
    }
    TFirebirdManager* database = CompetitionDatabase;
    if (!database) {
        ShowErrorMessage(
            Tr(QStringLiteral("STR_NO_COMPETITION_OPEN"), QStringLiteral("No competition is open.")));
        return 0;
    }
    std::vector<TPrintAllJob> jobs;
    {
        const TSnapshotConnection connection(*database);
        jobs = PrintAllJobs(*design, *database, connection.Connection());
    }
    design.reset();

    const TRestoreOutputFileName restore(fPrinter);
    // Each job gets its own file only when the printer writes PDF and already has a file name;
    // otherwise every job goes to the printer as it is set.
    const bool pdf = fPrinter.outputFormat() == QPrinter::PdfFormat && !restore.FileName().isEmpty();
    const int total = int(jobs.size());
    int printed = 0;
    for (const TPrintAllJob& job : jobs) {
        // Shows the job about to print: with 3 jobs, "Printing 1 of 3" before the first job.
        SetStatus(QStringLiteral("Printing %1 of %2").arg(printed + 1).arg(total));
        // Reloaded for each job, because the preview takes ownership and is destroyed at the end
        // of each pass, and the fields below overwrite the loaded settings.
        auto jobDesign = std::make_unique<TLabelDesign>();
        if (!LoadLabelDesign(*jobDesign, name)) {
            SetStatus(PrintAllStoppedStatus(printed, total, 0));
            return printed;
        }
        // The print condition is ignored, and the one ID limits the sheet to this job's
        // competitor.
        jobDesign->ApplyPrintCondition = false;
        jobDesign->PrintType = ptPrintByID;
        jobDesign->ListOfIDsToPrint = { job.CompetitorID };
        jobDesign->OpenType = olptPrintResultSheet;
        if (pdf)
            fPrinter.setOutputFileName(PrintAllPdfFileName(restore.FileName(), job.Title));
        // The result sheets' printing path; the window and the design go when the job is done, so a
        // long run does not pile up windows waiting for the event loop to free them.
        TLabelsPreviewForm preview(fPrinter, fPrinter, this);
        preview.SetLabelDesign(std::move(jobDesign));
        preview.PrintTitle = job.Title;
        // Stage 1 is the stage used for boxes that have an automatic stage.
        if (!preview.PrintLabels(1)) {
            // The cause has been shown once; the next jobs would only repeat it.
            SetStatus(PrintAllStoppedStatus(printed, total, 1));
            return printed;
        }
        // Counts only jobs whose printing reported success.
        ++printed;
    }
    SetStatus(QStringLiteral("Finished..."));
    return printed;
}
