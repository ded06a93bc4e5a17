// Lists written as CSV and HTML: golden bytes of lists generated from the fixture competition and of
// tables built in memory, texts that would break a field or a page, the HTML read back by xmllint,
// and files that cannot be written.
#include "ListsFixture.h"
#include "core/base/DelimitedText.h"
#include "output/lists/ListCsvExport.h"
#include "output/lists/ListHtmlExport.h"
#include "output/pages/WholeFileWriter.h"
#include "support/FileSizeLimit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lists_fixture;

namespace {

// WriteListCsv writes into an in-memory buffer, so the golden comparisons see its exact bytes,
// line ends included.
QByteArray Csv(const TListTable& aTable, const TListCsvOptions& aOptions)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteListCsv(aTable, buffer, aOptions);
    return buffer.data();
}

// The table style uses Verdana at 12 and the pre style no font at 11; the header carries an
// apostrophe and markup to show it is written as it stands, and a fixed clock with a British
// English locale keeps the page's date text stable, day first.
TListHtmlOptions HtmlOptions(bool aTable)
{
    TListHtmlOptions options;
    options.IsTableTag = aTable;
    options.FontName = aTable ? QStringLiteral("Verdana") : QString();
    options.FontSize = aTable ? 12 : 11;
    options.Header = QStringLiteral("<p>Organiser's <i>own</i> header</p>");
    options.Footer = QStringLiteral("<p>Footer</p>");
    options.Now = [] { return QDateTime(QDate(2026, 6, 13), QTime(18, 2, 3)); };
    options.Locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
    return options;
}

// Same as Csv, for ExportAsHtml.
QByteArray Html(const TListTable& aTable, const TListHtmlOptions& aOptions)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ExportAsHtml(aTable, buffer, aOptions);
    return buffer.data();
}

// A split-time piece in memory: a class title, control codes, two competitor rows with a leader
// marked, a separator, a total.
TListTable SplitPiece(const QString& aClub = QStringLiteral("Alpha OK"))
{
    // Pl and the split column "1." are right-aligned, Name and Club left-aligned.
    TListTable table;
    table.Title = QStringLiteral("Split times - Stage 1 - Sprint");
    table.CompetitionName = QStringLiteral("Fjord Cup");
    for (const auto& [title, right] : std::initializer_list<std::pair<const char*, bool>> {
             { "Pl", true }, { "Name", false }, { "Club", false }, { "1.", true } }) {
        TListColumn column;
        column.Title = QString::fromLatin1(title);
        column.Alignment = right ? TAlignment::taRightJustify : TAlignment::taLeftJustify;
        table.Columns.push_back(column);
    }
    table.AddRow(lrkClassTitle).Title = QStringLiteral("H21");
    // Fills one added row cell by cell; the cell with index aMarked gets the Leader style and the
    // default -1 leaves all plain; data rows are added with the second AddRow argument 1, the
    // others with 0.
    const auto row = [&](TListRowKind aKind, const QStringList& aCells, int aMarked = -1) {
        TListRow& added = table.AddRow(aKind, aKind == lrkData ? 1 : 0);
        for (int i = 0; i < aCells.size(); ++i)
            table.SetCell(added, std::size_t(i),
                { aCells[i], i == aMarked ? TListCellStyle::Leader : TListCellStyle::Plain });
    };
    // The control code stands only in the split column.
    row(lrkControlCodes, { "", "", "", "31" });
    row(lrkData, { "1.", "Hansen Ola", aClub, "5:00" }, 3);
    row(lrkData, { "2.", "Olsen Per", "Beta IF", "7:00" });
    table.AddRow(lrkLine);
    table.AddRow(lrkBlank);
    row(lrkTotal, { "", "Total", "", "2" });
    return table;
}

// Runs xmllint in HTML mode with warnings off and returns what the XPath expression prints,
// without the trailing newline. A run that does not start or finish within 30 s gives empty
// output, which fails the comparisons.
QString RunXmllint(const QString& aFile, const QString& aXPath)
{
    QProcess process;
    process.start(QStringLiteral("xmllint"),
        { QStringLiteral("--html"), QStringLiteral("--nowarning"), QStringLiteral("--xpath"), aXPath,
            aFile });
    process.waitForFinished(30000);
    QString output = QString::fromUtf8(process.readAllStandardOutput());
    if (output.endsWith(u'\n'))
        output.chop(1);
    return output;
}

