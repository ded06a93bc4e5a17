/*
 * Tests the LiteORM layer. Classes declare their columns through TPersistentClassBuilder, objects
 * save themselves with generated insert, update and delete statements, and TPersistentObjectLoader
 * and TPersistentRowReader read rows back into objects. The test entities cover each field kind, a
 * three-member family, a non-persistent field, a derived class with an extra column, a class that
 * reads its own columns, a missing table and a clashing name. The Persistence fixture makes the
 * qrvThing table with a generator and trigger and opens it as the competition database, whose
 * global connection objects use when they have none. committedValue reads through the fixture's
 * separate attachment, so tests can tell committed writes from pending ones.
 */
#include "core/db/FirebirdDBHelper.h"
#include "core/db/LiteORM.h"
#include "support/TempDatabase.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

// A small entity of every field kind, with a family of three and a field that is not a column.
class qrvThing : public TLitePersistentObject
{
    LITE_PERSISTENT_CLASS(qrvThing, TLitePersistentObject)
public:
    // Both constructors set Note and Stage to Null. Amount, DueAt, Quantity and Scratch stay
    // unassigned, and tests tell the two states apart.
    qrvThing() { qrvThing::InitializeFields(); }
    qrvThing(TFirebirdManager* aManager, TFbQuery* aQuery)
        : TLitePersistentObject(aManager, aQuery)
    {
        qrvThing::InitializeFields();
    }
    void InitializeFields() override
    {
        Note = Variant::Null();
        Stage.fill(Variant::Null());
    }

    int ID = 0;
    QString Name;
    Variant Note;
    Variant Amount;
    Variant DueAt;
    Variant Quantity;
    double Ratio = 0;
    QDateTime Stamp;
    // Declared as the Stage family, so its members become the columns Stage1 to Stage3.
    std::array<Variant, 3> Stage;
    Variant Scratch; // a Variant without a data type: never written or read
    QString NotAColumn; // left out of the table
};

const TPersistentClass& qrvThing::StaticClass()
{
    // Field order here is column order in Fields() and in every generated statement. Name is cut
    // to 3 characters, Scratch has no data type, and NotAColumn is left out. The static local is
    // built on the first call only.
    static const TPersistentClass cls
        = TPersistentClassBuilder<qrvThing>("qrvThing")
              .Field("ID", &qrvThing::ID, AutoGenerate {})
              .Field("Name", &qrvThing::Name, MaxCharsAttr { 3 })
              .Field("Note", &qrvThing::Note, DataTypeAttr { vdtString }, MaxCharsAttr { 50 })
              .Field("Amount", &qrvThing::Amount, DataTypeAttr { vdtFloat })
              .Field("DueAt", &qrvThing::DueAt, DataTypeAttr { vdtDateTime })
              .Field("Quantity", &qrvThing::Quantity, DataTypeAttr { vdtInteger })
              .Field("Ratio", &qrvThing::Ratio)
              .Field("Stamp", &qrvThing::Stamp)
              .Family("Stage", &qrvThing::Stage, DataTypeAttr { vdtInteger })
              .Field("Scratch", &qrvThing::Scratch)
              .Field("NotAColumn", &qrvThing::NotAColumn, NonPersistent {})
              .Build();
    return cls;
}

// A derived class read with a computed column; its own field goes before its parent's.
class TThingWithRunners : public qrvThing
{
    LITE_PERSISTENT_CLASS(TThingWithRunners, qrvThing)
public:
    int NumRunners = 0;
    // Statements for this class go to the parent's table; the class name is not a table.
    QString GetTableName() const override { return "qrvThing"; }
};

const TPersistentClass& TThingWithRunners::StaticClass()
{
    // Declares only its own field; the parent's fields follow it in Fields(), as the first test
    // checks.
    static const TPersistentClass cls = TPersistentClassBuilder<TThingWithRunners>("TThingWithRunners")
                                            .Field("NumRunners", &TThingWithRunners::NumRunners)
                                            .Build();
    return cls;
}

