/*
 * Checks how punches from a card are paired with course lines, how course entries parse
 * alternative codes, which controls are reported missing, and how finish types map to a
 * sport-software-compatible number. Punch codes go into a TPunchRecordFixer through FixerWith.
 * AlignPunchesWithCourse then pairs them with the course text, and Lines renders the result as
 * "course:punch" strings for comparison. Each table-driven case runs under SCOPED_TRACE or a
 * streamed message, so a failing row names itself.
 */
#include "core/base/Variant.h"
#include "core/evaluation/CourseEntries.h"
#include "core/evaluation/SplitAlignment.h"
#include "support/CardBuilder.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Builds a fixer that holds the codes in the given order, each punch 60 after the one before, and
// processes it before returning it.
TPunchRecordFixer FixerWith(const std::vector<int>& aCodes)
{
    TPunchRecordFixer fixer(2);
    int time = 36000;
    for (int code : aCodes)
        fixer.AddPunch(code, time += 60, -1);
    fixer.ProcessPunches(36000, {}, {}, 1);
    return fixer;
}

// A display line as "course:punch", "-" standing for no course entry or no punch.
QStringList Lines(const std::vector<TControlPreparedForDisplay>& aLines)
{
    QStringList result;
    // An empty CourseCode marks a punch with no course entry, and a null PunchRecord marks a
    // course line that nobody punched.
    for (const TControlPreparedForDisplay& line : aLines)
        result << (line.CourseCode.isEmpty() ? QStringLiteral("-") : line.CourseCode) + QLatin1Char(':')
                + (line.PunchRecord ? QString::number(line.PunchRecord->Code) : QStringLiteral("-"));
    return result;
}

} // namespace

TEST(AlignPunchesWithCourse, PairsPunchesWithCourseLines)
{
    struct Case
    {
        const char* name;
        QStringList course;
        std::vector<int> punches;
        QStringList lines;
    };
    // Each case gives the course text, the punched codes in card order and the expected lines. In
    // "extra punch before a later match", 99 is not on the course, so it gets its own line between
    // 31 and 32 while 32 and 33 still pair.
    const Case cases[] = {
        { "every control punched", { "31", "32", "33" }, { 31, 32, 33 }, { "31:31", "32:32", "33:33" } },
        { "extra punch before a later match", { "31", "32", "33" }, { 31, 99, 32, 33 },
            { "31:31", "-:99", "32:32", "33:33" } },
        { "control missing, the punch is later on the course", { "31", "32", "33" }, { 31, 33 },
            { "31:31", "32:-", "33:33" } },
        { "control missing and a wrong punch", { "31", "32" }, { 31, 99 }, { "31:31", "32:-", "-:99" } },
        { "punches after the last control", { "31" }, { 31, 40, 41 }, { "31:31", "-:40", "-:41" } },
        { "alternatives", { "31", "32;33", "34" }, { 31, 33, 34 }, { "31:31", "32;33:33", "34:34" } },
        { "no punches", { "31", "32" }, {}, { "31:-", "32:-" } },
        { "no course", {}, { 31, 32 }, { "-:31", "-:32" } },
    };
    for (const Case& c : cases) {
        // Names the case in any failure reported below.
        SCOPED_TRACE(c.name);
        const TPunchRecordFixer fixer = FixerWith(c.punches);
        const auto lines = AlignPunchesWithCourse(fixer, c.course);
        EXPECT_EQ(Lines(lines), c.lines);
        // Lines point into the fixer's own records.
        for (const auto& line : lines)
            if (line.PunchRecord) {
                // The range test relies on fixer outliving lines, which holds because both live in
                // the same loop iteration.
                EXPECT_TRUE(line.PunchRecord >= fixer.ListOfPunches.data()
                    && line.PunchRecord < fixer.ListOfPunches.data() + fixer.ListOfPunches.size());
            }
    }
}

TEST(AlignPunchesWithCourse, SearchHelpersLookFromAPosition)
{
    // Positions count from 0. Entry 1 is "32,33", so 33 occurs from position 1 but not from 2, and
    // nothing occurs from 3, which is past the last entry.
    const TCourseEntries course(QStringList { "31", "32,33", "34" });
    EXPECT_TRUE(CodeOccursInCourseFrom(course, 1, 33));
    EXPECT_FALSE(CodeOccursInCourseFrom(course, 2, 33));
    EXPECT_FALSE(CodeOccursInCourseFrom(course, 3, 34));
    const TPunchRecordFixer fixer = FixerWith({ 31, 99, 33 });
    EXPECT_TRUE(PunchMatchesEntryFrom(fixer, 1, course, 1));
    EXPECT_FALSE(PunchMatchesEntryFrom(fixer, 1, course, 0));
}

