/*
 * TFbConnection owns one Firebird attachment. It keeps lists of the queries and transactions that
 * use it, plus a small cache of prepared queries. Attach builds the parameter block, then creates
 * or attaches. Disconnect and DropDatabase empty the cache, tell each dependent that the
 * connection is gone, and then detach or drop. The destructor clears the back-pointer of any
 * dependent still listed. The two free functions control the client's own shutdown at program end
 * and on signals.
 */
#include "core/fb/FbConnection.h"

#include "core/fb/FbApi.h"
#include "core/fb/FbQuery.h"
#include "core/fb/FbTransaction.h"

#include <algorithm>
#include <ibase.h>
#include <mutex>

namespace {

// Asked by the client before it shuts down: any answer but 0 keeps it from doing so.
int DeclineShutdownForSignal(const int aReason, const int, void*)
{
    // Only a signal reason is refused; any other reason lets the shutdown go ahead.
    return aReason == fb_shutrsn_signal ? 1 : 0;
}

} // namespace

TFbConnection::TFbConnection() = default;

TFbConnection::~TFbConnection()
{
    // The cached queries are freed first, while the attachment still exists.
    ReleaseKeptQueries();
    try {
        Disconnect();
    } catch (...) {
        // Disconnect releases the handle even when detaching fails; nothing more to do.
    }
    // Dependents are only told in Disconnect when an attachment exists, so any still listed lose
    // their back-pointer here.
    for (TFbQuery* query : fQueries)
        query->fConnection = nullptr;
    for (TFbTransaction* transaction : fTransactions)
        transaction->fConnection = nullptr;
}

void TFbConnection::CheckThread() const
{
    // A default id means the connection is unbound, and every thread passes.
    if (fOwnerThread != std::thread::id() && fOwnerThread != std::this_thread::get_id())
        throw EFirebirdError(
            QStringLiteral("The shared connection to %1 belongs to the thread that opened it and "
                           "cannot be used from another thread; take a pooled query there.")
                .arg(fDatabase));
}

void TFbConnection::Connect()
{
    CheckThread();
    // Calling Connect again on an open connection does nothing.
    if (!Connected())
        Attach(false, {});
}

void TFbConnection::CreateDatabase(const TFbCreateOptions& aOptions)
{
    if (Connected())
        throw EFirebirdError(QStringLiteral("Cannot create a database on a connected connection."));
    Attach(true, aOptions);
}

void TFbConnection::Attach(bool aCreate, const TFbCreateOptions& aOptions)
{
    if (fDatabase.isEmpty())
        throw EFirebirdError(QStringLiteral("No database name set for the connection."));
    // Converted outside the lambda so the byte arrays outlive every buffer handed to the client.
    const QByteArray database = fDatabase.toUtf8();
    const QByteArray user = fUserName.toUtf8();
    const QByteArray password = fPassword.toUtf8();
    const QByteArray charSet = fCharSet.toUtf8();

    fAttachment = FbApi::Call([&](Firebird::ThrowStatusWrapper* status) {
        std::unique_ptr<Firebird::IXpbBuilder, FbApi::TDisposer> dpb(
            FbApi::Util()->getXpbBuilder(status, Firebird::IXpbBuilder::DPB, nullptr, 0));
        // Declares the file name as UTF-8, which matches the toUtf8 conversion above.
        dpb->insertTag(status, isc_dpb_utf8_filename);
        dpb->insertString(status, isc_dpb_user_name, user.constData());
        // An empty password is left out of the parameter block entirely.
        if (!password.isEmpty())
            dpb->insertString(status, isc_dpb_password, password.constData());
        dpb->insertString(status, isc_dpb_lc_ctype, charSet.constData());
        if (aCreate) {
            dpb->insertInt(status, isc_dpb_page_size, aOptions.PageSize);
            dpb->insertInt(status, isc_dpb_sql_dialect, 3);
            if (!aOptions.DefaultCharSet.isEmpty())
                dpb->insertString(
                    status, isc_dpb_set_db_charset, aOptions.DefaultCharSet.toUtf8().constData());
            return FbApi::Provider()->createDatabase(
                status, database.constData(), dpb->getBufferLength(status), dpb->getBuffer(status));
        }
        return FbApi::Provider()->attachDatabase(
            status, database.constData(), dpb->getBufferLength(status), dpb->getBuffer(status));
    });
}

void TFbConnection::ReleaseDependents()
{
    // Copies: the callbacks may unregister themselves.
    for (TFbQuery* query : std::vector<TFbQuery*>(fQueries))
        query->ConnectionGone();
    for (TFbTransaction* transaction : std::vector<TFbTransaction*>(fTransactions))
        transaction->ConnectionGone();
}

void TFbConnection::Disconnect()
{
    ReleaseKeptQueries();
    if (!fAttachment)
        return;
    ReleaseDependents();
    // Cleared before detaching, so the connection reads as disconnected even when detaching fails.
    Firebird::IAttachment* attachment = std::exchange(fAttachment, nullptr);
    if (!FbApi::CallQuietly([&](Firebird::ThrowStatusWrapper* status) { attachment->detach(status); }))
        attachment->release(); // a lost server: drop our handle all the same
}

