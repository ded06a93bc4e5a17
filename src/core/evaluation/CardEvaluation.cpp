/*
 * Turns a stage's card readout into times, a finish type and course splits. Each timing routine
 * first takes the stage's first start from the context. It then fills a punch fixer from the
 * card's slots and processes it from the competitor's absolute start. Fixed fixer times are
 * seconds; they become hundredths after the first start by subtracting it and multiplying by 100.
 * Voided legs are subtracted using the same processed fixer, and course matching walks that
 * fixer's punch list.
 */
#include "core/evaluation/CardEvaluation.h"

#include "core/evaluation/SICardData.h"
#include "core/evaluation/SplitAlignment.h"

#include <algorithm>
#include <cstdint>

std::optional<int> TCardEvaluationContext::FirstStart(int aStage) const
{
    // Index 0 is never used, so stage 0, negative stages and stages past the array give none, as
    // does a stage whose slot holds no value.
    if (aStage < 1 || aStage >= int(FirstStarts.size()))
        return std::nullopt;
    return FirstStarts[std::size_t(aStage)];
}

void TCardEvaluationContext::SetFirstStart(int aStage, std::optional<int> aSeconds)
{
    if (aStage >= 1 && aStage < int(FirstStarts.size()))
        FirstStarts[std::size_t(aStage)] = aSeconds;
}

std::optional<int> GetAbsoluteStartSeconds(const Variant& aStartTime, int aFirstStart)
{
    if (aStartTime.isEmpty())
        return std::nullopt;
    // Exact integer rounding of hundredths to seconds, halves to the even neighbour.
    const std::int64_t hundredths = aStartTime.toInt64() + std::int64_t(aFirstStart) * 100;
    // Example: a start of 12350 hundredths with a first start of 36000 s gives 3612350, so seconds
    // is 36123 and rest is 50; 36123 is odd, so the result is 36124. Division truncates toward
    // zero, so a negative rest is first shifted up: -150 gives seconds -2 and rest 50, and -2 is
    // even, so it stays.
    std::int64_t seconds = hundredths / 100;
    std::int64_t rest = hundredths % 100;
    if (rest < 0) {
        rest += 100;
        --seconds;
    }
    if (rest > 50 || (rest == 50 && (seconds & 1) != 0))
        ++seconds;
    return int(seconds);
}

namespace {

bool HasFinishPunch(const TSICardData& aCardData)
{
    // Both the no-time value and -1 count as no finish punch.
    return aCardData.FinishTimeSeconds != SINoTime && aCardData.FinishTimeSeconds != -1;
}

void FillAndProcess(TPunchRecordFixer& aFixer, const TSICardData& aCardData, int aStartSeconds, int aStage,
    const TCardEvaluationContext& aContext)
{
    // Punch slots are 1-based, and the count read from the card is clamped, which keeps the loop
    // within 1..SIMaxPunches.
    const int count = std::clamp(aCardData.NumberOfPunchedControls, 0, SIMaxPunches);
    aFixer.ListOfPunches.reserve(std::size_t(count));
    for (int slot = 1; slot <= count; ++slot)
        aFixer.AddPunch(
            aCardData.PunchedControl[std::size_t(slot)], aCardData.PunchedSeconds[std::size_t(slot)], -1);
    // The raw finish is handed to the fixer before ProcessPunches runs; callers then read the
    // fixed finish from the fixer.
    aFixer.FinishControlTimeAbsolute = aCardData.FinishTimeSeconds;
    aFixer.ProcessPunches(aStartSeconds, aContext.UnsyncControls, aContext.VoidedLegs, aStage);
}

int CompetitionTimeLessVoidedLegs(int aStartTime, int aFinishTime, int aStage,
    const TPunchRecordFixer* aFixer, const TCardEvaluationContext& aContext)
{
    int time = aFinishTime - aStartTime;
    // Without a fixer no voided leg can be located, so the plain difference is returned.
    if (aFixer)
        for (const TVoidedLeg& leg : aContext.VoidedLegs)
            time -= GetVoidedLegDuration(*aFixer, leg, aStage);
    return time;
}

} // namespace