// A class that reads its own columns.
class TThingName : public qrvThing
{
    LITE_PERSISTENT_CLASS(TThingName, qrvThing)
public:
    void LoadFromQuery(TFbQuery& aQuery) override
    {
        // Replaces the column reading: only NAME is read, wrapped in angle brackets, so a row
        // named 2 loads as "<2>".
        Name = "<" + aQuery.FieldByName("NAME").AsString() + ">";
    }
};

const TPersistentClass& TThingName::StaticClass()
{
    // Declares no fields of its own.
    static const TPersistentClass cls = TPersistentClassBuilder<TThingName>("TThingName").Build();
    return cls;
}

// An entity whose table does not exist.
class qrvNoTable : public TLitePersistentObject
{
    LITE_PERSISTENT_CLASS(qrvNoTable, TLitePersistentObject)
public:
    int ID = 0;
};

const TPersistentClass& qrvNoTable::StaticClass()
{
    // No such table is ever created, so saving one raises.
    static const TPersistentClass cls = TPersistentClassBuilder<qrvNoTable>("qrvNoTable")
                                            .Field("ID", &qrvNoTable::ID, AutoGenerate {})
                                            .Build();
    return cls;
}

class Twice : public TLitePersistentObject
{
    LITE_PERSISTENT_CLASS(Twice, TLitePersistentObject)
public:
    int ID = 0;
    int Id2 = 0;
};

const TPersistentClass& Twice::StaticClass()
{
    // The two names differ only in case; field lookups ignore case, so Build raises logic_error,
    // as the first test expects.
    static const TPersistentClass cls
        = TPersistentClassBuilder<Twice>("Twice").Field("ID", &Twice::ID).Field("id", &Twice::Id2).Build();
    return cls;
}

QStringList fieldNames(const TPersistentClass& aClass)
{
    QStringList names;
    for (const TPersistentField& field : aClass.Fields())
        names << field.Name;
    return names;
}

// Checks the field order, expansion of the family, case-blind lookup and copying of persistent
// fields.
TEST(PersistentClass, ListsOwnFieldsFirstThenTheParentsAndExpandsFamilies)
{
    const QStringList thing = { "ID", "Name", "Note", "Amount", "DueAt", "Quantity", "Ratio", "Stamp",
        "Stage1", "Stage2", "Stage3", "Scratch" };
    EXPECT_EQ(fieldNames(qrvThing::StaticClass()), thing);
    EXPECT_EQ(fieldNames(TThingWithRunners::StaticClass()), QStringList { "NumRunners" } + thing);
    EXPECT_EQ(TThingWithRunners::StaticClass().ClassName(), "TThingWithRunners");
    EXPECT_EQ(&qrvThing::StaticClass(), &qrvThing::StaticClass()); // built once

    qrvThing object;
    object.Stage[1] = 5;
    // "stage2" names the second family member, Stage[1], despite the case.
    EXPECT_EQ(object.FieldValue("stage2"), Variant(5));
    object.SetFieldValue("STAGE3", 7);
    EXPECT_EQ(object.Stage[2], Variant(7));
    // A non-persistent field cannot be reached by name.
    EXPECT_THROW(object.FieldValue("NotAColumn"), std::invalid_argument);

    qrvThing copy;
    copy.NotAColumn = "kept";
    object.Name = "n";
    object.Stamp = QDateTime(QDate(2020, 1, 2), QTime(3, 4));
    // Copies persistent fields only: NotAColumn keeps "kept" and Note stays Null.
    copy.AssignPersistentFields(object);
    EXPECT_EQ(copy.Name, "n");
    EXPECT_EQ(copy.Stamp, object.Stamp);
    EXPECT_EQ(copy.Stage[2], Variant(7));
    EXPECT_TRUE(copy.Note.isNull());
    EXPECT_EQ(copy.NotAColumn, "kept");
    TThingWithRunners other;
    // Copying from a different class raises.
    EXPECT_THROW(copy.AssignPersistentFields(other), std::invalid_argument);
    EXPECT_THROW(Twice::StaticClass(), std::logic_error);
}

