#pragma once

// The design folders: label designs, report designs and export definitions live each in a folder
// of its own in the per-user data folder ("Labels", "Reports", "Exports"), one file per design,
// named as the organiser typed the name, without an extension. The selection dialog lists them;
// the designers and the export editor save into them.
//
// A name must be a plain file name, so that nothing typed or listed reaches outside its folder.

#include <QString>
#include <QStringList>

enum TSelectDataType { sdtLabels, sdtReports, sdtExportDefinitions };

// "Labels", "Reports", "Exports".
QString DesignFolderName(TSelectDataType aType);
// The folder in the per-user data folder (GetUserDataFolder()); not created.
QString DesignFolderPath(TSelectDataType aType);
// Creates the folder when it is missing. Empty when the folder is there, else why it cannot be made
// (a file of that name in the way, no permission).
QString CreateDesignFolder(TSelectDataType aType);

// Empty when aName can name a design file; else the message that refuses it: an empty name, ".",
// "..", a name beginning with ".", or one holding "/", "\" or NUL.
QString CheckDesignFileName(const QString& aName);
// The file of a name that CheckDesignFileName accepts.
QString DesignFilePath(TSelectDataType aType, const QString& aName);

// The names of the regular files in the folder (no folders, no links, no hidden files such as
// names beginning with "."), by name, ignoring letter case; empty when the folder does not exist.
QStringList ListDesignFiles(TSelectDataType aType);
// Deletes one file that ListDesignFiles lists; false when the name is refused, names anything the
// list does not show (a link, a folder, a hidden file), or the file could not be removed. A file
// that is already gone counts as removed.
bool DeleteDesignFile(TSelectDataType aType, const QString& aName);

// The selection dialog's caption and the label above its list.
QString SelectDialogCaption(TSelectDataType aType);
QString SelectDialogLabel(TSelectDataType aType);