// A three-stage database and a temporary folder, which QTemporaryDir removes when the test ends.
struct ListExports : ::testing::Test
{
    void SetUp() override { FillThreeStages(db); }
    TListsDatabase db;
    QTemporaryDir folder;
};

// The count list carries a column-title row and a blank line before the total; records are
// separated by CRLF, with none after the last one.
TEST_F(ListExports, CountListWithHeadersAndNonDataLines)
{
    const TListTable counts = db.List(rtNumberOfCompetitorsInCategories, 1);
    // The options are the delimiter, whether to write the column titles and whether to write the
    // non-data lines. The Total column adds competitors and vacants: H21 has 8 + 1 = 9, and the
    // total row 13 + 1 = 14.
    EXPECT_EQ(Csv(counts, { QStringLiteral(","), true, true }),
        "No.,Class,Competitors,Vacants,Total\r\n"
        "1.,D21,4,0,4\r\n"
        "2.,H21,8,1,9\r\n"
        "3.,H50,0,0,0\r\n"
        "4.,Open,1,0,1\r\n"
        "\r\n"
        ",Total,13,1,14");
    // Without: the rows only; a delimiter of more than one character as it stands.
    EXPECT_EQ(Csv(counts, { QStringLiteral(" ; "), false, false }),
        "1. ; D21 ; 4 ; 0 ; 4\r\n"
        "2. ; H21 ; 8 ; 1 ; 9\r\n"
        "3. ; H50 ; 0 ; 0 ; 0\r\n"
        "4. ; Open ; 1 ; 0 ; 1\r\n"
        " ; Total ; 13 ; 1 ; 14");
    // A list without rows: the header alone, without a line end.
    TListTable empty = counts;
    // With no rows only the title line is left.
    empty.Rows.clear();
    EXPECT_EQ(Csv(empty, { QStringLiteral(","), true, true }), "No.,Class,Competitors,Vacants,Total");
}

TEST_F(ListExports, ClubListWithoutAndWithNonDataLines)
{
    // Without non-data lines the club titles vanish and only the competitor records remain, 14
    // lines in all.
    const TListTable clubs = db.List(rtCompetitorsByClubs, 1);
    const QString without = QString::fromUtf8(Csv(clubs, { QStringLiteral(";"), false, false }));
    const QStringList lines = without.split(QStringLiteral("\r\n"));
    EXPECT_FALSE(without.contains(QStringLiteral("Alpha OK")));
    EXPECT_FALSE(without.contains(QStringLiteral("No club/Individual")));
    // Empty cells stay as empty fields between delimiters, so each record keeps the same field
    // count.
    EXPECT_EQ(lines.first(), "1.;1.;205;;Lie Tone;D21;;");
    EXPECT_EQ(lines.size(), 14);

    const QString with = QString::fromUtf8(Csv(clubs, { QStringLiteral(";"), false, true }));
    const QStringList all = with.split(QStringLiteral("\r\n"));
    // The group without a club comes first: its title line, its competitors, then a blank line.
    EXPECT_EQ(all.mid(0, 4),
        QStringList({ "No club/Individual", "1.;1.;205;;Lie Tone;D21;;", "2.;2.;;;Moen Jon;H21;;", "" }));
    // Each club title line follows a blank line and is followed by a record with the club's short
    // name.
    for (const char* club : { "Alpha OK", "Beta IF" }) {
        const qsizetype at = all.indexOf(QString::fromLatin1(club));
        ASSERT_GT(at, 0) << club;
        EXPECT_EQ(all[at - 1], "") << club;
        EXPECT_TRUE(
            all[at + 1].contains(QStringLiteral(";ALP;")) || all[at + 1].contains(QStringLiteral(";BET;")));
    }
    // The last competitor's line has no line end.
    EXPECT_FALSE(with.endsWith(QStringLiteral("\r\n")));
}

