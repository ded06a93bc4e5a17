#pragma once

#include "core/db/DBSchema.h"

#include <QString>
#include <exception>
#include <functional>

class TEditRecord;
class TFbQuery;
class TFirebirdManager;

// What a check, a save or a delete of the entries windows ends with: done, or the message to show
// as an error (empty: nothing is shown) and, for a check, the column whose editor takes the focus.
struct TEditOutcome
{
    bool Ok = false;
    QString Message;
    QString Field;

    static TEditOutcome Done() { return { true, {}, {} }; }
    static TEditOutcome Failed(QString aMessage, QString aField = {})
    {
        return { false, std::move(aMessage), std::move(aField) };
    }
    explicit operator bool() const { return Ok; }
};

// Logs "aWhere: <error text>" as a fatal error of the program log.
void LogEntriesError(const QString& aWhere, const std::exception& aError);

// The save of an edit dialog: runs aWrite (which posts the record and may write more on its
// transaction), then commits. Any error rolls everything back, keeps the record's values for
// another try, is logged, and gives the message aMessage makes of it.
TEditOutcome SaveRecord(TEditRecord& aRecord, const QString& aWhere, const std::function<void()>& aWrite,
    const std::function<QString(const std::exception&)>& aMessage);

// What a delete does with an error of the database engine other than a foreign-key violation (a
// row held by another station's change, say): it is logged, and shown as its own message or not.
enum class TEngineErrors { Hidden, Shown };

// A delete in one transaction of its own: aDelete runs the statements, which must remove a row
// (none removed: the row was already gone). A foreign-key violation gives aCantDelete; another
// error of the database engine is as aEngineErrors says; any other error gives
// STR_ERROR_DELETING_DATA.
TEditOutcome DeleteRows(const TFirebirdManager& aDatabase, const QString& aWhere, const QString& aCantDelete,
    const std::function<int(TFbQuery&)>& aDelete, TEngineErrors aEngineErrors = TEngineErrors::Hidden);

// Messages shared by several windows.
QString ErrorDeletingDataText(); // STR_ERROR_DELETING_DATA
QString CantUpdateDataText(); // STR_CANT_UPDATE_DATA
