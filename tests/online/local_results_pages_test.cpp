// The results pages, answered by HandleLocalHttpGet without a socket on a real competition database.
#include "core/base/Globals.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/model/Competition.h"
#include "online/LocalHttpPageCache.h"
#include "online/LocalHttpPageParts.h"
#include "online/LocalHttpServerUnit.h"
#include "online/PageBuilders.h"
#include "support/LogCapture.h"
#include "support/ResultsCompetition.h"
#include "support/TempCompetitionDatabase.h"
#include "support/TempDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

// Expected start of every page built for phones (the default page and the class page): the head
// with the viewport tags, then the black body, concatenated with no breaks so whole-page
// comparisons match byte for byte.
const QString MobileHead = QStringLiteral(
    "<html><head><META http-equiv=\"content-type\" content=\"text/html\" charset=utf-8>"
    "<meta content='True' name='HandheldFriendly' />"
    "<meta content='width=device-width; initial-scale=1.0; maximum-scale=1.0; user-scalable=0;' "
    "name='viewport' /><meta name=\"viewport\" content=\"width=device-width\" /></head>"
    "<body style=\"margin:0px; background:#000000;color:white;\">");
// Head of the class selection and scrolling pages; the body tag is kept apart because the
// scrolling page chooses BlackBody or WhiteBody from ScrollingResultsInverseColors, while the
// phone pages keep the black one.
const QString PlainHead = QStringLiteral(
    "<html><head><META http-equiv=\"content-type\" content=\"text/html\" charset=utf-8></head>");
const QString BlackBody = QStringLiteral("<body style=\"margin:0px; background:#000000;color:white;\">");
const QString WhiteBody = QStringLiteral("<body style=\"margin:0px; background:#FFFFFF;color:black;\">");
// Closing of the class page, compared with endsWith on every class page, including a class with no
// rows.
const QString ClassFooter = QStringLiteral(
    "<br><br><div style=\"text-align:center;font-size:10px\">powered by Quorva</div><br></body></html>");

// One row of the class page: position, name, club, country, result, second row.
struct ClassRow
{
    // Club and Country come from the grey line under the name, split at the first ", "; Second is
    // the white line under the result, which holds the time behind or the overall time and place.
    QString Position, Name, Club, Country, Result, Second;
    // The defaulted comparison compares all six fields in order, so EXPECT_EQ can compare whole
    // vectors of rows.
    bool operator==(const ClassRow&) const = default;
};

// Found by GoogleTest when printing a ClassRow in a failed expectation, so a mismatch shows the
// six fields joined by " | " rather than raw bytes.
void PrintTo(const ClassRow& aRow, std::ostream* aOut)
{
    *aOut << QStringList { aRow.Position, aRow.Name, aRow.Club, aRow.Country, aRow.Result, aRow.Second }
                 .join(QStringLiteral(" | "))
                 .toStdString();
}

// Rows are taken from the class page's markup and not from a parser, so any change to a style
// attribute of a row makes it stop matching and drop out of the result rather than fail loudly.
std::vector<ClassRow> ClassRows(const QString& aBody)
{
    // Lazy groups keep each match inside one row; the first group takes the place, the next the
    // name, then club and country split at the first ", " (a club holding ", " would shift its
    // tail into Country), then the result and the second row. The closing clear div anchors the
    // end of a row.
    static const QRegularExpression row(
        QStringLiteral("<div style=\"padding-right:3px;[^\"]*\">(.*?)</div><div "
                       "style=\"float:left;font-size:22px;padding-left:10px;\">"
                       "(.*?)<span style=\"font-size:18px;color:#666666\"><br>(.*?), (.*?)</span></div></div>"
                       "<div style=\"float:right;[^\"]*\">(.*?)<span "
                       "style=\"font-size:18px;color:#FFFFFF\"><br>(.*?)</span></div></div>"
                       "<div style=\"clear: both;\">"));
    std::vector<ClassRow> rows;
    // globalMatch walks the matches left to right, so rows come out in page order; a body with no
    // matching row gives an empty vector.
    for (auto it = row.globalMatch(aBody); it.hasNext();) {
        const auto m = it.next();
        rows.push_back(
            { m.captured(1), m.captured(2), m.captured(3), m.captured(4), m.captured(5), m.captured(6) });
    }
    return rows;
}

class LocalResultsPages : public ::testing::Test
{
protected:
    // One ResultsCompetition serves the whole suite, so a test that writes to it must undo its
    // write, as the insert test below does with a rollback.
    static void SetUpTestSuite() { Competition = new ResultsCompetition(); }
    static void TearDownTestSuite()
    {
        delete Competition;
        Competition = nullptr;
    }

    // Each test starts from stage 1 with default settings; a test that needs other values calls
    // Settings again, which replaces these.
    void SetUp() override
    {
        ASSERT_TRUE(ScriptFolder.isValid());
        Settings(1, [](TSettings&) {});
    }
    // Clearing the program settings keeps one test's changes from reaching the next test or suite.
    void TearDown() override { SetProgramSettings(nullptr); }

    // Fresh settings with the server's stage and the given changes.
    static void Settings(int aStage, const std::function<void(TSettings&)>& aChange)
    {
        auto settings = std::make_shared<TSettings>();
        settings->LocalServerStage = aStage;
        aChange(*settings);
        SetProgramSettings(settings);
    }

    // Calls the request handler directly with a fixed remote address; the response is filled in
    // place, so nothing is sent over a socket.
    TLocalHttpResponse Get(const QString& aDocument, const QString& aQuery = QString())
    {
        TLocalHttpPageSource source;
        source.Database = CompetitionDatabase;
        source.ProgramFolder = ScriptFolder.path();
        // The handler reports each request through this callback; the tests read the collected
        // entries from Logged.
        source.RequestLog = [this](const TLocalHttpRequestInfo& aRequest) { Logged.push_back(aRequest); };
        TLocalHttpResponse response;
        // The request is the remote address, the document path and the raw query, which the
        // handler decodes itself.
        HandleLocalHttpGet(source, { QStringLiteral("10.0.0.7"), aDocument, aQuery }, response);
        return response;
    }

    static ResultsCompetition* Competition;
    QTemporaryDir ScriptFolder; // empty: no scroll script unless a test writes one
    std::vector<TLocalHttpRequestInfo> Logged;
};

ResultsCompetition* LocalResultsPages::Competition = nullptr;

