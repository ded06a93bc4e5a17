#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// The program log: one line per event, "<date> <time> <thread id> <LEVEL>: <message>".
// Logging never raises: a line that cannot be written is lost and the next line tries again.

enum TLogLevel : std::uint8_t {
    llDebug = 0,
    llTrace = 1,
    llMethod = 2,
    llStat = 3,
    llInfo = 4,
    llWarning = 5,
    llError = 6,
    llFatalError = 7,
};

// A set of levels as one byte, bit n standing for the level of value n.
using TLogLevels = std::uint8_t;
constexpr TLogLevels LogLevelBit(TLogLevel aLevel)
{
    return TLogLevels(1u << aLevel);
}
// {llWarning, llError, llFatalError}: what the program logger writes.
constexpr TLogLevels ProgramLogLevels
    = LogLevelBit(llWarning) | LogLevelBit(llError) | LogLevelBit(llFatalError);

class TLogType
{
public:
    explicit TLogType(TLogLevels aLogLevel)
        : fLogLevel(aLogLevel)
    {
    }
    virtual ~TLogType() = default;
    TLogType(const TLogType&) = delete;
    TLogType& operator=(const TLogType&) = delete;

    virtual void LogMessage(const QString& aMessage);

    // False for any value above 7.
    bool IsLogLevel(int aLogLevel) const;
    bool IsDebug() const { return IsLogLevel(llDebug); }
    bool IsTrace() const { return IsLogLevel(llTrace); }
    bool IsMethod() const { return IsLogLevel(llMethod); }
    bool IsStat() const { return IsLogLevel(llStat); }
    bool IsInfo() const { return IsLogLevel(llInfo); }
    bool IsWarning() const { return IsLogLevel(llWarning); }
    bool IsError() const { return IsLogLevel(llError); }
    bool IsFatalError() const { return IsLogLevel(llFatalError); }

protected:
    TLogLevels fLogLevel;
};

// Appends lines (CR LF) to a text file. With aKeepOpen false the file is opened and closed around
// every line, so it can be read, copied or deleted while the program runs.
class TFileLogType : public TLogType
{
public:
    TFileLogType(const QString& aFileName, bool aKeepOpen, TLogLevels aLogLevel);
    ~TFileLogType() override;

    void LogMessage(const QString& aMessage) override;
    void OpenLogFile();
    void CloseLogFile();

    QString FileName() const { return fFileName; }
    bool KeepOpen() const { return fKeepOpen; }

private:
    QString fFileName;
    bool fKeepOpen;
    bool fFileOpened = false;
    std::FILE* fFileHandle = nullptr;
    std::mutex fCriticalSection;
};

class TLogger
{
public:
    // With aCreateDefaultLogType a file sink on Log.txt of the per-user data folder is added.
    TLogger(bool aCreateDefaultLogType, TLogLevels aLogLevelOfDefaultLogType);

    void AddLogType(std::unique_ptr<TLogType> aLogType);
    void LogMessage(TLogLevel aLogLevel, const QString& aMessage);
    static QString FormatMessage(const QString& aLevelWord, const QString& aMessage);

    void Debug(const QString& aMessage) { Log(llDebug, "DEBUG", aMessage); }
    void Trace(const QString& aMessage) { Log(llTrace, "TRACE", aMessage); }
    void Method(const QString& aMessage) { Log(llMethod, "METHOD", aMessage); }
    void Stat(const QString& aMessage) { Log(llStat, "STAT", aMessage); }
    void Info(const QString& aMessage) { Log(llInfo, "INFO", aMessage); }
    void Warning(const QString& aMessage) { Log(llWarning, "WARNING", aMessage); }
    void Error(const QString& aMessage) { Log(llError, "ERROR", aMessage); }
    void FatalError(const QString& aMessage) { Log(llFatalError, "FATAL ERROR", aMessage); }

    bool Enabled() const { return fEnabled; }
    void SetEnabled(bool aEnabled) { fEnabled = aEnabled; }

private:
    void Log(TLogLevel aLevel, const char* aLevelWord, const QString& aMessage);

    std::vector<std::unique_ptr<TLogType>> ListOfLogTypes; // filled at creation, read without a lock
    bool fEnabled = true;
};

// The one program logger, owned by the main window for the whole run; null outside it.
extern TLogger* ProgramLogger;

// The file of the program log in the per-user data folder.
QString ProgramLogFileName();
