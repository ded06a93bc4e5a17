#pragma once

#include "entries/ui/EntriesListForm.h"

class QAction;
class TDataGrid;
class TFirebirdManager;

// "Countries": the competition's countries in a grid laid out from the countries view. Add, edit
// (Enter, a double click on a row) and delete (after a question); each opens TNewCountryForm or
// asks, then reads the list again and stands on the row. Help context 4.
class TEditCountriesForm : public TEntriesListForm
{
    Q_OBJECT
public:
    static constexpr int HelpContext = 4;

    TEditCountriesForm(
        TMainWindowServices& aServices, const TFirebirdManager& aDatabase, QWidget* aParent = nullptr);
    ~TEditCountriesForm() override;

    // Reads the countries again and stands on aFocusID when it is given and still there.
    void RefreshData(std::optional<int> aFocusID = std::nullopt);
    void AddCountry();
    void EditCountry();
    void DeleteCountry();

    TDataGrid* CountriesGrid;
    QAction* RefreshButton;
    QAction* AddButton;
    QAction* DeleteButton;

protected:
    void LanguageChanged() override;

private:
    void ApplyView();
    const TFirebirdManager& fDatabase;
};
