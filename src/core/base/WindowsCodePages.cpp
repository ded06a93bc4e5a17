/*
 * Converts text between Unicode and the Windows ANSI code pages through iconv, and chooses which
 * page applies from the interface language or the environment's locale. IconvName is the one
 * mapping from the enum to iconv's names, and the page number and display name are read back out
 * of it. Each conversion call owns one TIconv handle. DecodeWindowsCodePage and
 * EncodeWindowsCodePage drive it through Convert; where the page refuses a byte or character, they
 * flush its held state, write a substitute and resume after it. The locale path runs
 * CharacterLocale, then LocaleFromName, then AnsiCodePageForLocale, and SystemAnsiCodePage falls
 * back to the interface-language rule when the locale names no language.
 */
#include "core/base/WindowsCodePages.h"

#include "core/base/Globals.h"

#include <QtEndian>
#include <array>
#include <cerrno>
#include <iconv.h>

namespace {

// WindowsCodePageNumber parses these names by dropping their first two characters, so each must
// stay "CP" followed by the number.
const char* IconvName(TWindowsCodePage aCodePage)
{
    switch (aCodePage) {
    case TWindowsCodePage::Windows874:
        return "CP874";
    case TWindowsCodePage::Windows932:
        return "CP932";
    case TWindowsCodePage::Windows936:
        return "CP936";
    case TWindowsCodePage::Windows949:
        return "CP949";
    case TWindowsCodePage::Windows950:
        return "CP950";
    case TWindowsCodePage::Windows1250:
        return "CP1250";
    case TWindowsCodePage::Windows1251:
        return "CP1251";
    case TWindowsCodePage::Windows1252:
        return "CP1252";
    case TWindowsCodePage::Windows1253:
        return "CP1253";
    case TWindowsCodePage::Windows1254:
        return "CP1254";
    case TWindowsCodePage::Windows1255:
        return "CP1255";
    case TWindowsCodePage::Windows1256:
        return "CP1256";
    case TWindowsCodePage::Windows1257:
        return "CP1257";
    case TWindowsCodePage::Windows1258:
        return "CP1258";
    }
    // Reached only for a value outside the enumerators, such as a cast integer, which is then
    // handled as Windows-1252.
    return "CP1252";
}

bool IsTwoBytePage(TWindowsCodePage aCodePage)
{
    // The pages whose characters can take two bytes; in them the decoder and encoder never treat a
    // byte 0x80..0x9F as a C1 control.
    return aCodePage == TWindowsCodePage::Windows932 || aCodePage == TWindowsCodePage::Windows936
        || aCodePage == TWindowsCodePage::Windows949 || aCodePage == TWindowsCodePage::Windows950;
}

// Native byte order, so the UTF-16 output can be read as QChar units and a char32_t in memory
// handed to iconv without swapping.
constexpr const char* Utf16 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-16LE" : "UTF-16BE";
constexpr const char* Utf32 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-32LE" : "UTF-32BE";

// One iconv conversion, closed with its owner.
class TIconv
{
public:
    // iconv_open gives (iconv_t)-1 when the library lacks either encoding; the object is still
    // built and Valid reports the failure.
    TIconv(const char* aTo, const char* aFrom)
        : fHandle(iconv_open(aTo, aFrom))
    {
    }
    ~TIconv()
    {
        if (Valid())
            iconv_close(fHandle);
    }
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;

    bool Valid() const { return fHandle != reinterpret_cast<iconv_t>(-1); }

    // Converts as much of the input as it can; false when it stopped at bytes it cannot convert
    // (the input then points at them). The output grows as needed.
    bool Convert(char*& aIn, std::size_t& aInLeft, QByteArray& aOut)
    {
        // Each pass fills at most a 1024-byte buffer. E2BIG only says that buffer is full, so the
        // loop goes on with the rest of the input. Any other failure (an invalid sequence, or one
        // cut off at the end of the input) returns false with aIn on the offending byte. Decoding
        // 1500 one-byte characters to UTF-16 takes three passes: 1024, 1024 and 952 bytes.
        while (aInLeft > 0) {
            std::array<char, 1024> chunk {};
            char* out = chunk.data();
            std::size_t outLeft = chunk.size();
            const std::size_t result = iconv(fHandle, &aIn, &aInLeft, &out, &outLeft);
            // Read at once, before append can touch errno.
            const int error = errno;
            // Kept even on failure: the chunk holds what was converted before the stopping byte.
            aOut.append(chunk.data(), qsizetype(chunk.size() - outLeft));
            if (result == std::size_t(-1) && error != E2BIG)
                return false;
        }
        return true;
    }

