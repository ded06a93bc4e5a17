#pragma once

#include "core/base/Translations.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The translation file Translations.sil: UTF-8 XML, one entry per text of one scope, with its text
// in each language it is translated into:
//
//   <translations version="1">
//     <scope name="TMainForm">
//       <text key="NewCompetitionMenuItem.Caption">
//         <lang id="1">New competition</lang>
//         <lang id="7">Ny tävling</lang>
//       </text>
//     </scope>
//     <scope name="">          (the program's messages)
//       ...
//   </translations>
//
// Languages are numbered as InterfaceLanguage (1 English … 7 Svenska). Texts are data: they are
// shown as plain text and never interpreted.

// Translations.sil in the per-user data folder.
QString TranslationsFileName();

// Parses a whole document into aStore (which it fills from empty). Returns the cause of the first
// fault (not XML, a foreign root, a text without a key, a language outside 1 to 7), or nothing
// when the document was read completely. On a fault aStore holds nothing usable.
std::optional<QString> ParseTranslations(const QByteArray& aDocument, TTranslationStore& aStore);

// Reads aFileName and, only when it parses completely, replaces the texts of aStore with it
// (SetLanguageTranslations). A file that cannot be read or parsed shows
// STR_ERROR_LOADING_TRANSLATIONS with the cause and leaves aStore as it was. True when loaded.
bool LoadTranslationsFile(const QString& aFileName, TTranslationStore& aStore);
