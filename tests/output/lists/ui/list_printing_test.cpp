// The lists' print, preview and PDF commands offscreen, on the page preview with a lists printer
// that writes PDF files, read back with pdfinfo and pdftotext.
#include "core/base/Globals.h"
#include "output/lists/ui/ListPrinting.h"
#include "output/pages/ui/PagePreview.h"
#include "support/FileSizeLimit.h"
#include "support/MessageCapture.h"
#include "support/PdfTools.h"
#include "support/QuestionAnswerer.h"
#include "support/TestPrinters.h"
#include "support/WidgetChecks.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs pdftotext on one page only, since -f and -l both take aPage; -layout keeps the columns on
// their lines, and "-" sends the text to standard output, which RunTool's result passes back.
QString PdfPageText(const QString& aFile, int aPage)
{
    return RunTool(QStringLiteral("pdftotext"),
        { QStringLiteral("-f"), QString::number(aPage), QStringLiteral("-l"), QString::number(aPage),
            QStringLiteral("-layout"), aFile, QStringLiteral("-") });
}

// A start list of aRows competitors "Runner n" in one class.
TListTable StartList(int aRows, const QString& aLongText = QString())
{
    // Builds one class-title row followed by aRows data rows. The start minute is i % 60 padded to
    // two digits, so row 7 gets "10:07:00" and row 65 gets "10:05:00". aLongText is appended to
    // every name to widen the name column.
    TListTable table;
    table.Title = QStringLiteral("Start list - Stage 2 - Forest");
    table.CompetitionName = QStringLiteral("Fjord Cup");
    table.Stage = 2;
    for (const char* title : { "No", "Name", "Start" }) {
        TListColumn column;
        column.Title = QString::fromLatin1(title);
        table.Columns.push_back(column);
    }
    // The title row comes first, so data row n sits at index n of Rows; TableOfPages relies on
    // this.
    table.AddRow(lrkClassTitle).Title = QStringLiteral("H21");
    for (int i = 1; i <= aRows; ++i) {
        TListRow& row = table.AddRow(lrkData, i);
        table.SetCell(row, 0, { QString::number(i) });
        table.SetCell(row, 1, { QStringLiteral("Runner %1%2").arg(i).arg(aLongText) });
        table.SetCell(row, 2, { QStringLiteral("10:%1:00").arg(i % 60, 2, 10, QLatin1Char('0')) });
    }
    return table;
}

class ListPrinting : public ::testing::Test
{
protected:
    // Settings are installed before anything reads them. The printer writes A4 portrait PDF into
    // the temporary folder, so each print replaces the same file.
    ListPrinting()
    {
        SetProgramSettings(std::make_shared<TSettings>());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setOutputFileName(PrintFile());
        preview.SetPrinter(&printer);
        preview.resize(800, 600);
    }
    // Clears the settings so no later test starts from this test's settings.
    ~ListPrinting() override { SetProgramSettings(nullptr); }

    QString PrintFile() const { return folder.filePath(QStringLiteral("printed.pdf")); }

    // A table of exactly aPages pages: its last row is the first of the last page.
    TListTable TableOfPages(int aPages)
    {
        // Counts the probe's rows on pages before aPages; index 0 is the title row. If pages 1 to
        // 4 hold rows 0 to 239, then first is 240, and StartList(240) has 241 rows whose last one
        // opens page 5.
        const TListTable probe = StartList(500);
        const TListPageLayout layout = GeneratePrintPreview(probe, Options(), TListPageSetup());
        std::size_t first = 0;
        while (first < layout.Rows.size() && layout.Rows[first].Page < aPages)
            ++first;
        return StartList(int(first));
    }

    static TListPageOptions Options()
    {
        TListPageOptions options;
        // A fixed clock and the UK locale make the footer's date and time the same on every run,
        // as PdfHoldsTheLaidOutPagesWithTheirTexts checks.
        options.Now = [] { return QDateTime(QDate(2026, 6, 14), QTime(9, 30)); };
        options.Locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
        return options;
    }

    QTemporaryDir folder;
    QPrinter printer;
    TPagePreview preview;
    TListTable table;
    // table and options are declared before commands, so they exist when its lambdas capture this.
    TListPageOptions options = Options();
    // The lambdas read table and options at each call, so a test that assigns either one changes
    // what the next command uses.
    TListPrintCommands commands { preview, [this] { return &table; }, [this] { return options; } };
    // Answers the commands' questions with Yes unless a test sets Answers; Questions records each
    // question asked.
    TQuestionAnswerer answers { TModalResult::mrYes };
    TMessageCapture messages;
};

