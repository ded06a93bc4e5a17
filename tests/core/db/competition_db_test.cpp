// The competition database schema and the entity classes on a real embedded database.

#include "core/base/Functions.h"
#include "core/db/CompetitorStatements.h"
#include "core/db/DBSchema.h"
#include "core/db/DatabaseSchema.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/fb/FbScript.h"
#include "support/SchemaDowngrade.h"
#include "support/TempCompetitionDatabase.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The first gds code of the database error aAction raises; 0 when it raises none.
std::intptr_t GdsCodeOf(const std::function<void()>& aAction)
{
    // Only EFirebirdError is caught here; any other exception leaves the helper and fails the test
    // as an uncaught error, so a wrong kind of failure is never read as code 0.
    try {
        aAction();
    } catch (const EFirebirdError& e) {
        return e.GdsCode();
    }
    return 0;
}

// gtest builds a new fixture for each test, so every test starts from its own fresh database in
// db, with nothing left over from the test before.
class CompetitionDb : public ::testing::Test
{
protected:
    // A country, a club, a course and a class using that course in stage 2.
    void AddBasics()
    {
        // Order matters: the club refers to country 1 and the class to course 1 through CourseID2,
        // so each target must exist first or the foreign keys refuse the row. The literal 1s rely
        // on each row being the first in its empty table.
        db.Exec("insert into qrvCountry (LongName, ShortName) values ('Slovakia', 'SVK')");
        db.Exec("insert into qrvClub (LongName, ShortName, CountryID, StartFeeType) values ('Club A', 'CA', "
                "1, 0)");
        db.Exec("insert into qrvCourse (CourseName, Stage) values ('Long', 2)");
        db.Exec("insert into qrvCategory (CategoryName, CourseID2) values ('M21', 1)");
    }

    // The table name is pasted into the statement, so this is only for the literal table names the
    // tests pass.
    int Count(const QString& aTable) { return db.Scalar("select count(*) from " + aTable).toInt(); }

    // Entity Save calls and CompetitionDatabase queries in these tests land in the same file that
    // db reads back, as the checks after each Save rely on.
    TempCompetitionDatabase db;
};

} // namespace

TEST_F(CompetitionDb, TemplateHasEveryTableEmpty)
{
    for (const char* table : { "qrvCompetition", "qrvCompetitor", "qrvCategory", "qrvClub", "qrvCountry",
             "qrvPayment", "qrvCourse", "qrvCourseGroup", "qrvFirstControl", "qrvCustomField",
             "qrvCustomFieldItem_Combo", "qrvCustomFieldValue_Text", "qrvCustomFieldValue_Check",
             "qrvCustomFieldValue_Combo", "qrvSICardReadout", "qrvSIPunches", "qrvSIReadoutBuffer",
             "qrvUnsyncControl", "qrvVoidedLegs", "qrvListsView" }) {
        // Streaming the table name makes a failing expectation say which table was not empty.
        EXPECT_EQ(Count(table), 0) << table;
    }
    // This relation is not a plain table: it already has one row in an empty database, the row for
    // competitors without a club (ClubID -1, see the lists view test).
    EXPECT_EQ(Count("qrvClubsIncludingNoClub"), 1);
    // 21 is the 20 relations listed above plus qrvClubsIncludingNoClub; adding a table or view
    // changes this count and needs the list extended too.
    EXPECT_EQ(db.Scalar("select count(*) from rdb$relations where rdb$system_flag = 0").toInt(), 21);
}

TEST_F(CompetitionDb, GeneratedIDsGrowInInsertOrder)
{
    qrvSICardReadout readout;
    readout.CardNumber = 123456;
    readout.ReadoutTime = QDateTime::currentDateTime();
    readout.CardType = 2;
    // Save inserts the new row and fills ID and IsLoaded, which the asserts check before the
    // punches refer to it.
    readout.Save();
    ASSERT_TRUE(readout.IsLoaded);
    ASSERT_GT(readout.ID, 0);

    std::vector<int> ids;
    // Code 31 appears twice: punch codes carry no uniqueness, so both rows go in.
    for (int code : { 31, 45, 31, 100 }) {
        qrvSIPunches punch;
        punch.ReadoutID = readout.ID;
        punch.Code = code;
        punch.PunchTime = 61166;
        punch.Save();
        ids.push_back(punch.ID);
    }
    // An explicit NULL ID generates too (an identity column would not).
    db.Exec(QString("insert into qrvSIPunches (ID, ReadoutID, Code) values (NULL, %1, 200)").arg(readout.ID));
    // The largest ID is the row just inserted with an explicit NULL ID.
    const int last = db.Scalar("select max(ID) from qrvSIPunches").toInt();
    // Sorted with no two equal neighbours means strictly increasing IDs in save order.
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    EXPECT_GT(last, ids.back());

    const TPersistentObjectLoader loader(nullptr, CompetitionDatabase);
    const auto punches = loader.LoadCollection<qrvSIPunches>(
        QString("select * from qrvSIPunches where ReadoutID = %1 order by ID").arg(readout.ID));
    // 5 rows: the four saved objects plus the one inserted by plain SQL.
    ASSERT_EQ(punches.size(), 5u);
    EXPECT_EQ(punches[0]->Code, 31);
    EXPECT_EQ(punches[1]->Code, 45);
    EXPECT_EQ(punches[4]->Code, 200);
    // The SQL insert gave no PunchTime, so the loaded object reads Null.
    EXPECT_TRUE(punches[4]->PunchTime.isNull());

    // These tables also start their generated IDs at 1 in an empty database, as the two checks
    // below expect.
    db.Exec("insert into qrvUnsyncControl (Stage, ControlCode) values (1, 31)");
    db.Exec("insert into qrvVoidedLegs (Stage, FromControl, ToControl) values (1, 31, 32)");
    EXPECT_EQ(db.Scalar("select ID from qrvUnsyncControl"), Variant(1));
    EXPECT_EQ(db.Scalar("select ID from qrvVoidedLegs"), Variant(1));
}