TEST_F(LocalResultsPages, RoutesByTheDocumentInTheirOrder)
{
    struct Case
    {
        const char* Document;
        const char* Query;
        const char* Marker;
    };
    // Paths match case-sensitively and unknown paths fall back to the default page:
    // "/classresults" with a valid ID still gets the default "Results" heading, as do "/Default"
    // and a made-up file name.
    const Case cases[] = {
        { "/ClassResults", "ID=1", "<div style=\"text-align:center;font-size:40px\">H21<br>" },
        { "/ClassesForScrollingResults", "",
            "<form name=\"input\" action=\"ScrollingResults\" method=\"get\">" },
        { "/ScrollingResults", "ClassID1=1", "<center><h1>Spring Cup</h1></center><center><h2>Stage1</h2>" },
        { "/", "", "<div style=\"text-align:center;font-size:40px;\">Results<br>" },
        { "/no/such/page.html", "ID=1", "<div style=\"text-align:center;font-size:40px;\">Results<br>" },
        { "/Default", "", "<div style=\"text-align:center;font-size:40px;\">Results<br>" },
        { "/classresults", "ID=1", "<div style=\"text-align:center;font-size:40px;\">Results<br>" },
    };
    // Each case must also end with the closing body and html tags, so a page that throws midway
    // and is cut short would fail here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Document);
        const TLocalHttpResponse response
            = Get(QString::fromLatin1(c.Document), QString::fromLatin1(c.Query));
        EXPECT_EQ(response.Status, 200);
        EXPECT_EQ(response.ContentType, "text/html");
        EXPECT_EQ(response.CharSet, "utf-8");
        EXPECT_TRUE(response.Text().contains(QString::fromUtf8(c.Marker))) << response.Text().toStdString();
        EXPECT_TRUE(response.Text().endsWith(QStringLiteral("</body></html>")));
    }
    // The class selection is a form, never the scrolling table.
    EXPECT_FALSE(
        Get(QStringLiteral("/ClassesForScrollingResults")).Text().contains(QStringLiteral("<table>")));
}

TEST_F(LocalResultsPages, StageComesFromTheQueryOrFallsBackToTheSetting)
{
    // The server's setting is stage 2, so every query the handler rejects as a stage should show
    // "(stage 2)".
    Settings(2, [](TSettings&) {});
    struct Case
    {
        const char* Query;
        int Status;
        int Stage;
    };
    // Traces through the cases: "%201" decodes to " 1", which the strict parser refuses, so stage
    // 2 is used; "%31" decodes to "1"; "%2B3" decodes to "+3", which parses as 3, whereas a raw
    // "+" decodes to a blank and falls back. "0" falls back, while a negative number or a stage
    // past the third is refused with 400.
    const Case cases[] = {
        { "", 200, 2 },
        { "Stage=", 200, 2 },
        { "Stage=abc", 200, 2 },
        { "Stage=0", 200, 2 },
        { "Stage=1.5", 200, 2 },
        { "Stage=%201", 200, 2 },
        { "Stage=2147483648", 200, 2 }, // not a 32-bit integer
        { "Stage=3", 200, 3 },
        { "stage=1", 200, 1 },
        { "STAGE=1&Stage=3", 200, 1 }, // the first counts
        { "Stage=%31", 200, 1 },
        { "Stage=%2B3", 200, 3 },
        { "Stage=+3", 200, 2 }, // "+" is a blank in a query
        { "Stage=4", 400, 0 }, // the competition has three stages
        { "Stage=-1", 400, 0 },
        { "Stage=-2147483648", 400, 0 },
    };
    // A refused stage answers with a plain-text 400 and no HTML, which is why ContentType is
    // checked instead of the stage marker.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Query);
        const TLocalHttpResponse response = Get(QStringLiteral("/"), QString::fromLatin1(c.Query));
        EXPECT_EQ(response.Status, c.Status);
        if (c.Status == 200)
            EXPECT_TRUE(response.Text().contains(QStringLiteral("(stage %1)</font>").arg(c.Stage)));
        else
            EXPECT_EQ(response.ContentType, "text/plain");
    }
    // Every page that uses the stage refuses one the competition does not have, before any SQL.
    EXPECT_EQ(Get(QStringLiteral("/ClassResults"), QStringLiteral("ID=1&Stage=11")).Status, 400);
    // The scrolling page refuses stage 11 too; the class selection page answers 200 with the same
    // stage, since the test expects only the pages that read results to refuse it.
    EXPECT_EQ(Get(QStringLiteral("/ScrollingResults"), QStringLiteral("ClassID1=1&Stage=11")).Status, 400);
    EXPECT_EQ(Get(QStringLiteral("/ClassesForScrollingResults"), QStringLiteral("Stage=11")).Status, 200);
}

TEST_F(LocalResultsPages, DefaultPageListsEveryClassBetweenTheOrganisersCodes)
{
    // The organiser's top and bottom codes go into the page unescaped, as the exact expected text
    // shows: the top one right after the head and the bottom one just before the closing tags.
    Settings(1, [](TSettings& s) {
        s.MobileResultsTopHTMLCode = QStringLiteral("<p class=\"top\">Live</p>");
        s.MobileResultsBottomHTMLCode = QStringLiteral("<script>x()</script>");
    });
    // Shared tail of each class link: the anchor's style, then the div that gives each class a
    // full-width row with a white top border.
    const QString link
        = QStringLiteral("\" style=\"text-decoration:none;\"><div "
                         "style=\"font-size:40px;text-decoration:none;border-top:solid 1px "
                         "#FFFFFF;width:100%;color:white;padding-top:10px;padding-bottom:10px;\">");
    // The classes come in the order IDs 2, 3, 1, each linked to ClassResults with its ID; only the
    // hostile class name is escaped, as its escaped form shows.
    const QString expected = MobileHead + QStringLiteral("<p class=\"top\">Live</p>")
        + QStringLiteral(
            "<div style=\"text-align:center;font-size:40px;\">Results<br><font size=\"2\">(stage "
            "1)</font><br><font size=\"2\">powered by Quorva</font></div><br>")
        + QStringLiteral("<a href=\"ClassResults?ID=2") + link
        + QString::fromUtf8(ResultsCompetition::EscapedHostileName) + QStringLiteral("</div></a>")
        + QStringLiteral("<a href=\"ClassResults?ID=3") + link + QStringLiteral("D10</div></a>")
        + QStringLiteral("<a href=\"ClassResults?ID=1") + link + QStringLiteral("H21</div></a>")
        + QStringLiteral("<script>x()</script></body></html>");
    EXPECT_EQ(Get(QStringLiteral("/")).Text(), expected);
}

