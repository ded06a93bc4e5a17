/*
 * Runs blocking HTTP(S) calls on libcurl. Execute sets up one easy handle per call, adds it to the
 * client's shared multi handle and drives it in a perform/poll loop on the calling thread. The
 * three TTransfer callbacks fill a per-call TTransfer, record activity for the stall check and set
 * Stop when they end the transfer. After the loop, Stop, the library's result code, the status and
 * the announced length decide between returning the body and throwing an EHttpError. Cancel sets
 * an atomic flag and wakes the poll under fWakeLock, which also covers making and freeing the
 * multi handle.
 */
#include "shell/HttpClient.h"

#include <curl/curl.h>
#include <memory>
#include <optional>

namespace {

// curl_global_init must run once before any handle is made; call_once gives that even when clients
// are built on several threads at once.
void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TEasyDeleter
{
    void operator()(CURL* aEasy) const { curl_easy_cleanup(aEasy); }
};
struct TSlistDeleter
{
    void operator()(curl_slist* aList) const { curl_slist_free_all(aList); }
};

// The words put into the message after "HTTP "; the last return only serves a value outside the
// enumeration.
QString KindText(THttpFailure aKind)
{
    switch (aKind) {
    case THttpFailure::Refused:
        return QStringLiteral("no connection");
    case THttpFailure::Timeout:
        return QStringLiteral("timed out");
    case THttpFailure::Tls:
        return QStringLiteral("secure connection failed");
    case THttpFailure::Status:
        return QStringLiteral("refused by the server");
    case THttpFailure::TooLarge:
        return QStringLiteral("answer too large");
    case THttpFailure::CutOff:
        return QStringLiteral("answer cut off");
    case THttpFailure::Cancelled:
        return QStringLiteral("cancelled");
    }
    return {};
}

// Maps the library's result code of a finished transfer to a failure kind; every code not listed,
// such as a receive error or a partial file, counts as CutOff.
THttpFailure KindOf(CURLcode aCode)
{
    switch (aCode) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return THttpFailure::Refused;
    case CURLE_OPERATION_TIMEDOUT:
        return THttpFailure::Timeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
        return THttpFailure::Tls;
    case CURLE_FILESIZE_EXCEEDED:
        return THttpFailure::TooLarge;
    default:
        return THttpFailure::CutOff;
    }
}

} // namespace

// The message is stored as UTF-8 for what(), which Message() decodes back.
EHttpError::EHttpError(THttpFailure aKind, const QString& aMessage, int aStatus, QByteArray aBody)
    : std::runtime_error(aMessage.toStdString())
    , fKind(aKind)
    , fStatus(aStatus)
    , fBody(std::move(aBody))
{
}

// The state of one call, on Execute's stack and handed to the callbacks through their user
// pointers; it stays valid for the whole transfer because Execute removes the handle before it
// returns.
struct THttpClient::TTransfer
{
    THttpClient* Client = nullptr;
    const THttpRequest* Request = nullptr;
    CURL* Easy = nullptr;
    QByteArray Body;
    // Stays -1 until the headers give a length; libcurl also reports -1 when none is announced.
    std::int64_t Announced = -1;
    long Status = 0;
    bool Answering = false; // headers of the final answer are in
    std::optional<THttpFailure> Stop; // why a callback ended the transfer
    // The last time a byte moved, or the request was still unsent; Execute compares it with
    // StallTimeout.
    std::chrono::steady_clock::time_point LastActivity;
    // The upload count OnProgress saw last, so that only a change counts as activity.
    curl_off_t LastSent = 0;

    void Touch() { LastActivity = std::chrono::steady_clock::now(); }

