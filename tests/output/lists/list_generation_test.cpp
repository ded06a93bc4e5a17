// Lists generated from a fixture competition: golden tables of the twenty predefined lists and the
// rules of numbering, places, groups and options.

#include "ListsFixture.h"
#include "core/fb/FbError.h"
#include "output/lists/ListRowOrder.h"

#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using namespace lists_fixture;

namespace {

// Fixture for the tests below: FillThreeStages fills db before each test body runs, so every test
// starts from the same competition of three stages and may change its rows freely.
struct ThreeStages : ::testing::Test
{
    // SetUp runs before each TEST_F body; the tests take the competitor IDs, classes, clubs,
    // courses and times they check from what FillThreeStages writes here.
    void SetUp() override { FillThreeStages(db); }
    // The test's own database: lists are generated from it with List, and rows are changed through
    // Exec and Insert.
    TListsDatabase db;
};

// The competitor rows' IDs in order (a competitor with several rows once).
QList<int> ListedIDs(const TListTable& aTable)
{
    // Collapses only adjacent rows of one competitor, because a split-times list gives each
    // competitor two data rows in a row. For example, rows #14, #14, #10, #10 give {14, 10}. Rows
    // with CompetitorID 0, such as the rows of the count lists, are skipped, and so are titles,
    // lines and totals.
    QList<int> ids;
    for (const TListRow& row : aTable.Rows)
        if (row.Kind == lrkData && row.CompetitorID != 0 && (ids.isEmpty() || ids.last() != row.CompetitorID))
            ids << row.CompetitorID;
    return ids;
}

// The texts of one column over the competitor rows.
QStringList ColumnTexts(const TListTable& aTable, int aColumn)
{
    // Takes every data row that has a competitor, so a split-times competitor contributes two
    // texts, one from each of its rows. A cell with no text at all gives "~", the same mark Dump
    // prints.
    QStringList texts;
    for (const TListRow& row : aTable.Rows)
        if (row.Kind == lrkData && row.CompetitorID != 0)
            texts << aTable.Text(row.Cells[std::size_t(aColumn)]).value_or(QStringLiteral("~"));
    return texts;
}

// The list is taken by value, so the caller's order is kept; sorting is used where tied rows may
// stand in either order and only the set of IDs is checked.
QList<int> Sorted(QList<int> aIDs)
{
    std::sort(aIDs.begin(), aIDs.end());
    return aIDs;
}

// Gives one text per row of the table: the kind's name, plus ":" and the title when the row has
// one, e.g. "club:Beta IF" or just "line".
QStringList Kinds(const TListTable& aTable)
{
    // Indexed by row.Kind, so the order of the names must follow the values of the row kinds,
    // starting with lrkData at 0; a kind past the eighth would read outside the array.
    static const char* const names[]
        = { "data", "blank", "club", "class", "total", "line", "codes", "course" };
    QStringList kinds;
    for (const TListRow& row : aTable.Rows)
        kinds << QString::fromLatin1(names[row.Kind]) + (row.Title ? u':' + *row.Title : QString());
    return kinds;
}

// The organiser's choice for a list and stage: every group is in but the unticked ones.
void Untick(TReportType aType, int aStage, const QList<int>& aUnticked)
{
    // The selection memory keeps the unticked IDs, not the ticked ones, so any group missing from
    // the list counts as selected.
    ReportSelections.GetSelectionItem(aType, aStage).ListOfUncheckedIDs = aUnticked;
    // Without this flag the list ignores ListOfUncheckedIDs and shows every group, as
    // SelectedGroupsOnly checks by clearing it again.
    ReportSelections.GetSelectionItem(aType, aStage).UserHasSetSelection = true;
}

} // namespace