// ListCsvField quotes a field that holds the delimiter, a quote, CR or LF, and doubles inner
// quotes; a comma under a semicolon delimiter, a leading plus or equals sign and an empty text are
// left as they stand.
TEST(ListCsv, FieldsThatWouldBreakTheRecordAreQuoted)
{
    struct TCase
    {
        QString Text;
        QString Delimiter;
        QString Field;
    };
    const TCase cases[] = {
        { "Ski, Run \"A\"", ",", "\"Ski, Run \"\"A\"\"\"" },
        { "Ski, Run", ";", "Ski, Run" },
        { "Line\r\nbreak", ";", "\"Line\r\nbreak\"" },
        { "Line\nbreak", ";", "\"Line\nbreak\"" },
        { "+1:40", ",", "+1:40" },
        { "=1+2", ",", "=1+2" },
        { "a::b", "::", "\"a::b\"" },
        { "", ",", "" },
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ListCsvField(c.Text, c.Delimiter), c.Field) << c.Text.toStdString();

    // Read back: one record, one field each.
    TListTable table = SplitPiece(QStringLiteral("Ski, Run \"A\""));
    // Row 2 is the first data row: the erase from 3 to the end, then of 0 and 1, leaves it alone.
    table.Rows.erase(table.Rows.begin() + 3, table.Rows.end());
    table.Rows.erase(table.Rows.begin(), table.Rows.begin() + 2);
    table.SetCell(table.Rows[0], 1, { QStringLiteral("Hansen\r\nOla") });
    const QString record = QString::fromUtf8(Csv(table, { QStringLiteral(","), false, false }));
    // Reading the record back gives four fields, the line break and the quotes of the club
    // restored.
    EXPECT_EQ(SplitStrictDelimitedText(u',', record),
        QStringList({ "1.", "Hansen\r\nOla", "Ski, Run \"A\"", "5:00" }));
}

TEST(ListHtml, TableStyleLineForLine)
{
    // The first three bytes are the UTF-8 byte order mark; the rest is compared byte for byte.
    const QByteArray html = Html(SplitPiece(), HtmlOptions(true));
    ASSERT_TRUE(html.startsWith("\xEF\xBB\xBF"));
    // The leader cell is wrapped in bold red, the line and blank rows both become full-width
    // &nbsp; rows, and the title and total rows take the bold class; the organiser's header is
    // copied without escaping.
    EXPECT_EQ(html.mid(3),
        "<html>\r\n"
        "<head>\r\n"
        "<META http-equiv=\"content-type\" content=\"text/html\" charset=utf-8>\r\n"
        "<title>Fjord Cup - Split times - Stage 1 - Sprint</title>\r\n"
        "<STYLE type=\"text/css\">\r\n"
        "table {font-family:Verdana ; font-size:12px}\r\n"
        "table tr td {padding-left:10px;}\r\n"
        ".boldText {font-weight:bold; font-size:120%}\r\n"
        ".clubName {font-family:Verdana; font-size:150%; font-weight:bold}\r\n"
        ".header {font-family:Arial;font-size:110%; font-weight:bold}\r\n"
        ".headerlink {font-family:Arial;font-size:80%;font-weight:normal}\r\n"
        "</STYLE>\r\n"
        "</head>\r\n"
        "<body>\r\n"
        "<table width=\"100%\" class=\"header\">\r\n"
        "<tr><td>Fjord Cup</td>\r\n"
        "<td align=\"right\">13/06/2026 18:02:03</td></tr>\r\n"
        "<tr><td>Split times - Stage 1 - Sprint</td>\r\n"
        "<td align=\"right\" class=\"headerlink\"> Created with <a "
        "href=\"https://www.quorva.org\">Quorva</a></td></tr>\r\n"
        "</table>\r\n"
        "<hr>\r\n"
        "<p>Organiser's <i>own</i> header</p>\r\n"
        "<table>\r\n"
        "<tr class=\"boldText\"><td  align='right'>Pl</td><td >Name</td><td >Club</td><td  "
        "align='right'>1.</td></tr>\r\n"
        "<tr><td colspan=\"4\">&nbsp;</td></tr>\r\n"
        "<tr class=\"clubName\"><td colspan=\"4\">H21</td></tr>\r\n"
        "<tr><td  align='right'></td><td ></td><td ></td><td  align='right'>31</td></tr>\r\n"
        "<tr><td  align='right'>1.</td><td >Hansen Ola</td><td >Alpha OK</td><td  align='right'><b><font "
        "color='#FF0000'>5:00</font></b></td></tr>\r\n"
        "<tr><td  align='right'>2.</td><td >Olsen Per</td><td >Beta IF</td><td  "
        "align='right'>7:00</td></tr>\r\n"
        "<tr><td colspan=\"4\">&nbsp;</td></tr>\r\n"
        "<tr><td colspan=\"4\">&nbsp;</td></tr>\r\n"
        "<tr class=\"boldText\"><td  align='right'></td><td >Total</td><td ></td><td  "
        "align='right'>2</td></tr>\r\n"
        "</table>\r\n"
        "<p>Footer</p>\r\n"
        "</body>\r\n"
        "</html>\r\n");
}