class Persistence : public testing::Test
{
protected:
    // Name is varchar(10), wider than its 3-character limit, so any cut seen in the table comes
    // from the layer, not the column.
    static constexpr const char* kCreateThingTable
        = "create table qrvThing (ID integer not null primary key, Name varchar(10), Note varchar(50),"
          " Amount double precision, DueAt timestamp, Quantity integer, Ratio double precision,"
          " Stamp timestamp, Stage1 integer, Stage2 integer, Stage3 integer, Scratch varchar(10));";

    TempDatabase db;

    void SetUp() override
    {
        // The trigger fills a null ID from G_Thing, so the first row numbered this way gets 1, as
        // the tests expect.
        db.script(QString::fromLatin1(kCreateThingTable)
            + "create generator G_Thing;"
              "set term ^ ;"
              "create trigger qrvThing_BI for qrvThing before insert as begin"
              "  if (new.ID is null) then new.ID = gen_id(G_Thing, 1);"
              "end^"
              "set term ; ^");
        // Sets the competition globals that objects without a connection fall back on.
        OpenCompetitionDatabase(db.path());
    }
    void TearDown() override { CloseCompetitionDatabase(); }

    // Reads a value through the fixture's own connection: sees only committed rows.
    Variant committedValue(const QString& aSql)
    {
        // Commits the fixture's transaction so the read sees rows committed since its last look.
        db.transaction().Commit();
        TFbQuery q;
        q.SetConnection(&db.connection());
        q.SetSQL(aSql);
        q.Open();
        // Returns an unassigned Variant when no row matches.
        return q.Eof() ? Variant() : q.Field(0).AsVariant();
    }

    TPersistentObjectLoader loader()
    {
        // A loader over the competition connection and manager, which loaded objects then carry.
        return TPersistentObjectLoader(CompetitionConnection, CompetitionDatabase);
    }
};

TEST_F(Persistence, SaveInsertsOnceReadingTheGeneratedIDThenUpdates)
{
    // A query with a connection of its own and no auto-commit, so nothing it writes is committed
    // until its transaction commits.
    auto query = CompetitionDatabase->GetFirebirdQueryObject(nullptr, false, true);
    qrvThing thing(CompetitionDatabase, query.get());
    thing.Name = "ab";
    thing.Quantity = 3;
    // The first save inserts every persistent column with numbered parameters and reads the
    // generated ID back.
    thing.Save();
    EXPECT_EQ(query->SQL(),
        "insert into qrvThing (ID,Name,Note,Amount,DueAt,Quantity,Ratio,Stamp,Stage1,Stage2,"
        "Stage3,Scratch) values (:Param1,:Param2,:Param3,:Param4,:Param5,:Param6,:Param7,"
        ":Param8,:Param9,:Param10,:Param11,:Param12) returning ID");
    EXPECT_TRUE(thing.IsLoaded);
    EXPECT_EQ(thing.ID, 1);

    thing.Quantity = 4;
    // A loaded object updates. ID is left out of the set list and appears as a literal in the
    // where clause.
    thing.Save();
    EXPECT_EQ(query->SQL(),
        "update qrvThing set Name=:Param1,Note=:Param2,Amount=:Param3,DueAt=:Param4,"
        "Quantity=:Param5,Ratio=:Param6,Stamp=:Param7,Stage1=:Param8,Stage2=:Param9,"
        "Stage3=:Param10,Scratch=:Param11 where ID= 1");
    // With a query of its own nothing is committed by the layer.
    EXPECT_EQ(committedValue("select count(*) from qrvThing"), Variant(0));
    // Committing the query's own transaction shows both the insert and the update.
    query->Transaction()->Commit();
    EXPECT_EQ(committedValue("select count(*) from qrvThing"), Variant(1));
    EXPECT_EQ(committedValue("select Quantity from qrvThing where ID = 1"), Variant(4));

    qrvThing second(CompetitionDatabase, query.get());
    second.Save();
    // The generator moves on, giving 2.
    EXPECT_EQ(second.ID, 2);
    second.Delete();
    EXPECT_EQ(query->SQL(), "delete from qrvThing where ID=2");
    // Rolls back the second object's uncommitted insert and delete.
    query->Transaction()->Rollback();
}

