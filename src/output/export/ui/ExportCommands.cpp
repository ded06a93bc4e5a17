/*
 * Runs the two export commands as modal dialogs created on the stack. NewExportCommand first runs
 * the selection dialog for export definitions. For Modify it checks the chosen file name, then
 * loads that definition from the design folder. The editor then gets the definition by reference,
 * together with the file name, which stays empty for a new definition.
 */
#include "output/export/ui/ExportCommands.h"

#include "core/base/Translations.h"
#include "output/export/ExportDefinitions.h"
#include "output/export/ui/DataExportForm.h"
#include "output/export/ui/ExportDataForm.h"
#include "output/pages/SelectLabels.h"
#include "output/pages/ui/SelectLabelsForm.h"

void ExportDataCommand(QWidget* aParent)
{
    TExportDataForm form(aParent);
    form.exec();
}

void NewExportCommand(QWidget* aParent)
{
    // Left empty for New, which the editor takes as a definition that is not saved yet.
    QString fileName;
    {
        TSelectLabelsForm select(sdtExportDefinitions, aParent);
        if (select.exec() != QDialog::Accepted)
            return;
        switch (select.ButtonClicked()) {
        case TSelectLabelsForm::TButton::ModifyButton:
            fileName = select.SelectedFileName();
            break;
        case TSelectLabelsForm::TButton::NewButton:
            break;
        default:
            return;
        }
    }
    TExportDefinition definition;
    if (!fileName.isEmpty()) {
        // A refused name stops the command before any file is read and before the editor opens.
        const QString refusal = CheckDesignFileName(fileName);
        if (!refusal.isEmpty()) {
            ShowErrorMessage(refusal);
            return;
        }
        const TExportDefinitionLoadResult loaded
            = LoadExportDefinition(DesignFilePath(sdtExportDefinitions, fileName), definition);
        // Only a non-empty message is shown, and the editor opens anyway with whatever was read
        // into definition.
        if (const QString message = loaded.Message(); !message.isEmpty())
            ShowErrorMessage(message);
    }
    TDataExportForm editor(definition, fileName, aParent);
    editor.exec();
}
