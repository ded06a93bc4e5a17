/*
 * Runs the translations downloader against a local TLS server and checks that only a complete,
 * well-formed answer with status 200 replaces the file on disk, while every other outcome leaves
 * the earlier bytes in place and reports its cause. Before each test the fixture writes a
 * placeholder file into a fresh temporary directory. Download starts one transfer, waits for the
 * Finished signal and returns its text, which is empty on success. OptionsFor points the
 * downloader at the server and adds the server's own certificate authority. The failure cases each
 * change one of the route, the authority or the stall timeout.
 */
#include "shell/TranslationsDownload.h"
#include "shell/TranslationsFile.h"
#include "support/LocalTlsServer.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;

namespace {

// The other routes send this same valid body too, so that only the status, the size or the cut can
// be blamed for a refusal.
const std::string ValidFile
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<translations><scope name=\"TMainForm\"><text key=\"EditClubsMenuItem.Caption\">"
      "<lang id=\"7\">Klubbar</lang></text></scope></translations>";
// Serves as the unchanged marker: every failing case compares the file against it byte for byte.
const QByteArray OldFile = "<translations/>\n";

// Gives an empty array when the file cannot be opened, so a file that went missing also fails the
// comparison with OldFile.
QByteArray ReadFile(const QString& aName)
{
    QFile file(aName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class TranslationsDownload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fileName = dir.filePath("Translations.sil");
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(OldFile);
    }

    // Runs one download against the server and returns its error (empty: the file was replaced).
    QString Download(const TTranslationsDownloadOptions& aOptions)
    {
        TTranslationsDownloader downloader(aOptions);
        QSignalSpy finished(&downloader, &TTranslationsDownloader::Finished);
        EXPECT_TRUE(downloader.Start(fileName));
        EXPECT_TRUE(downloader.IsRunning());
        EXPECT_FALSE(downloader.Start(fileName)); // one at a time
        EXPECT_TRUE(finished.wait(20000));
        EXPECT_FALSE(downloader.IsRunning());
        // The first argument of the first Finished emission is the error text. If the wait timed
        // out, the spy is empty and "no answer" makes the caller's check fail.
        return finished.isEmpty() ? QStringLiteral("no answer") : finished.first().first().toString();
    }

    TTranslationsDownloadOptions OptionsFor(const TLocalTlsServer& aServer)
    {
        TTranslationsDownloadOptions options;
        options.Site = aServer.BaseUrl();
        // Without this the server's certificate is not trusted; the unknown-certificate case
        // clears it.
        options.Http.ExtraCaFile = aServer.CaFile();
        options.Http.StallTimeout = 30s; // a loaded machine under the sanitizers is slow to shake hands
        return options;
    }

    QTemporaryDir dir;
    QString fileName;
};

} // namespace

TEST_F(TranslationsDownload, AValidFileWithStatus200ReplacesTheFile)
{
    TLocalTlsServer server;
    std::string query;
    server.Server().Get(
        "/GetTranslations.aspx", [&](const httplib::Request& aRequest, httplib::Response& aResponse) {
            // Records the version parameter the downloader sent so the test can check it.
            query = aRequest.get_param_value("version");
            aResponse.set_content(ValidFile, "text/xml; charset=utf-8");
        });
    server.Start();

    EXPECT_EQ(Download(OptionsFor(server)), QString());
    EXPECT_EQ(query, "4422");
    // The file written ends with a newline that the server did not send: ValidFile followed by
    // "\n".
    EXPECT_EQ(ReadFile(fileName), QByteArray::fromStdString(ValidFile) + "\n");
    TTranslationStore store;
    // Loading the result back shows that what was written parses as a translation file.
    EXPECT_TRUE(LoadTranslationsFile(fileName, store));
}

