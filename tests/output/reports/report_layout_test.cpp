/*
 * Tests how user-defined reports are laid out onto pages, using a temporary competition database.
 * The fixture fills one competition with two classes, and each test adds numbered competitors to
 * it. Tests build reports band by band with the Band helper. Layout then runs the whole chain: it
 * loads a snapshot of the data, evaluates the report against it and places its bands on default
 * pages. OfType picks the placed bands of one kind, in layout order, so tests can check their
 * pages and tops. Heights and positions are in hundredths of a millimetre, so one A4 page is 29700
 * high.
 */
#include "core/base/Globals.h"
#include "core/base/Variant.h"
#include "core/db/FirebirdDBHelper.h"
#include "output/reports/ReportLayout.h"
#include "support/MessageCapture.h"
#include "support/TempCompetitionDatabase.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A4 with the preview's margins: the usable height A.
constexpr double UsableHeight = 29700 - 2 * (2540.0 / 6.0);

// One stage, classes D21 and H21, and the competitors each test adds.
class ReportLayout : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Called in both SetUp and TearDown, so every test starts and ends with the same settings
        // call.
        SetProgramSettings(nullptr);
        // Every test works on competition 1, which has one stage. The two classes get IDs 1 and 2,
        // and AddCompetitors takes those IDs as its category argument.
        db.Exec(
            QStringLiteral("insert into qrvCompetition (ID, CompetitionName, NumberOfStages, FirstStart1, "
                           "DBVersion) values (1, 'Club Cup', 1, 36000, 406)"));
        db.Exec(QStringLiteral("insert into qrvCategory (ID, CategoryName) values (1, 'D21')"));
        db.Exec(QStringLiteral("insert into qrvCategory (ID, CategoryName) values (2, 'H21')"));
    }
    void TearDown() override { SetProgramSettings(nullptr); }

    // Inserts aCount competitors with consecutive IDs from aFirstID, each named Runner<ID>, in
    // class aCategory (by default 2, H21). For example, AddCompetitors(2, 2, 10) adds Runner10 and
    // Runner11.
    void AddCompetitors(int aCount, int aCategory = 2, int aFirstID = 1)
    {
        for (int i = aFirstID; i < aFirstID + aCount; ++i)
            db.Exec(QStringLiteral(
                "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, StartFeeType, "
                "IsVacant) values (%1, 'Runner%1', 'Last', %2, 0, 0)")
                        .arg(i)
                        .arg(aCategory));
    }

    // Appends a band of the given type and height and returns it by reference, so a caller can add
    // more boxes to it. Given an expression, the band gets one advanced-expression box, 8000 wide
    // and 600 high. Without one, the band stays empty.
    static TReportBand& Band(TUserDefinedReport& aReport, TUserDefinedReportBand aType, int aHeight,
        const char* aExpression = nullptr)
    {
        TReportBand& band = aReport.AddBand(aType);
        band.Height = aHeight;
        if (aExpression) {
            TReportBox& box = band.AddBox();
            box.BoxType = udrbtAdvancedExpression;
            box.AdvancedExpression = QString::fromLatin1(aExpression);
            box.Width = 8000;
            box.Height = 600;
            box.Font = TDesignFont { QStringLiteral("Arial"), 10 };
        }
        return band;
    }

    TReportLayout Layout(const TUserDefinedReport& aReport)
    {
        // Reads the report's data through the fixture's connection, evaluates every box against
        // it, and lays it out with the default page setup whose margins give UsableHeight.
        const std::unique_ptr<TCompetition> snapshot
            = LoadReportSnapshot(aReport, *CompetitionDatabase, *CompetitionConnection);
        const TUserDefinedReportEvaluation evaluation = EvaluateUserDefinedReport(aReport, *snapshot);
        return LayoutUserDefinedReport(aReport, evaluation, TReportPageSetup());
    }

    static std::vector<TReportPlacedBand> OfType(const TReportLayout& aLayout, TUserDefinedReportBand aType)
    {
        std::vector<TReportPlacedBand> bands;
        for (const TReportPlacedBand& band : aLayout.Bands)
            if (band.BandType == aType)
                bands.push_back(band);
        return bands;
    }

    TempCompetitionDatabase db;
    TMessageCapture Messages;
};

} // namespace

