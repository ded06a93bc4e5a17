#include "output/pages/PageDocument.h"
#include "output/pages/PageFonts.h"
#include "output/pages/PictureDecoding.h"
#include "output/pages/PreviewState.h"
#include "output/pages/PrinterPapers.h"
#include "support/LogCapture.h"
#include "support/PdfTools.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

// A 100 x 50 mm frame at 10 mm, 20 mm with "Hello" in 10 pt Arial inside.
TPageDocument FrameDocument(int aPages = 1)
{
    TPageDocument document;
    document.Title = QStringLiteral("Frame");
    TPageRecorder recorder(document);
    for (int page = 0; page < aPages; ++page) {
        recorder.BeginPage();
        QPainter& painter = recorder.Painter();
        painter.setPen(QPen(Qt::black, 0));
        painter.drawRect(QRectF(1000, 2000, 10000, 5000));
        painter.setFont(PageFont(QStringLiteral("Arial"), 10));
        painter.drawText(QPointF(2000, 4000), QStringLiteral("Hello page %1").arg(page + 1));
    }
    recorder.Finish();
    return document;
}

// The first and last column (or row) holding a dark pixel along a line through the image.
std::pair<int, int> DarkSpan(const QImage& aImage, bool aHorizontal, int aAt, int aFrom, int aTo)
{
    int first = -1;
    int last = -1;
    for (int i = aFrom; i < aTo; ++i) {
        const QRgb pixel = aHorizontal ? aImage.pixel(i, aAt) : aImage.pixel(aAt, i);
        if (qGray(pixel) < 128) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    return { first, last };
}

} // namespace

TEST(PageKit, AFrameKeepsItsMillimetresAndItsTextAtEveryResolution)
{
    const TPageDocument document = FrameDocument();
    ASSERT_EQ(document.PageCount(), 1);
    double textHeightMm[2] = {};
    int index = 0;
    for (const double dpi : { 96.0, 300.0 }) {
        const QImage image = RenderDocumentPage(document, 0, dpi);
        const double pxPerMm = dpi / 25.4;
        EXPECT_NEAR(image.width(), 210 * pxPerMm, 1);
        EXPECT_NEAR(image.height(), 297 * pxPerMm, 1);
        // Along the frame's middle row: its left and right edges.
        const auto [left, right] = DarkSpan(image, true, int(45 * pxPerMm), 0, image.width());
        EXPECT_NEAR(left, 10 * pxPerMm, 1.5) << dpi;
        EXPECT_NEAR(right, 110 * pxPerMm, 1.5) << dpi;
        const auto [top, bottom] = DarkSpan(image, false, int(60 * pxPerMm), 0, image.height());
        EXPECT_NEAR(top, 20 * pxPerMm, 1.5) << dpi;
        EXPECT_NEAR(bottom, 70 * pxPerMm, 1.5) << dpi;
        // The "H" of the text: from its cap line down to the baseline at 40 mm.
        int capTop = -1;
        int baseline = -1;
        for (int x = int(20 * pxPerMm); x < int(21.5 * pxPerMm); ++x) {
            const auto [from, to] = DarkSpan(image, false, x, int(21 * pxPerMm), int(69 * pxPerMm));
            if (from >= 0) {
                capTop = capTop < 0 ? from : std::min(capTop, from);
                baseline = std::max(baseline, to);
            }
        }
        ASSERT_GE(capTop, 0) << dpi;
        EXPECT_NEAR(baseline, 40 * pxPerMm, 1.5) << dpi;
        textHeightMm[index++] = (baseline - capTop + 1) / pxPerMm;
    }
    // 10 pt Liberation Sans has a cap height of about 2.5 mm.
    EXPECT_NEAR(textHeightMm[0], 2.5, 0.35);
    EXPECT_NEAR(textHeightMm[1], textHeightMm[0], 0.3);
}

