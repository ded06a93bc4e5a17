#include "core/base/WindowsCodePages.h"

#include "core/base/Globals.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

constexpr std::array<char16_t, 128> Windows1250 = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, //
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, //
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, //
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, //
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, //
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, //
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, //
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, //
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, //
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, //
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, //
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, //
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, //
};

constexpr std::array<char16_t, 128> Windows1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, //
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, //
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, //
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, //
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, //
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, //
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, //
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, //
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, //
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, //
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, //
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF, //
};

// Character -> byte for 0x80..0xFF, sorted by character for a binary search.
using TReverseTable = std::array<std::pair<char16_t, std::uint8_t>, 128>;

TReverseTable Reverse(const std::array<char16_t, 128>& aTable)
{
    TReverseTable reverse {};
    for (std::size_t i = 0; i < aTable.size(); ++i)
        reverse[i] = { aTable[i], std::uint8_t(0x80 + i) };
    std::sort(reverse.begin(), reverse.end());
    return reverse;
}

const TReverseTable& ReverseTable(TWindowsCodePage aCodePage)
{
    static const TReverseTable reverse1250 = Reverse(Windows1250);
    static const TReverseTable reverse1252 = Reverse(Windows1252);
    return aCodePage == TWindowsCodePage::Windows1250 ? reverse1250 : reverse1252;
}

// The byte of aChar in the page, or 0 when the page lacks it.
std::uint8_t ByteOf(char16_t aChar, const TReverseTable& aTable)
{
    if (aChar < 0x80)
        return std::uint8_t(aChar);
    const auto found = std::lower_bound(aTable.begin(), aTable.end(), aChar,
        [](const auto& aEntry, char16_t aKey) { return aEntry.first < aKey; });
    return found != aTable.end() && found->first == aChar ? found->second : 0;
}

} // namespace

TWindowsCodePage WindowsCodePageForLanguage(int aInterfaceLanguage)
{
    constexpr int Slovenscina = 2;
    constexpr int Hrvatski = 6;
    return aInterfaceLanguage == Slovenscina || aInterfaceLanguage == Hrvatski
        ? TWindowsCodePage::Windows1250
        : TWindowsCodePage::Windows1252;
}

TWindowsCodePage CurrentWindowsCodePage()
{
    return WindowsCodePageForLanguage(CurrentSettings()->InterfaceLanguage);
}

QString WindowsCodePageName(TWindowsCodePage aCodePage)
{
    return aCodePage == TWindowsCodePage::Windows1250 ? QStringLiteral("Windows-1250")
                                                      : QStringLiteral("Windows-1252");
}

const std::array<char16_t, 128>& WindowsCodePageTable(TWindowsCodePage aCodePage)
{
    return aCodePage == TWindowsCodePage::Windows1250 ? Windows1250 : Windows1252;
}

int EncodeWindowsCodePage(QStringView aText, TWindowsCodePage aCodePage, QByteArray& aBytes)
{
    const TReverseTable& table = ReverseTable(aCodePage);
    int replaced = 0;
    aBytes.reserve(aBytes.size() + aText.size());
    for (qsizetype i = 0; i < aText.size(); ++i) {
        const char16_t c = aText[i].unicode();
        if (c < 0x80) {
            aBytes.append(char(c));
            continue;
        }
        if (const std::uint8_t byte = ByteOf(c, table)) {
            aBytes.append(char(byte));
            continue;
        }
        ++replaced;
        if (QChar::isHighSurrogate(c) && i + 1 < aText.size() && aText[i + 1].isLowSurrogate()) {
            ++i; // one character, one "?"
            aBytes.append('?');
            continue;
        }
        // The base letter, when the rest of the decomposition is accents.
        const QString decomposed = QString(QChar(c)).normalized(QString::NormalizationForm_D);
        std::uint8_t base = 0;
        if (decomposed.size() > 1 && decomposed[0].unicode() != c)
            base = ByteOf(decomposed[0].unicode(), table);
        aBytes.append(base ? char(base) : '?');
    }
    return replaced;
}

QByteArray EncodeWindowsCodePage(QStringView aText, TWindowsCodePage aCodePage)
{
    QByteArray bytes;
    EncodeWindowsCodePage(aText, aCodePage, bytes);
    return bytes;
}
