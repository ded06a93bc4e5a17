/*
 * Decodes text files of unknown encoding: a byte-order mark decides first, then strict UTF-8, then
 * the given Windows code page. WindowsCodePageForLabel maps a charset label to one of those code
 * pages. FirstUndecodedLine looks over the lines produced by SplitTextLines and reports where the
 * decoding yielded characters that stand for undefined bytes.
 */
#include "core/base/TextDecoding.h"

#include <QStringDecoder>
#include <algorithm>

std::optional<TWindowsCodePage> WindowsCodePageForLabel(QByteArrayView aLabel)
{
    // The comparison ignores surrounding spaces and letter case.
    const QByteArray label = aLabel.trimmed().toByteArray().toLower();
    if (label == "iso-8859-1" || label == "iso8859-1" || label == "latin1" || label == "latin-1"
        || label == "us-ascii" || label == "ascii")
        return TWindowsCodePage::Windows1252;
    // Each prefix is tried in turn. For "cp1251" the number 1251 is compared with the number of
    // every code page from Windows874 to Windows1258, in enum order.
    for (const QByteArrayView prefix : { "windows-", "cp", "x-cp" }) {
        if (!label.startsWith(prefix))
            continue;
        bool ok = false;
        // toInt fails on any trailing text, so "cp1252x" matches nothing.
        const int number = label.sliced(prefix.size()).toInt(&ok);
        for (int page = int(TWindowsCodePage::Windows874); ok && page <= int(TWindowsCodePage::Windows1258);
             ++page) {
            if (WindowsCodePageNumber(TWindowsCodePage(page)) == number)
                return TWindowsCodePage(page);
        }
    }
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

QString DecodeTextFile(QByteArrayView aBytes, TWindowsCodePage aCodePage)
{
    if (std::optional<QString> text = DecodeByByteOrderMark(aBytes))
        return std::move(*text);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(aBytes);
    if (!utf8.hasError())
        return text;
    return DecodeWindowsCodePage(aBytes, aCodePage);
}

QStringList SplitTextLines(QStringView aText)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = aText.size();
    // A CR LF pair ends one line, and a lone CR or LF ends a line each: "a\r\n\nb" gives "a", an
    // empty line, and "b".
    for (qsizetype i = 0; i < size; ++i) {
        const QChar character = aText[i];
        if (character != QLatin1Char('\n') && character != QLatin1Char('\r'))
            continue;
        lines.append(aText.sliced(start, i - start).toString());
        if (character == QLatin1Char('\r') && i + 1 < size && aText[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // A final line break adds no empty last line.
    if (start < size)
        lines.append(aText.sliced(start).toString());
    return lines;
}

std::optional<TUndecodedLine> FirstUndecodedLine(QByteArrayView aBytes, const QStringList& aLines)
{
    // Valid UTF-8 and text marked as UTF-16 are not inspected.
    if (IsValidUtf8(aBytes) || aBytes.startsWith("\xFF\xFE") || aBytes.startsWith("\xFE\xFF"))
        return std::nullopt;
    const bool utf8Mark = aBytes.startsWith("\xEF\xBB\xBF");
    // No code page has a character among the C1 controls: where one comes out, the byte was undefined.
    const auto undecoded = [utf8Mark](QChar aCharacter) {
        return aCharacter == QChar::ReplacementCharacter
            || (!utf8Mark && aCharacter.unicode() >= 0x80 && aCharacter.unicode() <= 0x9F);
    };
    // Reports the line number counting from 1, together with whether the UTF-8 mark was present.
    for (qsizetype i = 0; i < aLines.size(); ++i)
        if (std::any_of(aLines[i].begin(), aLines[i].end(), undecoded))
            return TUndecodedLine { utf8Mark, int(i) + 1 };
    return std::nullopt;
}