TEST_F(Persistence, WritesWithoutAQueryCommitTheSharedTransaction)
{
    // Pending work on the shared connection is committed along with the object.
    CompetitionQuery->SetSQL("insert into qrvThing (ID, Name) values (100, 'old')");
    // Left pending on the shared competition transaction.
    CompetitionQuery->ExecSQL();
    qrvThing thing;
    thing.SetConnection(CompetitionConnection);
    thing.Name = "new";
    thing.Save();
    // The explicit ID 100 bypassed the generator, so the saved object still gets 1.
    EXPECT_EQ(thing.ID, 1);
    // The save committed the shared transaction, taking the pending row 100 with it: 2 rows.
    EXPECT_EQ(committedValue("select count(*) from qrvThing"), Variant(2));

    // Without a connection set, the shared competition connection is used.
    qrvThing other;
    other.Save();
    EXPECT_EQ(committedValue("select count(*) from qrvThing"), Variant(3));

    // A failing write raises before its commit: pending work stays pending, the object stays new.
    CompetitionQuery->SetSQL("insert into qrvThing (ID, Name) values (200, 'pending')");
    CompetitionQuery->ExecSQL();
    qrvNoTable orphan;
    // The insert into a missing table raises before any commit.
    EXPECT_THROW(orphan.Save(), EFirebirdError);
    EXPECT_FALSE(orphan.IsLoaded);
    EXPECT_EQ(committedValue("select count(*) from qrvThing"), Variant(3));
    // Drops the still pending row 200.
    CompetitionTransaction->Rollback();
    // Deleting commits on the shared transaction, leaving 2 rows.
    thing.Delete();
    EXPECT_EQ(committedValue("select count(*) from qrvThing"), Variant(2));
}

TEST_F(Persistence, TextIsCutToMaxCharsWhileTheObjectKeepsItsValue)
{
    qrvThing thing;
    // Five characters against a limit of 3: the table gets "Žíž" and the object keeps all five.
    thing.Name = QString::fromUtf8("Žížal");
    thing.Note = QString::fromUtf8("ünïcödé");
    thing.Save();
    EXPECT_EQ(thing.Name, QString::fromUtf8("Žížal"));
    EXPECT_EQ(committedValue("select Name from qrvThing"), Variant(QString::fromUtf8("Žíž")));
    auto loaded = loader().LoadByID<qrvThing>(thing.ID);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Name, QString::fromUtf8("Žíž"));
    // The Note limit of 50 is not reached, so the whole text is kept.
    EXPECT_EQ(loaded->Note, Variant(QString::fromUtf8("ünïcödé")));

    // A character outside the basic plane is two UTF-16 units: the cut never splits it.
    qrvThing wide;
    // "ab", one character of two UTF-16 units, then "x". Three units would end inside the pair, so
    // only "ab" is written.
    wide.Name = QString::fromUtf8("ab\U0001F600x");
    wide.Save();
    EXPECT_EQ(
        committedValue("select Name from qrvThing where ID = " + QString::number(wide.ID)), Variant("ab"));
}

