#include "timing/CommPortEnumerator.h"

#include <QSerialPortInfo>

void EnumerateCommPorts(std::vector<TEnumeratedCommPort>& aList)
{
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        QString description = info.description();
        if (description.isEmpty())
            description = info.manufacturer();
        if (description.isEmpty())
            description = info.systemLocation();
        aList.push_back({ info.portName(), description });
    }
}
