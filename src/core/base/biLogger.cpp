/*
 * Sends formatted log lines to a list of sinks, each holding its own set of levels as a bitmask.
 * TLogger::Log first checks that logging is enabled and that some sink wants the level. It then
 * builds the line once, with date, time, thread id and level word, and LogMessage hands it to
 * every sink that accepts the level. TFileLogType appends each line as UTF-8 with CR LF under its
 * own mutex, reopening the file for each line unless it is kept open.
 */
#include "core/base/biLogger.h"

#include "core/base/ProgramFolders.h"
#include "core/base/TimeFormatting.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <unistd.h>

TLogger* ProgramLogger = nullptr;

void TLogType::LogMessage(const QString&) { }

bool TLogType::IsLogLevel(int aLogLevel) const
{
    // Tests bit aLogLevel of the mask. With ProgramLogLevels (bits 5, 6 and 7), llError gives
    // (0xE0 >> 6) & 1 = 1 and llInfo gives 0.
    if (aLogLevel < 0 || aLogLevel > llFatalError)
        return false;
    return (fLogLevel >> aLogLevel) & 1u;
}

TFileLogType::TFileLogType(const QString& aFileName, bool aKeepOpen, TLogLevels aLogLevel)
    : TLogType(aLogLevel)
    , fFileName(aFileName)
    , fKeepOpen(aKeepOpen)
{
    if (fKeepOpen)
        OpenLogFile();
}

TFileLogType::~TFileLogType()
{
    CloseLogFile();
}

void TFileLogType::OpenLogFile()
{
    // Binary append mode, so CR LF is written as given; a failed open leaves fFileOpened false.
    fFileHandle = std::fopen(QFile::encodeName(fFileName).constData(), "ab");
    fFileOpened = fFileHandle != nullptr;
}

void TFileLogType::CloseLogFile()
{
    if (fFileOpened)
        std::fclose(fFileHandle);
    fFileHandle = nullptr;
    fFileOpened = false;
}

void TFileLogType::LogMessage(const QString& aMessage)
{
    const std::lock_guard lock(fCriticalSection);
    // A line that finds the file closed tries to open it; when that fails, the line is dropped.
    if (!fFileOpened)
        OpenLogFile();
    if (!fFileOpened)
        return;
    const QByteArray line = aMessage.toUtf8() + "\r\n";
    std::fwrite(line.constData(), 1, size_t(line.size()), fFileHandle);
    // Flushed so that each line reaches the file even while it stays open.
    std::fflush(fFileHandle);
    if (!fKeepOpen)
        CloseLogFile();
}

TLogger::TLogger(bool aCreateDefaultLogType, TLogLevels aLogLevelOfDefaultLogType)
{
    if (aCreateDefaultLogType)
        AddLogType(std::make_unique<TFileLogType>(ProgramLogFileName(), false, aLogLevelOfDefaultLogType));
}

void TLogger::AddLogType(std::unique_ptr<TLogType> aLogType)
{
    if (aLogType)
        ListOfLogTypes.push_back(std::move(aLogType));
}

void TLogger::LogMessage(TLogLevel aLogLevel, const QString& aMessage)
{
    for (const auto& logType : ListOfLogTypes)
        if (logType->IsLogLevel(aLogLevel))
            logType->LogMessage(aMessage);
}

QString TLogger::FormatMessage(const QString& aLevelWord, const QString& aMessage)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString stamp = QLocale::system().toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + SystemTimeText(now.time());
    // gettid gives the kernel thread id, so lines from different threads can be told apart.
    return stamp + QLatin1Char(' ') + QString::number(qint64(::gettid())) + QLatin1Char(' ') + aLevelWord
        + QStringLiteral(": ") + aMessage;
}

void TLogger::Log(TLogLevel aLevel, const char* aLevelWord, const QString& aMessage)
{
    if (!fEnabled)
        return;
    // Formatting costs more than the level test: skip it when no sink wants the level.
    bool wanted = false;
    for (const auto& logType : ListOfLogTypes)
        wanted = wanted || logType->IsLogLevel(aLevel);
    if (wanted)
        LogMessage(aLevel, FormatMessage(QLatin1String(aLevelWord), aMessage));
}

QString ProgramLogFileName()
{
    return GetUserDataFolder() + QStringLiteral("/Log.txt");
}
