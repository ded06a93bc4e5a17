/*
 * Manages the competitors window. The constructor builds the toolbar: a columns menu of check
 * boxes, a split "Group by" button with a menu, and the vacants, variations, block and Excel
 * export buttons. It also sets up a grid with a filter row, a filter-list hook and a three-panel
 * status bar. A single read query then adds custom-field columns, loads look-ups, lays out the
 * grid and fills its rows. FillGrid does nothing until fCreated is set. When it runs, it fits the
 * columns to the competition's switches, formats the start times, attaches the start-fee
 * calculation and applies the view's layout. RefreshData repeats the look-up, layout and row steps
 * on a fresh query, and the columns menu changes the view and calls FillGrid again.
 */
#include "entries/ui/EditCompetitors.h"

#include "core/base/Functions.h"
#include "core/base/Globals.h"
#include "core/base/TimeFormatting.h"
#include "core/base/Translations.h"
#include "core/base/biLogger.h"
#include "core/db/CompetitionData.h"
#include "core/db/FirebirdDBHelper.h"
#include "entries/CompetitorsList.h"
#include "entries/ui/EntriesGrids.h"
#include "entries/ui/SetVacants.h"
#include "entries/ui/SetVariations.h"
#include "shell/DefaultViews.h"
#include "shell/MainCommands.h"
#include "shell/ViewsUnit.h"
#include "shell/ui/DataGrid.h"
#include "shell/ui/MainWindowServices.h"
#include "shell/ui/ViewsGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace {

TViewManager& Manager()
{
    return *GridViews->CompetitorsViewManager;
}

// Creates the default competitors view when none is active, so callers always get a view.
TTableView& View()
{
    if (!Manager().GetActiveView())
        GridViews->CreateCompetitorsDefaultView();
    return *Manager().GetActiveView();
}

int Stages()
{
    // Clamps to at least 1, so a competition reporting zero stages is still treated as one stage.
    return std::max(1, GetNumberOfStages());
}

} // namespace

