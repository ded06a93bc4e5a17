/*
 * Two dialogs. THowManyVacantsForm asks for a count or a percentage. TSetVacantsForm shows one
 * grid row per class from LoadVacantsRows, and editing the "Add vacants" cell recomputes the row's
 * new total. The fixed and percentage actions read the grid back with Plan, pass the rows to
 * PlanSameNumber or PlanPercentage and show the result. Generate and DeleteAll each need a Yes
 * confirmation, call GenerateVacants or DeleteAllVacants, and then reload from the database. Cells
 * are addressed by the TColumn numbers, so the grid's column order must match that enum.
 */
#include "entries/ui/SetVacants.h"

#include "core/base/Globals.h"
#include "core/base/Translations.h"
#include "shell/ui/DataGrid.h"
#include "shell/ui/DialogButtons.h"
#include "shell/ui/FormProperties.h"
#include "shell/ui/MainWindowServices.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// FormName is the settings key for the stored window geometry; it differs from the object name
// "SetVacantsForm".
const QString Scope = QStringLiteral("TSetVacantsForm");
const QString FormName = QStringLiteral("EditVacantsForm");

const TScopedTexts Text(Scope);

// The spin editor of "Add vacants": 0 to 1000.
class TVacantsSpinDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Editor for the "Add vacants" column, so a typed amount is limited to 0 through 1000.
    QWidget* createEditor(QWidget* aParent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* spin = new QSpinBox(aParent);
        spin->setObjectName(QStringLiteral("AddVacantsEditor"));
        spin->setRange(0, 1000);
        spin->setAlignment(Qt::AlignRight);
        return spin;
    }
    void setEditorData(QWidget* aEditor, const QModelIndex& aIndex) const override
    {
        static_cast<QSpinBox*>(aEditor)->setValue(aIndex.data(Qt::EditRole).toInt());
    }
    void setModelData(QWidget* aEditor, QAbstractItemModel* aModel, const QModelIndex& aIndex) const override
    {
        auto* spin = static_cast<QSpinBox*>(aEditor);
        // interpretText commits text that is still being typed, such as "12" with no Enter
        // pressed, so value() returns it.
        spin->interpretText();
        aModel->setData(aIndex, spin->value(), Qt::EditRole);
    }
};

// An empty optional becomes a null cell, so the grid shows a blank instead of 0.
Variant Optional(const std::optional<int>& aValue)
{
    return aValue ? Variant(*aValue) : Variant::Null();
}

} // namespace

