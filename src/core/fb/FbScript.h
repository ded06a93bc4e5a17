#pragma once

#include <QString>
#include <functional>

class EFirebirdError;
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
    // Told of a failing statement (as written) and its error before Execute raises; for callers
    // that report the two apart.
    using TErrorHandler = std::function<void(const QString& aStatement, const EFirebirdError& aError)>;
    void SetOnError(TErrorHandler aHandler) { fOnError = std::move(aHandler); }
    const QString& SQL() const { return fScript; }
    void Execute();

private:
    TFbConnection& fConnection;
    TFbTransaction* fTransaction;
    QString fScript;
    TErrorHandler fOnError;
};
