/*
 * Builds the dialog that picks the stage for an export definition run: either one stage from a
 * spin box or all stages. Choice reads the radio buttons and the spin box once the dialog has
 * closed.
 */
#include "output/export/ui/AdditionalExportSettingsForm.h"

#include "core/base/Translations.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Looks up each caption under the TAdditionalExportSettingsForm context, falling back to the
// English default.
QString T(const char* aKey, const char* aDefault)
{
    return TrIn(QStringLiteral("TAdditionalExportSettingsForm"), QString::fromLatin1(aKey),
        QString::fromUtf8(aDefault));
}

} // namespace

TAdditionalExportSettingsForm::TAdditionalExportSettingsForm(int aNumberOfStages, QWidget* aParent)
    : QDialog(aParent)
{
    setWindowTitle(T("Caption", "Additional settings"));
    fOneStageRadio = new QRadioButton(T("OneStageRadio", "One stage "), this);
    fAllStagesRadio = new QRadioButton(T("AllStagesRadio", "All stages"), this);
    fOneStageRadio->setChecked(true);
    fStagesSpin = new QSpinBox(this);
    // The lower bound of 1 keeps the range valid when no stages are reported. For example, with 0
    // stages the range is 1 to 1.
    fStagesSpin->setRange(1, std::max(1, aNumberOfStages));
    // The spin box is enabled only while "One stage" is checked. Unchecking it when "All stages"
    // is picked disables the spin box.
    connect(fOneStageRadio, &QRadioButton::toggled, fStagesSpin, &QSpinBox::setEnabled);

    auto* grid = new QGridLayout;
    grid->addWidget(fOneStageRadio, 0, 0);
    grid->addWidget(fStagesSpin, 0, 1);
    grid->addWidget(fAllStagesRadio, 1, 0);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(T("OKButton", "OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(T("CancelButton", "Cancel"), QDialogButtonBox::RejectRole);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

TExportStageChoice TAdditionalExportSettingsForm::Choice() const
{
    TExportStageChoice choice;
    choice.AllStages = fAllStagesRadio->isChecked();
    // With all stages chosen, Stage is 1 and the spin box value is ignored.
    choice.Stage = choice.AllStages ? 1 : fStagesSpin->value();
    return choice;
}
