#include "online/LocalHttpConnection.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Set by each connection's thread for the request it answers.
thread_local TLocalHttpConnection* CurrentConnection = nullptr;

class TCurrentConnection
{
public:
    explicit TCurrentConnection(TLocalHttpConnection& aConnection) { CurrentConnection = &aConnection; }
    ~TCurrentConnection() { CurrentConnection = nullptr; }
    TCurrentConnection(const TCurrentConnection&) = delete;
    TCurrentConnection& operator=(const TCurrentConnection&) = delete;
};

int Milliseconds(time_t aSeconds, time_t aMicroseconds)
{
    return int(aSeconds * 1000 + aMicroseconds / 1000);
}

// Polls one descriptor; the events that came, 0 when the time ran out.
short PollFor(int aSocket, short aEvents, int aTimeoutMs)
{
    pollfd descriptor { aSocket, aEvents, 0 };
    int ready = 0;
    do
        ready = ::poll(&descriptor, 1, aTimeoutMs);
    while (ready < 0 && errno == EINTR);
    return ready > 0 ? descriptor.revents : short(0);
}

void NumericAddress(const sockaddr_storage& aAddress, socklen_t aLength, std::string& aIP, int& aPort)
{
    std::array<char, NI_MAXHOST> host {};
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&aAddress), aLength, host.data(), host.size(),
            nullptr, 0, NI_NUMERICHOST)
        == 0)
        aIP = host.data();
    if (aAddress.ss_family == AF_INET)
        aPort = ntohs(reinterpret_cast<const sockaddr_in&>(aAddress).sin_port);
    else if (aAddress.ss_family == AF_INET6)
        aPort = ntohs(reinterpret_cast<const sockaddr_in6&>(aAddress).sin6_port);
}

