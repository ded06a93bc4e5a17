/*
 * Lays a results list table out onto recorded pages. GeneratePrintPreview measures every column
 * with the list font and, when the columns overflow the printable width, asks whether to shrink
 * the font one point at a time. TListPagePainter then walks the rows once, drawing each into the
 * page recorder and storing its page and top in the layout. It starts a new page when the next row
 * would not fit, and before a later group title when pages are separate. Distances are page units
 * with 100 to the millimetre.
 */
#include "output/ListPageLayout.h"

#include "core/base/Globals.h"
#include "core/base/Variant.h"
#include "output/PageFonts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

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

// NoTitleYet until the first group title; TitleDrawn once one is on the current page;
// BrokenAfterTitle after a page break that followed it, so the next title does not force a second
// new page.
enum class TBreakState { NoTitleYet, TitleDrawn, BrokenAfterTitle };

bool IsTitleRow(const TListRow& aRow)
{
    return aRow.Kind == lrkClubTitle || aRow.Kind == lrkClassTitle || aRow.Kind == lrkCourseTitle;
}

// One layout run: the recorder, the fonts in page units and where the drawing stands.
class TListPagePainter
{
public:
    // Column spacing is converted to page units (times 100); the options' SeparatePages overrides
    // the table's own value only when it is set.
    TListPagePainter(const TListTable& aTable, const TListPageOptions& aOptions, const TListPageSetup& aSetup,
        TListPageLayout& aLayout)
        : fTable(aTable)
        , fLayout(aLayout)
        , fRecorder(aLayout.Document)
        , fW(aSetup.PrintableWidth())
        , fH(aSetup.PrintableHeight())
        , fSpacing(aOptions.ColumnSpacing * 100)
        , fSeparatePages(aOptions.SeparatePages.value_or(aTable.SeparatePages))
        , fGroupTitleFont(AssignFont(aOptions.GroupTitleFont))
        , fGroupTitleLineHeight(ListLineHeight(fGroupTitleFont))
        , fDateTime(ListDateTimeText(aOptions.Now(), aOptions.Locale))
    {
    }

    // Must be called before Run: BeginPage and DrawHeader use the list font and its line height,
    // which are otherwise empty and 0.
    void SetListFont(const QFont& aFont)
    {
        fListFont = aFont;
        fListLineHeight = ListLineHeight(fListFont);
    }

    // Page 1 begins with its header. Data, total and control-code rows draw their cells; other
    // kinds draw their title if they have one, a rule for line rows, or nothing. Every row moves y
    // down by the line height of the font last set on the canvas, which is the group-title height
    // right after a title.
    void Run()
    {
        int page = 1;
        BeginPage();
        int y = DrawHeader(page);
        TBreakState state = TBreakState::NoTitleYet;
        const std::size_t count = fTable.Rows.size();
        fLayout.Rows.reserve(count);
        for (std::size_t index = 0; index < count; ++index) {
            const TListRow& row = fTable.Rows[index];
            switch (row.Kind) {
            case lrkData:
            case lrkTotal:
            case lrkControlCodes:
                // Each row's page and top are recorded in table order, one entry per table row, so
                // layout rows and table rows share their indexes.
                fLayout.Rows.push_back({ page, y });
                DrawCells(row, y);
                y += LineHeightOfCanvas();
                break;
            default:
                if (row.Title) {
                    // A title starts a new page only when an earlier title is already on this
                    // page; the first title, and a title right after a break, stay where they are.
                    if (fSeparatePages && state == TBreakState::TitleDrawn) {
                        ++page;
                        BeginPage();
                        y = DrawHeader(page);
                    }
                    fLayout.Rows.push_back({ page, y });
                    SetCanvasFont(fGroupTitleFont, fGroupTitleLineHeight);
                    DrawText(*row.Title, 0, y);
                    state = TBreakState::TitleDrawn;
                } else {
                    fLayout.Rows.push_back({ page, y });
                    if (row.Kind == lrkLine) {
                        // The rule runs across the printable width through the middle of the row:
                        // at y 1000 with a 400-unit line height it is drawn at 1200.
                        const double lineY = y + Round(LineHeightOfCanvas() / 2.0);
                        Painter().drawLine(QPointF(0, lineY), QPointF(fW, lineY));
                    }
                }
                y += LineHeightOfCanvas();
                break;
            }
            // Nothing follows the last row: no page of its own for a header alone.
            if (index + 1 < count && y > fH - NeededSpaceForNextLine(index)) {
                ++page;
                BeginPage();
                y = DrawHeader(page);
                if (state == TBreakState::TitleDrawn)
                    state = TBreakState::BrokenAfterTitle;
            }
        }
        fRecorder.Finish();
    }

private:
    QPainter& Painter() { return fRecorder.Painter(); }

