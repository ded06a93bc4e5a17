/*
 * Manages the clubs window. The constructor builds the toolbar, a grid with a filter row and an
 * expand/collapse context menu, and a two-panel status bar. It then fits the clubs view's columns
 * to the competition, lays the grid out from that view and loads the rows. RefreshData reloads the
 * country look-up, lays the grid out again, replaces the rows and refocuses a club by ID. Add,
 * edit and delete go through TNewClubForm and ::DeleteClub, each followed by a refresh, while the
 * block commands and the receipt run as main-window modal commands.
 */
#include "entries/ui/EditClubs.h"

#include "core/base/Translations.h"
#include "core/db/CompetitionData.h"
#include "entries/Clubs.h"
#include "entries/ui/EntriesGrids.h"
#include "entries/ui/NewClub.h"
#include "shell/MainCommands.h"
#include "shell/ViewsUnit.h"
#include "shell/ui/DataGrid.h"
#include "shell/ui/MainWindowServices.h"
#include "shell/ui/ViewsGrid.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace {

// Dereferences the active view without a check, so the clubs view manager must already have one.
TTableView& ClubsView()
{
    return *GridViews->ClubsViewManager->GetActiveView();
}

} // namespace

TEditClubsForm::TEditClubsForm(
    TMainWindowServices& aServices, const TFirebirdManager& aDatabase, QWidget* aParent)
    : TEntriesListForm(
        aServices, QStringLiteral("TEditClubsForm"), QStringLiteral("EditClubsForm"), HelpContext, aParent)
    , fDatabase(aDatabase)
{
    setWindowTitle(Text("EditClubsForm.Caption", "Clubs"));
    // The lambda takes the focused club's ID before the reload so the same club stays focused
    // afterwards.
    RefreshButton = AddToolButton(style()->standardIcon(QStyle::SP_BrowserReload), "RefreshButton",
        "Refresh data", [this] { RefreshData(FocusedID(*ClubsGrid)); });
    AddButton = AddToolButton(style()->standardIcon(QStyle::SP_FileDialogNewFolder), "AddButton",
        "Add new club", [this] { AddClub(); });
    DeleteButton = AddToolButton(style()->standardIcon(QStyle::SP_TrashIcon), "DeleteButton",
        "Delete selected club", [this] { DeleteClub(); });
    ToolBar()->addSeparator();
    // The lambda reads the checked state after Qt has toggled the checkable action, so each click
    // alternates between grouping and ungrouping.
    GroupByCountriesButton
        = AddToolButton(style()->standardIcon(QStyle::SP_FileDialogListView), "GroupByCountriesButton",
            "Group by countries", [this] { GroupByCountries(GroupByCountriesButton->isChecked()); });
    GroupByCountriesButton->setCheckable(true);
    ClearFilterButton = AddToolButton(style()->standardIcon(QStyle::SP_DialogResetButton),
        "ClearFilterButton", "Clear filter", [this] { ClubsGrid->ClearFilter(); });
    ToolBar()->addSeparator();
    SetBlocksButton
        = AddToolButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView), "SetBlocksButton",
            "Set blocks for clubs", [this] { RunBlocksCommand(ModalCommand::SetClubsStartTimeBlocks); });
    DeleteBlocksButton = AddToolButton(style()->standardIcon(QStyle::SP_DialogDiscardButton),
        "DeleteBlocksButton", "Delete all blocks", [this] { RunBlocksCommand(ModalCommand::DeleteBlocks); });
    ReceiptButton = AddToolButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), "ReceiptButton",
        "Receipt for club", [this] { PreviewReceipt(); });
    AddHelpAndCloseButtons();

    ClubsGrid = new TDataGrid(this);
    ClubsGrid->setObjectName(QStringLiteral("ClubsGrid"));
    ClubsGrid->SetColumnMovingAllowed(false);
    ClubsGrid->SetFilterRowVisible(true);
    layout()->addWidget(ClubsGrid);
    // Both actions are parented to the grid and, with Qt::ActionsContextMenu below, make up the
    // grid's whole right-click menu.
    auto* expandAll = new QAction(Text("ExpandAll.Caption", "Expand all"), ClubsGrid);
    expandAll->setObjectName(QStringLiteral("ExpandAll"));
    connect(expandAll, &QAction::triggered, ClubsGrid, &TDataGrid::ExpandAll);
    auto* collapseAll = new QAction(Text("CollapseAll.Caption", "Collapse all"), ClubsGrid);
    collapseAll->setObjectName(QStringLiteral("CollapseAll"));
    connect(collapseAll, &QAction::triggered, ClubsGrid, &TDataGrid::CollapseAll);
    ClubsGrid->View()->addActions({ expandAll, collapseAll });
    ClubsGrid->View()->setContextMenuPolicy(Qt::ActionsContextMenu);

    // RecordsPanel keeps a fixed 200 px and FilterPanel takes the remaining width (stretch 1);
    // auto-fill makes any background colour set on the filter panel's palette visible.
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    RecordsPanel = new QLabel(StatusBar);
    RecordsPanel->setObjectName(QStringLiteral("RecordsPanel"));
    RecordsPanel->setFixedWidth(200);
    FilterPanel = new QLabel(StatusBar);
    FilterPanel->setObjectName(QStringLiteral("FilterPanel"));
    FilterPanel->setAutoFillBackground(true);
    FilterPanel->setContentsMargins(4, 0, 4, 0);
    StatusBar->addWidget(RecordsPanel);
    StatusBar->addWidget(FilterPanel, 1);
    layout()->addWidget(StatusBar);

    // The callbacks are passed in the order edit, add, delete.
    WatchGrid(
        *ClubsGrid, [this] { EditClub(); }, [this] { AddClub(); }, [this] { DeleteClub(); });
    // No custom-field width map is passed here, unlike the competitors window.
    KeepColumnWidths(*GridViews->ClubsViewManager, *ClubsGrid, nullptr);
    connect(ClubsGrid, &TDataGrid::FilterChanged, this, &TEditClubsForm::UpdateStatusBar);

    // Order matters: columns are shown or hidden in the view first, ApplyView then lays the grid
    // out from it, and only then are rows loaded.
    AdjustToCompetition();
    ApplyView();
    RefreshData();
    resize(760, 480);
}

