// The page preview windows offscreen on a fixture competition: the labels preview and its prints,
// the report preview, and result sheets, on printers that write PDF files.
#include "core/base/Globals.h"
#include "output/labels/LabelDesignFile.h"
#include "output/labels/ResultSheets.h"
#include "output/labels/ui/LabelsPreviewForm.h"
#include "output/labels/ui/ResultSheetPrinting.h"
#include "output/pages/ui/PagePreview.h"
#include "output/reports/UserDefinedReport.h"
#include "output/reports/ui/ClubReceipt.h"
#include "output/reports/ui/ReportPreviewForm.h"
#include "support/ChildWindowSteps.h"
#include "support/MessageCapture.h"
#include "support/PdfTools.h"
#include "support/TempCompetitionDatabase.h"
#include "support/TempUserDataFolder.h"
#include "support/WidgetChecks.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Stage 1 of H21: Jan 1:00:00, Eva 50:00, Petr 1:06:40 (Jan is second); Kim, Lee and Ola in D21
// without times.
class PagePreviewWindows : public ::testing::Test
{
protected:
    // Runs after every member is built, so the database, the message capture and the temporary
    // folder already exist when rows are added and printer files are named.
    void SetUp() override
    {
        // The three H21 rows carry times in hundredths of a second: 360000, 300000 and 400000 are
        // 3600, 3000 and 4000 seconds. That gives the 1:00:00, 50:00 and 1:06:40 above, with Eva
        // first, Jan second and Petr third.
        for (const char* row :
            {
                "insert into qrvCompetition (ID, CompetitionName, NumberOfStages, FirstStart1, DBVersion) "
                "values (1, 'Spring Cup', 1, 36000, 406)",
                "insert into qrvCategory (ID, CategoryName) values (1, 'H21')",
                "insert into qrvCategory (ID, CategoryName) values (2, 'D21')",
                "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, StartNumber, StartTime1, "
                "CompetitionTime1, FinishType1, StartFeeType, IsVacant) values (100, 'Jan', 'Novak', 1, 5, "
                "0, "
                "360000, 1, 0, 0)",
                "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, StartNumber, StartTime1, "
                "CompetitionTime1, FinishType1, StartFeeType, IsVacant) values (101, 'Eva', 'Mala', 1, 6, 0, "
                "300000, 1, 0, 0)",
                "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, StartNumber, StartTime1, "
                "CompetitionTime1, FinishType1, StartFeeType, IsVacant) values (102, 'Petr', 'Obrien', 1, 7, "
                "0, 400000, 1, 0, 0)",
            })
            db.Exec(QString::fromUtf8(row));
        // Adds four more competitors in D21 with IDs and start numbers 200 to 203 and last names
        // Runner200 to Runner203, with no times or finish type. With the three of H21 the
        // competition holds seven competitors, the count the label and report tests rely on.
        for (int i = 0; i < 4; ++i)
            db.Exec(
                QStringLiteral("insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, StartNumber, "
                               "StartFeeType, IsVacant) values (%1, 'Extra', 'Runner%1', 2, %1, 0, 0)")
                    .arg(200 + i));
        // Each printer writes a PDF of its own name in the temporary folder, so a test can tell
        // from which file exists which printer a job went to.
        LabelsPrinter.setOutputFormat(QPrinter::PdfFormat);
        LabelsPrinter.setOutputFileName(File(QStringLiteral("labels.pdf")));
        ResultSheetsPrinter.setOutputFormat(QPrinter::PdfFormat);
        ResultSheetsPrinter.setOutputFileName(File(QStringLiteral("sheets.pdf")));
    }

    // Full path of a name inside the temporary folder, which is removed along with the fixture.
    QString File(const QString& aName) const { return QDir(Folder.path()).filePath(aName); }

