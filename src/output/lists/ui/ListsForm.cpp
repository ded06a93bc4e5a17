/*
 * Runs the window that shows generated lists of a competition: a ribbon of list, display-mode,
 * print, export and size commands, an options bar, a stack of table and print preview, and a dock
 * panel of groups to tick in or out. Choosing a list, option, stage, sort or tick ends in
 * RefreshReport, which reloads the selection rows on this thread when the list changed, then has a
 * worker thread read the list's rows while a local event loop keeps other windows going, commits,
 * generates a TListTable and shows it in the table or the preview. fQuery is replaced when a
 * competition opens or closes, and a refresh compares it before and after the read. fRefreshing
 * and fRefreshAgain queue refreshes asked for during a read, while fSelectionGateOpen and
 * fSortGateOpen mute handlers during changes made by the code itself. The worker thread starts
 * with the first read and is stopped and joined in the destructor.
 */
#include "output/lists/ui/ListsForm.h"

#include "core/base/Translations.h"
#include "core/db/CompetitionData.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/fb/FbQuery.h"
#include "core/fb/FbTransaction.h"
#include "output/lists/ListCommands.h"
#include "output/lists/ListDataSets.h"
#include "output/lists/ListGeneration.h"
#include "output/lists/ui/ListExportCommands.h"
#include "output/lists/ui/ListPrinting.h"
#include "output/lists/ui/ListSelectionModel.h"
#include "output/lists/ui/ListTableView.h"
#include "output/pages/ui/PagePreview.h"
#include "shell/CompetitionNotifier.h"
#include "shell/ui/FormProperties.h"
#include "shell/ui/MainWindowServices.h"
#include "shell/ui/WindowTexts.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

namespace {

// A captioned group of a ribbon tab holding a tool bar.
QToolBar* RibbonGroup(TWindowTexts& aTexts, QHBoxLayout* aTab, const char* aKey, const char* aCaption)
{
    // The group box becomes a child of the tab's page through addWidget; its tool bar shows text
    // only, with the group's caption set through the texts so it follows the language.
    auto* group = new QGroupBox;
    aTexts.GroupTitle(group, aKey, aCaption);
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(4, 2, 4, 2);
    auto* bar = new QToolBar(group);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(bar);
    aTab->addWidget(group);
    return bar;
}

// The page is added with an empty caption; TabText is then given the tab widget and the page, and
// sets the caption from the key.
QHBoxLayout* RibbonTab(TWindowTexts& aTexts, QTabWidget* aRibbon, const char* aKey, const char* aCaption)
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    aRibbon->addTab(page, QString());
    aTexts.TabText(aRibbon, page, aKey, aCaption);
    return layout;
}

// A command whose caption (and hint, when a key is given) follow the language.
QAction* Command(TWindowTexts& aTexts, QToolBar* aBar, const char* aName, const char* aKey,
    const char* aCaption, const char* aHintKey = nullptr, const char* aHint = nullptr)
{
    // The action starts with no text; ActionText gives it the caption for aKey, and the object
    // name comes from aName unchanged.
    auto* action = aBar->addAction(QString());
    action->setObjectName(QString::fromLatin1(aName));
    aTexts.ActionText(action, aKey, aCaption);
    if (aHintKey)
        aTexts.ToolTip(action, aHintKey, aHint);
    return action;
}

// Only checkable: whether it starts checked, and any grouping, are left to the caller.
QAction* Toggle(TWindowTexts& aTexts, QToolBar* aBar, const char* aName, const char* aKey,
    const char* aCaption, const char* aHintKey = nullptr, const char* aHint = nullptr)
{
    QAction* action = Command(aTexts, aBar, aName, aKey, aCaption, aHintKey, aHint);
    action->setCheckable(true);
    return action;
}

// A command with a fixed caption (a file format's name).
QAction* FixedCommand(QToolBar* aBar, const char* aName, const QString& aCaption)
{
    // Not passed through the texts, so the caption stays the same in every language.
    auto* action = aBar->addAction(aCaption);
    action->setObjectName(QString::fromLatin1(aName));
    return action;
}

// The status bar's warning colour when some groups are left out: the dark red 155.
const QColor SelectionWarningColour(155, 0, 0);

} // namespace

