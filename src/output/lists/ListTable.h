#pragma once

#include "output/lists/Report.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// The document a predefined list is generated into, independent of any page or screen: what the
// lists window shows, the page layout prints and the CSV and HTML exports write. One column per
// visible column of the list's working copy; rows of competitors, group titles, separators, count
// totals and split-time control codes, each cell a text or nothing, leading split times and
// positions marked.

enum TListRowKind : std::uint8_t {
    lrkData = 0, // a competitor row, a count row or a statistics row
    lrkBlank = 1, // an empty row before a group title when lines are off, and before a count total
    lrkClubTitle = 2,
    lrkClassTitle = 3,
    lrkTotal = 4, // total row of a count list
    lrkLine = 5, // a separator line (before a group title, or between start times) when lines are on
    lrkControlCodes = 6, // control codes heading a split-time group
    lrkCourseTitle = 7,
};

// The mark of a cell (what the lists window draws red and bold).
enum class TListCellStyle : std::uint8_t { Plain, Leader };

// One cell: its text by index into the table's texts (a large split-time list has a million cells
// but few distinct texts), or none.
struct TListCell
{
    static constexpr std::int32_t Unset = -1;

    std::int32_t TextIndex = Unset;
    TListCellStyle Style = TListCellStyle::Plain;

    bool IsSet() const { return TextIndex != Unset; }
    bool IsMarked() const { return Style != TListCellStyle::Plain; }
};

// A cell's content as the generation computes it.
struct TListCellValue
{
    QString Text;
    TListCellStyle Style = TListCellStyle::Plain;
};

struct TListColumn
{
    QString Title; // translated
    TAlignment Alignment = TAlignment::taLeftJustify;
    TReportColumn ReportColumn; // the working copy's column it shows
};

struct TListRow
{
    TListRowKind Kind = lrkData;
    std::optional<QString> Title; // the group title of a title row; none elsewhere
    int CompetitorID = 0; // 0 for rows of no competitor
    std::vector<TListCell> Cells; // one per column
};

class TListTable
{
public:
    TListTable();

    // The translated list title with the stage and the stage's name filled in, as the page header,
    // the HTML export and the window's caption show it.
    QString Title;
    QString CompetitionName;
    int Stage = 0;
    TReportType ReportType = rtCompetitorsByName;
    // Page options of the list: every group title after the first starts a new page.
    bool SeparatePages = false;

    std::vector<TListColumn> Columns;
    std::vector<TListRow> Rows;

    // The text of a cell; none when it is unset.
    std::optional<QString> Text(const TListCell& aCell) const;
    std::optional<QString> Text(std::size_t aRow, std::size_t aColumn) const;

    // Appends a row with one unset cell per column.
    TListRow& AddRow(TListRowKind aKind, int aCompetitorID = 0);
    // Stores a text for cells and gives its index; equal texts share one index, so whoever measures
    // the cells measures each text once.
    std::int32_t AddText(const QString& aText);
    // Sets a cell to a text of its own.
    void SetCell(TListRow& aRow, std::size_t aColumn, const TListCellValue& aValue);

    // A plain-text picture of the whole table, one line per row: "columns:" with each title and
    // its alignment (< left, > right, ^ centre), then each row as its kind, the competitor ID after
    // "#" when it has one, the title in quotes, and the cells joined by " | " (an unset cell as "~",
    // a marked one between asterisks; blanks at the end of a line are left out).
    QString Dump() const;

private:
    std::vector<QString> fTexts; // [0] is the empty text
    QHash<QString, std::int32_t> fTextIndexes;
};

// "stage %d%s" titles: the stage number for %d and " - " + the stage's name (or nothing when it has
// none) for %s.
QString FormatListTitle(const QString& aTitle, int aStage, const QString& aStageName);
