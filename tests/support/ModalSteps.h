#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Runs aStep on the next modal dialog of type T once it is shown (the code under test is inside
// its exec() then). A step may queue further steps, before it opens the dialogs they are for.
// aDone, when given, is set once the step ran; no such dialog within 10 s fails the test.
template <class T> void WhenShown(std::function<void(T&)> aStep, bool* aDone = nullptr)
{
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, aStep = std::move(aStep), aDone] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            if (clock->elapsed() > 10000) {
                ADD_FAILURE() << "no " << T::staticMetaObject.className() << " was shown";
                timer->deleteLater();
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        aStep(*dialog);
        if (aDone)
            *aDone = true;
    });
    timer->start(10);
}