// Every list of stage 1, and the overall lists, the prize-giving check and the course count of
// stage 2, as the catalogue defines them. Worth reading with the fixture: ties share "1." and the
// next is "3."; a finish type 1 still without a time stands after the timed runners (Firebird would
// put it first); a not-classified runner shows "nc"; the empty class is counted 0, 0 and the course
// of stage 3 never; a missed control shows "----" and then no positions; three equal first legs are
// all "(1)" and marked and the next is "(4)"; an unsynchronised control shows "----" without
// positions; a voided leg's control code has a "*"; runners equal in the whole order of a results
// list (no time, not OK) stand in the order of their IDs.
TEST_F(ThreeStages, GoldenLists)
{
    // One expected list: the report type and stage passed to db.List, and the exact text Dump must
    // give for them.
    struct Golden
    {
        // The predefined list to generate, also printed as a number in the failure trace.
        TReportType Type;
        int Stage;
        // Lines of the Dump: the title, the columns with ">" for right and "<" for left alignment,
        // then one line per row with "data #ID:" for a competitor's row; "~" stands for a cell
        // without text, and stars around a text mark a marked cell.
        const char* Text;
    };
    // Of the twenty goldens, nineteen are stage 1 or stage 2 lists; stage 2 checks that the
    // overall times add up, e.g. Dahl 31:00 + 18:20 = 49:20.
    const Golden goldens[] = {
        { rtCompetitorsByName, 1,
            R"golden(title: Competitors by name
columns: No.> | St. No.> | Chip No.> | Name< | Class< | Club< | Country<
data #10: 1. | 201 |  | Ask Ingrid | D21 | BET | SWE
data #11: 2. | 202 |  | Bakke Liv | D21 | ALP | NOR
data #9: 3. | 109 |  | Berg Ivar | H21 | ALP | NOR
data #3: 4. | 103 | 5003 | Dahl Erik | H21 | ALP | NOR
data #7: 5. | 107 |  | Eide Nils | H21 | BET | SWE
data #12: 6. | 203 |  | Foss Mari | D21 | BET | SWE
data #1: 7. | 101 | 5001 | Hansen Ola | H21 | ALP | NOR
data #13: 8. | 204 |  | Hauge Siri | D21 | ALP | NOR
data #14: 9. | 205 |  | Lie Tone | D21 |  |
data #4: 10. |  |  | Moen Jon | H21 |  |
data #15: 11. | 301 |  | Nes Bjorn | Open | ALP | NOR
data #2: 12. | 102 | 5002 | Olsen Per | H21 | BET | SWE
data #5: 13. | 105 |  | Strand Lars | H21 | BET | SWE
data #6: 14. | 106 |  | Vik Tor | H21 | ALP | NOR
)golden" },
        { rtCompetitorsByClubs, 1,
            R"golden(title: Competitors by clubs
columns: No.> | No.> | St. No.> | Chip No.> | Name< | Class< | Club< | Country<
club "No club/Individual"
data #14: 1. | 1. | 205 |  | Lie Tone | D21 |  |
data #4: 2. | 2. |  |  | Moen Jon | H21 |  |
line
club "Alpha OK"
data #11: 1. | 3. | 202 |  | Bakke Liv | D21 | ALP | NOR
data #9: 2. | 4. | 109 |  | Berg Ivar | H21 | ALP | NOR
data #3: 3. | 5. | 103 | 5003 | Dahl Erik | H21 | ALP | NOR
data #1: 4. | 6. | 101 | 5001 | Hansen Ola | H21 | ALP | NOR
data #13: 5. | 7. | 204 |  | Hauge Siri | D21 | ALP | NOR
data #15: 6. | 8. | 301 |  | Nes Bjorn | Open | ALP | NOR
data #6: 7. | 9. | 106 |  | Vik Tor | H21 | ALP | NOR
line
club "Beta IF"
data #10: 1. | 10. | 201 |  | Ask Ingrid | D21 | BET | SWE
data #7: 2. | 11. | 107 |  | Eide Nils | H21 | BET | SWE
data #12: 3. | 12. | 203 |  | Foss Mari | D21 | BET | SWE
data #2: 4. | 13. | 102 | 5002 | Olsen Per | H21 | BET | SWE
data #5: 5. | 14. | 105 |  | Strand Lars | H21 | BET | SWE
)golden" },
        { rtCompetitorsByClasses, 1,
            R"golden(title: Competitors by classes
columns: No.> | St. No.> | Chip No.> | Name< | Class< | Club< | Country<
class "D21     (0m, 0m)"
data #10: 1. | 201 |  | Ask Ingrid | D21 | BET | SWE
data #11: 2. | 202 |  | Bakke Liv | D21 | ALP | NOR
data #12: 3. | 203 |  | Foss Mari | D21 | BET | SWE
data #13: 4. | 204 |  | Hauge Siri | D21 | ALP | NOR
data #14: 5. | 205 |  | Lie Tone | D21 |  |
line
class "H21     (5200m, 180m)"
data #9: 1. | 109 |  | Berg Ivar | H21 | ALP | NOR
data #3: 2. | 103 | 5003 | Dahl Erik | H21 | ALP | NOR
data #7: 3. | 107 |  | Eide Nils | H21 | BET | SWE
data #1: 4. | 101 | 5001 | Hansen Ola | H21 | ALP | NOR
data #4: 5. |  |  | Moen Jon | H21 |  |
data #2: 6. | 102 | 5002 | Olsen Per | H21 | BET | SWE
data #5: 7. | 105 |  | Strand Lars | H21 | BET | SWE
data #6: 8. | 106 |  | Vik Tor | H21 | ALP | NOR
data #8: 9. | 108 |  |  | H21 |  |
line
class "Open"
data #15: 1. | 301 |  | Nes Bjorn | Open | ALP | NOR
)golden" },
        { rtStartListByTime, 1,
            R"golden(title: Start list by time (stage 1 - Sprint)
columns: No.> | St. No.> | Chip No.> | Name< | Class< | Club< | Country< | Start 1>
data #4: 1. |  |  | Moen Jon | H21 |  |  |
data #15: 2. | 301 |  | Nes Bjorn | Open | ALP | NOR |
line
data #1: 3. | 101 | 5001 | Hansen Ola | H21 | ALP | NOR | 10:00:00
data #10: 4. | 201 |  | Ask Ingrid | D21 | BET | SWE | 10:00:00
line
data #2: 5. | 102 | 5002 | Olsen Per | H21 | BET | SWE | 10:01:00
data #11: 6. | 202 |  | Bakke Liv | D21 | ALP | NOR | 10:01:00
line
data #3: 7. | 103 | 5003 | Dahl Erik | H21 | ALP | NOR | 10:02:00
data #12: 8. | 203 |  | Foss Mari | D21 | BET | SWE | 10:02:00
line
data #5: 9. | 105 |  | Strand Lars | H21 | BET | SWE | 10:03:00
data #13: 10. | 204 |  | Hauge Siri | D21 | ALP | NOR | 10:03:00
line
data #6: 11. | 106 |  | Vik Tor | H21 | ALP | NOR | 10:04:00
data #14: 12. | 205 |  | Lie Tone | D21 |  |  | 10:04:00
line
data #7: 13. | 107 |  | Eide Nils | H21 | BET | SWE | 10:05:00
line
data #9: 14. | 109 |  | Berg Ivar | H21 | ALP | NOR | 10:07:00
)golden" },
        { rtStartListByClubs, 1,
            R"golden(title: Start list by clubs (stage 1 - Sprint)
columns: No.> | St. No.> | Chip No.> | Name< | Class< | Club< | Country< | Start 1>
club "No club/Individual"
data #4: 1. |  |  | Moen Jon | H21 |  |  |
data #14: 2. | 205 |  | Lie Tone | D21 |  |  | 10:04:00
line
club "Alpha OK"
data #15: 1. | 301 |  | Nes Bjorn | Open | ALP | NOR |
data #1: 2. | 101 | 5001 | Hansen Ola | H21 | ALP | NOR | 10:00:00
data #11: 3. | 202 |  | Bakke Liv | D21 | ALP | NOR | 10:01:00
data #3: 4. | 103 | 5003 | Dahl Erik | H21 | ALP | NOR | 10:02:00
data #13: 5. | 204 |  | Hauge Siri | D21 | ALP | NOR | 10:03:00
data #6: 6. | 106 |  | Vik Tor | H21 | ALP | NOR | 10:04:00
data #9: 7. | 109 |  | Berg Ivar | H21 | ALP | NOR | 10:07:00
line
club "Beta IF"
data #10: 1. | 201 |  | Ask Ingrid | D21 | BET | SWE | 10:00:00
data #2: 2. | 102 | 5002 | Olsen Per | H21 | BET | SWE | 10:01:00
data #12: 3. | 203 |  | Foss Mari | D21 | BET | SWE | 10:02:00
data #5: 4. | 105 |  | Strand Lars | H21 | BET | SWE | 10:03:00
data #7: 5. | 107 |  | Eide Nils | H21 | BET | SWE | 10:05:00
)golden" },
        { rtStartListByClasses, 1,
            R"golden(title: Start list by classes (stage 1 - Sprint)
columns: No.> | St. No.> | Chip No.> | Name< | Class< | Club< | Country< | Start 1>
class "D21     (0m, 0m)"
data #10: 1. | 201 |  | Ask Ingrid | D21 | BET | SWE | 10:00:00
data #11: 2. | 202 |  | Bakke Liv | D21 | ALP | NOR | 10:01:00
data #12: 3. | 203 |  | Foss Mari | D21 | BET | SWE | 10:02:00
data #13: 4. | 204 |  | Hauge Siri | D21 | ALP | NOR | 10:03:00
data #14: 5. | 205 |  | Lie Tone | D21 |  |  | 10:04:00
line
class "H21     (5200m, 180m)"
data #4: 1. |  |  | Moen Jon | H21 |  |  |
data #1: 2. | 101 | 5001 | Hansen Ola | H21 | ALP | NOR | 10:00:00
data #2: 3. | 102 | 5002 | Olsen Per | H21 | BET | SWE | 10:01:00
data #3: 4. | 103 | 5003 | Dahl Erik | H21 | ALP | NOR | 10:02:00
data #5: 5. | 105 |  | Strand Lars | H21 | BET | SWE | 10:03:00
data #6: 6. | 106 |  | Vik Tor | H21 | ALP | NOR | 10:04:00
data #7: 7. | 107 |  | Eide Nils | H21 | BET | SWE | 10:05:00
data #9: 8. | 109 |  | Berg Ivar | H21 | ALP | NOR | 10:07:00
line
class "Open"
data #15: 1. | 301 |  | Nes Bjorn | Open | ALP | NOR |
)golden" },
        { rtOneStageResults, 1,
            R"golden(title: Results (stage 1 - Sprint)
columns: Pos.> | St. No.> | Name< | Class< | Club< | Country< | Time 1> | Time+>
class "D21     (0m, 0m)"
data #14: 1. | 205 | Lie Tone | D21 |  |  | 33:20 |
data #10:  | 201 | Ask Ingrid | D21 | BET | SWE | disq |
data #11:  | 202 | Bakke Liv | D21 | ALP | NOR | dns |
line
class "H21     (5200m, 180m)"
data #1: 1. | 101 | Hansen Ola | H21 | ALP | NOR | 30:00 |
data #2: 1. | 102 | Olsen Per | H21 | BET | SWE | 30:00 | +00:00
data #3: 3. | 103 | Dahl Erik | H21 | ALP | NOR | 31:00 | +01:00
data #9: 4. | 109 | Berg Ivar | H21 | ALP | NOR | 33:20 | +03:20
data #6:  | 106 | Vik Tor | H21 | ALP | NOR |  |
data #5:  | 105 | Strand Lars | H21 | BET | SWE | mp |
data #4:  |  | Moen Jon | H21 |  |  | dnf |
line
class "Open"
data #15: 1. | 301 | Nes Bjorn | Open | ALP | NOR | 35:00 |
)golden" },
        { rtAllStagesResultsUnofficial, 1,
            R"golden(title: Overall results after stage 1
columns: Pos.> | St. No.> | Name< | Class< | Club< | Country< | Time 1> | < | Time> | Time+>
class "D21     (0m, 0m)"
data #14: 1. | 205 | Lie Tone | D21 |  |  | 33:20 | (1) | 33:20 |
data #10:  | 201 | Ask Ingrid | D21 | BET | SWE | disq |  | disq |
data #11:  | 202 | Bakke Liv | D21 | ALP | NOR | dns |  | disq |
line
class "H21     (5200m, 180m)"
data #1: 1. | 101 | Hansen Ola | H21 | ALP | NOR | 30:00 | (1) | 30:00 |
data #2: 1. | 102 | Olsen Per | H21 | BET | SWE | 30:00 | (1) | 30:00 | +00:00
data #3: 3. | 103 | Dahl Erik | H21 | ALP | NOR | 31:00 | (3) | 31:00 | +01:00
data #9: 4. | 109 | Berg Ivar | H21 | ALP | NOR | 33:20 | (4) | 33:20 | +03:20
data #6:  | 106 | Vik Tor | H21 | ALP | NOR |  |  | disq |
data #7:  | 107 | Eide Nils | H21 | BET | SWE | 28:20 | nc | disq |
data #5:  | 105 | Strand Lars | H21 | BET | SWE | mp |  | disq |
data #4:  |  | Moen Jon | H21 |  |  | dnf |  | disq |
line
class "Open"
data #15: 1. | 301 | Nes Bjorn | Open | ALP | NOR | 35:00 | (1) | 35:00 |
)golden" },
        { rtNumberOfCompetitorsInCategories, 1,
            R"golden(title: Competitors in classes
columns: No.> | Class< | Competitors> | Vacants> | Total>
data: 1. | D21 | 4 | 0 | 4
data: 2. | H21 | 8 | 1 | 9
data: 3. | H50 | 0 | 0 | 0
data: 4. | Open | 1 | 0 | 1
blank
total:  | Total | 13 | 1 | 14
)golden" },
        { rtNumberOfCompetitorsInCourses, 1,
            R"golden(title: Competitors in courses
columns: No.> | Course< | Competitors> | Vacants> | Total>
data: 1. | A | 7 | 1 | 8
data: 2. | B | 4 | 0 | 4
data: 3. | C | 1 | 0 | 1
blank
total:  | Total | 12 | 1 | 13
)golden" },
        { rtNumberOfCompetitorsInClubs, 1,
            R"golden(title: Competitors in clubs
columns: No.> | Club< | Competitors> | Vacants> | Total>
data: 1. | No club | 2 | 1 | 3
data: 2. | Alpha OK | 7 | 0 | 7
data: 3. | Beta IF | 5 | 0 | 5
blank
total:  | Total | 14 | 1 | 15
)golden" },
        { rtSplitTimes, 1,
            R"golden(title: Split times (stage 1 - Sprint)
columns: Pos.> | St. No.> | Name< | Time 1> | 1.> | > | 2.> | > | 3.> | > | 4.> | > | 5.> | > | 6.> | > | 7.> | > | 8.> | > | 9.> | > | 10.> | >
class "D21     (0m, 0m)"
codes: ~ | ~ | ~ | ~ | 1-41 | ~ | 2-42 | ~ | F | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #14: 1. | 205 | Lie Tone | 33:20 | 10:14:00 | (2) | ---- |  | *10:37:20* | *(1)* | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #14: ~ | ~ | ~ | ~ | 10:00 | (2) | ---- |  | *23:20* | *(1)* | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #10:  | 201 | Ask Ingrid | disq | *10:06:40* | *(1)* | ---- |  | 10:38:20 | (2) | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #10: ~ | ~ | ~ | ~ | *06:40* | *(1)* | ---- |  | 31:40 | (2) | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
line
class "H21     (5200m, 180m)"
codes: ~ | ~ | ~ | ~ | 1-31 | ~ | 2-32 | ~ | *3-33 | ~ | F | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #1: 1. | 101 | Hansen Ola | 30:00 | *10:05:00* | *(1)* | *10:15:00* | *(1)* | *10:25:00* | *(1)* | *10:30:00* | *(1)* | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #1: ~ | ~ | ~ | ~ | *05:00* | *(1)* | 10:00 | (2) | 10:00 | (2) | *05:00* | *(1)* | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #2: 1. | 102 | Olsen Per | 30:00 | 10:07:00 | (4) | *10:16:00* | *(1)* | *10:26:00* | *(1)* | *10:31:00* | *(1)* | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #2: ~ | ~ | ~ | ~ | 06:00 | (4) | *09:00* | *(1)* | 10:00 | (2) | *05:00* | *(1)* | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #3: 3. | 103 | Dahl Erik | 31:00 | *10:07:00* | *(1)* | ---- |  | 10:26:40 |  | 10:33:00 |  | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #3: ~ | ~ | ~ | ~ | *05:00* | *(1)* | ---- |  |  |  | 06:20 | (3) | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #9: 4. | 109 | Berg Ivar | 33:20 | *10:12:00* | *(1)* | 10:31:40 | (3) | 10:40:20 | (3) | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #9: ~ | ~ | ~ | ~ | *05:00* | *(1)* | 19:40 | (3) | *08:40* | *(1)* | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #6:  | 106 | Vik Tor |  | ---- |  | ---- |  | ---- |  | ---- |  | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #6: ~ | ~ | ~ | ~ | ---- |  | ---- |  | ---- |  | ---- |  | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #5:  | 105 | Strand Lars | mp | ---- |  | ---- |  | ---- |  | ---- |  | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #5: ~ | ~ | ~ | ~ | ---- |  | ---- |  | ---- |  | ---- |  | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #4:  |  | Moen Jon | dnf |  |  | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #4: ~ | ~ | ~ | ~ |  |  | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
line
class "Open"
codes: ~ | ~ | ~ | ~ | F | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #15: 1. | 301 | Nes Bjorn | 35:00 |  |  | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #15: ~ | ~ | ~ | ~ |  |  | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
)golden" },
        { rtOneStageCourseResults, 1,
            R"golden(title: Results by courses (stage 1 - Sprint)
columns: Pos.> | St. No.> | Name< | Class< | Course< | Club< | Country< | Time 1> | Time+>
course ""
data #15: 1. | 301 | Nes Bjorn | Open |  | ALP | NOR | 35:00 |
line
course "A     (5200m, 180m)"
data #1: 1. | 101 | Hansen Ola | H21 | A | ALP | NOR | 30:00 |
data #2: 1. | 102 | Olsen Per | H21 | A | BET | SWE | 30:00 | +00:00
data #3: 3. | 103 | Dahl Erik | H21 | A | ALP | NOR | 31:00 | +01:00
data #6:  | 106 | Vik Tor | H21 | A | ALP | NOR |  |
data #5:  | 105 | Strand Lars | H21 | A | BET | SWE | mp |
data #4:  |  | Moen Jon | H21 | A |  |  | dnf |
line
course "B     (0m, 0m)"
data #14: 1. | 205 | Lie Tone | D21 | B |  |  | 33:20 |
data #10:  | 201 | Ask Ingrid | D21 | B | BET | SWE | disq |
data #11:  | 202 | Bakke Liv | D21 | B | ALP | NOR | dns |
data #12:  | 203 | Foss Mari | D21 | B | BET | SWE |  |
data #13:  | 204 | Hauge Siri | D21 | B | ALP | NOR |  |
line
course "C     (2500m, 60m)"
data #9: 1. | 109 | Berg Ivar | H21 | C | ALP | NOR | 33:20 |
)golden" },
        { rtCompetitorsByCourses, 1,
            R"golden(title: Competitors by courses (stage 1 - Sprint)
columns: No.> | St. No.> | Chip No.> | Name< | Class< | Course< | Club< | Country<
course ""
data #15: 1. | 301 |  | Nes Bjorn | Open |  | ALP | NOR
line
course "A     (5200m, 180m)"
data #3: 1. | 103 | 5003 | Dahl Erik | H21 | A | ALP | NOR
data #7: 2. | 107 |  | Eide Nils | H21 | A | BET | SWE
data #1: 3. | 101 | 5001 | Hansen Ola | H21 | A | ALP | NOR
data #4: 4. |  |  | Moen Jon | H21 | A |  |
data #2: 5. | 102 | 5002 | Olsen Per | H21 | A | BET | SWE
data #5: 6. | 105 |  | Strand Lars | H21 | A | BET | SWE
data #6: 7. | 106 |  | Vik Tor | H21 | A | ALP | NOR
data #8: 8. | 108 |  |  | H21 | A |  |
line
course "B     (0m, 0m)"
data #10: 1. | 201 |  | Ask Ingrid | D21 | B | BET | SWE
data #11: 2. | 202 |  | Bakke Liv | D21 | B | ALP | NOR
data #12: 3. | 203 |  | Foss Mari | D21 | B | BET | SWE
data #13: 4. | 204 |  | Hauge Siri | D21 | B | ALP | NOR
data #14: 5. | 205 |  | Lie Tone | D21 | B |  |
line
course "C     (2500m, 60m)"
data #9: 1. | 109 |  | Berg Ivar | H21 | C | ALP | NOR
)golden" },
        { rtStartListByCourses, 1,
            R"golden(title: Start list by courses (stage1 - Sprint)
columns: No.> | St. No.> | Chip No.> | Name< | Class< | Course< | Club< | Country< | Start 1>
course ""
data #15: 1. | 301 |  | Nes Bjorn | Open |  | ALP | NOR |
line
course "A     (5200m, 180m)"
data #4: 1. |  |  | Moen Jon | H21 | A |  |  |
data #1: 2. | 101 | 5001 | Hansen Ola | H21 | A | ALP | NOR | 10:00:00
data #2: 3. | 102 | 5002 | Olsen Per | H21 | A | BET | SWE | 10:01:00
data #3: 4. | 103 | 5003 | Dahl Erik | H21 | A | ALP | NOR | 10:02:00
data #5: 5. | 105 |  | Strand Lars | H21 | A | BET | SWE | 10:03:00
data #6: 6. | 106 |  | Vik Tor | H21 | A | ALP | NOR | 10:04:00
data #7: 7. | 107 |  | Eide Nils | H21 | A | BET | SWE | 10:05:00
line
course "B     (0m, 0m)"
data #10: 1. | 201 |  | Ask Ingrid | D21 | B | BET | SWE | 10:00:00
data #11: 2. | 202 |  | Bakke Liv | D21 | B | ALP | NOR | 10:01:00
data #12: 3. | 203 |  | Foss Mari | D21 | B | BET | SWE | 10:02:00
data #13: 4. | 204 |  | Hauge Siri | D21 | B | ALP | NOR | 10:03:00
data #14: 5. | 205 |  | Lie Tone | D21 | B |  |  | 10:04:00
line
course "C     (2500m, 60m)"
data #9: 1. | 109 |  | Berg Ivar | H21 | C | ALP | NOR | 10:07:00
)golden" },
        { rtSplitTimesByCourses, 1,
            R"golden(title: Split times by courses (stage1 - Sprint)
columns: Pos.> | St. No.> | Name< | Class< | Time 1> | 1.> | > | 2.> | > | 3.> | > | 4.> | > | 5.> | > | 6.> | > | 7.> | > | 8.> | > | 9.> | > | 10.> | >
course ""
codes: ~ | ~ | ~ | ~ | ~ | F | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #15: 1. | 301 | Nes Bjorn | Open | 35:00 |  |  | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #15: ~ | ~ | ~ | ~ | ~ |  |  | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
line
course "A     (5200m, 180m)"
codes: ~ | ~ | ~ | ~ | ~ | 1-31 | ~ | 2-32 | ~ | *3-33 | ~ | F | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #1: 1. | 101 | Hansen Ola | H21 | 30:00 | *10:05:00* | *(1)* | *10:15:00* | *(1)* | *10:25:00* | *(1)* | *10:30:00* | *(1)* | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #1: ~ | ~ | ~ | ~ | ~ | *05:00* | *(1)* | 10:00 | (2) | *10:00* | *(1)* | *05:00* | *(1)* | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #2: 1. | 102 | Olsen Per | H21 | 30:00 | 10:07:00 | (3) | *10:16:00* | *(1)* | *10:26:00* | *(1)* | *10:31:00* | *(1)* | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #2: ~ | ~ | ~ | ~ | ~ | 06:00 | (3) | *09:00* | *(1)* | *10:00* | *(1)* | *05:00* | *(1)* | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #3: 3. | 103 | Dahl Erik | H21 | 31:00 | *10:07:00* | *(1)* | ---- |  | 10:26:40 |  | 10:33:00 |  | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #3: ~ | ~ | ~ | ~ | ~ | *05:00* | *(1)* | ---- |  |  |  | 06:20 | (3) | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #6:  | 106 | Vik Tor | H21 |  | ---- |  | ---- |  | ---- |  | ---- |  | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #6: ~ | ~ | ~ | ~ | ~ | ---- |  | ---- |  | ---- |  | ---- |  | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #5:  | 105 | Strand Lars | H21 | mp | ---- |  | ---- |  | ---- |  | ---- |  | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #5: ~ | ~ | ~ | ~ | ~ | ---- |  | ---- |  | ---- |  | ---- |  | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #4:  |  | Moen Jon | H21 | dnf |  |  | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #4: ~ | ~ | ~ | ~ | ~ |  |  | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
line
course "B     (0m, 0m)"
codes: ~ | ~ | ~ | ~ | ~ | 1-41 | ~ | 2-42 | ~ | F | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #14: 1. | 205 | Lie Tone | D21 | 33:20 | 10:14:00 | (2) | ---- |  | *10:37:20* | *(1)* | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #14: ~ | ~ | ~ | ~ | ~ | 10:00 | (2) | ---- |  | *23:20* | *(1)* | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #10:  | 201 | Ask Ingrid | D21 | disq | *10:06:40* | *(1)* | ---- |  | 10:38:20 | (2) | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #10: ~ | ~ | ~ | ~ | ~ | *06:40* | *(1)* | ---- |  | 31:40 | (2) | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
line
course "C     (2500m, 60m)"
codes: ~ | ~ | ~ | ~ | ~ | 1-31 | ~ | 2-33 | ~ | F | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #9: 1. | 109 | Berg Ivar | H21 | 33:20 | *10:12:00* | *(1)* | *10:31:40* | *(1)* | *10:40:20* | *(1)* | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #9: ~ | ~ | ~ | ~ | ~ | *05:00* | *(1)* | *19:40* | *(1)* | *08:40* | *(1)* | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
)golden" },
        { rtMissingRunners, 1,
            R"golden(title: Missing competitors
columns: No.> | St. No.> | Chip No.> | Name< | Class< | Club< | Country< | Start 1>
data #12: 1. | 203 |  | Foss Mari | D21 | BET | SWE | 10:02:00
)golden" },
        { rtCompetitorsStatistics, 1,
            R"golden(title: Statistics
columns: Type> | Competitors>
data: All | 14
data: Should start | 13
data: Not starting | 1
data: Wrong contol | 1
data: Did not start | 1
data: Did not finish | 1
data: Disqualified | 1
data: Not classified | 1
data: Waiting to finish | 1
data: Finished | 8
)golden" },
        { rtAllStagesResultsOfficial, 1,
            R"golden(title: Overall results after stage 1
columns: Pos.> | St. No.> | Name< | Class< | Club< | Country< | Time 1> | < | Time> | Time+>
class "D21     (0m, 0m)"
data #14: 1. | 205 | Lie Tone | D21 |  |  | 33:20 | (1) | 33:20 |
data #10:  | 201 | Ask Ingrid | D21 | BET | SWE | disq |  | disq |
data #11:  | 202 | Bakke Liv | D21 | ALP | NOR | dns |  | disq |
data #12:  | 203 | Foss Mari | D21 | BET | SWE |  |  | disq |
data #13:  | 204 | Hauge Siri | D21 | ALP | NOR |  |  | disq |
line
class "H21     (5200m, 180m)"
data #1: 1. | 101 | Hansen Ola | H21 | ALP | NOR | 30:00 | (1) | 30:00 |
data #2: 1. | 102 | Olsen Per | H21 | BET | SWE | 30:00 | (1) | 30:00 | +00:00
data #3: 3. | 103 | Dahl Erik | H21 | ALP | NOR | 31:00 | (3) | 31:00 | +01:00
data #9: 4. | 109 | Berg Ivar | H21 | ALP | NOR | 33:20 | (4) | 33:20 | +03:20
data #6:  | 106 | Vik Tor | H21 | ALP | NOR |  |  | disq |
data #7:  | 107 | Eide Nils | H21 | BET | SWE | 28:20 | nc | disq |
data #5:  | 105 | Strand Lars | H21 | BET | SWE | mp |  | disq |
data #4:  |  | Moen Jon | H21 |  |  | dnf |  | disq |
line
class "Open"
data #15: 1. | 301 | Nes Bjorn | Open | ALP | NOR | 35:00 | (1) | 35:00 |
)golden" },
        { rtPrizeGivingCeremony, 1,
            R"golden(title: Check prize giving ceremony
columns: St. No.> | Name< | Class< | Club< | Country< | Reason<
class "D21     (0m, 0m)"
data #12: 203 | Foss Mari | D21 | BET | SWE | Only 1 ranked competitor(s)
)golden" },
        { rtAllStagesResultsUnofficial, 2,
            R"golden(title: Overall results after stage 2
columns: Pos.> | St. No.> | Name< | Class< | Club< | Country< | Time 1> | < | Time 2> | < | Time> | Time+>
class "H21     (4000m, 100m)"
data #3: 1. | 103 | Dahl Erik | H21 | ALP | NOR | 31:00 | (3) | 18:20 | (1) | 49:20 |
data #1: 2. | 101 | Hansen Ola | H21 | ALP | NOR | 30:00 | (1) | 20:00 | (2) | 50:00 | +00:40
data #2: 3. | 102 | Olsen Per | H21 | BET | SWE | 30:00 | (1) | 21:40 | (4) | 51:40 | +02:20
data #6:  | 106 | Vik Tor | H21 | ALP | NOR |  |  | 20:50 | (3) | disq |
data #4:  |  | Moen Jon | H21 |  |  | dnf |  |  |  | disq |
)golden" },
        { rtAllStagesResultsOfficial, 2,
            R"golden(title: Overall results after stage 2
columns: Pos.> | St. No.> | Name< | Class< | Club< | Country< | Time 1> | < | Time 2> | < | Time> | Time+>
class "D21     (3000m, 90m)"
data #14:  | 205 | Lie Tone | D21 |  |  | 33:20 | (1) |  |  | disq |
data #10:  | 201 | Ask Ingrid | D21 | BET | SWE | disq |  |  |  | disq |
data #11:  | 202 | Bakke Liv | D21 | ALP | NOR | dns |  |  |  | disq |
data #12:  | 203 | Foss Mari | D21 | BET | SWE |  |  |  |  | disq |
data #13:  | 204 | Hauge Siri | D21 | ALP | NOR |  |  |  |  | disq |
line
class "H21     (4000m, 100m)"
data #3: 1. | 103 | Dahl Erik | H21 | ALP | NOR | 31:00 | (3) | 18:20 | (1) | 49:20 |
data #1: 2. | 101 | Hansen Ola | H21 | ALP | NOR | 30:00 | (1) | 20:00 | (2) | 50:00 | +00:40
data #2: 3. | 102 | Olsen Per | H21 | BET | SWE | 30:00 | (1) | 21:40 | (4) | 51:40 | +02:20
data #6:  | 106 | Vik Tor | H21 | ALP | NOR |  |  | 20:50 | (3) | disq |
data #9:  | 109 | Berg Ivar | H21 | ALP | NOR | 33:20 | (4) |  |  | disq |
data #7:  | 107 | Eide Nils | H21 | BET | SWE | 28:20 | nc |  |  | disq |
data #4:  |  | Moen Jon | H21 |  |  | dnf |  |  |  | disq |
data #5:  | 105 | Strand Lars | H21 | BET | SWE | mp |  |  |  | disq |
line
class "Open"
data #15:  | 301 | Nes Bjorn | Open | ALP | NOR | 35:00 | (1) |  |  | disq |
)golden" },
        { rtPrizeGivingCeremony, 2,
            R"golden(title: Check prize giving ceremony
columns: St. No.> | Name< | Class< | Club< | Country< | Reason<
class "D21     (3000m, 90m)"
data #14: 205 | Lie Tone | D21 |  |  | Only 0 ranked competitor(s)
line
class "H21     (4000m, 100m)"
data #9: 109 | Berg Ivar | H21 | ALP | NOR | 18:20
line
class "Open"
data #15: 301 | Nes Bjorn | Open | ALP | NOR | Only 0 ranked competitor(s)
)golden" },
        { rtNumberOfCompetitorsInCourses, 2,
            R"golden(title: Competitors in courses
columns: No.> | Course< | Competitors> | Vacants> | Total>
data: 1. | A2 | 7 | 1 | 8
data: 2. | B2 | 5 | 0 | 5
blank
total:  | Total | 12 | 1 | 13
)golden" },
    };
    // Each golden is checked with EXPECT, not ASSERT, so one wrong list does not hide the others.
    for (const Golden& golden : goldens) {
        // The trace prints the report type as its number and the stage, so a failure names the
        // list it comes from.
        SCOPED_TRACE(QStringLiteral("list %1, stage %2").arg(golden.Type).arg(golden.Stage).toStdString());
        // Compared as std::string so that gtest prints both texts in full when they differ.
        EXPECT_EQ(db.List(golden.Type, golden.Stage).Dump().toStdString(), golden.Text);
    }
}