TEST_F(CompetitionDb, StartNumbersAreUniqueButMayBeMissing)
{
    AddBasics();
    qrvCompetitor a, b, c;
    for (qrvCompetitor* competitor : { &a, &b, &c }) {
        competitor->CategoryID = 1;
        competitor->LastName = "Runner";
        // Competitors need only a class and a last name; CategoryID 1 is the class from AddBasics.
        competitor->Save(); // Null start numbers, all accepted
    }
    a.StartNumber = 10;
    a.Save();
    c.StartNumber = 10;
    // Saving c updates its existing row, and the unique key on StartNumber refuses the second 10.
    EXPECT_EQ(GdsCodeOf([&] { c.Save(); }), fbErrUniqueKey);
    EXPECT_EQ(
        db.Scalar(QString("select StartNumber from qrvCompetitor where ID = %1").arg(a.ID)), Variant(10));
    // The refused update leaves c's row untouched in the database, although the object in memory
    // still holds 10.
    EXPECT_TRUE(db.Scalar(QString("select StartNumber from qrvCompetitor where ID = %1").arg(c.ID)).isNull());
    // 2 rows, b and c: any number of Null start numbers may coexist under the unique key.
    EXPECT_EQ(db.Scalar("select count(*) from qrvCompetitor where StartNumber is null").toInt(), 2);
}

TEST_F(CompetitionDb, RowsInUseCannotBeDeleted)
{
    AddBasics();
    // After these lines course group 1 is used by the class through GroupID3, course 2 (stage 1)
    // by the competitor through CourseID1, and club 1 and class 1 by the competitor.
    db.Exec("insert into qrvCourseGroup (GroupName, Stage) values ('Loops', 3)");
    db.Exec("insert into qrvCourse (CourseName, Stage) values ('Short', 1)");
    db.Exec("update qrvCategory set GroupID3 = 1");
    db.Exec("insert into qrvCompetitor (LastName, CategoryID, ClubID, CourseID1) values ('A', 1, 1, 2)");

    struct Case
    {
        const char* Statement;
        const char* Table;
    };
    // Each case must fail with the foreign key error and leave its table's row count unchanged;
    // the last two check references from the other side, a missing country and a missing class.
    const Case cases[] = {
        { "delete from qrvCategory where ID = 1", "qrvCategory" },
        { "delete from qrvClub where ID = 1", "qrvClub" },
        { "delete from qrvCountry where ID = 1", "qrvCountry" },
        { "delete from qrvCourse where ID = 1", "qrvCourse" }, // used by the class
        { "delete from qrvCourse where ID = 2", "qrvCourse" }, // used by the competitor
        { "delete from qrvCourseGroup where ID = 1", "qrvCourseGroup" },
        { "update qrvClub set CountryID = 99", "qrvClub" },
        { "insert into qrvCompetitor (LastName, CategoryID) values ('B', 42)", "qrvCompetitor" },
    };
    for (const Case& c : cases) {
        const int before = Count(c.Table);
        EXPECT_EQ(GdsCodeOf([&] { db.Exec(c.Statement); }), fbErrForeignKey) << c.Statement;
        // Comparing counts before and after shows the refused statement changed nothing in its
        // table.
        EXPECT_EQ(Count(c.Table), before) << c.Statement;
    }
    // The refused update to country 99 left the club on country 1.
    EXPECT_EQ(db.Scalar("select CountryID from qrvClub").toInt(), 1);

    // Once nobody uses them, they go.
    db.Exec("delete from qrvCompetitor");
    // The competitor goes first because it holds the class and course 2; once the class is gone,
    // nothing refers to course 1 either.
    db.Exec("delete from qrvCategory");
    db.Exec("delete from qrvCourse");
    EXPECT_EQ(Count("qrvCourse"), 0);
}

