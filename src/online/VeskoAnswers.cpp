/*
 * Reads the online entry service's XML answers: loading, element text, strict integer, amount and
 * date conversion, and the error-element check. The Parse functions return nothing on bad text.
 * The To and Required functions build on them and raise EVeskoFormat naming the element, so one
 * call finds a child, joins its text and converts it.
 */
#include "online/VeskoAnswers.h"

#include "core/base/Exceptions.h"
#include "core/base/biLogger.h"

#include <charconv>
#include <limits>

namespace {

bool IsDigit(QChar aChar)
{
    // Only ASCII digits count, matching what from_chars can read after the Latin-1 conversion.
    return aChar >= QLatin1Char('0') && aChar <= QLatin1Char('9');
}

// Digits only (at least one).
bool AllDigits(QStringView aText)
{
    // Empty text fails, so "", "+" and "-" are rejected once the sign is stripped.
    if (aText.isEmpty())
        return false;
    for (const QChar c : aText)
        if (!IsDigit(c))
            return false;
    return true;
}

QString Quoted(const char* aName)
{
    return QStringLiteral("\"") + QString::fromUtf8(aName) + QLatin1Char('"');
}

} // namespace

bool LoadVeskoAnswer(const QByteArray& aAnswer, pugi::xml_document& aDocument)
{
    // Reset first, so a false return always leaves the document empty, even if it held an earlier
    // answer.
    aDocument.reset();
    if (aAnswer.isEmpty())
        return false;
    const pugi::xml_parse_result result
        = aDocument.load_buffer(aAnswer.constData(), std::size_t(aAnswer.size()), pugi::parse_default);
    // A parse that succeeds without any element, such as one holding only a comment, is also no
    // document.
    if (!result || !aDocument.document_element()) {
        aDocument.reset();
        return false;
    }
    return true;
}

