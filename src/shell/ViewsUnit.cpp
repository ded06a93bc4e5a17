/*
 * Holds the column definitions of the grid views and turns the active one into a grid layout. A
 * TGridViews owns five TViewManager objects, each owning its TTableView objects, which own their
 * TTableColumnProperties; TColumnOrder groups only point into them. ApplyActiveView builds one
 * TGridColumn per definition and writes the grid index back into each definition's Column.
 * StoreColumnWidths later uses that index to copy resized widths back, and FreeData clears it. The
 * save and load methods nest manager, view and column records and must read exactly what they
 * wrote.
 */
#include "shell/ViewsUnit.h"

#include "core/base/Functions.h"
#include "core/base/TaggedValueStream.h"
#include "core/base/Translations.h"
#include "core/base/biLogger.h"
#include "shell/DefaultViews.h"

#include <algorithm>

std::unique_ptr<TGridViews> GridViews;

// Maps lookup editors to the field their DataSource list shows; country and club combos share
// LONGNAME, and every other editor gets an empty string.
QString LookupListField(TColumnEditorType aEditorType)
{
    switch (aEditorType) {
    case cetCountryCombo:
    case cetClubCombo:
        return QStringLiteral("LONGNAME");
    case cetCourseGroupCombo:
        return QStringLiteral("GROUPNAME");
    case cetCourseCombo:
        return QStringLiteral("COURSENAME");
    case cetCategoryCombo:
        return QStringLiteral("CATEGORYNAME");
    case cetCustomFieldCombo:
        return QStringLiteral("DISPLAYTEXT");
    default:
        return {};
    }
}

// ---- TTableColumnProperties ----

void TTableColumnProperties::Assign(const TTableColumnProperties& aColumn)
{
    FieldName = aColumn.FieldName;
    Title = aColumn.Title;
    DefaultTitle = aColumn.DefaultTitle;
    Alignment = aColumn.Alignment;
    Visible = aColumn.Visible;
    VisibleByFixingInterface = aColumn.VisibleByFixingInterface;
    FontColor = aColumn.FontColor;
    BackgroundColor = aColumn.BackgroundColor;
    Width = aColumn.Width;
    Stage = aColumn.Stage;
    EditorType = aColumn.EditorType;
    AllowGrouping = aColumn.AllowGrouping;
    AllowFiltering = aColumn.AllowFiltering;
    ShowFilteringPopUp = aColumn.ShowFilteringPopUp;
    IsMandatory = aColumn.IsMandatory;
    IncSearch = aColumn.IncSearch;
    AppendStageToFieldName = aColumn.AppendStageToFieldName;
    AppendStageToTitle = aColumn.AppendStageToTitle;
    StageType = aColumn.StageType;
    CustomTag = aColumn.CustomTag;
    IsCustomField = aColumn.IsCustomField;
    CustomFieldGuid = aColumn.CustomFieldGuid;
    CustomFieldID = aColumn.CustomFieldID;
    UniqueID = aColumn.UniqueID;
}

// The argument is ignored; every caller gets the single Stage field.
int TTableColumnProperties::GetStage(int) const
{
    return Stage;
}

TColumnOrder::TColumnOrder(TTableColumnProperties* aColumnProperties, const QString& aGroupCaption,
    bool aIsCustomFields, const QString& aGroupIdentifier)
    : GroupCaption(aGroupCaption)
    , IsCustomFields(aIsCustomFields)
    , GroupIdentifier(aGroupIdentifier)
{
    // A null column gives an empty group.
    if (aColumnProperties)
        ListOfColumnProperties.push_back(aColumnProperties);
}

// ---- TTableView ----

TTableColumnProperties* TTableView::AddColumn(std::unique_ptr<TTableColumnProperties> aColumn)
{
    Columns.push_back(std::move(aColumn));
    // The view keeps ownership; the returned pointer lives until RemoveColumn or the view's
    // destruction.
    return Columns.back().get();
}

void TTableView::RemoveColumn(const TTableColumnProperties* aColumn)
{
    // Groups are purged first so that no group keeps a pointer to the definition freed below.
    // std::remove drops every occurrence, and a pointer that is not in the view changes nothing.
    for (const auto& group : DefaultOrderColumns) {
        auto& list = group->ListOfColumnProperties;
        list.erase(std::remove(list.begin(), list.end(), aColumn), list.end());
    }
    Columns.erase(
        std::remove_if(Columns.begin(), Columns.end(),
            [aColumn](const std::unique_ptr<TTableColumnProperties>& c) { return c.get() == aColumn; }),
        Columns.end());
}

