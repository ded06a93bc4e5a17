#pragma once

#include "core/base/Variant.h"
#include "core/db/DBSchema.h"
#include "core/model/ClassPlaces.h"
#include "core/model/CompetitionTypes.h"
#include "core/model/Fees.h"

#include <QCollator>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class TFbConnection;
class TFirebirdManager;
class TIdentifierSet;

// An in-memory snapshot of the open competition: competitors, classes, clubs, countries, courses,
// custom fields and payments read in one Load, with look-ups by ID, cross links, sorting, fees and
// the upload document. It is never written back. Each user creates its own, sets the filters and
// sorts, loads it once, reads it and frees it; one thread at a time uses it.
//
// Load reads through the database manager and connection it is given, so a snapshot can be loaded
// on any thread that brings a connection of its own.
class TCompetition
{
public:
    template <class T> using TOwnedList = std::vector<std::unique_ptr<T>>;

    TCompetition();
    ~TCompetition();
    TCompetition(const TCompetition&) = delete;
    TCompetition& operator=(const TCompetition&) = delete;

    // --- What to load.
    int TopCompetitorsToLoad = -1; // -1: every competitor
    // Only these competitors (and only their punches). Raises std::logic_error when club IDs are set.
    void SetIDsToLoad(const QList<int>& aIDs);
    const QList<int>& IDsToLoad() const { return fIDsToLoad; }
    // Only the competitors of these clubs. Raises std::logic_error when competitor IDs are set.
    void SetClubIDsToLoad(const QList<int>& aClubIDs);
    const QList<int>& ClubIDsToLoad() const { return fClubIDsToLoad; }
    // The filters as the statements carry them: "5,7", empty for no filter.
    QString ListOfIDsToLoad() const;
    QString ListOfClubIDsToLoad() const;
    // When not empty, the whole statement that reads the competitors (vacants are not filtered).
    QString CompetitorsQueryString;
    // Loaded punches are matched against the competitor's course.
    bool ProcessPunchesToResembleCourse = true;
    // The competitor list is read on a connection and transaction of its own unless this is set;
    // then it is read on Load's connection and its default transaction like every other part
    // (a caller that brings a pooled connection saves an attachment per load).
    bool LoadCompetitorsOnGivenConnection = false;

    TCompetitorsSortType SortCompetitorsBy = cstNoSort;
    TCompetitorsSortType SortCompetitorsBySecondLevel = cstNoSort;
    TClubsSortType SortClubsBy = clstNoSort;
    TClubsSortType SortClubsBySecondLevel = clstNoSort;

    // --- The data. Lists own their objects; a club's and a class's lists, the dictionaries and
    // ListOfCompetitorsWithNoClub only refer into them.
    TOwnedList<TCompetitorForLoad> ListOfCompetitors;
    TOwnedList<TCategoryForLoad> ListOfCategories;
    TOwnedList<TClubForLoad> ListOfClubs;
    TOwnedList<qrvCountry> ListOfCountries;
    TOwnedList<qrvCourse> ListOfCourses;
    // Not set when custom fields were not loaded.
    std::optional<TOwnedList<qrvCustomField>> ListOfCustomFields;
    TOwnedList<qrvPayment> ListOfPayments;
    // Competitors whose club is not in the snapshot, in sorted order.
    std::vector<TCompetitorForLoad*> ListOfCompetitorsWithNoClub;

    QHash<int, TCategoryForLoad*> CategoryIDsDictionary;
    QHash<int, TClubForLoad*> ClubIDsDictionary;
    QHash<int, qrvCountry*> CountryIDsDictionary;
    QHash<int, qrvCourse*> CourseIDsDictionary;
    QHash<int, TCompetitorForLoad*> CompetitorIDsDictionary;

    // The competition row read by Load (fee settings, stage first starts, number of stages).
    std::unique_ptr<qrvCompetition> CompetitionRecord;

    // --- Context of label and report expressions; set by the caller, never owned.
    TCompetitorForLoad* CompetitorForExpression = nullptr;
    TClubForLoad* ClubForExpression = nullptr; // also the club of the club fee totals
    TCategoryForLoad* CategoryForExpression = nullptr;
    TTempDataForExpression TempDataForExpression;
    // The names a report band's expressions may use; none set, report expressions are not checked.
    const TIdentifierSet* ReportIdentifiersForExpression = nullptr;
    TExpressionType ExpressionType = etLabels;
    int StageForExpression = 0;
    int NumberOfCompetitorsInGroup = 0;

