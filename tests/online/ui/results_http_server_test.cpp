// The results-server window, offscreen, on the three-stage fixture with the real server.
#include "core/base/Globals.h"
#include "core/db/CompetitionData.h"
#include "core/db/FirebirdDBHelper.h"
#include "online/LocalHttpServer.h"
#include "online/ui/ResultsHttpServer.h"
#include "online/ui/ResultsHttpServerLog.h"
#include "support/ChildWindowSteps.h"
#include "support/MessageCapture.h"
#include "support/ResultsCompetition.h"
#include "support/TempUserDataFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <httplib.h>

namespace {

using TState = TLocalHttpServer::TState;

// How many sampled pixels of a picture differ from its top-left one.
int DifferingPixels(const QImage& aImage)
{
    // Samples every second pixel in both directions. A 100×100 image gives 2500 samples, and the
    // callers compare the count against thresholds of 10 or 500.
    int differing = 0;
    const QRgb corner = aImage.pixel(0, 0);
    for (int y = 0; y < aImage.height(); y += 2)
        for (int x = 0; x < aImage.width(); x += 2)
            differing += aImage.pixel(x, y) != corner;
    return differing;
}

// Each test gets fresh settings, reloaded competition data, a server bound to the competition
// database and its own user folder. The form is held by a QPointer, so it reads as null once the
// window has been destroyed.
class ResultsHttpServerWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetProgramSettings(std::make_shared<TSettings>());
        TCompetitionData::ReloadCompetitionData();
        Server.SetDatabase(CompetitionDatabase);
        // As the main window's SomeUpdate does: each request is queued to the GUI thread and handed
        // to the window when one is open.
        Server.SetRequestLog([this](const TServedRequestInfo& aRequest) {
            // The callback is queued with the server as context, so the lambda runs on the
            // server's thread rather than the caller's. Form is checked when the lambda runs, not
            // when the request arrives, because the window may have been closed in between; such
            // requests are then dropped.
            QMetaObject::invokeMethod(
                &Server,
                [this, aRequest] {
                    if (Form)
                        Form->OnCommand(aRequest);
                },
                Qt::QueuedConnection);
        });
        // A port that is free now.
        TLocalHttpServer probe;
        // Port 0 lets the system choose a free port. The probe is stopped so the server under test
        // can bind that port later.
        ASSERT_TRUE(probe.Start(0, QString()));
        Port = probe.Port();
        probe.StopAndWait();
    }
    void TearDown() override
    {
        // The form is deleted before the server is stopped, and it was built on that server.
        // Deleting a null pointer does nothing, so this also covers a form that was already
        // closed.
        delete Form.data();
        Server.StopAndWait();
        CompetitionData.reset();
        SetProgramSettings(nullptr);
    }

    TResultsHttpServerForm& Open()
    {
        // The form has no parent, so it is owned only through this pointer until it deletes itself
        // or TearDown deletes it.
        Form = new TResultsHttpServerForm(Server);
        Form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.data()));
        EXPECT_TRUE(AllVisibleInWindow(*Form, Form->StartServerButton, Form->StopServerButton, Form->StageSpin,
            Form->PortEdit, Form->AddressCombo, Form->CloseButton2, Form->LogGrid->viewport()));
        return *Form;
    }
    void CloseForm()
    {
        // The wait can only succeed if closing destroys the window, because only then does the
        // QPointer become null.
        QTest::mouseClick(Form->CloseButton2, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([this] { return Form.isNull(); }));
    }
    void StartOn(int aPort, int aStage = 1)
    {
        Form->PortEdit->setText(QString::number(aPort));
        Form->StageSpin->setValue(aStage);
        Form->AddressCombo->setCurrentIndex(Form->AddressCombo->findData(QStringLiteral("127.0.0.1")));
        QTest::mouseClick(Form->StartServerButton, Qt::LeftButton);
        // State is checked right after the click, so starting is expected to complete
        // synchronously.
        ASSERT_EQ(Server.State(), TState::Active);
    }
    httplib::Result Get(const std::string& aTarget) const
    {
        // A new client is made for each call. A failed connection gives a false Result, which
        // callers check with ASSERT_TRUE.
        return httplib::Client("127.0.0.1", Port).Get(aTarget);
    }
    // aInputs covers the stage, port and address inputs together. The status label must match
    // exactly.
    void ExpectButtons(bool aStart, bool aStop, bool aInputs, const char* aStatus)
    {
        EXPECT_EQ(Form->StartServerButton->isEnabled(), aStart);
        EXPECT_EQ(Form->StopServerButton->isEnabled(), aStop);
        EXPECT_EQ(Form->StageSpin->isEnabled(), aInputs);
        EXPECT_EQ(Form->PortEdit->isEnabled(), aInputs);
        EXPECT_EQ(Form->AddressCombo->isEnabled(), aInputs);
        EXPECT_EQ(Form->StatusLabel->text(), QString::fromLatin1(aStatus));
    }
    QString Cell(int aRow, int aColumn) const
    {
        return Form->LogModel().index(aRow, aColumn).data().toString();
    }

    // The window keeps its place in the user's folder: one of the test's own.
    TempUserDataFolder Home;
    ResultsCompetition Competition;
    TLocalHttpServer Server;
    QPointer<TResultsHttpServerForm> Form;
    int Port = 0;
};

