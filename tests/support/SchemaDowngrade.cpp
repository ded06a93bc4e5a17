/*
 * Builds and runs a script that strips a competition database of the current schema back to
 * version 401, and can add a competition row stating a version. The script runs on a connection
 * and transaction of the function's own, which are committed and closed before it returns.
 */
#include "support/SchemaDowngrade.h"

#include "core/db/DBSchema.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/fb/FbScript.h"

QString CompetitionDowngradeTo401Script()
{
    QString downgrade = "drop view qrvListsView;\n"
                        "drop table qrvUnsyncControl;\ndrop generator QRVUNSYNCCONTROL_ID_GEN;\n"
                        "drop table qrvVoidedLegs;\ndrop generator QRVVOIDEDLEGS_ID_GEN;\n"
                        "alter table qrvSICardReadout drop OriginalReadoutID;\n"
                        "alter table qrvCompetitor drop WREID;\n";
    // Each stage up to MaxStages has its own IsRunning and ResultIsRemote columns, so there is one
    // alter statement per stage.
    for (int stage = 1; stage <= MaxStages; ++stage)
        downgrade
            += QString("alter table qrvCompetitor drop IsRunning%1, drop ResultIsRemote%1;\n").arg(stage);
    // The view dropped at the top is recreated with a single column.
    downgrade += "create view qrvListsView (CompetitorID) as select ID from qrvCompetitor;\n"
                 "insert into qrvCategory (CategoryName) values ('M21');\n"
                 "insert into qrvCompetitor (LastName, CategoryID) values ('Before', 1);\n";
    return downgrade;
}

void DowngradeCompetitionDatabaseTo401(const QString& aDatabase, int aVersion)
{
    TFirebirdManager manager(aDatabase);
    auto connection = manager.GetFirebirdConnection(false);
    auto transaction = manager.GetFirebirdTransaction();
    connection->SetDefaultTransaction(transaction.get());
    manager.OpenConnection(*connection, *transaction);
    QString script = CompetitionDowngradeTo401Script();
    // An aVersion of 0 or below leaves the database without a competition row.
    if (aVersion > 0)
        script += QString("insert into qrvCompetition (CompetitionName, NumberOfStages, DBVersion) values "
                          "('Old race', 1, %1);\n")
                      .arg(aVersion);
    TFbScript run(*connection, transaction.get());
    run.SetSQL(script);
    run.Execute();
    // The commit happens only if the transaction is still active after the script; the connection
    // is then closed.
    if (transaction->Active())
        transaction->Commit();
    connection->Disconnect();
}
