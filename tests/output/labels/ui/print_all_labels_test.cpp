// The print-all tool offscreen on a small competition, printing to PDF files: one job per
// competitor, titled by club and competitor, with refusals and a failing printer.
#include "core/base/Globals.h"
#include "output/labels/LabelDesignFile.h"
#include "output/labels/Labels.h"
#include "output/labels/PrintAllLabels.h"
#include "output/labels/ui/PrintAllLabelsForm.h"
#include "output/pages/SnapshotConnection.h"
#include "support/ChildWindowSteps.h"
#include "support/MessageCapture.h"
#include "support/TempCompetitionDatabase.h"
#include "support/TempUserDataFolder.h"

#include <QDir>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs pdftotext with "-" as the output so the text arrives on stdout, and waits up to 60 seconds;
// if the tool cannot start, the read yields an empty string, so a contains check fails instead of
// crashing.
QString PdfText(const QString& aFile)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), { aFile, QStringLiteral("-") });
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Eva (club 42, ID 317), Adam (no club, 318), Karl (club 123456, ID 7), and a vacant place (400) of
// club 42.
class PrintAllLabels : public ::testing::Test
{
protected:
    // Adam has no ClubID, so his club is null, and Karl's club 123456 has more than five digits;
    // between them they exercise both edge cases of the job title.
    void SetUp() override
    {
        for (const char* row : {
                 "insert into qrvCompetition (ID, CompetitionName, NumberOfStages, DBVersion) "
                 "values (1, 'Spring Cup', 1, 406)",
                 "insert into qrvCategory (ID, CategoryName) values (1, 'H21')",
                 "insert into qrvClub (ID, LongName, ShortName) values (42, 'Alpha OK', 'A')",
                 "insert into qrvClub (ID, LongName, ShortName) values (123456, 'Omega SK', 'O')",
                 "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, ClubID, StartFeeType, "
                 "IsVacant) values (317, 'Eva', 'Berg', 1, 42, 0, 0)",
                 "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, StartFeeType, IsVacant) "
                 "values (318, 'Adam', 'Adler', 1, 0, 0)",
                 "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, ClubID, StartFeeType, "
                 "IsVacant) values (7, 'Karl', 'Carlsen', 1, 123456, 0, 0)",
                 "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, ClubID, StartFeeType, "
                 "IsVacant) values (400, 'Vacant', 'Zeta', 1, 42, 0, 1)",
             })
            db.Exec(QString::fromUtf8(row));
        Printer.setOutputFormat(QPrinter::PdfFormat);
        // This is the base name for every job: the run writes sheets_<title>.pdf beside it and
        // must leave this name on the printer afterwards.
        Printer.setOutputFileName(File(QStringLiteral("sheets.pdf")));
    }

    // Every output goes into the temporary folder, so PdfFiles sees exactly what a run wrote.
    QString File(const QString& aName) const { return QDir(Folder.path()).filePath(aName); }

    // Last names sorted by last name; a condition that no competitor passes.
    static void SaveDesign(const QString& aName, bool aPrintVacants, const QString& aExpression = {})
    {
        // The condition compares the last name with "Nobody", which no competitor passes; the
        // tests use this to show that print-all ignores the condition.
        TLabelDesign design;
        design.SortCompetitorsBy = cstLastName;
        design.PrintVacants = aPrintVacants;
        design.ConditionOperand1 = dtCompetitorLastName;
        design.ConditionOperator = opEquals;
        design.ConditionOperand2 = QStringLiteral("Nobody");
        TLabelBox& name = design.AddBox();
        // With no expression the box shows the last name; with one, for example "CLUB_LONG_NAME",
        // the box becomes an advanced expression that the refusal test expects to be rejected.
        name.BoxType = aExpression.isEmpty() ? lbtSimpleExpression : lbtAdvancedExpression;
        name.SimpleExpressionBoxDataType = dtCompetitorLastName;
        name.AdvancedExpression = aExpression;
        name.Width = 2800;
        name.Height = 800;
        ASSERT_TRUE(SaveLabelDesign(design, aName));
    }

    QStringList PdfFiles() const
    {
        // Sorted by name, so expected lists are alphabetical: "sheets_00000_..." comes before
        // "sheets_00042_...", which comes before "sheets_123456_...".
        return QDir(Folder.path()).entryList({ QStringLiteral("*.pdf") }, QDir::Files, QDir::Name);
    }

    // Selects the design by name and starts the run directly; the return value is the number of
    // jobs printed, which is 4 in the vacants run and 0 on a refusal.
    int Run(TPrintAllLabelsForm& aForm, const QString& aName)
    {
        aForm.FileNameEdit()->setText(aName);
        return aForm.PrintAll();
    }

    TempUserDataFolder UserData;
    TempCompetitionDatabase db;
    TMessageCapture Messages;
    QTemporaryDir Folder;
    QPrinter Printer { QPrinter::ScreenResolution };
};

} // namespace

// Both IDs are zero-padded to five digits, a null club becomes 00000, and a longer ID such as
// 123456 is kept whole; the PDF name drops a ".PDF" suffix regardless of case, appends "_" and the
// title, then adds ".pdf".
TEST(PrintAllJobTitle, PadsBothIDsToFiveAndNeverCuts)
{
    EXPECT_EQ(PrintAllJobTitle(Variant(42), 317), QStringLiteral("00042_00317"));
    EXPECT_EQ(PrintAllJobTitle(Variant::Null(), 317), QStringLiteral("00000_00317"));
    EXPECT_EQ(PrintAllJobTitle(Variant(123456), 7), QStringLiteral("123456_00007"));
    EXPECT_EQ(PrintAllPdfFileName(QStringLiteral("/x/sheets.PDF"), QStringLiteral("00042_00317")),
        QStringLiteral("/x/sheets_00042_00317.pdf"));
    EXPECT_EQ(PrintAllPdfFileName(QStringLiteral("/x/out"), QStringLiteral("1_2")),
        QStringLiteral("/x/out_1_2.pdf"));
}

