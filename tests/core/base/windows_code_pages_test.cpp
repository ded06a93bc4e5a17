/*
 * Tests converting text to and from the Windows code pages, and choosing an ANSI page from a
 * locale name or the environment. Encoding falls back to a character's base letter or '?', and the
 * replacement count is checked along with the bytes. One-byte pages are checked to read every high
 * byte and write it back. Multi-byte pages are checked on sample words. The locale tests cover the
 * environment variables' order and the interface-language fallback, and reset the settings
 * afterwards.
 */
#include "core/base/Globals.h"
#include "core/base/WindowsCodePages.h"
#include "support/ScopedCharacterLocale.h"

#include <gtest/gtest.h>

namespace {

// One encoding case: UTF-8 source text, target page, expected bytes, and how many characters were
// approximated or replaced.
struct TCase
{
    const char* text; // UTF-8
    TWindowsCodePage page;
    QByteArray bytes;
    // Both a base-letter fallback and a '?' count here: "Žižkov Łódź" on 1252 counts Ł to '?' and
    // ź to 'z', giving 2.
    int replaced;
};

TEST(WindowsCodePages, EncodesOrReplacesEachCharacter)
{
    constexpr auto cp1250 = TWindowsCodePage::Windows1250;
    constexpr auto cp1252 = TWindowsCodePage::Windows1252;
    // A character without a byte on the page is written as its base letter when it has one, else
    // as '?'.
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
        // The array starts as "x" to show that encoding appends to the given bytes rather than
        // replacing them.
        QByteArray bytes("x");
        const int replaced = EncodeWindowsCodePage(QString::fromUtf8(test.text), test.page, bytes);
        EXPECT_EQ(bytes, "x" + test.bytes) << test.text;
        EXPECT_EQ(replaced, test.replaced) << test.text;
    }
}

// Every byte of a one-byte page reads as one character and writes back as the same byte, the
// bytes a page leaves undefined included (as their C1 controls, or U+FFFD above 0x9F).
TEST(WindowsCodePages, EveryByteOfAOneBytePageReadsAndWritesBack)
{
    QByteArray bytes;
    for (int value = 0x80; value <= 0xFF; ++value)
        bytes.append(char(value));
    // Casts every integer between Windows1250 and Windows1257 back to TWindowsCodePage and checks
    // each resulting page.
    for (int page = int(TWindowsCodePage::Windows1250); page <= int(TWindowsCodePage::Windows1257); ++page) {
        const auto codePage = TWindowsCodePage(page);
        const QString text = DecodeWindowsCodePage(bytes, codePage);
        ASSERT_EQ(text.size(), 128) << WindowsCodePageName(codePage).toStdString();
        QByteArray expected = bytes;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // Bytes that decode to U+FFFD cannot come back as themselves, so '?' is expected in
            // their place.
            if (text[i] == QChar::ReplacementCharacter)
                expected[i] = '?';
        }
        EXPECT_EQ(EncodeWindowsCodePage(text, codePage), expected)
            << WindowsCodePageName(codePage).toStdString();
    }
    // 0x81 and 0x8D have no letter on 1252 and decode to the C1 controls of the same value.
    EXPECT_EQ(
        DecodeWindowsCodePage("\x81\x8D", TWindowsCodePage::Windows1252), QString::fromUtf8("\u0081\u008D"));
}

// On the multi-byte pages 932, 936, 950 and 949, each of these characters takes two bytes.
TEST(WindowsCodePages, DecodesTheLettersOfEachPage)
{
    struct TDecodeCase
    {
        TWindowsCodePage Page;
        QByteArray Bytes;
        const char* Text; // UTF-8
    };
    const TDecodeCase cases[] = {
        { TWindowsCodePage::Windows1251, "\xC6\x31\x32 \xCC\x31\x32 \xB8\xE6", "Ж12 М12 ёж" },
        { TWindowsCodePage::Windows1250, "\x8A\x9A\xE8\xF6", "Šščö" },
        { TWindowsCodePage::Windows1252, "\x8A\x9A\xE8\xF6\x80", "Ššèö€" },
        { TWindowsCodePage::Windows1253, "\xC1\xE8\xDE\xED\xE1", "Αθήνα" },
        { TWindowsCodePage::Windows1254, "\xDE\xFD\xF0", "Şığ" },
        { TWindowsCodePage::Windows1257, "\xC0\xE0\xEB", "Ąąė" },
        { TWindowsCodePage::Windows932, "\x93\x8C\x8B\x9E", "東京" },
        { TWindowsCodePage::Windows936, "\xB1\xB1\xBE\xA9", "北京" },
        { TWindowsCodePage::Windows950, "\xA5\x78\xA5\x5F", "台北" },
        { TWindowsCodePage::Windows949, "\xBC\xAD\xBF\xEF", "서울" },
        // A lead byte without its second byte, at the end and before ASCII.
        { TWindowsCodePage::Windows932, "a\x93", "a\xEF\xBF\xBD" },
    };
    for (const TDecodeCase& test : cases) {
        EXPECT_EQ(DecodeWindowsCodePage(test.Bytes, test.Page), QString::fromUtf8(test.Text))
            << WindowsCodePageName(test.Page).toStdString() << ' ' << test.Text;
        // The round trip is skipped where the text holds U+FFFD, since that character cannot be
        // written back as the original bytes.
        if (!QString::fromUtf8(test.Text).contains(QChar::ReplacementCharacter))
            EXPECT_EQ(EncodeWindowsCodePage(QString::fromUtf8(test.Text), test.Page), test.Bytes)
                << test.Text;
    }
}

