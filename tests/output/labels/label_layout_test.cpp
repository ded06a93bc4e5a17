/*
 * Lays out and renders competitor labels from a temporary competition database, then checks the
 * pages by their pixels and by the text pdftotext extracts. The fixture fills the database with
 * one competition, one class and numbered competitors, and builds a six-label sheet design. Layout
 * loads a TLabelJob for that design and passes it to LayoutLabels; each test then renders pages
 * with RenderDocumentPage or writes them as PDF. Positions are given in hundredths of a
 * millimetre, Px turns them into pixels, and DarkArea finds where ink landed. One test draws a
 * split-times box straight through a TPageRecorder with no database, and the last compares a sheet
 * against a stored golden image.
 */
#include "core/base/Globals.h"
#include "core/db/FirebirdDBHelper.h"
#include "output/labels/LabelJob.h"
#include "output/labels/LabelLayout.h"
#include "output/pages/PageFonts.h"
#include "support/LogCapture.h"
#include "support/TempCompetitionDatabase.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Encodes a 6 x 2 pixel image of one colour as PNG bytes, which the picture boxes below use as
// their content.
QByteArray PngBytes(QColor aColor)
{
    QImage image(6, 2, QImage::Format_RGB32);
    image.fill(aColor);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The dark pixels (grey below aThreshold) inside aArea: their bounding rectangle, null when none.
QRect DarkArea(const QImage& aImage, QRect aArea, int aThreshold = 128)
{
    QRect found;
    // Clipping first keeps pixel() inside the image when a search area reaches past the page edge.
    aArea = aArea.intersected(aImage.rect());
    for (int y = aArea.top(); y <= aArea.bottom(); ++y)
        for (int x = aArea.left(); x <= aArea.right(); ++x)
            if (qGray(aImage.pixel(x, y)) < aThreshold)
                found |= QRect(x, y, 1, 1);
    return found;
}

// Hundredths of a millimetre in pixels of aDpi.
int Px(double aHundredths, double aDpi)
{
    // Adding 0.5 before truncation rounds to the nearest pixel for the non-negative values used
    // here: Px(7700, 100) = 7700 / 2540 x 100 = 303.15, which becomes 303.
    return int(aHundredths / 2540.0 * aDpi + 0.5);
}

// Competitors 1 to N: start number i, last name "Runner i", class H21 (no course).
class LabelLayout : public ::testing::Test
{
protected:
    // Program settings are set to none before and after each test, so one test's settings do not
    // reach the next; every competitor added later refers to the category row with ID 1 inserted
    // here.
    void SetUp() override
    {
        SetProgramSettings(nullptr);
        db.Exec(
            QStringLiteral("insert into qrvCompetition (ID, CompetitionName, NumberOfStages, FirstStart1, "
                           "DBVersion) values (1, 'Spring Cup', 1, 36000, 406)"));
        db.Exec(QStringLiteral("insert into qrvCategory (ID, CategoryName) values (1, 'H21')"));
    }
    void TearDown() override { SetProgramSettings(nullptr); }

    // Database ID and start number are both i, so a condition on the ID can be read as a filter on
    // start numbers; no competitor is vacant.
    void AddCompetitors(int aCount)
    {
        for (int i = 1; i <= aCount; ++i)
            db.Exec(
                QStringLiteral("insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, StartNumber, "
                               "StartFeeType, IsVacant) values (%1, 'Ann', 'Runner %1', 1, %1, 0, 0)")
                    .arg(i));
    }

    // A 3 x 2 sheet of 60 x 40 mm labels with a border, from 10 mm, 15 mm, 5 mm apart, and the
    // last name in 10 pt Arial at 2 mm, 2 mm.
    static TLabelDesign SheetDesign()
    {
        TLabelDesign design;
        design.FileName = QStringLiteral("Sheet");
        design.SortCompetitorsBy = cstStartNumber;
        design.Columns = 3;
        design.Rows = 2;
        // The pitch is label plus gap, 6500 across and 4500 down, so column c starts at 10 + 65 c
        // mm and row r at 15 + 45 r mm; the third column ends at 200 mm, inside the 210 mm width
        // of A4.
        design.LabelWidth = 6000;
        design.LabelHeight = 4000;
        design.FirstLabelLeft = 1000;
        design.FirstLabelTop = 1500;
        design.HorizontalDistance = 500;
        design.VerticalDistance = 500;
        design.LabelBorder = npsSolid;
        TLabelBox& name = design.AddBox();
        name.BoxType = lbtSimpleExpression;
        name.SimpleExpressionBoxDataType = dtCompetitorLastName;
        // The name box is inset 2 mm on each side: 200 + 5600 + 200 = 6000, the label width.
        name.Left = 200;
        name.Top = 200;
        name.Width = 5600;
        name.Height = 800;
        name.Font.Name = QStringLiteral("Arial");
        name.Font.Size = 10;
        return design;
    }

    // The job is loaded anew on each call, so a design changed after an earlier layout is laid out
    // with its new settings; aMaxThreads goes straight to LayoutLabels, and the threads test
    // compares 1 with 3.
    TPageDocument Layout(const TLabelDesign& aDesign, int aMaxThreads = 0)
    {
        TLabelJob job(aDesign, 1, -1, Folder.path());
        job.Load(*CompetitionDatabase, *CompetitionConnection);
        return LayoutLabels(aDesign, job, QStringLiteral("Labels"), {}, aMaxThreads);
    }

    // The texts pdftotext finds on page aPage of aDocument.
    QString PageText(const TPageDocument& aDocument, int aPage)
    {
        // Every call overwrites the same labels.pdf, so the returned text always belongs to
        // aDocument.
        const QString file = QDir(Folder.path()).filePath(QStringLiteral("labels.pdf"));
        EXPECT_TRUE(WritePageDocumentPdf(aDocument, file).Done());
        QProcess process;
        // Page numbers here start at 1, unlike the zero-based index of RenderDocumentPage; the
        // trailing "-" sends the text to standard output, which is read once the process ends or
        // the 60 s wait runs out.
        process.start(QStringLiteral("pdftotext"),
            { QStringLiteral("-f"), QString::number(aPage), QStringLiteral("-l"), QString::number(aPage),
                file, QStringLiteral("-") });
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // Receives the rows inserted by SetUp and AddCompetitors.
    TempCompetitionDatabase db;
    // Holds the job's folder and the PDFs written by PageText, and is removed with the fixture.
    QTemporaryDir Folder;
};

} // namespace

TEST_F(LabelLayout, LabelsFillPagesRowByRowAndSkippedObjectsLeaveNoGap)
{
    // Six labels fit a sheet, so seven competitors need two pages, with the seventh alone on the
    // second.
    AddCompetitors(7);
    TLabelDesign design = SheetDesign();
    TPageDocument seven = Layout(design);
    ASSERT_EQ(seven.PageCount(), 2);
    const QString first = PageText(seven, 1);
    // The newline makes each name a whole line of the extracted text rather than a prefix of a
    // longer one.
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(first.contains(QStringLiteral("Runner %1\n").arg(i))) << i;
    EXPECT_FALSE(first.contains(QStringLiteral("Runner 7")));
    EXPECT_TRUE(PageText(seven, 2).contains(QStringLiteral("Runner 7")));

    // Without number 2 six labels fit one page; number 3 takes the second place.
    design.ConditionOperand1 = dtCompetitorDatabaseID;
    design.ConditionOperator = opDoesNotEqual;
    design.ConditionOperand2 = QStringLiteral("2");
    const TPageDocument six = Layout(design);
    ASSERT_EQ(six.PageCount(), 1);
    const QImage page = RenderDocumentPage(six, 0, 100);
    // Second label: 75 mm .. 135 mm across, 15 .. 55 mm down; its name begins at 77 mm, 17 mm.
    const QRect name = DarkArea(page, QRect(Px(7600, 100), Px(1600, 100), Px(5800, 100), Px(1000, 100)));
    EXPECT_NEAR(name.left(), Px(7700, 100), 2);
    EXPECT_FALSE(PageText(six, 1).contains(QStringLiteral("Runner 2")));
    EXPECT_TRUE(PageText(six, 1).contains(QStringLiteral("Runner 7")));

    // Nothing passes: no page.
    design.ConditionOperand2.clear();
    // No start number exceeds 100, so the job has no labels and the layout yields zero pages
    // rather than an empty one.
    design.ConditionOperator = opGreaterThan;
    design.ConditionOperand2 = QStringLiteral("100");
    EXPECT_EQ(Layout(design).PageCount(), 0);
}

TEST_F(LabelLayout, PagesDrawnOnSeveralThreadsAreThoseOfOneThread)
{
    AddCompetitors(300); // 50 pages: drawn on three threads
    TLabelDesign design = SheetDesign();
    TLabelBox& number = design.AddBox();
    number.BoxType = lbtSimpleExpression;
    number.SimpleExpressionBoxDataType = dtCompetitorStartNumber;
    // The start number is right-justified from 30 to 58 mm across, so it ends 2 mm inside the
    // label's right edge.
    number.Alignment = taRightJustify;
    number.Left = 3000;
    number.Top = 2000;
    number.Width = 2800;
    number.Height = 800;
    number.Font.Name = QStringLiteral("Times New Roman");
    number.Font.Size = 12;
    TLabelBox& picture = design.AddBox();
    picture.BoxType = lbtImage;
    picture.Picture = TLabelPicture(TLabelPicture::pkPng, PngBytes(Qt::darkGreen));
    picture.Left = 200;
    picture.Top = 2000;
    picture.Width = 1600;
    picture.Height = 1200;

    // The same design is laid out with aMaxThreads 1 and 3, and the one-thread document is the
    // reference.
    const TPageDocument one = Layout(design, 1);
    const TPageDocument three = Layout(design, 3);
    ASSERT_EQ(one.PageCount(), 50);
    ASSERT_EQ(three.PageCount(), 50);
    EXPECT_EQ(three.Pictures.size(), 1u); // each distinct picture once, whichever thread drew it
    for (int page = 0; page < 50; ++page)
        ASSERT_EQ(RenderDocumentPage(three, page, 96), RenderDocumentPage(one, page, 96)) << page;
    // PageText counts from 1, so this is the seventeenth page, index 16 for RenderDocumentPage.
    EXPECT_EQ(PageText(three, 17), PageText(one, 17));
    // With labels sorted by start number, the last of 300 competitors must be on the last page.
    EXPECT_TRUE(PageText(three, 50).contains(QStringLiteral("Runner 300")));
}

TEST_F(LabelLayout, FramesSitAtTheirMillimetresOnEveryPaper)
{
    AddCompetitors(6);
    const struct
    {
        const char* Paper;
        int Width;
        int Height;
        TLabelPaperOrientation Orientation;
    } papers[] = {
        { "A4", 21000, 29700, lpoPortrait },
        { "Letter", 21590, 27940, lpoPortrait },
        { "Envelope #10", 10465, 24130, lpoLandscape },
    };
    // At 150 dpi one pixel is about 0.17 mm, so the 1 px tolerance below allows about that much
    // error on each edge.
    constexpr double dpi = 150;
    for (const auto& paper : papers) {
        TLabelDesign design = SheetDesign();
        // Paper sizes are in hundredths of a millimetre; for a landscape paper the page width
        // becomes the given height, so the envelope gives a 241.3 mm wide page.
        design.PaperWidth = paper.Width;
        design.PaperHeight = paper.Height;
        design.Orientation = paper.Orientation;
        const TPageDocument document = Layout(design);
        ASSERT_EQ(document.PageCount(), 1) << paper.Paper;
        const bool landscape = paper.Orientation == lpoLandscape;
        EXPECT_EQ(document.PageWidth, landscape ? paper.Height : paper.Width) << paper.Paper;
        const QImage image = RenderDocumentPage(document, 0, dpi);
        // The rendered width follows the page width through Px: A4 at 150 dpi gives 21000 / 2540 x
        // 150 = 1240.2, so 1240 pixels.
        EXPECT_EQ(image.width(), Px(document.PageWidth, dpi)) << paper.Paper;
        for (int column = 0; column < 3; ++column) {
            for (int row = 0; row < 2; ++row) {
                // Label origins step by the 6500 and 4500 pitch of SheetDesign; column 2, row 1
                // starts at 140 mm, 60 mm.
                const int left = 1000 + column * 6500;
                const int top = 1500 + row * 4500;
                // The frame is the outline of everything dark around the label.
                const QRect frame = DarkArea(
                    image, QRect(Px(left - 200, dpi), Px(top - 200, dpi), Px(6400, dpi), Px(4400, dpi)));
                // The search area reaches 2 mm past each side, and the name stays inside the
                // border, so the outermost dark pixels are the border lines.
                EXPECT_NEAR(frame.left(), Px(left, dpi), 1) << paper.Paper << column << row;
                EXPECT_NEAR(frame.top(), Px(top, dpi), 1) << paper.Paper << column << row;
                EXPECT_NEAR(frame.right(), Px(left + 6000, dpi), 1) << paper.Paper << column << row;
                EXPECT_NEAR(frame.bottom(), Px(top + 4000, dpi), 1) << paper.Paper << column << row;
            }
        }
    }
}

TEST_F(LabelLayout, AlignmentsPicturesAndTheirPaintingOrder)
{
    AddCompetitors(1);
    TLabelDesign design = SheetDesign();
    // The name box from SheetDesign is dropped, so only the boxes added here are drawn, and with
    // no border no frame adds dark pixels.
    design.ListOfBoxes.clear();
    design.LabelBorder = npsNone;
    // A green picture under the whole label, then three texts across it.
    TLabelBox& picture = design.AddBox();
    picture.BoxType = lbtImage;
    picture.Picture = TLabelPicture(TLabelPicture::pkPng, PngBytes(Qt::green));
    // Left and Top keep the box defaults; the green check below shows the picture covers the point
    // 3 mm, 38 mm into the label.
    picture.Width = 6000;
    picture.Height = 4000;
    const TLabelBoxAlignment alignments[] = { taLeftJustify, taRightJustify, taCenter };
    for (int i = 0; i < 3; ++i) {
        // These boxes keep the default BoxType lbtText and print their Text as it stands.
        TLabelBox& text = design.AddBox();
        text.Text = QStringLiteral("MMMM");
        text.Alignment = alignments[i];
        text.Left = 1000;
        // Each box is 40 mm wide, starts 10 mm across and sits 5, 15 or 25 mm down.
        text.Top = 500 + i * 1000;
        text.Width = 4000;
        text.Height = 800;
        text.Font.Name = QStringLiteral("Arial");
        text.Font.Size = 10;
    }
    // A metafile draws nothing: logged once for the box.
    TLabelBox& metafile = design.AddBox();
    metafile.BoxType = lbtImage;
    metafile.Picture = TLabelPicture(TLabelPicture::pkMetafile, QByteArray("\x01\x00\x09\x00", 4));
    metafile.Width = 1000;
    metafile.Height = 1000;

    // The capture covers only this layout, and one competitor means one label, so the count refers
    // to the single metafile box on it.
    TLogCapture log;
    const TPageDocument document = Layout(design);
    ASSERT_EQ(document.PageCount(), 1);
    EXPECT_EQ(log.Text().count(QStringLiteral("metafile")), 1) << log.Text().toStdString();

    constexpr double dpi = 300;
    const QImage image = RenderDocumentPage(document, 0, dpi);
    // The picture is under the texts: green around, black letters on it.
    EXPECT_EQ(QColor(image.pixel(Px(1000 + 300, dpi), Px(1500 + 3800, dpi))), QColor(Qt::green));
    const double boxLeft = 1000 + 1000;
    const double boxRight = boxLeft + 4000;
    QRect texts[3];
    for (int i = 0; i < 3; ++i) {
        // The threshold is 60 rather than the default 128, because qGray of pure green is 255 x 16
        // / 32 = 127 and would count the picture itself as dark.
        texts[i] = DarkArea(
            image, QRect(Px(boxLeft, dpi), Px(1500 + 500 + i * 1000, dpi), Px(4000, dpi), Px(800, dpi)), 60);
        ASSERT_FALSE(texts[i].isNull()) << i;
    }
    // The left-justified text gives the reference width; the other two must match it within 2 px,
    // so alignment moves the text without changing its size.
    const int width = texts[0].width();
    EXPECT_NEAR(texts[0].left(), Px(boxLeft, dpi), 6); // the letters' side bearings
    EXPECT_NEAR(texts[1].right(), Px(boxRight, dpi), 6);
    // The centred text's middle is measured against 40 mm across the page: Px(4000, 300) = 472.
    EXPECT_NEAR(texts[2].center().x(), Px((boxLeft + boxRight) / 2, dpi), 4);
    EXPECT_NEAR(texts[1].width(), width, 2);
    EXPECT_NEAR(texts[2].width(), width, 2);
}

// A layout measures each box's texts once, in that box's font: the same text in two boxes of
// different sizes, on two labels, ends at each box's right edge.
TEST_F(LabelLayout, EqualTextsInBoxesOfDifferentFontsEachEndAtTheirRightEdge)
{
    AddCompetitors(2);
    TLabelDesign design = SheetDesign();
    design.ListOfBoxes.clear();
    design.LabelBorder = npsNone;
    // Two right-justified boxes hold the same text: 8 pt from 3 mm down and 20 pt from 15 mm down,
    // both 50 mm wide from 5 mm across.
    for (const int size : { 8, 20 }) {
        TLabelBox& text = design.AddBox();
        text.Text = QStringLiteral("12:34 MW");
        text.Alignment = taRightJustify;
        text.Left = 500;
        text.Top = size == 8 ? 300 : 1500;
        text.Width = 5000;
        text.Height = 1000;
        text.Font.Name = QStringLiteral("Arial");
        text.Font.Size = size;
    }
    const TPageDocument document = Layout(design);
    ASSERT_EQ(document.PageCount(), 1);
    constexpr double dpi = 300;
    const QImage image = RenderDocumentPage(document, 0, dpi);
    for (const int column : { 0, 1 }) {
        // With two competitors the labels fill columns 0 and 1; column 0's boxes end at 10 + 5 +
        // 50 = 65 mm, Px(6500, 300) = 768.
        const double labelLeft = 1000 + column * (6000 + 500);
        const double boxRight = labelLeft + 500 + 5000;
        QRect texts[2];
        for (int box = 0; box < 2; ++box) {
            texts[box] = DarkArea(image,
                QRect(Px(labelLeft + 500, dpi), Px(1500 + (box == 0 ? 300 : 1500), dpi), Px(5000, dpi),
                    Px(1000, dpi)),
                60);
            ASSERT_FALSE(texts[box].isNull()) << column << " " << box;
            EXPECT_NEAR(texts[box].right(), Px(boxRight, dpi), 6) << column << " " << box;
        }
        // 20 pt is 2.5 times 8 pt, so the larger text must be more than twice as wide. A width
        // measured in the other box's font would fail this check or the right-edge check above.
        EXPECT_GT(texts[1].width(), 2 * texts[0].width()) << column;
    }
}

TEST(LabelLayoutSplitTimes, CellsEndAtTheirColumnsRightEdges)
{
    // No database is needed: the box is drawn straight into a document through DrawSplitTimesBox.
    TLabelDesign design;
    TLabelBox& box = design.AddBox();
    box.BoxType = lbtSimpleExpression;
    box.SimpleExpressionBoxDataType = dtCompetitorSplitTimes;
    box.Font.Name = QStringLiteral("Arial");
    box.Font.Size = 8;
    box.Width = 7000;
    box.Height = 4000;
    // Each cell holds a caption and two times, drawn as the three lines the check loop expects.
    const std::vector<TSplitTimesCell> cells = {
        { QStringLiteral("1(31)"), { QStringLiteral("1:00"), QStringLiteral("1:00") } },
        { QStringLiteral("2(32)"), { QStringLiteral("12:30"), QStringLiteral("11:30") } },
        { QStringLiteral("F"), { QStringLiteral("15:00"), QStringLiteral("2:30") } },
    };
    const QFont font = PageFont(box.Font);
    // Column width and line height depend on the font alone; the test passes them through Px like
    // box sizes, so it treats them as hundredths of a millimetre.
    const int columnWidth = GetSplitTimesColumnWidth(font);
    const int lineHeight = GetSplitTimesLineHeight(font);
    // 2 x ":" + 6 x the widest digit of 8 pt Liberation Sans (digits 0.556 em, colon 0.278 em).
    EXPECT_NEAR(columnWidth, (2 * 0.278 + 6 * 0.556) * PageFontPixelSize(8), 3);
    EXPECT_GT(lineHeight, PageFontPixelSize(8));

    TPageDocument document;
    {
        // The inner block ends the recorder before RenderDocumentPage reads the document.
        TPageRecorder recorder(document);
        DrawSplitTimesBox(recorder.Painter(), box, cells, 1000, 1000);
    }
    constexpr double dpi = 300;
    const QImage image = RenderDocumentPage(document, 0, dpi);
    // The positions are computed from the same cell count, origin, width and metrics given to the
    // drawing, so each one names the right edge and top at which that cell should have been drawn.
    const auto positions = PlaceSplitTimesCells(3, 1000, 1000, box.Width, columnWidth, lineHeight);
    ASSERT_EQ(positions.size(), 3u);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const TSplitTimesCellPosition& at = positions[i];
        for (int line = 0; line < 3; ++line) {
            // Each line is searched one column width left of the cell's right edge and one line
            // tall, with the default threshold; its ink must end within 4 px of that edge, about
            // 0.34 mm at 300 dpi.
            const QRect text = DarkArea(image,
                QRect(Px(at.Right - columnWidth, dpi), Px(at.Top + line * lineHeight, dpi),
                    Px(columnWidth, dpi), Px(lineHeight, dpi)));
            ASSERT_FALSE(text.isNull()) << i << " " << line;
            EXPECT_NEAR(text.right(), Px(at.Right, dpi), 4) << i << " " << line;
        }
    }
}

