// The edit record of the entries dialogs on a real competition database.
#include "core/db/FirebirdDBHelper.h"
#include "entries/EditRecord.h"
#include "support/TempCompetitionDatabase.h"

#include <gtest/gtest.h>

namespace {

class EditRecord : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fDb.Exec("insert into qrvCountry (ID, LongName, ShortName) values (1, 'Slovenia', 'SLO')");
        // The row above took its ID by hand: new rows take theirs from the generator, after it.
        fDb.Exec("set generator QRVCOUNTRY_ID_GEN to 1");
    }
    Variant Country(const char* aColumn) const
    {
        return fDb.Scalar(QStringLiteral("select %1 from qrvCountry where ID=1").arg(aColumn));
    }

    TempCompetitionDatabase fDb;
    TFirebirdManager fManager { fDb.FileName() };
};

} // namespace

TEST_F(EditRecord, AnEditWritesOnlyTheColumnsThatChanged)
{
    TEditRecord country(fManager, "qrvCountry", TEditRecord::OpenTypeEdit, 1);
    EXPECT_EQ(country.Text("LongName"), "Slovenia");
    EXPECT_EQ(country.MaxLength("LongName"), 255);
    EXPECT_EQ(country.MaxLength("ShortName"), 3);
    EXPECT_EQ(country.MaxLength("ID"), 0);

    // Another user renames the country while the dialog is open.
    fDb.Exec("update qrvCountry set LongName='Slovenija' where ID=1");

    // Setting a value back to what was loaded is no change: nothing is written.
    country.SetText("ShortName", "XX");
    country.SetText("ShortName", "SLO");
    EXPECT_FALSE(country.IsChanged());
    EXPECT_EQ(country.Post(), 1);
    country.Commit();
    EXPECT_EQ(Country("LongName"), Variant("Slovenija"));

    // Only the changed column is written; the other user's name stays.
    country.SetText("shortname", "SVN");
    EXPECT_EQ(country.ChangedColumns(), QStringList { "SHORTNAME" });
    country.Post();
    country.Commit();
    EXPECT_EQ(Country("LongName"), Variant("Slovenija"));
    EXPECT_EQ(Country("ShortName"), Variant("SVN"));
    EXPECT_FALSE(country.IsChanged());
}

TEST_F(EditRecord, ANewRowIsInsertedOnceAndGetsItsIdOnlyWhenCommitted)
{
    TEditRecord country(fManager, "qrvCountry", TEditRecord::OpenTypeNew);
    EXPECT_TRUE(country.IsNew());
    EXPECT_TRUE(country.Value("LongName").isNull());
    country.SetText("LongName", "Croatia");
    country.SetText("ShortName", "CRO");

    // A save that fails after the insert: rolled back, the row stays new with what was typed.
    const int firstID = country.Post();
    EXPECT_GT(firstID, 1);
    country.Rollback();
    EXPECT_TRUE(country.IsNew());
    EXPECT_EQ(country.RecordID(), 0);
    EXPECT_EQ(country.Text("LongName"), "Croatia");
    EXPECT_EQ(fDb.Scalar("select count(*) from qrvCountry"), Variant(1));

    // The next try stores it once.
    const int id = country.Post();
    country.Commit();
    EXPECT_FALSE(country.IsNew());
    EXPECT_EQ(country.OpenType(), TEditRecord::OpenTypeEdit);
    EXPECT_EQ(country.RecordID(), id);
    EXPECT_EQ(country.Value("ID"), Variant(id));
    EXPECT_EQ(fDb.Scalar("select count(*) from qrvCountry"), Variant(2));
    EXPECT_EQ(fDb.Scalar(QStringLiteral("select LongName from qrvCountry where ID=%1").arg(id)),
        Variant("Croatia"));
}

TEST_F(EditRecord, GoneRowsAndUnknownNamesAreRefused)
{
    EXPECT_THROW(TEditRecord(fManager, "qrvCountry", TEditRecord::OpenTypeEdit, 99), EFirebirdError);
    EXPECT_THROW(TEditRecord(fManager, "qrvNoSuchTable", TEditRecord::OpenTypeNew), EFirebirdError);
    EXPECT_THROW(TEditRecord(fManager, "qrvCountry; drop table qrvClub", TEditRecord::OpenTypeNew),
        std::invalid_argument);

    TEditRecord country(fManager, "qrvCountry", TEditRecord::OpenTypeEdit, 1);
    EXPECT_THROW(country.SetValue("LongName=1, ShortName", Variant("x")), std::invalid_argument);

    // Deleted by another user while the dialog was open: the update finds no row.
    fDb.Exec("delete from qrvCountry where ID=1");
    country.SetText("LongName", "Gone");
    EXPECT_THROW(country.Post(), EFirebirdError);
    country.Rollback();
    EXPECT_EQ(country.Text("LongName"), "Gone");
}