// Recorded pages are commands kept in memory and played again: a page drawn through the recorder
// must look as the same drawing made straight on the device, with the painter's state (clips,
// transforms, save and restore, pens, brushes, fonts with underline) carried in order.
TEST(PageKit, ARecordedPageLooksAsTheSameDrawingMadeDirectly)
{
    const auto draw = [](QPainter& aPainter) {
        // Render hints a drawing sets are part of it.
        aPainter.setRenderHint(QPainter::Antialiasing);
        aPainter.setPen(QPen(Qt::black, 0));
        aPainter.drawRect(QRectF(500, 500, 15000, 9000));
        aPainter.save();
        aPainter.setClipRect(QRectF(1000, 1000, 6000, 3000));
        aPainter.fillRect(QRectF(0, 0, 20000, 20000), QColor(200, 220, 255));
        aPainter.setFont(PageFont(QStringLiteral("Arial"), 14, true));
        // Clipped: only its first letters show.
        aPainter.drawText(QPointF(1200, 3000), QStringLiteral("Clipped text runs past the box"));
        aPainter.restore();
        aPainter.save();
        aPainter.translate(8000, 5000);
        aPainter.rotate(10);
        aPainter.setPen(QPen(Qt::red, 40));
        aPainter.setBrush(QColor(Qt::yellow));
        aPainter.drawEllipse(QRectF(0, 0, 4000, 2000));
        aPainter.drawPolygon(QPolygonF({ QPointF(0, 2500), QPointF(3000, 2500), QPointF(1500, 4000) }));
        aPainter.restore();
        // The state after a restore: no clip, the thin black pen, a font with underline.
        QFont underlined = PageFont(QStringLiteral("Times New Roman"), 10);
        underlined.setUnderline(true);
        aPainter.setFont(underlined);
        aPainter.drawText(QPointF(1000, 7000), QStringLiteral("Underlined 12:34:56"));
        const QString right = QStringLiteral("Right 1:02:03");
        aPainter.drawText(QPointF(15000 - QFontMetricsF(underlined).horizontalAdvance(right), 8500), right);
        aPainter.drawLine(QPointF(500, 9000), QPointF(15500, 9000));
    };
    TPageDocument document;
    document.SetPaper(16000, 10000, QPageLayout::Portrait);
    {
        TPageRecorder recorder(document);
        draw(recorder.Painter());
    }
    ASSERT_EQ(document.PageCount(), 1);
    for (const double dpi : { 96.0, 200.0 }) {
        const QImage replayed = RenderDocumentPage(document, 0, dpi).convertToFormat(QImage::Format_RGB32);
        QImage direct(replayed.size(), QImage::Format_RGB32);
        direct.fill(Qt::white);
        {
            QPainter painter(&direct);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.scale(dpi / 2540.0, dpi / 2540.0);
            draw(painter);
        }
        int differing = 0;
        int dark = 0;
        for (int y = 0; y < direct.height(); ++y) {
            for (int x = 0; x < direct.width(); ++x) {
                const QRgb a = direct.pixel(x, y);
                const QRgb b = replayed.pixel(x, y);
                dark += qGray(a) < 128 ? 1 : 0;
                const int difference = std::max({ std::abs(qRed(a) - qRed(b)),
                    std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) });
                differing += difference > 64 ? 1 : 0;
            }
        }
        EXPECT_GT(dark, 200) << dpi;
        // Text is placed to within a hundredth of a millimetre: a few edge pixels may differ.
        EXPECT_LE(differing, direct.width() * direct.height() / 1000) << dpi;
    }
    // A copy of the document shares its recordings and shows the same page.
    const TPageDocument copy = document;
    EXPECT_EQ(RenderDocumentPage(copy, 0, 96), RenderDocumentPage(document, 0, 96));
}

