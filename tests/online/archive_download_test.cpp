// The archive download into a temporary Archive.GDB: the mapping of a record to its row, progress,
// and that only a whole, valid answer replaces the archive.
#include "core/base/Exceptions.h"
#include "core/db/DatabaseSchema.h"
#include "core/db/FirebirdDBHelper.h"
#include "online/ArchiveDataImport.h"
#include "online/DownloadArchiveThread.h"
#include "online/VeskoAnswers.h"
#include "support/LogCapture.h"
#include "support/ServiceDouble.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using TAnswer = TServiceDouble::TAnswer;
using TMode = TServiceDouble::TMode;

// Credentials sent with every download. The tests check that the password reaches the service
// unchanged and never appears in the log.
const TVeskoAccount Account { QStringLiteral("org@club.example"), QStringLiteral("s3cret&pw") };

// One record of an archive answer; the elements in the order the service writes them.
QByteArray Record(const QByteArray& aFirst, const QByteArray& aLast, const QByteArray& aClubShort,
    const QByteArray& aClubLong, const QByteArray& aIndividuals, const QByteArray& aCountry,
    const QByteArray& aIoc, const QByteArray& aSi, const QByteArray& aEmit)
{
    // Plain concatenation with no escaping, so callers must pass text already escaped as XML, as
    // with "&amp;" below. An empty argument gives an empty element, not a missing one.
    return "<competitor><firstName>" + aFirst + "</firstName><lastName>" + aLast
        + "</lastName><clubShortName>" + aClubShort + "</clubShortName><clubLongName>" + aClubLong
        + "</clubLongName><isClubIndividuals>" + aIndividuals + "</isClubIndividuals><countryLongName>"
        + aCountry + "</countryLongName><iocCode>" + aIoc + "</iocCode><siNumber>" + aSi
        + "</siNumber><emitNumber>" + aEmit + "</emitNumber></competitor>";
}

QByteArray Answer(const QByteArray& aRecords)
{
    // Wraps records in the archive and competitors elements behind an XML declaration, the shape
    // ParseArchiveData accepts.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<archive><competitors>" + aRecords
        + "</competitors></archive>";
}

// aCount made-up records: k from 1, chip 800000 + k.
QByteArray ManyRecords(int aCount)
{
    // For ManyRecords(2) this gives First1/Last1 with chip 800001 and First2/Last2 with chip
    // 800002; every record has individuals 0 and an empty emit number.
    QByteArray records;
    for (int k = 1; k <= aCount; ++k) {
        const QByteArray n = QByteArray::number(k);
        records += Record("First" + n, "Last" + n, "CL" + n, "Club " + n, "0", "Country", "SLO",
            QByteArray::number(800000 + k), "");
    }
    return records;
}

// Records each of the worker's signals. A run must end in exactly one Done or Failed report, and
// Terminal counts the two together.
struct TSpies
{
    // The spies attach in the constructor, before Start is called, so no signal of the run is
    // missed.
    explicit TSpies(TDownloadArchiveThread& aWorker)
        : Downloading(&aWorker, &TDownloadArchiveThread::SetDownloadingDataTextToLabel)
        , Progress(&aWorker, &TDownloadArchiveThread::UpdateProgressBar)
        , Importing(&aWorker, &TDownloadArchiveThread::SetImportingTextToLabel)
        , Done(&aWorker, &TDownloadArchiveThread::GoToFinalStep)
        , Failed(&aWorker, &TDownloadArchiveThread::CancelFinalStep)
    {
    }
    int Terminal() const { return int(Done.count() + Failed.count()); }
    // The first argument of the first failure report is its message; an empty string means no
    // failure was reported.
    QString Error() const { return Failed.isEmpty() ? QString() : Failed.at(0).at(0).toString(); }

    QSignalSpy Downloading, Progress, Importing, Done, Failed;
};

