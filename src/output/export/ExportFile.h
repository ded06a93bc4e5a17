#pragma once

// What the competitor exports share: one error type, the field quoting, a line writer in a Windows
// code page, and writing a file so that it is complete or not there at all (the error type and the
// writer: output/pages/WholeFileWriter.h).

#include "core/base/WindowsCodePages.h"
#include "output/pages/WholeFileWriter.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// "No competition is open." while no competition database is open, else empty: an export refuses
// to start without one.
QString NoOpenCompetitionRefusal();
// Raises EExportError with that message while no competition database is open.
void CheckCompetitionOpen();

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

// " n characters could not be written in <page> and were replaced." for a non-zero count, else
// empty: the tail of the success messages of the exports.
QString ReplacedCharactersNote(int aReplaced, TWindowsCodePage aCodePage);
