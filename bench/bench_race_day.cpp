// A race day in fast-forward: the 10,000-competitor, 5-stage benchmark competition running its third
// stage. The real finish desk (offscreen) reads 5,000 cards from a simulated station on a
// pseudo-terminal at the station's line speed (SI-Card 5 and SI-Card 6, some longer than their
// course, a tenth with a control left out, a fiftieth of unknown chips sent to the errors buffer
// at the unknown-chip dialog), while the lists window refreshes the stage's results every 5 s, the
// result-sheet spool is printed to a PDF file every 100 cards, the results server serves 50 phones
// (keep-alive clients asking for class and scrolling pages about once a second) and a second
// connection edits a competitor every second. The second connection is another attachment of this
// process's embedded engine, which is what a second station's edits are to the database; no
// Firebird server is used.
//
// Printed for the start, the middle and the end of the run (the first, middle and last tenth of
// its time): the card-to-window latency (the station's last byte to the desk's line), the lists
// refresh, the results pages' p95, the resident set of the process and, from MON$DATABASE, the
// gap between the next transaction and the oldest active and oldest snapshot ones. Then the
// targets: every card stored and shown, latency and refresh at the end within 1.2 times the start,
// the resident set at the end within 1.2 times the 2-minute mark, and a transaction gap that does
// not grow with the cards read.
//
// The "Results" list holds the stage's finishers, from a few hundred at the start to all at the
// end, so its refresh is also shown per thousand listed rows, which is what a slower day would
// change.
//
// Arguments: --minutes=N (default 10) spreads the cards over N minutes, --cards=N (default 5000),
// --phones=N (default 50); to see what a figure comes from, a load can be changed or left out:
// --lists=SECONDS between refreshes (default 5, 0: none), --spool=CARDS between prints (default 100,
// 0: none), --edits=MS between edits (default 1000, 0: none). --retaining=1 keeps the shared
// transaction open all day, committed with CommitRetaining, to compare with a transaction per unit
// of work.
#include "core/fb/FbConnection.h"
#include "support/raceday/RaceDay.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Argument(int argc, char** argv, const char* aName, int aDefault)
{
    const std::string prefix = std::string("--") + aName + "=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0)
            return std::max(0, std::atoi(argv[i] + prefix.size()));
    return aDefault;
}

struct TWindow
{
    const char* Name;
    double From;
    double To;
};

std::vector<double> ValuesIn(const std::vector<RaceDay::TSample>& aSamples, const TWindow& aWindow)
{
    std::vector<double> values;
    for (const RaceDay::TSample& sample : aSamples)
        if (sample.AtSeconds >= aWindow.From && sample.AtSeconds < aWindow.To)
            values.push_back(sample.Value);
    std::sort(values.begin(), values.end());
    return values;
}

double Percentile(const std::vector<double>& aSorted, double aFraction)
{
    if (aSorted.empty())
        return 0;
    return aSorted[std::min(aSorted.size() - 1, std::size_t(aFraction * double(aSorted.size() - 1) + 0.5))];
}

// The monitor's samples taken in the window (the last one before it when none).
std::vector<RaceDay::TMonitorSample> MonitorIn(
    const std::vector<RaceDay::TMonitorSample>& aSamples, const TWindow& aWindow)
{
    std::vector<RaceDay::TMonitorSample> in;
    const RaceDay::TMonitorSample* before = nullptr;
    for (const RaceDay::TMonitorSample& sample : aSamples) {
        if (sample.AtSeconds < aWindow.From)
            before = &sample;
        else if (sample.AtSeconds < aWindow.To)
            in.push_back(sample);
    }
    if (in.empty() && before)
        in.push_back(*before);
    return in;
}

struct TPhase
{
    double LatencyMedian = 0, LatencyP95 = 0, LatencyMax = 0;
    int Cards = 0;
    double RefreshMedian = 0, RefreshMax = 0;
    double ListRows = 0, RefreshPerThousandRows = 0;
    double PagesP95 = 0;
    int Pages = 0;
    double RssMiB = 0, HeapMiB = 0;
    std::int64_t GapActive = 0, GapSnapshot = 0;
    std::int64_t Holder = 0;
};

