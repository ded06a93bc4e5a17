/*
 * Tests turning a remote service's XML answer into SI card readouts, building the request address,
 * and downloading the answer. Readout and Answer assemble the XML from defaults with fields
 * overridden. Parse collects a copy of each card the parser hands to its callback, together with
 * the parse result. TDownload runs one TRemoteReadoutDownloader and waits until it has destroyed
 * itself. The download tests run against TServiceDouble, a local HTTP or TLS service that records
 * requests and can answer slowly or with an oversized body.
 */
#include "core/evaluation/SICardData.h"
#include "support/LogCapture.h"
#include "support/ServiceDouble.h"
#include "timing/RemoteReadoutDownloader.h"
#include "timing/RemoteReadouts.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// One readout element; aFields replace or add elements (an empty value leaves the element out).
QByteArray Readout(const std::vector<std::pair<QByteArray, QByteArray>>& aFields = {},
    const QByteArray& aControls = "<controls><c><punchedSeconds>36300</punchedSeconds>"
                                  "<punchedControl>31</punchedControl></c></controls>")
{
    // The defaults describe a card-6 readout with one control, 31 at 36300 s.
    std::vector<std::pair<QByteArray, QByteArray>> fields { { "cardType", "2" }, { "numberOfControls", "1" },
        { "cardNumber", "500123" }, { "checkTime", "61166" }, { "startTime", "36000" },
        { "finishTime", "37200" } };
    // Overrides replace a default in place or are appended, so the element order stays fixed.
    for (const auto& [name, value] : aFields) {
        auto it = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == name; });
        if (it == fields.end())
            fields.emplace_back(name, value);
        else
            it->second = value;
    }
    // Only the value "-" omits an element; an empty value still writes an empty element, which the
    // refused "empty" case relies on.
    QByteArray xml = "<readout>";
    for (const auto& [name, value] : fields)
        if (value != "-")
            xml += "<" + name + ">" + value + "</" + name + ">";
    return xml + aControls + "</readout>";
}

QByteArray Answer(const QByteArray& aReadouts)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><answer><readouts>" + aReadouts
        + "</readouts></answer>";
}

struct TParsed
{
    std::vector<std::unique_ptr<TSICardData>> Cards;
    TRemoteParseResult Result;
};

TParsed Parse(const QByteArray& aXml)
{
    TParsed parsed;
    // The callback receives each card as a const reference, so its fields are copied into a new
    // card of the same type that the test can read after parsing ends.
    parsed.Result = ParseRemoteSiCardReadout(aXml, [&](const TSICardData& aCard) {
        auto copy = CreateCardData(aCard.CardType());
        copy->NumberOfPunchedControls = aCard.NumberOfPunchedControls;
        copy->CardNumber = aCard.CardNumber;
        copy->PunchedControl = aCard.PunchedControl;
        copy->PunchedSeconds = aCard.PunchedSeconds;
        copy->CheckTimeSeconds = aCard.CheckTimeSeconds;
        copy->StartTimeSeconds = aCard.StartTimeSeconds;
        copy->FinishTimeSeconds = aCard.FinishTimeSeconds;
        parsed.Cards.push_back(std::move(copy));
    });
    return parsed;
}

} // namespace

