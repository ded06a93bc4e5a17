/*
 * Turns an evaluated report into drawn pages. TReportPager walks the evaluation's items in order
 * and keeps a running top on the current page. Each band instance is stretched for its texts by
 * StretchReportBand, drawn through the page recorder by DrawReportBand, and recorded in
 * TReportLayout::Bands with its page, top and height. Every-page headers and footers are placed
 * around each page break, and the last-page footer goes at the foot of the final page.
 * CopyUserDefinedReport clones a report by writing it to and reading it back from the design
 * stream.
 */
#include "output/reports/ReportLayout.h"

#include "core/base/Variant.h"
#include "output/pages/PageFonts.h"
#include "output/reports/ReportDesignFile.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <numeric>

namespace {

// Left justification, and any value outside the switch, fall through to AlignLeft.
Qt::Alignment HorizontalAlignment(TReportBoxAlignment aAlignment)
{
    switch (aAlignment) {
    case TReportBoxAlignment::taRightJustify:
        return Qt::AlignRight;
    case TReportBoxAlignment::taCenter:
        return Qt::AlignHCenter;
    case TReportBoxAlignment::taLeftJustify:
        break;
    }
    return Qt::AlignLeft;
}

Qt::Alignment VerticalAlignment(TReportBoxVerticalAlignment aAlignment)
{
    switch (aAlignment) {
    case TReportBoxVerticalAlignment::taAlignBottom:
        return Qt::AlignBottom;
    case TReportBoxVerticalAlignment::taVerticalCenter:
        return Qt::AlignVCenter;
    case TReportBoxVerticalAlignment::taAlignTop:
        break;
    }
    return Qt::AlignTop;
}

// Rectangles share an area only when they overlap by more than an edge.
bool Overlap(
    int aLeft1, int aTop1, int aRight1, int aBottom1, int aLeft2, int aTop2, int aRight2, int aBottom2)
{
    // Strict comparisons make shared edges not count: [0,10) and [10,20) on either axis give
    // false.
    return aLeft1 < aRight2 && aLeft2 < aRight1 && aTop1 < aBottom2 && aTop2 < aBottom1;
}

// Lays the instances out page by page.
class TReportPager
{
public:
    // The usable area is the page less the margin on each side. For a page 1100 high with margin
    // 50, fUsableHeight is 1000. Footer heights are design heights, not stretched ones.
    TReportPager(const TUserDefinedReport& aReport, const TUserDefinedReportEvaluation& aEvaluation,
        const TReportPageSetup& aSetup, const TLayoutProgress& aProgress, TReportLayout& aLayout)
        : fReport(aReport)
        , fEvaluation(aEvaluation)
        , fProgress(aProgress)
        , fLayout(aLayout)
        , fRecorder(aLayout.Document)
    {
        TPageDocument& document = aLayout.Document;
        document.SetPaper(aSetup.PaperWidth, aSetup.PaperHeight, aSetup.Orientation);
        fMargin = aSetup.Margin;
        fUsableWidth = document.PageWidth - 2 * fMargin;
        fUsableHeight = document.PageHeight - 2 * fMargin;
        const TReportBand* everyPageFooter = aReport.EveryPageFooterBand();
        const TReportBand* lastPageFooter = aReport.LastPageFooterBand();
        fEveryPageFooterHeight = everyPageFooter ? everyPageFooter->Height : 0;
        fLastPageFooterHeight = lastPageFooter ? lastPageFooter->Height : 0;
    }