    // Writes what the conversion still holds (a base letter waiting for its accent in
    // Windows-1258) and starts it afresh.
    void Flush(QByteArray& aOut)
    {
        std::array<char, 64> chunk {};
        char* out = chunk.data();
        std::size_t outLeft = chunk.size();
        // Null input asks iconv to write out what it holds and return to its initial state,
        // consuming nothing.
        iconv(fHandle, nullptr, nullptr, &out, &outLeft);
        aOut.append(chunk.data(), qsizetype(chunk.size() - outLeft));
    }

private:
    iconv_t fHandle;
};

QString FromUtf16Bytes(const QByteArray& aBytes)
{
    // Two bytes per QChar, so the byte count is halved; the native-order Utf16 output makes the
    // cast valid.
    return QString(reinterpret_cast<const QChar*>(aBytes.constData()), aBytes.size() / 2);
}

// Whether a one-byte page leaves aByte undefined (it then decodes to the C1 control of its value).
bool IsUndefinedByte(char16_t aByte, TWindowsCodePage aCodePage)
{
    // Asks the decoder itself. A byte the page defines decodes to some other character, while an
    // undefined byte in 0x80..0x9F comes back as the control of the same value. Where iconv lacks
    // the page, the byte decodes to U+FFFD, so the answer is false.
    return !IsTwoBytePage(aCodePage) && aByte >= 0x80 && aByte <= 0x9F
        && DecodeWindowsCodePage(QByteArray(1, char(aByte)), aCodePage) == QString(QChar(aByte));
}

} // namespace

int WindowsCodePageNumber(TWindowsCodePage aCodePage)
{
    // Skips the "CP" prefix: "CP1250" gives "1250" and then 1250.
    return QByteArrayView(IconvName(aCodePage)).sliced(2).toInt();
}

QString WindowsCodePageName(TWindowsCodePage aCodePage)
{
    return QStringLiteral("Windows-%1").arg(WindowsCodePageNumber(aCodePage));
}

