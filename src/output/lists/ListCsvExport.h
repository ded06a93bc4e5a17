#pragma once

// A list table (ListTable.h) as delimited text: UTF-8 without a byte-order mark, lines ended by
// CR LF. Optionally the column titles first; then every data, total and control-code row, its
// visible cells separated by the delimiter text; optionally the other rows too, as one field (a
// group's title, or nothing for blank and separator rows). The last data row has no line end.
//
// A field holding the delimiter, a double quote, CR or LF is put between double quotes with its
// quotes doubled, so a club named "Ski, Run" stays one field; other fields are written as they are
// (a time behind such as "+1:40" keeps its sign: these files are data, not spreadsheets).

#include "output/lists/ListTable.h"

#include <QString>

class QIODevice;

struct TListCsvOptions
{
    QString Delimiter = QStringLiteral(",");
    bool ColumnHeaders = false; // "Export column headers"
    bool NonDataLines = false; // "Export non data lines"
};

// aText as one field.
QString ListCsvField(const QString& aText, const QString& aDelimiter);

// Writes aTable to an open device; a failed write raises EExportError (WholeFileWriter.h).
void WriteListCsv(const TListTable& aTable, QIODevice& aDevice, const TListCsvOptions& aOptions);
// Writes aFileName whole or not at all (an older file stays); EExportError says why.
void ExportListCsv(const TListTable& aTable, const QString& aFileName, const TListCsvOptions& aOptions);