// Builds the ribbon, options bar, table, preview and selection panel, links the window to
// competition opening and closing, and marks the first list; the first list itself is generated
// from the start-up timer after the first show.
TListsForm::TListsForm(TMainWindowServices& aServices, QWidget* aParent)
    : TMyForm(aParent)
    , fServices(aServices)
{
    setObjectName(PropertiesName);
    // Created before any builder runs, as each of them registers its captions with fTexts.
    fTexts = new TWindowTexts(this, TScopedTexts(ListsFormScope));
    fTexts->WindowTitle(this, "STR_REPORTS", "Reports");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    CreateRibbon();
    layout->addWidget(Ribbon);

    // The inner main window holds what only a main window has: the dock panel and the status bar.
    // QMainWindow's constructor makes it a window of its own whatever flags it is given; it is made
    // a part of this window afterwards, or it would stay hidden and none of it would be seen.
    fInner = new QMainWindow(this);
    fInner->setWindowFlags(Qt::Widget);
    fInner->setObjectName(QStringLiteral("ListsPanels"));
    auto* central = new QWidget;
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    // The options bar is added to the central widget's layout, so that layout must exist first;
    // being added before Pages, the bar sits above the table.
    CreateOptionsBar(central);
    CreateTable();
    centralLayout->addWidget(Pages, 1);
    fInner->setCentralWidget(central);
    // Needs fInner, as the dock is docked into the inner main window.
    CreateSelectionPanel();
    SelectionStatus = new QLabel;
    SelectionStatus->setObjectName(QStringLiteral("SelectionStatus"));
    fInner->statusBar()->addWidget(SelectionStatus, 1);
    layout->addWidget(fInner, 1);
    // What the window made of the texts: the panel's caption, column title, rows and status, the
    // sort items. Until a list is first shown the panel says "Clubs".
    fTexts->Add([this] {
        // fPanelCaptionSet stays false until RefreshSelectionDockPanelCaption first runs, so
        // before that only the default caption is translated.
        if (!fPanelCaptionSet) {
            SelectionDock->setWindowTitle(fTexts->Text("STR_NO_SELECTION_CLUBS", "Clubs"));
            return;
        }
        SelectionModel->SetColumnTitle(SelectionColumnTitle(fSelection.Grouping()));
        SelectionModel->Reload();
        RefreshSelectionDockPanelCaption();
        FillSortByCombo();
    });

    // Single-shot, 500 ms; showEvent starts it and StartUpTimer generates the first list.
    fStartUpTimer.setSingleShot(true);
    fStartUpTimer.setInterval(500);
    connect(&fStartUpTimer, &QTimer::timeout, this, &TListsForm::StartUpTimer);
    // Without a notifier the window does not follow a competition being opened or closed.
    if (TCompetitionNotifier* notifier = CompetitionNotifier()) {
        connect(notifier, &TCompetitionNotifier::CompetitionClosing, this, &TListsForm::CompetitionClosing);
        // A newly opened competition gets a new query, a new stage range and a refresh with the
        // list changed, so its selection rows are read again.
        connect(notifier, &TCompetitionNotifier::CompetitionOpened, this, [this] {
            OpenQuery();
            FormShow();
            RefreshReport(true);
        });
    }
    // With no competition database fQuery stays empty, and RefreshReport and
    // RefreshSelectionsTable then return at once.
    OpenQuery();

    // The first list: competitors by name, on the first tab, in the basic mode.
    ListActions[rtCompetitorsByName]->setChecked(true);
    Ribbon->setCurrentIndex(0);
    BasicModeAction->setChecked(true);
    // Called directly for the same reason; fShown is still false here, so it sets the page and
    // mode without refreshing.
    DisplayModeChosen();
    EnableDisablePrintButtons();
    // A starting size; RestoreLayout on the first show may replace it with the stored geometry.
    resize(1000, 700);
}

TListsForm::~TListsForm()
{
    // The stop flag is set under the mutex so the thread's wait predicate sees it; a running job
    // is finished first, after which the thread finds no job and returns.
    if (fReadThread.joinable()) {
        {
            const std::lock_guard lock(fReadMutex);
            fReadThreadStops = true;
        }
        fReadChanged.notify_all();
        fReadThread.join(); // after the job it may be running
    }
    // closeEvent already stored the layout when fLayoutStored is set; a window never shown has no
    // layout to store.
    if (fShown && !fLayoutStored)
        StoreLayout();
}

QWidget* CreateListsForm(TMainWindowServices& aServices)
{
    // The window is made without a parent; the caller places it.
    return new TListsForm(aServices);
}

TReport* TListsForm::SelectedReport() const
{
    // PredefinedReports is indexed by the selected list type and may hold no report, so every
    // caller checks for null.
    return PredefinedReports[fSelectedType].get();
}

// ---- building ----