TEST_F(CompetitionDb, ListsViewTakesTheClassCourseAndOuterJoinsTheClub)
{
    AddBasics();
    // Novak has club 1 but no course of his own, so his course comes from the class.
    db.Exec("insert into qrvCompetitor (LastName, FirstName, CategoryID, ClubID, StartNumber) values "
            "('Novak', 'Jan', 1, 1, 7)");
    // Kral has no club and his own course for stage 1.
    db.Exec("insert into qrvCompetitor (LastName, FirstName, CategoryID, CourseID1) values ('Kral', 'Eva', "
            "1, 1)");

    const TPersistentObjectLoader loader(nullptr, CompetitionDatabase);
    // Ordering by CompetitorID puts Novak (ID 1) first and Kral second.
    const auto rows = loader.LoadCollection<qrvListsView>("select * from qrvListsView order by CompetitorID");
    ASSERT_EQ(rows.size(), 2u);
    const qrvListsView& withClub = *rows[0];
    EXPECT_EQ(withClub.GetID(), 1);
    EXPECT_EQ(withClub.StartNumber, Variant(7));
    EXPECT_EQ(withClub.CategoryName, "M21");
    EXPECT_EQ(withClub.ClubID, Variant(1));
    EXPECT_EQ(withClub.ClubShortName, Variant("CA"));
    EXPECT_EQ(withClub.CountryShortName, Variant("SVK"));
    EXPECT_EQ(withClub.GetCourseID(2), Variant(1)); // the class's course of stage 2
    EXPECT_TRUE(withClub.GetCourseID(1).isNull());
    EXPECT_EQ(withClub.GetFullName(), "Novak Jan");
    // IsRunning4 reads 1 for a competitor inserted with no IsRunning values.
    EXPECT_EQ(withClub.GetIsRunning(4), Variant(1));
    EXPECT_TRUE(withClub.GetResultIsRemote(4).isNull());
    EXPECT_TRUE(withClub.CourseName.isUnassigned()); // not asked for

    const qrvListsView& noClub = *rows[1];
    // The club is outer-joined: a competitor without a club still appears, with Null in every club
    // and country column.
    EXPECT_TRUE(noClub.ClubID.isNull());
    EXPECT_TRUE(noClub.ClubLongName.isNull());
    EXPECT_TRUE(noClub.ClubShortName.isNull());
    EXPECT_TRUE(noClub.CountryLongName.isNull());
    EXPECT_TRUE(noClub.CountryShortName.isNull());
    EXPECT_EQ(noClub.GetCourseID(1), Variant(1)); // its own

    // With the stage's course joined by the caller's statement.
    auto query = CompetitionDatabase->GetFirebirdQueryObject(CompetitionConnection, false, false);
    // The caller's statement adds CourseName and CourseID columns to the view's own; only with
    // them present and true passed below are these fields filled.
    query->SetSQL("select v.*, c.CourseName, c.ID as CourseID from qrvListsView v "
                  "left join qrvCourse c on c.ID = v.CourseID2 order by v.CompetitorID");
    query->Open();
    qrvListsView joined;
    // Only the current row, Novak's, is read: his class maps stage 2 to course 1, named Long.
    joined.LoadFromQuery(*query, true);
    EXPECT_EQ(joined.CourseName, Variant("Long"));
    EXPECT_EQ(joined.CourseID, Variant(1));

    // Clubs for the statistics, with the row for competitors without a club.
    EXPECT_EQ(db.Scalar("select count(*) from qrvClubsIncludingNoClub").toInt(), 2);
    // The extra row has ClubID -1 and no long name.
    EXPECT_TRUE(db.Scalar("select LongName from qrvClubsIncludingNoClub where ClubID = -1").isNull());
}

