/*
 * Turns what the competitor dialog holds when OK is pressed into a saved qrvCompetitor row on a
 * TEditRecord. SaveCompetitor first asks whether a vacant place should take the vacant text as its
 * name, then SaveNamedCompetitor checks the boxes, writes them into the record, resolves changed
 * start times of stages with a result, re-reads a stored row under a lock to catch changes made
 * elsewhere, and posts, writes the custom values and commits. Every early exit after values are
 * written goes through Rollback, and Firebird errors are turned into dialog messages.
 * PrepareCompetitorRecord sets a record's defaults before the dialog edits it.
 */
#include "entries/CompetitorSave.h"

#include "core/base/Translations.h"
#include "core/base/biLogger.h"
#include "core/db/CompetitionData.h"
#include "core/db/FirebirdDBHelper.h"
#include "entries/EditOutcome.h"
#include "entries/EditRecord.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// The location prefix of every fatal-error line this save logs.
const QString SaveWhere = QStringLiteral(" TNewCompetitorForm.OKButtonClick");

using TResult = TCompetitorSaveOutcome::TResult;

// A Failed outcome; aField names the qrvCompetitor column whose box the dialog focuses, empty for
// none.
TCompetitorSaveOutcome Failed(QString aMessage, QString aField = {})
{
    return { TResult::Failed, std::move(aMessage), std::move(aField) };
}

// The column of aBase for stage aStage, as StageColumn builds it.
QString Column(const char* aBase, int aStage)
{
    return StageColumn(QString::fromLatin1(aBase), aStage);
}

// A check-box column: a box showing the stored state leaves the column as it is (so a Null stays
// Null and an unchanged edit writes nothing); otherwise it becomes 1 or 0.
void SetFlag(TEditRecord& aRecord, const QString& aColumn, bool aTicked)
{
    const Variant stored = aRecord.StoredValue(aColumn);
    const Variant current = aRecord.Value(aColumn);
    const bool currentTicked = !current.isEmpty() && current.toInt64() != 0;
    // A non-Null value whose truth already matches the box is kept as it is: current 5 with
    // aTicked true writes nothing, while current 0 with aTicked true writes 1.
    if (!current.isEmpty() && currentTicked == aTicked)
        return;
    // A Null current value defers to the stored one: stored 1 and aTicked true writes nothing; any
    // other case writes 1 or 0.
    if (current.isEmpty() && !stored.isEmpty() && (stored.toInt64() != 0) == aTicked)
        return;
    aRecord.SetValue(aColumn, Variant(aTicked ? 1 : 0));
}

// True for a non-Null, non-zero value; a finish type of Null or 0 counts as no result.
bool IsSet(const Variant& aValue)
{
    return !aValue.isEmpty() && aValue.toInt64() != 0;
}

// The dialog's fatal-error line: " TNewCompetitorForm.OKButtonClick: Error=" and the message.
void LogSaveError(const std::exception& aError)
{
    // Nothing is logged when no program logger exists.
    if (ProgramLogger)
        ProgramLogger->FatalError(SaveWhere + QStringLiteral(": Error=") + QString::fromUtf8(aError.what()));
}

void Rollback(TEditRecord& aRecord)
{
    // Errors of the rollback itself are only logged, so the outcome the caller returns stays the
    // one that led to the rollback.
    try {
        aRecord.Rollback();
    } catch (const std::exception& error) {
        LogSaveError(error);
    }
}

