/*
 * Runs the window that controls the local HTTP server for results. The toolbar starts and stops
 * the server with a stage, a port and an address. A table logs each request the server serves, and
 * two tabs hold the settings of the scrolling and mobile results pages. The Apply buttons and
 * starting or stopping the server write their values into the program settings. Button states and
 * the status text follow the server's StateChanged signal. The window's place and size are
 * restored on its first show, and are saved with the log's column widths on close under one
 * properties name.
 */
#include "online/ui/ResultsHttpServer.h"

#include "core/base/Globals.h"
#include "core/base/Translations.h"
#include "core/base/biLogger.h"
#include "core/db/CompetitionData.h"
#include "online/LocalHttpServer.h"
#include "online/ui/ResultsHttpServerLog.h"
#include "shell/CompetitionNotifier.h"
#include "shell/ui/FormProperties.h"
#include "shell/ui/WindowTexts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString Scope = QStringLiteral("TResultsHttpServerForm");

// Every text of the window is looked up in Scope, and the English text passed beside each key is
// what is shown when no translation exists.
const TScopedTexts Text(Scope);

// Spins start at 0. Font sizes go up to 500, and delays go up to 3600000 ms, which is one hour.
QSpinBox* NewSpin(QWidget* aParent, int aMaximum)
{
    auto* spin = new QSpinBox(aParent);
    spin->setRange(0, aMaximum);
    return spin;
}

// The field shows a link that SetURLs builds. It can be selected and copied but not typed into.
QLineEdit* NewAddressField(QWidget* aParent)
{
    auto* field = new QLineEdit(aParent);
    field->setReadOnly(true);
    return field;
}

// "1.2.3.4", "[fe80::1]": an address as the host part of a link.
QString HostForLink(const QString& aAddress)
{
    return aAddress.contains(u':') ? u'[' + aAddress + u']' : aAddress;
}

// The port the edit holds: 1 to 65535, else nothing.
std::optional<int> PortOf(const QString& aText)
{
    // Surrounding spaces are ignored, so " 8081 " gives 8081. "0", "70000" and text the parser
    // rejects give nothing.
    const std::optional<int> port = ParseDecimalInt32(aText.trimmed());
    if (!port || *port < 1 || *port > 65535)
        return std::nullopt;
    return port;
}

// The key under which both the frame geometry and the log's column widths are stored.
const QString PropertiesName = QStringLiteral("ResultsHttpServer");

} // namespace

// The order of steps matters: BuildToolbar creates the window's QVBoxLayout, which is fetched
// further down, and BuildPages must create PageControl before the splitter takes it.
TResultsHttpServerForm::TResultsHttpServerForm(TLocalHttpServer& aServer, QWidget* aParent)
    : TMyForm(aParent)
    , fServer(aServer)
    , fLogModel(new TResultsHttpServerLogModel(this))
{
    // Each close frees the window. State is saved in closeEvent before that happens, so the next
    // opening starts from a new instance.
    setAttribute(Qt::WA_DeleteOnClose);
    fTexts = new TWindowTexts(this, Text);
    fTexts->WindowTitle(this, "Caption", "Results HTTP server");
    BuildToolbar();

    StatusLabel = new QLabel(this);
    LogGrid = new QTableView(this);
    LogGrid->setModel(fLogModel);
    LogGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LogGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    LogGrid->verticalHeader()->hide();
    LogGrid->horizontalHeader()->setStretchLastSection(true);
    LogGrid->setWordWrap(false);
    // These are default widths. RestoreColumnWidths at the end of the constructor replaces them
    // with any saved positive widths.
    LogGrid->setColumnWidth(TResultsHttpServerLogModel::TimeColumn, 150);
    LogGrid->setColumnWidth(TResultsHttpServerLogModel::IPColumn, 130);
    // New rows stay in sight while the log is followed at its end.
    connect(fLogModel, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
        const QScrollBar* bar = LogGrid->verticalScrollBar();
        fFollowLogEnd = bar->value() == bar->maximum();
    });
    connect(fLogModel, &QAbstractItemModel::rowsInserted, this, [this] {
        if (fFollowLogEnd)
            LogGrid->scrollToBottom();
    });

    BuildPages();
    // The status tells the server's state, the log's columns their titles, in the active language.
    fTexts->Add([this] {
        SetStatusLabel();
        // Emitting headerDataChanged over columns 0 to ColumnCount-1 makes the view ask the model
        // again for every column title.
        emit fLogModel->headerDataChanged(Qt::Horizontal, 0, TResultsHttpServerLogModel::ColumnCount - 1);
    });

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(LogGrid);
    splitter->addWidget(PageControl);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    // The log starts 380 pixels high and the tabs 300. The stretch factors give any extra height
    // to the log alone.
    splitter->setSizes({ 380, 300 });

    // This cast finds the layout that BuildToolbar set on the window. It would be null if
    // BuildToolbar had not run first.
    auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
    layout->addWidget(StatusLabel);
    layout->addWidget(splitter, 1);
    resize(760, 720);

    // The server can change state without a click, for example when stopping finishes, so the
    // buttons and status are refreshed on every report.
    connect(&fServer, &TLocalHttpServer::StateChanged, this, [this] {
        SetButtons();
        SetStatusLabel();
    });
    // Another competition may have other stages.
    if (TCompetitionNotifier* notifier = CompetitionNotifier()) {
        // With no stages the maximum stays at 1, so the range never becomes empty. QSpinBox pulls
        // its value down into the new range.
        const auto stages = [this] { StageSpin->setMaximum(std::max(1, GetNumberOfStages())); };
        connect(notifier, &TCompetitionNotifier::CompetitionOpened, this, stages);
        connect(notifier, &TCompetitionNotifier::CompetitionChanged, this, stages);
    }
    RestoreColumnWidths();
}

