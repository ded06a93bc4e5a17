// Custom field definitions and drop-down items on a real competition database.
#include "core/db/FirebirdDBHelper.h"
#include "entries/CustomFields.h"
#include "support/TempCompetitionDatabase.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

class CustomFields : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test begins with this one competition row in a fresh temporary database.
        fDb.Exec(QStringLiteral("insert into qrvCompetition (ID, CompetitionName, NumberOfStages, DBVersion) "
                                "values (1, 'Cup', 1, 406)"));
    }

    // "name:order" of every field by OrderID.
    QStringList Order() const
    {
        // Reads through a query with its own transaction, so only committed rows are seen. Sorting
        // by ID after OrderID gives fields that share a position a fixed order.
        auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, fManager.DBName(), fManager);
        query->SetSQL(QStringLiteral("select FieldName, OrderID from qrvCustomField order by OrderID, ID"));
        QStringList fields;
        for (query->Open(); !query->Eof(); query->Next())
            fields << query->Field(0).AsString() + ":" + query->Field(1).AsString();
        return fields;
    }

    // Returns the ID that SaveCustomField assigned to the new field. A failed save is recorded as
    // a test failure, but the test keeps running.
    int AddField(const QString& aName, int aType)
    {
        TCustomFieldData field;
        field.FieldName = aName;
        field.FieldType = aType;
        EXPECT_TRUE(SaveCustomField(fManager, field));
        return field.FieldID;
    }

    Variant Scalar(const QString& aSql) const { return fDb.Scalar(aSql); }

    TempCompetitionDatabase fDb;
    TFirebirdManager fManager { fDb.FileName() };
};

// By default an item has a null fee and is not the default.
TDropDownValue Item(const QString& aText, const Variant& aFee = Variant::Null(), bool aDefault = false)
{
    TDropDownValue value;
    value.DisplayText = aText;
    value.Fee = aFee;
    value.IsDefault = aDefault;
    return value;
}

// The "*" marks the default item, so one list comparison checks both the order and which item is
// the default.
QStringList Texts(const TDropDownValues& aValues)
{
    QStringList texts;
    for (const TDropDownValue& value : aValues)
        texts << value.DisplayText + (value.IsDefault ? "*" : "");
    return texts;
}

} // namespace

TEST_F(CustomFields, NewFieldsTakeTheNextPositionAfterTheLargestOne)
{
    const int first = AddField("Shirt", CustomFieldType::Text);
    // In an empty table the first field gets OrderID 1.
    EXPECT_EQ(Scalar("select ID from qrvCustomField where OrderID=1"), Variant(first));
    fDb.Exec("update qrvCustomField set OrderID=7");
    fDb.Exec("insert into qrvCustomField (FieldName, FieldType, OrderID) values ('A', 1, 1)");
    fDb.Exec("insert into qrvCustomField (FieldName, FieldType, OrderID) values ('B', 1, 2)");
    AddField("Lunch", CustomFieldType::CheckBox);
    // After the direct edits, the positions stored are 1, 2 and 7. Lunch gets 8, one past the
    // largest position. It does not get 4, one past the field count, and it does not fill the gap
    // at 3.
    EXPECT_EQ(Order(), QStringList({ "A:1", "B:2", "Shirt:7", "Lunch:8" }));
    // Every field made here is enabled and carries a GUID in braces.
    EXPECT_EQ(Scalar("select count(*) from qrvCustomField where Enabled=1 and GUID like '{%}'").toInt(), 2);
}

TEST_F(CustomFields, TextFieldsNeverCarryAFeeAndCheckBoxFeesMayStayEmpty)
{
    TCustomFieldData text;
    text.FieldName = "Shirt";
    text.DefaultTextValue = "M";
    text.ApplyFee = true; // ignored for a text field
    ASSERT_TRUE(SaveCustomField(fManager, text));
    // A new text field stores ApplyFee as 0 even though the data asked for a fee.
    EXPECT_EQ(
        Scalar(QString("select ApplyFee from qrvCustomField where ID=%1").arg(text.FieldID)), Variant(0));
    // An edit leaves ApplyFee as it was stored, whatever the dialog holds.
    fDb.Exec(QString("update qrvCustomField set ApplyFee=1 where ID=%1").arg(text.FieldID));
    text.DefaultTextValue = "L";
    text.ApplyFee = false;
    ASSERT_TRUE(SaveCustomField(fManager, text));
    // The row was set to 1 directly and the data now says false, yet 1 remains. Editing a text
    // field does not write this column.
    EXPECT_EQ(
        Scalar(QString("select ApplyFee from qrvCustomField where ID=%1").arg(text.FieldID)), Variant(1));

    // Only the checked state has a fee, and after reloading the unchecked fee is null, not zero.
    TCustomFieldData check;
    check.FieldType = CustomFieldType::CheckBox;
    check.FieldName = "Lunch";
    check.DefaultChecked = true;
    check.ApplyFee = true;
    check.FeeChecked = 7.5;
    ASSERT_TRUE(SaveCustomField(fManager, check));
    const auto loaded = LoadCustomField(fManager, check.FieldID);
    // LoadCustomField's result tests as a boolean and is read through "->". Here it must hold the
    // loaded field.
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->DefaultChecked);
    EXPECT_TRUE(loaded->ApplyFee);
    EXPECT_EQ(loaded->FeeChecked, Variant(7.5));
    EXPECT_TRUE(loaded->FeeUnchecked.isNull());
}