    void Run()
    {
        // Page 1 is opened before any item. A first-page header is drawn at the running top, and
        // page 1's every-page header is placed only before the first other band, so it lands below
        // the first-page header.
        BeginPage();
        const TReportBandInstance* lastPageFooter = nullptr;
        for (const TReportBandInstance& instance : fEvaluation.Items) {
            fProgress.CheckCancelled();
            if (instance.Kind == TReportItemKind::NewPage) {
                NewPage();
                continue;
            }
            switch (instance.BandType) {
            case udrbFirstPageHeader:
                Place(instance, fTop);
                continue;
            case udrbLastPageFooter:
                // The last-page footer is only remembered here and drawn after all items.
                lastPageFooter = &instance;
                continue;
            default:
                break;
            }
            if (fFirstPage) {
                PlacePageBand(udrbEveryPageHeader, fTop);
                fFirstPage = false;
            }
            std::vector<QString> texts = Texts(instance);
            TStretchedReportBand stretched = StretchReportBand(*instance.Band, texts);
            // A band must end above the every-page footer's design height. If it does not, the
            // page is closed and the band goes at the top of the next page.
            if (stretched.Height + fTop > BottomLimit()) {
                NewPage();
                // After the break fPage has changed, so texts and heights are recomputed only when
                // a box shows the page number; other texts cannot differ.
                if (ReadsPageNumber(instance)) {
                    texts = Texts(instance);
                    stretched = StretchReportBand(*instance.Band, texts);
                }
            }
            Draw(*instance.Band, instance.BandType, instance.Row, texts, stretched, fTop);
        }

        // The end: the last-page footer at the foot, the every-page footer above it.
        if (fLastPageFooterHeight + fTop > BottomLimit())
            NewPage();
        if (lastPageFooter) {
            const std::vector<QString> texts = Texts(*lastPageFooter);
            // Placed at the foot by design height: 1000 - 80 = 920 in the example above, even if
            // its boxes stretch.
            Draw(*lastPageFooter->Band, udrbLastPageFooter, lastPageFooter->Row, texts,
                StretchReportBand(*lastPageFooter->Band, texts),
                double(RoundHalfEven(fUsableHeight - fLastPageFooterHeight)));
        }
        // Placed even without a last-page footer instance. Both heights come from the design's
        // bands, so the every-page footer sits above the space kept for the last-page footer.
        PlacePageBand(udrbEveryPageFooter,
            double(RoundHalfEven(fUsableHeight - fEveryPageFooterHeight - fLastPageFooterHeight)));
        fRecorder.Finish();
    }

private:
    double BottomLimit() const { return fUsableHeight - fEveryPageFooterHeight; }

    // Shared by both page-number checks: a true result makes Texts ask the evaluation for this
    // page's text of those boxes.
    static bool ReadsPageNumber(const TReportBandInstance& aInstance)
    {
        return std::any_of(aInstance.Boxes.cbegin(), aInstance.Boxes.cend(),
            [](const TReportBoxText& aBox) { return aBox.ReadsPageNumber; });
    }

    std::vector<QString> Texts(const TReportBandInstance& aInstance) const
    {
        // texts[i] belongs to Boxes[i], the index pairing StretchReportBand and DrawReportBand
        // rely on.
        std::vector<QString> texts;
        texts.reserve(aInstance.Boxes.size());
        for (std::size_t i = 0; i < aInstance.Boxes.size(); ++i)
            texts.push_back(aInstance.Boxes[i].ReadsPageNumber
                    ? fEvaluation.BoxTextOnPage(aInstance, int(i), fPage)
                    : aInstance.Boxes[i].Text);
        return texts;
    }

    void BeginPage()
    {
        fRecorder.BeginPage();
        fProgress.StartPage(fPage);
    }

    // Closes the page with its every-page footer and opens the next with its every-page header.
    void NewPage()
    {
        // The footer goes at the foot of the old page. On the new page the top restarts at 0, and
        // the header placed there advances fTop by its height; clearing fFirstPage keeps Run from
        // placing it again.
        PlacePageBand(udrbEveryPageFooter, double(RoundHalfEven(fUsableHeight - fEveryPageFooterHeight)));
        ++fPage;
        fTop = 0;
        BeginPage();
        PlacePageBand(udrbEveryPageHeader, fTop);
        fFirstPage = false;
    }

