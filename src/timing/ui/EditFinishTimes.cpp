/*
 * The finish desk window holds a ribbon of toggles, the stage's competitors in a grid, a list of
 * readout lines, a manual input panel and an errors buffer panel. Cards from the station reader
 * and remote downloads go to the readout processor, and manual input goes through its panel. The
 * processor calls back into the window through the TReadoutProcessorWindow methods to ask
 * questions, reload a competitor's row, add lines and process result sheets. Ribbon toggles are
 * written to program settings as they change. The layout is restored on first show and stored at
 * close. Reader, downloads and queries are released when the competition closes.
 */
#include "timing/ui/EditFinishTimes.h"

#include "core/base/Globals.h"
#include "core/base/TimeFormatting.h"
#include "core/base/Translations.h"
#include "core/base/biLogger.h"
#include "core/db/CompetitionData.h"
#include "core/db/FirebirdDBHelper.h"
#include "shell/CompetitionNotifier.h"
#include "shell/MainCommands.h"
#include "shell/WindowPlacement.h"
#include "shell/ui/DataGrid.h"
#include "shell/ui/FormProperties.h"
#include "shell/ui/MainWindowServices.h"
#include "shell/ui/RibbonColours.h"
#include "shell/ui/RibbonGroup.h"
#include "shell/ui/WindowFrame.h"
#include "shell/ui/WindowTexts.h"
#include "timing/ErrorsBufferThread.h"
#include "timing/FinishTimesCompetitors.h"
#include "timing/ManualInput.h"
#include "timing/QueryTransaction.h"
#include "timing/RemoteReadouts.h"
#include "timing/RentedChips.h"
#include "timing/ui/ChooseComPort.h"
#include "timing/ui/ManualInputPanel.h"
#include "timing/ui/ReadoutBufferPanel.h"
#include "timing/ui/ReadoutListModel.h"
#include "timing/ui/ReadoutNameCell.h"
#include "timing/ui/RemoteReadoutSettings.h"
#include "timing/ui/ResultSheetsSettings.h"
#include "timing/ui/UnknownChipNumber.h"
#include "timing/ui/UnsyncControlQuestion.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QRegion>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QTime>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace {

// The shared competitor dialog opened on one competitor to edit, over the desk.
TCompetitorDialogRequest EditRequest(int aCompetitorID, QWidget* aDesk)
{
    TCompetitorDialogRequest request;
    request.OpenType = 1;
    request.RecordID = aCompetitorID;
    request.Owner = aDesk;
    return request;
}

// Some of aFrame is on one of the screens there are now.
bool OnAScreen(const QRect& aFrame)
{
    // The frame counts as on a screen if it overlaps at least one pixel of any screen's available
    // area. An empty or invalid rectangle overlaps nothing, so it gives false.
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
        [&](const QScreen* aScreen) { return aScreen->availableGeometry().intersects(aFrame); });
}

// All of aFrame is on the screens there are now, inside their available areas: no part of it, the
// title bar least of all, is off a screen or under a panel.
bool WhollyOnScreens(const QRect& aFrame)
{
    // The available areas of all screens are joined into one region. Whatever of the frame is left
    // after subtracting it sticks out. A frame spanning two side-by-side screens still counts as
    // whole when each part lies inside its screen.
    QRegion available;
    for (const QScreen* screen : QGuiApplication::screens())
        available += screen->availableGeometry();
    return QRegion(aFrame).subtracted(available).isEmpty();
}

// Keeps the readout processor from working while a dialog of the window is open: a card that
// arrives meanwhile is stored at once and processed when the dialog has closed.
class THeldReadouts
{
public:
    explicit THeldReadouts(TReadoutProcessor& aProcessor)
        : fProcessor(aProcessor)
    {
        // Hold in the constructor and Release in the destructor pair up on every way out of the
        // scope, including an early return after a cancelled dialog and an exception.
        fProcessor.Hold();
    }
    ~THeldReadouts() { fProcessor.Release(); }
    THeldReadouts(const THeldReadouts&) = delete;
    THeldReadouts& operator=(const THeldReadouts&) = delete;

private:
    TReadoutProcessor& fProcessor;
};

// The label designer's printing is switched off while a result sheet prints, on every path.
class TPrintingOff
{
public:
    explicit TPrintingOff(TMainWindowServices& aServices)
        : fServices(aServices)
    {
        fServices.EnableDisablePrinting(false);
    }
    ~TPrintingOff() { fServices.EnableDisablePrinting(true); }
    TPrintingOff(const TPrintingOff&) = delete;
    TPrintingOff& operator=(const TPrintingOff&) = delete;

private:
    TMainWindowServices& fServices;
};

QPixmap ReaderPixmap(bool aOn)
{
    // The reader status icon is drawn at 16 by 16 pixels on a transparent background: a green
    // circle when connected, a grey one otherwise.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(60, 60, 60));
    painter.setBrush(aOn ? QColor(40, 170, 60) : QColor(170, 170, 170));
    painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    return pixmap;
}

QAction* Toggle(TWindowTexts& aTexts, QObject* aParent, const char* aKey, const char* aText, bool aChecked)
{
    auto* action = new QAction(aParent);
    aTexts.ActionText(action, aKey, aText);
    action->setCheckable(true);
    action->setChecked(aChecked);
    return action;
}

void LogRemote(const QString& aText)
{
    // With no program logger, remote readout messages are dropped.
    if (ProgramLogger)
        ProgramLogger->Error(aText);
}

QString TextOf(const char* aKey, const char* aText)
{
    return Tr(QString::fromLatin1(aKey), QString::fromLatin1(aText));
}

} // namespace

TEditFinishTimesForm::TEditFinishTimesForm(TMainWindowServices& aServices, QWidget* aParent)
    : TMyForm(aParent)
    , fServices(aServices)
    , fProcessor(*this)
    , fResultSheets([this](const QList<int>& aIDs) { return PrintLabel(aIDs); })
{
    // The object name is also the key under which RestoreLayout and StoreLayout keep the window's
    // layout.
    setObjectName(PropertiesName);
    fTexts = new TWindowTexts(this, TScopedTexts());
    fTexts->WindowTitle(this, "STR_EDIT_FINISH_TIMES", "Edit finish times");
    // Without an open competition database both queries stay null, and FillRunnersGrid and
    // ReloadCompetitor then return without loading anything.
    if (CompetitionDatabase) {
        fQuery = CompetitionDatabase->GetFirebirdQueryObject(nullptr, true, true);
        fRowQuery = CompetitionDatabase->GetFirebirdQueryObject(nullptr, true, true);
    }
    // The reader gets the stored port now. OpenReader sets it again from the settings just before
    // opening.
    fReader.SetPortName(CurrentSettings()->SIPort);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    CreateRibbon();
    layout->addWidget(Ribbon);
    CreateLists();
    layout->addWidget(MainSplitter, 1);
    auto* status = new QHBoxLayout;
    FilterStatus = new QLabel;
    FilterStatus->setFixedWidth(150);
    FilterStatus->setAutoFillBackground(true);
    FilterStatus->setFrameShape(QFrame::StyledPanel);
    status->addWidget(FilterStatus);
    MessageStatus = new QLabel;
    QFont bold = MessageStatus->font();
    bold.setBold(true);
    MessageStatus->setFont(bold);
    QPalette red = MessageStatus->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    MessageStatus->setPalette(red);
    status->addWidget(MessageStatus, 1);
    ReaderStatusIcon = new QLabel;
    status->addWidget(ReaderStatusIcon);
    layout->addLayout(status);
    // The menus need RunnersGrid and ReadoutView, so they are built after CreateLists. The status
    // icon must exist before SetReaderStatusImage paints it.
    CreateMenus();
    ConnectReader();
    SetReaderStatusImage(TReaderStatus::rsOff);
    // On a language change the status bar, the reader tooltip, the readout headers and the
    // competitor column titles are rebuilt.
    fTexts->Add([this] { LanguageChanged(); });

    // A change of spool clears the earlier consent to lose it, so AskToLoseSpool asks again about
    // the new contents.
    fResultSheets.SpoolChanged = [this] {
        fSpoolMayBeLost = false;
        RefreshSpooledButtonCaption();
    };
    RefreshSpooledButtonCaption();
    connect(&RemoteTimer, &QTimer::timeout, this, &TEditFinishTimesForm::ReadFromServerNow);
    // Without a notifier the window never hears of the competition closing.
    if (TCompetitionNotifier* notifier = CompetitionNotifier())
        connect(notifier, &TCompetitionNotifier::CompetitionClosing, this,
            &TEditFinishTimesForm::CompetitionClosing);
    resize(1100, 720);
}

