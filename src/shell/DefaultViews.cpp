/*
 * Builds the built-in "Default" grid views for countries, clubs, classes, courses and competitors,
 * each from a table of column specs, and keeps a view's custom-field columns in step with the
 * competition's enabled custom fields. NewDefaultView registers a fresh view with its manager and
 * makes it active; AddColumns turns one spec into a column and fans a per-stage spec out into
 * stage 2 to 10 copies through AddStageColumnCopy. The competitors view also fills
 * DefaultOrderColumns and ends it with an empty custom-fields group. AddCustomFieldColumns needs
 * such a group and throws without one, so it has to run after the view has been built.
 * CreateDefaultViews builds four of the views; the competitors view is made separately.
 */
#include "shell/DefaultViews.h"

#include "core/db/FirebirdDBHelper.h"

#include <QSet>
#include <stdexcept>

// Passed as the last argument of the custom-fields order group that closes the competitors view's
// DefaultOrderColumns.
const QString CustomFieldsGroupIdentifier = QStringLiteral("CUSTOM_FIELDS_GROUP_IDENTIFIER");

namespace {

// Per-stage columns get copies for stages 2 up to this number.
constexpr int NumberOfStageColumns = 10;

using TAlign = TColumnAlignment;

// Attributes of one default column; anything not named keeps the definition's default.
struct TColumnSpec
{
    // The tables below fill these fields by position, so a later field can only be set by spelling
    // out every field before it: { "2", "LONGNAME", key, "Country name", align, 100, true,
    // cetEditBox, false, false, false, true } sets Visible, Editor, Grouping, Filtering and PopUp
    // to the values given and IncSearch to true, while Mandatory keeps true.
    const char* UniqueID;
    const char* FieldName;
    const char* TitleKey;
    const char* Title; // English; null when the store holds no text for the key
    TAlign Alignment;
    int Width;
    bool Visible = true;
    TColumnEditorType Editor = cetEditBox;
    bool Grouping = false;
    bool Filtering = false;
    bool PopUp = false;
    bool IncSearch = false;
    bool Mandatory = true;
    QColor Background = QColor(255, 255, 255);
    // A per-stage spec's field name must end in "1", since AddColumns chops that last character to
    // build the copies' names.
    bool PerStage = false; // followed by its copies for stages 2 to 10
};

// Every default view gets the same UniqueID "1" and the name "Default", while its numeric ID comes
// fresh from the manager. The manager takes ownership of the view, and the returned reference
// stays valid as long as Views keeps it.
TTableView& NewDefaultView(TViewManager& aManager, std::unique_ptr<TTableView> aView, int aFormID)
{
    aView->ID = aManager.GetNewTableViewID();
    aView->UniqueID = QStringLiteral("1");
    aView->Name = QStringLiteral("Default");
    aView->Default = true;
    aView->IncSearch = true;
    aView->MayDelete = false;
    aView->AllowGrouping = false;
    aView->PullFocusing = true;
    aView->MultiSelect = false;
    aView->SelectFullRow = true;
    aView->FormID = aFormID;
    aManager.Views.push_back(std::move(aView));
    // Makes the new view active as well as stored, so code that reads ActiveView sees the default.
    aManager.ActiveView = aManager.Views.back().get();
    return *aManager.ActiveView;
}

// Adds the column (and, for a per-stage one, its copies); returns the stage-1 definition and the
// copies in order.
std::vector<TTableColumnProperties*> AddColumns(TTableView& aView, const TColumnSpec& aSpec)
{
    auto column = std::make_unique<TTableColumnProperties>();
    column->UniqueID = QString::fromLatin1(aSpec.UniqueID);
    column->FieldName = QString::fromLatin1(aSpec.FieldName);
    // Title holds the translation key, and DefaultTitle the English fallback text, which is left
    // empty when the spec's Title is null.
    column->Title = QString::fromLatin1(aSpec.TitleKey);
    column->DefaultTitle = aSpec.Title ? QString::fromUtf8(aSpec.Title) : QString();
    column->Alignment = aSpec.Alignment;
    column->Width = aSpec.Width;
    column->Visible = aSpec.Visible;
    column->EditorType = aSpec.Editor;
    column->AllowGrouping = aSpec.Grouping;
    column->AllowFiltering = aSpec.Filtering;
    column->ShowFilteringPopUp = aSpec.PopUp;
    column->IncSearch = aSpec.IncSearch;
    column->IsMandatory = aSpec.Mandatory;
    column->BackgroundColor = aSpec.Background;
    // The stage-1 column is fixed to stage 1 and gets the stage number appended to its title; its
    // field name already ends in the stage number, so nothing is appended to it.
    if (aSpec.PerStage) {
        column->Stage = 1;
        column->StageType = stFixedStage;
        column->AppendStageToTitle = true;
        column->AppendStageToFieldName = false;
    }
    std::vector<TTableColumnProperties*> added { aView.AddColumn(std::move(column)) };
    if (aSpec.PerStage) {
        // The stage-1 field name ends in "1".
        const QString base = added.front()->FieldName.chopped(1);
        for (int stage = 2; stage <= NumberOfStageColumns; ++stage)
            added.push_back(
                AddStageColumnCopy(*added.front(), aView, stage, base, base + QString::number(stage)));
    }
    return added;
}

} // namespace

