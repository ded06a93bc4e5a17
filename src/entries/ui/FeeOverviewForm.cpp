/*
 * Fee overview window. RefreshData loads a TFeeOverview and FillGrid rebuilds the grid from it:
 * columns from Layout, then rows, grouping by club and expanding every group. Start-fee cells are
 * drawn as underlined links. The viewport's event filter shows a hand cursor over them and sends
 * double clicks to DoubleClicked, which uses GetIsCustomFeeColumnInsideText to pick the competitor
 * or the club dialog. A group summary override puts a club's flat fee in place of its start-fee
 * sum.
 */
#include "entries/ui/FeeOverviewForm.h"

#include "core/base/Translations.h"
#include "core/db/FirebirdDBHelper.h"
#include "entries/EditOutcome.h"
#include "entries/EditRecord.h"
#include "entries/ui/EntriesGrids.h"
#include "entries/ui/NewClub.h"
#include "shell/ui/DataGrid.h"
#include "shell/ui/MainWindowServices.h"

#include <QApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

// Start fees are drawn underlined, as links.
class TLinkDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* aOption, const QModelIndex& aIndex) const override
    {
        // The underline is added after the base fills the option, so only that font flag changes.
        QStyledItemDelegate::initStyleOption(aOption, aIndex);
        aOption->font.setUnderline(true);
    }
};

// Right-aligned, width 90 and summed in the group and grand-total footers; Layout uses it for
// start fee, chip rent and each fee field.
TGridColumn MoneyColumn(const QString& aField, const QString& aCaption)
{
    TGridColumn column;
    column.FieldName = aField;
    column.Caption = aCaption;
    column.Kind = TGridCellKind::Money;
    column.Alignment = Qt::AlignRight;
    column.Summary = TSummaryKind::Sum;
    column.Width = 90;
    return column;
}

} // namespace

TFeeOverviewForm::TFeeOverviewForm(
    TMainWindowServices& aServices, const TFirebirdManager& aDatabase, QWidget* aParent)
    : TEntriesListForm(
        aServices, QStringLiteral("TFeeOverviewForm"), QStringLiteral("FeeOverviewForm"), 1, aParent)
    , fDatabase(aDatabase)
{
    setObjectName(QStringLiteral("FeeOverviewForm"));
    RefreshButton = AddToolButton(style()->standardIcon(QStyle::SP_BrowserReload), "RefreshButton", "Refresh",
        [this] { RefreshData(); });
    ExitButton = AddToolButton(
        style()->standardIcon(QStyle::SP_DialogCloseButton), "ExitButton", "Exit", [this] { CloseWindow(); });
    GridView = new TDataGrid(this);
    GridView->setObjectName(QStringLiteral("GridView"));
    GridView->SetColumnMovingAllowed(false);
    GridView->SetFooterVisible(true);
    GridView->SetGroupFootersVisible(true);
    GridView->SetGroupByBoxVisible(false);
    layout()->addWidget(GridView);
    // Set by column index, so FeeOverviewColumn::StartFee must match where Layout puts the
    // start-fee column.
    GridView->SetColumnDelegate(FeeOverviewColumn::StartFee, new TLinkDelegate(GridView));
    // Mouse events arrive at the viewport; tracking makes moves arrive with no button held, so the
    // cursor can change on hover.
    GridView->View()->viewport()->installEventFilter(this);
    GridView->View()->viewport()->setMouseTracking(true);
    // A flat club fee is the club's start-fee total; the footer adds up the groups' totals.
    GridView->Groups().SetSummaryOverride(
        [this](const TGridGroupProxy::TGroup& aGroup, int aColumn, const Variant&) -> std::optional<Variant> {
            // Only the start-fee column of a club group is overridden; every other column and
            // group keeps its computed sum.
            if (aColumn != FeeOverviewColumn::StartFee || aGroup.Column != FeeOverviewColumn::ClubID)
                return std::nullopt;
            // A club without a flat fee gives nothing here, so its sum stands; a club with a flat
            // fee of 50 shows 50 even if its members' start fees add up to 80.
            if (const std::optional<double> flat = fOverview.FlatStartFee(aGroup.Key))
                return Variant(*flat);
            return std::nullopt;
        });
    resize(760, 480);
    // ReadTexts runs before RefreshData, so the empty-group text is set before the first grouping.
    ReadTexts();
    RefreshData();
}

