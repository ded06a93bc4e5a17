// The database version and the upgrade through the program's own path, on an embedded database and
// on the test server.

#include "core/base/biLogger.h"
#include "core/db/FirebirdDBHelper.h"
#include "shell/CompetitionFiles.h"
#include "shell/DatabaseUpgrade.h"
#include "support/MessageCapture.h"
#include "support/SchemaDowngrade.h"
#include "support/TempCompetitionDatabase.h"
#include "support/TempServerCompetitionDatabase.h"
#include "support/TempUserDataFolder.h"

#include <gtest/gtest.h>

namespace {

// The program log for as long as it lives, kept in memory.
class TLogCapture
{
public:
    // Installs itself as the program logger at the program log levels, so every line logged while
    // it lives is kept in Lines.
    TLogCapture()
        : fLogger(false, ProgramLogLevels)
    {
        // The raw pointer is taken before ownership moves into fLogger, and it stays valid as long
        // as fLogger does.
        auto sink = std::make_unique<TSink>();
        fSink = sink.get();
        fLogger.AddLogType(std::move(sink));
        ProgramLogger = &fLogger;
    }
    // Resets the global pointer so no later logging goes through the destroyed logger.
    ~TLogCapture() { ProgramLogger = nullptr; }
    const QStringList& Lines() const { return fSink->Lines; }

private:
    struct TSink : TLogType
    {
        TSink()
            : TLogType(ProgramLogLevels)
        {
        }
        void LogMessage(const QString& aMessage) override { Lines << aMessage; }
        QStringList Lines;
    };
    TLogger fLogger;
    TSink* fSink = nullptr;
};

// Opens its own connection and returns the first field of the first row, or an empty Variant when
// the query returns no row; any further rows are ignored.
Variant Scalar(const QString& aDatabase, const QString& aSql)
{
    TFirebirdManager manager(aDatabase);
    auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
    query->SetSQL(aSql);
    query->Open();
    return query->Eof() ? Variant() : query->Field(0).AsVariant();
}

// Executes and commits the statement on a fresh connection and returns the Firebird error code it
// raised, or 0 when it committed; only EFirebirdError is caught, and other exceptions still
// propagate.
std::intptr_t GdsCodeOfExec(const QString& aDatabase, const QString& aSql)
{
    try {
        TFirebirdManager manager(aDatabase);
        auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
        query->SetSQL(aSql);
        query->ExecSQL();
        query->Transaction()->Commit();
    } catch (const EFirebirdError& e) {
        return e.GdsCode();
    }
    return 0;
}

// A 401 database is offered for upgrade, upgraded by the program and then opened.
void UpgradeFrom401(const QString& aDatabase, bool aIsLocal)
{
    // Version 401 leaves scripts 402 to 406 for the program to run.
    DowngradeCompetitionDatabaseTo401(aDatabase);
    // Created before the selection so that every message from the selection and the upgrade is
    // collected.
    TMessageCapture messages;
    const TSelectOutcome outcome = SelectCompetition(aDatabase, aIsLocal);
    EXPECT_EQ(outcome.Result, TSelectResult::UpgradeNeeded);
    EXPECT_EQ(outcome.Version, 401);

    EXPECT_TRUE(UpgradeDatabase(aDatabase, outcome.Version));
    EXPECT_EQ(messages.Others, QStringList { "Upgrade was successfull" });
    EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join('\n').toStdString();
    EXPECT_EQ(ReadDatabaseVersion(aDatabase), 406);
    // Script 405's columns are NOT NULL (set through ALTER COLUMN, which Firebird 3 accepts), and the
    // competitor entered before runs every stage.
    EXPECT_EQ(Scalar(aDatabase, "select IsRunning1 + IsRunning10 from qrvCompetitor"), Variant(2));
    // The update must be rejected with exactly this code; a result of 0 would mean the null was
    // committed.
    EXPECT_EQ(GdsCodeOfExec(aDatabase, "update qrvCompetitor set IsRunning3 = null"), 335544347);
    // The view carries the columns of 405 and 406.
    EXPECT_TRUE(Scalar(aDatabase, "select ResultIsRemote10 from qrvListsView").isNull());
    EXPECT_EQ(Scalar(aDatabase, "select IsRunning7 from qrvListsView"), Variant(1));

    // Once upgraded, the same selection opens the competition instead of asking again; closing it
    // leaves nothing open for the next test.
    EXPECT_EQ(SelectCompetition(aDatabase, aIsLocal).Result, TSelectResult::Opened);
    CloseCompetition();
}

} // namespace

