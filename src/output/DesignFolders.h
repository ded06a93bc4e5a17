#pragma once

// Label designs, report designs and export definitions live each in a folder of its own in the
// per-user data folder ("Labels", "Reports", "Exports"), one file per design, named as the organiser
// typed the name. A name must be a plain file name, so that no name reaches outside its folder.

#include <QString>

// Empty when aName can name a design file; else the message that refuses it: an empty name, one
// beginning with "." (so also "." and ".."), or one holding "/", "\" or NUL.
QString CheckDesignName(const QString& aName);

// The folder aFolderName of the per-user data folder (GetUserDataFolder()), created when missing.
QString DesignFolder(const QString& aFolderName);