TFeeOverviewForm::~TFeeOverviewForm() = default;

void TFeeOverviewForm::RefreshData()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The exception is caught here, so the override cursor is restored on both paths.
        fOverview = LoadFeeOverview(fDatabase);
    } catch (const std::exception& error) {
        LogEntriesError(QStringLiteral("TFeeOverviewForm.ReloadData"), error);
        // A failed load empties the overview, so the grid is filled with nothing rather than old
        // rows.
        fOverview = {};
        Services().ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(error.what()));
    }
    FillGrid();
    QApplication::restoreOverrideCursor();
}

void TFeeOverviewForm::ReadTexts()
{
    setWindowTitle(Text("FeeOverviewForm.Caption", "Fee overview"));
    GridView->SetEmptyGroupText(FeeOverviewColumn::ClubID, Text("NoClub", "(no club)"));
}

void TFeeOverviewForm::LanguageChanged()
{
    // The captions anew over the rows on show: the same columns keep the grouping; the widths the
    // organiser gave them are put back, and the focused competitor too (the new text of the empty
    // group rebuilds the groups before the layout could keep it).
    const std::optional<int> focused = FocusedID(*GridView);
    // Taken before the layout is rebuilt, because Layout gives fresh default widths; they are put
    // back by position.
    const std::vector<int> widths = GridView->ColumnWidths();
    ReadTexts();
    TGridLayout grid = Layout();
    // The loop stops at the shorter list; e.g. 8 stored widths against 10 new columns leave the
    // last two at their defaults.
    for (std::size_t c = 0; c < grid.Columns.size() && c < widths.size(); ++c)
        grid.Columns[c].Width = widths[c];
    GridView->ApplyLayout(grid);
    if (focused)
        GridView->FocusRowByID(*focused);
}

TGridLayout TFeeOverviewForm::Layout() const
{
    auto clubs = std::make_shared<TGridLookup>();
    // The club lookup is built anew from the current overview at each call.
    for (const auto& [id, club] : fOverview.Clubs)
        clubs->Add(id, club.LongName);
    TGridLayout grid;
    grid.Options.SelectFullRow = true;
    TGridColumn id;
    id.FieldName = QStringLiteral("ID");
    id.Visible = false;
    grid.Columns.push_back(id);
    TGridColumn first;
    first.FieldName = QStringLiteral("FirstName");
    first.Caption = Text("FirstNameColumn.Caption", "First name");
    first.Width = 120;
    grid.Columns.push_back(first);
    // Copied from the first-name column, so the last name also gets width 120.
    TGridColumn last = first;
    last.FieldName = QStringLiteral("LastName");
    last.Caption = Text("LastNameColumn.Caption", "Last name");
    grid.Columns.push_back(last);
    TGridColumn club;
    club.FieldName = QStringLiteral("ClubID");
    club.Caption = Text("ClubIDColumn.Caption", "Club");
    club.Kind = TGridCellKind::Lookup;
    club.Lookup = clubs;
    club.SortByDisplayText = true;
    club.Width = 150;
    grid.Columns.push_back(club);
    grid.Columns.push_back(
        MoneyColumn(QStringLiteral("StartFee"), Text("StartFeeColumn.Caption", "Start fee")));
    grid.Columns.push_back(
        MoneyColumn(QStringLiteral("ChipRentFee"), Text("ChipRentFeeColumn.Caption", "Chip rent")));
    for (const TFeeOverviewField& field : fOverview.FeeFields)
        grid.Columns.push_back(MoneyColumn(QStringLiteral("Fee%1").arg(field.ID), field.FieldName));
    return grid;
}

