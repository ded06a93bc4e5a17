#include "shell/TerminationSignals.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> Handled { SIGTERM, SIGINT, SIGHUP };

// The pipe the handler writes into; -1 while no instance exists. A lock-free atomic is safe to
// read in a signal handler.
std::atomic<int> HandlerPipe = -1;
static_assert(std::atomic<int>::is_always_lock_free);

// SA_SIGINFO form: the Firebird client, which installs its own handler for SIGINT and SIGTERM
// later, calls the handler it found in this form.
extern "C" void WriteSignalNumber(int aSignal, siginfo_t*, void*)
{
    const int savedErrno = errno;
    const int pipe = HandlerPipe.load();
    if (pipe >= 0) {
        const unsigned char number = static_cast<unsigned char>(aSignal);
        // A full pipe already holds a signal that will be read: nothing is lost by dropping this.
        [[maybe_unused]] const ssize_t written = ::write(pipe, &number, 1);
    }
    errno = savedErrno;
}

} // namespace

TTerminationSignals::TTerminationSignals(QObject* aParent)
    : QObject(aParent)
{
    if (HandlerPipe.load() >= 0)
        throw std::logic_error("the termination signals are handled already");
    int ends[2];
    if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for the termination signals");
    fReadEnd = ends[0];
    fWriteEnd = ends[1];
    fNotifier = std::make_unique<QSocketNotifier>(fReadEnd, QSocketNotifier::Read);
    fNotifier->setEnabled(false);
    connect(fNotifier.get(), &QSocketNotifier::activated, this, &TTerminationSignals::ReadPipe);

    HandlerPipe.store(fWriteEnd);
    struct sigaction action
    {
    };
    action.sa_sigaction = &WriteSignalNumber;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < Handled.size(); ++i)
        ::sigaction(Handled[i], &action, &fPrevious[i]);
}

TTerminationSignals::~TTerminationSignals()
{
    for (std::size_t i = 0; i < Handled.size(); ++i)
        ::sigaction(Handled[i], &fPrevious[i], nullptr);
    HandlerPipe.store(-1);
    fNotifier.reset();
    ::close(fReadEnd);
    ::close(fWriteEnd);
}

void TTerminationSignals::Start()
{
    fNotifier->setEnabled(true);
}

void TTerminationSignals::ReadPipe()
{
    unsigned char numbers[16];
    ssize_t count = 0;
    while ((count = ::read(fReadEnd, numbers, sizeof numbers)) > 0)
        for (ssize_t i = 0; i < count; ++i)
            emit Received(numbers[i]);
}
