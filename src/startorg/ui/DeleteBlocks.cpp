/*
 * Offers one stage and two independent ticks. On OK it deletes the ticked kinds of start time
 * blocks of that stage through DeleteStartTimeBlocks and records the result.
 * RunDeleteBlocksCommand runs the dialog modally over the main widget and reports that recorded
 * result as the command's outcome.
 */
#include "startorg/ui/DeleteBlocks.h"

#include "core/db/DBSchema.h"
#include "startorg/StartTimeBlocks.h"
#include "startorg/ui/StartOrgWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const Scope = "TDeleteBlocksForm";

} // namespace

TDeleteBlocksForm::TDeleteBlocksForm(QWidget* aParent)
    : QDialog(aParent)
{
    setObjectName(QStringLiteral("DeleteBlocksForm"));
    setWindowTitle(FormText(Scope, "DeleteBlocksForm", "Caption", "Delete blocks"));

    // Every stage is offered, whatever the competition's number of stages.
    StagesCombo = new QComboBox(this);
    StagesCombo->setObjectName(QStringLiteral("StagesCombo"));
    // The combo lists 1..MaxStages in order, so an item's index is its stage minus one, and Stage
    // relies on this: index 0 gives stage 1.
    for (int stage = 1; stage <= MaxStages; ++stage)
        StagesCombo->addItem(QString::number(stage));
    StagesCombo->setCurrentIndex(0);
    auto* form = new QFormLayout;
    form->addRow(FormText(Scope, "Label1", "Caption", "Stage:"), StagesCombo);

    DeleteClubBlocksCheck
        = new QCheckBox(FormText(Scope, "DeleteClubBlocksCheck", "Caption", "Delete blocks for clubs"), this);
    DeleteClubBlocksCheck->setObjectName(QStringLiteral("DeleteClubBlocksCheck"));
    DeleteCompetitorsBlocksCheck = new QCheckBox(
        FormText(Scope, "DeleteCompetitorsBlocksCheck", "Caption", "Delete blocks for competitors"), this);
    DeleteCompetitorsBlocksCheck->setObjectName(QStringLiteral("DeleteCompetitorsBlocksCheck"));

    const TDialogButtons buttons = MakeDialogButtons(*this, Scope);
    OKButton = buttons.OK;
    CancelButton = buttons.Cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(DeleteClubBlocksCheck);
    layout->addWidget(DeleteCompetitorsBlocksCheck);
    layout->addWidget(buttons.Box);
}

int TDeleteBlocksForm::Stage() const
{
    return StagesCombo->currentIndex() + 1;
}

void TDeleteBlocksForm::accept()
{
    // The result is stored before closing, and the dialog closes whatever DeleteStartTimeBlocks
    // returns.
    fDeleted = DeleteStartTimeBlocks(
        Stage(), DeleteClubBlocksCheck->isChecked(), DeleteCompetitorsBlocksCheck->isChecked());
    QDialog::accept();
}

TModalOutcome RunDeleteBlocksCommand(TMainWindowServices& aServices)
{
    TDeleteBlocksForm form(aServices.MainWidget());
    form.exec();
    TModalOutcome outcome;
    // Cancel never reaches accept, so fDeleted stays false and the outcome is not Ok.
    outcome.Ok = form.Deleted();
    return outcome;
}
