/*
 * Builds the Vesko wizard window and ties it to the TVeskoWizardFlow state machine and four
 * workers. Each button press goes to fFlow, and ApplyState copies the resulting state onto pages,
 * buttons and labels. The action fFlow returns starts either the competition-list download or the
 * chosen operation. Workers report back through signals that update fFlow again. The reports that
 * end a step call CloseIfAsked, so a close requested during a transfer waits until no worker runs.
 * The account typed on the login page is stored in the program settings before the list download
 * starts.
 */
#include "online/ui/ImportCompetitionFromVeskoWizard.h"

#include "core/base/Globals.h"
#include "core/base/Translations.h"
#include "core/db/CompetitionData.h"
#include "core/db/FirebirdDBHelper.h"
#include "online/CompetitionDataImport.h"
#include "online/DownloadCompetitionDataThread.h"
#include "online/DownloadCompetitionsThread.h"
#include "online/UploadResultsThread.h"
#include "online/UploadStartTimesThread.h"
#include "online/ui/OnlineDialogParts.h"
#include "online/ui/VeskoCompetitionsModel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Translations in the wizard's scope, looked up by key with the design text as the second
// argument.
const TScopedTexts Text(VeskoWizardScope);

// Each page gets an object name matching its TVeskoWizardPage enumerator.
QWidget* Page(const char* aName, QWidget* aParent)
{
    auto* page = new QWidget(aParent);
    page->setObjectName(QString::fromLatin1(aName));
    return page;
}

// Created hidden; ApplyState and the status methods show it.
QLabel* StatusLabel(const char* aName, const QString& aDesignText, QWidget* aParent)
{
    auto* label = MakeParagraph(aName, aDesignText, aParent);
    label->hide();
    return label;
}

} // namespace