TEST_F(CompetitionDb, NewCompetitorStoresItsInitialValues)
{
    AddBasics();
    qrvCompetitor competitor;
    competitor.CategoryID = 1;
    competitor.FirstName = QString::fromUtf8("Ján Š");
    // The 55 characters are cut to 50 on storage, as checked below.
    competitor.LastName = QString(55, QChar(0x010D)); // "č": the column counts characters
    competitor.WREID = QString(30, 'W'); // longer than the column: cut, not refused
    competitor.Save();

    const QString where = QString(" from qrvCompetitor where ID = %1").arg(competitor.ID);
    // Every stage's columns must hold the initial values: StartTimeType 1, FinishType 0,
    // NotClassified 0, IsRunning 1, ResultIsRemote 0, and Null chip number and competition time.
    for (int stage = 1; stage <= MaxStages; ++stage) {
        const QString columns = QString("select StartTimeType%1, FinishType%1, NotClassified%1, IsRunning%1, "
                                        "ResultIsRemote%1, ChipNumber%1, CompetitionTime%1")
                                    .arg(stage);
        auto query = CompetitionDatabase->GetFirebirdQueryObject(nullptr, false, true);
        query->SetSQL(columns + where);
        query->Open();
        EXPECT_EQ(query->Field(0).AsVariant(), Variant(1));
        EXPECT_EQ(query->Field(1).AsVariant(), Variant(0));
        EXPECT_EQ(query->Field(2).AsVariant(), Variant(0));
        EXPECT_EQ(query->Field(3).AsVariant(), Variant(1));
        EXPECT_EQ(query->Field(4).AsVariant(), Variant(0));
        EXPECT_TRUE(query->Field(5).IsNull());
        EXPECT_TRUE(query->Field(6).IsNull());
    }
    // 30 characters in, 20 out, matching the field's MaxChars of 20.
    EXPECT_EQ(db.Scalar("select WREID" + where), Variant(QString(20, 'W')));
    EXPECT_EQ(db.Scalar("select FirstName" + where), Variant(QString::fromUtf8("Ján Š")));
    EXPECT_EQ(db.Scalar("select LastName" + where), Variant(QString(50, QChar(0x010D))));

    const TPersistentObjectLoader loader(nullptr, CompetitionDatabase);
    // LoadByID returns an empty pointer when no row has the ID, as the check for ID + 100 shows.
    const auto loaded = loader.LoadByID<qrvCompetitor>(competitor.ID);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->IsLoaded);
    EXPECT_EQ(loaded->FirstName, QString::fromUtf8("Ján Š"));
    EXPECT_EQ(loaded->GetFinishType(10), Variant(0));
    EXPECT_TRUE(loaded->ClubID.isNull());
    EXPECT_TRUE(loaded->GetCompetitionTime(3).isNull());
    EXPECT_FALSE(loader.LoadByID<qrvCompetitor>(competitor.ID + 100));

    // Saving again updates the same row.
    loaded->SetFinishType(1, 1);
    // The object came from LoadByID, so Save below updates its row instead of adding one: the
    // count stays 1.
    loaded->SetCompetitionTime(1, 123456);
    loaded->Save();
    EXPECT_EQ(Count("qrvCompetitor"), 1);
    EXPECT_EQ(db.Scalar("select CompetitionTime1" + where), Variant(123456));
}

TEST_F(CompetitionDb, CourseControlsRoundTrip)
{
    qrvCourse course;
    course.CourseName = "Long";
    course.Stage = 1;
    // SetControl stores the code as text: GetFirstControl gives "31".
    course.SetControl(1, 31);
    course.Control[1] = Variant(QString("")); // a position without a code
    course.Save();
    // isOneManRelay is no field of the class, so it is set by SQL only; loading must simply pass
    // over a column it does not know.
    db.Exec(QString("update qrvCourse set isOneManRelay = 1 where ID = %1").arg(course.ID));

    const TPersistentObjectLoader loader(nullptr, CompetitionDatabase);
    const auto loaded = loader.LoadByID<qrvCourse>(course.ID);
    ASSERT_TRUE(loaded);
    // 2: the empty text counts as a position, and the Null in the third position ends the course.
    EXPECT_EQ(loaded->GetNumberOfControls(), 2);
    EXPECT_EQ(loaded->GetFirstControl(), "31");
    EXPECT_TRUE(loaded->GetStartBox(1).isNull());
}

TEST_F(CompetitionDb, SnapshotCompetitorReadsItsCustomFieldFees)
{
    AddBasics();
    db.Exec("insert into qrvCompetitor (LastName, CategoryID) values ('A', 1)");
    std::vector<std::unique_ptr<qrvCustomField>> fields;
    // This builds field 12, which applies a fee, and field 11, which does not.
    for (int applyFee : { 1, 0 }) {
        auto field = std::make_unique<qrvCustomField>();
        field->ID = 11 + applyFee;
        field->ApplyFee = applyFee;
        fields.push_back(std::move(field));
    }
    auto query = CompetitionDatabase->GetFirebirdQueryObject(CompetitionConnection, false, false);
    // The statement supplies a Fee column only for field 12, the one that applies a fee.
    query->SetSQL("select c.*, 5.5 as Fee12 from qrvCompetitor c");
    query->Open();
    TCompetitorForLoad competitor(&fields);
    competitor.LoadFromQuery(*query);
    EXPECT_EQ(competitor.LastName, "A");
    // Only fee-applying fields get an entry, so field 11 adds nothing.
    ASSERT_EQ(competitor.CustomFieldFees.size(), 1);
    EXPECT_EQ(competitor.CustomFieldFees.value(12), Variant(5.5));

    // A statement without the fee column fails the row.
    query->SetSQL("select c.* from qrvCompetitor c");
    // Reopening without Fee12 leaves a fee field whose column is missing, and loading then throws.
    query->Open();
    TCompetitorForLoad second(&fields);
    EXPECT_THROW(second.LoadFromQuery(*query), EFirebirdError);
}