TPhase Measure(const RaceDay::TFigures& aFigures, const TWindow& aWindow)
{
    TPhase phase;
    const std::vector<double> latency = ValuesIn(aFigures.CardLatencyMs, aWindow);
    phase.Cards = int(latency.size());
    phase.LatencyMedian = Percentile(latency, 0.5);
    phase.LatencyP95 = Percentile(latency, 0.95);
    phase.LatencyMax = latency.empty() ? 0 : latency.back();
    const std::vector<double> refresh = ValuesIn(aFigures.ListsRefreshMs, aWindow);
    phase.RefreshMedian = Percentile(refresh, 0.5);
    phase.RefreshMax = refresh.empty() ? 0 : refresh.back();
    // The refreshes' time per row, each by its own list's size.
    std::vector<double> perRow;
    for (std::size_t i = 0; i < aFigures.ListsRefreshMs.size() && i < aFigures.ListRows.size(); ++i) {
        const RaceDay::TSample& time = aFigures.ListsRefreshMs[i];
        if (time.AtSeconds >= aWindow.From && time.AtSeconds < aWindow.To && aFigures.ListRows[i].Value > 0) {
            perRow.push_back(time.Value * 1000.0 / aFigures.ListRows[i].Value);
            phase.ListRows = std::max(phase.ListRows, aFigures.ListRows[i].Value);
        }
    }
    std::sort(perRow.begin(), perRow.end());
    phase.RefreshPerThousandRows = Percentile(perRow, 0.5);
    const std::vector<double> pages = ValuesIn(aFigures.PageLatencyMs, aWindow);
    phase.Pages = int(pages.size());
    phase.PagesP95 = Percentile(pages, 0.95);
    for (const RaceDay::TMonitorSample& sample : MonitorIn(aFigures.Monitor, aWindow)) {
        phase.RssMiB = std::max(phase.RssMiB, double(sample.RssKiB) / 1024.0);
        phase.HeapMiB = std::max(phase.HeapMiB, double(sample.HeapInUseKiB) / 1024.0);
        if (sample.NextTransaction - sample.OldestActive >= phase.GapActive) {
            phase.GapActive = sample.NextTransaction - sample.OldestActive;
            phase.Holder = sample.OldestActiveAttachment;
        }
        phase.GapSnapshot = std::max(phase.GapSnapshot, sample.NextTransaction - sample.OldestSnapshot);
    }
    return phase;
}