    int LineHeightOfCanvas() const { return fCanvasLineHeight; }

    void SetCanvasFont(const QFont& aFont, int aLineHeight)
    {
        Painter().setFont(aFont);
        fCanvasLineHeight = aLineHeight;
    }

    void BeginPage()
    {
        fRecorder.BeginPage();
        QPainter& painter = Painter();
        // Every y drawn afterwards counts from the top-left corner of the printable area.
        painter.translate(TListPageSetup::LeftMargin, TListPageSetup::TopMargin);
        // A zero-width pen draws cosmetic lines one device pixel wide.
        painter.setPen(QPen(Qt::black, 0));
        SetCanvasFont(fListFont, fListLineHeight);
    }

    // aText with its top at aY, beginning at aX.
    void DrawText(const QString& aText, double aX, double aY)
    {
        QPainter& painter = Painter();
        // The ascent turns the top-based aY into the baseline that drawText expects.
        painter.drawText(QPointF(aX, aY + QFontMetricsF(painter.font()).ascent()), aText);
    }

    void DrawAligned(const QString& aText, TAlignment aAlignment, double aX, int aWidth, double aY)
    {
        // Right alignment ends the text at aX + aWidth and centring splits the spare width evenly;
        // text wider than the cell then starts left of aX.
        double x = aX;
        if (aAlignment == TAlignment::taRightJustify)
            x = aX + aWidth - TextWidth(Painter().font(), aText);
        else if (aAlignment == TAlignment::taCenter)
            x = aX + (aWidth - TextWidth(Painter().font(), aText)) / 2.0;
        DrawText(aText, x, aY);
    }

    // The column titles or a row's cells, each column at its tab.
    template <class TCellText> void DrawColumns(double aY, const QFont& aFont, TCellText aCellText)
    {
        // Column 0 starts at 0 and each next one at the previous start plus its width and
        // fSpacing.
        double x = 0;
        for (std::size_t column = 0; column < fTable.Columns.size(); ++column) {
            const auto [text, marked] = aCellText(column);
            Painter().setFont(marked ? Bold(aFont) : aFont);
            DrawAligned(text, fTable.Columns[column].Alignment, x, fLayout.ColumnWidths[column], aY);
            x += fLayout.ColumnWidths[column] + fSpacing;
        }
        // A marked cell's bold ends with that cell.
        Painter().setFont(aFont);
    }

    void DrawCells(const TListRow& aRow, int aY)
    {
        // Total rows are bold throughout; a marked cell in any row is bold as well.
        const QFont font = Bold(fListFont, aRow.Kind == lrkTotal);
        SetCanvasFont(font, fListLineHeight);
        DrawColumns(aY, font, [&](std::size_t aColumn) {
            const TListCell& cell = aRow.Cells[aColumn];
            return std::pair { fTable.Text(cell).value_or(QString()), cell.IsMarked() };
        });
    }

