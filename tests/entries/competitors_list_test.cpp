// The competitors list's statement, start fees, columns and filter lists on a real competition
// database.
#include "core/db/CompetitionData.h"
#include "core/db/FirebirdDBHelper.h"
#include "entries/CompetitorsList.h"
#include "shell/DefaultViews.h"
#include "shell/ViewsUnit.h"
#include "shell/grid/GridRowModel.h"
#include "support/TempCompetitionDatabase.h"

#include <gtest/gtest.h>

namespace {

// Three stages, two entry-date periods; H21 runs A in stage 1 and B in stage 2; custom fields of
// the three kinds.
class CompetitorsList : public ::testing::Test
{
protected:
    // Each statement runs on its own. Ana entered before the first period ended, Bor entered in
    // the second period with stage 3 off and his own course C for stage 2, Cene has a custom fee,
    // and NoClass has no class. Of the four custom fields, Old is disabled.
    void SetUp() override
    {
        for (const char* sql : {
                 "insert into qrvCompetition (ID, CompetitionName, NumberOfStages, EntryDate1, EntryDate2, "
                 "DBVersion) "
                 "values (1, 'Cup', 3, '2026-05-01', '2026-06-01', 406)",
                 "insert into qrvCourse (ID, CourseName, Stage) values (1, 'A', 1)",
                 "insert into qrvCourse (ID, CourseName, Stage) values (2, 'B', 2)",
                 "insert into qrvCourse (ID, CourseName, Stage) values (3, 'C', 2)",
                 "insert into qrvCategory (ID, CategoryName, CourseID1, CourseID2, Date1AllDaysFee, "
                 "Date1OneDayFee, "
                 "Date2AllDaysFee, Date2OneDayFee) values (1, 'H21', 1, 2, 30, 12, 45, 18)",
                 "insert into qrvCompetitor (ID, FirstName, CategoryID, EntryDate) values (1, 'Ana', 1, "
                 "'2026-04-20')",
                 "insert into qrvCompetitor (ID, FirstName, CategoryID, CourseID2, EntryDate, IsRunning3) "
                 "values (2, 'Bor', 1, 3, '2026-05-20', 0)",
                 "insert into qrvCompetitor (ID, FirstName, CategoryID, StartFeeType, CustomStartFee) "
                 "values (3, 'Cene', 1, 1, 22.5)",
                 "insert into qrvCompetitor (ID, FirstName) values (4, 'NoClass')",
                 "insert into qrvCustomField (ID, FieldName, FieldType, Enabled, OrderID, GUID) values (5, "
                 "'Shirt', 1, 1, 1, 'g5')",
                 "insert into qrvCustomField (ID, FieldName, FieldType, Enabled, OrderID, GUID) values (6, "
                 "'Size', 2, 1, 2, 'g6')",
                 "insert into qrvCustomField (ID, FieldName, FieldType, Enabled, OrderID, GUID) values (7, "
                 "'Meal', 3, 1, 3, 'g7')",
                 "insert into qrvCustomField (ID, FieldName, FieldType, Enabled, OrderID, GUID) values (8, "
                 "'Old', 1, 0, 4, 'g8')",
                 "insert into qrvCustomFieldItem_Combo (ID, FieldID, DisplayText, OrderID) values (1, 6, "
                 "'XL', 2)",
                 "insert into qrvCustomFieldItem_Combo (ID, FieldID, DisplayText, OrderID) values (2, 6, "
                 "'S', 1)",
                 "insert into qrvCustomFieldValue_Text (FieldID, EntryID, FieldValue) values (5, 1, 'red')",
                 "insert into qrvCustomFieldValue_Combo (FieldID, EntryID, ValueID) values (6, 1, 1)",
                 "insert into qrvCustomFieldValue_Check (FieldID, EntryID, Checked) values (7, 1, 1)",
             })
            fDb.Exec(QString::fromLatin1(sql));
        // The fee object is built from the global CompetitionData, so that data is reloaded after
        // the inserts to pick up the stages, entry periods and fees.
        TCompetitionData::ReloadCompetitionData();
    }
    // Resetting the global data stops one test's competition from reaching the next.
    void TearDown() override { CompetitionData.reset(); }