const char* Verdict(bool aMet)
{
    return aMet ? "met" : "NOT MET";
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    RaceDay::TOptions options;
    options.WallSeconds = Argument(argc, argv, "minutes", 10) * 60;
    options.Cards = Argument(argc, argv, "cards", 5000);
    options.Phones = Argument(argc, argv, "phones", 50);
    options.ListsRefreshMs = Argument(argc, argv, "lists", 5) * 1000;
    options.SpoolEvery = Argument(argc, argv, "spool", 100);
    options.EditEveryMs = Argument(argc, argv, "edits", 1000);
    options.RetainSharedTransaction = Argument(argc, argv, "retaining", 0) != 0;
    options.Progress = true;
    std::fprintf(stderr, "race day: %d cards over %d min, %d phones, stage %d, shared transaction %s\n",
        options.Cards, options.WallSeconds / 60, options.Phones, options.Stage,
        options.RetainSharedTransaction ? "retained all day" : "per unit of work");

    int failed = 0;
    {
        RaceDay::TRaceDay day(options);
        if (!day.SetUpError().isEmpty()) {
            std::fprintf(stderr, "set-up failed: %s\n", qPrintable(day.SetUpError()));
            return 1;
        }
        const RaceDay::TFigures figures = day.Run();
        const RaceDay::TCounts counts = day.Count();

        const double run = figures.RunSeconds;
        const TWindow windows[] = { { "start", 0, run * 0.1 }, { "middle", run * 0.45, run * 0.55 },
            { "end", run * 0.9, run + 1 } };
        std::printf(
            "\nrace day of %.0f s: %d cards read, %d phones (%zu pages, %d not whole), %d edits by the "
            "second connection (%d saved again after a conflict, %d failed), %zu lists refreshes, %zu spool "
            "prints\n",
            run, figures.CardsRead, options.Phones, figures.PageLatencyMs.size(), figures.PageErrors,
            figures.Edits, figures.EditConflicts, figures.EditFailures, figures.ListsRefreshMs.size(),
            figures.SpoolPrintMs.size());
        std::printf("%-7s %6s %27s %19s %16s %10s %15s %16s %s\n", "phase", "cards", "card to window ms",
            "lists refresh ms", "per 1000 rows", "pages p95", "RSS / heap", "gap active/snap",
            "oldest active held by");
        std::printf("%-7s %6s %27s %19s %16s %10s %15s %16s\n", "", "", "median / p95 / max", "median / max",
            "ms (rows)", "ms", "MiB", "transactions");
        TPhase phases[3];
        for (int i = 0; i < 3; ++i) {
            phases[i] = Measure(figures, windows[i]);
            const TPhase& p = phases[i];
            const char* holder = p.Holder == 0                   ? "-"
                : p.Holder == figures.SharedConnectionAttachment ? "the shared connection"
                                                                 : "another attachment";
            std::printf(
                "%-7s %6d %8.1f / %7.1f / %7.1f %8.0f / %8.0f %7.1f (%6.0f) %10.1f %6.1f / %6.1f %7lld / "
                "%6lld %s (%lld)\n",
                windows[i].Name, p.Cards, p.LatencyMedian, p.LatencyP95, p.LatencyMax, p.RefreshMedian,
                p.RefreshMax, p.RefreshPerThousandRows, p.ListRows, p.PagesP95, p.RssMiB, p.HeapMiB,
                static_cast<long long>(p.GapActive), static_cast<long long>(p.GapSnapshot), holder,
                static_cast<long long>(p.Holder));
        }
        std::vector<double> spool;
        for (const RaceDay::TSample& sample : figures.SpoolPrintMs)
            spool.push_back(sample.Value);
        std::sort(spool.begin(), spool.end());
        std::printf("spool of 100 result sheets to PDF: median %.0f ms, max %.0f ms\n",
            Percentile(spool, 0.5), spool.empty() ? 0.0 : spool.back());

        double rssAtTwoMinutes = 0;
        for (const RaceDay::TMonitorSample& sample : figures.Monitor)
            if (sample.AtSeconds >= 120) {
                rssAtTwoMinutes = double(sample.RssKiB) / 1024.0;
                break;
            }
        const double rssAtEnd = figures.Monitor.empty() ? 0 : double(figures.Monitor.back().RssKiB) / 1024.0;
        if (!figures.Monitor.empty()) {
            const RaceDay::TMonitorSample& last = figures.Monitor.back();
            if (last.OldestActiveAttachment != 0)
                std::printf(
                    "the oldest active transaction's attachment (%lld; the shared connection is %lld) "
                    "has prepared: %s\n",
                    static_cast<long long>(last.OldestActiveAttachment),
                    static_cast<long long>(figures.SharedConnectionAttachment),
                    qPrintable(last.OldestActiveStatements));
            std::printf(
                "transactions at the end: next %lld, oldest active %lld, oldest snapshot %lld, oldest "
                "interesting %lld\n",
                static_cast<long long>(last.NextTransaction), static_cast<long long>(last.OldestActive),
                static_cast<long long>(last.OldestSnapshot), static_cast<long long>(last.OldestInteresting));
        }

        const int planned = counts.PlannedCards;
        const int unknown = int(counts.ExpectedBufferedCards.size());
        const bool stored = counts.Readouts == planned && counts.DistinctReadoutCards == planned
            && counts.Results == planned - unknown && counts.ValidResults == counts.ExpectedValidResults
            && counts.BufferedCards == counts.ExpectedBufferedCards;
        const bool shown = counts.LinesShown == planned && counts.DistinctLineCards == planned;
        const double latencyRatio
            = phases[0].LatencyMedian > 0 ? phases[2].LatencyMedian / phases[0].LatencyMedian : 0;
        const double latencyP95Ratio
            = phases[0].LatencyP95 > 0 ? phases[2].LatencyP95 / phases[0].LatencyP95 : 0;
        const double refreshRatio
            = phases[0].RefreshMedian > 0 ? phases[2].RefreshMedian / phases[0].RefreshMedian : 0;
        const double refreshPerRowRatio = phases[0].RefreshPerThousandRows > 0
            ? phases[2].RefreshPerThousandRows / phases[0].RefreshPerThousandRows
            : 0;
        const double rssRatio = rssAtTwoMinutes > 0 ? rssAtEnd / rssAtTwoMinutes : 0;
        const std::int64_t gapLimit = 2 * std::max(phases[0].GapActive, phases[0].GapSnapshot) + 50;
        const bool gapBounded = phases[2].GapActive <= gapLimit && phases[2].GapSnapshot <= gapLimit;

        std::printf("\ntargets\n");
        std::printf("  every card stored once: %d readouts of %d cards, %d results, %d in the errors buffer "
                    "(%d unknown chips): %s\n",
            counts.Readouts, planned, counts.Results, int(counts.BufferedCards.size()), unknown,
            Verdict(stored));
        std::printf("  every card shown: %d lines, %d cards: %s\n", counts.LinesShown,
            counts.DistinctLineCards, Verdict(shown));
        std::printf("  card to window at the end / start: median %.2f, p95 %.2f (1.2 at most): %s\n",
            latencyRatio, latencyP95Ratio, Verdict(latencyRatio <= 1.2 && latencyP95Ratio <= 1.2));
        std::printf(
            "  lists refresh at the end / start: %.2f for %.0f / %.0f rows, %.2f per row (1.2 at most): %s\n",
            refreshRatio, phases[2].ListRows, phases[0].ListRows, refreshPerRowRatio,
            Verdict(refreshPerRowRatio <= 1.2));
        std::printf("  RSS at the end / at 2 minutes: %.1f / %.1f MiB = %.2f (1.2 at most): %s\n", rssAtEnd,
            rssAtTwoMinutes, rssRatio, Verdict(rssAtTwoMinutes > 0 && rssRatio <= 1.2));
        std::printf(
            "  transaction gap at the end %lld / %lld, at the start %lld / %lld (bounded: %lld at most): "
            "%s\n",
            static_cast<long long>(phases[2].GapActive), static_cast<long long>(phases[2].GapSnapshot),
            static_cast<long long>(phases[0].GapActive), static_cast<long long>(phases[0].GapSnapshot),
            static_cast<long long>(gapLimit), Verdict(gapBounded));
        for (const QString& error : figures.Errors)
            std::printf("  error: %s\n", qPrintable(error));
        for (const QString& dialog : figures.UnexpectedDialogs)
            std::printf("  unexpected dialog: %s\n", qPrintable(dialog));
        failed = stored && shown && figures.Errors.isEmpty() ? 0 : 1;
    }
    std::fflush(stdout);
    ShutdownFirebirdClient();
    return failed;
}
