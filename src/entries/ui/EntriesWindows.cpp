/*
 * Registers the countries, clubs and classes windows with the window factories; each factory
 * builds its form on the open competition's database when it is called.
 */
#include "entries/ui/EntriesWindows.h"

#include "core/db/FirebirdDBHelper.h"
#include "entries/ui/EditClasses.h"
#include "entries/ui/EditClubs.h"
#include "entries/ui/EditCountries.h"
#include "shell/MainCommands.h"
#include "shell/ui/WindowFactories.h"

#include <stdexcept>

namespace {

const TFirebirdManager& OpenCompetition()
{
    // With no competition open the factory throws instead of returning a window.
    if (!CompetitionDatabase)
        throw std::runtime_error("No competition is open.");
    return *CompetitionDatabase;
}

template <class Form> TChildFormFactory Factory()
{
    // The database is looked up when a window is made, not when the factory is registered.
    return [](TMainWindowServices& aServices) -> QWidget* { return new Form(aServices, OpenCompetition()); };
}

} // namespace

void RegisterEntriesWindows(TWindowFactories& aFactories)
{
    aFactories.RegisterChildForm(ChildFormKey::EditCountries, Factory<TEditCountriesForm>());
    aFactories.RegisterChildForm(ChildFormKey::EditClubs, Factory<TEditClubsForm>());
    aFactories.RegisterChildForm(ChildFormKey::EditClasses, Factory<TEditClassesForm>());
}