std::unique_ptr<TPunchRecordFixer> CreatePunchFixerForCard(const TSICardData& aCardData,
    const Variant& aStartTime, int aStage, const TCardEvaluationContext& aContext)
{
    if (aStartTime.isEmpty() || !HasFinishPunch(aCardData))
        return nullptr;
    // Cards of type 1 get fixer mode 1; every other type gets mode 2.
    auto fixer = std::make_unique<TPunchRecordFixer>(aCardData.CardType() == 1 ? 1 : 2);
    FillAndProcess(*fixer, aCardData, aStartTime.toInt(), aStage, aContext);
    return fixer;
}

int GetCardFinishTime(const TSICardData& aCardData, const Variant& aStartTime, int aStage,
    const TCardEvaluationContext& aContext)
{
    const std::optional<int> firstStart = aContext.FirstStart(aStage);
    if (!firstStart)
        return -1;
    const auto fixer = CreatePunchFixerForCard(aCardData, aStartTime, aStage, aContext);
    if (!fixer)
        return -1;
    // Example: a fixed finish of 39600 s with a first start of 36000 s gives (39600 - 36000) x 100
    // = 360000 hundredths.
    return (fixer->FixedFinishControlTimeAbsolute - *firstStart) * 100;
}

int GetCardStartTime(const TSICardData& aCardData, int aStage, const TCardEvaluationContext& aContext)
{
    const std::optional<int> firstStart = aContext.FirstStart(aStage);
    if (aCardData.StartTimeSeconds == SINoTime || !firstStart)
        return -1;
    int time = aCardData.StartTimeSeconds - *firstStart;
    // Type 1 cards may need up to two half-day steps, so a start punch read as far as a day before
    // the first start is wrapped forward twice; other cards get at most one whole-day step.
    if (aCardData.CardType() == 1) {
        if (time < 0)
            time += PunchClockStep12h;
        if (time < 0)
            time += PunchClockStep12h;
    } else if (time < 0) {
        time += PunchClockStep24h;
    }
    return time;
}

int GetVoidedLegDuration(const TPunchRecordFixer& aFixer, const TVoidedLeg& aVoidedLeg, int aStage)
{
    if (aVoidedLeg.Stage != aStage)
        return 0;
    const auto& punches = aFixer.ListOfPunches;
    int seconds = 0;
    // Each neighbouring pair that matches the leg adds its fixed time difference in seconds, and
    // the sum is returned in hundredths; for example, 40 at 100 s followed by 41 at 160 s gives
    // 6000.
    for (std::size_t i = 0; i + 1 < punches.size(); ++i)
        if (punches[i].Code == aVoidedLeg.FromControl && punches[i + 1].Code == aVoidedLeg.ToControl)
            seconds += punches[i + 1].FixedRelativeTime - punches[i].FixedRelativeTime;
    return seconds * 100;
}

int GetCompetitionTimeWithoutVoidedLegs(int aStartTime, int aFinishTime, int aStage,
    const TSICardData* aCardData, const TCardEvaluationContext& aContext)
{
    if (!aCardData)
        return aFinishTime - aStartTime;
    const std::optional<int> firstStart = aContext.FirstStart(aStage);
    std::unique_ptr<TPunchRecordFixer> fixer;
    // When the stage has no first start or the start is Null, the fixer stays null and only the
    // plain difference is returned.
    if (firstStart)
        if (const std::optional<int> start = GetAbsoluteStartSeconds(aStartTime, *firstStart))
            fixer = CreatePunchFixerForCard(*aCardData, *start, aStage, aContext);
    return CompetitionTimeLessVoidedLegs(aStartTime, aFinishTime, aStage, fixer.get(), aContext);
}