    // Opens aSql in a new transaction on the test database file and loads the result set into the
    // given model.
    void LoadRows(TGridRowModel& rows, const QString& aSql) const
    {
        auto query
            = TIBCQueryWithTransaction::CreateWithTransaction(false, fDb.FileName(), *CompetitionDatabase);
        query->SetSQL(aSql);
        query->Open();
        rows.LoadFromQuery(*query);
    }

    TempCompetitionDatabase fDb;
};

// The fixed head of every competitors statement: for each of stages 1 to 10 the final course is
// the competitor's own course if set, otherwise the class's.
const QString FinalCourses = QStringLiteral(
    "select qrvCompetitor.*, coalesce (qrvCompetitor.COURSEID1, QRVCATEGORY.CourseID1) as FinalCourseID1, "
    "coalesce (qrvCompetitor.COURSEID2, QRVCATEGORY.CourseID2) as FinalCourseID2, coalesce "
    "(qrvCompetitor.COURSEID3, QRVCATEGORY.CourseID3) as FinalCourseID3, coalesce (qrvCompetitor.COURSEID4, "
    "QRVCATEGORY.CourseID4) as FinalCourseID4, coalesce (qrvCompetitor.COURSEID5, QRVCATEGORY.CourseID5) as "
    "FinalCourseID5, coalesce (qrvCompetitor.COURSEID6, QRVCATEGORY.CourseID6) as FinalCourseID6, coalesce "
    "(qrvCompetitor.COURSEID7, QRVCATEGORY.CourseID7) as FinalCourseID7, coalesce (qrvCompetitor.COURSEID8, "
    "QRVCATEGORY.CourseID8) as FinalCourseID8, coalesce (qrvCompetitor.COURSEID9, QRVCATEGORY.CourseID9) as "
    "FinalCourseID9, coalesce (qrvCompetitor.COURSEID10, QRVCATEGORY.CourseID10) as FinalCourseID10 ");

TEST_F(CompetitorsList, StatementReadsEveryCompetitorWithAClass)
{
    // With no custom fields the statement only joins each competitor to its class, so a competitor
    // without a class is left out.
    EXPECT_EQ(GetCompetitorsSQL({}),
        FinalCourses
            + QStringLiteral(
                " from qrvCompetitor , qrvCategory where qrvCompetitor.CategoryID = QRVCATEGORY.ID"));
    const std::vector<TCustomFieldForList> fields = LoadCustomFieldsForList(*CompetitionDatabase);
    // Only the three enabled fields count; Old is disabled.
    ASSERT_EQ(fields.size(), 3u);
    const QString sql = GetCompetitorsSQL(fields);
    // Each field adds a left outer join on its kind's value table, aliased T, C or CH plus the
    // field ID, and a column FValue plus that ID; the class join comes after all custom joins.
    EXPECT_EQ(sql,
        FinalCourses
            + QStringLiteral(
                ",T5.FieldValue as FValue5,C6.ValueID as FValue6,CH7.Checked as FValue7 from qrvCompetitor "
                "left outer join qrvCustomFieldValue_Text as T5 on T5.EntryID=qrvCompetitor.ID and "
                "T5.FieldID=5 "
                "left outer join qrvCustomFieldValue_Combo as C6 on C6.EntryID=qrvCompetitor.ID and "
                "C6.FieldID=6 "
                "left outer join qrvCustomFieldValue_Check as CH7 on CH7.EntryID=qrvCompetitor.ID and "
                "CH7.FieldID=7 "
                ", qrvCategory where qrvCompetitor.CategoryID = QRVCATEGORY.ID"));

    TGridRowModel rows;
    LoadRows(rows, sql);
    // Three rows, because NoClass has no class and drops out of the join.
    ASSERT_EQ(rows.RowCount(), 3);
    EXPECT_EQ(rows.FindRow(QStringLiteral("FIRSTNAME"), QStringLiteral("NoClass")), -1);
    const int ana = rows.FindRow(QStringLiteral("ID"), 1);
    const int bor = rows.FindRow(QStringLiteral("ID"), 2);
    EXPECT_EQ(rows.FieldValue(ana, QStringLiteral("FinalCourseID2")).toInt(), 2);
    // Bor's own course 3 overrides the class's course 2 in stage 2.
    EXPECT_EQ(rows.FieldValue(bor, QStringLiteral("FinalCourseID2")).toInt(), 3);
    EXPECT_EQ(rows.FieldValue(ana, QStringLiteral("FValue5")).toString(), QStringLiteral("red"));
    EXPECT_EQ(rows.FieldValue(ana, QStringLiteral("FValue6")).toInt(), 1);
    EXPECT_EQ(rows.FieldValue(ana, QStringLiteral("FValue7")).toInt(), 1);
    // Bor has no check value, so the left join leaves FValue7 empty instead of dropping his row.
    EXPECT_TRUE(rows.FieldValue(bor, QStringLiteral("FValue7")).isEmpty());

    // Start fees: by period and all stages, by period and 2 of 3 stages, custom.
    const TCompetitorsStartFee fee(*CompetitionDatabase, *CompetitionData);
    // Ana entered in the first period and runs all three stages, so Date1AllDaysFee 30. Bor
    // entered in the second period with stage 3 off, so two times Date2OneDayFee 18 makes 36.
    // Cene's StartFeeType 1 uses his custom 22.5.
    EXPECT_DOUBLE_EQ(fee(rows, ana).toDouble(), 30.0);
    EXPECT_DOUBLE_EQ(fee(rows, bor).toDouble(), 36.0);
    EXPECT_DOUBLE_EQ(fee(rows, rows.FindRow(QStringLiteral("ID"), 3)).toDouble(), 22.5);

    // The fee finds its fields again in rows read anew, here in another order and after Ana gave
    // up stage 3, and again in the first rows.
    fDb.Exec(QStringLiteral("update qrvCompetitor set IsRunning3=0 where ID=1"));
    // The narrow model holds only the fee's input columns, in a different order; with stage 3 now
    // off, Ana pays two times Date1OneDayFee 12, so 24.
    TGridRowModel narrow;
    LoadRows(narrow,
        QStringLiteral("select IsRunning3, EntryDate, ID, CategoryID, IsRunning1, IsRunning2, StartFeeType, "
                       "CustomStartFee from qrvCompetitor order by ID"));
    EXPECT_DOUBLE_EQ(fee(narrow, 0).toDouble(), 24.0);
    EXPECT_DOUBLE_EQ(fee(narrow, 1).toDouble(), 36.0);
    EXPECT_DOUBLE_EQ(fee(narrow, 2).toDouble(), 22.5);
    // Returning to the first model after the narrow one checks that the fee's column lookup
    // follows whichever model it is given; Bor still costs 36.
    EXPECT_DOUBLE_EQ(fee(rows, bor).toDouble(), 36.0);
    // Reading the full statement again picks up Ana's change, so her fee drops from 30 to 24.
    LoadRows(rows, sql);
    EXPECT_DOUBLE_EQ(fee(rows, rows.FindRow(QStringLiteral("ID"), 1)).toDouble(), 24.0);
}

TEST_F(CompetitorsList, DeleteReportsARowThatIsGone)
{
    EXPECT_TRUE(DeleteCompetitor(*CompetitionDatabase, 1));
    EXPECT_EQ(fDb.Scalar(QStringLiteral("select count(*) from qrvCompetitor where ID=1")).toInt(), 0);
    // Deleting a competitor that is already gone fails: the outcome converts to false and carries
    // a message starting with the generic error text.
    const TEditOutcome again = DeleteCompetitor(*CompetitionDatabase, 1);
    EXPECT_FALSE(again);
    EXPECT_TRUE(again.Message.startsWith(QStringLiteral("Error deleting data.")))
        << again.Message.toStdString();
}

TEST_F(CompetitorsList, FilterListsOfCheckBoxesAndDropDowns)
{
    using TKind = TGridFilterListItem::TKind;
    std::vector<TGridFilterListItem> list
        = { { TKind::All, QStringLiteral("(All)"), {} }, { TKind::Blanks, QStringLiteral("(Blanks)"), {} },
              { TKind::Value, QStringLiteral("0"), {} }, { TKind::Value, QStringLiteral("1"), {} } };
    // The check-box list drops (Blanks) and relabels the raw values, so (All) is followed by
    // Checked with value 1 and then Unchecked with value 0.
    MakeCheckBoxFilterList(list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].Text, QStringLiteral("Checked"));
    EXPECT_EQ(list[1].Value.toInt(), 1);
    EXPECT_EQ(list[2].Text, QStringLiteral("Unchecked"));
    EXPECT_EQ(list[2].Value.toInt(), 0);
    // Names are tested in mixed case and with stage suffixes up to 10; a chip-number column is not
    // a check box.
    for (const char* field : { "ISRUNNING1", "NotClassified10", "ISVACANT", "CHIPRENTED", "CHIPRETURNED" })
        EXPECT_TRUE(IsCompetitorsCheckBoxField(QString::fromLatin1(field))) << field;
    EXPECT_FALSE(IsCompetitorsCheckBoxField(QStringLiteral("CHIPNUMBER1")));

