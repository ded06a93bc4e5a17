/*
 * Lays out the labels a label job yields as recorded pages, and draws label borders, text lines
 * and split-time cells. LayoutLabels first drives the job on the calling thread, collecting each
 * label's placement and box contents. It then hands whole pages to DrawLabelPages, on one thread
 * or on up to eight, each drawing into a page document of its own, and joins the parts in page
 * order. TBoxFont caches a box's font, measured text widths and split-time measures for the
 * duration of one drawing call. CopyLabelDesign and the split-time measure functions are also
 * available for use outside the layout.
 */
#include "output/labels/LabelLayout.h"

#include "core/base/LabelBorderPen.h"
#include "core/base/Variant.h"
#include "core/base/biLogger.h"
#include "output/pages/PageFonts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QSet>
#include <algorithm>
#include <exception>
#include <span>
#include <thread>
#include <unordered_map>

namespace {

// A box's page font as the painter has it, with its measures: a layout measures each distinct text
// of a box once (the same times and control codes come back on label after label).
class TBoxFont
{
public:
    // The comma expression sets the page font on the painter and then reads back the font the
    // painter keeps, so measures and drawing use the same font.
    TBoxFont(QPainter& aPainter, const TDesignFont& aFont)
        : fFont((aPainter.setFont(PageFont(aFont)), aPainter.font()))
        , fMetrics(fFont)
        , fAscent(fMetrics.ascent())
    {
    }

    const QFont& Font() const { return fFont; }
    double Ascent() const { return fAscent; }
    // Widths are cached by text, so a text repeated on many labels is measured once.
    double Width(const QString& aText)
    {
        auto found = fWidths.constFind(aText);
        if (found == fWidths.constEnd())
            found = fWidths.insert(aText, fMetrics.horizontalAdvance(aText));
        return *found;
    }
    // The split-times box's measures in this font.
    int SplitTimesColumnWidth()
    {
        // -1 marks a measure not yet taken. Each measure is computed at most once per TBoxFont.
        if (fColumnWidth < 0)
            fColumnWidth = GetSplitTimesColumnWidth(fFont);
        return fColumnWidth;
    }
    int SplitTimesLineHeight()
    {
        if (fLineHeight < 0)
            fLineHeight = GetSplitTimesLineHeight(fFont);
        return fLineHeight;
    }

private:
    QFont fFont;
    QFontMetricsF fMetrics;
    double fAscent;
    QHash<QString, double> fWidths;
    int fColumnWidth = -1;
    int fLineHeight = -1;
};

// A line of text in the painter's font (aFont) at aTop, starting at aX (left), ending at it (right)
// or centred on it; through aRecorder, when there is one, which shapes each text once.
void DrawTextLine(QPainter& aPainter, TPageRecorder* aRecorder, TBoxFont& aFont, const QString& aText,
    double aX, double aTop, TLabelBoxAlignment aAlignment)
{
    // Width is only measured for right or centred text, because left-aligned text needs none.
    const auto width = [&] { return aRecorder ? aRecorder->TextWidth(aText) : aFont.Width(aText); };
    double x = aX;
    if (aAlignment == taRightJustify)
        x -= width();
    else if (aAlignment == taCenter)
        x -= width() / 2.0;
    // aTop is the line's top, and the ascent turns it into the baseline that drawText expects.
    const QPointF baseline(x, aTop + aFont.Ascent());
    if (aRecorder)
        aRecorder->DrawText(baseline, aText);
    else
        aPainter.drawText(baseline, aText);
}

// The painter's font and pen are set once for all the cells. Each cell's header and lines are
// right-aligned at its right edge, with line n drawn n+1 line heights below the cell top.
void DrawSplitTimesCells(QPainter& aPainter, TPageRecorder* aRecorder, TBoxFont& aFont, const TLabelBox& aBox,
    const std::vector<TSplitTimesCell>& aCells, int aLeft, int aTop)
{
    if (aCells.empty())
        return;
    aPainter.setFont(aFont.Font());
    aPainter.setPen(aBox.Font.QtColor());
    const int lineHeight = aFont.SplitTimesLineHeight();
    const std::vector<TSplitTimesCellPosition> positions = PlaceSplitTimesCells(
        int(aCells.size()), aLeft, aTop, aBox.Width, aFont.SplitTimesColumnWidth(), lineHeight);
    for (std::size_t i = 0; i < aCells.size(); ++i) {
        const TSplitTimesCellPosition& at = positions[i];
        DrawTextLine(aPainter, aRecorder, aFont, aCells[i].Header, at.Right, at.Top, taRightJustify);
        for (int line = 0; line < aCells[i].Lines.size(); ++line)
            DrawTextLine(aPainter, aRecorder, aFont, aCells[i].Lines[line], at.Right,
                at.Top + (line + 1) * lineHeight, taRightJustify);
    }
}

// save and restore keep the border pen and brush from reaching the boxes drawn next.
void DrawBorder(QPainter& aPainter, TNewPenStyles aStyle, const QRectF& aLabel)
{
    aPainter.save();
    aPainter.setBrush(Qt::NoBrush);
    aPainter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    SetLabelBorderPen(aPainter, aStyle);
    QPen pen = aPainter.pen();
    // A line one hundredth of a millimetre wide is the thinnest line the device draws.
    if (pen.width() <= 1) {
        pen.setWidth(0);
        aPainter.setPen(pen);
    }
    if (pen.style() != Qt::NoPen) {
        aPainter.drawRect(aLabel);
        // The inner rectangle of a double border is inset by 50 units on every side.
        if (aStyle == npsDoubleSolid)
            aPainter.drawRect(aLabel.adjusted(50, 50, -50, -50));
    }
    aPainter.restore();
}

} // namespace