// Returns the column after the view has taken ownership of it.
TTableColumnProperties* AddStageColumnCopy(const TTableColumnProperties& aStageOneColumn, TTableView& aView,
    int aStage, const QString& aBaseFieldName, const QString& aUniqueID)
{
    auto copy = std::make_unique<TTableColumnProperties>();
    // Assign has to run first, so the field name, stage and UniqueID set after it are not
    // overwritten by the stage-1 values.
    copy->Assign(aStageOneColumn);
    copy->FieldName = aBaseFieldName + QString::number(aStage);
    copy->Stage = aStage;
    copy->UniqueID = aUniqueID;
    return aView.AddColumn(std::move(copy));
}

void CreateDefaultViews(TGridViews& aViews)
{
    CreateCountriesDefaultView(*aViews.CountriesViewManager);
    CreateClubsDefaultView(*aViews.ClubsViewManager);
    CreateClassesDefaultView(*aViews.ClassesViewManager);
    CreateCoursesDefaultView(*aViews.CoursesViewManager);
}

void CreateCountriesDefaultView(TViewManager& aManager)
{
    // The form IDs are 1 for countries, 2 for clubs, 3 for classes, 4 for courses and 5 for
    // competitors.
    TTableView& view = NewDefaultView(aManager, std::make_unique<TTableView>(), 1);
    // The ID column is hidden, and only the country name allows incremental search.
    const TColumnSpec columns[] = {
        { "1", "ID", "EDIT_COUNTRIES_COLUMN_ID", "ID", TAlign::taRightJustify, 40, false },
        { "2", "LONGNAME", "EDIT_COUNTRIES_COLUMN_COUNTRY_NAME", "Country name", TAlign::taLeftJustify, 100,
            true, cetEditBox, false, false, false, true },
        { "3", "SHORTNAME", "EDIT_COUNTRIES_COLUMN_COUNTRY_SHORT_NAME", "Short name", TAlign::taLeftJustify,
            100 },
    };
    for (const TColumnSpec& spec : columns)
        AddColumns(view, spec);
}

