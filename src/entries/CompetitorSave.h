#pragma once

#include "core/base/Globals.h"
#include "core/base/Variant.h"
#include "core/db/DBSchema.h"
#include "entries/CompetitorCustomValues.h"
#include "entries/CompetitorStageRows.h"

#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class TCompetitionStages;
class TEditRecord;

// What the competitor dialog holds when OK is pressed: the boxes as typed, the choices as made.
struct TCompetitorStageInput
{
    bool IsRunning = true;
    bool NotClassified = false;
    QString StartTime;
    QString ChipNumber;
    int StartTimeType = 1;
    QString Block;
    // The course box of the stage (its CourseID is Null for nothing or the empty item).
    Variant CourseID = Variant::Null();
};

struct TCompetitorInput
{
    QString FirstName;
    QString LastName;
    Variant CategoryID = Variant::Null();
    Variant ClubID = Variant::Null();
    QString YearOfBirth;
    QString StartNumber;
    QString NationalID;
    QString WREID;
    bool IsVacant = false;
    bool ChipRented = false;
    bool ChipReturned = false;
    std::array<TCompetitorStageInput, MaxStages> Stages;
    bool CustomStartFee = false;
    Variant CustomStartFeeValue = Variant::Null();
    Variant EntryDate = Variant::Null();
    Variant PaidAmount = Variant::Null();
    std::vector<TCustomFieldValue> CustomValues;
};

// What the save needs besides the input: the competition's stages and the settings' texts, and the
// start-time-changed question (nothing: cancelled).
struct TCompetitorSaveContext
{
    int NumberOfStages = 1;
    QString VacantText;
    TStartTimeDisplayFormat InputTimeFormat = stdfAbsoluteHHMMSS;
    const TCompetitionStages* Stages = nullptr; // null: the open competition's
    std::function<std::optional<TStartTimeChange>(int aStage, bool aAllowTimeChange)> AskStartTimeChanged;
};
// The open competition's stages and the current settings; the question is left to the caller.
TCompetitorSaveContext OpenCompetitionSaveContext();

// How a save ended. Saved: stored and committed (the dialog closes with OK). Failed: nothing stored,
// the message shown (when not empty), the box of Field (a qrvCompetitor column) focused on the Basic
// page, and the dialog stays open with everything typed. Cancelled: nothing stored and the dialog
// closes without OK (the start-time question was cancelled, or the competitor is gone).
struct TCompetitorSaveOutcome
{
    enum class TResult { Saved, Failed, Cancelled };
    TResult Result = TResult::Failed;
    QString Message;
    QString Field;
    // Yes to the vacant-name question: the names are now the vacant text and an empty last name,
    // however the save ended, and the dialog shows them (so a second OK does not ask again).
    bool NamedVacant = false;

    bool Saved() const { return Result == TResult::Saved; }
};

// A competitor on the dialog's record: a new one gets its defaults (not vacant, no chip rented or
// returned, normal start fee, classified and running in every stage); an edited one has its chip
// numbers beyond the competition's stages cleared and a Null ChipRented or ChipReturned set to 0.
void PrepareCompetitorRecord(TEditRecord& aRecord, int aNumberOfStages);

// The save of the competitor dialog, on the record's own transaction: checks the input in the
// dialog's order, writes it into the record, asks about changed start times of stages that have a
// result, re-reads the stored row with a lock and refuses the save when another station changed a
// column this save writes (or the result of a stage whose start changed), then writes the row (its
// changed columns only) and the custom-field values and commits. Any failure rolls everything
// back; a new competitor stays new.
TCompetitorSaveOutcome SaveCompetitor(
    TEditRecord& aRecord, const TCompetitorInput& aInput, const TCompetitorSaveContext& aContext);

// "First Last" of a competitor row, for messages.
QString CompetitorDisplayName(const QString& aFirstName, const QString& aLastName);