    // The header of page aPage; the y of its first row.
    int DrawHeader(int aPage)
    {
        // Rule at 0; competition name and date on the first line, list title and page on the
        // second, both half a line down, indented by the widest character, with the right-hand
        // texts ending that far before the edge. With a 400-unit line: half 200, second rule at
        // 1200, column titles at 1300, first row at 1900.
        SetCanvasFont(fListFont, fListLineHeight);
        QPainter& painter = Painter();
        const int lineHeight = fListLineHeight;
        const int half = Round(lineHeight / 2.0);
        const double widest = QFontMetricsF(fListFont).maxWidth();
        painter.drawLine(QPointF(0, 0), QPointF(fW, 0));
        DrawText(fTable.CompetitionName, widest, half);
        DrawAligned(fDateTime, TAlignment::taRightJustify, 0, Round(fW - widest), half);
        DrawText(fTable.Title, widest, lineHeight + half);
        const QString pageText
            = TrIn(QStringLiteral("TListsForm"), QStringLiteral("STR_PAGE"), QStringLiteral("Page")) + u' '
            + QString::number(aPage);
        DrawAligned(pageText, TAlignment::taRightJustify, 0, Round(fW - widest), lineHeight + half);
        const int rule = 2 * half + 2 * lineHeight;
        painter.drawLine(QPointF(0, rule), QPointF(fW, rule));
        DrawColumns(rule + 100, Bold(fListFont), [&](std::size_t aColumn) {
            return std::pair { fTable.Columns[aColumn].Title, false };
        });
        SetCanvasFont(fListFont, fListLineHeight);
        return rule + lineHeight + half + 100;
    }

    // The height the row after aIndex needs on the page.
    int NeededSpaceForNextLine(std::size_t aIndex) const
    {
        // Title rows need room for the title and one list line, so a title never ends a page
        // alone; data and blank rows need one list line; other kinds never cause a break.
        if (aIndex + 1 >= fTable.Rows.size())
            return 0;
        const TListRow& next = fTable.Rows[aIndex + 1];
        if (IsTitleRow(next))
            return fGroupTitleLineHeight + fListLineHeight;
        if (next.Kind == lrkData || next.Kind == lrkBlank)
            return fListLineHeight;
        return 0;
    }

    const TListTable& fTable;
    TListPageLayout& fLayout;
    TPageRecorder fRecorder;
    const int fW;
    const int fH;
    const int fSpacing;
    const bool fSeparatePages;
    const QFont fGroupTitleFont;
    const int fGroupTitleLineHeight;
    const QString fDateTime;
    QFont fListFont;
    int fListLineHeight = 0;
    int fCanvasLineHeight = 0;
};

} // namespace

// --- TListPageSetup

int TListPageSetup::PageWidth() const
{
    // Landscape swaps the paper's width and height.
    return Orientation == QPageLayout::Landscape ? PaperHeight : PaperWidth;
}

int TListPageSetup::PageHeight() const
{
    return Orientation == QPageLayout::Landscape ? PaperWidth : PaperHeight;
}

int TListPageSetup::PrintableWidth() const
{
    return Round(PageWidth() - LeftMargin - RightMargin);
}

int TListPageSetup::PrintableHeight() const
{
    return Round(PageHeight() - TopMargin - BottomMargin);
}

// --- Options

TListPageOptions::TListPageOptions()
{
    // The fonts start from the current program settings.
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
    // A font with no point size (pointSize() is -1 when it is set in pixels) gets 8 points;
    // PageFont rebuilds it for the page, and underline and strike-out are carried over.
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
    const double internalLeading = std::max(0.0, height - aFont.pixelSize());
    // The font height, its internal leading counted again, and any positive external leading:
    // height 420, pixel size 360 and leading 10 give 420 + 60 + 10 = 490.
    return Round(height + internalLeading + std::max(0.0, metrics.leading()));
}

std::vector<int> CalculateWidths(const TListTable& aTable, const QFont& aListFont)
{
    // Each width is the widest of the bold column title and every set cell of data and total rows,
    // with marked cells measured bold, rounded up; cells beyond the number of columns are ignored.
    const std::size_t columns = aTable.Columns.size();
    std::vector<double> widths(columns, 0.0);
    const QFont bold = Bold(aListFont);
    const QFontMetricsF plainMetrics(aListFont);
    const QFontMetricsF boldMetrics(bold);
    for (std::size_t column = 0; column < columns; ++column)
        widths[column] = boldMetrics.horizontalAdvance(aTable.Columns[column].Title);
    // A large list repeats few texts: measure each once per style.
    QHash<std::int32_t, double> plainWidths;
    QHash<std::int32_t, double> boldWidths;
    for (const TListRow& row : aTable.Rows) {
        if (row.Kind != lrkData && row.Kind != lrkTotal)
            continue;
        for (std::size_t column = 0; column < columns && column < row.Cells.size(); ++column) {
            const TListCell& cell = row.Cells[column];
            if (!cell.IsSet())
                continue;
            // Separate caches per style, because the same TextIndex is wider in bold.
            QHash<std::int32_t, double>& cache = cell.IsMarked() ? boldWidths : plainWidths;
            auto found = cache.constFind(cell.TextIndex);
            if (found == cache.constEnd()) {
                const QString text = aTable.Text(cell).value_or(QString());
                found = cache.insert(
                    cell.TextIndex, (cell.IsMarked() ? boldMetrics : plainMetrics).horizontalAdvance(text));
            }
            widths[column] = std::max(widths[column], *found);
        }
    }
    std::vector<int> result;
    result.reserve(columns);
    for (const double width : widths)
        result.push_back(int(std::ceil(width)));
    return result;
}

