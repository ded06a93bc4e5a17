/*
 * Shows the chip readouts of one stage and lets the organiser correct a competitor's punches and
 * times. In competitors mode, the left panel lists competitors with their fields for the spin's
 * stage, and the right panels show the evaluated punches and times of the focused competitor. In
 * raw mode, the panels show stored readouts, their raw punches and their clock times, read-only.
 * Refresh reloads both lists, keeps focus and scroll, then FillEPunching fills the punch panels
 * from the list of the active mode. Each correction runs a chip-management helper inside Try,
 * which turns a thrown std::exception into a message, and then goes through AfterChange.
 */
#include "timing/ui/ChipManagementForm.h"

#include "core/base/Functions.h"
#include "core/base/Globals.h"
#include "core/base/TimeFormatting.h"
#include "core/base/Translations.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/evaluation/SICardData.h"
#include "shell/Languages.h"
#include "shell/ui/DataGrid.h"
#include "shell/ui/FormProperties.h"
#include "shell/ui/MainWindowServices.h"
#include "shell/ui/WindowTexts.h"
#include "timing/BatchFinishTypes.h"
#include "timing/Reevaluation.h"
#include "timing/ui/AddControl.h"
#include "timing/ui/ReevaluatingControlsForm.h"
#include "timing/ui/StageSpin.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QVBoxLayout>
#include <exception>

namespace {

// Key under which the inner window's dock layout is stored in the form-properties file. It is read
// on first show and written on close.
const QString DocksKey = QStringLiteral("Software/Quorva/Docks/ChipManagement/State");

// Throws instead of handing back a query when no competition database is open, so callers inside
// Try show a message rather than reaching a null database. The returned pointer owns the query.
std::unique_ptr<TFbQuery> OwnQuery()
{
    if (!CompetitionDatabase)
        throw EFirebirdError(QStringLiteral("No competition database is open."));
    return CompetitionDatabase->GetFirebirdQueryObject(nullptr, true, true);
}

// Paints a punch row in the missing-control or additional-control colour, in Tahoma.
class TPunchRowDelegate : public QStyledItemDelegate
{
public:
    // Column indexes of Course and Punched. The constructor passes 2 and 3, which match their
    // places in the punches layout (ID 0, Number 1, Course 2, Punched 3).
    TPunchRowDelegate(int aCourseColumn, int aPunchedColumn, QObject* aParent)
        : QStyledItemDelegate(aParent)
        , fCourse(aCourseColumn)
        , fPunched(aPunchedColumn)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* aOption, const QModelIndex& aIndex) const override
    {
        QStyledItemDelegate::initStyleOption(aOption, aIndex);
        // The row is built from these two cells' texts alone and handed to ChipPunchRowColor.
        TChipPunchRow row;
        row.Course = aIndex.siblingAtColumn(fCourse).data().toString();
        row.Punched = aIndex.siblingAtColumn(fPunched).data().toString();
        const QColor color = ChipPunchRowColor(row);
        // An invalid colour means an ordinary row, which keeps the default background and font.
        if (color.isValid()) {
            aOption->backgroundBrush = color;
            aOption->font.setFamily(QStringLiteral("Tahoma"));
        }
    }

private:
    int fCourse;
    int fPunched;
};

TGridColumn& AddColumn(TGridLayout& aLayout, const QString& aField, const QString& aCaption, int aWidth)
{
    TGridColumn& column = aLayout.Columns.emplace_back();
    column.FieldName = aField;
    column.Caption = aCaption;
    column.Width = aWidth;
    return column;
}

// Widths are stored as a variant list so that form properties can hold them.
QVariantList ToList(const std::vector<int>& aWidths)
{
    QVariantList list;
    for (const int width : aWidths)
        list << width;
    return list;
}

// Puts widths back on a grid whose columns they fit; nothing otherwise.
void SetWidths(TDataGrid& aGrid, const QVariantList& aWidths)
{
    if (aWidths.size() != aGrid.Rows().ColumnCount())
        return;
    // A width of zero or less is skipped, leaving that column's current width.
    for (int column = 0; column < aWidths.size(); ++column)
        if (aWidths[column].toInt() > 0)
            aGrid.SetColumnWidth(column, aWidths[column].toInt());
}

// A non-number or SINoTime gives empty text. Otherwise the seconds are turned into hundredths
// (3725 becomes 372500) and formatted as an absolute clock time with no offset.
QString ClockText(const Variant& aSeconds)
{
    if (!aSeconds.isNumber() || aSeconds.toInt() == SINoTime)
        return {};
    return FormatTimeHundredths(Variant(aSeconds.toInt() * 100), stdfAbsoluteHHMMSS, 0);
}

} // namespace

