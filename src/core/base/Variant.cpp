/*
 * Converts and compares Variant values, where the index in the std::variant is the Type enum
 * order. Each conversion switches on the type, raises EVariantError for Null, unassigned and
 * unsuitable text, and rounds floats with RoundHalfEven. Compare puts the empty states first, then
 * compares numbers numerically, date-times by time, numeric text against numbers numerically, and
 * everything else as case-sensitive text. operator== uses Compare except when either side is
 * empty.
 */
#include "core/base/Variant.h"

#include <cmath>

namespace {

bool parseNumber(const QString& text, double& out)
{
    bool ok = false;
    out = text.trimmed().toDouble(&ok);
    return ok;
}

} // namespace

std::int64_t Variant::toInt64() const
{
    switch (type()) {
    case Type::Integer:
        return std::get<std::int64_t>(fValue);
    case Type::Float:
        return RoundHalfEven(std::get<double>(fValue));
    case Type::Text: {
        bool ok = false;
        const QString text = std::get<QString>(fValue).trimmed();
        // The integer parse comes first, so whole numbers beyond double precision stay exact.
        // "2.5" fails it, goes through the double parse and rounds to 2.
        const qlonglong value = text.toLongLong(&ok);
        if (ok)
            return value;
        double d = 0;
        if (parseNumber(text, d))
            return RoundHalfEven(d);
        throw EVariantError("Could not convert variant of type (String) into type (Integer)");
    }
    case Type::DateTime:
        throw EVariantError("Could not convert variant of type (Date) into type (Integer)");
    case Type::Null:
        throw EVariantError("Could not convert variant of type (Null) into type (Integer)");
    case Type::Unassigned:
        break;
    }
    throw EVariantError("Could not convert variant of type (Empty) into type (Integer)");
}

double Variant::toDouble() const
{
    switch (type()) {
    case Type::Integer:
        return double(std::get<std::int64_t>(fValue));
    case Type::Float:
        return std::get<double>(fValue);
    case Type::Text: {
        double d = 0;
        if (parseNumber(std::get<QString>(fValue), d))
            return d;
        throw EVariantError("Could not convert variant of type (String) into type (Double)");
    }
    case Type::DateTime:
        throw EVariantError("Could not convert variant of type (Date) into type (Double)");
    case Type::Null:
        throw EVariantError("Could not convert variant of type (Null) into type (Double)");
    case Type::Unassigned:
        break;
    }
    throw EVariantError("Could not convert variant of type (Empty) into type (Double)");
}

QDateTime Variant::toDateTime() const
{
    switch (type()) {
    case Type::DateTime:
        return std::get<QDateTime>(fValue);
    case Type::Text: {
        // Only ISO text parses; anything else falls through to the error.
        const QDateTime value = QDateTime::fromString(std::get<QString>(fValue), Qt::ISODateWithMs);
        if (value.isValid())
            return value;
        break;
    }
    default:
        break;
    }
    throw EVariantError("Could not convert variant into type (Date)");
}

QString Variant::toString() const
{
    switch (type()) {
    case Type::Integer:
        return QString::number(std::get<std::int64_t>(fValue));
    case Type::Float:
        // 15 significant digits, so 0.1 prints as "0.1" and not its binary expansion.
        return QString::number(std::get<double>(fValue), 'g', 15);
    case Type::Text:
        return std::get<QString>(fValue);
    case Type::DateTime:
        return std::get<QDateTime>(fValue).toString(Qt::ISODateWithMs);
    case Type::Null:
    case Type::Unassigned:
        break;
    }
    return {};
}

bool operator==(const Variant& a, const Variant& b)
{
    // Null equals Null and unassigned equals unassigned, but the two differ from each other and
    // from every value.
    if (a.isEmpty() || b.isEmpty())
        return a.type() == b.type();
    return Variant::Compare(a, b) == 0;
}

int Variant::Compare(const Variant& a, const Variant& b)
{
    const auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    if (a.isEmpty() || b.isEmpty()) {
        // Unassigned < Null < any value.
        const auto rank = [](const Variant& v) { return v.isEmpty() ? int(v.type()) : int(Type::Null) + 1; };
        return sign(rank(a), rank(b));
    }
    if (a.isNumber() && b.isNumber()) {
        // Two integers compare exactly; a mixed pair compares as doubles.
        if (a.type() == Type::Integer && b.type() == Type::Integer)
            return sign(std::get<std::int64_t>(a.fValue), std::get<std::int64_t>(b.fValue));
        return sign(a.toDouble(), b.toDouble());
    }
    if (a.type() == Type::DateTime && b.type() == Type::DateTime)
        return sign(std::get<QDateTime>(a.fValue), std::get<QDateTime>(b.fValue));
    // A number against a text compares numerically when the text is a number.
    double x = 0, y = 0;
    // 5 against "5.0" is equal, while 5 against "abc" falls through to the text comparison of "5"
    // and "abc".
    if (a.isNumber() && b.type() == Type::Text && parseNumber(std::get<QString>(b.fValue), y))
        return sign(a.toDouble(), y);
    if (b.isNumber() && a.type() == Type::Text && parseNumber(std::get<QString>(a.fValue), x))
        return sign(x, b.toDouble());
    const int c = QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::int64_t RoundHalfEven(double value)
{
    // 2.5 gives floor 2 and diff 0.5, and 2 is even, so the result is 2. For -2.5, the floor is
    // -3, which is odd, so the result is -2. For -2.7 the diff is 0.3, so the result is -3.
    const double lower = std::floor(value);
    const double diff = value - lower;
    double result = lower;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(lower, 2.0) != 0.0))
        result = lower + 1.0;
    return std::int64_t(result);
}
