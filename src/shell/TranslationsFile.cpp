/*
 * Reads the translation file. ParseTranslations turns a whole UTF-8 XML document into a
 * TTranslationStore and stops at the first fault. LoadTranslationsFile reads a file and parses it
 * into a separate store, copying the texts into the caller's store only on success and showing the
 * cause otherwise.
 */
#include "shell/TranslationsFile.h"

#include "core/base/ProgramFolders.h"

#include <QFile>
#include <pugixml.hpp>

namespace {

QString Utf8(const char* aText)
{
    return QString::fromUtf8(aText);
}

// The highest language number a lang element may carry; the lowest is
// TTranslationStore::EnglishLanguage.
constexpr int LastLanguage = 7;

} // namespace

QString TranslationsFileName()
{
    return GetUserDataFolder() + QStringLiteral("/Translations.sil");
}

std::optional<QString> ParseTranslations(const QByteArray& aDocument, TTranslationStore& aStore)
{
    // Emptied first, so a fault part-way leaves only the texts set before it, which the caller
    // must discard.
    aStore.Clear();
    pugi::xml_document document;
    // No entity or DOCTYPE is expanded by pugixml; the bytes must be UTF-8 whatever they declare.
    const pugi::xml_parse_result parsed = document.load_buffer(
        aDocument.constData(), size_t(aDocument.size()), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
        return QStringLiteral("%1 (at byte %2)").arg(Utf8(parsed.description())).arg(parsed.offset);
    const pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "translations")
        return QStringLiteral("not a translation file (root element \"%1\")").arg(Utf8(root.name()));
    for (const pugi::xml_node scope : root.children("scope")) {
        // A missing name attribute reads as the empty string, which is the scope of the program's
        // messages.
        const QString scopeName = Utf8(scope.attribute("name").as_string());
        for (const pugi::xml_node text : scope.children("text")) {
            const QString key = Utf8(text.attribute("key").as_string());
            if (key.isEmpty())
                return QStringLiteral("a text without a key in scope \"%1\"").arg(scopeName);
            for (const pugi::xml_node language : text.children("lang")) {
                // A missing or non-numeric id reads as 0 and is judged by the range check below.
                const int id = language.attribute("id").as_int(0);
                if (id < TTranslationStore::EnglishLanguage || id > LastLanguage)
                    return QStringLiteral("text \"%1\": unknown language \"%2\"")
                        .arg(key, Utf8(language.attribute("id").as_string()));
                // child_value returns only the first text child, so markup inside a lang element
                // cuts the text there.
                aStore.SetText(id, scopeName, key, Utf8(language.child_value()));
            }
        }
    }
    return std::nullopt;
}

bool LoadTranslationsFile(const QString& aFileName, TTranslationStore& aStore)
{
    const QString message = Tr(QStringLiteral("STR_ERROR_LOADING_TRANSLATIONS"),
        QStringLiteral("Error occured while loading translations: "));
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowErrorMessage(message + file.errorString());
        return false;
    }
    const QByteArray document = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        ShowErrorMessage(message + file.errorString());
        return false;
    }
    // Parsing into a scratch store leaves aStore untouched when the file fails; only a complete
    // parse reaches AssignTexts.
    TTranslationStore loaded;
    if (const auto fault = ParseTranslations(document, loaded)) {
        ShowErrorMessage(message + *fault);
        return false;
    }
    aStore.AssignTexts(loaded);
    return true;
}
