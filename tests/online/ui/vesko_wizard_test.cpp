// The online service wizard opened offscreen on a three-stage competition and driven against the
// service double: an import and both uploads to their final pages, a failed login, the stage spin,
// closing while a step hangs, and the password kept out of sight.
#include "core/base/SettingsFile.h"
#include "core/db/CompetitionData.h"
#include "online/ui/ImportCompetitionFromVeskoWizard.h"
#include "support/ChildWindowSteps.h"
#include "support/CompetitionDataAnswer.h"
#include "support/LogCapture.h"
#include "support/MemorySecretStore.h"
#include "support/MessageCapture.h"
#include "support/QuestionAnswerer.h"
#include "support/ServiceDouble.h"
#include "support/TempUserDataFolder.h"
#include "support/UploadCompetition.h"
#include "support/WidgetChecks.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using TAnswer = TServiceDouble::TAnswer;
using TMode = TServiceDouble::TMode;

const QString Email = QStringLiteral("org@club.example");
// The password contains & and #, which must be percent-encoded in a URL query. The tests search
// for both the raw and the encoded forms.
const QString Password = QStringLiteral("Tajno&geslo#7");

// Two competitions are listed. Row 0 is id 42 with 3 stages, and row 1 is id 43 with 1 stage;
// every test that picks a competition selects row 0.
const QByteArray CompetitionList
    = "<r><competitions><c><id>42</id><name>Tri Cup online</name><numberOfStages>3</numberOfStages></c>"
      "<c><id>43</id><name>Night</name><numberOfStages>1</numberOfStages></c></competitions></r>";