TResultsHttpServerForm::~TResultsHttpServerForm() = default;

void TResultsHttpServerForm::BuildToolbar()
{
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout();
    StartServerButton = new QPushButton(this);
    fTexts->WidgetText(StartServerButton, "StartServerButton", "Start server");
    StopServerButton = new QPushButton(this);
    fTexts->WidgetText(StopServerButton, "StopServerButton", "Stop server");
    StageSpin = new QSpinBox(this);
    fTexts->ToolTip(StageSpin, "StageSpin", "Stage");
    // The range is 1 to 1 until FormShow sets the maximum from the open competition's number of
    // stages.
    StageSpin->setRange(1, 1);
    StageSpin->setValue(1);
    // 8081 is the port shown when no running server supplies one.
    PortEdit = new QLineEdit(QStringLiteral("8081"), this);
    fTexts->ToolTip(PortEdit, "PortEdit", "Port");
    PortEdit->setMaximumWidth(80);
    AddressCombo = new QComboBox(this);
    fTexts->ToolTip(AddressCombo, "AddressCombo", "Address");
    FillAddresses();
    HelpButton = new QPushButton(this);
    fTexts->WidgetText(HelpButton, "HelpButton", "Help");
    CloseButton2 = new QPushButton(this);
    fTexts->WidgetText(CloseButton2, "CloseButton2", "Close");
    CloseButton2->setObjectName(QStringLiteral("CloseButton2"));
    bar->addWidget(StartServerButton);
    bar->addWidget(StopServerButton);
    bar->addWidget(StageSpin);
    bar->addWidget(PortEdit);
    bar->addWidget(AddressCombo);
    bar->addStretch(1);
    bar->addWidget(HelpButton);
    bar->addWidget(CloseButton2);
    layout->addLayout(bar);

    connect(StartServerButton, &QPushButton::clicked, this, &TResultsHttpServerForm::StartServerButtonClick);
    connect(StopServerButton, &QPushButton::clicked, this, &TResultsHttpServerForm::StopServerButtonClick);
    connect(PortEdit, &QLineEdit::textChanged, this, &TResultsHttpServerForm::PortEditCurChange);
    // A different address changes the links, so they are rebuilt.
    connect(AddressCombo, &QComboBox::currentIndexChanged, this, &TResultsHttpServerForm::SetURLs);
    connect(HelpButton, &QPushButton::clicked, this, &TResultsHttpServerForm::HelpButtonClick);
    connect(CloseButton2, &QPushButton::clicked, this, &TResultsHttpServerForm::CloseButton2Click);
}

