/*
 * Runs a simulated race day against the whole program. The constructor prepares one stage of a
 * competition database, draws a plan of SI cards from its competitors, and opens the main window,
 * the lists window, the finish desk and the local results server. Run feeds the planned cards one
 * by one through a simulated station on its own thread, paced over the wall time. Meanwhile, phone
 * threads fetch result pages over HTTP, a second-station thread edits competitors, and a monitor
 * thread samples the database's transaction counters and the process's memory. Run gathers timings
 * and errors into TFigures, and Count compares what the database and the desk's list hold with the
 * plan. A set-up error stored by the constructor makes Run return only that error.
 */
#include "support/raceday/RaceDay.h"

#include "app/Registrations.h"
#include "core/base/Globals.h"
#include "core/base/ProgramFolders.h"
#include "core/base/SettingsFile.h"
#include "core/db/FirebirdDBHelper.h"
#include "online/LocalHttpServer.h"
#include "output/lists/ui/ListTableView.h"
#include "output/lists/ui/ListsForm.h"
#include "shell/CompetitionNotifier.h"
#include "shell/MainCommands.h"
#include "shell/ui/MainUnit.h"
#include "support/EventWait.h"
#include "support/MessageCapture.h"
#include "support/QuestionAnswerer.h"
#include "support/SimulatedStation.h"
#include "timing/ResultSheets.h"
#include "timing/ui/EditFinishTimes.h"
#include "timing/ui/ReadoutListModel.h"
#include "timing/ui/UnknownChipNumber.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <httplib.h>
#include <malloc.h>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <unistd.h>

namespace RaceDay {

namespace {

using Clock = std::chrono::steady_clock;

// Seconds, as a double, since aStart on the steady clock; every sample taken during the run uses
// this time base.
double SecondsSince(Clock::time_point aStart)
{
    return std::chrono::duration<double>(Clock::now() - aStart).count();
}

// A station on a serial line at 38400 baud sends about 3,800 bytes a second: 64 bytes every 16 ms.
constexpr int LineChunk = 64;
constexpr int LinePauseMs = 16;

// Chips of the stage: SI-Card 5 for every fourth competitor (series 2), SI-Card 6 for the others.
bool HasCard5(int aCompetitorID)
{
    // Every fourth ID (4, 8, 12 and so on) gets an SI-Card 5. PrepareCompetition writes the same
    // rule into the database with mod(ID, 4).
    return aCompetitorID % 4 == 0;
}

int ChipOf(int aCompetitorID)
{
    // Competitor 8 gets 200008 and competitor 7 gets 100007. These equal the ChipNumber values
    // that PrepareCompetition stores, so a planned card finds its competitor.
    return HasCard5(aCompetitorID) ? 200000 + aCompetitorID : 100000 + aCompetitorID;
}

// One statement in a transaction of its own on aManager's database, committed.
void Exec(TFirebirdManager& aManager, const QString& aSql)
{
    // Committing through the query's own transaction leaves nothing open afterwards that could
    // hold back the transaction markers the monitor samples.
    auto query = aManager.GetFirebirdQueryObject(nullptr, false, true);
    query->SetSQL(aSql);
    query->ExecSQL();
    query->Transaction()->Commit();
}

// A connection of its own for a worker thread, with its default transaction.
struct TOwnConnection
{
    // The password and the default transaction are set before Connect. The second station and the
    // monitor each build one inside their own thread function.
    explicit TOwnConnection(const QString& aDatabase)
    {
        connection.SetDatabase(aDatabase);
        connection.SetPassword(DatabaseAdminPassword());
        connection.SetDefaultTransaction(&transaction);
        connection.Connect();
    }
    TFbConnection connection;
    TFbTransaction transaction;
};

} // namespace

// Resident set size from the second field of /proc/self/statm, which counts pages. For example,
// 5000 pages with a 4096-byte page size give 5000 × 4 = 20000 KiB. The result is 0 when the file
// cannot be opened or has fewer than two fields.
long CurrentRssKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (::sysconf(_SC_PAGESIZE) / 1024) : 0;
}

long HeapInUseKiB()
{
    // glibc's mallinfo2: uordblks is the heap in use and hblkhd the bytes in mmap'ed blocks. Their
    // sum is rounded down to whole KiB.
    const struct mallinfo2 info = ::mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}

// ---- the station, on a thread of its own ----

// The line keeps running while the program's GUI thread is busy: bytes wait in the
// pseudo-terminal as they would in a serial port, and the card's time starts with its last byte.
class TRaceDay::TStation
{
public:
    // The thread is started, the context object is moved onto it, and the station is then built
    // there through a blocking call. As a result, the station's signals and timers belong to
    // fThread, and the constructor returns only after Port() or Error() has been set.
    TStation()
    {
        fThread.start();
        fContext.moveToThread(&fThread);
        QMetaObject::invokeMethod(
            &fContext,
            [this] {
                try {
                    fStation = std::make_unique<TSimulatedStation>();
                } catch (const std::exception& e) {
                    // A station that cannot be made is reported through Error() instead of
                    // throwing. The constructor therefore always returns, and fStation stays null.
                    fError = QString::fromUtf8(e.what());
                    return;
                }
                fStation->SetChunking(LineChunk, LinePauseMs);
                // These lambdas run on fThread while the GUI thread reads the counters, which is
                // why fMemoryWrittenNs and fAcks are atomics.
                QObject::connect(fStation.get(), &TSimulatedStation::MemorySent, fStation.get(),
                    [this] { fMemoryWrittenNs = fStation->MemoryWrittenNs(); });
                QObject::connect(
                    fStation.get(), &TSimulatedStation::AckReceived, fStation.get(), [this] { ++fAcks; });
                fPort = fStation->PortPath();
            },
            Qt::BlockingQueuedConnection);
    }
    ~TStation()
    {
        // The station is destroyed on its own thread before the thread quits. A blocking queued
        // call made after quit() would have no event loop left to run it.
        QMetaObject::invokeMethod(
            &fContext, [this] { fStation.reset(); }, Qt::BlockingQueuedConnection);
        fThread.quit();
        fThread.wait();
    }

