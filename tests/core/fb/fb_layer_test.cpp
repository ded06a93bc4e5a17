/*
 * Exercises the Firebird access layer end to end against a temporary database: parameter binding
 * and field reading for every column type, name lookup rules, RETURNING values, error codes,
 * auto-commit and read-only transactions, lock waits, statement cleanup and destruction order. The
 * FbLayer fixture owns a TempDatabase whose connection and default transaction back every query it
 * creates. otherConnection opens an independent second connection, so a test can see only what has
 * been committed. Tests without the fixture build their own connection, script or server database.
 */
#include "core/fb/FbConnection.h"
#include "core/fb/FbError.h"
#include "core/fb/FbQuery.h"
#include "core/fb/FbScript.h"
#include "core/fb/FbTransaction.h"
#include "support/TempDatabase.h"
#include "support/TestPrinters.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// gtest constructs a new fixture, and with it a new TempDatabase member, for every test.
class FbLayer : public testing::Test
{
protected:
    TempDatabase db;

    // A query on the fixture's connection and default transaction.
    std::unique_ptr<TFbQuery> query()
    {
        auto q = std::make_unique<TFbQuery>();
        q->SetConnection(&db.connection());
        return q;
    }

    // A second, independent connection to the same database.
    std::unique_ptr<TFbConnection> otherConnection(std::unique_ptr<TFbTransaction>& aTransaction)
    {
        auto connection = db.manager().GetFirebirdConnection(false);
        aTransaction = db.manager().GetFirebirdTransaction();
        db.manager().OpenConnection(*connection, *aTransaction);
        // Making aTransaction the default lets queries on this connection run without
        // SetTransaction. The caller's unique_ptr owns the transaction.
        connection->SetDefaultTransaction(aTransaction.get());
        return connection;
    }

    // The count runs on the connection's default transaction and is closed when q goes out of
    // scope. On a second connection it shows only committed rows.
    int countRows(TFbConnection& aConnection, const QString& aTable)
    {
        TFbQuery q;
        q.SetConnection(&aConnection);
        q.SetSQL("select count(*) from " + aTable);
        q.Open();
        return q.Field(0).AsInteger();
    }
};