TEST_F(TranslationsDownload, AnythingButACompleteValidAnswerChangesNothing)
{
    TLocalTlsServer server;
    // Each failure has its own path prefix; a case's Site is the base plus that prefix, and the
    // downloader adds /GetTranslations.aspx to it, as with the bare base in the first test.
    auto& http = server.Server();
    http.Get("/404/GetTranslations.aspx", [](const httplib::Request&, httplib::Response& aResponse) {
        aResponse.status = 404;
        aResponse.set_content(ValidFile, "text/xml");
    });
    http.Get("/500/GetTranslations.aspx", [](const httplib::Request&, httplib::Response& aResponse) {
        aResponse.status = 500;
        aResponse.set_content(ValidFile, "text/xml");
    });
    http.Get("/large/GetTranslations.aspx", [](const httplib::Request&, httplib::Response& aResponse) {
        // A valid document that is too long: the size limit, not the parser, must stop it.
        std::string body = "<translations>" + std::string(9 * 1024 * 1024, ' ') + "</translations>";
        aResponse.set_content(std::move(body), "text/xml");
    });
    http.Get("/chunked/GetTranslations.aspx", [](const httplib::Request&, httplib::Response& aResponse) {
        // Without a length announced: the limit is counted as the body arrives.
        aResponse.set_chunked_content_provider("text/xml", [](size_t aOffset, httplib::DataSink& aSink) {
            // The offsets grow in 64 KiB steps, so done comes at offset 161 × 64 KiB, just past 10
            // MiB. It also stops as soon as a write fails because the client hung up.
            if (aOffset > 10 * 1024 * 1024) {
                aSink.done();
                return true;
            }
            const std::string chunk(64 * 1024, ' ');
            return aSink.write(chunk.data(), chunk.size());
        });
    });
    http.Get("/damaged/GetTranslations.aspx", [](const httplib::Request&, httplib::Response& aResponse) {
        // Half of the document is cut off, so the refusal comes from the parser, with a byte
        // position.
        aResponse.set_content(ValidFile.substr(0, ValidFile.size() / 2), "text/xml");
    });
    http.Get("/stall/GetTranslations.aspx", [&server](const httplib::Request&, httplib::Response& aResponse) {
        // The handler waits up to 5 s (100 × 50 ms) but checks Stopping each step so that shutting
        // the server down does not wait the handler out; that case's 1 s stall timeout fires
        // first.
        for (int i = 0; i < 100 && !server.Stopping(); ++i)
            std::this_thread::sleep_for(50ms);
        aResponse.set_content(ValidFile, "text/xml");
    });
    server.Start();

    struct Case
    {
        const char* Name;
        QString Site;
        QString ExtraCa;
        const char* Cause;
        // This 30 s default matches OptionsFor; only the stall case lowers it.
        std::chrono::milliseconds Timeout = 30s;
    };
    const QString base = server.BaseUrl();
    const Case cases[] = {
        { "404", base + "/404", server.CaFile(), "status 404" },
        { "500", base + "/500", server.CaFile(), "status 500" },
        { "oversized", base + "/large", server.CaFile(), "too large" },
        { "oversized without length", base + "/chunked", server.CaFile(), "too large" },
        { "damaged", base + "/damaged", server.CaFile(), "at byte" },
        { "stalled", base + "/stall", server.CaFile(), "imed out", 1s },
        // The certificate is checked: without its authority the server is not trusted.
        { "unknown certificate", base, QString(), "certificate" },
        // Plain http is never spoken.
        { "plain http", QStringLiteral("http://127.0.0.1:%1").arg(server.Port()), server.CaFile(), "http" },
    };
    // The same file is used across all cases, so if any case wrote to it, the comparison for that
    // case and the ones after it would fail.
    for (const Case& c : cases) {
        TTranslationsDownloadOptions options = OptionsFor(server);
        options.Site = c.Site;
        options.Http.ExtraCaFile = c.ExtraCa;
        options.Http.StallTimeout = c.Timeout;
        const QString error = Download(options);
        // The cause is matched as a substring, ignoring case, so "imed out" matches either
        // capitalisation.
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.Cause), Qt::CaseInsensitive))
            << c.Name << ": " << error.toStdString();
        EXPECT_EQ(ReadFile(fileName), OldFile) << c.Name;
    }
}

TEST_F(TranslationsDownload, DestroyingTheDownloaderCancelsAStalledTransfer)
{
    TLocalTlsServer server;
    server.Server().Get(
        "/GetTranslations.aspx", [&server](const httplib::Request&, httplib::Response& aResponse) {
            // The handler never answers on its own; only stopping the server releases it.
            while (!server.Stopping())
                std::this_thread::sleep_for(20ms);
            aResponse.set_content(ValidFile, "text/xml");
        });
    server.Start();
    TTranslationsDownloadOptions options = OptionsFor(server);
    // With a 60 s stall limit, only destroying the downloader can end the transfer within the time
    // checked below.
    options.Http.StallTimeout = 60s;
    const auto started = std::chrono::steady_clock::now();
    {
        TTranslationsDownloader downloader(options);
        ASSERT_TRUE(downloader.Start(fileName));
        // This gives the transfer time to get under way; leaving the block then destroys the
        // downloader mid-transfer.
        std::this_thread::sleep_for(300ms);
    }
    // Well before the 60 s limit: the transfer was cancelled, not waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    EXPECT_EQ(ReadFile(fileName), OldFile);
}
