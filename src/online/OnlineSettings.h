#pragma once

#include <QString>

// Where the online services are, kept in QSettings (organisation and application "Quorva"), apart
// from the settings file: an organiser or a test points the program at another address without
// touching the competition settings.

inline const QString DefaultVeskoServiceAddress = QStringLiteral("https://vesko.quorva.org");

// The entry service's address ("https://host[:port]", no trailing "/"), key
// "Online/VeskoServiceAddress"; the default when none is kept.
QString VeskoServiceAddress();
void SetVeskoServiceAddress(const QString& aAddress);

// The SOAP address of the entries service, key "Online/EntriesServiceAddress"; the entry service's
// address when none is kept.
QString EntriesServiceAddress();

// The Eventor service's host ("host" or "host:port", reached over https only) and the program's
// application key, keys "Eventor/Host" and "Eventor/ApiKey"; both empty unless set.
QString EventorHost();
QString EventorApiKey();
void SetEventorSettings(const QString& aHost, const QString& aApiKey);
