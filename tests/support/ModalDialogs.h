#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// Runs aStep once a modal dialog of type Dialog is up (the test fails, and the dialog in the way is
// rejected, when none shows within 20 s). The step may open further modal dialogs: schedule their
// steps before the click that opens them. aDone, when given, is set once the step ran.
template <class Dialog> void WhenShown(std::function<void(Dialog&)> aStep, bool* aDone = nullptr)
{
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, aStep, aDone] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            if (clock->elapsed() > 20000) {
                timer->stop();
                timer->deleteLater();
                delete clock;
                ADD_FAILURE() << "the dialog " << Dialog::staticMetaObject.className() << " did not show";
                if (auto* stuck = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    stuck->reject();
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        delete clock;
        aStep(*dialog);
        if (aDone)
            *aDone = true;
    });
    timer->start(20);
}
