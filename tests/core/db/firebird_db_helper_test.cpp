/*
 * Tests the Firebird helper's query pool and its global database handles against temporary
 * databases. The pool tests take queries from a TFirebirdManager, either directly or through
 * TPooledQuery, and give them back. They check reuse by auto-commit mode, the reset on release,
 * one holder per query across threads, and that a discarded query takes its attachment with it,
 * counted through MON$ATTACHMENTS. The OpenDatabases tests open and close the competition and
 * archive globals, and the last tests cover the Variant conversion helpers and the admin password
 * setting.
 */
#include "core/db/FirebirdDBHelper.h"
#include "support/TempDatabase.h"
#include "support/TestPrinters.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>

namespace {

// Returns the number of non-system attachments, the fixture's own connection included. Tests
// compare it before and after a step to see whether a query opened or dropped an attachment of its
// own.
int attachmentCount(TempDatabase& aDb)
{
    aDb.transaction().Commit(); // a fresh read-committed look at the monitoring tables
    TFbQuery q;
    q.SetConnection(&aDb.connection());
    q.SetSQL("select count(*) from MON$ATTACHMENTS where MON$SYSTEM_FLAG = 0");
    q.Open();
    return q.Field(0).AsInteger();
}

// Each test gets its own temporary database and manager, so the pool sizes checked below count
// only that test's queries.
class Pool : public testing::Test
{
protected:
    TempDatabase db;
};

// Three queries are made in all. First and second are made without auto-commit, then autoCommit is
// made because no free auto-commit query exists. The last non-auto-commit request reuses first.
TEST_F(Pool, ReusesReleasedQueriesOfTheSameMode)
{
    TFirebirdManager& manager = db.manager();
    TFbQuery* first = manager.GetQueryFromPool(false);
    TFbQuery* second = manager.GetQueryFromPool(false);
    EXPECT_NE(first, second);
    manager.ReleaseQueryIntoPool(first);
    // A released query is handed out again instead of a new one being made.
    EXPECT_EQ(manager.GetQueryFromPool(false), first);

    // A free query made without auto-commit is never handed out for auto-commit.
    manager.ReleaseQueryIntoPool(first);
    TFbQuery* autoCommit = manager.GetQueryFromPool(true);
    EXPECT_NE(autoCommit, first);
    EXPECT_NE(autoCommit, second);
    EXPECT_TRUE(autoCommit->AutoCommit());
    // The size counts held and free queries alike: first is free, second and autoCommit are held,
    // giving 3.
    EXPECT_EQ(manager.PoolSize(), 3);
    EXPECT_EQ(manager.GetQueryFromPool(false), first);
    for (TFbQuery* q : { first, second, autoCommit })
        manager.ReleaseQueryIntoPool(q);
}

TEST_F(Pool, AReleasedQueryComesBackEmptyAndStillConnected)
{
    db.exec("create table T (ID integer)");
    TFirebirdManager& manager = db.manager();
    {
        // Takes an auto-commit query for the scope of the block and releases it into the pool when
        // the block ends.
        TPooledQuery q(manager, true);
        q->SetSQL("insert into T values (:ID)");
        q->ParamByName("ID").SetValue(7);
        q->ExecSQL(); // auto-commit on: committed without more ado
    }
    // The same mode is asked for, so the one released query comes back and the pool stays at 1.
    TFbQuery* again = manager.GetQueryFromPool(true);
    EXPECT_EQ(manager.PoolSize(), 1);
    // Release cleared the SQL and the parameters but kept the connection, as the select below
    // shows.
    EXPECT_TRUE(again->SQL().isEmpty());
    EXPECT_EQ(again->ParamCount(), 0);
    again->SetSQL("select ID from T");
    again->Open();
    EXPECT_EQ(again->FieldByName("ID").AsInteger(), 7);
    manager.ReleaseQueryIntoPool(again);
}

// Four threads each take and release a query 25 times, recording held queries in a shared set;
// finding a pointer already in the set means the pool gave one query to two threads.
TEST_F(Pool, HandsEachQueryToOneThreadAtATime)
{
    TFirebirdManager& manager = db.manager();
    std::atomic<bool> clash = false;
    std::vector<std::thread> threads;
    std::mutex heldLock;
    std::set<TFbQuery*> held;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 25; ++i) {
                TPooledQuery q(manager, false);
                {
                    std::lock_guard lock(heldLock);
                    // insert reports false in .second when the pointer is already held by another
                    // thread.
                    if (!held.insert(q.get()).second)
                        clash = true;
                }
                // Yielding while holding the query gives other threads a chance to ask the pool
                // for one at the same time.
                std::this_thread::yield();
                std::lock_guard lock(heldLock);
                held.erase(q.get());
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(clash);
    // No thread holds more than one query at once, so four threads never need more than 4 pooled
    // queries.
    EXPECT_LE(manager.PoolSize(), 4);
}

// Four threads insert 50 rows each through auto-commit pooled queries; any exception is counted
// inside the thread, since one escaping a std::thread would terminate the process.
TEST_F(Pool, PooledQueriesWorkOnSeveralThreadsAtOnce)
{
    db.exec("create table T (THREAD_NO integer, N integer)");
    TFirebirdManager& manager = db.manager();
    std::atomic<int> failures = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            try {
                for (int i = 0; i < 50; ++i) {
                    TPooledQuery q(manager, true);
                    q->SetSQL("insert into T values (:T, :N)");
                    q->ParamByName("T").SetValue(t);
                    q->ParamByName("N").SetValue(i);
                    q->ExecSQL();
                }
            } catch (...) {
                ++failures;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    TFbQuery q;
    q.SetConnection(&db.connection());
    q.SetSQL("select count(*), count(distinct THREAD_NO) from T");
    q.Open();
    // 4 threads × 50 inserts = 200 committed rows, with 4 distinct thread numbers.
    EXPECT_EQ(q.Field(0).AsInteger(), 200);
    EXPECT_EQ(q.Field(1).AsInteger(), 4);
}

TEST_F(Pool, ADiscardedQueryLeavesThePoolWithItsConnection)
{
    TFirebirdManager& manager = db.manager();
    const int before = attachmentCount(db);
    TFbQuery* kept = nullptr;
    {
        TPooledQuery first(manager, false);
        TPooledQuery second(manager, false);
        kept = second.get();
        // Each pooled query has an attachment of its own, so two held queries add two.
        EXPECT_EQ(attachmentCount(db), before + 2);
        // Discard drops the query from the pool, closes its attachment and empties the handle.
        first.Discard();
        EXPECT_EQ(first.get(), nullptr);
        EXPECT_EQ(manager.PoolSize(), 1);
        EXPECT_EQ(attachmentCount(db), before + 1);
    } // the discarded one is not given back a second time
    // Leaving the block releases second only; first is already gone, so the size stays 1.
    EXPECT_EQ(manager.PoolSize(), 1);
    TPooledQuery again(manager, false);
    EXPECT_EQ(again.get(), kept);
    manager.RemoveQueryFromPool(nullptr); // unknown queries are ignored
    EXPECT_EQ(manager.PoolSize(), 1);
}

TEST_F(Pool, QueryObjectsUseTheGivenOrAnOwnTransaction)
{
    db.exec("create table T (ID integer)");
    TFirebirdManager& manager = db.manager();
    // With no connection and these flags the query gets a connection of its own, which lifts the
    // count from the fixture's one to two.
    auto own = manager.GetFirebirdQueryObject(nullptr, false, true);
    own->SetSQL("insert into T values (1)");
    own->ExecSQL();
    EXPECT_EQ(attachmentCount(db), 2);
    EXPECT_NE(own->Connection(), &db.connection());

    // Given a transaction, the query uses that transaction and its connection, without
    // auto-commit.
    auto onTransaction = manager.GetFirebirdQueryObject(db.transaction());
    EXPECT_EQ(onTransaction->Transaction(), &db.transaction());
    EXPECT_EQ(onTransaction->Connection(), &db.connection());
    EXPECT_FALSE(onTransaction->AutoCommit());
    onTransaction->SetSQL("select count(*) from T");
    onTransaction->Open();
    // The insert is pending in another attachment's transaction, so this one sees 0 rows.
    EXPECT_EQ(onTransaction->Field(0).AsInteger(), 0); // not committed by its own transaction
    onTransaction->Close();

    // Given only a connection, the query takes that connection's default transaction.
    auto plain = manager.GetFirebirdQueryObject(&db.connection(), true, false);
    EXPECT_EQ(plain->Transaction(), &db.transaction());
    EXPECT_TRUE(plain->AutoCommit());

    own.reset(); // freeing rolls its uncommitted insert back and detaches
    EXPECT_EQ(attachmentCount(db), 1);
    onTransaction->Open();
    EXPECT_EQ(onTransaction->Field(0).AsInteger(), 0);
}

class OpenDatabases : public testing::Test
{
protected:
    // Closes both globals after each test, even after a failed assertion, so no open database
    // carries over into the next test.
    void TearDown() override
    {
        CloseCompetitionDatabase();
        CloseArchiveDatabase();
    }
};

TEST_F(OpenDatabases, OpeningSetsEveryGlobalAndClosingClearsThem)
{
    TempDatabase db;
    OpenCompetitionDatabase(db.path());
    ASSERT_NE(CompetitionDatabase, nullptr);
    EXPECT_EQ(CompetitionDatabase->DBName(), db.path());
    ASSERT_NE(CompetitionConnection, nullptr);
    EXPECT_TRUE(CompetitionConnection->Connected());
    EXPECT_FALSE(CompetitionConnection->AutoCommit());
    // The connection and the transaction point at each other as defaults.
    EXPECT_EQ(CompetitionConnection->DefaultTransaction(), CompetitionTransaction);
    EXPECT_EQ(CompetitionTransaction->DefaultConnection(), CompetitionConnection);
    EXPECT_TRUE(CompetitionTransaction->Active());
    EXPECT_EQ(CompetitionQuery->Transaction(), CompetitionTransaction);
    EXPECT_FALSE(CompetitionQuery->AutoCommit());
    CompetitionQuery->SetSQL("select 1 from RDB$DATABASE");
    CompetitionQuery->Open();
    EXPECT_EQ(CompetitionQuery->Field(0).AsInteger(), 1);

    CloseCompetitionDatabase();
    EXPECT_EQ(CompetitionDatabase, nullptr);
    EXPECT_EQ(CompetitionConnection, nullptr);
    EXPECT_EQ(CompetitionTransaction, nullptr);
    EXPECT_EQ(CompetitionQuery, nullptr);
    // Closing detached the global connection, leaving only the fixture's.
    EXPECT_EQ(attachmentCount(db), 1);
    CloseCompetitionDatabase(); // nothing open: nothing to do
}

// The competition and the archive are opened and closed by the same rules.
struct TOpenRoutines
{
    const char* Name;
    void (*Open)(const QString&);
    // Each field points at a global rather than copying it, so NothingSet sees the values left
    // after every Open call.
    TFirebirdManager* const* Manager;
    TFbConnection* const* Connection;
    TFbTransaction* const* Transaction;
    TFbQuery* const* Query;

    bool NothingSet() const { return !*Manager && !*Connection && !*Transaction && !*Query; }
};

// The same checks run once for each entry, SCOPED_TRACE naming which one failed.
const TOpenRoutines OpenRoutines[] = {
    { "competition", OpenCompetitionDatabase, &CompetitionDatabase, &CompetitionConnection,
        &CompetitionTransaction, &CompetitionQuery },
    { "archive", OpenArchiveDatabase, &ArchiveDatabase, &ArchiveConnection, &ArchiveTransaction,
        &ArchiveQuery },
};

TEST_F(OpenDatabases, AMissingFileRaisesAndLeavesNothingSet)
{
    for (const TOpenRoutines& routines : OpenRoutines) {
        SCOPED_TRACE(routines.Name);
        // The temporary directory exists, so only the file itself is missing.
        QTemporaryDir dir;
        EXPECT_THROW(routines.Open(dir.filePath("missing.fdb")), EFirebirdError);
        EXPECT_TRUE(routines.NothingSet());
    }
}

TEST_F(OpenDatabases, OpeningAnotherFileClosesTheOpenOneFirst)
{
    for (const TOpenRoutines& routines : OpenRoutines) {
        SCOPED_TRACE(routines.Name);
        TempDatabase first;
        TempDatabase second;
        first.exec("create table T (ID integer)");
        routines.Open(first.path());
        (*routines.Query)->SetSQL("insert into T values (1)");
        (*routines.Query)->ExecSQL(); // pending, never committed
        // The global connection is a second attachment next to the fixture's.
        EXPECT_EQ(attachmentCount(first), 2);

        routines.Open(second.path());
        EXPECT_EQ((*routines.Manager)->DBName(), second.path());
        // Opening the second file first closed the first one, dropping its attachment.
        EXPECT_EQ(attachmentCount(first), 1);
        EXPECT_EQ(attachmentCount(second), 2);
        TFbQuery q;
        q.SetConnection(&first.connection());
        q.SetSQL("select count(*) from T");
        q.Open();
        // The uncommitted insert was rolled back by the close.
        EXPECT_EQ(q.Field(0).AsInteger(), 0);

        // A failed open after a good one: the good one is closed and nothing is left half set.
        EXPECT_THROW(routines.Open(first.path() + ".missing"), EFirebirdError);
        EXPECT_TRUE(routines.NothingSet());
        // The failed open closed the second database too: only its fixture attachment is left.
        EXPECT_EQ(attachmentCount(second), 1);
    }
}

TEST_F(OpenDatabases, TheArchiveHasItsOwnObjects)
{
    TempDatabase competition;
    TempDatabase archive;
    OpenCompetitionDatabase(competition.path());
    OpenArchiveDatabase(archive.path());
    EXPECT_EQ(ArchiveDatabase->DBName(), archive.path());
    EXPECT_NE(ArchiveConnection, CompetitionConnection);
    EXPECT_EQ(ArchiveQuery->Transaction(), ArchiveTransaction);
    CloseArchiveDatabase();
    EXPECT_EQ(ArchiveDatabase, nullptr);
    EXPECT_EQ(ArchiveConnection, nullptr);
    // Closing the archive leaves the competition globals set.
    EXPECT_NE(CompetitionConnection, nullptr);
}

TEST(VariantConversions, GiveTheDefaultForNullOnly)
{
    EXPECT_TRUE(VarToBooleanOrDefault(Variant::Null(), true));
    // 0 is not null, so the result is false, not the default.
    EXPECT_FALSE(VarToBooleanOrDefault(Variant(0), true));
    EXPECT_TRUE(VarToBooleanOrDefault(Variant(-3), false));
    EXPECT_TRUE(IntegerToBoolean(2));
    EXPECT_FALSE(IntegerToBoolean(0));
    EXPECT_EQ(BooleanToInteger(true), 1);
    EXPECT_EQ(BooleanToInteger(false), 0);
    EXPECT_EQ(VarToTextOrDefault(Variant::Null(), "-"), "-");
    EXPECT_EQ(VarToTextOrDefault(Variant("x"), "-"), "x");
    EXPECT_EQ(VarToTextOrDefault(Variant(12), "-"), "12");
    EXPECT_EQ(VarToIntTextOrDefault(Variant::Null(), "none"), "none");
    // 5000000000 is above the 32-bit range and still comes out whole.
    EXPECT_EQ(VarToIntTextOrDefault(Variant(std::int64_t(5000000000)), ""), "5000000000");
    EXPECT_DOUBLE_EQ(VarToFloatOrDefault(Variant::Null(), 1.5), 1.5);
    EXPECT_DOUBLE_EQ(VarToFloatOrDefault(Variant(2), 1.5), 2.0);
    EXPECT_EQ(VarToIntDef(Variant::Null(), -1), -1);
    // An unassigned Variant also gives the default here.
    EXPECT_EQ(VarToIntDef(Variant(), -1), -1);
    EXPECT_EQ(VarToIntDef(Variant(42), -1), 42);
}

TEST(AdminPassword, IsASettingUsedByEveryNewConnection)
{
    const QString server = TempDatabase::testServer();
    // Needs a server connection that checks passwords, hence the skip without one.
    if (server.isEmpty())
        GTEST_SKIP()
            << "No Firebird server: set QUORVA_TEST_FB_SERVER (scripts/test does when it can start one).";
    // Kept to restore the setting once the wrong password has been tried.
    const QString rightPassword = DatabaseAdminPassword();
    TempDatabase db(server);
    TFirebirdManager manager(db.path());
    SetDatabaseAdminPassword("certainly-not-the-password");
    // The password is read when a new connection is made: the connection fails, and no query is
    // added to the pool.
    EXPECT_THROW(manager.GetQueryFromPool(false), EFirebirdError);
    EXPECT_EQ(manager.PoolSize(), 0);
    SetDatabaseAdminPassword(rightPassword);
    // With the right password back, the same manager connects.
    TPooledQuery q(manager, false);
    q->SetSQL("select 1 from RDB$DATABASE");
    q->Open();
    EXPECT_EQ(q->Field(0).AsInteger(), 1);
}

} // namespace
