#pragma once

// A list table (ListTable.h) as an HTML page, in one of two styles: a table (a font and size of the
// organiser's choice, right-aligned columns as such, group titles spanning the row, totals bold) or
// preformatted text (every cell padded to its column's widest text and followed by two blanks, a
// separator row as a line of dashes). Both have the same header block (competition, date and time,
// list title, "Created with" and a link to the program's site) and the organiser's own header and
// footer, which are HTML by design and written as they stand. Every text from the list is escaped,
// so a club named "<b>Ski & Run" shows as typed; a plain text gives the same bytes as unescaped.
// Leading split times are bold and red.
//
// The file is UTF-8 with a byte-order mark; every line ends with CR LF.

#include "core/base/Globals.h"
#include "output/lists/ListTable.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>

class QIODevice;

// The address of the header block's "Created with" link.
inline const QString QuorvaWebAddress = QStringLiteral("https://www.quorva.org");

struct TListHtmlOptions
{
    bool IsTableTag = true; // the table style; else preformatted
    QString FontName; // the table style's font
    int FontSize = 12; // pixels
    QString Header; // the organiser's HTML above the list
    QString Footer; // and below it
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };
    QLocale Locale = QLocale::system();
};

// The options the settings hold (HTMLExportType, the font and the size of the chosen style, the
// header and footer).
TListHtmlOptions ListHtmlOptions(const TSettings& aSettings);

// The header block, one line per entry of aLines.
void WriteHeader(QStringList& aLines, const TListTable& aTable, const TListHtmlOptions& aOptions);
// The whole page as lines.
QStringList ListHtmlLines(const TListTable& aTable, const TListHtmlOptions& aOptions);
// Writes the page to an open device; a failed write raises EExportError (WholeFileWriter.h).
void ExportAsHtml(const TListTable& aTable, QIODevice& aDevice, const TListHtmlOptions& aOptions);
// Writes aFileName whole or not at all (an older file stays); EExportError says why.
void ExportAsHtml(const TListTable& aTable, const QString& aFileName, const TListHtmlOptions& aOptions);
