/*
 * Lays a list table out on pages and draws them through a sink. PrepareLayout sets the paper,
 * measures the columns with CalculateWidths and, if the columns are too wide, may shrink the list
 * font after asking. A TListPagePainter then walks the rows, drawing each page's header, the
 * cells, the group titles and the separator lines. The sink either records into the layout's page
 * document (preview and the step-by-step TListPageLayouter) or paints straight onto a QPdfWriter
 * (WriteListPdf). The painter's page, y, break state and next row index persist between Continue
 * calls, so Start must run once first.
 */
#include "output/lists/ListPageLayout.h"

#include "core/base/Globals.h"
#include "core/base/Variant.h"
#include "output/pages/PageFonts.h"
#include "output/pages/WholeFileWriter.h"

#include <QFontMetricsF>
#include <QHash>
#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>
#include <thread>

namespace {

int Round(double aValue)
{
    return int(RoundHalfEven(aValue));
}

QFont Bold(QFont aFont, bool aBold = true)
{
    aFont.setBold(aBold);
    return aFont;
}

QFont WithPointSize(QFont aFont, int aPoints)
{
    aFont.setPointSize(aPoints);
    return aFont;
}

double TextWidth(const QFont& aFont, const QString& aText)
{
    return QFontMetricsF(aFont).horizontalAdvance(aText);
}

// NoTitleYet holds before the first title row; TitleDrawn holds after a title whose group has not
// crossed a page break; BrokenAfterTitle holds once it has. "Separate pages" forces a break at the
// next title only in TitleDrawn, so a group that already ran onto a new page gets no second break.
enum class TBreakState { NoTitleYet, TitleDrawn, BrokenAfterTitle };

bool IsTitleRow(const TListRow& aRow)
{
    return aRow.Kind == lrkClubTitle || aRow.Kind == lrkClassTitle || aRow.Kind == lrkCourseTitle;
}

// Where a layout's pages go: recorded into a page document, or painted straight onto a device.
class TListPageSink
{
public:
    virtual ~TListPageSink() = default;
    // Ends the current page (if any) and starts the next, its painter in hundredths of a millimetre
    // from the paper's top-left edge.
    virtual void BeginPage() = 0;
    virtual QPainter& Painter() = 0;
    virtual void Finish() = 0;
};

class TRecorderSink : public TListPageSink
{
public:
    explicit TRecorderSink(TPageDocument& aDocument)
        : fRecorder(aDocument)
    {
    }
    void BeginPage() override { fRecorder.BeginPage(); }
    QPainter& Painter() override { return fRecorder.Painter(); }
    void Finish() override { fRecorder.Finish(); }

private:
    TPageRecorder fRecorder;
};

// Paints onto a PDF writer; a failed page is remembered and the rest is still painted (and thrown
// away by the caller).
class TPdfSink : public TListPageSink
{
public:
    explicit TPdfSink(QPdfWriter& aWriter)
        : fWriter(aWriter)
    {
    }
    void BeginPage() override
    {
        // The first call begins painting on the writer, which opens page one; later calls ask for
        // a new page. A failure only clears fOk, and painting goes on.
        if (!fPainter.isActive()) {
            fOk = fPainter.begin(&fWriter);
        } else if (!fWriter.newPage()) {
            fOk = false;
        }
        fPainter.resetTransform();
        // Rescaled on every page: logical dpi per 2540 hundredths of a millimetre per inch, so one
        // painter unit is 0.01 mm. At 1200 dpi that is about 0.472 device pixels per unit.
        fPainter.scale(fWriter.logicalDpiX() / 2540.0, fWriter.logicalDpiY() / 2540.0);
    }
    QPainter& Painter() override { return fPainter; }
    void Finish() override
    {
        if (fPainter.isActive() && !fPainter.end())
            fOk = false;
    }
    bool Ok() const { return fOk; }

private:
    QPdfWriter& fWriter;
    QPainter fPainter;
    bool fOk = true;
};

// The fonts a layout draws with.
enum TFontSlot { fsList, fsListBold, fsTitle, fsCount };

// One layout run: the recorder, the fonts in page units and where the drawing stands. A painter
// records every font change, so the font is set only when it changes; texts are measured once.
class TListPagePainter
{
public:
    // Column spacing comes in millimetres and is kept in hundredths (3 mm gives 300). The window's
    // "Separate pages" overrides the table's own option. SetListFont must be called before Start,
    // because the header is drawn with the list slots.
    TListPagePainter(const TListTable& aTable, const TListPageOptions& aOptions, const TListPageSetup& aSetup,
        TListPageLayout& aLayout, TListPageSink& aSink)
        : fTable(aTable)
        , fLayout(aLayout)
        , fRecorder(aSink)
        , fW(aSetup.PrintableWidth())
        , fH(aSetup.PrintableHeight())
        , fSpacing(aOptions.ColumnSpacing * 100)
        , fSeparatePages(aOptions.SeparatePages.value_or(aTable.SeparatePages))
        , fDateTime(ListDateTimeText(aOptions.Now(), aOptions.Locale))
    {
        SetFont(fsTitle, AssignFont(aOptions.GroupTitleFont));
    }

