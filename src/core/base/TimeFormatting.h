#pragma once

#include "core/base/Globals.h"
#include "core/base/Variant.h"

#include <QString>

class QLocale;
class QTime;

// Times as text. Competitor times are hundredths of a second (start and finish relative to the
// stage's first start); shown times are whole seconds, halves rounded to the even neighbour, so a
// time is never truncated. Parts shorter than two digits get one leading zero; they are joined by
// the settings' TimeSeparator.

// The stages of the open competition as the typed-time parser needs them: an adapter over the
// competition record (its number of stages and GetFirstStart); tests give their own.
class TCompetitionStages
{
public:
    virtual ~TCompetitionStages() = default;
    // 0 when no competition is open.
    virtual int NumberOfStages() const = 0;
    // The stage's first start in seconds after midnight (aStage 1..NumberOfStages()); Null or
    // unassigned when the stage has none.
    virtual Variant GetFirstStart(int aStage) const = 0;
};

// The stages of the open competition record (CompetitionData), read afresh at every call; no stages
// while no competition is open. The parser consults it when no stages are passed.
const TCompetitionStages& OpenCompetitionStages();

// Empty for Null, unassigned, a value that is no number and a negative value. aOffsetSeconds is
// used by the absolute format only (a clock time of aOffsetSeconds plus the time, hours modulo 24).
QString FormatTimeHundredths(const Variant& aValue, TStartTimeDisplayFormat aFormat, int aOffsetSeconds);
// As above with an explicit separator.
QString FormatTimeHundredths(
    const Variant& aValue, TStartTimeDisplayFormat aFormat, int aOffsetSeconds, QChar aSeparator);

// Whole seconds of a time in hundredths, halves to even.
std::int64_t HundredthsToWholeSeconds(std::int64_t aHundredths);
void SplitTimeToMinutesAndSeconds(std::int64_t aHundredths, std::int64_t& aMinutes, int& aSeconds);
void SplitTimeToHoursMinutesSeconds(
    std::int64_t aHundredths, std::int64_t& aHours, int& aMinutes, int& aSeconds);

// Results of the parsers besides a time.
constexpr int TimeTextBad = -1;
constexpr int TimeTextBadStage = -2;
constexpr int TimeTextBeforeFirstStart = -3;

// A clock time of day ("h", "h:m", "h:m:s"; blanks around are ignored) in seconds after midnight;
// -1 for anything else. Never raises.
int ClockTextToSeconds(const QString& aText);

// A typed time in aFormat, in seconds; -1 bad text (or a stage without a first start), -2 bad
// stage or no competition open, -3 a clock time before the stage's first start plus aOffsetSeconds. With the
// absolute format the result is seconds after that point, or the clock seconds themselves with aNoStageCheck.
// Never raises.
//   shape    stdfRelativeHHMMSS        stdfRelativeMMMSS        stdfAbsoluteHHMMSS
//   n        minutes, n <= 59          minutes, not limited     -
//   m:s      m, s <= 59                neither limited          -
//   h:m:s    m, s <= 59                -                        clock time, h <= 23, m, s <= 59
int TimeTextToSeconds(const QString& aText, TStartTimeDisplayFormat aFormat, int aStage, int aOffsetSeconds,
    bool aNoStageCheck, const TCompetitionStages* aCompetition);
// The same against OpenCompetitionStages().
int TimeTextToSeconds(const QString& aText, TStartTimeDisplayFormat aFormat, int aStage, int aOffsetSeconds,
    bool aNoStageCheck);

// The time of day as the system's time text, for log lines and the readout list: the locale's
// long time format, which carries the seconds (the short one drops them in most locales), without
// the time zone that Qt's long format appends.
QString SystemTimeText(const QTime& aTime);
// The same in aLocale's format.
QString LocaleTimeText(const QTime& aTime, const QLocale& aLocale);
