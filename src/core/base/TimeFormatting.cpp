/*
 * Converts competitor times between hundredths of a second and text, and parses typed times back
 * into whole seconds. Typed text first goes through SplitTimeText, which yields the
 * colon-separated integer parts. ClockTextToSeconds or TimeTextToSeconds then check the number of
 * parts and their ranges for the format, and return seconds or one of the negative TimeText codes.
 * Formatting rounds hundredths to whole seconds with RoundHalfEven before splitting them into
 * parts padded by TwoDigits. The absolute format of TimeTextToSeconds relates the clock time to a
 * stage's first start through TCompetitionStages; the overload without stages uses
 * OpenCompetitionStages.
 */
#include "core/base/TimeFormatting.h"

#include <QLocale>
#include <QStringList>
#include <QTime>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Pads to two characters only and never cuts: 7 gives "07", 125 gives "125".
QString TwoDigits(std::int64_t aValue)
{
    QString text = QString::number(aValue);
    if (text.size() < 2)
        text.prepend(QLatin1Char('0'));
    return text;
}

// The digits-and-colons parts of a typed time, blanks (and control characters) around removed;
// nothing when another character occurs or a part is empty or too large.
std::optional<std::vector<std::int64_t>> SplitTimeText(const QString& aText)
{
    qsizetype first = 0;
    qsizetype last = aText.size();
    // Every character with a code up to the blank (space and control characters) is stripped from
    // both ends; a blank inside the text is not a digit, so the parse fails.
    while (first < last && aText[first].unicode() <= ' ')
        ++first;
    while (last > first && aText[last - 1].unicode() <= ' ')
        --last;
    const QString text = aText.mid(first, last - first);
    std::vector<std::int64_t> parts;
    // Empty parts are kept by split, so "", ":5" and "10::5" all fail at the isEmpty check.
    for (const QString& part : text.split(QLatin1Char(':'))) {
        if (part.isEmpty())
            return std::nullopt;
        std::int64_t value = 0;
        for (QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
            value = value * 10 + (c.unicode() - '0');
            // Checked after every digit, so the value stays near the 32-bit range and the products
            // below (p[0] * 3600 at most about 7.7e12) fit in 64 bits.
            if (value > std::numeric_limits<std::int32_t>::max()) // beyond what converts to an integer
                return std::nullopt;
        }
        parts.push_back(value);
    }
    return parts;
}

// A sum beyond int maps to TimeTextBad instead of wrapping into a negative value that could be
// mistaken for a code.
int ToResult(std::int64_t aSeconds)
{
    return aSeconds > std::numeric_limits<int>::max() ? TimeTextBad : int(aSeconds);
}

} // namespace

// 12350 hundredths is 123.5 s, and 123 is odd, so the result is 124; 12250 is 122.5 s, which gives
// 122.
std::int64_t HundredthsToWholeSeconds(std::int64_t aHundredths)
{
    return RoundHalfEven(double(aHundredths) / 100.0);
}

void SplitTimeToMinutesAndSeconds(std::int64_t aHundredths, std::int64_t& aMinutes, int& aSeconds)
{
    const std::int64_t s = HundredthsToWholeSeconds(aHundredths);
    // 12350 hundredths rounds to 124 s, which gives 2 minutes and 4 seconds.
    aMinutes = s / 60;
    aSeconds = int(s % 60);
}

void SplitTimeToHoursMinutesSeconds(
    std::int64_t aHundredths, std::int64_t& aHours, int& aMinutes, int& aSeconds)
{
    const std::int64_t s = HundredthsToWholeSeconds(aHundredths);
    // 366050 hundredths is 3660.5 s, which rounds to the even 3660 and gives 1 h, 1 min, 0 s.
    aHours = s / 3600;
    aMinutes = int((s % 3600) / 60);
    aSeconds = int(s % 60);
}

QString FormatTimeHundredths(const Variant& aValue, TStartTimeDisplayFormat aFormat, int aOffsetSeconds)
{
    // Reads the separator from the current settings at each call.
    return FormatTimeHundredths(aValue, aFormat, aOffsetSeconds, CurrentSettings()->TimeSeparator);
}

QString FormatTimeHundredths(
    const Variant& aValue, TStartTimeDisplayFormat aFormat, int aOffsetSeconds, QChar aSeparator)
{
    if (aValue.isEmpty())
        return QString();
    double hundredths = 0;
    try {
        // Text that is no number raises here, and so does a date-time; Null and unassigned have
        // already returned empty.
        hundredths = aValue.toDouble();
    } catch (const EVariantError&) {
        return QString();
    }
    // Negative, not a number, or too large to be any time (and to round to an integer).
    if (!(hundredths >= 0) || hundredths > 1e17)
        return QString();
    const std::int64_t s = RoundHalfEven(hundredths / 100.0);
    switch (aFormat) {
    case stdfRelativeHHMMSS:
        // Hours are not wrapped: 90061 s gives "25:01:01".
        return TwoDigits(s / 3600) + aSeparator + TwoDigits((s % 3600) / 60) + aSeparator + TwoDigits(s % 60);
    case stdfRelativeMMMSS:
        // Minutes are not limited: 3725 s gives "62:05".
        return TwoDigits(s / 60) + aSeparator + TwoDigits(s % 60);
    case stdfAbsoluteHHMMSS:
    default: {
        // The offset is the clock time of the time's zero. With an offset of 36000 (10:00:00) and
        // s = 54000, t is 90000, so h is 25, which wraps to 1, and the text is "01:00:00".
        const std::int64_t t = aOffsetSeconds + s;
        std::int64_t h = t / 3600;
        if (h > 23)
            h %= 24;
        return TwoDigits(h) + aSeparator + TwoDigits((t % 3600) / 60) + aSeparator + TwoDigits(t % 60);
    }
    }
}