// What Windows sets as the code page for programs that are not Unicode, locale by locale.
TEST(WindowsCodePages, EachLocaleHasTheAnsiCodePageOfWindows)
{
    // The language decides, not the character set: ru_RU.UTF-8 gives 1251 just as ru_RU.CP1251
    // does. Serbian in Latin script, written either way, gives 1250.
    const std::pair<const char*, int> cases[] = {
        { "ru_RU.CP1251", 1251 },
        { "ru_RU.UTF-8", 1251 },
        { "bg_BG.UTF-8", 1251 },
        { "uk_UA", 1251 },
        { "be_BY.UTF-8", 1251 },
        { "mk_MK", 1251 },
        { "sr_RS", 1251 },
        { "kk_KZ", 1251 },
        { "sr_RS@latin", 1250 },
        { "sr_Latn_RS", 1250 },
        { "cs_CZ.UTF-8", 1250 },
        { "sk_SK", 1250 },
        { "pl_PL.ISO-8859-2", 1250 },
        { "hu_HU", 1250 },
        { "sl_SI.UTF-8", 1250 },
        { "hr_HR", 1250 },
        { "ro_RO", 1250 },
        { "sq_AL", 1250 },
        { "bs_BA", 1250 },
        { "en_US.UTF-8", 1252 },
        { "de_DE@euro", 1252 },
        { "sv_SE", 1252 },
        { "nb_NO", 1252 },
        { "fr_CA", 1252 },
        { "el_GR.UTF-8", 1253 },
        { "tr_TR", 1254 },
        { "az_AZ", 1254 },
        { "lt_LT", 1257 },
        { "lv_LV", 1257 },
        { "et_EE", 1257 },
        { "he_IL", 1255 },
        { "ar_EG", 1256 },
        { "fa_IR", 1256 },
        { "ur_PK", 1256 },
        { "vi_VN", 1258 },
        { "th_TH", 874 },
        { "ja_JP.eucJP", 932 },
        { "zh_CN.GB2312", 936 },
        { "zh_SG", 936 },
        { "ko_KR.UTF-8", 949 },
        { "zh_TW.Big5", 950 },
        { "zh_HK", 950 },
        // No language: the interface language decides.
        { "C", 0 },
        { "POSIX", 0 },
        { "C.UTF-8", 0 },
        { "", 0 },
    };
    for (const auto& [name, expected] : cases) {
        const std::optional<TWindowsCodePage> page
            = AnsiCodePageForLocale(LocaleFromName(QString::fromLatin1(name)));
        // No page is shown as 0 so the table can hold the no-language cases.
        EXPECT_EQ(page ? WindowsCodePageNumber(*page) : 0, expected) << name;
    }
}

// The environment decides as the C library has it (LC_ALL before LC_CTYPE before LANG); without a
// language, the interface language does.
TEST(WindowsCodePages, SystemCodePageComesFromTheEnvironmentsLocale)
{
    {
        // Each block sets the environment locale for its own scope only; a null name leaves that
        // place unset, so the next name in the order decides.
        const TScopedCharacterLocale russian("ru_RU.CP1251", "pl_PL.UTF-8");
        EXPECT_EQ(SystemAnsiCodePage(), TWindowsCodePage::Windows1251);
    }
    {
        const TScopedCharacterLocale polish(nullptr, "pl_PL.UTF-8", "ru_RU.UTF-8");
        EXPECT_EQ(SystemAnsiCodePage(), TWindowsCodePage::Windows1250);
    }
    {
        const TScopedCharacterLocale greek(nullptr, nullptr, "el_GR.UTF-8");
        EXPECT_EQ(SystemAnsiCodePage(), TWindowsCodePage::Windows1253);
    }
    // C.UTF-8 names no language, so the page follows the interface language: 1252 by default and
    // 1250 once language 6 is set.
    const TScopedCharacterLocale none("C.UTF-8");
    EXPECT_EQ(SystemAnsiCodePage(), TWindowsCodePage::Windows1252);
    ChangeProgramSettings([](TSettings& aSettings) { aSettings.InterfaceLanguage = 6; });
    EXPECT_EQ(SystemAnsiCodePage(), TWindowsCodePage::Windows1250);
    // Clears the settings so later tests see the default interface language again.
    SetProgramSettings(nullptr);
}

TEST(WindowsCodePages, CentralEuropeanLanguagesUse1250)
{
    // Only languages 2 and 6 of 1 to 7 map to 1250, matching the table in the text decoding tests.
    for (int language = 1; language <= 7; ++language)
        EXPECT_EQ(WindowsCodePageForLanguage(language),
            language == 2 || language == 6 ? TWindowsCodePage::Windows1250 : TWindowsCodePage::Windows1252)
            << language;
}

} // namespace