    const QString& Port() const { return fPort; }
    const QString& Error() const { return fError; }
    void Insert(const std::shared_ptr<TSICardData>& aCard)
    {
        // This call is queued, not blocking, so it returns at once. The copy of the shared_ptr
        // captured in the lambda keeps the card alive until the station thread sends it.
        QMetaObject::invokeMethod(&fContext, [this, aCard] { fStation->InsertCard(*aCard); });
    }
    // The station's timestamp, in TSimulatedStation::NowNs units, of the last card memory it
    // finished writing. Run compares it with the moment the desk's list grew.
    std::int64_t MemoryWrittenNs() const { return fMemoryWrittenNs; }
    int Acks() const { return fAcks; }

private:
    QThread fThread;
    QObject fContext;
    std::unique_ptr<TSimulatedStation> fStation; // lives on fThread
    QString fPort;
    QString fError;
    std::atomic<std::int64_t> fMemoryWrittenNs { 0 };
    std::atomic<int> fAcks { 0 };
};

// ---- phones ----

class TRaceDay::TPhones
{
public:
    TPhones(int aPort, int aPhones, int aPauseMs, Clock::time_point aStart)
    {
        // Starts aPhones threads at once. Each phone gets its index, which seeds its random
        // sequence, and aStart, so that all samples share the run's time base.
        for (int i = 0; i < aPhones; ++i)
            fThreads.emplace_back([this, i, aPort, aPauseMs, aStart] { Phone(i, aPort, aPauseMs, aStart); });
    }
    ~TPhones() { Stop(); }

    void Stop()
    {
        // The flag is set first, so each phone ends its loop after its current request or pause,
        // and then every thread is joined. A later call finds no joinable thread, which lets the
        // destructor call Stop() again.
        fStop = true;
        for (std::thread& thread : fThreads)
            if (thread.joinable())
                thread.join();
    }
    std::vector<TSample> Latencies()
    {
        std::lock_guard lock(fMutex);
        // Returns a copy taken under the same lock the phones append under.
        return fLatencies;
    }
    int Errors() const { return fErrors; }

private:
    // Class pages mostly, now and then the scrolling page of a few classes; a keep-alive connection.
    void Phone(int aIndex, int aPort, int aPauseMs, Clock::time_point aStart)
    {
        // Seeding by index makes each phone's sequence of pages repeat from run to run while
        // differing between phones.
        std::mt19937 random { unsigned(aIndex + 7) };
        httplib::Client client("127.0.0.1", aPort);
        client.set_keep_alive(true);
        // A page that takes longer than 60 seconds fails and is counted as an error.
        client.set_read_timeout(60);
        while (!fStop) {
            const auto classID = [&] { return std::to_string(random() % BenchCompetition::Classes + 1); };
            const bool scrolling = random() % 5 == 0;
            // One request in five asks for the scrolling page of three random classes, and the
            // rest ask for a single class page. classID() draws anew for each parameter, so the
            // three classes may repeat.
            const std::string target = scrolling ? "/ScrollingResults?ClassID1=" + classID()
                    + "&ClassID2=" + classID() + "&ClassID3=" + classID()
                                                 : "/ClassResults?ID=" + classID();
            const Clock::time_point sent = Clock::now();
            const httplib::Result result = client.Get(target);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
            // A class page counts as whole only if it ends with the closing body and html tags; a
            // scrolling page only needs a non-empty body. A null result or a status other than 200
            // also counts as an error, but its latency is still recorded.
            const bool whole = result && result->status == 200
                && (scrolling ? !result->body.empty() : result->body.ends_with("</body></html>"));
            if (!whole)
                ++fErrors;
            {
                std::lock_guard lock(fMutex);
                // Each sample is a pair: the seconds since the run began when the request was
                // sent, and the round trip in milliseconds.
                fLatencies.push_back({ std::chrono::duration<double>(sent - aStart).count(), ms });
            }
            // The runner reads the page for a while; the phone stops within a tenth of a second.
            const int pause = aPauseMs / 2 + int(random() % unsigned(std::max(1, aPauseMs)));
            for (int waited = 0; waited < pause && !fStop; waited += 100)
                std::this_thread::sleep_for(std::chrono::milliseconds(std::min(100, pause - waited)));
        }
    }

    std::atomic<bool> fStop { false };
    std::vector<std::thread> fThreads;
    std::mutex fMutex;
    std::vector<TSample> fLatencies;
    std::atomic<int> fErrors { 0 };
};

// ---- a second station editing competitors ----