TEST_F(FbLayer, ValuesOfEveryColumnTypeRoundTrip)
{
    db.exec("create table V (I smallint, L integer, B bigint, N numeric(10,2), F float, D double precision,"
            " DT date, TM time, TS timestamp, BO boolean, C char(5), VC varchar(20), TX blob sub_type text)");
    // The non-ASCII characters check text conversion in both directions, as well as the splitting
    // of the blob into segments.
    const QString longText = QString::fromUtf8("Žluťoučký kůň, ünïcödé € ").repeated(3000); // > one segment
    const QDateTime stamp(QDate(2024, 6, 30), QTime(23, 59, 58, 123));
    auto q = query();
    q->SetSQL("insert into V values (:I, :L, :B, :N, :F, :D, :DT, :TM, :TS, :BO, :C, :VC, :TX)");
    // Lowercase "i" binds :I, because parameter names ignore case.
    q->ParamByName("i").SetValue(-12);
    q->ParamByName("L").SetValue(2000000000);
    q->ParamByName("B").SetValue(std::int64_t(9000000000000000000));
    // numeric(10,2) is read back below as a Float variant, not as an exact decimal.
    q->ParamByName("N").SetValue(1234.56);
    q->ParamByName("F").SetValue(0.5);
    q->ParamByName("D").SetValue(1.0 / 3.0);
    // The DATE column drops the 04:05 time part, so the value reads back at midnight.
    q->ParamByName("DT").SetValue(QDateTime(QDate(2001, 2, 3), QTime(4, 5)));
    // A TIME column keeps only the time, which is why the read below compares only time().
    q->ParamByName("TM").SetValue(QDateTime(QDate(1899, 12, 30), QTime(10, 11, 12, 130)));
    q->ParamByName("TS").SetValue(stamp);
    q->ParamByName("BO").SetBoolean(true);
    q->ParamByName("C").SetValue("ab");
    q->ParamByName("VC").SetValue(QString::fromUtf8("Ærøskøbing ½ 日本"));
    q->ParamByName("TX").SetValue(longText);
    q->ExecSQL();
    EXPECT_EQ(q->RowsAffected(), 1);
    // NULL in: Null and never-set values alike.
    q->SetSQL("insert into V (I, VC, TX, TS) values (:I, :VC, :TX, :TS)");
    // Clear, an empty Variant and Variant::Null all bind NULL here. Columns outside the list, such
    // as L, are NULL as well.
    q->ParamByName("I").Clear();
    q->ParamByName("VC").SetValue(Variant());
    q->ParamByName("TX").SetValue(Variant::Null());
    q->ParamByName("TS").SetValue(Variant::Null());
    q->ExecSQL();

    q->SetSQL("select * from V order by I nulls last");
    q->Open();
    ASSERT_FALSE(q->Eof());
    EXPECT_EQ(q->FieldByName("I").AsVariant(), Variant(-12));
    EXPECT_EQ(q->FieldByName("l").AsInteger(), 2000000000);
    EXPECT_EQ(q->FieldByName("B").AsLargeInt(), std::int64_t(9000000000000000000));
    EXPECT_EQ(q->FieldByName("N").AsVariant().type(), Variant::Type::Float);
    EXPECT_DOUBLE_EQ(q->FieldByName("N").AsFloat(), 1234.56);
    EXPECT_DOUBLE_EQ(q->FieldByName("F").AsFloat(), 0.5);
    EXPECT_DOUBLE_EQ(q->FieldByName("D").AsFloat(), 1.0 / 3.0);
    EXPECT_EQ(q->FieldByName("DT").AsDateTime(), QDateTime(QDate(2001, 2, 3), QTime(0, 0)));
    EXPECT_EQ(q->FieldByName("TM").AsDateTime().time(), QTime(10, 11, 12, 130));
    EXPECT_EQ(q->FieldByName("TS").AsDateTime(), stamp);
    EXPECT_TRUE(q->FieldByName("BO").AsBoolean());
    EXPECT_EQ(q->FieldByName("C").AsString(), "ab"); // CHAR padding trimmed
    EXPECT_EQ(q->FieldByName("VC").AsString(), QString::fromUtf8("Ærøskøbing ½ 日本"));
    EXPECT_EQ(q->FieldByName("TX").AsString(), longText);
    // Field indexes follow the table's column order from 0, so VC, the twelfth column, is index
    // 11.
    EXPECT_EQ(q->Field(11).Name(), "VC");

    q->Next();
    ASSERT_FALSE(q->Eof());
    // Every column except the first is checked for NULL both through IsNull and through the
    // Variant.
    for (int i = 0; i < q->FieldCount(); ++i) {
        if (i == 0)
            continue;
        EXPECT_TRUE(q->Field(i).IsNull()) << q->Field(i).Name().toStdString();
        EXPECT_TRUE(q->Field(i).AsVariant().isNull());
    }
    // The typed accessors read NULL as an empty string, zero or an invalid QDateTime.
    EXPECT_EQ(q->FieldByName("VC").AsString(), "");
    EXPECT_EQ(q->FieldByName("L").AsInteger(), 0);
    EXPECT_FALSE(q->FieldByName("TS").AsDateTime().isValid());
    q->Next();
    EXPECT_TRUE(q->Eof());
}

TEST_F(FbLayer, ParametersAndFieldsByNameAreCaseInsensitiveAndMissingOnesRaise)
{
    db.exec("create table T (ID integer, NAME varchar(10))");
    auto q = query();
    q->SetSQL("insert into T (ID, NAME) values (:Id, :Name)");
    // Two distinct names give two parameters.
    EXPECT_EQ(q->ParamCount(), 2);
    q->ParamByName("ID").SetValue(1);
    q->ParamByName("name").SetValue("x");
    // Looking up a name the statement does not use raises.
    EXPECT_THROW(q->ParamByName("Other"), EFirebirdError);
    q->ExecSQL();
    // A repeated name binds the same value everywhere.
    q->SetSQL("select ID from T where ID = :V or ID = :v + 100");
    q->ParamByName("V").SetValue(1);
    q->Open();
    ASSERT_FALSE(q->Eof());
    EXPECT_EQ(q->FieldByName("id").AsInteger(), 1);
    EXPECT_THROW(q->FieldByName("NOPE"), EFirebirdError);
    // FieldIndex reports an unknown name as -1, whereas FieldByName raises. Field(5) is past the
    // only column.
    EXPECT_EQ(q->FieldIndex("nope"), -1);
    EXPECT_THROW(q->Field(5), EFirebirdError);
}