TEST_F(CustomFields, FailedSavesGiveTheirMessageAndStoreNothing)
{
    TCustomFieldData field;
    field.FieldName = "  ";
    // A name made only of blanks counts as empty. Field gives the column name, so the caller knows
    // which input to point at.
    const TEditOutcome empty = SaveCustomField(fManager, field);
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.Message, "You must input field name.");
    EXPECT_EQ(empty.Field, "FieldName");

    // Longer than the column: the database refuses it; the field stays new for another try.
    field.FieldName = QString(150, 'x');
    // The database refuses the 150-character name. FieldID stays 0, so the next save inserts again
    // and exactly one row results.
    EXPECT_FALSE(SaveCustomField(fManager, field));
    EXPECT_EQ(field.FieldID, 0);
    field.FieldName = "Shirt";
    ASSERT_TRUE(SaveCustomField(fManager, field));
    EXPECT_EQ(Scalar("select count(*) from qrvCustomField").toInt(), 1);

    // Deleted at another station meanwhile.
    fDb.Exec("delete from qrvCustomField");
    // The saved field's row was deleted underneath it. The save fails with the save-error message
    // instead of inserting a new row.
    const TEditOutcome gone = SaveCustomField(fManager, field);
    EXPECT_FALSE(gone);
    EXPECT_TRUE(gone.Message.startsWith("Error savinig data."));
}

TEST_F(CustomFields, DropDownItemsAreStoredInListOrderWithTheirDefault)
{
    TCustomFieldData field;
    field.FieldName = "Meal";
    field.ApplyFee = true;
    TDropDownValues values;
    // Row -1 appends. Only one item holds the default: adding Veggie as default clears Fish's
    // flag, as the comparison below shows.
    PutDropDownValue(values, -1, Item("Fish", 5.0, true));
    PutDropDownValue(values, -1, Item("Meat", 6.0));
    PutDropDownValue(values, -1, Item("None"));
    PutDropDownValue(values, -1, Item("Veggie", 4.0, true)); // takes the default from Fish
    EXPECT_EQ(Texts(values), QStringList({ "Fish", "Meat", "None", "Veggie*" }));
    // After saving, each item carries its database ID, and the field's DefaultComboValueID points
    // at values[3], the default item.
    ASSERT_TRUE(SaveDropDownField(fManager, field, values));
    EXPECT_EQ(
        Scalar(QString("select DefaultComboValueID from qrvCustomField where ID=%1").arg(field.FieldID)),
        Variant(values[3].ID));

    // Reordered, one deleted, the default cleared: OrderID 1..n in the new order, the deleted item gone.
    TDropDownValues edited = LoadDropDownValues(fManager, field.FieldID, field.DefaultComboValueID);
    // Loading marks as default the item whose ID matches the DefaultComboValueID passed in.
    EXPECT_EQ(Texts(edited), QStringList({ "Fish", "Meat", "None", "Veggie*" }));
    // The swap gives Veggie, Meat, None, Fish. Erasing index 2 removes None, and index 0, now
    // Veggie, loses its default flag.
    std::swap(edited[0], edited[3]);
    edited.erase(edited.begin() + 2); // None
    edited[0].IsDefault = false;
    ASSERT_TRUE(SaveDropDownField(fManager, field, edited));
    const TDropDownValues reloaded = LoadDropDownValues(fManager, field.FieldID, field.DefaultComboValueID);
    EXPECT_EQ(Texts(reloaded), QStringList({ "Veggie", "Meat", "Fish" }));
    // Positions are rewritten from 1 in list order, so Fish, now third, has OrderID 3, and the fee
    // moves with its item.
    EXPECT_EQ(reloaded[2].OrderID, 3);
    EXPECT_EQ(reloaded[1].Fee, Variant(6.0));
    // With no default item the field stores -1, not null.
    EXPECT_EQ(
        Scalar(QString("select DefaultComboValueID from qrvCustomField where ID=%1").arg(field.FieldID)),
        Variant(-1));
    // The erased item's row is deleted, leaving three item rows in the table.
    EXPECT_EQ(Scalar("select count(*) from qrvCustomFieldItem_Combo").toInt(), 3);
}

