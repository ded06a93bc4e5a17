#include "shell/ui/Program.h"

#include "core/base/Translations.h"
#include "core/base/biLogger.h"
#include "core/fb/FbConnection.h"
#include "core/fb/FbError.h"
#include "shell/ProgramVersion.h"
#include "shell/TerminationSignals.h"
#include "shell/ui/SplashScreen.h"

#include <QTimer>
#include <memory>

bool TQuorvaApplication::notify(QObject* aReceiver, QEvent* aEvent)
{
    return GuardedNotify(*this, aReceiver, aEvent);
}

bool TQuorvaApplication::GuardedNotify(QApplication& aApplication, QObject* aReceiver, QEvent* aEvent)
{
    try {
        return aApplication.QApplication::notify(aReceiver, aEvent);
    } catch (const std::exception& e) {
        const QString message = QString::fromUtf8(e.what());
        if (ProgramLogger)
            ProgramLogger->Error(QStringLiteral("Unhandled exception: ") + message);
        ShowErrorMessage(message);
    }
    return false;
}

void SetProgramQuitRules()
{
    QApplication::setQuitOnLastWindowClosed(false);
    QCoreApplication::setQuitLockEnabled(false);
}

int RunProgram(int& aArgc, char** aArgv, TMainFormSetup aSetup, const TProgramOptions& aOptions)
{
    // Without TZ the C library looks at /etc/localtime again for every local time it converts.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    TQuorvaApplication application(aArgc, aArgv);
    QApplication::setApplicationName(ProgramName);
    SetProgramQuitRules();
    // A log-out, a system shut-down or a kill ends the program along its usual closing, without
    // questions; the Firebird client must not stop the engine under it meanwhile.
    TTerminationSignals terminationSignals;
    try {
        DeclineFirebirdSignalShutdown();
    } catch (const EFirebirdError& e) {
        qWarning("%s", qPrintable(e.Message()));
    }

    // The splash shows before any other window exists; the main window closes it.
    auto* splash = new TSplashScreenForm;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    splash->repaint();
    aSetup.SplashScreen = splash;
    QPointer<QWidget> splashGuard = splash;

    int result = 0;
    {
        TMainForm mainForm(std::move(aSetup));
        QObject::connect(
            &mainForm, &TMainForm::Closed, &application, &QApplication::quit, Qt::QueuedConnection);
        QObject::connect(&terminationSignals, &TTerminationSignals::Received, &mainForm,
            [&mainForm] { mainForm.CloseUnattended(); });
        terminationSignals.Start();
        mainForm.show();
        if (aOptions.QuitAtFirstIdle)
            QTimer::singleShot(0, &mainForm, &QWidget::close);
        result = QApplication::exec();
        // The closing ran with the last window; databases close and objects go with the window.
    }
    delete splashGuard.data();
    // The embedded engine's threads stop before the process goes.
    ShutdownFirebirdClient();
    return result;
}
