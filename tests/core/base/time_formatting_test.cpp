/*
 * Tests turning times held as hundredths of a second into text in three display formats, and
 * parsing clock and duration texts back into whole seconds. TFixedStages supplies the first start
 * of each competition stage, which the absolute format is measured from. The tables pin down
 * rounding, wrap-around, range limits and the error codes TimeTextToSeconds returns. The tests
 * that install program settings or rely on the open competition reset or check that state so later
 * tests see the defaults.
 */
#include "core/base/Globals.h"
#include "core/base/TimeFormatting.h"

#include <QLocale>
#include <QTime>
#include <gtest/gtest.h>
#include <map>

namespace {

// Answers stage queries from a map of stage number to first start in seconds; a negative value in
// the map stands for a stage with no first start.
class TFixedStages final : public TCompetitionStages
{
public:
    explicit TFixedStages(std::map<int, int> aFirstStarts)
        : fFirstStarts(std::move(aFirstStarts))
    {
    }
    // The stage count is the number of map entries, so { 1, 2, 3 } gives 3.
    int NumberOfStages() const override { return int(fFirstStarts.size()); }
    Variant GetFirstStart(int aStage) const override
    {
        // at() throws std::out_of_range for a stage missing from the map. The stage 0, 4 and -1
        // cases below expect -2, so those stages must be rejected before a first start is
        // requested.
        const int firstStart = fFirstStarts.at(aStage);
        return firstStart < 0 ? Variant::Null() : Variant(firstStart);
    }

private:
    std::map<int, int> fFirstStarts;
};

} // namespace

// Values are hundredths of a second, rounded half to even: 150 becomes 2 s, 250 becomes 2 s, 350
// becomes 4 s, and 5950 becomes 60 s, shown as "01:00". Relative formats let the leading field
// grow: 7500000 = 75000 s, which is 1250 minutes, or 20:50:00. Absolute adds the offset in seconds
// and wraps at a day: 7200 + 82800 = 90000 becomes 3600, shown as 01:00:00. 6600050 = 66000.5 s
// rounds to 66000, which is 18:20:00.
TEST(FormatTimeHundredths, TableOfCases)
{
    const struct
    {
        Variant Value;
        TStartTimeDisplayFormat Format;
        int Offset;
        const char* Text;
    } cases[] = {
        { 0, stdfRelativeHHMMSS, 0, "00:00:00" },
        { 0, stdfRelativeMMMSS, 0, "00:00" },
        { 0, stdfAbsoluteHHMMSS, 0, "00:00:00" },
        // Halves go to the even second; nothing is truncated.
        { 5950, stdfRelativeMMMSS, 0, "01:00" },
        { 5850, stdfRelativeMMMSS, 0, "00:58" },
        { 150, stdfRelativeMMMSS, 0, "00:02" },
        { 250, stdfRelativeMMMSS, 0, "00:02" },
        { 350, stdfRelativeMMMSS, 0, "00:04" },
        { 149, stdfRelativeMMMSS, 0, "00:01" },
        { 199, stdfRelativeMMMSS, 0, "00:02" },
        { 251, stdfRelativeMMMSS, 0, "00:03" },
        { 5950.0, stdfRelativeMMMSS, 0, "01:00" },
        { 7500000, stdfRelativeMMMSS, 0, "1250:00" },
        { 7500000, stdfRelativeHHMMSS, 0, "20:50:00" },
        { 12345600, stdfRelativeHHMMSS, 0, "34:17:36" },
        { 36000000, stdfRelativeHHMMSS, 0, "100:00:00" },
        { 6100, stdfRelativeHHMMSS, 0, "00:01:01" },
        { 720000, stdfAbsoluteHHMMSS, 82800, "01:00:00" },
        { 0, stdfAbsoluteHHMMSS, 36000, "10:00:00" },
        { 366150, stdfAbsoluteHHMMSS, 36000, "11:01:02" },
        { 8640000, stdfAbsoluteHHMMSS, 0, "00:00:00" },
        { 6600050, stdfAbsoluteHHMMSS, 0, "18:20:00" },
        // Nothing for no time and for negative times, in every format.
        { Variant::Null(), stdfRelativeHHMMSS, 0, "" },
        { Variant::Null(), stdfRelativeMMMSS, 0, "" },
        { Variant::Null(), stdfAbsoluteHHMMSS, 3600, "" },
        { Variant(), stdfRelativeMMMSS, 0, "" },
        { -1, stdfRelativeHHMMSS, 0, "" },
        { -1, stdfRelativeMMMSS, 0, "" },
        { -1, stdfAbsoluteHHMMSS, 3600, "" },
        { "abc", stdfRelativeMMMSS, 0, "" },
        { 1e300, stdfRelativeMMMSS, 0, "" },
    };
    for (const auto& c : cases) {
        // Labels failures with the value and the numeric format.
        SCOPED_TRACE(c.Value.toString().toStdString() + " format " + std::to_string(c.Format));
        EXPECT_EQ(FormatTimeHundredths(c.Value, c.Format, c.Offset), QString::fromUtf8(c.Text));
    }
}

