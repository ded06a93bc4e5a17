#pragma once

#include "shell/grid/GridGroupProxy.h"

#include <QString>
#include <vector>

// Export of what a grid shows: the given columns (the visible ones, in display order) and the
// shown rows in their order, groups expanded: each group row, its rows, its footer of summaries,
// and at the end the grid's footer. Group rows carry their text ("Alpha   (12)"), data cells their
// shown text (a check box its value 1 or 0), summary cells the summary as shown.
struct TGridExportCell
{
    QString Text;
    // The value behind the text; a number here goes to a spreadsheet as a number.
    Variant Value;
    bool IsNumber = false;
    bool IsMoney = false;
};

struct TGridExportRow
{
    enum class TKind { Group, Data, GroupFooter, Footer };
    TKind Kind = TKind::Data;
    int Level = 0; // grouping level of a group row or group footer
    QString GroupText;
    std::vector<TGridExportCell> Cells; // one per exported column (empty for a group row)
};

struct TGridExportTable
{
    QStringList Captions;
    std::vector<int> Alignments; // Qt::AlignmentFlag per column
    std::vector<TGridExportRow> Rows;
};

// aWithFooter adds the footer row when the grid has summaries.
TGridExportTable BuildGridExportTable(
    const TGridGroupProxy& aModel, const std::vector<int>& aColumns, bool aWithFooter);

// Each writes the whole file or nothing: the old file stays when writing fails, and the cause is
// shown as STR_ERROR_EXPORTING_GRID "Error occured while exporting data: " with the cause. True
// when the file was written.
//
// CSV: UTF-8 with a byte-order mark, comma-separated, CR LF line ends, fields with a comma, quote
// or line break quoted and quotes doubled (RFC 4180); the first line holds the captions.
bool ExportGridToCsv(const TGridExportTable& aTable, const QString& aFileName);
// HTML: one table, every text escaped.
bool ExportGridToHtml(const TGridExportTable& aTable, const QString& aFileName, const QString& aTitle);
// A spreadsheet (.xlsx): texts as strings (never formulas, also when they begin with "="), numbers
// as numbers, money with two decimals, captions, group rows and summaries bold.
bool ExportGridToXlsx(const TGridExportTable& aTable, const QString& aFileName, const QString& aSheetName);
