/*
 * Implements the secret store through QtKeychain jobs. Each call first checks for a
 * QCoreApplication, builds a job for fService and the key, and hands it to RunJob, which waits on
 * a local event loop for up to fTimeoutMs. The call then turns the job's error code into the
 * interface's result.
 */
#include "core/base/SecretStore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

// Runs a started job on a local event loop for at most aTimeoutMs. The job deletes itself when it
// ends, also after we stopped waiting, so a store that answers late leaks nothing and touches
// nothing of ours.
template <class Job, class OnDone> bool RunJob(Job* aJob, int aTimeoutMs, OnDone aOnDone)
{
    aJob->setAutoDelete(true);
    aJob->setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    // The lambda captures locals by reference, so it must not run after RunJob returns: loop is
    // its context object, and destroying loop drops the connection.
    QObject::connect(aJob, &QKeychain::Job::finished, &loop, [&](QKeychain::Job*) {
        finished = true;
        aOnDone(aJob);
        loop.quit();
    });
    QTimer::singleShot(aTimeoutMs, &loop, &QEventLoop::quit);
    aJob->start();
    // A job that finished inside start() has already quit a loop that was not yet running, so exec
    // here would wait out the whole time-out.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // False on time-out; the callers rely instead on their result variables, which stay at their
    // not-done values.
    return finished;
}

} // namespace

TKeychainSecretStore::TKeychainSecretStore(QString aService, int aTimeoutMs)
    : fService(std::move(aService))
    , fTimeoutMs(aTimeoutMs)
{
}

std::optional<QString> TKeychainSecretStore::ReadSecret(const QString& aKey)
{
    if (!QCoreApplication::instance())
        return std::nullopt;
    std::optional<QString> secret;
    auto* job = new QKeychain::ReadPasswordJob(fService);
    job->setKey(aKey);
    // NoError gives the text and EntryNotFound gives an empty text; any other error, or no answer,
    // leaves secret empty of a value, meaning the store is unavailable.
    RunJob(job, fTimeoutMs, [&](QKeychain::Job* aDone) {
        if (aDone->error() == QKeychain::NoError)
            secret = static_cast<QKeychain::ReadPasswordJob*>(aDone)->textData();
        else if (aDone->error() == QKeychain::EntryNotFound)
            secret = QString();
    });
    return secret;
}

bool TKeychainSecretStore::WriteSecret(const QString& aKey, const QString& aSecret)
{
    if (!QCoreApplication::instance())
        return false;
    bool written = false;
    auto* job = new QKeychain::WritePasswordJob(fService);
    job->setKey(aKey);
    job->setTextData(aSecret);
    RunJob(job, fTimeoutMs, [&](QKeychain::Job* aDone) { written = aDone->error() == QKeychain::NoError; });
    return written;
}

bool TKeychainSecretStore::DeleteSecret(const QString& aKey)
{
    if (!QCoreApplication::instance())
        return false;
    bool deleted = false;
    auto* job = new QKeychain::DeletePasswordJob(fService);
    job->setKey(aKey);
    RunJob(job, fTimeoutMs, [&](QKeychain::Job* aDone) {
        // An entry that is already absent counts as deleted, so removing a password that was never
        // kept succeeds.
        deleted = aDone->error() == QKeychain::NoError || aDone->error() == QKeychain::EntryNotFound;
    });
    return deleted;
}
