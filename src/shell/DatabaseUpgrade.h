#pragma once

#include <QString>

// Competition databases record their schema version in DBVERSION of the qrvCompetition row; this
// program opens version 406 (CurrentDBVersion) only, and brings older ones up with the upgrade
// scripts 402 to 406.

// The stored version of the competition database aPath (a file, or "host:path"), read on a
// connection of its own: -1 when qrvCompetition has no row. On failure the error's message is shown
// as an error box and the EFirebirdError passes on.
int GetDatabaseVersion(const QString& aPath);
// The same without the message, for checks whose caller reports the failure itself.
int ReadDatabaseVersion(const QString& aPath);

// Whether a database of aVersion can be upgraded here: a row of a version below the current one.
// A version above it comes from a newer program; -1 is a file without a competition.
bool IsUpgradableVersion(int aVersion);
// Why a database of aVersion (above the current one, or -1) cannot be opened.
QString RefusedVersionMessage(int aVersion);

// Applies the scripts aFromVersion + 1 up to 406 to aPath on a connection of its own; after each
// script the version is recorded and committed, so a failure leaves the version of the last
// completed script. A failing statement writes two lines to the program log
// ("Error in TUpgradeDatabaseForm.IBCScript<v>Error: SQL = …" and "…: Error = …"). Shows "Upgrade
// was successfull" or "Error occured while upgrading" and returns whether every script ran. A
// version that IsUpgradableVersion refuses is left untouched and reported.
bool UpgradeDatabase(const QString& aPath, int aFromVersion);
