#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Runs aStep once a modal dialog of type T is up (polled every 10 ms; a failure after 10 s). The
// step may open further modal dialogs: schedule their steps before the click that opens them.
template <class T> void WhenShown(std::function<void(T&)> aStep)
{
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, aStep = std::move(aStep)] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            if (clock->elapsed() > 10000) {
                ADD_FAILURE() << "no " << T::staticMetaObject.className() << " was shown";
                timer->deleteLater();
                if (auto* stuck = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    stuck->reject();
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        aStep(*dialog);
    });
    timer->start(10);
}
