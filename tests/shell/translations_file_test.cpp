/*
 * Checks how translation files are read into a TTranslationStore. ParseTranslations returns an
 * empty optional on success and otherwise an error text naming the cause. Text looks up a scope,
 * key and active language, and falls back to language 1's text and then to the default passed in.
 * LoadTranslationsFile logs one error per failed load and leaves the store as it was, while a good
 * file replaces the whole store.
 */
#include "shell/TranslationsFile.h"
#include "support/MessageCapture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The scope with an empty name supplies keys for any scope that lacks them, while a form's own
// scope takes precedence for the same key.
const QByteArray GoodFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<translations version="1">
  <scope name="TMainForm">
    <text key="NewCompetitionMenuItem.Caption">
      <lang id="1">New race</lang>
      <lang id="7">Ny tävling</lang>
    </text>
    <text key="EditClubsMenuItem.Caption"><lang id="1">Club list</lang></text>
  </scope>
  <scope name="TSettingsForm">
    <text key="Name.Caption"><lang id="7">Namn i inställningar</lang></text>
  </scope>
  <scope name="">
    <text key="Name.Caption"><lang id="7">Namn</lang></text>
    <text key="STR_OK"><lang id="2">V redu &lt;b&gt;</lang></text>
  </scope>
</translations>
)";

// ASSERT_TRUE in a void helper returns only from the helper, so the test goes on even when the
// write failed.
void WriteFile(const QString& aName, const QByteArray& aBytes)
{
    QFile file(aName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aBytes);
}

} // namespace

TEST(TranslationsFile, TextsByScopeAndLanguageWithEnglishForWhatALanguageLacks)
{
    TTranslationStore store;
    ASSERT_FALSE(ParseTranslations(GoodFile, store).has_value());
    store.SetActiveLanguage(7);
    EXPECT_EQ(store.Text("TMainForm", "NewCompetitionMenuItem.Caption", "New competition"), "Ny tävling");
    // No Swedish text: the file's English one, as passing through English would have left it.
    EXPECT_EQ(store.Text("TMainForm", "EditClubsMenuItem.Caption", "Clubs"), "Club list");
    // Neither: the built-in default.
    EXPECT_EQ(store.Text("TMainForm", "EditCountriesMenuItem.Caption", "Countries"), "Countries");
    // One key, two scopes, two texts.
    EXPECT_EQ(store.Text("TSettingsForm", "Name.Caption", "Name"), "Namn i inställningar");
    // TClubsForm has no scope in the file, so the lookup gets the empty-named scope's text.
    EXPECT_EQ(store.Text("TClubsForm", "Name.Caption", "Name"), "Namn");
    store.SetActiveLanguage(2);
    // A null QString scope finds the scope whose name is empty. The escaped markup comes back as
    // the literal characters.
    EXPECT_EQ(store.Text(QString(), "STR_OK", "OK"), "V redu <b>"); // kept as text
}

TEST(TranslationsFile, DamagedDocumentsAreRefusedWithTheirCause)
{
    struct Case
    {
        const char* Name;
        QByteArray Document;
        const char* Cause;
    };
    // Each cause is matched as a substring of the error text, so the wording around it can change.
    const Case cases[] = {
        { "cut off", GoodFile.left(GoodFile.size() / 2), "at byte" },
        { "not XML", "Translations\n1;New", "at byte" },
        { "foreign root", "<resources><string/></resources>", "not a translation file" },
        { "text without key",
            "<translations><scope name=\"\"><text><lang id=\"1\">x</lang></text></scope></translations>",
            "without a key" },
        { "unknown language",
            "<translations><scope name=\"\"><text key=\"K\"><lang "
            "id=\"9\">x</lang></text></scope></translations>",
            "unknown language" },
    };
    for (const Case& c : cases) {
        TTranslationStore store;
        const auto fault = ParseTranslations(c.Document, store);
        ASSERT_TRUE(fault.has_value()) << c.Name;
        EXPECT_TRUE(fault->contains(QString::fromLatin1(c.Cause))) << c.Name << ": " << fault->toStdString();
    }
}

TEST(TranslationsFile, ADamagedFileChangesNothingAndSaysWhy)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.sil");
    const QString bad = dir.filePath("bad.sil");
    WriteFile(good, GoodFile);
    // The first 200 bytes stop partway through the document.
    WriteFile(bad, GoodFile.left(200));

    TTranslationStore store;
    // This text is not in the file; it must survive the failed loads and vanish once the good file
    // is loaded.
    store.SetText(7, "TMainForm", "Old", "Gammal");
    store.SetActiveLanguage(7);
    TMessageCapture messages;
    EXPECT_FALSE(LoadTranslationsFile(bad, store));
    // Exactly one error per failed load, with a fixed prefix ahead of the cause.
    ASSERT_EQ(messages.Errors.size(), 1);
    EXPECT_TRUE(messages.Errors[0].startsWith("Error occured while loading translations: "));
    EXPECT_EQ(store.Text("TMainForm", "Old", "Old"), "Gammal");
    // A missing file also fails and adds a second error.
    EXPECT_FALSE(LoadTranslationsFile(dir.filePath("missing.sil"), store));
    EXPECT_EQ(messages.Errors.size(), 2);

    EXPECT_TRUE(LoadTranslationsFile(good, store));
    EXPECT_EQ(messages.Errors.size(), 2);
    // The whole file replaces what was there.
    EXPECT_EQ(store.Text("TMainForm", "Old", "Old"), "Old");
    EXPECT_EQ(store.Text("TMainForm", "NewCompetitionMenuItem.Caption", ""), "Ny tävling");
    // The active language is kept when the file's contents replace the store.
    EXPECT_EQ(store.ActiveLanguage(), 7);
}