TCardEvaluation EvaluateCardData(const TSICardData& aCardData, const Variant& aStartTime,
    const TCourseEntries& aCourseControls, int aStage, const TCardEvaluationContext& aContext)
{
    TCardEvaluation result;
    // An empty start leaves the default NoStartTime status, with nothing else set.
    if (aStartTime.isEmpty())
        return result;
    const std::optional<int> firstStart = aContext.FirstStart(aStage);
    if (!firstStart) {
        result.Status = TCardEvaluationStatus::NoFirstStart;
        return result;
    }
    result.Status = TCardEvaluationStatus::Evaluated;
    result.MissingControls = GetMissingControlsForCard(aCardData, aCourseControls);
    // Missing controls are collected first, so a card without a finish still reports them while
    // its finish type is 3.
    if (!HasFinishPunch(aCardData)) {
        result.FinishType = 3;
        result.FinishTime = Variant::Null();
        result.CompetitionTime = Variant::Null();
        return result;
    }
    result.FinishType = result.MissingControls.isEmpty() ? 1 : 5;

    // One fixer serves the finish and the voided legs: both come from the same start.
    const int startTime = aStartTime.toInt();
    TPunchRecordFixer fixer(aCardData.CardType() == 1 ? 1 : 2);
    // The optional always holds a value here: aStartTime was checked as non-empty above, and a
    // Null start is the only case in which GetAbsoluteStartSeconds returns none.
    FillAndProcess(fixer, aCardData, *GetAbsoluteStartSeconds(aStartTime, *firstStart), aStage, aContext);
    const int finishTime = (fixer.FixedFinishControlTimeAbsolute - *firstStart) * 100;
    result.FinishTime = finishTime;
    result.CompetitionTime = CompetitionTimeLessVoidedLegs(startTime, finishTime, aStage, &fixer, aContext);
    return result;
}

TCourseMatch MatchPunchesToCourse(const TPunchRecordFixer& aFixer, const TCourseEntries& aCourse)
{
    TCourseMatch match;
    match.Records.reserve(std::size_t(aCourse.size() + 1));
    const auto& punches = aFixer.ListOfPunches;
    int matchedUpTo = -1;
    int lastTime = 0;
    bool prevFound = true;
    bool anyMissing = false;

    for (int i = 0; i < aCourse.size(); ++i) {
        int found = -1;
        // The search resumes after the last matched punch, so matching is greedy and bound to
        // order. Course 31,32,33 against punches 31,33,32 matches 31, then 32, and finds no 33
        // after 32, so 33 is marked missing.
        for (int p = matchedUpTo + 1; p < int(punches.size()); ++p) {
            if (aCourse.Lists(i, punches[std::size_t(p)].Code)) {
                found = p;
                break;
            }
        }
        if (found >= 0) {
            TPunchRecord& record = match.Records.emplace_back(punches[std::size_t(found)]);
            record.WholeControlCode = aCourse.Text(i);
            record.PrevSplitIsOK = prevFound;
            // Splits run from the last matched control, with time 0 standing for the start, so a
            // split after a missing control spans the whole gap.
            record.SplitTimeFromLastCorrectControl = record.FixedRelativeTime - lastTime;
            record.LegTime = record.SplitTimeFromLastCorrectControl;
            record.OneOfPreviousControlsMispunched = anyMissing;
            matchedUpTo = found;
            lastTime = record.FixedRelativeTime;
            prevFound = true;
        } else {
            // A missing control consumes no punch: the search position stays.
            TPunchRecord& record = match.Records.emplace_back();
            record.WholeControlCode = aCourse.Text(i);
            record.PrevSplitIsOK = prevFound;
            record.IsTimeValid = false;
            record.OneOfPreviousControlsMispunched = anyMissing;
            anyMissing = true;
            prevFound = false;
        }
    }

    TPunchRecord& finish = match.Records.emplace_back();
    finish.WholeControlCode = QStringLiteral("F");
    finish.PrevSplitIsOK = prevFound;
    finish.OneOfPreviousControlsMispunched = anyMissing;
    // The finish record carries a time only when the fixer holds a finish, and its split also runs
    // from the last matched control.
    finish.IsTimeValid = aFixer.HasFinish();
    if (finish.IsTimeValid) {
        finish.FixedRelativeTime = aFixer.FixedFinishControlTimeRelative;
        finish.SplitTimeFromLastCorrectControl = finish.FixedRelativeTime - lastTime;
        finish.LegTime = finish.SplitTimeFromLastCorrectControl;
    }
    match.CourseNumControls = aCourse.size();
    return match;
}