    list = { { TKind::All, QStringLiteral("(All)"), {} }, { TKind::Value, QStringLiteral("XL"), {} } };
    // The combo list is rebuilt from the field's items rather than from the values already in it:
    // S (ID 2, OrderID 1) joins XL (ID 1, OrderID 2), they are sorted by OrderID, and each Value
    // is the item ID.
    MakeComboFilterList(list, *LoadCustomFieldItems(*CompetitionDatabase, 6));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].Text, QStringLiteral("S"));
    EXPECT_EQ(list[1].Value.toInt(), 2);
    EXPECT_EQ(list[2].Text, QStringLiteral("XL"));
}

// The competitors view laid out for a two-stage competition.
class CompetitorsColumns : public ::testing::Test
{
protected:
    // Each test starts from the default competitors view, which View() then reaches as the
    // manager's active view.
    CompetitorsColumns() { CreateCompetitorsDefaultView(fManager); }
    TTableView& View() { return *fManager.GetActiveView(); }
    // Finds a column-menu entry by name and throws with that name when it is absent, so a renamed
    // entry makes the test fail.
    const TColumnMenuItem& Item(const char* aName)
    {
        for (const TColumnMenuItem& item : CompetitorsColumnMenu())
            if (qstrcmp(item.Name, aName) == 0)
                return item;
        throw std::runtime_error(aName);
    }
    // Lays out the active view and reports a column's visibility in that layout; field names
    // compare without case, and a column missing from the layout also counts as hidden.
    bool Shown(const char* aField)
    {
        const TGridLayout layout = fManager.ApplyActiveView(1, 2, nullptr);
        for (const TGridColumn& column : layout.Columns)
            if (column.FieldName.compare(QString::fromLatin1(aField), Qt::CaseInsensitive) == 0)
                return column.Visible;
        return false;
    }
    TViewManager fManager;
};