// A temporary Archive.GDB with three known competitors, open as the program's archive database.
class ArchiveDownload : public ::testing::Test
{
protected:
    // Creates the archive file, writes three old rows, then opens the file as the program's
    // archive so that ArchiveQuery reads it. fOld keeps those rows for comparison after each
    // failed or canceled run.
    void SetUp() override
    {
        ASSERT_TRUE(fDir.isValid());
        fFileName = fDir.filePath(QStringLiteral("Archive.GDB"));
        CreateArchiveDatabase(fFileName);
        for (const char* row : {
                 "insert into Competitor values ('Old', 'One', 'Old Club', 'OC', 'Slovenija', 'SLO', 111, 9, "
                 "0)",
                 "insert into Competitor values ('Old', 'Two', 'Old Club', 'OC', 'Slovenija', 'SLO', 222, "
                 "null, 0)",
                 "insert into Competitor values ('Old', 'Three', '', '', '', '', null, null, 1)",
             })
            Exec(QString::fromLatin1(row));
        // Opened only after the inserts are committed.
        OpenArchiveDatabase(fFileName);
        fOld = Rows();
        ASSERT_EQ(fOld.size(), 3);
        // Points the worker at the local service double.
        fConnection.Address = fService.Address();
    }
    // Closes the archive opened in SetUp.
    void TearDown() override { CloseArchiveDatabase(); }

    // Uses its own manager and commits, so the rows are visible to other connections.
    void Exec(const QString& aSql) const
    {
        const TFirebirdManager manager(fFileName);
        auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
        query->SetSQL(aSql);
        query->ExecSQL();
        query->Transaction()->Commit();
    }

    // Every row as "first|last|club long|club short|country|ioc|si|emit|individuals", nulls as "~".
    QStringList Rows() const
    {
        // Sorted by LastName, then FirstName, so two snapshots compare in a fixed order; Cene
        // Zorko with chip 7, for example, reads "Cene|Zorko|Zorko|ZOR|||7|~|0".
        const TFirebirdManager manager(fFileName);
        auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
        query->SetSQL(QStringLiteral(
            "select FirstName, LastName, ClubLongName, ClubShortName, CountryLongName, CountryShortcut, "
            "SINumber, EMITNumber, IsIndividuals from Competitor order by LastName, FirstName"));
        QStringList rows;
        for (query->Open(); !query->Eof(); query->Next()) {
            QStringList fields;
            for (int i = 0; i < query->FieldCount(); ++i)
                fields << (query->Field(i).IsNull() ? QStringLiteral("~") : query->Field(i).AsString());
            rows << fields.join(u'|');
        }
        return rows;
    }

    // A download through the worker to its one terminal report.
    void Download(TDownloadArchiveThread& aWorker, TSpies& aSpies)
    {
        ASSERT_TRUE(aWorker.Start(Account, fFileName, fConnection));
        // qWaitFor keeps the event loop turning so queued signals reach the spies; 60 s bounds a
        // run that never reports.
        ASSERT_TRUE(QTest::qWaitFor([&] { return aSpies.Terminal() > 0; }, 60000));
        // A short extra wait lets a second terminal signal be counted, if one was sent, before the
        // check for exactly one.
        QTest::qWait(50);
        EXPECT_EQ(aSpies.Terminal(), 1);
        EXPECT_FALSE(aWorker.IsRunning());
    }

    QTemporaryDir fDir;
    QString fFileName;
    QStringList fOld;
    // The local HTTP service whose answers each test sets and whose recorded requests it reads.
    TServiceDouble fService;
    TVeskoConnection fConnection;
};

