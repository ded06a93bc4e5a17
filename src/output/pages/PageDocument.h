#pragma once

// The page kit: reports, label sheets and lists are laid out once into a page document, which the
// preview shows and which goes unchanged to a printer or a PDF file.
//
// Units: hundredths of a millimetre, origin at the top-left edge of the paper. A layout draws
// through TPageRecorder's painter, which records the painter's commands in memory (TPageRecording
// chunks, in 1/96-inch units as a QPicture would, but without serialising every command and font
// into a byte stream, checksumming it and reading it back at replay); PaintDocumentPage replays a
// page on any painter, scaled by the device's resolution. Pictures (design images) are not
// recorded: each distinct image is kept once in the document and placed at replay, between the
// chunks, in painting order.
//
// A document is a plain value: a layout made on a worker thread is handed to the window whole.

#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

class QFont;
class QIODevice;
class QPaintDevice;
class QPainter;

// The glyphs of a line of text as shaped in a pixel-sized font's own face (no fallback face): glyph
// indexes and their positions from the line's top-left corner. Plain data: a document keeps them,
// and any thread draws them in its own copy of the face.
struct TShapedGlyphs
{
    QList<quint32> Indexes;
    QList<QPointF> Positions;
    double PixelSize = 0; // of the face they were shaped in
};

// Single lines of text shaped once per distinct text and font: result sheets draw the same
// captions, times and codes on page after page, and shaping is what a text costs most. The
// shapes are glyph runs, which hold the font engines of the thread that made them: a cache is used
// on one thread only and never goes into a document (its TShapedGlyphs may).
class TTextShapes
{
public:
    // One line of text laid out as QPainter::drawText lays out a single left-to-right line: its glyph
    // runs with the line's top-left corner at (0, 0), the baseline one Ascent below, Advance wide.
    // Glyphs: the same as plain data when the line is one run in the font's own face.
    struct TLine
    {
        QList<QGlyphRun> Runs;
        double Ascent = 0;
        double Advance = 0; // the line's width, trailing spaces included
        std::shared_ptr<const TShapedGlyphs> Glyphs;
    };

    TTextShapes();
    ~TTextShapes();
    TTextShapes(const TTextShapes&) = delete;
    TTextShapes& operator=(const TTextShapes&) = delete;

    const TLine& Line(const QString& aText, const QFont& aFont, const QPaintDevice* aDevice);
    // aGlyphs (shaped in aFont, on any thread) as a glyph run in this thread's face of aFont, with
    // the font's ascent in whole pixels (QFontMetrics of the font without a device), where a line
    // replayed at its top-left corner has its top; none when the face here is not the one they were
    // shaped in.
    const QGlyphRun* Run(const std::shared_ptr<const TShapedGlyphs>& aGlyphs, const QFont& aFont,
        const QPaintDevice* aDevice, int& aWholeAscent);

private:
    struct TFontShapes;
    struct TGlyphRun
    {
        QGlyphRun Run;
        int WholeAscent = 0;
        bool Valid = false;
    };
    TFontShapes& Font(const QFont& aFont, const QPaintDevice* aDevice);
    void Remember(const TFontShapes& aFont, const QString& aText, const TLine& aLine);

    std::vector<std::unique_ptr<TFontShapes>> fFonts;
    TFontShapes* fLast = nullptr;
    // The line given last.
    const TFontShapes* fLastLineFont = nullptr;
    QString fLastText;
    const TLine* fLastLine = nullptr;
    QHash<const TShapedGlyphs*, TGlyphRun> fRuns;
};

// A picture of the document drawn at replay: stretched onto Target, clipped to Clip (none when
// Clip is empty), both in hundredths of a millimetre on the page.
struct TPicturePlacement
{
    int Picture = -1; // index in TPageDocument::Pictures
    QRectF Target;
    QRectF Clip;
};

// The painter commands of a stretch of a page, recorded once and replayed as often as needed.
class TPageRecording;

using TPageItem = std::variant<std::shared_ptr<const TPageRecording>, TPicturePlacement>;

struct TDocumentPage
{
    std::vector<TPageItem> Items; // in painting order
};

class TPageDocument
{
public:
    // The page as drawn, hundredths of a millimetre: a landscape page is wider than high.
    int PageWidth = 21000;
    int PageHeight = 29700;
    QString Title; // the print job's and the PDF's title
    std::vector<QImage> Pictures; // each distinct image once
    std::vector<TDocumentPage> Pages;

    int PageCount() const { return int(Pages.size()); }
    QPageLayout::Orientation Orientation() const
    {
        return PageWidth > PageHeight ? QPageLayout::Landscape : QPageLayout::Portrait;
    }
    // Sets the page from the paper's own measures, turned for a landscape orientation.
    void SetPaper(int aPaperWidth, int aPaperHeight, QPageLayout::Orientation aOrientation);
    // The paper (portrait) built from its millimetres (Qt's named papers of some codes differ from
    // ours), and the whole page in its orientation without margins.
    QPageSize PageSize() const;
    QPageLayout PageLayout() const;

