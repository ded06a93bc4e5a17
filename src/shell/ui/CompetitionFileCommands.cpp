/*
 * Runs the competition commands as modal dialogs, each reporting Done, Cancelled or Failed. New
 * first asks for a template and then opens the competition form with 0 and that template; Edit
 * opens the same form with 1 and no template. Backup and Restore ask for a file with the .gdb
 * filter unless one is given, then run the task with a progress form that lasts for the call and
 * return the task's result.
 */
#include "shell/ui/CompetitionFileCommands.h"

#include "core/base/Globals.h"
#include "core/base/Translations.h"
#include "shell/CompetitionBackup.h"
#include "shell/ui/NewCompetitionForm.h"
#include "shell/ui/NewCompetitionTemplateForm.h"
#include "shell/ui/SelectCompetitionForm.h"
#include "shell/ui/TaskProgressForm.h"

#include <QFileDialog>

namespace {

QString BackupFilter()
{
    // The translated caption followed by the file mask, shared by the save and the open dialog.
    return TrIn(QStringLiteral("TMainForm"), QStringLiteral("SaveDialog.Filter"),
               QStringLiteral("Firebird database file"))
        + QStringLiteral(" (*.gdb)");
}

} // namespace

TCompetitionCommandResult RunNewCompetitionCommand(QWidget* aParent)
{
    TNewCompetitionTemplateForm chooser(aParent);
    // Cancelling the template choice ends the command before the competition form opens.
    if (chooser.exec() != QDialog::Accepted)
        return TCompetitionCommandResult::Cancelled;
    TNewCompetitionForm form(0, chooser.SelectedTemplate(), aParent);
    return form.exec() == QDialog::Accepted ? TCompetitionCommandResult::Done
                                            : TCompetitionCommandResult::Cancelled;
}

TCompetitionCommandResult RunSelectCompetitionCommand(QWidget* aParent)
{
    // Read before the dialog opens, since the dialog may clear the setting.
    const bool wasOpen = !CurrentSettings()->LastCompetitionFileName.isEmpty();
    TSelectCompetitionForm form(aParent);
    if (form.exec() == QDialog::Accepted)
        return TCompetitionCommandResult::Done;
    // A selection that could not read its file closes the competition that was open.
    return wasOpen && CurrentSettings()->LastCompetitionFileName.isEmpty()
        ? TCompetitionCommandResult::Failed
        : TCompetitionCommandResult::Cancelled;
}

TCompetitionCommandResult RunEditCompetitionCommand(QWidget* aParent)
{
    TNewCompetitionForm form(1, nullptr, aParent);
    return form.exec() == QDialog::Accepted ? TCompetitionCommandResult::Done
                                            : TCompetitionCommandResult::Cancelled;
}

TCompetitionCommandResult RunBackupCompetitionCommand(QWidget* aParent)
{
    const QString file = QFileDialog::getSaveFileName(aParent,
        Tr(QStringLiteral("STR_BACKUP_CAPTION"), QStringLiteral("Backup competition")), QString(),
        BackupFilter());
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return TCompetitionCommandResult::Cancelled;
    return RunBackupCompetitionCommand(aParent, file);
}

TCompetitionCommandResult RunBackupCompetitionCommand(QWidget* aParent, const QString& aBackupFile)
{
    TTaskProgressForm progress(aParent);
    // The progress form goes to BackupCompetition, whose result is returned unchanged.
    return BackupCompetition(aBackupFile, progress);
}

TCompetitionCommandResult RunRestoreCompetitionCommand(QWidget* aParent)
{
    const QString file = QFileDialog::getOpenFileName(aParent,
        Tr(QStringLiteral("STR_RESTORE_CAPTION"), QStringLiteral("Restore competition")), QString(),
        BackupFilter());
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return TCompetitionCommandResult::Cancelled;
    return RunRestoreCompetitionCommand(aParent, file);
}

TCompetitionCommandResult RunRestoreCompetitionCommand(QWidget* aParent, const QString& aBackupFile)
{
    TTaskProgressForm progress(aParent);
    // The progress form goes to RestoreCompetition, whose result is returned unchanged.
    return RestoreCompetition(aBackupFile, progress);
}