// Members are built in order: a temporary user folder, a temporary competition database, a trusted
// service double, and a connection aimed at that double. They are destroyed in reverse.
class VeskoWizard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The database is filled before competition data is reloaded, so the reload reads the
        // filled fixture.
        FillUploadCompetition(fDb);
        TCompetitionData::ReloadCompetitionData();
        fConnection.Address = fService.Address();
        fConnection.Http.ExtraCaFile = TServiceDouble::CaFile();
        fService.SetAnswer("/API/GetCompetitions.aspx", CompetitionList);
        // By default, uploads get an empty answer body, and the competition list answers with the
        // two entries above.
        fService.SetAnswer("/API/UploadReport.aspx", QByteArray());
    }

    std::unique_ptr<TImportCompetitionFromVeskoWizardForm> Open()
    {
        auto wizard = std::make_unique<TImportCompetitionFromVeskoWizardForm>();
        wizard->SetConnection(fConnection);
        // open() shows the dialog without blocking, so the test keeps driving it while it is up.
        wizard->open();
        return wizard;
    }

    static QString Page(QWidget& aWizard)
    {
        // The wizard's current step is the object name of the visible page of its stacked widget.
        return Child<QStackedWidget>(aWizard, "PageControl")->currentWidget()->objectName();
    }
    static void Click(QWidget& aWizard, const char* aButton)
    {
        QPushButton* button = Child<QPushButton>(aWizard, aButton);
        // Clicking is refused unless the button is visible inside the window and enabled. A failed
        // ASSERT here ends only this helper, not the calling test.
        ASSERT_TRUE(VisibleInWindow(button, aWizard)) << aButton;
        ASSERT_TRUE(button->isEnabled()) << aButton;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static bool WaitForPage(QWidget& aWizard, const char* aPage)
    {
        // Polls for up to 30 s because the page change waits on a network round trip.
        return QTest::qWaitFor([&] { return Page(aWizard) == QLatin1String(aPage); }, 30000);
    }
    // From the login page to the competitions page with the account typed in.
    static void LogIn(QWidget& aWizard)
    {
        ASSERT_EQ(Page(aWizard), QStringLiteral("LoginSheet"));
        EXPECT_TRUE(AllVisibleInWindow(
            aWizard, Child<QLineEdit>(aWizard, "EmailEdit"), Child<QLineEdit>(aWizard, "PasswordEdit")));
        Child<QLineEdit>(aWizard, "EmailEdit")->setText(Email);
        // The password field may already be filled from the settings, and keyClicks appends, so it
        // is cleared first.
        Child<QLineEdit>(aWizard, "PasswordEdit")->clear();
        QTest::keyClicks(Child<QLineEdit>(aWizard, "PasswordEdit"), Password);
        Click(aWizard, "NextButton");
        ASSERT_TRUE(WaitForPage(aWizard, "CompetitionsSheet"));
    }
    static void SelectFirstCompetition(QWidget& aWizard)
    {
        auto* grid = Child<QTableView>(aWizard, "CompetitionsGridView");
        // The grid must show both listed competitions. The click goes to the centre of row 0,
        // column 1, which holds the competition name.
        ASSERT_EQ(grid->model()->rowCount(), 2);
        EXPECT_TRUE(VisibleInWindow(grid->viewport(), aWizard));
        QTest::mouseClick(
            grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
        ASSERT_TRUE(grid->selectionModel()->isRowSelected(0, {}));
    }
    // Only Close is left on a final page.
    static void ExpectOnlyClose(QWidget& aWizard)
    {
        EXPECT_TRUE(Child<QPushButton>(aWizard, "CloseButton")->isVisible());
        for (const char* hidden : { "NextButton", "BackButton", "CancelButton" })
            EXPECT_FALSE(Child<QPushButton>(aWizard, hidden)->isVisible()) << hidden;
    }

    TempUserDataFolder fHome;
    TempCompetitionDatabase fDb;
    TServiceDouble fService { TServiceDouble::TTls::Trusted };
    TVeskoConnection fConnection;
};

TEST_F(VeskoWizard, ImportsACompetitionFromTheStartPage)
{
    // The competition-data answer holds 25 entries, the count later expected in qrvCompetitor.
    fService.SetAnswer("/API/GetCompetitionData.aspx", MakeCompetitionDataAnswer({ .Entries = 25 }));
    auto wizard = Open();
    EXPECT_EQ(Page(*wizard), QStringLiteral("StartSheet"));
    EXPECT_TRUE(Child<QRadioButton>(*wizard, "DownloadCompetitionDataRadio")->isChecked());
    EXPECT_FALSE(Child<QPushButton>(*wizard, "BackButton")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(*wizard, "CloseButton")->isVisible());
    // The import path runs Start, StartImport, ImportDataSettings, Login, Competitions and Final.
    Click(*wizard, "NextButton");
    EXPECT_EQ(Page(*wizard), QStringLiteral("StartImportSheet"));
    Click(*wizard, "NextButton");
    EXPECT_EQ(Page(*wizard), QStringLiteral("ImportDataSettingsSheet"));
    Child<QCheckBox>(*wizard, "MarkRentChipCheck")->setChecked(true);
    Click(*wizard, "NextButton");
    LogIn(*wizard);
    EXPECT_EQ(Child<QTableView>(*wizard, "CompetitionsGridView")->model()->index(0, 1).data().toString(),
        QStringLiteral("Tri Cup online"));

    SelectFirstCompetition(*wizard);
    Click(*wizard, "NextButton");
    // While the data downloads, the progress bar is shown and Cancel is hidden.
    EXPECT_TRUE(Child<QProgressBar>(*wizard, "ProgressBar")->isVisible());
    EXPECT_FALSE(Child<QPushButton>(*wizard, "CancelButton")->isVisible());
    ASSERT_TRUE(WaitForPage(*wizard, "FinalSheet"))
        << Child<QLabel>(*wizard, "LoadingDataStatusLabel")->text().toStdString();
    ExpectOnlyClose(*wizard);
    const QImage picture = wizard->grab().toImage();
    EXPECT_TRUE(IsNotBlank(picture));

    Click(*wizard, "CloseButton");
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    EXPECT_EQ(wizard->OperationType(), otImportData);
    EXPECT_EQ(fDb.Scalar(QStringLiteral("select count(*) from qrvCompetitor")).toInt(), 25);
    // The rented-chip option of the settings page reached the import.
    const int withoutChip
        = fDb.Scalar(QStringLiteral("select count(*) from qrvCompetitor where ChipNumber1 is null")).toInt();
    EXPECT_GT(withoutChip, 0);
    EXPECT_EQ(fDb.Scalar(QStringLiteral("select count(*) from qrvCompetitor where ChipRented = 1")).toInt(),
        withoutChip);
    EXPECT_EQ(GetCompetitionName(), QStringLiteral("Made-up Cup"));
    const auto requests = fService.Requests();
    // Two requests are expected: the list and the data. The second names competition 42, from the
    // selected row.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].Params.value(QStringLiteral("CompetitionID")), QStringLiteral("42"));
    // The account is kept for the next time.
    EXPECT_EQ(CurrentSettings()->VeskoEmail, Email);
    EXPECT_EQ(CurrentSettings()->VeskoPassword, Password);
}

TEST_F(VeskoWizard, UploadsReachTheirFinalPages)
{
    {
        SCOPED_TRACE("start times");
        auto wizard = Open();
        Child<QRadioButton>(*wizard, "UploadStartTimesRadio")->setChecked(true);
        Click(*wizard, "NextButton");
        EXPECT_EQ(Page(*wizard), QStringLiteral("StartUploadStartTimesSheet"));
        Click(*wizard, "NextButton");
        LogIn(*wizard);
        SelectFirstCompetition(*wizard);
        Click(*wizard, "NextButton");
        // Unlike the import, the start-times upload shows no progress bar.
        EXPECT_FALSE(Child<QProgressBar>(*wizard, "ProgressBar")->isVisible());
        ASSERT_TRUE(WaitForPage(*wizard, "FinalSheetUploadStartTimes"));
        ExpectOnlyClose(*wizard);
        Click(*wizard, "CloseButton");
        EXPECT_EQ(wizard->result(), QDialog::Accepted);
        EXPECT_EQ(wizard->OperationType(), otUploadStartTimes);
        // The last request recorded is the upload report. Report type 1 carries all 3 stages of
        // competition 42, and vacants are left out by default.
        const QByteArray body = fService.Requests().back().Body;
        EXPECT_TRUE(body.contains("<reportType>1</reportType><id>42</id><numberOfStages>3</numberOfStages>"));
        EXPECT_FALSE(body.contains("<lastName>Vacant</lastName>"));
    }
    {
        SCOPED_TRACE("results, after ticking vacants on the start-times page");
        auto wizard = Open();
        Child<QRadioButton>(*wizard, "UploadStartTimesRadio")->setChecked(true);
        Click(*wizard, "NextButton");
        // The vacants box is ticked on the start-times page and the wizard then goes back. The
        // results upload below is still expected to include vacants.
        Child<QCheckBox>(*wizard, "UploadVacantsStartTimesCheck")->setChecked(true);
        Click(*wizard, "BackButton");
        EXPECT_EQ(Page(*wizard), QStringLiteral("StartSheet"));
        EXPECT_FALSE(Child<QPushButton>(*wizard, "BackButton")->isEnabled());
        Child<QRadioButton>(*wizard, "UploadResultsRadio")->setChecked(true);
        Click(*wizard, "NextButton");
        EXPECT_EQ(Page(*wizard), QStringLiteral("StartUploadResultsSheet"));
        Child<QSpinBox>(*wizard, "UploadResultsStageSpin")->setValue(2);
        Child<QCheckBox>(*wizard, "UploadSplitTimesCheck")->setChecked(true);
        Click(*wizard, "NextButton");
        LogIn(*wizard);
        SelectFirstCompetition(*wizard);
        Click(*wizard, "NextButton");
        ASSERT_TRUE(WaitForPage(*wizard, "FinalSheetUploadResults"));
        ExpectOnlyClose(*wizard);
        Click(*wizard, "CloseButton");
        EXPECT_EQ(wizard->result(), QDialog::Accepted);
        EXPECT_EQ(wizard->OperationType(), otUploadResults);
        const QByteArray body = fService.Requests().back().Body;
        // Report type 2 with numberOfStages 2 follows the stage spin set to 2. Split times are
        // included, and no third-stage finish type appears.
        EXPECT_TRUE(body.contains("<reportType>2</reportType><id>42</id><numberOfStages>2</numberOfStages>"));
        EXPECT_TRUE(body.contains("<lastName>Vacant</lastName>"));
        EXPECT_TRUE(body.contains("<splitTimes1>"));
        EXPECT_FALSE(body.contains("<finishType3>"));
    }
}

TEST_F(VeskoWizard, FailedUploadReturnsToTheCompetitions)
{
    // The error message holds escaped markup. The label must show the decoded text as plain text,
    // in red, without rendering it.
    fService.SetAnswer("/API/UploadReport.aspx",
        QByteArray(
            "<r><error><number>5</number><message>Upload &lt;b&gt;closed&lt;/b&gt;</message></error></r>"));
    auto wizard = Open();
    Child<QRadioButton>(*wizard, "UploadResultsRadio")->setChecked(true);
    Click(*wizard, "NextButton");
    Click(*wizard, "NextButton");
    LogIn(*wizard);
    SelectFirstCompetition(*wizard);
    Click(*wizard, "NextButton");
    auto* status = Child<QLabel>(*wizard, "LoadingDataStatusLabel");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Child<QPushButton>(*wizard, "NextButton")->isEnabled(); }, 30000));
    // After the failed upload, the wizard returns to the competitions page with Back and Cancel
    // available again.
    EXPECT_EQ(Page(*wizard), QStringLiteral("CompetitionsSheet"));
    EXPECT_EQ(status->text(), QStringLiteral("Upload <b>closed</b>"));
    EXPECT_EQ(status->textFormat(), Qt::PlainText);
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(Child<QPushButton>(*wizard, "BackButton")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(*wizard, "CancelButton")->isVisible());
    EXPECT_FALSE(Child<QPushButton>(*wizard, "CancelDownloadCompetitionDataButton")->isVisible());
    Click(*wizard, "CancelButton");
    EXPECT_EQ(wizard->result(), QDialog::Rejected);
}