TTableColumnProperties* TTableView::GetByFieldName(const QString& aFieldName) const
{
    for (const auto& column : Columns)
        if (column->FieldName == aFieldName)
            return column.get();
    return nullptr;
}

TTableColumnProperties* TTableView::GetColumnByUniqueID(const QString& aUniqueID) const
{
    for (const auto& column : Columns)
        if (column->UniqueID == aUniqueID)
            return column.get();
    return nullptr;
}

TTableColumnProperties* TTableView::GetCustomFieldColumnByGuid(const QString& aGuid) const
{
    for (const auto& column : Columns)
        if (column->IsCustomField && column->CustomFieldGuid == aGuid)
            return column.get();
    return nullptr;
}

TColumnOrder* TTableView::GetColumnOrderByGroupIdentifier(const QString& aGroupIdentifier) const
{
    for (const auto& group : DefaultOrderColumns)
        if (group->GroupIdentifier == aGroupIdentifier)
            return group.get();
    return nullptr;
}

void TTableView::StoreColumnWidths(const std::vector<int>& aWidthsByGridColumn)
{
    // Definitions with Column -1 (never built, or cleared by FreeData) or with an index past the
    // given widths keep their width. For example, with four widths, Column 3 takes
    // aWidthsByGridColumn[3] and Column 4 takes nothing.
    for (const auto& column : Columns)
        if (column->Column >= 0 && column->Column < int(aWidthsByGridColumn.size()))
            column->Width = aWidthsByGridColumn[std::size_t(column->Column)];
}

void TTableView::SaveColumnsToSettingsFile(TTaggedValueWriter& aWriter) const
{
    // The record order written here is UniqueID, the column count, then UniqueID, width and
    // visibility per column, then the custom data. The manager and LoadViewsFromSettingsFile read
    // it back in that order, and the manager consumes the UniqueID before the view's loader runs.
    aWriter.WriteString(UniqueID);
    aWriter.WriteInteger(std::int32_t(Columns.size()));
    for (const auto& column : Columns) {
        aWriter.WriteString(column->UniqueID);
        aWriter.WriteInteger(column->Width);
        aWriter.WriteBoolean(column->Visible);
    }
    SaveCustomData(aWriter);
}

void TTableView::LoadViewsFromSettingsFile(TTaggedValueReader& aReader)
{
    // The count sizes nothing: a damaged count ends at the first value that is not there.
    const std::int32_t count = aReader.ReadInteger();
    // Every record is read whether or not it matches, which keeps the reader in step; columns
    // absent from the file keep their current width and visibility.
    for (std::int32_t i = 0; i < count; ++i) {
        const QString uniqueID = aReader.ReadString();
        const std::int32_t width = aReader.ReadInteger();
        const bool visible = aReader.ReadBoolean();
        // Custom-field columns are written with an empty identifier and match nothing here.
        if (TTableColumnProperties* column = uniqueID.isEmpty() ? nullptr : GetColumnByUniqueID(uniqueID)) {
            column->Width = width;
            column->Visible = visible;
        }
    }
    // Read last because it was written last; the base version reads nothing.
    LoadCustomData(aReader);
}

void TTableView::SaveCustomData(TTaggedValueWriter&) const { }

void TTableView::LoadCustomData(TTaggedValueReader&) { }

void TCompetitorsTableView::SaveCustomData(TTaggedValueWriter& aWriter) const
{
    // The competitors view's only custom datum; the loader must read the same single boolean.
    aWriter.WriteBoolean(ShowCustomFieldsGroup);
}

void TCompetitorsTableView::LoadCustomData(TTaggedValueReader& aReader)
{
    ShowCustomFieldsGroup = aReader.ReadBoolean();
}

// ---- TViewManager ----

int TViewManager::GetNewTableViewID() const
{
    // Starting from 0 makes the result at least 1. No views gives 1, IDs 2 and 5 give 6, and only
    // non-positive IDs give 1.
    int largest = 0;
    for (const auto& view : Views)
        largest = std::max(largest, view->ID);
    return largest + 1;
}

TTableView* TViewManager::GetViewByUniqueID(const QString& aUniqueID) const
{
    TTableView* found = nullptr;
    // The loop never stops early, so when identifiers are duplicated the last view wins.
    for (const auto& view : Views)
        if (view->UniqueID == aUniqueID)
            found = view.get();
    return found;
}

