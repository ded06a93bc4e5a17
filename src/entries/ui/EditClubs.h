#pragma once

#include "entries/ui/EntriesListForm.h"

#include <optional>

class QAction;
class QLabel;
class QStatusBar;
class TDataGrid;
class TFirebirdManager;

// "Clubs": the competition's clubs with their countries, the paid amounts of their competitors
// (Ind. paid), their own payments (Paid) and start blocks, in a grid laid out from the clubs view,
// with a filter row. Payment columns and "Receipt for club" are shown when the competition handles
// fees; block columns and the block commands when it uses blocks. "Group by countries" groups the
// clubs, collapsed. The status bar counts the rows shown and says whether a filter is on.
//
// The block commands and the receipt are the main window's modal commands (SetClubsStartTimeBlocks,
// DeleteBlocks, ClubReceipt with the focused club's ID). Help context 5.
class TEditClubsForm : public TEntriesListForm
{
    Q_OBJECT
public:
    static constexpr int HelpContext = 5;
    // The filter panel's colour while a filter is on (light orange).

    TEditClubsForm(
        TMainWindowServices& aServices, const TFirebirdManager& aDatabase, QWidget* aParent = nullptr);
    ~TEditClubsForm() override;

    void RefreshData(std::optional<int> aFocusID = std::nullopt);
    void AddClub();
    void EditClub();
    void DeleteClub();
    void GroupByCountries(bool aGroup);
    void PreviewReceipt();

    TDataGrid* ClubsGrid;
    QAction* RefreshButton;
    QAction* AddButton;
    QAction* DeleteButton;
    QAction* GroupByCountriesButton;
    QAction* ClearFilterButton;
    QAction* SetBlocksButton;
    QAction* DeleteBlocksButton;
    QAction* ReceiptButton;
    QStatusBar* StatusBar;
    QLabel* RecordsPanel;
    QLabel* FilterPanel;

protected:
    void LanguageChanged() override;

private:
    void AdjustToCompetition();
    void ApplyView();
    void UpdateStatusBar();
    void RunBlocksCommand(const QString& aName);

    const TFirebirdManager& fDatabase;
};
