/*
 * A dialog that takes a control code and a time, and closes on OK only when both are valid.
 * SetValues fills it and records the stage used to read the time. accept checks both fields,
 * reports each invalid one, and focuses the first that failed.
 */
#include "timing/ui/AddControl.h"

#include "core/base/Globals.h"
#include "core/base/TimeFormatting.h"
#include "core/base/Translations.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

bool IsValidControlCode(const QString& aCode)
{
    // "F" is accepted beside the numbers 1 to 10000; 0, 10001 or any other text fails.
    if (aCode == QLatin1String("F"))
        return true;
    bool ok = false;
    const int code = aCode.toInt(&ok);
    return ok && code >= 1 && code <= 10000;
}

TAddControlForm::TAddControlForm(QWidget* aParent)
    : QDialog(aParent)
{
    setWindowTitle(Tr(QStringLiteral("STR_ADD_CONTROL"), QStringLiteral("Add control")));
    auto* layout = new QFormLayout(this);
    CodeEdit = new QLineEdit;
    TimeEdit = new QLineEdit;
    layout->addRow(Tr(QStringLiteral("STR_CONTROL_CODE"), QStringLiteral("Control code:")), CodeEdit);
    layout->addRow(Tr(QStringLiteral("STR_TIME"), QStringLiteral("Time:")), TimeEdit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TAddControlForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TAddControlForm::SetValues(const QString& aCode, int aStage, const QString& aTime)
{
    CodeEdit->setText(aCode);
    // A code of "F" is shown but cannot be edited.
    CodeEdit->setEnabled(aCode != QLatin1String("F"));
    fStage = aStage;
    TimeEdit->setText(aTime);
}

void TAddControlForm::accept()
{
    const QString invalid = Tr(QStringLiteral("STR_INVALID_VALUE"), QStringLiteral("Invalid value"));
    bool ok = true;
    if (!IsValidControlCode(CodeEdit->text().trimmed())) {
        ShowErrorMessage(invalid);
        CodeEdit->setFocus();
        ok = false;
    }
    // A negative result from TimeTextToSeconds marks a time that could not be read.
    if (TimeTextToSeconds(TimeEdit->text().trimmed(), CurrentSettings()->InputTimeFormat, fStage, 0, true)
        < 0) {
        ShowErrorMessage(invalid);
        // Focus moves to the time only when the code was valid, so the first bad field keeps it.
        if (ok)
            TimeEdit->setFocus();
        ok = false;
    }
    if (ok)
        QDialog::accept();
}