TGridLayout TViewManager::ApplyActiveView(
    int aStage, int aNumberOfStages, const TTranslationStore* aStore) const
{
    // No active view gives an empty layout with default options.
    if (!ActiveView)
        return {};
    return ::ApplyActiveView(*ActiveView, aStage, aNumberOfStages, aStore);
}

void TViewManager::FreeData() const
{
    // Const only on the manager: the definitions are reached through pointers and changed.
    for (const auto& view : Views)
        for (const auto& column : view->Columns)
            column->Column = -1;
}

void TViewManager::SaveViewsToSettingsFile(TTaggedValueWriter& aWriter) const
{
    // The view count leads the manager's block, and each view record starts with its own UniqueID.
    aWriter.WriteInteger(std::int32_t(Views.size()));
    for (const auto& view : Views)
        view->SaveColumnsToSettingsFile(aWriter);
}

void TViewManager::LoadViewsFromSettingsFile(TTaggedValueReader& aReader)
{
    const std::int32_t count = aReader.ReadInteger();
    for (std::int32_t i = 0; i < count; ++i) {
        const QString uniqueID = aReader.ReadString();
        // Views are matched by identifier, not by position, so views the program has reordered
        // still receive their stored settings.
        if (TTableView* view = GetViewByUniqueID(uniqueID)) {
            view->LoadViewsFromSettingsFile(aReader);
        } else {
            // A view this program does not have: its records are read and dropped, without custom data.
            TTableView unknown;
            unknown.LoadViewsFromSettingsFile(aReader);
        }
    }
}

// ---- ApplyActiveView ----

namespace {

int AlignmentFlag(TColumnAlignment aAlignment)
{
    // taLeftJustify, and any value not listed, ends as Qt::AlignLeft.
    switch (aAlignment) {
    case TColumnAlignment::taRightJustify:
        return Qt::AlignRight;
    case TColumnAlignment::taCenter:
        return Qt::AlignHCenter;
    case TColumnAlignment::taLeftJustify:
        break;
    }
    return Qt::AlignLeft;
}

std::shared_ptr<const TGridLookup> StartTimeTypeLookup()
{
    // Built anew for each column, so its texts are those GetStartTimeTypeText gives at layout
    // time.
    auto lookup = std::make_shared<TGridLookup>();
    // Normal/Blocks, Early, Late and Fixed time.
    for (int type = 1; type <= 4; ++type)
        lookup->Add(Variant(type), GetStartTimeTypeText(type));
    return lookup;
}

TGridColumn BuildColumn(const TTableColumnProperties& aDefinition, int aStage, int aNumberOfStages,
    const TTranslationStore* aStore)
{
    TGridColumn column;
    // Both flags must be set. A fixed-stage column beyond the stage count is hidden whatever they
    // say; for example, Stage 3 is hidden when aNumberOfStages is 2.
    column.Visible = aDefinition.Visible && aDefinition.VisibleByFixingInterface;
    if (aDefinition.StageType == stFixedStage && aDefinition.Stage > aNumberOfStages)
        column.Visible = false;

    // stNone leaves the suffix empty, so the append flags add nothing for such a column.
    QString stageSuffix;
    if (aDefinition.StageType == stCurrentStage)
        stageSuffix = QString::number(aStage);
    else if (aDefinition.StageType == stFixedStage)
        stageSuffix = QString::number(aDefinition.Stage);
    // For example, FieldName COURSEID with stFixedStage, Stage 3 and AppendStageToFieldName gives
    // COURSEID3; a current-stage column shown for stage 2 gives COURSEID2.
    column.FieldName = aDefinition.FieldName + (aDefinition.AppendStageToFieldName ? stageSuffix : QString());
    column.Width = aDefinition.Width;

    if (aDefinition.IsCustomField) {
        column.Caption = aDefinition.Title;
    } else {
        const QString english
            = aDefinition.DefaultTitle.isEmpty() ? aDefinition.Title : aDefinition.DefaultTitle;
        // The empty scope is the program's messages; the English caption is passed as the default,
        // and it is used directly when there is no store.
        column.Caption = aStore ? aStore->Text(QString(), aDefinition.Title, english) : english;
    }
    if (aDefinition.AppendStageToTitle)
        column.Caption += stageSuffix;

    column.Alignment = AlignmentFlag(aDefinition.Alignment);
    // The header copies the definition's alignment before the switch, so a currency or lookup
    // column may align its cells differently from its header.
    column.HeaderAlignment = column.Alignment;
    switch (aDefinition.EditorType) {
    case cetCheckBox:
        column.Kind = TGridCellKind::CheckBox;
        break;
    case cetStartTimeTypeCombo:
        column.Kind = TGridCellKind::Lookup;
        column.Lookup = StartTimeTypeLookup();
        break;
    case cetCurrency:
        column.Kind = TGridCellKind::Money;
        column.Alignment = Qt::AlignRight;
        break;
    case cetCountryCombo:
    case cetClubCombo:
    case cetCourseGroupCombo:
    case cetCourseCombo:
    case cetCategoryCombo:
    case cetCustomFieldCombo:
        column.Kind = TGridCellKind::Lookup;
        column.Lookup = aDefinition.DataSource;
        column.Alignment = Qt::AlignLeft;
        // Only club columns sort by display text.
        column.SortByDisplayText = aDefinition.EditorType == cetClubCombo;
        break;
    default:
        break;
    }
    // A display callback wins; otherwise the data-text callback is used, which may also be empty.
    column.DisplayText
        = aDefinition.DisplayTextFunction ? aDefinition.DisplayTextFunction : aDefinition.DataTextFunction;
    column.Foreground = aDefinition.FontColor;
    column.Background = aDefinition.BackgroundColor;
    column.AllowFiltering = aDefinition.AllowFiltering;
    column.ShowFilterPopup = aDefinition.ShowFilteringPopUp;
    column.AllowGrouping = aDefinition.AllowGrouping;
    return column;
}

} // namespace

