/*
 * Records page drawing as lists of paint commands and plays them back onto any painter.
 * TPageRecorder gives layout code a QPainter on a recording device whose TRecordingEngine turns
 * painter calls into TPaintCommand values; these are grouped into chunks on each page, with
 * picture placements between chunks. TTextShapes caches shaped lines per font and resolution, so
 * that measuring a text and drawing it share one shaping and the replay can reuse the glyphs.
 * PaintDocumentPage replays a page scaled from hundredths of a millimetre to the device, and
 * RenderDocumentPage and WritePageDocumentPdf use it for images and PDF files. A recorder's last
 * chunk reaches the document only through Finish or its destructor.
 */
#include "output/pages/PageDocument.h"

#include "core/base/HeapReuse.h"
#include "core/base/Translations.h"

#include <QFile>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPixmap>
#include <QPolygonF>
#include <QRawFont>
#include <QRegion>
#include <QSaveFile>
#include <QTextItem>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <optional>
#include <type_traits>

namespace {

// Document units are hundredths of a millimetre: 25.4 mm per inch times 100.
constexpr double UnitsPerInch = 2540.0;

// Pages aFromPage..aToPage (from 1; 0, 0 for all) as indexes, clamped to the document.
std::pair<int, int> PageRange(const TPageDocument& aDocument, int aFromPage, int aToPage)
{
    // Example with 5 pages: pages 2 to 9 give indexes 1 and min(9, 5) - 1 = 4; 0, 0 gives 0 and 4.
    // An empty document gives 0 and -1, and a first page past the end also gives first > last,
    // which callers take as nothing to print.
    const int count = aDocument.PageCount();
    const int first = aFromPage <= 0 ? 0 : aFromPage - 1;
    const int last = aToPage <= 0 ? count - 1 : std::min(aToPage, count) - 1;
    return { first, last };
}

} // namespace

void TLayoutProgress::CheckCancelled() const
{
    // Without a Cancel flag this never throws; a relaxed load is enough since only the flag itself
    // is read.
    if (Cancel && Cancel->load(std::memory_order_relaxed))
        throw ELayoutCancelled();
}

// --- TPageDocument

void TPageDocument::SetPaper(int aPaperWidth, int aPaperHeight, QPageLayout::Orientation aOrientation)
{
    // Paper sizes arrive in portrait terms; landscape swaps width and height so PageWidth is
    // always the width as drawn.
    const bool landscape = aOrientation == QPageLayout::Landscape;
    PageWidth = landscape ? aPaperHeight : aPaperWidth;
    PageHeight = landscape ? aPaperWidth : aPaperHeight;
}

