/*
 * Keeps the online services' addresses and the Eventor host and key in the per-user QSettings
 * store "Quorva", trimmed when written and when read; an empty entries address falls back to the
 * entry service's address, and that one to the built-in default.
 */
#include "online/OnlineSettings.h"

#include <QSettings>

namespace {

QString Read(const QString& aKey)
{
    // A missing key reads as an empty text, which the getters take as unset.
    return QSettings(QStringLiteral("Quorva"), QStringLiteral("Quorva")).value(aKey).toString().trimmed();
}

void Write(const QString& aKey, const QString& aValue)
{
    QSettings(QStringLiteral("Quorva"), QStringLiteral("Quorva")).setValue(aKey, aValue.trimmed());
}

} // namespace

QString VeskoServiceAddress()
{
    const QString address = Read(QStringLiteral("Online/VeskoServiceAddress"));
    return address.isEmpty() ? DefaultVeskoServiceAddress : address;
}

void SetVeskoServiceAddress(const QString& aAddress)
{
    Write(QStringLiteral("Online/VeskoServiceAddress"), aAddress);
}

QString EntriesServiceAddress()
{
    const QString address = Read(QStringLiteral("Online/EntriesServiceAddress"));
    return address.isEmpty() ? VeskoServiceAddress() : address;
}

QString EventorHost()
{
    return Read(QStringLiteral("Eventor/Host"));
}

QString EventorApiKey()
{
    return Read(QStringLiteral("Eventor/ApiKey"));
}

void SetEventorSettings(const QString& aHost, const QString& aApiKey)
{
    Write(QStringLiteral("Eventor/Host"), aHost);
    Write(QStringLiteral("Eventor/ApiKey"), aApiKey);
}