TEST_F(ResultsHttpServerWindow, TypingThePortChangesBothAddressesAtOnce)
{
    TResultsHttpServerForm& form = Open();
    EXPECT_EQ(form.windowTitle(), "Results HTTP server");
    // The default port is 8081, and the stage maximum of 3 matches the three-stage fixture.
    EXPECT_EQ(form.PortEdit->text(), "8081");
    EXPECT_EQ(form.StageSpin->value(), 1);
    EXPECT_EQ(form.StageSpin->maximum(), 3);
    // An empty chosen address is shown as "localhost" in the URLs.
    EXPECT_EQ(form.ChosenAddress(), ""); // every interface: phones reach it
    ExpectButtons(true, false, true, "Server is stopped.");
    EXPECT_EQ(form.MobileURLEdit->text(), "http://localhost:8081");

    form.PortEdit->selectAll();
    // After selectAll, each typed key replaces or extends the text, so the port passes through 9,
    // 90 and 909 on its way to 9090. Both URL edits are expected to follow the final value.
    QTest::keyClicks(form.PortEdit, QStringLiteral("9090"));
    EXPECT_EQ(form.ScrollingURLEdit->text(), "http://localhost:9090/ClassesForScrollingResults");
    EXPECT_EQ(form.MobileURLEdit->text(), "http://localhost:9090");
    form.AddressCombo->setCurrentIndex(form.AddressCombo->findData(QStringLiteral("127.0.0.1")));
    EXPECT_EQ(form.ScrollingURLEdit->text(), "http://127.0.0.1:9090/ClassesForScrollingResults");
    EXPECT_TRUE(form.ScrollingURLEdit->isReadOnly());
    EXPECT_EQ(Server.State(), TState::Inactive); // nothing starts by typing
}