    void Place(const TReportBandInstance& aInstance, double aTop)
    {
        const std::vector<QString> texts = Texts(aInstance);
        Draw(*aInstance.Band, aInstance.BandType, aInstance.Row, texts,
            StretchReportBand(*aInstance.Band, texts), aTop);
    }

    // An every-page band with the texts of the current page; the header moves the top down.
    void PlacePageBand(TUserDefinedReportBand aBandType, double aTop)
    {
        const TReportBand* band = fReport.Band(aBandType);
        // A band kind absent from the design draws nothing and leaves fTop unchanged.
        if (!band)
            return;
        std::vector<QString> texts;
        for (TReportBoxText& box : fEvaluation.PageBandTexts(aBandType, fPage))
            texts.push_back(std::move(box.Text));
        Draw(*band, aBandType, -1, texts, StretchReportBand(*band, texts), aTop);
    }

    void Draw(const TReportBand& aBand, TUserDefinedReportBand aBandType, int aRow,
        const std::vector<QString>& aTexts, const TStretchedReportBand& aStretched, double aTop)
    {
        DrawReportBand(fRecorder.Painter(), aBand, aStretched, aTexts, fMargin, fMargin + aTop, fUsableWidth);
        // Every-page bands are recorded with row -1. The top is stored rounded half to even, and
        // the height is the stretched one.
        fLayout.Bands.push_back({ aBandType, aRow, fPage, int(RoundHalfEven(aTop)), aStretched.Height });
        // Bands placed at the foot do not move the top.
        if (aBandType != udrbEveryPageFooter && aBandType != udrbLastPageFooter)
            fTop += aStretched.Height;
    }

    const TUserDefinedReport& fReport;
    const TUserDefinedReportEvaluation& fEvaluation;
    const TLayoutProgress& fProgress;
    TReportLayout& fLayout;
    TPageRecorder fRecorder;
    double fMargin = 0;
    double fUsableWidth = 0;
    double fUsableHeight = 0;
    int fEveryPageFooterHeight = 0;
    int fLastPageFooterHeight = 0;
    int fPage = 1;
    double fTop = 0;
    bool fFirstPage = true;
};

} // namespace

int MeasureReportBoxText(const TReportBox& aBox, const QString& aText)
{
    // Wraps at the box width, at least 1, with a practically unbounded height, so the result is
    // the full wrapped height; 3 lines of 14.4 give 43.2, rounded to 43.
    const QFontMetricsF metrics(PageFont(aBox.Font));
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, std::max(aBox.Width, 1), 1e9),
        Qt::TextWordWrap | HorizontalAlignment(aBox.Alignment), aText);
    return int(RoundHalfEven(bounds.height()));
}

TStretchedReportBand StretchReportBand(const TReportBand& aBand, const std::vector<QString>& aTexts)
{
    const auto& boxes = aBand.ListOfBoxes;
    TStretchedReportBand stretched;
    stretched.Height = aBand.Height;
    stretched.Boxes.resize(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i)
        stretched.Boxes[i] = { boxes[i]->Top, boxes[i]->Height };

    std::vector<std::size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&boxes](std::size_t aFirst, std::size_t aSecond) {
        return boxes[aFirst]->Top < boxes[aSecond]->Top;
    });

    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t index = order[k];
        const TReportBox& box = *boxes[index];
        // Boxes that do not stretch, or that have no text, keep their design height and position
        // unless an earlier box shifts them.
        if (!box.Stretch || index >= aTexts.size())
            continue;
        const int measured = MeasureReportBoxText(box, aTexts[index]);
        if (measured <= box.Height)
            continue;
        TStretchedReportBox& grown = stretched.Boxes[index];
        grown.StretchedHeight = measured;
        const int growth = measured - box.Height;
        stretched.Height += growth;
        for (std::size_t later = k + 1; later < order.size(); ++later) {
            const TReportBox& other = *boxes[order[later]];
            TStretchedReportBox& moved = stretched.Boxes[order[later]];
            // The later box's current shifted top and design height are tested against the grown
            // box's new extent. Example: box A at left 0, width 100, top 0 grows from 20 to 50
            // (growth 30); box B at left 0, top 30, height 20 overlaps and moves to 60, while at
            // left 200 it stays put.
            const bool overlapped = other.ShiftMode == smWhenOverlapped
                && Overlap(other.Left, moved.ShiftedTop, other.Left + other.Width,
                    moved.ShiftedTop + other.Height, box.Left, grown.ShiftedTop, box.Left + box.Width,
                    grown.ShiftedTop + grown.StretchedHeight);
            if (other.ShiftMode == smAlways || overlapped)
                moved.ShiftedTop += growth;
        }
    }
    return stretched;
}