TEST_F(ArchiveDownload, RecordsMapToRows)
{
    const QByteArray answer
        = Answer(Record("Ana", "Novak", "", "OK Tisa", "1", "Slovenija", "SLO", "123456", "654321")
            + Record("Bor", "Kos", "SKC", "Ski \"Club\" &amp; Co", "", "Österreich", "", "", "")
            + Record("Cene", "Zorko", "ZOR", "Zorko", "0", "", "", "7", ""));
    const TFirebirdManager archive(fFileName);
    // Called without the worker thread; the return value is the number of records stored.
    EXPECT_EQ(ParseArchiveData(answer, archive), 3);
    // Only the three new rows remain, so the old archive rows are replaced, and the entity &amp;
    // is read back as a plain ampersand.
    EXPECT_EQ(Rows(),
        QStringList({
            // Empty numbers are nulls, an empty individuals flag is 0; empty texts stay empty texts,
            // and nothing carries over from the record before.
            QStringLiteral("Bor|Kos|Ski \"Club\" & Co|SKC|Österreich||~|~|0"),
            QStringLiteral("Ana|Novak|OK Tisa||Slovenija|SLO|123456|654321|1"),
            QStringLiteral("Cene|Zorko|Zorko|ZOR|||7|~|0"),
        }));
}

TEST_F(ArchiveDownload, TwoHundredFiftyRecordsReportEveryHundred)
{
    fService.SetAnswer("/API/GetArchive.aspx", Answer(ManyRecords(250)));
    TDownloadArchiveThread worker;
    TSpies spies(worker);
    Download(worker, spies);
    EXPECT_EQ(spies.Done.count(), 1) << spies.Error().toStdString();
    EXPECT_EQ(spies.Downloading.count(), 1);
    QList<QPair<int, int>> labels;
    for (const QList<QVariant>& arguments : spies.Importing)
        labels << qMakePair(arguments.at(0).toInt(), arguments.at(1).toInt());
    // Import progress is reported before the first insert and after each full hundred. So 250
    // records give 0, 100 and 200, each paired with the total, and there is no report at 250.
    EXPECT_EQ(labels, (QList<QPair<int, int>> { { 0, 250 }, { 100, 250 }, { 200, 250 } }));
    ASSERT_FALSE(spies.Progress.isEmpty());
    // The download progress ends at 100.
    EXPECT_EQ(spies.Progress.back().at(0).toInt(), 100);
    const QStringList rows = Rows();
    EXPECT_EQ(rows.size(), 250);
    // None of the three old rows survives once the new ones are in.
    EXPECT_FALSE(rows.join(u'\n').contains(QStringLiteral("Old")));
    const auto request = fService.Requests().at(0);
    EXPECT_EQ(request.Path, "/API/GetArchive.aspx");
    // The password arrives in the request parameters exactly as given.
    EXPECT_EQ(request.Params.value(QStringLiteral("Password")), Account.Password);
}

