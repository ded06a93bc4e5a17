/*
 * Holds an in-memory snapshot of a competition read from the database: competitors, classes,
 * clubs, countries, courses, payments and custom fields in owned lists, with ID dictionaries for
 * look-up. Load clears everything and reads what its flags ask for. It then sorts competitors and
 * clubs, and only after that links competitors to their clubs and classes, so that those lists
 * follow the sorted order. Places in class come from a TClassPlaces made on first use over the
 * loaded lists and dropped on reload or by ResetPlacesInClass. Sorting runs a chosen comparator
 * and, on a tie, the second-level one, with fSortLevel keeping that delegation one level deep.
 */
#include "core/model/Competition.h"

#include "core/db/CompetitorStatements.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/db/LiteORM.h"
#include "core/model/CompetitorsStatement.h"

#include <QLocale>
#include <QSet>
#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

// An ID Variant as a dictionary key: only integers (and whole floats) look anything up.
std::optional<int> KeyOf(const Variant& aID)
{
    // Only integer variants and floats that hold a whole number become keys: 3.0 gives 3, while
    // 3.5 and strings give none.
    switch (aID.type()) {
    case Variant::Type::Integer:
        return int(aID.toInt64());
    case Variant::Type::Float: {
        const double value = aID.toDouble();
        // The round trip through int64 drops any fraction, so the values are equal only for whole
        // numbers.
        if (value == double(std::int64_t(value)))
            return int(value);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

template <class T> T* Lookup(const QHash<int, T*>& aDictionary, const Variant& aID)
{
    const std::optional<int> key = KeyOf(aID);
    // A Variant that is no key, or a key not in the dictionary, gives nullptr rather than an
    // exception.
    return key ? aDictionary.value(*key, nullptr) : nullptr;
}

int Sign(std::int64_t aValue)
{
    // Callers subtract in 64 bits and pass the result here, so IDs of opposite extreme sign still
    // order correctly where an int subtraction would overflow.
    return aValue > 0 ? 1 : (aValue < 0 ? -1 : 0);
}

// The first value minus the second; the difference of two 32-bit IDs may not fit an int, so it is
// held at the int range (its sign is what orders).
int Difference(std::int64_t aValue1, std::int64_t aValue2)
{
    // Example: 2147483647 minus -2147483648 is 4294967295, which is held at INT_MAX and still
    // sorts as positive.
    return int(std::clamp<std::int64_t>(
        aValue1 - aValue2, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Null (or unset) sorts after every value.
int CompareNullLast(const Variant& aValue1, const Variant& aValue2)
{
    const bool empty1 = aValue1.isEmpty();
    const bool empty2 = aValue2.isEmpty();
    if (empty1 && empty2)
        return 0;
    if (empty1)
        return 1;
    if (empty2)
        return -1;
    return Variant::Compare(aValue1, aValue2);
}

// Null (or unset) sorts before every value.
int CompareNullFirst(const Variant& aValue1, const Variant& aValue2)
{
    const bool empty1 = aValue1.isEmpty();
    const bool empty2 = aValue2.isEmpty();
    if (empty1 && empty2)
        return 0;
    if (empty1)
        return -1;
    if (empty2)
        return 1;
    return Variant::Compare(aValue1, aValue2);
}

// Two looked-up objects: a missing one first, the same object (or both missing) equal, else
// aCompare on the two.
template <class T, class F> int CompareLinked(const T* aObject1, const T* aObject2, F aCompare)
{
    if (aObject1 == aObject2)
        return 0;
    if (!aObject1)
        return -1;
    if (!aObject2)
        return 1;
    return aCompare(*aObject1, *aObject2);
}

// The "Fee" + ID column of each custom field whose fee applies, as TCompetitorForLoad reads them (a
// missing one raises).
std::vector<std::pair<int, int>> FeeColumns(
    const TFbQuery& aQuery, const std::vector<std::unique_ptr<qrvCustomField>>* aCustomFields)
{
    // Without loaded custom fields, no fee column is read.
    std::vector<std::pair<int, int>> columns;
    if (!aCustomFields)
        return columns;
    // Only fields with ApplyFee set have a fee column; its index is looked up once here, so that
    // rows can then be read by position.
    for (const auto& field : *aCustomFields)
        if (field && field->ApplyFee != 0)
            columns.emplace_back(
                field->ID, aQuery.FieldByName(QStringLiteral("Fee") + QString::number(field->ID)).Index());
    return columns;
}

// Adds aID to aSet; false when it was there already.
bool Insert(QSet<int>& aSet, int aID)
{
    // QSet::insert does not report whether the value was new, so the size before and after tells
    // it.
    const qsizetype before = aSet.size();
    aSet.insert(aID);
    return aSet.size() != before;
}

template <class T>
void FillDictionary(QHash<int, T*>& aDictionary, const std::vector<std::unique_ptr<T>>& aList)
{
    // QHash::insert replaces an existing key, so when IDs repeat, the last item of the list is the
    // one found.
    aDictionary.reserve(qsizetype(aList.size()));
    for (const auto& item : aList)
        aDictionary.insert(item->ID, item.get());
}

} // namespace

TCompetition::TCompetition()
    : fCollator(QLocale())
{
    // The collator comes from the default locale and is set case sensitive, so names that differ
    // only in case still compare non-zero.
    fCollator.setCaseSensitivity(Qt::CaseSensitive);
}

TCompetition::~TCompetition() = default;

void TCompetition::SetIDsToLoad(const QList<int>& aIDs)
{
    // The competitor statements take one filter or the other; an empty list always clears without
    // the check.
    if (!aIDs.isEmpty() && !fClubIDsToLoad.isEmpty())
        throw std::logic_error("A competition snapshot filters by competitor IDs or by club IDs, not both");
    fIDsToLoad = aIDs;
}

void TCompetition::SetClubIDsToLoad(const QList<int>& aClubIDs)
{
    if (!aClubIDs.isEmpty() && !fIDsToLoad.isEmpty())
        throw std::logic_error("A competition snapshot filters by competitor IDs or by club IDs, not both");
    fClubIDsToLoad = aClubIDs;
}

QString TCompetition::ListOfIDsToLoad() const
{
    return FormatIDList(fIDsToLoad);
}

QString TCompetition::ListOfClubIDsToLoad() const
{
    return FormatIDList(fClubIDsToLoad);
}

void TCompetition::PrepareForCheckingExpression(TExpressionType aExpressionType)
{
    ExpressionType = aExpressionType;
    // The blank objects stand for the entities while an expression is checked without real data,
    // and the expression pointers point into them.
    fCheckCompetitor = std::make_unique<TCompetitorForLoad>();
    fCheckClub = std::make_unique<TClubForLoad>();
    fCheckCategory = std::make_unique<TCategoryForLoad>();
    CompetitorForExpression = fCheckCompetitor.get();
    ClubForExpression = fCheckClub.get();
    CategoryForExpression = fCheckCategory.get();
}

void TCompetition::UnprepareForCheckingExpression()
{
    // Only pointers that still point at the check objects are cleared, so an entity the caller set
    // meanwhile stays. The objects are freed after this, so that no expression pointer is left
    // dangling.
    if (CompetitorForExpression == fCheckCompetitor.get())
        CompetitorForExpression = nullptr;
    if (ClubForExpression == fCheckClub.get())
        ClubForExpression = nullptr;
    if (CategoryForExpression == fCheckCategory.get())
        CategoryForExpression = nullptr;
    fCheckCompetitor.reset();
    fCheckClub.reset();
    fCheckCategory.reset();
}

// --- Loading

void TCompetition::Load(TFirebirdManager& aDatabase, TFbConnection& aConnection, bool aLoadCompetitors,
    bool aLoadCategories, bool aLoadClubs, bool aLoadCountries, bool aLoadCourses, bool aLoadVacants,
    bool aLoadCustomFields, bool aLoadCustomFieldFees, bool aLoadPayments, bool aLoadControlPunches)
{
    // A second Load starts from an empty snapshot instead of adding to the first one's links.
    ListOfCompetitors.clear();
    ListOfCategories.clear();
    ListOfClubs.clear();
    ListOfCountries.clear();
    ListOfCourses.clear();
    ListOfPayments.clear();
    ListOfCompetitorsWithNoClub.clear();
    CategoryIDsDictionary.clear();
    ClubIDsDictionary.clear();
    CountryIDsDictionary.clear();
    CourseIDsDictionary.clear();
    CompetitorIDsDictionary.clear();
    // The places object holds pointers into the old competitor list, so it must go before that
    // list is refilled.
    fClassPlaces.reset();

    const TPersistentObjectLoader loader(&aConnection, &aDatabase);

    // The fee settings, first starts and number of stages of this snapshot's own reading, so that
    // a snapshot on another thread never reads the main thread's competition row.
    auto competitionRows
        = loader.LoadCollection<qrvCompetition>(QStringLiteral("select first 1 * from qrvCompetition"));
    // Without a competition row, CompetitionRecord stays null and NumberOfStages answers 1.
    CompetitionRecord = competitionRows.empty() ? nullptr : std::move(competitionRows.front());

    ListOfCustomFields.reset();
    // The custom fields are read for fees as well, since each competitor is built with the list of
    // fields.
    if (aLoadCustomFields || aLoadCustomFieldFees)
        ListOfCustomFields = loader.LoadCollection<qrvCustomField>(
            QStringLiteral("select * from qrvCustomField order by OrderID"));

    if (aLoadCompetitors) {
        LoadCompetitorsList(aDatabase, aConnection, aLoadVacants);
        // The competitor dictionary exists only when competitors are loaded; otherwise look-ups by
        // competitor ID find nothing.
        FillDictionary(CompetitorIDsDictionary, ListOfCompetitors);
    }
    // Classes, like courses below, are also read when control punches are asked for.
    if (aLoadCategories || aLoadControlPunches) {
        ListOfCategories
            = loader.LoadCollection<TCategoryForLoad>(QStringLiteral("select * from qrvCategory"));
        FillDictionary(CategoryIDsDictionary, ListOfCategories);
    }
    if (aLoadClubs) {
        ListOfClubs = loader.LoadCollection<TClubForLoad>(QStringLiteral("select * from qrvClub"));
        FillDictionary(ClubIDsDictionary, ListOfClubs);
    }
    if (aLoadCountries) {
        ListOfCountries = loader.LoadCollection<qrvCountry>();
        FillDictionary(CountryIDsDictionary, ListOfCountries);
    }
    if (aLoadCourses || aLoadControlPunches) {
        ListOfCourses = loader.LoadCollection<qrvCourse>();
        FillDictionary(CourseIDsDictionary, ListOfCourses);
    }
    if (aLoadPayments)
        ListOfPayments = loader.LoadCollection<qrvPayment>(
            QStringLiteral("select * from qrvPayment order by PaymentDate"));
    // Punches are read only along with the competitors.
    if (aLoadControlPunches && aLoadCompetitors)
        LoadPunches(aDatabase, aConnection);

    // Sorting before linking: the clubs' and classes' competitor lists follow the sorted order.
    if (aLoadCompetitors)
        SortCompetitors(SortCompetitorsBy != cstNoSort ? SortCompetitorsBy : SortCompetitorsBySecondLevel);
    if (aLoadClubs)
        SortClubs(SortClubsBy != clstNoSort ? SortClubsBy : SortClubsBySecondLevel);

    if (aLoadClubs && aLoadCompetitors) {
        for (const auto& competitor : ListOfCompetitors) {
            // GetClubByID goes through KeyOf, so a null or non-integer ClubID puts the competitor
            // among those with no club; that list is filled only when clubs and competitors are
            // both loaded.
            if (TClubForLoad* club = GetClubByID(competitor->ClubID)) {
                club->ListOfCompetitors.push_back(competitor.get());
                competitor->Club = club;
            } else {
                ListOfCompetitorsWithNoClub.push_back(competitor.get());
            }
        }
    }
    if (aLoadCategories && aLoadCompetitors) {
        for (const auto& competitor : ListOfCompetitors) {
            // A competitor whose class is not found keeps a null Category and is in no class's
            // list.
            if (TCategoryForLoad* category = CategoryIDsDictionary.value(competitor->CategoryID, nullptr)) {
                category->ListOfCompetitors.push_back(competitor.get());
                competitor->Category = category;
            }
        }
    }
    if (aLoadPayments && aLoadClubs) {
        // Payments of clubs that are not loaded stay only in ListOfPayments.
        for (const auto& payment : ListOfPayments)
            if (TClubForLoad* club = ClubIDsDictionary.value(payment->ClubID, nullptr))
                club->ListOfPayments.push_back(payment.get());
    }
}

void TCompetition::LoadCompetitorsList(
    TFirebirdManager& aDatabase, TFbConnection& aConnection, bool aLoadVacants)
{
    // The custom field list, when loaded, goes to each competitor and to the fee SQL.
    const TOwnedList<qrvCustomField>* customFields = ListOfCustomFields ? &*ListOfCustomFields : nullptr;
    TCompetitorsFilter filter;
    filter.TopCompetitorsToLoad = TopCompetitorsToLoad;
    filter.IDsToLoad = fIDsToLoad;
    filter.ClubIDsToLoad = fClubIDsToLoad;
    filter.LoadVacants = aLoadVacants;
    filter.CompetitorsQueryString = CompetitorsQueryString;
    std::optional<QString> feesSQL;
    // Fee columns are asked of the statements only when custom fields were loaded.
    if (customFields)
        feesSQL = GetCompetitorsWithCustomFieldFeesSQL(*customFields);

    // The competitor list is read on a connection and transaction of its own, unless the caller
    // brought one for the whole load.
    std::unique_ptr<TFbQuery> query = LoadCompetitorsOnGivenConnection
        ? aDatabase.GetFirebirdQueryObject(&aConnection, false, false)
        : aDatabase.GetFirebirdQueryObject(nullptr, true, true);
    // Clearing here means the early return below leaves an empty list.
    ListOfCompetitors.clear();

    // This applies only to a list of IDs with no statement of the caller's; a
    // CompetitorsQueryString takes precedence over the class expansion.
    if (LoadClassesOfIDs && !fIDsToLoad.isEmpty() && CompetitorsQueryString.isEmpty()) {
        // The listed competitors' classes, then every competitor of them and the listed ones
        // without a class: indexed reads, however long the list.
        QSet<int> categories;
        QList<int> withoutClass;
        for (const QString& sql : BuildClassesOfCompetitorsStatements(
                 std::span<const int>(fIDsToLoad.constData(), std::size_t(fIDsToLoad.size())))) {
            query->SetSQL(sql);
            // Column 0 is a competitor ID and column 1 its class, which is null for a competitor
            // without one.
            for (query->Open(); !query->Eof(); query->Next()) {
                const TFbField category = query->Field(1);
                if (category.IsNull())
                    withoutClass.append(query->Field(0).AsInteger());
                else
                    categories.insert(category.AsInteger());
            }
            query->Close();
        }
        // None of the listed IDs was found, so there is nothing to read and the list stays empty.
        if (categories.isEmpty() && withoutClass.isEmpty())
            return;
        filter.CategoryIDsToLoad = QList<int>(categories.cbegin(), categories.cend());
        // The classes are sorted so that the same set of classes always builds the same
        // statements.
        std::sort(filter.CategoryIDsToLoad.begin(), filter.CategoryIDsToLoad.end());
        // Listed competitors whose class was found are covered by that class, so only the ones
        // without a class stay listed by ID.
        filter.IDsToLoad = withoutClass;
    }

    const std::vector<QString> statements = BuildCompetitorsStatements(filter, feesSQL);
    // Pieces of one long ID list may overlap (the classes and the listed competitors): each
    // competitor once.
    QSet<int> read;
    for (const QString& sql : statements) {
        // -1 means no limit. The limit is checked before each statement and again before each row,
        // so that no more than TopCompetitorsToLoad are kept.
        if (TopCompetitorsToLoad != -1 && std::ssize(ListOfCompetitors) >= TopCompetitorsToLoad)
            break;
        query->SetSQL(sql);
        query->Open();
        // Each column is looked up once for all rows; a statement of the caller's that lacks a
        // column goes row by row, so that the missing column raises as it always did.
        const TPersistentRowReader reader(TCompetitorForLoad::StaticClass(), *query);
        // The fee columns are resolved on the statement's first row that is read field by field,
        // then reused for its other rows.
        std::optional<std::vector<std::pair<int, int>>> feeColumns; // custom field ID, column
        for (; !query->Eof(); query->Next()) {
            if (TopCompetitorsToLoad != -1 && std::ssize(ListOfCompetitors) >= TopCompetitorsToLoad)
                break;
            auto competitor = std::make_unique<TCompetitorForLoad>(customFields);
            // Each competitor gets the manager and connection given to Load, not the query's own
            // connection.
            competitor->SetFirebirdManager(&aDatabase);
            competitor->SetConnection(&aConnection);
            competitor->IsLoaded = true;
            if (reader.ReadsEveryField()) {
                reader.Read(*competitor, *query);
                if (!feeColumns)
                    feeColumns = FeeColumns(*query, customFields);
                for (const auto& [field, column] : *feeColumns)
                    competitor->CustomFieldFees.insert(field, query->Field(column).AsVariant());
            } else {
                competitor->LoadFromQuery(*query);
            }
            // Rows can repeat only across several statements, so the ID set is kept only then; a
            // repeated competitor is read in full and then dropped.
            if (statements.size() > 1 && !Insert(read, competitor->ID))
                continue;
            ListOfCompetitors.push_back(std::move(competitor));
        }
        query->Close();
    }
}

// --- Look-ups

TCategoryForLoad* TCompetition::GetCategoryByID(const Variant& aID) const
{
    return Lookup(CategoryIDsDictionary, aID);
}

qrvCourse* TCompetition::GetCourseByID(const Variant& aID) const
{
    return Lookup(CourseIDsDictionary, aID);
}

TClubForLoad* TCompetition::GetClubByID(const Variant& aID) const
{
    return Lookup(ClubIDsDictionary, aID);
}

TCompetitorForLoad* TCompetition::GetCompetitorByID(const Variant& aID) const
{
    return Lookup(CompetitorIDsDictionary, aID);
}

qrvCountry* TCompetition::GetCountryByID(const Variant& aID) const
{
    return Lookup(CountryIDsDictionary, aID);
}

TCategoryForLoad* TCompetition::GetCategoryByName(const QString& aCategoryName) const
{
    // A linear scan with an exact, case-sensitive match; the first match wins.
    for (const auto& category : ListOfCategories)
        if (category->CategoryName == aCategoryName)
            return category.get();
    return nullptr;
}

TClubForLoad* TCompetition::GetClubByName(const QString& aLongName, const QString& aShortName) const
{
    // Both names must match exactly.
    for (const auto& club : ListOfClubs)
        if (club->LongName == aLongName && club->ShortName == aShortName)
            return club.get();
    return nullptr;
}

qrvCountry* TCompetition::GetCountryByName(const QString& aLongName, const QString& aShortName) const
{
    for (const auto& country : ListOfCountries)
        if (country->LongName == aLongName && country->ShortName == aShortName)
            return country.get();
    return nullptr;
}

qrvCourse* TCompetition::GetCompetitorsCourse(const TCompetitorForLoad* aCompetitor, int aStage) const
{
    if (!aCompetitor)
        return nullptr;
    // The competitor's own course for the stage comes first. An empty one falls back to its
    // class's course, which needs the Category link that Load makes only when classes and
    // competitors were loaded together.
    Variant courseID = aCompetitor->GetCourseID(aStage);
    if (courseID.isEmpty()) {
        if (!aCompetitor->Category)
            return nullptr;
        courseID = aCompetitor->Category->GetCourseID(Variant(aStage));
    }
    // A course ID not among the loaded courses gives nullptr.
    return GetCourseByID(courseID);
}

const TClassPlaces& TCompetition::ClassPlaces() const
{
    // The object is made over the lists as they stand at the first question, so later changes to
    // other competitors are not seen until ResetPlacesInClass drops it.
    if (!fClassPlaces)
        fClassPlaces = std::make_unique<TClassPlaces>(ListOfCompetitors, ListOfCategories);
    return *fClassPlaces;
}

int TCompetition::GetStagePlaceInClass(const TBaseCompetitor& aCompetitor, int aStage) const
{
    // The place is one more than the count ahead: two faster class mates give place 3, and a
    // competitor without a valid time gets 1.
    return 1 + ClassPlaces().CompetitorsInFrontInClass(aCompetitor, aStage);
}

int TCompetition::GetOverallPlaceInClass(const TBaseCompetitor& aCompetitor, int aStage) const
{
    // Works the same way, on the overall time after stages 1..aStage.
    return 1 + ClassPlaces().CompetitorsInFrontOverallInClass(aCompetitor, aStage);
}

void TCompetition::ResetPlacesInClass() const
{
    // Call this after the competitor list or its times change; the next question then rebuilds the
    // tables from the current values.
    fClassPlaces.reset();
}

int TCompetition::NumberOfStages() const
{
    return CompetitionRecord ? CompetitionRecord->NumberOfStages : 1;
}

// --- Sorting

int TCompetition::CompareText(const QString& aText1, const QString& aText2) const
{
    // The comparison is locale-aware through the collator set up in the constructor; only the sign
    // of the result is used for ordering.
    return fCollator.compare(aText1, aText2);
}

void TCompetition::SortCompetitors(TCompetitorsSortType aSortType)
{
    // The comparators delegate to the second level only at level 1, so each sort starts there.
    fSortLevel = 1;
    if (aSortType == cstNoSort)
        return;
    // Stable, so that competitors equal at both levels keep the order in which they were read.
    std::stable_sort(ListOfCompetitors.begin(), ListOfCompetitors.end(),
        [this, aSortType](const auto& aItem1, const auto& aItem2) {
            // stable_sort needs a strict ordering, so only a negative result counts as "less".
            return SortTwoCompetitorItems(aSortType, aItem1.get(), aItem2.get()) < 0;
        });
}

void TCompetition::SortClubs(TClubsSortType aSortType)
{
    fSortLevel = 1;
    if (aSortType == clstNoSort)
        return;
    std::stable_sort(
        ListOfClubs.begin(), ListOfClubs.end(), [this, aSortType](const auto& aItem1, const auto& aItem2) {
            return SortTwoClubItems(aSortType, aItem1.get(), aItem2.get()) < 0;
        });
}

int TCompetition::SortTwoCompetitorItems(
    TCompetitorsSortType aSortType, TCompetitor aItem1, TCompetitor aItem2)
{
    // Each sort kind maps to one comparator; cstNoSort and any value not listed compare as equal.
    switch (aSortType) {
    case cstNoSort:
        return 0;
    case cstFirstName:
        return SortCompetitorsByFirstNameAsc(aItem1, aItem2);
    case cstLastName:
        return SortCompetitorsByLastNameAsc(aItem1, aItem2);
    case cstFirstNameLastName:
        return SortCompetitorsByFirstNameLastNameAsc(aItem1, aItem2);
    case cstLastNameFirstName:
        return SortCompetitorsByLastNameFirstNameAsc(aItem1, aItem2);
    case cstStartNumber:
        return SortCompetitorsByStartNumberAsc(aItem1, aItem2);
    case cstChipNumber:
        return SortCompetitorsByChipNumberAsc(aItem1, aItem2);
    case cstCategoryName:
        return SortCompetitorsByCategoryNameAsc(aItem1, aItem2);
    case cstClubLongName:
        return SortCompetitorsByClubLongNameAsc(aItem1, aItem2);
    case cstClubShortName:
        return SortCompetitorsByClubShortNameAsc(aItem1, aItem2);
    case cstCategoryID:
        return SortCompetitorsByCategoryIDAsc(aItem1, aItem2);
    case cstClubID:
        return SortCompetitorsByClubIDAsc(aItem1, aItem2);
    case cstCategoryAndPosition:
        return SortCompetitorsByCategoryAndPositionAsc(aItem1, aItem2);
    case cstWREID:
        return SortCompetitorsByWREIDAsc(aItem1, aItem2);
    case cstStartTimeFirstStage:
        return SortCompetitorsByStartTimeFirstStageAsc(aItem1, aItem2);
    }
    return 0;
}

int TCompetition::SortTwoClubItems(TClubsSortType aSortType, TClub aItem1, TClub aItem2)
{
    switch (aSortType) {
    case clstNoSort:
        return 0;
    case clstLongName:
        return SortClubsByLongNameAsc(aItem1, aItem2);
    case clstShortName:
        return SortClubsByShortNameAsc(aItem1, aItem2);
    case clstDatabaseId:
        return SortClubsByDatabaseIdAsc(aItem1, aItem2);
    case clstCountryDatabaseID:
        return SortClubsByCountryDatabaseIDAsc(aItem1, aItem2);
    case clstCountryLongName:
        return SortClubsByCountryLongNameAsc(aItem1, aItem2);
    case clstCountryShortName:
        return SortClubsByCountryShortNameAsc(aItem1, aItem2);
    }
    return 0;
}

int TCompetition::SecondLevelCompetitorsSort(int aResult, TCompetitor aItem1, TCompetitor aItem2)
{
    // At level 2 (inside the second-level comparator), or when the items already differ, the
    // first-level result stands; this keeps the delegation from recursing.
    if (fSortLevel != 1 || aResult != 0)
        return aResult;
    // Example: sorting by club long name with last name as the second level. Two members of one
    // club tie at 0, so the level becomes 2 and the last-name comparator's own call here returns
    // its result as it is; the level is then set back to 1.
    fSortLevel = 2;
    const int result = SortTwoCompetitorItems(SortCompetitorsBySecondLevel, aItem1, aItem2);
    fSortLevel = 1;
    return result;
}

int TCompetition::SecondLevelClubsSort(int aResult, TClub aItem1, TClub aItem2)
{
    if (fSortLevel != 1 || aResult != 0)
        return aResult;
    fSortLevel = 2;
    const int result = SortTwoClubItems(SortClubsBySecondLevel, aItem1, aItem2);
    fSortLevel = 1;
    return result;
}

int TCompetition::SortCompetitorsByFirstNameAsc(TCompetitor aItem1, TCompetitor aItem2)
{
    return SecondLevelCompetitorsSort(CompareText(aItem1->FirstName, aItem2->FirstName), aItem1, aItem2);
}

int TCompetition::SortCompetitorsByLastNameAsc(TCompetitor aItem1, TCompetitor aItem2)
{
    return SecondLevelCompetitorsSort(CompareText(aItem1->LastName, aItem2->LastName), aItem1, aItem2);
}

int TCompetition::SortCompetitorsByFirstNameLastNameAsc(TCompetitor aItem1, TCompetitor aItem2)
{
    // A non-zero first-name result, including its second-level fallback, decides; only a full tie
    // goes on to the last name.
    const int result = SortCompetitorsByFirstNameAsc(aItem1, aItem2);
    return result != 0 ? result : SortCompetitorsByLastNameAsc(aItem1, aItem2);
}

int TCompetition::SortCompetitorsByLastNameFirstNameAsc(TCompetitor aItem1, TCompetitor aItem2)
{
    const int result = SortCompetitorsByLastNameAsc(aItem1, aItem2);
    return result != 0 ? result : SortCompetitorsByFirstNameAsc(aItem1, aItem2);
}

int TCompetition::SortCompetitorsByStartNumberAsc(TCompetitor aItem1, TCompetitor aItem2)
{
    return SecondLevelCompetitorsSort(
        CompareNullFirst(aItem1->StartNumber, aItem2->StartNumber), aItem1, aItem2);
}

int TCompetition::SortCompetitorsByChipNumberAsc(TCompetitor aItem1, TCompetitor aItem2)
{
    // Uses the stage 1 chip number; empty chip numbers sort first.
    return SecondLevelCompetitorsSort(
        CompareNullFirst(aItem1->GetChipNumber(1), aItem2->GetChipNumber(1)), aItem1, aItem2);
}

int TCompetition::SortCompetitorsByCategoryNameAsc(TCompetitor aItem1, TCompetitor aItem2)
{
    // Competitors whose class is not loaded sort before all others; members of one class compare
    // equal and go on to the second level.
    const int result = CompareLinked(CategoryIDsDictionary.value(aItem1->CategoryID, nullptr),
        CategoryIDsDictionary.value(aItem2->CategoryID, nullptr),
        [this](const qrvCategory& aCategory1, const qrvCategory& aCategory2) {
            return CompareText(aCategory1.CategoryName, aCategory2.CategoryName);
        });
    return SecondLevelCompetitorsSort(result, aItem1, aItem2);
}

int TCompetition::SortCompetitorsByClubLongNameAsc(TCompetitor aItem1, TCompetitor aItem2)
{
    // The club is looked up through GetClubByID, so a competitor without a known club comes first.
    const int result = CompareLinked(GetClubByID(aItem1->ClubID), GetClubByID(aItem2->ClubID),
        [this](const qrvClub& aClub1, const qrvClub& aClub2) {
            return CompareText(aClub1.LongName, aClub2.LongName);
        });
    return SecondLevelCompetitorsSort(result, aItem1, aItem2);
}

int TCompetition::SortCompetitorsByClubShortNameAsc(TCompetitor aItem1, TCompetitor aItem2)
{
    const int result = CompareLinked(GetClubByID(aItem1->ClubID), GetClubByID(aItem2->ClubID),
        [this](const qrvClub& aClub1, const qrvClub& aClub2) {
            return CompareText(aClub1.ShortName, aClub2.ShortName);
        });
    return SecondLevelCompetitorsSort(result, aItem1, aItem2);
}

int TCompetition::SortCompetitorsByCategoryIDAsc(TCompetitor aItem1, TCompetitor aItem2)
{
    // Subtracting in 64 bits keeps extreme IDs from overflowing before the sign is taken.
    return SecondLevelCompetitorsSort(
        Sign(std::int64_t(aItem1->CategoryID) - aItem2->CategoryID), aItem1, aItem2);
}

int TCompetition::SortCompetitorsByClubIDAsc(TCompetitor aItem1, TCompetitor aItem2)
{
    const Variant& club1 = aItem1->ClubID;
    const Variant& club2 = aItem2->ClubID;
    // An empty club ID sorts first; otherwise the clamped difference gives the order.
    const int result = club1.isEmpty() || club2.isEmpty() ? CompareNullFirst(club1, club2)
                                                          : Difference(club1.toInt64(), club2.toInt64());
    return SecondLevelCompetitorsSort(result, aItem1, aItem2);
}

int TCompetition::SortCompetitorsByCategoryAndPositionAsc(TCompetitor aItem1, TCompetitor aItem2)
{
    // Orders by class name first, then by class ID to separate classes of the same name, then by
    // position with empty positions last.
    int result = SortCompetitorsByCategoryNameAsc(aItem1, aItem2);
    if (result == 0)
        result = SortCompetitorsByCategoryIDAsc(aItem1, aItem2);
    if (result == 0)
        result = SortCompetitorsByPositionAsc(aItem1, aItem2);
    return result;
}

int TCompetition::SortCompetitorsByWREIDAsc(TCompetitor aItem1, TCompetitor aItem2)
{
    // WRE IDs compare as text through the collator.
    return SecondLevelCompetitorsSort(CompareText(aItem1->WREID, aItem2->WREID), aItem1, aItem2);
}

int TCompetition::SortCompetitorsByStartTimeFirstStageAsc(TCompetitor aItem1, TCompetitor aItem2)
{
    // Uses the stage 1 start time; competitors without one go last.
    return SecondLevelCompetitorsSort(
        CompareNullLast(aItem1->GetStartTime(1), aItem2->GetStartTime(1)), aItem1, aItem2);
}

int TCompetition::SortCompetitorsByPositionAsc(TCompetitor aItem1, TCompetitor aItem2)
{
    return SecondLevelCompetitorsSort(CompareNullLast(aItem1->Position, aItem2->Position), aItem1, aItem2);
}

int TCompetition::SortClubsByLongNameAsc(TClub aItem1, TClub aItem2)
{
    return SecondLevelClubsSort(CompareText(aItem1->LongName, aItem2->LongName), aItem1, aItem2);
}

int TCompetition::SortClubsByShortNameAsc(TClub aItem1, TClub aItem2)
{
    return SecondLevelClubsSort(CompareText(aItem1->ShortName, aItem2->ShortName), aItem1, aItem2);
}

int TCompetition::SortClubsByDatabaseIdAsc(TClub aItem1, TClub aItem2)
{
    // Subtracts in 64 bits, then takes the sign.
    return SecondLevelClubsSort(Sign(std::int64_t(aItem1->ID) - aItem2->ID), aItem1, aItem2);
}

int TCompetition::SortClubsByCountryDatabaseIDAsc(TClub aItem1, TClub aItem2)
{
    // The difference of the country IDs is held at the int range before it orders.
    return SecondLevelClubsSort(Difference(aItem1->CountryID, aItem2->CountryID), aItem1, aItem2);
}

int TCompetition::SortClubsByCountryLongNameAsc(TClub aItem1, TClub aItem2)
{
    // Clubs whose country is not loaded sort first.
    const int result = CompareLinked(CountryIDsDictionary.value(aItem1->CountryID, nullptr),
        CountryIDsDictionary.value(aItem2->CountryID, nullptr),
        [this](const qrvCountry& aCountry1, const qrvCountry& aCountry2) {
            return CompareText(aCountry1.LongName, aCountry2.LongName);
        });
    return SecondLevelClubsSort(result, aItem1, aItem2);
}

int TCompetition::SortClubsByCountryShortNameAsc(TClub aItem1, TClub aItem2)
{
    const int result = CompareLinked(CountryIDsDictionary.value(aItem1->CountryID, nullptr),
        CountryIDsDictionary.value(aItem2->CountryID, nullptr),
        [this](const qrvCountry& aCountry1, const qrvCountry& aCountry2) {
            return CompareText(aCountry1.ShortName, aCountry2.ShortName);
        });
    return SecondLevelClubsSort(result, aItem1, aItem2);
}