TEST_F(CompetitionDb, FullNameFromAQueryRow)
{
    AddBasics();
    db.Exec("insert into qrvCompetitor (LastName, FirstName, CategoryID) values ('Novak', 'Jan', 1)");
    db.Exec("insert into qrvCompetitor (LastName, CategoryID) values ('Kral', 1)");
    auto query = CompetitionDatabase->GetFirebirdQueryObject(CompetitionConnection, false, false);
    query->SetSQL("select * from qrvCompetitor order by ID");
    query->Open();
    EXPECT_EQ(GetFullNameFromQuery(*query), "Novak Jan");
    // Next moves to Kral, the second row by ID.
    query->Next();
    EXPECT_EQ(GetFullNameFromQuery(*query), "Kral"); // a Null first name adds no blank
}

TEST_F(CompetitionDb, SnapshotCompetitorReadsEveryFeeColumnTheStatementAdds)
{
    AddBasics();
    // The explicit ID 7 lets the check value below name this competitor in EntryID.
    db.Exec("insert into qrvCompetitor (ID, LastName, CategoryID) values (7, 'A', 1)");
    // Any non-zero ApplyFee carries a fee (a value other than 1 may come from an import).
    db.Exec("insert into qrvCustomField (ID, FieldName, FieldType, ApplyFee, FeeChecked, FeeUnchecked) "
            "values (21, 'Meal', 3, 2, 8.5, 1)");
    // The box is checked, so the fee is FeeChecked, 8.5, not FeeUnchecked.
    db.Exec("insert into qrvCustomFieldValue_Check (EntryID, FieldID, Checked) values (7, 21, 1)");
    TPersistentObjectLoader loader(CompetitionConnection, CompetitionDatabase);
    // Without a statement the loader reads every custom field, here just field 21.
    const auto fields = loader.LoadCollection<qrvCustomField>();
    auto query = CompetitionDatabase->GetFirebirdQueryObject(CompetitionConnection, false, false);
    // The statement is built from the loaded fields and adds one fee column for each field that
    // applies a fee.
    query->SetSQL(GetCompetitorsWithCustomFieldFeesSQL(fields));
    query->Open();
    TCompetitorForLoad competitor(&fields);
    competitor.LoadFromQuery(*query);
    EXPECT_EQ(competitor.CustomFieldFees.value(21), Variant(8.5));
}

// --- bulk insert

TEST_F(CompetitionDb, BulkInsertPreparedOnceGivesIncreasingIDs)
{
    AddBasics();
    auto query = CompetitionDatabase->GetFirebirdQueryObject(nullptr, false, true);
    // The insert statement is prepared once, and both objects below reuse it.
    query->SetSQL(qrvCompetitor::GetInsertQuery());
    query->Prepare();

    qrvCompetitor first(CompetitionDatabase, query.get());
    first.CategoryID = 1;
    first.LastName = "First";
    first.ClubID = 1;
    first.SetChipNumber(1, 2001);
    // Values the statement leaves out, whatever the object holds.
    first.SetCompetitionTime(1, 5000);
    first.SetResultIsRemote(1, 1);
    first.WREID = "WRE1";
    first.VeskoEntryID = 77;
    // The values go in through the prepared statement's parameters; the ID comes back from its
    // returning clause.
    first.InsertFromQuery(*query, true);

    qrvCompetitor second(CompetitionDatabase, query.get());
    second.CategoryID = 1;
    second.LastName = "Second";
    second.StartNumber = 5;
    second.InsertFromQuery(*query, true);

    EXPECT_GT(first.ID, 0);
    EXPECT_GT(second.ID, first.ID);
    // An insert through the statement, unlike Save, leaves IsLoaded false.
    EXPECT_FALSE(first.IsLoaded);
    // The rows are committed through the query's own transaction before they are read back through
    // db.
    query->Transaction()->Commit();

    const QString where = QString(" from qrvCompetitor where ID = %1").arg(first.ID);
    // Only columns the statement names reach the table: the chip number is stored, while the
    // values set for CompetitionTime1, ResultIsRemote1, WREID and VeskoEntryID read back Null.
    EXPECT_EQ(db.Scalar("select ChipNumber1" + where), Variant(2001));
    EXPECT_TRUE(db.Scalar("select CompetitionTime1" + where).isNull());
    EXPECT_TRUE(db.Scalar("select ResultIsRemote1" + where).isNull());
    EXPECT_TRUE(db.Scalar("select WREID" + where).isNull());
    EXPECT_TRUE(db.Scalar("select VeskoEntryID" + where).isNull());
    // "1001" is StartTimeType 1, FinishType 0, NotClassified 0 and IsRunning 1 for stage 7, joined
    // as text.
    EXPECT_EQ(db.Scalar("select StartTimeType7 || FinishType7 || NotClassified7 || IsRunning7" + where),
        Variant("1001"));

    const QString whereSecond = QString(" from qrvCompetitor where ID = %1").arg(second.ID);
    // The second object's own values are bound, so the first one's club and chip do not carry over
    // through the shared statement.
    EXPECT_TRUE(db.Scalar("select ClubID" + whereSecond).isNull());
    EXPECT_TRUE(db.Scalar("select ChipNumber1" + whereSecond).isNull());
    EXPECT_EQ(db.Scalar("select LastName" + whereSecond), Variant("Second"));

    const QString text = qrvCompetitor::GetInsertQuery();
    EXPECT_TRUE(
        text.startsWith("insert into qrvCompetitor (FirstName, LastName, ClubID, CategoryID, IsVacant, "
                        "YearOfBirth, StartNumber, FinishType1, "));
    EXPECT_TRUE(text.endsWith("returning ID"));
    // The column list runs ChipNumber1 to 10 and then NotClassified1, and the chip parameters are
    // named Chip, not ChipNumber.
    EXPECT_TRUE(text.contains("ChipNumber10, NotClassified1"));
    EXPECT_TRUE(text.contains(":Chip10, :NotClassified1"));
    EXPECT_FALSE(text.contains("WREID"));
}