    // Seven labels on a 3 x 2 sheet: two pages.
    static std::unique_ptr<TLabelDesign> SheetDesign(TLabelsPreviewOpenType aOpenType)
    {
        // The open type decides whether the form previews, prints or exports the design. The
        // single box shows only the competitor's last name, so each printed label carries exactly
        // one word.
        auto design = std::make_unique<TLabelDesign>();
        design->FileName = QStringLiteral("Sheet");
        design->OpenType = aOpenType;
        design->Columns = 3;
        design->Rows = 2;
        design->LabelWidth = 6000;
        design->LabelHeight = 4000;
        design->LabelBorder = npsSolid;
        TLabelBox& name = design->AddBox();
        name.BoxType = lbtSimpleExpression;
        name.SimpleExpressionBoxDataType = dtCompetitorLastName;
        name.Width = 5000;
        name.Height = 800;
        name.Font.Name = QStringLiteral("Arial");
        name.Font.Size = 12;
        return design;
    }

    // A missing action counts as disabled, so a check never dereferences null.
    static bool Enabled(QAction* aAction) { return aAction && aAction->isEnabled(); }

    // Members are built in this order and destroyed in reverse, so the printers go before the
    // folder that holds their files.
    TempUserDataFolder UserData;
    TempCompetitionDatabase db;
    // Collects the messages the code under test would show, as errors and as other notices; the
    // counts add up over a whole test, not per step.
    TMessageCapture Messages;
    QTemporaryDir Folder;
    QPrinter LabelsPrinter { QPrinter::ScreenResolution };
    QPrinter ResultSheetsPrinter { QPrinter::ScreenResolution };
};

} // namespace

TEST_F(PagePreviewWindows, LabelsPreviewPagesZoomsAndPrintsOnTheLabelsPrinter)
{
    const auto design = SheetDesign(olptPreview);
    TLabelsPreviewForm form(LabelsPrinter, ResultSheetsPrinter);
    form.SetLabelDesign(design.get());
    form.show();
    TPagePreview& preview = form.Preview();
    // Shown offscreen, the page view and the print, next-page and close commands must still lie
    // inside the window's area.
    EXPECT_TRUE(AllVisibleInWindow(
        form, preview.PageView(), preview.PrintAction(), preview.NextPageAction(), preview.CloseAction()));
    // The full preview starts after a moment, on a worker; the commands are off meanwhile.
    EXPECT_FALSE(Enabled(preview.PrintAction()));
    EXPECT_TRUE(Enabled(preview.CloseAction()));
    // Waits up to 30 seconds for the worker to hand over the laid-out document and for drawing to
    // end; only then are the page count and the command states final.
    QTRY_VERIFY_WITH_TIMEOUT(preview.Document() != nullptr && !form.IsDrawing(), 30000);
    // Six labels fill page 1 at 3 by 2, and the seventh competitor spills onto page 2.
    ASSERT_EQ(preview.Document()->PageCount(), 2);
    EXPECT_EQ(preview.StatusText(), QStringLiteral("Page 1/2"));
    // On the first of two pages only the forward moves are enabled.
    EXPECT_TRUE(Enabled(preview.NextPageAction()) && Enabled(preview.LastPageAction()));
    EXPECT_FALSE(Enabled(preview.PreviousPageAction()) || Enabled(preview.FirstPageAction()));
    // Kept so that its width can be compared with the page view after zooming in.
    const QImage first = preview.PageView()->grab().toImage();
    EXPECT_TRUE(IsNotBlank(first));

    preview.NextPageAction()->trigger();
    EXPECT_EQ(preview.StatusText(), QStringLiteral("Page 2/2"));
    EXPECT_FALSE(Enabled(preview.NextPageAction()));
    EXPECT_TRUE(Enabled(preview.PreviousPageAction()));
    // Zoom in multiplies by 1.5 and rounds to nearest with lrint. For example 100 becomes 150, and
    // 75 gives 112.5, which lrint's default rounding turns into 112.
    const int zoom = preview.State().Zoom();
    preview.ZoomInAction()->trigger();
    EXPECT_EQ(preview.State().Zoom(), int(std::lrint(zoom * 1.5)));
    EXPECT_GT(preview.PageView()->grab().width(), first.width());
    EXPECT_TRUE(IsNotBlank(form.grab().toImage()));

    // The page shown, then every page again: the range of the first print does not stay.
    preview.PrintCurrentPageAction()->trigger();
    // The current page is page 2 after the move, so printing it alone gives a one-page file.
    EXPECT_EQ(PdfPages(File(QStringLiteral("labels.pdf"))), 1);
    // Page 2 holds the seventh label alone.
    const QString printed
        = RunTool(QStringLiteral("pdftotext"), { File(QStringLiteral("labels.pdf")), QStringLiteral("-") });
    // Counts runs of letters that start at a word boundary. A name such as Runner203 gives one
    // run, so exactly one run means page 2 holds a single label.
    EXPECT_EQ(printed.count(QRegularExpression(QStringLiteral("\\b[A-Za-z]+"))), 1) << printed.toStdString();
    // Prints again over labels.pdf, now with every page. Two pages show that the one-page range of
    // the print before was not kept.
    preview.PrintAction()->trigger();
    EXPECT_EQ(PdfPages(File(QStringLiteral("labels.pdf"))), 2);
    // No step writes sheets.pdf, so -1 is expected there, which shows the result sheets printer
    // took no part.
    EXPECT_EQ(PdfPages(File(QStringLiteral("sheets.pdf"))), -1);

    // The PDF export writes the file it is given.
    EXPECT_TRUE(preview.ExportPdf(File(QStringLiteral("export.pdf"))));
    // The export writes both pages to the path it was given, not to the labels printer's file.
    EXPECT_EQ(PdfPages(File(QStringLiteral("export.pdf"))), 2);
    // On failure the collected errors are printed, one per line.
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
    form.close();
}

