#pragma once

// The number formats of report boxes and of the format catalogue ("%g", "%2.2f", "%2.2n", "%2.2m"):
// a text with at most one specifier for one argument, parsed here rather than handed to printf,
// since it comes from a design file.
//
//   %[-][width][.precision]type      "%%" stands for one "%"; text around the specifier is kept
//
//   d  integer; precision = least number of digits       x  integer in upper-case hexadecimal
//   u  integer as an unsigned 32-bit number               s  text; precision = most characters
//   f  real, precision decimals (2), no grouping          e  real, d.ddd…E+ddd, precision digits (15)
//   n  real as f with thousands grouped                   g  real, shortest of fixed and
//   m  money: as FormatMoney (grouped, the currency          scientific, precision significant
//      after a blank), precision decimals (2)                digits (15)
//
// The width pads with blanks on the left, or on the right after "-". Separators follow the
// default locale (QLocale()), as FloatToText does. Width and precision go up to 255; reals keep at
// most 18 decimals (f, n, m) or 17 significant digits (e, g).
//
// Anything else (a second specifier, an unknown type letter, "*", an argument index, a lone "%",
// a width beyond the limit) raises EFormatError when parsed; giving a value of a kind that the
// specifier does not take (an integer to "%f", a text to "%d") raises it when formatting.

#include "core/base/FormatManager.h"

#include <QString>
#include <cstdint>
#include <stdexcept>

class TExpression;

class EFormatError : public std::runtime_error
{
public:
    explicit EFormatError(const QString& aMessage);
    QString Message() const { return QString::fromUtf8(what()); }
};

class TOneArgumentFormat
{
public:
    // What the specifier takes; None for a text without a specifier, which formats any value as
    // its own text.
    enum class TArgument { None, Integer, Real, Text };

    static constexpr int MaxWidth = 255;

    static TOneArgumentFormat Parse(const QString& aFormat);

    TArgument Argument() const { return fArgument; }

    QString Format(std::int64_t aValue) const;
    QString Format(double aValue) const;
    QString Format(const QString& aValue) const;

private:
    TOneArgumentFormat() = default;
    QString Padded(QString aText) const;
    QString Fail() const;

    QString fFormat;
    QString fPrefix;
    QString fSuffix;
    TArgument fArgument = TArgument::None;
    char fType = 0;
    bool fLeftJustify = false;
    int fWidth = -1; // -1: none
    int fPrecision = -1; // -1: the type's default
};

// aFormat applied to a real (the box dialog's sample of the catalogue formats).
QString FormatWithOneArgument(const QString& aFormat, double aValue);

// An expression's value read as text, real or integer by aDataType and formatted; ftDate gives an
// empty text. Raises EFormatError, or the expression's error when the value cannot be read so.
QString FormatValue(const TOneArgumentFormat& aFormat, const TExpression& aValue, TFormatDataType aDataType);
