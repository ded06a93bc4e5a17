#pragma once

#include <QObject>
#include <array>
#include <memory>
#include <signal.h>

class QSocketNotifier;

// The signals that ask the program to end: SIGTERM (log-out, system shut-down, kill), SIGINT
// (Ctrl+C) and SIGHUP (the terminal went away). Each becomes Received on the thread that made the
// object, in its event loop: the handler only writes the signal's number into a pipe, which is all
// a signal handler may safely do, and a socket notifier reads it there.
//
// The handlers are installed by the constructor, so no such signal ends the process from then on;
// Received is emitted once Start() was called, for the signals that came before it too. One
// instance at a time; the handling from before comes back when it goes.
class TTerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TTerminationSignals(QObject* aParent = nullptr);
    ~TTerminationSignals() override;
    TTerminationSignals(const TTerminationSignals&) = delete;
    TTerminationSignals& operator=(const TTerminationSignals&) = delete;

    void Start();

signals:
    void Received(int aSignal);

private:
    void ReadPipe();

    int fReadEnd = -1;
    int fWriteEnd = -1;
    std::unique_ptr<QSocketNotifier> fNotifier;
    std::array<struct sigaction, 3> fPrevious {};
};
