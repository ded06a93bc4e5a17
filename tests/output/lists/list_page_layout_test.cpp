// Lists laid out on pages, on list tables built in memory, A4 portrait, a fixed clock and locale:
// where each row went, the header's measures, page breaks around group titles, separate pages,
// shrinking a list too wide for the paper, and one results page against its golden image.
#include "core/base/Globals.h"
#include "core/base/Variant.h"
#include "output/lists/ListPageLayout.h"
#include "support/TestPrinters.h"

#include <QFontMetricsF>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A table of columns (title, right-aligned when it ends in ">") and rows added by kind.
class TTableBuilder
{
public:
    // Each title that ends in '>' loses that marker and makes its column right-justified, so
    // "Place>" gives a column titled "Place". The table title and competition name are fixed, so
    // every layout built from this class starts from the same texts.
    explicit TTableBuilder(std::initializer_list<QString> aColumns)
    {
        Table.Title = QStringLiteral("Results - Stage 1 - Sprint");
        Table.CompetitionName = QStringLiteral("Fjord Cup");
        for (QString title : aColumns) {
            TListColumn column;
            if (title.endsWith(u'>')) {
                title.chop(1);
                column.Alignment = TAlignment::taRightJustify;
            }
            column.Title = title;
            Table.Columns.push_back(column);
        }
    }
    // A data row is numbered with the row count taken before AddRow runs, so the first data row
    // after a single title gets 1. Every other kind gets 0. aMarked picks the one cell drawn in
    // Leader style, and -1 leaves every cell Plain. It returns *this so calls can be chained.
    TTableBuilder& Row(TListRowKind aKind, const QStringList& aCells, int aMarked = -1)
    {
        TListRow& row = Table.AddRow(aKind, aKind == lrkData ? int(Table.Rows.size()) : 0);
        for (int i = 0; i < aCells.size(); ++i)
            Table.SetCell(row, std::size_t(i),
                { aCells[i], i == aMarked ? TListCellStyle::Leader : TListCellStyle::Plain });
        return *this;
    }
    // The place text counts from 1 but the name counts from 0, so Data(2) adds "1." "Runner 0" and
    // "2." "Runner 1", with two cells each.
    TTableBuilder& Data(int aCount)
    {
        for (int i = 0; i < aCount; ++i)
            Row(lrkData, { QStringLiteral("%1.").arg(i + 1), QStringLiteral("Runner %1").arg(i) });
        return *this;
    }
    // The row gets a Title but no cells, so width measurement that reads cells finds nothing in
    // it. The kind defaults to a class title.
    TTableBuilder& Title(const QString& aTitle, TListRowKind aKind = lrkClassTitle)
    {
        Table.AddRow(aKind).Title = aTitle;
        return *this;
    }
    // Used for blank and line rows, which carry neither cells nor a title.
    TTableBuilder& Plain(TListRowKind aKind)
    {
        Table.AddRow(aKind);
        return *this;
    }
    TListTable Table;
};

class ListPages : public ::testing::Test
{
protected:
    // Each test starts from these fixed fonts, clock and locale, so measured heights and rendered
    // pages repeat from run to run.
    TListPageOptions Options() const
    {
        TListPageOptions options;
        options.ListsFont = QFont(QStringLiteral("Arial"), 8);
        options.GroupTitleFont = QFont(QStringLiteral("Arial"), 12);
        options.Now = [] { return QDateTime(QDate(2026, 6, 13), QTime(14, 5, 9)); };
        options.Locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
        return options;
    }
    // Every question the layout asks is appended to questions and answered with answer. A test
    // sets answer before laying out and counts the questions afterwards.
    TListPageLayout Layout(const TListTable& aTable, const TListPageOptions& aOptions)
    {
        return GeneratePrintPreview(aTable, aOptions, setup, [this](const QString& aText) {
            questions << aText;
            return answer;
        });
    }
    TListPageLayout Layout(const TListTable& aTable) { return Layout(aTable, Options()); }

