/*
 * Converts a result-sheet job to a QVariantMap and back, decides for each readout whether its
 * sheet is printed, spooled or skipped, and lists the label designs. Every print in TResultSheets
 * goes through Print, which refuses an empty list or a missing print function. ProcessResultSheets
 * and ClearSpool both end with Changed, so the SpoolChanged callback can refresh the spool
 * button's caption.
 */
#include "timing/ResultSheets.h"

#include "core/base/ProgramFolders.h"

#include <QDir>
#include <QVariantMap>

namespace {

const QString IDsKey = QStringLiteral("CompetitorIDs");
const QString StageKey = QStringLiteral("Stage");

} // namespace

QVariant TResultSheetsJob::ToVariant() const
{
    QVariantList ids;
    for (const int id : CompetitorIDs)
        ids.append(id);
    return QVariantMap { { IDsKey, ids }, { StageKey, Stage } };
}

// Gives nothing when a key is missing or the ID list is empty. An entry that is not a number
// becomes ID 0 through toInt.
std::optional<TResultSheetsJob> TResultSheetsJob::FromVariant(const QVariant& aValue)
{
    const QVariantMap map = aValue.toMap();
    if (!map.contains(IDsKey) || !map.contains(StageKey))
        return std::nullopt;
    TResultSheetsJob job;
    job.Stage = map.value(StageKey).toInt();
    for (const QVariant& id : map.value(IDsKey).toList())
        job.CompetitorIDs.append(id.toInt());
    if (job.CompetitorIDs.isEmpty())
        return std::nullopt;
    return job;
}

TResultSheets::TResultSheets(TPrint aPrint)
    : fPrint(std::move(aPrint))
{
}

bool TResultSheets::Print(const QList<int>& aIDs)
{
    // An empty list would mean "everybody" to a label job: never print one.
    if (aIDs.isEmpty() || !fPrint)
        return false;
    return fPrint(aIDs);
}

bool TResultSheets::ProcessResultSheets(std::optional<int> aID, bool aForcePrint, int aType)
{
    bool printed = false;
    // Any aType other than rstSpool or rstAutomatic is handled like rstNone.
    switch (aType) {
    case rstAutomatic:
        if (aID)
            printed = Print({ *aID });
        break;
    case rstSpool:
        if (!aForcePrint) {
            if (aID && !mListOfSpooledIds.contains(*aID))
                mListOfSpooledIds.append(*aID);
        } else if (aID) {
            printed = Print({ *aID });
        } else if (!mListOfSpooledIds.isEmpty()) {
            // The spool is emptied only when the job reports success, so a failed print keeps
            // every spooled ID.
            printed = Print(mListOfSpooledIds);
            if (printed)
                mListOfSpooledIds.clear();
        }
        break;
    default: // none
        if (aForcePrint && aID)
            printed = Print({ *aID });
        break;
    }
    // Called even when nothing was spooled or printed.
    Changed();
    return printed;
}

bool TResultSheets::PrintSpooled(int aType)
{
    // For a type other than rstSpool, there is no aID here, so nothing is printed.
    return ProcessResultSheets(std::nullopt, true, aType);
}

void TResultSheets::ClearSpool()
{
    mListOfSpooledIds.clear();
    Changed();
}

void TResultSheets::Changed()
{
    if (SpoolChanged)
        SpoolChanged();
}

QStringList ResultSheetsLabelFiles()
{
    const QDir folder(GetUserDataFolder() + QStringLiteral("/Labels"));
    if (!folder.exists())
        return {};
    QStringList files;
    // QDir::Files leaves out folders. Names starting with a dot, or containing a path separator,
    // are dropped as well.
    for (const QString& name :
        folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware))
        if (!name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('/'))
            && !name.contains(QLatin1Char('\\')))
            files.append(name);
    return files;
}

int ResultSheetsLabelIndex(const QStringList& aFiles, const QString& aSetting)
{
    const int index = int(aFiles.indexOf(aSetting));
    if (index >= 0)
        return index;
    // With files ["a", "b"] and setting "c", the first design (index 0) is selected; with no files
    // the result is -1.
    return aFiles.isEmpty() ? -1 : 0;
}