TEST(RemoteReadoutParsing, ReadsEveryReadoutIntoACard)
{
    // Three readouts: a type-1 card numbered 12345; a card naming 3 controls but giving 2, whose
    // child elements have different names and list their fields in either order; and one with no
    // controls element.
    const TParsed parsed = Parse(Answer(Readout({ { "cardType", "1" }, { "cardNumber", "12345" } })
        + Readout({ { "numberOfControls", "3" } },
            "<controls><x><punchedSeconds>36300</punchedSeconds><punchedControl>31</punchedControl></x>"
            "<y><punchedControl>32</punchedControl><punchedSeconds>36600</punchedSeconds></y></controls>")
        + Readout({}, "")));
    EXPECT_TRUE(parsed.Result.Error.isEmpty()) << parsed.Result.Error.toStdString();
    ASSERT_EQ(parsed.Cards.size(), 3u);
    const TSICardData& card5 = *parsed.Cards[0];
    EXPECT_EQ(card5.CardType(), 1);
    EXPECT_EQ(card5.CardNumber, "12345");
    // The type-1 card comes back with no check time even though the readout carries 61166.
    EXPECT_EQ(card5.CheckTimeSeconds, SINoTime);
    EXPECT_EQ(card5.StartTimeSeconds, 36000);
    EXPECT_EQ(card5.FinishTimeSeconds, 37200);
    EXPECT_EQ(card5.PunchedControl[1], 31);
    EXPECT_EQ(card5.PunchedSeconds[1], 36300);
    // Three controls named, two punches given: the third slot holds code 0 at time 0.
    const TSICardData& card6 = *parsed.Cards[1];
    EXPECT_EQ(card6.CardType(), 2);
    EXPECT_EQ(card6.NumberOfPunchedControls, 3);
    EXPECT_EQ(card6.PunchedControl[2], 32);
    EXPECT_EQ(card6.PunchedSeconds[2], 36600);
    EXPECT_EQ(card6.PunchedControl[3], 0);
    EXPECT_EQ(card6.PunchedSeconds[3], 0);
    // Without controls every slot stays empty.
    EXPECT_EQ(parsed.Cards[2]->PunchedControl[1], 0);

    // An empty readouts list parses to no cards and no error.
    const TParsed empty = Parse(Answer(""));
    EXPECT_TRUE(empty.Cards.empty());
    EXPECT_TRUE(empty.Result.Error.isEmpty());
}

TEST(RemoteReadoutParsing, AFaultEndsTheAnswerAfterTheReadoutsBeforeIt)
{
    // The second readout lacks startTime, so the first card is kept, the third is never reached,
    // and the error names the missing field.
    const TParsed stopped = Parse(Answer(Readout() + Readout({ { "startTime", "-" } }) + Readout()));
    EXPECT_EQ(stopped.Cards.size(), 1u);
    EXPECT_EQ(stopped.Result.Processed, 1);
    EXPECT_TRUE(stopped.Result.Error.contains("startTime")) << stopped.Result.Error.toStdString();

    // A failure of the processing ends it as well.
    int calls = 0;
    const TRemoteParseResult failed
        = ParseRemoteSiCardReadout(Answer(Readout() + Readout()), [&](const TSICardData&) {
              ++calls;
              throw std::runtime_error("database gone");
          });
    // A throwing callback stops parsing after the first readout, nothing counts as processed, and
    // the exception's message becomes the error.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(failed.Processed, 0);
    EXPECT_EQ(failed.Error, "database gone");
}

TEST(RemoteReadoutParsing, UntrustedValuesAreRefused)
{
    QByteArray controls201 = "<controls>";
    for (int i = 0; i < 201; ++i)
        controls201 += "<c><punchedSeconds>36300</punchedSeconds><punchedControl>31</punchedControl></c>";
    controls201 += "</controls>";
    // Each answer must yield no card and an error: 99999999999 does not fit an int, 86400 is one
    // past the last second of a day, 201 exceeds the 200 controls accepted, and a DOCTYPE is
    // refused with or without an entity.
    const std::vector<std::pair<const char*, QByteArray>> refused {
        { "letters", Answer(Readout({ { "cardNumber", "12a" } })) },
        { "a blank", Answer(Readout({ { "cardNumber", " 12" } })) },
        { "empty", Answer(Readout({ { "finishTime", "" } })) },
        { "a sign", Answer(Readout({ { "startTime", "-1" } })) },
        { "card 0", Answer(Readout({ { "cardNumber", "0" } })) },
        { "overflow", Answer(Readout({ { "cardNumber", "99999999999" } })) },
        { "a day", Answer(Readout({ { "finishTime", "86400" } })) },
        { "count 201", Answer(Readout({ { "numberOfControls", "201" } })) },
        { "decimal", Answer(Readout({ { "numberOfControls", "1.0" } })) },
        { "punch without code",
            Answer(Readout({}, "<controls><c><punchedSeconds>1</punchedSeconds></c></controls>")) },
        { "entity DOCTYPE",
            "<?xml version=\"1.0\"?><!DOCTYPE answer [<!ENTITY n \"12\">]><answer><readouts>"
                + Readout({ { "cardNumber", "&n;" } }) + "</readouts></answer>" },
        { "plain DOCTYPE", "<!DOCTYPE answer><answer><readouts>" + Readout() + "</readouts></answer>" },
        { "not XML", "<answer><readouts>" },
        { "no readouts", "<answer>" + Readout() + "</answer>" },
    };
    for (const auto& [name, xml] : refused) {
        const TParsed parsed = Parse(xml);
        EXPECT_TRUE(parsed.Cards.empty()) << name;
        EXPECT_FALSE(parsed.Result.Error.isEmpty()) << name;
    }

    // 200 punches are taken, the 201st is not.
    const TParsed many = Parse(Answer(Readout({ { "numberOfControls", "200" } }, controls201)));
    ASSERT_EQ(many.Cards.size(), 1u);
    EXPECT_EQ(many.Cards[0]->PunchedControl[200], 31);
}