TEST_F(ArchiveDownload, OnlyAWholeValidAnswerReplacesTheArchive)
{
    const QByteArray good = Answer(ManyRecords(40));
    // Builds a service answer from a body, a delivery mode and an HTTP status; the mode defaults
    // to Normal and the status to 200.
    const auto body = [](const QByteArray& aBody, TMode aMode = TMode::Normal, int aStatus = 200) {
        TAnswer answer;
        answer.Body = aBody;
        answer.Mode = aMode;
        answer.Status = aStatus;
        return answer;
    };
    // The service stops mid-body for 30 s, far beyond the 400 ms stall timeout set below, so the
    // download gives up long before the body would resume.
    TAnswer stalled = body(good, TMode::StallMidBody);
    stalled.DelayMs = 30000;
    const QString downloading = QStringLiteral("Error downloading data.");
    const QString importing = QStringLiteral("Error occured while importing archive data.");
    struct TCase
    {
        const char* Name;
        TAnswer Answer;
        QString Text;
        QString Logged;
    };
    // Each case pairs an answer with the failure text the worker must report and, where set, a log
    // line. Transport failures (status 500, cut bodies, the stall) report the download error.
    // Answers that arrive whole but are not a usable document report the import error. Bad values
    // inside otherwise valid records, such as a non-integer siNumber after 30 good records, also
    // report the download error.
    const QList<TCase> cases {
        { "status 500", body(good, TMode::Normal, 500), downloading, {} },
        { "not xml", body("<html><body>Busy</body>"), importing,
            QStringLiteral(
                "FATAL ERROR: ParseArchiveData: Exception = The answer is not a complete XML document") },
        { "half a document with its own length", body(good.left(good.size() / 2)), importing, {} },
        { "no competitors", body("<archive><status>ok</status></archive>"), importing,
            QStringLiteral("ParseArchiveData: Exception = The answer has no \"competitors\" element") },
        { "cut with a length", body(good, TMode::DropMidBody), downloading, {} },
        { "cut in chunks", body(good, TMode::DropMidChunked), downloading, {} },
        { "stalled", stalled, downloading, {} },
        { "error 2", body("<archive><error><number>2</number><message>gone</message></error></archive>"),
            QStringLiteral("Competition with this ID does not exist."),
            QStringLiteral(
                "INFO: ParseArchiveData: Error returned from Vesko API...error code=2, message=gone") },
        { "siNumber not an integer",
            body(Answer(ManyRecords(30) + Record("X", "Y", "", "", "0", "", "", "12a", "") + ManyRecords(3))),
            downloading, QStringLiteral("FATAL ERROR: TDownloadArchiveThread.Execute: Exception = ") },
        { "missing element",
            body(Answer(
                ManyRecords(30) + "<competitor><firstName>X</firstName><lastName>Y</lastName></competitor>")),
            downloading, {} },
        { "over-long name",
            body(Answer(ManyRecords(30) + Record(QByteArray(150, 'x'), "Y", "", "", "0", "", "", "", ""))),
            downloading, {} },
    };
    fConnection.Http.StallTimeout = std::chrono::milliseconds(400);
    // One worker serves every case, so it must be startable again after each terminal report.
    TDownloadArchiveThread worker;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new capture for each case, so each check sees only that case's log.
        TLogCapture log;
        fService.SetAnswer("/API/GetArchive.aspx", c.Answer);
        TSpies spies(worker);
        Download(worker, spies);
        EXPECT_EQ(spies.Done.count(), 0);
        EXPECT_EQ(spies.Error(), c.Text);
        // Even where good records come before the bad one, none of them is kept; the archive still
        // equals the three old rows.
        EXPECT_EQ(Rows(), fOld);
        if (!c.Logged.isEmpty()) {
            EXPECT_TRUE(log.Text().contains(c.Logged)) << log.Text().toStdString();
        }
        EXPECT_FALSE(log.Text().contains(Account.Password));
    }
}

TEST_F(ArchiveDownload, CancelDuringTransferOrInsertsChangesNothing)
{
    {
        SCOPED_TRACE("during the transfer");
        TAnswer stalled;
        // 2000 records stalled mid-body, so the cancel arrives while the transfer is still under
        // way.
        stalled.Body = Answer(ManyRecords(2000));
        stalled.Mode = TMode::StallMidBody;
        stalled.DelayMs = 30000;
        fService.SetAnswer("/API/GetArchive.aspx", stalled);
        TDownloadArchiveThread worker;
        TSpies spies(worker);
        ASSERT_TRUE(worker.Start(Account, fFileName, fConnection));
        // Cancels only once download progress has reached at least 40.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !spies.Progress.isEmpty() && spies.Progress.back().at(0).toInt() >= 40; }, 10000));
        worker.Cancel();
        ASSERT_TRUE(QTest::qWaitFor([&] { return spies.Terminal() > 0; }, 10000));
        QTest::qWait(50);
        EXPECT_EQ(spies.Terminal(), 1);
        EXPECT_EQ(spies.Error(), QStringLiteral("Error. User canceled operation."));
        EXPECT_EQ(Rows(), fOld);
    }
    {
        SCOPED_TRACE("during the inserts");
        fService.SetAnswer("/API/GetArchive.aspx", Answer(ManyRecords(5000)));
        TDownloadArchiveThread worker;
        TSpies spies(worker);
        // The cancel is requested from the import progress handler once 100 of the 5000 records
        // are in, so it lands between inserts, and the rows already inserted must not survive.
        QObject::connect(&worker, &TDownloadArchiveThread::SetImportingTextToLabel, [&](int aImported, int) {
            if (aImported >= 100)
                worker.Cancel();
        });
        Download(worker, spies);
        EXPECT_EQ(spies.Error(), QStringLiteral("Error. User canceled operation."));
        EXPECT_EQ(Rows(), fOld);
    }
}

