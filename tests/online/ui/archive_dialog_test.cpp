// The archive download dialog opened offscreen on a temporary Archive.GDB (the program's archive
// database for the test) and driven against the service double.
#include "core/db/DatabaseSchema.h"
#include "core/db/FirebirdDBHelper.h"
#include "online/ui/DownloadArchiveFromVesko.h"
#include "support/ChildWindowSteps.h"
#include "support/QuestionAnswerer.h"
#include "support/ServiceDouble.h"
#include "support/TempUserDataFolder.h"
#include "support/WidgetChecks.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using TAnswer = TServiceDouble::TAnswer;

// Builds the XML body the service double returns for GetArchive, holding aCount competitor records
// with distinct last names (L1, L2, …) and SI numbers 700000 + k, so aCount 3 gives 700001 to
// 700003; an aCount of zero or less gives an empty competitors element.
QByteArray ArchiveAnswer(int aCount)
{
    QByteArray records;
    for (int k = 1; k <= aCount; ++k)
        records += "<c><firstName>F</firstName><lastName>L" + QByteArray::number(k)
            + "</lastName><clubShortName>C</clubShortName><clubLongName>Club</clubLongName>"
              "<isClubIndividuals>0</isClubIndividuals><countryLongName>Slovenija</countryLongName>"
              "<iocCode>SLO</iocCode><siNumber>"
            + QByteArray::number(700000 + k) + "</siNumber><emitNumber></emitNumber></c>";
    return "<archive><competitors>" + records + "</competitors></archive>";
}

// Each test gets its own temporary user data folder, a temporary directory with a fresh archive
// database, and a service double serving with a trusted TLS certificate.
class ArchiveDialog : public ::testing::Test
{
protected:
    // The steps run in order: the directory must exist before the database is created, and the
    // database is opened before the insert; the committed "Old One" row is the baseline, so Rows()
    // of 1 means the archive was left alone and 120 means it was replaced.
    void SetUp() override
    {
        ASSERT_TRUE(fDir.isValid());
        const QString fileName = fDir.filePath(QStringLiteral("Archive.GDB"));
        CreateArchiveDatabase(fileName);
        OpenArchiveDatabase(fileName);
        const TFirebirdManager manager(fileName);
        auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
        query->SetSQL(QStringLiteral(
            "insert into Competitor (FirstName, LastName, SINumber) values ('Old', 'One', 111)"));
        query->ExecSQL();
        query->Transaction()->Commit();
        // The connection targets the double and adds its CA file, so HTTPS requests to it can
        // verify its certificate.
        fConnection.Address = fService.Address();
        fConnection.Http.ExtraCaFile = TServiceDouble::CaFile();
        // The stored e-mail and password prefill the start page; the '&' in the password lets the
        // first test check that it arrives intact as a request parameter.
        ChangeProgramSettings([](TSettings& aSettings) {
            aSettings.VeskoEmail = QStringLiteral("org@club.example");
            aSettings.VeskoPassword = QStringLiteral("pw&1");
        });
    }
    // Closes the archive database before the fixture's members, including the temporary directory,
    // are destroyed.
    void TearDown() override { CloseArchiveDatabase(); }

    // Opens a separate manager on the current archive database's file, so the count reflects what
    // the dialog committed.
    static int Rows()
    {
        const TFirebirdManager manager(ArchiveDatabase->DBName());
        auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
        query->SetSQL(QStringLiteral("select count(*) from Competitor"));
        query->Open();
        return query->Field(0).AsInteger();
    }

    // The connection is set before the dialog is shown; open() returns at once, so the test can
    // keep clicking and waiting while the dialog works.
    std::unique_ptr<TDownloadArchiveFromVeskoForm> Open()
    {
        auto dialog = std::make_unique<TDownloadArchiveFromVeskoForm>();
        dialog->SetConnection(fConnection);
        dialog->open();
        return dialog;
    }

