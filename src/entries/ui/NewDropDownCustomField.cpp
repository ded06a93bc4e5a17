/*
 * Dialog for a drop-down custom field and its list of items. The items live only in fValues: New,
 * Edit, Delete and Move change that vector, and FillGrid rebuilds the whole grid from it after
 * each change and then refreshes the list buttons through UpdateButtons. Items are edited in
 * TNewDropDownValueForm, and PutDropDownValue puts the result into fValues. accept sends the field
 * and fValues together to SaveDropDownField, so nothing reaches the database before OK.
 */
#include "entries/ui/NewDropDownCustomField.h"

#include "core/base/Translations.h"
#include "entries/EditRecord.h"
#include "entries/ui/CustomFieldSave.h"
#include "entries/ui/ListButtons.h"
#include "entries/ui/NewDropDownValue.h"
#include "shell/ui/DataGrid.h"
#include "shell/ui/DialogButtons.h"
#include "shell/ui/MainWindowServices.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Looks up "<aName>.Caption" in this form's translation scope, falling back to the English text.
QString Caption(const char* aName, const char* aEnglish)
{
    return TrIn(QStringLiteral("TNewDropDownCustomFieldForm"),
        QString::fromLatin1(aName) + QStringLiteral(".Caption"), QString::fromUtf8(aEnglish));
}

} // namespace

TNewDropDownCustomFieldForm::TNewDropDownCustomFieldForm(TMainWindowServices& aServices,
    const TFirebirdManager& aDatabase, int aOpenType, int aFieldID, QWidget* aParent)
    : QDialog(aParent)
    , fServices(aServices)
    , fDatabase(aDatabase)
    , fOpenType(aOpenType)
{
    setObjectName(QStringLiteral("NewDropDownCustomFieldForm"));
    fField.FieldType = CustomFieldType::DropDown;
    const bool edit = aOpenType == TEditRecord::OpenTypeEdit;
    setWindowTitle(edit ? Tr(QStringLiteral("STR_EDIT_CUSTOM_FIELD"), QStringLiteral("Edit custom field"))
                        : Caption("NewDropDownCustomFieldForm", "New custom field"));

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    FieldNameEdit = new QLineEdit(this);
    FieldNameEdit->setObjectName(QStringLiteral("FieldNameEdit"));
    FieldNameEdit->setMaxLength(100);
    FieldDescriptionEdit = new QLineEdit(this);
    FieldDescriptionEdit->setObjectName(QStringLiteral("FieldDescriptionEdit"));
    FieldDescriptionEdit->setMaxLength(1000);
    ApplyFeeCheck = new QCheckBox(Caption("ApplyFeeCheck", "Apply fee"), this);
    ApplyFeeCheck->setObjectName(QStringLiteral("ApplyFeeCheck"));
    form->addRow(Caption("Label1", "Field name:"), FieldNameEdit);
    form->addRow(Caption("Label2", "Field description:"), FieldDescriptionEdit);
    form->addRow(ApplyFeeCheck);
    layout->addLayout(form);

    auto* values = new QGroupBox(Caption("ValuesGroup", "Drop down values:"), this);
    auto* valuesLayout = new QHBoxLayout(values);
    ValuesGrid = new TDataGrid(values);
    ValuesGrid->setObjectName(QStringLiteral("ValuesGrid"));
    // Moving columns and sorting are turned off, so grid row i always shows fValues[i]; every
    // method below uses the focused row as an index into fValues.
    ValuesGrid->SetColumnMovingAllowed(false);
    ValuesGrid->SetSortingAllowed(false);
    TGridLayout grid;
    grid.Columns.resize(2);
    grid.Columns[0].FieldName = QStringLiteral("DisplayText");
    grid.Columns[0].Caption = Caption("DisplayTextColumn", "Display text");
    grid.Columns[0].Width = 200;
    grid.Columns[1].FieldName = QStringLiteral("IsDefault");
    grid.Columns[1].Caption = Caption("DefaultColumn", "Default");
    grid.Columns[1].Kind = TGridCellKind::CheckBox;
    grid.Columns[1].Width = 60;
    ValuesGrid->ApplyLayout(grid);
    valuesLayout->addWidget(ValuesGrid, 1);
    auto* buttons = new QVBoxLayout;
    // Scope under which the list buttons look up their captions.
    ListButtons = AddListButtons(*buttons, QStringLiteral("TNewDropDownCustomFieldForm"));
    valuesLayout->addLayout(buttons);
    layout->addWidget(values, 1);
    const TOkCancelButtons okCancel = AddOkCancelButtons(*this, *layout);
    OKButton = okCancel.OK;
    CancelButton = okCancel.Cancel;

    connect(ListButtons.New, &QPushButton::clicked, this, &TNewDropDownCustomFieldForm::NewValue);
    connect(ListButtons.Edit, &QPushButton::clicked, this, &TNewDropDownCustomFieldForm::EditValue);
    connect(ListButtons.Delete, &QPushButton::clicked, this, &TNewDropDownCustomFieldForm::DeleteValue);
    // MoveValue gets -1 for up and +1 for down.
    connect(ListButtons.MoveUp, &QPushButton::clicked, this, [this] { MoveValue(-1); });
    connect(ListButtons.MoveDown, &QPushButton::clicked, this, [this] { MoveValue(1); });
    connect(ValuesGrid, &TDataGrid::DataCellDoubleClicked, this, [this](int, int) { EditValue(); });
    // Every focus change re-checks which list buttons are enabled.
    connect(ValuesGrid, &TDataGrid::FocusedRowChanged, this, [this](int) { UpdateButtons(); });

    // The ID and drop-down type are set even when no stored field is found, so the save targets
    // aFieldID. The items are loaded with the field's DefaultComboValueID.
    if (edit) {
        if (std::optional<TCustomFieldData> stored = LoadCustomField(aDatabase, aFieldID))
            fField = *stored;
        fField.FieldID = aFieldID;
        fField.FieldType = CustomFieldType::DropDown;
        fValues = LoadDropDownValues(aDatabase, aFieldID, fField.DefaultComboValueID);
    }
    FieldNameEdit->setText(fField.FieldName);
    FieldDescriptionEdit->setText(fField.Description);
    ApplyFeeCheck->setChecked(fField.ApplyFee);
    // Focus starts on the first item, or on no row when the list is empty.
    FillGrid(fValues.empty() ? -1 : 0);
    FieldNameEdit->setFocus();
    resize(460, 380);
}