TEST_F(ReportLayout, ReportsWithoutBandsOrRowsKeepTheirPageAndFooters)
{
    // Competitors exist here, but a report without bands places nothing and still yields one page.
    AddCompetitors(3);
    TUserDefinedReport bare;
    const TReportLayout nothing = Layout(bare);
    EXPECT_EQ(nothing.Document.PageCount(), 1);
    EXPECT_TRUE(nothing.Bands.empty());

    // A report of clubs on a competition without clubs: an empty list.
    TUserDefinedReport report;
    report.ReportType = udrtClubs;
    Band(report, udrbFirstPageHeader, 1200, "COMPETITION_NAME");
    Band(report, udrbEveryPageHeader, 800, "PAGE_NUMBER");
    Band(report, udrbData, 500, "CLUB_LONG_NAME");
    Band(report, udrbEveryPageFooter, 700, "PAGE_NUMBER");
    Band(report, udrbLastPageFooter, 900, "'The end'");
    // With no clubs there are no data rows. Only three bands are expected, in this order: the
    // first-page header at top 0, the last-page footer lowest at 27953, and the every-page footer
    // above it at RoundHalfEven(28853.33 - 1600) = 27253. No every-page header is placed.
    const TReportLayout empty = Layout(report);
    EXPECT_EQ(empty.Document.PageCount(), 1);
    ASSERT_EQ(empty.Bands.size(), 3u);
    EXPECT_EQ(empty.Bands[0].BandType, udrbFirstPageHeader);
    EXPECT_EQ(empty.Bands[0].Top, 0);
    EXPECT_EQ(empty.Bands[1].BandType, udrbLastPageFooter);
    EXPECT_EQ(empty.Bands[1].Top, RoundHalfEven(UsableHeight - 900));
    EXPECT_EQ(empty.Bands[2].BandType, udrbEveryPageFooter);
    EXPECT_EQ(empty.Bands[2].Top, RoundHalfEven(UsableHeight - 700 - 900));
}

