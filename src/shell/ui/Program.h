#pragma once

#include "shell/ui/MainUnit.h"

#include <QApplication>

// The application object: an exception that escapes an event handler is shown in the error box
// and logged instead of ending the program.
class TQuorvaApplication : public QApplication
{
    Q_OBJECT
public:
    using QApplication::QApplication;
    bool notify(QObject* aReceiver, QEvent* aEvent) override;

    // aApplication's own delivery of aEvent, with a std::exception escaping the handler turned into
    // the error box and a log line (false: the event counts as not handled).
    static bool GuardedNotify(QApplication& aApplication, QObject* aReceiver, QEvent* aEvent);
};

// The program ends when its main window closes, and only then: neither a window of its own (splash,
// help, a window outside the main window) closing nor a quit lock that a library takes and lets go
// ends it. Qt quits on the release of the last quit lock even with quitting on the last window off,
// whatever windows are up, with exit code 0 and nothing said. Set once the application exists.
void SetProgramQuitRules();

struct TProgramOptions
{
    // Closes the main window as soon as the event loop first has nothing to do (start-up timing).
    bool QuitAtFirstIdle = false;
};

// The program: splash window, application object, main window (start-up), message loop,
// shut-down, and the database engine stopped last. aSetup carries what the program registers for
// the main window's commands. Returns the exit code of the message loop.
int RunProgram(int& aArgc, char** aArgv, TMainFormSetup aSetup, const TProgramOptions& aOptions = {});
