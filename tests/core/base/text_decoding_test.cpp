/*
 * Tests reading and writing text in Windows code pages, choosing a page from the interface
 * language or from a label, decoding whole files, splitting text into lines, and splitting a line
 * on a strict delimiter. Round trips through DecodeWindowsCodePage and EncodeWindowsCodePage are
 * checked against Qt's own converters where those exist. Tests that change the interface language
 * through ChangeProgramSettings reset the settings with SetProgramSettings(nullptr) afterwards, so
 * later tests see the default page.
 */
#include "core/base/DelimitedText.h"
#include "core/base/Globals.h"
#include "core/base/TextDecoding.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

namespace {

// The 128 bytes from 0x80 to 0xFF, where these code pages differ from ASCII.
QByteArray AllUpperBytes()
{
    QByteArray bytes;
    for (int value = 0x80; value <= 0xFF; ++value)
        bytes.append(char(value));
    return bytes;
}

} // namespace

// The C library's converters and, where this Qt has them (through ICU), Qt's must read every byte
// the same.
TEST(TextDecoding, CodePagesAgreeWithTheSystemConverters)
{
    const QByteArray bytes = AllUpperBytes();
    for (const auto& [codePage, name] : { std::pair { TWindowsCodePage::Windows1250, "windows-1250" },
             std::pair { TWindowsCodePage::Windows1252, "windows-1252" } }) {
        const QString decoded = DecodeWindowsCodePage(bytes, codePage);
        // Exactly one character per byte is needed for the index-by-index comparison with Qt's
        // result further down.
        ASSERT_EQ(decoded.size(), 128);
        // Every character goes back to its byte.
        EXPECT_EQ(EncodeWindowsCodePage(decoded, codePage), bytes) << name;
        QStringDecoder system(name);
        // When this Qt cannot build a decoder for the name, only the round trip above is checked
        // for that page.
        if (!system.isValid())
            continue;
        const QString expected = system.decode(bytes);
        for (int i = 0; i < 128; ++i)
            EXPECT_EQ(decoded[i].unicode(), expected[i].unicode())
                << name << " byte " << std::hex << (0x80 + i);
    }
    // 0x8A and 0x9A are Š and š on both pages, but 0xE8 is č on 1250 and è on 1252, so the same
    // bytes give different texts.
    EXPECT_EQ(
        DecodeWindowsCodePage("\x8a\x9a\xe8\xf6", TWindowsCodePage::Windows1250), QString::fromUtf8("Šščö"));
    EXPECT_EQ(
        DecodeWindowsCodePage("\x8a\x9a\xe8\xf6", TWindowsCodePage::Windows1252), QString::fromUtf8("Ššèö"));
    // On 1252, € has byte 0x80 and 中 has no byte and becomes '?'.
    EXPECT_EQ(EncodeWindowsCodePage(QString::fromUtf8("ač€中"), TWindowsCodePage::Windows1252),
        QByteArray("ac\x80?")); // "č" as its base letter
}

TEST(TextDecoding, CodePageFollowsTheInterfaceLanguage)
{
    // Of these languages, only 2 and 6 map to 1250.
    for (const auto& [language, codePage] : { std::pair { 1, TWindowsCodePage::Windows1252 },
             { 2, TWindowsCodePage::Windows1250 }, { 3, TWindowsCodePage::Windows1252 },
             { 6, TWindowsCodePage::Windows1250 }, { 7, TWindowsCodePage::Windows1252 } })
        EXPECT_EQ(WindowsCodePageForLanguage(language), codePage) << language;

    // With no program settings, the current page is that of the default language, 1252, and
    // setting language 2 switches it to 1250.
    EXPECT_EQ(CurrentWindowsCodePage(), TWindowsCodePage::Windows1252);
    ChangeProgramSettings([](TSettings& aSettings) { aSettings.InterfaceLanguage = 2; });
    EXPECT_EQ(CurrentWindowsCodePage(), TWindowsCodePage::Windows1250);
    SetProgramSettings(nullptr);

    // Labels match regardless of case and surrounding blanks, and ISO-8859-1 and the CP932 alias
    // map to pages. An unknown number or a Unicode label gives nullopt.
    EXPECT_EQ(WindowsCodePageForLabel(" Windows-1250 "), TWindowsCodePage::Windows1250);
    EXPECT_EQ(WindowsCodePageForLabel("ISO-8859-1"), TWindowsCodePage::Windows1252);
    EXPECT_EQ(WindowsCodePageForLabel("windows-1251"), TWindowsCodePage::Windows1251);
    EXPECT_EQ(WindowsCodePageForLabel("CP932"), TWindowsCodePage::Windows932);
    EXPECT_EQ(WindowsCodePageForLabel("windows-1249"), std::nullopt);
    EXPECT_EQ(WindowsCodePageForLabel("utf-8"), std::nullopt);
}

