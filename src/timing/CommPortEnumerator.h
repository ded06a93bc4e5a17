#pragma once

#include <QString>
#include <vector>

// A serial port present on this machine, as offered to the organiser for the station.
struct TEnumeratedCommPort
{
    QString Port; // the name the reader opens, e.g. ttyUSB0
    QString Description; // the device's own description, e.g. the station's USB bridge
};

// Appends one entry per serial port present. Pseudo-terminals are never listed.
void EnumerateCommPorts(std::vector<TEnumeratedCommPort>& aList);

// Whether the reader could find aPort here: a device path that exists, or a name (ttyUSB0, COM3)
// of a device that exists or of a port listed as present. A port stored on another machine (the
// default COM3 on Linux) does not.
bool CommPortExists(const QString& aPort);
