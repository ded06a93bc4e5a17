/*
 * Parses course entries, each a text of alternative codes split by commas or semicolons, into one
 * flat code array with start offsets. Lists then tests a code against one entry.
 */
#include "CourseEntries.h"

TCourseEntries::TCourseEntries(const QStringList& aEntries)
    : fTexts(aEntries)
{
    // fStarts holds one offset more than there are entries; entry i owns fCodes[fStarts[i]] up to
    // fStarts[i+1]. Entries "31" and "32;33" give fCodes {31,32,33} and fStarts {0,1,3}.
    fStarts.reserve(aEntries.size() + 1);
    fStarts.push_back(0);
    for (const QString& entry : aEntries) {
        QString normalised = entry;
        normalised.replace(QLatin1Char(';'), QLatin1Char(','));
        for (const QString& part : normalised.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString alternative = part.trimmed();
            bool ok = false;
            const int code = alternative.toInt(&ok, 10);
            // Only the exact decimal text of a code can equal a punched code's text: "031" or "+31"
            // never match 31.
            if (ok && QString::number(code) == alternative)
                fCodes.push_back(code);
        }
        // An entry with no valid code still adds an offset, leaving it an empty range that lists
        // nothing.
        fStarts.push_back(int(fCodes.size()));
    }
}

bool TCourseEntries::Lists(int aIndex, int aCode) const
{
    // aIndex must be below the entry count, since fStarts[aIndex + 1] is read.
    for (int i = fStarts[aIndex]; i < fStarts[aIndex + 1]; ++i)
        if (fCodes[i] == aCode)
            return true;
    return false;
}
