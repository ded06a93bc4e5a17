/*
 * A dialog with one row per stage up to MaxStages: a tick box, a block-length spin and a
 * last-start spin. The rows start from ReadBlockSettings. Toggling any tick box calls
 * EnableControls, which reads the whole form through Settings and enables the widgets. accept
 * keeps the dialog open while a ticked stage lacks a length or the settings cannot be stored.
 */
#include "startorg/ui/BlockSettings.h"

#include "core/base/Translations.h"
#include "startorg/ui/StartOrgWindows.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The translation scope passed to FormText and MakeDialogButtons.
const char* const Scope = "TBlockSettingsForm";

} // namespace

TBlockSettingsForm::TBlockSettingsForm(const qrvCompetition& aCompetition, QWidget* aParent)
    : QDialog(aParent)
    , fNumberOfStages(aCompetition.NumberOfStages)
{
    setObjectName(QStringLiteral("BlockSettingsForm"));
    setWindowTitle(FormText(Scope, "BlockSettingsForm", "Caption", "Blocks"));

    auto* group = new QGroupBox(FormText(Scope, "GroupBox1", "Caption", "Block lengths"), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(FormText(Scope, "Label1", "Caption", "Stage"), group), 0, 0);
    grid->addWidget(new QLabel(FormText(Scope, "Label2", "Caption", "Length (min)"), group), 0, 1);
    grid->addWidget(new QLabel(FormText(Scope, "Label3", "Caption", "Last start (min)"), group), 0, 2);
    const TBlockSettings settings = ReadBlockSettings(aCompetition);
    for (int stage = 1; stage <= MaxStages; ++stage) {
        const std::size_t at = std::size_t(stage - 1);
        auto* check = new QCheckBox(QStringLiteral("%1.").arg(stage), group);
        check->setObjectName(QStringLiteral("Stage%1Check").arg(stage));
        auto* length = new QSpinBox(group);
        length->setObjectName(QStringLiteral("BlockLength%1Spin").arg(stage));
        // A new QSpinBox is clamped to the range minimum, so an unticked stage shows 1 rather than
        // 0.
        length->setRange(1, 1000);
        auto* lastStart = new QSpinBox(group);
        lastStart->setObjectName(QStringLiteral("LastStartSpin%1").arg(stage));
        lastStart->setRange(1, 10000);
        check->setChecked(settings[at].Ticked);
        if (settings[at].Ticked)
            length->setValue(settings[at].LengthMinutes);
        // Values of 0 or less are not applied, so the spin keeps its minimum of 1.
        if (settings[at].LastStartMinutes > 0)
            lastStart->setValue(settings[at].LastStartMinutes);
        connect(check, &QCheckBox::toggled, this, &TBlockSettingsForm::EnableControls);
        grid->addWidget(check, stage, 0);
        grid->addWidget(length, stage, 1);
        grid->addWidget(lastStart, stage, 2);
        // The three arrays are indexed by stage - 1. Settings and EnableControls read every entry,
        // so they can run only after this loop has filled all of them.
        StageChecks[at] = check;
        BlockLengthSpins[at] = length;
        LastStartSpins[at] = lastStart;
    }

    const TDialogButtons buttons = MakeDialogButtons(*this, Scope);
    OKButton = buttons.OK;
    CancelButton = buttons.Cancel;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons.Box);
    // Sets the initial enabled state from the loaded values, since toggled fires only on later
    // changes.
    EnableControls();
}

TBlockSettings TBlockSettingsForm::Settings() const
{
    TBlockSettings settings;
    for (std::size_t at = 0; at < settings.size(); ++at) {
        settings[at].Ticked = StageChecks[at]->isChecked();
        settings[at].LengthMinutes = BlockLengthSpins[at]->value();
        settings[at].LastStartMinutes = LastStartSpins[at]->value();
    }
    return settings;
}

void TBlockSettingsForm::EnableControls()
{
    const TBlockSettings settings = Settings();
    for (int stage = 1; stage <= MaxStages; ++stage) {
        const std::size_t at = std::size_t(stage - 1);
        const bool spins = AreBlockSpinsEnabled(settings, stage, fNumberOfStages);
        StageChecks[at]->setEnabled(IsBlockStageEnabled(stage, fNumberOfStages));
        BlockLengthSpins[at]->setEnabled(spins);
        LastStartSpins[at]->setEnabled(spins);
    }
}

void TBlockSettingsForm::accept()
{
    const TBlockSettings settings = Settings();
    // A return value of 0 means every ticked stage has a length. Otherwise the value is the
    // offending stage, whose length spin gets the focus.
    if (const int stage = FindStageWithoutBlockLength(settings)) {
        ShowErrorMessage(BlockLengthIsZeroText());
        BlockLengthSpins[std::size_t(stage - 1)]->setFocus();
        return;
    }
    // The dialog stays open when storing fails.
    if (StoreBlockSettings(settings))
        QDialog::accept();
}
