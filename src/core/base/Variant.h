#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <stdexcept>
#include <variant>

// A nullable value of an entity field or a query column. Three states beside a value: never set
// (unassigned), Null (the column is NULL), or an integer, float, text or date-time.
//
// Comparison rules, used everywhere in the program: Null equals Null and only Null; Null never
// equals a value, so "value differs from 5" holds for Null; in an ordering Null sorts below every
// value and two Nulls are equal (an unassigned value sorts below Null). Converting Null or an
// unassigned value to a number raises EVariantError.
class EVariantError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class Variant
{
public:
    enum class Type { Unassigned, Null, Integer, Float, Text, DateTime };

    Variant() = default;
    Variant(int value)
        : fValue(std::int64_t(value))
    {
    }
    Variant(std::int64_t value)
        : fValue(value)
    {
    }
    Variant(double value)
        : fValue(value)
    {
    }
    Variant(const QString& value)
        : fValue(value)
    {
    }
    Variant(const char* value)
        : fValue(QString::fromUtf8(value))
    {
    }
    Variant(const QDateTime& value)
        : fValue(value)
    {
    }
    static Variant Null() { return Variant(NullTag {}); }

    Type type() const { return Type(fValue.index()); }
    bool isUnassigned() const { return type() == Type::Unassigned; }
    bool isNull() const { return type() == Type::Null; }
    // Null or unassigned: both are written as NULL.
    bool isEmpty() const { return type() <= Type::Null; }
    bool isNumber() const { return type() == Type::Integer || type() == Type::Float; }

    // Conversions raise EVariantError for Null, unassigned and text that is no number.
    std::int64_t toInt64() const;
    int toInt() const { return int(toInt64()); }
    double toDouble() const;
    bool toBool() const { return toInt64() != 0; }
    QDateTime toDateTime() const;
    // Null and unassigned give an empty text; numbers in the C locale; date-times as ISO text.
    QString toString() const;

    friend bool operator==(const Variant& a, const Variant& b);
    friend bool operator!=(const Variant& a, const Variant& b) { return !(a == b); }
    // Three-way comparison under the rules above: -1, 0 or 1.
    static int Compare(const Variant& a, const Variant& b);
    friend bool operator<(const Variant& a, const Variant& b) { return Compare(a, b) < 0; }

private:
    struct NullTag
    {
        bool operator==(const NullTag&) const = default;
    };
    explicit Variant(NullTag tag)
        : fValue(tag)
    {
    }

    std::variant<std::monostate, NullTag, std::int64_t, double, QString, QDateTime> fValue;
};

// Delphi's Round: halves go to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). Every place
// where the program rounds uses this, never qRound.
std::int64_t RoundHalfEven(double value);