TEST_F(ReportLayout, StretchedBoxesGrowTheBandAndShiftTheBoxesBelow)
{
    TUserDefinedReport report;
    TReportBand& band = Band(report, udrbData, 2000);
    const QString text = QStringLiteral("A long text that wraps over several lines of its narrow box");
    // Two boxes side by side that stretch by 300 each.
    TReportBox probe(band);
    probe.Width = 1500;
    probe.Font = TDesignFont { QStringLiteral("Arial"), 10 };
    // Measures how high the long text wraps in a 1500-wide Arial 10 box. Requiring more than 600
    // keeps the derived box heights positive.
    const int measured = MeasureReportBoxText(probe, text);
    ASSERT_GT(measured, 600);
    const auto addBox
        = [&band](int aLeft, int aTop, int aWidth, int aHeight, bool aStretch, TShiftMode aShift) {
              TReportBox& box = band.AddBox();
              box.Left = aLeft;
              box.Top = aTop;
              box.Width = aWidth;
              box.Height = aHeight;
              box.Font = TDesignFont { QStringLiteral("Arial"), 10 };
              box.Stretch = aStretch;
              box.ShiftMode = aShift;
          };
    // Boxes 0 and 1 start 300 short of the measured height, so each grows by exactly 300 when it
    // gets the long text.
    const int height = measured - 300;
    addBox(0, 0, 1500, height, true, smNever); // 0
    addBox(2000, 0, 1500, height, true, smNever); // 1
    addBox(0, measured, 1500, 200, false, smWhenOverlapped); // 2: touches the grown box 0
    addBox(2000, measured - 100, 1500, 200, false, smWhenOverlapped); // 3: overlapped by box 1
    addBox(5000, 100, 1000, 200, false, smAlways); // 4: moves though beside both
    addBox(0, height + 50, 1500, 200, false, smNever); // 5: overlapped, but never moves
    addBox(1500, 100, 500, 200, false, smWhenOverlapped); // 6: between the boxes, touching both

    // Texts are matched to boxes by index. Boxes 2 to 6 get empty texts, so only boxes 0 and 1 can
    // stretch.
    std::vector<QString> texts(7);
    texts[0] = texts[1] = text;
    const TStretchedReportBand stretched = StretchReportBand(band, texts);
    // The band is expected to grow by both stretches together, 300 + 300, even though the two
    // boxes sit side by side.
    EXPECT_EQ(stretched.Height, 2000 + 600);
    ASSERT_EQ(stretched.Boxes.size(), 7u);
    EXPECT_EQ(stretched.Boxes[0].StretchedHeight, measured);
    EXPECT_EQ(stretched.Boxes[1].StretchedHeight, measured);
    // Box 2 starts exactly where grown box 0 ends; touching is not overlap, so it stays. Box 3
    // starts 100 inside grown box 1 and moves down by that box's 300. Box 4 moves by the band's
    // full 600, from 100 to 700. Box 5 stays despite the overlap. Box 6 spans x 1500 to 2000,
    // touching both stretched boxes but overlapping neither, so it stays at 100.
    EXPECT_EQ(stretched.Boxes[2].ShiftedTop, measured);
    EXPECT_EQ(stretched.Boxes[3].ShiftedTop, measured - 100 + 300);
    EXPECT_EQ(stretched.Boxes[4].ShiftedTop, 100 + 600);
    EXPECT_EQ(stretched.Boxes[5].ShiftedTop, height + 50);
    EXPECT_EQ(stretched.Boxes[6].ShiftedTop, 100);

    // Without its long text a box keeps its height.
    texts[0] = QStringLiteral("x");
    // With only box 1 stretching, the band grows by 300 alone.
    EXPECT_EQ(StretchReportBand(band, texts).Height, 2000 + 300);
}

TEST_F(ReportLayout, PagesBreakAboveTheFooterWhichEveryPageGets)
{
    AddCompetitors(60);
    TUserDefinedReport report;
    Band(report, udrbEveryPageHeader, 1000, "'Page ' + PAGE_NUMBER");
    Band(report, udrbData, 1000, "COMPETITOR_FIRST_NAME");
    Band(report, udrbEveryPageFooter, 800, "'Footer ' + PAGE_NUMBER");
    Band(report, udrbLastPageFooter, 1500, "'Signed'");
    const TReportLayout layout = Layout(report);

    // 27 rows of 10 mm fit between the 10 mm header and the 8 mm footer of 288.5 mm: 27, 27, 6.
    ASSERT_EQ(layout.Document.PageCount(), 3);
    const auto data = OfType(layout, udrbData);
    ASSERT_EQ(data.size(), 60u);
    // Row i lands on page i / 27 + 1, just below the 1000 header. For example, row 27 (Runner28)
    // opens page 2 at top 1000, and row 26 ends at 28000, above the footer's top at about 28053.
    for (std::size_t i = 0; i < data.size(); ++i) {
        EXPECT_EQ(data[i].Page, int(i / 27) + 1) << i;
        EXPECT_EQ(data[i].Top, 1000 + int(i % 27) * 1000) << i;
        EXPECT_LE(data[i].Top + data[i].Height, UsableHeight - 800) << i;
    }
    const auto headers = OfType(layout, udrbEveryPageHeader);
    const auto footers = OfType(layout, udrbEveryPageFooter);
    ASSERT_EQ(headers.size(), 3u);
    ASSERT_EQ(footers.size(), 3u);
    // On page 3 the every-page footer sits above the 1500 last-page footer, at
    // RoundHalfEven(28853.33 - 2300) = 26553. On pages 1 and 2 it stays at 28053.
    for (int page = 1; page <= 3; ++page) {
        EXPECT_EQ(headers[std::size_t(page - 1)].Page, page);
        EXPECT_EQ(headers[std::size_t(page - 1)].Top, 0);
        EXPECT_EQ(footers[std::size_t(page - 1)].Page, page);
        EXPECT_EQ(
            footers[std::size_t(page - 1)].Top, RoundHalfEven(UsableHeight - 800 - (page == 3 ? 1500 : 0)));
    }
    const auto last = OfType(layout, udrbLastPageFooter);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].Page, 3);
    EXPECT_EQ(last[0].Top, RoundHalfEven(UsableHeight - 1500));

    // The page numbers are the layout's own.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("report.pdf"));
    ASSERT_TRUE(WritePageDocumentPdf(layout.Document, file).Done());
    QProcess pdftotext;
    // Extracts only the text of page 2, writing it to stdout. This needs the pdftotext tool on the
    // PATH.
    pdftotext.start(QStringLiteral("pdftotext"),
        { QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"), QStringLiteral("2"), file,
            QStringLiteral("-") });
    pdftotext.waitForFinished(60000);
    const QString second = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // Page 2 must show its own number in both header and footer, start with Runner28, and lack the
    // last-page footer.
    EXPECT_TRUE(second.contains(QStringLiteral("Page 2"))) << second.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("Footer 2")));
    EXPECT_TRUE(second.contains(QStringLiteral("Runner28")));
    EXPECT_FALSE(second.contains(QStringLiteral("Signed")));
}

