#pragma once

#include "shell/grid/GridColumn.h"

#include <QColor>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class TTaggedValueReader;
class TTaggedValueWriter;
class TTranslationStore;

// Grid views: the list windows (countries, clubs, classes, courses, competitors) do not define
// their grid columns; each grid is laid out from a view, an ordered list of column definitions.
// A view manager holds the views of one kind of grid and marks one active; the program has five,
// each with its default view (DefaultViews.h), owned together by TGridViews. The user's widths
// and visibility survive between runs in the views file (ViewsFile.h).

enum TColumnEditorType : std::uint8_t {
    cetEditBox = 0,
    cetCheckBox = 1,
    cetSexCombo = 2,
    cetCountryCombo = 3,
    cetNotes = 4,
    cetVirtualCourseVariants = 5,
    cetCourseCombo = 6,
    cetClubCombo = 7,
    cetCategoryCombo = 8,
    cetCustomFieldCombo = 9,
    cetStartTimeTypeCombo = 10,
    cetCourseGroupCombo = 11,
    cetCurrency = 12,
};

enum TStageType : std::uint8_t {
    stNone = 0,
    stCurrentStage = 1, // the column follows the stage the window shows
    stFixedStage = 2, // the column belongs to the stage in its Stage field
};

enum class TColumnAlignment { taLeftJustify, taRightJustify, taCenter };

// The list field a lookup editor shows from its DataSource (keyed by "ID"); empty for other editors.
QString LookupListField(TColumnEditorType aEditorType);

// One column definition.
class TTableColumnProperties
{
public:
    QString FieldName; // before any stage suffix
    QString Title; // translation key of the caption; a custom field's caption itself
    QString DefaultTitle; // the English caption, the default of the translation look-up
    TColumnAlignment Alignment = TColumnAlignment::taLeftJustify;
    bool Visible = true;
    bool VisibleByFixingInterface = true;
    QColor FontColor = QColor(0, 0, 0);
    QColor BackgroundColor = QColor(255, 255, 255);
    int Width = 0;
    int Stage = -1;
    // The grid column last built from this definition: its index in the grid, -1 for none. A handle
    // only; the grid owns its columns.
    int Column = -1;
    TColumnEditorType EditorType = cetEditBox;
    bool AllowGrouping = false;
    bool AllowFiltering = false;
    bool ShowFilteringPopUp = false;
    bool IsMandatory = false; // carried, never read
    bool IncSearch = false;
    bool AppendStageToFieldName = false;
    bool AppendStageToTitle = false;
    TStageType StageType = stNone;
    bool IsCustomField = false;
    QString CustomFieldGuid;
    int CustomFieldID = 0;
    int CustomFieldType = 0; // 1 text, 2 drop-down, 3 check box
    QString CustomTag;
    QString UniqueID; // the column's key in the views file
    TGridDisplayTextFunction DisplayTextFunction;
    // The text a cell shows when no display callback is set (a data-text callback).
    TGridDisplayTextFunction DataTextFunction;
    // The list of a lookup editor (keyed by "ID", LookupListField of the editor).
    std::shared_ptr<const TGridLookup> DataSource;

    // Copies everything but Column, CustomFieldType, the two callbacks and DataSource.
    void Assign(const TTableColumnProperties& aColumn);
    int GetStage(int aColumnIndex = 0) const;
};

// A named group of columns of one view, switched on or off together (all stages of one per-stage
// column, or all custom-field columns). The columns belong to the view.
class TColumnOrder
{
public:
    TColumnOrder(TTableColumnProperties* aColumnProperties, const QString& aGroupCaption,
        bool aIsCustomFields, const QString& aGroupIdentifier);

    std::vector<TTableColumnProperties*> ListOfColumnProperties;
    QString GroupCaption;
    bool IsCustomFields = false;
    QString GroupIdentifier;
};

class TTableView
{
public:
    TTableView() = default;
    virtual ~TTableView() = default;
    TTableView(const TTableView&) = delete;
    TTableView& operator=(const TTableView&) = delete;

    std::vector<std::unique_ptr<TTableColumnProperties>> Columns; // display order
    std::vector<std::unique_ptr<TColumnOrder>> DefaultOrderColumns;
    int ID = 0;
    QString UniqueID;
    QString Name;
    int FormID = -1; // 1 countries, 2 clubs, 3 classes, 4 courses, 5 competitors
    bool Default = false;
    bool MayDelete = false;
    bool SelectFullRow = false;
    bool AllowGrouping = true;
    QString OrderBy = QStringLiteral("ID");
    bool IncSearch = false;
    bool MultiSelect = false;
    bool PullFocusing = false;

