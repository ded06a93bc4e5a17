/*
 * Implements the fee editing dialog. On the left it shows up to five entry-date periods, each with
 * a coloured swatch, and the two chip renting fees, each with a link that opens its own setting
 * dialog. On the right is a grid of the classes from qrvCategory with a one-stage and an
 * all-stages money column per period, coloured like that period's swatch. Each committed cell is
 * saved at once through SaveClassFee. Tab and Backtab move editing along the visible fee columns
 * and wrap to the next or previous row, both inside an open editor (TMoneyDelegate) and on the
 * bare grid view (the dialog's eventFilter).
 */
#include "entries/ui/EditFees.h"

#include "core/base/Translations.h"
#include "core/db/CompetitionData.h"
#include "core/db/FirebirdDBHelper.h"
#include "entries/EntryDatesAndFees.h"
#include "entries/ui/RecordBinding.h"
#include "entries/ui/SetChipRentingFees.h"
#include "entries/ui/SetEntryDates.h"
#include "shell/ui/DataGrid.h"
#include "shell/ui/FormProperties.h"
#include "shell/ui/MainWindowServices.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace {

// Geometry key: restored in the constructor and stored in done.
const QString PropertiesName = QStringLiteral("EditFeesForm");

// Looks up "<name>.Caption" in the TEditFeesForm context with the English text as fallback, e.g.
// Caption("CloseButton", "Close") looks up "CloseButton.Caption".
QString Caption(const char* aName, const char* aEnglish)
{
    return TrIn(QStringLiteral("TEditFeesForm"), QString::fromLatin1(aName) + QStringLiteral(".Caption"),
        QString::fromUtf8(aEnglish));
}

QLabel* Link(const char* aName, const QString& aText)
{
    // The text is HTML-escaped inside a "#" anchor, so a click only emits linkActivated, which the
    // constructor connects to the matching method.
    auto* link = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(aText.toHtmlEscaped()));
    link->setObjectName(QString::fromLatin1(aName));
    link->setCursor(Qt::PointingHandCursor);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return link;
}

// A money cell's editor: the amount as typed, empty for none.
class TMoneyDelegate : public QStyledItemDelegate
{
public:
    // aTab: moves the editing on by one cell (-1: back) once the cell was committed.
    TMoneyDelegate(std::function<void(int aBy)> aTab, QObject* aParent)
        : QStyledItemDelegate(aParent)
        , fTab(std::move(aTab))
    {
    }

    QWidget* createEditor(QWidget* aParent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // A right-aligned line edit; the style option and index are not needed to build it.
        auto* editor = new QLineEdit(aParent);
        editor->setAlignment(Qt::AlignRight);
        return editor;
    }
    void setEditorData(QWidget* aEditor, const QModelIndex& aIndex) const override
    {
        static_cast<QLineEdit*>(aEditor)->setText(
            MoneyEditText(TGridRowModel::FromQVariant(aIndex.data(Qt::EditRole))));
    }
    void setModelData(QWidget* aEditor, QAbstractItemModel* aModel, const QModelIndex& aIndex) const override
    {
        const QString text = static_cast<QLineEdit*>(aEditor)->text();
        const Variant stored = TGridRowModel::FromQVariant(aIndex.data(Qt::EditRole));
        // Unchanged text is not handed to the model, so leaving a cell untouched saves nothing.
        if (text == MoneyEditText(stored))
            return;
        const Variant value = ParseMoneyText(text);
        // Text that is no amount is not taken.
        if (value.isEmpty() && !text.trimmed().isEmpty())
            return;
        aModel->setData(aIndex, TGridRowModel::ToQVariant(value), Qt::EditRole);
    }

protected:
    bool eventFilter(QObject* aEditor, QEvent* aEvent) override
    {
        // The delegate filters its editors' events, so it sees Tab first. It commits and closes
        // with NoHint so the view does not move on by itself. The move is queued so it runs after
        // the view has finished with the closing editor. Returning true keeps the key from the
        // editor and the focus chain.
        if (aEvent->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(aEvent)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                auto* editor = static_cast<QWidget*>(aEditor);
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                // Backtab (Shift+Tab) moves one cell back.
                const int by = key == Qt::Key_Tab ? 1 : -1;
                QMetaObject::invokeMethod(
                    this, [tab = fTab, by] { tab(by); }, Qt::QueuedConnection);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(aEditor, aEvent);
    }

private:
    std::function<void(int)> fTab;
};

} // namespace