TEditCompetitorsForm::TEditCompetitorsForm(
    TMainWindowServices& aServices, const TFirebirdManager& aDatabase, QWidget* aParent)
    : TEntriesListForm(aServices, QStringLiteral("TEditCompetitorsForm"),
        QStringLiteral("EditCompetitorsForm"), HelpContext, aParent)
    , fDatabase(aDatabase)
{
    setWindowTitle(Text("EditCompetitorsForm.Caption", "Edit competitors"));
    RefreshButton = AddToolButton(style()->standardIcon(QStyle::SP_BrowserReload), "RefreshButton",
        "Refresh data", [this] { RefreshData(FocusedID(*CompetitorsGrid)); });
    AddButton = AddToolButton(style()->standardIcon(QStyle::SP_FileDialogNewFolder), "AddButton",
        "Add new competitor", [this] { AddCompetitor(); });
    DeleteButton = AddToolButton(style()->standardIcon(QStyle::SP_TrashIcon), "DeleteButton",
        "Delete selected competitor", [this] { DeleteCompetitor(); });
    ToolBar()->addSeparator();
    ColumnsPopUpMenu = new QMenu(this);
    ColumnsPopUpMenu->setObjectName(QStringLiteral("ColumnsPopUpMenu"));
    // Opens the menu under the tool button when its widget is found, otherwise at the mouse
    // cursor.
    SetColumnsButton = AddToolButton(style()->standardIcon(QStyle::SP_FileDialogListView), "SetColumnsButton",
        "Set visible columns", [this] {
            if (auto* button = qobject_cast<QToolButton*>(ToolBar()->widgetForAction(SetColumnsButton)))
                ColumnsPopUpMenu->popup(button->mapToGlobal(QPoint(0, button->height())));
            else
                ColumnsPopUpMenu->popup(QCursor::pos());
        });
    for (const TColumnMenuItem& item : CompetitorsColumnMenu())
        AddColumnsMenuItem(item);
    // Each time the menu opens, item visibility and check states are recomputed from the current
    // competition and view.
    connect(ColumnsPopUpMenu, &QMenu::aboutToShow, this, &TEditCompetitorsForm::UpdateColumnsMenu);
    AutoFitButton = AddToolButton(style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton),
        "AutoFitButton", "Apply best fit for columns", [this] { CompetitorsGrid->BestFit(); });

    GroupByPopUpMenu = new QMenu(this);
    GroupByPopUpMenu->setObjectName(QStringLiteral("GroupByPopUpMenu"));
    // Builds one checkable menu item whose translation key is its name plus ".Caption" and which
    // sets the given grouping when triggered.
    const auto groupItem = [this](const char* aName, const char* aCaption, TGroupedBy aGroupedBy) {
        QAction* action
            = GroupByPopUpMenu->addAction(Text((QByteArray(aName) + ".Caption").constData(), aCaption));
        action->setObjectName(QString::fromLatin1(aName));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, aGroupedBy] { SetGrouping(aGroupedBy); });
        return action;
    };
    GroupByNoneButton = groupItem("GroupByNoneButton", "None", TGroupedBy::gbNone);
    GroupByClubsButton = groupItem("GroupByClubsButton", "Clubs", TGroupedBy::gbClubs);
    GroupByClassesButton = groupItem("GroupByClassesButton", "Classes", TGroupedBy::gbClasses);
    // The check marks are set on each opening from fGroupedBy, so exactly one item is checked.
    connect(GroupByPopUpMenu, &QMenu::aboutToShow, this, [this] {
        GroupByNoneButton->setChecked(fGroupedBy == TGroupedBy::gbNone);
        GroupByClubsButton->setChecked(fGroupedBy == TGroupedBy::gbClubs);
        GroupByClassesButton->setChecked(fGroupedBy == TGroupedBy::gbClasses);
    });
    // Clicking the button itself switches between class grouping and none: becoming checked gives
    // gbClasses, becoming unchecked gives gbNone. Clubs grouping is only reachable through the
    // menu.
    GroupingButton = AddToolButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView), "GroupingButton",
        "Group by",
        [this] { SetGrouping(GroupingButton->isChecked() ? TGroupedBy::gbClasses : TGroupedBy::gbNone); });
    GroupingButton->setCheckable(true);
    GroupingButton->setMenu(GroupByPopUpMenu);
    // MenuButtonPopup splits the button so the arrow opens the menu and the body triggers the
    // action.
    if (auto* button = qobject_cast<QToolButton*>(ToolBar()->widgetForAction(GroupingButton)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    ClearFilterButton = AddToolButton(style()->standardIcon(QStyle::SP_DialogResetButton),
        "ClearFilterButton", "Clear filter", [this] { CompetitorsGrid->ClearFilter(); });
    ToolBar()->addSeparator();
    VacantsButton = AddToolButton(style()->standardIcon(QStyle::SP_FileDialogInfoView), "VacantsButton",
        "Set vacant places", [this] { OpenVacants(); });
    // Also gives the button a visible "Vacants" caption.
    VacantsButton->setText(Text("VacantsButton.Caption", "Vacants"));
    VariationsButton = AddToolButton(style()->standardIcon(QStyle::SP_ArrowRight), "VariationsButton",
        "Set course variations", [this] { OpenVariations(); });
    DeleteAllBlocksButton = AddToolButton(style()->standardIcon(QStyle::SP_DialogDiscardButton),
        "DeleteAllBlocksButton", "Delete all blocks", [this] { DeleteAllBlocks(); });
    ExportAsXSLFileButton = AddToolButton(style()->standardIcon(QStyle::SP_DialogSaveButton),
        "ExportAsXSLFileButton", "Export grid data as Excel file", [this] { ExportAsExcel(); });
    AddHelpAndCloseButtons();

    CompetitorsGrid = new TDataGrid(this);
    CompetitorsGrid->setObjectName(QStringLiteral("CompetitorsGrid"));
    CompetitorsGrid->SetColumnMovingAllowed(false);
    CompetitorsGrid->SetFilterRowVisible(true);
    layout()->addWidget(CompetitorsGrid);
    auto* expandAll = new QAction(Text("ExpandAll.Caption", "Expand all"), CompetitorsGrid);
    expandAll->setObjectName(QStringLiteral("ExpandAll"));
    connect(expandAll, &QAction::triggered, CompetitorsGrid, &TDataGrid::ExpandAll);
    auto* collapseAll = new QAction(Text("CollapseAll.Caption", "Collapse all"), CompetitorsGrid);
    collapseAll->setObjectName(QStringLiteral("CollapseAll"));
    connect(collapseAll, &QAction::triggered, CompetitorsGrid, &TDataGrid::CollapseAll);
    CompetitorsGrid->View()->addActions({ expandAll, collapseAll });
    CompetitorsGrid->View()->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Lets EditFilterList rework the value list of a column's filter drop-down.
    CompetitorsGrid->Filter().SetFilterListHook(
        [this](int aColumn, std::vector<TGridFilterListItem>& aList) { EditFilterList(aColumn, aList); });

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    RecordsPanel = new QLabel(StatusBar);
    RecordsPanel->setObjectName(QStringLiteral("RecordsPanel"));
    RecordsPanel->setFixedWidth(100);
    RecordsPanel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FilterPanel = new QLabel(StatusBar);
    FilterPanel->setObjectName(QStringLiteral("FilterPanel"));
    FilterPanel->setAutoFillBackground(true);
    FilterPanel->setFixedWidth(150);
    FilterPanel->setContentsMargins(4, 0, 4, 0);
    EmptyPanel = new QLabel(StatusBar);
    EmptyPanel->setObjectName(QStringLiteral("EmptyPanel"));
    EmptyPanel->setFixedWidth(100);
    StatusBar->addWidget(RecordsPanel);
    StatusBar->addWidget(FilterPanel);
    StatusBar->addWidget(EmptyPanel);
    layout()->addWidget(StatusBar);

    WatchGrid(
        *CompetitorsGrid, [this] { EditCompetitor(); }, [this] { AddCompetitor(); },
        [this] { DeleteCompetitor(); });
    // Custom-field column widths are kept in GridViews->CustomFieldColumnWidths alongside the
    // view's own widths.
    KeepColumnWidths(Manager(), *CompetitorsGrid, &GridViews->CustomFieldColumnWidths);
    connect(CompetitorsGrid, &TDataGrid::FilterChanged, this, &TEditCompetitorsForm::UpdateStatusBar);

    // Errors here pass on: the window is not made.
    {
        // One query with its own transaction serves every read below.
        const std::unique_ptr<TFbQuery> query = ReadQuery();
        // Custom-field columns must be in the view before LoadLookups, which walks the view's
        // columns for combo custom fields.
        AddCustomFieldColumns(View(), *query, GridViews->CustomFieldColumnWidths);
        LoadLookups(*query);
        // The flag is set only after the look-ups, so FillGrid never lays out the grid without
        // them.
        fCreated = true;
        FillGrid();
        LoadRows(*query);
    }
    UpdateStatusBar();
    resize(900, 560);
}

TEditCompetitorsForm::~TEditCompetitorsForm()
{
    FreeData(Manager());
}

void TEditCompetitorsForm::AddColumnsMenuItem(const TColumnMenuItem& aItem)
{
    // Each menu item is a check box inside a QWidgetAction. Group items are tristate so a partly
    // shown group can show as partially checked.
    auto* action = new QWidgetAction(ColumnsPopUpMenu);
    auto* box = new QCheckBox(Text((QByteArray(aItem.Name) + ".Caption").constData(), aItem.Caption));
    box->setObjectName(QString::fromLatin1(aItem.Name));
    box->setTristate(aItem.IsGroup);
    box->setContentsMargins(6, 2, 6, 2);
    action->setDefaultWidget(box);
    action->setObjectName(QString::fromLatin1(aItem.Name) + QStringLiteral("Action"));
    ColumnsPopUpMenu->addAction(action);
    // The item is kept by address and captured by reference, so it must outlive this form.
    fMenuBoxes.emplace_back(&aItem, box);
    connect(box, &QCheckBox::clicked, this, [this, &aItem, box] { ColumnsMenuItemClicked(aItem, *box); });
}

void TEditCompetitorsForm::ColumnsMenuItemClicked(const TColumnMenuItem& aItem, QCheckBox& aBox)
{
    // A click shows the columns unless all of them are shown: a partly shown group becomes shown.
    const bool show = ColumnMenuState(View(), aItem, Stages()) != Qt::Checked;
    SetColumnMenuItem(View(), aItem, show, Stages());
    // The blocker stops the state change from emitting signals on the box while it is corrected to
    // match the view.
    const QSignalBlocker blocker(&aBox);
    aBox.setCheckState(ColumnMenuState(View(), aItem, Stages()));
    // Lays the grid out again from the changed view.
    FillGrid();
}

void TEditCompetitorsForm::UpdateColumnsMenu()
{
    const TCompetitorsInterface switches
        = CompetitionData ? CompetitorsInterface(*CompetitionData) : TCompetitorsInterface();
    const QString fees[]
        = { QStringLiteral("AmountPaidPopUpCheckBox"), QStringLiteral("StartFeePopUpCheckBox") };
    const QString chips[] = { QStringLiteral("ChipNumberPopUpCheckBox"),
        QStringLiteral("ChipRentedPopUpCheckBox"), QStringLiteral("ChipReturnedPopUpCheckBox") };
    // Each box is shown according to the competition's switches, and boxes not named here are
    // always shown. Both the box and its QWidgetAction are hidden, so no empty menu row remains.
    for (auto& [item, box] : fMenuBoxes) {
        const QString name = QString::fromLatin1(item->Name);
        bool visible = true;
        if (name == QLatin1String("StartBlockPopUpCheckBox"))
            visible = switches.Blocks;
        else if (std::find(std::begin(fees), std::end(fees), name) != std::end(fees))
            visible = switches.Fees;
        else if (name == QLatin1String("StartTimeTypePopUpCheckBox"))
            visible = switches.StartTimeTypes;
        else if (std::find(std::begin(chips), std::end(chips), name) != std::end(chips))
            visible = switches.Chips;
        else if (name == QLatin1String("CustomFieldsPopUpCheckBox"))
            visible = switches.CustomFields;
        box->setVisible(visible);
        for (QAction* action : ColumnsPopUpMenu->actions())
            if (auto* widgetAction = qobject_cast<QWidgetAction*>(action);
                widgetAction && widgetAction->defaultWidget() == box)
                action->setVisible(visible);
        const QSignalBlocker blocker(box);
        // Signals stay blocked so refreshing the check state does not trigger a click.
        box->setCheckState(ColumnMenuState(View(), *item, Stages()));
    }
}

QCheckBox* TEditCompetitorsForm::ColumnsMenuCheckBox(const QString& aName) const
{
    // Returns the first box whose item name matches, or nullptr when none does.
    for (const auto& [item, box] : fMenuBoxes)
        if (QLatin1String(item->Name) == aName)
            return box;
    return nullptr;
}

std::unique_ptr<TFbQuery> TEditCompetitorsForm::ReadQuery() const
{
    return TIBCQueryWithTransaction::CreateWithTransaction(false, fDatabase.DBName(), fDatabase);
}

void TEditCompetitorsForm::LoadLookups(TFbQuery& aQuery)
{
    TTableView& view = View();
    SetViewLookup(view, QStringLiteral("CLUBID"),
        LoadLookup(aQuery, QStringLiteral("select * from qrvClub"), QStringLiteral("LONGNAME")));
    SetViewLookup(view, QStringLiteral("CATEGORYID"),
        LoadLookup(aQuery, QStringLiteral("select * from qrvCategory"), QStringLiteral("CATEGORYNAME")));
    const std::shared_ptr<const TGridLookup> courses
        = LoadLookup(aQuery, QStringLiteral("select * from qrvCourse"), QStringLiteral("COURSENAME"));
    // One course look-up is shared by the FinalCourseID column of every stage up to MaxStages.
    for (int stage = 1; stage <= MaxStages; ++stage)
        SetViewLookup(view, StageColumn(QStringLiteral("FinalCourseID"), stage), courses);
    // Items are cleared first so custom fields no longer in the view leave no stale lists behind
    // for EditFilterList.
    fCustomFieldItems.clear();
    for (const auto& column : view.Columns) {
        // Only custom fields of type 2 get item lists; each list feeds both the column's data
        // source and the filter drop-down for that field ID.
        if (!column->IsCustomField || column->CustomFieldType != 2)
            continue;
        auto items = LoadCustomFieldItems(aQuery, column->CustomFieldID);
        fCustomFieldItems[column->CustomFieldID] = items;
        column->DataSource = items;
    }
    // Without CompetitionData there is no fee calculator, so the StartFeeField column gets no
    // calculation in FillGrid.
    fStartFee = CompetitionData ? std::make_shared<TCompetitorsStartFee>(aQuery, *CompetitionData) : nullptr;
}

void TEditCompetitorsForm::FillGrid()
{
    if (!fCreated)
        return;
    try {
        TTableView& view = View();
        const TCompetitorsInterface switches
            = CompetitionData ? CompetitorsInterface(*CompetitionData) : TCompetitorsInterface();
        FixCompetitorsColumns(view, switches);
        VariationsButton->setVisible(switches.Variations);
        DeleteAllBlocksButton->setVisible(switches.Blocks);
        for (const auto& column : view.Columns) {
            // Matches a column whose name is STARTTIME followed by its own stage,
            // case-insensitively; for example, "StartTime2" on stage 2.
            if (column->FieldName.compare(
                    QStringLiteral("STARTTIME") + QString::number(column->Stage), Qt::CaseInsensitive)
                == 0) {
                const int stage = column->Stage;
                // The stage is captured by value, and the stage's first start is read on every
                // display, so later changes to it show without a re-layout. An empty or unassigned
                // first start gives an offset of 0.
                column->DisplayTextFunction = [stage](const Variant& aValue, const TGridRowModel&, int) {
                    const Variant firstStart = GetCompetitionFirstStart(stage);
                    return FormatTimeHundredths(aValue, CurrentSettings()->OtherTimeFormat,
                        firstStart.isEmpty() || firstStart.isUnassigned() ? 0 : firstStart.toInt());
                };
            }
        }
        TGridLayout gridLayout = Manager().ApplyActiveView(1, GetNumberOfStages(), MainTranslationStore);
        for (TGridColumn& column : gridLayout.Columns) {
            if (column.FieldName.compare(QStringLiteral("StartFeeField"), Qt::CaseInsensitive) == 0
                && fStartFee) {
                // The lambda holds its own shared_ptr copy, so the calculator stays alive even
                // after LoadLookups replaces fStartFee.
                std::shared_ptr<TCompetitorsStartFee> fee = fStartFee;
                column.Calculated
                    = [fee](const TGridRowModel& aRows, int aRow) { return (*fee)(aRows, aRow); };
            }
        }
        CompetitorsGrid->ApplyLayout(gridLayout);
        CompetitorsGrid->SetGroupByBoxVisible(false);
    } catch (const std::exception& error) {
        // Logs and rethrows. During construction the error escapes, and RefreshData turns it into
        // a message. The status bar update below is skipped.
        if (ProgramLogger)
            ProgramLogger->FatalError(
                QStringLiteral("TEditCompetitorsForm.FillGrid: Error=") + QString::fromUtf8(error.what()));
        throw;
    }
    UpdateStatusBar();
}

void TEditCompetitorsForm::LoadRows(TFbQuery& aQuery)
{
    // The row SQL is built from the custom fields read through the same query, so the rows match
    // the custom-field columns.
    LoadGridRows(*CompetitorsGrid, aQuery, GetCompetitorsSQL(LoadCustomFieldsForList(aQuery)));
}

void TEditCompetitorsForm::RefreshData(std::optional<int> aFocusID)
{
    try {
        // A fresh query per refresh, so look-ups, layout and rows all come from a single read.
        const std::unique_ptr<TFbQuery> query = ReadQuery();
        LoadLookups(*query);
        FillGrid();
        LoadRows(*query);
    } catch (const std::exception& error) {
        Services().ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(error.what()));
    }
    if (aFocusID)
        CompetitorsGrid->FocusRowByID(*aFocusID);
    UpdateStatusBar();
}

