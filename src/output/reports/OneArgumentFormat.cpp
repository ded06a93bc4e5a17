/*
 * Parses a format text with at most one printf-like specifier into a literal prefix and suffix,
 * justification, width, precision and a lower-case type letter, then turns one integer, real or
 * text into a string with it. Parse sorts the letter into the kind of argument it takes. Each
 * Format overload refuses any other kind, converts the value by letter and passes it through
 * Padded, which adds blanks up to the width and wraps the prefix and suffix. A format with no
 * specifier returns only its prefix, whatever the value. FormatValue picks the overload from a
 * box's format data type.
 */
#include "output/reports/OneArgumentFormat.h"

#include "core/base/Functions.h"
#include "core/base/Translations.h"
#include "output/expr/prExpr.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Precision caps for reals: decimals for f, n and m, significant digits for e and g. Parse only
// rejects a precision above MaxWidth; a larger one is clamped here when formatting.
constexpr int MaxRealDecimals = 18;
constexpr int MaxRealDigits = 17;

bool IsDigit(QChar aChar)
{
    return aChar >= QLatin1Char('0') && aChar <= QLatin1Char('9');
}

// Reads decimal digits from aPosition on; false when the number exceeds aLimit.
bool ReadNumber(const QString& aText, qsizetype& aPosition, int aLimit, int& aValue)
{
    aValue = 0;
    while (aPosition < aText.size() && IsDigit(aText[aPosition])) {
        // The limit is checked after every digit, so the value stops one step past aLimit and
        // cannot overflow int. With limit 255, "256" fails at its last digit (25*10+6).
        aValue = aValue * 10 + (aText[aPosition].unicode() - '0');
        if (aValue > aLimit)
            return false;
        ++aPosition;
    }
    // A run of no digits leaves 0 and succeeds, so "%.f" has precision 0.
    return true;
}