TWindowsCodePage WindowsCodePageForLanguage(int aInterfaceLanguage)
{
    // Only these two interface language values select Windows-1250; every other value,
    // out-of-range ones included, gives Windows-1252.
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

std::optional<TWindowsCodePage> AnsiCodePageForLocale(const QLocale& aLocale)
{
    // Read once for the languages whose page depends on the script: Serbian, Bosnian, Azerbaijani
    // and Uzbek.
    const bool cyrillic = aLocale.script() == QLocale::CyrillicScript;
    switch (aLocale.language()) {
    // No language is named, so the caller must pick the page another way.
    case QLocale::AnyLanguage:
    case QLocale::C:
        return std::nullopt;
    case QLocale::Russian:
    case QLocale::Bulgarian:
    case QLocale::Ukrainian:
    case QLocale::Belarusian:
    case QLocale::Macedonian:
    case QLocale::Kazakh:
    case QLocale::Kyrgyz:
    case QLocale::Tatar:
    case QLocale::Tajik:
    case QLocale::Bashkir:
    case QLocale::Mongolian:
        return TWindowsCodePage::Windows1251;
    case QLocale::Serbian:
    case QLocale::Bosnian:
        return cyrillic ? TWindowsCodePage::Windows1251 : TWindowsCodePage::Windows1250;
    case QLocale::Czech:
    case QLocale::Slovak:
    case QLocale::Polish:
    case QLocale::Hungarian:
    case QLocale::Slovenian:
    case QLocale::Croatian:
    case QLocale::Romanian:
    case QLocale::Albanian:
    case QLocale::Turkmen:
        return TWindowsCodePage::Windows1250;
    case QLocale::Greek:
        return TWindowsCodePage::Windows1253;
    case QLocale::Turkish:
        return TWindowsCodePage::Windows1254;
    case QLocale::Azerbaijani:
    case QLocale::Uzbek:
        return cyrillic ? TWindowsCodePage::Windows1251 : TWindowsCodePage::Windows1254;
    case QLocale::Lithuanian:
    case QLocale::Latvian:
    case QLocale::Estonian:
        return TWindowsCodePage::Windows1257;
    case QLocale::Hebrew:
        return TWindowsCodePage::Windows1255;
    case QLocale::Arabic:
    case QLocale::Persian:
    case QLocale::Urdu:
    case QLocale::Pashto:
        return TWindowsCodePage::Windows1256;
    case QLocale::Vietnamese:
        return TWindowsCodePage::Windows1258;
    case QLocale::Thai:
        return TWindowsCodePage::Windows874;
    case QLocale::Japanese:
        return TWindowsCodePage::Windows932;
    case QLocale::Korean:
        return TWindowsCodePage::Windows949;
    case QLocale::Chinese: {
        const QLocale::Territory territory = aLocale.territory();
        // Traditional either by script or by territory, so "zh_TW" without a script gives
        // Windows-950 and "zh_CN" gives Windows-936.
        const bool traditional = aLocale.script() == QLocale::TraditionalHanScript
            || territory == QLocale::Taiwan || territory == QLocale::HongKong || territory == QLocale::Macao;
        return traditional ? TWindowsCodePage::Windows950 : TWindowsCodePage::Windows936;
    }
    // Every language not listed, Western or not, falls to Windows-1252.
    default:
        return TWindowsCodePage::Windows1252;
    }
}

QLocale LocaleFromName(const QString& aName)
{
    // Trimmed so that a name with stray spaces from the environment still parses.
    const QString name = aName.trimmed();
    // Qt reads the language and territory before the code set (".CP1251", ".UTF-8").
    const QLocale locale(name);
    // The C library names a script by a modifier ("sr_RS@latin"), which Qt passes over.
    const qsizetype at = name.indexOf(QLatin1Char('@'));
    // Without a modifier, or when Qt found no language, the parsed locale is the answer; "C@latin"
    // stays the C locale.
    if (at < 0 || locale.language() == QLocale::C)
        return locale;
    // Compared lowercased, so "@Latin" also works; any other modifier, such as "@euro", leaves the
    // locale as Qt parsed it.
    const QString modifier = name.sliced(at + 1).toLower();
    if (modifier == QLatin1String("latin"))
        return QLocale(locale.language(), QLocale::LatinScript, locale.territory());
    if (modifier == QLatin1String("cyrillic"))
        return QLocale(locale.language(), QLocale::CyrillicScript, locale.territory());
    return locale;
}

QLocale CharacterLocale()
{
    // The first variable set to a non-empty value wins, in this order; a variable set to an empty
    // string is passed over.
    for (const char* variable : { "LC_ALL", "LC_CTYPE", "LANG" }) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            return LocaleFromName(name);
    }
    // With nothing set, the C locale is returned, for which AnsiCodePageForLocale gives nothing.
    return QLocale::c();
}

TWindowsCodePage SystemAnsiCodePage()
{
    // CurrentWindowsCodePage() is evaluated as the argument on every call, even when the locale
    // gives a page, so the settings are read each time.
    return AnsiCodePageForLocale(CharacterLocale()).value_or(CurrentWindowsCodePage());
}

bool WindowsCodePageAvailable(TWindowsCodePage aCodePage)
{
    // A converter opened and closed only to see whether iconv knows the page in the decoding
    // direction.
    return TIconv(Utf16, IconvName(aCodePage)).Valid();
}

