#pragma once

#include "core/base/Variant.h"
#include "core/db/DatabaseSchema.h"

#include <QDate>
#include <QString>
#include <vector>

struct TCompetitionRow;

// Competition files: the open competition, new ones made from the template, the list of local ones,
// selection and deletion. Everything here runs on the GUI thread, which owns the competition's
// shared connection. Opening, changing and closing are announced through the competition notifier
// (CompetitionNotifier.h); CompetitionData is reloaded before windows hear of it.

// The folder Data of the per-user data folder: where new competitions are made and listed.
QString CompetitionsFolder();

// "Competition<N>.gdb" with the smallest N whose file does not exist in aFolder (gaps are filled).
QString FreeCompetitionFileName(const QString& aFolder);

// Opens aPath (a file, or "host:path") as the competition: windows are told that the previous one
// closes, the database is opened (closing the previous one), the settings name it, CompetitionData
// is loaded and windows are told it opened. On failure nothing is open, the settings name none, and
// the error passes on.
void OpenCompetition(const QString& aPath, bool aIsLocal);

// Closes the open competition, if any: windows are told first; the settings then name none and
// CompetitionData is cleared.
void CloseCompetition();

// Makes a new competition in aFolder from the template aTemplate with aRow's values (checked by the
// caller), and opens it. The template is copied under a temporary name and the row written and
// committed there on a connection of its own; only then does the file take the first free numbered
// name (never replacing a file) and become the open competition. Returns its path. On any failure
// the message is shown ("Error creating database file" when the copy fails, else the error's own),
// no new file is left behind, and the competition open before stays open and named.
QString CreateCompetition(const TCompetitionRow& aRow, const QString& aFolder = CompetitionsFolder(),
    const QString& aTemplate = TemplateDatabaseFileName());

// Writes aRow over the open competition's row on a connection of its own, reloads CompetitionData
// and tells windows the competition changed. A database error is shown, rolled back, and false
// returned. Once the row is committed the result is true: a reload that fails then is shown
// ("Error occured while loading competition data: " and the cause) and leaves CompetitionData null.
bool UpdateOpenCompetition(const TCompetitionRow& aRow);

// One row of the selection list: a local competition file.
struct TCompetitionFileInfo
{
    QString FileName; // without the folder
    bool Readable = false; // false: the file could not be read, only its name is known
    QString CompetitionName;
    Variant NumberOfStages;
    QDate Date; // of the first stage
    QString FirstStart; // of the first stage, as a clock text
};

// The files "Competition*.gdb" of aFolder in the order of their numbers. A file that cannot be
// opened or read is listed with its name only; a database without a competition row is left out.
std::vector<TCompetitionFileInfo> ListCompetitionFiles(const QString& aFolder = CompetitionsFolder());

enum class TSelectResult {
    Opened, // the competition is open and named in the settings
    UpgradeNeeded, // an older version: offer the upgrade, then select again
    Refused, // a newer version or a file without a competition; nothing changed
    Failed, // no name, or it could not be read or opened; a message was shown
};

struct TSelectOutcome
{
    TSelectResult Result = TSelectResult::Failed;
    int Version = 0; // the version read, when one was
};

// Selects aPath (a local file, or "host:path" typed on the remote page). Its version is read first:
// the current version is opened (OpenCompetition); an older one needs an upgrade; a newer one or a
// file without a row is refused with a message and left untouched. An empty path shows "Invalid
// competition name". A version that cannot be read shows the error and then "Failed to open
// competition." and, like a failure to open, leaves no competition open or named.
TSelectOutcome SelectCompetition(const QString& aPath, bool aIsLocal);

// Deletes the local competition file aPath after the question "Are you sure you want to delete
// selected competition?" (only Yes goes on). On the remote page nothing is deleted ("You can not
// delete competitions from remote computer."). The open competition's file and a file another
// process holds are never deleted ("Failed to delete competition. Please make sure that competition
// is not in use."). True when the file was deleted.
bool DeleteCompetition(const QString& aPath, bool aRemotePage);

// Whether aPath is the open competition's file (compared by canonical path), or a database that an
// engine (ours or another process's) holds open.
bool IsCompetitionFileInUse(const QString& aPath);
