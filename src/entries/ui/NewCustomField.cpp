/*
 * Dialog for a text or check-box custom field. The constructor fixes the field type from
 * aFieldType, builds both editor pages and shows only the page for that type. For the edit open
 * type it loads the stored field, then copies fField into every editor. accept copies fField,
 * overwrites it with what the editors hold, and passes the result to SaveCustomField;
 * CustomFieldSaved decides whether the dialog may close. fField takes the new values only after a
 * successful save, so the unchanged-amount checks always compare against the last stored amounts.
 */
#include "entries/ui/NewCustomField.h"

#include "core/base/Translations.h"
#include "core/db/CompetitionData.h"
#include "entries/EditRecord.h"
#include "entries/ui/CustomFieldSave.h"
#include "entries/ui/RecordBinding.h"
#include "shell/ui/DialogButtons.h"
#include "shell/ui/MainWindowServices.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Looks up "<aName>.Caption" in this form's translation scope, falling back to the English text.
QString Caption(const char* aName, const char* aEnglish)
{
    return TrIn(QStringLiteral("TNewCustomFieldForm"),
        QString::fromLatin1(aName) + QStringLiteral(".Caption"), QString::fromUtf8(aEnglish));
}

// A line edit with an object name; aMaxLength 0 or less leaves the editor's own maximum in place.
QLineEdit* NamedEdit(const char* aName, int aMaxLength = 0)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(aName));
    if (aMaxLength > 0)
        edit->setMaxLength(aMaxLength);
    return edit;
}

} // namespace