// " 7:5 " splits into [7, 5] and gives 25500; a single number is hours, so "24" is bad.
int ClockTextToSeconds(const QString& aText)
{
    const auto parts = SplitTimeText(aText);
    if (!parts)
        return TimeTextBad;
    const auto& p = *parts;
    switch (p.size()) {
    case 1:
        return p[0] < 24 ? int(p[0] * 3600) : TimeTextBad;
    case 2:
        return p[0] <= 23 && p[1] < 60 ? int(p[0] * 3600 + p[1] * 60) : TimeTextBad;
    case 3:
        return p[0] <= 23 && p[1] < 60 && p[2] < 60 ? int(p[0] * 3600 + p[1] * 60 + p[2]) : TimeTextBad;
    default:
        return TimeTextBad;
    }
}

// Relative formats only convert the parts. The absolute format also needs the stage's first start
// unless aNoStageCheck is set.
int TimeTextToSeconds(const QString& aText, TStartTimeDisplayFormat aFormat, int aStage, int aOffsetSeconds,
    bool aNoStageCheck, const TCompetitionStages* aCompetition)
{
    const auto parts = SplitTimeText(aText);
    if (!parts)
        return TimeTextBad;
    const auto& p = *parts;
    switch (aFormat) {
    case stdfRelativeHHMMSS:
        // One number means minutes: "45" gives 2700 and "60" is bad; with three parts the hours
        // are unlimited, so the sum goes through ToResult.
        if (p.size() == 1)
            return p[0] <= 59 ? int(p[0] * 60) : TimeTextBad;
        if (p.size() == 2)
            return p[0] <= 59 && p[1] <= 59 ? int(p[0] * 60 + p[1]) : TimeTextBad;
        if (p.size() == 3)
            return p[1] <= 59 && p[2] <= 59 ? ToResult(p[0] * 3600 + p[1] * 60 + p[2]) : TimeTextBad;
        return TimeTextBad;
    case stdfRelativeMMMSS:
        // Neither part is limited: "1:75" gives 135.
        if (p.size() == 1)
            return ToResult(p[0] * 60);
        if (p.size() == 2)
            return ToResult(p[0] * 60 + p[1]);
        return TimeTextBad;
    case stdfAbsoluteHHMMSS:
        break;
    default:
        return TimeTextBad;
    }
    // The absolute format accepts only a full h:m:s, so clock is at most 86399.
    if (p.size() != 3 || p[0] > 23 || p[1] > 59 || p[2] > 59)
        return TimeTextBad;
    const int clock = int(p[0] * 3600 + p[1] * 60 + p[2]);
    if (aNoStageCheck)
        return clock;
    // Without an open competition there is no stage to relate the clock time to.
    if (!aCompetition || aStage < 1 || aStage > aCompetition->NumberOfStages())
        return TimeTextBadStage;
    std::int64_t base = 0;
    try {
        // With a first start of 36000 and an offset of 0, "10:15:30" gives 930 and "09:59:59"
        // gives TimeTextBeforeFirstStart.
        base = aCompetition->GetFirstStart(aStage).toInt64() + aOffsetSeconds;
    } catch (const EVariantError&) {
        return TimeTextBad; // a stage without a first start: nothing to relate the time to
    }
    if (clock < base)
        return TimeTextBeforeFirstStart;
    return ToResult(clock - base);
}

int TimeTextToSeconds(
    const QString& aText, TStartTimeDisplayFormat aFormat, int aStage, int aOffsetSeconds, bool aNoStageCheck)
{
    return TimeTextToSeconds(aText, aFormat, aStage, aOffsetSeconds, aNoStageCheck, &OpenCompetitionStages());
}

// Takes the long format, removes every unquoted 't', then formats aTime with what is left.
QString LocaleTimeText(const QTime& aTime, const QLocale& aLocale)
{
    // The zone letters ("t" to "tttt") go, quoted text stays; then the blank they leave. The
    // locale's own separators (a narrow blank before "PM", say) stay as they are.
    const QString format = aLocale.timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (const QChar c : format) {
        // The apostrophe itself is kept in both states, so quoted literals, including any 't'
        // inside them, reach QLocale unchanged.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('t'))
            kept += c;
    }
    kept = kept.trimmed();
    // A 't' that stood between two blanks leaves a double blank, which becomes one.
    kept.replace(QStringLiteral("  "), QStringLiteral(" "));
    return aLocale.toString(aTime, kept);
}

QString SystemTimeText(const QTime& aTime)
{
    return LocaleTimeText(aTime, QLocale::system());
}
