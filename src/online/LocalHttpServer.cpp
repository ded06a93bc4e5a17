#include "online/LocalHttpServer.h"

#include "core/db/FirebirdDBHelper.h"
#include "online/LocalHttpConnection.h"
#include "shell/CompetitionNotifier.h"

#include <QMetaObject>
#include <algorithm>
#include <chrono>
#include <httplib.h>
#include <sched.h>
#include <sys/socket.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

void SetPlainAnswer(httplib::Response& aResponse, int aStatus, const char* aText)
{
    aResponse.status = aStatus;
    aResponse.set_content(aText, "text/plain; charset=utf-8");
}

// The cores this process may run on (fewer than the computer's when it is bound to some).
int UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

// Memory freed after a load goes back to the system: the allocator keeps what its threads freed
// for them, and a burst of big pages would otherwise stay taken for good.
void ReturnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace

TLocalHttpServer::TTuning TLocalHttpServer::DefaultTuning()
{
    const int cores = UsableCores();
    TTuning tuning;
    // One thread per phone that keeps its connection; a waiting connection costs only a thread.
    tuning.ThreadPool = 256;
    tuning.Backlog = 512;
    // Short enough that idle phones free their threads soon, long enough for a page and its
    // follow-up requests; a stop waits for at most this.
    tuning.KeepAliveSeconds = 3;
    tuning.KeepAliveRequests = 100;
    // Parts are built by at most this many threads at once (and one for the cheap parts), leaving
    // cores to the finish desk and to the phones whose pages are shared.
    tuning.PageBuilders = std::max(2, cores / 2);
    tuning.ReturnMemoryWhenQuiet = true;
    return tuning;
}

TLocalHttpServer::TLocalHttpServer(QObject* aParent)
    : QObject(aParent)
    , fTuning(DefaultTuning())
{
}

TLocalHttpServer::~TLocalHttpServer()
{
    Stop();
    if (fStopper.joinable())
        fStopper.join();
}

void TLocalHttpServer::SetDatabase(TFirebirdManager* aDatabase)
{
    std::unique_lock lock(fLock);
    // New requests get 503 from now on; the pages in flight finish on the old database first.
    fDatabase = nullptr;
    fPagesDone.wait(lock, [this] { return fPagesInFlight == 0; });
    // A part of a page whose client went away may still be queued or being built.
    if (fPageBuilders)
        fPageBuilders->Drain();
    fPageCache.Clear(); // a database opened later may get the same address
    fDatabase = aDatabase;
}

void TLocalHttpServer::FollowCompetition(TCompetitionNotifier& aNotifier)
{
    SetDatabase(CompetitionDatabase);
    connect(&aNotifier, &TCompetitionNotifier::CompetitionOpened, this,
        [this] { SetDatabase(CompetitionDatabase); });
    connect(&aNotifier, &TCompetitionNotifier::CompetitionClosing, this, [this] { SetDatabase(nullptr); });
}

void TLocalHttpServer::SetProgramFolder(const QString& aFolder)
{
    std::lock_guard lock(fLock);
    fProgramFolder = aFolder;
    fPageCache.Clear(); // the script part read from the folder before
}

void TLocalHttpServer::SetRequestLog(TLocalHttpRequestLog aRequestLog)
{
    std::lock_guard lock(fLock);
    fRequestLog = std::move(aRequestLog);
}

int TLocalHttpServer::PartsQueued() const
{
    return fPageBuilders ? fPageBuilders->Queued() : 0;
}

void TLocalHttpServer::Serve(
    const TLocalHttpRequest& aRequest, TLocalHttpResponse& aResponse, std::function<bool()> aClientGone)
{
    TLocalHttpPageSource source;
    source.Cache = &fPageCache;
    source.Builders = fPageBuilders.get();
    source.ClientGone = std::move(aClientGone);
    {
        std::lock_guard lock(fLock);
        source.Database = fDatabase;
        source.ProgramFolder = fProgramFolder;
        source.RequestLog = fRequestLog;
        if (source.Database)
            ++fPagesInFlight;
    }
    // The page is done, whichever way it ends.
    struct TPageDone
    {
        TLocalHttpServer& Server;
        bool Counted;
        ~TPageDone()
        {
            if (!Counted)
                return;
            std::lock_guard lock(Server.fLock);
            if (--Server.fPagesInFlight == 0)
                Server.fPagesDone.notify_all();
        }
    } done { *this, source.Database != nullptr };
    HandleLocalHttpGet(source, aRequest, aResponse);
}