// AssignExceptBoxes copies the design's general fields, the listed fields are set one by one, and
// each box is copied into a new TLabelBox.
std::unique_ptr<TLabelDesign> CopyLabelDesign(const TLabelDesign& aDesign)
{
    auto copy = std::make_unique<TLabelDesign>();
    copy->AssignExceptBoxes(aDesign);
    copy->SortCompetitorsBy = aDesign.SortCompetitorsBy;
    copy->SortClubsBy = aDesign.SortClubsBy;
    copy->LabelBorder = aDesign.LabelBorder;
    copy->FileName = aDesign.FileName;
    copy->PrintType = aDesign.PrintType;
    copy->ApplyPrintCondition = aDesign.ApplyPrintCondition;
    copy->ListOfIDsToPrint = aDesign.ListOfIDsToPrint;
    copy->OpenType = aDesign.OpenType;
    for (const auto& box : aDesign.ListOfBoxes)
        copy->AddBox(std::make_unique<TLabelBox>(*box));
    return copy;
}

// Fits two colons and six of the widest digit. For example, with a digit of 7.2 and a colon of
// 3.1, the width is 2 × 3.1 + 6 × 7.2 = 49.4, which gives 49.
int GetSplitTimesColumnWidth(const QFont& aFont)
{
    const QFontMetricsF metrics(aFont);
    double digit = 0;
    for (char c = '0'; c <= '9'; ++c)
        digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(c)));
    return int(RoundHalfEven(2 * metrics.horizontalAdvance(QLatin1Char(':')) + 6 * digit));
}

int GetSplitTimesLineHeight(const QFont& aFont)
{
    // The height of a line of "WWJJjjŠŠČČgg": the font's whole line, ascent and descent.
    return int(RoundHalfEven(QFontMetricsF(aFont).height()));
}

// Draws directly on the painter, without a recorder, with a font made for this call only.
void DrawSplitTimesBox(QPainter& aPainter, const TLabelBox& aBox, const std::vector<TSplitTimesCell>& aCells,
    int aLeft, int aTop)
{
    if (aCells.empty())
        return;
    TBoxFont font(aPainter, aBox.Font);
    DrawSplitTimesCells(aPainter, nullptr, font, aBox, aCells, aLeft, aTop);
}

