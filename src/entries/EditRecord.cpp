/*
 * Holds one table row for an edit dialog as a stored and a current value per column, with the
 * columns read from Firebird's system tables so every column name used in SQL comes from the
 * schema. The constructor loads that metadata and, for an edit, the row, then commits so nothing
 * stays held. Post builds an insert or an update from ChangedColumns, NewQuery adds statements on
 * the same transaction, and Commit or Rollback ends it. Commit folds current values into stored
 * ones and turns a new record into an edited one; Rollback leaves the values as set so the dialog
 * can try again.
 */
#include "entries/EditRecord.h"

#include "core/db/FirebirdDBHelper.h"

#include <QRegularExpression>
#include <stdexcept>

namespace {

// Firebird's field types of text columns (RDB$FIELDS.RDB$FIELD_TYPE): CHAR and VARCHAR.
constexpr int FieldTypeChar = 14;
constexpr int FieldTypeVarchar = 37;

} // namespace

// Any open type other than OpenTypeEdit counts as new. A new record ignores aRecordID, so RecordID
// stays 0 until its insert is committed.
TEditRecord::TEditRecord(
    const TFirebirdManager& aDatabase, const QString& aTableName, int aOpenType, int aRecordID)
    : fDatabase(aDatabase)
    , fTableName(aTableName.toUpper())
    , fOpenType(aOpenType == OpenTypeEdit ? OpenTypeEdit : OpenTypeNew)
    , fRecordID(aOpenType == OpenTypeEdit ? aRecordID : 0)
{
    // The table name becomes SQL text: only a plain identifier is taken.
    static const QRegularExpression identifier(QStringLiteral("^[A-Z_][A-Z0-9_$]*$"));
    // The name is upper-cased first, so "qrvClub" becomes "QRVCLUB". That form matches both this
    // pattern and RDB$RELATION_NAME.
    if (!identifier.match(fTableName).hasMatch())
        throw std::invalid_argument("not a table name: " + aTableName.toStdString());

    fQuery = TIBCQueryWithTransaction::CreateWithTransaction(false, fDatabase.DBName(), fDatabase);
    TFbQuery& query = *fQuery;
    // trim is needed because system-table names are blank-padded CHAR values. Without it, "ID"
    // would come back with trailing spaces and no lookup by name would match.
    query.SetSQL(QStringLiteral(
        "select trim(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, f.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS "
        "rf "
        "join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE where rf.RDB$RELATION_NAME = :TableName "
        "order by rf.RDB$FIELD_POSITION"));
    query.ParamByName(QStringLiteral("TableName")).SetValue(fTableName);
    for (query.Open(); !query.Eof(); query.Next()) {
        TColumn column;
        column.Name = query.Field(0).AsString();
        const int type = query.Field(1).AsInteger();
        // Only CHAR and VARCHAR get a length. Every other type keeps MaxLength 0.
        if (type == FieldTypeChar || type == FieldTypeVarchar)
            column.MaxLength = query.Field(2).AsInteger();
        column.Stored = Variant::Null();
        column.Current = Variant::Null();
        fIndex.insert(column.Name.toUpper(), int(fValues.size()));
        fColumns.append(column.Name);
        fValues.push_back(std::move(column));
    }
    query.Close();
    // No rows from RDB$RELATION_FIELDS means the table name matched nothing.
    if (fValues.empty())
        throw EFirebirdError(QStringLiteral("Table %1 does not exist.").arg(fTableName));

    if (fOpenType == OpenTypeEdit) {
        // fTableName has passed the identifier check, so only a plain name is formatted into the
        // SQL; the ID goes in as a parameter.
        query.SetSQL(QStringLiteral("select * from %1 where ID=:ID").arg(fTableName));
        query.ParamByName(QStringLiteral("ID")).SetValue(fRecordID);
        query.Open();
        if (query.Eof())
            throw EFirebirdError(QStringLiteral("The record has been deleted by another user."));
        for (int i = 0; i < query.FieldCount(); ++i) {
            // Result columns are matched by name, not by position; a result column with no entry
            // in fIndex is skipped.
            const auto found = fIndex.constFind(query.Field(i).Name().toUpper());
            if (found == fIndex.constEnd())
                continue;
            TColumn& column = fValues[std::size_t(*found)];
            column.Stored = query.Field(i).AsVariant();
            // A loaded value becomes both stored and current, so ChangedColumns is empty until the
            // dialog sets something.
            column.Current = column.Stored;
        }
        query.Close();
    }
    // Nothing is held while the dialog is open: Post starts a new transaction.
    fQuery->OwnTransaction().Commit();
}

TEditRecord::~TEditRecord() = default;

const TEditRecord::TColumn& TEditRecord::ColumnOf(const QString& aColumn) const
{
    const auto found = fIndex.constFind(aColumn.toUpper());
    if (found == fIndex.constEnd())
        throw std::invalid_argument(
            "table " + fTableName.toStdString() + " has no column " + aColumn.toStdString());
    return fValues[std::size_t(*found)];
}

TEditRecord::TColumn& TEditRecord::ColumnOf(const QString& aColumn)
{
    // The non-const overload reuses the const lookup. The cast only removes the const that
    // std::as_const added to this non-const object.
    return const_cast<TColumn&>(std::as_const(*this).ColumnOf(aColumn));
}

bool TEditRecord::HasColumn(const QString& aColumn) const
{
    return fIndex.contains(aColumn.toUpper());
}

Variant TEditRecord::Value(const QString& aColumn) const
{
    return ColumnOf(aColumn).Current;
}

