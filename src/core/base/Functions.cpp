/*
 * Shared helpers: joining names held in Variant values, turning codes into text from the settings
 * or translations, a loose delimited-text splitter, colour and money formatting, and starting
 * external programs. Finish-type, currency and money texts read the current settings snapshot on
 * every call, so an installed change shows on the next call. ShellExecuteAndWait drives a QProcess
 * directly; when it waits, it polls the process and pumps the event loop in between.
 */
#include "core/base/Functions.h"

#include "core/base/Globals.h"
#include "core/base/Translations.h"
#include "core/evaluation/SICardData.h"
#include "core/fb/FbQuery.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QOperatingSystemVersion>
#include <QProcess>
#include <algorithm>
#include <cmath>

namespace {

QString TextOf(const Variant& aValue)
{
    // An empty Variant gives an empty string without toString being called.
    return aValue.isEmpty() ? QString() : aValue.toString();
}

bool IsBlank(QChar c)
{
    // Control characters and the space count as blank; code 0 does not, because the splitter
    // treats it as the end of the text.
    return c.unicode() >= 1 && c.unicode() <= ' ';
}

} // namespace

QString BuildFullName(const Variant& aFirstName, const Variant& aLastName)
{
    // The first name comes second because FormatLastNameFirstName swaps its arguments: ("Ana",
    // "Berg") gives "Berg Ana".
    return FormatLastNameFirstName(aFirstName, aLastName);
}

QString GetFullNameFromQuery(const TFbQuery& aQuery)
{
    return BuildFullName(aQuery.FieldByName(QStringLiteral("FIRSTNAME")).AsVariant(),
        aQuery.FieldByName(QStringLiteral("LASTNAME")).AsVariant());
}

QString FormatFirstNameLastName(const Variant& aFirst, const Variant& aSecond)
{
    QString text = TextOf(aFirst);
    const QString second = TextOf(aSecond);
    // ("Ana", Null) gives "Ana", and (Null, "Berg") gives "Berg" with no leading blank.
    if (!second.isEmpty()) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += second;
    }
    return text;
}

QString FormatLastNameFirstName(const Variant& aFirst, const Variant& aSecond)
{
    return FormatFirstNameLastName(aSecond, aFirst);
}

QString GetFinishTypeText(int aFinishType)
{
    // The temporary shared_ptr keeps the snapshot alive until the returned text has been copied
    // out of it.
    return GetFinishTypeText(*CurrentSettings(), aFinishType);
}

QString GetFinishTypeText(const TSettings& aSettings, int aFinishType)
{
    switch (aFinishType) {
    case 1:
        return aSettings.FinishTypeNormal;
    case 2:
        return aSettings.FinishTypeDISQ;
    case 3:
        return aSettings.FinishTypeDNF;
    case 4:
        return aSettings.FinishTypeDNS;
    case 5:
        return aSettings.FinishTypeWRC;
    default:
        return QString();
    }
}

QString GetStartTimeTypeText(int aStartTimeType)
{
    switch (aStartTimeType) {
    case 1:
        return Tr(QStringLiteral("STR_START_TIME_TYPE_NORMAL"), QStringLiteral("Normal/Blocks"));
    case 2:
        return Tr(QStringLiteral("STR_START_TIME_TYPE_EARLY"), QStringLiteral("Early"));
    case 3:
        return Tr(QStringLiteral("STR_START_TIME_TYPE_LATE"), QStringLiteral("Late"));
    case 4:
        return Tr(QStringLiteral("STR_START_TIME_TYPE_FIXED_TIME"), QStringLiteral("Fixed time"));
    default:
        return QString();
    }
}

QString GetApiErrorText(int aCode)
{
    switch (aCode) {
    case 1:
        return Tr(QStringLiteral("STR_API_WRONG_USERNAME_PASSWORD"),
            QStringLiteral("Wrong username/password combination."));
    case 2:
        return Tr(QStringLiteral("STR_API_COMPETITION_DOES_NOT_EXIST"),
            QStringLiteral("Competition with this ID does not exist."));
    case 3:
        return Tr(QStringLiteral("STR_API_ACCESS_DENIED"), QStringLiteral("Access denied."));
    // Every code other than 1 to 3, including 0 and negative codes, gets the generic text.
    default:
        return Tr(QStringLiteral("STR_API_UNKNOWN_API_ERROR_CODE"),
            QStringLiteral("Unknown error code, please check log file."));
    }
}