// Checks the metadata of a generated table: its title, competition name, stage, report type, the
// page option, and the type, stage and alignment of its columns.
TEST_F(ThreeStages, TableCarriesTitleColumnsAndPageOptions)
{
    // Changes the predefined report itself, which db.List then uses; the table must carry the
    // option for the page layout.
    PredefinedReports[rtStartListByClasses]->SeparatePages = true;
    // Generated from the fixture for stage 1; the title gets the stage number and name.
    const TListTable table = db.List(rtStartListByClasses, 1);
    EXPECT_EQ(table.Title, "Start list by classes (stage 1 - Sprint)");
    EXPECT_EQ(table.CompetitionName, "Fjord Cup");
    EXPECT_EQ(table.Stage, 1);
    EXPECT_EQ(table.ReportType, rtStartListByClasses);
    EXPECT_TRUE(table.SeparatePages);
    ASSERT_EQ(table.Columns.size(), 8u); // the hidden report columns get none
    // Column 7 is the last of the eight, "Start 1", and comes from the stage-1 start-time column
    // of the report.
    EXPECT_EQ(table.Columns[7].ReportColumn.ColumnType, rcStartTimes);
    EXPECT_EQ(table.Columns[7].ReportColumn.Stage, 1);
    // Times are right-justified, matching the ">" after "Start 1" in the golden; the name column
    // is left-justified.
    EXPECT_EQ(table.Columns[7].Alignment, TAlignment::taRightJustify);
    EXPECT_EQ(table.Columns[3].Alignment, TAlignment::taLeftJustify);

    // All stages: one start column per stage, titled with its number.
    PredefinedReports[rtStartListByClasses]->AllStagesValue = true;
    // Stage 2 with all stages gives the seven common columns, then one start column per stage, 7 +
    // 2 = 9.
    const TListTable all = db.List(rtStartListByClasses, 2);
    ASSERT_EQ(all.Columns.size(), 9u);
    EXPECT_EQ(all.Columns[7].Title, "Start 1");
    EXPECT_EQ(all.Columns[8].Title, "Start 2");
    // With all stages the class titles carry no course length.
    EXPECT_EQ(Kinds(all).first(), "class:D21");
}