TEST_F(LabelLayout, ASheetMatchesItsGoldenImageAndAMovedBoxDoesNot)
{
    // Six competitors fill one sheet exactly.
    AddCompetitors(6);
    TLabelDesign design = SheetDesign();
    TLabelBox& picture = design.AddBox();
    picture.BoxType = lbtImage;
    picture.Picture = TLabelPicture(TLabelPicture::pkPng, PngBytes(QColor(30, 90, 200)));
    picture.Left = 4000;
    picture.Top = 2000;
    picture.Width = 1500;
    picture.Height = 1500;
    TLabelBox& number = design.AddBox();
    number.BoxType = lbtSimpleExpression;
    number.SimpleExpressionBoxDataType = dtCompetitorStartNumber;
    number.Left = 200;
    number.Top = 2000;
    number.Width = 3000;
    number.Height = 1500;
    number.Font.Name = QStringLiteral("Arial");
    number.Font.Size = 24;
    number.Font.Bold = true;

    // At 72 dpi the default A4 page renders to Px(21000, 72) x Px(29700, 72) = 595 x 842 pixels.
    constexpr double dpi = 72;
    const auto render
        = [&] { return RenderDocumentPage(Layout(design), 0, dpi).convertToFormat(QImage::Format_RGB32); };
    // The share of pixels that differ clearly from aGolden.
    const auto difference = [](const QImage& aImage, const QImage& aGolden) {
        // Images of different sizes count as entirely different.
        if (aImage.size() != aGolden.size())
            return 1.0;
        int differing = 0;
        for (int y = 0; y < aImage.height(); ++y)
            for (int x = 0; x < aImage.width(); ++x) {
                const QRgb a = aImage.pixel(x, y);
                const QRgb b = aGolden.pixel(x, y);
                // A pixel counts only when some channel differs by more than 64 of 255, so small
                // antialiasing shifts pass.
                if (std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                        std::abs(qBlue(a) - qBlue(b)) })
                    > 64)
                    ++differing;
            }
        return double(differing) / (aImage.width() * aImage.height());
    };

    const QString goldenFile = QStringLiteral(QUORVA_TEST_DATA "/label_sheet.png");
    const QImage rendered = render();
    // With the update variable set, the current rendering replaces the golden file first, and the
    // comparisons then run against that new file.
    if (qEnvironmentVariableIsSet("QUORVA_UPDATE_GOLDEN"))
        ASSERT_TRUE(rendered.save(goldenFile));
    const QImage golden = QImage(goldenFile).convertToFormat(QImage::Format_RGB32);
    // A missing or unreadable golden file gives a null image, and its path is reported.
    ASSERT_FALSE(golden.isNull()) << goldenFile.toStdString();
    // 0.001 of about 501 000 pixels lets roughly 500 pixels differ.
    constexpr double tolerance = 0.001;
    EXPECT_LT(difference(rendered, golden), tolerance);
    // A second, separate layout must match as well, so rendering is repeatable.
    EXPECT_LT(difference(render(), golden), tolerance);

    // Index 1 is the picture because SheetDesign's name box comes first and the number box was
    // added after the picture.
    design.ListOfBoxes[1]->Left += 100; // the picture, 1 mm to the right
    // At 72 dpi 1 mm is about 2.8 px; moving a 15 mm square on six labels changes a strip on each
    // side of it, roughly 1500 pixels, far above the tolerated share.
    EXPECT_GT(difference(render(), golden), tolerance);
}