TChipManagementForm::TChipManagementForm(TMainWindowServices* aServices, QWidget* aParent)
    : TMyForm(aParent)
    , fServices(aServices)
{
    setObjectName(QStringLiteral("ChipManagement"));
    fTexts = new TWindowTexts(this, TScopedTexts());
    TWindowTexts& texts = *fTexts;
    texts.WindowTitle(this, "STR_CHIP_MANAGEMENT", "Chip management");
    // Every add or edit dialog is run through this member. The default runs the dialog modally and
    // counts only Accepted as yes; replacing the member changes how dialogs are answered.
    RunAddControlDialog = [](TAddControlForm& aDialog) { return aDialog.exec() == QDialog::Accepted; };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* toolbar = new QToolBar;
    QAction* refresh = toolbar->addAction(QString());
    texts.ActionText(refresh, "STR_REFRESH", "Refresh");
    // Without services the spin starts at stage 1.
    StageSpin
        = NewStageSpin(fServices ? fServices->SelectedStage() : 1, OpenCompetitionStages().NumberOfStages());
    toolbar->addWidget(StageSpin);
    auto* modes = new QActionGroup(this);
    CompetitorsModeAction = toolbar->addAction(QString());
    texts.ActionText(CompetitorsModeAction, "STR_COMPETITORS_CHIP_READOUTS", "Competitors' chip readouts");
    RawModeAction = toolbar->addAction(QString());
    texts.ActionText(RawModeAction, "STR_RAW_CHIP_READOUTS", "Raw data - unprocessed chip readouts");
    // The action group makes the two modes exclusive. Competitors mode is checked first, matching
    // stack index 0 below.
    for (QAction* action : { CompetitorsModeAction, RawModeAction }) {
        action->setCheckable(true);
        modes->addAction(action);
    }
    CompetitorsModeAction->setChecked(true);
    QAction* reevaluate = toolbar->addAction(QString());
    texts.ActionText(reevaluate, "STR_REEVALUATE_CHIP_DATA", "Reevaluate chip data");
    CloseAction = toolbar->addAction(QString());
    texts.ActionText(CloseAction, "STR_CLOSE", "Close");
    CloseAction->setObjectName(QStringLiteral("CloseButton"));
    layout->addWidget(toolbar);

    // The three panels dock inside a window of their own; they cannot float.
    fInner = new QMainWindow;
    // Qt::Widget makes the inner main window an embedded child instead of a window of its own,
    // while it keeps its dock areas.
    fInner->setWindowFlags(Qt::Widget);
    fInner->setDockOptions(QMainWindow::AnimatedDocks);
    layout->addWidget(fInner, 1);
    const auto dock = [&](const QString& aName, const char* aKey, const char* aTitle, QWidget* aWidget,
                          Qt::DockWidgetArea aArea) {
        auto* panel = new QDockWidget;
        panel->setObjectName(aName);
        // A panel's caption shows "&&" as it stands.
        texts.Add([&texts, panel, aKey, aTitle] {
            panel->setWindowTitle(
                texts.Text(aKey, aTitle).replace(QStringLiteral("&&"), QStringLiteral("&")));
        });
        // Movable only: with no closable feature, a panel cannot be closed either.
        panel->setFeatures(QDockWidget::DockWidgetMovable);
        panel->setWidget(aWidget);
        fInner->addDockWidget(aArea, panel);
        return panel;
    };

    // Both stacks hold the competitors-mode page at index 0 and the raw page at index 1, so
    // SetRawMode switches them with one index.
    fListStack = new QStackedWidget;
    CompetitorsGrid = new TDataGrid;
    CompetitorsGrid->SetFilterRowVisible(true);
    ReadoutsGrid = new TDataGrid;
    fListStack->addWidget(CompetitorsGrid);
    fListStack->addWidget(ReadoutsGrid);
    dock(QStringLiteral("CompetitorsDock"), "STR_COMPETITORS_AND_CHIPS", "Competitors && chips", fListStack,
        Qt::LeftDockWidgetArea);

    auto* controls = new QWidget;
    auto* controlsLayout = new QVBoxLayout(controls);
    controlsLayout->setContentsMargins(0, 0, 0, 0);
    auto* punchBar = new QToolBar;
    InsertAction = punchBar->addAction(QString());
    texts.ActionText(InsertAction, "STR_INSERT_NEW_CONTROL", "Insert new control");
    AddAction = punchBar->addAction(QString());
    texts.ActionText(AddAction, "STR_ADD_NEW_CONTROL", "Add new control");
    DeleteAction = punchBar->addAction(QString());
    texts.ActionText(DeleteAction, "STR_DELETE_CONTROL", "Delete control");
    RevertAction = punchBar->addAction(QString());
    texts.ActionText(RevertAction, "STR_REVERT_TO_ORIGINAL_PUNCHES", "Revert to original punches");
    controlsLayout->addWidget(punchBar);
    fPunchStack = new QStackedWidget;
    PunchesGrid = new TDataGrid;
    RawPunchesGrid = new TDataGrid;
    fPunchStack->addWidget(PunchesGrid);
    fPunchStack->addWidget(RawPunchesGrid);
    controlsLayout->addWidget(fPunchStack, 1);
    fPunchToolbarAction = punchBar->toggleViewAction();
    dock(QStringLiteral("ControlsDock"), "STR_CONTROLS", "Controls", controls, Qt::RightDockWidgetArea);

    auto* times = new QWidget;
    auto* timesLayout = new QFormLayout(times);
    ReadAtLabel = new QLabel;
    ClearEdit = new QLineEdit;
    CheckEdit = new QLineEdit;
    StartEdit = new QLineEdit;
    FinishEdit = new QLineEdit;
    ClearEdit->setReadOnly(true);
    CheckEdit->setReadOnly(true);
    texts.FormRow(timesLayout, "STR_READ_AT", "Read at:", ReadAtLabel);
    texts.FormRow(timesLayout, "STR_CLEAR_CONTROL", "Clear control:", ClearEdit);
    texts.FormRow(timesLayout, "STR_CHECK_CONTROL", "Check control:", CheckEdit);
    texts.FormRow(timesLayout, "STR_START_CONTROL", "Start control:", StartEdit);
    texts.FormRow(timesLayout, "STR_FINISH_CONTROL", "Finish control:", FinishEdit);
    SaveChangesButton = new QPushButton;
    texts.WidgetText(SaveChangesButton, "STR_SAVE_CHANGES", "Save changes");
    // Hidden until the start or finish field is edited by hand in competitors mode.
    SaveChangesButton->hide();
    timesLayout->addRow(SaveChangesButton);
    dock(QStringLiteral("TimesDock"), "STR_TIMES", "Times", times, Qt::RightDockWidgetArea);

    BuildPunchGrids();
    // One delegate serves every punches column, so the whole row gets the colour. BuildPunchGrids
    // must run first for the columns to exist.
    auto* delegate = new TPunchRowDelegate(2, 3, this);
    for (int column = 0; column < PunchesGrid->Rows().ColumnCount(); ++column)
        PunchesGrid->SetColumnDelegate(column, delegate);

    // Key presses on the punches view go through eventFilter, which handles Return, Insert and
    // Delete.
    PunchesGrid->View()->installEventFilter(this);
    CompetitorsGrid->View()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(CompetitorsGrid->View(), &QWidget::customContextMenuRequested, this, [this](const QPoint& aPos) {
        QMenu menu;
        menu.addAction(Tr(QStringLiteral("STR_SET_READOUT_ID"), QStringLiteral("Set readout ID")), this,
            &TChipManagementForm::SetReadoutID);
        menu.addAction(
            Tr(QStringLiteral("STR_REEVALUATE_DATA"), QStringLiteral("Reevaluate data")), this, [this] {
                // Acts only with a competitor row focused, and the reevaluation is followed by a
                // full refresh.
                if (const int id = FocusedCompetitorID(); id >= 0) {
                    ReevaluateCompetitor(id);
                    Refresh();
                }
            });
        menu.exec(CompetitorsGrid->View()->viewport()->mapToGlobal(aPos));
    });

    connect(refresh, &QAction::triggered, this, &TChipManagementForm::Refresh);
    // A stage change refreshes the form, which rebuilds the competitor columns for that stage.
    connect(StageSpin, &QSpinBox::valueChanged, this, &TChipManagementForm::Refresh);
    connect(CompetitorsModeAction, &QAction::triggered, this, [this] { SetRawMode(false); });
    connect(RawModeAction, &QAction::triggered, this, [this] { SetRawMode(true); });
    connect(reevaluate, &QAction::triggered, this, &TChipManagementForm::ReevaluateChipData);
    connect(CloseAction, &QAction::triggered, this, [this] { CloseWindow(); });
    connect(InsertAction, &QAction::triggered, this, [this] { InsertOrAddControlButtonClick(true); });
    connect(AddAction, &QAction::triggered, this, [this] { InsertOrAddControlButtonClick(false); });
    connect(DeleteAction, &QAction::triggered, this, &TChipManagementForm::DeleteControl);
    connect(RevertAction, &QAction::triggered, this, &TChipManagementForm::RevertToOriginal);
    connect(SaveChangesButton, &QPushButton::clicked, this, &TChipManagementForm::SaveChanges);
    // textEdited fires only for typing, not for setText, so filling the fields never shows the
    // button. In raw mode the button stays hidden.
    connect(StartEdit, &QLineEdit::textEdited, SaveChangesButton,
        [this] { SaveChangesButton->setVisible(!RawModeAction->isChecked()); });
    connect(FinishEdit, &QLineEdit::textEdited, SaveChangesButton,
        [this] { SaveChangesButton->setVisible(!RawModeAction->isChecked()); });
    connect(CompetitorsGrid, &TDataGrid::FocusedRowChanged, this, &TChipManagementForm::FillEPunching);
    connect(ReadoutsGrid, &TDataGrid::FocusedRowChanged, this, &TChipManagementForm::FillEPunching);
    connect(PunchesGrid, &TDataGrid::FocusedRowChanged, this,
        &TChipManagementForm::EnableDisableControlAddingButtons);
    connect(PunchesGrid, &TDataGrid::DataCellDoubleClicked, this, [this] { EditPunch(); });
    connect(CompetitorsGrid, &TDataGrid::DataCellDoubleClicked, this, [this](int aRow) {
        EditCompetitor(CompetitorsGrid->Rows().FieldValue(aRow, QStringLiteral("ID")).toInt());
    });

    // Stored widths are applied after Refresh because the competitor grid gets its columns only
    // there. Applied earlier, they would fail SetWidths' column-count check and be dropped.
    const TFormProperties properties(objectName());
    Refresh();
    if (MainLanguageDispatcher)
        connect(MainLanguageDispatcher, &TLanguageDispatcher::LanguageChanged, this,
            &TChipManagementForm::LanguageChanged);
    SetWidths(*CompetitorsGrid, properties.Value(QStringLiteral("CompetitorColumns")).toList());
    SetWidths(*PunchesGrid, properties.Value(QStringLiteral("PunchColumns")).toList());
}

