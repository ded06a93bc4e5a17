#pragma once

// Writing a file so that it is complete or not there at all, for every kind of output that writes
// one (exports, export definitions, list files).

#include <QString>
#include <functional>
#include <stdexcept>

class QIODevice;

// An export or a definition file that could not be made; the message says why, for the user.
class EExportError : public std::runtime_error
{
public:
    explicit EExportError(const QString& aMessage)
        : std::runtime_error(aMessage.toStdString())
    {
    }
    QString Message() const { return QString::fromUtf8(what()); }
};

// Writes aFileName through a temporary file that replaces it only when aWrite returned and every
// byte reached the disk; otherwise the old file stays as it was, no temporary is left, and
// EExportError carries the cause. Whatever aWrite raises passes on the same way.
void WriteExportFile(const QString& aFileName, const std::function<void(QIODevice& aDevice)>& aWrite);