void TResultsHttpServerForm::BuildPages()
{
    PageControl = new QTabWidget(this);

    auto* scrolling = new QWidget(PageControl);
    auto* scrollingForm = new QFormLayout(scrolling);
    ClassFontSizeSpin = NewSpin(scrolling, 500);
    NormalTextFontSizeSpin = NewSpin(scrolling, 500);
    ScrollDelaySpin = NewSpin(scrolling, 3600000);
    DelayOnStartSpin = NewSpin(scrolling, 3600000);
    DelayOnEndSpin = NewSpin(scrolling, 3600000);
    InverseColorsCheck = new QCheckBox(scrolling);
    fTexts->WidgetText(InverseColorsCheck, "InverseColorsCheck", "Inverse colors");
    ApplyScrollingResultsButton = new QPushButton(scrolling);
    fTexts->WidgetText(ApplyScrollingResultsButton, "ApplyScrollingResultsButton", "Apply");
    ScrollingURLEdit = NewAddressField(scrolling);
    fTexts->FormRow(scrollingForm, "ClassFontSizeLabel", "Class font size:", ClassFontSizeSpin);
    fTexts->FormRow(
        scrollingForm, "NormalTextFontSizeLabel", "Normal text font size:", NormalTextFontSizeSpin);
    fTexts->FormRow(scrollingForm, "ScrollDelayLabel", "Scroll delay (ms):", ScrollDelaySpin);
    fTexts->FormRow(scrollingForm, "DelayOnStartLabel", "Delay on start (ms):", DelayOnStartSpin);
    fTexts->FormRow(scrollingForm, "DelayOnEndLabel", "Delay on end (ms):", DelayOnEndSpin);
    scrollingForm->addRow(QString(), InverseColorsCheck);
    scrollingForm->addRow(QString(), ApplyScrollingResultsButton);
    scrollingForm->addRow(ScrollingURLEdit);
    PageControl->addTab(scrolling, QString());
    fTexts->TabText(PageControl, scrolling, "ScrollingResultsTab", "Scrolling results");

    auto* mobile = new QWidget(PageControl);
    auto* mobileLayout = new QVBoxLayout(mobile);
    MobileURLEdit = NewAddressField(mobile);
    ShowOverallInSecondRowCheck = new QCheckBox(mobile);
    fTexts->WidgetText(
        ShowOverallInSecondRowCheck, "ShowOverallInSecondRowCheck", "Show overall time in second row");
    TopHTMLCodeMemo = new QPlainTextEdit(mobile);
    BottomHTMLCodeMemo = new QPlainTextEdit(mobile);
    ApplyMobileResultsButton = new QPushButton(mobile);
    fTexts->WidgetText(ApplyMobileResultsButton, "ApplyMobileResultsButton", "Apply");
    auto* topLabel = new QLabel(mobile);
    fTexts->WidgetText(topLabel, "TopHTMLCodeLabel", "Additional HTML code on top:");
    auto* bottomLabel = new QLabel(mobile);
    fTexts->WidgetText(bottomLabel, "BottomHTMLCodeLabel", "Additional HTML code at the bottom:");
    mobileLayout->addWidget(MobileURLEdit);
    mobileLayout->addWidget(ShowOverallInSecondRowCheck);
    mobileLayout->addWidget(topLabel);
    mobileLayout->addWidget(TopHTMLCodeMemo);
    mobileLayout->addWidget(bottomLabel);
    mobileLayout->addWidget(BottomHTMLCodeMemo);
    mobileLayout->addWidget(ApplyMobileResultsButton, 0, Qt::AlignLeft);
    PageControl->addTab(mobile, QString());
    fTexts->TabText(PageControl, mobile, "MobileResultsTab", "Mobile results");

    connect(ApplyScrollingResultsButton, &QPushButton::clicked, this,
        &TResultsHttpServerForm::ApplyScrollingResultsButtonClick);
    connect(ApplyMobileResultsButton, &QPushButton::clicked, this,
        &TResultsHttpServerForm::ApplyMobileResultsButtonsClick);
}

void TResultsHttpServerForm::FillAddresses()
{
    // The first item's data is empty and stands for all interfaces, and its text is set in the
    // active language. ChosenAddress returns that empty string, which SetURLs shows as localhost.
    AddressCombo->addItem(QString(), QString());
    fTexts->Add([this] { AddressCombo->setItemText(0, fTexts->Text("AllInterfaces", "All interfaces")); });
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        const QString text = address.toString();
        // An address reported by more than one interface is listed once.
        if (AddressCombo->findData(text) < 0)
            AddressCombo->addItem(text, text);
    }
}

QString TResultsHttpServerForm::ChosenAddress() const
{
    return AddressCombo->currentData().toString();
}

void TResultsHttpServerForm::OnCommand(const TServedRequestInfo& aRequest)
{
    // Each served request becomes one row at the end of the log.
    fLogModel->Append(aRequest);
}