    void SetListFont(const QFont& aFont)
    {
        SetFont(fsList, aFont);
        SetFont(fsListBold, Bold(aFont));
    }

    void Run()
    {
        Start();
        Continue(0);
    }

    // The first page with its header.
    void Start()
    {
        fPage = 1;
        BeginPage();
        fY = DrawHeader(fPage);
        fLayout.Rows.reserve(fTable.Rows.size());
    }

    // Lays out rows until page aPages is complete (a later page is begun; 0: to the end); true when
    // every row is laid out and the last page ended.
    bool Continue(int aPages)
    {
        // The page check runs before each row. With aPages = 1, rows go onto page 1 until a break
        // makes fPage 2; the loop then returns false, leaving page 2 begun with only its header.
        const std::size_t count = fTable.Rows.size();
        while (fIndex < count) {
            if (aPages > 0 && fPage > aPages)
                return false;
            LayOutRow(fIndex++);
        }
        // Finish and PageCount happen once, however often Continue is called after the end.
        if (!fFinished) {
            fRecorder.Finish();
            fLayout.PageCount = fPage;
            fFinished = true;
        }
        return true;
    }

    bool Finished() const { return fFinished; }
    // Pages laid out whole: the page being filled is not.
    int ReadyPages() const { return fFinished ? fPage : fPage - 1; }

private:
    void LayOutRow(std::size_t aIndex)
    {
        const TListRow& row = fTable.Rows[aIndex];
        switch (row.Kind) {
        // Data, total and control-code rows advance by the list line height, bold or not, because
        // LineHeightOfCanvas maps fsListBold to fsList.
        case lrkData:
        case lrkTotal:
        case lrkControlCodes:
            fLayout.Rows.push_back({ fPage, fY });
            DrawCells(row, fY);
            fY += LineHeightOfCanvas();
            break;
        default:
            if (row.Title) {
                // The first title never breaks (NoTitleYet), and a title whose group already broke
                // (BrokenAfterTitle) does not break either.
                if (fSeparatePages && fBreakState == TBreakState::TitleDrawn) {
                    ++fPage;
                    BeginPage();
                    fY = DrawHeader(fPage);
                }
                fLayout.Rows.push_back({ fPage, fY });
                UseFont(fsTitle);
                DrawText(*row.Title, 0, fY);
                fBreakState = TBreakState::TitleDrawn;
            } else {
                fLayout.Rows.push_back({ fPage, fY });
                if (row.Kind == lrkLine) {
                    // The rule sits in the middle of its line: with a line height of 350 it is
                    // drawn at fY + 175.
                    const double lineY = fY + Round(LineHeightOfCanvas() / 2.0);
                    Painter().drawLine(QPointF(0, lineY), QPointF(fW, lineY));
                }
            }
            // This is the height of the font last put on the canvas. A blank or line row right
            // after a title therefore advances by the title's height, unless a page break came in
            // between.
            fY += LineHeightOfCanvas();
            break;
        }
        // Nothing follows the last row: no page of its own for a header alone.
        if (aIndex + 1 < fTable.Rows.size() && fY > fH - NeededSpaceForNextLine(aIndex)) {
            ++fPage;
            BeginPage();
            fY = DrawHeader(fPage);
            if (fBreakState == TBreakState::TitleDrawn)
                fBreakState = TBreakState::BrokenAfterTitle;
        }
    }

