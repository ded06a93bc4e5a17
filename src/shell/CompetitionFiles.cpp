/*
 * Keeps the open competition, the saved settings and CompetitionData in step, and makes, lists,
 * selects and deletes local competition files. OpenCompetition and CloseCompetition are the only
 * places here where the notifier, the open database, the settings name and CompetitionData change
 * together; CreateCompetition and SelectCompetition reach the open state only through
 * OpenCompetition. CreateCompetition writes its row into a hidden temporary copy of the template,
 * so a half-made file never carries a numbered name that ListCompetitionFiles would show.
 * DeleteCompetition removes a file only after IsCompetitionFileInUse, which compares canonical
 * paths and then probes the file's lock, finds it unused.
 */
#include "shell/CompetitionFiles.h"

#include "core/base/Globals.h"
#include "core/base/ProgramFolders.h"
#include "core/base/TimeFormatting.h"
#include "core/base/Translations.h"
#include "core/db/CompetitionData.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/fb/FbService.h"
#include "shell/CompetitionNotifier.h"
#include "shell/CompetitionRow.h"
#include "shell/DatabaseUpgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString FilePrefix = QStringLiteral("Competition");
const QString FileSuffix = QStringLiteral(".gdb");

QString FailedToOpenText()
{
    return Tr(
        QStringLiteral("STR_FAILED_TO_OPEN_COMPETITION"), QStringLiteral("Failed to open competition."));
}