TEST_F(ReportLayout, TheLastPageFooterThatDoesNotFitGoesOnANewPage)
{
    // 27 rows fill page 1 down to 28000. Above the 800 footer, the 1500 last-page footer would
    // have to start at 26553, over the rows, so it moves to page 2, which gets its own header.
    AddCompetitors(27);
    TUserDefinedReport report;
    Band(report, udrbEveryPageHeader, 1000);
    Band(report, udrbData, 1000, "COMPETITOR_FIRST_NAME");
    Band(report, udrbEveryPageFooter, 800);
    Band(report, udrbLastPageFooter, 1500);
    const TReportLayout layout = Layout(report);
    ASSERT_EQ(layout.Document.PageCount(), 2);
    EXPECT_EQ(OfType(layout, udrbLastPageFooter).at(0).Page, 2);
    EXPECT_EQ(OfType(layout, udrbEveryPageHeader).size(), 2u);
}

TEST_F(ReportLayout, EveryGroupOnItsOwnPageWithoutAPageAfterTheLast)
{
    // Class 1 (D21) gets Runner1 to Runner3 and class 2 (H21) gets Runner10 and Runner11, so
    // grouping by categories gives two groups.
    AddCompetitors(3, 1, 1);
    AddCompetitors(2, 2, 10);
    TUserDefinedReport report;
    report.GroupBy = udgbCategories;
    report.EveryGroupOnSepareatePage = true;
    Band(report, udrbGroupHeader, 1000, "GROUPED_BY_CLASS_NAME");
    Band(report, udrbData, 1000, "COMPETITOR_FIRST_NAME");
    Band(report, udrbEveryPageFooter, 800, "PAGE_NUMBER");
    const TReportLayout layout = Layout(report);
    // Two groups make two pages. A break comes before each group but the first, and none follows
    // the last.
    ASSERT_EQ(layout.Document.PageCount(), 2);
    const auto groups = OfType(layout, udrbGroupHeader);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].Page, 1);
    EXPECT_EQ(groups[1].Page, 2);
    // With no every-page header, the second group header starts at the very top of page 2.
    EXPECT_EQ(groups[1].Top, 0);
    EXPECT_EQ(OfType(layout, udrbEveryPageFooter).size(), 2u);
}