QString NonFinite(double aValue)
{
    if (std::isnan(aValue))
        return QStringLiteral("NAN");
    return aValue < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Fixed decimals, thousands grouped or not; an amount that shows as zero has no minus.
QString Fixed(double aValue, int aDecimals, bool aGrouped)
{
    // A copy of the default locale is changed, so switching group separators on or off does not
    // touch the locale other code sees.
    QLocale locale;
    const QLocale::NumberOptions options = locale.numberOptions();
    locale.setNumberOptions(
        aGrouped ? options & ~QLocale::OmitGroupSeparator : options | QLocale::OmitGroupSeparator);
    const QString amount = locale.toString(std::fabs(aValue), 'f', aDecimals);
    // The magnitude is formatted first and the minus added back only if the rounded text differs
    // from zero's. For example, -0.004 with 2 decimals gives "0.00", the same as zero, so no minus
    // is shown.
    const bool negative = aValue < 0 && amount != locale.toString(0.0, 'f', aDecimals);
    return negative ? QLatin1Char('-') + amount : amount;
}

// d.ddd…E+ddd with aDigits significant digits.
QString Scientific(double aValue, int aDigits)
{
    char buffer[64];
    const auto end
        = std::to_chars(buffer, buffer + sizeof buffer, aValue, std::chars_format::scientific, aDigits - 1)
              .ptr;
    const std::string_view text(buffer, std::size_t(end - buffer));
    const std::size_t e = text.find('e');
    QString mantissa = QString::fromLatin1(text.data(), qsizetype(e));
    mantissa.replace(QLatin1Char('.'), QLocale().decimalPoint());
    int exponent = 0;
    const char* exponentStart = text.data() + e + 1;
    // std::from_chars does not take a leading '+', so it is skipped; a '-' is read as part of the
    // number.
    std::from_chars(exponentStart + (*exponentStart == '+'), end, exponent);
    // The sign is always written and the exponent is padded to three digits, so e+03 becomes
    // E+003.
    return mantissa + QLatin1Char('E') + (exponent < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        + QString::number(std::abs(exponent)).rightJustified(3, QLatin1Char('0'));
}

} // namespace

EFormatError::EFormatError(const QString& aMessage)
    : std::runtime_error(aMessage.toStdString())
{
}

TOneArgumentFormat TOneArgumentFormat::Parse(const QString& aFormat)
{
    TOneArgumentFormat format;
    format.fFormat = aFormat;
    // seen moves literal characters from the prefix to the suffix. For example, "(%5d)" parses to
    // prefix "(", width 5, type d, suffix ")".
    bool seen = false;
    for (qsizetype i = 0; i < aFormat.size(); ++i) {
        const QChar c = aFormat[i];
        if (c != QLatin1Char('%')) {
            (seen ? format.fSuffix : format.fPrefix).append(c);
            continue;
        }
        // "%%" adds one literal percent and skips its second character, before and after the
        // specifier alike.
        if (i + 1 < aFormat.size() && aFormat[i + 1] == QLatin1Char('%')) {
            (seen ? format.fSuffix : format.fPrefix).append(c);
            ++i;
            continue;
        }
        // A second specifier is an error, not left as text.
        if (seen)
            throw EFormatError(format.Fail());
        qsizetype j = i + 1;
        if (j < aFormat.size() && aFormat[j] == QLatin1Char('-')) {
            format.fLeftJustify = true;
            ++j;
        }
        if (j < aFormat.size() && IsDigit(aFormat[j])) {
            if (!ReadNumber(aFormat, j, MaxWidth, format.fWidth))
                throw EFormatError(format.Fail());
        }
        if (j < aFormat.size() && aFormat[j] == QLatin1Char('.')) {
            ++j;
            if (!ReadNumber(aFormat, j, MaxWidth, format.fPrecision))
                throw EFormatError(format.Fail());
        }
        // A text that ends inside a specifier, such as "%-5", has no type letter.
        if (j >= aFormat.size())
            throw EFormatError(format.Fail());
        // The letter is read case-insensitively and stored lower-case, so "%F" acts as "%f".
        const QChar type = aFormat[j].toLower();
        switch (type.unicode()) {
        case 'd':
        case 'u':
        case 'x':
            format.fArgument = TArgument::Integer;
            break;
        case 'e':
        case 'f':
        case 'g':
        case 'n':
        case 'm':
            format.fArgument = TArgument::Real;
            break;
        case 's':
            format.fArgument = TArgument::Text;
            break;
        default:
            throw EFormatError(format.Fail());
        }
        format.fType = char(type.unicode());
        seen = true;
        i = j;
    }
    return format;
}

QString TOneArgumentFormat::Fail() const
{
    return Tr(QStringLiteral("STR_INVALID_FORMAT"),
        QStringLiteral("Format '%1' invalid or incompatible with argument"))
        .arg(fFormat);
}

QString TOneArgumentFormat::Padded(QString aText) const
{
    // The width only adds blanks; a longer text is kept whole.
    if (fWidth > aText.size())
        aText = fLeftJustify ? aText.leftJustified(fWidth) : aText.rightJustified(fWidth);
    return fPrefix + aText + fSuffix;
}

QString TOneArgumentFormat::Format(std::int64_t aValue) const
{
    if (fArgument == TArgument::None)
        return fPrefix;
    if (fArgument != TArgument::Integer)
        throw EFormatError(Fail());
    // At least one digit is printed, so 0 prints "0". With "%.4d", -42 prints "-0042", with the
    // zeros going between the sign and the digits.
    const int digits = std::max(fPrecision, 1);
    if (fType == 'd') {
        // The magnitude is taken in unsigned arithmetic, so the smallest int64 value negates
        // without overflow.
        const QString magnitude
            = QString::number(aValue < 0 ? 0 - std::uint64_t(aValue) : std::uint64_t(aValue));
        return Padded((aValue < 0 ? QStringLiteral("-") : QString())
            + magnitude.rightJustified(digits, QLatin1Char('0')));
    }
    // u and x read the value as the unsigned number of its bits, 32 of them when it fits.
    const std::uint64_t bits
        = aValue >= INT32_MIN && aValue <= INT32_MAX ? std::uint32_t(aValue) : std::uint64_t(aValue);
    // For example, -1 fits in 32 bits and prints 4294967295 with u and FFFFFFFF with x.
    const QString text = fType == 'u' ? QString::number(bits) : QString::number(bits, 16).toUpper();
    return Padded(text.rightJustified(digits, QLatin1Char('0')));
}

QString TOneArgumentFormat::Format(double aValue) const
{
    if (fArgument == TArgument::None)
        return fPrefix;
    if (fArgument != TArgument::Real)
        throw EFormatError(Fail());
    if (!std::isfinite(aValue))
        return Padded(NonFinite(aValue));
    // Without a precision, f, n and m use 2 decimals and e and g use 15 digits. A precision of 0
    // still gives e and g one digit.
    const int decimals = fPrecision < 0 ? 2 : std::min(fPrecision, MaxRealDecimals);
    const int digits = fPrecision < 0 ? 15 : std::clamp(fPrecision, 1, MaxRealDigits);
    switch (fType) {
    case 'f':
        return Padded(Fixed(aValue, decimals, false));
    case 'n':
        return Padded(Fixed(aValue, decimals, true));
    case 'm':
        return Padded(FormatMoney(aValue, decimals));
    case 'e':
        return Padded(Scientific(aValue, digits));
    default:
        return Padded(FloatToText(aValue, digits));
    }
}

QString TOneArgumentFormat::Format(const QString& aValue) const
{
    if (fArgument == TArgument::None)
        return fPrefix;
    if (fArgument != TArgument::Text)
        throw EFormatError(Fail());
    // For text the precision cuts: "%.3s" turns "Abcdef" into "Abc".
    return Padded(fPrecision >= 0 ? aValue.left(fPrecision) : aValue);
}

QString FormatWithOneArgument(const QString& aFormat, double aValue)
{
    return TOneArgumentFormat::Parse(aFormat).Format(aValue);
}

QString FormatValue(const TOneArgumentFormat& aFormat, const TExpression& aValue, TFormatDataType aDataType)
{
    switch (aDataType) {
    case TFormatDataType::ftText:
        return aFormat.Format(aValue.AsString());
    case TFormatDataType::ftFloat:
        return aFormat.Format(aValue.AsFloat());
    case TFormatDataType::ftInteger:
        return aFormat.Format(std::int64_t(aValue.AsInteger()));
    case TFormatDataType::ftDate:
        // ftDate leaves the switch without reading the expression at all.
        break;
    }
    return QString();
}