TEST_F(LocalResultsPages, ClassPageRanksEqualTimesTogetherWithTimeBehind)
{
    // With the overall results off, the second row holds the time behind the first place instead
    // of the overall time.
    Settings(1, [](TSettings& s) { s.MobileResultsShowOverallResultsInSecondRow = false; });
    const TLocalHttpResponse response = Get(QStringLiteral("/ClassResults"), QStringLiteral("ID=1"));
    ASSERT_EQ(response.Status, 200);
    // The class name and stage are in the heading, followed by a Back link to the default page,
    // before any row.
    EXPECT_TRUE(response.Text().startsWith(MobileHead
        + QStringLiteral(
            "<div style=\"text-align:center;font-size:40px\">H21<br><font size=\"2\">(stage 1)</font>"
            "</div><br><div style=\"text-align:center;font-size:25px;\"><a href=\"Default\">Back</a>"
            "</div><br>")));
    EXPECT_TRUE(response.Text().endsWith(ClassFooter));

    std::vector<ClassRow> rows = ClassRows(response.Text());
    ASSERT_EQ(rows.size(), 4u) << response.Text().toStdString(); // no one not classified, no vacant place
    // The two in 10:00 share the first place in either order; the first row has no time behind.
    if (rows[0].Name.startsWith(QStringLiteral("Berta"))) {
        std::swap(rows[0], rows[1]);
        std::swap(rows[0].Second, rows[1].Second);
    }
    // Names and clubs are cut with an ellipsis: "Berta Abcdefghijklmn" keeps 20 characters before
    // "...", while "Adam Abcdefghijklmno" is exactly 20 and stays whole. A shared first place
    // makes the next place 3, not 2, and Cyril's 11:30 is 01:30 behind 10:00. The dnf row has no
    // place and no time behind.
    const std::vector<ClassRow> expected = {
        { "1.", "Adam Abcdefghijklmno", "SK Žižkov Pra...", "CZE", "10:00", "" },
        { "1.", "Berta Abcdefghijklmn...", "NOW", "", "10:00", "00:00" },
        { "3.", "Cyril Cerny", "SK Žižkov Pra...", "CZE", "11:30", "01:30" },
        { "", "Dana Dvorak", "SK Žižkov Pra...", "CZE", "dnf", "" },
    };
    EXPECT_EQ(rows, expected);

    // One row byte for byte.
    EXPECT_TRUE(response.Text().contains(
        QStringLiteral("<div style=\"font-size:18px;text-decoration:none;border-top:solid 1px "
                       "#FFFFFF;width:100%;color:white;\">"
                       "<div style=\"float:left;padding-top:10px;padding-bottom:10px;font-size:22px\"><div "
                       "style=\"padding-right:3px;"
                       "text-align:right;float:left;height:20px;width:35px;padding-top:10px;padding-bottom:"
                       "10px;font-size:22px\">3."
                       "</div><div style=\"float:left;font-size:22px;padding-left:10px;\">Cyril Cerny<span "
                       "style=\"font-size:18px;"
                       "color:#666666\"><br>SK Žižkov Pra..., CZE</span></div></div><div "
                       "style=\"float:right;padding-right:10px;"
                       "padding-top:10px;padding-bottom:10px;text-align:right;font-size:22px\">11:30<span "
                       "style=\"font-size:18px;"
                       "color:#FFFFFF\"><br>01:30</span></div></div><div style=\"clear: both;\">")));
}

TEST_F(LocalResultsPages, ClassPageSecondRowShowsTheOverallTimeAndPlace)
{
    // The default settings show the overall results, so the second row holds the sum of both
    // stages and the overall place. Berta's 14:00 is 10:00 from stage 1 plus 04:00; Adam's 15:00
    // is 10:00 plus 05:00; Cyril's 17:30 is 11:30 plus 06:00. Dana is first in stage 2 but, with a
    // dnf in stage 1, has no overall entry.
    const TLocalHttpResponse response = Get(QStringLiteral("/ClassResults"), QStringLiteral("ID=1&Stage=2"));
    const std::vector<ClassRow> expected = {
        { "1.", "Dana Dvorak", "SK Žižkov Pra...", "CZE", "03:20", "" }, // dnf on stage 1
        { "2.", "Berta Abcdefghijklmn...", "NOW", "", "04:00", "14:00 (1)" },
        { "3.", "Adam Abcdefghijklmno", "SK Žižkov Pra...", "CZE", "05:00", "15:00 (2)" },
        { "4.", "Cyril Cerny", "SK Žižkov Pra...", "CZE", "06:00", "17:30 (3)" },
    };
    EXPECT_EQ(ClassRows(response.Text()), expected) << response.Text().toStdString();
}

TEST_F(LocalResultsPages, ClassPageOfNoClassHasOnlyItsFrame)
{
    // A missing, empty, non-numeric or over-32-bit ID gives the bare frame with 200, not an error.
    // ID=3, which the default page links as D10, is expected to give the same frame with no class
    // name.
    for (const char* query : { "ID=999", "ID=abc", "ID=", "", "ID=3", "ID=99999999999" }) {
        SCOPED_TRACE(query);
        const TLocalHttpResponse response = Get(QStringLiteral("/ClassResults"), QString::fromLatin1(query));
        EXPECT_EQ(response.Status, 200);
        EXPECT_EQ(response.Text(),
            MobileHead
                + QStringLiteral(
                    "<div style=\"text-align:center;font-size:40px\"><br><font size=\"2\">(stage 1)"
                    "</font></div><br><div style=\"text-align:center;font-size:25px;\"><a "
                    "href=\"Default\">Back</a></div><br>")
                + ClassFooter);
    }
}

TEST_F(LocalResultsPages, ClassSelectionOffersEveryClassAsACheckBox)
{
    // Each class becomes a checkbox named ClassID plus its ID, in the same order as the default
    // page; submitting the form sends the ticked ones to ScrollingResults as a query.
    const QString expected = PlainHead + BlackBody
        + QStringLiteral("<form name=\"input\" action=\"ScrollingResults\" method=\"get\">"
                         "<input type=\"checkbox\" value=\"2\" name=\"ClassID2\">")
        + QString::fromUtf8(ResultsCompetition::EscapedHostileName)
        + QStringLiteral("<br><input type=\"checkbox\" value=\"3\" name=\"ClassID3\">D10<br>"
                         "<input type=\"checkbox\" value=\"1\" name=\"ClassID1\">H21<br>"
                         "<input type=\"submit\" value=\"Submit\"></form></body></html>");
    EXPECT_EQ(Get(QStringLiteral("/ClassesForScrollingResults"), QStringLiteral("Stage=2")).Text(), expected);
}