    // Gives the snapshot an empty competitor, club and class as expression objects, so that an
    // expression can be checked without data; Unprepare frees them again.
    void PrepareForCheckingExpression(TExpressionType aExpressionType);
    void UnprepareForCheckingExpression();
    bool IsPreparedForCheckingExpression() const { return fCheckCompetitor != nullptr; }

    // Reads the chosen parts, once per snapshot. aDatabase makes the competitor list's own
    // connection (see LoadCompetitorsOnGivenConnection); every other part is read on aConnection
    // and its default transaction. Punches are
    // stored on the loaded competitors, so aLoadControlPunches comes with aLoadCompetitors.
    // Database errors pass on; the snapshot then holds what was read so far.
    void Load(TFirebirdManager& aDatabase, TFbConnection& aConnection, bool aLoadCompetitors,
        bool aLoadCategories, bool aLoadClubs, bool aLoadCountries, bool aLoadCourses, bool aLoadVacants,
        bool aLoadCustomFields, bool aLoadCustomFieldFees, bool aLoadPayments, bool aLoadControlPunches);

    // --- Look-ups by ID: null for a Null, non-integer or absent ID.
    TCategoryForLoad* GetCategoryByID(const Variant& aID) const;
    qrvCourse* GetCourseByID(const Variant& aID) const;
    TClubForLoad* GetClubByID(const Variant& aID) const;
    TCompetitorForLoad* GetCompetitorByID(const Variant& aID) const;
    qrvCountry* GetCountryByID(const Variant& aID) const;
    // Look-ups by exact (case-sensitive) names: the first match, or null.
    TCategoryForLoad* GetCategoryByName(const QString& aCategoryName) const;
    TClubForLoad* GetClubByName(const QString& aLongName, const QString& aShortName) const;
    qrvCountry* GetCountryByName(const QString& aLongName, const QString& aShortName) const;
    // The competitor's own course of the stage, else its class's; null when there is none.
    qrvCourse* GetCompetitorsCourse(const TCompetitorForLoad* aCompetitor, int aStage) const;

    // --- Sorting. The comparers give a negative, zero or positive result; a tie at the first level
    // is decided by the second-level sort, which never consults a third.
    void SortCompetitors(TCompetitorsSortType aSortType);
    void SortClubs(TClubsSortType aSortType);
    int SortTwoCompetitorItems(
        TCompetitorsSortType aSortType, const TCompetitorForLoad* aItem1, const TCompetitorForLoad* aItem2);
    int SortTwoClubItems(TClubsSortType aSortType, const TClubForLoad* aItem1, const TClubForLoad* aItem2);
    int SecondLevelCompetitorsSort(
        int aResult, const TCompetitorForLoad* aItem1, const TCompetitorForLoad* aItem2);
    int SecondLevelClubsSort(int aResult, const TClubForLoad* aItem1, const TClubForLoad* aItem2);

    using TCompetitor = const TCompetitorForLoad*;
    int SortCompetitorsByFirstNameAsc(TCompetitor aItem1, TCompetitor aItem2);
    int SortCompetitorsByLastNameAsc(TCompetitor aItem1, TCompetitor aItem2);
    int SortCompetitorsByFirstNameLastNameAsc(TCompetitor aItem1, TCompetitor aItem2);
    int SortCompetitorsByLastNameFirstNameAsc(TCompetitor aItem1, TCompetitor aItem2);
    int SortCompetitorsByStartNumberAsc(TCompetitor aItem1, TCompetitor aItem2);
    int SortCompetitorsByChipNumberAsc(TCompetitor aItem1, TCompetitor aItem2);
    int SortCompetitorsByCategoryNameAsc(TCompetitor aItem1, TCompetitor aItem2);
    int SortCompetitorsByClubLongNameAsc(TCompetitor aItem1, TCompetitor aItem2);
    int SortCompetitorsByClubShortNameAsc(TCompetitor aItem1, TCompetitor aItem2);
    int SortCompetitorsByCategoryIDAsc(TCompetitor aItem1, TCompetitor aItem2);
    int SortCompetitorsByClubIDAsc(TCompetitor aItem1, TCompetitor aItem2);
    int SortCompetitorsByCategoryAndPositionAsc(TCompetitor aItem1, TCompetitor aItem2);
    int SortCompetitorsByWREIDAsc(TCompetitor aItem1, TCompetitor aItem2);
    // The start time of stage 1; competitors without one come last.
    int SortCompetitorsByStartTimeFirstStageAsc(TCompetitor aItem1, TCompetitor aItem2);
    int SortCompetitorsByPositionAsc(TCompetitor aItem1, TCompetitor aItem2);

