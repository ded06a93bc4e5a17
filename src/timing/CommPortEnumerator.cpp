/*
 * Lists the serial ports that Qt reports, each with a readable label, and decides whether a stored
 * port name can be opened on this machine.
 */
#include "timing/CommPortEnumerator.h"

#include <QFileInfo>
#include <QSerialPortInfo>

void EnumerateCommPorts(std::vector<TEnumeratedCommPort>& aList)
{
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        // An empty description falls back to the manufacturer, then to the system location.
        QString description = info.description();
        if (description.isEmpty())
            description = info.manufacturer();
        if (description.isEmpty())
            description = info.systemLocation();
        aList.push_back({ info.portName(), description });
    }
}

bool CommPortExists(const QString& aPort)
{
    const QString port = aPort.trimmed();
    if (port.isEmpty())
        return false;
    if (port.startsWith(QLatin1Char('/')))
        return QFileInfo::exists(port);
    // A name with a ".." component is never looked up under /dev, so "../tmp/x" cannot reach a
    // file outside it. Such a name can still match a listed port below.
    if (!port.split(QLatin1Char('/')).contains(QStringLiteral(".."))
        && QFileInfo::exists(QStringLiteral("/dev/") + port))
        return true;
    // Names with no /dev entry, such as COM3, are matched against the listed ports.
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        if (info.portName() == port)
            return true;
    return false;
}
