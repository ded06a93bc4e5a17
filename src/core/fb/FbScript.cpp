/*
 * Runs a DDL script one statement at a time on a connection. The text is split into statements
 * first, and client-only SET commands are skipped. Each remaining statement is executed as written
 * and committed at once, while a COMMIT line only commits. The first failure rolls back, is passed
 * to the error handler and is raised again with the statement appended.
 */
#include "core/fb/FbScript.h"

#include "core/fb/FbApi.h"
#include "core/fb/FbConnection.h"
#include "core/fb/FbSql.h"
#include "core/fb/FbTransaction.h"

#include <QRegularExpression>
#include <ibase.h>
#include <memory>

namespace {

// Client-side settings of the interactive tool that mean nothing to the server.
bool IsToolCommand(const QString& aStatement)
{
    static const QRegularExpression tool(
        QStringLiteral(
            R"(^SET\s+(SQL\s+DIALECT|NAMES|AUTODDL|ECHO|BAIL|LIST|STATS|PLAN|WARNINGS|COUNT|HEADING)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return tool.match(aStatement).hasMatch();
}

bool IsCommit(const QString& aStatement)
{
    static const QRegularExpression commit(
        QStringLiteral(R"(^COMMIT(\s+WORK)?$)"), QRegularExpression::CaseInsensitiveOption);
    return commit.match(aStatement).hasMatch();
}

} // namespace

TFbScript::TFbScript(TFbConnection& aConnection, TFbTransaction* aTransaction)
    : fConnection(aConnection)
    , fTransaction(aTransaction)
{
}

void TFbScript::Execute()
{
    const QStringList statements = SplitSqlScript(fScript);
    fConnection.Connect();
    fConnection.ReleaseKeptQueries();
    // A transaction made here lives only for this call; the unique_ptr frees it on return and when
    // an error is raised.
    std::unique_ptr<TFbTransaction> ownTransaction;
    TFbTransaction* transaction = fTransaction ? fTransaction : fConnection.DefaultTransaction();
    if (!transaction) {
        ownTransaction = std::make_unique<TFbTransaction>();
        ownTransaction->SetDefaultConnection(&fConnection);
        transaction = ownTransaction.get();
    }
    for (const QString& statement : statements) {
        if (IsToolCommand(statement))
            continue;
        // Each Commit ends the transaction, so it is started again before every statement.
        if (!transaction->Active())
            transaction->StartTransaction();
        if (IsCommit(statement)) {
            transaction->Commit();
            continue;
        }
        const QByteArray sql = statement.toUtf8();
        try {
            FbApi::Call([&](Firebird::ThrowStatusWrapper* status) {
                Firebird::ITransaction* handle = transaction->Handle();
                fConnection.Handle()->execute(
                    status, handle, 0, sql.constData(), SQL_DIALECT_V6, nullptr, nullptr, nullptr, nullptr);
            });
            // Committing each statement lets the next one see the objects it made, and keeps it in
            // place if a later statement fails.
            transaction->Commit();
        } catch (const EFirebirdError& e) {
            transaction->Rollback();
            if (fOnError)
                fOnError(statement, e);
            // The GDS codes of the original error are kept, so callers can still tell errors
            // apart.
            throw EFirebirdError(e.Message() + QStringLiteral("\nStatement: ") + statement, e.GdsCodes());
        }
    }
}
