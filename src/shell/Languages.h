#pragma once

#include <QHash>
#include <QObject>
#include <QString>

// The interface languages, numbered as the settings' InterfaceLanguage, in the order the "Set
// language" menu lists them.
struct TInterfaceLanguage
{
    int Number;
    const char* Name; // UTF-8, as shown in the menu
    const char* MenuItemName;
};
inline constexpr TInterfaceLanguage InterfaceLanguages[] = {
    { 3, "Dansk", "DanishLanguageMenuItem" },
    { 1, "English", "EnglishLanguageMenuItem" },
    { 5, "Español", "SpanishLanguageMenuItem" },
    { 6, "Hrvatski", "CroatianLanguageMenuItem" },
    { 4, "Italiano", "ItalianLanguageMenuItem" },
    { 2, "Slovenščina", "SlovenianLanguageMenuItem" },
    { 7, "Svenska", "SwedishLanguageMenuItem" },
};

// Tells every window that the interface language changed. The main window owns the one
// instance (MainLanguageDispatcher) for the whole run.
class TLanguageDispatcher : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Makes aLanguage the translation store's active language, sets the additional translations,
    // then announces it: first LanguageChanged (every window reads its texts anew), then
    // LanguageApplied (the main window's title, which shows the active child window's caption).
    void SetLanguage(int aLanguage);

    // Each key of AdditionalTranslations, looked up in the main scope of the translation store in
    // its active language, becomes the caption it stands for. Runs with every SetLanguage, so after
    // a language command and after the translation file is loaded (which a SetLanguage follows).
    void SetAdditionalTranslations();
    // The caption of a key of AdditionalTranslations as last set; its English text before.
    QString AdditionalCaption(const char* aKey) const;

signals:
    void LanguageChanged();
    void LanguageApplied();

private:
    QHash<QString, QString> fAdditionalCaptions;
};

// Null outside the main window's life.
extern TLanguageDispatcher* MainLanguageDispatcher;

// Captions of our own widgets that stand in for the platform's (the date editor's buttons, the grid
// filter list's fixed items), by translation key with the English text.
struct TAdditionalTranslation
{
    const char* Key;
    const char* English;
};
inline constexpr TAdditionalTranslation AdditionalTranslations[] = {
    { "STR_DATE_EDIT_CLEAR", "Clear" },
    { "STR_DATE_EDIT_TODAY", "Today" },
    { "STR_GRID_FILTER_ALL", "All" },
    { "STR_GRID_FILTER_BLANKS", "Blanks" },
    { "STR_GRID_FILTER_NON_BLANKS", "Non blanks" },
};

// The caption of a key of AdditionalTranslations, as the main window's dispatcher last set it; the
// English text outside the main window's life.
QString AdditionalCaption(const char* aKey);
