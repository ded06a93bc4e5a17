/*
 * Validates design names as plain file names and gives the per-user folder that holds one kind of
 * design, creating it when needed.
 */
#include "output/DesignFolders.h"

#include "core/base/ProgramFolders.h"
#include "core/base/Translations.h"

#include <QDir>

QString CheckDesignName(const QString& aName)
{
    // Any NUL is shown as "?" in the message so that the quoted name stays printable.
    if (aName.isEmpty() || aName.startsWith(QLatin1Char('.')) || aName.contains(QLatin1Char('/'))
        || aName.contains(QLatin1Char('\\')) || aName.contains(QChar(0)))
        return Tr(QStringLiteral("STR_INVALID_DESIGN_NAME"),
            QStringLiteral("\"%1\" cannot be the name of a design: a name must not be empty or begin with "
                           "\".\", and must not contain \"/\" or \"\\\"."))
            .arg(QString(aName).replace(QChar(0), QLatin1Char('?')));
    return QString();
}

QString DesignFolder(const QString& aFolderName)
{
    const QString folder = QDir(GetUserDataFolder()).filePath(aFolderName);
    // mkpath also creates missing parent folders and does nothing when the folder already exists.
    QDir().mkpath(folder);
    return folder;
}