namespace {

// A label as the job yielded it: where it goes and what each of the design's boxes shows.
struct TLaidOutLabel
{
    TLabelPlacement At;
    std::vector<TLabelBoxContent> Contents; // in the design's box order
};

// Draws the labels of whole pages (aLabels, in page order) into aDocument, one page after another.
void DrawLabelPages(const TLabelDesign& aDesign, std::span<const TLaidOutLabel> aLabels,
    TPageDocument& aDocument, const TLayoutProgress& aProgress)
{
    // Fonts are cached per call, so threads drawing in parallel never share a TBoxFont.
    const QRectF page(0, 0, aDocument.PageWidth, aDocument.PageHeight);
    TPageRecorder recorder(aDocument);
    // Each box's font, made when the box first draws a text.
    std::unordered_map<const TLabelBox*, TBoxFont> fonts;
    // Keyed by the box's address, which stays fixed because the design is not changed while pages
    // are drawn.
    const auto boxFont = [&fonts](QPainter& aPainter, const TLabelBox& aBox) -> TBoxFont& {
        auto found = fonts.find(&aBox);
        if (found == fonts.end())
            found = fonts.try_emplace(&aBox, aPainter, aBox.Font).first;
        return found->second;
    };
    int currentPage = 0;
    for (const TLaidOutLabel& laidOut : aLabels) {
        const TLabelPlacement& at = laidOut.At;
        // Labels arrive in page order, so a change of page number starts the next page.
        // Cancellation is checked once per page.
        if (at.Page != currentPage) {
            aProgress.CheckCancelled();
            recorder.BeginPage();
            currentPage = at.Page;
        }
        const QRectF label(at.Left, at.Top, aDesign.LabelWidth, aDesign.LabelHeight);
        DrawBorder(recorder.Painter(), aDesign.LabelBorder, label);

        for (std::size_t i = 0; i < aDesign.ListOfBoxes.size(); ++i) {
            const TLabelBox& box = *aDesign.ListOfBoxes[i];
            const TLabelBoxContent& content = laidOut.Contents[i];
            const int left = at.Left + box.Left;
            const int top = at.Top + box.Top;
            const QRectF boxRect(left, top, box.Width, box.Height);
            // A box drawn only where it overlaps its label and the page. A box lying wholly
            // outside them is skipped, picture included.
            const QRectF clip = boxRect.intersected(label).intersected(page);
            if (clip.isEmpty())
                continue;
            QPainter& painter = recorder.Painter();
            painter.save();
            painter.setClipRect(clip);
            if (box.BackgroundType == btColoured)
                painter.fillRect(boxRect, DesignColorToQColor(box.BackgroundColor));
            switch (content.Kind) {
            case TLabelBoxContentKind::Text:
                if (!content.Text.isEmpty()) {
                    TBoxFont& font = boxFont(painter, box);
                    painter.setFont(font.Font());
                    painter.setPen(box.Font.QtColor());
                    // Right-aligned text ends at the box's right edge, and centred text is centred
                    // on the rounded middle. For example, left 100 and width 51 give 125.5, which
                    // rounds to 126.
                    const double x = box.Alignment == taRightJustify ? left + box.Width
                        : box.Alignment == taCenter ? double(RoundHalfEven(left + box.Width / 2.0))
                                                    : left;
                    DrawTextLine(painter, &recorder, font, content.Text, x, top, box.Alignment);
                }
                break;
            case TLabelBoxContentKind::SplitTimes:
                if (!content.Cells.empty())
                    DrawSplitTimesCells(
                        painter, &recorder, boxFont(painter, box), box, content.Cells, left, top);
                break;
            case TLabelBoxContentKind::Picture:
            case TLabelBoxContentKind::ConditionalImage:
                break;
            }
            painter.restore();
            // The picture is placed after restore and given the clip explicitly, so the recorder
            // handles the clipping itself.
            if ((content.Kind == TLabelBoxContentKind::Picture
                    || content.Kind == TLabelBoxContentKind::ConditionalImage)
                && !content.Image.isNull())
                recorder.PlacePicture(content.Image, boxRect, clip);
        }
    }
    recorder.Finish();
}

// Appends aPart's pages to aDocument, its pictures taken over once each.
void AppendPages(TPageDocument& aDocument, TPageDocument&& aPart)
{
    // Maps each picture index of aPart to its index in aDocument, so that the page items can be
    // renumbered below.
    std::vector<int> pictures;
    pictures.reserve(aPart.Pictures.size());
    for (const QImage& picture : aPart.Pictures)
        pictures.push_back(aDocument.AddPicture(picture));
    for (TDocumentPage& page : aPart.Pages) {
        for (TPageItem& item : page.Items)
            if (auto* placement = std::get_if<TPicturePlacement>(&item))
                placement->Picture = pictures[std::size_t(placement->Picture)];
        aDocument.Pages.push_back(std::move(page));
    }
}

// Pages a drawing thread takes at least: fewer are drawn faster on one thread.
constexpr int PagesPerThread = 16;

} // namespace