TEST(RemoteReadoutRequest, StageAndCompetitionAreAddedToTheAddress)
{
    // A leading blank is trimmed, and Stage and CompetitionID are appended after any query the
    // address already has.
    EXPECT_EQ(RemoteReadoutRequestUrl(" https://example.org/API/GetSiCardReadouts.aspx", 2, 77).toString(),
        "https://example.org/API/GetSiCardReadouts.aspx?Stage=2&CompetitionID=77");
    EXPECT_EQ(RemoteReadoutRequestUrl("http://example.org/r?key=a", 1, 0).toString(),
        "http://example.org/r?key=a&Stage=1&CompetitionID=0");
}

namespace {

const QByteArray ReadoutPath = "/API/GetSiCardReadouts.aspx";

// Starts one download and waits until it has ended; the answer it handed over, if any.
struct TDownload
{
    std::optional<QByteArray> Xml;
    int Stage = 0;
    qint64 Milliseconds = 0;

    // The callback records the stage and the XML handed over; the constructor blocks for up to 20
    // s, processing events, until the downloader has been deleted.
    TDownload(const QString& aUrl, const TRemoteReadoutOptions& aOptions, int aStage = 1)
    {
        QElapsedTimer timer;
        timer.start();
        QPointer<TRemoteReadoutDownloader> download
            = TRemoteReadoutDownloader::Start(RemoteReadoutRequestUrl(aUrl, aStage, 77), aStage, aOptions,
                nullptr, [this](int aDone, const QByteArray& aXml) {
                    Stage = aDone;
                    Xml = aXml;
                });
        EXPECT_TRUE(QTest::qWaitFor([&] { return download.isNull(); }, 20000));
        Milliseconds = timer.elapsed();
    }
};

TRemoteReadoutOptions Quick(const QString& aCaFile = {})
{
    TRemoteReadoutOptions options;
    // The connect limit is longer than the total limit, so the 1.5 s total is what bounds a
    // stalled request.
    options.ConnectTimeout = std::chrono::milliseconds(2000);
    options.TotalTimeout = std::chrono::milliseconds(1500);
    options.ExtraCaFile = aCaFile;
    return options;
}

} // namespace

TEST(RemoteReadoutDownload, HandsTheAnswerOverAfterAnExactRequest)
{
    TServiceDouble service;
    service.SetAnswer(ReadoutPath, Answer(Readout()));
    const TDownload download(service.Address() + ReadoutPath, Quick(), 2);
    ASSERT_TRUE(download.Xml);
    EXPECT_EQ(*download.Xml, Answer(Readout()));
    EXPECT_EQ(download.Stage, 2);
    const auto requests = service.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Method, "GET");
    EXPECT_EQ(requests[0].Target, ReadoutPath + "?Stage=2&CompetitionID=77");

    // A TLS service is accepted once the test CA file is given as an extra trust anchor.
    TServiceDouble tls(TServiceDouble::TTls::Trusted);
    tls.SetAnswer(ReadoutPath, Answer(Readout()));
    EXPECT_TRUE(TDownload(tls.Address() + ReadoutPath, Quick(TServiceDouble::CaFile())).Xml);
}