void CreateClubsDefaultView(TViewManager& aManager)
{
    TTableView& view = NewDefaultView(aManager, std::make_unique<TTableView>(), 2);
    // Columns are added in table order, not in UniqueID order; the per-stage Block column ("6")
    // comes last, and its nine copies follow it.
    const TColumnSpec columns[] = {
        { "1", "ID", "EDIT_CLUBS_COLUMN_ID", "ID", TAlign::taRightJustify, 40, true, cetEditBox, true },
        { "2", "LONGNAME", "EDIT_CLUBS_COLUMN_CLUB_NAME", "Club name", TAlign::taLeftJustify, 100, true,
            cetEditBox, true, true, true, true },
        { "3", "SHORTNAME", "EDIT_CLUBS_COLUMN_SHORT_CLUB_NAME", "Short name", TAlign::taLeftJustify, 100,
            true, cetEditBox, false, true, true },
        { "4", "COUNTRYID", "EDIT_CLUBS_COLUMN_COUNTRY", "Country", TAlign::taLeftJustify, 100, true,
            cetCountryCombo, true, true, true, false, false },
        { "5", "PAYMENTNOTE", "EDIT_CLUBS_COLUMN_PAYMENT_NOTE", "Payment note", TAlign::taLeftJustify, 100,
            true, cetEditBox, false, true, true },
        { "7", "IndividualPaymentsSum", "EDIT_CLUBS_COLUMN_SUM_INDIVIDUAL_PAYMENTS", "Ind. paid",
            TAlign::taRightJustify, 100, true, cetCurrency, false, true },
        { "8", "TotalClubPayments", "EDIT_CLUBS_COLUMN_SUM_CLUB_PAYMENTS", "Paid", TAlign::taRightJustify,
            100, true, cetCurrency, false, true },
        { "6", "STARTTIMEBLOCK1", "EDIT_CLUBS_COLUMN_STARTTIMEBLOCK", "Block", TAlign::taCenter, 40, true,
            cetEditBox, false, true, true, false, true, QColor(225, 255, 255), true },
    };
    for (const TColumnSpec& spec : columns)
        AddColumns(view, spec);
}

void CreateClassesDefaultView(TViewManager& aManager)
{
    TTableView& view = NewDefaultView(aManager, std::make_unique<TTableView>(), 3);
    const TColumnSpec columns[] = {
        { "1", "ID", "EDIT_CATEGORIES_COLUMN_ID", "ID", TAlign::taRightJustify, 40, false },
        { "2", "CATEGORYNAME", "EDIT_CATEGORIES_COLUMN_NAME", "Class", TAlign::taLeftJustify, 130, true,
            cetEditBox, false, false, false, true },
        { "3", "COURSEID", "EDIT_CATEGORIES_COLUMN_COURSEID", "Course", TAlign::taLeftJustify, 130, true,
            cetCourseCombo },
        { "4", "GroupID", "EDIT_CATEGORIES_COLUMN_GROUPID", "Group", TAlign::taLeftJustify, 130, true,
            cetCourseGroupCombo },
    };
    for (const TColumnSpec& spec : columns)
        AddColumns(view, spec);
    // Course and group follow the stage the window shows.
    for (TTableColumnProperties* column : { view.Columns[2].get(), view.Columns[3].get() }) {
        column->AppendStageToFieldName = true;
        column->StageType = stCurrentStage;
    }
}

void CreateCoursesDefaultView(TViewManager& aManager)
{
    TTableView& view = NewDefaultView(aManager, std::make_unique<TTableView>(), 4);
    // GROUPID has no English text and is hidden; its ninth value turns grouping on.
    const TColumnSpec columns[] = {
        { "1", "ID", "EDIT_COURSES_COLUMN_ID", "ID", TAlign::taRightJustify, 40, false },
        { "2", "GROUPID", "EDIT_COURSES_GROUP_ID", nullptr, TAlign::taLeftJustify, 40, false,
            cetCourseGroupCombo, true },
        { "3", "COURSENAME", "EDIT_COURSES_COLUMN_NAME", "Course", TAlign::taLeftJustify, 200, true,
            cetEditBox, false, false, false, true },
        { "4", "LENGTH", "EDIT_COURSES_COLUMN_LENGTH", "Length", TAlign::taRightJustify, 80, true, cetEditBox,
            false, false, false, true },
        { "5", "CLIMB", "EDIT_COURSES_COLUMN_CLIMB", "Climb", TAlign::taRightJustify, 80, true, cetEditBox,
            false, false, false, true },
    };
    for (const TColumnSpec& spec : columns)
        AddColumns(view, spec);
}

