#pragma once

#include <QDateTime>
#include <QString>

// One request served by the local results server, as the results-server window logs it. A value:
// each request is handed over as its own copy.
struct TServedRequestInfo
{
    QDateTime Time;
    QString RemoteAddress;
    QString Method;
    QString Path;
    QString Query;
};