// Maps periods 1 to 5 to fixed colours; any other value gives an invalid QColor, i.e. no
// background. The same colours paint the swatches and the fee columns, so a column matches its
// date row.
QColor TEditFeesForm::PeriodColor(int aPeriod)
{
    static const QColor colors[] = { QColor(255, 221, 222), QColor(221, 229, 250), QColor(221, 250, 237),
        QColor(250, 250, 221), QColor(245, 221, 250) };
    return aPeriod >= 1 && aPeriod <= 5 ? colors[aPeriod - 1] : QColor();
}

TEditFeesForm::TEditFeesForm(
    TMainWindowServices& aServices, const TFirebirdManager& aDatabase, QWidget* aParent)
    : QDialog(aParent)
    , fServices(aServices)
    , fDatabase(aDatabase)
{
    setObjectName(QStringLiteral("EditFeesForm"));
    setWindowTitle(Caption("EditFeesForm", "Edit fees"));
    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;

    auto* dates = new QGroupBox(Caption("EntryDatesGroup", "Entry dates:"), this);
    auto* datesLayout = new QGridLayout(dates);
    // One swatch and label row for each of the five possible entry dates; FixUserInterface hides
    // those past the competition's count.
    for (int k = 1; k <= 5; ++k) {
        auto* shape = new QLabel(dates);
        shape->setObjectName(QStringLiteral("Date%1Shape").arg(k));
        shape->setFixedSize(14, 14);
        shape->setAutoFillBackground(true);
        shape->setFrameShape(QFrame::Box);
        QPalette palette = shape->palette();
        palette.setColor(QPalette::Window, PeriodColor(k));
        shape->setPalette(palette);
        auto* label = new QLabel(dates);
        label->setObjectName(QStringLiteral("Date%1Label").arg(k));
        DateShapes[std::size_t(k - 1)] = shape;
        DateLabels[std::size_t(k - 1)] = label;
        datesLayout->addWidget(shape, k - 1, 0);
        datesLayout->addWidget(label, k - 1, 1);
    }
    SetDatesLink = Link("SetDatesLink", Caption("SetDatesLink", "Set dates"));
    // The link takes the sixth row across both columns, below the five date rows.
    datesLayout->addWidget(SetDatesLink, 5, 0, 1, 2);
    left->addWidget(dates);

    auto* chips = new QGroupBox(Caption("ChipFeesGroup", "Chip renting fees"), this);
    auto* chipsLayout = new QGridLayout(chips);
    OneStageFeeLabel = new QLabel(chips);
    OneStageFeeLabel->setObjectName(QStringLiteral("OneStageFeeLabel"));
    AllStagesFeeLabel = new QLabel(chips);
    AllStagesFeeLabel->setObjectName(QStringLiteral("AllStagesFeeLabel"));
    // The amounts right-aligned under one another.
    for (QLabel* amount : { OneStageFeeLabel, AllStagesFeeLabel })
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    chipsLayout->addWidget(new QLabel(Caption("OneStageLabel", "One stage fee:"), chips), 0, 0);
    chipsLayout->addWidget(OneStageFeeLabel, 0, 1);
    chipsLayout->addWidget(new QLabel(Caption("AllStagesLabel", "All stages fee:"), chips), 1, 0);
    chipsLayout->addWidget(AllStagesFeeLabel, 1, 1);
    SetChipFeesLink = Link("SetChipFeesLink", Caption("SetChipFeesLink", "Set chip renting fees"));
    chipsLayout->addWidget(SetChipFeesLink, 2, 0, 1, 2);
    left->addWidget(chips);
    left->addStretch(1);
    body->addLayout(left);

    ClassesGrid = new TDataGrid(this);
    ClassesGrid->setObjectName(QStringLiteral("ClassesGrid"));
    ClassesGrid->SetColumnMovingAllowed(false);
    // Column numbering: 0 is the class name, and period k owns column 2k-1 (one stage) and 2k (all
    // stages), e.g. period 3 owns columns 5 and 6. CellEdited, FixUserInterface and the delegate
    // loop all rely on this order.
    TGridLayout grid;
    TGridColumn name;
    name.FieldName = QStringLiteral("CategoryName");
    name.Caption = Caption("ClassColumn", "Class");
    name.Width = 120;
    grid.Columns.push_back(name);
    for (int k = 1; k <= 5; ++k) {
        for (const bool allStages : { false, true }) {
            TGridColumn fee;
            fee.FieldName = ClassFeeColumn(k, allStages);
            fee.Caption = allStages ? Caption("AllStagesColumn", "All stages")
                                    : Caption("OneStageColumn", "One stage");
            fee.Kind = TGridCellKind::Money;
            fee.Alignment = Qt::AlignRight;
            fee.Background = PeriodColor(k);
            fee.Editable = true;
            fee.Width = 90;
            grid.Columns.push_back(fee);
        }
    }
    ClassesGrid->ApplyLayout(grid);
    ClassesGrid->SetEditable(true);
    // One delegate, owned by the grid, serves every fee column; its Tab callback is MoveToCell.
    auto* delegate = new TMoneyDelegate([this](int aBy) { MoveToCell(aBy); }, ClassesGrid);
    // The dialog filters the view's own keys, so Tab also moves between fee cells when no editor
    // is open.
    ClassesGrid->View()->installEventFilter(this);
    // From column 1 on: the class name keeps the default delegate.
    for (int column = 1; column < int(grid.Columns.size()); ++column)
        ClassesGrid->SetColumnDelegate(column, delegate);
    ClassesGrid->Rows().CellEdited = [this](int aRow, int aColumn, const Variant& aValue) {
        // Worked example: column 5 gives period 4/2+1 = 3 and 4%2 = 0, so one stage; column 6
        // gives period 3, all stages.
        const int period = (aColumn - 1) / 2 + 1;
        const bool allStages = (aColumn - 1) % 2 == 1;
        // The class is found by the row's ID field. The fee is written immediately, and the
        // outcome's Ok is returned to the grid.
        const int id = ClassesGrid->Rows().FieldValue(aRow, QStringLiteral("ID")).toInt();
        const TEditOutcome outcome = SaveClassFee(fDatabase, id, period, allStages, aValue);
        if (!outcome)
            fServices.ShowMessage(TMsgDlgType::mtError, outcome.Message);
        return outcome.Ok;
    };
    body->addWidget(ClassesGrid, 1);
    layout->addLayout(body, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    CloseButton = new QPushButton(Caption("CloseButton", "Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    // Without autoDefault, Enter pressed while editing a cell does not close the dialog.
    CloseButton->setAutoDefault(false);
    bottom->addWidget(CloseButton);
    layout->addLayout(bottom);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(SetDatesLink, &QLabel::linkActivated, this, [this] { SetDates(); });
    connect(SetChipFeesLink, &QLabel::linkActivated, this, [this] { SetChipRentingFees(); });

    // Default size; a stored geometry replaces it.
    resize(900, 420);
    TFormProperties(PropertiesName).RestoreGeometry(*this);
    // The rows are loaded first; then the date rows and period columns are set from the
    // competition, then the chip fees.
    LoadClasses();
    FixUserInterface();
    SetRentFee();
}

TEditFeesForm::~TEditFeesForm() = default;

void TEditFeesForm::done(int aResult)
{
    // Close accepts and Escape rejects, and both pass through done, so the geometry is stored on
    // each close.
    TFormProperties(PropertiesName).StoreGeometry(*this);
    QDialog::done(aResult);
}

bool TEditFeesForm::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // Only keys on the grid view itself; keys in an open editor go through TMoneyDelegate.
    if (aWatched == ClassesGrid->View() && aEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(aEvent)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            MoveToCell(key == Qt::Key_Tab ? 1 : -1);
            return true;
        }
    }
    return QDialog::eventFilter(aWatched, aEvent);
}

void TEditFeesForm::MoveToCell(int aBy)
{
    QAbstractItemView* view = ClassesGrid->View();
    const QModelIndex current = view->currentIndex();
    QAbstractItemModel* model = view->model();
    const int rows = model->rowCount();
    // Without a current cell or any rows there is nowhere to move.
    if (!current.isValid() || rows == 0)
        return;
    // The shown fee columns in order; the class name is never edited.
    std::vector<int> columns;
    // Display order, so Tab follows the columns as shown; the hidden periods drop out.
    for (const int column : ClassesGrid->VisibleColumnsInDisplayOrder()) {
        if (column > 0)
            columns.push_back(column);
    }
    if (columns.empty())
        return;
    const auto at = std::find(columns.begin(), columns.end(), current.column());
    // When the current column is not a fee column (e.g. the class name), Tab starts at the first
    // fee, since -1+1 = 0, and Backtab at the last, since size-1.
    int position = at == columns.end() ? (aBy > 0 ? -1 : int(columns.size())) : int(at - columns.begin());
    int row = current.row();
    position += aBy;
    // Past the last fee of a row: the first of the next row (and back).
    if (position >= int(columns.size())) {
        if (row + 1 >= rows)
            return;
        ++row;
        position = 0;
    } else if (position < 0) {
        if (row == 0)
            return;
        --row;
        position = int(columns.size()) - 1;
    }
    const QModelIndex next = model->index(row, columns[std::size_t(position)]);
    view->setCurrentIndex(next);
    // The editor opens at once on the new cell.
    view->edit(next);
}

void TEditFeesForm::LoadClasses()
{
    try {
        auto query = TIBCQueryWithTransaction::CreateWithTransaction(true, fDatabase.DBName(), fDatabase);
        query->SetSQL(QStringLiteral("select * from qrvCategory"));
        query->Open();
        ClassesGrid->Rows().LoadFromQuery(*query);
    } catch (const std::exception& error) {
        // The error is logged under the form's name and shown; the grid keeps what it had.
        LogEntriesError(QStringLiteral("TEditFeesForm.FormCreate"), error);
        fServices.ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(error.what()));
    }
}