// The competitor that holds start number aNumber (other than aOwnID), as a line for the message;
// empty when none does.
QString StartNumberHolder(TFbQuery& aQuery, std::int64_t aNumber, const Variant& aOwnID)
{
    // Another row with the same start number; aOwnID keeps an edited competitor from matching
    // itself.
    aQuery.SetSQL(QStringLiteral(
        "select ID, FirstName, LastName from qrvCompetitor where StartNumber=:StartNumber and ID<>:ID"));
    aQuery.ParamByName(QStringLiteral("StartNumber")).SetValue(Variant(aNumber));
    aQuery.ParamByName(QStringLiteral("ID")).SetValue(aOwnID);
    aQuery.Open();
    QString line;
    // Only the first matching row is named; Field(1) and Field(2) are FirstName and LastName in
    // the select's column order.
    if (!aQuery.Eof())
        line = Tr(QStringLiteral("STR_START_NUMBER_HELD_BY"), QStringLiteral("It is used by %s."))
                   .replace(QStringLiteral("%s"),
                       CompetitorDisplayName(aQuery.Field(1).AsString(), aQuery.Field(2).AsString()));
    aQuery.Close();
    return line;
}

QString StartNumberExistsText()
{
    return Tr(QStringLiteral("STR_START_NUMBER_ALREADY_EXIST"),
        QStringLiteral("Start number is already used by another competitor."));
}

QString UniqueKeyText()
{
    return Tr(QStringLiteral("STR_UNIQUE_KEY_VIOLATION"),
        QStringLiteral("Key violation. You probably tried to use start number that is already used by "
                       "another competitor."));
}

QString LockedText()
{
    return Tr(QStringLiteral("STR_COMPETITOR_LOCKED"),
        QStringLiteral("This competitor is being saved at another station. Please try again."));
}

// %1 takes the name and %2 the comma-separated list of changes.
QString ChangedMeanwhileText(const QString& aName, const QStringList& aChanges)
{
    return Tr(QStringLiteral("STR_COMPETITOR_CHANGED_MEANWHILE"),
        QStringLiteral(
            "%1 has been changed at another station since this dialog was opened (%2). Nothing has "
            "been saved: cancel the dialog and open the competitor again."))
        .arg(aName, aChanges.join(QStringLiteral(", ")));
}

// Null shows as "-" in the list of changed columns.
QString ValueText(const Variant& aValue)
{
    return aValue.isEmpty() ? QStringLiteral("-") : aValue.toString();
}

// A lock conflict, deadlock or update conflict, all of which mean another station holds or has
// changed the row.
bool IsLockError(const EFirebirdError& aError)
{
    return aError.HasGdsCode(fbErrLockConflict) || aError.HasGdsCode(fbErrDeadlock)
        || aError.HasGdsCode(fbErrUpdateConflict);
}

} // namespace

QString CompetitorDisplayName(const QString& aFirstName, const QString& aLastName)
{
    const QString first = aFirstName.trimmed();
    const QString last = aLastName.trimmed();
    // Both names trimmed; when either is empty no space is added: " Ann " and "" give "Ann".
    return first.isEmpty() || last.isEmpty() ? first + last : first + QLatin1Char(' ') + last;
}

TCompetitorSaveContext OpenCompetitionSaveContext()
{
    TCompetitorSaveContext context;
    // A stage count outside 1..MaxStages is brought into that range; Stages stays null (the open
    // competition's) and AskStartTimeChanged stays empty.
    context.NumberOfStages = std::clamp(GetNumberOfStages(), 1, MaxStages);
    const auto settings = CurrentSettings();
    context.VacantText = settings->VacantText;
    context.InputTimeFormat = settings->InputTimeFormat;
    return context;
}

void PrepareCompetitorRecord(TEditRecord& aRecord, int aNumberOfStages)
{
    // A new competitor gets its defaults in every stage up to MaxStages, not just the
    // competition's stages.
    if (aRecord.IsNew()) {
        for (const char* column : { "IsVacant", "ChipRented", "ChipReturned", "StartFeeType" })
            aRecord.SetValue(QString::fromLatin1(column), Variant(0));
        for (int stage = 1; stage <= MaxStages; ++stage) {
            aRecord.SetValue(Column("NotClassified", stage), Variant(0));
            aRecord.SetValue(Column("IsRunning", stage), Variant(1));
        }
        return;
    }
    // Stages past the competition's count lose their chip numbers.
    for (int stage = aNumberOfStages + 1; stage <= MaxStages; ++stage)
        aRecord.SetValue(Column("ChipNumber", stage), Variant::Null());
    // Null chip flags become 0.
    for (const char* column : { "ChipRented", "ChipReturned" }) {
        if (aRecord.Value(QString::fromLatin1(column)).isEmpty())
            aRecord.SetValue(QString::fromLatin1(column), Variant(0));
    }
}