TEST_F(ResultsHttpServerWindow, StartedServerServesItsStageAndLogsEachRequest)
{
    TResultsHttpServerForm& form = Open();
    // Stage 2 on the fixture's free port. Starting is expected to store the stage, port and
    // address in the settings.
    StartOn(Port, 2);
    ExpectButtons(false, true, false, "Server is running.");
    const std::shared_ptr<const TSettings> settings = CurrentSettings();
    EXPECT_EQ(settings->LocalServerStage, 2);
    EXPECT_EQ(settings->LocalServerPort, Port);
    EXPECT_EQ(settings->LocalServerAddress, "127.0.0.1");

    const httplib::Result scrolling = Get("/ScrollingResults?ClassID1=1&ClassID2=2");
    ASSERT_TRUE(scrolling);
    EXPECT_NE(scrolling->body.find("<h2>Stage2</h2>"), std::string::npos);
    ASSERT_TRUE(Get("/"));
    // Log rows arrive through the queued callback, so the test waits for them. Row 0 is the first
    // request made.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.LogModel().rowCount() == 2; }));
    EXPECT_EQ(Cell(0, TResultsHttpServerLogModel::RequestColumn), "/ScrollingResults?ClassID1=1&ClassID2=2");
    EXPECT_EQ(Cell(0, TResultsHttpServerLogModel::IPColumn), "127.0.0.1");
    EXPECT_FALSE(Cell(0, TResultsHttpServerLogModel::TimeColumn).isEmpty());
    EXPECT_EQ(Cell(1, TResultsHttpServerLogModel::RequestColumn), "/");
    EXPECT_EQ(form.LogModel().headerData(2, Qt::Horizontal).toString(), "Request");

    // The picture: the window is drawn, and so are the status and the first log row.
    const QImage picture = form.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(DifferingPixels(picture), 500);
    EXPECT_GT(DifferingPixels(form.StatusLabel->grab().toImage()), 10);
    // The row's rectangle is clipped to the viewport so only its visible part is grabbed. An empty
    // result means the row is off-screen.
    const QRect row
        = form.LogGrid->visualRect(form.LogModel().index(0, TResultsHttpServerLogModel::RequestColumn))
              .intersected(form.LogGrid->viewport()->rect());
    ASSERT_FALSE(row.isEmpty());
    EXPECT_GT(DifferingPixels(form.LogGrid->viewport()->grab(row).toImage()), 10);
}

TEST_F(ResultsHttpServerWindow, ReopeningShowsTheRunningServerAndAnEmptyLog)
{
    Open();
    StartOn(Port, 3);
    ASSERT_TRUE(Get("/"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->LogModel().rowCount() == 1; }));
    CloseForm();
    EXPECT_EQ(Server.State(), TState::Active); // the server belongs to the program

    ASSERT_TRUE(Get("/ClassResults?ID=1")); // answered while no window is open
    // Lets the queued log callback run while no form exists, so that request is dropped.
    QTest::qWait(50);
    TResultsHttpServerForm& form = Open();
    // Waiting two batch periods gives any batched rows time to appear before the log is checked to
    // be empty.
    QTest::qWait(2 * TResultsHttpServerLogModel::BatchMs);
    EXPECT_EQ(form.LogModel().rowCount(), 0);
    ExpectButtons(false, true, false, "Server is running.");
    EXPECT_EQ(form.StageSpin->value(), 3);
    EXPECT_EQ(form.PortEdit->text(), QString::number(Port));
    EXPECT_EQ(form.ChosenAddress(), "127.0.0.1");
    EXPECT_EQ(form.MobileURLEdit->text(), QStringLiteral("http://127.0.0.1:%1").arg(Port));
}

TEST_F(ResultsHttpServerWindow, EachApplyStoresOnlyItsOwnPage)
{
    TResultsHttpServerForm& form = Open();
    EXPECT_EQ(form.ScrollDelaySpin->value(), 100);
    EXPECT_EQ(form.DelayOnStartSpin->value(), 4000);
    EXPECT_EQ(form.DelayOnEndSpin->value(), 5000);
    EXPECT_EQ(form.ClassFontSizeSpin->value(), 40);
    EXPECT_EQ(form.NormalTextFontSizeSpin->value(), 20);
    EXPECT_TRUE(form.ShowOverallInSecondRowCheck->isChecked());

    // Each page as the user brings it up.
    form.PageControl->setCurrentWidget(form.ApplyScrollingResultsButton->parentWidget());
    EXPECT_TRUE(AllVisibleInWindow(
        form, form.ScrollDelaySpin, form.InverseColorsCheck, form.ApplyScrollingResultsButton));
    form.ScrollDelaySpin->setValue(50);
    form.InverseColorsCheck->setChecked(true);
    form.TopHTMLCodeMemo->setPlainText(QStringLiteral("<p>Live</p>"));
    QTest::mouseClick(form.ApplyScrollingResultsButton, Qt::LeftButton);
    EXPECT_EQ(CurrentSettings()->ScrollingResultsScrollDelay, 50);
    EXPECT_TRUE(CurrentSettings()->ScrollingResultsInverseColors);
    // The mobile page's HTML was typed but not applied, so the scrolling page's Apply must leave
    // it empty.
    EXPECT_EQ(CurrentSettings()->MobileResultsTopHTMLCode, "");

    // The class font size is changed on the scrolling page but not applied there. The mobile Apply
    // must not store it, so it stays at 40.
    form.ClassFontSizeSpin->setValue(77);
    form.PageControl->setCurrentWidget(form.ApplyMobileResultsButton->parentWidget());
    EXPECT_TRUE(AllVisibleInWindow(form, form.ShowOverallInSecondRowCheck, form.ApplyMobileResultsButton));
    form.ShowOverallInSecondRowCheck->setChecked(false);
    QTest::mouseClick(form.ApplyMobileResultsButton, Qt::LeftButton);
    EXPECT_EQ(CurrentSettings()->MobileResultsTopHTMLCode, "<p>Live</p>");
    EXPECT_FALSE(CurrentSettings()->MobileResultsShowOverallResultsInSecondRow);
    EXPECT_EQ(CurrentSettings()->ScrollingResultsClassNameFontSize, 40);
}