// Clearing the settings right after the call, before the check, means a failed expectation cannot
// leave the '.' separator installed for other tests.
TEST(FormatTimeHundredths, UsesTheSettingsSeparator)
{
    TSettings settings;
    settings.TimeSeparator = QLatin1Char('.');
    SetProgramSettings(std::make_shared<const TSettings>(settings));
    const QString text = FormatTimeHundredths(366100, stdfRelativeHHMMSS, 0);
    SetProgramSettings(nullptr);
    EXPECT_EQ(text, "01.01.01");
}

// Rounding comes before the split, so 5950 (59.5 s) gives 1 minute 0 seconds rather than 0 minutes
// 60 seconds.
TEST(SplitTime, RoundsLikeTheFormatter)
{
    std::int64_t minutes = 0;
    int seconds = 0;
    SplitTimeToMinutesAndSeconds(7500050, minutes, seconds); // 75000.5 s -> 75000
    EXPECT_EQ(minutes, 1250);
    EXPECT_EQ(seconds, 0);
    SplitTimeToMinutesAndSeconds(5950, minutes, seconds);
    EXPECT_EQ(minutes, 1);
    EXPECT_EQ(seconds, 0);
    std::int64_t hours = 0;
    int mins = 0;
    SplitTimeToHoursMinutesSeconds(12345650, hours, mins, seconds); // 123456.5 s -> 123456
    EXPECT_EQ(hours, 34);
    EXPECT_EQ(mins, 17);
    EXPECT_EQ(seconds, 36);
}

// Accepts hours alone, hours and minutes, or hours, minutes and seconds, with blanks and tabs
// trimmed, hours 0 to 23, and minutes and seconds 0 to 59. For example, "7:05" = 7·3600 + 5·60 =
// 25500. An empty field, another separator, a sign, a digit of another script or an overflowing
// number all give -1.
TEST(ClockTextToSeconds, TableOfCases)
{
    const struct
    {
        const char* Text;
        int Seconds;
    } cases[] = {
        { " 7:05 ", 25500 },
        { "7:05", 25500 },
        { "07:05:09", 25509 },
        { "0", 0 },
        { "23", 82800 },
        { "23:59:59", 86399 },
        { "\t10:00", 36000 },
        { "24", -1 },
        { "24:00", -1 },
        { "7:60", -1 },
        { "7:05:60", -1 },
        { ":05", -1 },
        { "7:", -1 },
        { "7::", -1 },
        { "7:05:", -1 },
        { "::", -1 },
        { "1:2:3:4", -1 },
        { "7.05", -1 },
        { "7 05", -1 },
        { "-7", -1 },
        { "+7", -1 },
        { "", -1 },
        { "   ", -1 },
        { "abc", -1 },
        { "\u0667", -1 }, // a digit of another script
        { "99999999999", -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ClockTextToSeconds(QString::fromUtf8(c.Text)), c.Seconds);
    }
}

