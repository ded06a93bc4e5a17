#pragma once

#include "core/base/Variant.h"
#include "core/evaluation/CourseEntries.h"
#include "core/evaluation/PunchRecordFixer.h"

#include <QString>
#include <span>
#include <vector>

class TSICardData;

// One line of a card shown against its course: a course control with its punch, a course control
// without a punch (PunchRecord null), or a punch on no course control (CourseCode empty).
struct TControlPreparedForDisplay
{
    const TPunchRecord* PunchRecord = nullptr; // into the fixer's list, not owned
    QString CourseCode;
};

// Pairs the fixer's punches with the course entries, line by line, in course order; punches left
// after the last entry follow as lines of their own. The lines point into aFixer's list: keep the
// fixer alive and unchanged while they are used.
std::vector<TControlPreparedForDisplay> AlignPunchesWithCourse(
    const TPunchRecordFixer& aFixer, const TCourseEntries& aCourseEntries);

// An entry at aFromIndex or later lists aCode.
bool CodeOccursInCourseFrom(const TCourseEntries& aCourseEntries, int aFromIndex, int aCode);
// A punch at aFromIndex or later has a code that entry aEntryIndex lists.
bool PunchMatchesEntryFrom(
    const TPunchRecordFixer& aFixer, int aFromIndex, const TCourseEntries& aCourseEntries, int aEntryIndex);

// The course entries that the punches lack, in course order and as written in the course, joined by
// ", "; empty when none is missing. Each entry is looked for among the punches after the one that
// matched the previous found entry; a missing entry consumes no punch.
QString GetMissingControlsText(std::span<const int> aPunchCodes, const TCourseEntries& aCourseEntries);
// The same for a card read from a station: its punched codes in card order.
QString GetMissingControlsForCard(const TSICardData& aCardData, const TCourseEntries& aCourseEntries);

// A stage's finish type in the coding of the common orienteering event software: 0 and 1 (and no
// result at all) give 0, 2 gives 4, 4 gives 1, 5 gives 3, anything else (3, did not finish) 2.
int GetSportSoftwareCompatibleFinishType(const Variant& aFinishType);
// The same for a competitor's stage (any competitor class with GetFinishType (stage)).
template <class Competitor>
requires requires(const Competitor& aCompetitor)
{
    aCompetitor.GetFinishType(1);
}
int GetSportSoftwareCompatibleFinishType(const Competitor& aCompetitor, int aStage)
{
    return GetSportSoftwareCompatibleFinishType(Variant(aCompetitor.GetFinishType(aStage)));
}
