#include "core/evaluation/CourseEntries.h"

#include <cstdint>
#include <limits>

namespace {

// The code whose decimal text is exactly aText (a minus sign, then digits without a leading zero),
// or nothing: "031" or "+31" are not the text of any punched code.
bool ParseCanonicalCode(QStringView aText, int& aCode)
{
    const bool negative = aText.startsWith(QLatin1Char('-'));
    const QStringView digits = negative ? aText.mid(1) : aText;
    if (digits.isEmpty() || digits.size() > 10 || (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        || (negative && digits == QLatin1String("0")))
        return false;
    std::int64_t value = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + (c.unicode() - '0');
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return false;
    aCode = int(value);
    return true;
}

} // namespace

TCourseEntries::TCourseEntries(const QStringList& aEntries)
    : fTexts(aEntries)
{
    fStarts.reserve(std::size_t(aEntries.size() + 1));
    fStarts.push_back(0);
    for (const QString& entry : aEntries) {
        // Alternatives are separated by ";" or ","; blanks around one are not part of it.
        qsizetype from = 0;
        while (from <= entry.size()) {
            qsizetype to = from;
            while (to < entry.size() && entry[to] != QLatin1Char(',') && entry[to] != QLatin1Char(';'))
                ++to;
            int code = 0;
            if (ParseCanonicalCode(QStringView(entry).mid(from, to - from).trimmed(), code))
                fCodes.push_back(code);
            from = to + 1;
        }
        fStarts.push_back(int(fCodes.size()));
    }
}

bool TCourseEntries::Lists(int aIndex, int aCode) const
{
    for (int i = fStarts[aIndex]; i < fStarts[aIndex + 1]; ++i)
        if (fCodes[i] == aCode)
            return true;
    return false;
}