TEST_F(CompetitionDb, BulkInsertReplacesAnotherStatementAndKeepsTheIDOnFailure)
{
    AddBasics();
    auto query = CompetitionDatabase->GetFirebirdQueryObject(nullptr, false, true);
    // The query starts out holding an unrelated select.
    query->SetSQL("select count(*) from qrvCountry");
    qrvCompetitor competitor;
    competitor.CategoryID = 1;
    competitor.StartNumber = 3;
    // The call with false swaps in the insert statement, as the SQL check below shows.
    competitor.InsertFromQuery(*query, false);
    EXPECT_GT(competitor.ID, 0);
    EXPECT_EQ(query->SQL(), qrvCompetitor::GetInsertQuery());

    qrvCompetitor duplicate;
    // -5 marks the ID, to prove that a failed insert leaves it untouched.
    duplicate.ID = -5;
    duplicate.CategoryID = 1;
    duplicate.StartNumber = 3;
    // Start number 3 is already taken by the first competitor.
    EXPECT_EQ(GdsCodeOf([&] { duplicate.InsertFromQuery(*query, true); }), fbErrUniqueKey);
    EXPECT_EQ(duplicate.ID, -5);

    qrvCompetitor noClass;
    noClass.CategoryID = 99;
    // Class 99 does not exist, so the foreign key refuses the row.
    EXPECT_EQ(GdsCodeOf([&] { noClass.InsertFromQuery(*query, true); }), fbErrForeignKey);
    query->Transaction()->Commit();
    // Only the first insert survives the commit.
    EXPECT_EQ(Count("qrvCompetitor"), 1);
}

// --- upgrade scripts and the archive

namespace {

// Tables, columns (type, length, NOT NULL, default), generators, triggers and view columns.
QStringList Metadata(const TempCompetitionDatabase& aDb)
{
    // A separate manager on the file reads the system tables, so the database must not be held
    // open elsewhere.
    TFirebirdManager manager(aDb.FileName());
    auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
    QStringList result;
    // Column signatures, generators and triggers are compared only by membership, so their
    // position does not matter; the last statement adds positions only for the two relations whose
    // column order must match.
    const char* statements[] = {
        "select trim(rf.rdb$relation_name) || '.' || trim(rf.rdb$field_name) || ' ' || f.rdb$field_type || ' "
        "'"
        " || coalesce(f.rdb$character_length, 0) || ' ' || coalesce(rf.rdb$null_flag, 0) || ' '"
        " || iif(rf.rdb$default_source is null, '', 'default')"
        " from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source"
        " where coalesce(rf.rdb$system_flag, 0) = 0 order by 1",
        "select trim(rdb$generator_name) from rdb$generators where coalesce(rdb$system_flag, 0) = 0 order by "
        "1",
        "select trim(rdb$trigger_name) || ' ' || trim(rdb$relation_name) || ' ' || rdb$trigger_type"
        " from rdb$triggers where coalesce(rdb$system_flag, 0) = 0 order by 1",
        "select trim(rdb$field_name) || ' ' || rdb$field_position from rdb$relation_fields"
        " where rdb$relation_name in ('QRVSICARDREADOUT', 'QRVLISTSVIEW') order by rdb$relation_name, "
        "rdb$field_position",
    };
    for (const char* sql : statements) {
        query->SetSQL(sql);
        // Rows from all statements go into one list; the caller compares these lists item by item.
        for (query->Open(); !query->Eof(); query->Next())
            result << query->Field(0).AsString();
    }
    return result;
}

} // namespace