TEST_F(FbLayer, ReturningValuesAreReadableAsRetParameters)
{
    // The trigger fills ID from generator G_T when the insert leaves it NULL. "set term" changes
    // the statement terminator, so the semicolons in the trigger body stay inside it.
    db.script("create table T (ID integer not null primary key, NAME varchar(10));"
              "create generator G_T;"
              "set term ^ ;"
              "create trigger T_BI for T before insert as begin"
              "  if (new.ID is null) then new.ID = gen_id(G_T, 1);"
              "end^"
              "set term ; ^");
    auto q = query();
    q->SetSQL("insert into T (ID, NAME) values (:Param1, :Param2) returning ID, NAME");
    for (int expected = 1; expected <= 3; ++expected) {
        // Clearing Param1 each time sends NULL, so the trigger supplies IDs 1, 2 and 3 in turn.
        q->ParamByName("Param1").Clear();
        q->ParamByName("Param2").SetValue(QString::number(expected));
        q->ExecSQL();
        EXPECT_EQ(q->RowsAffected(), 1);
        // Each RETURNING column is read as a parameter named RET_ plus the column name, looked up
        // case-insensitively.
        EXPECT_EQ(q->ParamByName("RET_ID").AsInteger(), expected);
        EXPECT_EQ(q->ParamByName("ret_name").AsString(), QString::number(expected));
    }
    q->SetSQL("update T set NAME = 'u' where ID >= :From");
    q->ParamByName("From").SetValue(2);
    q->ExecSQL();
    // IDs 2 and 3 meet ID >= 2, so two rows are affected.
    EXPECT_EQ(q->RowsAffected(), 2);
}

TEST_F(FbLayer, ConstraintViolationsCarryTheirGdsCodes)
{
    db.script("create table P (ID integer not null primary key);"
              "create table C (ID integer not null primary key, P_ID integer references P(ID));"
              "create table S (V varchar(3));"
              "insert into P values (1);");
    auto q = query();
    // Runs a statement that should fail and returns its error. If nothing is thrown, it records a
    // test failure and returns a placeholder error, so the caller's checks still run.
    const auto failure = [&](const QString& aSql) -> EFirebirdError {
        q->SetSQL(aSql);
        try {
            q->ExecSQL();
        } catch (const EFirebirdError& e) {
            return e;
        }
        ADD_FAILURE() << "no error for " << aSql.toStdString();
        return EFirebirdError("none");
    };
    // P already holds ID 1, so this insert breaks the primary key.
    const EFirebirdError unique = failure("insert into P values (1)");
    EXPECT_TRUE(unique.IsUniqueViolation());
    EXPECT_EQ(unique.GdsCode(), fbErrUniqueKey);
    EXPECT_FALSE(unique.IsForeignKeyViolation());
    EXPECT_FALSE(unique.Message().isEmpty());

    // P_ID 99 refers to no row of P.
    const EFirebirdError foreign = failure("insert into C values (1, 99)");
    EXPECT_TRUE(foreign.IsForeignKeyViolation());
    EXPECT_EQ(foreign.GdsCode(), fbErrForeignKey);

    q->SetSQL("insert into S values (:V)");
    // "abcd" is four characters, too many for varchar(3).
    q->ParamByName("V").SetValue("abcd");
    try {
        q->ExecSQL();
        ADD_FAILURE() << "a too long text was accepted";
    } catch (const EFirebirdError& e) {
        // A bound value is checked by the SQL layer, which puts its own code first.
        EXPECT_TRUE(e.HasGdsCode(fbErrStringTruncation));
    }
    // A failed statement undoes only itself: the connection and the transaction go on.
    q->SetSQL("insert into C values (2, 1)");
    // P_ID 1 exists, so this insert succeeds on the same transaction the failures ran on.
    q->ExecSQL();
    db.transaction().Commit();
    EXPECT_EQ(countRows(db.connection(), "C"), 1);

    // The same failing statement is checked twice: once by the single code GdsCode returns, once
    // by HasGdsCode for a code it carries.
    EXPECT_EQ(failure("select * from NO_SUCH_TABLE").GdsCode(), 335544569);
    EXPECT_TRUE(failure("select * from NO_SUCH_TABLE").HasGdsCode(335544580)); // table unknown
}