void CreateCompetitorsDefaultView(TViewManager& aManager)
{
    // Built as a TCompetitorsTableView, whose ShowCustomFieldsGroup decides in
    // AddCustomFieldColumns whether custom-field columns are visible.
    TTableView& view = NewDefaultView(aManager, std::make_unique<TCompetitorsTableView>(), 5);
    // Per-stage specs sit after Background in the spec, so the Course column has to name white
    // just to reach PerStage.
    const QColor white(255, 255, 255);
    const TColumnSpec columns[] = {
        { "1", "ID", "EDIT_COMPETITORS_COLUMN_ID", "ID", TAlign::taRightJustify, 40 },
        { "2", "STARTNUMBER", "EDIT_COMPETITORS_COLUMN_STARTNUMBER", "St.No.", TAlign::taRightJustify, 50,
            true, cetEditBox, false, true },
        { "3", "LASTNAME", "EDIT_COMPETITORS_COLUMN_LASTNAME", "Last name", TAlign::taLeftJustify, 100, true,
            cetEditBox, false, true, false, true },
        { "4", "FIRSTNAME", "EDIT_COMPETITORS_COLUMN_FIRSTNAME", "First name", TAlign::taLeftJustify, 100,
            true, cetEditBox, false, true },
        { "5", "YEAROFBIRTH", "EDIT_COMPETITORS_COLUMN_YEAROFBIRTH", "YB", TAlign::taRightJustify, 60, true,
            cetEditBox, true, true, true, false, false },
        { "6", "CLUBID", "EDIT_COMPETITORS_COLUMN_CLUB", "Club", TAlign::taLeftJustify, 180, true,
            cetClubCombo, true, true, true, false, false },
        { "7", "CATEGORYID", "EDIT_COMPETITORS_COLUMN_CATEGORY", "Class", TAlign::taLeftJustify, 100, true,
            cetCategoryCombo, true, true, true, false, false },
        { "20", "ISRUNNING1", "EDIT_COMPETITORS_COLUMN_ISRUNNING", "R", TAlign::taCenter, 40, true,
            cetCheckBox, false, true, true, false, true, QColor(249, 224, 170), true },
        { "18", "NATIONALID", "EDIT_COMPETITORS_COLUMN_NATIONALID", "National ID", TAlign::taLeftJustify, 60,
            true, cetEditBox, false, true, true, false, false },
        { "19", "WREID", "EDIT_COMPETITORS_COLUMN_WREID", "WRE ID", TAlign::taLeftJustify, 60, true,
            cetEditBox, false, true, true, false, false },
        { "8", "ISVACANT", "EDIT_COMPETITORS_COLUMN_ISVACANT", "Vacant", TAlign::taCenter, 60, true,
            cetCheckBox, true, true, true, false, false },
        { "9", "CHIPNUMBER1", "EDIT_COMPETITORS_COLUMN_CHIPNUMBER", "Chip number", TAlign::taRightJustify, 80,
            true, cetEditBox, false, true, false, false, true, QColor(255, 255, 221), true },
        { "15", "CHIPRENTED", "EDIT_COMPETITORS_COLUMN_IS_CHIP_RENTED", "Chip rented", TAlign::taCenter, 60,
            true, cetCheckBox, true, true, true, false, false },
        { "16", "CHIPRETURNED", "EDIT_COMPETITORS_COLUMN_IS_CHIP_RETURNED", "Chip returned", TAlign::taCenter,
            60, true, cetCheckBox, true, true, true, false, false },
        { "17", "PAIDAMOUNT", "EDIT_COMPETITORS_COLUMN_PAID_AMOUNT", "Paid", TAlign::taRightJustify, 60, true,
            cetCurrency, false, true },
        { "COMPUTED_FIELD_START_FEE", "StartFeeField", "EDIT_COMPETITORS_COLUMN_START_FEE", "Start fee",
            TAlign::taRightJustify, 60, true, cetCurrency, false, true },
        { "14", "FinalCourseID1", "EDIT_COMPETITORS_COLUMN_COURSE", "Course", TAlign::taLeftJustify, 80, true,
            cetCourseCombo, false, true, true, false, false, white, true },
        { "10", "STARTTIME1", "EDIT_COMPETITORS_COLUMN_STARTTIME", "Start", TAlign::taRightJustify, 90, true,
            cetEditBox, false, false, false, false, true, QColor(255, 238, 255), true },
        { "11", "NOTCLASSIFIED1", "EDIT_COMPETITORS_COLUMN_NOTCLASSIFIED", "NC", TAlign::taCenter, 40, true,
            cetCheckBox, false, true, true, false, true, QColor(255, 225, 234), true },
        { "12", "STARTTIMETYPE1", "EDIT_COMPETITORS_COLUMN_STARTTIMETYPE", "St. time type",
            TAlign::taLeftJustify, 80, true, cetStartTimeTypeCombo, false, true, true, false, true,
            QColor(225, 255, 255), true },
        { "13", "STARTTIMEBLOCK1", "EDIT_COMPETITORS_COLUMN_STARTTIMEBLOCK", "Block", TAlign::taCenter, 40,
            true, cetEditBox, false, true, true, false, true, QColor(225, 255, 255), true },
    };
    // A plain column gets its own order entry. A per-stage column gets one group, named by its
    // title key and identified by the base field name (for example "ISRUNNING"), which lists the
    // stage-1 column followed by its nine copies.
    for (const TColumnSpec& spec : columns) {
        const std::vector<TTableColumnProperties*> added = AddColumns(view, spec);
        if (!spec.PerStage) {
            view.DefaultOrderColumns.push_back(
                std::make_unique<TColumnOrder>(added.front(), QString(), false, QString()));
            continue;
        }
        auto group = std::make_unique<TColumnOrder>(
            nullptr, QString::fromLatin1(spec.TitleKey), false, added.front()->FieldName.chopped(1));
        group->ListOfColumnProperties = added;
        view.DefaultOrderColumns.push_back(std::move(group));
    }
    // The closing group starts empty; AddCustomFieldColumns finds it and appends every
    // custom-field column it creates.
    view.DefaultOrderColumns.push_back(std::make_unique<TColumnOrder>(
        nullptr, QStringLiteral("EDIT_COMPETITORS_COLUMN_CUSTOM_FIELD"), true, CustomFieldsGroupIdentifier));
}

