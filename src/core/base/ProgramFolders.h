#pragma once

#include <QString>

// The folders the program works in. Paths are returned without a trailing separator.

// Folder of the running executable (template database, receipt reports, skins).
QString GetProgramFolder();
QString GetSkinsFolder();

// The per-user data folder: aName under the user's XDG data location, created (one level, mode
// 0700) when missing. When no data location can be had, the program folder is returned instead.
// A folder that cannot be created is not reported: the first write into it fails where it is made.
QString GetApplicationDataFolder(const QString& aName);
// As above with the data location given (empty: unavailable); the seam the tests use.
QString GetApplicationDataFolderIn(const QString& aDataLocation, const QString& aName);

// GetApplicationDataFolder("Quorva"): where settings, log, views, archive and competitions live.
QString GetUserDataFolder();