    // The Widths cache belongs to one font slot and is cleared whenever SetFont replaces that
    // slot's font.
    struct TFontInfo
    {
        QFont Font;
        double Ascent = 0;
        int LineHeight = 0;
        QHash<std::int32_t, double> Widths; // of the table's texts, by index
    };

    void SetFont(TFontSlot aSlot, const QFont& aFont)
    {
        TFontInfo& info = fFonts[aSlot];
        info.Font = aFont;
        info.Ascent = QFontMetricsF(aFont).ascent();
        info.LineHeight = ListLineHeight(aFont);
        info.Widths.clear();
    }

    QPainter& Painter() { return fRecorder.Painter(); }

    // The line height of the font last put on the canvas.
    int LineHeightOfCanvas() const { return fFonts[fCurrent == fsTitle ? fsTitle : fsList].LineHeight; }

    // After BeginPage, fFontSet is false, so the font is set on the new page's painter even when
    // the slot is unchanged.
    void UseFont(TFontSlot aSlot)
    {
        if (fFontSet && aSlot == fCurrent)
            return;
        Painter().setFont(fFonts[aSlot].Font);
        fCurrent = aSlot;
        fFontSet = true;
    }

    void BeginPage()
    {
        fRecorder.BeginPage();
        QPainter& painter = Painter();
        // Every later coordinate is relative to the margins. A zero-width pen is cosmetic in Qt,
        // so lines come out one device pixel wide.
        painter.translate(TListPageSetup::LeftMargin, TListPageSetup::TopMargin);
        painter.setPen(QPen(Qt::black, 0));
        fFontSet = false;
        UseFont(fsList);
    }

    // aText with its top at aY, beginning at aX, in the current font.
    void DrawText(const QString& aText, double aX, double aY)
    {
        // QPainter::drawText at a point places the baseline there, so the ascent is added to put
        // the text's top at aY.
        if (!aText.isEmpty())
            Painter().drawText(QPointF(aX, aY + fFonts[fCurrent].Ascent), aText);
    }

    // Only texts with a table index are cached. Header texts (Unset) are measured on every call.
    double Width(const QString& aText, std::int32_t aTextIndex)
    {
        TFontInfo& info = fFonts[fCurrent];
        if (aTextIndex == TListCell::Unset)
            return TextWidth(info.Font, aText);
        auto found = info.Widths.constFind(aTextIndex);
        if (found == info.Widths.constEnd())
            found = info.Widths.insert(aTextIndex, TextWidth(info.Font, aText));
        return *found;
    }

    // aText in a column from aX, aWidth wide; aTextIndex: its index in the table, or Unset.
    void DrawAligned(const QString& aText, std::int32_t aTextIndex, TAlignment aAlignment, double aX,
        int aWidth, double aY)
    {
        if (aText.isEmpty())
            return;
        // Left is the default. Centring a 600-wide text in a 1000-wide column gives x = aX + 200.
        // A right-aligned text wider than its column starts left of aX.
        double x = aX;
        if (aAlignment == TAlignment::taRightJustify)
            x = aX + aWidth - Width(aText, aTextIndex);
        else if (aAlignment == TAlignment::taCenter)
            x = aX + (aWidth - Width(aText, aTextIndex)) / 2.0;
        DrawText(aText, x, aY);
    }