TEST_F(CustomFields, AFailedDropDownSaveLeavesNothingAndCanBeRepeated)
{
    TCustomFieldData field;
    field.FieldName = "Meal";
    TDropDownValues values { Item("Fish"), Item(QString(300, 'x')) };
    // The 300-character item makes the save fail after the field row was written. Everything is
    // rolled back, and the IDs given out in memory are reset too, FieldID to 0 and the item ID to
    // -1. Without that reset, the retry would try to update rows that no longer exist.
    EXPECT_FALSE(SaveDropDownField(fManager, field, values));
    EXPECT_EQ(field.FieldID, 0);
    EXPECT_EQ(values[0].ID, -1);
    EXPECT_EQ(Scalar("select count(*) from qrvCustomField").toInt(), 0);
    EXPECT_EQ(Scalar("select count(*) from qrvCustomFieldItem_Combo").toInt(), 0);

    values[1].DisplayText = "Meat";
    ASSERT_TRUE(SaveDropDownField(fManager, field, values));
    EXPECT_EQ(Scalar("select count(*) from qrvCustomField").toInt(), 1);
    EXPECT_EQ(Scalar("select count(*) from qrvCustomFieldItem_Combo").toInt(), 2);
    // The retry inserts the field and both items and gives them real IDs.
    EXPECT_GT(values[1].ID, 0);
}

TEST_F(CustomFields, SwappingExchangesExactlyTheTwoPositions)
{
    const int a = AddField("A", CustomFieldType::Text);
    const int b = AddField("B", CustomFieldType::Text);
    AddField("C", CustomFieldType::Text);
    // Only the two positions named are exchanged; C keeps 3.
    EXPECT_TRUE(SwapCustomFieldOrder(fManager, b, a));
    EXPECT_EQ(Order(), QStringList({ "B:1", "A:2", "C:3" }));
    // A field gone: nothing changes.
    EXPECT_FALSE(SwapCustomFieldOrder(fManager, a, 999));
    // With one ID missing, the swap reports failure, and A keeps its place, so no half-done swap
    // is left.
    EXPECT_EQ(Order(), QStringList({ "B:1", "A:2", "C:3" }));

    // Deleting does not renumber, so C keeps position 3 and leaves a gap at 2. A second delete of
    // the same ID fails.
    ASSERT_TRUE(DeleteCustomField(fManager, a));
    EXPECT_EQ(Order(), QStringList({ "B:1", "C:3" }));
    EXPECT_FALSE(DeleteCustomField(fManager, a));
}

TEST_F(CustomFields, ADeleteThatFailsSaysWhy)
{
    const int field = AddField("Shirt", CustomFieldType::Text);
    // Another station renames the field and commits while the delete waits for its row.
    std::promise<void> renamed;
    // The thread opens its own manager, and so its own connection. It signals after its update but
    // before committing, then holds the uncommitted change for 300 ms.
    std::thread station([&] {
        TFirebirdManager other(fDb.FileName());
        auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, other.DBName(), other);
        query->SetSQL(QStringLiteral("update qrvCustomField set FieldName='Cap' where ID=%1").arg(field));
        query->ExecSQL();
        renamed.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        query->OwnTransaction().Commit();
    });
    // Waiting for the signal makes the delete start while the other transaction still holds the
    // row. The delete then meets the conflict instead of running before the update.
    renamed.get_future().wait();
    const TEditOutcome locked = DeleteCustomField(fManager, field);
    // Joining before the checks ensures the rename is committed, so Order() reads "Cap".
    station.join();
    EXPECT_FALSE(locked);
    EXPECT_TRUE(locked.Message.contains("update conflicts with concurrent update"))
        << locked.Message.toStdString();
    EXPECT_EQ(Order(), QStringList { "Cap:1" });

    // Deleted at another station meanwhile.
    fDb.Exec(QStringLiteral("delete from qrvCustomField where ID=%1").arg(field));
    const TEditOutcome gone = DeleteCustomField(fManager, field);
    EXPECT_FALSE(gone);
    // A delete of a row that is already gone returns the general delete-error text.
    EXPECT_EQ(gone.Message, ErrorDeletingDataText());
}