void TEditFeesForm::FixUserInterface()
{
    // Without CompetitionData the count is 0 and every date row and fee column is hidden. With a
    // count of 2, columns 1 to 4 are shown and 5 to 10 are hidden.
    const int count = CompetitionData ? CompetitionData->GetNumberOfEntryDates() : 0;
    for (int k = 1; k <= 5; ++k) {
        const bool shown = k <= count;
        DateShapes[std::size_t(k - 1)]->setVisible(shown);
        DateLabels[std::size_t(k - 1)]->setVisible(shown);
        const Variant date
            = CompetitionData ? CompetitionData->EntryDate[std::size_t(k - 1)] : Variant::Null();
        DateLabels[std::size_t(k - 1)]->setText(
            date.isEmpty() ? QString() : QLocale().toString(date.toDateTime().date(), QLocale::ShortFormat));
        ClassesGrid->SetColumnVisible(2 * k - 1, shown);
        ClassesGrid->SetColumnVisible(2 * k, shown);
    }
}

void TEditFeesForm::SetRentFee()
{
    // Without a competition both amounts stay blank.
    OneStageFeeLabel->setText(CompetitionData ? ChipFeeText(CompetitionData->OneDayChipRentFee) : QString());
    AllStagesFeeLabel->setText(
        CompetitionData ? ChipFeeText(CompetitionData->AllDaysChipRentFee) : QString());
}

namespace {

// The live competition row after a dialog may have changed it; a failure to read it is shown.
void ReloadCompetitionRow(TMainWindowServices& aServices)
{
    try {
        TCompetitionData::ReloadCompetitionData();
    } catch (const std::exception& error) {
        aServices.ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(error.what()));
    }
}

} // namespace

void TEditFeesForm::SetDates()
{
    {
        TSetEntryDatesForm dialog(fServices, fDatabase, this);
        dialog.exec();
    }
    ReloadCompetitionRow(fServices);
    // The date labels and the visible period columns are redrawn from the reloaded row.
    FixUserInterface();
}

void TEditFeesForm::SetChipRentingFees()
{
    {
        TSetChipRentingFeesForm dialog(fServices, fDatabase, this);
        dialog.exec();
    }
    ReloadCompetitionRow(fServices);
    // Only the two chip fee labels depend on this dialog.
    SetRentFee();
}