// Checks how ShowFirstNRunners cuts the result lists: it counts places, not rows.
TEST_F(ThreeStages, FirstNKeepsTiesAndTheGroupTitles)
{
    // These five lists are the ones that place runners; each gets the same limit of three.
    for (const TReportType type : { rtOneStageResults, rtOneStageCourseResults, rtAllStagesResultsOfficial,
             rtSplitTimes, rtSplitTimesByCourses }) {
        PredefinedReports[type]->ShowFirstNRunners = 3;
    }
    // H21: 30:00, 30:00, 31:00, then 33:20 (fourth): the first three only.
    EXPECT_EQ(ListedIDs(db.List(rtOneStageResults, 1)), QList<int>({ 14, 1, 2, 3, 15 }));

    // A tie at place 3 keeps both.
    db.Exec(QStringLiteral("update qrvCompetitor set CompetitionTime1 = 186000 where ID = 9"));
    const TListTable results = db.List(rtOneStageResults, 1);
    // Sorted, because the order of the two tied runners at place 3 is not what is checked here.
    EXPECT_EQ(Sorted(ListedIDs(results)), QList<int>({ 1, 2, 3, 9, 14, 15 }));
    // Column 0 is the place, in list order: Lie, Hansen, Olsen, Dahl and Berg (either order), then
    // Nes.
    EXPECT_EQ(ColumnTexts(results, 0), QStringList({ "1.", "1.", "1.", "3.", "3.", "1." }));
    // The runner with finish type 1 and no time is hidden but does not take the class's title.
    EXPECT_EQ(Kinds(results).filter(QStringLiteral("class:")),
        QStringList({ "class:D21     (0m, 0m)", "class:H21     (5200m, 180m)", "class:Open" }));

    // Course places: Berg runs course C alone.
    EXPECT_EQ(ListedIDs(db.List(rtOneStageCourseResults, 1)), QList<int>({ 15, 1, 2, 3, 14, 9 }));
    // The official overall list cuts like the stage results; it is sorted, so the check does not
    // depend on tie order.
    EXPECT_EQ(Sorted(ListedIDs(db.List(rtAllStagesResultsOfficial, 1))), QList<int>({ 1, 2, 3, 9, 14, 15 }));
    // Each split-times competitor has two rows, which ListedIDs counts once.
    EXPECT_EQ(Sorted(ListedIDs(db.List(rtSplitTimes, 1))), QList<int>({ 1, 2, 3, 9, 14, 15 }));
    // Ordered by courses like rtOneStageCourseResults, so the IDs come in the same order.
    EXPECT_EQ(ListedIDs(db.List(rtSplitTimesByCourses, 1)), QList<int>({ 15, 1, 2, 3, 14, 9 }));

    // Other lists ignore the value.
    PredefinedReports[rtCompetitorsByClasses]->ShowFirstNRunners = 1;
    // 15 includes the vacant place #8, which the golden of this list also shows.
    EXPECT_EQ(ListedIDs(db.List(rtCompetitorsByClasses, 1)).size(), 15);
}

