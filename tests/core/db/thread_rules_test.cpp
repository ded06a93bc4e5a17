#include "core/base/Globals.h"
#include "core/base/TimeFormatting.h"
#include "core/base/Translations.h"
#include "core/db/DBSchema.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/db/LiteORM.h"
#include "support/TempCompetitionDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Runs aWork on a new thread and gives back the message of the EFirebirdError it raised, or an
// empty text when it raised none.
template <class Work> QString ErrorOnWorker(Work aWork)
{
    QString message;
    std::thread worker([&] {
        try {
            aWork();
        } catch (const EFirebirdError& e) {
            message = e.Message();
        }
    });
    worker.join();
    return message;
}

} // namespace

TEST(SharedConnection, RaisesAClearErrorWhenAWorkerUsesIt)
{
    TempCompetitionDatabase db;
    db.Exec("insert into qrvCountry (LongName, ShortName) values ('Slovenia', 'SLO')");

    const QString direct = ErrorOnWorker([] {
        CompetitionQuery->SetSQL("select count(*) from qrvCountry");
        CompetitionQuery->Open();
    });
    EXPECT_TRUE(direct.contains("cannot be used from another thread")) << direct.toStdString();

    // The persistence layer's fallback to the shared connection is caught the same way.
    const QString fallback = ErrorOnWorker([] {
        TPersistentObjectLoader loader(nullptr, CompetitionDatabase);
        loader.LoadCollection<qrvCountry>();
    });
    EXPECT_TRUE(fallback.contains("cannot be used from another thread")) << fallback.toStdString();

    const QString commit = ErrorOnWorker([] { CompetitionTransaction->Commit(); });
    EXPECT_TRUE(commit.contains("cannot be used from another thread")) << commit.toStdString();

    // A pooled query, with its own connection, is the worker's way; the GUI thread's connection is
    // unharmed by the refused uses.
    Variant count;
    const QString pooled = ErrorOnWorker([&] {
        TPooledQuery query(*CompetitionDatabase, true);
        query->SetSQL("select count(*) from qrvCountry");
        query->Open();
        count = query->Field(0).AsVariant();
    });
    EXPECT_TRUE(pooled.isEmpty()) << pooled.toStdString();
    EXPECT_EQ(count.toInt(), 1);
    CompetitionQuery->SetSQL("select count(*) from qrvCountry");
    CompetitionQuery->Open();
    EXPECT_EQ(CompetitionQuery->Field(0).AsInteger(), 1);
}

TEST(Messages, AWorkersMessageIsShownOnTheGuiThread)
{
    std::vector<std::pair<QString, QThread*>> shown;
    const TMessageHandler previous = SetMessageHandler([&](TMsgDlgType, const QString& aText, QObject*) {
        shown.emplace_back(aText, QThread::currentThread());
    });

    std::thread worker([] {
        ShowErrorMessage(QStringLiteral("first"));
        ShowMessage(TMsgDlgType::mtInformation, QStringLiteral("second"));
    });
    worker.join();
    // Nothing was shown on the worker; the GUI thread shows both, in order, from its event loop.
    EXPECT_TRUE(shown.empty());
    QElapsedTimer clock;
    clock.start();
    while (shown.size() < 2 && clock.elapsed() < 5000)
        QCoreApplication::processEvents();
    SetMessageHandler(previous);

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].first, "first");
    EXPECT_EQ(shown[1].first, "second");
    EXPECT_EQ(shown[0].second, QCoreApplication::instance()->thread());
    EXPECT_EQ(shown[1].second, QCoreApplication::instance()->thread());
}

TEST(Settings, AreReplacedWholeWhileAWorkerFormatsTimes)
{
    TSettings colon;
    colon.TimeSeparator = QLatin1Char(':');
    TSettings dot;
    dot.TimeSeparator = QLatin1Char('.');
    SetProgramSettings(std::make_shared<const TSettings>(colon));

    std::atomic<bool> stop = false;
    std::atomic<int> formatted = 0;
    std::atomic<int> torn = 0;
    std::thread worker([&] {
        while (!stop) {
            const QString text = FormatTimeHundredths(366100, stdfRelativeHHMMSS, 0);
            if (text != "01:01:01" && text != "01.01.01")
                ++torn;
            ++formatted;
        }
    });
    // The replacing goes on until the worker has formatted a good many times meanwhile, however the
    // two threads are scheduled.
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; (i < 2000 || formatted < 2000) && clock.elapsed() < 60000; ++i) {
        ChangeProgramSettings([i](TSettings& s) { s.TimeSeparator = QLatin1Char(i % 2 ? '.' : ':'); });
        if (i % 3 == 0)
            SetProgramSettings(std::make_shared<const TSettings>(i % 2 ? dot : colon));
    }
    stop = true;
    worker.join();
    SetProgramSettings(nullptr);

    EXPECT_GE(formatted.load(), 2000);
    EXPECT_EQ(torn.load(), 0);
    // A reader keeps its snapshot alive after it was replaced.
    SetProgramSettings(std::make_shared<const TSettings>(dot));
    const std::shared_ptr<const TSettings> kept = CurrentSettings();
    SetProgramSettings(std::make_shared<const TSettings>(colon));
    EXPECT_EQ(kept->TimeSeparator, QLatin1Char('.'));
    EXPECT_EQ(CurrentSettings()->TimeSeparator, QLatin1Char(':'));
    SetProgramSettings(nullptr);
    EXPECT_EQ(CurrentSettings()->TimeSeparator, QLatin1Char(':'));
    EXPECT_FALSE(HasProgramSettings());
}
