#include "output/lists/ListRowOrder.h"

#include "core/fb/FbQuery.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>

namespace {

using TKey = std::int64_t;

// Nulls first (Firebird's ascending order) or last (" nulls last"); every value the order reads is
// an integer column or a sum of at most ten of them, far from either end.
constexpr TKey NullFirst = std::numeric_limits<TKey>::min();
constexpr TKey NullLast = std::numeric_limits<TKey>::max();

bool SortsByClass(const TReport& aReport)
{
    return aReport.GroupBy == gbClass || aReport.SortBy == sbCategory;
}

// The keys of one row, appended in the order of the statement's order by.
class TRowKeys
{
public:
    explicit TRowKeys(std::vector<TKey>& aKeys)
        : fKeys(aKeys)
    {
    }

    // aValue itself, Null as aNull; false when it is no integer.
    bool Value(const Variant& aValue, TKey aNull)
    {
        if (aValue.isEmpty()) {
            fKeys.push_back(aNull);
            return true;
        }
        if (aValue.type() != Variant::Type::Integer)
            return false;
        fKeys.push_back(aValue.toInt64());
        return true;
    }

    // "case when (aValue = aMatch) then aThen else aElse end": Null matches nothing.
    bool Case(const Variant& aValue, TKey aMatch, TKey aThen, TKey aElse)
    {
        if (!aValue.isEmpty() && aValue.type() != Variant::Type::Integer)
            return false;
        fKeys.push_back(!aValue.isEmpty() && aValue.toInt64() == aMatch ? aThen : aElse);
        return true;
    }

    void Rank(int aRank) { fKeys.push_back(aRank); }

private:
    std::vector<TKey>& fKeys;
};

} // namespace

bool CanOrderListRowsInMemory(const TReport& aReport, bool aCourseFields)
{
    if (aReport.SortBy == sbCompetitorName)
        return false;
    return aReport.GroupBy != gbCourse || aCourseFields;
}

TListGroupRanks::TRanks TListGroupRanks::ReadRanks(TFbQuery& aQuery, const QString& aSql)
{
    TRanks ranks;
    aQuery.SetSQL(aSql);
    aQuery.Open();
    for (int rank = 0; !aQuery.Eof(); aQuery.Next(), ++rank)
        ranks.insert(aQuery.Field(0).AsInteger(), { rank, aQuery.Field(1).AsVariant() });
    aQuery.Close();
    return ranks;
}

TListGroupRanks TListGroupRanks::Read(TFbQuery& aQuery, const TReport& aReport)
{
    // The same keys as the list's statement, on the tables the view takes the names from: the
    // database's collation decides, Nulls first.
    TListGroupRanks ranks;
    if (aReport.GroupBy == gbClub)
        ranks.fClubs = ReadRanks(
            aQuery, QStringLiteral("select ID, LongName from qrvClub order by upper(LongName), ID"));
    if (SortsByClass(aReport))
        ranks.fClasses = ReadRanks(aQuery,
            QStringLiteral("select ID, CategoryName from qrvCategory order by upper(CategoryName), ID"));
    if (aReport.GroupBy == gbCourse)
        ranks.fCourses = ReadRanks(
            aQuery, QStringLiteral("select ID, CourseName from qrvCourse order by upper(CourseName), ID"));
    return ranks;
}