// Drawing starts only after the job is exhausted, so any expression or database error is raised
// before a page is drawn.
TPageDocument LayoutLabels(const TLabelDesign& aDesign, TLabelJob& aJob, const QString& aTitle,
    const TLayoutProgress& aProgress, int aMaxThreads)
{
    TPageDocument document;
    document.SetPaper(aDesign.PaperWidth, aDesign.PaperHeight,
        aDesign.Orientation == lpoLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    document.Title = aTitle;

    // The job reads its data (and split times from the database) in order on this thread; the
    // pages are then drawn, which costs most, on a few threads at once, each into pages of its own.
    std::vector<TLaidOutLabel> labels;
    std::vector<std::size_t> pageStarts; // index of each page's first label
    QSet<const TLabelBox*> metafilesLogged;
    int currentPage = 0;
    // Next and BoxContent read data and may query the database, so they run here, in order, on the
    // calling thread.
    while (aJob.Next()) {
        aProgress.CheckCancelled();
        TLaidOutLabel& laidOut = labels.emplace_back();
        laidOut.At = aJob.Placement();
        if (laidOut.At.Page != currentPage) {
            pageStarts.push_back(labels.size() - 1);
            currentPage = laidOut.At.Page;
            aProgress.StartPage(currentPage);
        }
        laidOut.Contents.reserve(aDesign.ListOfBoxes.size());
        for (const auto& box : aDesign.ListOfBoxes) {
            TLabelBoxContent& content = laidOut.Contents.emplace_back(aJob.BoxContent(*box));
            // A metafile picture yields a null image. It is logged once per box, with the box
            // numbered from 1.
            if (content.Image.isNull() && content.Kind == TLabelBoxContentKind::Picture
                && box->Picture.Kind() == TLabelPicture::pkMetafile && !metafilesLogged.contains(box.get())) {
                metafilesLogged.insert(box.get());
                if (ProgramLogger)
                    ProgramLogger->Warning(
                        QStringLiteral("Labels \"%1\": the metafile picture of box %2 is not drawn.")
                            .arg(aDesign.FileName)
                            .arg(&box - aDesign.ListOfBoxes.data() + 1));
            }
        }
    }

    const int pages = int(pageStarts.size());
    int threads = aMaxThreads > 0 ? aMaxThreads : int(std::thread::hardware_concurrency());
    // One thread per 16 pages, capped by aMaxThreads or the hardware and kept between 1 and 8. For
    // example, 40 pages on 12 cores give 2 threads, while 10 pages give 1.
    threads = std::clamp(std::min(threads, pages / PagesPerThread), 1, 8);
    const auto labelsOfPages = [&](int aFirst, int aEnd) {
        // An end index equal to the page count means the end of the label list.
        const std::size_t from = aFirst < pages ? pageStarts[std::size_t(aFirst)] : labels.size();
        const std::size_t to = aEnd < pages ? pageStarts[std::size_t(aEnd)] : labels.size();
        return std::span<const TLaidOutLabel>(labels.data() + from, to - from);
    };
    if (threads == 1) {
        DrawLabelPages(aDesign, labelsOfPages(0, pages), document, aProgress);
        return document;
    }
    const auto count = static_cast<std::size_t>(threads);
    std::vector<TPageDocument> parts(count);
    std::vector<std::exception_ptr> errors(count);
    {
        // The jthreads join when this block ends, so every part and error is complete before it is
        // read.
        std::vector<std::jthread> workers;
        for (int t = 0; t < threads; ++t) {
            TPageDocument& part = parts[std::size_t(t)];
            part.PageWidth = document.PageWidth;
            part.PageHeight = document.PageHeight;
            const std::span<const TLaidOutLabel> share
                = labelsOfPages(pages * t / threads, pages * (t + 1) / threads);
            workers.emplace_back([&aDesign, &aProgress, &part, &error = errors[std::size_t(t)], share] {
                try {
                    DrawLabelPages(aDesign, share, part, aProgress);
                } catch (...) {
                    error = std::current_exception();
                }
            });
        }
    }
    // Errors are rethrown in thread order, so only the first failing share's error reaches the
    // caller.
    for (const std::exception_ptr& error : errors)
        if (error)
            std::rethrow_exception(error);
    // Parts are appended in thread order, which is page order.
    for (TPageDocument& part : parts)
        AppendPages(document, std::move(part));
    return document;
}
