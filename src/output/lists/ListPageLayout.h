#pragma once

// A list table (ListTable.h) laid out on printed pages: a header on every page (a line, the
// competition name and the date and time, the list title and "Page n", a second line, the column
// titles in bold), then the rows: data and total rows in the list font (totals bold, marked cells
// bold), group titles in the group-title font, separator lines across the page. A page breaks when
// the next row would not fit below; a group title always keeps one row below it on its page. With
// "Separate pages" every group title after the first begins a page, unless the group before it
// already ran over a page break. A list too wide for the paper may be shrunk on request.
//
// Units: hundredths of a millimetre. Every y is measured from the top margin, every x from the left
// margin; the page document (PageDocument.h) places them on the paper. W and H are the printable
// width and height, the paper less the lists' margins (4.2333 mm left and top, 4.2757 mm right and
// bottom), rounded to whole units.
//
// Layout runs on the thread that calls it and needs no database. It reads fonts from the options
// (copies of the settings' fonts), never from the settings themselves: the size the window asks for
// is stored by the caller (StoreListsFontSize), and a shrink to fit is never stored.

#include "core/base/Translations.h"
#include "output/lists/ListTable.h"
#include "output/pages/PageDocument.h"

#include <QDateTime>
#include <QFont>
#include <QLocale>
#include <QPageLayout>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;

// The paper of the lists printer.
struct TListPageSetup
{
    static constexpr double LeftMargin = 423.33;
    static constexpr double TopMargin = 423.33;
    static constexpr double RightMargin = 427.57;
    static constexpr double BottomMargin = 427.57;

    // The paper's own measures (portrait), hundredths of a millimetre.
    int PaperWidth = 21000;
    int PaperHeight = 29700;
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;

    // The page as printed (turned for landscape).
    int PageWidth() const;
    int PageHeight() const;
    // W and H.
    int PrintableWidth() const;
    int PrintableHeight() const;
};

// The window's options and what the header shows.
struct TListPageOptions
{
    // The font-size field, 0 to 30; 0 stands for 8 points.
    int FontSize = 0;
    // The column-spacing field, 1 to 20 millimetres.
    int ColumnSpacing = 1;
    // "Separate pages"; none: the table's own option.
    std::optional<bool> SeparatePages;
    // Copies of the settings' ListsFont and ListsGroupTitleFont (point sizes).
    QFont ListsFont;
    QFont GroupTitleFont;
    // The clock and the locale of the header's date and time.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };
    QLocale Locale = QLocale::system();

    // The fonts of the current settings.
    TListPageOptions();

    // The point size the list font is laid out with: FontSize, or 8 for 0.
    int AskedFontSize() const { return FontSize > 0 ? FontSize : 8; }
};

// Answers STR_FONT_TOO_BIG: Yes shrinks the list font until the columns fit, No lays out as it is,
// Cancel makes no pages.
using TFontTooBigQuestion = std::function<TModalResult(const QString& aText)>;
// The question as a warning with Yes, No and Cancel (MessageDlg).
TModalResult AskFontTooBig(const QString& aText);

// Where a table row went: its page (from 1) and the top of its line.
struct TListRowPlacement
{
    int Page = 1;
    int Y = 0;
};

struct TListPageLayout
{
    TPageDocument Document; // titled "Quorva", the print job's title
    bool Cancelled = false; // the font question was cancelled: no pages
    int AskedFontSize = 8; // what the options asked for
    int FontSize = 8; // what was laid out (smaller after a shrink)
    int PageCount = 0; // pages laid out (also when written straight to PDF)
    std::vector<int> ColumnWidths;
    std::vector<TListRowPlacement> Rows; // one per table row, in order
};

// Lays aTable out on pages of aSetup.
TListPageLayout GeneratePrintPreview(const TListTable& aTable, const TListPageOptions& aOptions,
    const TListPageSetup& aSetup, const TFontTooBigQuestion& aAskFontTooBig = AskFontTooBig);

// The same layout a few pages at a time, so that a preview can show the first page while the rest is
// still to come: the pages are those GeneratePrintPreview makes. The layouter keeps the table it was
// given; the layout (and its document) grows with every step and may be shared with a preview, which
// shows only the pages laid out whole (ReadyPages). A list's pages number themselves ("Page n"), so
// no page needs the count of the pages after it.
class TListPageLayouter
{
public:
    // Measures the columns and asks about a list too wide, as GeneratePrintPreview does; nothing is
    // laid out yet.
    TListPageLayouter(std::shared_ptr<const TListTable> aTable, const TListPageOptions& aOptions,
        const TListPageSetup& aSetup, const TFontTooBigQuestion& aAskFontTooBig = AskFontTooBig);
    ~TListPageLayouter();
    TListPageLayouter(const TListPageLayouter&) = delete;
    TListPageLayouter& operator=(const TListPageLayouter&) = delete;

    // Lays out until page aPages is whole (0: every page); true when the layout is finished.
    bool LayOutPages(int aPages);
    // Finished: every row laid out (also after a cancelled question, with no pages).
    bool Finished() const;
    // Pages laid out whole: all of them once finished.
    int ReadyPages() const;
    // The layout so far; PageCount is set when it is finished.
    const std::shared_ptr<TListPageLayout>& Layout() const { return fLayout; }

private:
    struct TRun;
    std::shared_ptr<const TListTable> fTable;
    std::shared_ptr<TListPageLayout> fLayout;
    std::unique_ptr<TRun> fRun;
};

// Lays aTable out straight into a PDF on aDevice, without keeping a page document: the pages
// GeneratePrintPreview would make (the PDF export outside print preview). aResult says whether the
// PDF was written; a cancelled font question gives NothingToPrint and no pages.
TListPageLayout WriteListPdf(const TListTable& aTable, const TListPageOptions& aOptions,
    const TListPageSetup& aSetup, QIODevice& aDevice, TPageOutputResult& aResult,
    const TFontTooBigQuestion& aAskFontTooBig = AskFontTooBig);
// The same into aFileName, written whole or not at all (an older file stays).
TListPageLayout WriteListPdf(const TListTable& aTable, const TListPageOptions& aOptions,
    const TListPageSetup& aSetup, const QString& aFileName, TPageOutputResult& aResult,
    const TFontTooBigQuestion& aAskFontTooBig = AskFontTooBig);

// The pieces of the layout, for the window's table and for tests.

// aSource at its point size in page units (its family mapped as PageFonts.h does), so it keeps its
// printed size.
QFont AssignFont(const QFont& aSource);
// The height of a line: the font's height plus its internal leading (counted twice) and external
// leading.
int ListLineHeight(const QFont& aFont);
// The width of every column: the widest of its title (bold) and of its cells in data and total rows
// (bold when marked); other rows are not measured.
std::vector<int> CalculateWidths(const TListTable& aTable, const QFont& aListFont);
// The sum of aWidths and the spacing between the columns.
int WidthOfAllColumns(const std::vector<int>& aWidths, int aColumnSpacing);

// The date and time as the header and the HTML export show them: the short date and the long time of
// aLocale (without a time zone).
QString ListDateTimeText(const QDateTime& aNow, const QLocale& aLocale);

// Stores the font size the window asks for (0 stands for 8) as the size of the settings' ListsFont,
// replacing the settings when it differs. GUI thread.
void StoreListsFontSize(int aFontSizeField);