TEST(TextDecoding, FilesAreUtf8WhenValidElseTheCodePage)
{
    const QString expected = QString::fromUtf8("Žiga Šömer");
    const QByteArray utf8 = expected.toUtf8();
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        TWindowsCodePage CodePage;
    };
    const TCase cases[] = {
        { "UTF-8", utf8, TWindowsCodePage::Windows1250 },
        { "UTF-8 with BOM", "\xEF\xBB\xBF" + utf8, TWindowsCodePage::Windows1250 },
        { "Windows-1250", EncodeWindowsCodePage(expected, TWindowsCodePage::Windows1250),
            TWindowsCodePage::Windows1250 },
        { "UTF-16 LE with BOM",
            QByteArray("\xFF\xFE")
                + QByteArray(reinterpret_cast<const char*>(expected.utf16()), expected.size() * 2),
            TWindowsCodePage::Windows1252 },
    };
    // The BOM cases show a byte-order mark being recognised and removed. The UTF-16 case decodes
    // correctly even though it is given 1252, so the BOM decides before the code page does.
    for (const TCase& test : cases)
        EXPECT_EQ(DecodeTextFile(test.Bytes, test.CodePage), expected) << test.Name;

    // One byte that is not UTF-8 sends the whole file to the code page.
    EXPECT_EQ(
        DecodeTextFile("M\xfcller \xc5\xbd", TWindowsCodePage::Windows1252), QString::fromUtf8("Müller Å½"));
    EXPECT_TRUE(IsValidUtf8(utf8));
    // A lone 0xC3 is a lead byte with no continuation byte, so it fails validation.
    EXPECT_FALSE(IsValidUtf8("\xC3"));
    // A sequence cut off at the end is no UTF-8 either.
    EXPECT_EQ(DecodeTextFile("Ana \xC3", TWindowsCodePage::Windows1252), QString::fromUtf8("Ana Ã"));
}

// CRLF, LF and CR each end one line. A final line end adds no empty last line, but an empty line
// between two ends is kept. Empty text gives no lines at all.
TEST(TextDecoding, LinesBreakAtEveryKindOfLineEnd)
{
    EXPECT_EQ(SplitTextLines(u"a\r\nb\nc\rd"), QStringList({ "a", "b", "c", "d" }));
    EXPECT_EQ(SplitTextLines(u"a\r\n\r\nb\r\n"), QStringList({ "a", "", "b" }));
    EXPECT_EQ(SplitTextLines(u""), QStringList());
}

// Only ';' separates fields, and surrounding blanks stay in them. A quoted field may hold ';', and
// a doubled quote inside quotes gives one quote. A trailing ';' adds an empty last field, and an
// empty line gives no fields. An unclosed quote runs to the end of the line.
TEST(DelimitedText, OnlyTheDelimiterSeparatesAndQuotesProtectIt)
{
    const std::pair<const char16_t*, QStringList> cases[] = {
        { u"H21;A;;5.2", { "H21", "A", "", "5.2" } },
        { u" H 21 ;A", { " H 21 ", "A" } },
        { u"\"Long; name\";B", { "Long; name", "B" } },
        { u"\"say \"\"hi\"\"\";x", { "say \"hi\"", "x" } },
        { u"a;", { "a", "" } },
        { u";", { "", "" } },
        { u"", {} },
        { u"\"open;end", { "open;end" } },
    };
    for (const auto& [line, fields] : cases)
        EXPECT_EQ(SplitStrictDelimitedText(QLatin1Char(';'), line), fields)
            << QString::fromUtf16(line).toStdString();
}
