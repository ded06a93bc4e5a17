/*
 * Hooks the start-list windows into the shell's window factories. The draw and start-number forms
 * are registered as child forms under their keys, and the clubs start-time blocks and
 * delete-blocks commands are registered as modal commands that run a function.
 */
#include "startorg/ui/StartListRegistration.h"

#include "shell/MainCommands.h"
#include "shell/ui/WindowFactories.h"
#include "startorg/ui/DeleteBlocks.h"
#include "startorg/ui/EditStartNumbers.h"
#include "startorg/ui/SetClubsStartTimeBlocks.h"
#include "startorg/ui/StartListDrawForm.h"

void RegisterStartListWindows(TWindowFactories& aFactories)
{
    aFactories.RegisterChildForm(ChildFormKey::StartListDraw, &TStartListDrawForm::Create);
    aFactories.RegisterChildForm(ChildFormKey::EditStartNumbers, &TEditStartNumbersForm::Create);
    aFactories.RegisterModalCommand(
        ModalCommand::SetClubsStartTimeBlocks, &RunSetClubsStartTimeBlocksCommand);
    aFactories.RegisterModalCommand(ModalCommand::DeleteBlocks, &RunDeleteBlocksCommand);
}