// The number in "Competition<N>.gdb", or -1 for any other name.
int CompetitionFileNumber(const QString& aFileName)
{
    // Built once. Because it is case-insensitive, "competition7.GDB" gives 7.
    static const QRegularExpression numbered(
        QStringLiteral("^Competition(\\d+)\\.gdb$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = numbered.match(aFileName);
    bool ok = false;
    // toInt fails on a digit run too long for an int, so "Competition99999999999.gdb" also gives
    // -1 rather than a wrapped number.
    const int number = match.hasMatch() ? match.captured(1).toInt(&ok) : -1;
    return ok ? number : -1;
}

void SetCompetitionName(const QString& aPath, bool aIsLocal)
{
    // Both fields change in one settings edit, so the name and its local flag never disagree.
    ChangeProgramSettings([&](TSettings& aSettings) {
        aSettings.LastCompetitionFileName = aPath;
        aSettings.IsLastCompetitionLocal = aIsLocal;
    });
}

void ClearCompetitionName()
{
    // Only the name is cleared; IsLastCompetitionLocal keeps its last value, and callers test the
    // name alone.
    ChangeProgramSettings([](TSettings& aSettings) { aSettings.LastCompetitionFileName.clear(); });
}

// A database engine holds its file with an exclusive flock(); our own engine's lock counts too,
// since each open of the file is locked apart.
bool IsHeldByAnEngine(const QString& aPath)
{
    // O_CLOEXEC keeps the probe descriptor out of any child process. A file that cannot be opened,
    // such as a missing one, counts as not held.
    const int fd = ::open(QFile::encodeName(aPath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // LOCK_NB makes the probe fail at once instead of waiting. Any nonzero result counts as held,
    // and closing the descriptor drops the lock if the probe got it.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

} // namespace

QString CompetitionsFolder()
{
    return GetUserDataFolder() + QStringLiteral("/Data");
}

QString FreeCompetitionFileName(const QString& aFolder)
{
    const QDir folder(aFolder);
    // The first number with no file wins: with Competition1, 2 and 4 present this returns
    // "Competition3.gdb". Existence is only checked, not reserved, so CreateCompetition's rename
    // loop deals with a name taken in between.
    for (int number = 1;; ++number) {
        const QString name = FilePrefix + QString::number(number) + FileSuffix;
        if (!QFileInfo::exists(folder.filePath(name)))
            return name;
    }
}

void OpenCompetition(const QString& aPath, bool aIsLocal)
{
    // Windows drop their objects while the old database is still open, before
    // OpenCompetitionDatabase closes it.
    if (CompetitionDatabase)
        NotifyCompetitionClosing();
    try {
        OpenCompetitionDatabase(aPath);
        SetCompetitionName(aPath, aIsLocal);
        TCompetitionData::ReloadCompetitionData();
    } catch (...) {
        CloseCompetitionDatabase();
        CompetitionData.reset();
        ClearCompetitionName();
        throw;
    }
    // This runs after the try, so an exception thrown from a listener does not undo an open that
    // already succeeded.
    NotifyCompetitionOpened();
}

void CloseCompetition()
{
    if (CompetitionDatabase)
        NotifyCompetitionClosing();
    CloseCompetitionDatabase();
    CompetitionData.reset();
    ClearCompetitionName();
}

QString CreateCompetition(const TCompetitionRow& aRow, const QString& aFolder, const QString& aTemplate)
{
    const QString copyError
        = Tr(QStringLiteral("STR_ERROR_COPYING_DB_FILE"), QStringLiteral("Error creating database file"));
    QDir folder(aFolder);
    // mkpath(".") creates aFolder and any missing parents, and succeeds when the folder already
    // exists.
    if (!folder.mkpath(QStringLiteral("."))) {
        ShowErrorMessage(copyError);
        return {};
    }
    // A hidden name outside the listing's pattern while the row is written.
    const QString temporary = folder.filePath(
        QStringLiteral(".new-competition-%1.gdb").arg(QUuid::createUuid().toString(QUuid::Id128)));
    // A missing template and a failed copy both give the same copy error, and nothing is left to
    // clean up.
    if (!QFileInfo::exists(aTemplate) || !QFile::copy(aTemplate, temporary)) {
        ShowErrorMessage(copyError);
        return {};
    }
    // An installed template may be read-only; the copy is the user's.
    QFile::setPermissions(temporary, QFile::ReadOwner | QFile::WriteOwner);
    try {
        // The manager lives inside the try, so its connection is gone before either catch removes
        // the temporary file.
        TFirebirdManager manager(temporary);
        auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
        aRow.Insert(*query);
        query->Transaction()->Commit();
    } catch (const std::exception& e) {
        // Whatever stopped the row, the half-made file goes (its connection is closed by now).
        QFile::remove(temporary);
        ShowErrorMessage(QString::fromUtf8(e.what()));
        return {};
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }

    // The numbered name, taken without replacing a file that appeared meanwhile.
    QString path;
    // QFile::rename refuses an existing target. If the rename fails and the candidate now exists,
    // another process took the name, so the next free number is tried: Competition3 is taken
    // meanwhile, so the next try uses Competition4. If the candidate still does not exist, the
    // rename failed for another reason and the loop stops.
    for (int attempt = 0; attempt < 100 && path.isEmpty(); ++attempt) {
        const QString candidate = folder.filePath(FreeCompetitionFileName(aFolder));
        if (QFile::rename(temporary, candidate))
            path = candidate;
        else if (!QFileInfo::exists(candidate))
            break;
    }
    if (path.isEmpty()) {
        QFile::remove(temporary);
        ShowErrorMessage(copyError);
        return {};
    }

    // The previous competition closes only once the new one is known to open.
    const auto previous = CurrentSettings();
    try {
        // When the version read is not CurrentDBVersion, nothing is opened and the previous
        // competition stays open.
        if (ReadDatabaseVersion(path) != CurrentDBVersion)
            throw EFirebirdError(RefusedVersionMessage(-1));
        OpenCompetition(path, true);
    } catch (const std::exception& e) {
        QFile::remove(path);
        ShowErrorMessage(QString::fromUtf8(e.what()));
        // A version mismatch leaves the previous database open and skips the reopen. A failed
        // OpenCompetition leaves nothing open, so the competition named before is opened again.
        if (!previous->LastCompetitionFileName.isEmpty() && !CompetitionDatabase) {
            try {
                OpenCompetition(previous->LastCompetitionFileName, previous->IsLastCompetitionLocal);
            } catch (const EFirebirdError&) {
                ShowErrorMessage(FailedToOpenText());
            }
        }
        return {};
    }
    return path;
}

bool UpdateOpenCompetition(const TCompetitionRow& aRow)
{
    // With no competition open there is nothing to update, and no message is shown.
    if (!CompetitionDatabase)
        return false;
    try {
        auto query = CompetitionDatabase->GetFirebirdQueryObject(nullptr, false, true);
        try {
            aRow.Update(*query);
            query->Transaction()->Commit();
        } catch (...) {
            query->Transaction()->Rollback();
            throw;
        }
    } catch (const EFirebirdError& e) {
        ShowErrorMessage(e.Message());
        return false;
    }
    // The row is saved whatever follows: a reload that fails is said, and the edit still counts as
    // done. CompetitionData is then null, as after any failed load, and windows are not told.
    try {
        TCompetitionData::ReloadCompetitionData();
    } catch (const std::exception& e) {
        ShowErrorMessage(Tr(QStringLiteral("STR_ERROR_LOADING_COMPETITION"),
                             QStringLiteral("Error occured while loading competition data: "))
            + QString::fromUtf8(e.what()));
        return true;
    }
    NotifyCompetitionChanged();
    return true;
}

std::vector<TCompetitionFileInfo> ListCompetitionFiles(const QString& aFolder)
{
    // The wildcard also accepts names such as "CompetitionOld.gdb". Their number is -1, so they
    // sort first, by name among themselves: CompetitionOld, Competition2, Competition10.
    QStringList names = QDir(aFolder).entryList(
        { FilePrefix + QStringLiteral("*") + FileSuffix }, QDir::Files, QDir::NoSort);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int na = CompetitionFileNumber(a);
        const int nb = CompetitionFileNumber(b);
        return na != nb ? na < nb : a < b;
    });
    std::vector<TCompetitionFileInfo> result;
    for (const QString& name : names) {
        TCompetitionFileInfo info;
        info.FileName = name;
        try {
            // Each file gets its own manager, closed again at the end of the iteration, skipped
            // files included.
            TFirebirdManager manager(QDir(aFolder).filePath(name));
            auto query = manager.GetFirebirdQueryObject(nullptr, true, true);
            query->SetSQL(QStringLiteral("select * from qrvCompetition"));
            query->Open();
            if (query->Eof())
                continue; // a database without a competition
            info.CompetitionName = query->FieldByName(QStringLiteral("COMPETITIONNAME")).AsString();
            info.NumberOfStages = query->FieldByName(QStringLiteral("NUMBEROFSTAGES")).AsVariant();
            const Variant date = query->FieldByName(QStringLiteral("DATE1")).AsVariant();
            if (!date.isEmpty())
                info.Date = date.toDateTime().date();
            const Variant firstStart = query->FieldByName(QStringLiteral("FIRSTSTART1")).AsVariant();
            // The column holds seconds and the formatter takes hundredths, so 36000 becomes
            // 3600000 before it is formatted in the absolute HH:MM:SS style.
            if (!firstStart.isEmpty())
                info.FirstStart
                    = FormatTimeHundredths(Variant(firstStart.toInt64() * 100), stdfAbsoluteHHMMSS, 0);
            info.Readable = true;
        } catch (const EFirebirdError&) {
            info = TCompetitionFileInfo();
            info.FileName = name;
        }
        result.push_back(std::move(info));
    }
    return result;
}

TSelectOutcome SelectCompetition(const QString& aPath, bool aIsLocal)
{
    // A name of only blanks is rejected the same way as an empty one.
    if (aPath.trimmed().isEmpty()) {
        ShowErrorMessage(
            Tr(QStringLiteral("STR_INVALID_COMPETITION_NAME"), QStringLiteral("Invalid competition name")));
        return {};
    }
    int version = 0;
    try {
        version = GetDatabaseVersion(aPath);
    } catch (const EFirebirdError&) {
        ShowErrorMessage(FailedToOpenText());
        // The gateway and the settings agree afterwards: nothing open, nothing named.
        CloseCompetition();
        return {};
    }
    if (version == CurrentDBVersion) {
        try {
            OpenCompetition(aPath, aIsLocal);
        } catch (const std::exception&) {
            ShowErrorMessage(FailedToOpenText());
            return { TSelectResult::Failed, version };
        }
        return { TSelectResult::Opened, version };
    }
    // Nothing is opened here: the caller offers the upgrade and selects again afterwards.
    if (IsUpgradableVersion(version))
        return { TSelectResult::UpgradeNeeded, version };
    ShowErrorMessage(RefusedVersionMessage(version));
    return { TSelectResult::Refused, version };
}

bool IsCompetitionFileInUse(const QString& aPath)
{
    // The canonical path is empty for a file that does not exist, and then only the lock probe
    // decides.
    const QString canonical = QFileInfo(aPath).canonicalFilePath();
    if (!canonical.isEmpty()) {
        QStringList open { CurrentSettings()->LastCompetitionFileName };
        if (CompetitionDatabase)
            open << CompetitionDatabase->DBName();
        // A name with a server part is a remote database, not a local path, so it is never
        // compared.
        for (const QString& name : open)
            if (!name.isEmpty() && SplitDatabaseName(name).Server.isEmpty()
                && QFileInfo(name).canonicalFilePath() == canonical)
                return true;
    }
    // Reached also when the names differ, so a file that another process's engine holds still
    // counts as in use.
    return IsHeldByAnEngine(aPath);
}

bool DeleteCompetition(const QString& aPath, bool aRemotePage)
{
    if (aRemotePage) {
        ShowErrorMessage(Tr(QStringLiteral("STR_YOU_CAN_DELETE_ONLY_LOCAL_COMPETITIONS"),
            QStringLiteral("You can not delete competitions from remote computer.")));
        return false;
    }
    if (aPath.isEmpty())
        return false;
    // No and Cancel both stop here without deleting anything.
    if (MessageDlg(Tr(QStringLiteral("STR_SURE_TO_DELETE_COMPETITION"),
                       QStringLiteral("Are you sure you want to delete selected competition?")),
            TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNoCancel)
        != TModalResult::mrYes)
        return false;
    // The in-use check comes first, so the open competition's file is never passed to
    // QFile::remove.
    if (IsCompetitionFileInUse(aPath) || !QFile::remove(aPath)) {
        ShowErrorMessage(Tr(QStringLiteral("STR_FAILED_TO_DELETE_COMPETITION"),
            QStringLiteral(
                "Failed to delete competition. Please make sure that competition is not in use.")));
        return false;
    }
    return true;
}