    // L is the height of one list line at 8 points, and TitleHeight is the height of a group title
    // line at 12 points. Both go through AssignFont, as the layout does.
    int L() const { return ListLineHeight(AssignFont(QFont(QStringLiteral("Arial"), 8))); }
    int TitleHeight() const { return ListLineHeight(AssignFont(QFont(QStringLiteral("Arial"), 12))); }
    // h is half a line rounded half to even, and the first row starts below 2h + 3L + h + 100. For
    // example, with L = 400, h is 200 and the first row sits at 400 + 800 + 400 + 200 + 100 =
    // 1900.
    int FirstRowY() const
    {
        const int h = int(RoundHalfEven(L() / 2.0));
        return 2 * h + 2 * L() + L() + h + 100;
    }

    // Default-constructed and never changed, so every layout in the fixture uses the same paper.
    const TListPageSetup setup; // A4 portrait
    // Yes by default, so a layout that asks about shrinking goes ahead with the smaller font
    // unless a test says otherwise.
    TModalResult answer = TModalResult::mrYes;
    QStringList questions;
};

TEST_F(ListPages, PrintableAreaAndFontMeasuresFollowThePaperAndThePointSize)
{
    EXPECT_EQ(setup.PrintableWidth(), 20149); // 21000 - 423.33 - 427.57
    EXPECT_EQ(setup.PrintableHeight(), 28849);
    TListPageSetup landscape;
    landscape.Orientation = QPageLayout::Landscape;
    // Turning the page swaps the axes, so the landscape width equals the portrait height.
    EXPECT_EQ(landscape.PrintableWidth(), 28849);
    // 8 points are 282 hundredths of a millimetre; a line is taller than the font.
    EXPECT_EQ(AssignFont(QFont(QStringLiteral("Arial"), 8)).pixelSize(), 282);
    EXPECT_GT(L(), 282);
    EXPECT_LT(L(), 2 * 282);
    // The spacing is counted only between columns: 1000 + 2000 + 500 = 3500, plus 2 gaps × 300
    // gives 4100. An empty list gives 0, with no negative gap.
    EXPECT_EQ(WidthOfAllColumns({ 1000, 2000, 500 }, 300), 4100);
    EXPECT_EQ(WidthOfAllColumns({}, 300), 0);
}

TEST_F(ListPages, AnEmptyListIsOnePageWithItsHeader)
{
    const TListPageLayout layout = Layout(TTableBuilder { "Place>", "Name" }.Table);
    EXPECT_FALSE(layout.Cancelled);
    ASSERT_EQ(layout.Document.PageCount(), 1);
    // The document title comes from the program, not from the table's own title.
    EXPECT_EQ(layout.Document.Title, "Quorva");
    EXPECT_TRUE(layout.Rows.empty());
    EXPECT_TRUE(questions.isEmpty());
    // Titles were measured: the columns have widths.
    ASSERT_EQ(layout.ColumnWidths.size(), 2u);
    EXPECT_GT(layout.ColumnWidths[1], 0);
}

TEST_F(ListPages, RowsStartBelowTheHeaderAndFollowLineByLine)
{
    TTableBuilder table { "Place>", "Name" };
    // The rows are title 0, data 1 and 2, blank 3 and total 4. Only the title takes a title-height
    // line; blank and total rows advance by L like data rows.
    table.Title("H21").Data(2).Plain(lrkBlank).Row(lrkTotal, { "Total", "2" });
    const TListPageLayout layout = Layout(table.Table);
    ASSERT_EQ(layout.Rows.size(), 5u);
    const int y = FirstRowY();
    EXPECT_EQ(layout.Rows[0].Y, y);
    EXPECT_EQ(layout.Rows[1].Y, y + TitleHeight());
    EXPECT_EQ(layout.Rows[2].Y, y + TitleHeight() + L());
    EXPECT_EQ(layout.Rows[3].Y, y + TitleHeight() + 2 * L());
    EXPECT_EQ(layout.Rows[4].Y, y + TitleHeight() + 3 * L());
    for (const TListRowPlacement& row : layout.Rows)
        EXPECT_EQ(row.Page, 1);
}