TChipManagementForm::~TChipManagementForm() = default;

int TChipManagementForm::Stage() const
{
    return StageSpin->value();
}

void TChipManagementForm::showEvent(QShowEvent* aEvent)
{
    if (!fLayoutLoaded) {
        // Only the first show restores the frame and docks. Later shows keep whatever the
        // organiser has arranged since.
        fLayoutLoaded = true;
        // The place and size belong to the frame, which the window has once it is shown.
        TFormProperties(objectName()).RestoreGeometry(*Frame());
        QSettings settings(TFormProperties::FileName(), QSettings::IniFormat);
        fInner->restoreState(settings.value(DocksKey).toByteArray());
        // Every panel is shown after the restore, whatever the saved state holds for it.
        for (QDockWidget* panel : fInner->findChildren<QDockWidget*>())
            panel->show();
        CompetitorsGrid->View()->setFocus();
    }
    TMyForm::showEvent(aEvent);
}

void TChipManagementForm::closeEvent(QCloseEvent* aEvent)
{
    // The dock layout, the frame, and the competitor and punch column widths are stored. Readout
    // and raw punch widths are not.
    QSettings settings(TFormProperties::FileName(), QSettings::IniFormat);
    settings.setValue(DocksKey, fInner->saveState());
    TFormProperties properties(objectName());
    properties.StoreGeometry(*Frame());
    properties.SetValue(QStringLiteral("CompetitorColumns"), ToList(CompetitorsGrid->ColumnWidths()));
    properties.SetValue(QStringLiteral("PunchColumns"), ToList(PunchesGrid->ColumnWidths()));
    TMyForm::closeEvent(aEvent);
}