bool TListGroupRanks::Apply(
    std::vector<std::unique_ptr<qrvListsView>>& aRows, const TReport& aReport, int aStage) const
{
    // A group's rank; a row without the group (its ID Null, so its name too) comes first. False when
    // the row's group was not ranked under the name the row bears.
    const auto groupRank
        = [](const std::optional<TRanks>& aRanks, const Variant& aID, const Variant& aName, TRowKeys& aKeys) {
              if (!aRanks)
                  return false;
              if (aID.isEmpty()) {
                  aKeys.Rank(-1);
                  return aName.isEmpty();
              }
              if (aID.type() != Variant::Type::Integer)
                  return false;
              const auto it = aRanks->constFind(aID.toInt());
              if (it == aRanks->constEnd() || it->Name != aName)
                  return false;
              aKeys.Rank(it->Rank);
              return true;
          };
    const auto classRank = [this](const qrvListsView& aRow, TRowKeys& aKeys) {
        if (!fClasses)
            return false;
        const auto it = fClasses->constFind(aRow.CategoryID);
        if (it == fClasses->constEnd() || it->Name.toString() != aRow.CategoryName)
            return false;
        aKeys.Rank(it->Rank);
        return true;
    };
    const auto rowKeys = [&](const qrvListsView& aRow, TRowKeys& aKeys) {
        bool ok = true;
        switch (aReport.GroupBy) {
        case gbClub:
            ok = groupRank(fClubs, aRow.ClubID, aRow.ClubLongName, aKeys);
            break;
        case gbClass:
            ok = classRank(aRow, aKeys);
            break;
        case gbCourse:
            ok = groupRank(fCourses, aRow.CourseID, aRow.CourseName, aKeys);
            break;
        case gbNone:
            break;
        }
        switch (aReport.SortBy) {
        case sbID:
            aKeys.Rank(aRow.CompetitorID);
            break;
        case sbCompetitorName:
            return false;
        case sbStartNumber:
            ok = ok && aKeys.Value(aRow.StartNumber, 1000000);
            break;
        case sbCategory:
            ok = ok && classRank(aRow, aKeys);
            break;
        case sbStartTime:
            ok = ok && aKeys.Value(aRow.GetStartTime(aStage), NullFirst);
            break;
        case sbOneStageResults:
        case sbOneStageCourseResults:
            ok = ok && aKeys.Case(aRow.GetFinishType(aStage), 1, 0, 1)
                && aKeys.Case(aRow.GetNotClassified(aStage), 1, 1, 0)
                && aKeys.Value(aRow.GetCompetitionTime(aStage), NullLast);
            break;
        case sbFinalResults: {
            for (int stage = 1; ok && stage <= aStage; ++stage)
                ok = aKeys.Case(aRow.GetFinishType(stage), 1, 0, 1);
            for (int stage = 1; ok && stage <= aStage; ++stage)
                ok = aKeys.Case(aRow.GetNotClassified(stage), 1, 1, 0);
            // A sum with a Null time is Null.
            Variant sum = std::int64_t(0);
            for (int stage = 1; ok && stage <= aStage && !sum.isEmpty(); ++stage) {
                const Variant time = aRow.GetCompetitionTime(stage);
                if (time.isEmpty())
                    sum = Variant::Null();
                else if (time.type() != Variant::Type::Integer)
                    ok = false;
                else
                    sum = sum.toInt64() + time.toInt64();
            }
            ok = ok && aKeys.Value(sum, NullLast);
            break;
        }
        }
        // Rows equal in every key: by competitor.
        aKeys.Rank(aRow.CompetitorID);
        return ok;
    };

    std::vector<TKey> keys;
    TRowKeys appender(keys);
    std::size_t width = 0;
    for (const auto& row : aRows) {
        const std::size_t before = keys.size();
        if (!rowKeys(*row, appender))
            return false;
        width = keys.size() - before;
    }
    std::vector<std::size_t> order(aRows.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::sort(order.begin(), order.end(), [&](std::size_t aLeft, std::size_t aRight) {
        const TKey* left = keys.data() + aLeft * width;
        const TKey* right = keys.data() + aRight * width;
        return std::lexicographical_compare(left, left + width, right, right + width);
    });
    std::vector<std::unique_ptr<qrvListsView>> sorted;
    sorted.reserve(aRows.size());
    for (const std::size_t index : order)
        sorted.push_back(std::move(aRows[index]));
    aRows = std::move(sorted);
    return true;
}
