/*
 * Supplies the helpers the competitor exports share: the refusal text when no competition is open,
 * the quoting of one semicolon-separated field, and a line writer that encodes into a buffer and
 * hands it to the device in blocks. Lines reach the device only through Flush, and the destructor
 * does not flush, so a caller calls Flush after the last WriteLine.
 */
#include "output/export/ExportFile.h"

#include "core/base/Translations.h"
#include "core/db/FirebirdDBHelper.h"

#include <QIODevice>
#include <algorithm>

QString NoOpenCompetitionRefusal()
{
    // Both the database and the connection must be set. An empty result means the export may
    // start.
    if (CompetitionDatabase && CompetitionConnection)
        return {};
    return Tr(QStringLiteral("STR_NO_COMPETITION_OPEN"), QStringLiteral("No competition is open."));
}

void CheckCompetitionOpen()
{
    if (const QString refusal = NoOpenCompetitionRefusal(); !refusal.isEmpty())
        throw EExportError(refusal);
}

void AppendExportField(QString& aLine, QStringView aText, bool aQuoted)
{
    const auto breaksRecord
        = [](QChar aChar) { return aChar == u';' || aChar == u'"' || aChar == u'\r' || aChar == u'\n'; };
    // Unquoted text is appended as it is only when nothing in it would end the field or the
    // record. For example, "abc" is appended unchanged, while "a;b" becomes "\"a;b\"".
    if (!aQuoted && !std::any_of(aText.begin(), aText.end(), breaksRecord)) {
        aLine += aText;
        return;
    }
    aLine += u'"';
    for (const QChar c : aText) {
        // Doubling keeps an inner quote from closing the field. For example, a"b is written as
        // "a""b".
        if (c == u'"')
            aLine += u'"';
        aLine += c;
    }
    aLine += u'"';
}

TExportLineWriter::TExportLineWriter(QIODevice& aDevice, TWindowsCodePage aCodePage)
    : fDevice(aDevice)
    , fCodePage(aCodePage)
{
}

void TExportLineWriter::WriteLine(QStringView aLine)
{
    // The encoded line goes into fBuffer. The count the encoder returns adds to the characters the
    // code page could not hold.
    fReplaced += EncodeWindowsCodePage(aLine, fCodePage, fBuffer);
    fBuffer.append("\r\n", 2);
    // The buffer is handed on once it reaches 64 KiB, so a large export never holds the whole file
    // in memory.
    if (fBuffer.size() >= 64 * 1024)
        Flush();
}

void TExportLineWriter::Flush()
{
    if (fBuffer.isEmpty())
        return;
    // A short write raises with the device's message. The buffer is not cleared, so its lines are
    // still pending.
    if (fDevice.write(fBuffer) != fBuffer.size())
        throw EExportError(fDevice.errorString());
    fBuffer.clear();
}

QString ReplacedCharactersNote(int aReplaced, TWindowsCodePage aCodePage)
{
    // A zero count gives an empty tail, so the success message ends without a note.
    if (aReplaced == 0)
        return QString();
    return Tr(QStringLiteral("STR_EXPORT_REPLACED_CHARACTERS"),
        QStringLiteral(" %1 characters could not be written in %2 and were replaced."))
        .arg(aReplaced)
        .arg(WindowsCodePageName(aCodePage));
}
