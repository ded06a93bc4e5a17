// Course and entry files read where the C library lacks the code page they are read in: good text
// in that page (Š, ơ, €, –, „) cannot be read, and the message says that the page is missing rather
// than blame the file. The checks run in a process of their own, started without the page.
#include "core/base/WindowsCodePages.h"
#include "core/db/FirebirdDBHelper.h"
#include "entries/CourseFileReader.h"
#include "entries/EntryImport.h"
#include "support/ScopedCharacterLocale.h"
#include "support/TempCompetitionDatabase.h"
#include "support/TestPrinters.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Set in the process that runs the checks, whose C library lacks Windows-1258.
constexpr const char* WithoutWindows1258 = "QUORVA_TEST_WITHOUT_CP1258";

// Runs this test again in a process whose C library lacks Windows-1258, as a system without that
// page would; fails with its output when it fails. glibc reads where its conversions are once per process, at
// the first conversion (its start already makes one for the locale), from the folders of GCONV_PATH
// before its own; a conversion listed there whose module cannot be loaded takes the place of the
// real one.
void RunWithoutWindows1258()
{
    QTemporaryDir folder;
    QFile modules(folder.filePath(QStringLiteral("gconv-modules")));
    ASSERT_TRUE(modules.open(QIODevice::WriteOnly));
    modules.write("module CP1258// INTERNAL NO-SUCH-MODULE 0\n"
                  "module INTERNAL CP1258// NO-SUCH-MODULE 0\n");
    modules.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GCONV_PATH"), folder.path());
    environment.insert(QString::fromLatin1(WithoutWindows1258), QStringLiteral("1"));
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    run.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=%1.%2")
                .arg(QString::fromLatin1(test->test_suite_name()), QString::fromLatin1(test->name())) });
    const bool finished = run.waitForFinished(240000); // the bound only ends a run that hangs
    const std::string output = run.readAll().toStdString();
    ASSERT_TRUE(finished) << output;
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(run.exitCode(), 0) << output;
}

// "Šơn – „Ana“" in Windows-1258.
constexpr const char* Name1258 = "\x8A\xF5n \x96 \x84"
                                 "Ana\x93";

} // namespace

TEST(MissingCodePage, FilesInItAreRefusedWithThatReason)
{
    if (!qEnvironmentVariableIsSet(WithoutWindows1258)) {
        RunWithoutWindows1258();
        return;
    }
    ASSERT_FALSE(WindowsCodePageAvailable(TWindowsCodePage::Windows1258));
    EXPECT_TRUE(WindowsCodePageAvailable(TWindowsCodePage::Windows1252));
    // No byte above ASCII is guessed.
    EXPECT_EQ(DecodeWindowsCodePage("Ph\xF5", TWindowsCodePage::Windows1258), QString::fromUtf8("Ph\uFFFD"));

    const QByteArray name(Name1258);
    const QByteArray xml = "<CourseData><Course><CourseName>" + name + "</CourseName><CourseVariation>"
        + "<CourseControl><Sequence>1</Sequence><ControlCode>31</ControlCode></CourseControl>"
        + "</CourseVariation></Course></CourseData>\n";
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        TCourseFileFormat Format;
        TWindowsCodePage CodePage; // the system's
    };
    const TCase cases[] = {
        { "OCAD", ";" + name + ";1;1;0;S1;0.1;31;0.1;F1\n", TCourseFileFormat::Ocad8,
            TWindowsCodePage::Windows1258 },
        { "IOF XML, undeclared", xml, TCourseFileFormat::IofXml, TWindowsCodePage::Windows1258 },
        { "IOF XML, declared", "<?xml version=\"1.0\" encoding=\"windows-1258\"?>\n" + xml,
            TCourseFileFormat::IofXml, TWindowsCodePage::Windows1252 },
    };
    QTemporaryDir folder;
    for (const TCase& test : cases) {
        const QString fileName = folder.filePath(QString::fromLatin1(test.Name));
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(test.Bytes);
        file.close();
        const TCourseReadResult result = ReadCourseFile(fileName, test.Format, test.CodePage);
        EXPECT_EQ(result.Error,
            QStringLiteral("The file is not UTF-8, and the code page Windows-1258 is not available on this "
                           "computer. Nothing was read."))
            << test.Name;
        EXPECT_TRUE(result.Data.Courses.empty()) << test.Name;
    }

    // An entry file of a Vietnamese user, whose system's page is Windows-1258.
    const TScopedCharacterLocale vietnamese("vi_VN.UTF-8");
    TempCompetitionDatabase database;
    const TEntryImportResult result = ImportEntries(*CompetitionDatabase,
        "Ana;Novak;Slovenia;SLO;OK Azimut;AZI;H21;;;;1;1\n" + name + ";Nguyen;;;;;H21;;;;1;1\n", {});
    EXPECT_EQ(result.Status, TEntryImportResult::TStatus::Failed);
    EXPECT_EQ(result.Message,
        QStringLiteral("The file is not UTF-8, and the code page Windows-1258 is not available on this "
                       "computer. Nothing was imported."));
    EXPECT_EQ(database.Scalar(QStringLiteral("select count(*) from qrvCompetitor")), Variant(0));
}