TEST_F(LocalResultsPages, ScrollingPageHasThreeCellsOnTheFirstStageAndFiveLater)
{
    // The script block sets the three scroll values from the settings, one per line, each followed
    // by "\n\r"; these are the expected default values when no scroll script file exists.
    const QString script
        = QStringLiteral("<script type=\"text/javascript\">\n\rSCROLL_DELAY=100;\n\r"
                         "DELAY_ON_START=4000;\n\rDELAY_ON_END=5000;\n\r</script></body></html>");
    // On stage 1 a row has three cells: place, "first last" name and stage time. The title row
    // spans five columns on both stages. The hostile text appears escaped as class name, first
    // name and last name.
    const QString stage1 = PlainHead + BlackBody
        + QStringLiteral("<center><h1>Spring Cup</h1></center><center><h2>Stage1</h2></center><br><table>"
                         "<tr style=\"font-size:40pt;\"><td colspan=5><br><br>")
        + QString::fromUtf8(ResultsCompetition::EscapedHostileName)
        + QStringLiteral("</td></tr><tr style=\"font-size:20pt;\"><td>1.</td><td>")
        + QString::fromUtf8(ResultsCompetition::EscapedHostileName) + u' '
        + QString::fromUtf8(ResultsCompetition::EscapedHostileName)
        + QStringLiteral("</td><td align=\"right\">11:40</td></tr></table><br>") + script;
    EXPECT_EQ(Get(QStringLiteral("/ScrollingResults"), QStringLiteral("ClassID2=2")).Text(), stage1);

    // Two classes chosen, and the query names them in the opposite order to the one in which they
    // are shown.
    const TLocalHttpResponse stage2
        = Get(QStringLiteral("/ScrollingResults"), QStringLiteral("ClassID2=2&ClassID1=1&Stage=2"));
    const QString body = stage2.Text();
    // Classes in the order of their names, each under its own title row.
    const qsizetype hostile
        = body.indexOf(QString::fromUtf8(ResultsCompetition::EscapedHostileName) + "</td></tr>");
    const qsizetype h21 = body.indexOf(QStringLiteral("<td colspan=5><br><br>H21</td></tr>"));
    EXPECT_GE(hostile, 0);
    EXPECT_GT(h21, hostile);
    // On a later stage the row has five cells: the stage time, then the overall time after three
    // non-breaking spaces, and the overall place in brackets. Dana, with a dnf in stage 1, shows
    // "disq" overall with an empty place. Names are not cut here: Berta's full last name is shown.
    for (const char* row : {
             "<tr style=\"font-size:20pt;\"><td>1.</td><td>Dana Dvorak</td><td align=\"right\">03:20</td>"
             "<td align=\"right\">&nbsp;&nbsp;&nbsp;disq</td><td align=\"right\"></td></tr>",
             "<tr style=\"font-size:20pt;\"><td>2.</td><td>Berta Abcdefghijklmno</td><td "
             "align=\"right\">04:00</td>"
             "<td align=\"right\">&nbsp;&nbsp;&nbsp;14:00</td><td align=\"right\">(1)</td></tr>",
             "<tr style=\"font-size:20pt;\"><td>4.</td><td>Cyril Cerny</td><td align=\"right\">06:00</td>"
             "<td align=\"right\">&nbsp;&nbsp;&nbsp;17:30</td><td align=\"right\">(3)</td></tr>",
         })
        EXPECT_TRUE(body.contains(QString::fromUtf8(row))) << row << "\n" << body.toStdString();
    // Two competitors expected in no row of this page, one of them by the word the pages use for a
    // vacant place.
    EXPECT_FALSE(body.contains(QStringLiteral("Emil")));
    EXPECT_FALSE(body.contains(QStringLiteral("Vacant")));
}