bool TChipManagementForm::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // Keys are taken over only on the punches view in competitors mode. Returning true consumes
    // the key; anything else goes on to the base filter.
    if (aWatched == PunchesGrid->View() && aEvent->type() == QEvent::KeyPress
        && CompetitorsModeAction->isChecked()) {
        switch (static_cast<QKeyEvent*>(aEvent)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            EditPunch();
            return true;
        case Qt::Key_Insert:
            InsertOrAddControlButtonClick(true);
            return true;
        case Qt::Key_Delete:
            DeleteControl();
            return true;
        default:
            break;
        }
    }
    return TMyForm::eventFilter(aWatched, aEvent);
}

// Runs the work and reports whether it finished. A std::exception becomes an error message and
// false; other exceptions pass through.
template <class Work> bool TChipManagementForm::Try(Work aWork)
{
    try {
        aWork();
        return true;
    } catch (const std::exception& e) {
        ShowErrorMessage(QString::fromUtf8(e.what()));
        return false;
    }
}

void TChipManagementForm::BuildPunchGrids()
{
    // Laid out again on a language change: the widths the organiser gave the columns stay.
    // Punches grid: hidden ID and seconds around the shown columns.
    TGridLayout punches;
    AddColumn(punches, QStringLiteral("ID"), QStringLiteral("ID"), 40).Visible = false;
    AddColumn(punches, QStringLiteral("Number"), Tr(QStringLiteral("STR_NO"), QStringLiteral("No.")), 40);
    AddColumn(
        punches, QStringLiteral("Course"), Tr(QStringLiteral("STR_COURSE"), QStringLiteral("Course")), 70);
    AddColumn(
        punches, QStringLiteral("Punched"), Tr(QStringLiteral("STR_PUNCHED"), QStringLiteral("Punched")), 70);
    AddColumn(punches, QStringLiteral("LegTime"),
        Tr(QStringLiteral("STR_LEG_TIME"), QStringLiteral("Leg time")), 80);
    AddColumn(punches, QStringLiteral("TotalTime"),
        Tr(QStringLiteral("STR_TOTAL_TIME"), QStringLiteral("Total time")), 90);
    // Seconds holds the punch time that EditPunch hands to PunchTimeForInput to prefill the
    // dialog.
    AddColumn(punches, QStringLiteral("Seconds"), QStringLiteral("Seconds"), 40).Visible = false;
    // Widths are taken before the new layout and put back after it. On the first call the list is
    // empty, so SetWidths changes nothing and the layout's widths stay.
    const QVariantList punchWidths = ToList(PunchesGrid->ColumnWidths());
    PunchesGrid->ApplyLayout(punches);
    SetWidths(*PunchesGrid, punchWidths);
    TGridLayout raw;
    AddColumn(raw, QStringLiteral("Code"), Tr(QStringLiteral("STR_CODE"), QStringLiteral("Code")), 70);
    // Raw punch times are clock seconds, shown through ClockText.
    AddColumn(
        raw, QStringLiteral("PunchTime"), Tr(QStringLiteral("STR_TIME_COLUMN"), QStringLiteral("Time")), 90)
        .DisplayText
        = [](const Variant& aValue, const TGridRowModel&, int) { return ClockText(aValue); };
    const QVariantList rawWidths = ToList(RawPunchesGrid->ColumnWidths());
    RawPunchesGrid->ApplyLayout(raw);
    SetWidths(*RawPunchesGrid, rawWidths);
    TGridLayout readouts;
    AddColumn(readouts, QStringLiteral("ID"), QStringLiteral("ID"), 60);
    AddColumn(readouts, QStringLiteral("CardNumber"),
        Tr(QStringLiteral("STR_CHIP_NUMBER_COLUMN"), QStringLiteral("Chip number")), 90);
    AddColumn(readouts, QStringLiteral("ReadOutTime"),
        Tr(QStringLiteral("STR_READ_AT_COLUMN"), QStringLiteral("Read at")), 140);
    // IsOriginal is the 1 or 0 computed in FillReadouts' query.
    AddColumn(
        readouts, QStringLiteral("IsOriginal"), Tr(QStringLiteral("STR_READ"), QStringLiteral("Read?")), 50)
        .Kind
        = TGridCellKind::CheckBox;
    const QVariantList readoutWidths = ToList(ReadoutsGrid->ColumnWidths());
    ReadoutsGrid->ApplyLayout(readouts);
    SetWidths(*ReadoutsGrid, readoutWidths);
}