TEST_F(Persistence, NullAndUnsetValuesRoundTripAsNull)
{
    qrvThing thing;
    thing.Note = Variant::Null();
    thing.Amount = Variant(); // never set
    thing.Scratch = "ignored"; // no data type: not written
    thing.Save();
    EXPECT_TRUE(committedValue("select Note from qrvThing").isNull());
    EXPECT_TRUE(committedValue("select Amount from qrvThing").isNull());
    EXPECT_TRUE(committedValue("select Scratch from qrvThing").isNull());
    // An invalid QDateTime is written as null.
    EXPECT_TRUE(committedValue("select Stamp from qrvThing").isNull());

    auto loaded = loader().LoadByID<qrvThing>(thing.ID);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->Note.isNull());
    EXPECT_TRUE(loaded->Amount.isNull());
    EXPECT_TRUE(loaded->DueAt.isNull());
    EXPECT_TRUE(loaded->Stage[0].isNull());
    // Scratch is never read, so it stays unassigned, not Null.
    EXPECT_TRUE(loaded->Scratch.isUnassigned());
    // A null timestamp loads as an invalid QDateTime.
    EXPECT_FALSE(loaded->Stamp.isValid());
    EXPECT_EQ(loaded->Ratio, 0.0);
}

TEST_F(Persistence, EveryKindLoadsBackWithItsValue)
{
    const QDateTime due(QDate(2025, 5, 17), QTime(10, 30, 15, 250));
    qrvThing thing;
    thing.Name = "xyz";
    thing.Amount = 12.75;
    thing.DueAt = due;
    thing.Quantity = 42;
    thing.Ratio = 0.125;
    thing.Stamp = due.addDays(1);
    thing.Stage = { Variant(1), Variant::Null(), Variant(3) };
    thing.Save();

    auto loaded = loader().LoadByID<qrvThing>(thing.ID);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->IsLoaded);
    EXPECT_EQ(loaded->Connection(), CompetitionConnection);
    EXPECT_EQ(loaded->FirebirdManager(), CompetitionDatabase);
    EXPECT_EQ(loaded->Amount, Variant(12.75));
    EXPECT_EQ(loaded->DueAt, Variant(due));
    EXPECT_EQ(loaded->Quantity, Variant(42));
    // An integer column loads with the Integer type, not just an equal value.
    EXPECT_EQ(loaded->Quantity.type(), Variant::Type::Integer);
    EXPECT_EQ(loaded->Ratio, 0.125);
    EXPECT_EQ(loaded->Stamp, due.addDays(1));
    EXPECT_EQ(loaded->Stage[0], Variant(1));
    // A null family member loads as Null between set ones.
    EXPECT_TRUE(loaded->Stage[1].isNull());
    EXPECT_EQ(loaded->Stage[2], Variant(3));
}

TEST_F(Persistence, SaveWithAFieldListWritesExactlyThoseColumns)
{
    auto query = CompetitionDatabase->GetFirebirdQueryObject(nullptr, false, true);
    qrvThing thing(CompetitionDatabase, query.get());
    thing.Name = "a";
    thing.Quantity = 1;
    // Names match case-blind, but columns are written in class order. ID is not listed, so no
    // returning clause is added and ID stays 0.
    thing.Save({ "quantity", "NAME" });
    EXPECT_EQ(query->SQL(), "insert into qrvThing (Name,Quantity) values (:Param1,:Param2) ");
    EXPECT_TRUE(thing.IsLoaded); // a row was inserted, though no generated ID was read back
    EXPECT_EQ(thing.ID, 0);
    query->Transaction()->Commit();

    auto loaded = loader().LoadCollection<qrvThing>();
    ASSERT_EQ(loaded.size(), 1u);
    qrvThing& row = *loaded[0];
    // Loaded objects write through the given query from here on.
    row.SetQuery(query.get());
    row.Name = "b";
    row.Quantity = 2;
    row.Ratio = 9;
    row.Save({ "Ratio", "Name" });
    EXPECT_EQ(
        query->SQL(), QString("update qrvThing set Name=:Param1,Ratio=:Param2 where ID= %1").arg(row.ID));
    query->Transaction()->Commit();
    EXPECT_EQ(committedValue("select Name from qrvThing"), Variant("b"));
    EXPECT_EQ(committedValue("select Quantity from qrvThing"), Variant(1));
    EXPECT_EQ(committedValue("select Ratio from qrvThing"), Variant(9.0));
}

