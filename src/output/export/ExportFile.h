#pragma once

// What the competitor exports share: one error type, the field quoting, a line writer in a Windows
// code page, and writing a file so that it is complete or not there at all.

#include "core/base/WindowsCodePages.h"

#include <QByteArray>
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

// What an export wrote.
struct TExportSummary
{
    int Lines = 0; // data lines, without a header
    int ReplacedCharacters = 0; // characters the code page could not hold
};

// Appends aText as one field of a semicolon-separated record: between double quotes, each inner
// quote doubled, when aQuoted or when the text holds ";", a double quote, CR or LF (it would break
// the record otherwise); else as it is. Texts beginning with "=", "+", "-" or "@" stay as they are:
// these are data files for other programs, not spreadsheets.
void AppendExportField(QString& aLine, QStringView aText, bool aQuoted);

// Writes text lines, each encoded in the code page and ended by CR LF, to an open device. A write
// that fails raises EExportError with the device's error.
class TExportLineWriter
{
public:
    TExportLineWriter(QIODevice& aDevice, TWindowsCodePage aCodePage);
    ~TExportLineWriter() = default;
    TExportLineWriter(const TExportLineWriter&) = delete;
    TExportLineWriter& operator=(const TExportLineWriter&) = delete;

    void WriteLine(QStringView aLine);
    // Hands the buffered lines to the device; WriteLine does it every 64 KiB.
    void Flush();

    // Characters the code page could not hold, written as a base letter or "?".
    int ReplacedCharacters() const { return fReplaced; }

private:
    QIODevice& fDevice;
    TWindowsCodePage fCodePage;
    QByteArray fBuffer;
    int fReplaced = 0;
};

// Writes aFileName through a temporary file that replaces it only when aWrite returned and every
// byte reached the disk; otherwise the old file stays as it was, no temporary is left, and
// EExportError carries the cause. Whatever aWrite raises passes on the same way.
void WriteExportFile(const QString& aFileName, const std::function<void(QIODevice& aDevice)>& aWrite);

// " n characters could not be written in <page> and were replaced." for a non-zero count, else
// empty: the tail of the success messages of the exports.
QString ReplacedCharactersNote(int aReplaced, TWindowsCodePage aCodePage);