void TEditCompetitorsForm::LanguageChanged()
{
    setWindowTitle(Text("EditCompetitorsForm.Caption", "Edit competitors"));
    FillGrid();
    UpdateStatusBar();
}

void TEditCompetitorsForm::UpdateStatusBar()
{
    ShowGridStatus(*CompetitorsGrid, *RecordsPanel, *FilterPanel, *StatusBar);
}

void TEditCompetitorsForm::EditFilterList(int aColumn, std::vector<TGridFilterListItem>& aList) const
{
    const TGridColumn& column = CompetitorsGrid->Rows().Column(aColumn);
    // Check-box columns get the check-box value list, whether marked by kind or by field name.
    if (column.Kind == TGridCellKind::CheckBox || IsCompetitorsCheckBoxField(column.FieldName)) {
        MakeCheckBoxFilterList(aList);
        return;
    }
    // Custom-field columns are named FValue followed by the field ID; for example, "FValue12"
    // takes the items stored for field 12. Other columns keep the grid's own list.
    if (column.FieldName.startsWith(QStringLiteral("FValue"), Qt::CaseInsensitive)) {
        const auto items = fCustomFieldItems.find(column.FieldName.mid(6).toInt());
        if (items != fCustomFieldItems.end() && items->second)
            MakeComboFilterList(aList, *items->second);
    }
}

