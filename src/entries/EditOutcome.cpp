/*
 * Turns the saves and deletes of the entries windows into TEditOutcome values. SaveRecord wraps a
 * caller's write in the edit record's transaction, and DeleteRows runs a delete in a fresh
 * transaction of its own. Both catch every std::exception, so the dialog gets a message rather
 * than an exception. Errors go to the program log through LogEntriesError.
 */
#include "entries/EditOutcome.h"

#include "core/base/Translations.h"
#include "core/base/biLogger.h"
#include "core/db/DBSchema.h"
#include "core/db/FirebirdDBHelper.h"
#include "entries/EditRecord.h"

#include <stdexcept>

void LogEntriesError(const QString& aWhere, const std::exception& aError)
{
    // When ProgramLogger is null, the error is not logged anywhere.
    if (ProgramLogger)
        ProgramLogger->FatalError(aWhere + QStringLiteral(": ") + QString::fromUtf8(aError.what()));
}

TEditOutcome SaveRecord(TEditRecord& aRecord, const QString& aWhere, const std::function<void()>& aWrite,
    const std::function<QString(const std::exception&)>& aMessage)
{
    try {
        aWrite();
        aRecord.Commit();
        return TEditOutcome::Done();
    } catch (const std::exception& error) {
        LogEntriesError(aWhere, error);
        // The rollback has its own try, so a failure there is only logged. The caller still gets
        // the message aMessage builds from the first error, not from the rollback's.
        try {
            aRecord.Rollback();
        } catch (const std::exception& rollbackError) {
            LogEntriesError(aWhere, rollbackError);
        }
        return TEditOutcome::Failed(aMessage(error));
    }
}

TEditOutcome DeleteRows(const TFirebirdManager& aDatabase, const QString& aWhere, const QString& aCantDelete,
    const std::function<int(TFbQuery&)>& aDelete, TEngineErrors aEngineErrors)
{
    try {
        auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
        // A count of 0 means no row matched, so the transaction is returned from without being
        // committed.
        if (aDelete(*query) == 0)
            return TEditOutcome::Failed(ErrorDeletingDataText());
        query->OwnTransaction().Commit();
        return TEditOutcome::Done();
    } catch (const EFirebirdError& error) {
        // This is checked before logging: a foreign-key violation means other rows still refer to
        // this one, so it gives aCantDelete and leaves no log entry.
        if (error.IsForeignKeyViolation())
            return TEditOutcome::Failed(aCantDelete);
        LogEntriesError(aWhere, error);
        // An error of the data-access layer is always shown.
        if (error.GdsCode() == 0)
            return TEditOutcome::Failed(ErrorDeletingDataText());
        return TEditOutcome::Failed(aEngineErrors == TEngineErrors::Shown ? error.Message() : QString());
    } catch (const std::exception& error) {
        LogEntriesError(aWhere, error);
        return TEditOutcome::Failed(ErrorDeletingDataText());
    }
}

QString ErrorDeletingDataText()
{
    return Tr(QStringLiteral("STR_ERROR_DELETING_DATA"),
        QStringLiteral("Error deleting data. Probably this record has already been deleted by another user. "
                       "Please refresh data."));
}

QString CantUpdateDataText()
{
    return Tr(QStringLiteral("STR_CANT_UPDATE_DATA"),
        QStringLiteral("Error savinig data. Probably this record has already been deleted by another user. "
                       "Please refresh data."));
}
