// The program with every part registered, as main() starts it, on a race day at the finish: a card
// the reader refuses (an SI-Card 6 reporting more than 68 punches) is never acknowledged, the
// station waits for the acknowledgement and gives up, and the organiser goes on with the lists
// window and its three exports before closing the program. Nothing the station sends or does may
// end the program: it ends by its own close only, after its question.

#include "app/Registrations.h"
#include "output/lists/ui/CSVExportSettingsForm.h"
#include "output/lists/ui/HTMLExportForm.h"
#include "output/lists/ui/ListTableView.h"
#include "output/lists/ui/ListsForm.h"
#include "shell/MainCommands.h"
#include "shell/TerminationSignals.h"
#include "support/CardBuilder.h"
#include "support/MainFormFixture.h"
#include "support/ModalDialogs.h"
#include "support/QuestionAnswerer.h"
#include "support/SICardSamples.h"
#include "support/SimulatedStation.h"
#include "timing/ResultSheets.h"
#include "timing/ui/EditFinishTimes.h"
#include "timing/ui/ReadoutListModel.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace {

constexpr int Generous = 10000; // ms; only bounds a failure

// Every way the program could be ended behind its own close: the application asked to quit.
class TQuitWatch : public QObject
{
public:
    TQuitWatch() { qApp->installEventFilter(this); }
    ~TQuitWatch() override { qApp->removeEventFilter(this); }
    int Quits = 0;

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override
    {
        if (aWatched == qApp && aEvent->type() == QEvent::Quit)
            ++Quits;
        return false;
    }
};

class StationAtTheFinish : public MainFormFixture
{
protected:
    // One stage from 10:00, class H21 on course A (31, 32, 33), two runners with SI-Card 5 chips;
    // the desk spools a result sheet for each card and reads silently.
    void MakeRaceDay(const QString& aPort)
    {
        fDatabase = std::make_unique<TempCompetitionDatabase>(false);
        fDatabase->Exec("insert into qrvCompetition (ID, CompetitionName, NumberOfStages, FirstStart1, "
                        "ElectronicPunchingType, Set_HandlingFees, Set_UsingCustomFields, DBVersion) values "
                        "(1, 'Finish', 1, 36000, 1, 0, 1, 406)");
        fDatabase->Exec("insert into qrvCourse (ID, CourseName, Stage, Control1, Control2, Control3) values "
                        "(1, 'A', 1, '31', '32', '33')");
        fDatabase->Exec("insert into qrvCategory (ID, CategoryName, CourseID1) values (1, 'H21', 1)");
        fDatabase->Exec("insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, StartNumber, "
                        "ChipNumber1, StartTime1, IsVacant) values (1, 'Ana', 'Novak', 1, 1, 1001, 0, 0)");
        fDatabase->Exec("insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, StartNumber, "
                        "ChipNumber1, StartTime1, IsVacant) values (2, 'Eva', 'Berg', 1, 2, 1002, 0, 0)");
        const QString fileName = fDatabase->FileName();
        WriteSettings([&](TSettings& aSettings) {
            aSettings.LastCompetitionFileName = fileName;
            aSettings.MainFormSelectedStage = 1;
            aSettings.SIPort = aPort;
            aSettings.ResultSheetsType = rstSpool;
            aSettings.EditFinishTimesPrintResultSheetsFromChipReadout = true;
            aSettings.EditFinishTimesSilentRead = true;
        });
    }

    std::unique_ptr<TempCompetitionDatabase> fDatabase;
    QTemporaryDir fExports;
};

} // namespace