TEST_F(ListPages, AGroupTitleNeverEndsAPageButATotalMayEndBelowIt)
{
    const int H = setup.PrintableHeight();
    bool titleMoved = false;
    bool totalBelow = false;
    // k grows until some length puts the title where it would be the last row of page 1, and until
    // a total row hangs below the printable height. The loop stops as soon as both cases have been
    // seen.
    for (int k = 40; k < 120 && !(titleMoved && totalBelow); ++k) {
        TTableBuilder titled { "Place>", "Name" };
        titled.Data(k).Title("D21").Data(1);
        TTableBuilder plain { "Place>", "Name" };
        // The plain list has k + 2 rows, like the titled one, so any difference in paging comes
        // only from the title.
        plain.Data(k + 2);
        const TListPageLayout withTitle = Layout(titled.Table);
        const TListPageLayout withoutTitle = Layout(plain.Table);
        const TListRowPlacement title = withTitle.Rows[std::size_t(k)];
        // Wherever it goes, the title has one row of the list below it on its page.
        EXPECT_LE(title.Y + TitleHeight() + L(), H) << k;
        EXPECT_EQ(withTitle.Rows[std::size_t(k) + 1].Page, title.Page) << k;
        // The title counts as moved when a plain list would still have its row k on page 1; such a
        // title must then open page 2 at the first row position.
        if (title.Page == 2 && withoutTitle.Rows[std::size_t(k)].Page == 1) {
            titleMoved = true;
            EXPECT_EQ(title.Y, FirstRowY());
        }

        TTableBuilder totalled { "Place>", "Name" };
        totalled.Data(k).Row(lrkTotal, { "Total", QString::number(k) });
        const TListPageLayout withTotal = Layout(totalled.Table);
        const TListRowPlacement total = withTotal.Rows.back();
        // A total row may start on page 1 even though its bottom passes H.
        if (total.Page == 1 && total.Y + L() > H) {
            totalBelow = true;
            // Nothing follows: no page for a header alone.
            EXPECT_EQ(withTotal.Document.PageCount(), 1);
        }
    }
    EXPECT_TRUE(titleMoved) << "a title that would have ended a page moved to the next one";
    EXPECT_TRUE(totalBelow) << "a total row ended below the printable height";
}

TEST_F(ListPages, SeparatePagesStartEachGroupOnItsOwnPageUnlessTheGroupBeforeRanOver)
{
    TTableBuilder shortGroups { "Place>", "Name" };
    shortGroups.Title("H21").Data(2).Plain(lrkBlank).Title("D21").Data(2).Plain(lrkLine).Title("H50").Data(1);
    TListPageOptions options = Options();
    options.SeparatePages = true;
    TListPageLayout layout = Layout(shortGroups.Table, options);
    EXPECT_EQ(layout.Document.PageCount(), 3);
    // Rows 0, 4 and 8 are the three titles: each group is a title, two data rows and a blank or
    // line row, and the last group has one data row.
    for (const std::size_t title : { 0u, 4u, 8u })
        EXPECT_EQ(layout.Rows[title].Y, FirstRowY()) << title;
    EXPECT_EQ(layout.Rows[4].Page, 2);
    EXPECT_EQ(layout.Rows[8].Page, 3);

    // The table's own option counts when the window gives none.
    shortGroups.Table.SeparatePages = true;
    EXPECT_EQ(Layout(shortGroups.Table).Document.PageCount(), 3);
    shortGroups.Table.SeparatePages = false;
    EXPECT_EQ(Layout(shortGroups.Table).Document.PageCount(), 1);

    TTableBuilder spilled { "Place>", "Name" };
    // Row 120 is the last data row of the first group, 122 is the title of the second group and
    // 126 the title of the third. The 120 rows push the first group past page 1.
    spilled.Title("H21").Data(120).Plain(lrkBlank).Title("D21").Data(2).Plain(lrkBlank).Title("H50").Data(1);
    layout = Layout(spilled.Table, options);
    const TListRowPlacement lastOfFirst = layout.Rows[120];
    const TListRowPlacement second = layout.Rows[122];
    const TListRowPlacement third = layout.Rows[126];
    ASSERT_GE(lastOfFirst.Page, 2);
    EXPECT_EQ(second.Page, lastOfFirst.Page) << "follows the group that ran over a break";
    EXPECT_GT(second.Y, FirstRowY());
    EXPECT_EQ(third.Page, second.Page + 1) << "the group after it starts a page again";
    EXPECT_EQ(third.Y, FirstRowY());
}