TEST_F(CompetitorsColumns, GroupsCountOnlyTheCompetitionsStages)
{
    const TColumnMenuItem& chips = Item("ChipNumberPopUpCheckBox");
    // The last argument is the competition's stage count: with every chip column shown the group
    // is checked, and hiding one of the first two makes it partial.
    EXPECT_EQ(ColumnMenuState(View(), chips, 2), Qt::Checked);
    View().GetByFieldName(QStringLiteral("CHIPNUMBER2"))->Visible = false;
    EXPECT_EQ(ColumnMenuState(View(), chips, 2), Qt::PartiallyChecked);
    // Columns of stages above the competition's do not count.
    View().GetByFieldName(QStringLiteral("CHIPNUMBER2"))->Visible = true;
    View().GetByFieldName(QStringLiteral("CHIPNUMBER5"))->Visible = false;
    EXPECT_EQ(ColumnMenuState(View(), chips, 2), Qt::Checked);

    // Unchecking the group hides stages 1 and 2 only; CHIPNUMBER3, above the two stages, stays
    // visible in the view yet is not shown in the layout.
    SetColumnMenuItem(View(), chips, false, 2);
    EXPECT_EQ(ColumnMenuState(View(), chips, 2), Qt::Unchecked);
    EXPECT_TRUE(View().GetByFieldName(QStringLiteral("CHIPNUMBER3"))->Visible);
    EXPECT_FALSE(View().GetByFieldName(QStringLiteral("CHIPNUMBER5"))->Visible);
    EXPECT_FALSE(Shown("CHIPNUMBER1"));
    EXPECT_FALSE(Shown("CHIPNUMBER3"));

    const TColumnMenuItem& lastName = Item("LastNamePopUpCheckBox");
    // A single-column item is set and read the same way as a group.
    SetColumnMenuItem(View(), lastName, false, 2);
    EXPECT_EQ(ColumnMenuState(View(), lastName, 2), Qt::Unchecked);
    EXPECT_FALSE(Shown("LASTNAME"));

    // The custom-fields group: empty counts as all; its item sets the view's switch too.
    const TColumnMenuItem& custom = Item("CustomFieldsPopUpCheckBox");
    EXPECT_EQ(ColumnMenuState(View(), custom, 2), Qt::Checked);
    // Unchecking the custom-fields item also clears the view's ShowCustomFieldsGroup flag.
    SetColumnMenuItem(View(), custom, false, 2);
    EXPECT_FALSE(static_cast<TCompetitorsTableView&>(View()).ShowCustomFieldsGroup);
}