TEST_F(LocalResultsPages, ScrollingPageTakesItsSettingsAndTheScriptBesideTheProgram)
{
    // Every scrolling setting is changed at once, so each value must show up in its own spot on
    // the page: a white body, 33pt class title, 11pt rows and the three delays.
    Settings(1, [](TSettings& s) {
        s.ScrollingResultsInverseColors = true;
        s.ScrollingResultsScrollDelay = 30;
        s.ScrollingResultsDelayOnStart = 1000;
        s.ScrollingResultsDelayOnEnd = 2000;
        s.ScrollingResultsClassNameFontSize = 33;
        s.ScrollingResultsNormalTextFontSize = 11;
    });
    // The page reads javascript/scroll.js under the program folder given in the source, which here
    // is the temporary folder.
    QDir(ScriptFolder.path()).mkdir(QStringLiteral("javascript"));
    QFile script(ScriptFolder.path() + QStringLiteral("/javascript/scroll.js"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The file mixes "\r\n" and "\n" line ends; the page is expected to append each line followed
    // by "\n\r", after the three setting lines, giving "first();\n\rsecond();\n\r".
    script.write("first();\r\nsecond();\n");
    script.close();

    const QString body = Get(QStringLiteral("/ScrollingResults"), QStringLiteral("ClassID1=1")).Text();
    EXPECT_TRUE(body.startsWith(PlainHead + WhiteBody)) << body.toStdString();
    EXPECT_TRUE(
        body.contains(QStringLiteral("<tr style=\"font-size:33pt;\"><td colspan=5><br><br>H21</td></tr>"
                                     "<tr style=\"font-size:11pt;\">")));
    EXPECT_TRUE(
        body.endsWith(QStringLiteral("<script type=\"text/javascript\">\n\rSCROLL_DELAY=30;\n\r"
                                     "DELAY_ON_START=1000;\n\rDELAY_ON_END=2000;\n\rfirst();\n\rsecond();\n\r"
                                     "</script></body></html>")));
    // The phones' pages keep their black body.
    EXPECT_TRUE(Get(QStringLiteral("/ClassResults"), QStringLiteral("ID=1")).Text().startsWith(MobileHead));

    // The program's own script is put beside it by the build and uses the page's three values.
    QFile installed(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/javascript/scroll.js"));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(installed.readAll());
    for (const char* name : { "SCROLL_DELAY", "DELAY_ON_START", "DELAY_ON_END", "location.reload" })
        EXPECT_TRUE(text.contains(QLatin1String(name))) << name;
}

TEST_F(LocalResultsPages, ScrollingPageChecksItsClassesBeforeAnySql)
{
    // Each ClassID value must be a decimal 32-bit number, or the request is refused with 400
    // before any query. This covers SQL text in a value, a non-numeric value under another ClassID
    // name, an overflow, an empty value and a comma list.
    for (const char* query : { "ClassID1=1)%20or%20(1=1", "ClassID1=1&ClassIDx=abc", "ClassID1=99999999999",
             "ClassID1=", "ClassID1=1,2" }) {
        SCOPED_TRACE(query);
        const TLocalHttpResponse response
            = Get(QStringLiteral("/ScrollingResults"), QString::fromLatin1(query));
        EXPECT_EQ(response.Status, 400);
        EXPECT_EQ(response.ContentType, "text/plain");
    }
    // The prefix is case-sensitive: classid1 is no class, so the table stays empty.
    for (const char* query : { "", "classid1=1", "Stage=2" }) {
        SCOPED_TRACE(query);
        const TLocalHttpResponse response
            = Get(QStringLiteral("/ScrollingResults"), QString::fromLatin1(query));
        EXPECT_EQ(response.Status, 200);
        EXPECT_TRUE(response.Text().contains(QStringLiteral("</h2></center><br><table></table><br><script")));
    }
}

TEST_F(LocalResultsPages, DatabaseTextsAreEscapedEverywhere)
{
    const QString raw = QString::fromUtf8(ResultsCompetition::HostileName);
    const QString escaped = QString::fromUtf8(ResultsCompetition::EscapedHostileName);
    // With the overall results off, the class page of class 2 shows its hostile names without an
    // overall second row.
    Settings(1, [](TSettings& s) { s.MobileResultsShowOverallResultsInSecondRow = false; });
    const QString classPage = Get(QStringLiteral("/ClassResults"), QStringLiteral("ID=2")).Text();
    EXPECT_TRUE(classPage.contains(QStringLiteral("font-size:40px\">") + escaped + QStringLiteral("<br>")));
    // Names are cut first and escaped afterwards: the entity is never cut in two.
    EXPECT_TRUE(classPage.contains(escaped + u' ' + QStringLiteral("&lt;b&gt;&amp;&quot;&#39;x")));
    EXPECT_TRUE(classPage.contains(QStringLiteral("<br>") + escaped + QStringLiteral(", R&amp;R</span>")));
    // Each page that shows database text is checked for the escaped form and for the absence of
    // the raw text and of a bare "<b>" tag.
    for (const auto& [document, query] : std::vector<std::pair<QString, QString>> {
             { "/", "" },
             { "/ClassResults", "ID=2" },
             { "/ClassesForScrollingResults", "" },
             { "/ScrollingResults", "ClassID2=2&Stage=3" },
         }) {
        SCOPED_TRACE(document.toStdString());
        const QString body = Get(document, query).Text();
        EXPECT_TRUE(body.contains(escaped));
        EXPECT_FALSE(body.contains(raw));
        EXPECT_FALSE(body.contains(QStringLiteral("<b>")));
    }
}

TEST_F(LocalResultsPages, NoCompetitionGivesServiceUnavailable)
{
    // A source without a database stands for the server running while no competition is open.
    TLocalHttpPageSource source; // no database
    source.RequestLog = [this](const TLocalHttpRequestInfo& aRequest) { Logged.push_back(aRequest); };
    for (const char* document : { "/", "/ClassResults", "/ScrollingResults" }) {
        TLocalHttpResponse response;
        HandleLocalHttpGet(
            source, { QStringLiteral("10.0.0.8"), QString::fromLatin1(document), QString() }, response);
        EXPECT_EQ(response.Status, 503);
        EXPECT_EQ(response.ContentType, "text/plain");
        // The 503 body is plain text with no '<', so no HTML is sent in this state.
        EXPECT_FALSE(response.Text().contains(u'<'));
    }
    // The request log runs even though no page can be built, once per request.
    EXPECT_EQ(Logged.size(), 3u); // the organiser still sees who asks
}

TEST_F(LocalResultsPages, EachRequestIsLoggedWithItsOwnDocumentAndQuery)
{
    // Two requests in a row; each log entry must carry its own path and query, not the first
    // one's.
    Get(QStringLiteral("/ScrollingResults"), QStringLiteral("ClassID1=1&ClassID2=2"));
    Get(QStringLiteral("/"));
    ASSERT_EQ(Logged.size(), 2u);
    EXPECT_EQ(Logged[0].RemoteAddress, "10.0.0.7");
    EXPECT_EQ(Logged[0].Path, "/ScrollingResults");
    EXPECT_EQ(Logged[0].Query, "ClassID1=1&ClassID2=2");
    // The entry's time is set by the handler, so only its validity is checked.
    EXPECT_TRUE(Logged[0].Time.isValid());
    EXPECT_EQ(Logged[1].Path, "/");
    EXPECT_EQ(Logged[1].Query, "");
}

TEST_F(LocalResultsPages, AFailingPageAnswers500AndLogsItsError)
{
    // The log capture collects the error lines written while the pages fail, counted below.
    TLogCapture log;
    // A database without the competition's tables: every statement fails.
    TempDatabase empty;
    // A separate manager on the empty database, so the pool checked at the end serves only these
    // four requests.
    TFirebirdManager database(empty.path());
    TLocalHttpPageSource source;
    source.Database = &database;
    // Each of the four page kinds runs some SQL on the empty database, so each must answer 500.
    for (const char* document :
        { "/", "/ClassResults", "/ClassesForScrollingResults", "/ScrollingResults" }) {
        SCOPED_TRACE(document);
        TLocalHttpResponse response;
        HandleLocalHttpGet(source,
            { QStringLiteral("10.0.0.9"), QString::fromLatin1(document), QStringLiteral("ID=1") }, response);
        EXPECT_EQ(response.Status, 500);
        EXPECT_EQ(response.ContentType, "text/plain");
        // The 500 text must not name a table, checked without regard to case, so database error
        // details stay in the log and out of the response.
        EXPECT_FALSE(response.Text().contains(
            QStringLiteral("QRVCOMPETITION"), Qt::CaseInsensitive)); // nothing inside
    }
    const QStringList lines = log.Lines();
    // One error line per failed request, four in all.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].contains(
        QStringLiteral("ERROR: Exception in TMainForm.LocalHttpServerCommandGet, Error = :")))
        << lines[0].toStdString();
    // The failures rolled back and left the connection healthy: one pooled connection served all.
    EXPECT_EQ(database.PoolSize(), 1);
}

TEST_F(LocalResultsPages, PagesReadOnlyAndGiveTheirConnectionBackForWriting)
{
    // The card readout shares the pool: a connection a page used must take an insert afterwards.
    for (const char* query : { "ID=1", "ID=1&Stage=9" }) {
        SCOPED_TRACE(query);
        Get(QStringLiteral("/ClassResults"), QString::fromLatin1(query));
        // Taken right after the page, so the pool is expected to hand out the connection the page
        // just returned.
        TPooledQuery pooled(*CompetitionDatabase, false);
        pooled->SetSQL(
            QStringLiteral("insert into qrvCountry (ID, LongName, ShortName) values (99, 'X', 'X')"));
        EXPECT_NO_THROW(pooled->ExecSQL());
        // Rolled back so the country row never reaches the shared competition that later tests
        // read.
        pooled->Transaction()->Rollback();
    }
}

TEST_F(LocalResultsPages, ABrokenConnectionLeavesThePoolAndTheNextPageWorks)
{
    // The first page makes sure the pool holds at least one connection to break.
    ASSERT_EQ(Get(QStringLiteral("/ClassResults"), QStringLiteral("ID=1")).Status, 200);
    TFirebirdManager& database = *CompetitionDatabase;
    const int pooled = database.PoolSize();
    ASSERT_GE(pooled, 1);
    // Every pooled attachment is ended from outside, as a server restart or a lost network would.
    {
        std::vector<std::unique_ptr<TPooledQuery>> taken;
        QStringList ids;
        for (int i = 0; i < pooled; ++i) {
            taken.push_back(std::make_unique<TPooledQuery>(database, false));
            TFbQuery& q = **taken.back();
            q.SetSQL(QStringLiteral("select current_connection from rdb$database"));
            q.Open();
            // current_connection gives the attachment ID that the monitoring table uses, so the
            // delete below ends exactly these.
            ids.append(QString::number(q.Field(0).AsLargeInt()));
            q.Close();
            q.Transaction()->Commit();
        }
        ASSERT_EQ(database.PoolSize(), pooled);
        // The delete goes through the competition's own connection, which is outside the pool, so
        // the pool learns of the loss only when it next uses a connection.
        Competition->Database().Exec(
            QStringLiteral("delete from mon$attachments where mon$attachment_id in (%1)")
                .arg(ids.join(u',')));
    }
    TLogCapture log;
    int failed = 0;
    // Each broken connection fails one request with 500 and is dropped, so after one request per
    // connection the pool is empty; the bool adds 1 to failed per 500.
    for (int i = 0; i < pooled; ++i)
        failed += Get(QStringLiteral("/ClassResults"), QStringLiteral("ID=1")).Status == 500;
    EXPECT_EQ(failed, pooled);
    EXPECT_EQ(database.PoolSize(), 0);
    // With the pool empty, the next request opens a fresh connection and gets the full class page
    // of four rows.
    const TLocalHttpResponse next = Get(QStringLiteral("/ClassResults"), QStringLiteral("ID=1"));
    EXPECT_EQ(next.Status, 200);
    EXPECT_EQ(ClassRows(next.Text()).size(), 4u);
}

// The stamps that keep a class part while its data did not change: every row a class part shows
// changes them, whichever connection wrote it, and only for the classes that show it.
TEST(ResultsPageChanges, EveryRowAClassShowsChangesItsStampAndNoOtherClasses)
{
    // A competition of its own, since the changes below are not undone.
    ResultsCompetition competition;
    using H = ResultsCompetition;
    const int classes[] = { H::H21, H::Hostile, H::Empty };
    // Reads each class's version from the change stamps, in the order H21, Hostile, Empty,
    // matching the Changed flags of each case.
    const auto versions = [&] {
        const TChangesPart part = ReadChangesPart(*CompetitionDatabase);
        EXPECT_TRUE(part.Known);
        std::vector<TChangesPart::TVersion> each;
        for (const int id : classes)
            each.push_back(part.VersionOf(id));
        return each;
    };
    // Two reads in a row must give equal versions, or every later comparison would report a
    // change.
    EXPECT_EQ(versions(), versions()); // reading changes nothing

    struct Change
    {
        const char* Sql;
        bool Changed[3]; // H21, Hostile, Empty
    };
    // Moving competitor 103 from class 1 to class 2 must stamp both classes; inserting into class
    // 3 stamps only that one. Club, country, category and competition rows are expected to stamp
    // every class, even the empty one.
    const Change changes[] = {
        { "update qrvCompetitor set CompetitionTime2 = 35000 where ID = 103", { true, false, false } },
        { "update qrvCompetitor set CategoryID = 2 where ID = 103", { true, true, false } },
        { "delete from qrvCompetitor where ID = 104", { true, false, false } },
        { "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, IsVacant, StartFeeType) values "
          "(301, 'Fero', 'New', 3, 0, 0)",
            { false, false, true } },
        { "update qrvClub set ShortName = 'Lokomotiva' where ID = 11", { true, true, true } },
        { "update qrvCountry set ShortName = 'CZ' where ID = 1", { true, true, true } },
        { "update qrvCategory set CategoryName = 'H21E' where ID = 1", { true, true, true } },
        { "update qrvCompetition set NumberOfStages = 2", { true, true, true } },
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.Sql);
        const auto before = versions();
        competition.Database().Exec(QString::fromLatin1(change.Sql));
        const auto after = versions();
        // Every class is checked against its flag, so a stamp that changes too often fails just as
        // one that changes too rarely.
        for (std::size_t i = 0; i < std::size(classes); ++i)
            EXPECT_EQ(before[i] != after[i], change.Changed[i]) << "class " << classes[i];
    }
}

