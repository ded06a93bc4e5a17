#pragma once

#include "core/base/Variant.h"
#include "core/fb/FbSql.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Firebird {
class IStatement;
class IResultSet;
class IMessageMetadata;
}

class TFbConnection;
class TFbTransaction;
class TFbQuery;

// A value bound to a ":Name" parameter (or, after executing a statement with a RETURNING clause,
// a returned value named "RET_" + column). Unassigned and Null are both sent as NULL,
// as is an invalid date-time (what AsDateTime gives for NULL, so a NULL read and written back stays NULL).
class TFbParam
{
public:
    explicit TFbParam(QString aName)
        : fName(std::move(aName))
    {
    }

    const QString& Name() const { return fName; }
    const Variant& Value() const { return fValue; }
    void SetValue(const Variant& aValue) { fValue = aValue; }
    void SetBoolean(bool aValue) { fValue = Variant(aValue ? 1 : 0); }
    void Clear() { fValue = Variant::Null(); }
    bool IsNull() const { return fValue.isEmpty(); }

    // Typed reads: NULL gives an empty text, 0 or an invalid date-time.
    QString AsString() const { return fValue.toString(); }
    int AsInteger() const { return IsNull() ? 0 : fValue.toInt(); }
    std::int64_t AsLargeInt() const { return IsNull() ? 0 : fValue.toInt64(); }
    double AsFloat() const { return IsNull() ? 0.0 : fValue.toDouble(); }
    QDateTime AsDateTime() const { return IsNull() ? QDateTime() : fValue.toDateTime(); }

private:
    QString fName;
    Variant fValue;
};

// One column of the current row of an open query; valid until the query moves or closes.
class TFbField
{
public:
    TFbField(const TFbQuery& aQuery, int aIndex)
        : fQuery(&aQuery)
        , fIndex(aIndex)
    {
    }

    QString Name() const;
    int Index() const { return fIndex; }
    bool IsNull() const;
    // NULL gives a Null Variant. Text (CHAR padding trimmed, text BLOBs included), integers (a scale
    // gives a float), floats, date-times (DATE at midnight; TIME on 1899-12-30) and booleans (0/1).
    Variant AsVariant() const;
    // Typed reads: NULL gives an empty text, 0, false or an invalid date-time.
    QString AsString() const;
    int AsInteger() const;
    std::int64_t AsLargeInt() const;
    double AsFloat() const;
    QDateTime AsDateTime() const;
    bool AsBoolean() const;

private:
    const TFbQuery* fQuery;
    int fIndex;
};

// An SQL statement with named parameters on a connection and a transaction (the connection's
// default transaction unless one is given).
//
// Setting the same SQL text again keeps the prepared statement and the parameter values, so a
// statement executed many times on one query is prepared once. A new text frees the old statement
// (a prepared statement holds its tables, which schema changes would otherwise wait for). ExecSQL runs any
// statement (a select is opened); Open runs a select and stands on its first row. With auto-commit on, a
// statement that is not a select commits (retaining) the query's transaction, whatever else is pending on it.
// The transaction is started when it is not active.
class TFbQuery
{
public:
    TFbQuery();
    virtual ~TFbQuery();
    TFbQuery(const TFbQuery&) = delete;
    TFbQuery& operator=(const TFbQuery&) = delete;

    // Neither is owned; both keep track of this query until either is freed.
    void SetConnection(TFbConnection* aConnection);
    TFbConnection* Connection() const { return fConnection; }
    void SetTransaction(TFbTransaction* aTransaction);
    // The given transaction, else the connection's default transaction (may be null).
    TFbTransaction* Transaction() const;

    void SetAutoCommit(bool aAutoCommit) { fAutoCommit = aAutoCommit; }
    bool AutoCommit() const { return fAutoCommit; }
    // Off: ":" is sent unchanged (PSQL bodies with :variables); no parameters.
    void SetParamCheck(bool aParamCheck) { fParamCheck = aParamCheck; }