TEST_F(ListPages, AListTooWideForThePaper)
{
    TTableBuilder wide { "Name", "Club", "Course", "Remark" };
    const QString longText = QStringLiteral("A rather long text of a wide column for the paper");
    wide.Row(lrkData, { longText, longText, longText, longText });
    TListPageOptions options = Options();
    options.FontSize = 12;
    // The printable width is rounded to whole hundreds: 20149 / 100 = 201.49 rounds to 201, so fit
    // is 20100.
    const int fit = int(RoundHalfEven(setup.PrintableWidth() / 100.0)) * 100;
    const auto widthAt = [&](int aPoints) {
        return WidthOfAllColumns(
            CalculateWidths(wide.Table, AssignFont(QFont(QStringLiteral("Arial"), aPoints))),
            options.ColumnSpacing * 100);
    };
    // At 12 points the four long columns must be too wide, or no question would be asked and the
    // rest of the test would prove nothing.
    ASSERT_GT(widthAt(12), fit);

    // Yes: the largest size that fits.
    answer = TModalResult::mrYes;
    TListPageLayout layout = Layout(wide.Table, options);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0],
        "Font is too big for page width. Do you want to change the font to the biggest size that still fits "
        "on "
        "the page?");
    EXPECT_EQ(layout.AskedFontSize, 12);
    EXPECT_LT(layout.FontSize, 12);
    // This pair of checks pins the chosen size as the largest that fits: one point more would not
    // fit.
    EXPECT_LE(widthAt(layout.FontSize), fit);
    EXPECT_GT(widthAt(layout.FontSize + 1), fit);
    EXPECT_EQ(layout.Document.PageCount(), 1);

    // Down to 1 when nothing fits.
    TTableBuilder hopeless { "A", "B", "C", "D", "E", "F" };
    QStringList cells;
    for (int i = 0; i < 6; ++i)
        cells << QString(400, u'W');
    hopeless.Row(lrkData, cells);
    EXPECT_EQ(Layout(hopeless.Table, options).FontSize, 1);

    // No: as it is, past the edge.
    answer = TModalResult::mrNo;
    layout = Layout(wide.Table, options);
    EXPECT_EQ(layout.FontSize, 12);
    // Answering No keeps the widths measured at 12 points, with nothing cut to the paper.
    EXPECT_EQ(WidthOfAllColumns(layout.ColumnWidths, 100), widthAt(12));
    EXPECT_EQ(layout.Document.PageCount(), 1);

    // Cancel: no pages; the next layout asks again.
    questions.clear();
    answer = TModalResult::mrCancel;
    layout = Layout(wide.Table, options);
    EXPECT_TRUE(layout.Cancelled);
    EXPECT_EQ(layout.Document.PageCount(), 0);
    answer = TModalResult::mrNo;
    EXPECT_EQ(Layout(wide.Table, options).Document.PageCount(), 1);
    // One question from the Cancel and one from the No afterwards: a cancelled answer is not
    // remembered.
    EXPECT_EQ(questions.size(), 2);
}

TEST_F(ListPages, TheAskedFontSizeIsStoredAndNeverTheShrink)
{
    SetProgramSettings(std::make_shared<TSettings>());
    // Storing 0 leaves the lists font at 8 points, while 14 is stored as given and the family
    // stays Arial.
    StoreListsFontSize(0);
    EXPECT_EQ(CurrentSettings()->ListsFont.pointSize(), 8);
    StoreListsFontSize(14);
    EXPECT_EQ(CurrentSettings()->ListsFont.pointSize(), 14);
    EXPECT_EQ(CurrentSettings()->ListsFont.family(), "Arial");

    // A layout reads the settings' fonts when made and never writes them.
    TTableBuilder wide { "A", "B", "C" };
    wide.Row(lrkData, { QString(120, u'W'), QString(120, u'W'), QString(120, u'W') });
    TListPageOptions options;
    options.FontSize = 14;
    // Options made after the store already carry 14 points from the settings.
    EXPECT_EQ(options.ListsFont.pointSize(), 14);
    // With answer still Yes, three columns of 120 'W' at 14 points are shrunk, yet the stored size
    // stays 14.
    EXPECT_LT(Layout(wide.Table, options).FontSize, 14);
    EXPECT_EQ(CurrentSettings()->ListsFont.pointSize(), 14);
    // Clearing the settings keeps this test's font from reaching later tests.
    SetProgramSettings(nullptr);
}