TEST_F(ResultsHttpServerWindow, AFailedStartShowsTheErrorAndStaysStopped)
{
    // The holder binds port 0 on every interface, so its port is busy for the last case.
    TLocalHttpServer holder; // the port is taken on every interface
    ASSERT_TRUE(holder.Start(0, QString()));
    TResultsHttpServerForm& form = Open();
    // Five cases: non-numeric text, zero, a number above 65535, empty text, and a busy port. Each
    // must give exactly one error, leave the server inactive and restore the stopped buttons.
    for (const QString& port : { QStringLiteral("abc"), QStringLiteral("0"), QStringLiteral("70000"),
             QString(), QString::number(holder.Port()) }) {
        SCOPED_TRACE(port.toStdString());
        // A new capture for each case keeps errors from adding up across iterations.
        TMessageCapture messages;
        form.PortEdit->setText(port);
        QTest::mouseClick(form.StartServerButton, Qt::LeftButton);
        EXPECT_EQ(messages.Errors, QStringList { QStringLiteral("Error occurred while starting server.") });
        EXPECT_EQ(Server.State(), TState::Inactive);
        ExpectButtons(true, false, true, "Server is stopped.");
    }
    holder.StopAndWait();
}

TEST_F(ResultsHttpServerWindow, StopReturnsAtOnceAndTheButtonsFollowWhenDone)
{
    TResultsHttpServerForm& form = Open();
    StartOn(Port);
    // A phone that keeps its connection open holds a server thread for the keep-alive time.
    httplib::Client phone("127.0.0.1", Port);
    // Keep-alive holds the connection open, so stopping cannot finish at once.
    phone.set_keep_alive(true);
    ASSERT_TRUE(phone.Get("/"));

    QTest::mouseClick(form.StopServerButton, Qt::LeftButton);
    // Right after the click, every control is disabled and the status reads "stopping". The stored
    // stage is still 1.
    ExpectButtons(false, false, false, "Server is stopping...");
    EXPECT_EQ(CurrentSettings()->LocalServerStage, 1);
    // Stopping can take until the kept-alive connection ends, hence the 20 s limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server.State() == TState::Inactive; }, 20000));
    ExpectButtons(true, false, true, "Server is stopped.");

    // The same port again.
    QTest::mouseClick(form.StartServerButton, Qt::LeftButton);
    EXPECT_EQ(Server.State(), TState::Active);
    EXPECT_EQ(Server.Port(), Port);
    const httplib::Result again = Get("/ClassResults?ID=1");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200);
}

TEST_F(ResultsHttpServerWindow, KeepsItsColumnWidthsForTheNextOpening)
{
    // The width is set on one window and checked on a new one, so it must be stored outside the
    // form, in the test's user folder.
    Open().LogGrid->setColumnWidth(TResultsHttpServerLogModel::IPColumn, 222);
    CloseForm();
    EXPECT_EQ(Open().LogGrid->columnWidth(TResultsHttpServerLogModel::IPColumn), 222);
}

} // namespace