TEST(DatabaseUpgrade, UpgradesA401DatabaseEmbedded)
{
    TempUserDataFolder home;
    TempCompetitionDatabase db(false);
    // The embedded database is addressed by its file name, with aIsLocal true.
    UpgradeFrom401(db.FileName(), true);
}

TEST(DatabaseUpgrade, UpgradesA401DatabaseOnAServer)
{
    TempUserDataFolder home;
    TempServerCompetitionDatabase db;
    // An empty name means no test server is configured, so the test is skipped rather than failed.
    if (db.Name().isEmpty())
        GTEST_SKIP() << "No Firebird test server (QUORVA_TEST_FB_SERVER is not set)";
    UpgradeFrom401(db.Name(), false);
}

TEST(DatabaseUpgrade, AFailingScriptIsLoggedAndTheLastCompletedVersionStays)
{
    TempUserDataFolder home;
    TempCompetitionDatabase db(false);
    // Competitors that already have the first column script 405 adds.
    DowngradeCompetitionDatabaseTo401(db.FileName());
    // Because the column already exists, the ALTER TABLE ADD in script 405 fails, and that failure
    // is the path under test.
    db.Exec("alter table qrvCompetitor add IsRunning1 smallint");

    // The captures start only after the preparation, so every line and message they hold comes
    // from the upgrade itself.
    TLogCapture log;
    TMessageCapture messages;
    EXPECT_FALSE(UpgradeDatabase(db.FileName(), 401));
    EXPECT_EQ(messages.Errors, QStringList { "Error occured while upgrading" });
    EXPECT_TRUE(messages.Others.isEmpty());
    // Scripts 402 to 404 were each recorded as they completed.
    EXPECT_EQ(ReadDatabaseVersion(db.FileName()), 404);
    EXPECT_EQ(Scalar(db.FileName(), "select count(*) from qrvVoidedLegs"), Variant(0));
    // Exactly two lines are expected from script 405's error handler: the failing statement, then
    // the error text that names the column.
    ASSERT_EQ(log.Lines().size(), 2) << log.Lines().join('\n').toStdString();
    EXPECT_TRUE(
        log.Lines()[0].contains("ERROR: Error in TUpgradeDatabaseForm.IBCScript405Error: SQL = ALTER TABLE "
                                "QRVCOMPETITOR ADD ISRUNNING1 SMALLINT DEFAULT 1"))
        << log.Lines()[0].toStdString();
    EXPECT_TRUE(log.Lines()[1].contains("ERROR: Error in TUpgradeDatabaseForm.IBCScript405Error: Error = "))
        << log.Lines()[1].toStdString();
    EXPECT_TRUE(log.Lines()[1].contains("ISRUNNING1")) << log.Lines()[1].toStdString();

    // The next selection starts again from the stored version.
    EXPECT_EQ(SelectCompetition(db.FileName(), true).Result, TSelectResult::UpgradeNeeded);
}

TEST(DatabaseUpgrade, NewerVersionsAndFilesWithoutARowAreNeverUpgraded)
{
    TempUserDataFolder home;
    // 407 is newer than the program accepts, and -1 is a file with no competition row; only the
    // positive version gets a row inserted.
    for (int version : { 407, -1 }) {
        TempCompetitionDatabase db(false);
        if (version > 0)
            db.Exec(QString("insert into qrvCompetition (CompetitionName, DBVersion) values ('Future', %1)")
                        .arg(version));
        TMessageCapture messages;
        TLogCapture log;
        EXPECT_FALSE(IsUpgradableVersion(version));
        EXPECT_FALSE(UpgradeDatabase(db.FileName(), version)) << version;
        // The expected text is built with RefusedVersionMessage, so the test follows its wording
        // for each version.
        EXPECT_EQ(messages.Errors, QStringList { RefusedVersionMessage(version) });
        // The stored version is untouched: 407 still reads 407, and the file without a row still
        // reads -1.
        EXPECT_EQ(ReadDatabaseVersion(db.FileName()), version);
        // No script was tried on it.
        EXPECT_TRUE(log.Lines().isEmpty()) << log.Lines().join('\n').toStdString();
    }
}