    // Appends a definition and returns it.
    TTableColumnProperties* AddColumn(std::unique_ptr<TTableColumnProperties> aColumn);
    // Removes a definition from the columns and from every group, and frees it.
    void RemoveColumn(const TTableColumnProperties* aColumn);

    // First match, or null. GetByFieldName compares exactly (case-sensitive).
    TTableColumnProperties* GetByFieldName(const QString& aFieldName) const;
    TTableColumnProperties* GetColumnByUniqueID(const QString& aUniqueID) const;
    TTableColumnProperties* GetCustomFieldColumnByGuid(const QString& aGuid) const;
    TColumnOrder* GetColumnOrderByGroupIdentifier(const QString& aGroupIdentifier) const;

    // The widths a grid built from this view has now, by grid column: each definition whose grid
    // column is among them takes its width (a window calls this whenever a column is resized).
    void StoreColumnWidths(const std::vector<int>& aWidthsByGridColumn);

    // The view's record in the views file: UniqueID, the column records, the custom data.
    void SaveColumnsToSettingsFile(TTaggedValueWriter& aWriter) const;
    // Reads the column records and the custom data (the UniqueID is read by the manager).
    void LoadViewsFromSettingsFile(TTaggedValueReader& aReader);

    virtual void SaveCustomData(TTaggedValueWriter& aWriter) const;
    virtual void LoadCustomData(TTaggedValueReader& aReader);
};

class TCompetitorsTableView : public TTableView
{
public:
    bool ShowCustomFieldsGroup = true;

    void SaveCustomData(TTaggedValueWriter& aWriter) const override;
    void LoadCustomData(TTaggedValueReader& aReader) override;
};

class TViewManager
{
public:
    TViewManager() = default;
    TViewManager(const TViewManager&) = delete;
    TViewManager& operator=(const TViewManager&) = delete;

    std::vector<std::unique_ptr<TTableView>> Views;
    TTableView* ActiveView = nullptr;

    int GetNewTableViewID() const;
    TTableView* GetActiveView() const { return ActiveView; }
    // The last view with that identifier, or null.
    TTableView* GetViewByUniqueID(const QString& aUniqueID) const;

    // The grid layout of the active view for the current stage aStage (see the free function).
    TGridLayout ApplyActiveView(int aStage, int aNumberOfStages, const TTranslationStore* aStore) const;
    // Forgets the grid columns last built (every definition's Column becomes -1).
    void FreeData() const;

    void SaveViewsToSettingsFile(TTaggedValueWriter& aWriter) const;
    void LoadViewsFromSettingsFile(TTaggedValueReader& aReader);
};

// The grid layout of a view: one grid column per definition, in order (grid column i is
// aView.Columns[i], whose Column becomes i; Tag holds i too), and the view's grid options.
// - visible when Visible and VisibleByFixingInterface, but a fixed-stage column of a stage above
//   aNumberOfStages is hidden in any case (with no competition open aNumberOfStages is 0);
// - the field name and, when asked, the caption get the stage appended: aStage for a
//   current-stage column, the definition's Stage for a fixed-stage one ("COURSEID3");
// - the caption is aStore's text of the Title key (DefaultTitle as default), a custom field's
//   Title as it is; aStore may be null (defaults);
// - the last definition with IncSearch is the incremental-search column;
// - editors: check box (1, 0, Null grayed); start-time type (the texts of 1, 2, 3); currency
//   (money, right-aligned); lookups (the DataSource's texts, left-aligned, a club by its name).
// An error while building a column is logged; the columns built before it are kept.
TGridLayout ApplyActiveView(
    const TTableView& aView, int aStage, int aNumberOfStages, const TTranslationStore* aStore);

// Custom-field GUID → column width.
using TCustomFieldColumnWidths = std::map<QString, int>;

// The program's grid views: the five view managers and the widths of the custom-field columns.
class TGridViews
{
public:
    // The five managers; the default views of countries, clubs, classes and courses.
    TGridViews();

    std::unique_ptr<TViewManager> CountriesViewManager;
    std::unique_ptr<TViewManager> ClubsViewManager;
    std::unique_ptr<TViewManager> ClassesViewManager;
    std::unique_ptr<TViewManager> CoursesViewManager;
    std::unique_ptr<TViewManager> CompetitorsViewManager;
    TCustomFieldColumnWidths CustomFieldColumnWidths;

    // Builds the default competitors view into CompetitorsViewManager when it has none.
    void CreateCompetitorsDefaultView();
    // A fresh competitors manager; its default view is built when aCompetitionNamed (a
    // competition file is named in the settings).
    void ResetCompetitorsViews(bool aCompetitionNamed);
};

// The program's views, created by the main window at start-up and freed at shut-down; null outside.
extern std::unique_ptr<TGridViews> GridViews;
