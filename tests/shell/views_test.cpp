// The view model, the default views and the custom-field columns of the competitors view.
#include "core/base/Functions.h"
#include "core/base/Translations.h"
#include "core/db/FirebirdDBHelper.h"
#include "shell/DefaultViews.h"
#include "support/TempCompetitionDatabase.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh TGridViews. Only the competitors default view is created here, but the
// first test expects every one of the five managers to hold exactly one view.
struct Views : ::testing::Test
{
    TGridViews Managers;
    Views() { Managers.CreateCompetitorsDefaultView(); }

    // Dereferences the active view unchecked, so aManager must have one.
    TTableView& Of(const std::unique_ptr<TViewManager>& aManager) { return *aManager->GetActiveView(); }
    TTableView& Competitors() { return Of(Managers.CompetitorsViewManager); }
    // The grid column built from the definition with this identifier.
    static const TGridColumn& Built(
        const TGridLayout& aLayout, const TTableView& aView, const QString& aUniqueID)
    {
        // Column is the index that ApplyActiveView gave this definition's grid column in aLayout.
        // at() throws if the definition was never applied: a Column of -1 converts to the largest
        // size_t.
        return aLayout.Columns.at(std::size_t(aView.GetColumnByUniqueID(aUniqueID)->Column));
    }
};

} // namespace

// Each default view is checked for its form ID, its column count and the identity and flags that
// all of them share.
TEST_F(Views, DefaultViewsHaveTheirColumnsAndCommonAttributes)
{
    struct Case
    {
        TViewManager* Manager;
        int FormID;
        std::size_t Columns;
    };
    // Example row: the competitors view has form 5 and 84 column definitions, including the
    // per-stage copies.
    const Case cases[] = {
        { Managers.CountriesViewManager.get(), 1, 3 },
        { Managers.ClubsViewManager.get(), 2, 17 },
        { Managers.ClassesViewManager.get(), 3, 4 },
        { Managers.CoursesViewManager.get(), 4, 5 },
        { Managers.CompetitorsViewManager.get(), 5, 84 },
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.Manager->Views.size(), 1u);
        // Every default view has unique ID "1", name "Default" and ID 1.
        const TTableView& view = *c.Manager->GetActiveView();
        EXPECT_EQ(view.FormID, c.FormID);
        EXPECT_EQ(view.Columns.size(), c.Columns);
        EXPECT_EQ(view.UniqueID, "1");
        EXPECT_EQ(view.Name, "Default");
        EXPECT_EQ(view.ID, 1);
        EXPECT_TRUE(view.Default && view.IncSearch && view.PullFocusing && view.SelectFullRow);
        EXPECT_FALSE(view.MayDelete || view.AllowGrouping || view.MultiSelect);
    }
    // The competitors view is the derived TCompetitorsTableView, which the custom-field test below
    // relies on when it casts.
    EXPECT_NE(dynamic_cast<TCompetitorsTableView*>(&Competitors()), nullptr);
    // With only view ID 1 present, the next free ID is 2.
    EXPECT_EQ(Managers.CountriesViewManager->GetNewTableViewID(), 2);
}