namespace {

// The save after the vacant-name question, with the names as they now are.
TCompetitorSaveOutcome SaveNamedCompetitor(
    TEditRecord& aRecord, const TCompetitorInput& aInput, const TCompetitorSaveContext& aContext)
{
    // The same range rule as OpenCompetitionSaveContext, so a context built by hand cannot index
    // Stages out of range.
    const int stages = std::clamp(aContext.NumberOfStages, 1, MaxStages);
    const auto stageInput
        = [&](int aStage) -> const TCompetitorStageInput& { return aInput.Stages[std::size_t(aStage - 1)]; };
    const QString& firstName = aInput.FirstName;
    const QString& lastName = aInput.LastName;
    // Only the first name is required; an empty last name is accepted.
    if (firstName.trimmed().isEmpty())
        return Failed(Tr(QStringLiteral("STR_PLEASE_INPUT_COMPETITOR_NAME"),
                          QStringLiteral("Please input competitor's name.")),
            QStringLiteral("FirstName"));
    if (aInput.CategoryID.isEmpty())
        return Failed(
            Tr(QStringLiteral("STR_PLEASE_INPUT_CLASS_NAME"), QStringLiteral("Please select category.")),
            QStringLiteral("CategoryID"));
    // An empty year passes as Null; text that is not an int, or a year outside 1900–2100, fails.
    const std::optional<Variant> year = ParseIntegerText(aInput.YearOfBirth);
    if (!year || (!year->isEmpty() && (year->toInt64() < 1900 || year->toInt64() > 2100)))
        return Failed(
            Tr(QStringLiteral("STR_INVALID_YEAR_OF_BIRTH"), QStringLiteral("Invalid year of birth.")),
            QStringLiteral("YearOfBirth"));
    // Every chip box of the competition's stages is checked: the column takes whole numbers only.
    for (int stage = 1; stage <= stages; ++stage) {
        if (!IsValidChipText(stageInput(stage).ChipNumber))
            return Failed(
                Tr(QStringLiteral("STR_INVALID_CHIP_NUMBER"), QStringLiteral("Invalid chip number.")),
                Column("ChipNumber", stage));
    }
    // Digits only, so "-5" or "+5" fails here although toLongLong would take them; an empty box
    // matches and becomes a Null start number.
    static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
    const QString startNumberText = aInput.StartNumber.trimmed();
    const std::optional<Variant> startNumber = ParseIntegerText(startNumberText);
    if (!digits.match(startNumberText).hasMatch() || !startNumber)
        return Failed(Tr(QStringLiteral("STR_INVALID_START_NUMBER"), QStringLiteral("Invalid start number.")),
            QStringLiteral("StartNumber"));

    // Nothing is written into the record until every check above has passed.
    aRecord.SetText(QStringLiteral("FirstName"), firstName);
    aRecord.SetText(QStringLiteral("LastName"), lastName);
    aRecord.SetValue(QStringLiteral("CategoryID"), aInput.CategoryID);
    aRecord.SetValue(QStringLiteral("ClubID"), aInput.ClubID);
    aRecord.SetValue(QStringLiteral("YearOfBirth"), *year);
    aRecord.SetValue(QStringLiteral("StartNumber"), *startNumber);
    aRecord.SetText(QStringLiteral("NationalID"), aInput.NationalID.trimmed());
    aRecord.SetText(QStringLiteral("WREID"), aInput.WREID.trimmed());
    SetFlag(aRecord, QStringLiteral("IsVacant"), aInput.IsVacant);
    SetFlag(aRecord, QStringLiteral("ChipRented"), aInput.ChipRented);
    SetFlag(aRecord, QStringLiteral("ChipReturned"), aInput.ChipReturned);
    aRecord.SetValue(QStringLiteral("CustomStartFee"), aInput.CustomStartFeeValue);
    aRecord.SetValue(QStringLiteral("EntryDate"), aInput.EntryDate);
    aRecord.SetValue(QStringLiteral("PaidAmount"), aInput.PaidAmount);
    for (int stage = 1; stage <= stages; ++stage) {
        SetFlag(aRecord, Column("IsRunning", stage), stageInput(stage).IsRunning);
        SetFlag(aRecord, Column("NotClassified", stage), stageInput(stage).NotClassified);
        // The dereference holds because every chip box of these stages passed IsValidChipText
        // above.
        aRecord.SetValue(Column("ChipNumber", stage), *ParseIntegerText(stageInput(stage).ChipNumber));
    }

    try {
        const auto query = aRecord.NewQuery();
        // An edited competitor is excluded from the start-number lookup by its own ID.
        const Variant ownID = aRecord.IsNew() ? Variant::Null() : Variant(aRecord.RecordID());
        // A Null start number is never checked for holders.
        if (!startNumber->isEmpty()) {
            const QString holder = StartNumberHolder(*query, startNumber->toInt64(), ownID);
            if (!holder.isEmpty()) {
                Rollback(aRecord);
                return Failed(
                    StartNumberExistsText() + QLatin1Char('\n') + holder, QStringLiteral("StartNumber"));
            }
        }

        // Start times and blocks, in stage order; a stage before the failing one is already set.
        for (int stage = 1; stage <= stages; ++stage) {
            // A failing stage rolls back everything written so far and focuses that stage's
            // StartTime box.
            const TStartTimeParse start = ParseStartTime(
                stageInput(stage).StartTime, aContext.InputTimeFormat, stage, aContext.Stages);
            if (!start.Ok) {
                Rollback(aRecord);
                return Failed(start.Message, Column("StartTime", stage));
            }
            aRecord.SetValue(Column("StartTime", stage), start.Value);
        }
        for (int stage = 1; stage <= stages; ++stage) {
            // A block must be empty or a positive whole number: "0" and "-2" fail.
            if (!IsValidBlockText(stageInput(stage).Block)) {
                Rollback(aRecord);
                return Failed(Tr(QStringLiteral("STR_INVALID_BLOCK"),
                                  QStringLiteral("Invalid value for block. Use positive values.")),
                    Column("StartTimeBlock", stage));
            }
            aRecord.SetValue(Column("StartTimeBlock", stage), *ParseIntegerText(stageInput(stage).Block));
        }

        // A changed start of a stage with a result: the organiser decides what happens to it. The
        // result columns start from the loaded row at every try, so a retried save asks again.
        for (int stage = 1; stage <= MaxStages; ++stage) {
            // The result columns go back to their loaded values before the comparison, so an
            // earlier try's resolved result is not kept.
            for (const char* base : { "FinishTime", "CompetitionTime", "FinishType" })
                aRecord.SetValue(Column(base, stage), aRecord.StoredValue(Column(base, stage)));
            const Variant previous = aRecord.StoredValue(Column("StartTime", stage));
            TStageResult result { aRecord.Value(Column("StartTime", stage)),
                aRecord.Value(Column("FinishTime", stage)), aRecord.Value(Column("CompetitionTime", stage)),
                aRecord.Value(Column("FinishType", stage)) };
            // Only stages whose start changed and that have a finish type set (neither Null nor 0)
            // need a decision.
            if (result.StartTime == previous || !IsSet(result.FinishType))
                continue;
            // With no question callback the new start is kept and the result is left as it is.
            std::optional<TStartTimeChange> change = TStartTimeChange::KeepNewStart;
            if (aContext.AskStartTimeChanged)
                change = aContext.AskStartTimeChanged(stage, AllowCompetitionTimeChange(result));
            // An empty answer cancels the whole save, which closes the dialog without OK.
            if (!change) {
                Rollback(aRecord);
                return { TResult::Cancelled, {}, {} };
            }
            result = ApplyStartTimeChange(result, previous, *change);
            aRecord.SetValue(Column("StartTime", stage), result.StartTime);
            aRecord.SetValue(Column("FinishTime", stage), result.FinishTime);
            aRecord.SetValue(Column("CompetitionTime", stage), result.CompetitionTime);
            aRecord.SetValue(Column("FinishType", stage), result.FinishType);
        }

        // Stages whose finish type was Null and is written as 0 here, so the locked re-read can
        // tell whether it is still Null.
        std::vector<int> nullFinishTypes;
        for (int stage = 1; stage <= MaxStages; ++stage) {
            if (aRecord.Value(Column("FinishType", stage)).isEmpty()) {
                aRecord.SetValue(Column("FinishType", stage), Variant(0));
                nullFinishTypes.push_back(stage);
            }
            // Courses and start-time types are written for all MaxStages; a stage past the
            // competition's count gets start-time type 1.
            aRecord.SetValue(Column("CourseID", stage), stageInput(stage).CourseID);
            aRecord.SetValue(Column("StartTimeType", stage),
                Variant(stage <= stages ? stageInput(stage).StartTimeType : 1));
        }
        // StartFeeType 1 marks a custom start fee, 0 the normal one.
        aRecord.SetValue(QStringLiteral("StartFeeType"), Variant(aInput.CustomStartFee ? 1 : 0));

        if (!aRecord.IsNew()) {
            // The stored row as it is now, locked until the commit: a card read meanwhile wrote a
            // result, which this save must neither overwrite nor undo.
            query->SetSQL(QStringLiteral("select * from qrvCompetitor where ID=:ID with lock"));
            query->ParamByName(QStringLiteral("ID")).SetValue(aRecord.RecordID());
            query->Open();
            // The row is gone, so the dialog closes without saving and shows CantUpdateDataText.
            if (query->Eof()) {
                query->Close();
                Rollback(aRecord);
                return { TResult::Cancelled, CantUpdateDataText(), {} };
            }
            // The columns this save changes, in the uppercase form used by ChangedColumns.
            QStringList watched = aRecord.ChangedColumns();
            // A finish type set to 0 above only replaces a Null, so it is not compared as a change
            // of its own.
            for (int stage : nullFinishTypes) {
                const QString column = Column("FinishType", stage);
                watched.removeAll(column.toUpper());
                // Only a finish type that is still Null becomes 0.
                if (!query->FieldByName(column).IsNull())
                    aRecord.SetValue(column, aRecord.StoredValue(column));
            }
            // For a stage whose start this save changes, the result columns and PunchID are
            // compared too, since a result stored meanwhile belongs to the old start.
            for (int stage = 1; stage <= MaxStages; ++stage) {
                if (aRecord.Value(Column("StartTime", stage))
                    == aRecord.StoredValue(Column("StartTime", stage)))
                    continue;
                for (const char* base : { "FinishTime", "CompetitionTime", "FinishType", "PunchID" }) {
                    const QString column = Column(base, stage).toUpper();
                    if (!watched.contains(column))
                        watched.append(column);
                }
            }
            QStringList changes;
            for (const QString& column : watched) {
                const Variant now = query->FieldByName(column).AsVariant();
                const Variant loaded = aRecord.StoredValue(column);
                // Each column whose stored value now differs from the loaded one gives a line
                // "COLUMN: loaded → now", with "-" for Null.
                if (now != loaded)
                    changes.append(
                        QStringLiteral("%1: %2 → %3").arg(column, ValueText(loaded), ValueText(now)));
            }
            const QString name
                = CompetitorDisplayName(query->FieldByName(QStringLiteral("FirstName")).AsString(),
                    query->FieldByName(QStringLiteral("LastName")).AsString());
            query->Close();
            // Any difference refuses the whole save; the message names the competitor as stored
            // now.
            if (!changes.isEmpty()) {
                Rollback(aRecord);
                return Failed(ChangedMeanwhileText(name, changes));
            }
        }

        // Post returns the competitor's ID, which the custom values are written for before the
        // single commit.
        const int id = aRecord.Post();
        WriteCustomFieldValues(*query, id, aInput.CustomValues);
        aRecord.Commit();
        return { TResult::Saved, {}, {} };
    } catch (const EFirebirdError& error) {
        LogSaveError(error);
        Rollback(aRecord);
        // A unique-key violation is reported on the StartNumber box, with the holder added when
        // the lookup finds one.
        if (error.IsUniqueViolation()) {
            QString message = UniqueKeyText();
            try {
                // Looked up in a transaction of its own, ended at once.
                const auto query = aRecord.NewQuery();
                // A failed lookup is only logged, and the message is shown without a holder line.
                if (!startNumber->isEmpty()) {
                    const QString holder = StartNumberHolder(*query, startNumber->toInt64(),
                        aRecord.IsNew() ? Variant(0) : Variant(aRecord.RecordID()));
                    if (!holder.isEmpty())
                        message += QLatin1Char('\n') + holder;
                }
            } catch (const std::exception& lookupError) {
                LogSaveError(lookupError);
            }
            // Rollback runs again once the lookup is over; its own errors are only logged.
            Rollback(aRecord);
            return Failed(message, QStringLiteral("StartNumber"));
        }
        // Lock conflicts get a retry message instead of the raw Firebird text.
        if (IsLockError(error))
            return Failed(LockedText());
        return Failed(error.Message());
    } catch (const std::exception& error) {
        LogSaveError(error);
        Rollback(aRecord);
        return Failed(QString::fromUtf8(error.what()));
    }
}

} // namespace