TNewCustomFieldForm::TNewCustomFieldForm(TMainWindowServices& aServices, const TFirebirdManager& aDatabase,
    int aOpenType, int aFieldID, int aFieldType, QWidget* aParent)
    : QDialog(aParent)
    , fServices(aServices)
    , fDatabase(aDatabase)
    , fOpenType(aOpenType)
{
    setObjectName(QStringLiteral("NewCustomFieldForm"));
    // Any type other than CheckBox, including an unknown number, is treated as a text field.
    fField.FieldType
        = aFieldType == CustomFieldType::CheckBox ? CustomFieldType::CheckBox : CustomFieldType::Text;
    const bool edit = aOpenType == TEditRecord::OpenTypeEdit;
    setWindowTitle(edit ? Tr(QStringLiteral("STR_EDIT_CUSTOM_FIELD"), QStringLiteral("Edit custom field"))
                        : Caption("NewCustomFieldForm", "New custom field"));

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    FieldNameEdit = NamedEdit("FieldNameEdit", 100);
    FieldDescriptionEdit = NamedEdit("FieldDescriptionEdit", 1000);
    form->addRow(Caption("Label1", "Field name:"), FieldNameEdit);
    form->addRow(Caption("Label2", "Field description:"), FieldDescriptionEdit);
    layout->addLayout(form);

    // One of two pages, without tabs.
    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TextSheet = new QWidget;
    TextSheet->setObjectName(QStringLiteral("TextSheet"));
    auto* textLayout = new QFormLayout(TextSheet);
    DefaultValueEdit = NamedEdit("DefaultValueEdit", 1000);
    textLayout->addRow(Caption("Label3", "Default value:"), DefaultValueEdit);
    CheckBoxSheet = new QWidget;
    CheckBoxSheet->setObjectName(QStringLiteral("CheckBoxSheet"));
    auto* checkLayout = new QFormLayout(CheckBoxSheet);
    DefaultValueCheck = new QCheckBox(Caption("DefaultValueCheck", "Default value"));
    DefaultValueCheck->setObjectName(QStringLiteral("DefaultValueCheck"));
    ApplyFeeCheck = new QCheckBox(Caption("ApplyFeeCheck", "Apply fee"));
    ApplyFeeCheck->setObjectName(QStringLiteral("ApplyFeeCheck"));
    FeeCheckedEdit = NamedEdit("FeeCheckedEdit");
    FeeUncheckedEdit = NamedEdit("FeeUncheckedEdit");
    checkLayout->addRow(DefaultValueCheck);
    checkLayout->addRow(ApplyFeeCheck);
    checkLayout->addRow(Caption("Label4", "Fee checked:"), FeeCheckedEdit);
    checkLayout->addRow(Caption("Label5", "Fee unchecked:"), FeeUncheckedEdit);
    PageControl->addWidget(TextSheet);
    PageControl->addWidget(CheckBoxSheet);
    layout->addWidget(PageControl);
    // The type was fixed above, so the visible page never changes while the dialog is open.
    const bool checkBox = fField.FieldType == CustomFieldType::CheckBox;
    PageControl->setCurrentWidget(checkBox ? CheckBoxSheet : TextSheet);
    // The hidden page takes no room.
    (checkBox ? TextSheet : CheckBoxSheet)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Without fees no fee control shows; Apply fee keeps its stored value.
    const bool handlingFees = CompetitionData && CompetitionData->Set_HandlingFees == 1;
    // Each fee control is hidden together with its form label; ApplyFeeCheck has no label, so
    // labelForField gives null for it and only the box itself is hidden.
    for (QWidget* fee : { static_cast<QWidget*>(ApplyFeeCheck), static_cast<QWidget*>(FeeCheckedEdit),
             static_cast<QWidget*>(FeeUncheckedEdit) }) {
        fee->setVisible(handlingFees);
        if (QWidget* label = checkLayout->labelForField(fee))
            label->setVisible(handlingFees);
    }
    layout->addStretch(1);
    const TOkCancelButtons okCancel = AddOkCancelButtons(*this, *layout);
    OKButton = okCancel.OK;
    CancelButton = okCancel.Cancel;

    // A stored field replaces the defaults but keeps the type chosen above. If no field is found,
    // the defaults stay and only FieldID is set, so the save still targets aFieldID.
    if (edit) {
        if (std::optional<TCustomFieldData> stored = LoadCustomField(aDatabase, aFieldID)) {
            fField = *stored;
            fField.FieldType = checkBox ? CustomFieldType::CheckBox : CustomFieldType::Text;
        } else {
            fField.FieldID = aFieldID;
        }
    }
    FieldNameEdit->setText(fField.FieldName);
    FieldDescriptionEdit->setText(fField.Description);
    DefaultValueEdit->setText(fField.DefaultTextValue);
    DefaultValueCheck->setChecked(fField.DefaultChecked);
    ApplyFeeCheck->setChecked(fField.ApplyFee);
    // Both fee boxes show the stored amounts rounded to two decimals; accept compares against this
    // same text.
    FeeCheckedEdit->setText(MoneyEditText(fField.FeeChecked));
    FeeUncheckedEdit->setText(MoneyEditText(fField.FeeUnchecked));
    FieldNameEdit->setFocus();
    adjustSize();
}

void TNewCustomFieldForm::accept()
{
    // Starts from fField, so anything without an editor here, such as ID and type, passes through
    // unchanged.
    TCustomFieldData field = fField;
    field.FieldName = FieldNameEdit->text();
    field.Description = FieldDescriptionEdit->text();
    field.DefaultTextValue = DefaultValueEdit->text();
    field.DefaultChecked = DefaultValueCheck->isChecked();
    // Hidden fee controls still hold the loaded values, so a field keeps its fee settings when
    // fees are not handled.
    field.ApplyFee = ApplyFeeCheck->isChecked();
    // An amount shown unchanged keeps its stored value (the box rounds to cents).
    if (FeeCheckedEdit->text() != MoneyEditText(fField.FeeChecked))
        field.FeeChecked = ParseMoneyText(FeeCheckedEdit->text());
    if (FeeUncheckedEdit->text() != MoneyEditText(fField.FeeUnchecked))
        field.FeeUnchecked = ParseMoneyText(FeeUncheckedEdit->text());
    // When the save is refused, CustomFieldSaved handles the report (it is given the name editor),
    // and the dialog stays open with everything typed.
    if (!CustomFieldSaved(fServices, SaveCustomField(fDatabase, field), *FieldNameEdit))
        return;
    fField = field;
    QDialog::accept();
}
