#pragma once

#include "core/db/FirebirdDBHelper.h"
#include "core/fb/FbConnection.h"
#include "core/fb/FbQuery.h"
#include "core/fb/FbTransaction.h"

#include <QString>

// Another station on a connection of its own, saving a competitor's first name in one transaction.
// With aLockTimeout 0 it does not wait for a row someone else holds: it fails at once.
class TOtherStation
{
public:
    explicit TOtherStation(const QString& aDatabase, int aLockTimeout = TFbTransaction::DefaultLockTimeout)
    {
        fTransaction.SetLockTimeout(aLockTimeout);
        fConnection.SetDatabase(aDatabase);
        fConnection.SetPassword(DatabaseAdminPassword());
        fConnection.SetDefaultTransaction(&fTransaction);
        fConnection.Connect();
        fQuery.SetConnection(&fConnection);
    }
    void SaveFirstName(int aID, const QString& aName)
    {
        fQuery.SetSQL(QStringLiteral("update qrvCompetitor set FirstName = :FirstName where ID = :ID"));
        fQuery.ParamByName(QStringLiteral("FirstName")).SetValue(aName);
        fQuery.ParamByName(QStringLiteral("ID")).SetValue(aID);
        fQuery.ExecSQL();
    }
    void Commit() { fTransaction.Commit(); }

private:
    TFbConnection fConnection;
    TFbTransaction fTransaction;
    TFbQuery fQuery;
};