    void DrawCells(const TListRow& aRow, int aY)
    {
        const TFontSlot rowFont = aRow.Kind == lrkTotal ? fsListBold : fsList;
        UseFont(rowFont);
        double x = 0;
        for (std::size_t column = 0; column < fTable.Columns.size(); ++column) {
            const TListCell& cell = aRow.Cells[column];
            const int width = fLayout.ColumnWidths[column];
            if (cell.IsSet()) {
                // A marked cell's bold ends with that cell.
                UseFont(cell.IsMarked() ? fsListBold : rowFont);
                DrawAligned(fTable.Text(cell).value_or(QString()), cell.TextIndex,
                    fTable.Columns[column].Alignment, x, width, aY);
            }
            // x advances past unset cells too, so every cell stays under its column title.
            x += width + fSpacing;
        }
        // Restoring the row's font keeps LineHeightOfCanvas and the next row from seeing a marked
        // cell's bold.
        UseFont(rowFont);
    }

    // The header of page aPage; the y of its first row.
    int DrawHeader(int aPage)
    {
        // The top rule is at 0, the first header line at half a line and the second at one and a
        // half lines. The second rule is below them, and the column titles are 100 (1 mm) under
        // it. With a line height of 350: half is 175, the rule is at 1050, the titles at 1150 and
        // the first row at 1675.
        UseFont(fsList);
        QPainter& painter = Painter();
        const int lineHeight = fFonts[fsList].LineHeight;
        const int half = Round(lineHeight / 2.0);
        // Header texts are indented by the font's widest character, and the right-aligned ones end
        // that far before W.
        const double widest = QFontMetricsF(fFonts[fsList].Font).maxWidth();
        const int right = Round(fW - widest);
        painter.drawLine(QPointF(0, 0), QPointF(fW, 0));
        DrawText(fTable.CompetitionName, widest, half);
        DrawAligned(fDateTime, TListCell::Unset, TAlignment::taRightJustify, 0, right, half);
        DrawText(fTable.Title, widest, lineHeight + half);
        const QString pageText
            = TrIn(QStringLiteral("TListsForm"), QStringLiteral("STR_PAGE"), QStringLiteral("Page")) + u' '
            + QString::number(aPage);
        DrawAligned(pageText, TListCell::Unset, TAlignment::taRightJustify, 0, right, lineHeight + half);
        const int rule = 2 * half + 2 * lineHeight;
        painter.drawLine(QPointF(0, rule), QPointF(fW, rule));
        UseFont(fsListBold);
        double x = 0;
        for (std::size_t column = 0; column < fTable.Columns.size(); ++column) {
            const TListColumn& title = fTable.Columns[column];
            DrawAligned(
                title.Title, TListCell::Unset, title.Alignment, x, fLayout.ColumnWidths[column], rule + 100);
            x += fLayout.ColumnWidths[column] + fSpacing;
        }
        UseFont(fsList);
        return rule + lineHeight + half + 100;
    }

    // The height the row after aIndex needs on the page.
    int NeededSpaceForNextLine(std::size_t aIndex) const
    {
        // A title needs its own line plus one list line, so it never ends a page alone. Data and
        // blank rows need one list line. Other rows need 0, so they break only when y is already
        // past H.
        if (aIndex + 1 >= fTable.Rows.size())
            return 0;
        const TListRow& next = fTable.Rows[aIndex + 1];
        if (IsTitleRow(next))
            return fFonts[fsTitle].LineHeight + fFonts[fsList].LineHeight;
        if (next.Kind == lrkData || next.Kind == lrkBlank)
            return fFonts[fsList].LineHeight;
        return 0;
    }

