/*
 * Reads the schema version stored in a competition database and brings an older database up to the
 * current version. ReadDatabaseVersion does the raw read on a connection it opens and closes
 * itself, and GetDatabaseVersion wraps it with an error box. IsUpgradableVersion and
 * RefusedVersionMessage decide whether a version may be upgraded and explain a refusal.
 * UpgradeDatabase walks the versions one by one on a single transaction, running each script and
 * then recording and committing its version before moving on.
 */
#include "shell/DatabaseUpgrade.h"

#include "core/base/Translations.h"
#include "core/base/biLogger.h"
#include "core/db/DatabaseSchema.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/fb/FbScript.h"

namespace {

void LogError(const QString& aText)
{
    // When no program logger exists the text is dropped.
    if (ProgramLogger)
        ProgramLogger->Error(aText);
}

} // namespace

int ReadDatabaseVersion(const QString& aPath)
{
    TFbConnection connection;
    connection.SetDatabase(aPath);
    // Uses the password that new connections currently take, so a server that refuses it fails at
    // Connect.
    connection.SetPassword(DatabaseAdminPassword());
    TFbTransaction transaction;
    transaction.SetDefaultConnection(&connection);
    connection.Connect();
    TFbQuery query;
    query.SetConnection(&connection);
    query.SetSQL(QStringLiteral("select * from qrvCompetition"));
    query.Open();
    // Stays -1 when qrvCompetition has no row; a Null DBVERSION becomes the fallback 0, which
    // IsUpgradableVersion accepts.
    int version = -1;
    if (!query.Eof())
        version = VarToIntDef(query.FieldByName(QStringLiteral("DBVERSION")).AsVariant(), 0);
    query.Close();
    // The read changed nothing, so the transaction is rolled back rather than committed before
    // disconnecting.
    transaction.Rollback();
    connection.Disconnect();
    return version;
}

int GetDatabaseVersion(const QString& aPath)
{
    try {
        return ReadDatabaseVersion(aPath);
    } catch (const EFirebirdError& e) {
        // Only Firebird errors get the box; any other exception passes on without one.
        ShowErrorMessage(e.Message());
        throw;
    }
}

bool IsUpgradableVersion(int aVersion)
{
    // With CurrentDBVersion 406: 405 and 0 give true, 406 gives false because there is nothing to
    // do, and 407 or -1 give false.
    return aVersion >= 0 && aVersion < CurrentDBVersion;
}

QString RefusedVersionMessage(int aVersion)
{
    // Any negative version is treated as the missing row.
    if (aVersion < 0)
        return Tr(QStringLiteral("STR_COMPETITION_HAS_NO_ROW"),
            QStringLiteral("The selected database holds no competition, so it cannot be opened."));
    return Tr(QStringLiteral("STR_COMPETITION_TOO_NEW"),
        QStringLiteral("The selected competition was saved by a newer version of Quorva (database version "
                       "%1) and cannot be opened with this one."))
        .arg(aVersion);
}

bool UpgradeDatabase(const QString& aPath, int aFromVersion)
{
    if (!IsUpgradableVersion(aFromVersion)) {
        ShowErrorMessage(RefusedVersionMessage(aFromVersion));
        return false;
    }
    try {
        TFirebirdManager manager(aPath);
        auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
        TFbConnection* connection = query->Connection();
        TFbTransaction* transaction = query->Transaction();
        // From 403 the loop tries 404, 405 and 406 in turn; a version with an empty script is
        // skipped and gets no version update of its own.
        for (int version = aFromVersion + 1; version <= CurrentDBVersion; ++version) {
            const QString script = CompetitionUpgradeScript(version);
            if (script.isEmpty())
                continue; // only 402 to 406 have scripts
            TFbScript run(*connection, transaction);
            run.SetSQL(script);
            // The prefix carries the version, so the two log lines name the script whose statement
            // failed.
            const QString handler
                = QStringLiteral("Error in TUpgradeDatabaseForm.IBCScript%1Error: ").arg(version);
            // The handler captures handler by reference, which stays valid because Execute runs
            // within this iteration.
            run.SetOnError([&](const QString& aStatement, const EFirebirdError& aError) {
                LogError(handler + QStringLiteral("SQL = ") + aStatement);
                LogError(handler + QStringLiteral("Error = ") + aError.Message());
            });
            try {
                run.Execute();
            } catch (const EFirebirdError&) {
                // Logged by the handler already.
                ShowErrorMessage(Tr(
                    QStringLiteral("STR_UPGRADE_NOT_OK"), QStringLiteral("Error occured while upgrading")));
                return false;
            }
            // The version update runs in the same transaction as the script's work and is
            // committed with it.
            query->SetSQL(QStringLiteral("update qrvCompetition set DBVersion = %1").arg(version));
            query->ExecSQL();
            transaction->Commit();
            query->Clear();
        }
    } catch (const EFirebirdError& e) {
        // Reached for failures outside a script run, such as the connection, the version update or
        // the commit.
        LogError(e.Message());
        ShowErrorMessage(
            Tr(QStringLiteral("STR_UPGRADE_NOT_OK"), QStringLiteral("Error occured while upgrading")));
        return false;
    }
    ShowMessage(TMsgDlgType::mtInformation,
        Tr(QStringLiteral("STR_UPGRADE_OK"), QStringLiteral("Upgrade was successfull")));
    return true;
}
