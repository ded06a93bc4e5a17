/*
 * Wraps one save in a transaction that either commits whole or is rolled back, and turns thrown
 * errors into a failed outcome carrying the caller's message.
 */
#include "entries/OwnTransaction.h"

#include "core/base/Translations.h"
#include "core/db/FirebirdDBHelper.h"

TEditOutcome SaveInOwnTransaction(const TFirebirdManager& aDatabase, const QString& aWhere,
    const std::function<TEditOutcome(TFbQuery&)>& aWrite, const QString& aErrorMessage)
{
    std::unique_ptr<TIBCQueryWithTransaction> query;
    // Creating the query sits inside the try, so a failed connection is logged and reported like
    // any other error; query is then null and there is nothing to roll back.
    try {
        query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
        TEditOutcome outcome = aWrite(*query);
        if (outcome)
            query->OwnTransaction().Commit();
        else
            query->OwnTransaction().Rollback();
        return outcome;
    } catch (const std::exception& error) {
        LogEntriesError(aWhere, error);
        if (query) {
            // A failed rollback is logged too, and the caller still gets aErrorMessage, not the
            // rollback's error.
            try {
                query->OwnTransaction().Rollback();
            } catch (const std::exception& rollbackError) {
                LogEntriesError(aWhere, rollbackError);
            }
        }
        return TEditOutcome::Failed(aErrorMessage);
    }
}

QString ErrorSavingDataText()
{
    return Tr(QStringLiteral("STR_ERROR_SAVING_DATA"),
        QStringLiteral("Error saving data. Probably this record has already been deleted by another user. "
                       "Please refresh data."));
}