TEST_F(VeskoWizard, FailedLoginKeepsTheAccountAndShowsNoPassword)
{
    // A server whose error page quotes the request target, password and all.
    TAnswer echo;
    echo.Status = 500;
    echo.Body = "GET /API/GetCompetitions.aspx?Email=org%40club.example&Password="
        + QUrl::toPercentEncoding(Password);
    fService.SetAnswer("/API/GetCompetitions.aspx", echo);
    TLogCapture log;
    TMessageCapture messages;
    {
        auto wizard = Open();
        Child<QRadioButton>(*wizard, "UploadStartTimesRadio")->setChecked(true);
        Click(*wizard, "NextButton");
        Click(*wizard, "NextButton");
        Child<QLineEdit>(*wizard, "EmailEdit")->setText(Email);
        auto* password = Child<QLineEdit>(*wizard, "PasswordEdit");
        password->clear();
        QTest::keyClicks(password, Password);
        // The password field masks each character. The 13-character password shows as 13
        // asterisks.
        EXPECT_EQ(password->displayText(), QString(Password.size(), QLatin1Char('*')));
        Click(*wizard, "NextButton");
        auto* status = Child<QLabel>(*wizard, "LoginStatusLabel");
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return Child<QPushButton>(*wizard, "NextButton")->isEnabled(); }, 30000));
        EXPECT_EQ(Page(*wizard), QStringLiteral("LoginSheet"));
        // Only a generic error is shown on the login page, whatever the answer body says.
        EXPECT_EQ(status->text(), QStringLiteral("Error downloading data."));
        EXPECT_TRUE(status->isVisible());
        EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(Qt::red));
        EXPECT_FALSE(Child<QPushButton>(*wizard, "BackButton")->isEnabled());
        EXPECT_FALSE(Child<QPushButton>(*wizard, "CancelDownloadCompetitionsButton")->isVisible());
        EXPECT_TRUE(IsNotBlank(wizard->grab().toImage()));
        for (QLabel* label : wizard->findChildren<QLabel*>())
            EXPECT_FALSE(label->text().contains(Password)) << label->objectName().toStdString();
        Click(*wizard, "CancelButton");
        EXPECT_EQ(wizard->result(), QDialog::Rejected);
    }
    // The log is checked for both the raw and the percent-encoded password.
    EXPECT_FALSE(log.Text().contains(Password));
    EXPECT_FALSE(log.Text().contains(QString::fromUtf8(QUrl::toPercentEncoding(Password))));
    EXPECT_FALSE((messages.Errors + messages.Others).join(u'\n').contains(Password));

    // Offered again the next time, the password kept in the secret store and not in the file.
    auto again = Open();
    EXPECT_EQ(Child<QLineEdit>(*again, "EmailEdit")->text(), Email);
    EXPECT_EQ(Child<QLineEdit>(*again, "PasswordEdit")->text(), Password);
    TMemorySecretStore store;
    const QString fileName = fHome.Path() + QStringLiteral("/Quorva.opt");
    // Saving through a memory secret store puts the password under its key in the store. The file
    // must not hold it in UTF-8, nor in raw UTF-16 bytes (two per character, in host order).
    ASSERT_TRUE(TSettingsFile(fileName, &store).Save(*CurrentSettings()));
    EXPECT_EQ(store.Secrets.value(TSettingsFile::VeskoPasswordKey), Password);
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    EXPECT_FALSE(saved.contains(Password.toUtf8()));
    EXPECT_FALSE(
        saved.contains(QByteArray(reinterpret_cast<const char*>(Password.utf16()), Password.size() * 2)));
    // The email may be written in either encoding, but it must be there.
    EXPECT_TRUE(saved.contains(Email.toUtf8())
        || saved.contains(QByteArray(reinterpret_cast<const char*>(Email.utf16()), Email.size() * 2)));
}