TEST_F(PagePreviewWindows, PrintsAndExportsInPlaceSayWhatWentWrong)
{
    // Print: on the labels printer, all pages.
    {
        // The form is never shown, so ExportAsPDFOrPrint runs the job directly, by the design's
        // open type, without a preview.
        TLabelsPreviewForm form(LabelsPrinter, ResultSheetsPrinter);
        const auto design = SheetDesign(olptPrint);
        form.SetLabelDesign(design.get());
        // With olptPrint the job goes to LabelsPrinter with all pages, so labels.pdf gets two.
        EXPECT_TRUE(form.ExportAsPDFOrPrint());
        EXPECT_EQ(PdfPages(File(QStringLiteral("labels.pdf"))), 2);
    }
    // PDF export: landscape pages of the design's paper.
    {
        TLabelsPreviewForm form(LabelsPrinter, ResultSheetsPrinter);
        auto design = SheetDesign(olptExportPDF);
        design->Orientation = lpoLandscape;
        form.SetLabelDesign(design.get());
        // The export target is the form's own PdfFileName rather than either printer's file.
        form.PdfFileName = File(QStringLiteral("landscape.pdf"));
        EXPECT_TRUE(form.ExportAsPDFOrPrint());
        const QString info = RunTool(QStringLiteral("pdfinfo"), { form.PdfFileName });
        // pdfinfo gives the page size in points. 842 x 595 is A4 with width and height swapped, so
        // the width exceeding the height proves the landscape turn.
        EXPECT_TRUE(info.contains(QStringLiteral("842 x 595"))) << info.toStdString();
    }
    // No label passes the condition: no job, and a word why.
    {
        TLabelsPreviewForm form(LabelsPrinter, ResultSheetsPrinter);
        auto design = SheetDesign(olptPrint);
        // Every competitor ID in the fixture is 100 to 102 or 200 to 203. The condition "ID
        // greater than 1000" therefore lets none through.
        design->ConditionOperand1 = dtCompetitorDatabaseID;
        design->ConditionOperator = opGreaterThan;
        design->ConditionOperand2 = QStringLiteral("1000");
        form.SetLabelDesign(design.get());
        // A fresh file name, so that its absence afterwards proves no print job was started.
        LabelsPrinter.setOutputFileName(File(QStringLiteral("empty.pdf")));
        EXPECT_FALSE(form.ExportAsPDFOrPrint());
        EXPECT_FALSE(QFile::exists(File(QStringLiteral("empty.pdf"))));
        // The reason comes as a notice, not an error. The count of 1 holds only while the two
        // blocks before raise no notices.
        ASSERT_EQ(Messages.Others.size(), 1);
        EXPECT_TRUE(Messages.Others[0].startsWith(QStringLiteral("There are no labels to print")));
    }
    // A printer that cannot write: the cause is shown.
    {
        TLabelsPreviewForm form(LabelsPrinter, ResultSheetsPrinter);
        const auto design = SheetDesign(olptPrint);
        form.SetLabelDesign(design.get());
        // This folder does not exist inside the temporary folder, so the PDF cannot be created.
        LabelsPrinter.setOutputFileName(File(QStringLiteral("no/such/folder/labels.pdf")));
        EXPECT_FALSE(form.ExportAsPDFOrPrint());
        // Errors accumulate over the test; the three blocks before raised none, so this is the
        // only one.
        ASSERT_EQ(Messages.Errors.size(), 1);
        EXPECT_TRUE(Messages.Errors[0].startsWith(QStringLiteral("Printing failed: the folder of")))
            << Messages.Errors[0].toStdString();
    }
}

