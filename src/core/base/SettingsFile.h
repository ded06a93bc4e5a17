#pragma once

#include "core/base/Globals.h"

#include <QString>
#include <QStringList>

class TSecretStore;

// The settings file: the values of TSettings in a fixed order as tagged values (TaggedValueStream),
// headed by a format name. The current format is written; it and six older ones are read (an
// older file simply ends earlier and leaves the later fields as they are).
//
// The passwords live in the secret store, not in the file: the online-service password keeps its
// slot in the file but the slot is always written empty (a password found there, from an older
// version, is taken over and moves to the store at the next save); the database administrator's
// password has no slot at all. A password at its default is not kept in the store.

// The headers, oldest first; the last is the one written.
extern const QStringList SettingsFileHeaders;

// The executable's name with ".opt" in the per-user data folder.
QString SettingsFileName();

class TSettingsFile
{
public:
    // aSecretStore may be null: the passwords are then neither read nor kept.
    TSettingsFile(QString aFileName, TSecretStore* aSecretStore);

    // Writes the file atomically, readable by its owner only: a failed save leaves the previous
    // file as it was. A file that cannot be created is skipped without a message; a failure while
    // writing shows STR_ERROR_SAVING_SETTINGS with the cause. True when the file was written; only
    // then do the passwords go to (or, at their defaults, leave) the secret store.
    bool Save(const TSettings& aSettings) const;

    // Reads the file over aSettings; true when a file was read completely.
    // - no file, or one that cannot be opened: false, nothing changed, no message;
    // - a first value that is text but none of the headers: STR_ERROR_NOT_SETTINGS_FILE, false,
    //   nothing changed;
    // - any other damage (a short file, a wrong tag, the header included): STR_ERROR_LOADING_SETTINGS_FILE,
    //   every setting back to its default, false.
    // Only a file read completely has the passwords read from the store; one the store did not
    // answer for is at its default and marked unknown.
    bool Load(TSettings& aSettings) const;

    QString FileName() const { return fFileName; }

    // The keys of the online-service password and the database administrator's password in the
    // secret store.
    static const QString VeskoPasswordKey;
    static const QString DatabaseAdminPasswordKey;

private:
    QString fFileName;
    TSecretStore* fSecretStore;
};

// Writes the program's settings to SettingsFileName(), the passwords to the desktop secret store;
// nothing when none are installed.
void SaveSettingsFile();
// Reads SettingsFileName() over a copy of the program's settings and installs the result (see
// TSettingsFile::Load); false, nothing read, when none are installed.
bool LoadSettingsFile();