// The expected order follows last names (Adler, Berg, Carlsen, then the vacant Zeta), not the
// titles: sorted as strings, 00042_00400 would come before 123456_00007.
TEST_F(PrintAllLabels, JobsFollowTheDesignsSortAndVacants)
{
    for (const bool vacants : { true, false }) {
        TLabelDesign design;
        design.SortCompetitorsBy = cstLastName;
        design.PrintVacants = vacants;
        const TSnapshotConnection connection(*CompetitionDatabase);
        QStringList titles;
        for (const TPrintAllJob& job : PrintAllJobs(design, *CompetitionDatabase, connection.Connection()))
            titles.append(job.Title);
        QStringList expected = { "00000_00318", "00042_00317", "123456_00007" };
        if (vacants)
            expected.append(QStringLiteral("00042_00400"));
        EXPECT_EQ(titles, expected) << vacants;
    }
}

TEST_F(PrintAllLabels, PrintsOneFilePerCompetitorIgnoringTheCondition)
{
    SaveDesign(QStringLiteral("Sheets"), false);
    TPrintAllLabelsForm form(Printer);
    form.show();
    // These are the form's defaults before any run: window title, file name "aa" and status
    // "Status".
    EXPECT_EQ(form.windowTitle(), QStringLiteral("PrintAllLabelsForm"));
    EXPECT_EQ(form.FileNameEdit()->text(), QStringLiteral("aa"));
    EXPECT_EQ(form.StatusText(), QStringLiteral("Status"));
    EXPECT_TRUE(AllVisibleInWindow(form, form.FileNameEdit(), form.StartButton()));

    form.FileNameEdit()->setText(QStringLiteral("Sheets"));
    QTest::mouseClick(form.StartButton(), Qt::LeftButton);
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'|').toStdString();
    EXPECT_EQ(form.StatusText(), QStringLiteral("Finished..."));
    // The vacant place is left out as the design says; the condition no one passes is ignored.
    EXPECT_EQ(PdfFiles(),
        QStringList({ "sheets_00000_00318.pdf", "sheets_00042_00317.pdf", "sheets_123456_00007.pdf" }));
    // Each file holds only its own competitor, so Berg's sheet contains Berg and not Adler.
    EXPECT_TRUE(PdfText(File(QStringLiteral("sheets_00042_00317.pdf"))).contains(QStringLiteral("Berg")));
    EXPECT_FALSE(PdfText(File(QStringLiteral("sheets_00042_00317.pdf"))).contains(QStringLiteral("Adler")));
    EXPECT_TRUE(PdfText(File(QStringLiteral("sheets_123456_00007.pdf"))).contains(QStringLiteral("Carlsen")));
    // The printer's own file name is put back.
    EXPECT_EQ(Printer.outputFileName(), File(QStringLiteral("sheets.pdf")));

    SaveDesign(QStringLiteral("WithVacants"), true);
    // Once vacants are allowed, the fourth job, club 42 and ID 400, is printed as well.
    EXPECT_EQ(Run(form, QStringLiteral("WithVacants")), 4);
    EXPECT_TRUE(PdfFiles().contains(QStringLiteral("sheets_00042_00400.pdf")));
}

// Each refusal returns 0, logs exactly one error, leaves the status at "Status" and writes no
// file. The four cases are a missing design, a name with path characters, an unknown identifier
// and a club-type design.
TEST_F(PrintAllLabels, RefusedDesignsPrintNothing)
{
    SaveDesign(QStringLiteral("Wrong"), true, QStringLiteral("CLUB_LONG_NAME"));
    TLabelDesign clubs;
    clubs.LabelsType = ltClubs;
    ASSERT_TRUE(SaveLabelDesign(clubs, QStringLiteral("Clubs")));
    struct TCase
    {
        const char* name;
        const char* message;
    };
    const TCase cases[] = {
        { "zz", "Labels file does not exist." },
        { "../x", "A file name must not begin with \".\" and must not contain \"/\" or \"\\\"." },
        { "Wrong", "Unknown identifier CLUB_LONG_NAME" },
        { "Clubs", "You selected wrong type of labels. Please select labels for competitors." },
    };
    TPrintAllLabelsForm form(Printer);
    for (const TCase& c : cases) {
        // Cleared for each case, so every comparison sees only that case's message.
        Messages.Errors.clear();
        EXPECT_EQ(Run(form, QString::fromUtf8(c.name)), 0) << c.name;
        EXPECT_EQ(Messages.Errors, QStringList { QString::fromUtf8(c.message) }) << c.name;
        EXPECT_EQ(form.StatusText(), QStringLiteral("Status"));
    }
    EXPECT_TRUE(PdfFiles().isEmpty());
}

TEST_F(PrintAllLabels, AJobThatCannotStartStopsTheRun)
{
    SaveDesign(QStringLiteral("Sheets"), true);
    // The folder does not exist, so the first job cannot open its file.
    Printer.setOutputFileName(File(QStringLiteral("no/such/folder/sheets.pdf")));
    TPrintAllLabelsForm form(Printer);
    EXPECT_EQ(Run(form, QStringLiteral("Sheets")), 0);
    EXPECT_EQ(Messages.Errors.size(), 1);
    // The 4 counts every job, including the vacant one this design prints. "1 failed" shows the
    // run stopped at the first failure instead of trying the other three.
    EXPECT_EQ(form.StatusText(), QStringLiteral("Stopped: 0 of 4 printed, 1 failed."));
    EXPECT_TRUE(PdfFiles().isEmpty());
}
