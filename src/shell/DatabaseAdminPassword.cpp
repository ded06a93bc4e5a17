#include "shell/DatabaseAdminPassword.h"

#include "core/base/Globals.h"
#include "core/db/FirebirdDBHelper.h"

void ApplyDatabaseAdminPassword()
{
    SetDatabaseAdminPassword(CurrentSettings()->DatabaseAdminPassword);
}

TSelectOutcome SelectRemoteCompetition(const QString& aPath, const QString& aPassword)
{
    const QString password = aPassword.isEmpty() ? DefaultDatabaseAdminPassword : aPassword;
    SetDatabaseAdminPassword(password);
    TSelectOutcome outcome;
    try {
        outcome = SelectCompetition(aPath, false);
    } catch (...) {
        ApplyDatabaseAdminPassword();
        throw;
    }
    if (outcome.Result == TSelectResult::Failed) {
        // A wrong password must not stay for the next connection, nor reach the secret store.
        ApplyDatabaseAdminPassword();
        return outcome;
    }
    ChangeProgramSettings([&password](TSettings& aSettings) {
        // A default chosen where the store did not answer leaves the store's password alone.
        aSettings.DatabaseAdminPasswordUnknown
            = aSettings.DatabaseAdminPasswordUnknown && password == DefaultDatabaseAdminPassword;
        aSettings.DatabaseAdminPassword = password;
    });
    return outcome;
}