void TEditCompetitorsForm::AddCompetitor()
{
    TCompetitorDialogRequest request;
    // OpenType 0 opens the dialog for a new competitor. The grid is refreshed even on cancel, with
    // the returned ID, or none, deciding the focus.
    request.OpenType = 0;
    const std::optional<int> id = Services().RunNewCompetitorForm(request);
    RefreshData(id);
}

void TEditCompetitorsForm::EditCompetitor()
{
    const std::optional<int> id = FocusedID(*CompetitorsGrid);
    // A focused ID of 0 is skipped as well as no focus at all.
    if (!id || *id == 0)
        return;
    TCompetitorDialogRequest request;
    request.OpenType = 1;
    request.RecordID = *id;
    // Refreshes only when the dialog returns an ID.
    if (Services().RunNewCompetitorForm(request))
        RefreshData(id);
}

void TEditCompetitorsForm::DeleteCompetitor()
{
    const std::optional<int> id = FocusedID(*CompetitorsGrid);
    if (!id)
        return;
    if (Services().MessageDlg(Tr(QStringLiteral("STR_SURE_TO_DELETE_COMPETITOR"),
                                  QStringLiteral("Are you sure you want to delete selected competitor?")),
            TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNoCancel)
        != TModalResult::mrYes)
        return;
    const TEditOutcome outcome = ::DeleteCompetitor(fDatabase, *id);
    if (!outcome.Message.isEmpty())
        Services().ShowMessage(TMsgDlgType::mtError, outcome.Message);
    // After a successful delete only the rows are reloaded, with look-ups and layout kept and no
    // row refocused.
    if (outcome) {
        try {
            LoadRows(*ReadQuery());
        } catch (const std::exception& error) {
            Services().ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(error.what()));
        }
    }
    UpdateStatusBar();
}