QString VeskoText(const pugi::xml_node& aNode)
{
    QString text;
    // Only direct text and CDATA children are joined; text inside nested elements is left out. For
    // example, <name>A<b>B</b>C</name> gives "AC".
    for (const pugi::xml_node child : aNode.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += QString::fromUtf8(child.value());
    return text;
}

std::optional<std::int32_t> ParseVeskoInteger(QStringView aText)
{
    QStringView digits = aText;
    // The sign is stripped only for the digit check. from_chars takes '-' but not '+', so a
    // leading '+' is skipped below: "+42" gives 42, while "4 2" and "--1" fail here.
    if (!digits.isEmpty() && (digits.front() == QLatin1Char('-') || digits.front() == QLatin1Char('+')))
        digits = digits.mid(1);
    if (!AllDigits(digits))
        return std::nullopt;
    // The Latin-1 conversion loses nothing, since every character is now a sign or an ASCII digit.
    // The text holds at least one digit, so begin is safe to read.
    const QByteArray latin = aText.toLatin1();
    const char* begin = latin.constData();
    if (*begin == '+')
        ++begin;
    std::int32_t value = 0;
    // A value outside 32 bits, such as 2147483648, gives result_out_of_range and returns nothing.
    const auto [end, error] = std::from_chars(begin, latin.constData() + latin.size(), value);
    if (error != std::errc() || end != latin.constData() + latin.size())
        return std::nullopt;
    return value;
}

std::optional<double> ParseVeskoAmount(QStringView aText)
{
    QStringView rest = aText;
    if (!rest.isEmpty() && (rest.front() == QLatin1Char('-') || rest.front() == QLatin1Char('+')))
        rest = rest.mid(1);
    // Splits at the first dot. "5.25" and ".5" pass these checks, while "." (both parts empty),
    // "5.2.1" (a dot in the fraction) and "1e5" fail.
    const qsizetype dot = rest.indexOf(QLatin1Char('.'));
    const QStringView whole = dot < 0 ? rest : rest.left(dot);
    const QStringView fraction = dot < 0 ? QStringView() : rest.mid(dot + 1);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    if ((!whole.isEmpty() && !AllDigits(whole)) || (!fraction.isEmpty() && !AllDigits(fraction)))
        return std::nullopt;
    const QByteArray latin = aText.toLatin1();
    const char* begin = latin.constData();
    if (*begin == '+')
        ++begin;
    double value = 0;
    // from_chars ignores the program's locale, so "." is always the separator.
    const auto [end, error] = std::from_chars(begin, latin.constData() + latin.size(), value);
    if (error != std::errc() || end != latin.constData() + latin.size())
        return std::nullopt;
    return value;
}

std::optional<QDate> ParseVeskoDate(QStringView aText)
{
    // Day and month take one or two digits and the year exactly four; any other number of
    // dot-separated parts fails.
    const auto parts = aText.split(QLatin1Char('.'));
    if (parts.size() != 3 || parts[0].size() > 2 || parts[1].size() > 2 || parts[2].size() != 4)
        return std::nullopt;
    for (const QStringView part : parts)
        if (!AllDigits(part))
            return std::nullopt;
    // The digit checks mean toInt cannot fail here. QDate takes year, month and day in that order
    // and is invalid for a day the month lacks, such as a 31st in a 30-day month.
    const QDate date(parts[2].toInt(), parts[1].toInt(), parts[0].toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<TVeskoError> FindVeskoError(const pugi::xml_node& aRoot)
{
    // Only the root's first direct error child counts; an error element deeper in the answer is
    // not seen.
    const pugi::xml_node error = aRoot.child("error");
    if (!error)
        return std::nullopt;
    TVeskoError result;
    // An error element without number or message raises EVeskoFormat, so a damaged error answer
    // reads as a format failure and not as a service error.
    result.Number = RequiredInteger(error, "number");
    result.Message = RequiredText(error, "message");
    return result;
}

void RaiseOnVeskoError(const pugi::xml_node& aRoot, const QString& aWho)
{
    const std::optional<TVeskoError> error = FindVeskoError(aRoot);
    if (!error)
        return;
    if (ProgramLogger)
        ProgramLogger->Info(aWho + QStringLiteral(": Error returned from Vesko API...error code=")
            + QString::number(error->Number) + QStringLiteral(", message=") + error->Message);
    // The service's error number becomes the exception's parameter, and its message is logged as
    // sent.
    throw QRVBasicException(6, error->Number, error->Message);
}

pugi::xml_node RequiredChild(const pugi::xml_node& aParent, const char* aName)
{
    const pugi::xml_node child = aParent.child(aName);
    if (!child)
        throw EVeskoFormat(
            QStringLiteral("Element %1 is missing in %2").arg(Quoted(aName), Quoted(aParent.name())));
    return child;
}

QString RequiredText(const pugi::xml_node& aParent, const char* aName)
{
    // A present but empty element gives an empty string, not an exception; the integer, amount and
    // date readers then reject it.
    return VeskoText(RequiredChild(aParent, aName));
}

std::int32_t ToVeskoInteger(const QString& aText, const char* aName)
{
    const auto value = ParseVeskoInteger(aText);
    if (!value)
        throw EVeskoFormat(QStringLiteral("%1 is not an integer: \"%2\"").arg(Quoted(aName), aText.left(40)));
    return *value;
}

double ToVeskoAmount(const QString& aText, const char* aName)
{
    const auto value = ParseVeskoAmount(aText);
    if (!value)
        throw EVeskoFormat(QStringLiteral("%1 is not an amount: \"%2\"").arg(Quoted(aName), aText.left(40)));
    return *value;
}

QDate ToVeskoDate(const QString& aText, const char* aName)
{
    const auto value = ParseVeskoDate(aText);
    if (!value)
        throw EVeskoFormat(QStringLiteral("%1 is not a date: \"%2\"").arg(Quoted(aName), aText.left(40)));
    return *value;
}

std::int32_t RequiredInteger(const pugi::xml_node& aParent, const char* aName)
{
    // A missing element and a value that does not convert both raise EVeskoFormat with aName.
    return ToVeskoInteger(RequiredText(aParent, aName), aName);
}

double RequiredAmount(const pugi::xml_node& aParent, const char* aName)
{
    return ToVeskoAmount(RequiredText(aParent, aName), aName);
}

QDate RequiredDate(const pugi::xml_node& aParent, const char* aName)
{
    return ToVeskoDate(RequiredText(aParent, aName), aName);
}