void TListsForm::CreateRibbon()
{
    // With a vertical policy of Maximum the ribbon never grows taller than its size hint, leaving
    // the extra height to the panels below.
    Ribbon = new QTabWidget(this);
    Ribbon->setObjectName(QStringLiteral("Ribbon"));
    Ribbon->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    fListGroup = new QActionGroup(this);
    // Exclusive: checking one list's button unchecks the one before.
    fListGroup->setExclusive(true);

    TWindowTexts& texts = *fTexts;
    QHBoxLayout* basic = RibbonTab(texts, Ribbon, "STR_BASIC_REPORTS", "Basic reports");
    QToolBar* competitors = RibbonGroup(texts, basic, "STR_COMPETITORS", "Competitors");
    QToolBar* startList = RibbonGroup(texts, basic, "STR_START_LIST", "Start list");
    QToolBar* results = RibbonGroup(texts, basic, "STR_RESULTS_AND_SPLIT_TIMES", "Results && split times");
    basic->addStretch(1);
    QHBoxLayout* other = RibbonTab(texts, Ribbon, "STR_OTHER_REPORTS", "Other reports");
    QToolBar* statistics = RibbonGroup(texts, other, "STR_STATISTICS", "Statistics");
    QToolBar* others = RibbonGroup(texts, other, "STR_OTHER", "Other");
    other->addStretch(1);

    // Each list command goes into the tool bar of its group, in the order ListCommands gives.
    for (const TListCommand& command : ListCommands()) {
        QToolBar* bar = nullptr;
        switch (command.Group) {
        case TListCommandGroup::Competitors:
            bar = competitors;
            break;
        case TListCommandGroup::StartList:
            bar = startList;
            break;
        case TListCommandGroup::Results:
            bar = results;
            break;
        case TListCommandGroup::Statistics:
            bar = statistics;
            break;
        case TListCommandGroup::Other:
            bar = others;
            break;
        }
        QAction* action = nullptr;
        // The overall results get a split button: its main part shows the list last chosen in its
        // menu, the menu switches between unofficial and official.
        if (command.Type == rtAllStagesResultsUnofficial) {
            // The overall results: a split button whose menu says which of the two lists it shows.
            action = new QAction(this);
            action->setObjectName(QString::fromLatin1(command.Name));
            action->setCheckable(true);
            auto* menu = new QMenu(this);
            UnofficialResultsAction = menu->addAction(QString());
            UnofficialResultsAction->setObjectName(QStringLiteral("UnofficialResultsAction"));
            OfficialResultsAction = menu->addAction(QString());
            OfficialResultsAction->setObjectName(QStringLiteral("OfficialResultsAction"));
            // The button's caption depends on fIsMultiStageResultsOfficial at the time the
            // language is applied.
            fTexts->Add([this, action] {
                action->setText(OverallResultsCaption(fIsMultiStageResultsOfficial));
                UnofficialResultsAction->setText(OverallResultsCaption(false));
                OfficialResultsAction->setText(OverallResultsCaption(true));
            });
            connect(
                UnofficialResultsAction, &QAction::triggered, this, [this] { OverallResultsChosen(false); });
            connect(OfficialResultsAction, &QAction::triggered, this, [this] { OverallResultsChosen(true); });
            OverallResultsButton = new QToolButton;
            OverallResultsButton->setObjectName(QStringLiteral("OverallResultsButton"));
            OverallResultsButton->setDefaultAction(action);
            OverallResultsButton->setMenu(menu);
            OverallResultsButton->setPopupMode(QToolButton::MenuButtonPopup);
            bar->addWidget(OverallResultsButton);
            // The main part reselects whichever of the two overall lists is current.
            connect(action, &QAction::triggered, this,
                [this] { SelectReport(OverallResultsType(fIsMultiStageResultsOfficial)); });
        } else {
            action = bar->addAction(QString());
            action->setObjectName(QString::fromLatin1(command.Name));
            action->setCheckable(true);
            // The command is captured by value, so the lambda keeps its own copy for later
            // language changes.
            fTexts->Add([action, command] {
                action->setText(ListCommandCaption(command));
                action->setToolTip(ListCommandHint(command));
            });
            const TReportType type = command.Type;
            connect(action, &QAction::triggered, this, [this, type] { SelectReport(type); });
        }
        // ListActions maps a list type to its button; the official overall results share the
        // unofficial type's button, which SelectReport relies on.
        fListGroup->addAction(action);
        ListActions[command.Type] = action;
    }

    QHBoxLayout* print = RibbonTab(texts, Ribbon, "STR_PRINT_AND_PREVIEW", "Print && Print preview");
    QToolBar* modes = RibbonGroup(texts, print, "STR_DISPLAY_MODE", "Display mode");
    // A QActionGroup is exclusive by default, so exactly one display mode stays checked.
    fModeGroup = new QActionGroup(this);
    BasicModeAction = Toggle(texts, modes, "BasicModeAction", "STR_BASIC", "Basic");
    LineSelectionModeAction
        = Toggle(texts, modes, "LineSelectionModeAction", "STR_LINE_SELECTION", "Line selection");
    PreviewModeAction = Toggle(texts, modes, "PreviewModeAction", "STR_PRINT_PREVIEW", "Print preview");
    for (QAction* mode : { BasicModeAction, LineSelectionModeAction, PreviewModeAction }) {
        fModeGroup->addAction(mode);
        // Connected to triggered, so only the organiser's clicks call DisplayModeChosen; the
        // constructor calls it itself.
        connect(mode, &QAction::triggered, this, &TListsForm::DisplayModeChosen);
    }
    QToolBar* printing = RibbonGroup(texts, print, "STR_PRINT", "Print");
    PrintAction = Command(texts, printing, "PrintAction", "STR_PRINT", "Print");
    PrintCurrentPageAction
        = Command(texts, printing, "PrintCurrentPageAction", "STR_PRINT_CURRENT_PAGE", "Print current page");
    QToolBar* setup = RibbonGroup(texts, print, "STR_SETUP", "Setup");
    PrinterSetupAction
        = Command(texts, setup, "PrinterSetupAction", "STR_PRINTER_PREFERENCES", "Printer preferences");
    QToolBar* zoom = RibbonGroup(texts, print, "STR_ZOOM", "Zoom");
    ZoomInAction = Command(texts, zoom, "ZoomInAction", "STR_ZOOM_IN", "Zoom in");
    ZoomOutAction = Command(texts, zoom, "ZoomOutAction", "STR_ZOOM_OUT", "Zoom out");
    QToolBar* navigation = RibbonGroup(texts, print, "STR_NAVIGATION", "Navigation");
    FirstPageAction = Command(texts, navigation, "FirstPageAction", "STR_FIRST_PAGE", "First page");
    PreviousPageAction
        = Command(texts, navigation, "PreviousPageAction", "STR_PREVIOUS_PAGE", "Previous page");
    NextPageAction = Command(texts, navigation, "NextPageAction", "STR_NEXT_PAGE", "Next page");
    LastPageAction = Command(texts, navigation, "LastPageAction", "STR_LAST_PAGE", "Last page");
    print->addStretch(1);

    QHBoxLayout* exportTab = RibbonTab(texts, Ribbon, "STR_EXPORT", "Export");
    QToolBar* exports = RibbonGroup(texts, exportTab, "STR_EXPORT", "Export");
    CsvExportAction = FixedCommand(exports, "CsvExportAction", QStringLiteral("CSV"));
    HtmlExportAction = FixedCommand(exports, "HtmlExportAction", QStringLiteral("HTML"));
    PdfExportAction = FixedCommand(exports, "PdfExportAction", QStringLiteral("PDF"));
    exportTab->addStretch(1);

    QHBoxLayout* additional = RibbonTab(texts, Ribbon, "STR_ADDITIONAL_SETTINGS", "Additional settings");
    QToolBar* sizes = RibbonGroup(texts, additional, "STR_ADDITIONAL_SETTINGS", "Additional settings");
    auto* spacingLabel = new QLabel;
    sizes->addWidget(spacingLabel);
    ColumnSpacingSpin = new QSpinBox;
    ColumnSpacingSpin->setObjectName(QStringLiteral("ColumnSpacingSpin"));
    // Column spacing runs 1 to 20 and font size 0 to 30, the caption calling 0 the default;
    // RestoreLayout later puts the stored values in.
    ColumnSpacingSpin->setRange(1, 20);
    ColumnSpacingSpin->setValue(1);
    sizes->addWidget(ColumnSpacingSpin);
    auto* fontSizeLabel = new QLabel;
    sizes->addWidget(fontSizeLabel);
    // Holds a reference to *fTexts, which lives as long as the window; the spaces keep the labels
    // apart from the spin boxes.
    texts.Add([&texts, spacingLabel, fontSizeLabel] {
        spacingLabel->setText(texts.Text("STR_COLUMN_SPACING", "Column spacing") + u' ');
        fontSizeLabel->setText(u' ' + texts.Text("STR_FONT_SIZE", "Font size (default=0)") + u' ');
    });
    FontSizeSpin = new QSpinBox;
    FontSizeSpin->setObjectName(QStringLiteral("FontSizeSpin"));
    FontSizeSpin->setRange(0, 30);
    sizes->addWidget(FontSizeSpin);
    additional->addStretch(1);
    // A new size keeps the same list, so the refresh keeps the selection and restores the scroll
    // position.
    connect(ColumnSpacingSpin, &QSpinBox::valueChanged, this, [this] { RefreshReport(false); });
    connect(FontSizeSpin, &QSpinBox::valueChanged, this, [this] { RefreshReport(false); });
}