TEST(PageKit, PdfHasThePagesPaperEmbeddedFontsAndTexts)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("frames.pdf"));
    TPageDocument document = FrameDocument(2);
    document.SetPaper(10465, 24130, QPageLayout::Landscape); // US Envelope #10
    ASSERT_TRUE(WritePageDocumentPdf(document, file).Done());

    const QString info = RunTool(QStringLiteral("pdfinfo"), { file });
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b")))) << info.toStdString();
    // 241.3 x 104.65 mm in points, landscape.
    EXPECT_TRUE(info.contains(
        QRegularExpression(QStringLiteral("Page size:\\s+684(\\.\\d+)? x 29[67](\\.\\d+)? pts"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Title:")) && info.contains(QStringLiteral("Frame")));

    const QString fonts = RunTool(QStringLiteral("pdffonts"), { file });
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationSans"))) << fonts.toStdString();
    for (const QString& line : fonts.split(u'\n').mid(2, -1)) {
        if (!line.trimmed().isEmpty()) {
            EXPECT_TRUE(
                line.contains(QRegularExpression(QStringLiteral("\\byes\\s+(yes|no)\\s+(yes|no)\\s+\\d"))))
                << "not embedded: " << line.toStdString();
        }
    }

    for (int page = 1; page <= 2; ++page) {
        const QString text = RunTool(QStringLiteral("pdftotext"),
            { QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), file,
                QStringLiteral("-") });
        EXPECT_TRUE(text.contains(QStringLiteral("Hello page %1").arg(page))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Hello page %1").arg(3 - page)));
    }
}

namespace {

// Lines of text in several fonts, many repeated as on result sheets: a name with letters beyond
// Latin-1, times, a control code, a character only a fallback face has, an underlined font.
const QStringList ShapedTexts = { QStringLiteral("Šárka Łukasiewicz"), QStringLiteral("10:17:56"),
    QStringLiteral("00:01:48"), QStringLiteral("10:17:56"), QStringLiteral("12(137)"),
    QStringLiteral("Snow \u2603 man"), QStringLiteral("Šárka Łukasiewicz") };

void DrawShapedTexts(QPainter& aPainter, const std::function<void(const QPointF&, const QString&)>& aDraw)
{
    aPainter.setPen(QPen(Qt::black, 0));
    QFont underlined = PageFont(QStringLiteral("Times New Roman"), 11);
    underlined.setUnderline(true);
    const QList<QFont> fonts
        = { PageFont(QStringLiteral("Arial"), 10, true), PageFont(QStringLiteral("Tahoma"), 8), underlined };
    int y = 1000;
    for (const QFont& font : fonts) {
        aPainter.setFont(font);
        for (const QString& text : ShapedTexts) {
            aDraw(QPointF(1000 + (y % 700), y), text);
            y += 600;
        }
    }
}

TPageDocument ShapedTextsDocument(bool aThroughRecorder)
{
    TPageDocument document;
    document.SetPaper(12000, 16000, QPageLayout::Portrait);
    TPageRecorder recorder(document);
    QPainter& painter = recorder.Painter();
    DrawShapedTexts(painter, [&](const QPointF& aBaseline, const QString& aText) {
        if (aThroughRecorder)
            recorder.DrawText(aBaseline, aText);
        else
            painter.drawText(aBaseline, aText);
    });
    recorder.Finish();
    return document;
}

int DifferingPixels(const QImage& aA, const QImage& aB)
{
    int differing = 0;
    for (int y = 0; y < aA.height(); ++y)
        for (int x = 0; x < aA.width(); ++x) {
            const QRgb a = aA.pixel(x, y);
            const QRgb b = aB.pixel(x, y);
            const int difference = std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                std::abs(qBlue(a) - qBlue(b)) });
            differing += difference > 64 ? 1 : 0;
        }
    return differing;
}

} // namespace

TEST(PageKit, TextsShapedOnceLookAsDrawnDirectlyOnAnyThreadAndStaySearchable)
{
    const TPageDocument recorded = ShapedTextsDocument(true);
    const TPageDocument drawn = ShapedTextsDocument(false);
    // Laid out on a thread that is gone before the document is painted, as a preview's worker.
    TPageDocument fromWorker;
    std::thread([&fromWorker] { fromWorker = ShapedTextsDocument(true); }).join();

    for (const double dpi : { 96.0, 300.0 }) {
        QImage direct(RenderDocumentPage(drawn, 0, dpi).size(), QImage::Format_RGB32);
        direct.fill(Qt::white);
        {
            QPainter painter(&direct);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.scale(dpi / 2540.0, dpi / 2540.0);
            DrawShapedTexts(painter, [&painter](const QPointF& aBaseline, const QString& aText) {
                painter.drawText(aBaseline, aText);
            });
        }
        const QImage image = RenderDocumentPage(recorded, 0, dpi).convertToFormat(QImage::Format_RGB32);
        QImage white(image.size(), QImage::Format_RGB32);
        white.fill(Qt::white);
        EXPECT_GT(DifferingPixels(white, image), 500) << dpi; // the texts are there
        EXPECT_LE(DifferingPixels(direct, image), direct.width() * direct.height() / 1000) << dpi;
        EXPECT_EQ(image, RenderDocumentPage(drawn, 0, dpi).convertToFormat(QImage::Format_RGB32)) << dpi;
        EXPECT_EQ(image, RenderDocumentPage(fromWorker, 0, dpi).convertToFormat(QImage::Format_RGB32)) << dpi;
    }

    QTemporaryDir folder;
    QStringList texts;
    for (const TPageDocument* document :
        { &recorded, &drawn, static_cast<const TPageDocument*>(&fromWorker) }) {
        const QString file = folder.filePath(QStringLiteral("texts%1.pdf").arg(texts.size()));
        ASSERT_TRUE(WritePageDocumentPdf(*document, file).Done());
        texts.append(RunTool(QStringLiteral("pdftotext"), { file, QStringLiteral("-") }));
    }
    EXPECT_EQ(texts[0].count(QStringLiteral("Šárka Łukasiewicz")), 6) << texts[0].toStdString();
    EXPECT_EQ(texts[0].count(QStringLiteral("10:17:56")), 6);
    EXPECT_EQ(texts[0].count(QStringLiteral("12(137)")), 3);
    EXPECT_EQ(texts[1], texts[0]);
    EXPECT_EQ(texts[2], texts[0]);
}

TEST(PageKit, EmptyDocumentsAndFailedFilesLeaveOlderFilesAlone)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("old.pdf"));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older");
    old.close();

    const TPageOutputResult empty = WritePageDocumentPdf(TPageDocument(), file);
    EXPECT_EQ(empty.Status, TPageOutputStatus::NothingToPrint);
    EXPECT_EQ(PageOutputMessage(empty, true), QStringLiteral("There is nothing to print."));

    const TPageOutputResult missingFolder
        = WritePageDocumentPdf(FrameDocument(), folder.filePath(QStringLiteral("no/such/folder/x.pdf")));
    EXPECT_EQ(missingFolder.Status, TPageOutputStatus::Failed);
    EXPECT_TRUE(PageOutputMessage(missingFolder, true)
                    .startsWith(QStringLiteral("The PDF file could not be written: ")));
    EXPECT_FALSE(missingFolder.Error.isEmpty());

    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "older");
    old.close();

    ASSERT_TRUE(WritePageDocumentPdf(FrameDocument(), file).Done());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_TRUE(old.readAll().startsWith("%PDF"));
}

