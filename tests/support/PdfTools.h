#pragma once

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Reading PDF files back in tests through the poppler tools (pdfinfo, pdftotext).

// The standard output of aTool run with aArguments; empty when it did not finish within a minute.
inline QString RunTool(const QString& aTool, const QStringList& aArguments)
{
    QProcess process;
    process.start(aTool, aArguments);
    if (!process.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The page count pdfinfo reads from aFile; -1 when the file is not there.
inline int PdfPages(const QString& aFile)
{
    if (!QFile::exists(aFile))
        return -1;
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                              .match(RunTool(QStringLiteral("pdfinfo"), { aFile }));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}
