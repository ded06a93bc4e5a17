#pragma once

#include "online/LocalHttpPageCache.h"
#include "online/LocalHttpServerUnit.h"
#include "online/PageBuilders.h"

#include <QObject>
#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class TCompetitionNotifier;
class TFirebirdManager;

class TLocalHttpListener;

namespace httplib {
struct Request;
struct Response;
}

// The program's results server (LocalHttpServer): an HTTP server for the phones and the scrolling
// screen on the local network. Made once by the program, living as long as the main window, and
// started and stopped from the results-server window; every GET is answered by HandleLocalHttpGet,
// other methods get 405.
//
// Many phones must not slow the finish desk nor take its memory: a connection holds a pool thread
// for its keep-alive life, so the pool, the listen backlog and the keep-alive are raised for a few
// hundred phones; but pages are put together from parts (TLocalHttpPageCache) that a few page
// builders read from the database, first come first served, each part at most once a second for
// every page that shows it (a class not again while the database's stamps say its rows did not
// change), and nothing for a client that went away. A build's memory is thus taken on those
// few threads only, and once the server has been quiet for a second the stale parts are forgotten
// and the freed memory is given back to the system. Connections answer at once and in order
// (TLocalHttpListener).
//
// Threads: the object belongs to the GUI thread (Start, Stop, State, the signal). The pages run on
// the server's threads; they read the database and the log hook under a lock of their own and
// never wait for the GUI thread.
class TLocalHttpServer : public QObject
{
    Q_OBJECT
public:
    enum class TState {
        Inactive, // as the program starts
        Active, // listening
        Stopping, // not listening, pages in flight finishing; Inactive follows
    };

    struct TTuning
    {
        int ThreadPool = 0; // connection threads
        int Backlog = 0; // connections waiting to be accepted
        int KeepAliveSeconds = 0; // an idle connection is closed after this
        int KeepAliveRequests = 0; // requests on one connection
        int PageBuilders = 0; // parts built at the same time (one more builds the cheap ones only)
        bool ReturnMemoryWhenQuiet = true; // freed memory goes back to the system after a load
    };
    static TTuning DefaultTuning();

    explicit TLocalHttpServer(QObject* aParent = nullptr);
    // Stops and waits for the server's threads (at most the keep-alive time).
    ~TLocalHttpServer() override;
    TLocalHttpServer(const TLocalHttpServer&) = delete;
    TLocalHttpServer& operator=(const TLocalHttpServer&) = delete;

    // The database the pages read (null: none is open; requests get 503). Changing it waits for the
    // pages in flight to finish first, so a database is never closed under a page. GUI thread.
    void SetDatabase(TFirebirdManager* aDatabase);
    // Follows the open competition: its database from now on and whenever one is opened; none from
    // the moment the notifier says the competition will close (pages in flight finish first).
    void FollowCompetition(TCompetitionNotifier& aNotifier);
    // Where the scroll script lies (its folder "javascript"); empty: the program's folder.
    void SetProgramFolder(const QString& aFolder);
    // Gets each request's own copy before its page is built (see TLocalHttpRequestLog). Any thread.
    void SetRequestLog(TLocalHttpRequestLog aRequestLog);
    void SetTuning(const TTuning& aTuning) { fTuning = aTuning; } // takes effect at the next start
    const TTuning& Tuning() const { return fTuning; }
    // The parts shared between pages (figures for tests and benchmarks).
    const TLocalHttpPageCache& PageCache() const { return fPageCache; }
    // Parts waiting for a builder (tests); 0 before the first start.
    int PartsQueued() const;

    // Listens on aAddress (empty: every interface) at aPort exactly (0: a free port, for tests).
    // False with a reason when the address cannot be bound (port taken, address not this
    // computer's) or the server is not inactive; the server then stays as it was.
    bool Start(int aPort, const QString& aAddress, QString* aError = nullptr);
    // Stops listening and ends idle connections at once; the pages in flight finish and the threads
    // end on a thread of their own, so the GUI thread never waits. StateChanged reports Inactive when
    // done.
    void Stop();
    // Stop, and wait for the end (shut-down, tests).
    void StopAndWait();

    TState State() const { return fState; }
    bool IsActive() const { return fState == TState::Active; }
    // The bound port while active.
    int Port() const { return fPort; }

signals:
    void StateChanged();

private:
    // Answers a request on its connection's thread.
    void Answer(const httplib::Request& aRequest, httplib::Response& aResponse);
    void Serve(
        const TLocalHttpRequest& aRequest, TLocalHttpResponse& aResponse, std::function<bool()> aClientGone);
    void FinishStop(int aStop);

    // The pages' source: read by the server's threads under fLock.
    mutable std::mutex fLock;
    std::condition_variable fPagesDone;
    TFirebirdManager* fDatabase = nullptr;
    int fPagesInFlight = 0;
    QString fProgramFolder;
    TLocalHttpRequestLog fRequestLog;

    TTuning fTuning;
    TLocalHttpPageCache fPageCache;
    // Made at the start, kept after a stop (a part may still be built); ends before the cache.
    std::unique_ptr<TPageBuilders> fPageBuilders;
    TState fState = TState::Inactive;
    int fPort = 0;
    int fListenSocket = -1;
    std::unique_ptr<TLocalHttpListener> fServer;
    std::thread fListener;
    std::thread fStopper;
    int fStops = 0; // numbers each stop, so that a late report of an earlier one is ignored
};