    // The index of aImage in Pictures, adding it when it is not there yet (same image data: same
    // index).
    int AddPicture(const QImage& aImage);
};

// Records a layout into a document. Begin a page, draw with Painter() in hundredths of a
// millimetre, place pictures where they go in the painting order; Finish (or the destructor) ends
// the last page. The painter's state (font, pen, brush, clip) starts afresh after every picture.
class TPageRecorder
{
public:
    explicit TPageRecorder(TPageDocument& aDocument);
    ~TPageRecorder();
    TPageRecorder(const TPageRecorder&) = delete;
    TPageRecorder& operator=(const TPageRecorder&) = delete;

    // Ends the current page (if any) and starts the next.
    void BeginPage();
    // The painter on the current page; a page is begun when there is none.
    QPainter& Painter();
    // Draws aText in one line in the painter's font, the left end of its baseline at aBaseline, as
    // Painter().drawText(aBaseline, aText) does, but shapes each distinct text of a font only once
    // for the whole recording.
    void DrawText(const QPointF& aBaseline, const QString& aText);
    // QFontMetricsF(Painter().font()).horizontalAdvance(aText), from the same shapes as DrawText.
    double TextWidth(const QString& aText);
    void PlacePicture(const QImage& aImage, const QRectF& aTarget, const QRectF& aClip = QRectF());
    void Finish();
    int PageCount() const { return fDocument.PageCount(); }

private:
    void BeginChunk();
    void EndChunk();

    class TDevice;
    TPageDocument& fDocument;
    std::unique_ptr<TDevice> fChunk;
    std::unique_ptr<QPainter> fPainter;
    std::size_t fLargestChunk = 0;
    TTextShapes fShapes;
};

// What a layout reports while it runs and how it is stopped: it calls PageStarted with each new
// page's number and, between objects, raises ELayoutCancelled once Cancel is set.
struct TLayoutProgress
{
    const std::atomic_bool* Cancel = nullptr;
    std::function<void(int aPage)> PageStarted;

    void CheckCancelled() const;
    void StartPage(int aPage) const
    {
        if (PageStarted)
            PageStarted(aPage);
    }
};

class ELayoutCancelled : public std::exception
{
public:
    const char* what() const noexcept override { return "The layout was cancelled."; }
};

// Replays page aPage (from 0) on aPainter, whose current coordinates have the paper's top-left edge
// at (0, 0) in device pixels. Pages painted one after another on the same thread may share their
// texts' shapes (aShapes).
void PaintDocumentPage(const TPageDocument& aDocument, int aPage, QPainter& aPainter);
void PaintDocumentPage(const TPageDocument& aDocument, int aPage, QPainter& aPainter, TTextShapes& aShapes);

// The page rendered into an image of aDotsPerInch (white paper), e.g. for the preview or a test.
QImage RenderDocumentPage(const TPageDocument& aDocument, int aPage, double aDotsPerInch);

enum class TPageOutputStatus {
    Done,
    NothingToPrint, // the document has no page: no job or file was opened
    Failed, // Error says why; a job was aborted, a file left as it was
    NotBegun, // the print job could not begin (Error says why): nothing reached the printer
};

struct TPageOutputResult
{
    TPageOutputStatus Status = TPageOutputStatus::Done;
    QString Error;
    bool Done() const { return Status == TPageOutputStatus::Done; }
};

// Qt's PDF engine (also behind QPrinter) takes two 10 MB buffers for every page it writes. With the
// C library's default, freeing them hands the memory back to the system at each page and the next
// page maps it in again, which costs more than the page itself. Called before pages are written:
// the first call lets the heap keep such buffers (KeepFreedHeapInProcess).
void KeepPageBuffersInHeap();

// Writes pages aFromPage to aToPage (from 1; 0 and 0 for all) as PDF onto aDevice: the document's
// paper and orientation, no margins, fonts embedded.
TPageOutputResult WritePageDocumentPdf(
    const TPageDocument& aDocument, QIODevice& aDevice, int aFromPage = 0, int aToPage = 0);
// The same into aFileName, through a temporary file put in place only after a checked flush, so a
// failure keeps an older file.
TPageOutputResult WritePageDocumentPdf(const TPageDocument& aDocument, const QString& aFileName);

// The message of a failed output: "Printing failed: " or "The PDF file could not be written: " and
// the cause; "There is nothing to print." for a document without pages.
QString PageOutputMessage(const TPageOutputResult& aResult, bool aPdf);