// With shared parts, a page whose rows did not change is not read again after its second; a change
// is seen a second later, in its class only.
TEST(ResultsPageChanges, SharedClassPartsAreKeptUntilTheirRowsChange)
{
    auto settings = std::make_shared<TSettings>();
    settings->LocalServerStage = 1;
    SetProgramSettings(settings);
    ResultsCompetition competition;
    // The cache and one builder make the class parts shared, so repeated requests can be answered
    // from the cache.
    TLocalHttpPageCache cache;
    TPageBuilders builders(1);
    TLocalHttpPageSource source;
    source.Database = CompetitionDatabase;
    source.Cache = &cache;
    source.Builders = &builders;
    const auto page = [&source](int aClassID) {
        TLocalHttpResponse response;
        HandleLocalHttpGet(source,
            { QStringLiteral("127.0.0.1"), QStringLiteral("/ClassResults"),
                QStringLiteral("ID=%1").arg(aClassID) },
            response);
        return response.Text();
    };
    const QString h21 = page(ResultsCompetition::H21);
    const QString hostile = page(ResultsCompetition::Hostile);
    ASSERT_TRUE(h21.contains(QStringLiteral("Cyril")));
    // Waits past a second so the next requests fall after the one-second window and the stamps are
    // checked again.
    QTest::qWait(1100);
    EXPECT_EQ(page(ResultsCompetition::H21), h21);
    EXPECT_EQ(page(ResultsCompetition::Hostile), hostile);
    // Four requests but two builds: the second pair was served from the cache because no row
    // changed.
    EXPECT_EQ(cache.Builds(TLocalHttpPartKind::Class), 2);

    // 57000 hundredths is 570 seconds, so competitor 103's stage-1 time becomes 09:30 on the H21
    // page.
    competition.Database().Exec(
        QStringLiteral("update qrvCompetitor set CompetitionTime1 = 57000 where ID = 103"));
    QTest::qWait(1100);
    EXPECT_TRUE(page(ResultsCompetition::H21).contains(QStringLiteral("09:30")));
    EXPECT_EQ(page(ResultsCompetition::Hostile), hostile);
    // Only H21 is built again, so the count rises from 2 to 3 while the Hostile page stays as
    // cached.
    EXPECT_EQ(cache.Builds(TLocalHttpPartKind::Class), 3);
    builders.Drain();
    SetProgramSettings(nullptr);
}

