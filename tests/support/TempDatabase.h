#pragma once

#include "core/db/FirebirdDBHelper.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// A fresh, empty database for one test, dropped when the fixture goes. By default an embedded file
// in a temporary folder; with a server host ("127.0.0.1") a file in the server's data folder,
// created and dropped through the server with the administrator password.
//
// The fixture keeps its own connection (setup statements, the drop); everything the test opens on
// the database must be closed before the fixture goes, or the drop fails and the file is only
// removed with its folder.
class TempDatabase
{
public:
    explicit TempDatabase(const QString& aServerHost = {});
    ~TempDatabase();
    TempDatabase(const TempDatabase&) = delete;
    TempDatabase& operator=(const TempDatabase&) = delete;

    // The name as a connection takes it: a file path, or "host:path".
    QString path() const { return fDBName; }
    // A manager on the database (connects nothing by itself).
    TFirebirdManager& manager() { return *fManager; }
    // The fixture's own connection, connected, with its default transaction.
    TFbConnection& connection() { return *fConnection; }
    TFbTransaction& transaction() { return *fTransaction; }

    // Runs one statement on the fixture's connection and commits it.
    void exec(const QString& aSql);
    // Runs a DDL script (statements separated by ";", SET TERM allowed), each statement committed.
    void script(const QString& aScript);

    // The server named by QUORVA_TEST_FB_SERVER with its password (QUORVA_TEST_FB_PASSWORD) set as
    // the administrator password; empty when no test server is running.
    static QString testServer();

private:
    QTemporaryDir fDir;
    QString fDBName;
    std::unique_ptr<TFirebirdManager> fManager;
    std::unique_ptr<TFbTransaction> fTransaction;
    std::unique_ptr<TFbConnection> fConnection;
};