TEST_F(PagePreviewWindows, ResultSheetsPrintOnTheirOwnPrinterWithTheProgramsDesign)
{
    // Three competitors of H21 are given out of ID order; each gets a sheet from the program's own
    // result sheet design.
    EXPECT_TRUE(
        PrintResultSheets(ResultSheetsPrinter, nullptr, { 101, 100, 102 }, 1, ResultSheetDesignName()));
    // Printing with the program's design leaves its default design file in the labels folder.
    EXPECT_TRUE(QFile::exists(QDir(LabelsFolder()).filePath(DefaultResultSheetDesignName)));
    const QString sheets = File(QStringLiteral("sheets.pdf"));
    // One sheet, and so one page, per competitor given.
    ASSERT_EQ(PdfPages(sheets), 3);
    EXPECT_EQ(PdfPages(File(QStringLiteral("labels.pdf"))), -1);
    // Jan is second of three: his sheet gives place 2 and his time.
    bool janFound = false;
    // pdftotext with -f and -l extracts a single page, so each sheet's text is checked alone and
    // no page order is assumed.
    for (int page = 1; page <= 3; ++page) {
        const QString text = RunTool(QStringLiteral("pdftotext"),
            { QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                sheets, QStringLiteral("-") });
        if (text.contains(QStringLiteral("Jan Novak"))) {
            janFound = true;
            // Needs whitespace on both sides of the 2, so a place such as 12 or 20 would not
            // match.
            EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Place\\s+2\\s"))))
                << text.toStdString();
            // Jan's 360000 hundredths are 3600 seconds, printed as 60:00 in minutes rather than as
            // 1:00:00.
            EXPECT_TRUE(
                text.contains(QStringLiteral("Spring Cup")) && text.contains(QStringLiteral("60:00")));
        }
    }
    EXPECT_TRUE(janFound);

    // A design of club labels is refused.
    TLabelDesign clubs;
    // A default design with only its type changed to club labels, saved under the name Clubs.
    clubs.LabelsType = ltClubs;
    ASSERT_TRUE(SaveLabelDesign(clubs, QStringLiteral("Clubs")));
    // The earlier output is removed, so its absence afterwards proves that the refused job wrote
    // nothing.
    QFile::remove(sheets);
    EXPECT_FALSE(PrintResultSheets(ResultSheetsPrinter, nullptr, { 100 }, 1, QStringLiteral("Clubs")));
    EXPECT_FALSE(QFile::exists(sheets));
    // The first part of the test raised no errors, so only the refusal is counted.
    ASSERT_EQ(Messages.Errors.size(), 1);
    EXPECT_EQ(Messages.Errors[0],
        QStringLiteral("You selected wrong type of labels. Please select labels for competitors."));
}