TEST(PageKit, ASharedPictureIsKeptOnceInTheDocumentAndThePdf)
{
    // About 200 KB of PNG: noise does not compress.
    QImage noise(300, 200, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate() | 0xFF000000u);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    noise.save(&buffer, "PNG");
    ASSERT_GT(png.size(), 150000);
    const QImage picture = DecodeDesignPicture(png, "PNG", QStringLiteral("noise"));
    ASSERT_FALSE(picture.isNull());

    TPageDocument document;
    {
        TPageRecorder recorder(document);
        for (int label = 0; label < 1000; ++label) {
            if (label % 10 == 0)
                recorder.BeginPage();
            const int top = 1000 + (label % 10) * 2500;
            recorder.Painter().drawText(QPointF(1000, top), QStringLiteral("Label %1").arg(label));
            recorder.PlacePicture(picture, QRectF(5000, top, 3000, 2000));
        }
    }
    EXPECT_EQ(document.PageCount(), 100);
    EXPECT_EQ(document.Pictures.size(), 1u);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("labels.pdf"));
    ASSERT_TRUE(WritePageDocumentPdf(document, file).Done());
    EXPECT_LT(QFileInfo(file).size(), 1024 * 1024);
}

TEST(PageKit, PicturesOverTheCapOrBrokenAreRefusedAndLogged)
{
    TLogCapture log;
    // A PNG header claiming 30,000 x 30,000 pixels: refused from the header alone.
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "PNG");
    QByteArray huge = png;
    const auto putBigEndian = [&huge](int aOffset, quint32 aValue) {
        for (int i = 0; i < 4; ++i)
            huge[aOffset + i] = char((aValue >> (24 - 8 * i)) & 0xFF);
    };
    putBigEndian(16, 30000);
    putBigEndian(20, 30000);
    // The header chunk's checksum over its type and data, so only the size is wrong.
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 12; i < 29; ++i) {
        crc ^= quint8(huge[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    putBigEndian(29, ~crc);

    EXPECT_FALSE(DecodeDesignPicture(png, "PNG", QStringLiteral("small")).isNull());
    EXPECT_TRUE(DecodeDesignPicture(huge, "PNG", QStringLiteral("huge")).isNull());
    EXPECT_TRUE(DecodeDesignPicture(QByteArray("not a picture"), nullptr, QStringLiteral("junk")).isNull());
    EXPECT_TRUE(log.Text().contains(QStringLiteral("huge"))) << log.Text().toStdString();
    EXPECT_TRUE(log.Text().contains(QStringLiteral("junk")));
    EXPECT_FALSE(log.Text().contains(QStringLiteral("small")));
}

TEST(PageFonts, WindowsFamiliesResolveToTheirTwins)
{
    const struct
    {
        const char* Design;
        const char* Installed;
    } cases[] = {
        { "Arial", "Liberation Sans" },
        { "Times New Roman", "Liberation Serif" },
        { "Courier New", "Liberation Mono" },
        { "Tahoma", "Tahoma" }, // fonts-wine, registered from its folder
        { "DejaVu Sans", "DejaVu Sans" },
    };
    for (const auto& c : cases) {
        const QFont font = PageFont(QString::fromLatin1(c.Design), 10);
        EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(c.Installed)) << c.Design;
    }
    EXPECT_EQ(PageFontPixelSize(10), 353); // 352.78
    EXPECT_EQ(PageFontPixelSize(9), 318); // 317.5: halves to even
    EXPECT_EQ(PageFontPixelSize(0), PageFontPixelSize(TDesignFont::DefaultSize));

    QFont twin(QStringLiteral("Liberation Sans"));
    twin.setPixelSize(PageFontPixelSize(10));
    const QString text = QStringLiteral("Petr O'Brien, OK Žižkov 1:06:40");
    EXPECT_DOUBLE_EQ(QFontMetricsF(PageFont(QStringLiteral("Arial"), 10)).horizontalAdvance(text),
        QFontMetricsF(twin).horizontalAdvance(text));
}

TEST(PreviewState, ZoomStepsRoundHalvesToEvenAndStopAtTheLimits)
{
    TPreviewState state;
    state.SetZoom(50);
    QList<int> in;
    while (state.ZoomIn())
        in.append(state.Zoom());
    EXPECT_EQ(in, (QList<int> { 75, 112, 168, 252, 378, 567 }));
    EXPECT_FALSE(state.Commands().ZoomIn);
    QList<int> out;
    while (state.ZoomOut())
        out.append(state.Zoom());
    EXPECT_EQ(out, (QList<int> { 378, 252, 168, 112, 75, 50, 33, 22, 15, 10 }));
    EXPECT_FALSE(state.Commands().ZoomOut);
    EXPECT_TRUE(state.Commands().ZoomIn);
}

TEST(PreviewState, NavigationFollowsThePage)
{
    TPreviewState state;
    EXPECT_EQ(state.StatusText(), QStringLiteral("Page 0/0"));
    EXPECT_FALSE(state.Commands().Print);
    EXPECT_FALSE(state.Commands().NextPage);

    state.SetPageCount(3);
    EXPECT_EQ(state.StatusText(), QStringLiteral("Page 1/3"));
    TPreviewCommands first = state.Commands();
    EXPECT_TRUE(first.Print && first.PrintCurrentPage && first.ExportPdf && first.NextPage && first.LastPage);
    EXPECT_FALSE(first.FirstPage || first.PreviousPage);
    EXPECT_TRUE(state.NextPage());
    const TPreviewCommands middle = state.Commands();
    EXPECT_TRUE(middle.FirstPage && middle.PreviousPage && middle.NextPage && middle.LastPage);
    EXPECT_TRUE(state.LastPage());
    EXPECT_EQ(state.StatusText(), QStringLiteral("Page 3/3"));
    EXPECT_FALSE(state.NextPage());
    EXPECT_FALSE(state.Commands().NextPage);

    // A document still being laid out: its pages so far, and Next and Last page stay on at the end
    // of them (the window lays out what they need); the page shown stays as pages come.
    state.SetPageCount(2, true);
    EXPECT_EQ(state.StatusText(), QStringLiteral("Page 1/2\u2026"));
    EXPECT_TRUE(state.NextPage());
    EXPECT_FALSE(state.NextPage());
    EXPECT_TRUE(state.Commands().NextPage && state.Commands().LastPage);
    state.SetReadyPages(10, true);
    EXPECT_EQ(state.Page(), 2);
    EXPECT_TRUE(state.LastPage());
    EXPECT_EQ(state.Page(), 10);
    state.SetReadyPages(12, false);
    EXPECT_EQ(state.StatusText(), QStringLiteral("Page 10/12"));
    EXPECT_TRUE(state.Commands().NextPage);
    EXPECT_TRUE(state.LastPage());
    EXPECT_FALSE(state.Commands().NextPage || state.Commands().LastPage);

    state.SetBusy(true);
    TPreviewCommands busy = state.Commands();
    EXPECT_TRUE(busy.Close);
    busy.Close = false;
    EXPECT_EQ(busy, TPreviewCommands { .Close = false });
}

TEST(PrinterPapers, TheTableRoundsTwiceAndBuildsSizesFromMillimetres)
{
    ASSERT_EQ(PrinterPapers().size(), 20u);
    EXPECT_EQ(PrinterPapers().back().Name, QStringLiteral("Custom size"));
    const struct
    {
        int ID;
        int Width;
        int Height;
    } cases[] = {
        { 1, 21590, 27940 }, // US Letter
        { 9, 21000, 29700 }, // A4
        { 14, 21590, 33020 }, // Folio
        { 7, 18415, 26670 }, // US Executive
        { 20, 10465, 24130 }, // US Envelope #10: 412.5 (even) x 25.4
        { 19, 9855, 22555 }, // US Envelope #9
    };
    for (const auto& c : cases) {
        const TPrinterPaper* paper = FindPrinterPaper(c.ID);
        ASSERT_NE(paper, nullptr) << c.ID;
        EXPECT_EQ(paper->SizeInHundredths(), QSize(c.Width, c.Height)) << c.ID;
        const QSizeF millimetres = PaperPageSize(c.Width, c.Height).size(QPageSize::Millimeter);
        // Qt keeps page sizes on a grid of whole points (0.35 mm); its named Folio (210 x 330 mm)
        // would be far off.
        EXPECT_NEAR(millimetres.width(), c.Width / 100.0, 0.25) << c.ID;
        EXPECT_NEAR(millimetres.height(), c.Height / 100.0, 0.25) << c.ID;
    }
    EXPECT_EQ(FindPrinterPaper(2), nullptr);
}

// A printer gets the design's own paper code only where the code names a paper of the design's
// measures; otherwise the user-defined size keeps the measures.
TEST(PrinterPapers, APrinterGetsTheCodeOfAPaperOfTheDesignsMeasuresOnly)
{
    const struct
    {
        int Code;
        int Width;
        int Height;
        int Expected;
    } cases[] = {
        { 9, 21000, 29700, 9 }, // A4
        { 9, 29700, 21000, 9 }, // A4 given the other way round
        { 1, 21590, 27940, 1 }, // US Letter
        { 18, 21590, 27940, 18 }, // US Note, the sheet of US Letter by another name
        { 11, 14800, 21000, 11 }, // A5
        { 20, 10465, 24130, 20 }, // US Envelope #10, ours 0.1 mm narrower than Qt's
        { 15, 21500, 27500, CustomPaperID }, // Qt's Quarto is 215.9 x 275.1 mm
        { 14, 21590, 33020, CustomPaperID }, // Qt's Folio is 210 x 330 mm
        { 9, 20000, 29700, CustomPaperID }, // the code of A4 with other measures
        { CustomPaperID, 21000, 29700, CustomPaperID }, // user-defined
        { 999, 21000, 29700, CustomPaperID }, // no such code
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrinterPaperCode(c.Code, c.Width, c.Height), c.Expected)
            << c.Code << " " << c.Width << " x " << c.Height;
}
