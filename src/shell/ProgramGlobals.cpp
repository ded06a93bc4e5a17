#include "shell/ProgramGlobals.h"

#include "core/base/FormatManager.h"
#include "core/base/Globals.h"
#include "core/base/SettingsFile.h"
#include "core/base/Translations.h"
#include "core/base/biLogger.h"
#include "core/db/CompetitionData.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/db/UserInterfaceTemplates.h"
#include "shell/CompetitionNotifier.h"
#include "shell/DatabaseAdminPassword.h"
#include "shell/Languages.h"

TProgramGlobals::TProgramGlobals(TProgramHooks aHooks)
    : fHooks(std::move(aHooks))
{
    // Messages of every later step are looked up in the store.
    fTranslationStore = std::make_unique<TTranslationStore>();
    MainTranslationStore = fTranslationStore.get();
    fLanguageDispatcher = std::make_unique<TLanguageDispatcher>();
    MainLanguageDispatcher = fLanguageDispatcher.get();
    fNotifier = std::make_unique<TCompetitionNotifier>();

    fLogger = std::make_unique<TLogger>(true, ProgramLogLevels);
    ProgramLogger = fLogger.get();
    // Null until a competition's row is loaded: null means "no competition".
    CompetitionData.reset();
    RunProgramHook(fHooks.CreateViewManagers);
    fViewManagersCreated = true;
    // A settings file that cannot be read leaves the defaults (with its own message).
    SetProgramSettings(std::make_shared<TSettings>());
    LoadSettingsFile();
    // Before the last competition opens, which may be on a server.
    ApplyDatabaseAdminPassword();
    InterfaceTemplates = std::make_unique<TUserInterfaceTemplateManager>();
    FormatManager = std::make_unique<TFormatManager>();
}

TProgramGlobals::~TProgramGlobals()
{
    CloseDatabases();
    FormatManager.reset();
    InterfaceTemplates.reset();
    SetProgramSettings(nullptr);
    if (fViewManagersCreated)
        RunProgramHook(fHooks.FreeViewManagers);
    CompetitionData.reset();
    ProgramLogger = nullptr;
    fLogger.reset();
    fNotifier.reset();
    MainLanguageDispatcher = nullptr;
    fLanguageDispatcher.reset();
    MainTranslationStore = nullptr;
    fTranslationStore.reset();
}

void TProgramGlobals::CloseDatabases()
{
    if (CompetitionDatabase)
        NotifyCompetitionClosing();
    CloseCompetitionDatabase();
    CloseArchiveDatabase();
}