QString TEditRecord::Text(const QString& aColumn) const
{
    return ColumnOf(aColumn).Current.toString();
}

void TEditRecord::SetValue(const QString& aColumn, const Variant& aValue)
{
    // Empty values are normalised to Null, so setting an empty value on a Null column does not
    // count as a change.
    ColumnOf(aColumn).Current = aValue.isEmpty() ? Variant::Null() : aValue;
}

void TEditRecord::SetText(const QString& aColumn, const QString& aText)
{
    SetValue(aColumn, aText.isEmpty() ? Variant::Null() : Variant(aText));
}

int TEditRecord::MaxLength(const QString& aColumn) const
{
    return ColumnOf(aColumn).MaxLength;
}

Variant TEditRecord::StoredValue(const QString& aColumn) const
{
    return ColumnOf(aColumn).Stored;
}

void TEditRecord::AcceptStoredValue(const QString& aColumn, const Variant& aValue)
{
    TColumn& column = ColumnOf(aColumn);
    // This is the same normalisation as in SetValue, so the accepted value compares equal to what
    // the dialog later sets.
    column.Stored = aValue.isEmpty() ? Variant::Null() : aValue;
    column.Current = column.Stored;
}

QStringList TEditRecord::ChangedColumns() const
{
    QStringList changed;
    for (const TColumn& column : fValues) {
        // ID is never written: the insert takes it from "returning ID", and an update names it in
        // its where clause. Commit fills it in separately.
        if (column.Name == QLatin1String("ID"))
            continue;
        if (column.Current != column.Stored)
            changed.append(column.Name);
    }
    return changed;
}

int TEditRecord::Post()
{
    const QStringList changed = ChangedColumns();
    TFbQuery& query = *fQuery;
    QStringList parameters;
    // Parameter i is always ":P<i+1>" and carries changed[i]. Example: with LONGNAME and SHORTNAME
    // changed, the statement is "update QRVCLUB set LONGNAME=:P1,SHORTNAME=:P2 where
    // ID=:RecordID".
    for (int i = 0; i < changed.size(); ++i)
        parameters.append(QStringLiteral(":P%1").arg(i + 1));
    if (IsNew()) {
        // A new row with nothing set is still inserted, with the table's defaults, so that it
        // receives an ID.
        query.SetSQL(changed.isEmpty()
                ? QStringLiteral("insert into %1 default values returning ID").arg(fTableName)
                : QStringLiteral("insert into %1 (%2) values (%3) returning ID")
                      .arg(fTableName, changed.join(QLatin1Char(',')), parameters.join(QLatin1Char(','))));
    } else {
        // An unchanged edit runs no statement; Commit later skips the transaction if it is not
        // active.
        if (changed.isEmpty())
            return fRecordID;
        QStringList assignments;
        for (int i = 0; i < changed.size(); ++i)
            assignments.append(changed[i] + QLatin1Char('=') + parameters[i]);
        query.SetSQL(QStringLiteral("update %1 set %2 where ID=:RecordID")
                         .arg(fTableName, assignments.join(QLatin1Char(','))));
        query.ParamByName(QStringLiteral("RecordID")).SetValue(fRecordID);
    }
    // mid(1) drops the colon, because ParamByName takes "P1" and not ":P1".
    for (int i = 0; i < changed.size(); ++i)
        query.ParamByName(parameters[i].mid(1)).SetValue(ColumnOf(changed[i]).Current);
    query.ExecSQL();
    if (IsNew()) {
        // The new ID is kept only in fPostedID until Commit. Rollback clears it, so the record
        // stays new and a second Post inserts the row once more.
        fPostedID = query.ParamByName(QStringLiteral("RET_ID")).AsInteger();
        return fPostedID;
    }
    // An update that matches no rows means another user deleted the row after it was loaded.
    if (query.RowsAffected() == 0)
        throw EFirebirdError(QStringLiteral("The record has been deleted by another user."));
    return fRecordID;
}

std::unique_ptr<TFbQuery> TEditRecord::NewQuery() const
{
    return fDatabase.GetFirebirdQueryObject(fQuery->OwnTransaction());
}

void TEditRecord::Commit()
{
    TFbTransaction& transaction = fQuery->OwnTransaction();
    // An unchanged edit may never have started the transaction, because the constructor committed
    // and Post returned early.
    if (transaction.Active())
        transaction.Commit();
    // fPostedID is nonzero only after an insert in this transaction, so a new record committed
    // without Post stays new.
    if (IsNew() && fPostedID != 0) {
        fRecordID = fPostedID;
        fOpenType = OpenTypeEdit;
    }
    fPostedID = 0;
    // After the commit, the current values are what the database holds, so they become the stored
    // baseline and ChangedColumns becomes empty.
    for (TColumn& column : fValues)
        column.Stored = column.Current;
    // The ID column took no part in the insert, so its value is taken from fRecordID here. Without
    // this, Value("ID") would stay Null for a freshly inserted row.
    if (HasColumn(QStringLiteral("ID")) && fRecordID != 0) {
        TColumn& id = ColumnOf(QStringLiteral("ID"));
        id.Stored = Variant(fRecordID);
        id.Current = id.Stored;
    }
}

void TEditRecord::Rollback()
{
    // fPostedID is cleared first, so the record stays new even if the rollback itself throws.
    fPostedID = 0;
    TFbTransaction& transaction = fQuery->OwnTransaction();
    if (transaction.Active())
        transaction.Rollback();
}