TEST_F(ListPrinting, CurrentPageThenEveryPageAndNothingAfterACancelledLayout)
{
    table = TableOfPages(5);
    commands.SetPrintPreviewMode(true);
    ASSERT_TRUE(commands.LayOutAndZoomToFit());
    // The layout runs in steps, so the page count is read only after it finishes.
    QTRY_VERIFY_WITH_TIMEOUT(!commands.LayingOut(), 60000);
    ASSERT_EQ(preview.State().PageCount(), 5);
    EXPECT_EQ(preview.Document()->Title, "Quorva");
    preview.NextPage();
    preview.NextPage();
    ASSERT_EQ(preview.State().Page(), 3);

    // Only the current page is written, and its footer still reads "Page 3", so the page keeps its
    // own number rather than being renumbered from 1.
    ASSERT_TRUE(commands.PrintCurrentPage());
    EXPECT_EQ(PdfPages(PrintFile()), 1);
    EXPECT_TRUE(PdfPageText(PrintFile(), 1).contains(QStringLiteral("Page 3")));
    // Overwrites the same PrintFile with all five pages.
    ASSERT_TRUE(commands.Print());
    EXPECT_EQ(PdfPages(PrintFile()), 5);
    // The PDF of the preview holds the pages shown.
    ASSERT_TRUE(commands.ExportPdf(folder.filePath(QStringLiteral("shown"))));
    EXPECT_EQ(PdfPages(folder.filePath(QStringLiteral("shown.pdf"))), 5);

    // The page on screen is drawn.
    const QImage shown = preview.PageView()->grab().toImage();
    EXPECT_TRUE(IsNotBlank(shown));

    // A list too wide, and the question cancelled: no pages, so nothing is printed.
    QFile::remove(PrintFile());
    // 300 extra characters make the list too wide for the page, so the layout asks whether to go
    // on.
    table = StartList(3, QString(300, u'W'));
    answers.Answers = { TModalResult::mrCancel };
    EXPECT_FALSE(commands.LayOut());
    EXPECT_EQ(preview.State().PageCount(), 0);
    EXPECT_FALSE(commands.Print());
    EXPECT_FALSE(QFile::exists(PrintFile()));
    // Nor written as PDF outside the preview, where the question comes again.
    commands.SetPrintPreviewMode(false);
    answers.Answers = { TModalResult::mrCancel };
    EXPECT_FALSE(commands.ExportPdf(folder.filePath(QStringLiteral("wide.pdf"))));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("wide.pdf"))));
    // Exactly two questions: one from LayOut and one from the export made outside the preview.
    EXPECT_EQ(answers.Questions.size(), 2);
    EXPECT_TRUE(messages.Others.isEmpty()) << messages.Others.join(u'\n').toStdString();
    EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join(u'\n').toStdString();
}

