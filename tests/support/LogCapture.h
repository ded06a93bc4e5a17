#pragma once

#include "core/base/biLogger.h"

#include <QStringList>
#include <memory>
#include <mutex>

// Collects every line the program logger writes, at every level, for as long as it lives: it
// installs a logger of its own as ProgramLogger and puts the previous one back at the end. Lines
// may come from any thread; stop the threads that log before the capture goes.
class TLogCapture
{
public:
    TLogCapture()
        : fPrevious(ProgramLogger)
        , fLogger(false, TLogLevels(0))
    {
        fLogger.AddLogType(std::make_unique<TSink>(*this));
        ProgramLogger = &fLogger;
    }
    ~TLogCapture() { ProgramLogger = fPrevious; }
    TLogCapture(const TLogCapture&) = delete;
    TLogCapture& operator=(const TLogCapture&) = delete;

    QStringList Lines() const
    {
        std::lock_guard lock(fLock);
        return fLines;
    }
    QString Text() const { return Lines().join(QLatin1Char('\n')); }
    void Clear()
    {
        std::lock_guard lock(fLock);
        fLines.clear();
    }

private:
    class TSink : public TLogType
    {
    public:
        explicit TSink(TLogCapture& aCapture)
            : TLogType(TLogLevels(0xFF))
            , fCapture(aCapture)
        {
        }
        void LogMessage(const QString& aMessage) override
        {
            std::lock_guard lock(fCapture.fLock);
            fCapture.fLines.append(aMessage);
        }

    private:
        TLogCapture& fCapture;
    };

    TLogger* fPrevious;
    mutable std::mutex fLock;
    QStringList fLines;
    TLogger fLogger;
};