// A results page: a class title, winners marked, a blank and a bold total.
TListTable ResultsPage(const QString& aSecondTime = QStringLiteral("51:40"))
{
    // Pl, Time and Behind are right-aligned. aSecondTime changes a single cell so the golden test
    // can render a page that ought to differ.
    TTableBuilder table { "Pl>", "Name", "Club", "Time>", "Behind>" };
    table.Title("H21     (5200m, 180m)");
    // Index 3 marks the winner's time cell, so it is measured and drawn as Leader.
    table.Row(lrkData, { "1.", "Hansen Ola", "Alpha OK", "50:00", "" }, 3);
    table.Row(lrkData, { "2.", "Olsen Per", "Beta IF", aSecondTime, "+1:40" });
    table.Row(lrkData, { "3.", "Dahl Erik", "Alpha OK", "53:20", "+3:20" });
    table.Plain(lrkLine);
    table.Title("D21");
    table.Row(lrkData, { "1.", "Lie Tone", "", "55:33", "" }, 3);
    table.Plain(lrkBlank);
    table.Row(lrkTotal, { "", "Total", "", "3", "" });
    return table.Table;
}

// A large list's texts are measured by several threads: each column is as wide as its widest text,
// marked cells measured bold, whichever thread measured them.
TEST_F(ListPages, ColumnsOfALargeListAreAsWideAsTheirWidestText)
{
    TTableBuilder builder({ QStringLiteral("Place>"), QStringLiteral("Name"), QStringLiteral("Time>") });
    // Names are padded with 0 to 36 'W', so the widest name falls on rows where i % 37 is 36.
    // Every fifth row marks its time cell, column 2.
    for (int i = 0; i < 9000; ++i)
        builder.Row(lrkData,
            { QStringLiteral("%1.").arg(i + 1),
                QStringLiteral("Runner %1 %2").arg(i).arg(QString(i % 37, u'W')),
                QStringLiteral("%1:%2").arg(i / 60).arg(i % 60, 2, 10, QLatin1Char('0')) },
            i % 5 == 0 ? 2 : -1);
    // Only data rows are measured, so this wide blank cell must leave every width unchanged.
    builder.Row(lrkBlank, { QString(200, u'W') }); // not measured
    const QFont font = AssignFont(QFont(QStringLiteral("Arial"), 8));
    QFont bold = font;
    bold.setBold(true);
    const QFontMetricsF plainMetrics(font);
    const QFontMetricsF boldMetrics(bold);
    std::vector<double> expected;
    // Each column starts from its title measured bold, so a column never ends up narrower than its
    // title.
    for (const TListColumn& column : builder.Table.Columns)
        expected.push_back(boldMetrics.horizontalAdvance(column.Title));
    for (const TListRow& row : builder.Table.Rows) {
        if (row.Kind != lrkData)
            continue;
        for (std::size_t column = 0; column < row.Cells.size(); ++column)
            expected[column] = std::max(expected[column],
                (row.Cells[column].IsMarked() ? boldMetrics : plainMetrics)
                    .horizontalAdvance(builder.Table.Text(row.Cells[column]).value_or(QString())));
    }
    const std::vector<int> widths = CalculateWidths(builder.Table, font);
    ASSERT_EQ(widths.size(), expected.size());
    for (std::size_t column = 0; column < widths.size(); ++column)
        EXPECT_EQ(widths[column], int(std::ceil(expected[column]))) << column;
}

