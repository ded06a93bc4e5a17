/*
 * Builds the "Set blocks for clubs" dialog and runs it as a modal command. The constructor lays
 * out a block-count spin, a grid of stage checks, the even-distribution check and the standard
 * buttons. On OK, accept hands the spin value, the ticked stages, the distribution choice and the
 * dialog's random source to SetClubsStartTimeBlocks, and closes only when that call reports
 * success. RunSetClubsStartTimeBlocksCommand creates the dialog with the competition's current
 * number of stages and routes Help to the main window services.
 */
#include "startorg/ui/SetClubsStartTimeBlocks.h"

#include "core/db/CompetitionData.h"
#include "startorg/StartTimeBlocks.h"
#include "startorg/ui/StartOrgWindows.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const char* const Scope = "TSetClubsStartTimeBlocksForm";

} // namespace

TSetClubsStartTimeBlocksForm::TSetClubsStartTimeBlocksForm(
    int aNumberOfStages, THelpHook aShowHelp, QWidget* aParent)
    : QDialog(aParent)
    , fShowHelp(std::move(aShowHelp))
{
    setObjectName(QStringLiteral("SetClubsStartTimeBlocksForm"));
    setWindowTitle(FormText(Scope, "SetClubsStartTimeBlocksForm", "Caption", "Set blocks for clubs"));

    MaxNumBlocksSpin = new QSpinBox(this);
    MaxNumBlocksSpin->setObjectName(QStringLiteral("MaxNumBlocksSpin"));
    MaxNumBlocksSpin->setRange(1, 1000);
    MaxNumBlocksSpin->setValue(1);
    auto* form = new QFormLayout;
    form->addRow(FormText(Scope, "Label1", "Caption", "Number of blocks:"), MaxNumBlocksSpin);

    auto* stages = new QGroupBox(FormText(Scope, "GroupBox1", "Caption", "Stages"), this);
    auto* grid = new QGridLayout(stages);
    for (int stage = 1; stage <= MaxStages; ++stage) {
        auto* check = new QCheckBox(QString::number(stage), stages);
        check->setObjectName(QStringLiteral("Stage%1Check").arg(stage));
        // A check left disabled here stays disabled, and TickedStages ignores it even if it is
        // checked.
        check->setEnabled(IsBlockStageEnabled(stage, aNumberOfStages));
        // Five checks per row: stage 7 goes to row (7-1)/5 = 1, column (7-1)%5 = 1.
        grid->addWidget(check, (stage - 1) / 5, (stage - 1) % 5);
        StageChecks[std::size_t(stage - 1)] = check;
    }

    DistributeClubsEvenlyCheck = new QCheckBox(FormText(Scope, "DistributeClubsEvenlyCheck", "Caption",
                                                   "Distribute club blocks evenly through days"),
        this);
    DistributeClubsEvenlyCheck->setObjectName(QStringLiteral("DistributeClubsEvenlyCheck"));
    DistributeClubsEvenlyCheck->setChecked(true);

    const TDialogButtons buttons = MakeDialogButtons(*this, Scope, true);
    OKButton = buttons.OK;
    CancelButton = buttons.Cancel;
    HelpButton = buttons.Help;
    HelpButton->setVisible(bool(fShowHelp));
    connect(HelpButton, &QPushButton::clicked, this, [this] {
        // The hook is tested again because calling an empty std::function throws, even though the
        // button is hidden in that case.
        if (fShowHelp)
            fShowHelp(HelpContext);
    });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(stages);
    layout->addWidget(DistributeClubsEvenlyCheck);
    layout->addWidget(buttons.Box);
}

std::vector<int> TSetClubsStartTimeBlocksForm::TickedStages() const
{
    std::vector<int> stages;
    for (int stage = 1; stage <= MaxStages; ++stage) {
        const QCheckBox* check = StageChecks[std::size_t(stage - 1)];
        // Both conditions are needed, so a stage beyond the competition's stages never reaches the
        // assignment.
        if (check->isEnabled() && check->isChecked())
            stages.push_back(stage);
    }
    return stages;
}

void TSetClubsStartTimeBlocksForm::accept()
{
    bool stored = false;
    {
        TWaitCursor wait;
        stored = SetClubsStartTimeBlocks(
            MaxNumBlocksSpin->value(), TickedStages(), DistributeClubsEvenlyCheck->isChecked(), fRandom);
    }
    // On false the dialog stays open, so the organiser can change the values and press OK again.
    if (stored)
        QDialog::accept();
}

TModalOutcome RunSetClubsStartTimeBlocksCommand(TMainWindowServices& aServices)
{
    TSetClubsStartTimeBlocksForm form(
        GetNumberOfStages(), [&aServices](int aContext) { aServices.ShowHelp(aContext); },
        aServices.MainWidget());
    TModalOutcome outcome;
    // exec blocks until the dialog closes, and Accepted is only reached through a successful
    // accept.
    outcome.Ok = form.exec() == QDialog::Accepted;
    return outcome;
}