// In HHMMSS, one field means minutes, two mean minutes and seconds, and three mean hours, minutes
// and seconds. Minutes and seconds are capped at 59 and hours are not, so "59" is 3540, "12:30" is
// 750 and "100:00:00" is 360000. In MMMSS, one field means minutes and two mean minutes and
// seconds with seconds not capped, so "1:75" = 60 + 75 = 135; three fields are refused. 2147483647
// minutes and 1000000 hours do not fit in an int of seconds.
TEST(TimeTextToSeconds, RelativeFormats)
{
    const struct
    {
        const char* Text;
        TStartTimeDisplayFormat Format;
        int Seconds;
    } cases[] = {
        { "75", stdfRelativeHHMMSS, -1 },
        { "59", stdfRelativeHHMMSS, 3540 },
        { "0", stdfRelativeHHMMSS, 0 },
        { "1:75", stdfRelativeHHMMSS, -1 },
        { "60:00", stdfRelativeHHMMSS, -1 },
        { "59:59", stdfRelativeHHMMSS, 3599 },
        { "1:02:03", stdfRelativeHHMMSS, 3723 },
        { "100:00:00", stdfRelativeHHMMSS, 360000 },
        { "1:60:00", stdfRelativeHHMMSS, -1 },
        { "1:00:60", stdfRelativeHHMMSS, -1 },
        { "1:2:3:4", stdfRelativeHHMMSS, -1 },
        { " 12:30 ", stdfRelativeHHMMSS, 750 },
        { "75", stdfRelativeMMMSS, 4500 },
        { "1:75", stdfRelativeMMMSS, 135 },
        { "125:07", stdfRelativeMMMSS, 7507 },
        { "1:02:03", stdfRelativeMMMSS, -1 },
        { ":30", stdfRelativeMMMSS, -1 },
        { "1:", stdfRelativeMMMSS, -1 },
        { "1.30", stdfRelativeMMMSS, -1 },
        { "", stdfRelativeMMMSS, -1 },
        { "2147483647", stdfRelativeMMMSS, -1 }, // too large to be seconds
        { "99999999999", stdfRelativeMMMSS, -1 },
        { "1000000:00:00", stdfRelativeHHMMSS, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " format " + std::to_string(c.Format));
        // Relative formats read no stage data here, so no stage list is passed.
        EXPECT_EQ(TimeTextToSeconds(QString::fromUtf8(c.Text), c.Format, 1, 0, false, nullptr), c.Seconds);
    }
}

// The result is the clock time minus the stage's first start minus the offset. For example, 10:00
// on stage 1 (start 9:00) is 3600, and with offset 1800 it is 1800. A result below zero gives -3,
// as for 10:00 on stage 2 (start 10:30). A stage outside 1 to the count gives -2, and a stage with
// no first start gives -1. With NoStageCheck set, the plain clock seconds come back.
TEST(TimeTextToSeconds, ClockTimesRelateToTheStagesFirstStart)
{
    const TFixedStages stages({ { 1, 9 * 3600 }, { 2, 10 * 3600 + 30 * 60 }, { 3, -1 } });
    const struct
    {
        const char* Text;
        int Stage;
        int Offset;
        bool NoStageCheck;
        int Seconds;
    } cases[] = {
        { "10:00:00", 1, 0, false, 3600 },
        { "10:00:00", 2, 0, false, -3 },
        { "10:30:00", 2, 0, false, 0 },
        { "10:00:00", 0, 0, false, -2 },
        { "10:00:00", 4, 0, false, -2 },
        { "10:00:00", 3, 0, false, -1 }, // a stage without a first start
        { "10:00:00", -1, 0, false, -2 },
        { "10:00:00", 1, 1800, false, 1800 },
        { "09:10:00", 1, 1800, false, -3 },
        { "10:00:00", 0, 0, true, 36000 },
        { "10:00:00", 2, 0, true, 36000 },
        // The range test comes first: a bad clock time is -1 whatever the stage.
        { "24:00:00", 0, 0, false, -1 },
        { "10:60:00", 1, 0, false, -1 },
        { "10:00", 1, 0, false, -1 },
        { "10", 1, 0, false, -1 },
        { "1:2:3:4", 1, 0, false, -1 },
        { " 9:00:00 ", 1, 0, false, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " stage " + std::to_string(c.Stage));
        EXPECT_EQ(TimeTextToSeconds(QString::fromUtf8(c.Text), stdfAbsoluteHHMMSS, c.Stage, c.Offset,
                      c.NoStageCheck, &stages),
            c.Seconds);
    }
}