    // Called once per header line; a line of at most two bytes that is empty or starts with CR or
    // LF is the blank line that ends a header block. Returning anything but the line's length
    // makes libcurl end the transfer with an error, which Execute replaces by Stop. Example: a 404
    // without KeepErrorBody stops here with Status; a 200 announcing 5000000 bytes against the
    // default cap of 4194304 stops with TooLarge.
    static size_t OnHeader(char* aData, size_t aSize, size_t aCount, void* aSelf)
    {
        auto& self = *static_cast<TTransfer*>(aSelf);
        const size_t length = aSize * aCount;
        self.Touch();
        const bool endOfHeaders = length <= 2 && (length == 0 || aData[0] == '\r' || aData[0] == '\n');
        if (!endOfHeaders)
            return length;
        curl_easy_getinfo(self.Easy, CURLINFO_RESPONSE_CODE, &self.Status);
        if (self.Status < 200)
            return length; // an interim answer; the real one follows
        // 3xx answers also end here, as redirects are not followed.
        if (self.Status != 200 && !self.Request->KeepErrorBody) {
            self.Stop = THttpFailure::Status;
            return 0;
        }
        curl_off_t announced = -1;
        curl_easy_getinfo(self.Easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        self.Announced = announced;
        if (announced > self.Request->MaxBytes) {
            self.Stop = THttpFailure::TooLarge;
            return 0;
        }
        self.Answering = true;
        // Progress is reported only for a 200 answer, so a kept error body never reaches it.
        if (self.Status == 200 && self.Client->fProgress)
            self.Client->fProgress(0, self.Announced);
        return length;
    }

    // Appends each chunk while the total stays within MaxBytes, which also catches answers with no
    // announced length. Example: 4194000 bytes held plus a 16384-byte chunk passes 4194304, so the
    // transfer stops with TooLarge.
    static size_t OnBody(char* aData, size_t aSize, size_t aCount, void* aSelf)
    {
        auto& self = *static_cast<TTransfer*>(aSelf);
        const size_t length = aSize * aCount;
        self.Touch();
        if (std::int64_t(self.Body.size()) + std::int64_t(length) > self.Request->MaxBytes) {
            self.Stop = THttpFailure::TooLarge;
            return 0;
        }
        self.Body.append(aData, qsizetype(length));
        if (self.Status == 200 && self.Client->fProgress)
            self.Client->fProgress(self.Body.size(), self.Announced);
        return length;
    }

    // Called by libcurl periodically, also while idle. Only a change of the upload count counts as
    // activity, so sending a long POST body does not trip the stall check; received bytes are
    // counted in OnHeader and OnBody. A nonzero return aborts the transfer.
    static int OnProgress(void* aSelf, curl_off_t, curl_off_t, curl_off_t, curl_off_t aSent)
    {
        auto& self = *static_cast<TTransfer*>(aSelf);
        if (aSent != self.LastSent) {
            self.LastSent = aSent;
            self.Touch();
        }
        if (self.Client->fCancelled.load()) {
            self.Stop = THttpFailure::Cancelled;
            return 1;
        }
        return 0;
    }
};

THttpClient::THttpClient(THttpOptions aOptions)
    : fOptions(std::move(aOptions))
{
    InitCurlOnce();
    // The lock pairs with Cancel, which may read fMulti from another thread.
    std::lock_guard lock(fWakeLock);
    fMulti = curl_multi_init();
}

THttpClient::~THttpClient()
{
    // Freed under the lock so a concurrent Cancel never wakes a freed handle; fMulti is cleared so
    // a later Cancel skips the wakeup.
    std::lock_guard lock(fWakeLock);
    curl_multi_cleanup(static_cast<CURLM*>(fMulti));
    fMulti = nullptr;
}

void THttpClient::Cancel()
{
    // The flag alone makes every later call fail; the wakeup only cuts short a poll that is
    // already waiting.
    fCancelled.store(true);
    std::lock_guard lock(fWakeLock);
    if (fMulti)
        curl_multi_wakeup(static_cast<CURLM*>(fMulti));
}

QString THttpClient::HostAndPath(const QUrl& aUrl)
{
    return aUrl.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

QByteArray THttpClient::Get(const QUrl& aUrl, std::int64_t aMaxBytes)
{
    THttpRequest request;
    request.Url = aUrl;
    request.MaxBytes = aMaxBytes;
    return Execute(request);
}

QByteArray THttpClient::Post(
    const QUrl& aUrl, const QByteArray& aBody, const QByteArray& aContentType, std::int64_t aMaxBytes)
{
    THttpRequest request;
    request.Url = aUrl;
    request.Post = true;
    request.Body = aBody;
    request.ContentType = aContentType;
    request.MaxBytes = aMaxBytes;
    return Execute(request);
}

QByteArray THttpClient::Execute(const THttpRequest& aRequest)
{
    const QString where = HostAndPath(aRequest.Url);
    const auto fail = [&](THttpFailure aKind, const QString& aDetail = {}) {
        QString message = QStringLiteral("HTTP %1: %2").arg(KindText(aKind), where);
        if (!aDetail.isEmpty())
            message += QStringLiteral(" (") + aDetail + QLatin1Char(')');
        return EHttpError(aKind, message);
    };
    // A cancelled client fails before any connection is made.
    if (fCancelled.load())
        throw fail(THttpFailure::Cancelled);
    const QString scheme = aRequest.Url.scheme().toLower();
    // Checked here as well as by CURLOPT_PROTOCOLS_STR, so a bad address gets a Refused error with
    // its own detail instead of a library code.
    if (!aRequest.Url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw fail(THttpFailure::Refused, QStringLiteral("not an http or https address"));

    std::unique_ptr<CURL, TEasyDeleter> easy(curl_easy_init());
    if (!easy)
        throw fail(THttpFailure::Refused, QStringLiteral("no HTTP handle"));
    TTransfer transfer;
    transfer.Client = this;
    transfer.Request = &aRequest;
    transfer.Easy = easy.get();

    const QByteArray url = aRequest.Url.toEncoded();
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect thus arrives as a 3xx answer and fails as Status in OnHeader.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps the library from using signals, which a program with several threads needs.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(fOptions.ConnectTimeout.count()));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = fOptions.ExtraCaFile.toLocal8Bit();
    if (!caFile.isEmpty())
        curl_easy_setopt(e, CURLOPT_CAINFO, caFile.constData()); // the system's folder stays trusted
    // The library itself refuses an announced size above the cap with CURLE_FILESIZE_EXCEEDED,
    // which KindOf maps to TooLarge; OnHeader and OnBody check the same cap.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(aRequest.MaxBytes));
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &TTransfer::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &TTransfer::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer);
    // Without this the progress callback, and with it cancelling during a transfer, would not run.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &TTransfer::OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &transfer);

    curl_slist* headerList = nullptr;
    const auto addHeader
        = [&](const QByteArray& aLine) { headerList = curl_slist_append(headerList, aLine.constData()); };
    for (const auto& header : aRequest.Headers)
        addHeader(header.first + ": " + header.second);
    if (aRequest.Post) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // The size is given so that a body containing zero bytes is sent whole. libcurl reads
        // POSTFIELDS from aRequest.Body's buffer without copying it, and that buffer stays valid
        // because aRequest lives through the call.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(aRequest.Body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, aRequest.Body.constData());
        if (!aRequest.ContentType.isEmpty())
            addHeader("Content-Type: " + aRequest.ContentType);
        addHeader("Expect:"); // no wait for "100 Continue" before a large body
    }
    // The list is freed when Execute returns, after the handle has been removed from the multi
    // handle.
    std::unique_ptr<curl_slist, TSlistDeleter> headers(headerList);
    if (headerList)
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, headerList);

    auto* multi = static_cast<CURLM*>(fMulti);
    curl_multi_add_handle(multi, e);
    // The stall clock starts when the handle is added.
    transfer.Touch();
    std::optional<CURLcode> result;
    // Each pass checks the flag, drives the transfer, reads finished transfers, applies the stall
    // check and waits at most 200 ms. The loop leaves with a result code or with Stop set.
    while (!result) {
        if (fCancelled.load()) {
            transfer.Stop = THttpFailure::Cancelled;
            break;
        }
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            // A multi failure is turned into a result code so that the error path after the loop
            // handles it; KindOf maps it to CutOff.
            result = CURLE_FAILED_INIT;
            break;
        }
        int left = 0;
        // All queued messages are read so none is left for the next call; only the one for this
        // handle sets the result.
        while (CURLMsg* message = curl_multi_info_read(multi, &left))
            if (message->msg == CURLMSG_DONE && message->easy_handle == e)
                result = message->data.result;
        if (result)
            break;
        // Until the request goes out (connection and TLS handshake), the connect timeout rules.
        curl_off_t requestSent = 0;
        if (curl_easy_getinfo(e, CURLINFO_PRETRANSFER_TIME_T, &requestSent) != CURLE_OK || requestSent == 0)
            transfer.Touch();
        // Example: with the default StallTimeout of 60000 ms, 60 s without a header, body chunk or
        // upload progress after the request went out ends the call as Timeout.
        if (std::chrono::steady_clock::now() - transfer.LastActivity > fOptions.StallTimeout) {
            transfer.Stop = THttpFailure::Timeout;
            break;
        }
        // Cancel() wakes the wait at once; the timeout bounds the stall check.
        curl_multi_poll(multi, nullptr, 0, 200, nullptr);
    }
    // Removed before any return or throw, so the multi handle is free for the next call and the
    // easy handle can be freed.
    curl_multi_remove_handle(multi, e);

    // A reason set by a callback or the loop wins over the library's code, which then only says
    // the transfer was aborted; a Stop with a CURLE_OK result is ignored.
    if (transfer.Stop && (!result || *result != CURLE_OK)) {
        if (*transfer.Stop == THttpFailure::Status)
            throw EHttpError(THttpFailure::Status,
                QStringLiteral("HTTP status %1: %2").arg(transfer.Status).arg(where), int(transfer.Status));
        // 60000 ms gives "no data for 60 s".
        if (*transfer.Stop == THttpFailure::Timeout)
            throw fail(THttpFailure::Timeout,
                QStringLiteral("no data for %1 s").arg(fOptions.StallTimeout.count() / 1000.0));
        throw fail(*transfer.Stop);
    }
    // Reached only with a result, since every way out of the loop without one sets Stop.
    if (*result != CURLE_OK) {
        QString detail = QString::fromUtf8(curl_easy_strerror(*result));
        const QString extra = QString::fromUtf8(errorText).trimmed();
        // The library's own text names host and port; one that quotes an address could carry the
        // query, so it is left out.
        if (!extra.isEmpty() && !extra.contains(QLatin1Char('?')) && !extra.contains(QLatin1String("://")))
            detail += QStringLiteral(": ") + extra;
        throw fail(KindOf(*result), detail);
    }
    // With KeepErrorBody a non-200 answer finishes normally and is turned into an error here,
    // carrying its body.
    if (transfer.Status != 200)
        throw EHttpError(THttpFailure::Status,
            QStringLiteral("HTTP status %1: %2").arg(transfer.Status).arg(where), int(transfer.Status),
            std::move(transfer.Body));
    // Example: 1000 bytes announced and 800 received gives CutOff.
    if (transfer.Announced >= 0 && transfer.Body.size() < transfer.Announced)
        throw fail(THttpFailure::CutOff);
    return std::move(transfer.Body);
}
