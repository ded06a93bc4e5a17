#pragma once

#include "core/base/Globals.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <stdexcept>

// A per-user data folder of the test's own (XDG_DATA_HOME points into a temporary folder) for as
// long as the fixture lives, and program settings of the test's own: the defaults, changed by the
// code under test as it changes them, gone again afterwards.
class TempUserDataFolder
{
public:
    TempUserDataFolder()
        : fPrevious(qgetenv("XDG_DATA_HOME"))
        , fHadPrevious(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
    {
        if (!fDir.isValid())
            throw std::runtime_error("cannot create a temporary folder");
        qputenv("XDG_DATA_HOME", fDir.path().toLocal8Bit());
        SetProgramSettings(std::make_shared<const TSettings>());
    }
    ~TempUserDataFolder()
    {
        SetProgramSettings(nullptr);
        if (fHadPrevious)
            qputenv("XDG_DATA_HOME", fPrevious);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    TempUserDataFolder(const TempUserDataFolder&) = delete;
    TempUserDataFolder& operator=(const TempUserDataFolder&) = delete;

    QString Path() const { return fDir.path(); }

private:
    QTemporaryDir fDir;
    QByteArray fPrevious;
    bool fHadPrevious;
};