TEST_F(FbLayer, TextsLongerThanAMessageCarriesRaiseInsteadOfGoingInCutOff)
{
    db.exec("create table L (ID integer, V varchar(8191))");
    const QString emoji = QString::fromUcs4(U"\U0001F600", 1); // 4 bytes in UTF-8
    auto q = query();
    q->SetSQL("insert into L (ID, V) values (:ID, :V)");
    // The widest column there is: 8191 four-byte characters.
    q->ParamByName("ID").SetValue(1);
    // 8191 × 4 = 32764 bytes, which fits, so this row is stored whole.
    q->ParamByName("V").SetValue(emoji.repeated(8191));
    q->ExecSQL();
    // Beyond 65535 bytes the length no longer fits its two bytes.
    int id = 2;
    // 70000 ASCII bytes and 17000 × 4 = 68000 bytes both exceed 65535, so each insert must fail
    // with a truncation code rather than store a shortened text.
    for (const QString& text : { QString(70000, u'x'), emoji.repeated(17000) }) {
        q->ParamByName("ID").SetValue(id++);
        q->ParamByName("V").SetValue(text);
        try {
            q->ExecSQL();
            ADD_FAILURE() << "a text of " << text.toUtf8().size() << " bytes was accepted";
        } catch (const EFirebirdError& e) {
            EXPECT_TRUE(e.HasGdsCode(fbErrStringTruncation)) << e.what();
        }
    }
    // Only row 1 should be committed, since the failed inserts of rows 2 and 3 leave nothing
    // behind.
    db.transaction().Commit();
    q->SetSQL("select ID, V from L order by ID");
    q->Open();
    ASSERT_FALSE(q->Eof());
    EXPECT_EQ(q->FieldByName("V").AsString(), emoji.repeated(8191));
    q->Next();
    // On failure, the message names the ID of the extra row that was stored.
    EXPECT_TRUE(q->Eof()) << "row " << q->FieldByName("ID").AsInteger() << " stored";
}