    const TListTable& fTable;
    TListPageLayout& fLayout;
    // The sink the pages go to: recorder or PDF.
    TListPageSink& fRecorder;
    const int fW;
    const int fH;
    const int fSpacing;
    const bool fSeparatePages;
    const QString fDateTime;
    std::array<TFontInfo, fsCount> fFonts;
    TFontSlot fCurrent = fsList;
    bool fFontSet = false;
    // Where the layout stands between steps.
    int fPage = 0;
    int fY = 0;
    TBreakState fBreakState = TBreakState::NoTitleYet;
    std::size_t fIndex = 0;
    bool fFinished = false;
};

} // namespace

// --- TListPageSetup

int TListPageSetup::PageWidth() const
{
    // Landscape swaps the paper's measures.
    return Orientation == QPageLayout::Landscape ? PaperHeight : PaperWidth;
}

int TListPageSetup::PageHeight() const
{
    return Orientation == QPageLayout::Landscape ? PaperWidth : PaperHeight;
}

int TListPageSetup::PrintableWidth() const
{
    // A4 portrait: 21000 − 423.33 − 427.57 = 20149.1, rounded to 20149. PrintableHeight gives
    // 28849 the same way.
    return Round(PageWidth() - LeftMargin - RightMargin);
}

int TListPageSetup::PrintableHeight() const
{
    return Round(PageHeight() - TopMargin - BottomMargin);
}

// --- Options

TListPageOptions::TListPageOptions()
{
    // The fonts are copied from the settings once, when the options are made; later settings
    // changes do not reach these options.
    const std::shared_ptr<const TSettings> settings = CurrentSettings();
    ListsFont = settings->ListsFont;
    GroupTitleFont = settings->ListsGroupTitleFont;
}

TModalResult AskFontTooBig(const QString& aText)
{
    return MessageDlg(aText, TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNoCancel);
}

// --- Pieces

QFont AssignFont(const QFont& aSource)
{
    // pointSize() is −1 for a font sized in pixels, and that case falls back to 8 points as well.
    const int points = aSource.pointSize() > 0 ? aSource.pointSize() : 8;
    QFont font = PageFont(aSource.family(), points, aSource.bold(), aSource.italic());
    font.setUnderline(aSource.underline());
    font.setStrikeOut(aSource.strikeOut());
    return font;
}

int ListLineHeight(const QFont& aFont)
{
    const QFontMetricsF metrics(aFont);
    const double height = metrics.height();
    // Internal leading is the font height less its pixel size, never negative. A height of 400
    // with pixel size 340 gives 60, so the line is 460 plus any external leading.
    const double internalLeading = std::max(0.0, height - aFont.pixelSize());
    return Round(height + internalLeading + std::max(0.0, metrics.leading()));
}

