#include "core/fb/FbLockFolder.h"

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex FolderLock;
bool Chosen = false;
QString Folder;
bool FolderIsOurs = false;

} // namespace

void ChooseEngineLockFolder()
{
    std::lock_guard lock(FolderLock);
    if (Chosen)
        return;
    Chosen = true;
    const QByteArray given = qgetenv("FIREBIRD_LOCK");
    if (!given.isEmpty()) {
        Folder = QFile::decodeName(given);
        return;
    }
    // mkdtemp makes a folder only this user can enter, under a name nobody could have prepared.
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/quorva-firebird-XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        Folder = QStringLiteral("/tmp/firebird"); // the engine's own default
        return;
    }
    Folder = QFile::decodeName(pattern);
    FolderIsOurs = true;
    ::setenv("FIREBIRD_LOCK", pattern.constData(), 1);
    // A process that ends without shutting the engine down leaves no folder behind either.
    std::atexit(RemoveOwnEngineLockFolder);
}

QString EngineLockFolder()
{
    std::lock_guard lock(FolderLock);
    return Folder;
}

void RemoveOwnEngineLockFolder()
{
    std::lock_guard lock(FolderLock);
    if (!FolderIsOurs)
        return;
    QDir(Folder).removeRecursively();
    FolderIsOurs = false;
}