void DrawReportBand(QPainter& aPainter, const TReportBand& aBand, const TStretchedReportBand& aStretched,
    const std::vector<QString>& aTexts, double aLeft, double aTop, double aUsableWidth)
{
    // The band rectangle spans the usable width, with its right edge rounded to a whole unit.
    // Boxes are clipped to it, and a box wholly outside is skipped.
    const QRectF bandRect(
        QPointF(aLeft, aTop), QPointF(double(RoundHalfEven(aUsableWidth + aLeft)), aTop + aStretched.Height));
    for (std::size_t i = 0; i < aBand.ListOfBoxes.size(); ++i) {
        const TReportBox& box = *aBand.ListOfBoxes[i];
        const TStretchedReportBox& placed = aStretched.Boxes[i];
        const QRectF boxRect(aLeft + box.Left, aTop + placed.ShiftedTop, box.Width, placed.StretchedHeight);
        const QRectF clip = boxRect.intersected(bandRect);
        if (clip.isEmpty())
            continue;
        aPainter.save();
        aPainter.setClipRect(clip);
        // The fill uses the whole box rectangle, but the clip set above limits it to the band.
        if (box.BackgroundType == rbtColoured)
            aPainter.fillRect(boxRect, DesignColorToQColor(box.BackgroundColor));
        const QString& text = i < aTexts.size() ? aTexts[i] : QString();
        if (!text.isEmpty()) {
            aPainter.setFont(PageFont(box.Font));
            aPainter.setPen(box.Font.QtColor());
            const Qt::Alignment horizontal = HorizontalAlignment(box.Alignment);
            // Stretched boxes wrap from the top and ignore their vertical alignment; other boxes
            // draw one line aligned both ways.
            const int flags = box.Stretch
                ? int(Qt::TextWordWrap | horizontal | Qt::AlignTop)
                : int(Qt::TextSingleLine | horizontal | VerticalAlignment(box.VerticalAlignment));
            aPainter.drawText(clip, flags, text);
        }
        aPainter.restore();
    }
}

TReportLayout LayoutUserDefinedReport(const TUserDefinedReport& aReport,
    const TUserDefinedReportEvaluation& aEvaluation, const TReportPageSetup& aSetup,
    const TLayoutProgress& aProgress)
{
    TReportLayout layout;
    // The pager lives only for this call; all results land in layout.
    TReportPager(aReport, aEvaluation, aSetup, aProgress, layout).Run();
    return layout;
}

std::unique_ptr<TUserDefinedReport> CopyUserDefinedReport(const TUserDefinedReport& aReport)
{
    QBuffer buffer;
    // Copies through the design stream in memory, which also fails if something in the report
    // cannot be written.
    buffer.open(QIODevice::ReadWrite);
    WriteUserDefinedReport(aReport, buffer);
    buffer.seek(0);
    auto copy = std::make_unique<TUserDefinedReport>();
    copy->AssignFields(aReport);
    QString cause;
    if (ReadUserDefinedReport(*copy, buffer, &cause) != TReportFileReadResult::Read)
        throw std::logic_error(("A report could not be copied: " + cause).toStdString());
    // Read again so that every field equals aReport's, including any the stream does not carry,
    // while the bands come only from the stream.
    copy->AssignFields(aReport);
    return copy;
}