void TLocalHttpServer::Answer(const httplib::Request& aRequest, httplib::Response& aResponse)
{
    if (aRequest.method != "GET" && aRequest.method != "HEAD") {
        // A body sent with it is not read: the connection ends rather than read it as a request.
        if (TLocalHttpConnection* connection = TLocalHttpConnection::Current())
            connection->CloseAfterAnswer();
        aResponse.set_header("Connection", "close");
        aResponse.set_header("Allow", "GET, HEAD");
        SetPlainAnswer(aResponse, 405, "Only GET is served here.\n");
        return;
    }
    TLocalHttpRequest request;
    request.RemoteAddress = QString::fromStdString(aRequest.remote_addr);
    request.Document = QString::fromStdString(aRequest.path);
    if (const std::size_t question = aRequest.target.find('?'); question != std::string::npos)
        request.Query = QString::fromStdString(aRequest.target.substr(question + 1));
    TLocalHttpConnection* connection = TLocalHttpConnection::Current();
    TLocalHttpResponse response;
    Serve(request, response,
        connection ? std::function<bool()>([connection] { return connection->ClientGone(); })
                   : std::function<bool()>());
    if (response.ClientGone) {
        // Nobody reads the answer: the connection ends with it.
        if (connection)
            connection->CloseAfterAnswer();
        SetPlainAnswer(aResponse, 503, "Gone.\n");
        return;
    }
    aResponse.status = response.Status;
    const std::string contentType
        = (response.ContentType + QStringLiteral("; charset=") + response.CharSet).toStdString();
    // Sent from the pieces themselves: the parts shared between pages are never copied per
    // answer.
    const std::size_t size = response.Size();
    aResponse.set_content_provider(size, contentType,
        [pieces = std::move(response.Body)](std::size_t aOffset, std::size_t, httplib::DataSink& aSink) {
            std::size_t start = 0;
            for (const TPagePiece& piece : pieces) {
                const std::size_t end = start + piece->size();
                if (aOffset < end) {
                    if (!aSink.write(piece->data() + (aOffset - start), end - aOffset))
                        return false;
                    aOffset = end;
                }
                start = end;
            }
            return true;
        });
}

bool TLocalHttpServer::Start(int aPort, const QString& aAddress, QString* aError)
{
    const auto fail = [aError](const QString& aReason) {
        if (aError)
            *aError = aReason;
        return false;
    };
    if (fState != TState::Inactive)
        return fail(QStringLiteral("The server is not stopped."));
    if (aPort < 0 || aPort > 65535)
        return fail(QStringLiteral("Port %1 is not a port number.").arg(aPort));

    const TTuning tuning = fTuning;
    auto server = std::make_unique<TLocalHttpListener>();
    // The library frees the queue it is given.
    server->new_task_queue
        = [threads = std::max(1, tuning.ThreadPool)] { return new httplib::ThreadPool(threads); };
    server->set_keep_alive_timeout(tuning.KeepAliveSeconds);
    server->set_keep_alive_max_count(std::size_t(std::max(1, tuning.KeepAliveRequests)));
    // Nothing is ever posted here: a body is not worth reading.
    server->set_payload_max_length(64 * 1024);
    // In place of the library's own options, which let a second server share a taken port
    // (SO_REUSEPORT): the address may be reused after a stop, never while another listens on it.
    fListenSocket = -1;
    server->set_socket_options([this](socket_t aSocket) {
        const int yes = 1;
        ::setsockopt(aSocket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        fListenSocket = aSocket;
    });
    server->set_pre_routing_handler([this](const httplib::Request& aRequest, httplib::Response& aResponse) {
        Answer(aRequest, aResponse);
        return httplib::Server::HandlerResponse::Handled;
    });
    server->set_exception_handler(
        [](const httplib::Request&, httplib::Response& aResponse, std::exception_ptr) {
            SetPlainAnswer(aResponse, 500, "The page could not be built.\n");
        });

    const std::string host = aAddress.isEmpty() ? std::string("0.0.0.0") : aAddress.toStdString();
    int port = aPort;
    if (aPort == 0)
        port = server->bind_to_any_port(host);
    else if (!server->bind_to_port(host, aPort))
        port = -1;
    if (port <= 0 || fListenSocket < 0)
        return fail(QStringLiteral("The server cannot listen on %1 port %2.")
                        .arg(aAddress.isEmpty() ? QStringLiteral("every interface") : aAddress)
                        .arg(aPort));
    // The library listens with a backlog of 5, too few for a crowd of phones; listening again on
    // the bound socket raises it.
    ::listen(fListenSocket, tuning.Backlog);

    // Builders of an earlier start have nothing left but successors of parts that are cleared now.
    fPageBuilders.reset();
    fPageCache.Clear();
    fPageBuilders = std::make_unique<TPageBuilders>(
        tuning.PageBuilders, [this, returnMemory = tuning.ReturnMemoryWhenQuiet] {
            fPageCache.DropStale();
            if (returnMemory)
                ReturnFreedMemory();
        });
    httplib::Server* running = server.get();
    auto listening = std::make_shared<std::atomic<bool>>(false);
    fListener = std::thread([running, listening] {
        running->listen_after_bind();
        *listening = true;
    });
    // A stop before the loop runs would not be seen by the library: wait until it runs.
    while (!running->is_running() && !*listening)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    fServer = std::move(server);
    fPort = port;
    fState = TState::Active;
    emit StateChanged();
    return true;
}

void TLocalHttpServer::Stop()
{
    if (fState != TState::Active)
        return;
    fState = TState::Stopping;
    const int stop = ++fStops;
    // No new connection from here on, idle ones end; the listen loop then waits for its pool to
    // finish.
    fServer->stop();
    fServer->EndIdleConnections();
    fStopper
        = std::thread([this, stop, server = std::move(fServer), listener = std::move(fListener)]() mutable {
              listener.join();
              server.reset();
              QMetaObject::invokeMethod(
                  this, [this, stop] { FinishStop(stop); }, Qt::QueuedConnection);
          });
    emit StateChanged();
}

void TLocalHttpServer::StopAndWait()
{
    Stop();
    FinishStop(fStops);
}

void TLocalHttpServer::FinishStop(int aStop)
{
    if (aStop != fStops || fState != TState::Stopping)
        return;
    if (fStopper.joinable())
        fStopper.join();
    fState = TState::Inactive;
    fPort = 0;
    emit StateChanged();
}
