/*
 * Turns a custom-field save outcome into feedback: an error message and, for a refused name, focus
 * on the name edit.
 */
#include "entries/ui/CustomFieldSave.h"

#include "entries/EditOutcome.h"
#include "shell/ui/MainWindowServices.h"

#include <QWidget>

bool CustomFieldSaved(TMainWindowServices& aServices, const TEditOutcome& aOutcome, QWidget& aNameEdit)
{
    if (aOutcome)
        return true;
    aServices.ShowMessage(TMsgDlgType::mtError, aOutcome.Message);
    if (aOutcome.Field == QLatin1String("FieldName"))
        aNameEdit.setFocus();
    return false;
}
