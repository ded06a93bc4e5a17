/*
 * Shows the custom fields in a grid and runs their add, edit, delete and reorder commands. Each
 * command opens its editor or calls the custom-field store; RefreshData then reloads the whole
 * grid from qrvCustomField and refocuses by ID, so the grid never holds edits of its own.
 * UpdateButtons follows every reload and focus change, enabling the list buttons for the focused
 * row and row count. Geometry and the two column widths are restored in the constructor and stored
 * in done.
 */
#include "entries/ui/CustomFieldsForm.h"

#include "core/base/Translations.h"
#include "core/db/FirebirdDBHelper.h"
#include "entries/CustomFields.h"
#include "entries/EditRecord.h"
#include "entries/ui/ListButtons.h"
#include "entries/ui/NewCustomField.h"
#include "entries/ui/NewDropDownCustomField.h"
#include "shell/ui/DataGrid.h"
#include "shell/ui/FormProperties.h"
#include "shell/ui/MainWindowServices.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The key under which geometry and widths are kept; the constructor and done must use the same
// one.
const QString PropertiesName = QStringLiteral("CustomFields");

// Looks up a caption as aName + ".Caption" in the TCustomFieldsForm scope, with aEnglish as the
// fallback.
QString Caption(const char* aName, const char* aEnglish)
{
    return TrIn(QStringLiteral("TCustomFieldsForm"), QString::fromLatin1(aName) + QStringLiteral(".Caption"),
        QString::fromUtf8(aEnglish));
}

} // namespace

