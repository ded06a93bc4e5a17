/*
 * Implements the countries window. The constructor builds the refresh, add and delete actions and
 * the grid, hands the grid's edit, add and delete gestures to EditCountry, AddCountry and
 * DeleteCountry, applies the countries view and loads the rows. Each action ends in RefreshData,
 * which reads qrvCountry again and stands on a row by its ID, so the grid shows the database as it
 * is after a dialog or a delete. LanguageChanged sets the caption and applies the view again, so
 * the column captions follow the new language.
 */
#include "entries/ui/EditCountries.h"

#include "core/base/Translations.h"
#include "entries/Countries.h"
#include "entries/ui/EntriesGrids.h"
#include "entries/ui/NewCountry.h"
#include "shell/ViewsUnit.h"
#include "shell/ui/DataGrid.h"
#include "shell/ui/MainWindowServices.h"
#include "shell/ui/ViewsGrid.h"

#include <QAction>
#include <QLayout>
#include <QStyle>

TEditCountriesForm::TEditCountriesForm(
    TMainWindowServices& aServices, const TFirebirdManager& aDatabase, QWidget* aParent)
    : TEntriesListForm(aServices, QStringLiteral("TEditCountriesForm"), QStringLiteral("EditCountriesForm"),
        HelpContext, aParent)
    , fDatabase(aDatabase)
{
    setWindowTitle(Text("EditCountriesForm.Caption", "Countries"));
    // The refresh passes the focused row's ID so the same country stays focused after the reload.
    RefreshButton = AddToolButton(style()->standardIcon(QStyle::SP_BrowserReload), "RefreshButton",
        "Refresh data", [this] { RefreshData(FocusedID(*CountriesGrid)); });
    AddButton = AddToolButton(style()->standardIcon(QStyle::SP_FileDialogNewFolder), "AddButton",
        "Add new country", [this] { AddCountry(); });
    DeleteButton = AddToolButton(style()->standardIcon(QStyle::SP_TrashIcon), "DeleteButton",
        "Delete selected country", [this] { DeleteCountry(); });
    AddHelpAndCloseButtons();

    CountriesGrid = new TDataGrid(this);
    CountriesGrid->setObjectName(QStringLiteral("CountriesGrid"));
    CountriesGrid->SetColumnMovingAllowed(false);
    layout()->addWidget(CountriesGrid);
    WatchGrid(
        *CountriesGrid, [this] { EditCountry(); }, [this] { AddCountry(); }, [this] { DeleteCountry(); });
    KeepColumnWidths(*GridViews->CountriesViewManager, *CountriesGrid, nullptr);

    // The view is applied before the first load, so the rows arrive in the columns it lays out.
    ApplyView();
    RefreshData();
    resize(400, 450);
}

TEditCountriesForm::~TEditCountriesForm()
{
    FreeData(*GridViews->CountriesViewManager);
}

void TEditCountriesForm::ApplyView()
{
    ::ApplyActiveView(*GridViews->CountriesViewManager, *CountriesGrid, 1);
    // Hidden after every apply of the view, because this window offers no grouping.
    CountriesGrid->SetGroupByBoxVisible(false);
}

void TEditCountriesForm::LanguageChanged()
{
    setWindowTitle(Text("EditCountriesForm.Caption", "Countries"));
    ApplyView();
}

void TEditCountriesForm::RefreshData(std::optional<int> aFocusID)
{
    // On a failed read the error is shown and no row is focused.
    try {
        LoadGridRows(*CountriesGrid, fDatabase, QStringLiteral("select * from qrvCountry"));
    } catch (const std::exception& error) {
        Services().ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(error.what()));
        return;
    }
    if (aFocusID)
        CountriesGrid->FocusRowByID(*aFocusID);
}

void TEditCountriesForm::AddCountry()
{
    // The focus starts on the current row, so a cancelled or failed dialog refreshes back to it;
    // only an accepted dialog moves the focus to the new record.
    std::optional<int> focus = FocusedID(*CountriesGrid);
    try {
        TNewCountryForm dialog(Services(), fDatabase, 0, 0, Services().MainWidget());
        if (dialog.exec() == QDialog::Accepted)
            focus = dialog.RecordID();
    } catch (const std::exception& error) {
        Services().ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(error.what()));
    }
    // The list is refreshed in every case, even after a cancel or an exception.
    RefreshData(focus);
}

void TEditCountriesForm::EditCountry()
{
    const std::optional<int> id = FocusedID(*CountriesGrid);
    // Nothing is focused, for example when the grid is empty: there is nothing to edit.
    if (!id)
        return;
    try {
        TNewCountryForm dialog(Services(), fDatabase, 1, *id, Services().MainWidget());
        dialog.exec();
    } catch (const std::exception& error) {
        Services().ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(error.what()));
    }
    // The list is refreshed whatever the dialog returned, standing on the edited row.
    RefreshData(id);
}

void TEditCountriesForm::DeleteCountry()
{
    const std::optional<int> id = FocusedID(*CountriesGrid);
    if (!id)
        return;
    // Only Yes goes on; No and Cancel both leave the country in place.
    if (Services().MessageDlg(Text("STR_SURE_TO_DELETE", "Are you sure you want to delete selected country?"),
            TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNoCancel)
        != TModalResult::mrYes)
        return;
    const TEditOutcome outcome = ::DeleteCountry(fDatabase, *id);
    // Any message is shown as an error, whether or not the delete succeeded.
    if (!outcome.Message.isEmpty())
        Services().ShowMessage(TMsgDlgType::mtError, outcome.Message);
    // After a successful delete the ID is gone, so no row is focused; after a failed delete the
    // same row is focused again.
    RefreshData(outcome ? std::nullopt : id);
}
