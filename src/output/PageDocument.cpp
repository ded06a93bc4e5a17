/*
 * Records painting as lists of commands per page and replays them onto any painter, for raster
 * images and PDF output. TPageRecorder hands out a painter on a recording device, and
 * TRecordingEngine turns what that painter does into a chunk of commands. Pictures are stored once
 * in the document and placed between chunks, so each page is an ordered list of chunks and picture
 * placements. Document units are hundredths of a millimetre: they are scaled to 96 dots per inch
 * while recording and to the target device's resolution on replay. PaintDocumentPage walks a
 * page's items in order, RenderDocumentPage paints a page into a white image, and
 * WritePageDocumentPdf writes a page range to a device or, through a save file, to a file.
 */
#include "output/PageDocument.h"

#include "core/base/Translations.h"

#include <QFile>
#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPixmap>
#include <QPolygonF>
#include <QRegion>
#include <QSaveFile>
#include <QTextItem>
#include <algorithm>
#include <climits>
#include <mutex>
#include <optional>
#include <type_traits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Document units per inch: 25.4 mm times 100.
constexpr double UnitsPerInch = 2540.0;

// Pages aFromPage..aToPage (from 1; 0, 0 for all) as indexes, clamped to the document.
std::pair<int, int> PageRange(const TPageDocument& aDocument, int aFromPage, int aToPage)
{
    const int count = aDocument.PageCount();
    const int first = aFromPage <= 0 ? 0 : aFromPage - 1;
    // With 5 pages, 2..9 gives indexes 1..4 and 0..0 gives 0..4. An empty document gives 0..-1. A
    // start past the end is not clamped, so 7..0 gives 6..4, and callers treat first > last as
    // nothing to print.
    const int last = aToPage <= 0 ? count - 1 : std::min(aToPage, count) - 1;
    return { first, last };
}

} // namespace

void TLayoutProgress::CheckCancelled() const
{
    // The flag is read with a relaxed load, and a set flag abandons the layout by throwing
    // ELayoutCancelled.
    if (Cancel && Cancel->load(std::memory_order_relaxed))
        throw ELayoutCancelled();
}

// --- TPageDocument

void TPageDocument::SetPaper(int aPaperWidth, int aPaperHeight, QPageLayout::Orientation aOrientation)
{
    // Landscape swaps the sides, so PageWidth is the horizontal extent as laid out. For example,
    // 21000 × 29700 in landscape gives a width of 29700.
    const bool landscape = aOrientation == QPageLayout::Landscape;
    PageWidth = landscape ? aPaperHeight : aPaperWidth;
    PageHeight = landscape ? aPaperWidth : aPaperHeight;
}

