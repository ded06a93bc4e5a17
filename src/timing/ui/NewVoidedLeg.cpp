/*
 * Collects a leg's from and to control codes in a modal form; callers read them afterwards through
 * FromControl and ToControl. On OK each invalid edit raises its own error box, and the first
 * invalid edit gets the focus.
 */
#include "timing/ui/NewVoidedLeg.h"

#include "core/base/Translations.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// True for trimmed text that converts to a decimal int, with an optional sign; empty text, letters
// or a value beyond int range give false.
bool IsInteger(const QLineEdit& aEdit)
{
    bool ok = false;
    aEdit.text().trimmed().toInt(&ok);
    return ok;
}

} // namespace

TNewVoidedLegForm::TNewVoidedLegForm(QWidget* aParent)
    : QDialog(aParent)
{
    setWindowTitle(Tr(QStringLiteral("STR_NEW_VOIDED_LEG"), QStringLiteral("New voided leg")));
    auto* layout = new QFormLayout(this);
    FromEdit = new QLineEdit;
    ToEdit = new QLineEdit;
    layout->addRow(Tr(QStringLiteral("STR_FROM_CONTROL"), QStringLiteral("From control:")), FromEdit);
    layout->addRow(Tr(QStringLiteral("STR_TO_CONTROL"), QStringLiteral("To control:")), ToEdit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TNewVoidedLegForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int TNewVoidedLegForm::FromControl() const
{
    // Gives 0 for text that is not an integer, so read it only after accept has passed.
    return FromEdit->text().trimmed().toInt();
}

int TNewVoidedLegForm::ToControl() const
{
    return ToEdit->text().trimmed().toInt();
}

void TNewVoidedLegForm::accept()
{
    // Both edits are checked on every OK, so both messages may appear.
    bool ok = true;
    for (QLineEdit* edit : { FromEdit, ToEdit })
        if (!IsInteger(*edit)) {
            ShowErrorMessage(Tr(QStringLiteral("STR_INVALID_VALUE"), QStringLiteral("Invalid value!")));
            // ok is still true only for the first invalid edit, so the focus lands on From when
            // both are wrong.
            if (ok)
                edit->setFocus();
            ok = false;
        }
    if (ok)
        QDialog::accept();
}
