#include "output/PageDocument.h"

#include "core/base/Translations.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr double UnitsPerInch = 2540.0;

// Pages aFromPage..aToPage (from 1; 0, 0 for all) as indexes, clamped to the document.
std::pair<int, int> PageRange(const TPageDocument& aDocument, int aFromPage, int aToPage)
{
    const int count = aDocument.PageCount();
    const int first = aFromPage <= 0 ? 0 : aFromPage - 1;
    const int last = aToPage <= 0 ? count - 1 : std::min(aToPage, count) - 1;
    return { first, last };
}

} // namespace

void TLayoutProgress::CheckCancelled() const
{
    if (Cancel && Cancel->load(std::memory_order_relaxed))
        throw ELayoutCancelled();
}

// --- TPageDocument

void TPageDocument::SetPaper(int aPaperWidth, int aPaperHeight, QPageLayout::Orientation aOrientation)
{
    const bool landscape = aOrientation == QPageLayout::Landscape;
    PageWidth = landscape ? aPaperHeight : aPaperWidth;
    PageHeight = landscape ? aPaperWidth : aPaperHeight;
}

QPageSize TPageDocument::PageSize() const
{
    return QPageSize(QSizeF(std::min(PageWidth, PageHeight) / 100.0, std::max(PageWidth, PageHeight) / 100.0),
        QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

QPageLayout TPageDocument::PageLayout() const
{
    return QPageLayout(PageSize(), Orientation(), QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

int TPageDocument::AddPicture(const QImage& aImage)
{
    const qint64 key = aImage.cacheKey();
    for (std::size_t i = 0; i < Pictures.size(); ++i)
        if (Pictures[i].cacheKey() == key)
            return int(i);
    Pictures.push_back(aImage);
    return int(Pictures.size()) - 1;
}

// --- TPageRecorder

TPageRecorder::TPageRecorder(TPageDocument& aDocument)
    : fDocument(aDocument)
{
}

TPageRecorder::~TPageRecorder()
{
    Finish();
}

void TPageRecorder::BeginChunk()
{
    fChunk = std::make_unique<QPicture>();
    fPainter = std::make_unique<QPainter>(fChunk.get());
    // One unit is a hundredth of a millimetre at the picture's own resolution.
    fPainter->scale(fChunk->logicalDpiX() / UnitsPerInch, fChunk->logicalDpiY() / UnitsPerInch);
}

void TPageRecorder::EndChunk()
{
    if (!fPainter)
        return;
    fPainter->end();
    fPainter.reset();
    if (!fChunk->isNull())
        fDocument.Pages.back().Items.emplace_back(std::move(*fChunk));
    fChunk.reset();
}

void TPageRecorder::BeginPage()
{
    EndChunk();
    fDocument.Pages.emplace_back();
    BeginChunk();
}

QPainter& TPageRecorder::Painter()
{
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
    if (aPage < 0 || aPage >= aDocument.PageCount())
        return;
    const QPaintDevice* device = aPainter.device();
    const double scaleX = device->logicalDpiX() / UnitsPerInch;
    const double scaleY = device->logicalDpiY() / UnitsPerInch;
    for (const TPageItem& item : aDocument.Pages[std::size_t(aPage)].Items) {
        if (const auto* chunk = std::get_if<QPicture>(&item)) {
            aPainter.drawPicture(0, 0, *chunk);
            continue;
        }
        const auto& placement = std::get<TPicturePlacement>(item);
        if (placement.Picture < 0 || placement.Picture >= int(aDocument.Pictures.size()))
            continue;
        aPainter.save();
        aPainter.scale(scaleX, scaleY);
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
    const int dotsPerMeter = int(aDotsPerInch / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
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
    if (aDocument.PageCount() == 0)
        return { TPageOutputStatus::NothingToPrint, QString() };
    QSaveFile file(aFileName);
    if (!file.open(QIODevice::WriteOnly))
        return { TPageOutputStatus::Failed, QStringLiteral("%1: %2").arg(aFileName, file.errorString()) };
    TPageOutputResult result = WritePageDocumentPdf(aDocument, file);
    if (result.Done() && (file.error() != QFileDevice::NoError || !file.flush()))
        result = { TPageOutputStatus::Failed, file.errorString() };
    if (!result.Done()) {
        file.cancelWriting();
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
    switch (aResult.Status) {
    case TPageOutputStatus::Done:
        return QString();
    case TPageOutputStatus::NothingToPrint:
        return Tr(QStringLiteral("STR_NOTHING_TO_PRINT"), QStringLiteral("There is nothing to print."));
    case TPageOutputStatus::Failed:
        break;
    }
    const QString cause = aResult.Error.isEmpty()
        ? Tr(QStringLiteral("STR_UNKNOWN_CAUSE"), QStringLiteral("the cause is not known"))
        : aResult.Error;
    return aPdf
        ? Tr(QStringLiteral("STR_PDF_NOT_WRITTEN"), QStringLiteral("The PDF file could not be written: %1"))
              .arg(cause)
        : Tr(QStringLiteral("STR_PRINTING_FAILED"), QStringLiteral("Printing failed: %1")).arg(cause);
}