class TRaceDay::TSecondStation
{
public:
    TSecondStation(const QString& aDatabase, int aEveryMs)
        : fThread([this, aDatabase, aEveryMs] { Work(aDatabase, aEveryMs); })
    {
    }
    ~TSecondStation() { Stop(); }
    void Stop()
    {
        fStop = true;
        if (fThread.joinable())
            fThread.join();
    }
    int Edits() const { return fEdits; }
    int Conflicts() const { return fConflicts; }
    int Failures() const { return fFailures; }
    QString FirstFailure()
    {
        std::lock_guard lock(fMutex);
        return fFirstFailure;
    }

private:
    static bool IsSaveConflict(const EFirebirdError& aError)
    {
        // Update conflicts, deadlocks and lock conflicts are the errors that two stations writing
        // the same row can meet. Only these earn a second try.
        return aError.HasGdsCode(fbErrUpdateConflict) || aError.HasGdsCode(fbErrDeadlock)
            || aError.HasGdsCode(fbErrLockConflict);
    }
    // The competitor dialog of another station: a name and a club changed, saved at once.
    void Work(const QString& aDatabase, int aEveryMs)
    {
        // An interval of zero or less means there is no second station: the thread ends at once
        // and every count stays 0.
        if (aEveryMs <= 0)
            return; // no second station
        // The fixed seed makes the sequence of edited competitors and clubs the same in every run.
        std::mt19937 random { 11 };
        try {
            TOwnConnection own(aDatabase);
            TFbQuery query;
            query.SetConnection(&own.connection);
            query.SetSQL(
                QStringLiteral("update qrvCompetitor set FirstName = :First, ClubID = :Club where ID = :ID"));
            while (!fStop) {
                const auto next = Clock::now() + std::chrono::milliseconds(aEveryMs);
                // The first name carries the count of edits so far, so successive saves write
                // different values.
                query.ParamByName(QStringLiteral("First")).SetValue(QStringLiteral("Edited %1").arg(fEdits));
                query.ParamByName(QStringLiteral("Club"))
                    .SetValue(int(random() % BenchCompetition::Clubs) + 1);
                // The competitor ID is drawn from 1 to BenchCompetition::Competitors, and the club
                // from 1 to BenchCompetition::Clubs.
                query.ParamByName(QStringLiteral("ID"))
                    .SetValue(int(random() % BenchCompetition::Competitors) + 1);
                // A save that met the desk writing the same competitor is told "Please try again", and
                // the organiser does: the second try must go through.
                for (int attempt = 1; attempt <= 2; ++attempt) {
                    try {
                        query.ExecSQL();
                        own.transaction.Commit();
                        ++fEdits;
                        break;
                    } catch (const EFirebirdError& e) {
                        // The transaction is rolled back before any retry or report, so the next
                        // execution does not run inside the failed one.
                        if (own.transaction.Active())
                            own.transaction.Rollback();
                        // Only a conflict on the first attempt is forgiven. A conflict on the
                        // second attempt, or any other Firebird error, counts as a failure, and
                        // that edit is given up.
                        if (attempt == 1 && IsSaveConflict(e)) {
                            ++fConflicts;
                            continue;
                        }
                        Failed(e);
                        break;
                    } catch (const std::exception& e) {
                        if (own.transaction.Active())
                            own.transaction.Rollback();
                        Failed(e);
                        break;
                    }
                }
                // The wait counts from before the save, so a slow save shortens the pause.
                // Sleeping in 50 ms steps lets Stop() end the wait soon.
                while (!fStop && Clock::now() < next)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        } catch (const std::exception& e) {
            // An error outside the per-edit handling, such as from opening the connection, ends
            // the thread after one recorded failure.
            Failed(e);
        }
    }
    void Failed(const std::exception& aError)
    {
        // Every failure is counted, but only the first message is kept. The message is guarded by
        // the mutex because FirstFailure() reads it from the GUI thread.
        ++fFailures;
        std::lock_guard lock(fMutex);
        if (fFirstFailure.isEmpty())
            fFirstFailure = QString::fromUtf8(aError.what());
    }

    std::atomic<bool> fStop { false };
    std::atomic<int> fEdits { 0 };
    std::atomic<int> fConflicts { 0 };
    std::atomic<int> fFailures { 0 };
    std::mutex fMutex;
    QString fFirstFailure;
    std::thread fThread;
};

// ---- the transactions of the database and the memory of the process ----

class TRaceDay::TMonitor
{
public:
    TMonitor(const QString& aDatabase, int aEveryMs, Clock::time_point aStart)
        : fThread([this, aDatabase, aEveryMs, aStart] { Work(aDatabase, aEveryMs, aStart); })
    {
    }
    ~TMonitor() { Stop(); }
    void Stop()
    {
        fStop = true;
        if (fThread.joinable())
            fThread.join();
    }
    std::vector<TMonitorSample> Samples()
    {
        std::lock_guard lock(fMutex);
        return fSamples;
    }
    QString Error()
    {
        std::lock_guard lock(fMutex);
        return fError;
    }

private:
    // A fresh transaction for every look: a monitoring snapshot lives as long as its transaction.
    void Work(const QString& aDatabase, int aEveryMs, Clock::time_point aStart)
    {
        try {
            TOwnConnection own(aDatabase);
            own.transaction.SetReadOnly(true);
            TFbQuery query;
            query.SetConnection(&own.connection);
            // The first sample is taken at once and later ones every aEveryMs. A stop that arrives
            // during the wait ends the loop without taking a sample.
            for (bool first = true; !fStop; first = false) {
                const auto next = Clock::now() + std::chrono::milliseconds(first ? 0 : aEveryMs);
                while (!fStop && Clock::now() < next)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (fStop)
                    break;
                TMonitorSample sample;
                sample.AtSeconds = SecondsSince(aStart);
                sample.RssKiB = CurrentRssKiB();
                sample.HeapInUseKiB = HeapInUseKiB();
                // Returns one row: the next transaction number, the oldest active, snapshot and
                // interesting transactions, and the attachment that owns the oldest active
                // transaction.
                query.SetSQL(QStringLiteral(
                    "select MON$NEXT_TRANSACTION, MON$OLDEST_ACTIVE, MON$OLDEST_SNAPSHOT, "
                    "MON$OLDEST_TRANSACTION, (select first 1 MON$ATTACHMENT_ID from MON$TRANSACTIONS "
                    "where MON$TRANSACTION_ID = MON$DATABASE.MON$OLDEST_ACTIVE) from MON$DATABASE"));
                query.Open();
                sample.NextTransaction = query.Field(0).AsVariant().toInt64();
                sample.OldestActive = query.Field(1).AsVariant().toInt64();
                sample.OldestSnapshot = query.Field(2).AsVariant().toInt64();
                sample.OldestInteresting = query.Field(3).AsVariant().toInt64();
                const Variant holder = query.Field(4).AsVariant();
                // When the subselect finds no attachment, the empty value is read as 0, and no
                // statements are looked up.
                sample.OldestActiveAttachment = holder.isEmpty() ? 0 : holder.toInt64();
                query.Close();
                if (sample.OldestActiveAttachment != 0) {
                    // Lists the statements of the attachment holding the oldest active
                    // transaction. Each text is cut to 80 characters, duplicates are removed, and
                    // the texts are joined with " | ".
                    query.SetSQL(
                        QStringLiteral("select list(distinct cast(substring(MON$SQL_TEXT from 1 for 80) "
                                       "as varchar(80)), ' | ') from MON$STATEMENTS where "
                                       "MON$ATTACHMENT_ID = %1")
                            .arg(sample.OldestActiveAttachment));
                    query.Open();
                    sample.OldestActiveStatements = query.Field(0).AsString();
                    query.Close();
                }
                // Without this commit, every later sample would read the same snapshot as the
                // first.
                own.transaction.Commit();
                std::lock_guard lock(fMutex);
                fSamples.push_back(sample);
            }
        } catch (const std::exception& e) {
            std::lock_guard lock(fMutex);
            // An error ends the monitor. The samples taken so far are kept, and Run reports the
            // error.
            fError = QString::fromUtf8(e.what());
        }
    }

