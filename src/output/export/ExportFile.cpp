#include "output/export/ExportFile.h"

#include "core/base/Translations.h"

#include <QSaveFile>
#include <algorithm>

void AppendExportField(QString& aLine, QStringView aText, bool aQuoted)
{
    const auto breaksRecord
        = [](QChar aChar) { return aChar == u';' || aChar == u'"' || aChar == u'\r' || aChar == u'\n'; };
    if (!aQuoted && !std::any_of(aText.begin(), aText.end(), breaksRecord)) {
        aLine += aText;
        return;
    }
    aLine += u'"';
    for (const QChar c : aText) {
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
    fReplaced += EncodeWindowsCodePage(aLine, fCodePage, fBuffer);
    fBuffer.append("\r\n", 2);
    if (fBuffer.size() >= 64 * 1024)
        Flush();
}

void TExportLineWriter::Flush()
{
    if (fBuffer.isEmpty())
        return;
    if (fDevice.write(fBuffer) != fBuffer.size())
        throw EExportError(fDevice.errorString());
    fBuffer.clear();
}

void WriteExportFile(const QString& aFileName, const std::function<void(QIODevice& aDevice)>& aWrite)
{
    QSaveFile file(aFileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EExportError(file.errorString());
    try {
        aWrite(file);
        // QSaveFile::commit() does not notice a failing last flush (a full disk, a size limit) and
        // would put a cut-off file in place: flush first and check.
        if (!file.flush() || file.error() != QFileDevice::NoError)
            throw EExportError(file.errorString());
        if (!file.commit())
            throw EExportError(file.errorString());
    } catch (...) {
        file.cancelWriting();
        throw;
    }
}

QString ReplacedCharactersNote(int aReplaced, TWindowsCodePage aCodePage)
{
    if (aReplaced == 0)
        return QString();
    return Tr(QStringLiteral("STR_EXPORT_REPLACED_CHARACTERS"),
        QStringLiteral(" %1 characters could not be written in %2 and were replaced."))
        .arg(aReplaced)
        .arg(WindowsCodePageName(aCodePage));
}
