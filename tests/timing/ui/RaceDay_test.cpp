// The short race day: two hundred cards at the finish desk of the benchmark competition while the
// lists window refreshes the stage's results, the results server serves phones, result sheets are
// spooled and printed, and a second station edits competitors. Nothing read may be lost, doubled
// or left out of the desk's list, and only the chips nobody has may wait in the errors buffer.

#include "support/TestPrinters.h"
#include "support/raceday/RaceDay.h"

#include <gtest/gtest.h>

TEST(ShortRaceDay, EveryCardIsStoredOnceAndShownAndOnlyUnknownChipsWaitInTheBuffer)
{
    RaceDay::TOptions options;
    options.Cards = 200;
    options.WallSeconds = 0; // back to back
    options.Phones = 10;
    options.MonitorEveryMs = 5000;
    RaceDay::TRaceDay day(options);
    ASSERT_TRUE(day.SetUpError().isEmpty()) << day.SetUpError().toStdString();
    ASSERT_EQ(int(day.Plan().size()), 200);

    const RaceDay::TFigures figures = day.Run();
    EXPECT_TRUE(figures.Errors.isEmpty()) << figures.Errors.join('\n').toStdString();
    EXPECT_TRUE(figures.UnexpectedDialogs.isEmpty()) << figures.UnexpectedDialogs.join('\n').toStdString();
    EXPECT_EQ(figures.CardsRead, 200);

    const RaceDay::TCounts counts = day.Count();
    const int unknown = int(counts.ExpectedBufferedCards.size());
    EXPECT_EQ(unknown, 4);
    EXPECT_EQ(figures.UnknownChipDialogs, unknown);
    // Stored once each.
    EXPECT_EQ(counts.Readouts, 200);
    EXPECT_EQ(counts.DistinctReadoutCards, 200);
    // Every known chip became its competitor's result; a card with a control left out has no time.
    EXPECT_EQ(counts.Results, 200 - unknown);
    EXPECT_EQ(counts.ValidResults, counts.ExpectedValidResults);
    EXPECT_LT(counts.ExpectedValidResults, 200 - unknown);
    // Every card has its line at the desk.
    EXPECT_EQ(counts.LinesShown, 200);
    EXPECT_EQ(counts.DistinctLineCards, 200);
    // The errors buffer holds exactly the chips nobody has.
    EXPECT_EQ(counts.BufferedCards, counts.ExpectedBufferedCards);

    // The other loads ran meanwhile and did not fail.
    EXPECT_FALSE(figures.ListsRefreshMs.empty());
    EXPECT_EQ(figures.SpoolPrintMs.size(), 2u);
    EXPECT_FALSE(figures.PageLatencyMs.empty());
    EXPECT_EQ(figures.PageErrors, 0);
    EXPECT_GT(figures.Edits, 0);
    EXPECT_FALSE(figures.Monitor.empty());
}