int GetCardType(const TSICardData& aCardData)
{
    // dynamic_cast also matches classes derived from TSICard5Data, so those cards give 1 as well.
    return dynamic_cast<const TSICard5Data*>(&aCardData) ? 1 : 2;
}

void SplitDelimitedText(QChar aDelimiter, const QString& aText, QStringList& aList)
{
    aList.clear();
    const QChar quote = QLatin1Char('"');
    const qsizetype size = aText.size();
    // A NUL character ends the text early, just as the end of the string does.
    auto atEnd = [&](qsizetype i) { return i >= size || aText[i].unicode() == 0; };
    qsizetype i = 0;
    while (!atEnd(i) && IsBlank(aText[i]))
        ++i;
    while (!atEnd(i)) {
        QString part;
        if (aText[i] == quote) {
            ++i;
            // To the closing quote; an unclosed quote runs to the end of the text.
            while (!atEnd(i)) {
                if (aText[i] == quote) {
                    // A doubled quote inside a quoted part stands for one quote, so "a""b" yields
                    // a"b.
                    if (i + 1 < size && aText[i + 1] == quote) {
                        part += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                // Delimiters and blanks inside quotes are kept as part of the text.
                part += aText[i++];
            }
        } else {
            const qsizetype start = i;
            // An unquoted part also stops at a blank, so with the delimiter "," the text a b still
            // gives two parts.
            while (!atEnd(i) && aText[i].unicode() > ' ' && aText[i] != aDelimiter)
                ++i;
            part = aText.mid(start, i - start);
        }
        aList.append(part);
        // Blanks after a part are skipped; when no delimiter follows, the next character starts a
        // new part at once.
        while (!atEnd(i) && IsBlank(aText[i]))
            ++i;
        if (!atEnd(i) && aText[i] == aDelimiter) {
            // The main loop ends at the end of the text, so without this step "1,2," would lose
            // its trailing empty part.
            if (atEnd(i + 1))
                aList.append(QString());
            // Steps past the delimiter and any blanks after it; two delimiters in a row leave an
            // empty part, so "1,,2" gives 1, an empty part and 2.
            do
                ++i;
            while (!atEnd(i) && IsBlank(aText[i]));
        }
    }
}

bool IsValidControlCode(int aCode)
{
    static constexpr int Ambiguous[]
        = { 66, 68, 69, 86, 89, 96, 98, 99, 166, 168, 169, 186, 189, 196, 198, 199 };
    return aCode >= 30 && std::find(std::begin(Ambiguous), std::end(Ambiguous), aCode) == std::end(Ambiguous);
}

QString ColorToHtmlHex(std::uint32_t aColor)
{
    const auto hex
        = [](std::uint32_t aByte) { return QStringLiteral("%1").arg(aByte & 0xFF, 2, 16, QLatin1Char('0')); };
    // Bytes are taken lowest first, so the stored value 0x0000FF gives "FF0000".
    return (hex(aColor) + hex(aColor >> 8) + hex(aColor >> 16)).toUpper();
}

QString ColorToHtmlHex(const QColor& aColor)
{
    // Packs the channels into the stored layout first, so (255, 0, 0) becomes 0xFF and then
    // "FF0000".
    return ColorToHtmlHex(std::uint32_t(aColor.red()) | (std::uint32_t(aColor.green()) << 8)
        | (std::uint32_t(aColor.blue()) << 16));
}

QString PadTextLeft(const QString& aText, QChar aChar, int aLength)
{
    // A text already at or beyond aLength is returned unchanged and is never cut.
    if (aText.size() >= aLength)
        return aText;
    // PadTextLeft("7", '0', 3) gives "007".
    return QString(aLength - aText.size(), aChar) + aText;
}

QString SystemCurrencyString()
{
    return QLocale::system().currencySymbol(QLocale::CurrencySymbol);
}

QString CurrencyText()
{
    const QString currency = CurrentSettings()->Currency;
    return currency.isEmpty() ? SystemCurrencyString() : currency;
}

QString GetCurrencyDisplayFormat()
{
    const QString currency = CurrencyText();
    // With the currency "EUR" this gives ",0.00 EUR;-,0.00 EUR": the positive section, then the
    // negative one.
    return QStringLiteral(",0.00 ") + currency + QStringLiteral(";-,0.00 ") + currency;
}

QString FormatMoney(double aValue, int aDecimals)
{
    // The format groups thousands whatever the locale's own habit.
    QLocale locale;
    // Clears the option that drops group separators, so in an English locale 1234.5 shows as
    // "1,234.50".
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    // The amount is formatted without a sign; the minus is added separately, before the number.
    QString amount = locale.toString(std::fabs(aValue), 'f', aDecimals);
    // An amount that shows as zero takes the positive section.
    const bool negative = aValue < 0 && amount != locale.toString(0.0, 'f', aDecimals);
    return (negative ? QStringLiteral("-") : QString()) + amount + QLatin1Char(' ') + CurrencyText();
}

int ShellExecuteAndWait(const QString& aVerb, const QString& aFile, const QStringList& aParameters,
    bool aWait, int aShowMode, const QString& aFolder, const QProcessEnvironment& aEnvironment)
{
    Q_UNUSED(aShowMode);
    QString program = aFile;
    QStringList arguments = aParameters;
    const QFileInfo info(aFile);
    // A path that does not exist counts as a program name, which QProcess then looks up on the
    // PATH.
    const bool isProgram = !info.exists() || (info.isFile() && info.isExecutable());
    if (!isProgram) {
        // A document: the desktop's handler for its type opens it, the file name as one argument.
        if (!aVerb.isEmpty() && aVerb.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0)
            return -1;
        program = QStringLiteral("xdg-open");
        arguments = QStringList { info.absoluteFilePath() };
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(aEnvironment);
    if (!aFolder.isEmpty())
        process.setWorkingDirectory(aFolder);
    if (!aWait) {
        // A detached process is not waited for, so its exit code is never known.
        return process.startDetached() ? 0 : -1;
    }
    process.start();
    // The timeout -1 waits for the start without any time limit.
    if (!process.waitForStarted(-1))
        return -1;
    // Waits in 100 ms slices and handles events for up to 50 ms between them so windows keep
    // drawing; without an application object it only waits.
    while (!process.waitForFinished(100))
        if (process.state() == QProcess::NotRunning)
            break;
        else if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // A crash gives -1, whatever exit code the process left behind.
    if (process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

int WindowsVersionCode(bool aPlatformNT, int aMajor, int aMinor, const QString& aServiceText)
{
    // In the 9x line only major version 4 has codes; minor 10 is split on the second character of
    // the service text.
    if (!aPlatformNT) {
        if (aMajor != 4)
            return 0;
        if (aMinor == 0)
            return 1;
        if (aMinor == 10)
            return aServiceText.size() >= 2 && aServiceText[1] == QLatin1Char('A') ? 3 : 2;
        if (aMinor == 90)
            return 5;
        return 0;
    }
    // For example, 5.0 gives 6, 5.1 gives 7 and any other 5.x gives 0, while 6.2 and 10.0 both
    // fall through to 10.
    if (aMajor <= 4)
        return 4;
    if (aMajor == 5)
        return aMinor == 0 ? 6 : aMinor == 1 ? 7 : 0;
    if (aMajor == 6 && aMinor == 0)
        return 8;
    if (aMajor == 6 && aMinor == 1)
        return 9;
    return 10;
}

int GetWindowsVersion()
{
    const QOperatingSystemVersion current = QOperatingSystemVersion::current();
    // On Windows the NT branch always applies, with an empty service text.
    if (current.type() == QOperatingSystemVersion::Windows)
        return WindowsVersionCode(true, current.majorVersion(), current.minorVersion(), QString());
    return 10;
}
