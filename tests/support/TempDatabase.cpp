/*
 * Creates a fresh empty database for a test: a file in a temporary folder, or, given a server
 * host, a randomly named file in the server's data folder. It keeps one connection and one default
 * transaction for exec and script. The destructor rolls back and drops the database and ignores
 * any failure. testServer reads the environment and sets the admin password before a remote
 * database is created.
 */
#include "support/TempDatabase.h"

#include "core/fb/FbScript.h"

#include <QFile>
#include <QUuid>
#include <stdexcept>

namespace {
// The server's own data folder: its files must be readable and writable by the server's user.
const QString ServerDataFolder = QStringLiteral("/var/lib/firebird/3.0/data");
}

TempDatabase::TempDatabase(const QString& aServerHost)
{
    if (aServerHost.isEmpty()) {
        if (!fDir.isValid())
            throw std::runtime_error("cannot create a temporary folder");
        fDBName = fDir.filePath(QStringLiteral("test.fdb"));
    } else {
        // A UUID in the file name keeps concurrent runs against one server apart.
        fDBName = aServerHost + u':' + ServerDataFolder + QStringLiteral("/quorva-test-")
            + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb");
    }
    fManager = std::make_unique<TFirebirdManager>(fDBName);
    fConnection = fManager->GetFirebirdConnection(false);
    fTransaction = fManager->GetFirebirdTransaction();
    // The transaction becomes the connection's default before the database is created.
    fConnection->SetDefaultTransaction(fTransaction.get());
    fConnection->SetDatabase(fDBName);
    fConnection->CreateDatabase();
}

TempDatabase::~TempDatabase()
{
    try {
        // Rolls back first, so no open transaction holds the database while it is dropped.
        fTransaction->Rollback();
        fConnection->DropDatabase();
    } catch (...) {
        // Still in use: the temporary folder takes the file with it.
    }
    // The transaction is released before the connection; fManager goes last, as a member.
    fTransaction.reset();
    fConnection.reset();
}

void TempDatabase::exec(const QString& aSql)
{
    TFbQuery query;
    query.SetConnection(fConnection.get());
    query.SetSQL(aSql);
    query.ExecSQL();
    // Commits the shared transaction, so any earlier uncommitted work on it is committed too.
    fTransaction->Commit();
}

void TempDatabase::script(const QString& aScript)
{
    TFbScript script(*fConnection);
    script.SetSQL(aScript);
    script.Execute();
}

QString TempDatabase::testServer()
{
    const QString server = qEnvironmentVariable("QUORVA_TEST_FB_SERVER");
    if (server.isEmpty())
        return {};
    // Falls back to a default password when only the server is given.
    SetDatabaseAdminPassword(qEnvironmentVariable("QUORVA_TEST_FB_PASSWORD", QStringLiteral("masterkey")));
    return server;
}