// A long list shows its first pages at once and the rest follow between events. Commands that need
// later pages have them laid out first, so they act on the whole list; the layout works on its own
// copy of the table, and a new layout drops the steps of the old one.
TEST_F(ListPrinting, ALongListShowsItsFirstPagesWhileTheRestAreLaidOut)
{
    // 1300 rows give more than twice FirstStepPages pages, so the first step cannot finish the
    // layout.
    table = StartList(1300);
    // The synchronous layout gives the total that the stepwise one must reach.
    const int pages = GeneratePrintPreview(table, Options(), TListPageSetup()).PageCount;
    ASSERT_GT(pages, 2 * TListPrintCommands::FirstStepPages);
    commands.SetPrintPreviewMode(true);
    ASSERT_TRUE(commands.LayOut());
    ASSERT_TRUE(commands.LayingOut());
    EXPECT_EQ(preview.State().PageCount(), TListPrintCommands::FirstStepPages);
    // The trailing ellipsis marks that more pages are still to come.
    EXPECT_EQ(
        preview.StatusText(), QStringLiteral("Page 1/%1\u2026").arg(TListPrintCommands::FirstStepPages));
    EXPECT_TRUE(IsNotBlank(preview.PageView()->grab().toImage()));
    preview.LastPage();
    // Going to the last page completes the layout before the call returns.
    EXPECT_FALSE(commands.LayingOut());
    EXPECT_EQ(preview.StatusText(), QStringLiteral("Page %1/%1").arg(pages));

    // Printing while pages are still to come prints every page, each with its number.
    ASSERT_TRUE(commands.LayOut());
    ASSERT_TRUE(commands.LayingOut());
    ASSERT_TRUE(commands.Print());
    ASSERT_EQ(PdfPages(PrintFile()), pages);
    EXPECT_TRUE(PdfPageText(PrintFile(), pages).contains(QStringLiteral("Page %1").arg(pages)));
    ASSERT_TRUE(commands.LayOut());
    ASSERT_TRUE(commands.ExportPdf(folder.filePath(QStringLiteral("shown"))));
    EXPECT_EQ(PdfPages(folder.filePath(QStringLiteral("shown.pdf"))), pages);

    // Next page goes on past the pages laid out so far; the page shown stays as the rest come,
    // also when the window's table changes meanwhile.
    ASSERT_TRUE(commands.LayOut());
    // Nine NextPage calls from page 1 reach page 10, which lies past the first step's pages.
    for (int page = 1; page < 10; ++page)
        preview.NextPage();
    EXPECT_EQ(preview.State().Page(), 10);
    // The running layout works on its own copy, so this three-row table does not change its page
    // count.
    table = StartList(3);
    QTRY_VERIFY_WITH_TIMEOUT(!commands.LayingOut(), 60000);
    EXPECT_EQ(preview.State().PageCount(), pages);
    EXPECT_EQ(preview.State().Page(), 10);
    EXPECT_EQ(commands.LastLayout()->PageCount, pages);

    // A new layout while the old one runs: only its own pages.
    table = StartList(1300);
    ASSERT_TRUE(commands.LayOut());
    table = StartList(700);
    const int fewer = GeneratePrintPreview(table, Options(), TListPageSetup()).PageCount;
    ASSERT_LT(fewer, pages);
    // This layout replaces the one started for 1300 rows.
    ASSERT_TRUE(commands.LayOut());
    QTRY_VERIFY_WITH_TIMEOUT(!commands.LayingOut(), 60000);
    // Gives leftover queued steps of the replaced layout time to run, so any pages they added
    // would show up in the counts below.
    QTest::qWait(50);
    EXPECT_EQ(preview.State().PageCount(), fewer);
    EXPECT_EQ(preview.Document()->PageCount(), fewer);
    EXPECT_EQ(commands.LastLayout()->PageCount, fewer);
    EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join(u'\n').toStdString();
}

TEST_F(ListPrinting, PrintOutsideThePreviewLaysThePagesOutFirst)
{
    table = TableOfPages(2);
    commands.SetPrintPreviewMode(false);
    // Outside the preview, Print has no pages yet and lays them out first.
    ASSERT_TRUE(commands.Print());
    EXPECT_EQ(PdfPages(PrintFile()), 2);
}

TEST_F(ListPrinting, TheSettingsKeepTheAskedSizeWhenAListIsShrunk)
{
    // Sixty extra characters at font size 20 make the list too wide; the Yes answer makes the
    // layout shrink the font.
    table = StartList(3, QString(60, u'W'));
    options.FontSize = 20;
    answers.Answers = { TModalResult::mrYes };
    commands.SetPrintPreviewMode(true);
    ASSERT_TRUE(commands.LayOut());
    ASSERT_NE(commands.LastLayout(), nullptr);
    EXPECT_LT(commands.LastLayout()->FontSize, 20);
    EXPECT_EQ(CurrentSettings()->ListsFont.pointSize(), 20);
    EXPECT_EQ(answers.Questions.size(), 1);
}

