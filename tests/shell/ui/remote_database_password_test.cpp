// The database administrator's password as an organiser meets it: given to connections at start-up
// before the last competition opens, and typed, masked, on the Remote database page of Select
// competition, opened through the main window's command.

#include "core/db/CompetitionData.h"
#include "core/db/FirebirdDBHelper.h"
#include "shell/CompetitionRow.h"
#include "shell/MainCommands.h"
#include "shell/ui/CompetitionFileCommands.h"
#include "support/MainFormFixture.h"
#include "support/ModalDialogs.h"
#include "support/TempServerCompetitionDatabase.h"
#include "support/WidgetChecks.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Runs aStep on Select competition once it is up; a dialog the step left open is cancelled, so the
// test never waits on it.
void InSelectCompetition(std::function<void(QDialog&)> aStep, bool* aDone)
{
    WhenShown<QDialog>(
        [aStep](QDialog& aDialog) {
            aStep(aDialog);
            if (aDialog.isVisible())
                aDialog.reject();
        },
        aDone);
}

// The main window with Select competition registered as the program registers it.
TMainFormSetup WithSelectCompetition()
{
    TMainFormSetup setup;
    setup.Factories.RegisterModalCommand(ModalCommand::SelectCompetition, [](TMainWindowServices& aServices) {
        return TModalOutcome { RunSelectCompetitionCommand(aServices.MainWidget())
            == TCompetitionCommandResult::Done };
    });
    return setup;
}

void InsertCompetitionRow(const QString& aDatabase, const QString& aName)
{
    TFirebirdManager manager(aDatabase);
    auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
    TCompetitionRow row = TCompetitionRow::ForNewCompetition(nullptr);
    row.CompetitionName = aName;
    row.NumberOfStages = 1;
    row.Dates[0] = QDate(2026, 9, 12);
    row.FirstStarts[0] = "10";
    row.Insert(*query);
    query->Transaction()->Commit();
}

} // namespace

using RemoteDatabasePassword = MainFormFixture;

TEST_F(RemoteDatabasePassword, ThePageOffersTheSettingMaskedAndAsksAgainWhenTheStoreDidNotGiveIt)
{
    Start(WithSelectCompetition());
    const QString secret = QStringLiteral("Adm1n-Secret");
    ChangeProgramSettings([&](TSettings& aSettings) {
        aSettings.IsLastCompetitionLocal = false;
        aSettings.DatabaseAdminPassword = secret;
    });
    bool seen = false;
    InSelectCompetition(
        [&](QDialog& aDialog) {
            EXPECT_EQ(Child<QTabWidget>(aDialog, "PageControl")->currentWidget(),
                Child<QWidget>(aDialog, "RemoteDatabaseSheet"));
            auto* password = Child<QLineEdit>(aDialog, "RemoteDatabasePassword");
            EXPECT_EQ(password->echoMode(), QLineEdit::Password);
            EXPECT_EQ(password->text(), secret);
            EXPECT_FALSE(password->displayText().contains("Adm1n"));
            QStringList labels;
            for (const QLabel* label : aDialog.findChildren<QLabel*>())
                labels << label->text();
            EXPECT_TRUE(labels.join('\n').contains("Password of the server's SYSDBA user"));
            EXPECT_TRUE(IsNotBlank(aDialog.grab().toImage()));
            Child<QPushButton>(aDialog, "CancelButton")->click();
        },
        &seen);
    Action("SelectCompetitionMenuItem")->trigger();
    EXPECT_TRUE(seen);

    // The store did not answer at start-up: the field is empty for the organiser to fill in.
    ChangeProgramSettings([](TSettings& aSettings) { aSettings.DatabaseAdminPasswordUnknown = true; });
    seen = false;
    InSelectCompetition(
        [&](QDialog& aDialog) {
            EXPECT_TRUE(Child<QLineEdit>(aDialog, "RemoteDatabasePassword")->text().isEmpty());
            aDialog.close(); // by its frame
        },
        &seen);
    Action("SelectCompetitionMenuItem")->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(CompetitionDatabase, nullptr);
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join('\n').toStdString();
}

