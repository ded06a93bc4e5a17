#pragma once

#include <QString>

// The database files the program makes itself: the template every new competition is copied
// from, test databases, and the archive of known competitors. Their schemas are the SQL scripts of
// sql/, built into the program.

constexpr int CurrentDBVersion = 406;

QString CompetitionSchemaScript();
QString ArchiveSchemaScript();
// The script that brings a competition database from aVersion - 1 to aVersion (402 to 406); empty
// for any other version.
QString CompetitionUpgradeScript(int aVersion);

// Creates aFileName (which must not exist) and runs aScript in it. On failure the file is removed
// again and the error (EFirebirdError) passes on.
void CreateDatabaseFromScript(const QString& aFileName, const QString& aScript);
// A competition database of the current version with no rows: the template.
void CreateCompetitionDatabase(const QString& aFileName);
void CreateArchiveDatabase(const QString& aFileName);

// DefaultDatabase/DEFAULTDATABASE.GDB in the program folder.
QString TemplateDatabaseFileName();
// Archive.GDB in the per-user data folder.
QString ArchiveDatabaseFileName();
// Creates an empty archive database when the file is missing; true when it made one.
bool CreateArchiveDatabaseIfMissing(const QString& aFileName);
// Opens the per-user Archive.GDB as the archive database (OpenArchiveDatabase), making an empty
// one first when there is none. Errors pass on; the start-up ends the program on them.
void OpenUserArchiveDatabase();