TCompetitorSaveOutcome SaveCompetitor(
    TEditRecord& aRecord, const TCompetitorInput& aInput, const TCompetitorSaveContext& aContext)
{
    // Vacant places carry the vacant text as their name.
    TCompetitorInput input = aInput;
    bool namedVacant = false;
    // The question is asked only when a vacant competitor's names are not exactly the vacant text
    // and an empty last name.
    if (input.IsVacant && (input.FirstName != aContext.VacantText || !input.LastName.isEmpty())) {
        const QString question = Tr(QStringLiteral("STR_COMPETITOR_IS_MARKED_VACANT_WARNING"),
            QStringLiteral(
                "Competitor is marked as Vacant, but his name is not '%s'. Do you want to change name "
                "of this competitor to '%s'?"))
                                     .replace(QStringLiteral("%s"), aContext.VacantText);
        // Both "%s" in the question are replaced with the vacant text.
        const TModalResult answer = MessageDlg(question, TMsgDlgType::mtError, TMsgDlgButtons::mbYesNoCancel);
        // Cancel fails with an empty message, so nothing is shown and the FirstName box gets
        // focus.
        if (answer == TModalResult::mrCancel)
            return Failed({}, QStringLiteral("FirstName"));
        // Yes renames the input copy; No saves the names as typed.
        if (answer == TModalResult::mrYes) {
            input.FirstName = aContext.VacantText;
            input.LastName.clear();
            namedVacant = true;
        }
    }
    // NamedVacant is set whatever the outcome, so the dialog can show the new names even after a
    // failed save.
    TCompetitorSaveOutcome outcome = SaveNamedCompetitor(aRecord, input, aContext);
    outcome.NamedVacant = namedVacant;
    return outcome;
}