TEST(ListHtml, PreStyleLineForLine)
{
    // The header's LF line end comes out as CRLF.
    TListHtmlOptions options = HtmlOptions(false);
    options.Header = QStringLiteral("<p>One</p>\n<p>Two</p>");
    const QByteArray html = Html(SplitPiece(QStringLiteral("A & B")), options);
    ASSERT_TRUE(html.startsWith("\xEF\xBB\xBF"));
    // The part before STYLE is the same as in the table-style test and is left out here.
    const QByteArray body = html.mid(html.indexOf("<STYLE"));
    // Widths 2, 10, 7 ("A & B" counts 5, not its escaped 9) and 4; the dashes 2 x 4 + 23 - 2 long.
    EXPECT_EQ(QString::fromUtf8(body),
        "<STYLE type=\"text/css\">\r\n"
        "pre {font-size:11px}\r\n"
        ".titleFont {font-size:120%; font-weight:bold}\r\n"
        ".header {font-family:Arial;font-size:110%; font-weight:bold}\r\n"
        ".headerlink {font-family:Arial;font-size:80%;font-weight:normal}\r\n"
        "</STYLE>\r\n"
        "</head>\r\n"
        "<body>\r\n"
        "<table width=\"100%\" class=\"header\">\r\n"
        "<tr><td>Fjord Cup</td>\r\n"
        "<td align=\"right\">13/06/2026 18:02:03</td></tr>\r\n"
        "<tr><td>Split times - Stage 1 - Sprint</td>\r\n"
        "<td align=\"right\" class=\"headerlink\"> Created with <a "
        "href=\"https://www.quorva.org\">Quorva</a></td></tr>\r\n"
        "</table>\r\n"
        "<hr>\r\n"
        "<p>One</p>\r\n"
        "<p>Two</p>\r\n"
        "<pre>\r\n"
        "<b>Pl  Name        Club       1.  \r\n"
        "</b>\r\n"
        "<span class=\"titleFont\">H21</span>\r\n"
        "                           31  \r\n"
        "1.  Hansen Ola  A &amp; B    <b><font color='#FF0000'>5:00</font></b>  \r\n"
        "2.  Olsen Per   Beta IF  7:00  \r\n"
        "-----------------------------\r\n"
        "\r\n"
        "<b>    Total                   2  \r\n"
        "</b>\r\n"
        "</pre>\r\n"
        "<p>Footer</p>\r\n"
        "</body>\r\n"
        "</html>\r\n");
}

