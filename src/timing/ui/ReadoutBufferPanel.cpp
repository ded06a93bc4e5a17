/*
 * Shows the stage's errors-buffer rows in a grid and runs commands on them from a toolbar and a
 * context menu. FillSIBufferGrid is the one path that loads rows: it reads them from
 * CompetitionDatabase for the processor's stage, and reassigning or deleting calls it afterwards.
 * Reevaluation starts a TErrorsBufferThread held in fRecheck and passes it callbacks that show and
 * move the progress bar, reload the grid and, on finish, hide the bar and enable the command
 * again. The grid keeps a hidden ID column so that selections map back to buffer rows.
 */
#include "timing/ui/ReadoutBufferPanel.h"

#include "core/base/Translations.h"
#include "core/db/FirebirdDBHelper.h"
#include "shell/ui/DataGrid.h"
#include "shell/ui/WindowTexts.h"
#include "timing/ErrorsBufferThread.h"
#include "timing/ReadoutBuffer.h"
#include "timing/ReadoutProcessor.h"

#include <QAction>
#include <QMenu>
#include <QProgressBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

void ShowFailure(const std::exception& aError, QObject* aOwner)
{
    ShowErrorMessage(QString::fromUtf8(aError.what()), aOwner);
}

} // namespace

TReadoutBufferPanel::TReadoutBufferPanel(TReadoutProcessor& aProcessor, QWidget* aParent)
    : QWidget(aParent)
    , fProcessor(aProcessor)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ToolBar = new QToolBar(this);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The panel's texts follow the interface language.
    auto* texts = new TWindowTexts(this, TScopedTexts());
    // Actions start without text; ActionText fills it in from the key and the default text.
    ReevaluateAction = ToolBar->addAction(QString());
    texts->ActionText(ReevaluateAction, "STR_REEVALUATE_SI_BUFFER", "Reevaluate errors in SI buffer");
    ReassignAction = ToolBar->addAction(QString());
    texts->ActionText(ReassignAction, "STR_REASSIGN_SELECTED_READOUTS", "Reassign selected readout(s)");
    DeleteAction = ToolBar->addAction(QString());
    texts->ActionText(DeleteAction, "STR_DELETE_SELECTED_READOUTS", "Delete selected readouts");
    LocateAction = ToolBar->addAction(QString());
    texts->ActionText(LocateAction, "STR_LOCATE_RUNNER", "Locate runner");
    layout->addWidget(ToolBar);

    Grid = new TDataGrid(this);
    // Laid out again on a language change, with the widths the organiser gave the columns and the
    // focused readout kept (the same columns keep their filter and sorting).
    texts->Add([this] {
        const std::vector<int> widths = Grid->ColumnWidths();
        // The focused row's ID is read before the new layout replaces the columns; with no focused
        // row (index below zero) it is a null value, which the check below leaves unfocused.
        const Variant focused = Grid->FocusedRow() < 0
            ? Variant::Null()
            : Grid->Rows().FieldValue(Grid->FocusedRow(), QStringLiteral("ID"));
        TGridLayout gridLayout;
        gridLayout.Options.MultiSelect = true;
        TGridColumn id;
        id.FieldName = QStringLiteral("ID");
        id.Caption = QStringLiteral("ID");
        id.Visible = false;
        TGridColumn chip;
        chip.FieldName = QStringLiteral("CardNumber");
        chip.Caption = Tr(QStringLiteral("STR_CHIP_NUMBER_COLUMN"), QStringLiteral("Chip number"));
        // Only a grid that already shows the three columns (ID, chip, reason) passes its widths
        // on; the first layout, with no columns, falls back to 90 and 170 pixels. Example: earlier
        // widths whose second and third are 120 and 200 keep those two.
        chip.Width = widths.size() == 3 ? widths[1] : 90;
        TGridColumn reason;
        reason.FieldName = QStringLiteral("Reason");
        reason.Caption = Tr(QStringLiteral("STR_REASON"), QStringLiteral("Reason"));
        reason.Width = widths.size() == 3 ? widths[2] : 170;
        gridLayout.Columns = { id, chip, reason };
        Grid->ApplyLayout(gridLayout);
        if (!focused.isEmpty())
            Grid->FocusRowByID(focused);
    });
    // The custom policy turns right-clicks on the view into customContextMenuRequested, handled by
    // ShowContextMenu.
    Grid->View()->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(Grid, 1);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setRange(0, 100);
    ProgressBar->hide();
    layout->addWidget(ProgressBar);

    ContextMenu = new QMenu(this);
    QAction* locate = ContextMenu->addAction(QString());
    texts->ActionText(locate, "STR_LOCATE_COMPETITOR", "Locate competitor");
    // The same ReassignAction object sits in the toolbar and the menu, so its text and enabled
    // state are shared; the menu's locate entry is a separate action wired to the same slot.
    ContextMenu->addAction(ReassignAction);

    connect(ReevaluateAction, &QAction::triggered, this, &TReadoutBufferPanel::ReevaluateErrors);
    connect(ReassignAction, &QAction::triggered, this, &TReadoutBufferPanel::ReassignSelected);
    connect(DeleteAction, &QAction::triggered, this, &TReadoutBufferPanel::DeleteSelected);
    connect(LocateAction, &QAction::triggered, this, &TReadoutBufferPanel::LocateSelected);
    connect(locate, &QAction::triggered, this, &TReadoutBufferPanel::LocateSelected);
    connect(Grid->View(), &QWidget::customContextMenuRequested, this, &TReadoutBufferPanel::ShowContextMenu);
}

