#pragma once

// The order of a competitor list put on its rows in memory, so that the list's rows are read by one
// unsorted statement: Firebird sorts whole records, and sorting the view's hundred-odd columns of
// every competitor costs more than reading them.
//
// The order is that of the list's statement (GetCompetitorsDataSetParts). Its text keys are the
// names of the groups (upper(ClubLongName), ClubID; upper(CategoryName), CategoryID;
// upper(CourseName), CourseID): the database ranks the clubs, classes or courses themselves by that
// key in its own collation (a few hundred rows), and the rows take their group's rank. Every other
// key is a number the statement computes from the row (the finish-type and not-classified cases,
// the times, the start number), computed here the same way with Nulls first as Firebird puts them,
// or last where the statement says so. Rows equal in every key are in the order of their
// competitor IDs. The name order (upper(LastName), upper(FirstName)) is the database's collation
// too and is not put here: those lists are sorted by the database.

#include "core/db/DBSchema.h"
#include "output/lists/Report.h"

#include <QHash>
#include <memory>
#include <optional>
#include <vector>

class TFbQuery;

// Whether aReport's order can be put on its rows in memory; aCourseFields: the rows hold the stage's
// CourseID and CourseName.
bool CanOrderListRowsInMemory(const TReport& aReport, bool aCourseFields);

// The rank of every club, class or course the order of aReport groups or sorts by, and the name it
// was ranked by.
class TListGroupRanks
{
public:
    // Reads the ranks through aQuery (before the rows: see Apply). Database errors pass on.
    static TListGroupRanks Read(TFbQuery& aQuery, const TReport& aReport);

    // Puts aRows in aReport's order for aStage. False, with aRows as they were, when a row's group is
    // not ranked or bears another name than it was ranked by (another connection renamed or added it
    // after the ranks were read), or a value the order reads is not an integer or Null: the caller
    // then has the database sort them.
    bool Apply(std::vector<std::unique_ptr<qrvListsView>>& aRows, const TReport& aReport, int aStage) const;

private:
    struct TRank
    {
        int Rank = 0;
        Variant Name;
    };
    using TRanks = QHash<int, TRank>;
    static TRanks ReadRanks(TFbQuery& aQuery, const QString& aSql);

    std::optional<TRanks> fClubs;
    std::optional<TRanks> fClasses;
    std::optional<TRanks> fCourses;
};
