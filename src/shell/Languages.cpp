/*
 * Keeps the captions of AdditionalTranslations in the interface language. SetLanguage switches the
 * translation store, refills the caption table through Tr, then emits both signals in order. Each
 * lookup falls back to the key's English text when the table lacks the key or no dispatcher
 * exists.
 */
#include "shell/Languages.h"

#include "core/base/Translations.h"

#include <cstring>

TLanguageDispatcher* MainLanguageDispatcher = nullptr;

namespace {

// A linear search of the table; an unknown key gives an empty string.
QString EnglishCaption(const char* aKey)
{
    for (const TAdditionalTranslation& row : AdditionalTranslations)
        if (std::strcmp(row.Key, aKey) == 0)
            return QString::fromUtf8(row.English);
    return {};
}

} // namespace

void TLanguageDispatcher::SetLanguage(int aLanguage)
{
    if (MainTranslationStore)
        MainTranslationStore->SetActiveLanguage(aLanguage);
    SetAdditionalTranslations();
    emit LanguageChanged();
    emit LanguageApplied();
}

void TLanguageDispatcher::SetAdditionalTranslations()
{
    for (const TAdditionalTranslation& row : AdditionalTranslations) {
        const QString key = QString::fromLatin1(row.Key);
        // insert replaces the previous language's caption for the key.
        fAdditionalCaptions.insert(key, Tr(key, QString::fromUtf8(row.English)));
    }
}

QString TLanguageDispatcher::AdditionalCaption(const char* aKey) const
{
    return fAdditionalCaptions.value(QString::fromLatin1(aKey), EnglishCaption(aKey));
}

QString AdditionalCaption(const char* aKey)
{
    return MainLanguageDispatcher ? MainLanguageDispatcher->AdditionalCaption(aKey) : EnglishCaption(aKey);
}