TEST_F(CompetitorsColumns, SwitchesHideColumnsWhateverTheUserChose)
{
    // A two-stage competition with blocks off, electronic punching on and handling fees on.
    qrvCompetition competition;
    competition.NumberOfStages = 2;
    competition.Set_UsingBlocks = 0;
    competition.ElectronicPunchingType = 1;
    competition.Set_HandlingFees = 1;
    // FixCompetitorsColumns leaves the view's own Visible flags alone: the block column stays
    // visible in the view, but the layout hides it while blocks are off.
    FixCompetitorsColumns(View(), CompetitorsInterface(competition));
    EXPECT_TRUE(View().GetByFieldName(QStringLiteral("STARTTIMEBLOCK1"))->Visible);
    EXPECT_FALSE(Shown("STARTTIMEBLOCK1"));
    EXPECT_TRUE(Shown("CHIPNUMBER2"));
    EXPECT_TRUE(Shown("StartFeeField"));
    EXPECT_FALSE(Shown("STARTTIMETYPE1"));

    competition.Set_UsingBlocks = 1;
    competition.Set_HandlingFees = 0;
    competition.Set_CoursesType = 2;
    // Courses type 2 turns Variations on in the derived interface.
    const TCompetitorsInterface on = CompetitorsInterface(competition);
    EXPECT_TRUE(on.Variations);
    FixCompetitorsColumns(View(), on);
    // With blocks on, block columns appear only for the two stages, and with handling fees off the
    // paid amount is hidden.
    EXPECT_TRUE(Shown("STARTTIMEBLOCK2"));
    EXPECT_FALSE(Shown("STARTTIMEBLOCK3"));
    EXPECT_FALSE(Shown("PAIDAMOUNT"));
}

} // namespace