    // Returns the object name of the stack's current page, such as StartSheet, LoginSheet or
    // FinalSheet.
    static QString Page(QWidget& aDialog)
    {
        return Child<QStackedWidget>(aDialog, "PageControl")->currentWidget()->objectName();
    }
    // A hidden or disabled button fails the test with its name instead of a click that does
    // nothing; the ASSERTs return only from this helper.
    static void Click(QWidget& aDialog, const char* aButton)
    {
        QPushButton* button = Child<QPushButton>(aDialog, aButton);
        ASSERT_TRUE(VisibleInWindow(button, aDialog)) << aButton;
        ASSERT_TRUE(button->isEnabled()) << aButton;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    TempUserDataFolder fHome;
    QTemporaryDir fDir;
    TServiceDouble fService { TServiceDouble::TTls::Trusted };
    TVeskoConnection fConnection;
};

TEST_F(ArchiveDialog, NextNextReplacesTheArchive)
{
    fService.SetAnswer("/API/GetArchive.aspx", ArchiveAnswer(120));
    auto dialog = Open();
    EXPECT_EQ(Page(*dialog), QStringLiteral("StartSheet"));
    EXPECT_EQ(Child<QLineEdit>(*dialog, "EmailEdit")->text(), QStringLiteral("org@club.example"));
    // Four masked characters match the four-character stored password.
    EXPECT_EQ(Child<QLineEdit>(*dialog, "PasswordEdit")->displayText(), QStringLiteral("****"));
    Click(*dialog, "NextButton");
    EXPECT_EQ(Page(*dialog), QStringLiteral("LoginSheet"));
    EXPECT_FALSE(Child<QLabel>(*dialog, "LoadingStatusLabel")->isVisible());
    Click(*dialog, "NextButton");
    EXPECT_FALSE(Child<QPushButton>(*dialog, "CancelButton")->isVisible());
    EXPECT_TRUE(Child<QPushButton>(*dialog, "CancelDownloadButton")->isVisible());
    // Waits up to 30 seconds for the import; on timeout the status label text is printed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Page(*dialog) == QLatin1String("FinalSheet"); }, 30000))
        << Child<QLabel>(*dialog, "LoadingStatusLabel")->text().toStdString();
    EXPECT_TRUE(Child<QPushButton>(*dialog, "CloseButton")->isVisible());
    EXPECT_FALSE(Child<QPushButton>(*dialog, "NextButton")->isVisible());
    EXPECT_FALSE(Child<QPushButton>(*dialog, "BackButton")->isVisible());
    // The last label before the final page: the records so far.
    EXPECT_EQ(Child<QLabel>(*dialog, "LoadingStatusLabel")->text(),
        QStringLiteral("Importing data to database: 100"));
    Click(*dialog, "CloseButton");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // 120 rows, not 121: the old row was replaced rather than kept.
    EXPECT_EQ(Rows(), 120);
    EXPECT_EQ(fService.Requests().at(0).Params.value(QStringLiteral("Password")), QStringLiteral("pw&1"));
}

TEST_F(ArchiveDialog, FailureReturnsToTheLoginPage)
{
    // The double answers with an error element, which the dialog reports as a wrong login.
    fService.SetAnswer(
        "/API/GetArchive.aspx", QByteArray("<r><error><number>1</number><message>bad</message></error></r>"));
    auto dialog = Open();
    Click(*dialog, "NextButton");
    Child<QLineEdit>(*dialog, "PasswordEdit")->setText(QStringLiteral("typo"));
    Click(*dialog, "NextButton");
    auto* status = Child<QLabel>(*dialog, "LoadingStatusLabel");
    // The Next button being enabled again marks the end of the failed attempt.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Child<QPushButton>(*dialog, "NextButton")->isEnabled(); }, 30000));
    EXPECT_EQ(Page(*dialog), QStringLiteral("LoginSheet"));
    EXPECT_EQ(status->text(), QStringLiteral("Wrong username/password combination."));
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(Child<QPushButton>(*dialog, "BackButton")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(*dialog, "CancelButton")->isVisible());
    EXPECT_FALSE(Child<QPushButton>(*dialog, "CancelDownloadButton")->isVisible());
    EXPECT_FALSE(Child<QProgressBar>(*dialog, "ProgressBar")->isVisible());
    // The failed download left the original single row in place.
    EXPECT_EQ(Rows(), 1);
    // The typed password is kept, whatever the outcome.
    EXPECT_EQ(CurrentSettings()->VeskoPassword, QStringLiteral("typo"));
    Click(*dialog, "BackButton");
    EXPECT_EQ(Page(*dialog), QStringLiteral("StartSheet"));
}

TEST_F(ArchiveDialog, ClosingInAStallAsksAndLeavesTheArchive)
{
    // StallMidBody with a 30000 ms delay keeps the download running mid-body, and the answerer
    // replies Yes to whatever the dialog asks.
    TAnswer stalled;
    stalled.Body = ArchiveAnswer(50);
    stalled.Mode = TServiceDouble::TMode::StallMidBody;
    stalled.DelayMs = 30000;
    fService.SetAnswer("/API/GetArchive.aspx", stalled);
    TQuestionAnswerer answers(TModalResult::mrYes);
    auto dialog = Open();
    Click(*dialog, "NextButton");
    Click(*dialog, "NextButton");
    // Waiting for the request makes sure the download is under way before the dialog is closed.
    ASSERT_TRUE(fService.WaitForRequests(1));
    dialog->close();
    // Closing asks exactly one question.
    EXPECT_EQ(answers.Questions.size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 10000));
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // If the label is unchanged 300 ms after closing, nothing went on updating the dialog once it
    // was dismissed.
    const QString status = Child<QLabel>(*dialog, "LoadingStatusLabel")->text();
    QTest::qWait(300);
    EXPECT_EQ(Child<QLabel>(*dialog, "LoadingStatusLabel")->text(), status);
    EXPECT_EQ(Rows(), 1);
}

} // namespace