THowManyVacantsForm::THowManyVacantsForm(bool aIsPercentage, QWidget* aParent)
    : QDialog(aParent)
{
    setObjectName(QStringLiteral("HowManyVacantsForm"));
    setWindowTitle(TrIn(QStringLiteral("THowManyVacantsForm"), QStringLiteral("HowManyVacantsForm.Caption"),
        QStringLiteral("How many vacants?")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(TrIn(QStringLiteral("THowManyVacantsForm"), QStringLiteral("Label1.Caption"),
        QStringLiteral("How many vacants to add to each class?"))));
    auto* row = new QHBoxLayout;
    VacantsSpin = new QSpinBox(this);
    VacantsSpin->setObjectName(QStringLiteral("VacantsSpin"));
    // With the range 1 to 100, an accepted dialog always gives at least 1. In percentage mode,
    // where the "%" label is shown, the same range caps the percentage at 100.
    VacantsSpin->setRange(1, 100);
    VacantsSpin->setValue(1);
    PercentLabel = new QLabel(QStringLiteral("%"), this);
    PercentLabel->setObjectName(QStringLiteral("PercentLabel"));
    PercentLabel->setVisible(aIsPercentage);
    row->addWidget(VacantsSpin);
    row->addWidget(PercentLabel);
    row->addStretch(1);
    layout->addLayout(row);
    const TOkCancelButtons buttons = AddOkCancelButtons(*this, *layout);
    OKButton = buttons.OK;
    CancelButton = buttons.Cancel;
    VacantsSpin->setFocus();
}

TSetVacantsForm::TSetVacantsForm(
    TMainWindowServices& aServices, const TFirebirdManager& aDatabase, QWidget* aParent)
    : QDialog(aParent)
    , fServices(aServices)
    , fDatabase(aDatabase)
{
    setObjectName(QStringLiteral("SetVacantsForm"));
    setWindowTitle(Text("SetVacantsForm.Caption", "Set vacants"));
    auto* layout = new QVBoxLayout(this);
    ToolBar = new QToolBar(this);
    ToolBar->setIconSize(QSize(32, 32));
    const auto addButton
        = [this](QStyle::StandardPixmap aIcon, const char* aName, const char* aHint, auto aSlot) {
              QAction* action = ToolBar->addAction(style()->standardIcon(aIcon), QString());
              action->setObjectName(QString::fromLatin1(aName));
              action->setToolTip(Text((QByteArray(aName) + ".Hint").constData(), aHint));
              connect(action, &QAction::triggered, this, aSlot);
              return action;
          };
    AddFixedButton = addButton(QStyle::SP_FileDialogDetailedView, "AddFixedButton",
        "Add same number of vacants to all classes", &TSetVacantsForm::AddFixed);
    AddPercentageButton = addButton(QStyle::SP_FileDialogInfoView, "AddPercentageButton",
        "Add percentage of vacant places", &TSetVacantsForm::AddPercentage);
    GenerateVacantsButton = addButton(QStyle::SP_DialogApplyButton, "GenerateVacantsButton",
        "Generate vacants", &TSetVacantsForm::Generate);
    DeleteVacantsButton = addButton(
        QStyle::SP_TrashIcon, "DeleteVacantsButton", "Delete all vacants", &TSetVacantsForm::DeleteAll);
    layout->addWidget(ToolBar);

    CategoriesGrid = new TDataGrid(this);
    CategoriesGrid->setObjectName(QStringLiteral("CategoriesGrid"));
    TGridLayout gridLayout;
    const auto column = [](const char* aField, const QString& aCaption, int aWidth, bool aRight) {
        TGridColumn c;
        c.FieldName = QString::fromLatin1(aField);
        c.Caption = aCaption;
        c.Width = aWidth;
        c.Alignment = aRight ? int(Qt::AlignRight) : int(Qt::AlignLeft);
        return c;
    };
    // The ID column stays at position 0 while hidden so that Plan can read each class's ID back.
    gridLayout.Columns.push_back(column("ID", QString(), 40, true));
    gridLayout.Columns.back().Visible = false;
    gridLayout.Columns.push_back(column("CategoryName", Text("CategoryColumn.Caption", "Class"), 160, false));
    gridLayout.Columns.push_back(
        column("NumNonVacants", Text("CompetitorsColumn.Caption", "Competitors"), 90, true));
    gridLayout.Columns.push_back(
        column("NumVacants", Text("CurrentVacantColumn.Caption", "Current vacants"), 100, true));
    gridLayout.Columns.push_back(
        column("AddVacants", Text("AddVacantsColumn.Caption", "Add vacants"), 90, true));
    // This is the only editable column; its background comes from the editable-column grid style.
    gridLayout.Columns.back().Editable = true;
    const TGridStyle editable = fServices.GridStyle(TGridStyleName::SetVacantsEditableColumnStyle);
    gridLayout.Columns.back().Background = editable.Background;
    gridLayout.Columns.push_back(
        column("NewVacants", Text("NewVacantsColumn.Caption", "New total vacants"), 110, true));
    gridLayout.Options.SelectFullRow = false;
    CategoriesGrid->ApplyLayout(gridLayout);
    // Sorting and column moving stay off because Plan and CellEdited read cells by fixed row and
    // TColumn positions.
    CategoriesGrid->SetSortingAllowed(false);
    CategoriesGrid->SetColumnMovingAllowed(false);
    CategoriesGrid->SetEditable(true);
    CategoriesGrid->SetColumnDelegate(AddVacantsColumn, new TVacantsSpinDelegate(CategoriesGrid));
    // Example: current vacants 3 and a typed 5 give a new total of 8, and a cleared cell clears
    // the total. Edits to other columns change nothing here, and the handler returns true in every
    // case.
    CategoriesGrid->Rows().CellEdited = [this](int aRow, int aColumn, const Variant& aValue) {
        if (aColumn == AddVacantsColumn) {
            const int current = CategoriesGrid->Rows().Value(aRow, CurrentVacantColumn).toInt();
            CategoriesGrid->Rows().SetValue(aRow, NewVacantsColumn,
                aValue.isEmpty() ? Variant::Null() : Variant(current + aValue.toInt()));
        }
        return true;
    };
    layout->addWidget(CategoriesGrid, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    CloseButton = new QPushButton(Text("CloseButton.Caption", "Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(CloseButton);
    layout->addLayout(bottom);

    resize(620, 420);
    // The default 620 by 420 size is set first, so a stored geometry can override it.
    TFormProperties(FormName).RestoreGeometry(*this);
    Reload();
}

TSetVacantsForm::~TSetVacantsForm() = default;

void TSetVacantsForm::done(int aResult)
{
    // Every close (accept, reject or the window's close box) ends in done, so the geometry is
    // stored on each of them.
    TFormProperties(FormName).StoreGeometry(*this);
    QDialog::done(aResult);
}

void TSetVacantsForm::Reload()
{
    // A load error only shows its message; the grid keeps the rows it already had, which is none
    // on the first load.
    try {
        ShowPlan(LoadVacantsRows(fDatabase));
    } catch (const std::exception& error) {
        fServices.ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(error.what()));
    }
}

void TSetVacantsForm::ShowPlan(const std::vector<TVacantsRow>& aRows)
{
    std::vector<std::vector<Variant>> rows;
    // The new total is filled only for rows with an add amount, the same rule CellEdited applies.
    for (const TVacantsRow& row : aRows)
        rows.push_back({ row.ClassID, row.ClassName, row.Competitors, row.CurrentVacants,
            Optional(row.AddVacants), row.AddVacants ? Variant(row.NewTotalVacants()) : Variant::Null() });
    // Field names in the same order as the TColumn enum.
    CategoriesGrid->Rows().SetRows(
        { QStringLiteral("ID"), QStringLiteral("CategoryName"), QStringLiteral("NumNonVacants"),
            QStringLiteral("NumVacants"), QStringLiteral("AddVacants"), QStringLiteral("NewVacants") },
        std::move(rows));
}

std::vector<TVacantsRow> TSetVacantsForm::Plan() const
{
    const TGridRowModel& model = CategoriesGrid->Rows();
    std::vector<TVacantsRow> rows;
    for (int row = 0; row < model.RowCount(); ++row) {
        TVacantsRow item;
        item.ClassID = model.Value(row, IDColumn).toInt();
        item.ClassName = model.Value(row, CategoryColumn).toString();
        item.Competitors = model.Value(row, CompetitorsColumn).toInt();
        item.CurrentVacants = model.Value(row, CurrentVacantColumn).toInt();
        const Variant add = model.Value(row, AddVacantsColumn);
        // An empty or unassigned cell leaves AddVacants unset, so that row has no amount when it
        // is planned or generated.
        if (!add.isEmpty() && !add.isUnassigned())
            item.AddVacants = add.toInt();
        rows.push_back(std::move(item));
    }
    return rows;
}

void TSetVacantsForm::AskAndPlan(bool aIsPercentage)
{
    // Cancelling leaves the grid as it is.
    THowManyVacantsForm dialog(aIsPercentage, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Planning starts from the rows as currently shown, typed amounts included. Nothing reaches
    // the database until Generate runs.
    std::vector<TVacantsRow> rows = Plan();
    if (aIsPercentage)
        PlanPercentage(rows, dialog.VacantsSpin->value());
    else
        PlanSameNumber(rows, dialog.VacantsSpin->value());
    ShowPlan(rows);
}

void TSetVacantsForm::AddFixed()
{
    AskAndPlan(false);
}

void TSetVacantsForm::AddPercentage()
{
    AskAndPlan(true);
}

void TSetVacantsForm::Generate()
{
    // Only Yes continues; No and Cancel both return.
    if (fServices.MessageDlg(Tr(QStringLiteral("STR_SURE_TO_GENERATE_VACANTS"),
                                 QStringLiteral("Are you sure you want to generate vacants in classes?")),
            TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNoCancel)
        != TModalResult::mrYes)
        return;
    // The wait cursor is restored on both paths. On failure it is restored before the error box
    // appears. On success it stays on through the reload.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        GenerateVacants(fDatabase, Plan(), CurrentSettings()->VacantText);
    } catch (const std::exception& error) {
        QApplication::restoreOverrideCursor();
        fServices.ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(error.what()));
        return;
    }
    Reload();
    QApplication::restoreOverrideCursor();
}

void TSetVacantsForm::DeleteAll()
{
    if (fServices.MessageDlg(
            Tr(QStringLiteral("STR_SURE_TO_DELETE_ALL_VACANTS"),
                QStringLiteral("Are you sure you want to delete all vacants in all classes?")),
            TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNoCancel)
        != TModalResult::mrYes)
        return;
    try {
        // The reload runs after a failure too, so the grid shows what the database holds.
        DeleteAllVacants(fDatabase);
    } catch (const std::exception& error) {
        fServices.ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(error.what()));
    }
    Reload();
}
