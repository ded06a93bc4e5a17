/*
 * Reads a string of ASCII digits into an int and rejects any other character.
 */
#include "timing/DecimalText.h"

#include <limits>

std::optional<int> ParseDecimalDigits(QStringView aText)
{
    if (aText.isEmpty())
        return std::nullopt;
    // Summing in qint64 and checking after each digit catches overflow: "2147483648" fails on its
    // last digit.
    qint64 value = 0;
    for (const QChar c : aText) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return int(value);
}