TEST_F(FbLayer, ANullDateTimeReadAndWrittenBackStaysNull)
{
    db.exec("create table DT (ID integer, TS timestamp, D date)");
    db.exec("insert into DT (ID) values (1)");
    auto q = query();
    q->SetSQL("select TS, D from DT where ID = 1");
    q->Open();
    // A NULL timestamp and a NULL date both read as an invalid QDateTime.
    const QDateTime stamp = q->FieldByName("TS").AsDateTime();
    const QDateTime day = q->FieldByName("D").AsDateTime();
    q->Close();
    ASSERT_FALSE(stamp.isValid());
    q->SetSQL("insert into DT (ID, TS, D) values (2, :TS, :D)");
    // Writing that invalid value back must bind NULL, not a default date.
    q->ParamByName("TS").SetValue(stamp);
    q->ParamByName("D").SetValue(day);
    q->ExecSQL();
    // The same prepared statement with real values, then empty ones again.
    q->ParamByName("TS").SetValue(QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    q->ParamByName("D").SetValue(QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    q->ExecSQL();
    q->ParamByName("TS").SetValue(QDateTime());
    q->ParamByName("D").SetValue(QDateTime());
    q->ExecSQL();
    // Of the three rows with ID 2, the written-back pair and the QDateTime() pair are NULL, but
    // the one with real values is not, so the count is 2.
    q->SetSQL("select count(*) from DT where ID = 2 and TS is null and D is null");
    q->Open();
    EXPECT_EQ(q->Field(0).AsInteger(), 2);
}

TEST_F(FbLayer, AutoCommitCommitsEachStatementOnItsTransaction)
{
    db.exec("create table T (ID integer)");
    std::unique_ptr<TFbTransaction> otherTransaction;
    auto other = otherConnection(otherTransaction);

    // Auto-commit off: nothing is committed until asked.
    auto plain = query();
    plain->SetSQL("insert into T values (1)");
    plain->ExecSQL();
    // The other connection sees only committed rows, so the pending 1 is invisible.
    EXPECT_EQ(countRows(*other, "T"), 0);
    // Auto-commit on: this statement and whatever was pending on the transaction.
    auto autoCommit = query();
    autoCommit->SetAutoCommit(true);
    autoCommit->SetSQL("insert into T values (2)");
    autoCommit->ExecSQL();
    // Both 1 and 2 are now committed, because plain and autoCommit share the fixture's default
    // transaction.
    EXPECT_EQ(countRows(*other, "T"), 2);
    EXPECT_TRUE(db.transaction().Active()); // committed retaining

    // After a hard commit the next statement starts the transaction again by itself.
    db.transaction().Commit();
    EXPECT_FALSE(db.transaction().Active());
    // Runs the insert of 1 again on a freshly started transaction, which the rollback below
    // discards, leaving 2 rows.
    plain->ExecSQL();
    EXPECT_TRUE(db.transaction().Active());
    db.transaction().Rollback();
    EXPECT_EQ(countRows(*other, "T"), 2);
}

TEST_F(FbLayer, AReadOnlyTransactionReadsCommittedRowsAndRefusesWrites)
{
    db.exec("create table T (ID integer)");
    db.exec("insert into T values (1)");
    std::unique_ptr<TFbTransaction> otherTransaction;
    auto other = otherConnection(otherTransaction);
    // Ending the transaction that OpenConnection started lets countRows below start one that is
    // read-only.
    otherTransaction->Commit();
    otherTransaction->SetReadOnly(true);
    EXPECT_EQ(countRows(*other, "T"), 1);
    TFbQuery insert;
    insert.SetConnection(other.get());
    insert.SetSQL("insert into T values (2)");
    EXPECT_THROW(insert.ExecSQL(), EFirebirdError);
    // Read committed: it sees what others commit while it runs.
    db.exec("insert into T values (3)");
    // 1 plus the newly committed 3; the refused 2 is absent.
    EXPECT_EQ(countRows(*other, "T"), 2);
    otherTransaction->Rollback();
    // The flag counts from the next start.
    otherTransaction->SetReadOnly(false);
    // This start is read-write again, so the insert of 2 goes through, and after the commit T
    // holds 3 rows.
    insert.ExecSQL();
    otherTransaction->Commit();
    EXPECT_EQ(countRows(*other, "T"), 3);
    // Ends the transaction that countRows started.
    otherTransaction->Commit();
}

TEST_F(FbLayer, CommitClosesOpenCursorsAndSqlChangesResetTheQuery)
{
    db.script("create table T (ID integer); insert into T values (1); insert into T values (2);");
    auto q = query();
    q->SetSQL("select ID from T order by ID");
    q->Open();
    EXPECT_TRUE(q->Active());
    // Committing the default transaction closes q's cursor even though rows remain.
    db.transaction().Commit();
    EXPECT_FALSE(q->Active());
    EXPECT_TRUE(q->Eof());
    // Reading on from a cursor its transaction closed is an error, not an early end.
    EXPECT_THROW(q->FieldByName("ID").IsNull(), EFirebirdError);
    EXPECT_THROW(q->Next(), EFirebirdError);
    // A cursor read to its end is simply closed.
    q->Open();
    q->Next();
    q->Next();
    EXPECT_TRUE(q->Eof());
    // After the cursor has reached its end, a rollback leaves Next harmless, and the fields read
    // NULL.
    db.transaction().Rollback();
    EXPECT_NO_THROW(q->Next());
    EXPECT_TRUE(q->FieldByName("ID").IsNull());

    q->Open(); // same text: prepared once, opened again
    EXPECT_EQ(q->FieldByName("ID").AsInteger(), 1);
    // Clear drops the text and parameters and closes the query. With no SQL, ExecSQL then raises.
    q->Clear();
    EXPECT_TRUE(q->SQL().isEmpty());
    EXPECT_EQ(q->ParamCount(), 0);
    EXPECT_FALSE(q->Active());
    EXPECT_THROW(q->ExecSQL(), EFirebirdError);
}

TEST_F(FbLayer, AWriterWaitsForALockedRowUntilItsLockTimeout)
{
    db.script("create table T (ID integer, V integer); insert into T values (1, 0);");
    auto first = query();
    first->SetSQL("update T set V = 1 where ID = 1");
    // The update is left uncommitted, so the fixture's transaction keeps the row locked.
    first->ExecSQL(); // holds the row

    std::unique_ptr<TFbTransaction> otherTransaction;
    auto other = otherConnection(otherTransaction);
    EXPECT_EQ(otherTransaction->LockTimeout(), TFbTransaction::DefaultLockTimeout);
    // The rollback ends the current transaction, so the new timeout applies when it starts again
    // for the second update.
    otherTransaction->Rollback();
    otherTransaction->SetLockTimeout(2); // the lock manager counts in whole-second ticks
    TFbQuery second;
    second.SetConnection(other.get());
    second.SetSQL("update T set V = 2 where ID = 1");
    QElapsedTimer timer;
    timer.start();
    try {
        second.ExecSQL();
        FAIL() << "a locked row was updated";
    } catch (const EFirebirdError& e) {
        EXPECT_TRUE(e.HasGdsCode(fbErrDeadlock) || e.HasGdsCode(fbErrLockConflict)) << e.what();
    }
    // At least 900 ms shows that the writer waited rather than failing at once.
    EXPECT_GE(timer.elapsed(), 900) << "waited only " << timer.elapsed();
    // Once the holder commits, a new transaction of the waiter (read committed) goes through.
    db.transaction().Commit();
    otherTransaction->Rollback();
    // The rollback ends the waiter's old transaction, and the retry runs on a new one that sees
    // the committed change.
    EXPECT_NO_THROW(second.ExecSQL());
}

TEST_F(FbLayer, StatementsNoLongerInUseHoldNoTables)
{
    db.exec("create table T (A integer)");
    db.exec("insert into T values (1)");
    auto kept = query();
    kept->SetSQL("select * from T");
    kept->Open();
    EXPECT_EQ(kept->FieldCount(), 1);
    // Clearing kept releases its prepared statement even though the query object stays alive.
    kept->Clear();
    {
        auto gone = query();
        gone->SetSQL("select A from T");
        // gone is destroyed at the end of this block while still holding a prepared statement.
        gone->Prepare();
    }
    // Altering T through exec and through a script succeeds only if neither earlier statement
    // still holds T.
    db.exec("alter table T add B integer");
    db.script("alter table T add C integer;");
    auto q = query();
    q->SetSQL("select * from T");
    q->Open();
    EXPECT_EQ(q->FieldCount(), 3);
    EXPECT_EQ(q->FieldByName("A").AsInteger(), 1);
    // Giving q a statement on another table releases its hold on T before the drop.
    q->SetSQL("select 1 from RDB$DATABASE");
    q->Open();
    // The commit ends the transaction that all the statements above ran on, so it cannot block the
    // drop.
    db.transaction().Commit();
    EXPECT_NO_THROW(db.exec("drop table T"));
}

TEST_F(FbLayer, ObjectsMayBeFreedInAnyOrder)
{
    db.exec("create table T (ID integer)");
    // Each pass frees the transaction, the connection and the query in a different order.
    for (int order = 0; order < 3; ++order) {
        auto connection = db.manager().GetFirebirdConnection(false);
        auto transaction = db.manager().GetFirebirdTransaction();
        db.manager().OpenConnection(*connection, *transaction);
        auto q = std::make_unique<TFbQuery>();
        q->SetConnection(connection.get());
        q->SetTransaction(transaction.get());
        q->SetSQL("select * from T");
        q->Open();
        // Uncommitted work of a freed transaction is rolled back.
        auto insert = std::make_unique<TFbQuery>();
        insert->SetConnection(connection.get());
        insert->SetSQL("insert into T values (1)");
        // insert leaves an uncommitted row on the new connection and outlives all three objects
        // freed below.
        insert->ExecSQL();
        switch (order) {
        case 0: // the shared databases' order: transaction, connection, query
            transaction.reset();
            connection.reset();
            q.reset();
            break;
        case 1:
            connection.reset();
            q.reset();
            transaction.reset();
            break;
        default:
            q.reset();
            transaction.reset();
            connection.reset();
            break;
        }
        // Once its connection is gone, insert is inactive and running it raises.
        EXPECT_FALSE(insert->Active());
        EXPECT_THROW(insert->ExecSQL(), EFirebirdError);
    }
    // None of the three inserts was committed, so T stays empty.
    EXPECT_EQ(countRows(db.connection(), "T"), 0);
}

TEST(FbConnectionErrors, AMissingFileRaisesAndLeavesTheConnectionClosed)
{
    TFbConnection connection;
    connection.SetUserName("SYSDBA");
    connection.SetPassword("secret-password-123");
    connection.SetDatabase("/nonexistent/folder/none.fdb");
    try {
        connection.Connect();
        FAIL() << "connected to a missing file";
    } catch (const EFirebirdError& e) {
        EXPECT_FALSE(e.GdsCodes().empty());
        // The error must carry at least one GDS code, and its text must not contain the password.
        EXPECT_FALSE(e.Message().contains("secret-password-123"));
    }
    // A failed Connect leaves the connection closed.
    EXPECT_FALSE(connection.Connected());
}

TEST(FbScriptRun, StopsAtAFailingStatementAfterCommittingTheOnesBefore)
{
    TempDatabase db;
    TFbScript script(db.connection());
    // The third statement names a table that does not exist, and the fourth never runs.
    script.SetSQL("create table A (ID integer); insert into A values (1); insert into NO_TABLE values (1);"
                  "insert into A values (2);");
    try {
        script.Execute();
        FAIL() << "the script ran through";
    } catch (const EFirebirdError& e) {
        EXPECT_TRUE(e.Message().contains("NO_TABLE"));
    }
    TFbQuery q;
    q.SetConnection(&db.connection());
    q.SetSQL("select count(*) from A");
    q.Open();
    // The statements before the failure were committed: A exists with exactly one row.
    EXPECT_EQ(q.Field(0).AsInteger(), 1);
}

// The same layer against a Firebird server (scripts/test starts one on 127.0.0.1 when it can).
TEST(FbServer, CreatesWritesReadsAndDropsADatabaseOverTheNetwork)
{
    // An empty name means no server is available, so the test is skipped.
    const QString server = TempDatabase::testServer();
    if (server.isEmpty())
        GTEST_SKIP()
            << "No Firebird server: set QUORVA_TEST_FB_SERVER (scripts/test does when it can start one).";
    // The admin password is saved here and restored after the block, once db has been destroyed.
    const QString previousPassword = DatabaseAdminPassword();
    {
        TempDatabase db(server);
        EXPECT_TRUE(db.path().startsWith(server + ":"));
        db.exec("create table T (ID integer, NAME varchar(20))");
        auto q = db.manager().GetFirebirdQueryObject(nullptr, true, true);
        q->SetSQL("insert into T values (:ID, :NAME)");
        q->ParamByName("ID").SetValue(1);
        q->ParamByName("NAME").SetValue(QString::fromUtf8("Škoda"));
        q->ExecSQL();
        q->SetSQL("select NAME from T where ID = 1");
        q->Open();
        EXPECT_EQ(q->FieldByName("NAME").AsString(), QString::fromUtf8("Škoda"));
    }
    SetDatabaseAdminPassword(previousPassword);
}

} // namespace