// Checks that only the selected groups are listed, how row numbers run over the gaps, and that
// each stage keeps its own selection.
TEST_F(ThreeStages, SelectedGroupsOnly)
{
    // Clubs: the competitors without a club (0) and Beta IF; counters run on without gaps.
    Untick(rtCompetitorsByClubs, 1, { 1, 3 });
    const TListTable clubs = db.List(rtCompetitorsByClubs, 1);
    EXPECT_EQ(Kinds(clubs).filter(QStringLiteral("club:")),
        QStringList({ "club:No club/Individual", "club:Beta IF" }));
    // Column 1 counts over the whole list: 2 without a club plus 5 of Beta IF gives 1. to 7. with
    // no gap for the left-out club.
    EXPECT_EQ(ColumnTexts(clubs, 1), QStringList({ "1.", "2.", "3.", "4.", "5.", "6.", "7." }));
    // Column 0 starts again at 1. for each club shown.
    EXPECT_EQ(ColumnTexts(clubs, 0), QStringList({ "1.", "2.", "1.", "2.", "3.", "4.", "5." }));
    // Another stage has its own memory: everything.
    EXPECT_EQ(ListedIDs(db.List(rtCompetitorsByClubs, 2)).size(), 14);

    // The start list by time selects by class.
    Untick(rtStartListByTime, 1, { 1, 3, 4 });
    // With classes 1, 3 and 4 unticked only D21 is left, so only competitors 10 to 14 remain, in
    // start order; the time groups themselves are not selected.
    EXPECT_EQ(ListedIDs(db.List(rtStartListByTime, 1)), QList<int>({ 10, 11, 12, 13, 14 }));

    // Courses: 0 selects the competitors without a course of the stage.
    Untick(rtCompetitorsByCourses, 1, { 11, 12 });
    // Unticking courses 11 and 12 leaves Nes, who has no course in stage 1 (0), and Berg on course
    // C.
    EXPECT_EQ(ListedIDs(db.List(rtCompetitorsByCourses, 1)), QList<int>({ 15, 9 }));

    // A selection the organiser has not made yet counts as every group; every group unticked as none.
    ReportSelections.GetSelectionItem(rtCompetitorsByClasses, 1).UserHasSetSelection = false;
    // With the flag cleared, the unticked IDs are ignored and all 15 are listed again.
    EXPECT_EQ(ListedIDs(db.List(rtCompetitorsByClasses, 1)).size(), 15);
    // Every class unticked leaves no row at all, not even a title, line or blank.
    Untick(rtCompetitorsByClasses, 1, { 1, 2, 3, 4 });
    // Rows is empty, but the table still carries its columns and title.
    EXPECT_TRUE(db.List(rtCompetitorsByClasses, 1).Rows.empty());
    // A group the organiser has never seen (made after the choice) is in.
    Untick(rtCompetitorsByClasses, 1, { 1, 3, 4 });
    // The same five D21 competitors as in the start list above.
    EXPECT_EQ(ListedIDs(db.List(rtCompetitorsByClasses, 1)), QList<int>({ 10, 11, 12, 13, 14 }));
}

// Checks that ShowLines switches the separators between groups from lines to blank rows, and that
// the start list by time then has none.
TEST_F(ThreeStages, LinesOrBlankRowsBetweenGroups)
{
    // Changes the predefined report that db.List reads for clubs.
    PredefinedReports[rtCompetitorsByClubs]->ShowLines = false;
    const QStringList kinds = Kinds(db.List(rtCompetitorsByClubs, 1));
    // The separator stands only between groups: no blank comes before the first title.
    EXPECT_EQ(kinds.first(), "club:No club/Individual"); // nothing before the first title
    // Three clubs give two separators, both blank rows now.
    EXPECT_EQ(kinds.filter(QStringLiteral("blank")).size(), 2);
    EXPECT_EQ(kinds.filter(QStringLiteral("line")).size(), 0);
    // The blank stands directly before the next club's title, not after it.
    EXPECT_EQ(kinds[kinds.indexOf(QStringLiteral("club:Alpha OK")) - 1], "blank");

    // The start list by time separates start times, not titled groups.
    PredefinedReports[rtStartListByTime]->ShowLines = false;
    const QStringList times = Kinds(db.List(rtStartListByTime, 1));
    // Without lines, its time groups get no separator at all, unlike the club groups above.
    EXPECT_EQ(times.filter(QStringLiteral("line")).size() + times.filter(QStringLiteral("blank")).size(), 0);
}

// Checks how a vacant place's name cell reads with and without LeaveSpaceForNameValue, and that
// vacant places appear only with ShowVacantsValue.
TEST_F(ThreeStages, LeaveSpaceForTheNameOfAVacantPlace)
{
    // A reference to the predefined report, so each flag change affects the next db.List.
    TReport& classes = *PredefinedReports[rtCompetitorsByClasses];
    classes.LeaveSpaceForNameValue = false;
    // Generated with the flag off, then again with it on; both tables are complete copies.
    const TListTable named = db.List(rtCompetitorsByClasses, 1);
    classes.LeaveSpaceForNameValue = true;
    const TListTable space = db.List(rtCompetitorsByClasses, 1);
    // Joins every cell of the first row of competitor 8 (the vacant place) with "|", using "~" for
    // a cell without text; it gives an empty string when #8 is not listed.
    const auto vacant = [](const TListTable& aTable) {
        for (const TListRow& row : aTable.Rows)
            if (row.CompetitorID == 8) {
                QStringList cells;
                for (const TListCell& cell : row.Cells)
                    cells << aTable.Text(cell).value_or(QStringLiteral("~"));
                return cells.join(u'|');
            }
        return QString();
    };
    // Cell 3 is the name: with the flag off it reads "Vacant"; start number 108 and class H21 are
    // shown either way.
    EXPECT_EQ(vacant(named), "9.|108||Vacant|H21||");
    // With the flag on, the name cell stays empty, so there is room to write a name in.
    EXPECT_EQ(vacant(space), "9.|108|||H21||");

    // Vacant places only with "Show vacants".
    classes.ShowVacantsValue = false;
    // With vacants hidden, #8 is missing, though it is not a group title.
    EXPECT_FALSE(ListedIDs(db.List(rtCompetitorsByClasses, 1)).contains(8));
}