TImportCompetitionFromVeskoWizardForm::TImportCompetitionFromVeskoWizardForm(QWidget* aParent)
    : QDialog(aParent)
    , fConnection(std::make_unique<TVeskoConnection>())
    , fDownloadCompetitionsThread(std::make_unique<TDownloadCompetitionsThread>())
    , fDownloadCompetitionDataThread(std::make_unique<TDownloadCompetitionDataThread>())
    , fUploadStartTimesThread(std::make_unique<TUploadStartTimesThread>())
    , fUploadResultsThread(std::make_unique<TUploadResultsThread>())
{
    setObjectName(QStringLiteral("ImportCompetitionFromVeskoWizardForm"));
    setWindowTitle(Text("Caption", "Connect to Vesko"));
    setModal(true);

    // Pages are added in TVeskoWizardPage order, since ApplyState uses int(Page) as the stack
    // index; a new page must go at the same place in both.
    fPages = new QStackedWidget(this);
    fPages->setObjectName(QStringLiteral("PageControl"));
    fPages->addWidget(MakeStartSheet());
    fPages->addWidget(MakeStartImportSheet());
    fPages->addWidget(MakeImportDataSettingsSheet());
    fPages->addWidget(MakeStartUploadStartTimesSheet());
    fPages->addWidget(MakeStartUploadResultsSheet());
    fPages->addWidget(MakeLoginSheet());
    fPages->addWidget(MakeCompetitionsSheet());
    fPages->addWidget(MakeFinalSheet("FinalSheet", Text("FinalSheetHeading", "Data successfully imported."),
        Text("FinalSheetText",
            "Quorva will now open competition settings dialog. Please correct information which is not "
            "downloaded from Vesko (like first start).")));
    fPages->addWidget(MakeFinalSheet("FinalSheetUploadStartTimes",
        Text("FinalSheetUploadStartTimesHeading", "Data successfully uploaded."),
        Text("FinalSheetUploadStartTimesText",
            "Quorva has uploaded start times of competitors from your competition to Vesko online service. "
            "Please go there and check your start times.")));
    fPages->addWidget(MakeFinalSheet("FinalSheetUploadResults",
        Text("FinalSheetUploadResultsHeading", "Data successfully uploaded."),
        Text("FinalSheetUploadResultsText",
            "Quorva has uploaded results of your competition to Vesko online service. Please go there and "
            "check your results.")));

    // autoDefault is off, so a focused button doesn't take Enter from the default Next.
    const auto button = [this](const char* aName, const QString& aText) {
        auto* b = new QPushButton(aText, this);
        b->setObjectName(QString::fromLatin1(aName));
        b->setAutoDefault(false);
        return b;
    };
    fCloseButton = button("CloseButton", Text("CloseButton", "Close"));
    fBackButton = button("BackButton", Text("BackButton", "< Back"));
    fNextButton = button("NextButton", Text("NextButton", "Next >"));
    fCancelButton = button("CancelButton", Text("CancelButton", "Cancel"));
    fNextButton->setDefault(true);

    // The wizard's picture: a band in the program's colour beside the pages.
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setFixedWidth(120);
    picture->setAutoFillBackground(true);
    QPalette band = picture->palette();
    band.setColor(QPalette::Window, QColor(0x2f, 0x6f, 0xa8));
    picture->setPalette(band);

    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addWidget(fPages, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(fCloseButton);
    buttons->addWidget(fBackButton);
    buttons->addWidget(fNextButton);
    buttons->addSpacing(12);
    buttons->addWidget(fCancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(640, 420);

    // Close is visible only on the final pages, after the operation has finished.
    connect(fCloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(
        fBackButton, &QPushButton::clicked, this, &TImportCompetitionFromVeskoWizardForm::BackButtonClick);
    connect(
        fNextButton, &QPushButton::clicked, this, &TImportCompetitionFromVeskoWizardForm::NextButtonClick);
    // Cancel goes through reject, so while a worker runs it confirms and waits just like Esc and
    // the close box.
    connect(fCancelButton, &QPushButton::clicked, this, &TImportCompetitionFromVeskoWizardForm::reject);
    // These inline buttons exist only because MakeLoginSheet and MakeCompetitionsSheet ran above;
    // the connections must follow the page building.
    connect(fCancelDownloadCompetitionsButton, &QPushButton::clicked, this,
        &TImportCompetitionFromVeskoWizardForm::CancelDownloadCompetitionsButtonClick);
    connect(fCancelDownloadCompetitionDataButton, &QPushButton::clicked, this,
        &TImportCompetitionFromVeskoWizardForm::CancelDownloadCompetitionDataButtonClick);

    using TForm = TImportCompetitionFromVeskoWizardForm;
    // The list worker reports a status text, the downloaded competitions or an error text.
    TDownloadCompetitionsThread* list = fDownloadCompetitionsThread.get();
    connect(
        list, &TDownloadCompetitionsThread::SetImportingTextToLabel, this, &TForm::SetImportingTextToLabel);
    connect(list, &TDownloadCompetitionsThread::GoToCompetitionSelectionStep, this,
        &TForm::GoToCompetitionSelectionStep);
    connect(
        list, &TDownloadCompetitionsThread::CancelNextStepFromLogin, this, &TForm::CancelNextStepFromLogin);
    TDownloadCompetitionDataThread* data = fDownloadCompetitionDataThread.get();
    connect(data, &TDownloadCompetitionDataThread::SetImportingTextToLabel, this,
        &TForm::SetImportingTextToLabel);
    // Only the data download reports progress; the upload workers connect just their two end
    // reports below.
    connect(data, &TDownloadCompetitionDataThread::UpdateProgressBar, this, &TForm::UpdateProgressBar);
    connect(data, &TDownloadCompetitionDataThread::GoToFinalStep, this, &TForm::GoToFinalStep);
    connect(data, &TDownloadCompetitionDataThread::CancelNextStepFromSelectCompetition, this,
        &TForm::CancelNextStepFromSelectCompetition);
    for (TUploadReportThread* upload : std::initializer_list<TUploadReportThread*> {
             static_cast<TUploadReportThread*>(fUploadStartTimesThread.get()), fUploadResultsThread.get() }) {
        connect(upload, &TUploadReportThread::GoToFinalStep, this, &TForm::GoToFinalStep);
        connect(upload, &TUploadReportThread::CancelNextStepFromSelectCompetition, this,
            &TForm::CancelNextStepFromSelectCompetition);
    }
    // Shows the initial state: start page, Back disabled, Next enabled, Close hidden.
    ApplyState();
}

TImportCompetitionFromVeskoWizardForm::~TImportCompetitionFromVeskoWizardForm() = default;

void TImportCompetitionFromVeskoWizardForm::SetConnection(const TVeskoConnection& aConnection)
{
    *fConnection = aConnection;
}

QWidget* TImportCompetitionFromVeskoWizardForm::MakeStartSheet()
{
    QWidget* page = Page("StartSheet", this);
    fDownloadCompetitionDataRadio
        = new QRadioButton(Text("DownloadCompetitionDataRadio", "Download competition data"), page);
    fDownloadCompetitionDataRadio->setObjectName(QStringLiteral("DownloadCompetitionDataRadio"));
    // The import is the default choice; NextButtonClick also falls back to it when neither upload
    // radio is checked.
    fDownloadCompetitionDataRadio->setChecked(true);
    fUploadStartTimesRadio = new QRadioButton(Text("UploadStartTimesRadio", "Upload start times"), page);
    fUploadStartTimesRadio->setObjectName(QStringLiteral("UploadStartTimesRadio"));
    fUploadResultsRadio = new QRadioButton(Text("UploadResultsRadio", "Upload results"), page);
    fUploadResultsRadio->setObjectName(QStringLiteral("UploadResultsRadio"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(MakeHeading(Text("StartSheetHeading", "Connection with Vesko"), page));
    layout->addSpacing(12);
    layout->addWidget(fDownloadCompetitionDataRadio);
    layout->addWidget(fUploadStartTimesRadio);
    layout->addWidget(fUploadResultsRadio);
    layout->addStretch(1);
    return page;
}

QWidget* TImportCompetitionFromVeskoWizardForm::MakeStartImportSheet()
{
    QWidget* page = Page("StartImportSheet", this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(MakeHeading(Text("StartImportSheetHeading", "Import competition from Vesko"), page));
    layout->addWidget(MakeParagraph("StartImportText",
        Text("StartImportText",
            "In this wizard you can import your entries from Vesko. You can only import competitions if you "
            "have persmission to administer certain competition on Vesko. It is best if you do this import "
            "into a blank competition, just after you create a new competition."),
        page));
    layout->addWidget(MakeParagraph("StartImportNote",
        Text("StartImportNote",
            "Note: All your data for this competition in Quorva will be deleted and overwritten with data "
            "from Vesko"),
        page));
    layout->addStretch(1);
    return page;
}

QWidget* TImportCompetitionFromVeskoWizardForm::MakeImportDataSettingsSheet()
{
    QWidget* page = Page("ImportDataSettingsSheet", this);
    fMarkRentChipCheck = new QCheckBox(
        Text("MarkRentChipCheck", "Set \"Rented chip\" to competitors without chip number"), page);
    fMarkRentChipCheck->setObjectName(QStringLiteral("MarkRentChipCheck"));
    auto* payment = new QGroupBox(Text("PaymentGroup", "Payment"), page);
    fUseClubPaymentsRadio = new QRadioButton(Text("UseClubPaymentsRadio", "Use club payments"), payment);
    fUseClubPaymentsRadio->setObjectName(QStringLiteral("UseClubPaymentsRadio"));
    // Club payments are the default; StartOperation picks PaidStatus only when the other radio is
    // checked.
    fUseClubPaymentsRadio->setChecked(true);
    fUsePaidStatusRadio = new QRadioButton(
        Text("UsePaidStatusRadio", "Use 'Paid' status on Vesko and set paid amount in Quorva"), payment);
    fUsePaidStatusRadio->setObjectName(QStringLiteral("UsePaidStatusRadio"));
    auto* paymentLayout = new QVBoxLayout(payment);
    paymentLayout->addWidget(fUseClubPaymentsRadio);
    paymentLayout->addWidget(fUsePaidStatusRadio);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(MakeHeading(Text("ImportDataSettingsSheetHeading", "Download data settings"), page));
    layout->addWidget(fMarkRentChipCheck);
    layout->addWidget(payment);
    layout->addStretch(1);
    return page;
}

QWidget* TImportCompetitionFromVeskoWizardForm::MakeStartUploadStartTimesSheet()
{
    QWidget* page = Page("StartUploadStartTimesSheet", this);
    fUploadVacantsStartTimesCheck
        = new QCheckBox(Text("UploadVacantsStartTimesCheck", "Upload vacants"), page);
    fUploadVacantsStartTimesCheck->setObjectName(QStringLiteral("UploadVacantsStartTimesCheck"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(MakeHeading(Text("StartUploadStartTimesSheetHeading", "Upload start times"), page));
    layout->addWidget(MakeParagraph("UploadStartTimesText1",
        Text("UploadStartTimesText1",
            "In this wizard you can upload start times of competitors in your "
            "competition to Vesko."),
        page));
    layout->addWidget(MakeParagraph("UploadStartTimesText2",
        Text("UploadStartTimesText2",
            "This is an easy way for competitors to check their start times online."),
        page));
    layout->addWidget(fUploadVacantsStartTimesCheck);
    layout->addStretch(1);
    return page;
}

QWidget* TImportCompetitionFromVeskoWizardForm::MakeStartUploadResultsSheet()
{
    QWidget* page = Page("StartUploadResultsSheet", this);
    fUploadResultsStageSpin = new QSpinBox(page);
    fUploadResultsStageSpin->setObjectName(QStringLiteral("UploadResultsStageSpin"));
    // Stays 1..1 until FormShow widens it to the competition's number of stages.
    fUploadResultsStageSpin->setRange(1, 1);
    fUploadSplitTimesCheck = new QCheckBox(Text("UploadSplitTimesCheck", "Upload split times"), page);
    fUploadSplitTimesCheck->setObjectName(QStringLiteral("UploadSplitTimesCheck"));
    auto* stage = new QHBoxLayout;
    stage->addWidget(
        MakeParagraph("UploadResultsStageLabel",
            Text("UploadResultsStageLabel",
                "Last finished stage (results will be uploaded for stages up to and including this "
                "one):"),
            page),
        1);
    stage->addWidget(fUploadResultsStageSpin);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(MakeHeading(Text("StartUploadResultsSheetHeading", "Upload results"), page));
    layout->addWidget(MakeParagraph("UploadResultsText1",
        Text("UploadResultsText1", "In this wizard you can upload results of your competition to Vesko."),
        page));
    layout->addWidget(MakeParagraph("UploadResultsText2",
        Text("UploadResultsText2",
            "This is an easiest way for competitors to check their results after competition."),
        page));
    layout->addLayout(stage);
    layout->addWidget(fUploadSplitTimesCheck);
    layout->addStretch(1);
    return page;
}

QWidget* TImportCompetitionFromVeskoWizardForm::MakeLoginSheet()
{
    QWidget* page = Page("LoginSheet", this);
    fEmailEdit = new QLineEdit(page);
    fEmailEdit->setObjectName(QStringLiteral("EmailEdit"));
    fPasswordEdit = new QLineEdit(page);
    fPasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    fPasswordEdit->setEchoMode(QLineEdit::Password);
    // Every typed character is drawn as "*", whatever the style's own mask character.
    fPasswordEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    fLoginStatusLabel = StatusLabel("LoginStatusLabel", Text("LoginStatusLabel", "Status"), page);
    fCancelDownloadCompetitionsButton
        = new QPushButton(Text("CancelDownloadCompetitionsButton", "Cancel"), page);
    fCancelDownloadCompetitionsButton->setObjectName(QStringLiteral("CancelDownloadCompetitionsButton"));
    fCancelDownloadCompetitionsButton->setAutoDefault(false);
    fCancelDownloadCompetitionsButton->hide();
    auto* form = new QFormLayout;
    form->addRow(Text("EmailLabel", "Email:"), fEmailEdit);
    form->addRow(Text("PasswordLabel", "Password:"), fPasswordEdit);
    auto* status = new QHBoxLayout;
    status->addWidget(fLoginStatusLabel, 1);
    status->addWidget(fCancelDownloadCompetitionsButton);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(MakeParagraph("LoginHint",
        Text("LoginHint", "Input your login information for Vesko and press 'Next' button."), page));
    layout->addLayout(status);
    layout->addStretch(1);
    return page;
}

QWidget* TImportCompetitionFromVeskoWizardForm::MakeCompetitionsSheet()
{
    QWidget* page = Page("CompetitionsSheet", this);
    // The model has the window as its parent; StartOperation reads the selected row's competition
    // from it.
    fCompetitions = new TVeskoCompetitionsModel(this);
    fCompetitionsGridView = new QTableView(page);
    fCompetitionsGridView->setObjectName(QStringLiteral("CompetitionsGridView"));
    fCompetitionsGridView->setModel(fCompetitions);
    fCompetitionsGridView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fCompetitionsGridView->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One whole row at a time, so the first selected row in StartOperation is the chosen
    // competition.
    fCompetitionsGridView->setSelectionMode(QAbstractItemView::SingleSelection);
    fCompetitionsGridView->setSortingEnabled(false);
    fCompetitionsGridView->verticalHeader()->hide();
    QHeaderView* header = fCompetitionsGridView->horizontalHeader();
    header->setSectionsMovable(false);
    // Columns keep fixed widths except column 1, which takes the rest; columns 0 and 2 get 70
    // pixels.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->resizeSection(0, 70);
    header->resizeSection(2, 70);
    fLoadingDataStatusLabel
        = StatusLabel("LoadingDataStatusLabel", Text("LoadingDataStatusLabel", "Status"), page);
    fCancelDownloadCompetitionDataButton
        = new QPushButton(Text("CancelDownloadCompetitionDataButton", "Cancel"), page);
    fCancelDownloadCompetitionDataButton->setObjectName(
        QStringLiteral("CancelDownloadCompetitionDataButton"));
    fCancelDownloadCompetitionDataButton->setAutoDefault(false);
    fCancelDownloadCompetitionDataButton->hide();
    // Hidden until an import starts; uploads keep it hidden.
    fProgressBar = new QProgressBar(page);
    fProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    fProgressBar->setRange(0, 100);
    fProgressBar->hide();
    auto* status = new QHBoxLayout;
    status->addWidget(fLoadingDataStatusLabel, 1);
    status->addWidget(fCancelDownloadCompetitionDataButton);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(fCompetitionsGridView, 1);
    layout->addWidget(MakeParagraph("SelectCompetitionHint",
        Text("SelectCompetitionHint", "Select competition and press 'Next' button."), page));
    layout->addLayout(status);
    layout->addWidget(fProgressBar);
    return page;
}

QWidget* TImportCompetitionFromVeskoWizardForm::MakeFinalSheet(
    const char* aName, const QString& aHeading, const QString& aText)
{
    // Shared by the three final pages; aName tells them apart as object names.
    QWidget* page = Page(aName, this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(MakeHeading(aHeading, page));
    layout->addWidget(MakeParagraph("FinalText", aText, page));
    layout->addStretch(1);
    return page;
}

void TImportCompetitionFromVeskoWizardForm::showEvent(QShowEvent* aEvent)
{
    QDialog::showEvent(aEvent);
    // FormShow runs on the first show only, so showing the wizard again keeps its page and typed
    // values.
    if (!fShown) {
        fShown = true;
        FormShow();
    }
}

// Prefills the login from the settings snapshot, which StartLogin updates before every list
// download.
void TImportCompetitionFromVeskoWizardForm::FormShow()
{
    const auto settings = CurrentSettings();
    fEmailEdit->setText(settings->VeskoEmail);
    fPasswordEdit->setText(settings->VeskoPassword);
    // One entry per stage, never below 1: 3 stages give 1..3, none gives 1..1; the value starts at
    // 1.
    fUploadResultsStageSpin->setRange(1, std::max(1, GetNumberOfStages()));
    fUploadResultsStageSpin->setValue(1);
    ApplyState();
}

// Copies every flag of the state onto the widgets; each change of fFlow in this file is followed
// by a call here.
void TImportCompetitionFromVeskoWizardForm::ApplyState()
{
    const TVeskoWizardState& s = fFlow.State();
    fPages->setCurrentIndex(int(s.Page));
    fCloseButton->setVisible(s.CloseVisible);
    fBackButton->setVisible(s.BackVisible);
    fBackButton->setEnabled(s.BackEnabled);
    fNextButton->setVisible(s.NextVisible);
    fNextButton->setEnabled(s.NextEnabled);
    fCancelButton->setVisible(s.CancelVisible);
    fCancelDownloadCompetitionsButton->setVisible(s.CancelDownloadCompetitionsVisible);
    fLoginStatusLabel->setVisible(s.LoginStatusVisible);
    fCancelDownloadCompetitionDataButton->setVisible(s.CancelDownloadCompetitionDataVisible);
    fLoadingDataStatusLabel->setVisible(s.LoadingDataStatusVisible);
    fProgressBar->setVisible(s.ProgressBarVisible);
    // Close becomes the default only once shown, so Enter closes the final page.
    if (s.CloseVisible)
        fCloseButton->setDefault(true);
}

void TImportCompetitionFromVeskoWizardForm::NextButtonClick()
{
    // Read on every press, but fFlow uses it only on the start page.
    const TVeskoOperationType chosen = fUploadStartTimesRadio->isChecked() ? otUploadStartTimes
        : fUploadResultsRadio->isChecked()                                 ? otUploadResults
                                                                           : otImportData;
    // Used only on the competitions page, where an empty selection makes Next do nothing.
    const bool rowSelected = fCompetitionsGridView->selectionModel()->hasSelection();
    const TVeskoWizardAction action = fFlow.Next(chosen, rowSelected);
    // The state reaches the window before the worker starts, so Next and Back are already disabled
    // when its first report arrives.
    ApplyState();
    // Only the login and competitions pages return an action; other presses just change the page.
    if (action == TVeskoWizardAction::StartLogin)
        StartLogin();
    else if (action == TVeskoWizardAction::StartOperation)
        StartOperation();
}

void TImportCompetitionFromVeskoWizardForm::BackButtonClick()
{
    // Back never starts a worker, so applying the state is all that follows.
    fFlow.Back();
    ApplyState();
}

void TImportCompetitionFromVeskoWizardForm::StartLogin()
{
    const TVeskoAccount account { fEmailEdit->text(), fPasswordEdit->text() };
    // Kept whatever the outcome, so the next opening offers them again; the password leaves the
    // program's memory only for the desktop secret store.
    ChangeProgramSettings([&account](TSettings& aSettings) {
        aSettings.VeskoEmail = account.Email;
        // The flag stays set only if it was set and the typed password is empty; once a password
        // is typed it is cleared.
        aSettings.VeskoPasswordUnknown = aSettings.VeskoPasswordUnknown && account.Password.isEmpty();
        aSettings.VeskoPassword = account.Password;
    });
    // Shows the loading text; an error later replaces it through CancelNextStepFromLogin.
    SetLoginStatusLabel(false);
    fDownloadCompetitionsThread->Start(account, *fConnection);
}

// Reads the chosen competition and options from the widgets and starts the worker for fFlow's
// operation; called only after Next returned StartOperation.
void TImportCompetitionFromVeskoWizardForm::StartOperation()
{
    const QModelIndexList rows = fCompetitionsGridView->selectionModel()->selectedRows();
    // Next starts the operation only with a selected row; with an empty selection, row 0's
    // competition is used.
    const std::int32_t competitionID = fCompetitions->Competition(rows.isEmpty() ? 0 : rows.first().row()).ID;
    const TVeskoAccount account { fEmailEdit->text(), fPasswordEdit->text() };
    // Each attempt starts the bar from 0.
    fProgressBar->setValue(0);
    SetDownloadingDataStatusLabel(false);
    if (!CompetitionDatabase) {
        // The command is offered only with a competition open; should it ever close meanwhile, say so.
        CancelNextStepFromSelectCompetition(Text("STR_ERROR_DOWNLOADING_DATA", "Error downloading data."));
        return;
    }
    // Workers get the competition database by name.
    const QString database = CompetitionDatabase->DBName();
    // The operation chosen the last time Next left the start page.
    switch (fFlow.OperationType()) {
    case otImportData: {
        TImportOptions options;
        options.MarkRentChip = fMarkRentChipCheck->isChecked();
        options.Payments
            = fUsePaidStatusRadio->isChecked() ? TPaymentImport::PaidStatus : TPaymentImport::ClubPayments;
        // The import options come from the settings page: the rented-chip box and the payment
        // radio.
        fDownloadCompetitionDataThread->Start(account, competitionID, options, database, *fConnection);
        break;
    }
    case otUploadStartTimes:
    case otUploadResults: {
        const bool results = fFlow.OperationType() == otUploadResults;
        TUploadOptions options;
        options.Account = account;
        options.CompetitionID = competitionID;
        // The box stands on the start-times page; the result upload reads it all the same.
        options.UploadVacants = fUploadVacantsStartTimesCheck->isChecked();
        // Start times always cover every stage, at least 1, so 3 stages give 3; results stop at
        // the spin value.
        options.LastStage = results ? fUploadResultsStageSpin->value() : std::max(1, GetNumberOfStages());
        // Split times go only with results; the box is ignored for start times.
        options.UploadSplitTimes = results && fUploadSplitTimesCheck->isChecked();
        options.DatabaseName = database;
        // Only one of the two upload workers starts, chosen by the operation.
        if (results)
            fUploadResultsThread->Start(options, *fConnection);
        else
            fUploadStartTimesThread->Start(options, *fConnection);
        break;
    }
    }
}

void TImportCompetitionFromVeskoWizardForm::CancelDownloadCompetitionsButtonClick()
{
    // Only asks the list worker to stop; its report restores the page.
    fDownloadCompetitionsThread->Cancel();
}

void TImportCompetitionFromVeskoWizardForm::CancelDownloadCompetitionDataButtonClick()
{
    // The operation workers are checked in order and the first running one is cancelled; fFlow
    // starts only one operation at a time.
    if (fDownloadCompetitionDataThread->IsRunning())
        fDownloadCompetitionDataThread->Cancel();
    else if (fUploadStartTimesThread->IsRunning())
        fUploadStartTimesThread->Cancel();
    else if (fUploadResultsThread->IsRunning())
        fUploadResultsThread->Cancel();
}

void TImportCompetitionFromVeskoWizardForm::SetLoginStatusLabel(bool aIsError)
{
    // The error text is fErrorText, which the cancel reports store before calling this.
    ShowStatus(fLoginStatusLabel,
        aIsError ? fErrorText : Text("STR_LOADING_COMPETITIONS", "Loading competitions. Please wait...."),
        aIsError);
    fLoginStatusLabel->show();
}

void TImportCompetitionFromVeskoWizardForm::SetDownloadingDataStatusLabel(bool aIsError)
{
    // fErrorText is the default, used only for an error; otherwise the text depends on the
    // operation.
    QString text = fErrorText;
    if (!aIsError) {
        switch (fFlow.OperationType()) {
        case otImportData:
            text = Text("STR_LOADING_COMPETITION_DATA", "Loading competition data. Please wait...");
            break;
        case otUploadStartTimes:
            text = Text("STR_UPLOADING_START_TIMES", "Uploading start times. Please wait...");
            break;
        case otUploadResults:
            text = Text("STR_UPLOADING_RESULTS", "Uploading results. Please wait...");
            break;
        }
    }
    ShowStatus(fLoadingDataStatusLabel, text, aIsError);
    fLoadingDataStatusLabel->show();
}

void TImportCompetitionFromVeskoWizardForm::SetImportingTextToLabel()
{
    // Only the text changes; visibility stays as ApplyState set it.
    fLoadingDataStatusLabel->setText(
        Text("STR_IMPORTING_DATA_TO_DATABASE", "Importing data into database..."));
}

void TImportCompetitionFromVeskoWizardForm::GoToCompetitionSelectionStep(
    const QList<TCompetitionParseHelper>& aCompetitions)
{
    // The grid is filled before the page is shown, so the list is there when the competitions page
    // appears.
    fCompetitions->SetCompetitions(aCompetitions);
    fFlow.GoToCompetitionSelectionStep();
    ApplyState();
    // A close asked during the list download ends the window here, now that the worker has
    // reported.
    CloseIfAsked();
}

void TImportCompetitionFromVeskoWizardForm::CancelNextStepFromLogin(const QString& aErrorText)
{
    // Stored first, since SetLoginStatusLabel reads it.
    fErrorText = aErrorText;
    fFlow.CancelNextStepFromLogin();
    SetLoginStatusLabel(true);
    ApplyState();
    CloseIfAsked();
}

void TImportCompetitionFromVeskoWizardForm::GoToFinalStep()
{
    fFlow.GoToFinalStep();
    ApplyState();
    // The operation was done before the organiser's close request took effect: the final page
    // says so, and Close ends the window as after any success.
    fCloseAsked = false;
}

void TImportCompetitionFromVeskoWizardForm::CancelNextStepFromSelectCompetition(const QString& aErrorText)
{
    // Stored first, since SetDownloadingDataStatusLabel reads it.
    fErrorText = aErrorText;
    fFlow.CancelNextStepFromSelectCompetition();
    SetDownloadingDataStatusLabel(true);
    ApplyState();
    CloseIfAsked();
}

void TImportCompetitionFromVeskoWizardForm::UpdateProgressBar(int aPercent)
{
    // Percent on the bar's 0..100 range.
    fProgressBar->setValue(aPercent);
}

bool TImportCompetitionFromVeskoWizardForm::AnyWorkerRunning() const
{
    // reject and CloseIfAsked use this because the window doesn't track which worker is active.
    return fDownloadCompetitionsThread->IsRunning() || fDownloadCompetitionDataThread->IsRunning()
        || fUploadStartTimesThread->IsRunning() || fUploadResultsThread->IsRunning();
}

// Esc, the close box and the Cancel button all end here.
void TImportCompetitionFromVeskoWizardForm::reject()
{
    if (fCloseAsked)
        return; // already closing: waiting for the worker's report
    // After confirming, all four workers are asked to stop, and the window stays open until a
    // report calls CloseIfAsked.
    if (AnyWorkerRunning()) {
        if (!ConfirmCancelRunningTransfer(VeskoWizardScope))
            return;
        fCloseAsked = true;
        fDownloadCompetitionsThread->Cancel();
        fDownloadCompetitionDataThread->Cancel();
        fUploadStartTimesThread->Cancel();
        fUploadResultsThread->Cancel();
        return; // the worker's last report closes the window
    }
    QDialog::reject();
}

void TImportCompetitionFromVeskoWizardForm::CloseIfAsked()
{
    // Closes only after a close request, and only once no worker runs.
    if (!fCloseAsked || AnyWorkerRunning())
        return;
    // Cleared first, so a reopened wizard's reject isn't ignored by the guard at its top.
    fCloseAsked = false;
    QDialog::reject();
}