TEditClubsForm::~TEditClubsForm()
{
    FreeData(*GridViews->ClubsViewManager);
}

void TEditClubsForm::AdjustToCompetition()
{
    // With no CompetitionData both switches are false, so fee and block columns and their buttons
    // stay hidden.
    const bool handlingFees = CompetitionData && CompetitionData->Set_HandlingFees != 0;
    const bool usingBlocks = CompetitionData && !CompetitionData->Set_UsingBlocks.isEmpty()
        && CompetitionData->Set_UsingBlocks != Variant(0);
    TTableView& view = ClubsView();
    for (const char* field : { "IndividualPaymentsSum", "TotalClubPayments", "PAYMENTNOTE" })
        ShowViewColumns(view, QString::fromLatin1(field), handlingFees);
    ReceiptButton->setVisible(handlingFees);
    // Every block column from STARTTIMEBLOCK1 to STARTTIMEBLOCK<MaxStages> is switched, whatever
    // the competition's stage count.
    for (int stage = 1; stage <= MaxStages; ++stage)
        ShowViewColumns(view, QStringLiteral("STARTTIMEBLOCK%1").arg(stage), usingBlocks);
    SetBlocksButton->setVisible(usingBlocks);
    DeleteBlocksButton->setVisible(usingBlocks);
}

void TEditClubsForm::ApplyView()
{
    ::ApplyActiveView(*GridViews->ClubsViewManager, *ClubsGrid, 1);
    // Hides the group-by box, so grouping is only available through the "Group by countries"
    // button.
    ClubsGrid->SetGroupByBoxVisible(false);
}