// Without a stage list, the open competition's stages are used. With none open, every stage is out
// of range unless the check is skipped, while relative formats still parse ("10:00" as minutes and
// seconds is 600).
TEST(TimeTextToSeconds, NoOpenCompetitionIsABadStage)
{
    ASSERT_EQ(OpenCompetitionStages().NumberOfStages(), 0);
    EXPECT_EQ(TimeTextToSeconds("10:00:00", stdfAbsoluteHHMMSS, 1, 0, false), -2);
    EXPECT_EQ(TimeTextToSeconds("10:00:00", stdfAbsoluteHHMMSS, 1, 0, true), 36000);
    EXPECT_EQ(TimeTextToSeconds("10:00", stdfRelativeMMMSS, 1, 0, false), 600);
}

// The absolute offset 29700 = 8·3600 + 15·60 equals stage 1's first start, so formatting and then
// subtracting that start returns the original seconds.
TEST(TimeTextToSeconds, FormattedTimesParseBack)
{
    const TFixedStages stages(std::map<int, int> { { 1, 8 * 3600 + 15 * 60 } });
    for (int seconds : { 0, 59, 60, 3599, 3600, 7507, 45296 }) {
        SCOPED_TRACE(seconds);
        const Variant hundredths = seconds * 100;
        EXPECT_EQ(TimeTextToSeconds(FormatTimeHundredths(hundredths, stdfRelativeHHMMSS, 0),
                      stdfRelativeHHMMSS, 1, 0, false, &stages),
            seconds);
        EXPECT_EQ(TimeTextToSeconds(FormatTimeHundredths(hundredths, stdfRelativeMMMSS, 0), stdfRelativeMMMSS,
                      1, 0, false, &stages),
            seconds);
        EXPECT_EQ(TimeTextToSeconds(FormatTimeHundredths(hundredths, stdfAbsoluteHHMMSS, 29700),
                      stdfAbsoluteHHMMSS, 1, 0, false, &stages),
            seconds);
    }
}

// The system's time text is its locale's long time format, seconds included, without the zone Qt
// appends to that format.
TEST(SystemTimeText, TheLocalesLongFormatWithoutTheZone)
{
    const QTime afternoon(13, 2, 3);
    EXPECT_EQ(LocaleTimeText(afternoon, QLocale::c()), "13:02:03");
    EXPECT_EQ(LocaleTimeText(afternoon, QLocale(QLocale::German, QLocale::Germany)), "13:02:03");
    EXPECT_EQ(LocaleTimeText(afternoon, QLocale(QLocale::Slovenian, QLocale::Slovenia)), "13:02:03");
    // 12-hour clock with the locale's own blank before the day half.
    const QString american = LocaleTimeText(afternoon, QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_TRUE(american.startsWith("1:02:03")) << american.toStdString();
    EXPECT_TRUE(american.endsWith("PM")) << american.toStdString();
    // Ten characters: seven for "1:02:03", the locale's blank of whatever kind, and "PM".
    EXPECT_EQ(american.size(), 10) << american.toStdString();
    EXPECT_EQ(
        LocaleTimeText(QTime(9, 5, 7), QLocale(QLocale::English, QLocale::UnitedStates)).left(7), "9:05:07");
    // The system text is the same function applied to the system locale.
    EXPECT_EQ(SystemTimeText(afternoon), LocaleTimeText(afternoon, QLocale::system()));
}
