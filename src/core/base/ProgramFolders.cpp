/*
 * Works out the executable's folder and the per-user data folder. The program folder stands in for
 * the data folder only when no XDG data location is available.
 */
#include "core/base/ProgramFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <sys/stat.h>

QString GetProgramFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object, the path comes from the resolved /proc/self/exe link, and
    // section(..., 0, -2) drops the file name, so /opt/q/bin/app gives /opt/q/bin.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

QString GetSkinsFolder()
{
    return GetProgramFolder() + QStringLiteral("/Skins");
}

QString GetApplicationDataFolderIn(const QString& aDataLocation, const QString& aName)
{
    if (aDataLocation.isEmpty())
        return GetProgramFolder();
    // cleanPath removes doubled and trailing separators, so "/home/u/.local/share/" with "Quorva"
    // gives "/home/u/.local/share/Quorva".
    const QString folder = QDir::cleanPath(aDataLocation + QLatin1Char('/') + aName);
    // Only a missing path is created; an existing entry of that name is returned as it is, with
    // its mode untouched.
    if (!QFileInfo::exists(folder)) {
        // The XDG location itself may not exist yet on a fresh account.
        QDir().mkpath(aDataLocation);
        // Competitions and the online-service settings are private to the user.
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
    }
    return folder;
}

QString GetApplicationDataFolder(const QString& aName)
{
    return GetApplicationDataFolderIn(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), aName);
}

QString GetUserDataFolder()
{
    return GetApplicationDataFolder(QStringLiteral("Quorva"));
}