TEST_F(PagePreviewWindows, ReportPreviewLaysOutOnAWorkerAndPrintsOnTheReportsPrinter)
{
    TUserDefinedReport report;
    report.FileName = QStringLiteral("Entries");
    // One data row of 600 with one box that shows the competitor's last name.
    TReportBand& data = report.AddBand(udrbData);
    data.Height = 600;
    TReportBox& name = data.AddBox();
    name.BoxType = udrbtAdvancedExpression;
    name.AdvancedExpression = QStringLiteral("COMPETITOR_LAST_NAME");
    name.Width = 6000;
    name.Height = 500;
    TReportBand& footer = report.AddBand(udrbEveryPageFooter);
    footer.Height = 600;
    footer.AddBox().Width = 3000; // the page number

    // The report form is given a single printer, set up here with its own output file.
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(File(QStringLiteral("report.pdf")));
    TReportPreviewForm form(printer);
    form.SetReport(&report);
    form.show();
    TPagePreview& preview = form.Preview();
    // Layout runs on a worker; waits up to 30 seconds for the document and for drawing to end.
    QTRY_VERIFY_WITH_TIMEOUT(preview.Document() != nullptr && !form.IsDrawing(), 30000);
    EXPECT_EQ(preview.Document()->PageCount(), 1);
    EXPECT_EQ(preview.StatusText(), QStringLiteral("Page 1/1"));
    // One data row per competitor of both categories, seven in all, plus the every-page footer of
    // the single page.
    EXPECT_EQ(form.PlacedBands().size(), 8u); // seven rows and the footer
    EXPECT_TRUE(IsNotBlank(preview.PageView()->grab().toImage()));

    preview.PrintAction()->trigger();
    EXPECT_EQ(PdfPages(File(QStringLiteral("report.pdf"))), 1);
    const QString text
        = RunTool(QStringLiteral("pdftotext"), { File(QStringLiteral("report.pdf")), QStringLiteral("-") });
    // Obrien is in H21 and Runner203 in D21, so rows from both categories reached the print.
    EXPECT_TRUE(text.contains(QStringLiteral("Obrien")) && text.contains(QStringLiteral("Runner203")))
        << text.toStdString();
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
    form.close();
}

TEST_F(PagePreviewWindows, AClubReceiptShowsThatClubsEntriesOnly)
{
    // Club 10 gets Jan and Petr only; Eva and the D21 runners stay without a club.
    db.Exec(QStringLiteral(
        "insert into qrvClub (ID, LongName, ShortName, StartFeeType) values (10, 'OK Brno', 'OKB', 0)"));
    db.Exec(QStringLiteral("update qrvCompetitor set ClubID = 10 where ID in (100, 102)"));
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(File(QStringLiteral("receipt.pdf")));

    // Once the receipt is laid out: print it and close the window.
    bool printed = false;
    // ShowClubReceipt runs a modal window and returns only when it closes. A timer, firing in the
    // event loop that window runs, looks every 50 ms for the active modal report preview.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* form = qobject_cast<TReportPreviewForm*>(QApplication::activeModalWidget());
        // Acts only once the window is up, its worker has finished and a document exists.
        if (!form || form->IsDrawing() || !form->Preview().Document())
            return;
        // Stopped before acting, so the print and the close happen only once.
        poll.stop();
        printed = form->Preview().Print();
        // reject closes the modal window, which lets ShowClubReceipt return.
        form->reject();
    });
    poll.start(50);
    // True is expected even though the window was closed with reject.
    EXPECT_TRUE(ShowClubReceipt(printer, nullptr, 10, 0));
    EXPECT_TRUE(printed);
    const QString text
        = RunTool(QStringLiteral("pdftotext"), { File(QStringLiteral("receipt.pdf")), QStringLiteral("-") });
    EXPECT_TRUE(text.contains(QStringLiteral("OK Brno"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Novak")) && text.contains(QStringLiteral("Obrien")));
    // Competitors outside club 10 must not appear on its receipt.
    EXPECT_FALSE(text.contains(QStringLiteral("Mala")) || text.contains(QStringLiteral("Runner")));
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
}
