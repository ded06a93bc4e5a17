/*
 * Dialog for one drop-down item: the constructor copies aValue into the editors, and accept builds
 * a changed copy, checks it with CheckDropDownValue and keeps it only if the check passes. Nothing
 * is stored in the database here. The caller reads DropDownValue after exec; after Cancel or a
 * failed check that is still the item passed in.
 */
#include "entries/ui/NewDropDownValue.h"

#include "core/base/Translations.h"
#include "entries/EditRecord.h"
#include "entries/ui/RecordBinding.h"
#include "shell/ui/DialogButtons.h"
#include "shell/ui/MainWindowServices.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Looks up "<aName>.Caption" in this form's translation scope, falling back to the English text.
QString Caption(const char* aName, const char* aEnglish)
{
    return TrIn(QStringLiteral("TNewDropDownValueForm"),
        QString::fromLatin1(aName) + QStringLiteral(".Caption"), QString::fromUtf8(aEnglish));
}

} // namespace

TNewDropDownValueForm::TNewDropDownValueForm(
    TMainWindowServices& aServices, int aOpenType, TDropDownValue aValue, QWidget* aParent)
    : QDialog(aParent)
    , fServices(aServices)
    , fValue(std::move(aValue))
{
    setObjectName(QStringLiteral("NewDropDownValueForm"));
    setWindowTitle(aOpenType == TEditRecord::OpenTypeEdit
            ? Tr(QStringLiteral("STR_EDIT_VALUE"), QStringLiteral("Edit drop down value"))
            : Caption("NewDropDownValueForm", "New drop down value"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    DisplayTextEdit = new QLineEdit(this);
    DisplayTextEdit->setObjectName(QStringLiteral("DisplayTextEdit"));
    DisplayTextEdit->setMaxLength(255);
    FeeEdit = new QLineEdit(this);
    FeeEdit->setObjectName(QStringLiteral("FeeEdit"));
    DefaultValueCheck = new QCheckBox(Caption("DefaultValueCheck", "Default choice"), this);
    DefaultValueCheck->setObjectName(QStringLiteral("DefaultValueCheck"));
    form->addRow(Caption("Label1", "Display text:"), DisplayTextEdit);
    form->addRow(Caption("Label2", "Fee:"), FeeEdit);
    form->addRow(DefaultValueCheck);
    layout->addLayout(form);
    const TOkCancelButtons okCancel = AddOkCancelButtons(*this, *layout);
    OKButton = okCancel.OK;
    CancelButton = okCancel.Cancel;

    DisplayTextEdit->setText(fValue.DisplayText);
    // Shows the fee with two decimals; accept compares against this same text to tell whether it
    // was changed.
    FeeEdit->setText(MoneyEditText(fValue.Fee));
    DefaultValueCheck->setChecked(fValue.IsDefault);
    DisplayTextEdit->setFocus();
}

void TNewDropDownValueForm::accept()
{
    TDropDownValue value = fValue;
    value.DisplayText = DisplayTextEdit->text();
    // An untouched fee keeps its full stored value; for example, a stored 3.14159 is kept rather
    // than the displayed 3.14. Changed text that is empty or not a number becomes Null.
    if (FeeEdit->text() != MoneyEditText(fValue.Fee))
        value.Fee = ParseMoneyText(FeeEdit->text());
    value.IsDefault = DefaultValueCheck->isChecked();
    // On a failed check the message is shown, focus returns to the display text and fValue keeps
    // its earlier state.
    if (const TEditOutcome outcome = CheckDropDownValue(value); !outcome) {
        fServices.ShowMessage(TMsgDlgType::mtError, outcome.Message);
        DisplayTextEdit->setFocus();
        return;
    }
    fValue = std::move(value);
    QDialog::accept();
}
