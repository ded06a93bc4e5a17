// The course import wizard opened offscreen on a competition database.
#include "core/db/FirebirdDBHelper.h"
#include "entries/ui/ImportCourses.h"
#include "entries/ui/StageSpinBox.h"
#include "support/ChildWindowSteps.h"
#include "support/MessageCapture.h"
#include "support/ScopedCharacterLocale.h"
#include "support/TempCompetitionDatabase.h"
#include "support/TestPrinters.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

class ImportCoursesWizard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Seeds a three-stage competition with one course, Old (ID 1), in stage 2, which class H21
        // takes as its stage-2 course through CourseID2; D21 has no course. The course ID
        // generator is set past that hand-written ID 1.
        for (const char* sql : {
                 "set generator QRVCOURSE_ID_GEN to 100",
                 "insert into qrvCompetition (ID, CompetitionName, NumberOfStages, Set_CoursesType, "
                 "DBVersion) "
                 "values (1, 'Spring', 3, 0, 406)",
                 "insert into qrvCourse (ID, CourseName, Stage, Control1) values (1, 'Old', 2, '31')",
                 "insert into qrvCategory (ID, CategoryName, CourseID2) values (1, 'H21', 1)",
                 "insert into qrvCategory (ID, CategoryName) values (2, 'D21')",
             })
            fDb.Exec(QString::fromUtf8(sql));
    }

    // Writes the bytes unchanged into the fixture's temporary folder and returns the full path. A
    // failed open is only an EXPECT, so the test goes on with a path that may not hold the bytes.
    QString WriteFile(const QString& aName, const QByteArray& aBytes)
    {
        const QString name = fDir.filePath(aName);
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aBytes);
        return name;
    }

    // The wizard for stage 2, shown, past its first page on an OCAD 8 export.
    void ReadOcad8File(TImportCoursesForm& aForm, const QString& aFileName)
    {
        aForm.show();
        aForm.FileNameButtonEdit->setText(aFileName);
        aForm.OcadVersion8Radio->setChecked(true);
        aForm.NextButton->click();
        // An ASSERT in a void helper returns only from the helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE. The captured errors are streamed so a refused file shows why.
        ASSERT_EQ(aForm.Pages->currentIndex(), 1) << fMessages.Errors.join('\n').toStdString();
    }

    TempCompetitionDatabase fDb;
    // Declared after fDb so that member order builds the database first and fManager opens its
    // existing file.
    TFirebirdManager fManager { fDb.FileName() };
    QTemporaryDir fDir;
    TMessageCapture fMessages;
};

} // namespace

