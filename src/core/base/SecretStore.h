#pragma once

#include <QString>
#include <optional>

// Where the program keeps secrets (the online-service password) instead of the settings file.
// Every call returns within a bounded time: a desktop without a secret service, or one that does
// not answer, counts as "no store" and the secret is simply not kept.
class TSecretStore
{
public:
    virtual ~TSecretStore() = default;

    // The secret; an empty text when none is kept; nothing when the store is unavailable or did
    // not answer in time.
    virtual std::optional<QString> ReadSecret(const QString& aKey) = 0;
    // False when the store is unavailable or refused.
    virtual bool WriteSecret(const QString& aKey, const QString& aSecret) = 0;
    virtual bool DeleteSecret(const QString& aKey) = 0;
};

// The desktop secret store (Secret Service, KWallet, macOS Keychain, Windows Credential Manager)
// through QtKeychain. Never falls back to a plain-text file. Needs a running QCoreApplication; each
// call waits at most aTimeoutMs with a local event loop.
class TKeychainSecretStore final : public TSecretStore
{
public:
    explicit TKeychainSecretStore(QString aService = QStringLiteral("Quorva"), int aTimeoutMs = 3000);

    std::optional<QString> ReadSecret(const QString& aKey) override;
    bool WriteSecret(const QString& aKey, const QString& aSecret) override;
    bool DeleteSecret(const QString& aKey) override;

private:
    QString fService;
    int fTimeoutMs;
};
