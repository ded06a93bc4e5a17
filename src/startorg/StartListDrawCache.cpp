/*
 * Holds the draw window's data between loads and turns it into start items and captions.
 * LoadCachedData starts from empty and loads clubs, their ID index, classes, courses and first
 * controls, then clears conflicting start settings. Items and ItemCaption read only what was last
 * loaded, and the accessors pass the same objects on to the draw.
 */
#include "startorg/StartListDrawCache.h"

#include "core/db/FirebirdDBHelper.h"
#include "core/db/LiteORM.h"

TStartListDrawCache::TStartListDrawCache() = default;

TStartListDrawCache::~TStartListDrawCache()
{
    // The objects that write on the query go first.
    ClearCachedData();
}

// The club index is cleared before the clubs it points into. The query is reset last, after the
// first controls that write on it.
void TStartListDrawCache::ClearCachedData()
{
    fClubIndex.clear();
    fClubs.clear();
    fCategories.clear();
    fCourses.clear();
    fFirstControls.clear();
    fQuery.reset();
}

// The query must exist before the first controls are loaded, because they are given it.
// ClearConflictingStartSettings runs outside the try, so a failure there does not empty the cache.
void TStartListDrawCache::LoadCachedData(int aStage, const qrvCompetition& aCompetition)
{
    ClearCachedData();
    try {
        fClubs = TPersistentObjectLoader(nullptr, CompetitionDatabase).LoadCollection<qrvClub>();
        fClubIndex = IndexClubsByID(fClubs);
        TCategoriesAndCourses loaded = LoadCategoriesAndCourses(aStage);
        fCategories = std::move(loaded.Categories);
        fCourses = std::move(loaded.Courses);
        fQuery = NewCompetitionQuery(true);
        fFirstControls = LoadFirstControlsForStartTimes(fCourses, fQuery.get());
    } catch (...) {
        ClearCachedData();
        throw;
    }
    ClearConflictingStartSettings(fCategories, fCourses, fFirstControls, aCompetition);
}

std::vector<TStartItem> TStartListDrawCache::Items(int aStage) const
{
    std::vector<TStartItem> items;
    for (const auto& category : fCategories) {
        TStartItem item = StartItemOf(*category, aStage);
        if (item.IsOrganized())
            items.push_back(std::move(item));
    }
    for (const auto& course : fCourses) {
        TStartItem item = StartItemOf(*course, aStage);
        if (item.IsOrganized())
            items.push_back(std::move(item));
    }
    // First controls are filtered by their own stage, because StartItemOf takes the stage from the
    // control itself.
    for (const auto& control : fFirstControls) {
        if (control->Stage != aStage)
            continue;
        TStartItem item = StartItemOf(*control);
        if (item.IsOrganized())
            items.push_back(std::move(item));
    }
    return items;
}

// For example, names A B and C"D give "A B","C""D". Each name is a copy, so replace leaves aNames
// unchanged.
QString CommaText(const QStringList& aNames)
{
    QStringList parts;
    for (QString name : aNames) {
        if (name.contains(QLatin1Char(' ')) || name.contains(QLatin1Char(','))
            || name.contains(QLatin1Char('"')))
            name = QLatin1Char('"') + name.replace(QStringLiteral("\""), QStringLiteral("\"\""))
                + QLatin1Char('"');
        parts.append(name);
    }
    return parts.join(QLatin1Char(','));
}

QString TStartListDrawCache::GetClassesForCourse(int aCourseID, int aStage) const
{
    QStringList names;
    for (const auto& category : fCategories)
        if (category->GetCourseID(aStage) == Variant(aCourseID))
            names.append(category->CategoryName);
    return CommaText(names);
}

QString TStartListDrawCache::ItemCaption(const TStartItem& aItem, bool aShowClassNamesForCourses) const
{
    if (aItem.Kind != TStartItemKind::Course || !aShowClassNamesForCourses)
        return aItem.Name;
    const QString classes = GetClassesForCourse(aItem.ID, aItem.Stage);
    if (classes.isEmpty())
        return aItem.Name;
    return aItem.Name + QStringLiteral(" (") + classes + QLatin1Char(')');
}