TEST_F(StationAtTheFinish, ARefusedCardAndAStationThatGivesUpDoNotEndTheProgram)
{
    TSimulatedStation station;
    MakeRaceDay(station.PortPath());
    TMainFormSetup setup;
    RegisterEveryPart(setup);
    TMainForm& form = Start(std::move(setup));
    // Wired as the program wires them: a termination signal closes the window, its closing ends
    // the program.
    TTerminationSignals terminationSignals;
    QObject::connect(
        &terminationSignals, &TTerminationSignals::Received, &form, [&form] { form.CloseUnattended(); });
    terminationSignals.Start();
    QSignalSpy closed(&form, &TMainForm::Closed);
    TQuitWatch quits;
    const auto stillRunning = [&]() -> ::testing::AssertionResult {
        if (closed.count() > 0)
            return ::testing::AssertionFailure() << "the main window closed";
        if (quits.Quits > 0)
            return ::testing::AssertionFailure() << "the application was asked to quit";
        if (!form.isVisible())
            return ::testing::AssertionFailure() << "the main window is hidden";
        return ::testing::AssertionSuccess();
    };

    Action("EditFinishTimesMenuItem")->trigger();
    auto* desk = qobject_cast<TEditFinishTimesForm*>(form.ChildForm(ChildFormKey::EditFinishTimes));
    ASSERT_NE(desk, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return desk->ReaderStatus() == TReaderStatus::rsOn; }, Generous));
    station.InsertCard(FinishedCard5(1001));
    ASSERT_TRUE(QTest::qWaitFor([&] { return desk->ReadoutModel->LineCount() == 1; }, Generous));
    ASSERT_TRUE(QTest::qWaitFor([&] { return station.AcksReceived() == 1; }, Generous));
    EXPECT_EQ(desk->SpoolAction->text(), "1");

    // The refused card: said at the desk, never acknowledged, and the station waits in vain.
    station.InsertCard(SICardSamples::Card6("700069", 69));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return desk->MessageStatus->text().startsWith("SI card 700069 was read and refused"); },
        Generous))
        << desk->MessageStatus->text().toStdString();
    QTest::qWait(3 * TSIStationReader::StaleBufferMs);
    EXPECT_EQ(station.AcksReceived(), 1);
    EXPECT_TRUE(stillRunning());

    // The station gives up: its end of the line goes, as a station unplugged.
    station.CloseMaster();
    ASSERT_TRUE(QTest::qWaitFor([&] { return desk->ReaderStatus() == TReaderStatus::rsOff; }, Generous));
    station.CloseSlave();
    EXPECT_TRUE(desk->MessageStatus->text().startsWith("Connection to the SI station was lost"));
    EXPECT_TRUE(stillRunning());

    // The lists window and its three exports.
    Action("ReportsMenuItem")->trigger();
    auto* lists = qobject_cast<TListsForm*>(form.ChildForm(ChildFormKey::Lists));
    ASSERT_NE(lists, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lists->TableModel->rowCount() > 0; }, Generous));
    const QString csv = fExports.filePath("list.csv");
    WhenShown<TCSVExportSettingsForm>([&](TCSVExportSettingsForm& aDialog) {
        aDialog.FileNameEdit()->setText(csv);
        QTest::mouseClick(aDialog.OkButton(), Qt::LeftButton);
    });
    lists->CsvExportAction->trigger();
    const QString html = fExports.filePath("list.html");
    WhenShown<THTMLExportForm>([&](THTMLExportForm& aDialog) {
        aDialog.FileNameEdit()->setText(html);
        QTest::mouseClick(aDialog.OkButton(), Qt::LeftButton);
    });
    lists->HtmlExportAction->trigger();
    const QString pdf = fExports.filePath("list.pdf");
    WhenShown<QFileDialog>([&](QFileDialog& aDialog) {
        aDialog.selectFile(pdf);
        static_cast<QDialog&>(aDialog).accept();
    });
    lists->PdfExportAction->trigger();
    for (const QString& file : { csv, html, pdf })
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(file).size() > 0; }, Generous))
            << file.toStdString();
    QTest::qWait(TSIStationReader::StaleBufferMs);
    EXPECT_TRUE(stillRunning());
    EXPECT_EQ(form.ChildForm(ChildFormKey::EditFinishTimes), desk);
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join('\n').toStdString();

    // The program's own close asks about the spooled sheet: No keeps it running, Yes ends it.
    TQuestionAnswerer answers;
    answers.Answers = { TModalResult::mrNo, TModalResult::mrYes };
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(stillRunning());
    EXPECT_TRUE(form.close());
    ASSERT_EQ(answers.Questions.size(), 2);
    EXPECT_TRUE(answers.Questions[0].startsWith("You have some result sheets in the spool!"));
    EXPECT_EQ(closed.count(), 1);
}
