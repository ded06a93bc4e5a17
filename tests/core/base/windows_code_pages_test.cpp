#include "core/base/WindowsCodePages.h"

#include <gtest/gtest.h>

namespace {

struct TCase
{
    const char* text; // UTF-8
    TWindowsCodePage page;
    QByteArray bytes;
    int replaced;
};

TEST(WindowsCodePages, EncodesOrReplacesEachCharacter)
{
    constexpr auto cp1250 = TWindowsCodePage::Windows1250;
    constexpr auto cp1252 = TWindowsCodePage::Windows1252;
    const TCase cases[] = {
        { "plain; \"ASCII\"\r\n", cp1252, "plain; \"ASCII\"\r\n", 0 },
        { "Dvořák", cp1250, "Dvo\xF8\xE1k", 0 },
        { "Dvořák", cp1252, "Dvor\xE1k", 1 }, // ř is r with a caron
        { "Núñez", cp1250, "N\xFAnez", 1 },
        { "Núñez", cp1252,
            "N\xFA\xF1"
            "ez",
            0 },
        { "Søren", cp1250, "S?ren", 1 }, // ø has no base letter
        { "Søren", cp1252, "S\xF8ren", 0 },
        { "Žižkov Łódź", cp1250, "\x8Ei\x9Ekov \xA3\xF3\x64\x9F", 0 },
        { "Žižkov Łódź", cp1252, "\x8Ei\x9Ekov ?\xF3\x64z", 2 }, // Ł has no decomposition
        { "€ – „ok“", cp1252, "\x80 \x96 \x84ok\x93", 0 },
        { "東京", cp1252, "??", 2 },
        { "a😀b", cp1250, "a?b", 1 }, // a surrogate pair is one character
        { "Ấ", cp1252, "A", 1 }, // the base of two accents
        { "", cp1250, "", 0 },
    };
    for (const TCase& test : cases) {
        QByteArray bytes("x");
        const int replaced = EncodeWindowsCodePage(QString::fromUtf8(test.text), test.page, bytes);
        EXPECT_EQ(bytes, "x" + test.bytes) << test.text;
        EXPECT_EQ(replaced, test.replaced) << test.text;
    }
}

TEST(WindowsCodePages, EveryCharacterOfATableEncodesToItsByte)
{
    for (const auto page : { TWindowsCodePage::Windows1250, TWindowsCodePage::Windows1252 }) {
        const auto& table = WindowsCodePageTable(page);
        for (std::size_t i = 0; i < table.size(); ++i) {
            QByteArray bytes;
            ASSERT_EQ(EncodeWindowsCodePage(QString(QChar(table[i])), page, bytes), 0);
            EXPECT_EQ(bytes, QByteArray(1, char(0x80 + i)))
                << WindowsCodePageName(page).toStdString() << ' ' << i;
        }
    }
}

TEST(WindowsCodePages, CentralEuropeanLanguagesUse1250)
{
    for (int language = 1; language <= 7; ++language)
        EXPECT_EQ(WindowsCodePageForLanguage(language),
            language == 2 || language == 6 ? TWindowsCodePage::Windows1250 : TWindowsCodePage::Windows1252)
            << language;
}

} // namespace
