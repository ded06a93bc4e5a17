#pragma once

#include <QString>

// A competition database of the current schema, without a competition row, on the test server
// (TempDatabase::testServer()) in the server's data folder, restored there from a backup of the
// template; dropped through the server when the fixture goes. Without a test server the fixture makes nothing
// and Name() is empty.
class TempServerCompetitionDatabase
{
public:
    TempServerCompetitionDatabase();
    ~TempServerCompetitionDatabase();
    TempServerCompetitionDatabase(const TempServerCompetitionDatabase&) = delete;
    TempServerCompetitionDatabase& operator=(const TempServerCompetitionDatabase&) = delete;

    // "host:path" as a connection takes it.
    const QString& Name() const { return fName; }
    // The path on the server.
    QString Path() const;

    // The server's data folder, where the server's user may write.
    static QString ServerDataFolder();
    // Drops aName through the server, quietly (it may be gone already).
    static void Drop(const QString& aName);

private:
    QString fName;
};