void TResultsHttpServerForm::showEvent(QShowEvent* aEvent)
{
    TMyForm::showEvent(aEvent);
    // Restoring and filling happen on the first show only, so showing the window again does not
    // reset what the organiser has edited.
    if (!fShown) {
        fShown = true;
        // The place and size belong to the frame, which the window has once it is shown.
        TFormProperties(PropertiesName).RestoreGeometry(*Frame());
        FormShow();
    }
}

void TResultsHttpServerForm::closeEvent(QCloseEvent* aEvent)
{
    // The geometry and widths are stored before the base class closes the window, and the window
    // is then deleted.
    SaveState();
    TMyForm::closeEvent(aEvent);
}

void TResultsHttpServerForm::FormShow()
{
    const std::shared_ptr<const TSettings> settings = CurrentSettings();
    StageSpin->setMaximum(std::max(1, GetNumberOfStages()));
    // A running server is shown as it serves: its stage, port and address.
    if (fServer.State() != TLocalHttpServer::TState::Inactive) {
        StageSpin->setValue(settings->LocalServerStage);
        PortEdit->setText(QString::number(fServer.Port() > 0 ? fServer.Port() : settings->LocalServerPort));
        // A stored address that no interface reports any more is added to the list, so it can
        // still be shown. The lookup is repeated because addItem may have just appended it.
        const int address = AddressCombo->findData(settings->LocalServerAddress);
        if (address < 0)
            AddressCombo->addItem(settings->LocalServerAddress, settings->LocalServerAddress);
        AddressCombo->setCurrentIndex(AddressCombo->findData(settings->LocalServerAddress));
    }
    SetStatusLabel();
    SetButtons();
    ClassFontSizeSpin->setValue(settings->ScrollingResultsClassNameFontSize);
    NormalTextFontSizeSpin->setValue(settings->ScrollingResultsNormalTextFontSize);
    ScrollDelaySpin->setValue(settings->ScrollingResultsScrollDelay);
    DelayOnStartSpin->setValue(settings->ScrollingResultsDelayOnStart);
    DelayOnEndSpin->setValue(settings->ScrollingResultsDelayOnEnd);
    InverseColorsCheck->setChecked(settings->ScrollingResultsInverseColors);
    ShowOverallInSecondRowCheck->setChecked(settings->MobileResultsShowOverallResultsInSecondRow);
    TopHTMLCodeMemo->setPlainText(settings->MobileResultsTopHTMLCode);
    BottomHTMLCodeMemo->setPlainText(settings->MobileResultsBottomHTMLCode);
    // The links are built last, because they depend on the port and address set above.
    SetURLs();
}

void TResultsHttpServerForm::SetURLs()
{
    const QString address = ChosenAddress();
    const QString root = QStringLiteral("http://")
        + (address.isEmpty() ? QStringLiteral("localhost") : HostForLink(address)) + u':'
        + PortEdit->text().trimmed();
    ScrollingURLEdit->setText(root + QStringLiteral("/ClassesForScrollingResults"));
    MobileURLEdit->setText(root);
}

void TResultsHttpServerForm::PortEditCurChange()
{
    SetURLs();
}

void TResultsHttpServerForm::StartServerButtonClick()
{
    const int stage = StageSpin->value();
    const std::optional<int> port = PortOf(PortEdit->text());
    const QString address = ChosenAddress();
    // The settings are stored before the start is tried, so the stage and address are kept even if
    // starting fails. An invalid port leaves the stored port unchanged.
    ChangeProgramSettings([&](TSettings& aSettings) {
        aSettings.LocalServerStage = stage;
        if (port)
            aSettings.LocalServerPort = *port;
        aSettings.LocalServerAddress = address;
    });
    // This text is the reason logged when the port is not valid. Otherwise the reason is whatever
    // Start leaves in it.
    QString reason = QStringLiteral("Port is not a number from 1 to 65535.");
    // Start is never called without a valid port.
    if (!port || !fServer.Start(*port, address, &reason)) {
        if (ProgramLogger)
            ProgramLogger->Error(QStringLiteral(" TResultsHttpServerForm.StartServerButtonClick: ") + reason);
        ShowErrorMessage(Tr(QStringLiteral("STR_ERROR_STARTING_SERVER"),
            QStringLiteral("Error occurred while starting server.")));
    }
    SetButtons();
    SetStatusLabel();
}

void TResultsHttpServerForm::StopServerButtonClick()
{
    const int stage = StageSpin->value();
    // Stopping stores only the stage, and the port and address stay as they were stored at start.
    ChangeProgramSettings([&](TSettings& aSettings) { aSettings.LocalServerStage = stage; });
    fServer.Stop();
    SetButtons();
    SetStatusLabel();
}