void TListsForm::CreateOptionsBar(QWidget* aParent)
{
    // aParent must already have a layout, as the bar is added to it.
    auto* bar = new QToolBar(aParent);
    bar->setObjectName(QStringLiteral("OptionsBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    aParent->layout()->addWidget(bar);

    TWindowTexts& texts = *fTexts;
    RefreshAction = Command(texts, bar, "RefreshAction", "STR_REFRESH", "Refresh");
    connect(RefreshAction, &QAction::triggered, this, [this] { RefreshReport(false); });

    StageSpin = new QSpinBox;
    StageSpin->setObjectName(QStringLiteral("StageSpin"));
    texts.ToolTip(StageSpin, "STR_STAGE", "Stage");
    // One stage until FormShow sets the range from the competition's number of stages.
    StageSpin->setRange(1, 1);
    // The stage changes only with the arrows: a half-typed number never shows another stage.
    StageSpin->findChild<QLineEdit*>()->setReadOnly(true);
    StageSpinAction = bar->addWidget(StageSpin);
    connect(StageSpin, &QSpinBox::valueChanged, this, &TListsForm::StageChanged);

    struct TOptionButton
    {
        TListOption Option;
        const char* Name;
        const char* Key;
        const char* Caption;
        const char* HintKey; // null: none
        const char* Hint;
    };
    // Options shown as toggles in this order; a null HintKey means the button has no tooltip.
    static const TOptionButton buttons[] = {
        { TListOption::AllStages, "AllStagesAction", "STR_ALL_STAGES", "All stages", nullptr, nullptr },
        { TListOption::ShowVacants, "ShowVacantsAction", "STR_SHOW_VACANTS", "Show vacants", nullptr,
            nullptr },
        { TListOption::ShowNC, "ShowNCAction", "STR_SHOW_NC", "Show NC", "STR_SHOW_NC_HINT",
            "Show 'not to be classified' competitors" },
        { TListOption::ShowOnlyRunning, "RunningAction", "STR_RUNNING", "Running", "STR_RUNNING_HINT",
            "Show only competitors that are running on particular stage" },
        { TListOption::LeaveSpaceForName, "LeaveSpaceForNameAction", "STR_LEAVE_SPACE_FOR_NAME",
            "Leave space for name", nullptr, nullptr },
        { TListOption::ShowLines, "ShowLinesAction", "STR_SHOW_LINES", "Show lines", "STR_SHOW_LINES_HINT",
            "Show lines between clubs/classes/minutes" },
        { TListOption::SeparatePages, "SeparatePagesAction", "STR_SEPARATE_PAGES", "Separate pages",
            "STR_SEPARATE_PAGES_HINT", "Print each club/class on separate page" },
    };
    for (const TOptionButton& button : buttons) {
        QAction* action
            = Toggle(texts, bar, button.Name, button.Key, button.Caption, button.HintKey, button.Hint);
        // OptionActions is indexed by the option's value, and EnableDisableOptions and FormShow
        // read the buttons back from it.
        const int option = int(button.Option);
        OptionActions[option] = action;
        // triggered carries the new checked state, so the report gets the value the organiser set.
        connect(action, &QAction::triggered, this, [this, option](bool aOn) { OptionToggled(option, aOn); });
    }

    FirstNSpin = new QSpinBox;
    FirstNSpin->setObjectName(QStringLiteral("FirstNSpin"));
    texts.ToolTip(FirstNSpin, "STR_SHOW_FIRST_N", "Show first N classified competitors");
    FirstNSpin->setRange(0, 100000);
    bar->addWidget(FirstNSpin);
    connect(FirstNSpin, &QSpinBox::valueChanged, this, &TListsForm::FirstNChanged);

    SortCombo = new QComboBox;
    SortCombo->setObjectName(QStringLiteral("SortCombo"));
    texts.ToolTip(SortCombo, "STR_SORT_BY", "Sort by");
    // The combo resizes to its items, as each list offers its own sort items.
    SortCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    bar->addWidget(SortCombo);
    // Clearing and refilling the combo also changes its index; SortChosen ignores those while
    // fSortGateOpen is closed.
    connect(SortCombo, &QComboBox::currentIndexChanged, this, &TListsForm::SortChosen);
}

void TListsForm::CreateSelectionPanel()
{
    SelectionDock = new QDockWidget(fInner);
    SelectionDock->setObjectName(QStringLiteral("SelectionDock"));
    SelectionDock->setAllowedAreas(Qt::AllDockWidgetAreas);
    // Movable and floatable but without DockWidgetClosable, so the panel cannot be closed away.
    SelectionDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(panel);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    TWindowTexts& texts = *fTexts;
    RefreshSelectionsAction = Command(
        texts, bar, "RefreshSelectionsAction", "STR_REFRESH_SELECTIONS_TABLE", "Refresh selections table");
    CheckUncheckAllAction
        = Command(texts, bar, "CheckUncheckAllAction", "STR_CHECK_UNCHECK_ALL", "Check/Uncheck all");
    InvertSelectionAction
        = Command(texts, bar, "InvertSelectionAction", "STR_INVERT_SELECTION", "Invert selection");
    AutoRefreshAction
        = Toggle(texts, bar, "AutoRefreshAction", "STR_AUTO_REFRESH_REPORT", "Auto refresh report");
    // On by default: each change of ticks regenerates the list at once.
    AutoRefreshAction->setChecked(true);
    layout->addWidget(bar);
    // The model shows fSelection, which this window loads and changes; after each change it is
    // reloaded.
    SelectionModel = new TListSelectionModel(fSelection, this);
    SelectionView = new QTreeView;
    SelectionView->setObjectName(QStringLiteral("SelectionView"));
    SelectionView->setRootIsDecorated(false);
    SelectionView->setUniformRowHeights(true);
    SelectionView->setModel(SelectionModel);
    layout->addWidget(SelectionView, 1);
    SelectionDock->setWidget(panel);
    fInner->addDockWidget(Qt::LeftDockWidgetArea, SelectionDock);

    // Ticks changed in the panel go through SelectionTicksChanged, which remembers them and may
    // refresh.
    connect(SelectionModel, &TListSelectionModel::TicksChanged, this, &TListsForm::SelectionTicksChanged);
    connect(RefreshSelectionsAction, &QAction::triggered, this, &TListsForm::RefreshSelectionsTable);
    connect(CheckUncheckAllAction, &QAction::triggered, this, &TListsForm::CheckUncheckAll);
    connect(InvertSelectionAction, &QAction::triggered, this, &TListsForm::InvertSelection);
}

void TListsForm::CreateTable()
{
    // The stack holds the table as its first page and the preview as its second; DisplayModeChosen
    // switches between them.
    Pages = new QStackedWidget;
    Pages->setObjectName(QStringLiteral("Pages"));
    Table = new TListTableView;
    Table->setObjectName(QStringLiteral("ListTable"));
    TableModel = new TListTableModel(this);
    // The model derives its bold and underlined fonts from this one, so the table's rows match the
    // view's own font.
    TableModel->SetContentFont(Table->font());
    Table->setModel(TableModel);
    Pages->addWidget(Table);
    Preview = new TPagePreview;
    Preview->setObjectName(QStringLiteral("ListPreview"));
    Preview->SetLogContext(QStringLiteral("TListsForm"));
    Pages->addWidget(Preview);
    // The ribbon holds the preview's commands.
    if (auto* previewBar = Preview->findChild<QToolBar*>())
        previewBar->hide();
    // The first getter yields the current table, or null before a list exists; the second reads
    // the spin boxes each time it is called, so pages are laid out with the sizes in force at that
    // moment.
    PrintCommands = new TListPrintCommands(
        *Preview, [this] { return fHasList ? &TableModel->Table() : nullptr; },
        [this] {
            TListPageOptions options;
            options.FontSize = FontSizeSpin->value();
            options.ColumnSpacing = ColumnSpacingSpin->value();
            return options;
        });
    connect(Table, &QAbstractItemView::doubleClicked, this, &TListsForm::TableDoubleClicked);
    ConnectPrintCommands();
}

void TListsForm::ConnectPrintCommands()
{
    // Wraps a step so the print buttons are recomputed after it, and their availability follows
    // the preview's new page, zoom or printer.
    const auto then = [this](auto aStep) {
        return [this, aStep] {
            aStep();
            EnableDisablePrintButtons();
        };
    };
    connect(PrintAction, &QAction::triggered, this, then([this] { PrintCommands->Print(); }));
    connect(PrintCurrentPageAction, &QAction::triggered, this,
        then([this] { PrintCommands->PrintCurrentPage(); }));
    connect(PrinterSetupAction, &QAction::triggered, this,
        then([this] { PrintCommands->PrinterPreferences(this); }));
    connect(ZoomInAction, &QAction::triggered, this, then([this] { Preview->ZoomIn(); }));
    connect(ZoomOutAction, &QAction::triggered, this, then([this] { Preview->ZoomOut(); }));
    connect(FirstPageAction, &QAction::triggered, this, then([this] { Preview->FirstPage(); }));
    connect(PreviousPageAction, &QAction::triggered, this, then([this] { Preview->PreviousPage(); }));
    connect(NextPageAction, &QAction::triggered, this, then([this] { Preview->NextPage(); }));
    connect(LastPageAction, &QAction::triggered, this, then([this] { Preview->LastPage(); }));
    // A long list's later pages are laid out after the first is shown.
    connect(Preview, &TPagePreview::PagesAdded, this, &TListsForm::EnableDisablePrintButtons);
    connect(PdfExportAction, &QAction::triggered, this, then([this] { PrintCommands->RunPdfExport(this); }));
    // CSV and HTML exports work from the table, not the preview, and do nothing before a list
    // exists; they change no print button, so they are not wrapped.
    connect(CsvExportAction, &QAction::triggered, this, [this] {
        if (fHasList)
            RunListCsvExport(TableModel->Table(), this);
    });
    connect(HtmlExportAction, &QAction::triggered, this, [this] {
        if (fHasList)
            RunListHtmlExport(TableModel->Table(), this);
    });
}

// ---- life ----

void TListsForm::OpenQuery()
{
    // Its own transaction, ended after every generation, so each refresh sees what other
    // connections committed meanwhile.
    WaitForListRead();
    // Waits for a running read first, as the worker reads through the query being replaced.
    fQuery.reset();
    if (CompetitionDatabase)
        fQuery = CompetitionDatabase->GetFirebirdQueryObject(nullptr, false, true);
}

void TListsForm::CompetitionClosing()
{
    // Stops a pending first refresh, so nothing is generated for the competition being closed.
    fStartUpTimer.stop();
    fHasList = false;
    // An empty table, and a preview laid out while fHasList is false, so its table getter yields
    // null.
    TableModel->SetTable(TListTable());
    PrintCommands->LayOut();
    fSelection.Clear();
    SelectionModel->Reload();
    RefreshSelectionDockPanelCaption();
    // Blocks until a read in progress ends before the query is dropped; RefreshReport then sees a
    // different query and discards what was read.
    WaitForListRead();
    fQuery.reset();
}

void TListsForm::showEvent(QShowEvent* aEvent)
{
    // Only the first show sets the window up; later ones, such as after minimising, change
    // nothing.
    TMyForm::showEvent(aEvent);
    if (fShown)
        return;
    fShown = true;
    // From now on FirstNChanged passes changes on to the report.
    fMayRefreshReport = true;
    RestoreLayout();
    FormShow();
    fSortGateOpen = true;
    Preview->SetPrinter(&fServices.ListsPrinter());
    // The first list is generated 500 ms after the first show, through StartUpTimer.
    fStartUpTimer.start();
}

void TListsForm::FormShow()
{
    // At least one stage even if the competition reports none, so the range below is never empty.
    const int stages = std::max(1, GetNumberOfStages());
    {
        // Blocked so setting the range and value does not call StageChanged; the stage is clamped,
        // for example a selected stage 5 of 3 stages shows 3.
        const QSignalBlocker block(StageSpin);
        StageSpin->setRange(1, stages);
        StageSpin->setValue(std::clamp(fServices.SelectedStage(), 1, stages));
    }
    // One stage: nothing to choose.
    StageSpinAction->setVisible(stages > 1);
    OptionActions[int(TListOption::AllStages)]->setVisible(stages > 1);
}

void TListsForm::StartUpTimer()
{
    fStartUpTimer.stop();
    // The list counts as changed, so the selection rows are read as well; the preview is then
    // zoomed to show whole pages.
    RefreshReport(true);
    Preview->SetZoom(Preview->WholePageZoom());
    EnableDisablePrintButtons();
}

void TListsForm::closeEvent(QCloseEvent* aEvent)
{
    // Generation frees its objects itself: there is nothing to wait for.
    fStartUpTimer.stop();
    StoreLayout();
    // Marks the layout stored, so the destructor does not store it a second time.
    fLayoutStored = true;
    aEvent->accept();
}

void TListsForm::RestoreLayout()
{
    const TFormProperties properties(PropertiesName);
    // Inside an MDI subwindow the geometry is the subwindow's, otherwise this window's own.
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    properties.RestoreGeometry(*frame);
    // Blocked so putting the stored sizes in does not refresh the list; missing values give
    // spacing 1 and font size 0.
    const QSignalBlocker spacing(ColumnSpacingSpin);
    const QSignalBlocker size(FontSizeSpin);
    ColumnSpacingSpin->setValue(properties.Value(QStringLiteral("ColumnSpacing"), 1).toInt());
    FontSizeSpin->setValue(properties.Value(QStringLiteral("FontSize"), 0).toInt());
}

void TListsForm::StoreLayout()
{
    TFormProperties properties(PropertiesName);
    // The same frame as RestoreLayout, so what is stored is restored to the same widget.
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    properties.StoreGeometry(*frame);
    properties.SetValue(QStringLiteral("ColumnSpacing"), ColumnSpacingSpin->value());
    properties.SetValue(QStringLiteral("FontSize"), FontSizeSpin->value());
}

// ---- commands ----

void TListsForm::SelectReport(TReportType aType)
{
    fSelectedType = aType;
    // The official overall results have no button of their own: the unofficial one is checked for
    // both.
    const TReportType checked = aType == rtAllStagesResultsOfficial ? rtAllStagesResultsUnofficial : aType;
    if (QAction* action = ListActions[checked])
        action->setChecked(true);
    // Refreshed as a changed list, so its selection rows and options are loaded for it.
    RefreshReport(true);
}

void TListsForm::OverallResultsChosen(bool aOfficial)
{
    fIsMultiStageResultsOfficial = aOfficial;
    // The split button's main caption changes before the list is selected, so it names the list
    // now shown.
    ListActions[rtAllStagesResultsUnofficial]->setText(OverallResultsCaption(aOfficial));
    SelectReport(OverallResultsType(aOfficial));
}

void TListsForm::OptionToggled(int aOption, bool aValue)
{
    // The option is kept in the report itself, so it persists when the organiser comes back to
    // this list.
    if (TReport* report = SelectedReport())
        SetListOption(*report, TListOption(aOption), aValue);
    RefreshReport(false);
}

void TListsForm::FirstNChanged(int aValue)
{
    TReport* report = SelectedReport();
    // Before the first show, and while EnableDisableOptions puts the report's value in, changes
    // are not passed to the report.
    if (!report || !fMayRefreshReport)
        return;
    SetShowFirstNRunners(*report, aValue);
    RefreshReport(false);
}

void TListsForm::StageChanged()
{
    const TReport* report = SelectedReport();
    // Only when the stage changes what the list holds are its selection rows read again; otherwise
    // the ticks stay.
    RefreshReport(report && StageChangeChangesList(*report));
}

void TListsForm::SortChosen(int aIndex)
{
    TReport* report = SelectedReport();
    if (!fSortGateOpen || !report || aIndex < 0)
        return;
    // Each item's data is the sort's value, put in by FillSortByCombo.
    report->SortBy = TSortBy(SortCombo->itemData(aIndex).toInt());
    RefreshReport(true);
}

void TListsForm::DisplayModeChosen()
{
    const bool preview = PreviewModeAction->isChecked();
    PrintCommands->SetPrintPreviewMode(preview);
    // The table page shows in basic and in line-selection mode; only the preview mode shows the
    // preview.
    Pages->setCurrentWidget(preview ? static_cast<QWidget*>(Preview) : Table);
    Table->SetLineSelection(LineSelectionModeAction->isChecked());
    // A mode chosen before the first show only sets the page; afterwards the list is regenerated
    // for the new mode.
    if (fShown)
        RefreshReport(true);
}

void TListsForm::EnableDisableOptions()
{
    const TReport* report = SelectedReport();
    if (!report)
        return;
    // Each option's button is enabled when the report offers it and checked to its value;
    // setChecked does not emit triggered, so OptionToggled is not called.
    for (const TListOption option : AllListOptions) {
        QAction* action = OptionActions[int(option)];
        action->setEnabled(IsListOptionOffered(*report, option));
        action->setChecked(ListOptionValue(*report, option));
    }
    // Blocked so setting the spin box does not reach FirstNChanged.
    const QSignalBlocker block(FirstNSpin);
    FirstNSpin->setEnabled(report->ShowFirstNRunnersEnabled);
    FirstNSpin->setValue(report->ShowFirstNRunners);
}

void TListsForm::FillSortByCombo()
{
    const TReport* report = SelectedReport();
    if (!report)
        return;
    // The gate is closed while the combo is cleared and refilled, so none of those index changes
    // sets SortBy, and is then put back as it was, still closed before the first show.
    const bool gate = fSortGateOpen;
    fSortGateOpen = false;
    SortCombo->clear();
    const std::vector<TSortItem> items = SortItems(*report);
    for (const TSortItem& item : items)
        SortCombo->addItem(item.Text, int(item.Sort));
    // The current item is the one SelectedSortItem picks for the report's sort.
    SortCombo->setCurrentIndex(SelectedSortItem(items, *report));
    fSortGateOpen = gate;
}

void TListsForm::EnableDisablePrintButtons()
{
    // Each button follows the availability the print commands report for the current mode and
    // preview.
    const TPreviewCommands commands = PrintCommands->Availability();
    PrintAction->setEnabled(commands.Print);
    PrintCurrentPageAction->setEnabled(commands.PrintCurrentPage);
    PrinterSetupAction->setEnabled(commands.PrinterSetup);
    ZoomInAction->setEnabled(commands.ZoomIn);
    ZoomOutAction->setEnabled(commands.ZoomOut);
    FirstPageAction->setEnabled(commands.FirstPage);
    PreviousPageAction->setEnabled(commands.PreviousPage);
    NextPageAction->setEnabled(commands.NextPage);
    LastPageAction->setEnabled(commands.LastPage);
    PdfExportAction->setEnabled(commands.ExportPdf);
}

// ---- refresh ----

void TListsForm::RefreshReport(bool aReportChanged)
{
    // Asked for while the rows of a refresh are read: it follows that refresh.
    if (fRefreshing) {
        fRefreshAgain = true;
        fReportChangedAgain = fReportChangedAgain || aReportChanged;
        return;
    }
    const TReport* selected = SelectedReport();
    if (!selected || !fQuery)
        return;
    const int stage = StageSpin->value();
    // A working copy for the stage, so generating the list leaves the selected report itself
    // unchanged.
    const TReport copy = TReport::WorkingCopy(*selected, stage, selected->AllStagesValue);
    const TSelectionGrouping grouping = SelectionGrouping(copy);
    SelectionModel->SetColumnTitle(SelectionColumnTitle(grouping));
    try {
        if (aReportChanged) {
            // Closed while the rows are loaded, so ticks changed by Reload are not remembered or
            // refreshed again; RememberSelection then stores the loaded ticks once.
            fSelectionGateOpen = false;
            fSelection.Load(ReadSelectionRows(*fQuery, copy, stage), grouping,
                ReportSelections.GetSelectionItem(selected->ReportType, stage));
            SelectionModel->Reload();
            RefreshSelectionDockPanelCaption();
            fSelectionGateOpen = true;
            RememberSelection();
        }
        // Kept to scroll back to when only the contents changed, not the list.
        const int topRow = Table->TopRow();
        EnableDisableOptions();
        FillSortByCombo();
        // The rows of a long list take a while to read: the program's other windows go on meanwhile.
        TFbQuery* const query = fQuery.get();
        TListData data;
        std::exception_ptr failure;
        fRefreshing = true;
        // The rows are read on the worker thread; an exception is caught there and rethrown below
        // on this thread, where the handler rolls back and reports it.
        if (!ReadAside([&] {
                try {
                    data = ReadListData(*query, copy, stage);
                } catch (...) {
                    failure = std::current_exception();
                }
            }))
            return; // the window is gone
        // Cleared before the comparison, so a refresh asked for during the read can run.
        fRefreshing = false;
        if (fQuery.get() != query) {
            // The competition was closed, or another opened, while the rows were read.
            RefreshAgainIfAsked();
            return;
        }
        if (failure)
            std::rethrow_exception(failure);
        // Committing ends the query's transaction after the read, before the rows are turned into
        // a table.
        fQuery->Transaction()->Commit();
        TListTable table = TListGeneration(copy, stage, data, {}).GenerateReport();
        TableModel->SetTable(std::move(table));
        fHasList = true;
        // In preview mode the pages are laid out again; in the table the columns are fitted to the
        // new texts.
        if (PrintCommands->PrintPreviewMode())
            PrintCommands->LayOut();
        else
            Table->FixedApplyBestFit();
        EnableDisablePrintButtons();
        // A changed list starts at its top; the same list keeps the row that was first in view.
        if (!aReportChanged)
            Table->ScrollToTopRow(topRow);
    } catch (const std::exception& aError) {
        // Reopened in case the failure came while selection rows were loaded, and the transaction
        // is rolled back if still active before the message.
        fSelectionGateOpen = true;
        fRefreshing = false;
        if (fQuery->Transaction()->Active())
            fQuery->Transaction()->Rollback();
        fServices.ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(aError.what()));
    }
    // A refresh asked for during the read runs now, also after a failure.
    RefreshAgainIfAsked();
}

void TListsForm::RefreshAgainIfAsked()
{
    if (!fRefreshAgain)
        return;
    // Requests merge: a plain refresh and a changed-list refresh asked during one read give a
    // single changed-list refresh.
    const bool reportChanged = fReportChangedAgain;
    fRefreshAgain = false;
    fReportChangedAgain = false;
    // The flags are cleared first, so a request during this refresh is queued again.
    RefreshReport(reportChanged);
}

bool TListsForm::ReadAside(const std::function<void()>& aRead)
{
    // Waits for a previous read, as the worker takes one job at a time.
    WaitForListRead();
    if (!fReadThread.joinable())
        fReadThread = std::thread([this] { ReadThread(); });
    // Watches for the window being destroyed while the loop below runs.
    const QPointer<TListsForm> self(this);
    QEventLoop loop;
    {
        const std::lock_guard lock(fReadMutex);
        // The job quits the loop through a queued call, so the quit happens on this thread after
        // the read; aRead is held by reference, which stays valid as the read always ends before
        // ReadAside returns or the window is destroyed.
        fReadJob = [&aRead, &loop] {
            aRead();
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        };
        // Set under the mutex with the job, so WaitForListRead blocks until the worker clears it.
        fReading = true;
    }
    fReadChanged.notify_all();
    // The organiser's clicks and keys wait, as they did while the list was read here.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!self)
        return false; // the window's destructor waited for the read
    // The loop may also have ended for the program's exit.
    WaitForListRead();
    return true;
}

void TListsForm::WaitForListRead()
{
    // Returns at once when no read is running.
    std::unique_lock lock(fReadMutex);
    fReadChanged.wait(lock, [this] { return !fReading; });
}

void TListsForm::ReadThread()
{
    // The lock is held at all times except while a job runs, so the job and its fields are changed
    // only under it.
    std::unique_lock lock(fReadMutex);
    for (;;) {
        fReadChanged.wait(lock, [this] { return fReadThreadStops || fReadJob; });
        // Woken with no job means the stop flag was set; a job already handed over is run before
        // stopping.
        if (!fReadJob)
            return; // stopped
        const std::function<void()> job = std::move(fReadJob);
        fReadJob = nullptr;
        lock.unlock();
        job();
        lock.lock();
        // Cleared only after the job, so a waiter knows the read has ended.
        fReading = false;
        fReadChanged.notify_all();
    }
}

// ---- selection panel ----

void TListsForm::SelectionTicksChanged()
{
    // Closed while RefreshReport loads selection rows, so those changes are not treated as the
    // organiser's.
    if (!fSelectionGateOpen)
        return;
    RememberSelection();
    if (AutoRefreshAction->isChecked())
        RefreshReport(false);
}

void TListsForm::RememberSelection()
{
    // A list without grouping has no selection to remember; the caption and status are refreshed
    // in either case.
    if (const TReport* report = SelectedReport(); report && fSelection.Grouping() != TSelectionGrouping::None)
        fSelection.Remember(ReportSelections, report->ReportType, StageSpin->value());
    RefreshSelectionDockPanelCaption();
}

void TListsForm::RefreshSelectionDockPanelCaption()
{
    // From now on the language handler refreshes the panel caption instead of setting the default
    // one.
    fPanelCaptionSet = true;
    SelectionDock->setWindowTitle(fSelection.PanelCaption());
    SelectionStatus->setText(fSelection.StatusText());
    QFont font = SelectionStatus->font();
    // When some groups are left out the status turns bold and dark red; with all ticked it uses
    // the window's normal text colour.
    font.setBold(!fSelection.AllTicked());
    SelectionStatus->setFont(font);
    QPalette palette = SelectionStatus->palette();
    palette.setColor(QPalette::WindowText,
        fSelection.AllTicked() ? this->palette().color(QPalette::WindowText) : SelectionWarningColour);
    SelectionStatus->setPalette(palette);
}

void TListsForm::RefreshSelectionsTable()
{
    const TReport* selected = SelectedReport();
    if (!selected || !fQuery)
        return;
    const int stage = StageSpin->value();
    // Waits for a list read, then reads the selection rows here on this thread through the same
    // query.
    WaitForListRead();
    try {
        const TReport copy = TReport::WorkingCopy(*selected, stage, selected->AllStagesValue);
        fSelection.Load(ReadSelectionRows(*fQuery, copy, stage), SelectionGrouping(copy),
            ReportSelections.GetSelectionItem(selected->ReportType, stage));
        // Ends the transaction; the list itself is not regenerated here.
        fQuery->Transaction()->Commit();
        SelectionModel->Reload();
        RefreshSelectionDockPanelCaption();
    } catch (const std::exception& aError) {
        if (fQuery->Transaction()->Active())
            fQuery->Transaction()->Rollback();
        fServices.ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(aError.what()));
    }
}

void TListsForm::CheckUncheckAll()
{
    // The tick handler is called directly afterwards, so the selection is remembered and, with
    // auto refresh on, the list follows.
    fSelection.CheckUncheckAll();
    SelectionModel->Reload();
    SelectionTicksChanged();
}

void TListsForm::InvertSelection()
{
    fSelection.Invert();
    SelectionModel->Reload();
    SelectionTicksChanged();
}

// ---- table ----

void TListsForm::TableDoubleClicked(const QModelIndex& aIndex)
{
    // Only line-selection mode opens a competitor; in basic mode a double-click does nothing.
    if (!Table->LineSelection() || !aIndex.isValid())
        return;
    // Rows without a competitor, such as titles, give 0 and open nothing.
    const int competitorID = aIndex.data(TListTableModel::CompetitorIDRole).toInt();
    if (competitorID == 0)
        return;
    TCompetitorDialogRequest request;
    request.OpenType = 1;
    request.RecordID = competitorID;
    const int topRow = Table->TopRow();
    // When the dialog reports a change, the list is regenerated and scrolled back to the row that
    // was first in view.
    if (fServices.RunNewCompetitorForm(request)) {
        RefreshReport(false);
        Table->ScrollToTopRow(topRow);
    }
}
