#pragma once

#include "support/BenchCompetitionBuilder.h"

#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class TEditFinishTimesForm;
class TListsForm;
class TLocalHttpServer;
class TMainForm;
class TSICardData;

// A race day in fast-forward, for the benchmark and its short test: the 10,000-competitor
// benchmark competition with one stage still to run, and everything that happens at once at its
// finish. The real main window offscreen with the finish desk reading the cards from a simulated
// station on a pseudo-terminal (on a thread of its own, at the station's line speed), the lists
// window refreshing the stage's results, a result-sheet spool printed to a PDF file now and then,
// the results server serving phones (each a keep-alive client on a thread of its own, asking for
// class and scrolling pages about once a second), and a second connection editing a competitor
// every second, as a second station would. Cards of both layouts the reader knows (SI-Card 5 and
// SI-Card 6, some with more punches than the course), a tenth with a control left out, and a fiftieth
// of chips nobody has, which the unknown-chip dialog sends to the errors buffer as an organiser does.
//
// Every figure carries the seconds since the run started, so the caller can compare the start of a
// run with its end; the counts after the run say whether every card was stored once and shown.
namespace RaceDay {

struct TOptions
{
    int Stage = 3;
    int Cards = 5000;
    // The cards are spread over this many seconds, read back to back when the station is slower;
    // the loads go on until it has passed. 0: back to back, and the run ends with the last card.
    int WallSeconds = 600;
    int Phones = 50;
    int PhonePauseMs = 1000; // about this long between a phone's requests
    // 0 leaves the load out: no lists refresh, no spool print, no second station.
    int ListsRefreshMs = 5000;
    int SpoolEvery = 100; // cards between two prints of the spool
    int EditEveryMs = 1000;
    int MonitorEveryMs = 10000; // RSS and the transaction figures
    bool Progress = false; // a line on standard error every minute
    // The shared transaction kept open all day and committed with CommitRetaining, as it was before
    // it ended with each unit of work: to measure the one against the other.
    bool RetainSharedTransaction = false;
};

// One card as planned.
struct TPlannedCard
{
    std::shared_ptr<TSICardData> Card;
    QString Number;
    int CompetitorID = 0; // 0: a chip nobody has
    bool MissingPunch = false;
};

// A figure taken at a moment of the run.
struct TSample
{
    double AtSeconds = 0;
    double Value = 0;
};

struct TMonitorSample
{
    double AtSeconds = 0;
    long RssKiB = 0;
    long HeapInUseKiB = 0; // what the allocator has handed out and not got back
    std::int64_t NextTransaction = 0;
    std::int64_t OldestActive = 0;
    std::int64_t OldestSnapshot = 0;
    std::int64_t OldestInteresting = 0;
    std::int64_t OldestActiveAttachment = 0; // who holds the oldest active transaction
    QString OldestActiveStatements; // the statements that attachment has prepared, to tell who it is
};

struct TFigures
{
    std::vector<TSample> CardLatencyMs; // station's last byte to the desk's line, known chips
    std::vector<TSample> ListsRefreshMs;
    std::vector<TSample> ListRows; // the rows of the list, with each refresh
    std::vector<TSample> SpoolPrintMs;
    std::vector<TSample> PageLatencyMs;
    std::vector<TMonitorSample> Monitor;
    double RunSeconds = 0;
    int CardsRead = 0;
    int UnknownChipDialogs = 0;
    QStringList UnexpectedDialogs; // anything else that asked the organiser
    QStringList Errors; // messages shown as errors, failures of the run
    int Edits = 0;
    int EditConflicts = 0; // saves that met the desk's write of the same competitor and went through again
    int EditFailures = 0;
    int PageErrors = 0;
    std::int64_t SharedConnectionAttachment = 0;
};

// What the database and the desk hold after the run.
struct TCounts
{
    int Readouts = 0; // readouts stored during the run
    int DistinctReadoutCards = 0;
    int Results = 0; // competitors of the planned known cards whose result points at their readout
    int ValidResults = 0; // of them, the ones with a time (finish type OK)
    int ExpectedValidResults = 0; // the known cards planned with every control
    QStringList BufferedCards; // card numbers in the stage's errors buffer, sorted
    QStringList ExpectedBufferedCards; // the unknown chips planned, sorted
    int LinesShown = 0;
    int DistinctLineCards = 0;
    int PlannedCards = 0;
};

// Current resident set of the process in KiB.
long CurrentRssKiB();
// The memory the allocator has handed out and not got back, in KiB.
long HeapInUseKiB();

class TRaceDay
{
public:
    explicit TRaceDay(const TOptions& aOptions);
    ~TRaceDay();
    TRaceDay(const TRaceDay&) = delete;
    TRaceDay& operator=(const TRaceDay&) = delete;

    // Empty when the set-up worked; else why not.
    const QString& SetUpError() const { return fSetUpError; }
    const std::vector<TPlannedCard>& Plan() const { return fPlan; }

    // Reads the planned cards with every load running; the figures come back.
    TFigures Run();
    TCounts Count();

    TEditFinishTimesForm* Desk() const { return fDesk; }
    TListsForm* Lists() const { return fLists; }
    TMainForm* MainForm() const { return fForm.get(); }

private:
    class TStation;
    class TPhones;
    class TSecondStation;
    class TMonitor;

    void PrepareCompetition();
    void PlanCards();
    void OpenWindows();

    TOptions fOptions;
    QTemporaryDir fHome;
    QTemporaryDir fOut;
    std::unique_ptr<Competition> fCompetition;
    std::vector<TPlannedCard> fPlan;
    int fReadoutsBefore = 0;
    std::unique_ptr<TStation> fStation;
    std::unique_ptr<TMainForm> fForm;
    TEditFinishTimesForm* fDesk = nullptr;
    TListsForm* fLists = nullptr;
    std::unique_ptr<TLocalHttpServer> fServer;
    QString fSetUpError;
};

} // namespace RaceDay