TEST_F(VeskoWizard, EachStepsCancelButtonStopsItsStep)
{
    TAnswer stalled;
    stalled.Mode = TMode::DelayHeaders;
    stalled.DelayMs = 30000;
    // Both the list and the upload answers are delayed 30 s, so each step hangs until its cancel
    // button is pressed.
    fService.SetAnswer("/API/GetCompetitions.aspx", stalled);
    fService.SetAnswer("/API/UploadReport.aspx", stalled);
    auto wizard = Open();
    Child<QRadioButton>(*wizard, "UploadResultsRadio")->setChecked(true);
    Click(*wizard, "NextButton");
    Click(*wizard, "NextButton");
    // Three Nexts: to the results start page, to the login page, and then the login request with
    // the fields as they are.
    Click(*wizard, "NextButton");
    ASSERT_TRUE(fService.WaitForRequests(1));
    Click(*wizard, "CancelDownloadCompetitionsButton");
    auto* login = Child<QLabel>(*wizard, "LoginStatusLabel");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Child<QPushButton>(*wizard, "NextButton")->isEnabled(); }, 10000));
    // Cancelling turns Next back on and shows the cancel message in red on the login page.
    EXPECT_EQ(login->text(), QStringLiteral("Error. User canceled operation."));
    EXPECT_EQ(login->palette().color(QPalette::WindowText), QColor(Qt::red));

    // With the list answering normally again, the same login succeeds.
    fService.SetAnswer("/API/GetCompetitions.aspx", CompetitionList);
    Click(*wizard, "NextButton");
    ASSERT_TRUE(WaitForPage(*wizard, "CompetitionsSheet"));
    SelectFirstCompetition(*wizard);
    Click(*wizard, "NextButton");
    // Three requests by now: the cancelled list, the successful list, and the hanging upload.
    ASSERT_TRUE(fService.WaitForRequests(3, 30000));
    Click(*wizard, "CancelDownloadCompetitionDataButton");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Child<QPushButton>(*wizard, "NextButton")->isEnabled(); }, 10000));
    EXPECT_EQ(Child<QLabel>(*wizard, "LoadingDataStatusLabel")->text(),
        QStringLiteral("Error. User canceled operation."));
    EXPECT_TRUE(Child<QPushButton>(*wizard, "BackButton")->isEnabled());
    // A cancelled upload returns to the competitions page with Back enabled.
    EXPECT_EQ(Page(*wizard), QStringLiteral("CompetitionsSheet"));
}