void TEditCompetitorsForm::SetGrouping(TGroupedBy aGroupedBy)
{
    // Stored so the menu's check marks can be set from it on the next opening.
    fGroupedBy = aGroupedBy;
    GroupingButton->setChecked(aGroupedBy != TGroupedBy::gbNone);
    CompetitorsGrid->ClearGrouping();
    if (aGroupedBy == TGroupedBy::gbNone)
        return;
    // Clubs group by CLUBID and classes by CATEGORYID, starting collapsed.
    CompetitorsGrid->GroupByField(
        aGroupedBy == TGroupedBy::gbClubs ? QStringLiteral("CLUBID") : QStringLiteral("CATEGORYID"));
    CompetitorsGrid->CollapseAll();
}

void TEditCompetitorsForm::OpenVacants()
{
    {
        TSetVacantsForm dialog(Services(), fDatabase, Services().MainWidget());
        dialog.exec();
    }
    RefreshData(FocusedID(*CompetitorsGrid));
}

void TEditCompetitorsForm::OpenVariations()
{
    // No refresh follows, unlike the vacants dialog.
    TSetVariationsForm dialog(Services(), fDatabase, Services().MainWidget());
    dialog.exec();
}

void TEditCompetitorsForm::DeleteAllBlocks()
{
    Services().RunModalCommand(ModalCommand::DeleteBlocks);
    RefreshData(FocusedID(*CompetitorsGrid));
}

