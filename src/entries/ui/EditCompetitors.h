#pragma once

#include "entries/ui/EntriesListForm.h"

#include <QColor>
#include <map>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QStatusBar;
class TDataGrid;
class TFbQuery;
class TFirebirdManager;
class TGridLookup;
struct TColumnMenuItem;

// "Edit competitors": every entry of the competition in one grid laid out from the competitors
// view (names, club, class, per stage the running flag, chip, course, start time, not-classified
// flag, start-time type and block, fees and the custom fields), with a filter row, sorting,
// grouping by clubs or classes and a menu of visible columns. From it the organiser adds, edits and
// deletes competitors (through the main window's competitor dialog), plans vacants, hands out
// course variations, deletes all blocks and exports the grid to a spreadsheet. Help context 6.
class TEditCompetitorsForm : public TEntriesListForm
{
    Q_OBJECT
public:
    static constexpr int HelpContext = 6;
    enum class TGroupedBy { gbNone, gbClubs, gbClasses };

    TEditCompetitorsForm(
        TMainWindowServices& aServices, const TFirebirdManager& aDatabase, QWidget* aParent = nullptr);
    ~TEditCompetitorsForm() override;

    // Lays the grid out anew from the view (switches, lookups, captions).
    void FillGrid();
    // Reads the lookups, the classes of the start fee and the competitors again.
    void RefreshData(std::optional<int> aFocusID = std::nullopt);
    void AddCompetitor();
    void EditCompetitor();
    void DeleteCompetitor();
    void SetGrouping(TGroupedBy aGroupedBy);
    TGroupedBy GroupedBy() const { return fGroupedBy; }
    void OpenVacants();
    void OpenVariations();
    void DeleteAllBlocks();
    // The grid as shown, all rows, groups expanded, to an .xlsx file; false when it failed.
    bool ExportToFile(const QString& aFileName);
    // The column menu's state brought up to date (what opening it does).
    void UpdateColumnsMenu();
    // The check box of a column menu item by its name ("ChipNumberPopUpCheckBox"), or null.
    QCheckBox* ColumnsMenuCheckBox(const QString& aName) const;

    TDataGrid* CompetitorsGrid;
    QAction* RefreshButton;
    QAction* AddButton;
    QAction* DeleteButton;
    QAction* SetColumnsButton;
    QAction* AutoFitButton;
    QAction* GroupingButton;
    QAction* ClearFilterButton;
    QAction* VacantsButton;
    QAction* VariationsButton;
    QAction* DeleteAllBlocksButton;
    QAction* ExportAsXSLFileButton;
    QMenu* ColumnsPopUpMenu;
    QMenu* GroupByPopUpMenu;
    QAction* GroupByNoneButton;
    QAction* GroupByClubsButton;
    QAction* GroupByClassesButton;
    QStatusBar* StatusBar;
    QLabel* RecordsPanel;
    QLabel* FilterPanel;
    QLabel* EmptyPanel; // the status bar's third panel, which shows nothing

protected:
    void LanguageChanged() override;

private:
    void AddColumnsMenuItem(const TColumnMenuItem& aItem);
    void ColumnsMenuItemClicked(const TColumnMenuItem& aItem, QCheckBox& aBox);
    // The window reads its custom fields, lookups, classes and rows with one query on a connection
    // of its own: making a connection costs more than most of these reads.
    std::unique_ptr<TFbQuery> ReadQuery() const;
    void LoadLookups(TFbQuery& aQuery);
    void LoadRows(TFbQuery& aQuery);
    void UpdateStatusBar();
    void ExportAsExcel();
    void EditFilterList(int aColumn, std::vector<struct TGridFilterListItem>& aList) const;

    const TFirebirdManager& fDatabase;
    TGroupedBy fGroupedBy = TGroupedBy::gbNone;
    std::vector<std::pair<const TColumnMenuItem*, QCheckBox*>> fMenuBoxes;
    // Custom-field ID -> its items (drop-down fields).
    std::map<int, std::shared_ptr<TGridLookup>> fCustomFieldItems;
    std::shared_ptr<class TCompetitorsStartFee> fStartFee;
    bool fCreated = false;
};