TEST_F(VeskoWizard, StageSpinStaysWithinTheStages)
{
    auto wizard = Open();
    auto* spin = Child<QSpinBox>(*wizard, "UploadResultsStageSpin");
    EXPECT_EQ(spin->value(), 1);
    EXPECT_EQ(spin->minimum(), 1);
    // The spin's range is 1 to the fixture's stage count. Out-of-range values are clamped: 0
    // becomes 1, and 7 becomes 3.
    EXPECT_EQ(spin->maximum(), UploadCompetition::Stages);
    spin->setValue(0);
    EXPECT_EQ(spin->value(), 1);
    spin->setValue(7);
    EXPECT_EQ(spin->value(), 3);
}

TEST_F(VeskoWizard, ClosingWhileAStepHangsAsksCancelsAndHearsNothingLater)
{
    TAnswer stalled;
    stalled.Mode = TMode::DelayHeaders;
    stalled.DelayMs = 30000;
    {
        SCOPED_TRACE("the login step, by Esc and the close box");
        fService.SetAnswer("/API/GetCompetitions.aspx", stalled);
        TQuestionAnswerer answers;
        // Answers are given in order: the first question, from Esc, gets No, and the second, from
        // the close box, gets Yes.
        answers.Answers = { TModalResult::mrNo, TModalResult::mrYes };
        auto wizard = Open();
        Click(*wizard, "NextButton");
        Click(*wizard, "NextButton");
        Click(*wizard, "NextButton");
        // From the default import choice, four Nexts reach the login request: StartImport,
        // ImportDataSettings, Login, then the request.
        Click(*wizard, "NextButton");
        ASSERT_TRUE(fService.WaitForRequests(1));
        QTest::keyClick(wizard.get(), Qt::Key_Escape); // No: the step goes on
        EXPECT_EQ(answers.Questions.size(), 1);
        EXPECT_TRUE(wizard->isVisible());
        EXPECT_TRUE(Child<QPushButton>(*wizard, "CancelDownloadCompetitionsButton")->isVisible());
        QElapsedTimer timer;
        timer.start();
        wizard->close(); // Yes
        EXPECT_EQ(answers.Questions.size(), 2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard->isVisible(); }, 10000));
        EXPECT_LT(timer.elapsed(), 10000);
        EXPECT_EQ(wizard->result(), QDialog::Rejected);
        // The flow's state is taken at closing and checked again 300 ms later. It must be
        // unchanged with no worker running, so a late reply changes nothing.
        const TVeskoWizardState closed = wizard->Flow().State();
        QTest::qWait(300);
        EXPECT_EQ(wizard->Flow().State(), closed);
        EXPECT_FALSE(wizard->Flow().WorkerRunning());
    }
    {
        SCOPED_TRACE("the upload step, by Esc");
        fService.SetAnswer("/API/GetCompetitions.aspx", CompetitionList);
        fService.SetAnswer("/API/UploadReport.aspx", stalled);
        // A single Yes answer is given, so the one question from Esc closes the wizard.
        TQuestionAnswerer answers(TModalResult::mrYes);
        auto wizard = Open();
        Child<QRadioButton>(*wizard, "UploadStartTimesRadio")->setChecked(true);
        Click(*wizard, "NextButton");
        Click(*wizard, "NextButton");
        LogIn(*wizard);
        SelectFirstCompetition(*wizard);
        // Requests pile up in the shared double across the cases, so the wait target is counted
        // from this point.
        const auto before = fService.Requests().size();
        Click(*wizard, "NextButton");
        ASSERT_TRUE(fService.WaitForRequests(int(before) + 1, 30000));
        QTest::keyClick(wizard.get(), Qt::Key_Escape);
        EXPECT_EQ(answers.Questions.size(), 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard->isVisible(); }, 10000));
        EXPECT_EQ(wizard->result(), QDialog::Rejected);
    }
    {
        SCOPED_TRACE("freed while the login hangs");
        fService.SetAnswer("/API/GetCompetitions.aspx", stalled);
        auto wizard = Open();
        const auto before = fService.Requests().size();
        for (int i = 0; i < 4; ++i)
            Click(*wizard, "NextButton");
        ASSERT_TRUE(fService.WaitForRequests(int(before) + 1));
        QElapsedTimer timer;
        timer.start();
        // Destroying the wizard while the login hangs must return within 10 s. The 200 ms wait
        // then runs any events still pending.
        wizard.reset();
        EXPECT_LT(timer.elapsed(), 10000);
        QTest::qWait(200);
    }
}

} // namespace