// Checks that time formats, the separator and the words for disqualified and not classified come
// from the environment's settings, not from fixed text.
TEST_F(ThreeStages, TimesAndWordsFromTheSettings)
{
    // A fresh settings object for these two lists only; it goes in an explicit environment rather
    // than the default.
    auto settings = std::make_shared<TSettings>();
    settings->ResultsTimeFormat = stdfRelativeHHMMSS;
    settings->OtherTimeFormat = stdfRelativeMMMSS;
    settings->TimeSeparator = u'.';
    settings->FinishTypeDISQ = QStringLiteral("DSQ");
    settings->NotClassified = QStringLiteral("n.c.");
    // Starts from the test database's default environment, so only the settings differ.
    TListEnvironment environment = TListsDatabase::Environment();
    environment.Settings = settings;

    // The environment is passed explicitly here; the other tests use db.List's default.
    const TListTable overall = db.List(rtAllStagesResultsOfficial, 1, environment);
    // Column indexes in the overall list, from its golden: Time 1 is 6, the stage place "<" is 7,
    // the total Time is 8 and Time+ is 9.
    const int time = 6, position = 7, total = 8, behind = 9;
    // Competitor rows 0 to 4 are D21 (Lie, Ask, Bakke, Foss, Hauge), so 5 and 6 are Hansen and
    // Olsen at 30:00, now with hours and "." as separator.
    EXPECT_EQ(ColumnTexts(overall, time).mid(5, 2), QStringList({ "00.30.00", "00.30.00" }));
    // Rows 5 to 7: the leader Hansen shows no time behind; Olsen is 0 behind and Dahl is 1:00
    // behind in the same format.
    EXPECT_EQ(ColumnTexts(overall, behind).mid(5, 3), QStringList({ "", "+00.00.00", "+00.01.00" }));
    // Row 1 is Ask, shown as "disq" in the golden, now with the configured word.
    EXPECT_EQ(ColumnTexts(overall, 6)[1], "DSQ");
    // Row 10 is Eide: D21 takes rows 0 to 4 and H21 starts with Hansen, Olsen, Dahl, Berg and Vik
    // at 5 to 9. The golden's "nc" becomes "n.c.".
    EXPECT_EQ(ColumnTexts(overall, position)[10], "n.c.");
    // Eide's total is the disqualification word too, as in the golden.
    EXPECT_EQ(ColumnTexts(overall, total)[10], "DSQ");

    const TListTable starts = db.List(rtStartListByClasses, 1, environment);
    // Row 1 is Bakke, starting at 10:01:00 in the golden, now shown relative as "01.00".
    EXPECT_EQ(ColumnTexts(starts, 7)[1], "01.00"); // relative minutes and seconds
}

// Checks that a stage outside 1 to 10 throws std::out_of_range from GenerateList.
TEST_F(ThreeStages, StageOutsideOneToTenRaisesBeforeReading)
{
    // A working copy for stage 1 without all stages; the stage passed to GenerateList is what is
    // tested.
    const TReport copy = TReport::WorkingCopy(*PredefinedReports[rtOneStageResults], 1, false);
    // Stage 0 sits just below the range and 11 just above it; both must throw.
    EXPECT_THROW(GenerateList(db.Query(), copy, 0), std::out_of_range);
    EXPECT_THROW(GenerateList(db.Query(), copy, 11), std::out_of_range);
}

// Checks that a database error while reading one list reaches the caller as EFirebirdError.
TEST_F(ThreeStages, DatabaseErrorsPassOn)
{
    // Drops a view that the club count list reads, so only that list fails.
    db.Exec(QStringLiteral("drop view qrvClubsIncludingNoClub"));
    // Thrown to the caller, not turned into an empty table.
    EXPECT_THROW(db.List(rtNumberOfCompetitorsInClubs, 1), EFirebirdError);
    // The other lists are unaffected.
    EXPECT_EQ(db.List(rtNumberOfCompetitorsInCategories, 1).Rows.size(), 6u);
}

// Away from the GUI thread a list is read on a pooled query of its own: the same table, and the
// shared connection is never touched (it refuses other threads).
TEST_F(ThreeStages, GeneratedOnAWorkerThreadWithAPooledQuery)
{
    // The worker's pooled query reads through a transaction of its own, which sees only committed
    // rows; without this commit the two dumps could differ.
    CompetitionTransaction->CommitRetaining();
    // Made once on this thread and only read by both calls.
    const TReport copy = TReport::WorkingCopy(*PredefinedReports[rtSplitTimes], 1, false);
    // The list as read on the GUI thread, with its default environment, to compare against.
    const QString onGuiThread = GenerateList(db.Query(), copy, 1, TListsDatabase::Environment()).Dump();
    QString onWorker;
    // Captures by reference; onWorker is written only by the worker and read after join.
    std::thread worker([&] {
        TPooledQuery query(*CompetitionDatabase, false);
        TListEnvironment environment = TListsDatabase::Environment();
        environment.Selections = nullptr; // the selection memory belongs to the GUI thread
        // The worker's own query, not db.Query(), so the shared connection is not used from this
        // thread.
        onWorker = GenerateList(*query, copy, 1, environment).Dump();
    });
    // join must come before onWorker is read.
    worker.join();
    EXPECT_EQ(onWorker, onGuiThread);
    // "*3-33" is the code of the voided leg in H21, so the worker read the course controls too,
    // not only the competitors.
    EXPECT_TRUE(onWorker.contains("*3-33"));
}

namespace {

// The competitor IDs in the order ReadCompetitorRows gave its rows; duplicates are kept.
QList<int> RowIDs(const std::vector<std::unique_ptr<qrvListsView>>& aRows)
{
    QList<int> list;
    for (const auto& row : aRows)
        list << row->CompetitorID;
    return list;
}

// The IDs of the list's one sorted statement, and each one's values of the expressions it is
// ordered by, as text.
QList<int> SortedStatementIDs(
    TFbQuery& aQuery, const TReport& aCopy, int aStage, QHash<int, QString>* aKeys = nullptr)
{
    // Builds one statement from the list's own From, Where and OrderBy, with each order expression
    // also selected, so the database's order and the key values behind it can be read.
    const TCompetitorsDataSetParts parts = GetCompetitorsDataSetParts(aCopy, aStage);
    // Each under a name of its own: the order by names the view's columns (and CourseID, the
    // statement's name for the stage's course).
    QString select = QStringLiteral("select qrvListsView.CompetitorID as ListedID");
    // Works only while no single order expression holds a comma of its own, since the list is
    // split on commas.
    QString order = parts.OrderBy;
    order.remove(QStringLiteral(" order by "));
    int key = 0;
    for (QString expression : order.split(u',')) {
        expression = expression.trimmed();
        // Only a trailing "asc" or "nulls last" is removed, leaving an expression that can go into
        // the select list.
        expression.remove(QRegularExpression(QStringLiteral("\\s+(asc|nulls last)$")));
        // A leading "+" is dropped before the expression is selected.
        if (expression.startsWith(u'+'))
            expression.remove(0, 1);
        // CourseID is not a view column but the name the statement gives the stage's course;
        // selecting CourseID<stage> as CourseID defines it, e.g. stage 2 gives ", CourseID2 as
        // CourseID". Every other expression is aliased Key1, Key2 and so on in order.
        select += expression == QStringLiteral("CourseID")
            ? QStringLiteral(", CourseID%1 as CourseID").arg(aStage)
            : QStringLiteral(", %1 as Key%2").arg(expression).arg(++key);
    }
    QList<int> list;
    // The original OrderBy is appended, so the rows come back in exactly the statement's order.
    aQuery.SetSQL(select + parts.From + parts.Where + parts.OrderBy);
    // Each row's ID is kept in order; its keys are filled only when the caller asked for them.
    for (aQuery.Open(); !aQuery.Eof(); aQuery.Next()) {
        const int id = aQuery.Field(0).AsInteger();
        list << id;
        if (aKeys)
            for (int column = 1; column < aQuery.FieldCount(); ++column)
                (*aKeys)[id] += (aQuery.Field(column).IsNull() ? QStringLiteral("<null>")
                                                               : aQuery.Field(column).AsString())
                    + u'|';
    }
    // Closed so the same query can be opened again by the next call.
    aQuery.Close();
    return list;
}

// aRead holds the rows of aExpected in an order that gives every position the same order columns
// (rows equal in all of them may stand in any order).
void ExpectSameOrder(const QList<int>& aRead, const QList<int>& aExpected, const QHash<int, QString>& aKeys)
{
    // First the same IDs, in any order, so a missing or extra row is reported as such.
    EXPECT_EQ(Sorted(aRead), Sorted(aExpected));
    // ASSERT, because the loop below indexes both lists by the same positions.
    ASSERT_EQ(aRead.size(), aExpected.size());
    for (qsizetype i = 0; i < aRead.size(); ++i)
        EXPECT_EQ(aKeys.value(aRead[i]), aKeys.value(aExpected[i])) << "position " << i;
}

} // namespace