TEST_F(ArchiveDownload, ReadersSeeTheOldRowsUntilTheCommit)
{
    // The readout's look-up of a chip, on the shared archive connection of the GUI thread.
    const auto lookUp = [](int aChip) {
        // ArchiveQuery is the program's archive connection opened in SetUp, so these look-ups read
        // apart from the import's own manager.
        ArchiveQuery->SetSQL(QStringLiteral("select * from competitor where SINumber = :SINumber"));
        ArchiveQuery->ParamByName(QStringLiteral("SINumber")).SetValue(aChip);
        ArchiveQuery->Open();
        const QString name
            = ArchiveQuery->Eof() ? QString() : ArchiveQuery->FieldByName("LASTNAME").AsString();
        // Closed after each look-up so the query can be reopened with a new parameter.
        ArchiveQuery->Close();
        return name;
    };
    ASSERT_EQ(lookUp(111), QStringLiteral("One"));
    QStringList seen;
    const TFirebirdManager archive(fFileName);
    // Passes no cancel flag; the callback receives the count imported so far and the total.
    ParseArchiveData(Answer(ManyRecords(250)), archive, nullptr, [&](int aImported, int) {
        if (aImported == 100 || aImported == 200)
            seen << lookUp(111) + QLatin1Char('/') + lookUp(800001);
    });
    // At both 100 and 200 the old chip 111 is still found and the new chip 800001 is not, so this
    // reader sees nothing the import writes before the call returns.
    EXPECT_EQ(seen, QStringList({ QStringLiteral("One/"), QStringLiteral("One/") }));
    // After the return the old row is gone and the new one is visible.
    EXPECT_EQ(lookUp(111), QString());
    EXPECT_EQ(lookUp(800001), QStringLiteral("Last1"));
}

TEST_F(ArchiveDownload, ParseArchiveDataRaisesTheNumbersItsCallerTests)
{
    const TFirebirdManager archive(fFileName);
    struct TCase
    {
        const char* Name;
        QByteArray Answer;
        int Number;
        int Param;
    };
    // A service error gives 6, with the service's own error number as the parameter. An empty
    // answer and one without competitors both give 4, with parameter 0.
    const TCase cases[] = {
        { "error", "<a><error><number>3</number><message>no</message></error></a>", 6, 3 },
        { "not a document", "", 4, 0 },
        { "no competitors", "<a/>", 4, 0 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            ParseArchiveData(c.Answer, archive);
            ADD_FAILURE() << "no exception";
        } catch (const QRVBasicException& e) {
            EXPECT_EQ(e.ErrorNumber(), c.Number);
            EXPECT_EQ(e.Param(), c.Param);
        }
    }
    // A non-integer isClubIndividuals value throws EVeskoFormat.
    EXPECT_THROW(
        ParseArchiveData(Answer(Record("A", "B", "", "", "x", "", "", "", "")), archive), EVeskoFormat);
    // With the flag already set, the call throws before any change and the archive keeps its old
    // rows.
    const std::atomic<bool> canceled { true };
    EXPECT_THROW(ParseArchiveData(Answer(ManyRecords(2)), archive, &canceled), std::runtime_error);
    EXPECT_EQ(Rows(), fOld);
}

} // namespace