// Rows pair a definition's unique ID with its expected settings. A stage of -1 marks a column that
// is not per-stage.
TEST_F(Views, ColumnDefinitionsAndStageCopies)
{
    struct Case
    {
        TTableView* View;
        QString UniqueID;
        QString FieldName;
        int Width;
        int Stage;
        TColumnEditorType Editor;
        bool Grouping, Filtering, PopUp, Mandatory;
    };
    TTableView& clubs = Of(Managers.ClubsViewManager);
    // Stage-1 definitions keep numeric IDs such as "6" or "20", while copies for later stages use
    // their field name as ID, for example STARTTIMEBLOCK10 or FinalCourseID7.
    const Case cases[] = {
        { &clubs, "6", "STARTTIMEBLOCK1", 40, 1, cetEditBox, false, true, true, true },
        { &clubs, "STARTTIMEBLOCK2", "STARTTIMEBLOCK2", 40, 2, cetEditBox, false, true, true, true },
        { &clubs, "STARTTIMEBLOCK10", "STARTTIMEBLOCK10", 40, 10, cetEditBox, false, true, true, true },
        { &clubs, "4", "COUNTRYID", 100, -1, cetCountryCombo, true, true, true, false },
        { &Competitors(), "20", "ISRUNNING1", 40, 1, cetCheckBox, false, true, true, true },
        { &Competitors(), "FinalCourseID7", "FinalCourseID7", 80, 7, cetCourseCombo, false, true, true,
            false },
        { &Competitors(), "COMPUTED_FIELD_START_FEE", "StartFeeField", 60, -1, cetCurrency, false, true,
            false, true },
        { &Competitors(), "6", "CLUBID", 180, -1, cetClubCombo, true, true, true, false },
        { &Of(Managers.CoursesViewManager), "2", "GROUPID", 40, -1, cetCourseGroupCombo, true, false, false,
            true },
    };
    for (const Case& c : cases) {
        const TTableColumnProperties* column = c.View->GetColumnByUniqueID(c.UniqueID);
        ASSERT_NE(column, nullptr) << c.UniqueID.toStdString();
        EXPECT_EQ(column->FieldName, c.FieldName);
        EXPECT_EQ(column->Width, c.Width);
        EXPECT_EQ(column->Stage, c.Stage);
        EXPECT_EQ(column->EditorType, c.Editor);
        // A positive stage means a fixed-stage column whose title gets the stage appended, and a
        // stage of -1 means stNone with no suffix.
        EXPECT_EQ(column->StageType, c.Stage > 0 ? stFixedStage : stNone);
        EXPECT_EQ(column->AppendStageToTitle, c.Stage > 0);
        EXPECT_EQ(column->AllowGrouping, c.Grouping) << c.UniqueID.toStdString();
        EXPECT_EQ(column->AllowFiltering, c.Filtering) << c.UniqueID.toStdString();
        EXPECT_EQ(column->ShowFilteringPopUp, c.PopUp) << c.UniqueID.toStdString();
        EXPECT_EQ(column->IsMandatory, c.Mandatory) << c.UniqueID.toStdString();
    }
    // A copy keeps the stage-1 definition's look but not its callbacks or lookup.
    const TTableColumnProperties* start3 = Competitors().GetColumnByUniqueID("STARTTIME3");
    // STARTTIME3 is a copy and carries the stage-1 definition's background colour.
    EXPECT_EQ(start3->BackgroundColor, QColor(255, 238, 255));
    // A stage copy sits right after the column it copies: ISRUNNING1 (ID "20") at index 7 and
    // ISRUNNING2 at index 8.
    EXPECT_EQ(Competitors().Columns[7]->UniqueID, "20");
    EXPECT_EQ(Competitors().Columns[8]->UniqueID, "ISRUNNING2");
    // Groups: 14 single columns, 7 per-stage groups of ten, the empty custom-fields group last.
    const auto& groups = Competitors().DefaultOrderColumns;
    // 22 = 14 single-column groups + 7 per-stage groups + the custom-fields group.
    ASSERT_EQ(groups.size(), 22u);
    // A per-stage group holds one column for each of the ten stages.
    EXPECT_EQ(
        Competitors().GetColumnOrderByGroupIdentifier("CHIPNUMBER")->ListOfColumnProperties.size(), 10u);
    EXPECT_EQ(Competitors().GetColumnOrderByGroupIdentifier("FinalCourseID")->GroupCaption,
        "EDIT_COMPETITORS_COLUMN_COURSE");
    // The custom-fields group stays empty until AddCustomFieldColumns fills it.
    EXPECT_TRUE(groups.back()->IsCustomFields);
    EXPECT_TRUE(groups.back()->ListOfColumnProperties.empty());
    EXPECT_EQ(groups.back()->GroupIdentifier, CustomFieldsGroupIdentifier);

    // Assign copies plain settings such as Title but leaves the display callback, the lookup, the
    // custom-field type and the grid index at their defaults (Column -1).
    TTableColumnProperties source;
    source.DisplayTextFunction = [](const Variant&, const TGridRowModel&, int) { return QString(); };
    source.DataSource = std::make_shared<TGridLookup>();
    source.CustomFieldType = 3;
    source.Column = 5;
    source.Title = "T";
    TTableColumnProperties copy;
    copy.Assign(source);
    EXPECT_EQ(copy.Title, "T");
    EXPECT_FALSE(
        copy.DisplayTextFunction || copy.DataSource || copy.CustomFieldType != 0 || copy.Column != -1);
}