TEST(RemoteReadoutDownload, FailuresHandNothingOverAndLogNoSecrets)
{
    TLogCapture log;
    TServiceDouble tls(TServiceDouble::TTls::Trusted);
    tls.SetAnswer(ReadoutPath, Answer(Readout()));
    TServiceDouble wrongHost(TServiceDouble::TTls::WrongHost);
    wrongHost.SetAnswer(ReadoutPath, Answer(Readout()));
    TServiceDouble plain;
    TServiceDouble::TAnswer stall;
    stall.Mode = TServiceDouble::TMode::DelayHeaders;
    stall.DelayMs = 4000;
    stall.Body = Answer(Readout());
    plain.SetAnswer("/stall", stall);
    TServiceDouble::TAnswer huge;
    huge.Mode = TServiceDouble::TMode::HugeChunked;
    huge.HugeBytes = 17 * 1024 * 1024;
    plain.SetAnswer("/huge", huge);

    // Not trusted, a certificate for another host, no such page, a stall, too large.
    EXPECT_FALSE(TDownload(tls.Address() + ReadoutPath, Quick()).Xml);
    EXPECT_FALSE(TDownload(wrongHost.Address() + ReadoutPath, Quick(TServiceDouble::CaFile())).Xml);
    QString withSecret = plain.Address() + "/missing";
    // Credentials put into the address must not appear in the log, while the failing path must.
    withSecret.replace("http://", "http://organiser:secret@");
    EXPECT_FALSE(TDownload(withSecret, Quick()).Xml);
    const TDownload stalled(plain.Address() + "/stall", Quick());
    EXPECT_FALSE(stalled.Xml);
    // The 4 s header delay is cut off by the 1.5 s total, well before 3.5 s.
    EXPECT_LT(stalled.Milliseconds, 3500);
    TRemoteReadoutOptions roomy = Quick();
    // Raised to 15 s so that the 1.5 s total does not end the 17 MiB body early.
    roomy.TotalTimeout = std::chrono::milliseconds(15000);
    EXPECT_FALSE(TDownload(plain.Address() + "/huge", roomy).Xml);

    const QString text = log.Text();
    EXPECT_TRUE(text.contains("/missing")) << text.toStdString();
    EXPECT_FALSE(text.contains("secret"));
    // The query carries the competition ID, so no logged address may include it.
    EXPECT_FALSE(text.contains("CompetitionID"));
}

TEST(RemoteReadoutDownload, DestroyingTheWindowAbortsAndDropsTheAnswer)
{
    TServiceDouble plain;
    TServiceDouble::TAnswer slow;
    slow.Mode = TServiceDouble::TMode::DelayHeaders;
    slow.DelayMs = 3000;
    slow.Body = Answer(Readout());
    plain.SetAnswer(ReadoutPath, slow);
    // The downloader is started with this object as its parent.
    auto window = std::make_unique<QObject>();
    bool handed = false;
    TRemoteReadoutOptions options;
    QPointer<TRemoteReadoutDownloader> download
        = TRemoteReadoutDownloader::Start(RemoteReadoutRequestUrl(plain.Address() + ReadoutPath, 1, 0), 1,
            options, window.get(), [&](int, const QByteArray&) { handed = true; });
    // Waiting until the service has the request makes the abort hit a download in flight, whose
    // headers are held back for 3 s.
    ASSERT_TRUE(plain.WaitForRequests(1));
    QElapsedTimer timer;
    timer.start();
    window.reset();
    // Destroying the parent ends the download at once, well inside the 3 s delay, and the callback
    // is not called even after 100 ms more of event processing.
    EXPECT_LT(timer.elapsed(), 1500);
    EXPECT_TRUE(download.isNull());
    QTest::qWait(100);
    EXPECT_FALSE(handed);
}