    // A new text closes the query and replaces the parameters (values of names kept are kept).
    void SetSQL(const QString& aSql);
    const QString& SQL() const { return fSql; }
    // Closes the query, clears the SQL text and removes every parameter.
    void Clear();

    int ParamCount() const { return int(fParams.size()); }
    TFbParam& Param(int aIndex) { return fParams.at(aIndex); }
    // Case-insensitive; raises EFirebirdError for an unknown name.
    TFbParam& ParamByName(const QString& aName);
    TFbParam* FindParam(const QString& aName);

    void Prepare();
    void ExecSQL();
    void Open();
    void Close();
    bool Active() const { return fCursor != nullptr || fRowValid; }
    bool Eof() const { return !fRowValid; }
    // Raises EFirebirdError when a commit or rollback of the transaction (or a disconnect) closed
    // the cursor while the query stood on a row, as do field reads then: a loop over rows never
    // ends early without a word.
    void Next();
    // Rows inserted, updated or deleted by the last ExecSQL.
    int RowsAffected() const { return fRowsAffected; }

    int FieldCount() const { return int(fColumns.size()); }
    TFbField Field(int aIndex) const;
    // Case-insensitive; raises EFirebirdError for a column the statement does not return.
    TFbField FieldByName(const QString& aName) const;
    // -1 when the statement returns no such column.
    int FieldIndex(const QString& aName) const;

private:
    friend class TFbConnection;
    friend class TFbTransaction;
    friend class TFbField;
    struct Column
    {
        QString Name; // alias as the statement returns it
        unsigned Type = 0; // SQL_ type without the nullable bit
        int SubType = 0;
        int Scale = 0;
        unsigned Length = 0;
        unsigned Offset = 0;
        unsigned NullOffset = 0;
        unsigned CharSet = 0;
    };

    void EnsureReady();
    void BuildInput();
    void Fetch();
    void ReleaseStatement();
    void ReleaseCursor();
    void LoseCursor();
    void CheckCursorNotLost() const;
    void ConnectionGone();
    void TransactionGone(TFbTransaction* aTransaction);
    void Unlink(TFbTransaction* aTransaction);
    void Execute(bool aOpen);
    void DescribeColumns();
    Variant ColumnValue(int aIndex) const;
    bool ColumnIsNull(int aIndex) const;
    // A NULL (as 0) or a whole number of an integer column without scale; false for other columns.
    bool ColumnWholeNumber(int aIndex, std::int64_t& aValue) const;
    void StoreReturnedValues();

    TFbConnection* fConnection = nullptr;
    TFbTransaction* fTransaction = nullptr;
    bool fAutoCommit = false;
    bool fParamCheck = true;

    QString fSql;
    TFbParsedSql fParsed;
    std::string fSqlUtf8;
    std::vector<TFbParam> fParams;
    int fReturnedParamsFrom = -1; // RET_ parameters are appended after the statement's own ones

    Firebird::IStatement* fStatement = nullptr;
    Firebird::IResultSet* fCursor = nullptr;
    TFbTransaction* fCursorTransaction = nullptr;
    bool fHasCursor = false;
    bool fIsDdl = false;
    Firebird::IMessageMetadata* fDescribedIn = nullptr;
    Firebird::IMessageMetadata* fInMeta = nullptr;
    std::vector<unsigned> fInOffsets;
    std::vector<unsigned> fInNullOffsets;
    Firebird::IMessageMetadata* fOutMeta = nullptr;
    std::vector<unsigned char> fInBuffer;
    std::vector<unsigned char> fOutBuffer;
    std::vector<Column> fColumns;
    QHash<QString, int> fColumnLookup; // names as callers spell them -> column
    QHash<QString, int> fParamLookup; // names as callers spell them -> parameter
    std::vector<std::uint64_t> fInSignature;
    bool fRowValid = false;
    bool fCursorLost = false; // closed under a caller that stood on a row: reading on raises
    int fRowsAffected = 0;
};