void TFbConnection::DropDatabase()
{
    if (!fAttachment)
        throw EFirebirdError(QStringLiteral("Cannot drop a database that is not connected."));
    ReleaseKeptQueries();
    ReleaseDependents();
    // fAttachment is cleared only after the call; if dropping raises, the connection still counts
    // as connected.
    FbApi::Call([&](Firebird::ThrowStatusWrapper* status) { fAttachment->dropDatabase(status); });
    fAttachment = nullptr;
}

void TFbConnection::AddTransaction(TFbTransaction* aTransaction)
{
    // A second registration of the same transaction is skipped.
    if (std::find(fTransactions.begin(), fTransactions.end(), aTransaction) == fTransactions.end())
        fTransactions.push_back(aTransaction);
}

void TFbConnection::RemoveTransaction(TFbTransaction* aTransaction)
{
    std::erase(fTransactions, aTransaction);
    // Removing the default transaction also clears the default, so no pointer to it is left.
    if (fDefaultTransaction == aTransaction)
        fDefaultTransaction = nullptr;
}

void TFbConnection::AddQuery(TFbQuery* aQuery)
{
    if (std::find(fQueries.begin(), fQueries.end(), aQuery) == fQueries.end())
        fQueries.push_back(aQuery);
}

void TFbConnection::RemoveQuery(TFbQuery* aQuery)
{
    std::erase(fQueries, aQuery);
}

void TFbConnection::SetDefaultTransaction(TFbTransaction* aTransaction)
{
    fDefaultTransaction = aTransaction;
    // Only a transaction without a connection gets this one; a transaction already bound keeps its
    // own.
    if (aTransaction && !aTransaction->DefaultConnection())
        aTransaction->SetDefaultConnection(this);
}

std::unique_ptr<TFbQuery> TFbConnection::TakeKeptQuery(const QString& aSql)
{
    CheckThread();
    // Looked up by exact SQL text among at most 32 entries.
    const auto kept = std::find_if(fKeptQueries.begin(), fKeptQueries.end(),
        [&](const std::unique_ptr<TFbQuery>& aQuery) { return aQuery->SQL() == aSql; });
    if (kept != fKeptQueries.end()) {
        // Taken out of the cache, so two callers never hold the same query.
        std::unique_ptr<TFbQuery> query = std::move(*kept);
        fKeptQueries.erase(kept);
        return query;
    }
    auto query = std::make_unique<TFbQuery>();
    query->SetConnection(this);
    query->SetSQL(aSql);
    return query;
}

void TFbConnection::KeepQuery(std::unique_ptr<TFbQuery> aQuery)
{
    // A handful of texts covers the entity classes loaded by ID.
    constexpr std::size_t kKeptTexts = 32;
    // Queries of another connection, or those returned after disconnecting, are not kept and are
    // freed with the unique_ptr.
    if (!aQuery || aQuery->Connection() != this || !fAttachment)
        return;
    aQuery->Close();
    // An older query with the same text is replaced, so each text is kept once.
    std::erase_if(
        fKeptQueries, [&](const std::unique_ptr<TFbQuery>& aKept) { return aKept->SQL() == aQuery->SQL(); });
    // The oldest text sits at the front: with 32 kept, a 33rd text drops the first one kept.
    if (fKeptQueries.size() >= kKeptTexts)
        fKeptQueries.erase(fKeptQueries.begin());
    fKeptQueries.push_back(std::move(aQuery));
}

void TFbConnection::ReleaseKeptQueries()
{
    // Moved out first: each query unregisters itself from this connection as it goes.
    auto kept = std::move(fKeptQueries);
    // The member is already empty when the moved-out queries are destroyed at the end of this
    // function, so their unregistering finds nothing left to search.
    fKeptQueries.clear();
}

void ShutdownFirebirdClient(unsigned aTimeoutMs)
{
    // Without any earlier use of the provider, nothing is shut down, so no engine is loaded just
    // to be stopped.
    if (!FbApi::ProviderUsed())
        return;
    // Failures are ignored, because at program end nothing could act on them.
    FbApi::CallQuietly([aTimeoutMs](Firebird::ThrowStatusWrapper* aStatus) {
        FbApi::Provider()->shutdown(aStatus, aTimeoutMs, fb_shutrsn_app_stopped);
    });
}

void DeclineFirebirdSignalShutdown()
{
    // The client keeps every callback it is given until the process ends: register one only.
    static std::once_flag registered;
    // If the lambda throws, std::call_once leaves the flag unset, so a later call tries again.
    std::call_once(registered, [] {
        // The client is first reached through the layer's own entry, which prepares it.
        FbApi::Master();
        ISC_STATUS_ARRAY status {};
        // A nonzero return means failure, and status[1] carries the client's error code for the
        // message.
        if (fb_shutdown_callback(status, &DeclineShutdownForSignal, fb_shut_confirmation, nullptr) != 0)
            throw EFirebirdError(
                QStringLiteral("The Firebird client refused the shut-down callback (%1).").arg(status[1]));
    });
}