TEST_F(ListPrinting, PdfHoldsTheLaidOutPagesWithTheirTexts)
{
    table = TableOfPages(3);
    // Not in print-preview mode and nothing laid out before: the export lays out itself.
    commands.SetPrintPreviewMode(false);
    const QString chosen = folder.filePath(QStringLiteral("results.txt"));
    const QString written = folder.filePath(QStringLiteral("results.pdf"));
    // The chosen ".txt" name becomes a ".pdf" file, and no ".txt" file is created.
    ASSERT_TRUE(commands.ExportPdf(chosen));
    EXPECT_FALSE(QFile::exists(chosen));
    ASSERT_EQ(PdfPages(written), 3);

    const QString second = PdfPageText(written, 2);
    EXPECT_TRUE(second.contains(QStringLiteral("Fjord Cup")));
    EXPECT_TRUE(second.contains(QStringLiteral("Start list - Stage 2 - Forest")));
    EXPECT_TRUE(second.contains(QStringLiteral("Page 2")));
    EXPECT_TRUE(second.contains(QStringLiteral("14/06/2026 09:30:00")));
    const TListPageLayout* layout = commands.LastLayout();
    ASSERT_NE(layout, nullptr);
    int onSecond = 0;
    // Title rows have no name in column 1 and are skipped.
    for (std::size_t row = 0; row < table.Rows.size(); ++row) {
        const QString name = table.Text(row, 1).value_or(QString());
        if (name.isEmpty())
            continue;
        // Word boundaries keep "Runner 1" from matching inside "Runner 12".
        const QRegularExpression exact(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(name)));
        const bool onPage = second.contains(exact);
        // A name must appear on page 2 exactly when the layout placed its row there.
        EXPECT_EQ(onPage, layout->Rows[row].Page == 2) << name.toStdString();
        onSecond += onPage ? 1 : 0;
    }
    // Guards against a pass in which page 2 holds almost none of the names.
    EXPECT_GT(onSecond, 10);
}

TEST_F(ListPrinting, APdfThatCannotBeWrittenShowsWhyAndKeepsTheOldFile)
{
    table = TableOfPages(2);
    const QString written = folder.filePath(QStringLiteral("results.pdf"));
    // Writes an old file whose content must survive the failed export.
    QFile old(written);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    {
        // The limit holds only inside this block, and the export made within it is expected to
        // fail.
        const TFileSizeLimit limit(2000);
        EXPECT_FALSE(commands.ExportPdf(written));
    }
    ASSERT_EQ(messages.Errors.size(), 1);
    EXPECT_TRUE(messages.Errors[0].startsWith(QStringLiteral("The PDF file could not be written: ")))
        << messages.Errors[0].toStdString();
    QFile kept(written);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "old");
    // One file left in the folder means the export left no partial or temporary file behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(ListPrinting, AChangedPrinterSetupLaysThePagesOutAgain)
{
    table = TableOfPages(4);
    commands.SetPrintPreviewMode(true);
    ASSERT_TRUE(commands.LayOut());
    ASSERT_EQ(preview.Document()->Orientation(), QPageLayout::Portrait);
    printer.setPageOrientation(QPageLayout::Landscape);
    // Emits the signal that a finished printer setup sends, with true as its acceptance, to
    // trigger a new layout.
    emit preview.PrinterSetupFinished(true);
    ASSERT_NE(preview.Document(), nullptr);
    EXPECT_EQ(preview.Document()->Orientation(), QPageLayout::Landscape);
    QTRY_VERIFY_WITH_TIMEOUT(!commands.LayingOut(), 60000);
    // The same rows on the shorter landscape page need more than four pages.
    EXPECT_GT(preview.State().PageCount(), 4) << "a landscape page holds fewer rows";
}

TEST(ListPrintAvailability, OnlyPrintSetupAndPdfOutsideThePreview)
{
    // Three pages, with the state on page 1 at its starting zoom.
    TPreviewState state;
    state.SetPageCount(3);
    // false means outside the preview, where only printing, printer setup and PDF export are
    // offered.
    TPreviewCommands basic = TListPrintCommands::Availability(false, state);
    EXPECT_TRUE(basic.Print && basic.PrinterSetup && basic.ExportPdf);
    EXPECT_FALSE(basic.ZoomIn || basic.ZoomOut || basic.FirstPage || basic.PreviousPage || basic.NextPage
        || basic.LastPage || basic.PrintCurrentPage);

    TPreviewCommands preview = TListPrintCommands::Availability(true, state);
    EXPECT_TRUE(preview.NextPage && preview.LastPage && preview.PrintCurrentPage && preview.ZoomIn);
    EXPECT_FALSE(preview.FirstPage || preview.PreviousPage);
    state.LastPage();
    // At 400 zoom-in turns off, and at 10 zoom-out does, so these are the ends of the zoom range.
    state.SetZoom(400);
    preview = TListPrintCommands::Availability(true, state);
    EXPECT_FALSE(preview.NextPage || preview.LastPage || preview.ZoomIn);
    EXPECT_TRUE(preview.FirstPage && preview.PreviousPage && preview.ZoomOut);
    state.SetZoom(10);
    EXPECT_FALSE(TListPrintCommands::Availability(true, state).ZoomOut);

    // Print stays available on an empty preview.
    EXPECT_TRUE(TListPrintCommands::Availability(true, TPreviewState()).Print);
}

} // namespace