void TEditClubsForm::LanguageChanged()
{
    setWindowTitle(Text("EditClubsForm.Caption", "Clubs"));
    ApplyView();
    UpdateStatusBar();
}

void TEditClubsForm::RefreshData(std::optional<int> aFocusID)
{
    try {
        SetViewLookup(ClubsView(), QStringLiteral("COUNTRYID"),
            LoadLookup(fDatabase, QStringLiteral("select * from qrvCountry"), QStringLiteral("LONGNAME")));
        // The lookup reaches the grid's column through the layout.
        ApplyView();
        TClubsList list = LoadClubsList(fDatabase);
        // The column names come from the loaded list, so the grid takes its field set from the
        // query result.
        ClubsGrid->Rows().SetRows(list.FieldNames, std::move(list.Rows));
    } catch (const std::exception& error) {
        Services().ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(error.what()));
    }
    // Runs even after a load error, so the focus and the status bar reflect whatever rows the grid
    // still holds.
    if (aFocusID)
        ClubsGrid->FocusRowByID(*aFocusID);
    UpdateStatusBar();
}

void TEditClubsForm::UpdateStatusBar()
{
    ShowGridStatus(*ClubsGrid, *RecordsPanel, *FilterPanel, *StatusBar);
}

void TEditClubsForm::AddClub()
{
    try {
        // Mode 0 with record 0 opens the dialog for a new club, and the ID it reports afterwards
        // focuses that club.
        TNewClubForm dialog(Services(), fDatabase, 0, 0, Services().MainWidget());
        if (dialog.exec() == QDialog::Accepted)
            RefreshData(dialog.RecordID());
    } catch (const std::exception& error) {
        Services().ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(error.what()));
    }
}

void TEditClubsForm::EditClub()
{
    const std::optional<int> id = FocusedID(*ClubsGrid);
    if (!id)
        return;
    try {
        TNewClubForm dialog(Services(), fDatabase, 1, *id, Services().MainWidget());
        if (dialog.exec() == QDialog::Accepted)
            RefreshData(id);
    } catch (const std::exception& error) {
        Services().ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(error.what()));
        // The grid is reloaded even when the dialog fails, so it matches the database again.
        RefreshData(id);
    }
}

void TEditClubsForm::DeleteClub()
{
    const std::optional<int> id = FocusedID(*ClubsGrid);
    if (!id)
        return;
    // Only Yes goes on; No and Cancel both leave the club untouched.
    if (Services().MessageDlg(Text("STR_SURE_TO_DELETE", "Are you sure you want to delete selected club?"),
            TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNoCancel)
        != TModalResult::mrYes)
        return;
    const TEditOutcome outcome = ::DeleteClub(fDatabase, *id);
    if (!outcome.Message.isEmpty())
        Services().ShowMessage(TMsgDlgType::mtError, outcome.Message);
    // A successful outcome has nothing left to focus; a failed one refocuses the club that is
    // still there. Any message is shown in either case.
    RefreshData(outcome ? std::nullopt : id);
}

void TEditClubsForm::GroupByCountries(bool aGroup)
{
    // Setting the check state keeps the button in step when this is called with a value directly.
    // Grouping is cleared first so a new grouping never stacks on an old one.
    GroupByCountriesButton->setChecked(aGroup);
    ClubsGrid->ClearGrouping();
    if (!aGroup)
        return;
    ClubsGrid->GroupByField(QStringLiteral("COUNTRYID"));
    ClubsGrid->CollapseAll();
}

void TEditClubsForm::PreviewReceipt()
{
    const std::optional<int> id = FocusedID(*ClubsGrid);
    if (!id)
        return;
    // Does nothing when no club is focused; otherwise the receipt command receives the club's ID
    // as a QVariant.
    Services().RunModalCommand(ModalCommand::ClubReceipt, QVariant(*id));
}

void TEditClubsForm::RunBlocksCommand(const QString& aName)
{
    Services().RunModalCommand(aName);
    // Reloads after the command so the block columns show its result, keeping the focused club
    // focused.
    RefreshData(FocusedID(*ClubsGrid));
}
