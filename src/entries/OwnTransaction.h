#pragma once

#include "entries/EditOutcome.h"

#include <QString>
#include <functional>

class TFbQuery;
class TFirebirdManager;

// Runs the statements of a save on one query with a connection and a transaction of its own and
// commits when aWrite succeeds. A failed outcome of aWrite (a row gone, say) rolls back and is
// given as it is; an error rolls back, is logged as "aWhere: <error>", and gives aErrorMessage.
// Either way nothing of the save remains.
TEditOutcome SaveInOwnTransaction(const TFirebirdManager& aDatabase, const QString& aWhere,
    const std::function<TEditOutcome(TFbQuery&)>& aWrite, const QString& aErrorMessage);

// STR_ERROR_SAVING_DATA.
QString ErrorSavingDataText();