// ApplyActiveView(stage, number of stages, translations) turns the active view's definitions into
// a TGridLayout and writes each definition's grid index into its Column.
TEST_F(Views, ApplyActiveViewMakesGridColumns)
{
    TTranslationStore store;
    // Only the chip-number caption is translated, so the expected captions show the stage number
    // appended to the translated text: "Čip" becomes "Čip1".
    store.SetText(TTranslationStore::EnglishLanguage, QString(), "EDIT_COMPETITORS_COLUMN_CHIPNUMBER", "Čip");
    // The custom field goes at the end of the columns. Field 7 gives FValue7, type 3 gives a
    // check-box cell, and its caption stays the given key although the store translates that key.
    TTableColumnProperties* custom = Competitors().AddColumn(std::make_unique<TTableColumnProperties>());
    InitCustomFieldColumn(*custom, 7, "EDIT_COMPETITORS_COLUMN_CHIPNUMBER", 3, "{G}");

    struct Case
    {
        QString UniqueID;
        int Stages;
        // The expected visibility of the built column, not the definition's Visible flag.
        bool Visible;
        QString FieldName;
        QString Caption;
    };
    // Three stages: a fixed-stage column of stage 4 is hidden even when Visible is set; with no
    // competition (0 stages) every fixed-stage column is; the custom field's caption is its own.
    const Case cases[] = {
        { "9", 3, true, "CHIPNUMBER1", "Čip1" },
        { "CHIPNUMBER3", 3, true, "CHIPNUMBER3", "Čip3" },
        { "CHIPNUMBER4", 3, false, "CHIPNUMBER4", "Čip4" },
        { "9", 0, false, "CHIPNUMBER1", "Čip1" },
        { "3", 0, true, "LASTNAME", "Last name" },
    };
    // The layout is rebuilt for each row because the number of stages changes from row to row.
    for (const Case& c : cases) {
        const TGridLayout layout = Managers.CompetitorsViewManager->ApplyActiveView(1, c.Stages, &store);
        const TGridColumn& column = Built(layout, Competitors(), c.UniqueID);
        EXPECT_EQ(column.Visible, c.Visible) << c.UniqueID.toStdString();
        EXPECT_EQ(column.FieldName, c.FieldName);
        EXPECT_EQ(column.Caption, c.Caption);
        // The custom column, added last, is built last whatever the number of stages.
        const TGridColumn& last = layout.Columns.back();
        EXPECT_EQ(last.Caption, "EDIT_COMPETITORS_COLUMN_CHIPNUMBER");
        EXPECT_EQ(last.FieldName, "FValue7");
        EXPECT_EQ(last.Kind, TGridCellKind::CheckBox);
    }
    // VisibleByFixingInterface hides, and the user's choice comes back with it.
    Competitors().GetByFieldName("PAIDAMOUNT")->VisibleByFixingInterface = false;
    // Column "17" is PAIDAMOUNT, and ApplyActiveView hides it while VisibleByFixingInterface is
    // false.
    EXPECT_FALSE(
        Built(Managers.CompetitorsViewManager->ApplyActiveView(1, 3, nullptr), Competitors(), "17").Visible);

    // A current-stage column binds to the stage applied: 3, then 1.
    TTableView& classes = Of(Managers.ClassesViewManager);
    // Column "3" of the classes view is a current-stage column. Its field becomes COURSEID3, then
    // COURSEID1, and its caption carries no stage number.
    for (int stage : { 3, 1 }) {
        const TGridLayout layout = Managers.ClassesViewManager->ApplyActiveView(stage, 3, nullptr);
        EXPECT_EQ(Built(layout, classes, "3").FieldName, "COURSEID" + QString::number(stage));
        EXPECT_EQ(Built(layout, classes, "3").Caption, "Course");
        EXPECT_EQ(Built(layout, classes, "3").Kind, TGridCellKind::Lookup);
    }
    // Options come from the view; of three IncSearch columns the last is the search column.
    const TGridLayout courses = Managers.CoursesViewManager->ApplyActiveView(1, 1, nullptr);
    // The layout options copy the view flags checked in the first test: IncSearch and
    // SelectFullRow on, grouping off.
    EXPECT_TRUE(courses.Options.IncSearch && courses.Options.SelectFullRow);
    EXPECT_FALSE(courses.Options.ShowGroupByBox);
    // Only one grid column keeps IncSearch, the one bound to CLIMB.
    std::vector<QString> searched;
    for (const TGridColumn& column : courses.Columns)
        if (column.IncSearch)
            searched.push_back(column.FieldName);
    EXPECT_EQ(searched, std::vector<QString>({ "CLIMB" }));
    // With no translation store this caption stays its key.
    EXPECT_EQ(Built(courses, Of(Managers.CoursesViewManager), "2").Caption, "EDIT_COURSES_GROUP_ID");
    // Money right-aligned, a club sorted by its name, the start-time type by its texts.
    const TGridLayout competitors = Managers.CompetitorsViewManager->ApplyActiveView(1, 3, nullptr);
    // PAIDAMOUNT is built as a right-aligned money cell.
    EXPECT_EQ(Built(competitors, Competitors(), "17").Kind, TGridCellKind::Money);
    EXPECT_EQ(Built(competitors, Competitors(), "17").Alignment, int(Qt::AlignRight));
    EXPECT_TRUE(Built(competitors, Competitors(), "6").SortByDisplayText);
    // The start-time-type column's lookup gives the same text as GetStartTimeTypeText for value 2.
    EXPECT_EQ(Built(competitors, Competitors(), "12").Lookup->Text(2), GetStartTimeTypeText(2));
    EXPECT_EQ(Built(competitors, Competitors(), "11").Background, QColor(255, 225, 234));
    // FreeData forgets the grid columns.
    Managers.CompetitorsViewManager->FreeData();
    // After FreeData every definition's Column is back to -1, so Built would throw until the view
    // is applied again.
    EXPECT_EQ(Competitors().GetColumnByUniqueID("17")->Column, -1);
}