// A connection's stream for its whole life: what it read beyond one request is the start of the
// next, and small writes are gathered until Flush (or until there are many), so that an answer's
// head goes out with its body.
class TConnectionStream final : public httplib::Stream
{
public:
    TConnectionStream(int aSocket, int aReadTimeoutMs, int aWriteTimeoutMs)
        : fSocket(aSocket)
        , fReadTimeoutMs(aReadTimeoutMs)
        , fWriteTimeoutMs(aWriteTimeoutMs)
    {
        sockaddr_storage address {};
        socklen_t length = sizeof address;
        if (::getpeername(aSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            NumericAddress(address, length, fRemoteIP, fRemotePort);
        length = sizeof address;
        if (::getsockname(aSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            NumericAddress(address, length, fLocalIP, fLocalPort);
    }

    bool HasReadAhead() const { return fReadFrom < fReadTo; }

    bool is_readable() const override
    {
        return HasReadAhead()
            || (PollFor(fSocket, POLLIN, fReadTimeoutMs) & (POLLIN | POLLHUP | POLLERR)) != 0;
    }
    bool is_writable() const override { return (PollFor(fSocket, POLLOUT, fWriteTimeoutMs) & POLLOUT) != 0; }

    ssize_t read(char* aData, size_t aSize) override
    {
        if (HasReadAhead()) {
            const std::size_t n = std::min(aSize, fReadTo - fReadFrom);
            std::memcpy(aData, fReadBuffer.data() + fReadFrom, n);
            fReadFrom += n;
            return ssize_t(n);
        }
        if (!is_readable())
            return -1;
        if (aSize >= fReadBuffer.size())
            return Receive(aData, aSize);
        const ssize_t received = Receive(fReadBuffer.data(), fReadBuffer.size());
        if (received <= 0)
            return received;
        const std::size_t n = std::min(aSize, std::size_t(received));
        std::memcpy(aData, fReadBuffer.data(), n);
        fReadFrom = n;
        fReadTo = std::size_t(received);
        return ssize_t(n);
    }

    ssize_t write(const char* aData, size_t aSize) override
    {
        if (fGathered.size() + aSize <= GatherLimit) {
            fGathered.append(aData, aSize);
            return ssize_t(aSize);
        }
        // Whatever was gathered goes first, on its own: sent together with the start of a big body
        // it held up clients that read in small pieces (measured: ten times slower at 50 clients).
        if (!SendGathered())
            return -1;
        if (aSize <= GatherLimit) {
            fGathered.append(aData, aSize);
            return ssize_t(aSize);
        }
        return Send(aData, aSize);
    }

    // Sends what was gathered; false when the client cannot take it.
    bool Flush() { return SendGathered(); }

    void get_remote_ip_and_port(std::string& aIP, int& aPort) const override
    {
        aIP = fRemoteIP;
        aPort = fRemotePort;
    }
    void get_local_ip_and_port(std::string& aIP, int& aPort) const override
    {
        aIP = fLocalIP;
        aPort = fLocalPort;
    }
    socket_t socket() const override { return fSocket; }

private:
    static constexpr std::size_t GatherLimit = 16 * 1024;

    ssize_t Receive(char* aData, std::size_t aSize)
    {
        ssize_t n = 0;
        do
            n = ::recv(fSocket, aData, aSize, 0);
        while (n < 0 && errno == EINTR);
        return n;
    }

    // Part of the data may go; the library writes the rest again.
    ssize_t Send(const char* aData, std::size_t aSize)
    {
        if (!is_writable())
            return -1;
        ssize_t n = 0;
        do
            n = ::send(fSocket, aData, aSize, MSG_NOSIGNAL);
        while (n < 0 && errno == EINTR);
        return n;
    }

    bool SendGathered()
    {
        std::size_t sent = 0;
        while (sent < fGathered.size()) {
            const ssize_t n = Send(fGathered.data() + sent, fGathered.size() - sent);
            if (n <= 0) {
                fGathered.clear();
                return false;
            }
            sent += std::size_t(n);
        }
        fGathered.clear();
        return true;
    }

    const int fSocket;
    const int fReadTimeoutMs;
    const int fWriteTimeoutMs;
    std::string fRemoteIP;
    int fRemotePort = -1;
    std::string fLocalIP;
    int fLocalPort = -1;
    std::array<char, 4096> fReadBuffer {};
    std::size_t fReadFrom = 0;
    std::size_t fReadTo = 0;
    std::string fGathered;
};

} // namespace

bool TLocalHttpConnection::ClientGone() const
{
    // Data waiting (a next request) is POLLIN alone; a reset or the client's close sets the others.
    return (PollFor(fSocket, POLLIN | POLLRDHUP, 0) & (POLLERR | POLLHUP | POLLRDHUP | POLLNVAL)) != 0;
}

TLocalHttpConnection* TLocalHttpConnection::Current()
{
    return CurrentConnection;
}

TLocalHttpListener::TLocalHttpListener()
    : fWake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

TLocalHttpListener::~TLocalHttpListener()
{
    if (fWake >= 0)
        ::close(fWake);
}

void TLocalHttpListener::EndIdleConnections()
{
    if (fWake < 0)
        return;
    const std::uint64_t one = 1;
    const ssize_t written = ::write(fWake, &one, sizeof one);
    (void)written; // it stays readable once written: nothing to do when it already was
}

bool TLocalHttpListener::process_and_close_socket(socket_t aSocket)
{
    const int yes = 1;
    ::setsockopt(aSocket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    TLocalHttpConnection connection(aSocket);
    const TCurrentConnection current(connection);
    TConnectionStream stream(aSocket, Milliseconds(read_timeout_sec_, read_timeout_usec_),
        Milliseconds(write_timeout_sec_, write_timeout_usec_));
    const int keepAliveMs = Milliseconds(keep_alive_timeout_sec_, 0);
    bool ok = true;
    for (std::size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
        // A request read ahead is answered at once; else the next one is awaited until the
        // keep-alive time runs out or the server stops.
        if (!stream.HasReadAhead()) {
            std::array<pollfd, 2> waits { { { aSocket, POLLIN, 0 }, { fWake, POLLIN, 0 } } };
            int ready = 0;
            do
                ready = ::poll(waits.data(), waits.size(), keepAliveMs);
            while (ready < 0 && errno == EINTR);
            if (ready <= 0 || waits[1].revents != 0 || waits[0].revents == 0)
                break;
        }
        bool closed = false;
        ok = process_request(stream, left == 1, closed, nullptr);
        ok = stream.Flush() && ok;
        if (!ok || closed || connection.ClosingAfterAnswer())
            break;
    }
    ::shutdown(aSocket, SHUT_RDWR);
    ::close(aSocket);
    return ok;
}