TEST_F(Persistence, LoadsUseTheGivenQueryAndItsParameters)
{
    for (int i = 1; i <= 3; ++i) {
        qrvThing thing;
        thing.Quantity = i;
        thing.Name = QString::number(i);
        thing.Save();
    }
    auto query = CompetitionDatabase->GetFirebirdQueryObject(nullptr, false, true);
    const TPersistentObjectLoader load = loader();
    // Without SQL the loader selects every row of the table on the given query.
    EXPECT_EQ(load.LoadCollection<qrvThing>({}, query.get()).size(), 3u);
    EXPECT_EQ(query->SQL(), "select * from qrvThing");
    EXPECT_TRUE(load.LoadByID<qrvThing>(2, {}, query.get()));
    EXPECT_EQ(query->SQL(), "select first 1 * from qrvThing where ID=:ID");
    // An ID with no row gives an empty pointer, with or without a query.
    EXPECT_FALSE(load.LoadByID<qrvThing>(99, {}, query.get()));
    EXPECT_FALSE(load.LoadByID<qrvThing>(99));

    const QString sql = "select * from qrvThing where Quantity >= :Least order by ID";
    query->SetSQL(sql);
    query->ParamByName("Least").SetValue(2);
    // The SQL passed is the query's own, so the parameter set on it is kept: Least 2 leaves rows 2
    // and 3.
    const auto some = load.LoadCollection<qrvThing>(sql, query.get());
    ASSERT_EQ(some.size(), 2u);
    EXPECT_EQ(some[0]->Quantity, Variant(2));

    const auto withRunners = load.LoadCollection<TThingWithRunners>(
        "select t.*, (select count(*) from qrvThing) as NumRunners from qrvThing t order by ID");
    ASSERT_EQ(withRunners.size(), 3u);
    // The computed column fills the derived class's field: 3 rows in the table.
    EXPECT_EQ(withRunners[2]->NumRunners, 3);
    EXPECT_EQ(withRunners[2]->Quantity, Variant(3));
    withRunners[2]->Delete(); // its table name, not its class name
    EXPECT_EQ(committedValue("select count(*) from qrvThing"), Variant(2));

    const auto names = load.LoadCollection<TThingName>("select Name from qrvThing order by ID");
    ASSERT_EQ(names.size(), 2u);
    // After the delete, rows 1 and 2 remain; the second is named "2" and reads back as "<2>".
    EXPECT_EQ(names[1]->Name, "<2>");
    EXPECT_TRUE(names[1]->IsLoaded);
}

TEST_F(Persistence, LoadByIDKeepsItsStatementButSeesEveryChangeAndGivesWayToDDL)
{
    for (int i = 1; i <= 2; ++i) {
        qrvThing thing;
        thing.Quantity = i;
        thing.Save();
    }
    // Prepared before the loads, run after them.
    TFbQuery dropTable;
    dropTable.SetConnection(CompetitionConnection);
    dropTable.SetSQL("drop table qrvThing");
    // Prepared before the loads so that it runs while the loader's statement is still kept.
    dropTable.Prepare();

    const TPersistentObjectLoader load = loader();
    EXPECT_EQ(load.LoadByID<qrvThing>(1)->Quantity, Variant(1));
    EXPECT_EQ(load.LoadByID<qrvThing>(2)->Quantity, Variant(2));

    // Another attachment changes and adds rows: the kept statement reads them.
    TFbQuery other;
    other.SetConnection(&db.connection());
    other.SetSQL("update qrvThing set Quantity = 7 where ID = 2");
    other.ExecSQL();
    other.SetSQL("insert into qrvThing (ID, Quantity) values (3, 3)");
    other.ExecSQL();
    db.transaction().Commit();
    other.Clear();
    // The kept statement sees rows committed by another attachment after it was prepared.
    EXPECT_EQ(load.LoadByID<qrvThing>(2)->Quantity, Variant(7));
    EXPECT_EQ(load.LoadByID<qrvThing>(3)->Quantity, Variant(3));
    EXPECT_FALSE(load.LoadByID<qrvThing>(4));

    // The kept statement holds the table: DDL on the same connection must not be refused for it.
    EXPECT_NO_THROW({
        dropTable.ExecSQL();
        dropTable.Transaction()->Commit();
    });
    // The table is gone, so the kept statement's load raises.
    EXPECT_THROW(load.LoadByID<qrvThing>(1), EFirebirdError);

    // A reopened connection prepares afresh.
    CloseCompetitionDatabase();
    db.script(QString::fromLatin1(kCreateThingTable) + "insert into qrvThing (ID, Quantity) values (5, 50);");
    OpenCompetitionDatabase(db.path());
    EXPECT_EQ(loader().LoadByID<qrvThing>(5)->Quantity, Variant(50));
}

