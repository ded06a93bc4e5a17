#pragma once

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

    // Makes aLanguage the translation store's active language, then announces it: first
    // LanguageChanged (every window reads its texts anew), then LanguageApplied (the main window's
    // title, which shows the active child window's caption).
    void SetLanguage(int aLanguage);

signals:
    void LanguageChanged();
    void LanguageApplied();
};

// Null outside the main window's life.
extern TLanguageDispatcher* MainLanguageDispatcher;

// Captions of our own widgets that stand in for the platform's (date editor, grid filter): the
// widgets look these keys up in the main scope themselves, with these English defaults.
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
