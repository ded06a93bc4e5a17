#pragma once

// The real main window on a start-organisation competition: the fixture's database named as the
// last competition, the start-list windows registered as the program registers them, its messages
// captured and its questions answered.

#include "../StartOrgTestData.h"
#include "core/base/Globals.h"
#include "core/base/SettingsFile.h"
#include "shell/ui/MainUnit.h"
#include "startorg/ui/StartListRegistration.h"
#include "support/ChildWindowSteps.h"
#include "support/MessageCapture.h"
#include "support/QuestionAnswerer.h"
#include "support/TestPrinters.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

class StartOrgWindowFixture : public TStartOrgCompetition
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fHome.isValid());
        fPreviousHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(fHome.path()));
        QApplication::setQuitOnLastWindowClosed(false);
        QDir().mkpath(fHome.path() + QStringLiteral("/Quorva"));
    }

    void TearDown() override
    {
        if (fForm)
            fForm->close();
        fForm.reset();
        qputenv("XDG_DATA_HOME", fPreviousHome);
    }

    // Starts the main window on the competition, its stage selector on aStage. aSetup may add
    // registrations of its own.
    TMainForm& StartMainWindow(int aStage = 1, TMainFormSetup aSetup = {})
    {
        TSettings settings;
        settings.LastCompetitionFileName = db.FileName();
        settings.MainFormSelectedStage = aStage;
        EXPECT_TRUE(TSettingsFile(SettingsFileName(), nullptr).Save(settings));
        aSetup.SkinsFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Skins");
        RegisterStartListWindows(aSetup.Factories);
        fForm = std::make_unique<TMainForm>(std::move(aSetup));
        fForm->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(fForm.get()));
        return *fForm;
    }

    // Opens a child window by its key, as the main window's command does.
    template <class T> T& Open(int aKey)
    {
        T* form = qobject_cast<T*>(fForm->OpenChildForm(aKey));
        EXPECT_NE(form, nullptr) << "key " << aKey;
        if (!form)
            throw std::runtime_error("the window did not open");
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        return *form;
    }

    // Runs aAction; once a modal dialog of type T shows, aAnswer gets it (and closes it). True when
    // the dialog was shown.
    template <class T>
    static bool AnswerModal(const std::function<void()>& aAction, const std::function<void(T&)>& aAnswer)
    {
        bool answered = false;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
                timer.stop();
                answered = true;
                aAnswer(*dialog);
            }
        });
        timer.start();
        aAction();
        return answered;
    }

    QString WindowsIni() const { return fHome.path() + QStringLiteral("/Quorva/Windows.ini"); }

    QTemporaryDir fHome;
    QByteArray fPreviousHome;
    // Made before the window, so the window keeps them instead of showing boxes.
    TMessageCapture fMessages;
    TQuestionAnswerer fAnswers;
    std::unique_ptr<TMainForm> fForm;
};