int WidthOfAllColumns(const std::vector<int>& aWidths, int aColumnSpacing)
{
    // Widths plus spacing between neighbours only: 1000, 2000 and 1500 with spacing 200 give 4500
    // + 400 = 4900; an empty list gives 0.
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
    // The pattern drops each whole-word run of "t" along with the space before it, so "HH:mm:ss t"
    // becomes "HH:mm:ss".
    QString timeFormat = aLocale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(zone);
    return aLocale.toString(aNow.date(), QLocale::ShortFormat) + u' '
        + aLocale.toString(aNow.time(), timeFormat.trimmed());
}

void StoreListsFontSize(int aFontSizeField)
{
    // A size of 0 or less is stored as 8; the settings change only when the size differs.
    const int size = aFontSizeField > 0 ? aFontSizeField : 8;
    if (CurrentSettings()->ListsFont.pointSize() == size)
        return;
    ChangeProgramSettings([size](TSettings& aSettings) { aSettings.ListsFont.setPointSize(size); });
}

// --- Layout

TListPageLayout GeneratePrintPreview(const TListTable& aTable, const TListPageOptions& aOptions,
    const TListPageSetup& aSetup, const TFontTooBigQuestion& aAskFontTooBig)
{
    TListPageLayout layout;
    layout.Document.SetPaper(aSetup.PaperWidth, aSetup.PaperHeight, aSetup.Orientation);
    layout.Document.Title = QStringLiteral("Quorva");
    // FontSize starts at the asked size and is lowered only by the shrink loop, so AskedFontSize
    // keeps what was asked.
    layout.AskedFontSize = aOptions.AskedFontSize();
    layout.FontSize = layout.AskedFontSize;

    const int spacing = aOptions.ColumnSpacing * 100;
    // The columns fit within whole millimetres of the printable width.
    const int fitWidth = Round(aSetup.PrintableWidth() / 100.0) * 100;
    QFont listFont = AssignFont(WithPointSize(aOptions.ListsFont, layout.FontSize));
    layout.ColumnWidths = CalculateWidths(aTable, listFont);
    if (fitWidth < WidthOfAllColumns(layout.ColumnWidths, spacing)) {
        const QString question = Tr(QStringLiteral("STR_FONT_TOO_BIG"),
            QStringLiteral("Font is too big for page width. Do you want to change the font to the biggest "
                           "size that still fits on the page?"));
        // Without a question callback the answer is No, and the list keeps its font even though it
        // is wider than the page.
        switch (aAskFontTooBig ? aAskFontTooBig(question) : TModalResult::mrNo) {
        case TModalResult::mrCancel:
            // A cancelled layout is returned with no page drawn.
            layout.Cancelled = true;
            return layout;
        case TModalResult::mrYes:
            // Lowers the size one point at a time and measures again, stopping at 1 point even if
            // the columns are still too wide.
            while (layout.FontSize >= 2 && fitWidth < WidthOfAllColumns(layout.ColumnWidths, spacing)) {
                --layout.FontSize;
                listFont = AssignFont(WithPointSize(aOptions.ListsFont, layout.FontSize));
                layout.ColumnWidths = CalculateWidths(aTable, listFont);
            }
            break;
        default:
            break;
        }
    }

    // The painter draws with the final font and the column widths measured for it.
    TListPagePainter painter(aTable, aOptions, aSetup, layout);
    painter.SetListFont(listFont);
    painter.Run();
    return layout;
}