// The preview lays a long list out a few pages at a time: whatever the steps, the pages and where
// each row went are those of the layout in one go, and the layouter works on its own table.
TEST_F(ListPages, LaidOutPageByPageTheListIsTheSameAsInOneGo)
{
    TTableBuilder builder({ QStringLiteral("Place>"), QStringLiteral("Name") });
    for (int group = 0; group < 12; ++group)
        builder.Title(QStringLiteral("Class %1").arg(group)).Data(20 + group * 7).Plain(lrkLine);
    const TListPageLayout whole = Layout(builder.Table);
    ASSERT_GT(whole.PageCount, 6);

    auto table = std::make_shared<TListTable>(builder.Table);
    TListPageLayouter layouter(table, Options(), setup);
    table.reset(); // the layouter keeps what it was given
    EXPECT_EQ(layouter.ReadyPages(), 0);
    int ready = 0;
    // The loop asks for 1, 3, 5, … pages. LayOutPages returns true once the whole list is laid
    // out, and each unfinished step must add pages without reaching the full count.
    for (int step = 1; !layouter.LayOutPages(step * 2 - 1); ++step) {
        EXPECT_GE(layouter.ReadyPages(), step * 2 - 1);
        EXPECT_GT(layouter.ReadyPages(), ready);
        EXPECT_LT(layouter.ReadyPages(), whole.PageCount);
        EXPECT_EQ(layouter.Layout()->PageCount, 0) << "known only at the end";
        ready = layouter.ReadyPages();
    }
    ASSERT_TRUE(layouter.Finished());
    const TListPageLayout& stepped = *layouter.Layout();
    EXPECT_EQ(layouter.ReadyPages(), whole.PageCount);
    EXPECT_EQ(stepped.PageCount, whole.PageCount);
    EXPECT_EQ(stepped.Document.PageCount(), whole.PageCount);
    ASSERT_EQ(stepped.Rows.size(), whole.Rows.size());
    for (std::size_t row = 0; row < whole.Rows.size(); ++row) {
        EXPECT_EQ(stepped.Rows[row].Page, whole.Rows[row].Page) << row;
        EXPECT_EQ(stepped.Rows[row].Y, whole.Rows[row].Y) << row;
    }
    // The first, middle and last pages are rendered at 60 dpi and must be equal pixel for pixel.
    for (const int page : { 0, whole.PageCount / 2, whole.PageCount - 1 })
        EXPECT_EQ(
            RenderDocumentPage(stepped.Document, page, 60), RenderDocumentPage(whole.Document, page, 60))
            << page;

    // A cancelled question: finished at once, without pages.
    answer = TModalResult::mrCancel;
    // The single column's title of 400 'W' has no rows, but it is measured too, so the question
    // comes while the layouter is being built. Cancel leaves it finished with no pages.
    TListPageLayouter cancelled(std::make_shared<TListTable>(TTableBuilder({ QString(400, u'W') }).Table),
        Options(), setup, [this](const QString&) { return answer; });
    EXPECT_TRUE(cancelled.Finished());
    EXPECT_TRUE(cancelled.Layout()->Cancelled);
    EXPECT_EQ(cancelled.ReadyPages(), 0);
}

TEST_F(ListPages, AResultsPageMatchesItsGoldenImageAndAChangedCellDoesNot)
{
    constexpr double dpi = 100;
    const auto render = [&](const TListTable& aTable) {
        // Only page 0 is rendered, at 100 dpi, and converted to RGB32 so pixels compare channel by
        // channel with the loaded golden image.
        return RenderDocumentPage(Layout(aTable).Document, 0, dpi).convertToFormat(QImage::Format_RGB32);
    };
    // The share of pixels that differ clearly from aGolden.
    const auto difference = [](const QImage& aImage, const QImage& aGolden) {
        // Images of different sizes count as wholly different.
        if (aImage.size() != aGolden.size())
            return 1.0;
        int differing = 0;
        for (int y = 0; y < aImage.height(); ++y)
            for (int x = 0; x < aImage.width(); ++x) {
                const QRgb a = aImage.pixel(x, y);
                const QRgb b = aGolden.pixel(x, y);
                // A pixel counts as different only when some channel differs by more than 64, so
                // light anti-aliasing shifts are ignored.
                if (std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                        std::abs(qBlue(a) - qBlue(b)) })
                    > 64)
                    ++differing;
            }
        return double(differing) / (aImage.width() * aImage.height());
    };

    const QString goldenFile = QStringLiteral(QUORVA_TEST_DATA "/list_page.png");
    const QImage rendered = render(ResultsPage());
    // Setting the variable rewrites the golden file from this render. The comparisons then run
    // against the new file.
    if (qEnvironmentVariableIsSet("QUORVA_UPDATE_GOLDEN")) {
        ASSERT_TRUE(rendered.save(goldenFile));
    }
    const QImage golden = QImage(goldenFile).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(golden.isNull()) << goldenFile.toStdString();
    // About twenty pixels of the page.
    constexpr double tolerance = 0.00002;
    EXPECT_LT(difference(rendered, golden), tolerance);
    // A second render of the same table must match too, so the render repeats from run to run.
    EXPECT_LT(difference(render(ResultsPage()), golden), tolerance);
    // Changing one time from 51:40 to 58:47 must push the difference past the tolerance, so the
    // check can catch a wrong cell.
    EXPECT_GT(difference(render(ResultsPage(QStringLiteral("58:47"))), golden), tolerance);
}

} // namespace