void TResultsHttpServerForm::SetButtons()
{
    const TLocalHttpServer::TState state = fServer.State();
    const bool inactive = state == TLocalHttpServer::TState::Inactive;
    StartServerButton->setEnabled(inactive);
    // While the server is stopping, neither Start nor Stop is enabled. Stage, port and address can
    // only be edited when the server is inactive.
    StopServerButton->setEnabled(state == TLocalHttpServer::TState::Active);
    StageSpin->setEnabled(inactive);
    PortEdit->setEnabled(inactive);
    AddressCombo->setEnabled(inactive);
}

void TResultsHttpServerForm::SetStatusLabel()
{
    // "Stopping" stays shown until StateChanged reports Inactive and this runs again.
    switch (fServer.State()) {
    case TLocalHttpServer::TState::Active:
        StatusLabel->setText(Tr(QStringLiteral("STR_STARTED"), QStringLiteral("Server is running.")));
        break;
    case TLocalHttpServer::TState::Stopping:
        StatusLabel->setText(Tr(QStringLiteral("STR_STOPPING"), QStringLiteral("Server is stopping...")));
        break;
    case TLocalHttpServer::TState::Inactive:
        StatusLabel->setText(Tr(QStringLiteral("STR_STOPPED"), QStringLiteral("Server is stopped.")));
        break;
    }
}

void TResultsHttpServerForm::ApplyScrollingResultsButtonClick()
{
    // The values are read into locals before ChangeProgramSettings runs the lambda that copies
    // them. Apply only stores settings and does not touch the server.
    const int classFont = ClassFontSizeSpin->value();
    const int normalFont = NormalTextFontSizeSpin->value();
    const int scrollDelay = ScrollDelaySpin->value();
    const int delayOnStart = DelayOnStartSpin->value();
    const int delayOnEnd = DelayOnEndSpin->value();
    const bool inverse = InverseColorsCheck->isChecked();
    ChangeProgramSettings([&](TSettings& aSettings) {
        aSettings.ScrollingResultsClassNameFontSize = classFont;
        aSettings.ScrollingResultsNormalTextFontSize = normalFont;
        aSettings.ScrollingResultsScrollDelay = scrollDelay;
        aSettings.ScrollingResultsDelayOnStart = delayOnStart;
        aSettings.ScrollingResultsDelayOnEnd = delayOnEnd;
        aSettings.ScrollingResultsInverseColors = inverse;
    });
}

void TResultsHttpServerForm::ApplyMobileResultsButtonsClick()
{
    const bool overall = ShowOverallInSecondRowCheck->isChecked();
    const QString top = TopHTMLCodeMemo->toPlainText();
    const QString bottom = BottomHTMLCodeMemo->toPlainText();
    ChangeProgramSettings([&](TSettings& aSettings) {
        aSettings.MobileResultsShowOverallResultsInSecondRow = overall;
        aSettings.MobileResultsTopHTMLCode = top;
        aSettings.MobileResultsBottomHTMLCode = bottom;
    });
}

void TResultsHttpServerForm::HelpButtonClick()
{
    emit HelpRequested(HelpTopic);
}

void TResultsHttpServerForm::CloseButton2Click()
{
    CloseWindow();
}

// --- Column widths; the place and size are the frame's

void TResultsHttpServerForm::RestoreColumnWidths()
{
    // The value holds one width per log column. A missing value gives an empty list, so the
    // default widths stay.
    const QVariantList widths
        = TFormProperties(PropertiesName).Value(QStringLiteral("ColumnWidths")).toList();
    // Entries beyond ColumnCount are ignored. Zero or non-numeric entries read as 0 and are
    // skipped, so those columns keep their defaults.
    for (int column = 0; column < widths.size() && column < TResultsHttpServerLogModel::ColumnCount; ++column)
        if (widths[column].toInt() > 0)
            LogGrid->setColumnWidth(column, widths[column].toInt());
}

void TResultsHttpServerForm::SaveState()
{
    TFormProperties properties(PropertiesName);
    // The geometry is taken from the frame, the same object that showEvent restores it to.
    properties.StoreGeometry(*Frame());
    QVariantList widths;
    for (int column = 0; column < TResultsHttpServerLogModel::ColumnCount; ++column)
        widths.append(LogGrid->columnWidth(column));
    properties.SetValue(QStringLiteral("ColumnWidths"), widths);
}