TCustomFieldsForm::TCustomFieldsForm(
    TMainWindowServices& aServices, const TFirebirdManager& aDatabase, QWidget* aParent)
    : QDialog(aParent)
    , fServices(aServices)
    , fDatabase(aDatabase)
{
    setObjectName(QStringLiteral("CustomFieldsForm"));
    setWindowTitle(Caption("CustomFieldsForm", "Custom fields"));
    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    FieldsGrid = new TDataGrid(this);
    FieldsGrid->setObjectName(QStringLiteral("FieldsGrid"));
    FieldsGrid->SetColumnMovingAllowed(false);
    FieldsGrid->SetSortingAllowed(false);
    TGridLayout grid;
    grid.Columns.resize(3);
    grid.Columns[0].FieldName = QStringLiteral("ID");
    // The hidden ID column lets FocusedFieldID and FocusRowByID find fields without showing the
    // key.
    grid.Columns[0].Visible = false;
    grid.Columns[1].FieldName = QStringLiteral("FieldName");
    grid.Columns[1].Caption = Caption("FieldNameColumn", "Field name");
    grid.Columns[1].Width = 220;
    grid.Columns[2].FieldName = QStringLiteral("FieldType");
    grid.Columns[2].Caption = Caption("FieldTypeColumn", "Field type");
    grid.Columns[2].Width = 140;
    // An empty FieldType is shown as the text of type 0.
    grid.Columns[2].DisplayText = [](const Variant& aValue, const TGridRowModel&, int) {
        return CustomFieldTypeText(aValue.isEmpty() ? 0 : aValue.toInt());
    };
    FieldsGrid->ApplyLayout(grid);
    body->addWidget(FieldsGrid, 1);

    auto* buttons = new QVBoxLayout;
    ListButtons = AddListButtons(*buttons, QStringLiteral("TCustomFieldsForm"));
    // New opens a menu of the three field kinds instead of acting itself.
    auto* newMenu = new QMenu(ListButtons.New);
    NewTextFieldAction = newMenu->addAction(Caption("TextField", "Text field"));
    NewTextFieldAction->setObjectName(QStringLiteral("NewTextFieldAction"));
    NewCheckBoxFieldAction = newMenu->addAction(Caption("CheckboxField", "Checkbox field"));
    NewCheckBoxFieldAction->setObjectName(QStringLiteral("NewCheckBoxFieldAction"));
    NewDropDownFieldAction = newMenu->addAction(Caption("DropdownField", "Dropdown field"));
    NewDropDownFieldAction->setObjectName(QStringLiteral("NewDropDownFieldAction"));
    ListButtons.New->setMenu(newMenu);
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    CloseButton = NewListButton("CloseButton", Caption("CloseButton", "Close"));
    bottom->addWidget(CloseButton);
    layout->addLayout(bottom);

    connect(NewTextFieldAction, &QAction::triggered, this, [this] { NewField(CustomFieldType::Text); });
    connect(
        NewCheckBoxFieldAction, &QAction::triggered, this, [this] { NewField(CustomFieldType::CheckBox); });
    connect(
        NewDropDownFieldAction, &QAction::triggered, this, [this] { NewField(CustomFieldType::DropDown); });
    connect(ListButtons.Edit, &QPushButton::clicked, this, &TCustomFieldsForm::EditField);
    connect(ListButtons.Delete, &QPushButton::clicked, this, &TCustomFieldsForm::DeleteField);
    connect(ListButtons.MoveUp, &QPushButton::clicked, this, [this] { MoveField(-1); });
    connect(ListButtons.MoveDown, &QPushButton::clicked, this, [this] { MoveField(1); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(FieldsGrid, &TDataGrid::DataCellDoubleClicked, this, [this](int, int) { EditField(); });
    connect(FieldsGrid, &TDataGrid::FocusedRowChanged, this, [this](int) { UpdateButtons(); });

    resize(520, 340);
    const TFormProperties properties(PropertiesName);
    properties.RestoreGeometry(*this);
    // Stored widths override the layout's 220 and 140, which also serve as fallbacks when nothing
    // is stored.
    FieldsGrid->SetColumnWidth(1, properties.Value(QStringLiteral("NameWidth"), 220).toInt());
    FieldsGrid->SetColumnWidth(2, properties.Value(QStringLiteral("TypeWidth"), 140).toInt());
    // -1 asks for no particular row; the first row, if any, is focused just after.
    RefreshData(-1);
    if (FieldsGrid->Rows().RowCount() > 0)
        FieldsGrid->FocusRow(0);
    UpdateButtons();
}

TCustomFieldsForm::~TCustomFieldsForm() = default;

// done runs for Close, Escape and any other way the dialog ends, so geometry and widths are always
// saved.
void TCustomFieldsForm::done(int aResult)
{
    TFormProperties properties(PropertiesName);
    properties.StoreGeometry(*this);
    properties.SetValue(QStringLiteral("NameWidth"), FieldsGrid->ColumnWidth(1));
    properties.SetValue(QStringLiteral("TypeWidth"), FieldsGrid->ColumnWidth(2));
    QDialog::done(aResult);
}

void TCustomFieldsForm::RefreshData(int aFieldID)
{
    try {
        // On a read error the message is shown and the grid keeps what it had; focusing and button
        // states still follow.
        auto query = TIBCQueryWithTransaction::CreateWithTransaction(true, fDatabase.DBName(), fDatabase);
        query->SetSQL(QStringLiteral("select * from qrvCustomField order by OrderID"));
        query->Open();
        FieldsGrid->Rows().LoadFromQuery(*query);
    } catch (const std::exception& error) {
        LogEntriesError(QStringLiteral("TCustomFieldsForm.RefreshData"), error);
        fServices.ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(error.what()));
    }
    // IDs of 0 or less, such as the -1 callers pass, focus nothing.
    if (aFieldID > 0)
        FieldsGrid->FocusRowByID(aFieldID);
    UpdateButtons();
}

int TCustomFieldsForm::FocusedFieldID() const
{
    const int row = FieldsGrid->FocusedRow();
    // -1 when no row is focused.
    return row < 0 ? -1 : FieldsGrid->Rows().FieldValue(row, QStringLiteral("ID")).toInt();
}

void TCustomFieldsForm::UpdateButtons()
{
    ListButtons.SetStates(FieldsGrid->FocusedRow(), FieldsGrid->Rows().RowCount());
}

void TCustomFieldsForm::NewField(int aFieldType)
{
    int fieldID = 0;
    // Drop-down fields have their own editor; text and check-box fields share one that takes the
    // type.
    if (aFieldType == CustomFieldType::DropDown) {
        TNewDropDownCustomFieldForm dialog(fServices, fDatabase, TEditRecord::OpenTypeNew, 0, this);
        dialog.exec();
        fieldID = dialog.FieldID();
    } else {
        TNewCustomFieldForm dialog(fServices, fDatabase, TEditRecord::OpenTypeNew, 0, aFieldType, this);
        dialog.exec();
        fieldID = dialog.FieldID();
    }
    // The grid is reloaded whether or not the dialog saved.
    RefreshData(fieldID);
}

void TCustomFieldsForm::EditField()
{
    const int row = FieldsGrid->FocusedRow();
    if (row < 0)
        return;
    const int fieldID = FocusedFieldID();
    const Variant type = FieldsGrid->Rows().FieldValue(row, QStringLiteral("FieldType"));
    const int fieldType = type.isEmpty() ? 0 : type.toInt();
    // Only Text and CheckBox use the shared editor; every other type, including an empty one read
    // as 0, opens the drop-down editor.
    if (fieldType == CustomFieldType::Text || fieldType == CustomFieldType::CheckBox) {
        TNewCustomFieldForm dialog(fServices, fDatabase, TEditRecord::OpenTypeEdit, fieldID, fieldType, this);
        dialog.exec();
    } else {
        TNewDropDownCustomFieldForm dialog(fServices, fDatabase, TEditRecord::OpenTypeEdit, fieldID, this);
        dialog.exec();
    }
    RefreshData(fieldID);
}

void TCustomFieldsForm::DeleteField()
{
    const int row = FieldsGrid->FocusedRow();
    if (fServices.MessageDlg(Tr(QStringLiteral("STR_SURE_TO_DELETE_FIELD"),
                                 QStringLiteral("Are you sure you want to delete selected custom field?")),
            TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNoCancel)
        != TModalResult::mrYes)
        return;
    if (row < 0)
        return;
    // A failed outcome with no message passes without notice.
    const TEditOutcome outcome = DeleteCustomField(fDatabase, FocusedFieldID());
    if (!outcome && !outcome.Message.isEmpty())
        fServices.ShowMessage(TMsgDlgType::mtError, outcome.Message);
    RefreshData(-1);
    const int count = FieldsGrid->Rows().RowCount();
    // The row index from before the reload is clamped to the new count: deleting row 2 of 3 leaves
    // 2 rows, so row 1 is focused.
    if (count > 0)
        FieldsGrid->FocusRow(std::min(row, count - 1));
    UpdateButtons();
}

void TCustomFieldsForm::MoveField(int aBy)
{
    const int row = FieldsGrid->FocusedRow();
    // aBy is -1 for up and 1 for down; moving row 0 up gives -1 and does nothing, as does moving
    // the last row down.
    const int other = row + aBy;
    if (row < 0 || other < 0 || other >= FieldsGrid->Rows().RowCount())
        return;
    const int fieldID = FocusedFieldID();
    const int otherID = FieldsGrid->Rows().FieldValue(other, QStringLiteral("ID")).toInt();
    try {
        // Swaps the two fields' order values in the store; the grid reloads in OrderID order and
        // refocuses the moved field by ID, so it shows at its new place.
        SwapCustomFieldOrder(fDatabase, fieldID, otherID);
    } catch (const std::exception& error) {
        fServices.ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(error.what()));
    }
    RefreshData(fieldID);
}