// The rows of a list ordered by numbers and group names are read unsorted and sorted in memory, the
// clubs, classes and courses ranked by the database (upper-case names in its collation, then IDs,
// Nulls first); the name lists are sorted by the database. Either way every position holds the
// row the one sorted statement puts there, for every list, sort and stage; the fixture adds what a
// comparison of texts in memory would get wrong: classes "h35", "H35" and "a21" (lower case, equal
// upper case), a club without a name, a course "a", Null finish types, flags and times, tied
// times. Rows sorted in memory that are equal in every order column are in the order of their IDs.
TEST_F(ThreeStages, RowsSortedInMemoryKeepTheStatementsOrder)
{
    // Classes "h35" and "H35" are equal in upper case, so only their IDs, 5 before 6, order them;
    // "a21" in lower case must still come before "D21".
    db.Insert("qrvCategory", { { "ID", 5 }, { "CategoryName", "h35" }, { "CourseID1", 12 } });
    db.Insert("qrvCategory", { { "ID", 6 }, { "CategoryName", "H35" }, { "CourseID1", 11 } });
    db.Insert("qrvCategory", { { "ID", 7 }, { "CategoryName", "a21" }, { "CourseID1", 13 } });
    // A club with only a short name and no long name.
    db.Insert("qrvClub", { { "ID", 4 }, { "ShortName", "NN" }, { "StartFeeType", 0 } });
    // A club whose name differs from "Alpha OK" only in the case of one letter.
    db.Insert("qrvClub", { { "ID", 5 }, { "LongName", "alpha OK" }, { "StartFeeType", 0 } });
    // Course 14, named "a" in lower case.
    db.Course(14, "a", 1, 1000, 10, { 31 });
    using C = TColumns;
    // Aa, Bb and Cc share one stage-1 time, which makes tied times; Bb and Cc also tie in stage 2.
    db.Competitor(20,
        C { { "LastName", "Aa" }, { "CategoryID", 6 }, { "ClubID", 4 }, { "FinishType1", 1 },
            { "CompetitionTime1", 180000 }, { "StartTime1", 6000 }, { "StartNumber", 401 } });
    db.Competitor(21,
        C { { "LastName", "Bb" }, { "CategoryID", 5 }, { "ClubID", 5 }, { "FinishType1", 1 },
            { "CompetitionTime1", 180000 }, { "CourseID1", 14 }, { "FinishType2", 1 },
            { "CompetitionTime2", 120000 } });
    db.Competitor(22,
        C { { "LastName", "Cc" }, { "CategoryID", 7 }, { "FinishType1", 1 }, { "CompetitionTime1", 180000 },
            { "FinishType2", 1 }, { "CompetitionTime2", 120000 } });
    // Dd has no times, so its finish types are set by the fixture or left Null.
    db.Competitor(23, C { { "LastName", "Dd" }, { "CategoryID", 5 }, { "ClubID", 4 }, { "CourseID1", 14 } });
    // Dd's stage-2 values are Null, not unassigned.
    db.Exec(QStringLiteral("update qrvCompetitor set FinishType2 = null, NotClassified2 = null, "
                           "CompetitionTime2 = null where ID = 23"));
    // Foss gets a Null stage-1 finish type.
    db.Exec(QStringLiteral("update qrvCompetitor set FinishType1 = null where ID = 12"));
    CompetitionTransaction->CommitRetaining();

    // Counts the combinations sorted in memory; the check at the end requires over 200, so this
    // path cannot pass untested.
    int inMemory = 0;
    for (int type = 0; type < rtNumReports; ++type) {
        // The count lists and the statistics are skipped; their rows are counts, not competitors.
        if (type == rtNumberOfCompetitorsInCategories || type == rtNumberOfCompetitorsInCourses
            || type == rtNumberOfCompetitorsInClubs || type == rtCompetitorsStatistics)
            continue;
        // Every sort from sbID to sbOneStageCourseResults, which relies on the values between them
        // being consecutive.
        for (int sort = sbID; sort <= sbOneStageCourseResults; ++sort)
            for (int stage = 1; stage <= 3; ++stage) {
                SCOPED_TRACE(QStringLiteral("list %1, sort %2, stage %3")
                                 .arg(type)
                                 .arg(sort)
                                 .arg(stage)
                                 .toStdString());
                TReport copy = TReport::WorkingCopy(*PredefinedReports[type], stage, false);
                // Overrides the list's own sort, so every list is read in every order.
                copy.SortBy = TSortBy(sort);
                QHash<int, QString> keys;
                // The expected order, with each competitor's key values, from the one sorted
                // statement.
                const QList<int> expected = SortedStatementIDs(db.Query(), copy, stage, &keys);
                // The real reading path, which may sort in memory or through the database.
                const QList<int> read = RowIDs(ReadCompetitorRows(db.Query(), copy, stage));
                ExpectSameOrder(read, expected, keys);
                // Only where CanOrderListRowsInMemory says the rows are sorted in memory is the
                // rule for ties checked; the second argument is false for the missing runners list
                // only.
                if (!CanOrderListRowsInMemory(copy, type != rtMissingRunners))
                    continue;
                ++inMemory;
                // Neighbours with equal keys must stand in ascending ID order.
                for (qsizetype i = 1; i < read.size(); ++i)
                    if (keys.value(read[i - 1]) == keys.value(read[i]))
                        EXPECT_LT(read[i - 1], read[i]) << "position " << i;
            }
    }
    EXPECT_GT(inMemory, 200);

    // The ties by ID, and the groups' order by upper-case name, then ID (a21; h35 and H35 as equal
    // names; the club without a name after the competitors without a club).
    TReport results = TReport::WorkingCopy(*PredefinedReports[rtOneStageResults], 1, false);
    EXPECT_EQ(RowIDs(ReadCompetitorRows(db.Query(), results, 1)),
        (QList<int> { 22, 14, 10, 11, 1, 2, 3, 9, 6, 5, 4, 21, 20, 15 }));
    TReport clubs = TReport::WorkingCopy(*PredefinedReports[rtStartListByClubs], 1, false);
    // By ID, so within each club the competitors stand in ID order.
    clubs.SortBy = sbID;
    EXPECT_EQ(
        RowIDs(ReadCompetitorRows(db.Query(), clubs, 1)).mid(0, 6), (QList<int> { 4, 14, 22, 20, 23, 1 }));
}

// A list's rows hold the view's columns of the stages up to the selected one only, and no list
// reads a later stage: every list of every stage, with and without "All stages", is the same when
// its rows are given the later stages' values too (the fixture has values in stages 2 and 3).
TEST_F(ThreeStages, ListsReadNoStageAfterTheSelectedOne)
{
    CompetitionTransaction->CommitRetaining();
    // Every competitor's values of every stage, as the view has them.
    QHash<int, std::shared_ptr<qrvListsView>> whole;
    db.Query().SetSQL(QStringLiteral("select * from qrvListsView"));
    for (db.Query().Open(); !db.Query().Eof(); db.Query().Next()) {
        auto row = std::make_shared<qrvListsView>();
        // Reads every view column of the current row into the object.
        row->LoadFromQuery(db.Query(), false);
        whole.insert(row->CompetitorID, row);
    }
    db.Query().Close();
    // Guards against an empty view, which would make every later comparison pass.
    ASSERT_FALSE(whole.isEmpty());

    int compared = 0;
    // Every list, stages 1 to 3, with and without all stages.
    for (int type = 0; type < rtNumReports; ++type)
        for (int stage = 1; stage <= 3; ++stage)
            for (const bool allStages : { false, true }) {
                SCOPED_TRACE(QStringLiteral("list %1, stage %2, all stages %3")
                                 .arg(type)
                                 .arg(stage)
                                 .arg(allStages)
                                 .toStdString());
                const TReport copy = TReport::WorkingCopy(*PredefinedReports[type], stage, allStages);
                // read is used as it is; completed, read the same way, gets the later stages'
                // values below.
                TListData read = ReadListData(db.Query(), copy, stage);
                TListData completed = ReadListData(db.Query(), copy, stage);
                for (const auto& row : completed.Competitors) {
                    const qrvListsView& all = *whole.value(row->CompetitorID);
                    // A later stage's finish type comes back unassigned, which shows that the read
                    // stopped at the selected stage.
                    if (stage < 3)
                        EXPECT_TRUE(row->GetFinishType(stage + 1).isUnassigned());
                    // Every stage from the next up to MaxStages is copied from the full row into
                    // completed.
                    for (int later = stage + 1; later <= MaxStages; ++later) {
                        // The chip number is set through SetStageValue on its stage array.
                        SetStageValue(row->ChipNumber, later, all.GetChipNumber(later));
                        row->SetStartTime(later, all.GetStartTime(later));
                        row->SetFinishTime(later, all.GetFinishTime(later));
                        row->SetFinishType(later, all.GetFinishType(later));
                        row->SetNotClassified(later, all.GetNotClassified(later));
                        row->SetCompetitionTime(later, all.GetCompetitionTime(later));
                        row->SetCourseID(later, all.GetCourseID(later));
                        row->SetIsRunning(later, all.GetIsRunning(later));
                        row->SetResultIsRemote(later, all.GetResultIsRemote(later));
                    }
                }
                const TListEnvironment environment = TListsDatabase::Environment();
                // If generation used any later stage, the two dumps would differ.
                EXPECT_EQ(TListGeneration(copy, stage, read, environment).GenerateReport().Dump(),
                    TListGeneration(copy, stage, completed, environment).GenerateReport().Dump());
                // Counts only the combinations that had rows, since an empty list compares equal
                // trivially.
                compared += read.Competitors.empty() ? 0 : 1;
            }
    // Requires more than 80 non-empty comparisons, so the test cannot pass with most lists empty.
    EXPECT_GT(compared, 80);
}

