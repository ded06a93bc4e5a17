/*
 * Saves and loads the user's grid view settings. Saving writes the header, then each manager's
 * block in ManagersInFileOrder, then the custom-field widths, through a QSaveFile that replaces
 * the old file only on commit. Loading reads the same sequence, in the same order, into the
 * existing views. The forms without arguments act on the global GridViews and ViewsFileName.
 */
#include "shell/ViewsFile.h"

#include "core/base/ProgramFolders.h"
#include "core/base/TaggedValueStream.h"
#include "core/base/Translations.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

const QString ViewsFileHeader = QStringLiteral("Quorva views v4.0.0");

namespace {

// The managers in the order of the file, which is not the order of their FormID.
std::vector<TViewManager*> ManagersInFileOrder(const TGridViews& aViews)
{
    return { aViews.CountriesViewManager.get(), aViews.ClassesViewManager.get(),
        aViews.CoursesViewManager.get(), aViews.ClubsViewManager.get(), aViews.CompetitorsViewManager.get() };
}

} // namespace

QString ViewsFileName()
{
    return QDir(GetUserDataFolder()).filePath(QStringLiteral("Views.dat"));
}

bool SaveViewsFile(const TGridViews& aViews, const QString& aFileName)
{
    QSaveFile file(aFileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    try {
        TTaggedValueWriter writer(file);
        writer.WriteString(ViewsFileHeader);
        for (const TViewManager* manager : ManagersInFileOrder(aViews))
            manager->SaveViewsToSettingsFile(writer);
        // The count precedes the pairs, and std::map iterates by key, so the pairs come out sorted
        // by GUID.
        writer.WriteInteger(std::int32_t(aViews.CustomFieldColumnWidths.size()));
        for (const auto& [guid, width] : aViews.CustomFieldColumnWidths) {
            writer.WriteString(guid);
            writer.WriteInteger(width);
        }
        // QSaveFile::commit() does not notice a failing last flush (a full disk, a size limit) and
        // would put a cut-off file in place: flush first and check.
        if (!file.flush() || file.error() != QFileDevice::NoError || !file.commit())
            throw ETaggedValueError(file.errorString().toStdString());
    } catch (const std::exception& e) {
        // Discards the temporary file, so the previous Views.dat stays as it was.
        file.cancelWriting();
        ShowErrorMessage(
            Tr(QStringLiteral("STR_ERROR_SAVING_VIEWS"), QStringLiteral("Error occured while saving views:"))
            + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool LoadViewsFile(TGridViews& aViews, const QString& aFileName)
{
    QFile file(aFileName);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    TTaggedValueReader reader(file);
    try {
        // A header from another format stops the load before any view is touched.
        if (reader.ReadString() != ViewsFileHeader) {
            ShowErrorMessage(Tr(QStringLiteral("STR_ERROR_NOT_VIEWS_FILE"),
                QStringLiteral("This file is not Quorva views file, or is file for previous version.")));
            return false;
        }
        for (TViewManager* manager : ManagersInFileOrder(aViews))
            manager->LoadViewsFromSettingsFile(reader);
        const std::int32_t count = reader.ReadInteger();
        for (std::int32_t i = 0; i < count; ++i) {
            const QString guid = reader.ReadString();
            // Widths are merged rather than replaced: a GUID in the file overwrites its entry,
            // while a GUID that is only in the map keeps its width.
            aViews.CustomFieldColumnWidths[guid] = reader.ReadInteger();
        }
    } catch (const std::exception&) {
        ShowErrorMessage(Tr(QStringLiteral("STR_ERROR_LOADING_VIEWS_FILE"),
            QStringLiteral("Error ocured while loading views file.")));
        return false;
    }
    return true;
}

bool SaveViewsFile()
{
    return GridViews && SaveViewsFile(*GridViews, ViewsFileName());
}

bool LoadViewsFile()
{
    return GridViews && LoadViewsFile(*GridViews, ViewsFileName());
}