void InitCustomFieldColumn(
    TTableColumnProperties& aColumn, int aID, const QString& aName, int aFieldType, const QString& aGuid)
{
    // Example: custom field ID 7 reads its values from the field "FValue7".
    aColumn.FieldName = QStringLiteral("FValue") + QString::number(aID);
    aColumn.Title = aName;
    aColumn.Alignment = TColumnAlignment::taLeftJustify;
    aColumn.Visible = true;
    aColumn.FontColor = QColor(0, 0, 0);
    aColumn.BackgroundColor = QColor(233, 248, 236);
    aColumn.Width = 90;
    aColumn.IsMandatory = false;
    aColumn.AllowFiltering = true;
    aColumn.IsCustomField = true;
    aColumn.CustomFieldGuid = aGuid;
    aColumn.CustomFieldID = aID;
    aColumn.CustomFieldType = aFieldType;
    // Type 3 gets a check box and type 2 the custom-field combo, both with a filter pop-up; any
    // other type keeps the column's existing editor.
    if (aFieldType == 3) {
        aColumn.EditorType = cetCheckBox;
        aColumn.ShowFilteringPopUp = true;
    } else if (aFieldType == 2) {
        aColumn.EditorType = cetCustomFieldCombo;
        aColumn.ShowFilteringPopUp = true;
    }
}

