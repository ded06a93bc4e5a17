/*
 * Builds the start-number settings dialog: three spins in a form layout above OK and Cancel. Each
 * spin starts at 1 and has its own maximum. The getters return the current spin values widened to
 * std::int64_t, for the caller to read after exec returns.
 */
#include "startorg/ui/SetStartNumbersSettings.h"

#include "startorg/ui/StartOrgWindows.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const char* const Scope = "TSetStartNumbersSettingsForm";

// The shared minimum of 1 means neither interval can ever be zero, and the first start number is
// at least 1.
QSpinBox* NewSpin(const char* aName, int aMaximum, QWidget* aParent)
{
    auto* spin = new QSpinBox(aParent);
    spin->setObjectName(QString::fromLatin1(aName));
    spin->setRange(1, aMaximum);
    spin->setValue(1);
    return spin;
}

} // namespace

TSetStartNumbersSettingsForm::TSetStartNumbersSettingsForm(QWidget* aParent)
    : QDialog(aParent)
{
    setObjectName(QStringLiteral("SetStartNumbersSettingsForm"));
    setWindowTitle(
        FormText(Scope, "SetStartNumbersSettingsForm", "Caption", "Start numbers distribution settings"));
    // The maxima are 10000000 for the first number and 100000 for each interval, so every value
    // fits in an int spin.
    FirstStartNumberSpin = NewSpin("FirstStartNumberSpin", 10000000, this);
    StartNumbersInterval = NewSpin("StartNumbersInterval", 100000, this);
    GroupsIntervalSpin = NewSpin("GroupsIntervalSpin", 100000, this);

    auto* form = new QFormLayout;
    form->addRow(FormText(Scope, "Label1", "Caption", "First start number:"), FirstStartNumberSpin);
    form->addRow(
        FormText(Scope, "Label2", "Caption", "Interval between two competitors:"), StartNumbersInterval);
    form->addRow(
        FormText(Scope, "Label3", "Caption", "Interval between two clubs/classes:"), GroupsIntervalSpin);

    const TDialogButtons buttons = MakeDialogButtons(*this, Scope);
    OKButton = buttons.OK;
    CancelButton = buttons.Cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons.Box);
}

// Reads the spin at call time, so the value reflects whatever was entered when the dialog closed.
std::int64_t TSetStartNumbersSettingsForm::FirstStartNumber() const
{
    return FirstStartNumberSpin->value();
}

std::int64_t TSetStartNumbersSettingsForm::Interval() const
{
    return StartNumbersInterval->value();
}

std::int64_t TSetStartNumbersSettingsForm::GroupsInterval() const
{
    return GroupsIntervalSpin->value();
}
