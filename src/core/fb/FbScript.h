#pragma once

#include <QString>

class TFbConnection;
class TFbTransaction;

// Runs a DDL script (see SplitSqlScript for its syntax) statement by statement on a connection,
// committing after each one so later statements see the objects made by earlier ones. Statements
// are sent as written (no parameters). A failing statement raises EFirebirdError with the
// statement's text appended; the statements before it stay committed.
class TFbScript
{
public:
    // The transaction defaults to the connection's default transaction.
    explicit TFbScript(TFbConnection& aConnection, TFbTransaction* aTransaction = nullptr);

    void SetSQL(const QString& aScript) { fScript = aScript; }
    const QString& SQL() const { return fScript; }
    void Execute();

private:
    TFbConnection& fConnection;
    TFbTransaction* fTransaction;
    QString fScript;
};
