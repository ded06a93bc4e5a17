#include "online/LocalHttpServer.h"

#include "core/db/FirebirdDBHelper.h"
#include "shell/CompetitionNotifier.h"

#include <QMetaObject>
#include <algorithm>
#include <chrono>
#include <httplib.h>
#include <sched.h>
#include <sys/socket.h>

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
    // Pages are built by at most this many threads at once, leaving cores to the finish desk and
    // to the phones whose pages are shared.
    tuning.PageBuilders = std::max(2, cores / 2);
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
}

void TLocalHttpServer::SetRequestLog(TLocalHttpRequestLog aRequestLog)
{
    std::lock_guard lock(fLock);
    fRequestLog = std::move(aRequestLog);
}

void TLocalHttpServer::Serve(const TLocalHttpRequest& aRequest, TLocalHttpResponse& aResponse)
{
    TLocalHttpPageSource source;
    // Pages from the cache need no turn; a page that reads the database waits for one.
    source.Cache = &fPageCache;
    source.Builders = fPageBuilders.get();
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
    auto server = std::make_unique<httplib::Server>();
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
        if (aRequest.method != "GET" && aRequest.method != "HEAD") {
            aResponse.set_header("Allow", "GET, HEAD");
            SetPlainAnswer(aResponse, 405, "Only GET is served here.\n");
            return httplib::Server::HandlerResponse::Handled;
        }
        TLocalHttpRequest request;
        request.RemoteAddress = QString::fromStdString(aRequest.remote_addr);
        request.Document = QString::fromStdString(aRequest.path);
        if (const std::size_t question = aRequest.target.find('?'); question != std::string::npos)
            request.Query = QString::fromStdString(aRequest.target.substr(question + 1));
        TLocalHttpResponse response;
        Serve(request, response);
        aResponse.status = response.Status;
        const std::string contentType
            = (response.ContentType + QStringLiteral("; charset=") + response.CharSet).toStdString();
        if (const std::shared_ptr<const std::string> body = response.EncodedBody) {
            // A shared page is sent from its one copy: copying a phone's page of a big class for
            // every request cost more than building it.
            aResponse.set_content_provider(body->size(), contentType,
                [body](std::size_t aOffset, std::size_t aLength, httplib::DataSink& aSink) {
                    return aOffset <= body->size()
                        && aSink.write(body->data() + aOffset, std::min(aLength, body->size() - aOffset));
                });
        } else {
            aResponse.set_content(response.Body.toStdString(), contentType);
        }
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

    fPageBuilders = std::make_unique<TFairTurns>(tuning.PageBuilders);
    fPageCache.Clear();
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
    // No new connection from here on; the listen loop then waits for its pool to finish.
    fServer->stop();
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
