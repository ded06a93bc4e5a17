#pragma once

#include "shell/CompetitionCommandResult.h"

#include <QString>

class QWidget;

// The main window's competition-file commands, each one call: it shows its dialogs (parented to
// aParent), does the work, and tells windows through the competition notifier. CompetitionData is
// reloaded when the open competition was created, selected, edited or restored; the caller then
// refreshes its title and commands.
// "New competition": the template chooser, then the competition dialog in new mode.
TCompetitionCommandResult RunNewCompetitionCommand(QWidget* aParent);
// "Select competition".
TCompetitionCommandResult RunSelectCompetitionCommand(QWidget* aParent);
// "Edit competition settings" (also after an online import of competition data).
TCompetitionCommandResult RunEditCompetitionCommand(QWidget* aParent);
// "Backup competition": asks for the file, then backs up behind a progress window.
TCompetitionCommandResult RunBackupCompetitionCommand(QWidget* aParent);
TCompetitionCommandResult RunBackupCompetitionCommand(QWidget* aParent, const QString& aBackupFile);
// "Restore competition": asks for the backup, then restores it behind a progress window.
TCompetitionCommandResult RunRestoreCompetitionCommand(QWidget* aParent);
TCompetitionCommandResult RunRestoreCompetitionCommand(QWidget* aParent, const QString& aBackupFile);
