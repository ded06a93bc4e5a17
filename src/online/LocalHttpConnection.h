#pragma once

// The results server's connections, served by the HTTP library's request handling over a stream of
// our own, because the library's own connection loop failed a crowd of phones:
//   - each answer leaves at once: TCP_NODELAY, and an answer's head and small body are sent in one
//     piece (the library sent the head alone and then waited about 40 ms for the delayed
//     acknowledgement before the body of a small page);
//   - pipelined requests are answered in order (the library dropped what it had read beyond the
//     first request and then idled until the keep-alive time ran out);
//   - an idle connection waits in one poll, and a stop ends it at once;
//   - a page may ask whether its client is still there (TLocalHttpConnection::Current()), so that a
//     request whose client reset is not built.

#include <atomic>
#include <httplib.h>

// The connection whose request a thread is answering.
class TLocalHttpConnection
{
public:
    explicit TLocalHttpConnection(int aSocket)
        : fSocket(aSocket)
    {
    }
    TLocalHttpConnection(const TLocalHttpConnection&) = delete;
    TLocalHttpConnection& operator=(const TLocalHttpConnection&) = delete;

    // The client reset or closed the connection (a next request already sent does not count).
    // Any thread, while the connection's request is being answered.
    bool ClientGone() const;
    // The connection ends after the answer being made now.
    void CloseAfterAnswer() { fClose = true; }
    bool ClosingAfterAnswer() const { return fClose; }

    // The connection whose request the calling thread answers; null on any other thread.
    static TLocalHttpConnection* Current();

private:
    const int fSocket;
    std::atomic<bool> fClose { false };
};

// The library's server with the connections above. Configure it as the library's server; a stop
// is stop() followed by EndIdleConnections().
class TLocalHttpListener : public httplib::Server
{
public:
    TLocalHttpListener();
    ~TLocalHttpListener() override;

    // Ends the connections waiting for their next request, at once.
    void EndIdleConnections();

private:
    bool process_and_close_socket(socket_t aSocket) override;

    int fWake = -1; // readable once the idle connections are to end
};