TEST(DatabaseFiles, UpgradeScriptsTakeA401DatabaseToTheCurrentSchema)
{
    // fresh is built with the current schema and serves as the reference to compare with.
    const TempCompetitionDatabase fresh(false);
    TempCompetitionDatabase db(false);
    {
        TFirebirdManager manager(db.FileName());
        auto connection = manager.GetFirebirdConnection(false);
        auto transaction = manager.GetFirebirdTransaction();
        connection->SetDefaultTransaction(transaction.get());
        manager.OpenConnection(*connection, *transaction);
        // Take the current schema back to version 401, with a competitor entered then.
        const QString downgrade = CompetitionDowngradeTo401Script();
        QStringList scripts { downgrade };
        for (int version = 402; version <= CurrentDBVersion; ++version)
            scripts << CompetitionUpgradeScript(version);
        for (const QString& script : scripts) {
            TFbScript run(*connection, transaction.get());
            run.SetSQL(script);
            run.Execute();
        }
        transaction->Commit();
        // Disconnecting before Metadata opens its own manager on the same file.
        connection->Disconnect();
    }
    // The same tables, columns, generators, triggers and view as a new database; column order
    // differs only where the scripts add columns at the end.
    const QStringList upgraded = Metadata(db);
    const QStringList expected = Metadata(fresh);
    QStringList missing, extra;
    for (const QString& item : expected)
        if (!upgraded.contains(item))
            missing << item;
    for (const QString& item : upgraded)
        if (!expected.contains(item))
            extra << item;
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
    EXPECT_TRUE(extra.isEmpty()) << extra.join(", ").toStdString();
    // The equal sizes also catch items listed twice on one side, which the two membership loops
    // cannot see.
    EXPECT_EQ(upgraded.size(), expected.size());

    // Everyone entered before runs every stage.
    EXPECT_EQ(db.Scalar("select IsRunning1 + IsRunning10 from qrvCompetitor"), Variant(2));
    EXPECT_TRUE(db.Scalar("select ResultIsRemote10 from qrvListsView").isNull());
    // After the upgrade the column refuses Null; the exact gds code is checked.
    EXPECT_EQ(GdsCodeOf([&] { db.Exec("update qrvCompetitor set IsRunning3 = null"); }), 335544347);
    // The upgraded table's generator starts at 1, like a new database's.
    db.Exec("insert into qrvUnsyncControl (Stage, ControlCode) values (1, 31)");
    EXPECT_EQ(db.Scalar("select ID from qrvUnsyncControl"), Variant(1));
    // Versions with no upgrade script give empty text.
    EXPECT_TRUE(CompetitionUpgradeScript(401).isEmpty());
    EXPECT_TRUE(CompetitionUpgradeScript(407).isEmpty());
}

TEST(DatabaseFiles, ArchiveIsCreatedWhenMissing)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath("Archive.GDB");
    // True when it creates the file, false the second time because the file already exists.
    EXPECT_TRUE(CreateArchiveDatabaseIfMissing(fileName));
    EXPECT_FALSE(CreateArchiveDatabaseIfMissing(fileName));

    // Opening the archive sets ArchiveDatabase and ArchiveConnection, which the query below uses.
    OpenArchiveDatabase(fileName);
    auto query = ArchiveDatabase->GetFirebirdQueryObject(ArchiveConnection, false, false);
    query->SetSQL(
        "insert into competitor (FirstName, LastName, ClubLongName, ClubShortName, CountryLongName, "
        "CountryShortcut, SINumber, EMITNumber, IsIndividuals) values (:FirstName, :LastName, "
        ":ClubLongName, :ClubShortName, :CountryLongName, :CountryShortcut, :SINumber, :EMITNumber, "
        ":IsIndividuals)");
    // Only three parameters are set; the others go in as Null, which the ClubShortName check
    // relies on.
    query->ParamByName("FirstName").SetValue("Jan");
    query->ParamByName("LastName").SetValue("Novak");
    query->ParamByName("SINumber").SetValue(2001);
    query->ExecSQL();
    query->SetSQL("select * from competitor where SINumber = :SINumber");
    query->ParamByName("SINumber").SetValue(2001);
    query->Open();
    ASSERT_FALSE(query->Eof());
    EXPECT_EQ(query->FieldByName("LastName").AsString(), "Novak");
    EXPECT_TRUE(query->FieldByName("ClubShortName").IsNull());
    // The query is released before the archive closes, so it does not outlive its database.
    query.reset();
    CloseArchiveDatabase();
}

TEST(DatabaseFiles, AFailedCreationLeavesNoFile)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath("broken.fdb");
    EXPECT_THROW(
        CreateDatabaseFromScript(fileName, "create table T (A integer);\ncreate table T (B integer);"),
        EFirebirdError);
    EXPECT_FALSE(QFile::exists(fileName));
}

// --- every entity's field table against its table