// The row reader reads rows as a load does, with the columns looked up once per statement: each
// row gets its own values, a column the statement lacks or that the skip list names leaves the
// field alone.
TEST_F(Persistence, RowReaderReadsEveryRowAsALoadDoes)
{
    const QDateTime due(QDate(2025, 5, 17), QTime(10, 30, 15, 250));
    for (int i = 1; i <= 2; ++i) {
        qrvThing thing;
        thing.Name = QStringLiteral("n%1").arg(i);
        thing.Amount = 1.5 * i;
        thing.DueAt = i == 1 ? Variant(due) : Variant::Null();
        thing.Quantity = 10 * i;
        thing.Ratio = 0.25 * i;
        thing.Stamp = due.addDays(i);
        thing.Stage = { Variant(i), Variant::Null(), Variant(3) };
        thing.Save();
    }
    const auto loaded = loader().LoadCollection<qrvThing>("select * from qrvThing order by ID");
    ASSERT_EQ(loaded.size(), 2u);

    TFbQuery query;
    query.SetConnection(CompetitionConnection);
    query.SetSQL(QStringLiteral("select * from qrvThing order by ID"));
    query.Open();
    // Built once from the class and the open query; it is then used for every row.
    const TPersistentRowReader reader(qrvThing::StaticClass(), query);
    for (const auto& expected : loaded) {
        ASSERT_FALSE(query.Eof());
        qrvThing thing;
        // Fills one object from the current row; the loop compares each field with the loader's
        // result.
        reader.Read(thing, query);
        for (const TPersistentField& field : qrvThing::StaticClass().Fields())
            EXPECT_EQ(field.Get(thing), field.Get(*expected)) << field.Name.toStdString();
        query.Next();
    }
    EXPECT_TRUE(query.Eof());

    query.SetSQL(QStringLiteral("select ID, Name, Quantity from qrvThing order by ID"));
    query.Open();
    // The skip list matches case-blind: Name keeps "kept". Ratio and Note are absent from the
    // select, so Ratio keeps 9 and Note stays Null.
    const TPersistentRowReader some(qrvThing::StaticClass(), query, { QStringLiteral("name") });
    qrvThing thing;
    thing.Name = QStringLiteral("kept");
    thing.Ratio = 9;
    some.Read(thing, query);
    EXPECT_EQ(thing.ID, loaded[0]->ID);
    EXPECT_EQ(thing.Quantity, Variant(10));
    EXPECT_EQ(thing.Name, QStringLiteral("kept"));
    EXPECT_EQ(thing.Ratio, 9.0);
    EXPECT_TRUE(thing.Note.isNull());
}

TEST_F(Persistence, ALoadLackingAColumnRaisesAndReturnsNothing)
{
    qrvThing thing;
    thing.Save();
    const TPersistentObjectLoader load = loader();
    // Unlike the row reader, a load raises when the statement lacks a column of the class.
    EXPECT_THROW(load.LoadCollection<qrvThing>("select ID, Name from qrvThing"), EFirebirdError);
    std::unique_ptr<qrvThing> single;
    EXPECT_THROW(single = load.LoadByID<qrvThing>(thing.ID, "select ID from qrvThing"), EFirebirdError);
    // The throw comes before the assignment, so single stays empty.
    EXPECT_FALSE(single);
}

} // namespace