// Markup in the competition name, title, class title and a club must reach the page as text:
// xmllint finds no script or u element, and the parsed strings equal the texts as given.
TEST(ListHtml, TextsAreEscapedAndReadBackAsTheyStand)
{
    QTemporaryDir folder;
    const QString club = QStringLiteral("<script>alert(1)</script> & Co");
    TListTable table = SplitPiece(club);
    table.CompetitionName = QStringLiteral("Cup <b>\"2026\"</b>");
    table.Title = QStringLiteral("Results & <i>splits</i>");
    table.Rows[0].Title = QStringLiteral("H21 <u>elite</u>");
    for (const bool tableStyle : { true, false }) {
        const QString file
            = folder.filePath(tableStyle ? QStringLiteral("table.html") : QStringLiteral("pre.html"));
        ExportAsHtml(table, file, HtmlOptions(tableStyle));
        EXPECT_EQ(RunXmllint(file, QStringLiteral("count(//script)")), "0") << tableStyle;
        EXPECT_EQ(RunXmllint(file, QStringLiteral("count(//u)")), "0") << tableStyle;
        EXPECT_EQ(RunXmllint(file, QStringLiteral("string(//title)")),
            "Cup <b>\"2026\"</b> - Results & <i>splits</i>");
        EXPECT_EQ(
            RunXmllint(file, QStringLiteral("string((//table)[1]//tr[1]/td[1])")), "Cup <b>\"2026\"</b>");
        // Table row i is tr i + 3 of the second table: the column titles and a blank row come
        // first, so the class title at row 0 is tr 3, as checked below.
        if (tableStyle) {
            // Every cell of the list as the table holds it.
            for (std::size_t row = 0; row < table.Rows.size(); ++row) {
                const TListRow& listRow = table.Rows[row];
                if (listRow.Kind != lrkData && listRow.Kind != lrkTotal && listRow.Kind != lrkControlCodes)
                    continue;
                for (std::size_t column = 0; column < table.Columns.size(); ++column)
                    EXPECT_EQ(RunXmllint(file,
                                  QStringLiteral("string((//table)[2]//tr[%1]/td[%2])")
                                      .arg(row + 3)
                                      .arg(column + 1)),
                        table.Text(row, column).value_or(QString()))
                        << row << " " << column;
            }
            EXPECT_EQ(
                RunXmllint(file, QStringLiteral("string((//table)[2]//tr[3]/td[1])")), "H21 <u>elite</u>");
        } else {
            // The pre style has no cells, so the whole parsed pre text must contain the club
            // unescaped.
            EXPECT_TRUE(RunXmllint(file, QStringLiteral("string(//pre)")).contains(club));
        }
    }
}

// Writes that fail must leave the earlier file untouched, put no other file beside it and report a
// non-empty message through EExportError.
TEST_F(ListExports, AFileThatCannotBeWrittenKeepsTheOldOneAndSaysWhy)
{
    const TListTable clubs = db.List(rtCompetitorsByClubs, 1);
    const QString csv = folder.filePath(QStringLiteral("clubs.csv"));
    const QString html = folder.filePath(QStringLiteral("clubs.html"));
    for (const QString& file : { csv, html }) {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    {
        // The size limit lives only in this block; the club list is longer than 100 bytes, and the
        // write after the block is not limited.
        const TFileSizeLimit limit(100);
        // A try block instead of EXPECT_THROW, so the message can be checked.
        try {
            ExportListCsv(clubs, csv, {});
            ADD_FAILURE() << "the CSV was written past the limit";
        } catch (const EExportError& error) {
            EXPECT_FALSE(error.Message().isEmpty());
        }
        EXPECT_THROW(ExportAsHtml(clubs, html, HtmlOptions(true)), EExportError);
    }
    for (const QString& file : { csv, html }) {
        QFile kept(file);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "old") << file.toStdString();
    }
    // Only the two old files remain, so no partial or temporary file is left in the folder.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2);
    // A folder that does not exist makes the write throw as well.
    EXPECT_THROW(
        ExportListCsv(clubs, folder.filePath(QStringLiteral("missing/clubs.csv")), {}), EExportError);

    // Written in full when it can be.
    ExportListCsv(clubs, csv, { QStringLiteral(";"), true, false });
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The club list has two columns titled "No.", and the title line is followed by the first
    // record.
    EXPECT_TRUE(
        written.readAll().startsWith("No.;No.;St. No.;Chip No.;Name;Class;Club;Country\r\n1.;1.;205"));
}

} // namespace