// The pages read only the chosen classes' rows; their places must still be the places of the whole
// competition. Three classes over two stages: shared times, dnf, disq, mp, a runner not classified
// in stage 1 only, one with finish type 1 and no time yet, one without a result, and a class whose
// times equal another class's.
// A runner's place in the stage and overall ("" for none), by "R<ID> X".
using TPlaces = std::map<std::string, std::pair<std::string, std::string>>;

class ResultsPageRanking : public ::testing::Test
{
protected:
    // Each test builds its own small competition, with overall results on, so the class page's
    // second row carries the overall place in brackets.
    void SetUp() override
    {
        auto settings = std::make_shared<TSettings>();
        settings->LocalServerStage = 1;
        settings->MobileResultsShowOverallResultsInSecondRow = true;
        SetProgramSettings(settings);
        Database.Exec(
            QStringLiteral("insert into qrvCompetition (ID, CompetitionName, NumberOfStages, "
                           "FirstStart1, FirstStart2, DBVersion) values (1, 'Cup', 2, 36000, 36000, 406)"));
        Database.Exec(
            QStringLiteral("insert into qrvCountry (ID, LongName, ShortName) values (1, 'Czechia', 'CZE')"));
        Database.Exec(
            QStringLiteral("insert into qrvClub (ID, LongName, ShortName, CountryID, StartFeeType) values "
                           "(10, 'Club', 'CLB', 1, 0)"));
        for (const auto& [id, name] : { std::pair { 1, "A" }, { 2, "B" }, { 3, "C" } })
            Database.Exec(QStringLiteral("insert into qrvCategory (ID, CategoryName) values (%1, '%2')")
                              .arg(id)
                              .arg(QLatin1String(name)));
        // ID, class, then per stage 1..2: finish type, not classified, time (hundredths; -1 none).
        struct Row
        {
            // NC1 and NC2 are the not-classified flags; times are hundredths, so 30000 is 05:00.
            int ID, Class, Type1, NC1, Time1, Type2, NC2, Time2;
        };
        const Row rows[] = {
            { 1, 1, 1, 0, 30000, 1, 0, 20000 },
            { 2, 1, 1, 0, 30000, 1, 0, 25000 },
            { 3, 1, 1, 0, 31000, 3, 0, -1 },
            { 4, 1, 3, 0, -1, 1, 0, 19000 },
            { 5, 1, 1, 1, 29000, 1, 0, 20000 }, // not classified in stage 1
            { 6, 1, 1, 0, 32000, 1, 0, 20000 },
            { 7, 1, 5, 0, 28000, 2, 0, 18000 },
            { 8, 1, 0, 0, -1, 0, 0, -1 }, // no result: on no page
            { 9, 1, 1, 0, -1, 1, 0, 26000 }, // no time yet in stage 1
            { 11, 2, 1, 0, 30000, 1, 0, 21000 },
            { 12, 2, 1, 0, 28000, 1, 0, 28000 },
            { 13, 2, 2, 0, 27000, 1, 0, 10000 },
            { 14, 2, 1, 0, 28000, 1, 0, 30000 },
            { 21, 3, 3, 0, -1, 3, 0, -1 },
        };
        // A negative time is inserted as SQL null, so the competitor has no time in that stage.
        const auto time
            = [](int aTime) { return aTime < 0 ? QStringLiteral("null") : QString::number(aTime); };
        for (const Row& r : rows)
            Database.Exec(
                QStringLiteral("insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, "
                               "IsVacant, StartFeeType, FinishType1, NotClassified1, CompetitionTime1, "
                               "FinishType2, NotClassified2, CompetitionTime2) values (%1, 'R%1', 'X', "
                               "10, %2, 0, 0, %3, %4, %5, %6, %7, %8)")
                    .arg(r.ID)
                    .arg(r.Class)
                    .arg(r.Type1)
                    .arg(r.NC1)
                    .arg(time(r.Time1))
                    .arg(r.Type2)
                    .arg(r.NC2)
                    .arg(time(r.Time2)));
    }
    void TearDown() override { SetProgramSettings(nullptr); }

    // Places as the whole competition gives them ("" for none), from every competitor's entity
    // counts over the full snapshot, by "R<ID> X".
    TPlaces WholeCompetitionPlaces(int aStage) const
    {
        // Loads the full competition, all classes and all competitors, as the reference that the
        // pages' per-class reads must agree with.
        TCompetition all;
        all.Load(*CompetitionDatabase, *CompetitionConnection, true, true, true, true, false, false, false,
            false, false, false);
        TPlaces places;
        for (const auto& c : all.ListOfCompetitors) {
            // A place is 1 plus the number counted in front in the class, so two equal times both
            // get 1 and the next gets 3; a competitor whose time is not OK gets "".
            const QString stage = c->IsCompetitionTimeOK(aStage)
                ? QString::number(1 + c->GetNumberOfCompetitorsInFrontInClass(all.ListOfCompetitors, aStage))
                : QString();
            const QString overall = c->IsCompetitionTimeOKOverall(aStage)
                ? QString::number(
                    1 + c->GetNumberOfCompetitorsInFrontOverallInClass(all.ListOfCompetitors, aStage))
                : QString();
            places[(c->FirstName + u' ' + c->LastName).toStdString()]
                = { stage.toStdString(), overall.toStdString() };
        }
        return places;
    }

    TLocalHttpResponse Get(const QString& aDocument, const QString& aQuery)
    {
        TLocalHttpPageSource source;
        source.Database = CompetitionDatabase;
        TLocalHttpResponse response;
        HandleLocalHttpGet(source, { QStringLiteral("10.0.0.7"), aDocument, aQuery }, response);
        return response;
    }

    // The fresh database this fixture fills in SetUp.
    TempCompetitionDatabase Database;
};