TEST(CourseEntries, AlternativesAreExactDecimalCodes)
{
    // The ten entries cover plain codes, the ';' and ',' separators with an optional space, a
    // leading zero, empty text, non-digits, signs and a value one past the int range.
    const TCourseEntries course(
        QStringList { "31", "32;33", "34, 35", "036", "", "x", "-5", "-0", "2147483648", "31;;x,33" });
    EXPECT_EQ(course.size(), 10);
    EXPECT_TRUE(course.Lists(0, 31));
    EXPECT_TRUE(course.Lists(1, 32) && course.Lists(1, 33));
    EXPECT_TRUE(course.Lists(2, 34) && course.Lists(2, 35));
    EXPECT_FALSE(course.Lists(3, 36)); // "036" is not the text of 36
    EXPECT_FALSE(course.Lists(4, 0));
    EXPECT_FALSE(course.Lists(5, 0));
    EXPECT_TRUE(course.Lists(6, -5));
    // "-0" is not the exact text of 0, by the same rule as "036".
    EXPECT_FALSE(course.Lists(7, 0));
    // 2147483648 does not fit an int, so it lists no value, not even a wrapped one.
    EXPECT_FALSE(course.Lists(8, -2147483648));
    EXPECT_TRUE(course.Lists(9, 31) && course.Lists(9, 33));
    EXPECT_EQ(course.Text(1), "32;33");
}

TEST(MissingControls, ListsMissingEntriesAsWritten)
{
    // The middle entry is met by either 32 or 33.
    const QStringList course { "31", "32;33", "34" };
    struct Case
    {
        std::vector<int> punches;
        QString missing;
    };
    // Order matters. In {34, 31, 33}, 34 comes before 31, so it is reported missing. Unknown codes
    // between matches (99, 98, 97) cause no missing entry. Missing entries are joined with ", " in
    // course order, written as the course gives them.
    const Case cases[] = {
        { { 31, 33, 34 }, "" },
        { { 31, 32, 34 }, "" },
        { { 31, 34 }, "32;33" },
        { { 34, 31, 33 }, "34" },
        { {}, "31, 32;33, 34" },
        { { 31, 33 }, "34" },
        { { 99, 31, 98, 33, 97, 34 }, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetMissingControlsText(c.punches, course), c.missing) << c.missing.toStdString();

    // A card with 31 punched at 100 and 34 at 200.
    const auto card = MakeCard(1, { { 31, 100 }, { 34, 200 } }, SINoTime);
    EXPECT_EQ(GetMissingControlsForCard(*card, course), "32;33");
    card->NumberOfPunchedControls = -1; // a card without punches
    EXPECT_EQ(GetMissingControlsForCard(*card, course), "31, 32;33, 34");
}

TEST(SportSoftwareFinishType, MapsEveryFinishType)
{
    // Each finish type from 0 to 5 and 9 maps to the listed number, and a Null variant maps to 0,
    // as type 0 does.
    const std::pair<Variant, int> cases[] = {
        { 0, 0 },
        { 1, 0 },
        { 2, 4 },
        { 3, 2 },
        { 4, 1 },
        { 5, 3 },
        { 9, 2 },
        { Variant::Null(), 0 },
    };
    for (const auto& [finishType, expected] : cases)
        EXPECT_EQ(GetSportSoftwareCompatibleFinishType(finishType), expected)
            << finishType.toString().toStdString();
    // A minimal type offering only GetFinishType. Only stage 2 has a value, 5, which the stage
    // overload maps to 3; stage 1 gives Null and so 0.
    struct Competitor
    {
        Variant GetFinishType(int aStage) const { return aStage == 2 ? Variant(5) : Variant::Null(); }
    };
    EXPECT_EQ(GetSportSoftwareCompatibleFinishType(Competitor {}, 2), 3);
    EXPECT_EQ(GetSportSoftwareCompatibleFinishType(Competitor {}, 1), 0);
}
