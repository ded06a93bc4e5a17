#pragma once

#include "entries/EditOutcome.h"

#include <QString>
#include <QStringList>

class TEditRecord;

// Courses of a stage (qrvCourse): a name, length and climb, and up to 70 control entries in
// Control1..Control70 from the first on, NULL after the last. An entry is one code ("31") or the
// codes accepted at one place ("31;131").

// Characters one control entry may hold (the width of the Control columns).
constexpr int MaxControlEntryLength = 200;

// The control dialog's check of its text.
struct TControlInputCheck
{
    enum class TVerdict {
        Accepted, // Entries hold what was typed
        Invalid, // STR_INVALID_INPUT
        AskAboutCodes, // Entries hold what was typed; CodesToAsk are codes not to be used in competition
    };
    TVerdict Verdict = TVerdict::Invalid;
    QStringList Entries;
    QString CodesToAsk; // "66, 67"
};
// With aAcceptMultipleControls false the text must be one whole number (and is accepted as it is,
// whatever the code). Otherwise blanks are ignored; only digits, "," and ";" may remain; every
// entry between commas holds codes separated by ";", each a whole number (so "31;" is invalid);
// codes that IsValidControlCode refuses are given to ask about. Empty entries (",,") are dropped.
TControlInputCheck CheckControlInput(const QString& aText, bool aAcceptMultipleControls);
// The entries of an accepted text: blanks removed, split at ",", empty entries dropped.
QStringList SplitControlEntries(const QString& aText);
QString InvalidInputText(); // STR_INVALID_INPUT
// STR_INVALID_CODE with the codes put in.
QString InvalidCodeQuestion(const QString& aCodes);

// Edits of the course dialog's list; each gives the row to focus afterwards (-1: none).
// New entries go after aSelected, or at the end when no row is selected (-1); focus: the last.
int InsertControlEntries(QStringList& aList, int aSelected, const QStringList& aEntries);
// The entry at aIndex replaced by aEntries at its place; focus: the last of them.
int ReplaceControlEntry(QStringList& aList, int aIndex, const QStringList& aEntries);
// Removes the entry at aIndex; focus: the same row position (the new last row at the end).
int DeleteControlEntry(QStringList& aList, int aIndex);

// The entries of the course: the text of every control column that is set, in order.
QStringList LoadCourseControls(const TEditRecord& aCourse);
// The course dialog's check: a course name (PLEASE_INPUT_COURSE_NAME), at most 70 entries and no
// entry over 200 characters (STR_TOO_MANY_CONTROLS, STR_CONTROL_TOO_LONG).
TEditOutcome CheckCourse(const TEditRecord& aCourse, const QStringList& aControls);
// Checks and stores the course with its entries (the positions after the last entry NULL); a new
// course goes to aStage. A database error is given with its own text; the record keeps what was
// typed.
TEditOutcome SaveCourse(TEditRecord& aCourse, const QStringList& aControls, int aStage);
