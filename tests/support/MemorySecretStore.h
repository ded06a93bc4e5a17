#pragma once

#include "core/base/SecretStore.h"

#include <QHash>

// A secret store in memory for tests, which have no desktop secret service. With Available false
// it behaves like a desktop whose store does not answer.
class TMemorySecretStore final : public TSecretStore
{
public:
    bool Available = true;
    QHash<QString, QString> Secrets;

    std::optional<QString> ReadSecret(const QString& aKey) override
    {
        if (!Available)
            return std::nullopt;
        return Secrets.value(aKey);
    }
    bool WriteSecret(const QString& aKey, const QString& aSecret) override
    {
        if (Available)
            Secrets.insert(aKey, aSecret);
        return Available;
    }
    bool DeleteSecret(const QString& aKey) override
    {
        if (Available)
            Secrets.remove(aKey);
        return Available;
    }
};