TEST_F(ImportCoursesWizard, ThroughBothPagesTheCoursesAreStored)
{
    // Four OCAD 8 lines for stage 2. H21 gets course A. D21 and H35 both name Loop, but with
    // controls 41 and 42, so Loop has two variations. H50's control 3a is not a number, so its
    // line is listed under errors and not imported.
    const QString file = WriteFile("courses.txt",
        "H21;A;0;4.250;120;S1;0.1;31;0.1;32;0.1;F1\r\n"
        "D21;Loop;0;3.100;80;S1;0.1;41;0.1;F1\r\n"
        "H35;Loop;0;3.200;80;S1;0.1;42;0.1;F1\r\n"
        "H50;B;0;2.000;50;S1;0.2;3a;0.1;F1\r\n");
    // As the checks below show, the stage box starts on the last argument, 2.
    TImportCoursesForm form(fManager, 3, 0, 2);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), "Import courses");
    EXPECT_TRUE(AllVisibleInWindow(form, form.FileNameButtonEdit, form.StageSpin, form.NextButton));
    EXPECT_EQ(form.StageSpin->value(), 2);
    EXPECT_TRUE(form.IofXmlRadio->isChecked());
    EXPECT_TRUE(form.DeleteOldCoursesRadio->isChecked());
    EXPECT_TRUE(form.AutoLinkClassesAndCoursesCheck->isChecked());
    EXPECT_FALSE(form.BackButton->isEnabled());

    // Typed key by key as a user would, unlike the setText used by the helper and the other tests.
    QTest::keyClicks(form.FileNameButtonEdit, file);
    form.OcadVersion8Radio->setChecked(true);
    form.NextButton->click();
    ASSERT_EQ(form.Pages->currentIndex(), 1);
    EXPECT_EQ(form.NextButton->text(), "Finish");
    const QString preview = form.PreviewRichEdit->toPlainText();
    // Old is listed for deletion because DeleteOldCoursesRadio is checked by default.
    for (const char* text :
        { "Courses to be deleted\nOld\n", "Courses to be added\nA\nLoop (Variations: 2)\n",
            "Classes to be linked with courses (Class-->Course)\nH21\t-->\tA\n",
            "Lines with errors\nH50;B;0;2.000;50;S1;0.2;3a;0.1;F1" })
        EXPECT_TRUE(preview.contains(QString::fromUtf8(text))) << text << "\n" << preview.toStdString();
    // Headings of what goes or fails are red; the preview takes no caret.
    const auto format = [](const QTextBlock& aBlock) { return aBlock.begin().fragment().charFormat(); };
    // The first block is the red, bold "to be deleted" heading; the next block, the course Old,
    // must be plain black.
    const QTextBlock first = form.PreviewRichEdit->document()->firstBlock();
    EXPECT_EQ(first.text(), "Courses to be deleted");
    EXPECT_EQ(format(first).foreground().color(), QColor(Qt::red));
    EXPECT_TRUE(format(first).font().bold());
    EXPECT_EQ(format(first.next()).foreground().color(), QColor(Qt::black));
    EXPECT_FALSE(format(first.next()).font().bold());
    EXPECT_EQ(form.PreviewRichEdit->textInteractionFlags(), Qt::NoTextInteraction);
    // Grabbing renders the offscreen form, so painting the styled preview is exercised too.
    const QImage picture = form.grab().toImage();
    EXPECT_FALSE(picture.isNull());

    // Back and on again reads the file anew.
    form.BackButton->click();
    EXPECT_EQ(form.Pages->currentIndex(), 0);
    EXPECT_EQ(form.NextButton->text(), "Next >");
    // Next from page 0 reads the file again, and the preview must again pass to page 1.
    form.NextButton->click();
    ASSERT_EQ(form.Pages->currentIndex(), 1);

    // On page 1 the Next button reads Finish, so this click stores the import and closes the
    // dialog.
    form.NextButton->click();
    EXPECT_EQ(fMessages.Others, QStringList({ "Courses succesfully imported." }));
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    // Course A plus Loop's two variations make three stage-2 rows. Old (ID 1) is gone, since
    // deleting old courses was left on.
    EXPECT_EQ(fDb.Scalar("select count(*) from qrvCourse where Stage=2"), Variant(3));
    EXPECT_EQ(fDb.Scalar("select count(*) from qrvCourse where ID=1"), Variant(0));
    // Auto-linking was on, so H21's stage-2 link now points at the new A instead of Old.
    EXPECT_EQ(fDb.Scalar(
                  "select CourseName from qrvCourse where ID=(select CourseID2 from qrvCategory where ID=1)"),
        Variant("A"));
    // Loop's two variations are tied together by one course group of the same name in stage 2.
    EXPECT_EQ(
        fDb.Scalar("select count(*) from qrvCourseGroup where Stage=2 and GroupName='Loop'"), Variant(1));
}

TEST_F(ImportCoursesWizard, ReadingErrorsKeepPageOne)
{
    const QString notXml = WriteFile("courses.xml", "H21;A;0;4.250;120;S1;0.1;31;0.1;F1\n");
    // The header declares UTF-8 but the course name holds a byte that is not valid UTF-8, so the
    // read must fail instead of guessing an encoding.
    const QString latin1 = WriteFile("latin1.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CourseData><Course><CourseName>L\xe5ng bana"
        "</CourseName><CourseVariation><CourseControl><Sequence>1</Sequence><ControlCode>31</ControlCode>"
        "</CourseControl></CourseVariation></Course></CourseData>\n");
    const QString iof30 = WriteFile("iof30.xml",
        R"(<?xml version="1.0"?><CourseData iofVersion="3.0"><RaceCourseData><Course><Name>A</Name>)"
        R"(</Course></RaceCourseData></CourseData>)");
    struct TCase
    {
        const char* Name;
        QString FileName;
        QString Message;
    };
    // Each case must leave the wizard on page 0 with exactly its one message.
    const TCase cases[] = {
        { "no file name", QString(), "Please input filename." },
        { "missing file", fDir.filePath("nothing.xml"), "File does not exist." },
        { "not XML", notXml, "Invalid format of XML file.\nLine 2: No document element found" },
        { "declared UTF-8, Latin-1 bytes", latin1,
            "Invalid format of XML file.\nLine 2: Text that is not UTF-8, as the file says" },
        { "IOF XML 3.0", iof30,
            "The file is an IOF XML 3.0 course file. The course import reads IOF XML 2.0.3 course "
            "files, so nothing can be imported." },
    };
    TImportCoursesForm form(fManager, 3, 0, 1);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (const TCase& test : cases) {
        // Cleared per case so each case's message is compared alone.
        fMessages.Errors.clear();
        form.FileNameButtonEdit->setText(test.FileName);
        form.NextButton->click();
        EXPECT_EQ(form.Pages->currentIndex(), 0) << test.Name;
        EXPECT_EQ(fMessages.Errors, QStringList({ test.Message })) << test.Name;
    }
    // No failed read stores anything: only the seeded Old remains.
    EXPECT_EQ(fDb.Scalar("select count(*) from qrvCourse"), Variant(1));
}

