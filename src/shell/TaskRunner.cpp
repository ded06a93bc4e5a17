#include "shell/TaskRunner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <exception>
#include <memory>

void TTaskRunner::Run(const QString& aCaption, const TTask& aTask)
{
    // Lines are delivered through this object's queue on the calling thread.
    QObject receiver;
    const TLineHandler report = [this, &receiver](const QString& aLine) {
        QMetaObject::invokeMethod(
            &receiver, [this, aLine] { ShowLine(aLine); }, Qt::QueuedConnection);
    };
    std::exception_ptr error;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            aTask(report);
        } catch (...) {
            error = std::current_exception();
        }
    }));
    QEventLoop loop;
    // Queued to this thread, so that a job that ends at once still ends the loop below.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    Started(aCaption);
    worker->start();
    loop.exec();
    worker->wait();
    QCoreApplication::sendPostedEvents(&receiver);
    Finished();
    if (error)
        std::rethrow_exception(error);
}

void TTaskRunner::Started(const QString&) { }

void TTaskRunner::ShowLine(const QString&) { }

void TTaskRunner::Finished() { }
