#pragma once

#include "shell/ProgramHooks.h"

#include <memory>

class TCompetitionNotifier;
class TLanguageDispatcher;
class TLogger;
class TTranslationStore;

// The program's global objects for one run, created here in a fixed order and freed in reverse.
// The named globals stay the way the rest of the program reaches them: MainTranslationStore,
// MainLanguageDispatcher, the competition notifier, ProgramLogger, CompetitionData, the settings
// (CurrentSettings), InterfaceTemplates and FormatManager. One instance at a time; the main window
// owns it.
class TProgramGlobals
{
public:
    // In order: the translation store, the language dispatcher and the competition notifier; the
    // logger; no competition; the view managers (hook); the settings with their defaults, then the
    // settings file, whose database password new connections then use; the interface templates;
    // the number-format catalogue (filled later).
    explicit TProgramGlobals(TProgramHooks aHooks);
    // Closes the databases when still open, then frees everything in reverse order.
    ~TProgramGlobals();
    TProgramGlobals(const TProgramGlobals&) = delete;
    TProgramGlobals& operator=(const TProgramGlobals&) = delete;

    // Tells the windows that the competition goes, then closes the competition database and the
    // archive database.
    void CloseDatabases();

    const TProgramHooks& Hooks() const { return fHooks; }
    TCompetitionNotifier& Notifier() { return *fNotifier; }

private:
    TProgramHooks fHooks;
    std::unique_ptr<TTranslationStore> fTranslationStore;
    std::unique_ptr<TLanguageDispatcher> fLanguageDispatcher;
    std::unique_ptr<TCompetitionNotifier> fNotifier;
    std::unique_ptr<TLogger> fLogger;
    bool fViewManagersCreated = false;
};
