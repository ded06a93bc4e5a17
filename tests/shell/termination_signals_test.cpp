// The signals that end the program, raised in this process: they reach the event loop, and the
// Firebird client's own shut-down of the embedded engine on SIGINT and SIGTERM is declined.

#include "core/db/FirebirdDBHelper.h"
#include "core/fb/FbConnection.h"
#include "shell/TerminationSignals.h"
#include "support/TempCompetitionDatabase.h"

#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <ibase.h>

namespace {

// How often the client asked its callbacks before shutting down for a signal.
std::atomic<int> SignalShutdownsAsked = 0;

int CountSignalShutdown(const int aReason, const int, void*)
{
    if (aReason == fb_shutrsn_signal)
        ++SignalShutdownsAsked;
    return 0;
}

} // namespace

TEST(TerminationSignals, ReachTheEventLoopWhileTheEngineKeepsRunning)
{
    // In the program's order: the handlers first, then the client told.
    auto watcher = std::make_unique<TTerminationSignals>();
    QSignalSpy received(watcher.get(), &TTerminationSignals::Received);
    DeclineFirebirdSignalShutdown();
    ISC_STATUS_ARRAY status {};
    ASSERT_EQ(fb_shutdown_callback(status, &CountSignalShutdown, fb_shut_confirmation, nullptr), 0);
    // Attaching makes the client install its handlers for SIGINT and SIGTERM, which call ours too.
    TempCompetitionDatabase competition;
    competition.Exec("insert into qrvCountry (LongName, ShortName) values ('Slovenia', 'SLO')");

    for (int signal : { SIGTERM, SIGHUP, SIGINT })
        ASSERT_EQ(::raise(signal), 0);
    // Nothing is delivered before Start; then each signal once, in order, on this thread.
    QTest::qWait(50);
    EXPECT_TRUE(received.isEmpty());
    watcher->Start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.size() == 3; }, 5000));
    ASSERT_EQ(received.size(), 3);
    EXPECT_EQ(received[0][0].toInt(), SIGTERM);
    EXPECT_EQ(received[1][0].toInt(), SIGHUP);
    EXPECT_EQ(received[2][0].toInt(), SIGINT);

    // The client asked before shutting the engine down, was told no, and the open connection
    // still answers.
    EXPECT_TRUE(QTest::qWaitFor([] { return SignalShutdownsAsked > 0; }, 5000));
    QTest::qWait(100);
    CompetitionQuery->SetSQL("select ShortName from qrvCountry");
    CompetitionQuery->Open();
    EXPECT_EQ(CompetitionQuery->Field(0).AsString(), "SLO");
    CompetitionQuery->Close();

    // Another can follow once it is gone, and each puts back the handling from before it: SIGHUP
    // ignored here.
    watcher.reset();
    const auto previous = ::signal(SIGHUP, SIG_IGN);
    {
        TTerminationSignals again;
        QSignalSpy heard(&again, &TTerminationSignals::Received);
        again.Start();
        ASSERT_EQ(::raise(SIGHUP), 0);
        EXPECT_TRUE(heard.wait(5000));
    }
    ASSERT_EQ(::raise(SIGHUP), 0);
    ::signal(SIGHUP, previous);
}