void TChipManagementForm::LanguageChanged()
{
    // The column titles anew; the rows, their focus and what the panels show stay as they are (the
    // grids keep quiet meanwhile, so no unsaved correction is read over).
    const int competitor = FocusedCompetitorID();
    const auto focusedID = [](const TDataGrid& aGrid) {
        return aGrid.FocusedRow() < 0 ? Variant::Null()
                                      : aGrid.Rows().FieldValue(aGrid.FocusedRow(), QStringLiteral("ID"));
    };
    const Variant readout = focusedID(*ReadoutsGrid);
    const Variant punch = focusedID(*PunchesGrid);
    const QSignalBlocker competitors(CompetitorsGrid);
    const QSignalBlocker readouts(ReadoutsGrid);
    const QSignalBlocker punches(PunchesGrid);
    // The competitor layout needs a category query, so it is rebuilt only with a database open. A
    // failure shows a message, and the punch grids are still rebuilt.
    if (CompetitionDatabase)
        Try([this] { BuildCompetitorsGrid(); });
    BuildPunchGrids();
    // Focus is put back by ID after the layouts are rebuilt.
    if (competitor >= 0)
        CompetitorsGrid->FocusRowByID(competitor);
    if (!readout.isEmpty())
        ReadoutsGrid->FocusRowByID(readout);
    if (!punch.isEmpty())
        PunchesGrid->FocusRowByID(punch);
}

void TChipManagementForm::BuildCompetitorsGrid()
{
    TGridLayout layout;
    AddColumn(layout, QStringLiteral("ID"), QStringLiteral("ID"), 50);
    AddColumn(layout, QStringLiteral("ReadoutID"),
        Tr(QStringLiteral("STR_READOUT_ID"), QStringLiteral("Readout ID")), 70);
    AddColumn(layout, QStringLiteral("StartNumber"),
        Tr(QStringLiteral("STR_START_NUMBER"), QStringLiteral("Start number")), 70);
    AddColumn(layout, QStringLiteral("ChipNumber"),
        Tr(QStringLiteral("STR_CHIP_NUMBER_COLUMN"), QStringLiteral("Chip number")), 80);
    AddColumn(layout, QStringLiteral("FirstName"),
        Tr(QStringLiteral("STR_FIRST_NAME"), QStringLiteral("First name")), 100);
    AddColumn(layout, QStringLiteral("LastName"),
        Tr(QStringLiteral("STR_LAST_NAME"), QStringLiteral("Last name")), 120);
    TGridColumn& category = AddColumn(
        layout, QStringLiteral("CategoryID"), Tr(QStringLiteral("STR_CLASS"), QStringLiteral("Class")), 70);
    // Class cells show the category name looked up from qrvCategory by ID, and they sort by that
    // text rather than by ID.
    category.Kind = TGridCellKind::Lookup;
    category.SortByDisplayText = true;
    const auto query = OwnQuery();
    query->SetSQL(QStringLiteral("select * from qrvCategory"));
    category.Lookup = TGridLookup::FromQuery(*query, QStringLiteral("ID"), QStringLiteral("CategoryName"));
    // The time columns capture this stage's first start by value, so a stage change needs the
    // layout rebuilt. FillCompetitors rebuilds it on every load.
    fFirstStart = StageFirstStart(Stage());
    const int offset = fFirstStart;
    const auto time = [offset](const Variant& aValue, const TGridRowModel&, int) {
        return aValue.isEmpty() ? QString()
                                : FormatTimeHundredths(aValue, CurrentSettings()->OtherTimeFormat, offset);
    };
    AddColumn(
        layout, QStringLiteral("StartTime"), Tr(QStringLiteral("STR_START"), QStringLiteral("Start")), 80)
        .DisplayText
        = time;
    AddColumn(
        layout, QStringLiteral("FinishTime"), Tr(QStringLiteral("STR_FINISH"), QStringLiteral("Finish")), 80)
        .DisplayText
        = time;
    TGridColumn& result = AddColumn(
        layout, QStringLiteral("TimeKey"), Tr(QStringLiteral("STR_TIME_COLUMN"), QStringLiteral("Time")), 80);
    // Time is a calculated column. Its value is the sort key built from the finish type (0 when
    // not a number) and the competition time, so sorting follows the key while the text comes from
    // ChipManagementTimeText.
    result.Calculated = [](const TGridRowModel& aModel, int aRow) {
        const Variant finishType = aModel.FieldValue(aRow, QStringLiteral("FinishType"));
        return FinishTypeSortKey(finishType.isNumber() ? finishType.toInt() : 0,
            aModel.FieldValue(aRow, QStringLiteral("CompetitionTime")));
    };
    result.DisplayText = [offset](const Variant&, const TGridRowModel& aModel, int aRow) {
        return ChipManagementTimeText(aModel.FieldValue(aRow, QStringLiteral("FinishType")),
            aModel.FieldValue(aRow, QStringLiteral("CompetitionTime")), offset);
    };
    // Raw finish type, read by both of the Time column's functions.
    AddColumn(layout, QStringLiteral("FinishType"), QString(), 40);
    // A refresh keeps the widths the organiser gave the columns.
    const QVariantList widths = ToList(CompetitorsGrid->ColumnWidths());
    CompetitorsGrid->ApplyLayout(layout);
    SetWidths(*CompetitorsGrid, widths);
}

