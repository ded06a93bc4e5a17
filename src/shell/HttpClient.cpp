#include "shell/HttpClient.h"

#include <QFile>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace {

struct TTransfer
{
    THttpResponse* Response;
    qint64 MaxBodyBytes;
    bool TooLarge = false;
    const std::atomic_bool* Cancelled;
    QByteArray ExtraCa;
    bool ExtraCaFailed = false;
};

size_t WriteBody(char* aData, size_t aSize, size_t aCount, void* aTransfer)
{
    auto& transfer = *static_cast<TTransfer*>(aTransfer);
    const size_t bytes = aSize * aCount;
    if (transfer.Response->Body.size() + qint64(bytes) > transfer.MaxBodyBytes) {
        transfer.TooLarge = true;
        return 0; // ends the transfer with a write error
    }
    transfer.Response->Body.append(aData, qsizetype(bytes));
    return bytes;
}

int Progress(void* aTransfer, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<TTransfer*>(aTransfer)->Cancelled->load() ? 1 : 0;
}

// Adds the extra authorities to the ones the connection already trusts.
CURLcode AddExtraCa(CURL*, void* aSslContext, void* aTransfer)
{
    auto& transfer = *static_cast<TTransfer*>(aTransfer);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(aSslContext));
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(
        BIO_new_mem_buf(transfer.ExtraCa.constData(), int(transfer.ExtraCa.size())), &BIO_free);
    int added = 0;
    while (X509* certificate = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
        if (X509_STORE_add_cert(store, certificate) == 1)
            ++added;
        X509_free(certificate);
    }
    ERR_clear_error(); // the end of the file reads as an error
    if (added == 0) {
        transfer.ExtraCaFailed = true;
        return CURLE_SSL_CACERT_BADFILE;
    }
    return CURLE_OK;
}

void InitializeCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

THttpClient::THttpClient(THttpOptions aOptions)
    : fOptions(std::move(aOptions))
{
    InitializeCurl();
}

THttpResponse THttpClient::Get(const QString& aUrl)
{
    return Perform(aUrl, nullptr, {});
}

THttpResponse THttpClient::Post(const QString& aUrl, const QByteArray& aBody, const QString& aContentType)
{
    return Perform(aUrl, &aBody, aContentType);
}

THttpResponse THttpClient::Perform(
    const QString& aUrl, const QByteArray* aPostBody, const QString& aContentType)
{
    THttpResponse response;
    TTransfer transfer { &response, fOptions.MaxBodyBytes, false, &fCancelled, {}, false };
    if (!fOptions.ExtraCaFile.isEmpty()) {
        QFile file(fOptions.ExtraCaFile);
        if (!file.open(QIODevice::ReadOnly)) {
            response.Error
                = QStringLiteral("cannot read %1: %2").arg(fOptions.ExtraCaFile, file.errorString());
            return response;
        }
        transfer.ExtraCa = file.readAll();
    }
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        response.Error = QStringLiteral("the HTTP library could not start");
        return response;
    }
    CURL* handle = curl.get();
    const QByteArray url = aUrl.toUtf8();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L); // worker threads: no SIGALRM for timeouts
    const char* protocols = fOptions.HttpsOnly ? "https" : "http,https";
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, fOptions.FollowRedirects ? 1L : 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, long(fOptions.Timeout.count()));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, long(fOptions.ConnectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(fOptions.MaxBodyBytes));
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, ""); // whatever the library can decode
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    if (!transfer.ExtraCa.isEmpty()) {
        // A cached store would be shared with other transfers: this one adds to its own.
        curl_easy_setopt(handle, CURLOPT_CA_CACHE_TIMEOUT, 0L);
        curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, &AddExtraCa);
        curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, &transfer);
    }
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, &curl_slist_free_all);
    QByteArray contentType;
    if (aPostBody) {
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, aPostBody->constData());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(aPostBody->size()));
        if (!aContentType.isEmpty()) {
            contentType = "Content-Type: " + aContentType.toUtf8();
            headers.reset(curl_slist_append(nullptr, contentType.constData()));
            curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
        }
    }

    const CURLcode result = curl_easy_perform(handle);
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.Status);
    if (result == CURLE_OK) {
        response.Completed = true;
        return response;
    }
    response.Body.clear();
    if (result == CURLE_ABORTED_BY_CALLBACK || fCancelled) {
        response.Cancelled = true;
        response.Error = QStringLiteral("cancelled");
    } else if (transfer.TooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        response.Error = QStringLiteral("the answer is larger than %1 bytes").arg(fOptions.MaxBodyBytes);
    } else if (transfer.ExtraCaFailed) {
        response.Error = QStringLiteral("no certificate found in %1").arg(fOptions.ExtraCaFile);
    } else {
        response.Error = QString::fromUtf8(*errorBuffer ? errorBuffer : curl_easy_strerror(result));
    }
    return response;
}