// Rebuilds all grid rows from fValues, with IsDefault shown as 1 or 0. The requested focus row is
// clamped to the last row: with 3 items, 5 focuses row 2. A negative row leaves focus to the grid.
void TNewDropDownCustomFieldForm::FillGrid(int aFocusRow)
{
    std::vector<std::vector<Variant>> rows;
    for (const TDropDownValue& value : fValues)
        rows.push_back({ value.DisplayText, value.IsDefault ? 1 : 0 });
    ValuesGrid->Rows().SetRows(
        { QStringLiteral("DisplayText"), QStringLiteral("IsDefault") }, std::move(rows));
    if (aFocusRow >= 0 && !fValues.empty())
        ValuesGrid->FocusRow(std::min(aFocusRow, int(fValues.size()) - 1));
    UpdateButtons();
}

void TNewDropDownCustomFieldForm::UpdateButtons()
{
    // Passes the focused row and the item count so the buttons can be enabled to match both.
    ListButtons.SetStates(ValuesGrid->FocusedRow(), int(fValues.size()));
}

void TNewDropDownCustomFieldForm::NewValue()
{
    // Starts the item dialog with a default-constructed item.
    TNewDropDownValueForm dialog(fServices, TEditRecord::OpenTypeNew, TDropDownValue {}, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Index -1 asks for a new item; the row PutDropDownValue returns is the one focused.
    FillGrid(PutDropDownValue(fValues, -1, dialog.DropDownValue()));
}

void TNewDropDownCustomFieldForm::EditValue()
{
    const int row = ValuesGrid->FocusedRow();
    // Does nothing when no row is focused or the focus lies outside fValues.
    if (row < 0 || row >= int(fValues.size()))
        return;
    // The dialog gets a copy of the item; fValues changes only through PutDropDownValue after OK.
    TNewDropDownValueForm dialog(fServices, TEditRecord::OpenTypeEdit, fValues[std::size_t(row)], this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    FillGrid(PutDropDownValue(fValues, row, dialog.DropDownValue()));
}

void TNewDropDownCustomFieldForm::DeleteValue()
{
    const int row = ValuesGrid->FocusedRow();
    if (row < 0 || row >= int(fValues.size()))
        return;
    fValues.erase(fValues.begin() + row);
    // Focusing the same index lands on the next item. After the last item is deleted, FillGrid
    // clamps the focus to the new last row; for example, deleting row 2 of 3 focuses row 1.
    FillGrid(row);
}

void TNewDropDownCustomFieldForm::MoveValue(int aBy)
{
    const int row = ValuesGrid->FocusedRow();
    const int other = row + aBy;
    // Both rows must lie inside fValues, so moving the first item up or the last item down does
    // nothing.
    if (row < 0 || row >= int(fValues.size()) || other < 0 || other >= int(fValues.size()))
        return;
    std::swap(fValues[std::size_t(row)], fValues[std::size_t(other)]);
    // Focus follows the moved item.
    FillGrid(other);
}

void TNewDropDownCustomFieldForm::accept()
{
    TCustomFieldData field = fField;
    field.FieldName = FieldNameEdit->text();
    field.Description = FieldDescriptionEdit->text();
    field.ApplyFee = ApplyFeeCheck->isChecked();
    // A refused save returns here with fField and fValues untouched, so the dialog stays open with
    // the list as edited.
    if (!CustomFieldSaved(fServices, SaveDropDownField(fDatabase, field, fValues), *FieldNameEdit))
        return;
    fField = field;
    FillGrid(ValuesGrid->FocusedRow());
    QDialog::accept();
}
