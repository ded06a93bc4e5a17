/*
 * Turns a finished list table into the lines of an HTML page and writes them out. ListHtmlLines
 * opens the page with WriteTitleLine, then hands over to WriteTableStyle or WritePreStyle by the
 * options' style. Each style writes its own style sheet, closes the head, adds the shared
 * WriteHeader block and the organiser's header, then the rows and the footer. ExportAsHtml joins
 * the lines into one UTF-8 buffer, each line ending in CR LF, and writes it in a single call. The
 * header and footer are normalised to CR LF before either style sees them.
 */
#include "output/lists/ListHtmlExport.h"

#include "core/base/Functions.h"
#include "output/lists/ListPageLayout.h"
#include "output/pages/WholeFileWriter.h"

#include <QColor>
#include <QIODevice>
#include <algorithm>

namespace {

// Club, class and course titles are the rows written as one spanning title rather than as cells.
bool IsTitle(const TListRow& aRow)
{
    return aRow.Kind == lrkClubTitle || aRow.Kind == lrkClassTitle || aRow.Kind == lrkCourseTitle;
}

// Qt replaces <, >, & and double quotes with entities, so list texts cannot open tags in the page.
QString Escaped(const QString& aText)
{
    return aText.toHtmlEscaped();
}

// The mark of a leading split time: bold and in the window's red.
QString Marked(const QString& aText)
{
    // Built once, on first use; the colour comes from ColorToHtmlHex, so it follows that helper
    // rather than a literal here.
    static const QString open
        = QStringLiteral("<b><font color='#") + ColorToHtmlHex(QColor(Qt::red)) + QStringLiteral("'>");
    return open + aText + QStringLiteral("</font></b>");
}

QString AlignAttribute(TAlignment aAlignment)
{
    // Left alignment gives no attribute, so the cell falls back to the browser's default, which is
    // also left.
    switch (aAlignment) {
    case TAlignment::taRightJustify:
        return QStringLiteral(" align='right'");
    case TAlignment::taCenter:
        return QStringLiteral(" align='center'");
    case TAlignment::taLeftJustify:
        break;
    }
    return QString();
}

QString Cell(const QString& aAlign, const QString& aContent)
{
    // With no attribute the tag reads "<td >", which browsers accept.
    return QStringLiteral("<td ") + aAlign + u'>' + aContent + QStringLiteral("</td>");
}

// The number of columns a spanning row covers: none in a list without rows.
int SpannedColumns(const TListTable& aTable)
{
    return aTable.Rows.empty() ? 0 : int(aTable.Columns.size());
}

void WriteTitleLine(QStringList& aLines, const TListTable& aTable)
{
    // Opens the html and head elements; the style writer that runs next closes the head.
    aLines << QStringLiteral("<html>") << QStringLiteral("<head>")
           << QStringLiteral("<META http-equiv=\"content-type\" content=\"text/html\" charset=utf-8>")
           << QStringLiteral("<title>") + Escaped(aTable.CompetitionName) + QStringLiteral(" - ")
            + Escaped(aTable.Title) + QStringLiteral("</title>");
}

void WriteTableStyle(QStringList& aLines, const TListTable& aTable, const TListHtmlOptions& aOptions)
{
    const QString font = Escaped(aOptions.FontName);
    aLines << QStringLiteral("<STYLE type=\"text/css\">")
           << QStringLiteral("table {font-family:") + font + QStringLiteral(" ; font-size:")
            + QString::number(aOptions.FontSize) + QStringLiteral("px}")
           << QStringLiteral("table tr td {padding-left:10px;}")
           << QStringLiteral(".boldText {font-weight:bold; font-size:120%}")
           << QStringLiteral(".clubName {font-family:") + font
            + QStringLiteral("; font-size:150%; font-weight:bold}")
           << QStringLiteral(".header {font-family:Arial;font-size:110%; font-weight:bold}")
           << QStringLiteral(".headerlink {font-family:Arial;font-size:80%;font-weight:normal}")
           << QStringLiteral("</STYLE>") << QStringLiteral("</head>") << QStringLiteral("<body>");
    WriteHeader(aLines, aTable, aOptions);
    aLines << aOptions.Header << QStringLiteral("<table>");

    // One blank row spanning every column, used under the column titles and for every blank and
    // separator row. In a list without rows the span is 0.
    const QString spacer = QStringLiteral("<tr><td colspan=\"") + QString::number(SpannedColumns(aTable))
        + QStringLiteral("\">&nbsp;</td></tr>");
    QString titles = QStringLiteral("<tr class=\"boldText\">");
    for (const TListColumn& column : aTable.Columns)
        titles += Cell(AlignAttribute(column.Alignment), Escaped(column.Title));
    aLines << titles + QStringLiteral("</tr>") << spacer;

    for (const TListRow& row : aTable.Rows) {
        if (IsTitle(row)) {
            aLines << QStringLiteral("<tr class=\"clubName\"><td colspan=\"")
                    + QString::number(SpannedColumns(aTable)) + QStringLiteral("\">")
                    + Escaped(row.Title.value_or(QString())) + QStringLiteral("</td></tr>");
            continue;
        }
        if (row.Kind == lrkBlank || row.Kind == lrkLine) {
            aLines << spacer;
            continue;
        }
        QString line
            = row.Kind == lrkTotal ? QStringLiteral("<tr class=\"boldText\">") : QStringLiteral("<tr>");
        // Cells are matched to columns by index, so each row must have no more cells than the
        // table has columns.
        for (std::size_t column = 0; column < row.Cells.size(); ++column) {
            const TListCell& cell = row.Cells[column];
            // A cell without text becomes an empty cell. Escaping happens before marking, so only
            // the mark's own tags reach the page as markup.
            const QString text = Escaped(aTable.Text(cell).value_or(QString()));
            line += Cell(
                AlignAttribute(aTable.Columns[column].Alignment), cell.IsMarked() ? Marked(text) : text);
        }
        aLines << line + QStringLiteral("</tr>");
    }
    aLines << QStringLiteral("</table>") << aOptions.Footer << QStringLiteral("</body>")
           << QStringLiteral("</html>");
}

// aText padded with blanks to aWidth characters as its column aligns it.
QString Padded(const QString& aText, int aWidth, TAlignment aAlignment)
{
    // For "abc" in a width of 6, missing is 3. Right alignment puts 3 blanks before the text;
    // centring puts 1 before and 2 after. A text already wider than its column is left as it is.
    const int missing = std::max(0, aWidth - int(aText.size()));
    switch (aAlignment) {
    case TAlignment::taRightJustify:
        return QString(missing, u' ') + aText;
    case TAlignment::taCenter:
        return QString(missing / 2, u' ') + aText + QString(missing - missing / 2, u' ');
    case TAlignment::taLeftJustify:
        break;
    }
    return aText + QString(missing, u' ');
}

void WritePreStyle(QStringList& aLines, const TListTable& aTable, const TListHtmlOptions& aOptions)
{
    aLines << QStringLiteral("<STYLE type=\"text/css\">")
           << QStringLiteral("pre {font-size:") + QString::number(aOptions.FontSize) + QStringLiteral("px}")
           << QStringLiteral(".titleFont {font-size:120%; font-weight:bold}")
           << QStringLiteral(".header {font-family:Arial;font-size:110%; font-weight:bold}")
           << QStringLiteral(".headerlink {font-family:Arial;font-size:80%;font-weight:normal}")
           << QStringLiteral("</STYLE>") << QStringLiteral("</head>") << QStringLiteral("<body>");
    WriteHeader(aLines, aTable, aOptions);
    aLines << aOptions.Header << QStringLiteral("<pre>");

    // Widths count the texts as the reader sees them, before escaping.
    const std::size_t columns = aTable.Columns.size();
    // Each width starts at the column title's length and grows to the longest cell text in that
    // column.
    std::vector<int> widths(columns, 0);
    for (std::size_t column = 0; column < columns; ++column)
        widths[column] = int(aTable.Columns[column].Title.size());
    for (const TListRow& row : aTable.Rows)
        for (std::size_t column = 0; column < columns && column < row.Cells.size(); ++column)
            widths[column]
                = std::max(widths[column], int(aTable.Text(row.Cells[column]).value_or(QString()).size()));

    QString titles = QStringLiteral("<b>");
    for (std::size_t column = 0; column < columns; ++column)
        titles
            += Escaped(Padded(aTable.Columns[column].Title, widths[column], aTable.Columns[column].Alignment))
            + QStringLiteral("  ");
    aLines << titles << QStringLiteral("</b>");

    // The dashes cover every width plus two blanks between neighbouring columns, but not the two
    // after the last one. For widths 3 and 5 that gives 2 + 8 = 10 dashes. With no columns the
    // value is -2, and max turns it into an empty line.
    int lineLength = 2 * int(columns) - 2;
    for (const int width : widths)
        lineLength += width;
    for (const TListRow& row : aTable.Rows) {
        if (IsTitle(row)) {
            aLines << QStringLiteral("<span class=\"titleFont\">") + Escaped(row.Title.value_or(QString()))
                    + QStringLiteral("</span>");
            continue;
        }
        if (row.Kind == lrkBlank) {
            aLines << QString();
            continue;
        }
        if (row.Kind == lrkLine) {
            aLines << QString(std::max(0, lineLength), u'-');
            continue;
        }
        // A total row's bold opens at the start of its line and closes on a separate line after
        // it, so the padding blanks are bold too.
        QString line = row.Kind == lrkTotal ? QStringLiteral("<b>") : QString();
        // Here cells beyond the column count are skipped, unlike in the table style.
        for (std::size_t column = 0; column < columns && column < row.Cells.size(); ++column) {
            const TListCell& cell = row.Cells[column];
            const QString text = Escaped(Padded(
                aTable.Text(cell).value_or(QString()), widths[column], aTable.Columns[column].Alignment));
            line += (cell.IsMarked() ? Marked(text) : text) + QStringLiteral("  ");
        }
        aLines << line;
        if (row.Kind == lrkTotal)
            aLines << QStringLiteral("</b>");
    }
    aLines << QStringLiteral("</pre>") << aOptions.Footer << QStringLiteral("</body>")
           << QStringLiteral("</html>");
}

// The organiser's multi-line text with CR LF line ends, as every other line.
QString WithLineEnds(QString aText)
{
    // CR LF pairs are folded first so they are not doubled. For "a\rb\r\nc" the steps give
    // "a\nb\nc" and then "a\r\nb\r\nc".
    aText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    aText.replace(u'\r', u'\n');
    return aText.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

} // namespace

TListHtmlOptions ListHtmlOptions(const TSettings& aSettings)
{
    TListHtmlOptions options;
    // Every export type other than hetPre is written in the table style.
    options.IsTableTag = aSettings.HTMLExportType != hetPre;
    // The preformatted style takes no font from the settings, only its own size.
    options.FontName = options.IsTableTag ? aSettings.HtmlExportFontName : QString();
    options.FontSize
        = options.IsTableTag ? aSettings.HTMLExportTableFontSize : aSettings.HTMLExportPREFontSize;
    options.Header = aSettings.HTMLExportHeader;
    options.Footer = aSettings.HTMLExportFooter;
    return options;
}

void WriteHeader(QStringList& aLines, const TListTable& aTable, const TListHtmlOptions& aOptions)
{
    // An empty Now function falls back to the clock. The date and time text follows the options'
    // locale.
    const QDateTime now = aOptions.Now ? aOptions.Now() : QDateTime::currentDateTime();
    aLines << QStringLiteral("<table width=\"100%\" class=\"header\">")
           << QStringLiteral("<tr><td>") + Escaped(aTable.CompetitionName) + QStringLiteral("</td>")
           << QStringLiteral("<td align=\"right\">") + Escaped(ListDateTimeText(now, aOptions.Locale))
            + QStringLiteral("</td></tr>")
           << QStringLiteral("<tr><td>") + Escaped(aTable.Title) + QStringLiteral("</td>")
           << QStringLiteral("<td align=\"right\" class=\"headerlink\"> Created with <a href=\"")
            + QuorvaWebAddress + QStringLiteral("\">Quorva</a></td></tr>")
           << QStringLiteral("</table>") << QStringLiteral("<hr>");
}

QStringList ListHtmlLines(const TListTable& aTable, const TListHtmlOptions& aOptions)
{
    QStringList lines;
    WriteTitleLine(lines, aTable);
    // A copy is taken so the caller's header and footer keep their own line ends.
    TListHtmlOptions options = aOptions;
    options.Header = WithLineEnds(aOptions.Header);
    options.Footer = WithLineEnds(aOptions.Footer);
    if (options.IsTableTag)
        WriteTableStyle(lines, aTable, options);
    else
        WritePreStyle(lines, aTable, options);
    return lines;
}

void ExportAsHtml(const TListTable& aTable, QIODevice& aDevice, const TListHtmlOptions& aOptions)
{
    // The byte-order mark that the header promises comes first. The lines follow as one buffer, so
    // nothing reaches the device until the whole page is built.
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : ListHtmlLines(aTable, aOptions)) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    // A short write counts as a failure just like an error, and the device's error string goes
    // into the exception.
    if (aDevice.write(bytes) != bytes.size())
        throw EExportError(aDevice.errorString());
}

void ExportAsHtml(const TListTable& aTable, const QString& aFileName, const TListHtmlOptions& aOptions)
{
    // WriteExportFile decides how the file is opened and replaced; the page itself is written
    // through the device overload.
    WriteExportFile(aFileName, [&](QIODevice& aDevice) { ExportAsHtml(aTable, aDevice, aOptions); });
}
