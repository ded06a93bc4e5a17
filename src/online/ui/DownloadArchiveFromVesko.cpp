/*
 * Builds the archive-download dialog and runs one TDownloadArchiveThread behind it. The start page
 * leads to the login page. There, Next saves the typed account to the program settings and hands
 * it, the archive database's name and the connection to the worker. The worker's signals update
 * the status label and progress bar, then end at GoToFinalStep or CancelFinalStep. reject and
 * CloseIfAsked share fCloseAsked, so a close during a download first cancels it and closes only
 * after the worker's last report.
 */
#include "online/ui/DownloadArchiveFromVesko.h"

#include "core/base/Globals.h"
#include "core/base/Variant.h"
#include "core/db/FirebirdDBHelper.h"
#include "online/DownloadArchiveThread.h"
#include "online/ui/OnlineDialogParts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

TDownloadArchiveFromVeskoForm::TDownloadArchiveFromVeskoForm(QWidget* aParent)
    : QDialog(aParent)
    , fConnection(std::make_unique<TVeskoConnection>())
    , fWorker(std::make_unique<TDownloadArchiveThread>())
{
    setObjectName(QStringLiteral("DownloadArchiveFromVeskoForm"));
    setWindowTitle(DownloadArchiveText("Caption", "Download archive from Vesko"));
    setModal(true);

    auto* start = new QWidget(this);
    start->setObjectName(QStringLiteral("StartSheet"));
    auto* startLayout = new QVBoxLayout(start);
    startLayout->addWidget(
        MakeHeading(DownloadArchiveText("StartSheetHeading", "Download archive from Vesko"), start));
    startLayout->addWidget(MakeParagraph("StartSheetText",
        DownloadArchiveText("StartSheetText",
            "The archive holds the competitors known to Vesko with their clubs, countries and chip numbers. "
            "When a chip that belongs to no entry is read, Quorva can create the competitor from the "
            "archive. Downloading replaces the whole archive with the current one from Vesko."),
        start));
    startLayout->addStretch(1);

    auto* login = new QWidget(this);
    login->setObjectName(QStringLiteral("LoginSheet"));
    fEmailEdit = new QLineEdit(login);
    fEmailEdit->setObjectName(QStringLiteral("EmailEdit"));
    fPasswordEdit = new QLineEdit(login);
    fPasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    fPasswordEdit->setEchoMode(QLineEdit::Password);
    // Every typed character is drawn as "*", whatever the style's own mask character.
    fPasswordEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    fStatusLabel = MakeParagraph("LoadingStatusLabel",
        DownloadArchiveText("LoadingStatusLabel", "Loading archive....please wait...."), login);
    // Shown by SetLoadingStatusLabel once a download starts or fails.
    fStatusLabel->hide();
    fProgressBar = new QProgressBar(login);
    fProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    // Percent scale shared by UpdateProgressBar and SetImportingTextToLabel.
    fProgressBar->setRange(0, 100);
    fProgressBar->hide();
    fCancelDownloadButton = new QPushButton(DownloadArchiveText("CancelDownloadButton", "Cancel"), login);
    fCancelDownloadButton->setObjectName(QStringLiteral("CancelDownloadButton"));
    fCancelDownloadButton->setAutoDefault(false);
    fCancelDownloadButton->hide();
    auto* form = new QFormLayout;
    form->addRow(DownloadArchiveText("EmailLabel", "Email:"), fEmailEdit);
    form->addRow(DownloadArchiveText("PasswordLabel", "Password:"), fPasswordEdit);
    auto* status = new QHBoxLayout;
    status->addWidget(fStatusLabel, 1);
    status->addWidget(fCancelDownloadButton);
    auto* loginLayout = new QVBoxLayout(login);
    loginLayout->addLayout(form);
    loginLayout->addLayout(status);
    loginLayout->addWidget(fProgressBar);
    loginLayout->addStretch(1);

    auto* final = new QWidget(this);
    final->setObjectName(QStringLiteral("FinalSheet"));
    auto* finalLayout = new QVBoxLayout(final);
    finalLayout->addWidget(
        MakeHeading(DownloadArchiveText("FinalSheetHeading", "Archive successfuly downloaded."), final));
    finalLayout->addStretch(1);

    // Pages are added in TPage order, so StartPage, LoginPage and FinalPage are the stack indices
    // 0, 1 and 2 that ShowPage sets.
    fPages = new QStackedWidget(this);
    fPages->setObjectName(QStringLiteral("PageControl"));
    fPages->addWidget(start);
    fPages->addWidget(login);
    fPages->addWidget(final);

    // autoDefault is off for every button, so a focused one doesn't take Enter from the default
    // Next.
    const auto button = [this](const char* aName, const QString& aText) {
        auto* b = new QPushButton(aText, this);
        b->setObjectName(QString::fromLatin1(aName));
        b->setAutoDefault(false);
        return b;
    };
    fBackButton = button("BackButton", DownloadArchiveText("BackButton", "< Back"));
    fNextButton = button("NextButton", DownloadArchiveText("NextButton", "Next >"));
    fCancelButton = button("CancelButton", DownloadArchiveText("CancelButton", "Cancel"));
    fCloseButton = button("CloseButton", DownloadArchiveText("CloseButton", "Close"));
    fNextButton->setDefault(true);
    // Close appears only on the final page, shown by GoToFinalStep.
    fCloseButton->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(fBackButton);
    buttons->addWidget(fNextButton);
    buttons->addSpacing(12);
    buttons->addWidget(fCancelButton);
    buttons->addWidget(fCloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fPages, 1);
    layout->addLayout(buttons);
    resize(520, 320);

    connect(fBackButton, &QPushButton::clicked, this, &TDownloadArchiveFromVeskoForm::BackButtonClick);
    connect(fNextButton, &QPushButton::clicked, this, &TDownloadArchiveFromVeskoForm::NextButtonClick);
    // Cancel goes through reject, so while a download runs it asks and waits just like Esc and the
    // close box.
    connect(fCancelButton, &QPushButton::clicked, this, &TDownloadArchiveFromVeskoForm::reject);
    connect(fCloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(fCancelDownloadButton, &QPushButton::clicked, this,
        &TDownloadArchiveFromVeskoForm::CancelDownloadButtonClick);

    using TForm = TDownloadArchiveFromVeskoForm;
    TDownloadArchiveThread* worker = fWorker.get();
    connect(worker, &TDownloadArchiveThread::SetDownloadingDataTextToLabel, this,
        &TForm::SetDownloadingDataTextToLabel);
    connect(worker, &TDownloadArchiveThread::SetImportingTextToLabel, this, &TForm::SetImportingTextToLabel);
    connect(worker, &TDownloadArchiveThread::UpdateProgressBar, this, &TForm::UpdateProgressBar);
    connect(worker, &TDownloadArchiveThread::GoToFinalStep, this, &TForm::GoToFinalStep);
    connect(worker, &TDownloadArchiveThread::CancelFinalStep, this, &TForm::CancelFinalStep);
    // Also leaves Back disabled, as ShowPage enables it only on the login page.
    ShowPage(StartPage);
}

TDownloadArchiveFromVeskoForm::~TDownloadArchiveFromVeskoForm() = default;

void TDownloadArchiveFromVeskoForm::SetConnection(const TVeskoConnection& aConnection)
{
    *fConnection = aConnection;
}

void TDownloadArchiveFromVeskoForm::showEvent(QShowEvent* aEvent)
{
    QDialog::showEvent(aEvent);
    // FormShow runs on the first show only, so hiding and showing the dialog again keeps the typed
    // account and the current page.
    if (!fShown) {
        fShown = true;
        FormShow();
    }
}

void TDownloadArchiveFromVeskoForm::FormShow()
{
    const auto settings = CurrentSettings();
    // Prefills the login page from the snapshot, which NextButtonClick updates before every
    // download.
    fEmailEdit->setText(settings->VeskoEmail);
    fPasswordEdit->setText(settings->VeskoPassword);
    ShowPage(StartPage);
}

void TDownloadArchiveFromVeskoForm::ShowPage(TPage aPage)
{
    fPages->setCurrentIndex(aPage);
    // Back has a target only on the login page; ShowPage disables it elsewhere.
    fBackButton->setEnabled(aPage == LoginPage);
}

void TDownloadArchiveFromVeskoForm::NextButtonClick()
{
    // A press while the download runs does nothing.
    if (fWorker->IsRunning())
        return;
    if (fPages->currentIndex() == StartPage) {
        // Hides the last error, if any, before the login page appears again.
        fStatusLabel->hide();
        ShowPage(LoginPage);
        return;
    }
    if (fPages->currentIndex() != LoginPage)
        return;
    const TVeskoAccount account { fEmailEdit->text(), fPasswordEdit->text() };
    // The account is stored before the download, whatever its outcome, so the next opening offers
    // it again.
    ChangeProgramSettings([&account](TSettings& aSettings) {
        aSettings.VeskoEmail = account.Email;
        // The flag stays set only if it was set and the typed password is empty: set plus "" stays
        // set, set plus "abc" clears it, and a cleared flag is never set here.
        aSettings.VeskoPasswordUnknown = aSettings.VeskoPasswordUnknown && account.Password.isEmpty();
        aSettings.VeskoPassword = account.Password;
    });
    // A retry starts the bar from 0 instead of the last attempt's value.
    fProgressBar->setValue(0);
    fNextButton->setEnabled(false);
    fBackButton->setEnabled(false);
    fCancelDownloadButton->show();
    // The inline Cancel download button replaces the main Cancel while the worker runs;
    // CancelFinalStep swaps them back.
    fCancelButton->hide();
    SetLoadingStatusLabel(
        DownloadArchiveText("STR_LOADING_ARCHIVE_DATA", "Loading archive data...please wait..."), false);
    fProgressBar->show();
    if (!ArchiveDatabase) {
        // The program opens the archive at start-up and ends without one; never reached there.
        CancelFinalStep(DownloadArchiveText("STR_ERROR_DOWNLOADING_DATA", "Error downloading data."));
        return;
    }
    // The worker receives the archive's database name, not the ArchiveDatabase object.
    fWorker->Start(account, ArchiveDatabase->DBName(), *fConnection);
}

void TDownloadArchiveFromVeskoForm::BackButtonClick()
{
    if (!fWorker->IsRunning() && fPages->currentIndex() == LoginPage)
        ShowPage(StartPage);
}

void TDownloadArchiveFromVeskoForm::CancelDownloadButtonClick()
{
    // Only asks the worker to stop; its report restores the buttons.
    fWorker->Cancel();
}

void TDownloadArchiveFromVeskoForm::SetLoadingStatusLabel(const QString& aText, bool aIsError)
{
    // aIsError picks the error look; the label is shown either way.
    ShowStatus(fStatusLabel, aText, aIsError);
    fStatusLabel->show();
}

void TDownloadArchiveFromVeskoForm::SetDownloadingDataTextToLabel()
{
    SetLoadingStatusLabel(
        DownloadArchiveText("STR_LOADING_ARCHIVE_DATA", "Loading archive data...please wait..."), false);
}

void TDownloadArchiveFromVeskoForm::SetImportingTextToLabel(int aImported, int aTotal)
{
    QString text = DownloadArchiveText("STR_IMPORTING_DATA_TO_DATABASE", "Importing data to database");
    // The count is added only once nonzero: 0 gives the bare text, 120 gives the text followed by
    // ": 120".
    if (aImported != 0)
        text += QStringLiteral(": ") + QString::number(aImported);
    fStatusLabel->setText(text);
    // Percent of the records imported, rounded: 2 of 3 gives 66.7, shown as 67; a total of 0 or
    // less gives 0.
    fProgressBar->setValue(aTotal > 0 ? int(RoundHalfEven(100.0 * aImported / aTotal)) : 0);
}

void TDownloadArchiveFromVeskoForm::UpdateProgressBar(int aPercent)
{
    fProgressBar->setValue(aPercent);
}

void TDownloadArchiveFromVeskoForm::GoToFinalStep()
{
    // Back and Next are hidden, so neither can leave the final page; Close becomes the default for
    // Enter.
    ShowPage(FinalPage);
    fBackButton->hide();
    fNextButton->hide();
    fCancelDownloadButton->hide();
    fCloseButton->show();
    fCloseButton->setDefault(true);
    // The archive was replaced before the organiser's close request took effect: the final page
    // says so.
    fCloseAsked = false;
}

void TDownloadArchiveFromVeskoForm::CancelFinalStep(const QString& aErrorText)
{
    SetLoadingStatusLabel(aErrorText, true);
    // Next and Back come back, so the organiser can retry or return to the start page.
    fNextButton->setEnabled(true);
    fBackButton->setEnabled(true);
    fCancelDownloadButton->hide();
    fCancelButton->show();
    fProgressBar->hide();
    // If a close was asked while the download ran, the window closes now that the worker has
    // reported.
    CloseIfAsked();
}

void TDownloadArchiveFromVeskoForm::reject()
{
    if (fCloseAsked)
        return; // already closing: waiting for the worker's report
    // A running download is not cut off by the close: after confirming, the worker is cancelled
    // and the window stays until its report.
    if (fWorker->IsRunning()) {
        if (!ConfirmCancelRunningTransfer(DownloadArchiveScope))
            return;
        fCloseAsked = true;
        fWorker->Cancel();
        return; // the worker's last report closes the window
    }
    QDialog::reject();
}

void TDownloadArchiveFromVeskoForm::CloseIfAsked()
{
    // Closes only after a close request, and only once the worker no longer runs.
    if (!fCloseAsked || fWorker->IsRunning())
        return;
    // Cleared first, so a reopened dialog's reject isn't ignored by the guard at its top.
    fCloseAsked = false;
    QDialog::reject();
}