namespace {

// Fills every persistent field with a value of its kind that differs from field to field; the
// references to other rows come from aReferences by field name (families by their base name).
void FillFields(TLitePersistentObject& aObject, const QHash<QString, Variant>& aReferences)
{
    // i counts every field, skipped ones included, so each field's value follows its position and
    // differs from its neighbours'.
    int i = 0;
    for (const TPersistentField& field : aObject.PersistentClass().Fields()) {
        ++i;
        if (field.IsAutoGenerate)
            continue;
        // Trailing digits are stripped, so one reference serves a whole family: CourseID10 and
        // CourseID2 both look up CourseID.
        QString base = field.Name;
        while (!base.isEmpty() && base.back().isDigit())
            base.chop(1);
        if (aReferences.contains(field.Name) || aReferences.contains(base)) {
            // An entry for the exact name wins over one for the base name.
            field.Set(aObject, aReferences.value(field.Name, aReferences.value(base)));
            continue;
        }
        // The text is cut to the column's MaxChars, or 100 when it has none: with MaxChars 2,
        // field 17 gets "v1", not "v17".
        const QString text = QStringLiteral("v%1").arg(i).left(field.MaxChars > 0 ? field.MaxChars : 100);
        // The minute follows the position modulo 60: field 75 gets 10:15.
        const QDateTime date(QDate(2026, 5, 1), QTime(10, i % 60));
        switch (field.Kind) {
        case TPersistentFieldKind::Text:
            field.Set(aObject, text);
            break;
        case TPersistentFieldKind::Integer:
            field.Set(aObject, 100 + i);
            break;
        case TPersistentFieldKind::Float:
            field.Set(aObject, i + 0.25);
            break;
        case TPersistentFieldKind::DateTime:
            field.Set(aObject, date);
            break;
        case TPersistentFieldKind::Variant:
            switch (field.DataType) {
            case vdtInteger:
                field.Set(aObject, 100 + i);
                break;
            case vdtString:
                field.Set(aObject, text);
                break;
            case vdtFloat:
                field.Set(aObject, i + 0.5);
                break;
            case vdtDateTime:
                field.Set(aObject, date);
                break;
            // A variant field with no data type is left as it is.
            case vdtNone:
                break;
            }
            break;
        }
    }
}

// Saves a filled object, loads it back by ID and compares every field; returns the new ID.
template <class T> int RoundTrip(const QHash<QString, Variant>& aReferences = {})
{
    T object;
    FillFields(object, aReferences);
    object.Save();
    // The ID is read by name, since the template serves every entity type.
    const int id = object.FieldValue("ID").toInt();
    const TPersistentObjectLoader loader(nullptr, CompetitionDatabase);
    const std::unique_ptr<T> loaded = loader.template LoadByID<T>(id);
    EXPECT_TRUE(loaded) << T::StaticClass().ClassName().toStdString();
    // The ID is still returned, so the later round trips that refer to it can run.
    if (!loaded)
        return id;
    // Every field, ID included, must come back equal to what was saved.
    for (const TPersistentField& field : T::StaticClass().Fields()) {
        EXPECT_EQ(field.Get(*loaded), field.Get(object))
            << T::StaticClass().ClassName().toStdString() << "." << field.Name.toStdString() << " "
            << field.Get(*loaded).toString().toStdString() << " <> "
            << field.Get(object).toString().toStdString();
    }
    return id;
}

} // namespace

TEST_F(CompetitionDb, EveryEntityRoundTripsEveryField)
{
    // Each entity is saved before any entity that refers to it: country before club, club before
    // payment and competitor, readout before punches.
    const int country = RoundTrip<qrvCountry>();
    const int club = RoundTrip<qrvClub>({ { "CountryID", country } });
    RoundTrip<qrvPayment>({ { "ClubID", club } });
    const int group = RoundTrip<qrvCourseGroup>();
    const int course = RoundTrip<qrvCourse>();
    const int category = RoundTrip<qrvCategory>({ { "CourseID", course }, { "GroupID", group } });
    // The one CourseID reference fills the whole CourseID family of the competitor.
    RoundTrip<qrvCompetitor>({ { "ClubID", club }, { "CategoryID", category }, { "CourseID", course } });
    RoundTrip<qrvFirstControl>();
    RoundTrip<qrvCompetition>();
    RoundTrip<qrvCustomField>();
    const int readout = RoundTrip<qrvSICardReadout>();
    RoundTrip<qrvSIPunches>({ { "ReadoutID", readout } });
    RoundTrip<qrvUnsyncControl>();
    RoundTrip<qrvVoidedLegs>();

    // The start organisation's variants: loaded with a runner count, deleted from the real table.
    const TPersistentObjectLoader loader(nullptr, CompetitionDatabase);
    // NumRunners comes from the subquery: 1, the competitor saved above.
    const auto categories = loader.LoadCollection<TCategoryForStartTimes>(
        "select c.*, (select count(*) from qrvCompetitor p where p.CategoryID = c.ID) as NumRunners from "
        "qrvCategory c");
    ASSERT_EQ(categories.size(), 1u);
    EXPECT_EQ(categories[0]->NumRunners, 1);
    const auto firstControls = loader.LoadCollection<TFirstControlForStartTimes>(
        "select f.*, 0 as NumRunners from qrvFirstControl f");
    ASSERT_EQ(firstControls.size(), 1u);
    // The row is removed from qrvFirstControl, leaving it empty.
    firstControls[0]->Delete();
    EXPECT_EQ(Count("qrvFirstControl"), 0);
}
