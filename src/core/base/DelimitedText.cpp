/*
 * Splits a line in one pass; each field takes an optional quoted part, then the raw text up to the
 * next delimiter.
 */
#include "core/base/DelimitedText.h"

QStringList SplitStrictDelimitedText(QChar aDelimiter, QStringView aLine)
{
    constexpr QChar Quote = QLatin1Char('"');
    QStringList fields;
    const qsizetype size = aLine.size();
    qsizetype i = 0;
    while (i < size) {
        QString field;
        if (aLine[i] == Quote) {
            ++i;
            while (i < size) {
                if (aLine[i] == Quote) {
                    // A doubled quote inside quotes gives one quote: "a""b" yields a"b.
                    if (i + 1 < size && aLine[i + 1] == Quote) {
                        field.append(Quote);
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.append(aLine[i++]);
            }
        }
        // Text after the closing quote joins the field: "ab"c,d gives abc and d.
        const qsizetype rest = i;
        while (i < size && aLine[i] != aDelimiter)
            ++i;
        field.append(aLine.sliced(rest, i - rest));
        fields.append(field);
        if (i < size) {
            ++i; // the delimiter
            // Without this, a trailing delimiter would end the loop with no last field: "a," gives
            // "a" and "".
            if (i == size)
                fields.append(QString());
        }
    }
    return fields;
}