TGridLayout ApplyActiveView(
    const TTableView& aView, int aStage, int aNumberOfStages, const TTranslationStore* aStore)
{
    TGridLayout layout;
    layout.Options.ShowGroupByBox = aView.AllowGrouping;
    layout.Options.IncSearch = aView.IncSearch;
    layout.Options.MultiSelect = aView.MultiSelect;
    layout.Options.SelectFullRow = aView.SelectFullRow;
    layout.Options.PullFocusing = aView.PullFocusing;
    for (const auto& column : aView.Columns)
        column->Column = -1;
    int incSearchColumn = -1;
    try {
        for (std::size_t i = 0; i < aView.Columns.size(); ++i) {
            TTableColumnProperties& definition = *aView.Columns[i];
            TGridColumn column = BuildColumn(definition, aStage, aNumberOfStages, aStore);
            // Tag and Column both hold i, linking the grid column and its definition in both
            // directions.
            column.Tag = int(i);
            // Later definitions overwrite earlier ones, so the last IncSearch definition is used.
            if (definition.IncSearch)
                incSearchColumn = int(i);
            definition.Column = int(i);
            layout.Columns.push_back(std::move(column));
        }
    } catch (const std::exception& e) {
        // The grid keeps the columns built so far.
        if (ProgramLogger)
            ProgramLogger->Error(
                QStringLiteral("TViewManager.ApplyActiveView: ") + QString::fromUtf8(e.what()));
    }
    // The bound check covers an error thrown after the index was recorded but before its column
    // was appended.
    if (incSearchColumn >= 0 && incSearchColumn < int(layout.Columns.size()))
        layout.Columns[std::size_t(incSearchColumn)].IncSearch = true;
    return layout;
}

// ---- TGridViews ----

TGridViews::TGridViews()
    : CountriesViewManager(std::make_unique<TViewManager>())
    , ClubsViewManager(std::make_unique<TViewManager>())
    , ClassesViewManager(std::make_unique<TViewManager>())
    , CoursesViewManager(std::make_unique<TViewManager>())
    , CompetitorsViewManager(std::make_unique<TViewManager>())
{
    // The managers are created above because CreateDefaultViews fills them.
    CreateDefaultViews(*this);
}

void TGridViews::CreateCompetitorsDefaultView()
{
    // Only an empty manager is filled, so calling this twice adds no second default view.
    if (CompetitorsViewManager->Views.empty())
        ::CreateCompetitorsDefaultView(*CompetitorsViewManager);
}

void TGridViews::ResetCompetitorsViews(bool aCompetitionNamed)
{
    // Replacing the pointer frees the old manager with its views, so pointers into them,
    // ActiveView included, are no longer valid.
    CompetitorsViewManager = std::make_unique<TViewManager>();
    if (aCompetitionNamed)
        ::CreateCompetitorsDefaultView(*CompetitorsViewManager);
}
