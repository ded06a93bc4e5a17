#include "shell/Languages.h"

#include "core/base/Translations.h"

TLanguageDispatcher* MainLanguageDispatcher = nullptr;

void TLanguageDispatcher::SetLanguage(int aLanguage)
{
    if (MainTranslationStore)
        MainTranslationStore->SetActiveLanguage(aLanguage);
    emit LanguageChanged();
    emit LanguageApplied();
}