void AddCustomFieldColumns(
    TTableView& aView, TFirebirdManager& aDatabase, const TCustomFieldColumnWidths& aWidths)
{
    // Runs the overload below on a query obtained from aDatabase.
    auto query = aDatabase.GetFirebirdQueryObject(nullptr, true, true);
    AddCustomFieldColumns(aView, *query, aWidths);
}

void AddCustomFieldColumns(TTableView& aView, TFbQuery& aQuery, const TCustomFieldColumnWidths& aWidths)
{
    // The custom-fields order group has to exist already; a view built without one, such as the
    // countries view, makes this throw.
    TColumnOrder* group = nullptr;
    for (const auto& order : aView.DefaultOrderColumns)
        if (order->IsCustomFields) {
            group = order.get();
            break;
        }
    if (!group)
        throw std::runtime_error("Can not find ColumnOrder for custom fields");
    const auto* competitorsView = dynamic_cast<const TCompetitorsTableView*>(&aView);
    // Views other than the competitors view always show their custom-field columns.
    const bool show = competitorsView ? competitorsView->ShowCustomFieldsGroup : true;

    aQuery.SetSQL(QStringLiteral("select * from qrvCustomField where Enabled=1"));
    aQuery.Open();
    QSet<QString> guids;
    // For each enabled field, a column with the same GUID is kept, with its width and position,
    // and takes the current name and visibility; a GUID not yet in the view gets a new column in
    // both the view and the group.
    for (; !aQuery.Eof(); aQuery.Next()) {
        const int fieldType = aQuery.FieldByName(QStringLiteral("FieldType")).AsInteger();
        const int id = aQuery.FieldByName(QStringLiteral("ID")).AsInteger();
        const QString name = aQuery.FieldByName(QStringLiteral("FieldName")).AsString();
        const QString guid = aQuery.FieldByName(QStringLiteral("GUID")).AsString();
        // The GUIDs are collected so the pass below can drop the columns of fields that are now
        // disabled or deleted.
        guids.insert(guid);
        TTableColumnProperties* found = nullptr;
        for (const auto& column : aView.Columns)
            if (column->CustomFieldGuid == guid) {
                found = column.get();
                break;
            }
        if (found) {
            found->Visible = show;
            found->Title = name;
            continue;
        }
        auto column = std::make_unique<TTableColumnProperties>();
        InitCustomFieldColumn(*column, id, name, fieldType, guid);
        column->Visible = show;
        group->ListOfColumnProperties.push_back(aView.AddColumn(std::move(column)));
    }
    aQuery.Close();

    // Walks from the end, so a removal does not shift columns that are still to be checked.
    for (int i = int(aView.Columns.size()) - 1; i >= 0; --i) {
        const TTableColumnProperties* column = aView.Columns[std::size_t(i)].get();
        if (column->IsCustomField && !guids.contains(column->CustomFieldGuid))
            aView.RemoveColumn(column);
    }
    // Widths are applied last, so both kept and new columns take their stored width; a GUID that
    // has no column in the view is skipped.
    for (const auto& [guid, width] : aWidths)
        if (TTableColumnProperties* column = aView.GetCustomFieldColumnByGuid(guid))
            column->Width = width;
}

void AddCustomFieldColumns(TTableView& aView)
{
    // Throws when no competition is open; the widths come from GridViews when it exists, and
    // otherwise none are applied.
    if (!CompetitionDatabase)
        throw std::runtime_error("No competition is open");
    AddCustomFieldColumns(aView, *CompetitionDatabase,
        GridViews ? GridViews->CustomFieldColumnWidths : TCustomFieldColumnWidths());
}