TEST_F(ResultsPageRanking, PagesPlaceEveryRunnerAsTheWholeCompetitionDoes)
{
    // Takes the overall place from the bracket at the end of a second row such as "14:00 (1)",
    // giving "1"; a row without it gives "".
    static const QRegularExpression overallPlace(QStringLiteral("\\((\\d+)\\)$"));
    // Matches scrolling rows of either width: the place without its dot, the name, the stage time,
    // and an optional pair of overall cells whose bracketed place is group 3. A three-cell stage-1
    // row leaves group 3 empty.
    static const QRegularExpression scrollingRow(QStringLiteral(
        "<tr style=\"font-size:20pt;\"><td>(\\d*)\\.?</td><td>(.*?)</td><td align=\"right\">[^<]*</td>"
        "(?:<td align=\"right\">&nbsp;&nbsp;&nbsp;[^<]*</td><td align=\"right\">\\(?(\\d*)\\)?</td>)?</tr>"));
    for (int stage = 1; stage <= 2; ++stage) {
        SCOPED_TRACE(stage);
        const auto expected = WholeCompetitionPlaces(stage);
        TPlaces onClassPages;
        for (int classID = 1; classID <= 3; ++classID) {
            const TLocalHttpResponse page = Get(
                QStringLiteral("/ClassResults"), QStringLiteral("ID=%1&Stage=%2").arg(classID).arg(stage));
            ASSERT_EQ(page.Status, 200);
            for (const ClassRow& row : ClassRows(page.Text())) {
                QString position = row.Position;
                // Drops the dot from "1." so positions compare with the reference's bare numbers;
                // an empty position stays empty.
                position.chop(position.endsWith(u'.') ? 1 : 0);
                const auto match = overallPlace.match(row.Second);
                onClassPages[row.Name.toStdString()] = { position.toStdString(),
                    match.hasMatch() ? match.captured(1).toStdString() : std::string() };
            }
        }
        TPlaces onScrollingPage;
        const QString scrolling = Get(QStringLiteral("/ScrollingResults"),
            QStringLiteral("ClassID1=1&ClassID2=2&ClassID3=3&Stage=%1").arg(stage))
                                      .Text();
        for (auto it = scrollingRow.globalMatch(scrolling); it.hasNext();) {
            const auto m = it.next();
            onScrollingPage[m.captured(2).toStdString()]
                = { m.captured(1).toStdString(), m.captured(3).toStdString() };
        }

        // Every runner with a result in the stage is shown (but the one not classified there), each
        // with the whole competition's places.
        TPlaces shown;
        // The pages must show every competitor the reference knows, except R8, which has no
        // result, and R5 on stage 1, where it is not classified.
        for (const auto& [name, places] : expected)
            if (name != "R8 X" && !(stage == 1 && name == "R5 X"))
                shown[name] = places;
        EXPECT_EQ(onClassPages, shown);
        // Stage-1 scrolling rows have no overall cells, so there only the stage place is compared;
        // the overall place is checked on the later stage.
        if (stage > 1)
            EXPECT_EQ(onScrollingPage, shown) << scrolling.toStdString();
        else
            for (const auto& [name, places] : shown)
                EXPECT_EQ(onScrollingPage[name].first, places.first) << name;
    }
    // Not vacuous: shared places and a dnf in between are on the pages.
    const TPlaces first = WholeCompetitionPlaces(1);
    EXPECT_EQ(first.at("R1 X").first, "1");
    EXPECT_EQ(first.at("R2 X").first, "1");
    EXPECT_EQ(first.at("R3 X").first, "3");
    EXPECT_EQ(WholeCompetitionPlaces(2).at("R6 X"), std::pair(std::string("2"), std::string("2")));
}

TEST(LocalHttpQuery, ParsesNamesAndValuesInOrder)
{
    // Covers a repeated name in other case, a name without '=', an empty name, a '+' and an
    // escaped '&' in a value, and a prefix in lower case.
    const TLocalHttpQuery query(
        QStringLiteral("Stage=2&stage=3&ClassID5=5&ClassIDx=a+b%26c&classid7=7&ID&=x&ClassID1=1"));
    // Names match without regard to case and the first occurrence wins, so STAGE finds "2" and not
    // "3".
    EXPECT_EQ(query.Value(QStringLiteral("STAGE")), QStringLiteral("2"));
    // "ID" appears without '=', which gives an empty value, unlike a name that is absent, which
    // gives nullopt.
    EXPECT_EQ(query.Value(QStringLiteral("ID")), QString());
    EXPECT_EQ(query.Value(QStringLiteral("None")), std::nullopt);
    // The prefix is case-sensitive, so classid7 is left out; values keep query order and are
    // decoded, turning "a+b%26c" into "a b&c".
    EXPECT_EQ(query.ValuesWithPrefix(QStringLiteral("ClassID")),
        QStringList({ QStringLiteral("5"), QStringLiteral("a b&c"), QStringLiteral("1") }));
}

TEST(LocalHttpQuery, IntegersAreDecimal32Bit)
{
    // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int, so its
    // negation would not be an int literal. Leading zeros past the longest 32-bit form are refused
    // even though their value is 1.
    const std::pair<const char*, std::optional<int>> cases[] = {
        { "0", 0 }, { "42", 42 }, { "+7", 7 }, { "-7", -7 }, { "2147483647", 2147483647 },
        { "-2147483648", -2147483647 - 1 }, { "2147483648", std::nullopt },
        { "00000000000000000001", std::nullopt }, // longer than any 32-bit number is written
        { "", std::nullopt }, { "-", std::nullopt }, { " 1", std::nullopt }, { "1 ", std::nullopt },
        { "0x10", std::nullopt }, { "$10", std::nullopt }, { "1e3", std::nullopt },
        { "١", std::nullopt }, // a digit of another script
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParseDecimalInt32(QString::fromUtf8(text)), expected) << text;
}

TEST(LocalHttpPieces, TruncateKeepsShortTextsAndNeverSplitsAPair)
{
    // A text of exactly the limit is kept whole; one character more is cut to the limit and gets
    // "...", so the result can be three characters longer than the limit.
    EXPECT_EQ(TruncateWithEllipsis(QStringLiteral("12345678901234567890"), 20), "12345678901234567890");
    EXPECT_EQ(TruncateWithEllipsis(QStringLiteral("123456789012345678901"), 20), "12345678901234567890...");
    EXPECT_EQ(TruncateWithEllipsis(QString(), 0), "");
    EXPECT_EQ(TruncateWithEllipsis(QStringLiteral("ab"), 0), "...");
    // "ab😀c": the face is two units; a cut after "ab" and one unit keeps the pair whole.
    const QString face = QStringLiteral("ab") + QString::fromUtf8("😀") + QStringLiteral("c");
    EXPECT_EQ(TruncateWithEllipsis(face, 3), "ab...");
    EXPECT_EQ(TruncateWithEllipsis(face, 4), QStringLiteral("ab") + QString::fromUtf8("😀") + "...");
    // All five characters that could break HTML text or an attribute quoted with either quote are
    // replaced, and the ampersand is handled so that no entity is escaped twice.
    EXPECT_EQ(HtmlEscape(QStringLiteral("a&b<c>d\"e'f")), "a&amp;b&lt;c&gt;d&quot;e&#39;f");
}

} // namespace