QPageSize TPageDocument::PageSize() const
{
    // The page size is always stated portrait (the shorter side first) and in millimetres: 21000
    // by 29700 units gives 210 by 297 mm whatever the orientation, which PageLayout supplies
    // separately.
    return QPageSize(QSizeF(std::min(PageWidth, PageHeight) / 100.0, std::max(PageWidth, PageHeight) / 100.0),
        QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

QPageLayout TPageDocument::PageLayout() const
{
    // Zero margins: the document's coordinates start at the paper's edge.
    return QPageLayout(PageSize(), Orientation(), QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

int TPageDocument::AddPicture(const QImage& aImage)
{
    // Copies of one QImage share a cache key until one of them is changed, so the same picture
    // placed many times is stored once; the search is linear over the pictures.
    const qint64 key = aImage.cacheKey();
    for (std::size_t i = 0; i < Pictures.size(); ++i)
        if (Pictures[i].cacheKey() == key)
            return int(i);
    // Indexes handed out stay valid because pictures are only appended here.
    Pictures.push_back(aImage);
    return int(Pictures.size()) - 1;
}

// --- TTextShapes

struct TTextShapes::TFontShapes
{
    QFont Font;
    int DotsPerInch = 0;
    // Measured with QFontMetrics of the font alone, not on the device; the replay uses it to put a
    // glyph run's baseline in place.
    int WholeAscent = 0;
    // The font's own face on the device (the first of its fallback faces), made when first asked for.
    std::optional<QRawFont> Face;
    QHash<QString, TLine> Lines;

    // Made on first use and then kept; QFont(Font, aDevice) resolves the font for the device's
    // resolution, and without a device the font itself is used.
    const QRawFont& OwnFace(const QPaintDevice* aDevice)
    {
        if (!Face)
            Face = QRawFont::fromFont(aDevice ? QFont(Font, aDevice) : Font);
        return *Face;
    }
};

TTextShapes::TTextShapes() = default;
TTextShapes::~TTextShapes() = default;

TTextShapes::TFontShapes& TTextShapes::Font(const QFont& aFont, const QPaintDevice* aDevice)
{
    // A null device is keyed as 0 dots per inch, so it never shares an entry with a real device.
    const int dotsPerInch = aDevice ? aDevice->logicalDpiY() : 0;
    const auto matches = [&](const TFontShapes& aShapes) {
        return aShapes.DotsPerInch == dotsPerInch && aShapes.Font == aFont;
    };
    // The last font asked for is tried first, since a layout draws long runs of text in one font.
    if (fLast && matches(*fLast))
        return *fLast;
    for (const auto& font : fFonts)
        if (matches(*font)) {
            fLast = font.get();
            return *fLast;
        }
    // Entries are held by unique_ptr, so references and fLast stay valid while the vector grows.
    auto font = std::make_unique<TFontShapes>();
    font->Font = aFont;
    font->DotsPerInch = dotsPerInch;
    font->WholeAscent = QFontMetrics(aFont).ascent();
    fLast = font.get();
    fFonts.push_back(std::move(font));
    return *fLast;
}

// Returns the shaped line of aText, cached per font and resolution under the text as given; the
// reference stays valid until the next insertion into the same font's table.
const TTextShapes::TLine& TTextShapes::Line(
    const QString& aText, const QFont& aFont, const QPaintDevice* aDevice)
{
    TFontShapes& font = Font(aFont, aDevice);
    // A layout asks for a text's width and then draws it.
    if (fLastLine && fLastLineFont == &font && fLastText == aText)
        return *fLastLine;
    if (const auto found = font.Lines.constFind(aText); found != font.Lines.constEnd()) {
        Remember(font, aText, *found);
        return *found;
    }
    // As QPainter::drawText lays out a single line: line breaks and tabs are spaces, a string of
    // length variants draws its first.
    QString text = aText;
    // Example: "A\tB" is shaped as "A B", and a string holding the character 0x9c is cut at it,
    // keeping only the part before. The cache key is still the original text, so "A\tB" and "A B"
    // are separate entries shaped alike.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n' || c == u'\t') {
            text[i] = u' ';
        } else if (c == QChar(0x9c)) {
            text.truncate(i);
            break;
        }
    }
    TLine shaped;
    // An empty text, or one cut to nothing, is stored as a default TLine with no runs.
    if (!text.isEmpty()) {
        QTextLayout layout(text, font.Font, aDevice);
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        option.setAlignment(Qt::AlignLeft);
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            // One line with a very large width, so the whole text is laid out on that single line.
            line.setLineWidth(0x01000000);
            line.setPosition(QPointF(0, 0));
        }
        layout.endLayout();
        if (line.isValid()) {
            shaped.Runs = layout.glyphRuns();
            shaped.Ascent = line.ascent();
            shaped.Advance = line.horizontalAdvance();
        }
    }
    // Glyphs that any thread can draw again in its own copy of the face: one run in the font's own
    // face, sized in pixels (a point size would make other glyphs at another resolution).
    if (shaped.Runs.size() == 1 && font.Font.pixelSize() > 0) {
        const QGlyphRun& run = shaped.Runs.front();
        if (!run.overline() && !run.underline() && !run.strikeOut()
            && run.rawFont() == font.OwnFace(aDevice)) {
            auto glyphs = std::make_shared<TShapedGlyphs>();
            glyphs->Indexes = run.glyphIndexes();
            glyphs->Positions = run.positions();
            glyphs->PixelSize = run.rawFont().pixelSize();
            shaped.Glyphs = std::move(glyphs);
        }
    }
    // The insertion may rehash the table, which is why Remember replaces the last-line pointer
    // with the inserted entry.
    const TLine& inserted = *font.Lines.insert(aText, std::move(shaped));
    Remember(font, aText, inserted);
    return inserted;
}

void TTextShapes::Remember(const TFontShapes& aFont, const QString& aText, const TLine& aLine)
{
    // Valid until the next insertion, which remembers its own line.
    fLastLineFont = &aFont;
    // The text is copied because the caller's string may change or go away before the next call.
    fLastText = aText;
    fLastLine = &aLine;
}

// Turns a recorded glyph set into a glyph run on the replaying device, once per glyph set for this
// cache, keyed by the set's address.
const QGlyphRun* TTextShapes::Run(const std::shared_ptr<const TShapedGlyphs>& aGlyphs, const QFont& aFont,
    const QPaintDevice* aDevice, int& aWholeAscent)
{
    auto found = fRuns.find(aGlyphs.get());
    if (found == fRuns.end()) {
        TFontShapes& font = Font(aFont, aDevice);
        TGlyphRun made;
        made.WholeAscent = font.WholeAscent;
        const QRawFont& face = font.OwnFace(aDevice);
        // The recorded glyph indexes and positions only fit the same face at the same pixel size;
        // otherwise the entry is stored invalid, so later replays go straight to drawing the text
        // without trying again.
        if (face.isValid() && face.pixelSize() == aGlyphs->PixelSize) {
            made.Run.setRawFont(face);
            made.Run.setGlyphIndexes(aGlyphs->Indexes);
            made.Run.setPositions(aGlyphs->Positions);
            made.Valid = true;
        }
        found = fRuns.insert(aGlyphs.get(), std::move(made));
    }
    aWholeAscent = found->WholeAscent;
    // Null tells the caller to draw the text itself; aWholeAscent is set in both cases.
    return found->Valid ? &found->Run : nullptr;
}

// --- Recording

namespace {

// The recording's own resolution: a layout's painter is scaled to it, the replay scales from it to
// the device's.
constexpr int RecordingDotsPerInch = 96;

// Settings carry operator== so the engine can leave out one equal to what the replay already has;
// drawing commands are never compared.
struct TSetPen
{
    QPen Pen;

    bool operator==(const TSetPen&) const = default;
};
struct TSetBrush
{
    QBrush Brush;

    bool operator==(const TSetBrush&) const = default;
};
struct TSetBrushOrigin
{
    QPointF Origin;

    bool operator==(const TSetBrushOrigin&) const = default;
};
struct TSetBackground
{
    QBrush Brush;
    // Brush and mode are one command, so a change of either records both.
    Qt::BGMode Mode;

    bool operator==(const TSetBackground&) const = default;
};
struct TSetTransform
{
    QTransform Transform;

    bool operator==(const TSetTransform&) const = default;
};
struct TSetClipEnabled
{
    // No operator== is needed: the engine compares the flag itself.
    bool Enabled;
};
struct TSetClipRegion
{
    QRegion Region;
    Qt::ClipOperation Operation;

    bool operator==(const TSetClipRegion&) const = default;
};
struct TSetClipPath
{
    QPainterPath Path;
    Qt::ClipOperation Operation;

    bool operator==(const TSetClipPath&) const = default;
};
struct TSetHints
{
    QPainter::RenderHints Hints;

    bool operator==(const TSetHints&) const = default;
};
struct TSetComposition
{
    QPainter::CompositionMode Mode;

    bool operator==(const TSetComposition&) const = default;
};
struct TSetOpacity
{
    qreal Opacity;

    bool operator==(const TSetOpacity&) const = default;
};
struct TDrawRect
{
    QRectF Rect;
};
struct TDrawLine
{
    QLineF Line;
};
struct TDrawPath
{
    QPainterPath Path;
};
struct TDrawPolygon
{
    QPolygonF Points;
    QPaintEngine::PolygonDrawMode Mode;
};
struct TDrawEllipse
{
    QRectF Rect;
};
struct TDrawPoints
{
    QPolygonF Points;
};
// One text item as the painter hands it over: already placed, in the item's font without its
// decorations (the painter draws underlines and strike-outs as lines of their own).
struct TDrawText
{
    QPointF Position;
    QString Text;
    // The item's font with underline, strike-out and overline cleared, since the painter sends
    // those as separate lines.
    QFont Font;
    // The text's glyphs when TPageRecorder::DrawText had them: the replay need not shape it again.
    std::shared_ptr<const TShapedGlyphs> Glyphs;
};
struct TDrawImage
{
    QRectF Target;
    QImage Image;
    QRectF Source;
    Qt::ImageConversionFlags Flags;
};
struct TDrawTiledImage
{
    QRectF Rect;
    QImage Image;
    QPointF Offset;
};

using TPaintCommand = std::variant<TSetPen, TSetBrush, TSetBrushOrigin, TSetBackground, TSetTransform,
    TSetClipEnabled, TSetClipRegion, TSetClipPath, TSetHints, TSetComposition, TSetOpacity, TDrawRect,
    TDrawLine, TDrawPath, TDrawPolygon, TDrawEllipse, TDrawPoints, TDrawText, TDrawImage, TDrawTiledImage>;

// QPainter draws its own texts antialiased in a scaled or rotated painter whatever the painter's
// hint says (but for plain quarter turns), and sets the hint back afterwards. Glyph runs drawn in
// place of such texts get the same: the device draws them alike, and a recording keeps the hint's
// switching around them as it kept it around the painter's texts.
class TTextAntialiasing
{
public:
    // Leaves the hint alone when it is already on, when the transform only translates, or for a
    // turn of 90, 180 or 270 degrees without scaling; any other scale, rotation, shear or
    // projection switches antialiasing on. The recorder's painter is always scaled, so each glyph
    // run it draws gets the switch.
    explicit TTextAntialiasing(QPainter& aPainter)
        : fPainter(aPainter)
    {
        if (aPainter.testRenderHint(QPainter::Antialiasing))
            return;
        const QTransform m = aPainter.combinedTransform();
        if (m.type() < QTransform::TxScale)
            return;
        if (m.type() < QTransform::TxShear) {
            const bool quarterTurn = (qFuzzyIsNull(m.m11()) && qFuzzyIsNull(m.m12() - 1)
                                         && qFuzzyIsNull(m.m21() + 1) && qFuzzyIsNull(m.m22()))
                || (qFuzzyIsNull(m.m11() + 1) && qFuzzyIsNull(m.m12()) && qFuzzyIsNull(m.m21())
                    && qFuzzyIsNull(m.m22() + 1))
                || (qFuzzyIsNull(m.m11()) && qFuzzyIsNull(m.m12() + 1) && qFuzzyIsNull(m.m21() - 1)
                    && qFuzzyIsNull(m.m22()));
            if (quarterTurn)
                return;
        }
        aPainter.setRenderHint(QPainter::Antialiasing, true);
        fSwitched = true;
    }
    ~TTextAntialiasing()
    {
        // Only a hint this object switched on is switched off again, so a painter that had
        // antialiasing keeps it.
        if (fSwitched)
            fPainter.setRenderHint(QPainter::Antialiasing, false);
    }
    TTextAntialiasing(const TTextAntialiasing&) = delete;
    TTextAntialiasing& operator=(const TTextAntialiasing&) = delete;

private:
    QPainter& fPainter;
    bool fSwitched = false;
};

} // namespace

class TPageRecording
{
public:
    // Commands are kept in painter order; settings are recorded only where they differ from what
    // the replay has at that point.
    std::vector<TPaintCommand> Commands;

    // Plays the commands on aPainter, whose current coordinates have the page's top-left edge at
    // (0, 0) in device pixels; texts are shaped through aShapes.
    void Replay(QPainter& aPainter, TTextShapes& aShapes) const;
};

namespace {

// Keeps what a painter does as commands of a recording.
class TRecordingEngine : public QPaintEngine
{
public:
    // AllFeatures makes the painter hand every primitive to this engine instead of breaking it
    // into simpler calls.
    explicit TRecordingEngine(TPageRecording& aRecording)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , fRecording(aRecording)
    {
    }

    bool begin(QPaintDevice*) override
    {
        setActive(true);
        return true;
    }
    bool end() override
    {
        setActive(false);
        return true;
    }
    Type type() const override { return QPaintEngine::User; }

    // The painter hands much of its state over again around every text. Settings that stand alone
    // (pens, brushes, hints…) are kept until something is drawn and recorded only when they differ
    // from what the replay has then. Transforms and clips are recorded in their order (a clip is
    // taken in the transform of its time); a clip equal to the last one, with no other transform
    // and no clipping switched since, changes nothing and is left out.
    void updateState(const QPaintEngineState& aState) override
    {
        const DirtyFlags flags = aState.state();
        if (flags & DirtyPen)
            fPen.Pending = TSetPen { aState.pen() };
        if (flags & DirtyBrush)
            fBrush.Pending = TSetBrush { aState.brush() };
        if (flags & DirtyBrushOrigin)
            fBrushOrigin.Pending = TSetBrushOrigin { aState.brushOrigin() };
        if (flags & (DirtyBackground | DirtyBackgroundMode))
            fBackground.Pending = TSetBackground { aState.backgroundBrush(), aState.backgroundMode() };
        if (flags & DirtyTransform) {
            TSetTransform transform { aState.transform() };
            // A transform differing from the last one is recorded at once, so it stays in order
            // with the clips taken in it, and any later clip must be recorded even if equal.
            if (fTransform != transform) {
                Add(transform);
                fTransform = std::move(transform);
                fClipStale = true;
            }
        }
        // The first report of clipping is always recorded, as fClipEnabled starts empty.
        if (flags & DirtyClipEnabled && fClipEnabled != aState.isClipEnabled()) {
            fClipEnabled = aState.isClipEnabled();
            Add(TSetClipEnabled { *fClipEnabled });
            fClipStale = true;
        }
        if (flags & DirtyClipRegion)
            SetClip(TSetClipRegion { aState.clipRegion(), aState.clipOperation() });
        if (flags & DirtyClipPath)
            SetClip(TSetClipPath { aState.clipPath(), aState.clipOperation() });
        if (flags & DirtyHints)
            fHints.Pending = TSetHints { aState.renderHints() };
        if (flags & DirtyCompositionMode)
            fComposition.Pending = TSetComposition { aState.compositionMode() };
        if (flags & DirtyOpacity)
            fOpacity.Pending = TSetOpacity { aState.opacity() };
    }

    void drawRects(const QRectF* aRects, int aCount) override
    {
        for (int i = 0; i < aCount; ++i)
            Add(TDrawRect { aRects[i] });
    }
    void drawRects(const QRect* aRects, int aCount) override
    {
        for (int i = 0; i < aCount; ++i)
            Add(TDrawRect { QRectF(aRects[i]) });
    }
    void drawLines(const QLineF* aLines, int aCount) override
    {
        for (int i = 0; i < aCount; ++i)
            Add(TDrawLine { aLines[i] });
    }
    void drawLines(const QLine* aLines, int aCount) override
    {
        for (int i = 0; i < aCount; ++i)
            Add(TDrawLine { QLineF(aLines[i]) });
    }
    void drawPath(const QPainterPath& aPath) override { Add(TDrawPath { aPath }); }
    void drawPolygon(const QPointF* aPoints, int aCount, PolygonDrawMode aMode) override
    {
        Add(TDrawPolygon { QPolygonF(QList<QPointF>(aPoints, aPoints + aCount)), aMode });
    }
    void drawPolygon(const QPoint* aPoints, int aCount, PolygonDrawMode aMode) override
    {
        QPolygonF points;
        points.reserve(aCount);
        for (int i = 0; i < aCount; ++i)
            points.append(QPointF(aPoints[i]));
        Add(TDrawPolygon { points, aMode });
    }
    void drawEllipse(const QRectF& aRect) override { Add(TDrawEllipse { aRect }); }
    void drawEllipse(const QRect& aRect) override { Add(TDrawEllipse { QRectF(aRect) }); }
    void drawPoints(const QPointF* aPoints, int aCount) override
    {
        Add(TDrawPoints { QPolygonF(QList<QPointF>(aPoints, aPoints + aCount)) });
    }
    // A text TPageRecorder::DrawText hands over with the glyph run it draws to bring the painter's
    // state here first: the text is recorded in place of the run.
    void SetPendingText(TDrawText aText) { fPendingText = std::move(aText); }
    // Whether the pending text was not recorded (and is now dropped).
    bool DropPendingText()
    {
        const bool pending = fPendingText.has_value();
        fPendingText.reset();
        return pending;
    }

    // When a pending text is set, this item is the glyph run DrawText drew only to flush the
    // painter's state: the text with its glyphs is recorded instead, and taking it tells DrawText
    // not to draw it again.
    void drawTextItem(const QPointF& aPosition, const QTextItem& aItem) override
    {
        if (fPendingText) {
            Add(std::move(*fPendingText));
            fPendingText.reset();
            return;
        }
        const QString text = aItem.text();
        if (text.isEmpty()) {
            QPaintEngine::drawTextItem(aPosition, aItem); // glyphs without characters: as a path
            return;
        }
        // Only a decorated font is changed: a change copies the font's data.
        QFont font = aItem.font();
        if (font.underline())
            font.setUnderline(false);
        if (font.strikeOut())
            font.setStrikeOut(false);
        if (font.overline())
            font.setOverline(false);
        Add(TDrawText { aPosition, text, font });
    }
    void drawPixmap(const QRectF& aTarget, const QPixmap& aPixmap, const QRectF& aSource) override
    {
        // Pixmaps are stored as QImage, which a replay on another thread may paint, unlike a
        // QPixmap.
        Add(TDrawImage { aTarget, aPixmap.toImage(), aSource, Qt::AutoColor });
    }
    void drawImage(const QRectF& aTarget, const QImage& aImage, const QRectF& aSource,
        Qt::ImageConversionFlags aFlags) override
    {
        Add(TDrawImage { aTarget, aImage, aSource, aFlags });
    }
    void drawTiledPixmap(const QRectF& aRect, const QPixmap& aPixmap, const QPointF& aOffset) override
    {
        Add(TDrawTiledImage { aRect, aPixmap.toImage(), aOffset });
    }

private:
    // A setting waiting for the next drawing, and the value the replay has.
    template <typename T> struct TSetting
    {
        std::optional<T> Pending;
        std::optional<T> Recorded;
    };

    // A drawing first writes out the pending settings, so it replays with the state it was drawn
    // in; settings themselves are appended directly.
    template <typename T> void Add(T&& aCommand)
    {
        if constexpr (!IsSetting<std::decay_t<T>>)
            RecordSettings();
        fRecording.Commands.emplace_back(std::forward<T>(aCommand));
    }

    template <typename T>
    static constexpr bool IsSetting = std::is_same_v<T, TSetPen> || std::is_same_v<T, TSetBrush> || std::is_same_v<T, TSetBrushOrigin> || std::is_same_v<T, TSetBackground> || std::is_same_v<T, TSetTransform> || std::is_same_v<T, TSetClipEnabled> || std::is_same_v<T, TSetClipRegion> || std::is_same_v<T, TSetClipPath> || std::is_same_v<T, TSetHints> || std::is_same_v<T, TSetComposition> || std::is_same_v<T, TSetOpacity>;

    // Example: pen red recorded, then set to black and back to red before the next drawing: the
    // pending red equals the recorded red and nothing is added. Pending is cleared either way.
    template <typename T> void Record(TSetting<T>& aSetting)
    {
        if (!aSetting.Pending)
            return;
        if (aSetting.Recorded != aSetting.Pending) {
            fRecording.Commands.emplace_back(*aSetting.Pending);
            aSetting.Recorded = std::move(aSetting.Pending);
        }
        aSetting.Pending.reset();
    }

    void RecordSettings()
    {
        Record(fPen);
        Record(fBrush);
        Record(fBrushOrigin);
        Record(fBackground);
        Record(fHints);
        Record(fComposition);
        Record(fOpacity);
    }

    // Replacing or intersecting with the same clip twice gives the same clip, so such a repeat is
    // dropped; other operations change the clip each time and are always recorded. The previous
    // clip must also be of the same kind, region or path, to count as equal.
    template <typename T> void SetClip(T&& aClip)
    {
        const bool repeatable = aClip.Operation == Qt::ReplaceClip || aClip.Operation == Qt::IntersectClip;
        if (repeatable && !fClipStale) {
            if (const auto* last = std::get_if<std::decay_t<T>>(&fClip); last && *last == aClip)
                return;
        }
        Add(aClip);
        fClip = std::forward<T>(aClip);
        fClipStale = false;
    }

    TPageRecording& fRecording;
    TSetting<TSetPen> fPen;
    TSetting<TSetBrush> fBrush;
    TSetting<TSetBrushOrigin> fBrushOrigin;
    TSetting<TSetBackground> fBackground;
    TSetting<TSetHints> fHints;
    TSetting<TSetComposition> fComposition;
    TSetting<TSetOpacity> fOpacity;
    std::optional<TSetTransform> fTransform;
    std::optional<bool> fClipEnabled;
    // The last clip recorded, and whether a transform or the clipping changed after it.
    std::variant<std::monostate, TSetClipRegion, TSetClipPath> fClip;
    // True at start so the first clip is always recorded.
    bool fClipStale = true;
    std::optional<TDrawText> fPendingText;
};

} // namespace

// A paint device that records: 96 dots per inch, as large as any paper.
class TPageRecorder::TDevice : public QPaintDevice
{
public:
    TDevice()
        : Recording(std::make_shared<TPageRecording>())
        , fEngine(*Recording)
    {
    }
    ~TDevice() override = default;

    // QPaintDevice declares paintEngine const, while the engine records into the shared recording,
    // hence the cast.
    QPaintEngine* paintEngine() const override { return const_cast<TRecordingEngine*>(&fEngine); }
    TRecordingEngine& Engine() { return fEngine; }

    std::shared_ptr<TPageRecording> Recording;

protected:
    int metric(PaintDeviceMetric aMetric) const override
    {
        // At 96 dots per inch, 1000000 pixels come to 264583 mm, far beyond any paper, so nothing
        // is cut off by the device's size.
        constexpr int size = 1000000; // pixels, more than ten metres
        switch (aMetric) {
        case PdmWidth:
        case PdmHeight:
            return size;
        case PdmWidthMM:
        case PdmHeightMM:
            return int(size * 25.4 / RecordingDotsPerInch);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return RecordingDotsPerInch;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(aMetric);
        }
    }

private:
    TRecordingEngine fEngine;
};

void TPageRecording::Replay(QPainter& aPainter, TTextShapes& aShapes) const
{
    aPainter.save();
    // The painter's own transform, scaled from 96 dots per inch to the device's, becomes the world
    // every recorded transform is applied in. Example: at 600 dots per inch the world scales by
    // 6.25; 2540 units, scaled by the recorder to 96 pixels, become 600 device pixels, one inch.
    QTransform world = aPainter.transform();
    const QPaintDevice* device = aPainter.device();
    world.scale(qreal(device->logicalDpiX()) / RecordingDotsPerInch,
        qreal(device->logicalDpiY()) / RecordingDotsPerInch);
    aPainter.setTransform(world);
    for (const TPaintCommand& command : Commands) {
        std::visit(
            [&aPainter, &world, &aShapes, device](const auto& aCommand) {
                using T = std::decay_t<decltype(aCommand)>;
                if constexpr (std::is_same_v<T, TSetPen>) {
                    aPainter.setPen(aCommand.Pen);
                } else if constexpr (std::is_same_v<T, TSetBrush>) {
                    aPainter.setBrush(aCommand.Brush);
                } else if constexpr (std::is_same_v<T, TSetBrushOrigin>) {
                    aPainter.setBrushOrigin(aCommand.Origin);
                } else if constexpr (std::is_same_v<T, TSetBackground>) {
                    aPainter.setBackground(aCommand.Brush);
                    aPainter.setBackgroundMode(aCommand.Mode);
                } else if constexpr (std::is_same_v<T, TSetTransform>) {
                    // The recorded transform applies first and the world after it, as Qt composes
                    // transforms left to right.
                    aPainter.setTransform(aCommand.Transform * world);
                } else if constexpr (std::is_same_v<T, TSetClipEnabled>) {
                    aPainter.setClipping(aCommand.Enabled);
                } else if constexpr (std::is_same_v<T, TSetClipRegion>) {
                    aPainter.setClipRegion(aCommand.Region, aCommand.Operation);
                } else if constexpr (std::is_same_v<T, TSetClipPath>) {
                    aPainter.setClipPath(aCommand.Path, aCommand.Operation);
                } else if constexpr (std::is_same_v<T, TSetHints>) {
                    // The replaying device keeps its own text antialiasing.
                    aPainter.setRenderHint(
                        QPainter::Antialiasing, aCommand.Hints.testFlag(QPainter::Antialiasing));
                    aPainter.setRenderHint(QPainter::SmoothPixmapTransform,
                        aCommand.Hints.testFlag(QPainter::SmoothPixmapTransform));
                    aPainter.setRenderHint(QPainter::NonCosmeticBrushPatterns,
                        aCommand.Hints.testFlag(QPainter::NonCosmeticBrushPatterns));
                } else if constexpr (std::is_same_v<T, TSetComposition>) {
                    aPainter.setCompositionMode(aCommand.Mode);
                } else if constexpr (std::is_same_v<T, TSetOpacity>) {
                    aPainter.setOpacity(aCommand.Opacity);
                } else if constexpr (std::is_same_v<T, TDrawRect>) {
                    aPainter.drawRect(aCommand.Rect);
                } else if constexpr (std::is_same_v<T, TDrawLine>) {
                    aPainter.drawLine(aCommand.Line);
                } else if constexpr (std::is_same_v<T, TDrawPath>) {
                    aPainter.drawPath(aCommand.Path);
                } else if constexpr (std::is_same_v<T, TDrawPolygon>) {
                    // Each polygon mode maps to the painter call that draws it the same way;
                    // polyline mode draws an open outline without fill.
                    switch (aCommand.Mode) {
                    case QPaintEngine::OddEvenMode:
                        aPainter.drawPolygon(aCommand.Points, Qt::OddEvenFill);
                        break;
                    case QPaintEngine::WindingMode:
                        aPainter.drawPolygon(aCommand.Points, Qt::WindingFill);
                        break;
                    case QPaintEngine::ConvexMode:
                        aPainter.drawConvexPolygon(aCommand.Points);
                        break;
                    case QPaintEngine::PolylineMode:
                        aPainter.drawPolyline(aCommand.Points);
                        break;
                    }
                } else if constexpr (std::is_same_v<T, TDrawEllipse>) {
                    aPainter.drawEllipse(aCommand.Rect);
                } else if constexpr (std::is_same_v<T, TDrawPoints>) {
                    aPainter.drawPoints(aCommand.Points);
                } else if constexpr (std::is_same_v<T, TDrawText>) {
                    // The item's top-left corner, its baseline one ascent below: one line, not
                    // clipped, as it was laid out. Its glyphs, shaped once for every time the
                    // same text comes in the same font, go as they are to the device.
                    if (aCommand.Glyphs) {
                        int wholeAscent = 0;
                        // The glyph positions carry the line's ascent as their y, so the run
                        // starts one ascent above Position, which is the baseline.
                        if (const QGlyphRun* run
                            = aShapes.Run(aCommand.Glyphs, aCommand.Font, device, wholeAscent)) {
                            const TTextAntialiasing antialiasing(aPainter);
                            aPainter.drawGlyphRun(
                                QPointF(aCommand.Position.x(), aCommand.Position.y() - wholeAscent), *run);
                            return;
                        }
                    }
                    // Other texts (reports, lists) rarely come twice: shaping them once more here
                    // costs less than keeping their shapes.
                    aPainter.setFont(aCommand.Font);
                    const QFontMetrics metrics(aCommand.Font);
                    const QPointF topLeft(aCommand.Position.x(), aCommand.Position.y() - metrics.ascent());
                    // A 1 by 1 rectangle with no clipping draws the text from its top-left corner
                    // at its natural size.
                    aPainter.drawText(QRectF(topLeft, QSizeF(1, 1)),
                        Qt::TextSingleLine | Qt::TextDontClip | Qt::TextForceLeftToRight, aCommand.Text);
                } else if constexpr (std::is_same_v<T, TDrawImage>) {
                    aPainter.drawImage(aCommand.Target, aCommand.Image, aCommand.Source, aCommand.Flags);
                } else if constexpr (std::is_same_v<T, TDrawTiledImage>) {
                    aPainter.save();
                    QBrush brush(aCommand.Image);
                    // The brush pattern is moved so the image's point at Offset lands on the
                    // rectangle's top-left. Example: offset (10, 0) and a rectangle at (100, 50)
                    // put the pattern's origin at (90, 50), so column 10 of the image shows at x =
                    // 100.
                    brush.setTransform(QTransform::fromTranslate(-aCommand.Offset.x(), -aCommand.Offset.y())
                        * QTransform::fromTranslate(aCommand.Rect.x(), aCommand.Rect.y()));
                    aPainter.fillRect(aCommand.Rect, brush);
                    aPainter.restore();
                }
            },
            command);
    }
    // Restores the state saved at the start, so replaying leaves the caller's painter as it was.
    aPainter.restore();
}

// --- TPageRecorder

TPageRecorder::TPageRecorder(TPageDocument& aDocument)
    : fDocument(aDocument)
{
}

TPageRecorder::~TPageRecorder()
{
    // Ends the open chunk so what was drawn last still reaches the document.
    Finish();
}

void TPageRecorder::BeginChunk()
{
    // Each chunk has its own device and painter, so a painter's state (font, pen, brush) does not
    // carry over into the next chunk; callers set it again after BeginPage or PlacePicture.
    fChunk = std::make_unique<TDevice>();
    // Room for as many commands as the largest chunk so far: pages of a layout are much alike, and
    // a growing list moves its commands each time it grows.
    fChunk->Recording->Commands.reserve(fLargestChunk);
    // The painter starts on a device that begins empty, so its first transform is always recorded.
    fPainter = std::make_unique<QPainter>(fChunk.get());
    // One unit is a hundredth of a millimetre at the recording's own resolution.
    fPainter->scale(RecordingDotsPerInch / UnitsPerInch, RecordingDotsPerInch / UnitsPerInch);
}

void TPageRecorder::EndChunk()
{
    if (!fPainter)
        return;
    // Ending the painter before reading the commands closes the engine; pending settings that no
    // drawing followed are not kept.
    fPainter->end();
    fPainter.reset();
    fLargestChunk = std::max(fLargestChunk, fChunk->Recording->Commands.size());
    // An empty chunk adds nothing to the page, though it still counts towards the reserve size.
    if (!fChunk->Recording->Commands.empty())
        fDocument.Pages.back().Items.emplace_back(std::shared_ptr<const TPageRecording>(fChunk->Recording));
    fChunk.reset();
}

void TPageRecorder::BeginPage()
{
    // The open chunk goes to the page it was drawn on before the new page is added.
    EndChunk();
    fDocument.Pages.emplace_back();
    BeginChunk();
}

QPainter& TPageRecorder::Painter()
{
    // Pages and chunks start lazily: the first drawing opens page 1, and drawing after Finish
    // opens a new chunk on the last page. The reference returned is invalid after BeginPage,
    // PlacePicture or Finish.
    if (fDocument.Pages.empty())
        BeginPage();
    else if (!fPainter)
        BeginChunk();
    return *fPainter;
}

void TPageRecorder::DrawText(const QPointF& aBaseline, const QString& aText)
{
    QPainter& painter = Painter();
    const QFont& font = painter.font();
    // A text in its font's own face alone is recorded with its glyphs. The painter takes the rest:
    // a decorated font (it draws the decorations as lines of their own), and a text that needs a
    // fallback face, which goes as one item per face.
    if (!aText.isEmpty() && !font.underline() && !font.strikeOut() && !font.overline()) {
        // The shaped line is shared with TextWidth, so measuring a text and drawing it shape it
        // once.
        const TTextShapes::TLine& line = fShapes.Line(aText, font, painter.device());
        if (line.Glyphs) {
            TRecordingEngine& engine = fChunk->Engine();
            // The glyph run is drawn only so the painter hands its state to the engine; the engine
            // records this text, with its glyphs, in the run's place.
            engine.SetPendingText(TDrawText { aBaseline, aText, font, line.Glyphs });
            const TTextAntialiasing antialiasing(painter);
            painter.drawGlyphRun(QPointF(aBaseline.x(), aBaseline.y() - line.Ascent), line.Runs.first());
            // If the engine never got the run, the pending text is dropped and the painter draws
            // the text itself below.
            if (!engine.DropPendingText())
                return;
        }
    }
    painter.drawText(aBaseline, aText);
}

double TPageRecorder::TextWidth(const QString& aText)
{
    QPainter& painter = Painter();
    // The line's advance is the metrics' width, but for controls (a tab has its own advance there,
    // a space's in the line) and strings of length variants.
    const bool plain = std::none_of(aText.cbegin(), aText.cend(),
        [](QChar aChar) { return aChar.unicode() < 0x20 || aChar == QChar(0x9c); });
    if (!plain)
        return QFontMetricsF(painter.font()).horizontalAdvance(aText);
    return fShapes.Line(aText, painter.font(), painter.device()).Advance;
}

void TPageRecorder::PlacePicture(const QImage& aImage, const QRectF& aTarget, const QRectF& aClip)
{
    // A null image places nothing and leaves the open chunk as it is.
    if (aImage.isNull())
        return;
    if (fDocument.Pages.empty())
        BeginPage();
    // The chunk is closed so the picture sits between what was drawn before it and what is drawn
    // after, in order.
    EndChunk();
    fDocument.Pages.back().Items.emplace_back(
        TPicturePlacement { fDocument.AddPicture(aImage), aTarget, aClip });
    BeginChunk();
}

void TPageRecorder::Finish()
{
    EndChunk();
}

// --- Replay

void PaintDocumentPage(const TPageDocument& aDocument, int aPage, QPainter& aPainter)
{
    // A fresh cache for each call; the four-argument overload lets callers share one across pages.
    TTextShapes shapes;
    PaintDocumentPage(aDocument, aPage, aPainter, shapes);
}

void PaintDocumentPage(const TPageDocument& aDocument, int aPage, QPainter& aPainter, TTextShapes& aShapes)
{
    // A page index outside the document draws nothing.
    if (aPage < 0 || aPage >= aDocument.PageCount())
        return;
    const QPaintDevice* device = aPainter.device();
    // Picture placements are scaled from document units to device pixels: at 300 dots per inch,
    // 2540 units become 300 pixels.
    const double scaleX = device->logicalDpiX() / UnitsPerInch;
    const double scaleY = device->logicalDpiY() / UnitsPerInch;
    for (const TPageItem& item : aDocument.Pages[std::size_t(aPage)].Items) {
        if (const auto* chunk = std::get_if<std::shared_ptr<const TPageRecording>>(&item)) {
            (*chunk)->Replay(aPainter, aShapes);
            continue;
        }
        const auto& placement = std::get<TPicturePlacement>(item);
        // A placement whose picture index is outside the list is skipped.
        if (placement.Picture < 0 || placement.Picture >= int(aDocument.Pictures.size()))
            continue;
        aPainter.save();
        aPainter.scale(scaleX, scaleY);
        // An empty clip means the picture is not clipped; otherwise it narrows any clip the
        // painter already has.
        if (!placement.Clip.isEmpty())
            aPainter.setClipRect(placement.Clip, Qt::IntersectClip);
        aPainter.setRenderHint(QPainter::SmoothPixmapTransform);
        aPainter.drawImage(placement.Target, aDocument.Pictures[std::size_t(placement.Picture)]);
        aPainter.restore();
    }
}

QImage RenderDocumentPage(const TPageDocument& aDocument, int aPage, double aDotsPerInch)
{
    const auto pixels
        = [aDotsPerInch](int aUnits) { return std::max(1, int(aUnits / UnitsPerInch * aDotsPerInch + 0.5)); };
    QImage image(pixels(aDocument.PageWidth), pixels(aDocument.PageHeight), QImage::Format_RGB32);
    // The image reports its resolution through dots per metre, and the replay scales by the
    // image's logical resolution, so it must match aDotsPerInch: 96 gives 3780.
    const int dotsPerMeter = int(aDotsPerInch / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // The format has no transparency and starts unset, so the page is filled with white paper
    // first.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PaintDocumentPage(aDocument, aPage, painter);
    return image;
}

// --- PDF

void KeepPageBuffersInHeap()
{
    KeepFreedHeapInProcess();
}

TPageOutputResult WritePageDocumentPdf(
    const TPageDocument& aDocument, QIODevice& aDevice, int aFromPage, int aToPage)
{
    const auto [first, last] = PageRange(aDocument, aFromPage, aToPage);
    if (first > last)
        return { TPageOutputStatus::NothingToPrint, QString() };
    // KeepPageBuffersInHeap is called before the writer is made and the pages are drawn.
    KeepPageBuffersInHeap();
    QPdfWriter writer(&aDevice);
    writer.setPageLayout(aDocument.PageLayout());
    writer.setTitle(aDocument.Title);
    // The creator is a fixed name, set only as PDF metadata.
    writer.setCreator(QStringLiteral("Quorva"));
    QPainter painter;
    if (!painter.begin(&writer))
        return { TPageOutputStatus::Failed, aDevice.errorString() };
    // One text cache serves every page, so glyph runs repeated across pages are made once.
    TTextShapes shapes;
    for (int page = first; page <= last; ++page) {
        // The writer opens the first page itself; each later page needs newPage first.
        if (page > first && !writer.newPage()) {
            painter.end();
            return { TPageOutputStatus::Failed, aDevice.errorString() };
        }
        PaintDocumentPage(aDocument, page, painter, shapes);
    }
    if (!painter.end())
        return { TPageOutputStatus::Failed, aDevice.errorString() };
    // Otherwise the default-constructed result is returned.
    return {};
}

TPageOutputResult WritePageDocumentPdf(const TPageDocument& aDocument, const QString& aFileName)
{
    // Nothing to write: returns before the file is opened, so an existing file stays as it was.
    if (aDocument.PageCount() == 0)
        return { TPageOutputStatus::NothingToPrint, QString() };
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file untouched.
    QSaveFile file(aFileName);
    if (!file.open(QIODevice::WriteOnly))
        return { TPageOutputStatus::Failed, QStringLiteral("%1: %2").arg(aFileName, file.errorString()) };
    // No page range is passed, so every page is written.
    TPageOutputResult result = WritePageDocumentPdf(aDocument, file);
    // A write error may only show here, after the writer ended, in the file's error state or in
    // the flush.
    if (result.Done() && (file.error() != QFileDevice::NoError || !file.flush()))
        result = { TPageOutputStatus::Failed, file.errorString() };
    if (!result.Done()) {
        file.cancelWriting();
        // A failure without its own cause gets the file's error text.
        if (result.Error.isEmpty())
            result.Error = file.errorString();
        return result;
    }
    if (!file.commit())
        return { TPageOutputStatus::Failed, QStringLiteral("%1: %2").arg(aFileName, file.errorString()) };
    return result;
}

QString PageOutputMessage(const TPageOutputResult& aResult, bool aPdf)
{
    // A completed output gives an empty message; nothing to print gives its own text; a failure or
    // a run that never began gives a message with the cause.
    switch (aResult.Status) {
    case TPageOutputStatus::Done:
        return QString();
    case TPageOutputStatus::NothingToPrint:
        return Tr(QStringLiteral("STR_NOTHING_TO_PRINT"), QStringLiteral("There is nothing to print."));
    case TPageOutputStatus::Failed:
    case TPageOutputStatus::NotBegun:
        break;
    }
    // When the result carries no error text, a text saying the cause is not known is used instead.
    const QString cause = aResult.Error.isEmpty()
        ? Tr(QStringLiteral("STR_UNKNOWN_CAUSE"), QStringLiteral("the cause is not known"))
        : aResult.Error;
    // aPdf only picks the wording: the PDF message for a file, the printing message otherwise.
    return aPdf
        ? Tr(QStringLiteral("STR_PDF_NOT_WRITTEN"), QStringLiteral("The PDF file could not be written: %1"))
              .arg(cause)
        : Tr(QStringLiteral("STR_PRINTING_FAILED"), QStringLiteral("Printing failed: %1")).arg(cause);
}
