// A transaction many use now and then (the open database's shared one) ends with its unit of work:
// it must not hold back the database's oldest active transaction between uses, and it must keep
// every open cursor and every piece of work that waits for its Commit or Rollback.

#include "core/db/FirebirdDBHelper.h"
#include "core/fb/FbConnection.h"
#include "core/fb/FbError.h"
#include "core/fb/FbQuery.h"
#include "core/fb/FbTransaction.h"
#include "support/TempCompetitionDatabase.h"
#include "support/TempDatabase.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Lets the event loop run, as it does between two commands of the user.
void BackToTheEventLoop()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

class IdleTransaction : public testing::Test
{
protected:
    void SetUp() override
    {
        db.script("create table T (ID integer); insert into T values (1); insert into T values (2);");
        db.transaction().SetEndsWhenIdle(true);
        other = db.manager().GetFirebirdConnection(false);
        otherTransaction = db.manager().GetFirebirdTransaction();
        db.manager().OpenConnection(*other, *otherTransaction);
        otherTransaction->Commit();
    }
    void TearDown() override
    {
        otherTransaction.reset();
        other.reset();
    }

    std::unique_ptr<TFbQuery> Query(const QString& aSql, bool aAutoCommit = false)
    {
        auto query = std::make_unique<TFbQuery>();
        query->SetConnection(&db.connection());
        query->SetAutoCommit(aAutoCommit);
        query->SetSQL(aSql);
        return query;
    }

    // The rows of T as a second connection sees them (committed ones).
    int CommittedRows()
    {
        TFbQuery count;
        count.SetConnection(other.get());
        count.SetSQL("select count(*) from T");
        count.Open();
        const int rows = count.Field(0).AsInteger();
        count.Close();
        otherTransaction->Commit();
        return rows;
    }

    // The oldest active transaction of the database, as the monitoring tables give it.
    std::int64_t OldestActive()
    {
        TFbQuery monitor;
        monitor.SetConnection(other.get());
        monitor.SetSQL("select MON$OLDEST_ACTIVE from MON$DATABASE");
        monitor.Open();
        const std::int64_t oldest = monitor.Field(0).AsVariant().toInt64();
        monitor.Close();
        otherTransaction->Commit();
        return oldest;
    }

    std::int64_t CurrentTransaction()
    {
        auto current = Query("select current_transaction from rdb$database");
        current->Open();
        const std::int64_t number = current->Field(0).AsVariant().toInt64();
        current->Close();
        return number;
    }

    TempDatabase db;
    std::unique_ptr<TFbConnection> other;
    std::unique_ptr<TFbTransaction> otherTransaction;
};

TEST_F(IdleTransaction, AReadEndsWithItsUnitOfWorkAndHoldsBackNothing)
{
    const std::int64_t reading = CurrentTransaction();
    EXPECT_TRUE(db.transaction().Active()); // within the unit of work
    EXPECT_EQ(OldestActive(), reading);
    BackToTheEventLoop();
    EXPECT_FALSE(db.transaction().Active());
    // Work of others goes on; the oldest active transaction is no longer the shared one.
    db.exec("insert into T values (3)");
    other->Disconnect();
    other->Connect();
    EXPECT_GT(OldestActive(), reading);
    // The next statement starts a fresh transaction by itself and sees everything committed.
    EXPECT_GT(CurrentTransaction(), reading);
    auto count = Query("select count(*) from T");
    count->Open();
    EXPECT_EQ(count->Field(0).AsInteger(), 3);
    count->Close();
}

// What the unit of work has not finished stays: rows still to read, and writes until their Commit or
// Rollback, which keeps a cancelled edit undoable.
TEST_F(IdleTransaction, OpenRowsAndUncommittedWritesKeepItOpen)
{
    auto rows = Query("select ID from T order by ID");
    rows->Open();
    BackToTheEventLoop();
    EXPECT_TRUE(db.transaction().Active());
    rows->Next();
    EXPECT_EQ(rows->Field(0).AsInteger(), 2);
    rows->Next(); // the end: nothing left that a commit could take
    EXPECT_TRUE(rows->Eof());
    BackToTheEventLoop();
    EXPECT_FALSE(db.transaction().Active());

    auto insert = Query("insert into T values (3)");
    insert->ExecSQL();
    BackToTheEventLoop();
    EXPECT_TRUE(db.transaction().Active());
    EXPECT_EQ(CommittedRows(), 2);
    db.transaction().Rollback();
    EXPECT_EQ(CommittedRows(), 2);
}

TEST_F(IdleTransaction, AnAutoCommitStatementEndsItUnlessRowsAreOpenInIt)
{
    auto insert = Query("insert into T values (3)", true);
    insert->ExecSQL();
    EXPECT_FALSE(db.transaction().Active()); // committed outright
    EXPECT_EQ(CommittedRows(), 3);

    // Rows open in the same transaction: committed retaining, and they are read on.
    auto rows = Query("select ID from T order by ID");
    rows->Open();
    insert->SetSQL("insert into T values (4)");
    insert->ExecSQL();
    EXPECT_EQ(CommittedRows(), 4);
    EXPECT_TRUE(db.transaction().Active());
    rows->Next();
    EXPECT_EQ(rows->Field(0).AsInteger(), 2);
    rows->Close();
    BackToTheEventLoop();
    EXPECT_FALSE(db.transaction().Active());
}

// The program's shared competition transaction works this way from the moment it is opened.
TEST(SharedCompetitionTransaction, EndsWhenTheEventLoopRunsAfterARead)
{
    TempCompetitionDatabase competition;
    ASSERT_NE(CompetitionTransaction, nullptr);
    EXPECT_TRUE(CompetitionTransaction->EndsWhenIdle());
    BackToTheEventLoop();
    EXPECT_FALSE(CompetitionTransaction->Active());
    TFbQuery read;
    read.SetConnection(CompetitionConnection);
    read.SetSQL("select count(*) from qrvCompetitor");
    read.Open();
    EXPECT_EQ(read.Field(0).AsInteger(), 0);
    read.Close();
    EXPECT_TRUE(CompetitionTransaction->Active());
    BackToTheEventLoop();
    EXPECT_FALSE(CompetitionTransaction->Active());
}

} // namespace
