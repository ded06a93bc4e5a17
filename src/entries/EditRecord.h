#pragma once

#include "core/base/Variant.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

class TFbQuery;
class TFirebirdManager;
class TIBCQueryWithTransaction;

// The row an edit dialog works on: one row of a table, new or loaded by its ID, held as values that
// the dialog reads and sets. Post writes it in the record's own transaction, on a connection of
// its own: a new row as "insert … returning ID", an edited row as an update of the columns that
// were changed (an unchanged edit writes nothing). The save may write more in the same
// transaction (NewQuery) and then commits or rolls back everything together.
//
// A failed save leaves every value as the dialog set it: after Rollback a new row is still new
// (a second OK inserts it once), and an edited row still has its changes pending.
//
// Typical save:
//   TEditRecord club(database, "qrvClub", OpenTypeEdit, id);   // loads the row
//   club.SetValue("LongName", text);                             // from the editors
//   try { club.Post(); /* more statements on club.NewQuery() */ club.Commit(); }
//   catch (...) { club.Rollback(); /* report; the dialog stays open */ }
//   club.RecordID();                                            // the row's ID once committed
//
// Column names are the table's own (case-insensitive); a name the table does not have raises
// std::invalid_argument, so no text but a real column name ever reaches the SQL.
class TEditRecord
{
public:
    // OpenType of the edit dialogs.
    static constexpr int OpenTypeNew = 0;
    static constexpr int OpenTypeEdit = 1;

    // Reads the table's columns and, for OpenTypeEdit, the row aRecordID. Raises EFirebirdError
    // when the table does not exist or the row is gone (deleted by another user).
    TEditRecord(
        const TFirebirdManager& aDatabase, const QString& aTableName, int aOpenType, int aRecordID = 0);
    ~TEditRecord();
    TEditRecord(const TEditRecord&) = delete;
    TEditRecord& operator=(const TEditRecord&) = delete;

    const QString& TableName() const { return fTableName; }
    // OpenTypeNew until the new row was committed, then OpenTypeEdit.
    int OpenType() const { return fOpenType; }
    bool IsNew() const { return fOpenType == OpenTypeNew; }
    // The row's ID: given for an edit, the generated one once a new row was committed; 0 before.
    int RecordID() const { return fRecordID; }

    // The table's columns in their order, upper case as the database names them.
    const QStringList& ColumnNames() const { return fColumns; }
    bool HasColumn(const QString& aColumn) const;
    // The current value (Null for a column of a new row that was not set).
    Variant Value(const QString& aColumn) const;
    // A text column's value; empty for Null.
    QString Text(const QString& aColumn) const;
    void SetValue(const QString& aColumn, const Variant& aValue);
    // Sets a text column: an empty text stores NULL, as an emptied editor does.
    void SetText(const QString& aColumn, const QString& aText);
    // The most characters a text column takes (an editor's maximum length); 0 for other columns.
    int MaxLength(const QString& aColumn) const;

    // The value as loaded (or last committed), against which ChangedColumns compares.
    Variant StoredValue(const QString& aColumn) const;
    // Takes aValue as the stored value and the current one, for a change the dialog itself has
    // already written elsewhere (it is then neither written again nor seen as a change).
    void AcceptStoredValue(const QString& aColumn, const Variant& aValue);

    // Columns whose value differs from the stored row's (for a new row: every column set).
    QStringList ChangedColumns() const;
    bool IsChanged() const { return !ChangedColumns().isEmpty(); }

    // Writes the row in the record's transaction (started when needed) and gives its ID; nothing is
    // committed. An edit whose row another user deleted raises EFirebirdError (no gds code).
    int Post();
    // A query on the record's transaction, for the other statements of the save.
    std::unique_ptr<TFbQuery> NewQuery() const;
    // Commits; the record then stands for the stored row (its ID, nothing changed).
    void Commit();
    // Rolls the transaction back; the values stay as set, the row as it was before Post.
    void Rollback();

private:
    struct TColumn
    {
        QString Name;
        int MaxLength = 0;
        Variant Stored;
        Variant Current;
    };
    const TColumn& ColumnOf(const QString& aColumn) const;
    TColumn& ColumnOf(const QString& aColumn);

    const TFirebirdManager& fDatabase;
    QString fTableName;
    int fOpenType;
    int fRecordID;
    int fPostedID = 0; // the inserted row's ID until it is committed
    QStringList fColumns;
    std::vector<TColumn> fValues;
    QHash<QString, int> fIndex; // upper-case name -> fValues
    std::unique_ptr<TIBCQueryWithTransaction> fQuery;
};