void TChipManagementForm::FillCompetitors()
{
    // Stage columns are picked by suffix and renamed. For stage 2, StartTime2 becomes StartTime,
    // PunchID2 becomes ReadoutID and so on, so the grid's field names are the same for every
    // stage.
    const QString s = QString::number(Stage());
    BuildCompetitorsGrid();
    const auto query = OwnQuery();
    query->SetSQL(QStringLiteral("select qrvCompetitor.*, qrvCompetitor.StartTime") + s
        + QStringLiteral(" as StartTime, ") + QStringLiteral("qrvCompetitor.PunchID") + s
        + QStringLiteral(" as ReadoutID, ") + QStringLiteral("qrvCompetitor.FinishTime") + s
        + QStringLiteral(" as FinishTime, ") + QStringLiteral("qrvCompetitor.FinishType") + s
        + QStringLiteral(" as FinishType, ") + QStringLiteral("qrvCompetitor.CompetitionTime") + s
        + QStringLiteral(" as CompetitionTime, ") + QStringLiteral("qrvCompetitor.ChipNumber") + s
        + QStringLiteral(" as ChipNumber ") + QStringLiteral("from qrvCompetitor"));
    CompetitorsGrid->Rows().LoadFromQuery(*query);
}

void TChipManagementForm::FillReadouts()
{
    const auto query = OwnQuery();
    // IsOriginal is 1 for a readout with no OriginalReadoutID and 0 for one that has one.
    query->SetSQL(QStringLiteral(
        "select qrvSICardReadout.*, case when (OriginalReadoutID is NULL) then 1 else 0 end as "
        "IsOriginal from qrvSICardReadout"));
    ReadoutsGrid->Rows().LoadFromQuery(*query);
}

void TChipManagementForm::Refresh()
{
    // The focused competitor and readout IDs and both scroll positions are taken before the reload
    // and put back after it.
    const int competitor = FocusedCompetitorID();
    const Variant readout = ReadoutsGrid->FocusedRow() < 0
        ? Variant::Null()
        : ReadoutsGrid->Rows().FieldValue(ReadoutsGrid->FocusedRow(), QStringLiteral("ID"));
    const int competitorsScroll = CompetitorsGrid->View()->verticalScrollBar()->value();
    const int readoutsScroll = ReadoutsGrid->View()->verticalScrollBar()->value();
    // One Try covers both loads, so if the competitor load throws, the readouts are not reloaded.
    Try([&] {
        FillCompetitors();
        FillReadouts();
    });
    if (competitor >= 0)
        CompetitorsGrid->FocusRowByID(competitor);
    if (!readout.isEmpty())
        ReadoutsGrid->FocusRowByID(readout);
    // Scroll positions are set after focusing, so the saved position wins over any scrolling the
    // focusing did.
    CompetitorsGrid->View()->verticalScrollBar()->setValue(competitorsScroll);
    ReadoutsGrid->View()->verticalScrollBar()->setValue(readoutsScroll);
    // The punch panels follow the restored focus.
    FillEPunching();
}

// Checks the matching action too, so a call from code keeps the toolbar in step with the shown
// pages.
void TChipManagementForm::SetRawMode(bool aRaw)
{
    (aRaw ? RawModeAction : CompetitorsModeAction)->setChecked(true);
    fListStack->setCurrentIndex(aRaw ? 1 : 0);
    fPunchStack->setCurrentIndex(aRaw ? 1 : 0);
    // Editing actions are hidden in raw mode, and the start and finish fields become read-only.
    for (QAction* action : { InsertAction, AddAction, DeleteAction, RevertAction })
        action->setVisible(!aRaw);
    StartEdit->setReadOnly(aRaw);
    FinishEdit->setReadOnly(aRaw);
    if (aRaw)
        SaveChangesButton->hide();
    FillEPunching();
}

void TChipManagementForm::LocateCompetitor(int aStage, int aCompetitorID)
{
    if (aStage != Stage())
        StageSpin->setValue(aStage); // refreshes
    CompetitorsGrid->FocusRowByID(aCompetitorID);
    FillEPunching();
}

int TChipManagementForm::FocusedCompetitorID() const
{
    const int row = CompetitorsGrid->FocusedRow();
    return row < 0 ? -1 : CompetitorsGrid->Rows().FieldValue(row, QStringLiteral("ID")).toInt();
}