    std::atomic<bool> fStop { false };
    std::mutex fMutex;
    std::vector<TMonitorSample> fSamples;
    QString fError;
    std::thread fThread;
};

// ---- the day ----

TRaceDay::TRaceDay(const TOptions& aOptions)
    : fOptions(aOptions)
{
    // The per-user data folder is pointed into the fixture's own folder before anything reads it,
    // so settings and program files are written there.
    qputenv("XDG_DATA_HOME", QFile::encodeName(fHome.path()));
    // Closing a window then does not end the application.
    QApplication::setQuitOnLastWindowClosed(false);
    QDir().mkpath(GetUserDataFolder());
    fCompetition = std::make_unique<Competition>(false);
    try {
        // The builder's own connection keeps a transaction open for the benchmarks that read
        // through it; this day does not, and an open transaction would hold back the database's.
        if (TFbTransaction* transaction = fCompetition->Connection().DefaultTransaction();
            transaction && transaction->Active())
            transaction->Commit();
        // A failure while preparing the competition or planning the cards is stored, and the
        // constructor stops there.
        PrepareCompetition();
        PlanCards();
    } catch (const std::exception& e) {
        fSetUpError = QStringLiteral("preparing the competition: ") + QString::fromUtf8(e.what());
        return;
    }
    // The station is made after the plan. Its port goes into the settings that OpenWindows writes.
    fStation = std::make_unique<TStation>();
    if (!fStation->Error().isEmpty()) {
        fSetUpError = fStation->Error();
        return;
    }
    OpenWindows();
}

TRaceDay::~TRaceDay()
{
    // The teardown runs in this order: the spool is cleared, the HTTP server is stopped, the main
    // form is closed and destroyed while the station still exists, and the station thread goes
    // last.
    if (fDesk)
        fDesk->ResultSheets().ClearSpool(); // else closing asks about the sheets not printed
    if (fServer)
        fServer->StopAndWait();
    if (fForm) {
        fForm->close();
        fForm.reset();
    }
    fServer.reset();
    fStation.reset();
}

// The stage to run: nobody has a result yet, every competitor has a chip for it, and the results
// count everybody who finishes.
void TRaceDay::PrepareCompetition()
{
    TFirebirdManager& manager = fCompetition->Manager();
    // s is the stage number appended to column names; for stage 2 it gives FinishTime2,
    // ChipNumber2 and so on.
    const QString s = QString::number(fOptions.Stage);
    Exec(manager, QStringLiteral("update qrvCompetition set ElectronicPunchingType = 1"));
    QString classified;
    // With 3 stages this builds "NotClassified1 = 0, NotClassified2 = 0, NotClassified3 = 0, ",
    // covering every stage and not just the one being run.
    for (int stage = 1; stage <= BenchCompetition::Stages; ++stage)
        classified += QStringLiteral("NotClassified%1 = 0, ").arg(stage);
    // For every competitor, clears the chosen stage's finish, time and readout link, sets its
    // finish type to 0, and gives it the chip that ChipOf computes.
    Exec(manager,
        QStringLiteral("update qrvCompetitor set ") + classified + QStringLiteral("FinishTime") + s
            + QStringLiteral(" = null, CompetitionTime") + s + QStringLiteral(" = null, PunchID") + s
            + QStringLiteral(" = null, FinishType") + s + QStringLiteral(" = 0, ChipNumber") + s
            + QStringLiteral(" = iif(mod(ID, 4) = 0, 200000 + ID, 100000 + ID)"));
    auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
    query->SetSQL(QStringLiteral("select coalesce(max(ID), 0) from qrvSICardReadout"));
    query->Open();
    // The highest readout ID before the day, or 0 for an empty table. Count looks only at readouts
    // above it, so readouts from earlier runs on the same database are ignored.
    fReadoutsBefore = query->Field(0).AsInteger();
    query->Close();
    query->Transaction()->Commit();
}

// The cards in the order runners finish: by start time, vacant places left out. A fiftieth are
// chips nobody has; a tenth leave a control out; a few carry more punches than the course.
void TRaceDay::PlanCards()
{
    TFirebirdManager& manager = fCompetition->Manager();
    const QString s = QString::number(fOptions.Stage);
    auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
    std::map<int, std::vector<int>> courses; // by class
    query->SetSQL(QStringLiteral("select * from qrvCourse where Stage = ") + s);
    for (query->Open(); !query->Eof(); query->Next()) {
        std::vector<int> controls;
        for (int k = 1; k <= BenchCompetition::Punches; ++k)
            controls.push_back(query->FieldByName(QStringLiteral("Control%1").arg(k)).AsString().toInt());
        // Courses are keyed by ID / 10, so course 53 would be stored under 5. The key is looked up
        // below by the runner's CategoryID.
        courses[query->FieldByName(QStringLiteral("ID")).AsInteger() / 10] = controls;
    }
    query->Close();
    struct TRunner
    {
        int ID;
        int Class;
        int Start; // seconds of the day
    };
    std::vector<TRunner> runners;
    query->SetSQL(QStringLiteral("select ID, CategoryID, StartTime") + s
        + QStringLiteral(" from qrvCompetitor where IsVacant = 0 order by StartTime") + s
        + QStringLiteral(", ID"));
    // Reading stops once there are as many runners as planned cards.
    for (query->Open(); !query->Eof() && int(runners.size()) < fOptions.Cards; query->Next())
        runners.push_back({ query->Field(0).AsInteger(), query->Field(1).AsInteger(),
            BenchCompetition::FirstStart + query->Field(2).AsInteger() / 100 });
    query->Close();
    query->Transaction()->Commit();

    std::mt19937 random(3);
    std::size_t next = 0;
    for (int i = 0; i < fOptions.Cards; ++i) {
        TPlannedCard planned;
        // Cards 7, 57, 107 and so on are unknown chips and take no runner. Among them, only i %
        // 100 == 7 (7, 107 and so on) are SI-Card 5.
        const bool unknown = i % 50 == 7;
        // The plan ends when the runners run out, so fPlan may hold fewer cards than Cards.
        if (!unknown && next >= runners.size())
            break;
        const TRunner runner
            = unknown ? TRunner { 0, 1 + i % BenchCompetition::Classes, 0 } : runners[next++];
        const bool card5 = unknown ? i % 100 == 7 : HasCard5(runner.ID);
        planned.Card = std::shared_ptr<TSICardData>(CreateCardData(card5 ? 1 : 2));
        TSICardData& card = *planned.Card;
        planned.CompetitorID = runner.ID;
        // Unknown chips are numbered 900000 + i on an SI-Card 6 and 260000 + i on an SI-Card 5.
        planned.Number
            = unknown ? QString::number((card5 ? 260000 : 900000) + i) : QString::number(ChipOf(runner.ID));
        card.CardNumber = planned.Number;
        card.CheckTimeSeconds = SINoTime;
        card.StartTimeSeconds = SINoTime;
        const std::vector<int>& course = courses[runner.Class];
        planned.MissingPunch = !unknown && i % 10 == 3;
        // On every tenth known card (i % 10 == 3), one control chosen at random is left out; -1
        // leaves none out.
        const int left = planned.MissingPunch ? int(random() % course.size()) : -1;
        // Unknown cards start at FirstStart + 1800 + i % 3600 seconds, and the others at the
        // runner's start.
        int clock = unknown ? BenchCompetition::FirstStart + 1800 + i % 3600 : runner.Start;
        int slot = 0;
        for (int k = 0; k < int(course.size()); ++k) {
            // Each leg takes 60 to 119 seconds. The clock still advances for a skipped control, so
            // the later punches keep their spacing.
            clock += 60 + int(random() % 60);
            if (k == left)
                continue;
            // Slots start at 1, so the first punch goes into PunchedControl[1].
            card.PunchedControl[std::size_t(++slot)] = course[std::size_t(k)];
            card.PunchedSeconds[std::size_t(slot)] = clock;
        }
        // Controls of another course at the end: an SI-Card 6 with forty punches, an SI-Card 5
        // whose last punches keep only their codes.
        const int extra = i % 20 == 5 ? (card5 ? 33 : 40) - slot : 0;
        for (int k = 0; k < extra; ++k) {
            clock += 20;
            card.PunchedControl[std::size_t(++slot)] = 200 + k % 50;
            card.PunchedSeconds[std::size_t(slot)] = clock;
        }
        card.NumberOfPunchedControls = slot;
        // The finish is 30 seconds after the last punch.
        card.FinishTimeSeconds = clock + 30;
        if (card5) {
            // Twelve hours on the card's clock.
            for (int k = 1; k <= std::min(slot, 30); ++k)
                card.PunchedSeconds[std::size_t(k)] %= 43200;
            for (int k = 31; k <= slot; ++k)
                card.PunchedSeconds[std::size_t(k)] = SINoTime;
            card.FinishTimeSeconds %= 43200;
        }
        fPlan.push_back(std::move(planned));
    }
}

void TRaceDay::OpenWindows()
{
    TSettings settings;
    // Opens the prepared competition on the stage being run, with the station's pseudo-terminal as
    // the SI port, and spools result sheets.
    settings.LastCompetitionFileName = fCompetition->FileName();
    settings.MainFormSelectedStage = fOptions.Stage;
    settings.SIPort = fStation->Port();
    settings.EditFinishTimesSilentRead = false; // the unknown-chip dialog asks
    settings.EditFinishTimesShowErrorsBuffer = true;
    settings.EditFinishTimesAutoScroll = true;
    settings.EditFinishTimesPrintResultSheetsFromChipReadout = true;
    settings.ResultSheetsType = rstSpool;
    // The settings are written to the file before the main form is built, so the form starts from
    // these values.
    if (!TSettingsFile(SettingsFileName(), nullptr).Save(settings)) {
        fSetUpError = QStringLiteral("the settings could not be written");
        return;
    }

    // Every window and command as the program registers them: the desk's sheets go to the
    // result-sheet printer, the lists window has its reports.
    TMainFormSetup setup;
    RegisterEveryPart(setup);
    fForm = std::make_unique<TMainForm>(std::move(setup));
    fForm->show();
    // When the option is set and a shared competition transaction exists, it is told not to end
    // when the program is idle.
    if (fOptions.RetainSharedTransaction && CompetitionTransaction)
        CompetitionTransaction->SetEndsWhenIdle(false);
    ChangeProgramSettings([&](TSettings& aSettings) {
        aSettings.LocalServerStage = fOptions.Stage;
        aSettings.BeepOnErrorInFinishTimes = false;
        aSettings.CheckForUnsyncControls = false;
    });
    // Result sheets go to a PDF in the output folder, and Run checks that file's size at the end.
    QPrinter& sheets = fForm->ResultSheetsPrinter();
    sheets.setOutputFormat(QPrinter::PdfFormat);
    sheets.setOutputFileName(fOut.filePath(QStringLiteral("result-sheets.pdf")));

    fLists = qobject_cast<TListsForm*>(fForm->OpenChildForm(ChildFormKey::Lists));
    // The lists window must show rows within 120 s; only then is it switched to the one-stage
    // results of the stage being run.
    if (!fLists || !WaitFor([&] { return fLists->TableModel->rowCount() > 0; }, 120000)) {
        fSetUpError = QStringLiteral("the lists window showed no list");
        return;
    }
    fLists->StageSpin->setValue(fOptions.Stage);
    fLists->SelectReport(rtOneStageResults);

    // A station that does not answer the desk's probe in time (a machine under heavy load) is said in an
    // error box: it is taken here and named, so that the set-up fails instead of waiting on the box.
    TMessageCapture connecting;
    fDesk = qobject_cast<TEditFinishTimesForm*>(fForm->OpenChildForm(ChildFormKey::EditFinishTimes));
    // Set-up fails if the desk does not open, if its reader does not reach rsOn within 30 s, or if
    // an error box was captured while connecting, even when the reader did connect.
    if (!fDesk
        || !WaitFor(
            [&] { return fDesk->ReaderStatus() == TReaderStatus::rsOn || !connecting.Errors.isEmpty(); },
            30000)
        || !connecting.Errors.isEmpty()) {
        fSetUpError = QStringLiteral("the finish desk did not connect to the station");
        if (!connecting.Errors.isEmpty())
            fSetUpError += QStringLiteral(": ") + connecting.Errors.join(QStringLiteral("; "));
        return;
    }

    fServer = std::make_unique<TLocalHttpServer>();
    // With a competition notifier, the server follows the competition through it; otherwise it is
    // given the database directly.
    if (TCompetitionNotifier* notifier = CompetitionNotifier())
        fServer->FollowCompetition(*notifier);
    else
        fServer->SetDatabase(CompetitionDatabase);
    QString error;
    // Port 0 leaves the choice of port to the system, and fServer->Port() later hands it to the
    // phones.
    if (!fServer->Start(0, QStringLiteral("127.0.0.1"), &error))
        fSetUpError = QStringLiteral("the results server did not start: ") + error;
}

TFigures TRaceDay::Run()
{
    TFigures figures;
    if (!fSetUpError.isEmpty()) {
        figures.Errors << fSetUpError;
        return figures;
    }
    TMessageCapture messages;
    // Questions are answered No, and at the end they are listed among the unexpected dialogs.
    TQuestionAnswerer questions(TModalResult::mrNo);
    const Clock::time_point start = Clock::now();
    const QString database = fCompetition->FileName();

    {
        // The shared connection's attachment, to name it when it holds the oldest transaction.
        TFbQuery query;
        query.SetConnection(CompetitionConnection);
        query.SetSQL(QStringLiteral("select current_connection from rdb$database"));
        query.Open();
        // The attachment ID of the GUI's shared connection, which can be compared with
        // OldestActiveAttachment in the monitor's samples.
        figures.SharedConnectionAttachment = query.Field(0).AsVariant().toInt64();
        query.Close();
    }

    // The organiser at the unknown-chip dialog: the card goes to the errors buffer. Any other dialog
    // is noted and closed.
    QTimer answerer;
    // Every 10 ms, an unknown-chip dialog is counted and its card is saved to the buffer. Any
    // other modal is recorded by its title, plus the text for a message box, and is then rejected
    // or closed.
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (auto* unknown = qobject_cast<TUnknownChipNumberForm*>(modal)) {
            ++figures.UnknownChipDialogs;
            unknown->SaveToBufferButton->click();
            return;
        }
        QString text = modal->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            text += QStringLiteral(": ") + box->text();
        figures.UnexpectedDialogs << text;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    answerer.start(10);

    QTimer listsTimer;
    // Each tick refreshes the list and repaints it at once, so the measured time covers both the
    // query and the drawing. The row count is sampled at the same moment.
    QObject::connect(&listsTimer, &QTimer::timeout, [&] {
        const Clock::time_point at = Clock::now();
        fLists->RefreshAction->trigger();
        fLists->Table->viewport()->repaint();
        const double atSeconds = std::chrono::duration<double>(at - start).count();
        figures.ListsRefreshMs.push_back(
            { atSeconds, std::chrono::duration<double, std::milli>(Clock::now() - at).count() });
        figures.ListRows.push_back({ atSeconds, double(fLists->TableModel->rowCount()) });
    });
    if (fOptions.ListsRefreshMs > 0)
        listsTimer.start(fOptions.ListsRefreshMs);

    std::int64_t lineAddedNs = 0;
    // Stores the station clock's time when the desk's readout list gains a row. It is reset before
    // each card.
    const QMetaObject::Connection lineAdded = QObject::connect(fDesk->ReadoutModel,
        &QAbstractItemModel::rowsInserted, [&] { lineAddedNs = TSimulatedStation::NowNs(); });

    // The phones, the second station and the monitor start only now, after set-up, and are stopped
    // explicitly once the cards are done.
    TPhones phones(fServer->Port(), fOptions.Phones, fOptions.PhonePauseMs, start);
    TSecondStation second(database, fOptions.EditEveryMs);
    TMonitor monitor(database, fOptions.MonitorEveryMs, start);

    // The cards are spread evenly over the wall time: 600 s for 300 planned cards gives one card
    // every 2 s. With no wall time, the cards go as fast as the desk takes them.
    const double interval = fOptions.Cards > 0 && fOptions.WallSeconds > 0
        ? double(fOptions.WallSeconds) / double(fPlan.size())
        : 0;
    double nextProgress = 60;
    for (std::size_t i = 0; i < fPlan.size(); ++i) {
        const TPlannedCard& planned = fPlan[i];
        if (interval > 0) {
            // Card i is due at i × interval from the start. A card that is already late is sent at
            // once, so delays do not accumulate.
            const double due = interval * double(i);
            const double wait = due - SecondsSince(start);
            if (wait > 0)
                WaitFor([] { return false; }, int(wait * 1000));
        }
        const int lines = fDesk->ReadoutModel->LineCount();
        // The station's last memory-write time before this card, used below to tell whether this
        // card was written.
        const std::int64_t memoryBefore = fStation->MemoryWrittenNs();
        lineAddedNs = 0;
        fStation->Insert(planned.Card);
        // A card counts as read when the desk's list has one more line than before. Two minutes
        // without that ends the run.
        if (!WaitFor([&] { return fDesk->ReadoutModel->LineCount() > lines; }, 120000)) {
            figures.Errors << QStringLiteral("card %1 (%2) did not reach the desk's list")
                                  .arg(int(i) + 1)
                                  .arg(planned.Number);
            break;
        }
        ++figures.CardsRead;
        const std::int64_t memory = fStation->MemoryWrittenNs();
        // Latency runs from the station's last byte to the list's new row, and is taken only for
        // known competitors when a new write was reported and the row came after it. A write at
        // 5.000 s and a row at 5.180 s give 180 ms.
        if (planned.CompetitorID != 0 && memory != memoryBefore && lineAddedNs > memory)
            figures.CardLatencyMs.push_back({ SecondsSince(start), double(lineAddedNs - memory) / 1e6 });
        // The next card goes out only after the station has received i + 1 acknowledgements, one
        // for each card so far.
        if (!WaitFor([&] { return fStation->Acks() >= int(i) + 1; }, 30000)) {
            figures.Errors
                << QStringLiteral("card %1 (%2) was not acknowledged").arg(int(i) + 1).arg(planned.Number);
            break;
        }
        // With SpoolEvery 25, the spool is printed after cards 25, 50, 75 and so on, and the time
        // the print action takes is recorded.
        if (fOptions.SpoolEvery > 0 && (i + 1) % std::size_t(fOptions.SpoolEvery) == 0) {
            const Clock::time_point at = Clock::now();
            fDesk->SpoolAction->trigger();
            figures.SpoolPrintMs.push_back({ std::chrono::duration<double>(at - start).count(),
                std::chrono::duration<double, std::milli>(Clock::now() - at).count() });
        }
        if (fOptions.Progress && SecondsSince(start) >= nextProgress) {
            std::fprintf(stderr, "%4.0f s: %zu cards read\n", SecondsSince(start), i + 1);
            nextProgress += 60;
        }
    }
    // The loads go on until the day's time is up.
    const double left = double(fOptions.WallSeconds) - SecondsSince(start);
    // When the cards finish early, the loads keep running until WallSeconds, unless an error ended
    // the cards.
    if (left > 0 && figures.Errors.isEmpty())
        WaitFor([] { return false; }, int(left * 1000));
    figures.RunSeconds = SecondsSince(start);

    listsTimer.stop();
    phones.Stop();
    second.Stop();
    monitor.Stop();
    // A dialog still up is answered before the answerer goes.
    WaitFor([] { return !QApplication::activeModalWidget(); }, 10000);
    answerer.stop();
    // Disconnected because the lambda writes to a local of Run.
    QObject::disconnect(lineAdded);

    figures.PageLatencyMs = phones.Latencies();
    figures.PageErrors = phones.Errors();
    figures.Edits = second.Edits();
    figures.EditConflicts = second.Conflicts();
    figures.EditFailures = second.Failures();
    if (figures.EditFailures > 0)
        figures.Errors << QStringLiteral("%1 edits of the second station failed, the first: %2")
                              .arg(figures.EditFailures)
                              .arg(second.FirstFailure());
    figures.Monitor = monitor.Samples();
    if (!monitor.Error().isEmpty())
        figures.Errors << QStringLiteral("monitoring: ") + monitor.Error();
    figures.Errors += messages.Errors;
    for (const QString& question : questions.Questions)
        figures.UnexpectedDialogs << question;
    // An empty or missing PDF is an error only when at least one spool was due; with SpoolEvery 25
    // and 24 planned cards, none was due.
    if (!QFileInfo(fOut.filePath(QStringLiteral("result-sheets.pdf"))).size() && fOptions.SpoolEvery > 0
        && int(fPlan.size()) >= fOptions.SpoolEvery)
        figures.Errors << QStringLiteral("no result sheets were printed to the PDF file");
    return figures;
}

TCounts TRaceDay::Count()
{
    TCounts counts;
    counts.PlannedCards = int(fPlan.size());
    const QString s = QString::number(fOptions.Stage);
    const QString before = QString::number(fReadoutsBefore);
    TFirebirdManager& manager = fCompetition->Manager();
    auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
    // Counts only readouts above fReadoutsBefore, which are the ones made during this day.
    query->SetSQL(
        QStringLiteral("select count(*), count(distinct CardNumber) from qrvSICardReadout where ID > ")
        + before);
    query->Open();
    counts.Readouts = query->Field(0).AsInteger();
    counts.DistinctReadoutCards = query->Field(1).AsInteger();
    query->Close();
    // Results are competitors whose stage readout is from this day and carries their own chip for
    // that stage, and the iif sum counts those with FinishType 1. With no matching row, the sum is
    // null and is read as 0 below.
    query->SetSQL(QStringLiteral("select count(*), sum(iif(c.FinishType") + s
        + QStringLiteral(" = 1, 1, 0)) from qrvCompetitor c join qrvSICardReadout r on r.ID = c.PunchID") + s
        + QStringLiteral(" where r.ID > ") + before + QStringLiteral(" and r.CardNumber = c.ChipNumber") + s);
    query->Open();
    counts.Results = query->Field(0).AsInteger();
    counts.ValidResults = query->Field(1).AsVariant().isEmpty() ? 0 : query->Field(1).AsInteger();
    query->Close();
    // Card numbers of this stage's entries in the readout buffer, sorted below so they can be
    // compared with the plan's unknown chips.
    query->SetSQL(QStringLiteral("select r.CardNumber from qrvSIReadoutBuffer b join qrvSICardReadout r on "
                                 "r.ID = b.ReadoutID where b.Stage = ")
        + s);
    for (query->Open(); !query->Eof(); query->Next())
        counts.BufferedCards << QString::number(query->Field(0).AsInteger());
    query->Close();
    query->Transaction()->Commit();
    counts.BufferedCards.sort();
    // Every unknown card is expected in the buffer. Every known card without a missing punch is
    // expected to give a valid result, including cards with extra punches.
    for (const TPlannedCard& planned : fPlan) {
        if (planned.CompetitorID == 0)
            counts.ExpectedBufferedCards << planned.Number;
        else if (!planned.MissingPunch)
            ++counts.ExpectedValidResults;
    }
    counts.ExpectedBufferedCards.sort();
    if (fDesk) {
        QSet<QString> cards;
        // The lines shown and the distinct chip numbers among them; a lower distinct count means
        // some chip appears on more than one line.
        counts.LinesShown = fDesk->ReadoutModel->LineCount();
        for (int row = 0; row < counts.LinesShown; ++row)
            cards.insert(fDesk->ReadoutModel->Line(row).ChipNumber);
        counts.DistinctLineCards = int(cards.size());
    }
    return counts;
}

} // namespace RaceDay