    using TClub = const TClubForLoad*;
    int SortClubsByLongNameAsc(TClub aItem1, TClub aItem2);
    int SortClubsByShortNameAsc(TClub aItem1, TClub aItem2);
    int SortClubsByDatabaseIdAsc(TClub aItem1, TClub aItem2);
    int SortClubsByCountryDatabaseIDAsc(TClub aItem1, TClub aItem2);
    int SortClubsByCountryLongNameAsc(TClub aItem1, TClub aItem2);
    int SortClubsByCountryShortNameAsc(TClub aItem1, TClub aItem2);

    // Locale-aware, case-sensitive comparison of texts in the user's locale.
    int CompareText(const QString& aText1, const QString& aText2) const;

    // --- Fees (money). A missing fee counts as 0.
    TFeeSettings FeeSettings() const;
    double GetStartFee(const TCompetitorForLoad* aCompetitor) const;
    double GetChipRentFee(const TCompetitorForLoad* aCompetitor) const;
    double GetCustomFieldFee(const TCompetitorForLoad* aCompetitor, int aFieldID) const;
    // Of ClubForExpression, or of the competitors without a club when it is null. Only competitors
    // whose ShowThisCompetitor is set count, except for the paid amounts.
    double GetStartFeeForClub() const;
    double GetChipRentFeeForClub() const;
    double GetAllCustomFieldsFeeForClub() const;
    double GetTotalClubPaymentsForClub() const;
    double GetTotalIndividualPaymentsForClub() const;

    // --- Places in the class over ListOfCompetitors, the same as 1 + TBaseCompetitor's counts over
    // that list (TClassPlaces). Each table (one per class and stage, one per class for the overall
    // time after a stage) is built on first use and kept until the next Load or ResetPlacesInClass.
    // For a competitor whose time counts in aStage (IsCompetitionTimeOK).
    int GetStagePlaceInClass(const TBaseCompetitor& aCompetitor, int aStage) const;
    // For a competitor OK in every stage 1..aStage (IsCompetitionTimeOKOverall).
    int GetOverallPlaceInClass(const TBaseCompetitor& aCompetitor, int aStage) const;
    // Call after changing results of the loaded competitors in place, or the list itself (the
    // tables refer to its competitors).
    void ResetPlacesInClass() const;

    // --- The upload document of the online entry service (see CompetitionXml.cpp).
    QString GetXML(
        int aVeskoCompetitionID, bool aGetVacants, TXmlType aXmlType, int aStage, bool aGetSplitTimes) const;

    // Nesting of the running comparison: 1 at the first level, 2 inside a second-level one.
    int fSortLevel = 1;

private:
    int NumberOfStages() const;
    const std::vector<TCompetitorForLoad*>& CompetitorsOfClubForExpression() const;
    void LoadCompetitorsList(TFirebirdManager& aDatabase, TFbConnection& aConnection, bool aLoadVacants);
    void LoadPunches(TFirebirdManager& aDatabase, TFbConnection& aConnection);

    QList<int> fIDsToLoad;
    QList<int> fClubIDsToLoad;
    QCollator fCollator;
    // The empty expression objects of PrepareForCheckingExpression.
    std::unique_ptr<TCompetitorForLoad> fCheckCompetitor;
    std::unique_ptr<TClubForLoad> fCheckClub;
    std::unique_ptr<TCategoryForLoad> fCheckCategory;
    // Built lazily by const readers; a snapshot is used by one thread at a time.
    const TClassPlaces& ClassPlaces() const;
    mutable std::unique_ptr<TClassPlaces> fClassPlaces;
};