// A failed load gives nullopt with no message, so the actions that use it simply do nothing.
std::optional<TChipCompetitor> TChipManagementForm::FocusedCompetitor() const
{
    const int id = FocusedCompetitorID();
    if (id < 0)
        return std::nullopt;
    try {
        return LoadChipCompetitor(Stage(), id);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void TChipManagementForm::FillEPunching()
{
    if (RawModeAction->isChecked())
        FillEPunchingForChip();
    else
        FillEPunchingForCompetitor();
}

void TChipManagementForm::FillEPunchingForCompetitor()
{
    // The view is reset first, so with no competitor focused, or after a failed load, the panels
    // empty and the buttons see a default view.
    fView = {};
    std::vector<std::vector<Variant>> rows;
    QString readAt;
    if (const auto competitor = FocusedCompetitor()) {
        Try([&] {
            fView = LoadChipReadoutView(*competitor);
            // The read-at time comes from the readout row the competitor points to. A missing row
            // or a null time leaves it empty.
            if (competitor->ReadoutID.isNumber()) {
                const auto query = OwnQuery();
                query->SetSQL(QStringLiteral("select ReadOutTime from qrvSICardReadout where ID=:ID"));
                query->ParamByName(QStringLiteral("ID")).SetValue(competitor->ReadoutID);
                query->Open();
                if (!query->Eof() && !query->Field(0).IsNull())
                    readAt = QLocale().toString(query->Field(0).AsDateTime(), QLocale::ShortFormat);
            }
        });
        // Without a numeric readout ID no punches are listed, though the view's times are still
        // shown.
        if (!competitor->ReadoutID.isNumber())
            fView.Rows.clear();
    }
    for (const TChipPunchRow& row : fView.Rows)
        rows.push_back(
            { row.ID, row.Number, row.Course, row.Punched, row.LegTime, row.TotalTime, row.Seconds });
    PunchesGrid->Rows().SetRows(
        { QStringLiteral("ID"), QStringLiteral("Number"), QStringLiteral("Course"), QStringLiteral("Punched"),
            QStringLiteral("LegTime"), QStringLiteral("TotalTime"), QStringLiteral("Seconds") },
        std::move(rows));
    ReadAtLabel->setText(readAt);
    ClearEdit->setText(fView.ClearTime);
    CheckEdit->setText(fView.CheckTime);
    StartEdit->setText(fView.StartTime);
    FinishEdit->setText(fView.FinishTime);
    // Filling replaces any unsaved start or finish edit, so the save button is hidden again.
    SaveChangesButton->hide();
    EnableDisableControlAddingButtons();
}

void TChipManagementForm::FillEPunchingForChip()
{
    // No focused readout gives a null ID, and -1 is passed to the punch query instead.
    const int row = ReadoutsGrid->FocusedRow();
    const Variant readout
        = row < 0 ? Variant::Null() : ReadoutsGrid->Rows().FieldValue(row, QStringLiteral("ID"));
    Try([&] {
        const auto query = OwnQuery();
        query->SetSQL(QStringLiteral("select * from qrvSIPunches where ReadOutID = :ID order by ID"));
        query->ParamByName(QStringLiteral("ID")).SetValue(readout.isNumber() ? readout.toInt() : -1);
        RawPunchesGrid->Rows().LoadFromQuery(*query);
    });
    const auto value = [&](const QString& aField) {
        return row < 0 ? Variant::Null() : ReadoutsGrid->Rows().FieldValue(row, aField);
    };
    const Variant readAt = value(QStringLiteral("ReadOutTime"));
    ReadAtLabel->setText(
        readAt.isEmpty() ? QString() : QLocale().toString(readAt.toDateTime(), QLocale::ShortFormat));
    ClearEdit->setText(ClockText(value(QStringLiteral("ClearTime"))));
    CheckEdit->setText(ClockText(value(QStringLiteral("CheckTime"))));
    StartEdit->setText(ClockText(value(QStringLiteral("StartTime"))));
    FinishEdit->setText(ClockText(value(QStringLiteral("FinishTime"))));
}

// With no focused punch row, the ID is taken as ChipRowFinish, so insert and add are off. Delete
// needs a row ID of 0 or more, the same test DeleteControl makes. Revert applies only to a view
// that is not the original.
void TChipManagementForm::EnableDisableControlAddingButtons()
{
    const int row = PunchesGrid->FocusedRow();
    const int id
        = row < 0 ? ChipRowFinish : PunchesGrid->Rows().FieldValue(row, QStringLiteral("ID")).toInt();
    InsertAction->setEnabled(id != ChipRowFinish);
    AddAction->setEnabled(id != ChipRowFinish);
    DeleteAction->setEnabled(id >= 0);
    RevertAction->setEnabled(!fView.IsOriginal);
}

// The punch row index is taken before Refresh and focused again afterwards, capped at the last
// row. For example, if row 5 is focused and a delete leaves 5 rows (0 to 4), row 4 is focused.
void TChipManagementForm::AfterChange(int aCompetitorID, bool aReevaluate)
{
    if (aReevaluate)
        ReevaluateCompetitor(aCompetitorID);
    const int punchRow = PunchesGrid->FocusedRow();
    Refresh();
    if (punchRow >= 0)
        PunchesGrid->FocusRow(std::min(punchRow, PunchesGrid->Rows().RowCount() - 1));
    EnableDisableControlAddingButtons();
}

void TChipManagementForm::ReevaluateCompetitor(int aCompetitorID)
{
    Try([&] { ::ReevaluateCompetitor(Stage(), aCompetitorID); });
}

void TChipManagementForm::EditPunch()
{
    const auto competitor = FocusedCompetitor();
    const int row = PunchesGrid->FocusedRow();
    // Nothing happens without a focused competitor with a numeric readout and a focused punch row,
    // or in raw mode.
    if (!competitor || row < 0 || !competitor->ReadoutID.isNumber() || RawModeAction->isChecked())
        return;
    const int id = PunchesGrid->Rows().FieldValue(row, QStringLiteral("ID")).toInt();
    // A row for a control with no punch opens the insert dialog instead, prefilled with its course
    // code minus a leading '*'.
    if (id == ChipRowNoPunch) {
        QString code = PunchesGrid->Rows().FieldValue(row, QStringLiteral("Course")).toString();
        if (code.startsWith(QLatin1Char('*')))
            code.remove(0, 1);
        InsertOrAddControlButtonClick(true, code);
        return;
    }
    // The finish row shows code F in the dialog. Its code is not parsed below, so only the time
    // changes.
    const QString code = id == ChipRowFinish
        ? QStringLiteral("F")
        : PunchesGrid->Rows().FieldValue(row, QStringLiteral("Punched")).toString();
    TAddControlForm dialog(this);
    dialog.SetValues(code, Stage(),
        PunchTimeForInput(
            PunchesGrid->Rows().FieldValue(row, QStringLiteral("Seconds")).toInt(), *competitor));
    if (!RunAddControlDialog(dialog))
        return;
    const bool done = Try([&] {
        // Within Try, any throw from turning the time into seconds or from the code check shows
        // its message and skips AfterChange.
        const int seconds
            = GetSeconds(dialog.TimeEdit->text().trimmed(), ReadoutCardType(*competitor), *competitor);
        int newCode = 0;
        if (id != ChipRowFinish) {
            bool ok = false;
            newCode = dialog.CodeEdit->text().trimmed().toInt(&ok);
            if (!ok)
                throw EChipManagementError(
                    Tr(QStringLiteral("STR_INVALID_VALUE"), QStringLiteral("Invalid value")).toStdString());
        }
        EditChipPunch(*competitor, id, newCode, seconds);
    });
    if (done)
        AfterChange(competitor->ID, true);
}

void TChipManagementForm::InsertOrAddControlButtonClick(bool aInsert, const QString& aCode)
{
    const auto competitor = FocusedCompetitor();
    if (!competitor || !competitor->ReadoutID.isNumber() || RawModeAction->isChecked())
        return;
    // The insert position is taken from the focused punch row before the dialog opens.
    const int position = ChipInsertPosition(fView.Rows, PunchesGrid->FocusedRow(), aInsert);
    TAddControlForm dialog(this);
    dialog.SetValues(aCode, Stage(), QString());
    if (!RunAddControlDialog(dialog))
        return;
    const bool done = Try([&] {
        bool ok = false;
        // The code must parse as an integer, so F, which the dialog accepts, is refused here as
        // invalid.
        const int code = dialog.CodeEdit->text().trimmed().toInt(&ok);
        if (!ok)
            throw EChipManagementError(
                Tr(QStringLiteral("STR_INVALID_VALUE"), QStringLiteral("Invalid value")).toStdString());
        const int seconds
            = GetSeconds(dialog.TimeEdit->text().trimmed(), ReadoutCardType(*competitor), *competitor);
        InsertChipPunch(*competitor, aInsert, position, code, seconds);
    });
    if (done)
        AfterChange(competitor->ID, true);
}

void TChipManagementForm::DeleteControl()
{
    const auto competitor = FocusedCompetitor();
    const int row = PunchesGrid->FocusedRow();
    if (!competitor || row < 0 || RawModeAction->isChecked())
        return;
    const int id = PunchesGrid->Rows().FieldValue(row, QStringLiteral("ID")).toInt();
    if (id < 0)
        return;
    // AfterChange runs whether or not the delete threw, and without reevaluation.
    Try([&] { DeleteChipPunch(*competitor, id); });
    AfterChange(competitor->ID, false);
}

void TChipManagementForm::RevertToOriginal()
{
    const auto competitor = FocusedCompetitor();
    if (!competitor)
        return;
    // Reevaluation and refresh follow only a successful revert.
    if (Try([&] { RevertChipReadout(*competitor); }))
        AfterChange(competitor->ID, true);
}

void TChipManagementForm::SaveChanges()
{
    const auto competitor = FocusedCompetitor();
    if (!competitor)
        return;
    if (Try([&] { SaveChipTimes(*competitor, fView, StartEdit->text(), FinishEdit->text()); }))
        AfterChange(competitor->ID, true);
    // The button is hidden even when saving fails, leaving the typed text in the fields.
    SaveChangesButton->hide();
}

void TChipManagementForm::SetReadoutID()
{
    const auto competitor = FocusedCompetitor();
    if (!competitor)
        return;
    // Prefilled with the current readout ID when it is a number. Cancel gives nullopt, and nothing
    // changes.
    const std::optional<QString> text
        = InputQuery(Tr(QStringLiteral("STR_READOUT_ID"), QStringLiteral("Readout ID")),
            Tr(QStringLiteral("STR_INPUT_READOUT_ID"),
                QStringLiteral("Please input readout ID for this competitor for this stage")),
            competitor->ReadoutID.isNumber() ? competitor->ReadoutID.toString() : QString());
    if (!text)
        return;
    // A new readout ID is followed by a refresh only, without reevaluation.
    if (Try([&] { SetChipReadoutID(*competitor, text->trimmed()); }))
        Refresh();
}

void TChipManagementForm::EditCompetitor(int aCompetitorID)
{
    // Without services there is no competitor dialog to open.
    if (!fServices)
        return;
    TCompetitorDialogRequest request;
    request.OpenType = 1;
    request.RecordID = aCompetitorID;
    fServices->RunNewCompetitorForm(request);
    // The dialog may have changed the chip, the times or the readout of the row.
    Refresh();
}

void TChipManagementForm::ReevaluateChipData()
{
    // The reevaluation form runs modally for the spin's stage. The lists are refreshed after it
    // closes, whatever its outcome.
    TReevaluatingControlsForm form(Stage(), this);
    form.exec();
    Refresh();
}