bool TEditCompetitorsForm::ExportToFile(const QString& aFileName)
{
    // Returns false when the xlsx file could not be written; the window title is passed along with
    // the file name.
    return CompetitorsGrid->ExportToXlsx(aFileName, windowTitle());
}

void TEditCompetitorsForm::ExportAsExcel()
{
    // The file dialog would ask about the name as typed, not about the file written: the suffix is
    // added first, then the question is asked here.
    QString fileName = QFileDialog::getSaveFileName(this, windowTitle(), QString(),
        Text("SaveDialog.Filter", "Excel file (*.xlsx)"), nullptr, QFileDialog::DontConfirmOverwrite);
    if (fileName.isEmpty())
        return;
    // Appends the suffix when it is missing; for example, "entries" becomes "entries.xlsx", while
    // "list.XLSX" is kept as it is.
    if (!fileName.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        fileName += QStringLiteral(".xlsx");
    // An existing file is overwritten only on Yes; No and Cancel end the export.
    if (QFileInfo::exists(fileName)
        && Services().MessageDlg(
               Tr(QStringLiteral("STR_FILE_WITH_THAT_NAME_ALREADY_EXISTS"),
                   QStringLiteral("File with that name already exists. Overwrite existing file?")),
               TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNoCancel)
            != TModalResult::mrYes)
        return;
    // The error message ends with the file name that failed.
    if (!ExportToFile(fileName))
        Services().ShowMessage(TMsgDlgType::mtError,
            Tr(QStringLiteral("STR_ERROR_WRITING_FILE"), QStringLiteral("Error writing file."))
                + QLatin1Char(' ') + fileName);
}