void TFeeOverviewForm::FillGrid()
{
    GridView->ApplyLayout(Layout());
    GridView->SetSortingAllowed(false);
    // An explicit copy is passed, so fOverview keeps its own rows.
    GridView->Rows().SetRows(fOverview.FieldNames, std::vector<std::vector<Variant>>(fOverview.Rows));
    GridView->GroupByColumn(FeeOverviewColumn::ClubID);
    // Every club group is opened, so all competitors show after each fill.
    GridView->ExpandAll();
}

int TFeeOverviewForm::GetIsCustomFeeColumnInsideText(const QPoint& aViewportPos) const
{
    const TGridHit hit = GridView->HitTest(aViewportPos);
    // Only the start-fee column counts, and only over the text itself, not the empty part of the
    // cell.
    if (hit.Column != FeeOverviewColumn::StartFee || !hit.OnText)
        return -1;
    if (hit.Kind == TGridHit::TKind::DataCell)
        return 0;
    // A group footer cell in this column is a club's start-fee total.
    if (hit.Kind == TGridHit::TKind::GroupFooterCell)
        return 1;
    return -1;
}

bool TFeeOverviewForm::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aWatched == GridView->View()->viewport()) {
        if (aEvent->type() == QEvent::MouseMove) {
            const QPoint pos = static_cast<QMouseEvent*>(aEvent)->position().toPoint();
            GridView->View()->viewport()->setCursor(
                GetIsCustomFeeColumnInsideText(pos) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        } else if (aEvent->type() == QEvent::MouseButtonDblClick) {
            DoubleClicked(static_cast<QMouseEvent*>(aEvent)->position().toPoint());
            // The double click is consumed here and does not reach the base filter or the grid.
            return true;
        }
    }
    return TEntriesListForm::eventFilter(aWatched, aEvent);
}

void TFeeOverviewForm::DoubleClicked(const QPoint& aViewportPos)
{
    const TGridHit hit = GridView->HitTest(aViewportPos);
    // hit is read again at the same point for the row and the group that the chosen case needs.
    switch (GetIsCustomFeeColumnInsideText(aViewportPos)) {
    case 0:
        EditCompetitor(hit.Row, true);
        return;
    case 1:
        if (hit.Group)
            EditClub(hit.Group->Key);
        return;
    default:
        // Any other data cell, including a start-fee cell off its text, opens the competitor
        // dialog on its default page; group rows do nothing.
        if (hit.Kind == TGridHit::TKind::DataCell)
            EditCompetitor(hit.Row, false);
        return;
    }
}

void TFeeOverviewForm::EditCompetitor(int aRow, bool aSelectFeesTab)
{
    // A negative row is not a data row, so no dialog opens.
    if (aRow < 0)
        return;
    TCompetitorDialogRequest request;
    request.OpenType = TEditRecord::OpenTypeEdit;
    request.RecordID = GridView->Rows().FieldValue(aRow, QStringLiteral("ID")).toInt();
    request.SelectFeesTab = aSelectFeesTab;
    // Gives a value only when the dialog saved.
    const std::optional<int> saved = Services().RunNewCompetitorForm(request);
    // Only the start-fee link refreshes: the fees may have changed there.
    if (saved && aSelectFeesTab)
        RefreshData();
}

void TFeeOverviewForm::EditClub(const Variant& aClubID)
{
    // An empty key is the "(no club)" group, which has no club to open.
    if (aClubID.isEmpty())
        return;
    std::unique_ptr<TNewClubForm> dialog;
    try {
        // Building the dialog can throw; the error is logged, a general message is shown and no
        // dialog opens.
        dialog = std::make_unique<TNewClubForm>(
            Services(), fDatabase, TEditRecord::OpenTypeEdit, aClubID.toInt(), nullptr);
    } catch (const std::exception& error) {
        LogEntriesError(QStringLiteral("TFeeOverviewForm.GridViewDblClick"), error);
        Services().ShowMessage(TMsgDlgType::mtError, CantUpdateDataText());
        return;
    }
    // Opens the club dialog on its fees page.
    dialog->SelectFeesTab = 1;
    if (dialog->exec() == QDialog::Accepted)
        RefreshData();
}
