#pragma once

#include "shell/CompetitionFiles.h"

#include <QString>

// The database administrator's password as the organiser keeps it: the setting
// TSettings::DatabaseAdminPassword (in the desktop secret store between runs) is what every new
// connection uses (DatabaseAdminPassword in FirebirdDBHelper). Only a Firebird server checks it;
// the embedded engine takes any.

// Gives new connections the installed settings' password: at start-up, once the settings file is
// read and before a competition opens.
void ApplyDatabaseAdminPassword();

// Selects the competition aPath on a server (SelectCompetition) with aPassword, an empty one meaning
// DefaultDatabaseAdminPassword. Unless the selection fails, the server took the password and it
// becomes the setting; after a failure new connections use the setting's password again, which
// stays as it was.
TSelectOutcome SelectRemoteCompetition(const QString& aPath, const QString& aPassword);