std::vector<int> CalculateWidths(const TListTable& aTable, const QFont& aListFont)
{
    const std::size_t columns = aTable.Columns.size();
    std::vector<double> widths(columns, 0.0);
    {
        // Every column starts at the width of its title in bold, so a column is never narrower
        // than its heading.
        const QFontMetricsF boldMetrics(Bold(aListFont));
        for (std::size_t column = 0; column < columns; ++column)
            widths[column] = boldMetrics.horizontalAdvance(aTable.Columns[column].Title);
    }
    // A large list repeats few texts: each distinct text is measured once per style, the texts
    // shared out among a few threads (measuring is shaping, the dearest part of a layout).
    std::int32_t largestIndex = -1;
    // With no data or total rows, largestIndex stays −1 and textCount is 0.
    for (const TListRow& row : aTable.Rows)
        if (row.Kind == lrkData || row.Kind == lrkTotal)
            for (const TListCell& cell : row.Cells)
                largestIndex = std::max(largestIndex, cell.TextIndex);
    const std::size_t textCount = std::size_t(largestIndex + 1);
    // Index 2 x text + 1 for bold: its width, or -1 where no cell needs it.
    std::vector<double> measured(2 * textCount, -1.0);
    std::vector<std::size_t> wanted;
    for (const TListRow& row : aTable.Rows) {
        if (row.Kind != lrkData && row.Kind != lrkTotal)
            continue;
        for (std::size_t column = 0; column < columns && column < row.Cells.size(); ++column) {
            const TListCell& cell = row.Cells[column];
            if (!cell.IsSet())
                continue;
            const std::size_t slot = 2 * std::size_t(cell.TextIndex) + (cell.IsMarked() ? 1 : 0);
            // The first sighting marks the slot 0 and queues it, so each text and style is
            // measured once.
            if (measured[slot] < 0) {
                measured[slot] = 0;
                wanted.push_back(slot);
            }
        }
    }
    // Each thread writes only the slots in its own range of wanted, and those slots are distinct,
    // so no element is written twice.
    const auto measure = [&aTable, &aListFont, &measured, &wanted](std::size_t aFrom, std::size_t aTo) {
        // Fonts of their own: a font's private data must not be shared between threads.
        QFont plain = aListFont;
        const int pixels = std::max(1, aListFont.pixelSize());
        // Changing the size and setting it back forces the copy to detach from aListFont's shared
        // data.
        plain.setPixelSize(pixels + 1); // a change: the copy gets private data of its own
        plain.setPixelSize(pixels);
        const QFontMetricsF plainMetrics(plain);
        const QFontMetricsF boldMetrics(Bold(plain));
        TListCell cell;
        for (std::size_t i = aFrom; i < aTo; ++i) {
            const std::size_t slot = wanted[i];
            // A cell with only its TextIndex set is enough to fetch the text from the table.
            cell.TextIndex = std::int32_t(slot / 2);
            const QString text = aTable.Text(cell).value_or(QString());
            measured[slot] = (slot % 2 ? boldMetrics : plainMetrics).horizontalAdvance(text);
        }
    };
    constexpr std::size_t TextsPerThread = 2000;
    // One thread per 2000 texts, between 1 and the core count capped at 4. With 9000 texts on 8
    // cores that is 4; with 3000 texts it is 1. A hardware_concurrency of 0 counts as 1.
    const std::size_t threads = std::clamp<std::size_t>(
        wanted.size() / TextsPerThread, 1, std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    if (threads == 1) {
        measure(0, wanted.size());
    } else {
        std::vector<std::thread> workers;
        // The share is rounded up. For 9000 texts and 4 threads it is 2250: workers take
        // 2250–4500, 4500–6750 and 6750–9000, and the caller takes 0–2250.
        const std::size_t share = (wanted.size() + threads - 1) / threads;
        for (std::size_t from = share; from < wanted.size(); from += share)
            workers.emplace_back(measure, from, std::min(wanted.size(), from + share));
        measure(0, std::min(wanted.size(), share));
        for (std::thread& worker : workers)
            worker.join();
    }
    // The second pass takes each column's maximum from the filled table, using the same slot
    // formula as the first pass.
    for (const TListRow& row : aTable.Rows) {
        if (row.Kind != lrkData && row.Kind != lrkTotal)
            continue;
        for (std::size_t column = 0; column < columns && column < row.Cells.size(); ++column) {
            const TListCell& cell = row.Cells[column];
            if (cell.IsSet())
                widths[column] = std::max(
                    widths[column], measured[2 * std::size_t(cell.TextIndex) + (cell.IsMarked() ? 1 : 0)]);
        }
    }
    std::vector<int> result;
    result.reserve(columns);
    for (const double width : widths)
        result.push_back(int(std::ceil(width)));
    return result;
}

// The total adds n − 1 gaps: widths 1000, 2000 and 500 with spacing 300 give 3500 + 600 = 4100. An
// empty list gives 0.
int WidthOfAllColumns(const std::vector<int>& aWidths, int aColumnSpacing)
{
    int sum = 0;
    for (const int width : aWidths)
        sum += width;
    if (!aWidths.empty())
        sum += aColumnSpacing * int(aWidths.size() - 1);
    return sum;
}

QString ListDateTimeText(const QDateTime& aNow, const QLocale& aLocale)
{
    // The long time of some locales names the time zone, which the lists never showed.
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
    QString timeFormat = aLocale.timeFormat(QLocale::LongFormat);
    // Any word made only of t's is removed, with the whitespace before it: "HH:mm:ss t" becomes
    // "HH:mm:ss".
    timeFormat.remove(zone);
    return aLocale.toString(aNow.date(), QLocale::ShortFormat) + u' '
        + aLocale.toString(aNow.time(), timeFormat.trimmed());
}

void StoreListsFontSize(int aFontSizeField)
{
    // A field of 0 or less means 8. The settings are replaced only when the size differs.
    const int size = aFontSizeField > 0 ? aFontSizeField : 8;
    if (CurrentSettings()->ListsFont.pointSize() == size)
        return;
    ChangeProgramSettings([size](TSettings& aSettings) { aSettings.ListsFont.setPointSize(size); });
}

// --- Layout

namespace {

// The widths and the font of a layout, after the question about a list too wide; false when it was
// cancelled.
bool PrepareLayout(const TListTable& aTable, const TListPageOptions& aOptions, const TListPageSetup& aSetup,
    const TFontTooBigQuestion& aAskFontTooBig, TListPageLayout& aLayout, QFont& aListFont)
{
    aLayout.Document.SetPaper(aSetup.PaperWidth, aSetup.PaperHeight, aSetup.Orientation);
    aLayout.Document.Title = QStringLiteral("Quorva");
    aLayout.AskedFontSize = aOptions.AskedFontSize();
    aLayout.FontSize = aLayout.AskedFontSize;

    const int spacing = aOptions.ColumnSpacing * 100;
    // The columns fit within whole millimetres of the printable width.
    const int fitWidth = Round(aSetup.PrintableWidth() / 100.0) * 100;
    aListFont = AssignFont(WithPointSize(aOptions.ListsFont, aLayout.FontSize));
    aLayout.ColumnWidths = CalculateWidths(aTable, aListFont);
    if (fitWidth >= WidthOfAllColumns(aLayout.ColumnWidths, spacing))
        return true;
    const QString question = Tr(QStringLiteral("STR_FONT_TOO_BIG"),
        QStringLiteral("Font is too big for page width. Do you want to change the font to the biggest "
                       "size that still fits on the page?"));
    // A missing callback counts as No, so the list is laid out too wide.
    switch (aAskFontTooBig ? aAskFontTooBig(question) : TModalResult::mrNo) {
    case TModalResult::mrCancel:
        aLayout.Cancelled = true;
        return false;
    case TModalResult::mrYes:
        // Each step lowers the size by one point and measures again. The loop stops at 1 point,
        // even if the columns still do not fit.
        while (aLayout.FontSize >= 2 && fitWidth < WidthOfAllColumns(aLayout.ColumnWidths, spacing)) {
            --aLayout.FontSize;
            aListFont = AssignFont(WithPointSize(aOptions.ListsFont, aLayout.FontSize));
            aLayout.ColumnWidths = CalculateWidths(aTable, aListFont);
        }
        break;
    default:
        break;
    }
    return true;
}

} // namespace

TListPageLayout GeneratePrintPreview(const TListTable& aTable, const TListPageOptions& aOptions,
    const TListPageSetup& aSetup, const TFontTooBigQuestion& aAskFontTooBig)
{
    TListPageLayout layout;
    QFont listFont;
    // On a cancelled question the layout returns with Cancelled set, its paper set, and no pages.
    if (!PrepareLayout(aTable, aOptions, aSetup, aAskFontTooBig, layout, listFont))
        return layout;
    TRecorderSink sink(layout.Document);
    TListPagePainter painter(aTable, aOptions, aSetup, layout, sink);
    painter.SetListFont(listFont);
    painter.Run();
    return layout;
}

// Sink is declared before Painter, so it is constructed first and outlives the reference Painter
// keeps. Start draws the header of page 1.
struct TListPageLayouter::TRun
{
    TRun(const TListTable& aTable, const TListPageOptions& aOptions, const TListPageSetup& aSetup,
        TListPageLayout& aLayout, const QFont& aListFont)
        : Sink(aLayout.Document)
        , Painter(aTable, aOptions, aSetup, aLayout, Sink)
    {
        Painter.SetListFont(aListFont);
        Painter.Start();
    }

    TRecorderSink Sink;
    TListPagePainter Painter;
};

TListPageLayouter::TListPageLayouter(std::shared_ptr<const TListTable> aTable,
    const TListPageOptions& aOptions, const TListPageSetup& aSetup, const TFontTooBigQuestion& aAskFontTooBig)
    : fTable(std::move(aTable))
    , fLayout(std::make_shared<TListPageLayout>())
{
    QFont listFont;
    // A null table or a cancelled question leaves fRun empty. The layouter then reports itself
    // finished with 0 ready pages.
    if (fTable && PrepareLayout(*fTable, aOptions, aSetup, aAskFontTooBig, *fLayout, listFont))
        fRun = std::make_unique<TRun>(*fTable, aOptions, aSetup, *fLayout, listFont);
}

TListPageLayouter::~TListPageLayouter() = default;

bool TListPageLayouter::LayOutPages(int aPages)
{
    return !fRun || fRun->Painter.Continue(aPages);
}

bool TListPageLayouter::Finished() const
{
    return !fRun || fRun->Painter.Finished();
}

int TListPageLayouter::ReadyPages() const
{
    return fRun ? fRun->Painter.ReadyPages() : 0;
}

TListPageLayout WriteListPdf(const TListTable& aTable, const TListPageOptions& aOptions,
    const TListPageSetup& aSetup, QIODevice& aDevice, TPageOutputResult& aResult,
    const TFontTooBigQuestion& aAskFontTooBig)
{
    TListPageLayout layout;
    QFont listFont;
    if (!PrepareLayout(aTable, aOptions, aSetup, aAskFontTooBig, layout, listFont)) {
        aResult = { TPageOutputStatus::NothingToPrint, QString() };
        return layout;
    }
    KeepPageBuffersInHeap();
    QPdfWriter writer(&aDevice);
    writer.setPageLayout(layout.Document.PageLayout());
    writer.setTitle(layout.Document.Title);
    writer.setCreator(QStringLiteral("Quorva"));
    TPdfSink sink(writer);
    TListPagePainter painter(aTable, aOptions, aSetup, layout, sink);
    painter.SetListFont(listFont);
    painter.Run();
    // A failed page or end reports the device's error text.
    aResult = sink.Ok() ? TPageOutputResult()
                        : TPageOutputResult { TPageOutputStatus::Failed, aDevice.errorString() };
    return layout;
}

TListPageLayout WriteListPdf(const TListTable& aTable, const TListPageOptions& aOptions,
    const TListPageSetup& aSetup, const QString& aFileName, TPageOutputResult& aResult,
    const TFontTooBigQuestion& aAskFontTooBig)
{
    TListPageLayout layout;
    try {
        // A result that is not done is thrown out of the callback, so WriteExportFile gets an
        // exception instead of a completed write.
        WriteExportFile(aFileName, [&](QIODevice& aDevice) {
            layout = WriteListPdf(aTable, aOptions, aSetup, aDevice, aResult, aAskFontTooBig);
            if (!aResult.Done())
                throw EExportError(aResult.Error);
        });
    } catch (const EExportError& error) {
        // A cancelled question is no failure: nothing was asked to be written.
        if (aResult.Status != TPageOutputStatus::NothingToPrint)
            aResult = { TPageOutputStatus::Failed, error.Message() };
    }
    return layout;
}
