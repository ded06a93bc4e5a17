#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <functional>

// Lets events run until aDone holds or aMs milliseconds have passed; false on the time-out.
// Windows closed meanwhile are deleted too: outside an event loop only this deletes them.
inline bool WaitFor(const std::function<bool()>& aDone, int aMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!aDone()) {
        if (timer.elapsed() > aMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}