QPageSize TPageDocument::PageSize() const
{
    // The size is given in portrait millimetres, shorter side first and units divided by 100; the
    // orientation is carried separately by PageLayout.
    return QPageSize(QSizeF(std::min(PageWidth, PageHeight) / 100.0, std::max(PageWidth, PageHeight) / 100.0),
        QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

QPageLayout TPageDocument::PageLayout() const
{
    // Zero margins, so the page's (0, 0) is the paper's corner.
    return QPageLayout(PageSize(), Orientation(), QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

int TPageDocument::AddPicture(const QImage& aImage)
{
    // Images are matched by cache key, which implicit copies of one QImage share, so placing the
    // same image again reuses its index. The search is linear.
    const qint64 key = aImage.cacheKey();
    for (std::size_t i = 0; i < Pictures.size(); ++i)
        if (Pictures[i].cacheKey() == key)
            return int(i);
    Pictures.push_back(aImage);
    return int(Pictures.size()) - 1;
}

// --- Recording

namespace {

// The recording's own resolution: a layout's painter is scaled to it, the replay scales from it to
// the device's.
constexpr int RecordingDotsPerInch = 96;

// The setting commands have defaulted equality so the engine can skip a value the replay already
// has.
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
    Qt::BGMode Mode;

    bool operator==(const TSetBackground&) const = default;
};
struct TSetTransform
{
    QTransform Transform;

    bool operator==(const TSetTransform&) const = default;
};
// Needs no equality, since the engine compares it as a std::optional<bool>.
struct TSetClipEnabled
{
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
// Drawing commands hold geometry in the painter's coordinates at the time they were recorded; the
// transform in force is the last TSetTransform before them.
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
    QFont Font;
};
struct TDrawImage
{
    QRectF Target;
    QImage Image;
    QRectF Source;
    Qt::ImageConversionFlags Flags;
};
// Offset is the point of the pixmap that appears at Rect's top-left corner.
struct TDrawTiledImage
{
    QRectF Rect;
    QImage Image;
    QPointF Offset;
};

using TPaintCommand = std::variant<TSetPen, TSetBrush, TSetBrushOrigin, TSetBackground, TSetTransform,
    TSetClipEnabled, TSetClipRegion, TSetClipPath, TSetHints, TSetComposition, TSetOpacity, TDrawRect,
    TDrawLine, TDrawPath, TDrawPolygon, TDrawEllipse, TDrawPoints, TDrawText, TDrawImage, TDrawTiledImage>;

} // namespace

class TPageRecording
{
public:
    // Each setting appears ahead of the first drawing that needs it.
    std::vector<TPaintCommand> Commands;

    // Plays the commands on aPainter, whose current coordinates have the page's top-left edge at
    // (0, 0) in device pixels.
    void Replay(QPainter& aPainter) const;
};

namespace {

// Keeps what a painter does as commands of a recording.
class TRecordingEngine : public QPaintEngine
{
public:
    // Claiming every feature keeps the painter from breaking drawing down into simpler primitives
    // before it reaches this engine.
    explicit TRecordingEngine(TPageRecording& aRecording)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , fRecording(aRecording)
    {
    }

    // The device is ignored; being active is enough for the painter to start.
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
            // A changed transform is recorded at once, not held back, because a clip after it is
            // taken in that transform. It also makes the next clip be recorded even if it equals
            // the last one.
            if (fTransform != transform) {
                Add(transform);
                fTransform = std::move(transform);
                fClipStale = true;
            }
        }
        // fClipEnabled starts empty, so the first report is always recorded.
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
    // Integer overloads convert to floating-point geometry, so each command kind has a single
    // form.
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
    void drawTextItem(const QPointF& aPosition, const QTextItem& aItem) override
    {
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
        // Position is the baseline origin; Replay turns it back into a top-left corner.
        Add(TDrawText { aPosition, text, font });
    }
    void drawPixmap(const QRectF& aTarget, const QPixmap& aPixmap, const QRectF& aSource) override
    {
        // Pixmaps are stored as images, so every picture replays through drawImage with the
        // default conversion flags.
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

    template <typename T> void Add(T&& aCommand)
    {
        // A drawing first flushes pending settings so they come before it. Transforms and clips go
        // straight in without flushing.
        if constexpr (!IsSetting<std::decay_t<T>>)
            RecordSettings();
        fRecording.Commands.emplace_back(std::forward<T>(aCommand));
    }

    template <typename T>
    static constexpr bool IsSetting = std::is_same_v<T, TSetPen> || std::is_same_v<T, TSetBrush> || std::is_same_v<T, TSetBrushOrigin> || std::is_same_v<T, TSetBackground> || std::is_same_v<T, TSetTransform> || std::is_same_v<T, TSetClipEnabled> || std::is_same_v<T, TSetClipRegion> || std::is_same_v<T, TSetClipPath> || std::is_same_v<T, TSetHints> || std::is_same_v<T, TSetComposition> || std::is_same_v<T, TSetOpacity>;

    template <typename T> void Record(TSetting<T>& aSetting)
    {
        // Pending is always cleared, and a value equal to the recorded one is dropped. For
        // example, if red was recorded and the pen is then set to blue and back to red, nothing is
        // recorded before the next drawing.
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

    template <typename T> void SetClip(T&& aClip)
    {
        // Only replace and intersect operations are skipped when repeated; any other operation is
        // always recorded. For example, two equal intersect clips with no transform or clipping
        // switch between them record only the first.
        const bool repeatable = aClip.Operation == Qt::ReplaceClip || aClip.Operation == Qt::IntersectClip;
        if (repeatable && !fClipStale) {
            if (const auto* last = std::get_if<std::decay_t<T>>(&fClip); last && *last == aClip)
                return;
        }
        // The clip is copied into the recording before it is moved into fClip; in the other order
        // the recording would get a moved-from value.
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
    // Starting stale makes the first clip always recorded.
    bool fClipStale = true;
};

} // namespace

// A paint device that records: 96 dots per inch, as large as any paper.
class TPageRecorder::TDevice : public QPaintDevice
{
public:
    // Recording is declared before fEngine, so it exists when the engine binds to it by reference.
    TDevice()
        : Recording(std::make_shared<TPageRecording>())
        , fEngine(*Recording)
    {
    }
    ~TDevice() override = default;

    // paintEngine() is const, but the painter drives the engine as mutable.
    QPaintEngine* paintEngine() const override { return const_cast<TRecordingEngine*>(&fEngine); }

    std::shared_ptr<TPageRecording> Recording;

protected:
    int metric(PaintDeviceMetric aMetric) const override
    {
        // At 96 dots per inch this is about 10.6 m, which gives int(1000000 × 25.4 / 96) = 264583
        // mm as the physical size.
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

void TPageRecording::Replay(QPainter& aPainter) const
{
    // Save and restore keep this chunk's pen, clip and transform from reaching the next page item.
    aPainter.save();
    QTransform world = aPainter.transform();
    const QPaintDevice* device = aPainter.device();
    // Maps recording pixels to device pixels. For example, a 300 dpi device gets a scale of 300 /
    // 96 = 3.125.
    world.scale(qreal(device->logicalDpiX()) / RecordingDotsPerInch,
        qreal(device->logicalDpiY()) / RecordingDotsPerInch);
    aPainter.setTransform(world);
    for (const TPaintCommand& command : Commands) {
        std::visit(
            [&aPainter, &world](const auto& aCommand) {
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
                    // Recorded transforms already hold BeginChunk's scale of 96/2540, so the
                    // product maps one unit to dpi/2540 device pixels, as PaintDocumentPage does
                    // for pictures.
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
                    // Maps the engine's polygon modes back onto the painter call that produces
                    // each of them.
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
                    // clipped, as it was laid out.
                    aPainter.setFont(aCommand.Font);
                    const QFontMetrics metrics(aCommand.Font);
                    const QPointF topLeft(aCommand.Position.x(), aCommand.Position.y() - metrics.ascent());
                    aPainter.drawText(QRectF(topLeft, QSizeF(1, 1)),
                        Qt::TextSingleLine | Qt::TextDontClip | Qt::TextForceLeftToRight, aCommand.Text);
                } else if constexpr (std::is_same_v<T, TDrawImage>) {
                    aPainter.drawImage(aCommand.Target, aCommand.Image, aCommand.Source, aCommand.Flags);
                } else if constexpr (std::is_same_v<T, TDrawTiledImage>) {
                    aPainter.save();
                    // The brush transform puts the pattern origin at Rect's corner minus Offset.
                    // For example, Rect at (10, 20) with Offset (5, 0) gives an origin of (5, 20),
                    // so pixmap column 5 meets the left edge.
                    QBrush brush(aCommand.Image);
                    brush.setTransform(QTransform::fromTranslate(-aCommand.Offset.x(), -aCommand.Offset.y())
                        * QTransform::fromTranslate(aCommand.Rect.x(), aCommand.Rect.y()));
                    aPainter.fillRect(aCommand.Rect, brush);
                    aPainter.restore();
                }
            },
            command);
    }
    aPainter.restore();
}

// --- TPageRecorder

TPageRecorder::TPageRecorder(TPageDocument& aDocument)
    : fDocument(aDocument)
{
}

TPageRecorder::~TPageRecorder()
{
    // Flushes the open chunk so its commands reach the document.
    Finish();
}

void TPageRecorder::BeginChunk()
{
    // Each chunk gets its own device and recording, so a finished chunk is never changed again.
    fChunk = std::make_unique<TDevice>();
    fPainter = std::make_unique<QPainter>(fChunk.get());
    // One unit is a hundredth of a millimetre at the recording's own resolution.
    fPainter->scale(RecordingDotsPerInch / UnitsPerInch, RecordingDotsPerInch / UnitsPerInch);
}

void TPageRecorder::EndChunk()
{
    // With no chunk open this does nothing, so Finish and the destructor may both call it.
    if (!fPainter)
        return;
    // The painter is ended before its commands are read; pending settings with no drawing after
    // them are dropped.
    fPainter->end();
    fPainter.reset();
    // Empty chunks are not stored, and the chunk is shared with the page as read-only.
    if (!fChunk->Recording->Commands.empty())
        fDocument.Pages.back().Items.emplace_back(std::shared_ptr<const TPageRecording>(fChunk->Recording));
    fChunk.reset();
}

void TPageRecorder::BeginPage()
{
    // The chunk is closed before the new page is appended; otherwise its commands would land on
    // the new page.
    EndChunk();
    fDocument.Pages.emplace_back();
    BeginChunk();
}

QPainter& TPageRecorder::Painter()
{
    // The first call creates the first page, and a call after a picture opens a new chunk.
    if (fDocument.Pages.empty())
        BeginPage();
    else if (!fPainter)
        BeginChunk();
    return *fPainter;
}

void TPageRecorder::PlacePicture(const QImage& aImage, const QRectF& aTarget, const QRectF& aClip)
{
    if (aImage.isNull())
        return;
    if (fDocument.Pages.empty())
        BeginPage();
    // The picture splits the chunk, so drawing done before it stays underneath and drawing done
    // after it goes on top.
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
    // A page outside the document paints nothing.
    if (aPage < 0 || aPage >= aDocument.PageCount())
        return;
    const QPaintDevice* device = aPainter.device();
    // Document units to device pixels. For example, at 300 dpi this is 300 / 2540, about 0.118
    // pixels per unit.
    const double scaleX = device->logicalDpiX() / UnitsPerInch;
    const double scaleY = device->logicalDpiY() / UnitsPerInch;
    for (const TPageItem& item : aDocument.Pages[std::size_t(aPage)].Items) {
        if (const auto* chunk = std::get_if<std::shared_ptr<const TPageRecording>>(&item)) {
            (*chunk)->Replay(aPainter);
            continue;
        }
        const auto& placement = std::get<TPicturePlacement>(item);
        // A placement whose index is outside Pictures is skipped.
        if (placement.Picture < 0 || placement.Picture >= int(aDocument.Pictures.size()))
            continue;
        aPainter.save();
        aPainter.scale(scaleX, scaleY);
        // An empty Clip means the picture is not clipped.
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
    // For example, 150 dpi gives 150 / 0.0254 = 5905.5, which rounds to 5906 dots per metre.
    const int dotsPerMeter = int(aDotsPerInch / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new image's pixels are not initialised, so it is filled white before painting.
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
#if defined(__GLIBC__)
    static std::once_flag once;
    // The thresholds apply to the whole process and are set only on the first call.
    std::call_once(once, [] {
        // Buffers up to 32 MB come from the heap, and up to 64 MB of free heap stay with the process.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    });
#endif
}

TPageOutputResult WritePageDocumentPdf(
    const TPageDocument& aDocument, QIODevice& aDevice, int aFromPage, int aToPage)
{
    const auto [first, last] = PageRange(aDocument, aFromPage, aToPage);
    // An empty range returns before any writer exists, so nothing is written to aDevice.
    if (first > last)
        return { TPageOutputStatus::NothingToPrint, QString() };
    KeepPageBuffersInHeap();
    QPdfWriter writer(&aDevice);
    writer.setPageLayout(aDocument.PageLayout());
    writer.setTitle(aDocument.Title);
    writer.setCreator(QStringLiteral("Quorva"));
    QPainter painter;
    if (!painter.begin(&writer))
        return { TPageOutputStatus::Failed, aDevice.errorString() };
    for (int page = first; page <= last; ++page) {
        // begin() opens the first page, and newPage() adds each later one.
        if (page > first && !writer.newPage()) {
            painter.end();
            return { TPageOutputStatus::Failed, aDevice.errorString() };
        }
        PaintDocumentPage(aDocument, page, painter);
    }
    if (!painter.end())
        return { TPageOutputStatus::Failed, aDevice.errorString() };
    return {};
}

TPageOutputResult WritePageDocumentPdf(const TPageDocument& aDocument, const QString& aFileName)
{
    // Only an empty document is caught here; all of its pages are written.
    if (aDocument.PageCount() == 0)
        return { TPageOutputStatus::NothingToPrint, QString() };
    // QSaveFile writes to a temporary file. cancelWriting discards it and commit replaces the
    // target, so a failure leaves any existing file unchanged.
    QSaveFile file(aFileName);
    if (!file.open(QIODevice::WriteOnly))
        return { TPageOutputStatus::Failed, QStringLiteral("%1: %2").arg(aFileName, file.errorString()) };
    TPageOutputResult result = WritePageDocumentPdf(aDocument, file);
    // Write errors may only show up in the device's state or on flush, even when painting
    // succeeded.
    if (result.Done() && (file.error() != QFileDevice::NoError || !file.flush()))
        result = { TPageOutputStatus::Failed, file.errorString() };
    if (!result.Done()) {
        file.cancelWriting();
        // Failures from the writer carry the device's message when they have none of their own.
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
    // Success gives an empty message.
    switch (aResult.Status) {
    case TPageOutputStatus::Done:
        return QString();
    case TPageOutputStatus::NothingToPrint:
        return Tr(QStringLiteral("STR_NOTHING_TO_PRINT"), QStringLiteral("There is nothing to print."));
    case TPageOutputStatus::Failed:
        break;
    }
    // An empty Error becomes a translated "cause not known" text.
    const QString cause = aResult.Error.isEmpty()
        ? Tr(QStringLiteral("STR_UNKNOWN_CAUSE"), QStringLiteral("the cause is not known"))
        : aResult.Error;
    // aPdf chooses between the PDF message and the printing message.
    return aPdf
        ? Tr(QStringLiteral("STR_PDF_NOT_WRITTEN"), QStringLiteral("The PDF file could not be written: %1"))
              .arg(cause)
        : Tr(QStringLiteral("STR_PRINTING_FAILED"), QStringLiteral("Printing failed: %1")).arg(cause);
}