// A course name longer than a course row holds fails the store: the stage keeps its courses and
// links, and the wizard says so as it closes.
TEST_F(ImportCoursesWizard, AFailedFinishStoresNothingAndSaysSo)
{
    // The first line is valid, so its course A must be undone together with the failing second
    // line.
    const QString file = WriteFile("courses.txt",
        "H21;A;0;4.250;120;S1;0.1;31;0.1;F1\r\n"
        "D21;A course name far longer than forty characters;0;3;80;S1;0.1;41;0.1;F1\r\n");
    TImportCoursesForm form(fManager, 3, 0, 2);
    ASSERT_NO_FATAL_FAILURE(ReadOcad8File(form, file));
    form.NextButton->click();
    EXPECT_EQ(
        fMessages.Others, QStringList({ "Error occured while importing courses. Nothing was imported." }));
    // The failure reaches the user through the closing message, not as an error dialog.
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join('\n').toStdString();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());
    // The Firebird list() aggregate joins every course name, so the result shows Old is the only
    // row left.
    EXPECT_EQ(fDb.Scalar("select list(CourseName) from qrvCourse"), Variant("Old"));
    EXPECT_EQ(fDb.Scalar("select CourseID2 from qrvCategory where ID=1"), Variant(1));
}

// An OCAD export of a Russian event, in Windows-1251, read by a user whose locale is Russian.
TEST_F(ImportCoursesWizard, OcadFileIsReadInTheCodePageOfTheUsersLocale)
{
    // Changes the character locale for this scope only and restores it when the object is
    // destroyed.
    const TScopedCharacterLocale russian("ru_RU.UTF-8");
    // Each line starts with an empty class field, so the preview lists courses only; the two names
    // must come out as the Cyrillic text checked below.
    const QString file = WriteFile("courses.txt",
        ";\xC6\x31\x32;1;4.250;120;S1;0.1;31;0.1;F1\r\n"
        ";\xCC\x31\x32;1;3.100;80;S1;0.1;41;0.1;F1\r\n");
    TImportCoursesForm form(fManager, 3, 0, 2);
    ASSERT_NO_FATAL_FAILURE(ReadOcad8File(form, file));
    EXPECT_TRUE(
        form.PreviewRichEdit->toPlainText().contains(QString::fromUtf8("Courses to be added\nЖ12\nМ12\n")))
        << form.PreviewRichEdit->toPlainText().toStdString();
}

TEST_F(ImportCoursesWizard, OneStageAndColourCodedEventHideTheirBoxes)
{
    // With one stage the stage box is hidden and held at 1, though 5 is asked for.
    TImportCoursesForm oneStage(fManager, 1, 2, 5);
    oneStage.show();
    EXPECT_EQ(oneStage.StageSpin->value(), 1);
    EXPECT_FALSE(oneStage.StageSpin->isVisible());
    EXPECT_TRUE(oneStage.AutoLinkClassesAndCoursesCheck->isVisible());

    TImportCoursesForm colourCoded(fManager, 3, 1, 7);
    colourCoded.show();
    EXPECT_EQ(colourCoded.StageSpin->value(), 3);
    EXPECT_TRUE(colourCoded.StageSpin->isVisible());
    EXPECT_FALSE(colourCoded.AutoLinkClassesAndCoursesCheck->isVisible());
    // Options() itself reports no auto-linking for this event, not merely a hidden box.
    EXPECT_FALSE(colourCoded.Options().AutoLinkClassesAndCourses);
}