// A change committed by another connection while a list is read must not leave a row where its old
// values put it. Sorted in memory: a class renamed or added after the classes were ranked sends
// the read back to the one sorted statement; a time changed before the rows are read is simply
// read. Sorted by the database in two statements (the name lists: the rows unsorted, then the IDs
// and order columns sorted): a row changed or added between them sends the read back too.
TEST_F(ThreeStages, RowsChangedWhileTheListIsReadAreReadAgain)
{
    // The other connection's transaction sees only committed rows, so the fixture's rows are
    // committed first.
    CompetitionTransaction->CommitRetaining();
    // A second query with a transaction of its own, standing for another connection that changes
    // data during the read.
    std::unique_ptr<TFbQuery> other = CompetitionDatabase->GetFirebirdQueryObject(nullptr, false, true);
    // commit(aSql) returns a callback that runs aSql on the other connection and commits it;
    // ReadCompetitorRows calls it during its read.
    const auto commit = [&](const QString& aSql) {
        // aSql is captured by value because the callback outlives the call of commit.
        return [&, aSql] {
            other->SetSQL(aSql);
            other->ExecSQL();
            other->Transaction()->Commit();
        };
    };
    // Reads stage 1 with the change made during the read, then checks the order against the sorted
    // statement run after it, which already sees the change.
    const auto check = [&](TReportType aType, const QString& aChange) {
        SCOPED_TRACE(aChange.toStdString());
        const TReport copy = TReport::WorkingCopy(*PredefinedReports[aType], 1, false);
        // The fourth argument is the callback run during the read.
        const QList<int> read = RowIDs(ReadCompetitorRows(db.Query(), copy, 1, commit(aChange)));
        QHash<int, QString> keys;
        ExpectSameOrder(read, SortedStatementIDs(db.Query(), copy, 1, &keys), keys);
        return read;
    };

    QList<int> read
        = check(rtOneStageResults, "update qrvCompetitor set CompetitionTime1 = 100 where ID = 3");
    // Dahl now stands before Hansen, so the new time was read.
    EXPECT_LT(read.indexOf(3), read.indexOf(1));
    // D21 heads the list until H21 is renamed.
    EXPECT_LT(read.indexOf(10), read.indexOf(3));
    // Renaming H21 to "A21" during the read moves the whole class before D21.
    read = check(rtOneStageResults, "update qrvCategory set CategoryName = 'A21' where ID = 1");
    EXPECT_LT(read.indexOf(3), read.indexOf(10));
    // Class 8, "B", is added and committed before the read, so it is already ranked when the read
    // starts.
    TListsWriter(*other).Insert("qrvCategory", { { "ID", 8 }, { "CategoryName", "B" } });
    other->Transaction()->Commit();
    read = check(rtOneStageResults,
        "insert into qrvCompetitor (ID, LastName, CategoryID, IsVacant, StartFeeType, FinishType1, "
        "NotClassified1, CompetitionTime1) values (16, 'Ny', 8, 0, 0, 1, 0, 150)");
    ASSERT_TRUE(read.contains(16));
    // B sorts between "A21" and D21, so 16 stands after Dahl and before Ask.
    EXPECT_LT(read.indexOf(3), read.indexOf(16));
    EXPECT_LT(read.indexOf(16), read.indexOf(10));
    // Renaming B to "Z" during the read must move 16 after D21.
    read = check(rtOneStageResults, "update qrvCategory set CategoryName = 'Z' where ID = 8");
    EXPECT_LT(read.indexOf(10), read.indexOf(16));

    // The name list, sorted by the database in two statements: "Aas" must move Dahl to the front.
    read = check(rtCompetitorsByName, "update qrvCompetitor set LastName = 'Aas' where ID = 3");
    EXPECT_EQ(read.first(), 3);
    // A competitor named "A" added during the read must be read and stand first.
    read = check(rtCompetitorsByName,
        "insert into qrvCompetitor (ID, LastName, CategoryID, IsVacant, StartFeeType) values (17, 'A', 1, 0, "
        "0)");
    EXPECT_EQ(read.first(), 17);
}

// Equal texts of a table share one index (the table view and the page layout measure each index
// once); Text gives every cell its own text back.
TEST(ListTable, EqualTextsShareAnIndex)
{
    // A bare table with no database: two columns, two data rows.
    TListTable table;
    // The columns must exist before cells are set in them.
    table.Columns.resize(2);
    TListRow& first = table.AddRow(lrkData, 1);
    table.SetCell(first, 0, { QStringLiteral("1.") });
    // A cell of style Leader; the next check shows it as marked.
    table.SetCell(first, 1, { QStringLiteral("Alpha OK"), TListCellStyle::Leader });
    TListRow& second = table.AddRow(lrkData, 2);
    table.SetCell(second, 0, { QStringLiteral("1.") });
    table.SetCell(second, 1, { QStringLiteral("Beta IF") });
    // Both "1." cells point to one stored text.
    EXPECT_EQ(table.Rows[0].Cells[0].TextIndex, table.Rows[1].Cells[0].TextIndex);
    EXPECT_NE(table.Rows[0].Cells[1].TextIndex, table.Rows[1].Cells[1].TextIndex);
    // The Leader style marks the cell; the plain cell is not marked.
    EXPECT_TRUE(table.Rows[0].Cells[1].IsMarked());
    EXPECT_FALSE(table.Rows[1].Cells[1].IsMarked());
    // Text(row, column) gives row 1's own text back through its index.
    EXPECT_EQ(table.Text(1, 1), QStringLiteral("Beta IF"));
    // Adding an empty text gives index 0, even after other texts were added.
    EXPECT_EQ(table.AddText(QString()), 0);
}

// A competition with no competitors: the columns, no rows; a count list still has its total.
TEST(EmptyCompetition, ColumnsAndNoRows)
{
    // A fresh database with no FillThreeStages: only the competition row below.
    TListsDatabase db;
    // One competition of one stage, with no classes, clubs, courses or competitors.
    db.Insert("qrvCompetition", { { "ID", 1 }, { "CompetitionName", "Empty" }, { "NumberOfStages", 1 } });
    for (int type = 0; type < rtNumReports; ++type) {
        SCOPED_TRACE(type);
        const TListTable table = db.List(TReportType(type), 1);
        // Every list still has columns, which the table view and the printed page need.
        EXPECT_FALSE(table.Columns.empty());
        if (type == rtNumberOfCompetitorsInCategories || type == rtNumberOfCompetitorsInCourses
            || type == rtNumberOfCompetitorsInClubs)
            EXPECT_EQ(table.Dump().section(u'\n', 2), "blank\ntotal:  | Total | 0 | 0 | 0\n");
        else if (type == rtCompetitorsStatistics)
            EXPECT_EQ(table.Rows.size(), 10u);
        else
            EXPECT_TRUE(table.Rows.empty());
    }
}

// A row whose every nullable value is Null (no competition row either) goes through every list.
TEST(NullValues, EveryColumnOfEveryList)
{
    // WorkingCopy dereferences the entries of PredefinedReports, so they must exist; they are
    // freed at the end of the test.
    CreatePredefinedReports();
    TListData data;
    auto row = std::make_unique<qrvListsView>();
    // The only value set; the rest of the row is Null.
    row->CompetitorID = 7;
    // Every stage of each of these families becomes Null.
    for (TStageValues* family : { &row->StartTime, &row->FinishTime, &row->CompetitionTime, &row->FinishType,
             &row->TBaseCompetitor::CourseID, &row->NotClassified, &row->IsRunning, &row->ChipNumber })
        family->fill(Variant::Null());
    // The single values that can be Null are set to Null too.
    for (Variant* value :
        { &row->StartNumber, &row->FirstName, &row->LastName, &row->CountryLongName, &row->CountryShortName,
            &row->ClubLongName, &row->ClubShortName, &row->ClubID, &row->CourseID, &row->CourseName })
        *value = Variant::Null();
    data.Competitors.push_back(std::move(row));
    // One class whose course is Null in every stage; its other fields are left as the object sets
    // them.
    auto category = std::make_unique<qrvCategory>();
    category->CourseID.fill(Variant::Null());
    data.Categories.push_back(std::move(category));

    const TListEnvironment environment = TListsDatabase::Environment();
    const auto dump = [&](TReportType aType, int aStage) {
        // All stages on, so the lists with a column per stage read every stage up to the one
        // given.
        const TReport copy = TReport::WorkingCopy(*PredefinedReports[aType], aStage, true);
        return TListGeneration(copy, aStage, data, environment).GenerateReport().Dump();
    };
    // Every list at stages 1 and 2 must go through without throwing.
    for (int type = 0; type < rtNumReports; ++type)
        for (int stage : { 1, 2 })
            EXPECT_NO_THROW(dump(TReportType(type), stage)) << type;
    // The class title is empty and every cell of the row empty: no place, name or time.
    EXPECT_EQ(dump(rtOneStageResults, 1).section(u'\n', 2), "class \"\"\ndata #7:  |  |  |  |  |  |  |\n");
    // From the fourth line on: all cells empty except the total, which reads "disq" because no
    // stage has a result.
    EXPECT_EQ(dump(rtAllStagesResultsOfficial, 2).section(u'\n', 3),
        "data #7:  |  |  |  |  |  |  |  |  |  | disq |\n");
    // A Null club goes under "No club/Individual" and is numbered 1.
    EXPECT_EQ(dump(rtStartListByClubs, 2).section(u'\n', 2),
        "club \"No club/Individual\"\ndata #7: 1. |  |  |  |  |  |  |  |\n");
    // With no controls, only the finish "F" has a code, and both rows of #7 are empty there.
    EXPECT_EQ(dump(rtSplitTimes, 1).section(u'\n', 3),
        "codes: ~ | ~ | ~ | ~ | F | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | "
        "~\n"
        "data #7:  |  |  |  |  |  | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~\n"
        "data #7: ~ | ~ | ~ | ~ |  |  | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | "
        "~\n");
    // Without a competition row the prize-giving check cannot tell "now".
    EXPECT_EQ(dump(rtPrizeGivingCeremony, 1).section(u'\n', 3),
        "data #7:  |  |  |  |  | Error calculating competition time\n");
    // Pairs with CreatePredefinedReports at the start of the test.
    FreePredefinedReports();
}