TReadoutBufferPanel::~TReadoutBufferPanel() = default; // stops and waits for a re-check

void TReadoutBufferPanel::FillSIBufferGrid()
{
    std::vector<std::vector<Variant>> rows;
    try {
        if (!CompetitionDatabase)
            throw EFirebirdError(QStringLiteral("No competition database is open."));
        const auto query = CompetitionDatabase->GetFirebirdQueryObject(nullptr, true, true);
        for (const TReadoutBufferRow& row : LoadReadoutBufferRows(*query, fProcessor.Stage()))
            rows.push_back({ row.ProblemID, row.CardNumber, row.Reason });
    } catch (const std::exception& e) {
        ShowFailure(e, this);
    }
    // SetRows runs after a failure too: a missing database or a failed load throws before any row
    // is collected, so the grid is emptied rather than left showing old rows.
    Grid->Rows().SetRows(
        { QStringLiteral("ID"), QStringLiteral("CardNumber"), QStringLiteral("Reason") }, std::move(rows));
}

std::vector<int> TReadoutBufferPanel::SelectedBufferIDs() const
{
    std::vector<int> ids;
    for (const int row : Grid->SelectedRows())
        ids.push_back(Grid->Rows().FieldValue(row, QStringLiteral("ID")).toInt());
    return ids;
}

bool TReadoutBufferPanel::CanClose()
{
    // Asks the global errors-buffer thread state, not fRecheck.
    if (!IsErrorsBufferThreadRunning())
        return true;
    ShowErrorMessage(Tr(QStringLiteral("STR_THREAD_STILL_RUNNING"),
                         QStringLiteral("Thread which evaluates chip errors is still running. Please wait "
                                        "until it is finished.")),
        this);
    return false;
}

bool TReadoutBufferPanel::RecheckRunning() const
{
    return fRecheck && fRecheck->isRunning();
}

void TReadoutBufferPanel::StopRecheck()
{
    // Without a thread the UI is left as it is; otherwise dropping the thread is followed by the
    // same cleanup as a normal finish.
    if (!fRecheck)
        return;
    fRecheck.reset();
    RecheckEnded();
}

void TReadoutBufferPanel::RecheckEnded()
{
    ProgressBar->hide();
    ReevaluateAction->setEnabled(true);
}

void TReadoutBufferPanel::ReevaluateErrors()
{
    // Silently ignored when no competition is open or while a re-check already runs.
    if (!CompetitionDatabase || IsErrorsBufferThreadRunning())
        return;
    // A re-check that has ended is only waited for here.
    fRecheck.reset();
    ReevaluateAction->setEnabled(false);
    // The bar is reset before the start but appears only when the thread calls ShowProgressBar.
    ProgressBar->setValue(0);
    TErrorsBufferThread::TTarget target;
    target.ShowProgressBar = [this] { ProgressBar->show(); };
    target.UpdateProgressBar = [this](int aPosition) { ProgressBar->setValue(aPosition); };
    target.FillBufferGrid = [this] { FillSIBufferGrid(); };
    // Finished enables the command again after a normal run; StopRecheck does the same when the
    // run is cut short.
    target.Finished = [this] { RecheckEnded(); };
    // The callbacks capture this, so they rely on the panel, which owns fRecheck, outliving the
    // thread.
    fRecheck = TErrorsBufferThread::Start(*CompetitionDatabase, fProcessor.Stage(), this, std::move(target));
}

void TReadoutBufferPanel::ReassignSelected()
{
    const std::vector<int> ids = SelectedBufferIDs();
    // No selection means no call and no reload.
    if (ids.empty())
        return;
    try {
        fProcessor.ReassignBufferItems(ids);
    } catch (const std::exception& e) {
        ShowFailure(e, this);
    }
    // Reloads after a failure too, so the grid shows what the database now holds.
    FillSIBufferGrid();
}

void TReadoutBufferPanel::DeleteSelected()
{
    // Only Yes goes on; No, Cancel or closing the box return. The question comes before the
    // selection is checked.
    if (MessageDlg(Tr(QStringLiteral("STR_REALLY_DELETE_BUFFER_ITEMS"),
                       QStringLiteral("Do you really want to delete selected items from errors buffer?")),
            TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNoCancel, this)
        != TModalResult::mrYes)
        return;
    const std::vector<int> ids = SelectedBufferIDs();
    if (ids.empty())
        return;
    try {
        // Deletes by buffer row ID, as collected from the hidden column.
        DeleteReadoutBufferRows(ids);
    } catch (const std::exception& e) {
        ShowFailure(e, this);
    }
    FillSIBufferGrid();
}

void TReadoutBufferPanel::LocateSelected()
{
    const std::vector<int> rows = Grid->SelectedRows();
    // Does nothing when LocateChip was never connected.
    if (rows.empty() || !LocateChip)
        return;
    // Only the first selected row's chip number is used.
    LocateChip(Grid->Rows().FieldValue(rows.front(), QStringLiteral("CardNumber")).toInt());
}

void TReadoutBufferPanel::ShowContextMenu(const QPoint& aPos)
{
    // aPos is taken as a point in the viewport's coordinates and mapped to the screen for the
    // popup.
    ContextMenu->popup(Grid->View()->viewport()->mapToGlobal(aPos));
}
