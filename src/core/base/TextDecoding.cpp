#include "core/base/TextDecoding.h"

#include "core/base/Globals.h"

#include <QHash>
#include <QStringDecoder>
#include <array>

namespace {

using TUpperHalf = std::array<char16_t, 128>; // the characters of the bytes 0x80..0xFF

constexpr TUpperHalf Windows1250 = {
    // 0x80
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, //
    // 0x90
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, //
    // 0xA0
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, //
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, //
    // 0xB0
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, //
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, //
    // 0xC0
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, //
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, //
    // 0xD0
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, //
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, //
    // 0xE0
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, //
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, //
    // 0xF0
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, //
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, //
};

constexpr TUpperHalf MakeWindows1252()
{
    constexpr std::array<char16_t, 32> c1 = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
    };
    TUpperHalf table {};
    for (int i = 0; i < 128; ++i)
        table[i] = i < 32 ? c1[i] : char16_t(0x80 + i); // 0xA0..0xFF as ISO-8859-1
    return table;
}
constexpr TUpperHalf Windows1252 = MakeWindows1252();

const TUpperHalf& Table(TAnsiCodePage aCodePage)
{
    return aCodePage == TAnsiCodePage::Windows1250 ? Windows1250 : Windows1252;
}

// Character -> byte for the upper half of one code page.
const QHash<char16_t, char>& Reverse(TAnsiCodePage aCodePage)
{
    static const auto build = [](const TUpperHalf& aTable) {
        QHash<char16_t, char> reverse;
        for (int i = 0; i < 128; ++i)
            reverse.insert(aTable[i], char(0x80 + i));
        return reverse;
    };
    static const QHash<char16_t, char> reverse1250 = build(Windows1250);
    static const QHash<char16_t, char> reverse1252 = build(Windows1252);
    return aCodePage == TAnsiCodePage::Windows1250 ? reverse1250 : reverse1252;
}

} // namespace

TAnsiCodePage AnsiCodePageForLanguage(int aInterfaceLanguage)
{
    constexpr int Slovenian = 2;
    constexpr int Croatian = 6;
    return aInterfaceLanguage == Slovenian || aInterfaceLanguage == Croatian ? TAnsiCodePage::Windows1250
                                                                             : TAnsiCodePage::Windows1252;
}

TAnsiCodePage CurrentAnsiCodePage()
{
    return AnsiCodePageForLanguage(CurrentSettings()->InterfaceLanguage);
}

QString DecodeAnsiText(QByteArrayView aBytes, TAnsiCodePage aCodePage)
{
    const TUpperHalf& table = Table(aCodePage);
    QString text(aBytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : aBytes) {
        const auto value = static_cast<unsigned char>(byte);
        *out++ = QChar(value < 0x80 ? char16_t(value) : table[value - 0x80]);
    }
    return text;
}

QByteArray EncodeAnsiText(QStringView aText, TAnsiCodePage aCodePage)
{
    const QHash<char16_t, char>& reverse = Reverse(aCodePage);
    QByteArray bytes;
    bytes.reserve(aText.size());
    for (const QChar character : aText) {
        const char16_t value = character.unicode();
        if (value < 0x80)
            bytes.append(char(value));
        else
            bytes.append(reverse.value(value, '?'));
    }
    return bytes;
}

std::optional<TAnsiCodePage> AnsiCodePageForLabel(QByteArrayView aLabel)
{
    const QByteArray label = aLabel.trimmed().toByteArray().toLower();
    if (label == "windows-1250" || label == "cp1250" || label == "x-cp1250")
        return TAnsiCodePage::Windows1250;
    if (label == "windows-1252" || label == "cp1252" || label == "x-cp1252" || label == "iso-8859-1"
        || label == "iso8859-1" || label == "latin1" || label == "latin-1" || label == "us-ascii"
        || label == "ascii")
        return TAnsiCodePage::Windows1252;
    return std::nullopt;
}

bool IsValidUtf8(QByteArrayView aBytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString text = decoder.decode(aBytes);
    return !decoder.hasError();
}

std::optional<QString> DecodeByByteOrderMark(QByteArrayView aBytes)
{
    const auto startsWith = [aBytes](QByteArrayView aMark) { return aBytes.startsWith(aMark); };
    // A byte-order mark says UTF-8 even when some bytes are not: they become replacement characters.
    if (startsWith("\xEF\xBB\xBF"))
        return QString(
            QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless).decode(aBytes.sliced(3)));
    if (startsWith("\xFF\xFE"))
        return QString(QStringDecoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless)
                           .decode(aBytes.sliced(2)));
    if (startsWith("\xFE\xFF"))
        return QString(QStringDecoder(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless)
                           .decode(aBytes.sliced(2)));
    return std::nullopt;
}

QString DecodeTextFile(QByteArrayView aBytes, TAnsiCodePage aCodePage)
{
    if (std::optional<QString> text = DecodeByByteOrderMark(aBytes))
        return std::move(*text);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(aBytes);
    if (!utf8.hasError())
        return text;
    return DecodeAnsiText(aBytes, aCodePage);
}

QStringList SplitTextLines(QStringView aText)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = aText.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar character = aText[i];
        if (character != QLatin1Char('\n') && character != QLatin1Char('\r'))
            continue;
        lines.append(aText.sliced(start, i - start).toString());
        if (character == QLatin1Char('\r') && i + 1 < size && aText[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(aText.sliced(start).toString());
    return lines;
}
