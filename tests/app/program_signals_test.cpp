// The program itself, started offscreen on a fixture competition in a per-user folder of its own,
// and ended by a signal as a log-out, a system shut-down, Ctrl+C or a closed terminal end it.

#include "core/base/Globals.h"
#include "core/base/ProgramFolders.h"
#include "core/base/SettingsFile.h"
#include "shell/ViewsFile.h"
#include "support/TempCompetitionDatabase.h"
#include "support/TempUserDataFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

namespace {

QString ProgramFile()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/quorva");
}

// The program's settings file (named after the program, not after this test).
QString ProgramSettingsFile()
{
    return GetUserDataFolder() + QStringLiteral("/quorva.opt");
}

class ProgramSignals : public ::testing::TestWithParam<int>
{
};

} // namespace

TEST_P(ProgramSignals, EndTheProgramAlongItsClosingWithNothingLost)
{
    TempUserDataFolder home;
    TempCompetitionDatabase competition(false);
    competition.Exec("insert into qrvCompetition (ID, CompetitionName, NumberOfStages, Set_HandlingFees, "
                     "DBVersion) values (1, 'Spring Cup', 3, 1, 406)");
    competition.Exec("insert into qrvCategory (CategoryName) values ('H21')");
    competition.Exec("insert into qrvCompetitor (LastName, CategoryID) values ('Novak', 1)");
    TSettings settings;
    settings.LastCompetitionFileName = competition.FileName();
    settings.MainFormSelectedStage = 2;
    ASSERT_TRUE(TSettingsFile(ProgramSettingsFile(), nullptr).Save(settings));

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_DATA_HOME", home.Path());
    // The sanitizers' leak check must not trip over the engine's thread-local blocks (see the tests'
    // own main).
    const QString asan = environment.value("ASAN_OPTIONS");
    environment.insert("ASAN_OPTIONS", (asan.isEmpty() ? "" : asan + ":") + "intercept_tls_get_addr=0");
    program.setProcessEnvironment(environment);
    program.start(ProgramFile(), {});
    ASSERT_TRUE(program.waitForStarted(10000)) << ProgramFile().toStdString();

    // Up once its first showing has made the folders beside the archive.
    const QString reports = GetUserDataFolder() + "/Reports";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QFileInfo(reports).isDir() || program.state() == QProcess::NotRunning; }, 60000));
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
    // What the closing writes is written anew.
    ASSERT_TRUE(QFile::remove(ProgramSettingsFile()));
    QFile::remove(ViewsFileName());

    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(::kill(program.processId(), GetParam()), 0);
    const bool ended = program.waitForFinished(30000);
    const QByteArray errors = program.readAllStandardError();
    if (!ended) {
        program.kill();
        program.waitForFinished(5000);
    }
    ASSERT_TRUE(ended) << "still running after the signal";
    std::cout << "[ PROGRAM  ] ended " << clock.elapsed() << " ms after signal " << GetParam() << "\n";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();

    TSettings written;
    ASSERT_TRUE(TSettingsFile(ProgramSettingsFile(), nullptr).Load(written));
    EXPECT_EQ(written.LastCompetitionFileName, competition.FileName());
    EXPECT_EQ(written.MainFormSelectedStage, 2);
    EXPECT_TRUE(QFile::exists(ViewsFileName()));
    QFile log(GetUserDataFolder() + "/Log.txt");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    EXPECT_TRUE(logged.contains("The program was asked to end")) << logged.toStdString();
    EXPECT_FALSE(logged.contains("ERROR")) << logged.toStdString();

    // The database was closed whole: the engine's full validation finds nothing.
    QProcess gfix;
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    gfix.start("gfix", { "-v", "-full", "-user", "SYSDBA", competition.FileName() });
    ASSERT_TRUE(gfix.waitForFinished(60000));
    const QByteArray report = gfix.readAll();
    EXPECT_EQ(gfix.exitCode(), 0) << report.toStdString();
    EXPECT_TRUE(report.trimmed().isEmpty()) << report.toStdString();
    EXPECT_EQ(competition.Scalar("select LastName from qrvCompetitor"), Variant("Novak"));
}

INSTANTIATE_TEST_SUITE_P(TerminationSignals, ProgramSignals, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
    [](const ::testing::TestParamInfo<int>& aInfo) {
        return aInfo.param == SIGTERM ? std::string("Term") : aInfo.param == SIGINT ? "Int" : "Hup";
    });