TEditFinishTimesForm::~TEditFinishTimesForm()
{
    // The timer stops first so no download starts while the running ones are cancelled and
    // deleted. A QPointer that is already null makes that delete do nothing.
    RemoteTimer.stop();
    StopWorkers();
    for (const QPointer<TRemoteReadoutDownloader>& download : fDownloads)
        delete download.data();
    // The layout is stored here only for a window that was shown but never went through
    // closeEvent, which stores it itself.
    if (fShown && !fClosing)
        StoreLayout();
}

QWidget* CreateEditFinishTimesForm(TMainWindowServices& aServices)
{
    return new TEditFinishTimesForm(aServices);
}

// ---- building ----

void TEditFinishTimesForm::CreateRibbon()
{
    const auto settings = CurrentSettings();
    Ribbon = new QWidget(this);
    Ribbon->setObjectName(QStringLiteral("Ribbon"));
    FollowRibbonColours(*Ribbon, fServices);
    auto* ribbon = new QHBoxLayout(Ribbon);
    ribbon->setContentsMargins(0, 0, 0, 0);
    TWindowTexts& texts = *fTexts;

    // Each ribbon group is a titled group widget with a toolbar. The group widget is kept so the
    // group can be hidden as a whole later.
    auto [interfaceGroup, interfaceBar] = RibbonGroup(texts, ribbon, "STR_INTERFACE", "Interface");
    InterfaceGroup = interfaceGroup;
    RefreshAction = interfaceBar->addAction(QString());
    texts.ActionText(RefreshAction, "STR_REFRESH", "Refresh");
    AutoScrollAction
        = Toggle(texts, this, "STR_AUTO_SCROLL", "Auto scroll", settings->EditFinishTimesAutoScroll);
    interfaceBar->addAction(AutoScrollAction);
    ManualInputAction = Toggle(texts, this, "STR_MANUAL_INPUT_PANEL", "Manual input panel",
        settings->EditFinishTimesShowManualInputPanel);
    AutoSetFinishTypeAction = Toggle(texts, this, "STR_AUTO_SET_FINISH_TYPE", "Automatically set finish type",
        settings->EditFinishTimesAutoSetFinishType);
    texts.ToolTip(AutoSetFinishTypeAction, "STR_AUTO_SET_FINISH_TYPE_HINT",
        "Automatically set finish type to last used in manual input");
    auto* manualMenu = new QMenu(this);
    manualMenu->addAction(AutoSetFinishTypeAction);
    ManualInputAction->setMenu(manualMenu);
    interfaceBar->addAction(ManualInputAction);
    // With MenuButtonPopup, the button itself switches the panel while its arrow opens the menu
    // holding the auto-set option.
    if (auto* button = qobject_cast<QToolButton*>(interfaceBar->widgetForAction(ManualInputAction)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    ErrorsBufferAction = Toggle(
        texts, this, "STR_ERRORS_BUFFER", "Errors buffer", settings->EditFinishTimesShowErrorsBuffer);
    interfaceBar->addAction(ErrorsBufferAction);
    SilentReadAction
        = Toggle(texts, this, "STR_SILENT_READ", "Silent read", settings->EditFinishTimesSilentRead);
    interfaceBar->addAction(SilentReadAction);
    ClearFilterAction = interfaceBar->addAction(QString());
    texts.ActionText(ClearFilterAction, "STR_CLEAR_FILTER", "Clear filter");

    auto [comGroup, comBar] = RibbonGroup(texts, ribbon, "STR_COM_PORT", "COM port");
    ComPortGroup = comGroup;
    ComPortSelectionAction = comBar->addAction(QString());
    texts.ActionText(ComPortSelectionAction, "STR_COM_PORT_SELECTION", "COM port selection");
    OpenReaderAction = comBar->addAction(QString());
    texts.ActionText(OpenReaderAction, "STR_OPEN_SI_READER", "Open SI reader");

    auto [stageGroup, stageBar] = RibbonGroup(texts, ribbon, "STR_STAGE", "Stage");
    StageGroup = stageGroup;
    StageSpin = new QSpinBox;
    // The stage range stays 1 to 1 until FormShow learns the number of stages.
    StageSpin->setRange(1, 1);
    // Moved by its arrows only: a half-typed number would reload the lists on every key.
    StageSpin->findChild<QLineEdit*>()->setReadOnly(true);
    stageBar->addWidget(StageSpin);

    auto [sheetsGroup, sheetsBar] = RibbonGroup(texts, ribbon, "STR_RESULT_SHEETS", "Result sheets");
    ResultSheetsGroup = sheetsGroup;
    ResultSheetsTypeCombo = new QComboBox;
    // Each item carries its result sheet type as data. FormShow selects by that data and the
    // settings store currentData. The language callback below sets the captions by index 0 to 2,
    // so it must follow this order.
    for (const int type : { int(rstNone), int(rstSpool), int(rstAutomatic) })
        ResultSheetsTypeCombo->addItem(QString(), type);
    texts.Add([&texts, combo = ResultSheetsTypeCombo] {
        combo->setItemText(0, texts.Text("STR_RESULT_SHEETS_NONE", "None"));
        combo->setItemText(1, texts.Text("STR_RESULT_SHEETS_SPOOL", "Spool"));
        combo->setItemText(2, texts.Text("STR_RESULT_SHEETS_AUTO", "Automatic"));
    });
    sheetsBar->addWidget(ResultSheetsTypeCombo);
    ResultSheetsSettingsAction = sheetsBar->addAction(QString());
    texts.ActionText(ResultSheetsSettingsAction, "STR_RESULT_SHEET_SETTINGS", "Result sheet settings");
    const auto sheetToggle
        = [&](const char* aKey, const char* aText, const char* aHintKey, const char* aHint, bool aChecked) {
              QAction* action = Toggle(texts, this, aKey, aText, aChecked);
              texts.ToolTip(action, aHintKey, aHint);
              sheetsBar->addAction(action);
              return action;
          };
    PrintFromChipReadoutAction = sheetToggle("STR_SHEETS_CHIP", "Chip", "STR_PRINT_SHEETS_CHIP_READOUTS",
        "Print result sheets for chip readouts", settings->EditFinishTimesPrintResultSheetsFromChipReadout);
    PrintFromManualInputAction = sheetToggle("STR_SHEETS_MANUAL", "Manual", "STR_PRINT_SHEETS_MANUAL_INPUT",
        "Print result sheets for manual input", settings->EditFinishTimesPrintResultSheetsFromManualnput);
    PrintFromErrorsBufferAction = sheetToggle("STR_SHEETS_BUFFER", "Buffer", "STR_PRINT_SHEETS_ERRORS_BUFFER",
        "Print result sheets from errors buffer", settings->EditFinishTimesPrintResultSheetsFromErrorsBuffer);
    PrintFromRemoteAction = sheetToggle("STR_SHEETS_REMOTE", "Remote", "STR_PRINT_SHEETS_REMOTE",
        "Print result sheets for remote readouts", settings->EditFinishTimesPrintResultSheetsFromRemote);
    // The "0" caption is replaced by RefreshSpooledButtonCaption at the end of the constructor.
    SpoolAction = sheetsBar->addAction(QStringLiteral("0"));
    texts.ToolTip(SpoolAction, "STR_PRINT_SPOOLED_SHEETS", "Print spooled result sheets");
    ClearSpoolAction = sheetsBar->addAction(QString());
    texts.ActionText(ClearSpoolAction, "STR_CLEAR", "Clear");
    texts.ToolTip(ClearSpoolAction, "STR_CLEAR_SPOOL", "Clear spool");

    auto [remoteGroup, remoteBar] = RibbonGroup(texts, ribbon, "STR_REMOTE", "Remote");
    RemoteGroup = remoteGroup;
    RemoteReadoutAction = Toggle(texts, this, "STR_REMOTE_READOUT", "Remote readout",
        settings->EditFinishTimesAutoReadReadoutsFromServer);
    auto* remoteMenu = new QMenu(this);
    RemoteSettingsAction = remoteMenu->addAction(QString());
    texts.ActionText(RemoteSettingsAction, "STR_SETTINGS", "Settings");
    ReadFromServerNowAction = remoteMenu->addAction(QString());
    texts.ActionText(ReadFromServerNowAction, "STR_READ_FROM_SERVER_NOW", "Read from server now");
    RemoteReadoutAction->setMenu(remoteMenu);
    remoteBar->addAction(RemoteReadoutAction);
    if (auto* button = qobject_cast<QToolButton*>(remoteBar->widgetForAction(RemoteReadoutAction)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    ribbon->addStretch(1);

    connect(RefreshAction, &QAction::triggered, this, &TEditFinishTimesForm::FillRunnersGrid);
    connect(ClearFilterAction, &QAction::triggered, this, [this] { RunnersGrid->ClearFilter(); });
    connect(ManualInputAction, &QAction::toggled, this, &TEditFinishTimesForm::ApplyPanelVisibility);
    connect(ErrorsBufferAction, &QAction::toggled, this, &TEditFinishTimesForm::ApplyPanelVisibility);
    // ManualPanel is created in CreateLists, which the constructor runs right after this method,
    // before any toggle can fire.
    connect(AutoSetFinishTypeAction, &QAction::toggled, this,
        [this](bool aChecked) { ManualPanel->AutoSetFinishType = aChecked; });
    // Every toggle writes its own setting as soon as it changes. StoreToggle tells the toggles
    // apart by pointer.
    for (QAction* action : { AutoScrollAction, ManualInputAction, AutoSetFinishTypeAction, ErrorsBufferAction,
             SilentReadAction, PrintFromChipReadoutAction, PrintFromManualInputAction,
             PrintFromErrorsBufferAction, PrintFromRemoteAction, RemoteReadoutAction })
        connect(action, &QAction::toggled, this, [this, action] { StoreToggle(action); });
    connect(ComPortSelectionAction, &QAction::triggered, this, &TEditFinishTimesForm::ChooseComPort);
    connect(OpenReaderAction, &QAction::triggered, this, &TEditFinishTimesForm::OpenReader);
    // FormShow blocks this signal while it sets the range and value, so a stage change reloads the
    // lists only when the organiser moves the spin.
    connect(StageSpin, &QSpinBox::valueChanged, this, &TEditFinishTimesForm::StageChanged);
    // The stored type is the item's data, not its index. FormShow blocks the signal while
    // restoring it.
    connect(ResultSheetsTypeCombo, &QComboBox::currentIndexChanged, this, [this] {
        const int type = ResultSheetsTypeCombo->currentData().toInt();
        ChangeProgramSettings([type](TSettings& aSettings) { aSettings.ResultSheetsType = type; });
    });
    connect(ResultSheetsSettingsAction, &QAction::triggered, this,
        &TEditFinishTimesForm::ShowResultSheetsSettings);
    connect(SpoolAction, &QAction::triggered, this,
        [this] { fResultSheets.PrintSpooled(CurrentSettings()->ResultSheetsType); });
    connect(ClearSpoolAction, &QAction::triggered, this, &TEditFinishTimesForm::ClearSpool);
    connect(RemoteSettingsAction, &QAction::triggered, this, &TEditFinishTimesForm::ShowRemoteSettings);
    connect(ReadFromServerNowAction, &QAction::triggered, this, &TEditFinishTimesForm::ReadFromServerNow);
}

void TEditFinishTimesForm::CreateLists()
{
    // On the left the competitor grid sits over the readout list, with the manual panel below
    // them. The errors buffer panel is on the right.
    MainSplitter = new QSplitter(Qt::Horizontal, this);
    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    ListsSplitter = new QSplitter(Qt::Vertical);
    RunnersGrid = new TDataGrid;
    RunnersGrid->SetFilterRowVisible(true);
    RunnersGrid->View()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter catches Enter in the competitor grid. See eventFilter.
    RunnersGrid->View()->installEventFilter(this);
    ListsSplitter->addWidget(RunnersGrid);

    ReadoutModel = new TReadoutListModel(this);
    ReadoutView = new QTableView;
    ReadoutView->setModel(ReadoutModel);
    // The name column is drawn by its own delegate. Names can span several lines separated by
    // ReadoutLineBreak and hold a chip link.
    ReadoutView->setItemDelegateForColumn(TReadoutListModel::colName, new TReadoutNameDelegate(ReadoutView));
    ReadoutView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ReadoutView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ReadoutView->setSelectionMode(QAbstractItemView::SingleSelection);
    ReadoutView->setSortingEnabled(false);
    ReadoutView->setShowGrid(false);
    ReadoutView->setWordWrap(false);
    ReadoutView->setStyleSheet(QStringLiteral("QTableView::item { border-bottom: 1px solid #d4d4d4; }"));
    ReadoutView->verticalHeader()->hide();
    ReadoutView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ReadoutView->horizontalHeader()->setStretchLastSection(true);
    // The model decides which of its columns are shown.
    for (int column = 0; column < TReadoutListModel::ColumnCount; ++column)
        ReadoutView->setColumnHidden(column, TReadoutListModel::IsHiddenColumn(column));
    ReadoutView->setColumnWidth(TReadoutListModel::colInputTime, 80);
    ReadoutView->setColumnWidth(TReadoutListModel::colStatus, 26);
    ReadoutView->setColumnWidth(TReadoutListModel::colInputType, 26);
    ReadoutView->setColumnWidth(TReadoutListModel::colStartNumber, 60);
    ReadoutView->setColumnWidth(TReadoutListModel::colName, 320);
    ReadoutView->setContextMenuPolicy(Qt::CustomContextMenu);
    // Mouse tracking brings MouseMove events without a pressed button, so eventFilter can switch
    // the cursor over a chip link.
    ReadoutView->viewport()->setMouseTracking(true);
    ReadoutView->viewport()->installEventFilter(this);
    ListsSplitter->addWidget(ReadoutView);
    // The competitor grid takes three parts of the extra height for every two of the readout list.
    ListsSplitter->setStretchFactor(0, 3);
    ListsSplitter->setStretchFactor(1, 2);
    leftLayout->addWidget(ListsSplitter, 1);

    ManualPanel = new TManualInputPanel;
    // The panel reads the stage through this callback on demand. It reports the competitor it
    // picks and each input it writes back to this window.
    ManualPanel->Stage = [this] { return Stage(); };
    ManualPanel->AutoSetFinishType = AutoSetFinishTypeAction->isChecked();
    ManualPanel->CompetitorChosen = [this](int aID) { FocusCompetitor(aID); };
    ManualPanel->InputWritten = [this](const TManualInputOutcome& aOutcome) { ManualInputWritten(aOutcome); };
    leftLayout->addWidget(ManualPanel);
    MainSplitter->addWidget(left);

    // The buffer panel works on the same processor as the reader.
    BufferPanel = new TReadoutBufferPanel(fProcessor);
    BufferPanel->LocateChip = [this](int aChip) { LocateChip(aChip); };
    MainSplitter->addWidget(BufferPanel);
    MainSplitter->setStretchFactor(0, 1);
    MainSplitter->setStretchFactor(1, 0);
    MainSplitter->setSizes({ 800, TReadoutBufferPanel::DefaultWidth });

    // This height sets the readout row heights and the link hit test. FormShow measures it again
    // once the view's font is final.
    fTextHeight = ReadoutTextHeight(QFontMetrics(ReadoutView->font()));
    connect(RunnersGrid, &TDataGrid::FilterChanged, this, &TEditFinishTimesForm::SetStatusBar);
    // Double-clicking a competitor opens the manual panel if it is hidden and puts that competitor
    // into it.
    connect(RunnersGrid, &TDataGrid::DataCellDoubleClicked, this, [this](int aRow, int) {
        if (!ManualInputAction->isChecked())
            ManualInputAction->setChecked(true);
        ManualPanel->ChooseCompetitor(
            RunnersGrid->Rows().FieldValue(aRow, QStringLiteral("CompetitorID")).toInt());
    });
    connect(ReadoutView, &QTableView::doubleClicked, this, [this] { LocateReadoutLine(); });
}

void TEditFinishTimesForm::CreateMenus()
{
    RunnersMenu = new QMenu(this);
    QAction* edit = RunnersMenu->addAction(QString());
    fTexts->ActionText(edit, "STR_EDIT_COMPETITOR", "Edit competitor");
    QAction* chipManagement = RunnersMenu->addAction(QString());
    fTexts->ActionText(
        chipManagement, "STR_LOCATE_COMPETITOR_IN_CHIP_MANAGEMENT", "Locate competitor in chip management");
    RunnersMenu->addSeparator();
    QAction* process = RunnersMenu->addAction(QString());
    fTexts->ActionText(process, "STR_PROCESS_RESULT_SHEET", "Process result sheet");
    QAction* print = RunnersMenu->addAction(QString());
    fTexts->ActionText(print, "STR_PRINT_RESULT_SHEET", "Print result sheet");
    // SelectedCompetitorID gives -1 without a focused row, so these menu commands then do nothing.
    connect(edit, &QAction::triggered, this, [this] {
        if (const int id = SelectedCompetitorID(); id >= 0)
            EditCompetitor(id);
    });
    connect(chipManagement, &QAction::triggered, this, [this] {
        if (const int id = SelectedCompetitorID(); id >= 0)
            fServices.OpenChipManagementForm(Stage(), id);
    });
    connect(process, &QAction::triggered, this, [this] {
        // false processes the sheet by the result sheet type; the print command passes true to
        // force printing.
        if (const int id = SelectedCompetitorID(); id >= 0)
            ProcessResultSheets(id, false);
    });
    connect(print, &QAction::triggered, this, [this] {
        if (const int id = SelectedCompetitorID(); id >= 0)
            ProcessResultSheets(id, true);
    });
    connect(RunnersGrid->View(), &QWidget::customContextMenuRequested, this, [this](const QPoint& aPos) {
        // For a scroll area the menu request arrives in viewport coordinates, hence the mapping
        // through the viewport.
        RunnersMenu->popup(RunnersGrid->View()->viewport()->mapToGlobal(aPos));
    });

    ReadoutsMenu = new QMenu(this);
    QAction* editLine = ReadoutsMenu->addAction(QString());
    fTexts->ActionText(editLine, "STR_EDIT_COMPETITOR", "Edit competitor");
    QAction* locate = ReadoutsMenu->addAction(QString());
    fTexts->ActionText(locate, "STR_LOCATE_COMPETITOR", "Locate competitor");
    ReadoutsMenu->addSeparator();
    QAction* returned = ReadoutsMenu->addAction(QString());
    fTexts->ActionText(returned, "STR_MARK_CHIP_AS_RETURNED", "Mark chip as returned");
    QAction* notReturned = ReadoutsMenu->addAction(QString());
    fTexts->ActionText(notReturned, "STR_MARK_CHIP_AS_NOT_RETURNED", "Mark chip as not returned");
    connect(editLine, &QAction::triggered, this, [this] {
        // The id is Null without a current line or for a line with no competitor, and the command
        // then does nothing.
        if (const Variant id = GetSelectedIDFromReadoutView(); !id.isEmpty())
            EditCompetitor(id.toInt());
    });
    connect(locate, &QAction::triggered, this, &TEditFinishTimesForm::LocateReadoutLine);
    // 1 marks the chip as returned and 0 as not returned.
    connect(returned, &QAction::triggered, this, [this] { MarkCompetitorsChipAsReturnedOrNotReturned(1); });
    connect(
        notReturned, &QAction::triggered, this, [this] { MarkCompetitorsChipAsReturnedOrNotReturned(0); });
    connect(ReadoutView, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& aPos) { ReadoutsMenu->popup(ReadoutView->viewport()->mapToGlobal(aPos)); });
}

void TEditFinishTimesForm::ConnectReader()
{
    // The processor takes the cards from the reader. The window listens only for the reader's
    // status and for failures.
    fProcessor.ConnectReader(fReader);
    connect(&fReader, &TSIStationReader::OnReaderOpened, this,
        [this] { SetReaderStatusImage(TReaderStatus::rsOn); });
    // A failed open turns the icon off and shows an error.
    connect(&fReader, &TSIStationReader::OnReadedFailOpen, this, [this] {
        SetReaderStatusImage(TReaderStatus::rsOff);
        ShowErrorMessage(TextOf("STR_FAILED_TOP_OPEN_COM_PORT", "Failed to open COM port."), this);
    });
    connect(&fReader, &TSIStationReader::OnCardFailed, this, &TEditFinishTimesForm::CardFailed);
    // A card the reader or the processor could not handle becomes a readout line with the message
    // as a note.
    connect(&fProcessor, &TReadoutProcessor::OnCardFailed, this, &TEditFinishTimesForm::CardFailed);
    connect(&fReader, &TSIStationReader::OnConnectionLost, this, &TEditFinishTimesForm::ConnectionLost);
    connect(&fReader, &TSIStationReader::OnCardRefused, this, &TEditFinishTimesForm::CardRefused);
}

// ---- lifecycle ----

void TEditFinishTimesForm::showEvent(QShowEvent* aEvent)
{
    // The base handler runs every time. The setup below happens on the first show only, so showing
    // the window again after minimising keeps its state.
    TMyForm::showEvent(aEvent);
    if (fShown)
        return;
    fShown = true;
    // Inside the main window's area, activation arrives as a state change of the sub-window. The
    // manual panel refreshes only when the window goes from inactive to active.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        connect(frame, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates aOld, Qt::WindowStates aNew) {
                if (!(aOld & Qt::WindowActive) && (aNew & Qt::WindowActive)) {
                    ManualPanel->SetInputPanel();
                    ManualPanel->RefreshSelectedCompetitor();
                }
            });
    FormShow();
}

void TEditFinishTimesForm::FormShow()
{
    fTextHeight = ReadoutTextHeight(QFontMetrics(ReadoutView->font()));
    // At least one stage, even when the count comes back as zero.
    const int stages = std::max(1, GetNumberOfStages());
    {
        // Signals are blocked so StageChanged does not fill the lists before FormShow does. The
        // processor gets the stage explicitly just after.
        const QSignalBlocker block(StageSpin);
        StageSpin->setRange(1, stages);
        // The main window's selected stage is clamped: stage 5 with 3 stages opens on stage 3.
        StageSpin->setValue(std::clamp(fServices.SelectedStage(), 1, stages));
    }
    fProcessor.SetStage(StageSpin->value());
    ClearErrorsBufferThreadRunning();
    {
        const QSignalBlocker block(ResultSheetsTypeCombo);
        const int type = ResultSheetsTypeCombo->findData(CurrentSettings()->ResultSheetsType);
        // A stored type that matches no item falls back to the first item.
        ResultSheetsTypeCombo->setCurrentIndex(type < 0 ? 0 : type);
    }
    BufferPanel->ProgressBar->hide();
    ManualPanel->SetInputPanel();
    FillRunnersGrid();
    ManualPanel->FillFinishTypeCombo();
    ManualPanel->ClearStartNumber();
    BufferPanel->FillSIBufferGrid();
    // The reader opens by itself only for punching type 1. Other non-zero types show the punching
    // controls without opening it.
    if (CompetitionData && CompetitionData->ElectronicPunchingType == 1)
        OpenReader();
    // The competitor grid is already filled here, so the stored column widths have columns to
    // apply to. Focus goes to the start number only when the panel ends up visible.
    RestoreLayout();
    ApplyPanelVisibility();
    if (ManualPanel->isVisible())
        ManualPanel->StartNumberEdit->setFocus();
    // This hides the punching controls for a competition without electronic punching and applies
    // panel visibility again.
    FixUserInterface();
    SetRemoteReadOutTimer();
}

bool TEditFinishTimesForm::AskToLoseSpool()
{
    // Nothing spooled, or consent already given for this spool, lets the window close without
    // asking.
    if (fResultSheets.Spooled().isEmpty() || fSpoolMayBeLost)
        return true;
    // Only Yes counts; No and Cancel both keep the window open. The answer is remembered until the
    // spool changes.
    fSpoolMayBeLost = MessageDlg(TextOf("STR_THERE_ARE_SPOOLED_RESULT_SHEETS",
                                     "You have some result sheets in the spool! If you exit this dialog, you "
                                     "will lose them. Do you really want to exit?"),
                          TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNoCancel, this)
        == TModalResult::mrYes;
    return fSpoolMayBeLost;
}

bool TEditFinishTimesForm::CloseQuery()
{
    if (!AskToLoseSpool())
        return false;
    // This flag lets closeEvent skip waiting for a running buffer re-check. CloseCancelled clears
    // it when the close is called off.
    fProgramClosing = true;
    return true;
}

void TEditFinishTimesForm::CloseCancelled()
{
    fProgramClosing = false;
}

void TEditFinishTimesForm::StopWorkers()
{
    // Each download still alive is cancelled and waited for, then the buffer re-check is stopped.
    for (const QPointer<TRemoteReadoutDownloader>& download : fDownloads)
        if (download)
            download->CancelAndWait();
    BufferPanel->StopRecheck();
}

void TEditFinishTimesForm::closeEvent(QCloseEvent* aEvent)
{
    // With nobody to answer (the program ends on a signal) the window closes as at program close:
    // the spool is given up and a re-check stopped, the reader and the layout kept as ever.
    if (MainWindow && MainWindow->ClosingUnattended())
        fProgramClosing = true;
    else if (!AskToLoseSpool()) {
        aEvent->ignore();
        return;
    }
    // The organiser waits for a re-check; when the program closes, the re-check is stopped.
    if (!fProgramClosing && !BufferPanel->CanClose()) {
        aEvent->ignore();
        return;
    }
    // fClosing stops ChooseComPort, ReadFromServerNow and the timer from starting anything later.
    // It also keeps the destructor from storing the layout a second time.
    fClosing = true;
    RemoteTimer.stop();
    StopWorkers();
    fReader.Close();
    SetReaderStatusImage(TReaderStatus::rsOff);
    StoreLayout();
    aEvent->accept();
}

bool TEditFinishTimesForm::event(QEvent* aEvent)
{
    // A window of its own (outside the main window's area) hears of its activation here.
    if (aEvent->type() == QEvent::WindowActivate && fShown && !qobject_cast<QMdiSubWindow*>(parentWidget())) {
        ManualPanel->SetInputPanel();
        ManualPanel->RefreshSelectedCompetitor();
    }
    return TMyForm::event(aEvent);
}

void TEditFinishTimesForm::CompetitionClosing()
{
    // Nothing of the database may be held once it closes.
    RemoteTimer.stop();
    StopWorkers();
    fReader.Close();
    SetReaderStatusImage(TReaderStatus::rsOff);
    // The rows are cleared so the grid holds no values of the closed competition. With the queries
    // reset, later fills and reloads return at once.
    RunnersGrid->Rows().Clear();
    fQuery.reset();
    fRowQuery.reset();
}

void TEditFinishTimesForm::RestoreLayout()
{
    const TFormProperties properties(PropertiesName);
    // The frame is the MDI sub-window when the form sits in one, otherwise the form itself.
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    // Opened the first time, or last placed on a screen that is no longer there, it comes up over
    // the main window, inside its screen. Qt brings a place on no screen back by itself, but not
    // knowing the frame it may leave the title bar or the status line off the work area: the frame
    // as it was stored decides.
    const bool restored = properties.RestoreGeometry(*frame);
    const QRect stored = properties.Value(QStringLiteral("Frame")).toRect();
    // Only a window of its own is placed again: when nothing was restored, or when the stored
    // frame (or the current one if none was stored) overlaps no screen.
    if (frame->isWindow() && (!restored || !OnAScreen(stored.isValid() ? stored : frame->frameGeometry())))
        PlaceOverMainWindow();
    properties.RestoreSplitter(*ListsSplitter, QStringLiteral("ListsSplitter"));
    properties.RestoreSplitter(*MainSplitter, QStringLiteral("MainSplitter"));
    properties.RestoreHeader(*ReadoutView->horizontalHeader(), QStringLiteral("ReadoutColumns"));
    // Widths are stored by column position. Only columns present in both the stored list and the
    // grid are set, and a width of 0 or one that is not a number keeps the laid-out width.
    const QList<QVariant> widths = properties.Value(QStringLiteral("RunnersColumns")).toList();
    for (int column = 0; column < widths.size() && column < RunnersGrid->Rows().ColumnCount(); ++column)
        if (const int width = widths[column].toInt(); width > 0)
            RunnersGrid->SetColumnWidth(column, width);
}

QMargins TEditFinishTimesForm::GuessedFrameMargins() const
{
    // Until the window manager has framed the desk, its title bar and borders are not known. The
    // main window's, framed by the same manager, are the best guess.
    const QMargins own = FrameMargins(*this);
    const QWidget* main = fServices.MainWidget();
    // When the own margins are still null and there is a main widget, its margins are used;
    // otherwise the own ones are, null or not.
    return own.isNull() && main ? FrameMargins(*main) : own;
}

void TEditFinishTimesForm::PlaceOverMainWindow()
{
    const QWidget* main = fServices.MainWidget();
    if (!main)
        return;
    const QScreen* screen = main->screen();
    // A rectangle of the current size, centred on the main window's frame and kept inside that
    // screen's available area, allows for the guessed margins. Without a screen an empty area is
    // passed.
    const QRect place = FramedCentredInside(size(), GuessedFrameMargins(), main->frameGeometry().center(),
        screen ? screen->availableGeometry() : QRect());
    // The window's own rectangle, which Qt places exactly whether or not the frame is known yet.
    setGeometry(place);
    // If the window is not framed yet, the guess is checked later.
    CheckWhenFramed();
}

void TEditFinishTimesForm::CheckWhenFramed()
{
    if (!FrameMargins(*this).isNull())
        return;
    // The guess is checked once the window manager has framed the desk.
    fCheckWhenFramed = true;
    // Without a native window there is nothing to watch, and the guess stays unchecked.
    if (QWindow* window = windowHandle())
        window->installEventFilter(this);
}

void TEditFinishTimesForm::PlaceAgainWhenFramed()
{
    // Still unframed on this event: the filter stays and waits for the next one.
    if (FrameMargins(*this).isNull())
        return;
    fCheckWhenFramed = false;
    // The filter comes off after the first framed event, so later moves by the organiser are never
    // undone.
    windowHandle()->removeEventFilter(this);
    // The window is placed again, now with its real margins, only if some part of it is off the
    // screens.
    if (!WhollyOnScreens(frameGeometry()))
        PlaceOverMainWindow();
}

void TEditFinishTimesForm::StoreLayout()
{
    TFormProperties properties(PropertiesName);
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    properties.StoreGeometry(*frame);
    // "Frame" is written only for a window of its own. RestoreLayout reads it to judge whether the
    // window would be on a screen.
    if (frame->isWindow())
        properties.SetValue(QStringLiteral("Frame"), frame->frameGeometry());
    properties.StoreSplitter(*ListsSplitter, QStringLiteral("ListsSplitter"));
    // A hidden buffer panel has size 0 in the splitter. Storing that would bring the panel back
    // collapsed.
    if (BufferPanel->isVisible())
        properties.StoreSplitter(*MainSplitter, QStringLiteral("MainSplitter"));
    properties.StoreHeader(*ReadoutView->horizontalHeader(), QStringLiteral("ReadoutColumns"));
    QList<QVariant> widths;
    // The widths are stored in column order, the same order LayOutRunnersGrid builds.
    for (const int width : RunnersGrid->ColumnWidths())
        widths.append(width);
    properties.SetValue(QStringLiteral("RunnersColumns"), widths);
}

void TEditFinishTimesForm::StoreToggle(QAction* aAction)
{
    const bool on = aAction->isChecked();
    // Exactly one setting is written, chosen by pointer. An action not listed here changes
    // nothing.
    ChangeProgramSettings([&](TSettings& aSettings) {
        if (aAction == AutoScrollAction)
            aSettings.EditFinishTimesAutoScroll = on;
        else if (aAction == ManualInputAction)
            aSettings.EditFinishTimesShowManualInputPanel = on;
        else if (aAction == AutoSetFinishTypeAction)
            aSettings.EditFinishTimesAutoSetFinishType = on;
        else if (aAction == ErrorsBufferAction)
            aSettings.EditFinishTimesShowErrorsBuffer = on;
        else if (aAction == SilentReadAction)
            aSettings.EditFinishTimesSilentRead = on;
        else if (aAction == PrintFromChipReadoutAction)
            aSettings.EditFinishTimesPrintResultSheetsFromChipReadout = on;
        else if (aAction == PrintFromManualInputAction)
            aSettings.EditFinishTimesPrintResultSheetsFromManualnput = on;
        else if (aAction == PrintFromErrorsBufferAction)
            aSettings.EditFinishTimesPrintResultSheetsFromErrorsBuffer = on;
        else if (aAction == PrintFromRemoteAction)
            aSettings.EditFinishTimesPrintResultSheetsFromRemote = on;
        else if (aAction == RemoteReadoutAction)
            aSettings.EditFinishTimesAutoReadReadoutsFromServer = on;
    });
    // The remote toggle also starts or stops the download timer.
    if (aAction == RemoteReadoutAction)
        SetRemoteReadOutTimer();
}

void TEditFinishTimesForm::ApplyPanelVisibility()
{
    // The manual panel follows its toggle alone. The buffer panel needs both its toggle and
    // electronic punching.
    ManualPanel->setVisible(ManualInputAction->isChecked());
    const bool buffer = ErrorsBufferAction->isChecked() && ElectronicPunching();
    const bool wasVisible = !BufferPanel->isHidden();
    BufferPanel->setVisible(buffer);
    // Going from hidden to shown, a right pane narrower than MinimumUsableWidth is widened to
    // WidthWhenShown, and the left pane gives up the difference but keeps at least 100. If
    // WidthWhenShown gives 300, sizes {1000, 0} become {700, 300}.
    if (buffer && !wasVisible) {
        QList<int> sizes = MainSplitter->sizes();
        if (sizes.size() == 2 && sizes[1] < TReadoutBufferPanel::MinimumUsableWidth) {
            const int width = TReadoutBufferPanel::WidthWhenShown(sizes[1]);
            sizes[0] = std::max(100, sizes[0] + sizes[1] - width);
            sizes[1] = width;
            MainSplitter->setSizes(sizes);
        }
    }
}

void TEditFinishTimesForm::FixUserInterface()
{
    // The stage group is shown only when there are several stages.
    StageGroup->setVisible(GetNumberOfStages() > 1);
    const bool punching = ElectronicPunching();
    // Unchecking fires toggled, so StoreToggle saves the buffer as off and ApplyPanelVisibility
    // runs as well.
    if (!punching)
        ErrorsBufferAction->setChecked(false);
    ErrorsBufferAction->setVisible(punching);
    SilentReadAction->setVisible(punching);
    ComPortGroup->setVisible(punching);
    PrintFromChipReadoutAction->setVisible(punching);
    PrintFromErrorsBufferAction->setVisible(punching);
    ApplyPanelVisibility();
}

bool TEditFinishTimesForm::ElectronicPunching() const
{
    return CompetitionData && CompetitionData->ElectronicPunchingType != 0;
}

int TEditFinishTimesForm::FirstStart() const
{
    const Variant firstStart = GetCompetitionFirstStart(Stage());
    // A first start that is not a number becomes 0 for the time formatting.
    return firstStart.isNumber() ? firstStart.toInt() : 0;
}

void TEditFinishTimesForm::StageChanged(int aStage)
{
    // The processor takes the new stage first, so cards read from now on count for it. Then the
    // lists are refilled.
    fProcessor.SetStage(aStage);
    FillRunnersGrid();
    BufferPanel->FillSIBufferGrid();
    ManualPanel->RefreshSelectedCompetitor();
}

// ---- the list of competitors ----

void TEditFinishTimesForm::FillRunnersGrid()
{
    // Without a query (no competition database) the grid keeps what it has.
    if (!fQuery)
        return;
    const int stage = Stage();
    // Columns are laid out before loading because field names carry the stage. Stage 2 reads
    // FinishType2, ChipNumber2, StartTime2 and FinishTime2.
    LayOutRunnersGrid();
    try {
        PrepareFinishTimesCompetitorsQuery(*fQuery, stage);
        RunnersGrid->Rows().LoadFromQuery(*fQuery);
        fQuery->Close();
        // The transaction is rolled back after reading, and also on an error before the message,
        // so no read transaction stays open.
        RollbackIfActive(*fQuery);
    } catch (const std::exception& e) {
        RollbackIfActive(*fQuery);
        ShowErrorMessage(QString::fromUtf8(e.what()), this);
    }
    SetStatusBar();
}

void TEditFinishTimesForm::LayOutRunnersGrid()
{
    const QString s = QString::number(Stage());
    // Current widths are kept by position, so a column the organiser widened keeps its width
    // across a stage change. The default applies only where there is no width or the width is 0.
    const std::vector<int> widths = RunnersGrid->ColumnWidths();
    std::vector<TGridColumn> columns;
    const auto add = [&](const QString& aField, const QString& aCaption, int aWidth) -> TGridColumn& {
        TGridColumn& column = columns.emplace_back();
        column.FieldName = aField;
        column.Caption = aCaption;
        const std::size_t index = columns.size() - 1;
        column.Width = index < widths.size() && widths[index] > 0 ? widths[index] : aWidth;
        column.AllowFiltering = true;
        return column;
    };
    // These hidden columns still hold their values for lookups: the id for focusing and the menus,
    // and the finish type for the total time column.
    add(QStringLiteral("CompetitorID"), QStringLiteral("ID"), 50).Visible = false;
    add(QStringLiteral("FinishType") + s, QStringLiteral("FinishType"), 50).Visible = false;
    add(QStringLiteral("StartNumber"), TextOf("STR_ST_NO", "St. no."), 60).IncSearch = true;
    add(QStringLiteral("FirstName"), TextOf("STR_FIRST_NAME", "First name"), 110);
    add(QStringLiteral("LastName"), TextOf("STR_LAST_NAME", "Last name"), 130);
    add(QStringLiteral("LongName"), TextOf("STR_CLUB", "Club"), 150);
    add(QStringLiteral("CategoryName"), TextOf("STR_CLASS", "Class"), 80);
    add(QStringLiteral("ChipNumber") + s, TextOf("STR_CHIP_NUMBER_COLUMN", "Chip number"), 90);
    // The time format and the stage's first start are read each time a cell is drawn, so they
    // follow the settings without a reload.
    const auto time = [this](const Variant& aValue, const TGridRowModel&, int) {
        return FormatTimeHundredths(aValue, CurrentSettings()->OtherTimeFormat, FirstStart());
    };
    add(QStringLiteral("StartTime") + s, TextOf("STR_START_TIME", "Start time"), 80).DisplayText = time;
    add(QStringLiteral("FinishTime") + s, TextOf("STR_FINISH_TIME", "Finish time"), 80).DisplayText = time;
    TGridColumn& total
        = add(QStringLiteral("TotalTimeSortValue"), TextOf("STR_TOTAL_TIME", "Total time"), 80);
    const QString finishType = QStringLiteral("FinishType") + s;
    // The total time column gets its value through Calculated from the finish type and TotalTime.
    // Its text comes from the same two fields plus the first start.
    total.Calculated = [finishType](const TGridRowModel& aModel, int aRow) {
        return FinishTimesTotalSortValue(
            aModel.FieldValue(aRow, finishType), aModel.FieldValue(aRow, QStringLiteral("TotalTime")));
    };
    total.DisplayText = [this, finishType](const Variant&, const TGridRowModel& aModel, int aRow) {
        return FinishTimesTotalText(aModel.FieldValue(aRow, finishType),
            aModel.FieldValue(aRow, QStringLiteral("TotalTime")), FirstStart());
    };
    TGridLayout layout;
    layout.Columns = std::move(columns);
    RunnersGrid->ApplyLayout(layout);
}

void TEditFinishTimesForm::LanguageChanged()
{
    SetStatusBar();
    SetReaderStatusImage(fReaderStatus);
    // Emitting the header signal makes the view read the readout column titles again in the new
    // language.
    emit ReadoutModel->headerDataChanged(Qt::Horizontal, 0, TReadoutListModel::ColumnCount - 1);
    // The list of competitors gets its column titles anew, its rows and the focused one stay.
    if (RunnersGrid->Rows().ColumnCount() == 0)
        return;
    // The focused competitor is read before the layout is applied and focused again afterwards.
    const int focused = SelectedCompetitorID();
    LayOutRunnersGrid();
    if (focused >= 0)
        FocusCompetitor(focused);
}

void TEditFinishTimesForm::ReloadCompetitor(int aCompetitorID)
{
    // A negative id, such as a readout line without a competitor, reloads nothing.
    if (!fRowQuery || aCompetitorID < 0)
        return;
    PrepareFinishTimesCompetitorsQuery(*fRowQuery, Stage(), aCompetitorID);
    try {
        // Only the row with the same CompetitorID is updated or added. On an error the transaction
        // is rolled back and the exception passed on for the caller to show.
        RunnersGrid->Rows().MergeFromQuery(*fRowQuery, QStringLiteral("CompetitorID"));
        fRowQuery->Close();
        RollbackIfActive(*fRowQuery);
    } catch (...) {
        RollbackIfActive(*fRowQuery);
        throw;
    }
}

void TEditFinishTimesForm::SetStatusBar()
{
    const bool filtered = RunnersGrid->IsFiltered();
    FilterStatus->setText(
        filtered ? TextOf("STR_FILTER_ON", "Filter: ON") : TextOf("STR_FILTER_OFF", "Filter: OFF"));
    QPalette palette = FilterStatus->palette();
    // The filter label turns orange-pink while a filter is on, and takes the button colour
    // otherwise.
    palette.setColor(
        QPalette::Window, filtered ? QColor(255, 201, 174) : QApplication::palette().color(QPalette::Button));
    FilterStatus->setPalette(palette);
}

void TEditFinishTimesForm::FocusCompetitor(int aCompetitorID)
{
    RunnersGrid->FocusRowByID(Variant(aCompetitorID), QStringLiteral("CompetitorID"));
}

int TEditFinishTimesForm::SelectedCompetitorID() const
{
    const int row = RunnersGrid->FocusedRow();
    // -1 means no focused row.
    return row < 0 ? -1 : RunnersGrid->Rows().FieldValue(row, QStringLiteral("CompetitorID")).toInt();
}

void TEditFinishTimesForm::LocateChip(int aChipNumber)
{
    // The chip number field belongs to the stage, for example ChipNumber2 on stage 2.
    RunnersGrid->FocusRowByID(Variant(aChipNumber), QStringLiteral("ChipNumber") + QString::number(Stage()));
}

void TEditFinishTimesForm::EditCompetitor(int aCompetitorID)
{
    // The processor is held while the competitor dialog is open. A dialog closed without a result
    // skips the reload.
    const THeldReadouts held(fProcessor);
    if (!fServices.RunNewCompetitorForm(EditRequest(aCompetitorID, this)).has_value())
        return;
    try {
        ReloadCompetitor(aCompetitorID);
    } catch (const std::exception& e) {
        ShowErrorMessage(QString::fromUtf8(e.what()), this);
    }
}

// ---- the list of readouts ----

void TEditFinishTimesForm::AddReadoutLine(const TReadoutLine& aLine, bool aScrollTo)
{
    const int row = ReadoutModel->AppendLine(aLine);
    // Rows are at least two lines tall, plus one line per line break in the name: a name with 3
    // breaks gets 4 lines.
    const int lines = std::max(int(aLine.Name.count(ReadoutLineBreak)) + 1, 2);
    ReadoutView->setRowHeight(row, ReadoutRowHeight(lines, fTextHeight));
    if (aScrollTo)
        ReadoutView->scrollTo(ReadoutModel->index(row, TReadoutListModel::colName));
}

Variant TEditFinishTimesForm::GetSelectedIDFromReadoutView() const
{
    const QModelIndex current = ReadoutView->currentIndex();
    if (!current.isValid())
        return Variant::Null();
    const int id = ReadoutModel->Line(current.row()).CompetitorID;
    // A line with a negative CompetitorID has no competitor and gives Null.
    return id < 0 ? Variant::Null() : Variant(id);
}

void TEditFinishTimesForm::LocateReadoutLine()
{
    if (const Variant id = GetSelectedIDFromReadoutView(); !id.isEmpty())
        FocusCompetitor(id.toInt());
}

void TEditFinishTimesForm::MarkCompetitorsChipAsReturnedOrNotReturned(int aReturned)
{
    // The current index is read before the database call. Its row is then rewritten with the
    // chip's new rent state.
    const QModelIndex current = ReadoutView->currentIndex();
    const Variant id = GetSelectedIDFromReadoutView();
    if (id.isEmpty())
        return;
    // The leading :: calls the free function of the same name, not this method.
    try {
        ::MarkCompetitorsChipAsReturnedOrNotReturned(id.toInt(), aReturned);
        const int row = current.row();
        ReadoutModel->SetName(
            row, RewriteChipLink(ReadoutModel->Line(row).Name, LoadChipRentState(id.toInt())));
    } catch (const std::exception& e) {
        ShowErrorMessage(QString::fromUtf8(e.what()), this);
    }
}

void TEditFinishTimesForm::ToggleChipLink(int aRow)
{
    if (aRow < 0 || aRow >= ReadoutModel->LineCount())
        return;
    const int id = ReadoutModel->Line(aRow).CompetitorID;
    if (id < 0)
        return;
    try {
        // The toggled state, possibly empty, goes to RewriteChipLink as it is.
        const std::optional<TChipRentState> state = ToggleChipReturned(id);
        ReadoutModel->SetName(aRow, RewriteChipLink(ReadoutModel->Line(aRow).Name, state));
    } catch (const std::exception& e) {
        ShowErrorMessage(QString::fromUtf8(e.what()), this);
    }
}

int TEditFinishTimesForm::LinkRowAt(const QPoint& aPos) const
{
    const QModelIndex index = ReadoutView->indexAt(aPos);
    // Only the name column holds links.
    if (!index.isValid() || index.column() != TReadoutListModel::colName)
        return -1;
    const QFontMetrics metrics(ReadoutView->font());
    std::vector<TTextItem> items;
    // The name is laid out again with the view's font and line height, and the point is tested
    // against the link's place in the cell.
    const int lines = ProcessText(ReadoutModel->Line(index.row()).Name, metrics, fTextHeight, items);
    return IsCursorOnLink(items, aPos, ReadoutView->visualRect(index), lines, metrics, fTextHeight)
        ? index.row()
        : -1;
}

bool TEditFinishTimesForm::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // The window manager frames a window before it shows it; the frame may not move the window.
    if (fCheckWhenFramed && aWatched == windowHandle()
        && (aEvent->type() == QEvent::Expose || aEvent->type() == QEvent::Move
            || aEvent->type() == QEvent::Resize)) {
        PlaceAgainWhenFramed();
        // false lets the event still reach the window.
        return false;
    }
    // Widgets made before the list of readouts already send events (polishing).
    if (ReadoutView && aWatched == ReadoutView->viewport()) {
        if (aEvent->type() == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(aEvent);
            // A pointing hand shows over a chip link, an arrow elsewhere.
            ReadoutView->viewport()->setCursor(
                LinkRowAt(mouse->position().toPoint()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        } else if (aEvent->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(aEvent);
            // A left-button release on a link toggles whether the chip was returned.
            if (mouse->button() == Qt::LeftButton)
                if (const int row = LinkRowAt(mouse->position().toPoint()); row >= 0)
                    ToggleChipLink(row);
        }
    } else if (aWatched == RunnersGrid->View() && aEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(aEvent)->key();
        // With the manual panel visible, Enter on a focused competitor puts it into the panel and
        // consumes the key. Otherwise the grid handles the key as usual.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ManualPanel && ManualPanel->isVisible()) {
            if (const int id = SelectedCompetitorID(); id >= 0) {
                ManualPanel->ChooseCompetitor(id);
                return true;
            }
        }
    }
    return TMyForm::eventFilter(aWatched, aEvent);
}

// ---- TReadoutProcessorWindow ----

TReadoutToggles TEditFinishTimesForm::Toggles() const
{
    // The processor reads this snapshot of the toggles. Printing for manual input is not part of
    // it; ManualInputWritten checks that toggle itself.
    TReadoutToggles toggles;
    toggles.SilentRead = SilentReadAction->isChecked();
    toggles.AutoScroll = AutoScrollAction->isChecked();
    toggles.PrintFromChipReadout = PrintFromChipReadoutAction->isChecked();
    toggles.PrintFromErrorsBuffer = PrintFromErrorsBufferAction->isChecked();
    toggles.PrintFromRemote = PrintFromRemoteAction->isChecked();
    return toggles;
}

bool TEditFinishTimesForm::AskOverwrite(const QString& aText)
{
    // Only Yes allows the overwrite.
    return MessageDlg(aText, TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNo, this) == TModalResult::mrYes;
}

TUnknownChipAnswer TEditFinishTimesForm::AskUnknownChip(int aStage, int aCardNumber, bool aDuplicated)
{
    // The unknown-chip dialog can open the competitor dialog. The callback reports whether that
    // dialog was accepted.
    return TUnknownChipNumberForm::Ask(this, aStage, aCardNumber, aDuplicated, [this](int aCompetitorID) {
        return fServices.RunNewCompetitorForm(EditRequest(aCompetitorID, this)).has_value();
    });
}

TUnsyncControlAnswer TEditFinishTimesForm::AskUnsyncControl(int aControlCode)
{
    return AskUnsyncControlQuestion(this, aControlCode);
}

void TEditFinishTimesForm::CompetitorChanged(int aCompetitorID)
{
    // Errors of the reload reach the processor that called here.
    ReloadCompetitor(aCompetitorID);
}

void TEditFinishTimesForm::ErrorsBufferChanged()
{
    BufferPanel->FillSIBufferGrid();
}

void TEditFinishTimesForm::ProcessResultSheet(int aCompetitorID)
{
    ProcessResultSheets(aCompetitorID, false);
}

void TEditFinishTimesForm::Beep()
{
    QApplication::beep();
}

void TEditFinishTimesForm::SetStatusText(const QString& aText)
{
    MessageStatus->setText(aText);
}

void TEditFinishTimesForm::ManualInputWritten(const TManualInputOutcome& aOutcome)
{
    try {
        // A failed reload is shown, yet the line is still added and the sheet processed.
        ReloadCompetitor(aOutcome.Line.CompetitorID);
    } catch (const std::exception& e) {
        ShowErrorMessage(QString::fromUtf8(e.what()), this);
    }
    AddReadoutLine(aOutcome.Line, AutoScrollAction->isChecked());
    // Manual input processes the sheet by its type, without forcing a print.
    if (PrintFromManualInputAction->isChecked())
        ProcessResultSheets(aOutcome.Line.CompetitorID, false);
}

// ---- reader ----

void TEditFinishTimesForm::OpenReader()
{
    const QString port = CurrentSettings()->SIPort;
    // The chooser is queued so it runs after FormShow has finished. ChooseComPort does nothing if
    // the window is closing by then.
    if (!CommPortExists(port)) {
        // A port this machine does not have (the default COM3 at a first start, a station on
        // another machine): the organiser picks the station's port rather than reading that it
        // failed. Once the window is up; the setting stays until a port is chosen.
        QMetaObject::invokeMethod(this, &TEditFinishTimesForm::ChooseComPort, Qt::QueuedConnection);
        return;
    }
    fReader.SetPortName(port);
    fReader.OpenReader();
}

void TEditFinishTimesForm::SetReaderStatusImage(TReaderStatus aStatus)
{
    // The reading state leaves the icon and the stored status as they are. The stored status lets
    // LanguageChanged redraw the icon with texts in the new language.
    if (aStatus == TReaderStatus::rsReading)
        return;
    fReaderStatus = aStatus;
    ReaderStatusIcon->setPixmap(ReaderPixmap(aStatus == TReaderStatus::rsOn));
    ReaderStatusIcon->setToolTip(aStatus == TReaderStatus::rsOn
            ? TextOf("STR_READER_ON", "SI reader connected")
            : TextOf("STR_READER_OFF", "SI reader not connected"));
}

void TEditFinishTimesForm::ChooseComPort()
{
    if (fClosing)
        return;
    // The dialog works on a copy of the settings. The live settings receive only SIPort, and only
    // when it differs.
    TSettings chosen = *CurrentSettings();
    {
        // The processor is held only while the dialog is open and is released before the reader
        // reconnects.
        const THeldReadouts held(fProcessor);
        TChooseCommPortForm form(this);
        form.SetSettings(&chosen);
        if (form.exec() != QDialog::Accepted)
            return;
    }
    // The same port keeps the reader as it is, without reconnecting.
    if (chosen.SIPort == CurrentSettings()->SIPort)
        return;
    const QString port = chosen.SIPort;
    ChangeProgramSettings([&](TSettings& aSettings) { aSettings.SIPort = port; });
    fReader.Close();
    SetReaderStatusImage(TReaderStatus::rsOff);
    OpenReader();
}

void TEditFinishTimesForm::CardFailed(const QString& aCardNumber, const QString& aMessage)
{
    TReadoutLine line;
    // The input time is shown relative to the stage's first start when that is a number, otherwise
    // without one.
    line.InputTime = ReadoutInputTimeText(QTime::currentTime(),
        GetCompetitionFirstStart(Stage()).isNumber() ? std::optional<int>(FirstStart()) : std::nullopt);
    line.InputType = rlitStation;
    line.Status = Variant(int(rlsNotes));
    line.ChipNumber = aCardNumber;
    line.Name = TextOf("STR_CARD_STORED_NOT_PROCESSED", "Card stored, but it could not be processed");
    line.AddNote(aMessage);
    AddReadoutLine(line, AutoScrollAction->isChecked());
    // The status line shows the first line of the name and the card number.
    SetStatusText(line.Name.section(ReadoutLineBreak, 0, 0) + QStringLiteral(": ") + aCardNumber);
    Beep();
}

void TEditFinishTimesForm::CardRefused(const QString& aCardNumber, TSIStationReader::TCardRefusal aReason)
{
    // Nothing was stored or acknowledged: the status line is all the organiser sees of this card.
    if (aReason == TSIStationReader::TCardRefusal::TooManyPunches)
        SetStatusText(TextOf("STR_SI_CARD_REFUSED_TOO_MANY_PUNCHES",
            "SI card %1 was read and refused: it has more than 68 punches. Nothing was saved.")
                          .arg(aCardNumber));
    else
        SetStatusText(TextOf("STR_SI_CARD_NOT_READ", "SI card was not read. Please insert it again."));
    Beep();
}

void TEditFinishTimesForm::ConnectionLost()
{
    SetReaderStatusImage(TReaderStatus::rsOff);
    SetStatusText(TextOf("STR_STATION_CONNECTION_LOST",
        "Connection to the SI station was lost. Check the cable and open the SI reader again."));
    Beep();
}

// ---- result sheets ----

void TEditFinishTimesForm::ProcessResultSheets(std::optional<int> aID, bool aForcePrint)
{
    // The result sheet type is read from the settings at each call.
    fResultSheets.ProcessResultSheets(aID, aForcePrint, CurrentSettings()->ResultSheetsType);
}

void TEditFinishTimesForm::RefreshSpooledButtonCaption()
{
    SpoolAction->setText(fResultSheets.SpooledButtonCaption());
}

bool TEditFinishTimesForm::PrintLabel(const QList<int>& aIDs)
{
    // While the modal print command runs, the processor is held and label printing is off. Its Ok
    // tells fResultSheets whether the print went through.
    const THeldReadouts held(fProcessor);
    const TPrintingOff printingOff(fServices);
    const TResultSheetsJob job { aIDs, Stage() };
    return fServices.RunModalCommand(ModalCommand::PrintResultSheets, job.ToVariant()).Ok;
}

void TEditFinishTimesForm::ClearSpool()
{
    // Only Yes clears the spool.
    if (MessageDlg(
            TextOf("STR_SURE_TO_CLEAR_SPOOL", "Are you sure you want to delete all spooled result sheets?"),
            TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNoCancel, this)
        == TModalResult::mrYes)
        fResultSheets.ClearSpool();
}

void TEditFinishTimesForm::ShowResultSheetsSettings()
{
    const THeldReadouts held(fProcessor);
    TResultSheetsSettingsForm form(fServices.ResultSheetsPrinter(), ResultSheetDesignReader, this);
    form.exec();
}

// ---- remote readouts ----

void TEditFinishTimesForm::ShowRemoteSettings()
{
    {
        const THeldReadouts held(fProcessor);
        TRemoteReadoutSettingsForm form(this);
        form.exec();
    }
    // After the settings dialog the timer interval and its running state are set again.
    SetRemoteReadOutTimer();
}

void TEditFinishTimesForm::SetRemoteReadOutTimer()
{
    // The interval comes from the stored seconds. The timer runs only while the remote toggle is
    // on and the window is not closing.
    RemoteTimer.setInterval(RemoteReadoutTimerIntervalMs(CurrentSettings()->RemoteReadoutAutoReadSeconds));
    if (RemoteReadoutAction->isChecked() && !fClosing)
        RemoteTimer.start();
    else
        RemoteTimer.stop();
}

void TEditFinishTimesForm::ReadFromServerNow()
{
    if (fClosing)
        return;
    const auto settings = CurrentSettings();
    const QUrl url
        = RemoteReadoutRequestUrl(settings->RemoteReadoutURL, Stage(), settings->RemoteReadoutCompetitionId);
    // Downloads already deleted leave null pointers, which are removed so the list does not grow.
    // A new download starts on each call even while others run.
    fDownloads.removeAll(nullptr);
    // The stage travels with the download and back to the callback, so the parse can compare it
    // with the stage shown by then.
    fDownloads.append(TRemoteReadoutDownloader::Start(url, Stage(), RemoteOptions, this,
        [this](int aStage, const QByteArray& aXml) { ParseRemoteSiCardReadout(aStage, aXml); }));
}

int TEditFinishTimesForm::RunningDownloads() const
{
    int running = 0;
    for (const QPointer<TRemoteReadoutDownloader>& download : fDownloads)
        if (download && !download->IsCancelled())
            ++running;
    return running;
}

void TEditFinishTimesForm::ParseRemoteSiCardReadout(int aStage, const QByteArray& aXml)
{
    // Readouts fetched for another stage than the one now shown would land on the wrong stage; the
    // next download fetches them for this one.
    if (aStage != Stage()) {
        LogRemote(QStringLiteral("Remote readouts of stage %1 dropped: the finish desk now works on stage %2")
                      .arg(aStage)
                      .arg(Stage()));
        return;
    }
    // Each parsed card goes to the processor as remote input in order. On an error the cards
    // before it are already processed, and their count is logged.
    const TRemoteParseResult result = ::ParseRemoteSiCardReadout(
        aXml, [this](const TSICardData& aCard) { fProcessor.ReceiveCard(aCard, itRemote); });
    if (!result.Error.isEmpty())
        LogRemote(QStringLiteral("Remote readouts of stage %1: %2 processed, then stopped: %3")
                      .arg(aStage)
                      .arg(result.Processed)
                      .arg(result.Error));
}