TEST_F(Views, LookupsReturnTheRightMatch)
{
    // A standalone manager with three views, two of them sharing the unique ID "same".
    TViewManager manager;
    for (int i = 0; i < 3; ++i) {
        auto view = std::make_unique<TTableView>();
        view->UniqueID = i < 2 ? "same" : "other";
        // The ID is taken before the push, so the views get IDs 1, 2 and 3.
        view->ID = manager.GetNewTableViewID();
        manager.Views.push_back(std::move(view));
    }
    // With two matches, the view at index 1 is returned, the later of the two.
    EXPECT_EQ(manager.GetViewByUniqueID("same"), manager.Views[1].get());
    EXPECT_EQ(manager.GetViewByUniqueID("none"), nullptr);
    // After IDs 1 to 3 the next free ID is 4.
    EXPECT_EQ(manager.GetNewTableViewID(), 4);
    TTableView& clubs = Of(Managers.ClubsViewManager);
    // LONGNAME is the clubs view's column at index 1, and the field-name lookup compares exactly.
    EXPECT_EQ(clubs.GetByFieldName("LONGNAME"), clubs.Columns[1].get());
    EXPECT_EQ(clubs.GetByFieldName("longname"), nullptr); // case-sensitive
}

TEST(CustomFieldColumns, FollowTheEnabledFieldsOfTheCompetition)
{
    // The database must exist before the call that takes CompetitionDatabase below.
    TempCompetitionDatabase database;
    TGridViews views;
    views.CreateCompetitorsDefaultView();
    // A static_cast, because the competitors default view is a TCompetitorsTableView.
    auto& view = static_cast<TCompetitorsTableView&>(*views.CompetitorsViewManager->GetActiveView());
    // Lists each custom column in column order as "Title:FieldName:Width", for example
    // "Shirt:FValue1:90".
    const auto customColumns = [&] {
        QStringList captions;
        for (const auto& column : view.Columns)
            if (column->IsCustomField)
                captions.append(
                    QStringLiteral("%1:%2:%3").arg(column->Title, column->FieldName).arg(column->Width));
        return captions;
    };

    // No enabled field: nothing added.
    AddCustomFieldColumns(view);
    EXPECT_TRUE(customColumns().isEmpty());

    // Fields 1 and 2 are enabled and field 3 is disabled. Each field's ID becomes the number in
    // its FValue field name.
    database.Exec("insert into qrvCustomField (ID, FieldName, FieldType, Enabled, GUID) values "
                  "(1, 'Shirt', 2, 1, '{A}')");
    database.Exec("insert into qrvCustomField (ID, FieldName, FieldType, Enabled, GUID) values "
                  "(2, 'Paid at desk', 3, 1, '{B}')");
    database.Exec("insert into qrvCustomField (ID, FieldName, FieldType, Enabled, GUID) values "
                  "(3, 'Hidden', 1, 0, '{C}')");
    // Widths are keyed by GUID. Field {B} gets 55 and the others keep 90.
    views.CustomFieldColumnWidths["{B}"] = 55;
    views.CustomFieldColumnWidths["{gone}"] = 70; // no column: ignored
    // While this is false the added columns are built hidden (shirt below), and after it is set
    // true a later call shows them.
    view.ShowCustomFieldsGroup = false;
    AddCustomFieldColumns(view, *CompetitionDatabase, views.CustomFieldColumnWidths);
    EXPECT_EQ(customColumns(), QStringList({ "Shirt:FValue1:90", "Paid at desk:FValue2:55" }));
    const TTableColumnProperties* shirt = view.GetCustomFieldColumnByGuid("{A}");
    // Field type 2 gets a combo editor with a filtering pop-up, while type 1 gets an edit box
    // without one.
    EXPECT_EQ(shirt->EditorType, cetCustomFieldCombo);
    EXPECT_TRUE(shirt->ShowFilteringPopUp && shirt->AllowFiltering && !shirt->Visible);
    EXPECT_EQ(shirt->BackgroundColor, QColor(233, 248, 236));
    // Custom columns have no unique ID, so they are looked up by GUID.
    EXPECT_TRUE(shirt->UniqueID.isEmpty());
    // Both added columns are also placed in the custom-fields group.
    EXPECT_EQ(
        view.GetColumnOrderByGroupIdentifier(CustomFieldsGroupIdentifier)->ListOfColumnProperties.size(), 2u);

    // Renamed, disabled and enabled fields; a second call duplicates nothing.
    database.Exec("update qrvCustomField set FieldName='T-shirt' where ID=1");
    database.Exec("update qrvCustomField set Enabled=0 where ID=2");
    database.Exec("update qrvCustomField set Enabled=1 where ID=3");
    view.ShowCustomFieldsGroup = true;
    // The call is repeated to show that columns already there are updated, not added again.
    for (int call = 0; call < 2; ++call)
        AddCustomFieldColumns(view, *CompetitionDatabase, views.CustomFieldColumnWidths);
    // {A} takes its new title, {B} is removed as disabled, and {C} is added with the default 90
    // because its GUID has no saved width.
    EXPECT_EQ(customColumns(), QStringList({ "T-shirt:FValue1:90", "Hidden:FValue3:90" }));
    EXPECT_TRUE(view.GetCustomFieldColumnByGuid("{A}")->Visible);
    EXPECT_EQ(view.GetCustomFieldColumnByGuid("{C}")->EditorType, cetEditBox);
    EXPECT_FALSE(view.GetCustomFieldColumnByGuid("{C}")->ShowFilteringPopUp);
    EXPECT_EQ(
        view.GetColumnOrderByGroupIdentifier(CustomFieldsGroupIdentifier)->ListOfColumnProperties.size(), 2u);
    // 84 default columns + 2 custom, so the removed column left nothing behind.
    EXPECT_EQ(view.Columns.size(), 86u);

    // A view without the custom-fields group.
    TTableView& countries = *views.CountriesViewManager->GetActiveView();
    // The countries view has no custom-fields group, so the call throws std::runtime_error before
    // adding anything.
    try {
        AddCustomFieldColumns(countries, *CompetitionDatabase, {});
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Can not find ColumnOrder for custom fields");
    }
}