QString DecodeWindowsCodePage(QByteArrayView aBytes, TWindowsCodePage aCodePage)
{
    TIconv converter(Utf16, IconvName(aCodePage));
    // Without the page no byte above ASCII is known: guessing one (Latin-1) would store names
    // garbled, while a replacement character has the file refused.
    if (!converter.Valid()) {
        // fromLatin1 keeps one character per byte, so ASCII survives and every higher byte, each
        // byte of a two-byte character included, becomes one U+FFFD.
        QString text = QString::fromLatin1(aBytes);
        for (QChar& character : text)
            if (character.unicode() >= 0x80)
                character = QChar::ReplacementCharacter;
        return text;
    }
    QByteArray utf16;
    // Room for one UTF-16 unit per input byte, the usual size; the array grows past it when
    // needed.
    utf16.reserve(aBytes.size() * 2);
    char* in = const_cast<char*>(aBytes.data()); // iconv does not write the input
    std::size_t inLeft = std::size_t(aBytes.size());
    // Each failure leaves in on one byte iconv refused. The held state is flushed first, so that
    // in Windows-1258 a waiting base letter lands before the substitute. Then exactly that byte is
    // replaced and skipped: bytes "A", refused, "B" give "A", substitute, "B".
    while (!converter.Convert(in, inLeft, utf16)) {
        converter.Flush(utf16);
        const auto byte = char16_t(static_cast<unsigned char>(*in));
        // In a one-byte page, a refused byte 0x80..0x9F becomes the C1 control of its value (0x90
        // gives U+0090), which EncodeWindowsCodePage turns back into the byte. Every other refused
        // byte gives U+FFFD.
        const bool control = !IsTwoBytePage(aCodePage) && byte >= 0x80 && byte <= 0x9F;
        const char16_t character = control ? byte : char16_t(QChar::ReplacementCharacter);
        // Two raw bytes in native order, the same layout iconv writes into utf16.
        utf16.append(reinterpret_cast<const char*>(&character), 2);
        ++in;
        --inLeft;
    }
    // Emits a character still held when the input ended.
    converter.Flush(utf16);
    return FromUtf16Bytes(utf16);
}

int EncodeWindowsCodePage(QStringView aText, TWindowsCodePage aCodePage, QByteArray& aBytes)
{
    // Converts from native UTF-32, so one char32_t at a time can be fed in. An invalid converter
    // matters only for characters above ASCII.
    TIconv converter(IconvName(aCodePage), Utf32);
    // One character at a time, so that one the page lacks can be replaced.
    const auto append = [&](char32_t aCharacter) {
        // ASCII is written as itself without iconv, so ASCII text encodes even where the page is
        // missing.
        if (aCharacter < 0x80) {
            aBytes.append(char(aCharacter));
            return true;
        }
        if (!converter.Valid())
            return false;
        // The code point's four bytes as they lie in memory, matching Utf32.
        char* in = reinterpret_cast<char*>(&aCharacter);
        std::size_t inLeft = sizeof(aCharacter);
        // The output size before this character, so the partial output of a refused one can be
        // dropped.
        const qsizetype size = aBytes.size();
        if (converter.Convert(in, inLeft, aBytes))
            return true;
        // The refused character's bytes are cut away and the converter is reset, so the next
        // character starts fresh.
        aBytes.truncate(size);
        converter.Flush(aBytes);
        return false;
    };

    // The count returned: one per character that was not written as itself.
    int replaced = 0;
    aBytes.reserve(aBytes.size() + aText.size());
    for (qsizetype i = 0; i < aText.size(); ++i) {
        char32_t c = aText[i].unicode();
        // A high surrogate followed by a low one is joined into one code point, converted and
        // counted once; a lone surrogate goes on as its own unit.
        if (QChar::isHighSurrogate(c) && i + 1 < aText.size() && aText[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(aText[i].unicode(), aText[i + 1].unicode());
            ++i;
        }
        if (append(c))
            continue;
        // A C1 control whose byte the page leaves undefined is written as that byte and is not
        // counted, so bytes decoded to U+0080..U+009F encode back unchanged.
        if (c <= 0xFFFF && IsUndefinedByte(char16_t(c), aCodePage)) {
            aBytes.append(char(c));
            continue;
        }
        // Counted before the fallback: both the base letter and "?" count as replacements.
        ++replaced;
        // The base letter, when the rest of the decomposition is accents.
        const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D);
        // The base letter is used only when NFD changed the character, its first unit is a whole
        // character and the page can write it. "é" in a page without it decomposes to "e" and a
        // combining acute, and "e" is written. A character without a decomposition, or whose base
        // the page also lacks, becomes "?".
        if (decomposed.size() > 1 && decomposed[0].unicode() != c && !decomposed[0].isSurrogate()
            && append(decomposed[0].unicode()))
            continue;
        aBytes.append('?');
    }
    // A last flush writes whatever the converter still holds.
    if (converter.Valid())
        converter.Flush(aBytes);
    return replaced;
}

QByteArray EncodeWindowsCodePage(QStringView aText, TWindowsCodePage aCodePage)
{
    // The replacement count is dropped here.
    QByteArray bytes;
    EncodeWindowsCodePage(aText, aCodePage, bytes);
    return bytes;
}
