/*
 * Builds the paths of the three per-user design folders and checks names typed for design files.
 * It also lists, creates and deletes the files there, returning translated messages for failures.
 * CheckDesignFileName is the gate for names. DeleteDesignFile runs that check and then requires
 * the name to appear in ListDesignFiles before removing anything. DesignFilePath does no check of
 * its own, so callers run CheckDesignFileName first.
 */
#include "output/pages/SelectLabels.h"

#include "core/base/ProgramFolders.h"
#include "core/base/Translations.h"

#include <QDir>
#include <QFileInfo>

QString DesignFolderName(TSelectDataType aType)
{
    switch (aType) {
    case sdtLabels:
        return QStringLiteral("Labels");
    case sdtReports:
        return QStringLiteral("Reports");
    // Any other value, export definitions included, maps to "Exports".
    default:
        return QStringLiteral("Exports");
    }
}

QString DesignFolderPath(TSelectDataType aType)
{
    return GetUserDataFolder() + QLatin1Char('/') + DesignFolderName(aType);
}

QString CreateDesignFolder(TSelectDataType aType)
{
    const QString folder = DesignFolderPath(aType);
    const QFileInfo info(folder);
    // isDir follows links, so a link to a folder counts as the folder being there.
    if (info.isDir())
        return QString();
    // isSymLink also catches a dangling link, for which exists() is false.
    if (info.exists() || info.isSymLink())
        return Tr(QStringLiteral("STR_NOT_A_FOLDER"), QStringLiteral("%1 exists and is not a folder."))
            .arg(QDir::toNativeSeparators(folder));
    // mkpath also creates any missing parent folders.
    if (!QDir().mkpath(folder))
        return Tr(
            QStringLiteral("STR_CANNOT_CREATE_FOLDER"), QStringLiteral("The folder %1 cannot be created."))
            .arg(QDir::toNativeSeparators(folder));
    return QString();
}

QString CheckDesignFileName(const QString& aName)
{
    if (aName.isEmpty())
        return Tr(QStringLiteral("STR_FILE_NAME_EMPTY"), QStringLiteral("File name empty."));
    // The leading-dot rule also refuses "." and "..".
    if (aName.startsWith(QLatin1Char('.')) || aName.contains(QLatin1Char('/'))
        || aName.contains(QLatin1Char('\\')) || aName.contains(QChar(0)))
        return Tr(QStringLiteral("STR_INVALID_FILE_NAME"),
            QStringLiteral("A file name must not begin with \".\" and must not contain \"/\" or \"\\\"."));
    return QString();
}

QString DesignFilePath(TSelectDataType aType, const QString& aName)
{
    return DesignFolderPath(aType) + QLatin1Char('/') + aName;
}

QStringList ListDesignFiles(TSelectDataType aType)
{
    const QDir folder(DesignFolderPath(aType));
    if (!folder.exists())
        return {};
    // A link could lead the designers, or Delete, to a file outside the folder.
    return folder.entryList(
        QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
}

bool DeleteDesignFile(TSelectDataType aType, const QString& aName)
{
    if (!CheckDesignFileName(aName).isEmpty())
        return false;
    const QString path = DesignFilePath(aType, aName);
    const QFileInfo info(path);
    // Nothing at the path, not even a dangling link: the file counts as already removed.
    if (!info.exists() && !info.isSymLink())
        return true;
    // Only a name the listing shows may be removed, so a folder, link or hidden file of that name
    // is refused.
    if (!ListDesignFiles(aType).contains(aName))
        return false;
    // If remove fails but the file has vanished meanwhile, it still counts as removed.
    return QFile::remove(path) || !QFileInfo::exists(path);
}

QString SelectDialogCaption(TSelectDataType aType)
{
    switch (aType) {
    case sdtLabels:
        return Tr(QStringLiteral("STR_SELECT_LABELS"), QStringLiteral("Select labels"));
    case sdtReports:
        return Tr(QStringLiteral("STR_SELECT_REPORT"), QStringLiteral("Select report"));
    default:
        // Any type other than labels and reports gets the export-definition texts.
        return Tr(QStringLiteral("STR_SELECT_EXPORT_DEFINITION"), QStringLiteral("Select export definition"));
    }
}

QString SelectDialogLabel(TSelectDataType aType)
{
    switch (aType) {
    case sdtLabels:
        return Tr(QStringLiteral("STR_SELECT_LABELS_FORM"), QStringLiteral("Select labels form:"));
    case sdtReports:
        return Tr(QStringLiteral("STR_SELECT_REPORT_FORM"), QStringLiteral("Select report:"));
    default:
        return Tr(
            QStringLiteral("STR_SELECT_EXPORT_DEFINITION_FORM"), QStringLiteral("Select export definition:"));
    }
}