TEST_F(RemoteDatabasePassword, ATypedPasswordOpensAServerCompetitionAndOnlyATakenOneIsKept)
{
    TempServerCompetitionDatabase server;
    if (server.Name().isEmpty())
        GTEST_SKIP() << "No Firebird test server (QUORVA_TEST_FB_SERVER is not set)";
    const QString right = DatabaseAdminPassword();
    InsertCompetitionRow(server.Name(), "Night relay");
    TMainForm& form = Start(WithSelectCompetition());
    // Connections and the setting start with a stale password: only the typed one can open it.
    const QString stale = QStringLiteral("stale-password");
    ChangeProgramSettings([&](TSettings& aSettings) { aSettings.DatabaseAdminPassword = stale; });
    SetDatabaseAdminPassword(stale);

    QString afterRefusal;
    bool seen = false;
    InSelectCompetition(
        [&](QDialog& aDialog) {
            Child<QTabWidget>(aDialog, "PageControl")
                ->setCurrentWidget(Child<QWidget>(aDialog, "RemoteDatabaseSheet"));
            Child<QLineEdit>(aDialog, "RemoteDatabaseFileName")->setText(server.Name());
            auto* password = Child<QLineEdit>(aDialog, "RemoteDatabasePassword");
            password->clear();
            QTest::keyClicks(password, "certainly-not-the-password");
            Child<QPushButton>(aDialog, "OKButton")->click();
            EXPECT_TRUE(aDialog.isVisible()); // refused: the dialog stays for another try
            afterRefusal = CurrentSettings()->DatabaseAdminPassword;
            password->clear();
            QTest::keyClicks(password, right);
            Child<QPushButton>(aDialog, "OKButton")->click();
        },
        &seen);
    Action("SelectCompetitionMenuItem")->trigger();
    EXPECT_TRUE(seen);

    // The server's reason, then the program's.
    ASSERT_EQ(fMessages.Errors.size(), 2);
    EXPECT_TRUE(fMessages.Errors[0].contains("password")) << fMessages.Errors[0].toStdString();
    EXPECT_EQ(fMessages.Errors[1], "Failed to open competition.");
    EXPECT_EQ(afterRefusal, stale);
    ASSERT_NE(CompetitionDatabase, nullptr);
    EXPECT_EQ(CompetitionDatabase->DBName(), server.Name());
    EXPECT_TRUE(form.windowTitle().contains("Night relay"));
    EXPECT_EQ(CurrentSettings()->DatabaseAdminPassword, right);
    EXPECT_EQ(DatabaseAdminPassword(), right);

    // Closing writes the settings file: it names the server competition, never the password.
    Close();
    const TSettings written = ReadSettingsFile();
    EXPECT_EQ(written.LastCompetitionFileName, server.Name());
    EXPECT_FALSE(written.IsLastCompetitionLocal);
    QFile file(SettingsFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(right.toUtf8()));
    Destroy(); // the server database is dropped once nothing holds it
}

TEST_F(RemoteDatabasePassword, StartUpGivesConnectionsTheSettingBeforeTheLastCompetitionOpens)
{
    TempServerCompetitionDatabase server;
    if (server.Name().isEmpty())
        GTEST_SKIP() << "No Firebird test server (QUORVA_TEST_FB_SERVER is not set)";
    // Tests have no desktop secret store, so the start-up's setting is the default.
    if (DatabaseAdminPassword() != DefaultDatabaseAdminPassword)
        GTEST_SKIP() << "The test server's password is not Firebird's default";
    InsertCompetitionRow(server.Name(), "Night relay");
    WriteSettings([&](TSettings& aSettings) {
        aSettings.LastCompetitionFileName = server.Name();
        aSettings.IsLastCompetitionLocal = false;
    });
    SetDatabaseAdminPassword(QStringLiteral("left-over-password"));
    TMainForm& form = Start();
    EXPECT_EQ(DatabaseAdminPassword(), DefaultDatabaseAdminPassword);
    ASSERT_NE(CompetitionDatabase, nullptr);
    EXPECT_EQ(CompetitionDatabase->DBName(), server.Name());
    EXPECT_TRUE(form.windowTitle().contains("Night relay"));
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join('\n').toStdString();
    Destroy();
}
