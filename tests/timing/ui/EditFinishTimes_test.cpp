// The finish desk opened by the real main window on a fixture competition, offscreen.
#include "core/db/FirebirdDBHelper.h"
#include "output/labels/LabelDesignFile.h"
#include "output/labels/ResultSheets.h"
#include "shell/ui/DataGrid.h"
#include "support/CardBuilder.h"
#include "support/ChildWindowSteps.h"
#include "support/MainFormFixture.h"
#include "support/ModalDialogs.h"
#include "support/QuestionAnswerer.h"
#include "support/RibbonColoursCheck.h"
#include "support/SICardSamples.h"
#include "support/ServiceDouble.h"
#include "support/SimulatedStation.h"
#include "timing/ErrorsBufferThread.h"
#include "timing/RemoteReadouts.h"
#include "timing/ResultSheets.h"
#include "timing/ui/ChooseComPort.h"
#include "timing/ui/EditFinishTimes.h"
#include "timing/ui/ManualInputPanel.h"
#include "timing/ui/ReadoutBufferPanel.h"
#include "timing/ui/ReadoutListModel.h"
#include "timing/ui/ReadoutNameCell.h"
#include "timing/ui/RemoteReadoutSettings.h"
#include "timing/ui/ResultSheetsSettings.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <optional>

namespace {

constexpr int Generous = 10000; // ms; only bounds a failure

// A stand-in for the open label designer: EnableDisablePrinting switches its print button.
class TDesignerStandIn : public QWidget
{
public:
    TDesignerStandIn()
    {
        PrintButton = new QPushButton(this);
        PrintButton->setObjectName(QStringLiteral("PrintPreviewButton"));
    }
    QPushButton* PrintButton;
};

// Stage 1 starts at 10:00; class H21 runs course A (31, 32, 33). The competitors have IDs 1.. in
// the order added.
class FinishDesk : public MainFormFixture
{
protected:
    void MakeCompetition(int aStages, int aPunching, const std::function<void(TSettings&)>& aChange = {})
    {
        fDatabase = std::make_unique<TempCompetitionDatabase>(false);
        fDatabase->Exec(
            QStringLiteral("insert into qrvCompetition (ID, CompetitionName, NumberOfStages, FirstStart1, "
                           "FirstStart2, ElectronicPunchingType, Set_HandlingFees, "
                           "Set_UsingCustomFields, DBVersion) values (1, 'Finish', %1, 36000, 36000, %2, "
                           "0, 1, 406)")
                .arg(aStages)
                .arg(aPunching));
        fDatabase->Exec("insert into qrvCourse (ID, CourseName, Stage, Control1, Control2, Control3) values "
                        "(1, 'A', 1, '31', '32', '33')");
        fDatabase->Exec("insert into qrvCategory (ID, CategoryName, CourseID1) values (1, 'H21', 1)");
        const QString fileName = fDatabase->FileName();
        WriteSettings([&](TSettings& aSettings) {
            aSettings.LastCompetitionFileName = fileName;
            aSettings.MainFormSelectedStage = 1;
            // A device that is there but no serial port: the reader fails to open it.
            aSettings.SIPort = QStringLiteral("/dev/null");
            if (aChange)
                aChange(aSettings);
        });
    }

    // A competitor with chip and start (hundredths) of stage 1, and more columns with their values.
    int AddCompetitor(const QString& aLastName, const QString& aChip, const QString& aStart,
        const std::vector<std::pair<QString, QString>>& aMore = {})
    {
        const int id = ++fLastID;
        QString names = QStringLiteral(
            "ID, FirstName, LastName, CategoryID, StartNumber, ChipNumber1, StartTime1, IsVacant");
        QString values
            = QStringLiteral("%1, 'Ana', '%2', 1, %1, %3, %4, 0").arg(id).arg(aLastName, aChip, aStart);
        for (const auto& [name, value] : aMore) {
            names += ", " + name;
            values += ", " + value;
        }
        fDatabase->Exec(QStringLiteral("insert into qrvCompetitor (%1) values (%2)").arg(names, values));
        return id;
    }

    // aCount readouts of unknown SI-Card 6 chips 90001.. waiting in the errors buffer of stage 1.
    void BufferUnknownReadouts(int aCount)
    {
        const QString numbers
            = QStringLiteral(" from (with recursive n(i) as (select 1 from rdb$database union "
                             "all select i + 1 from n where i < %1) select i from n)")
                  .arg(aCount);
        fDatabase->Exec("insert into qrvSICardReadout (ID, CardNumber, CardType, CheckTime, StartTime, "
                        "FinishTime) select 100000 + i, 90000 + i, 2, 61166, 61166, 37200"
            + numbers);
        fDatabase->Exec("insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) select 100000 + i, "
                        "100000 + i, 31, 36300"
            + numbers);
        fDatabase->Exec("insert into qrvSIReadoutBuffer (ID, ReadoutID, Stage, ProblemType) select "
                        "100000 + i, 100000 + i, 1, 1"
            + numbers);
    }

    Variant Column(int aID, const QString& aColumn) const
    {
        return fDatabase->Scalar(
            QStringLiteral("select %1 from qrvCompetitor where ID = %2").arg(aColumn).arg(aID));
    }

    // The main window with the finish desk registered, and a recording print command.
    TMainForm& StartDesk()
    {
        TMainFormSetup setup;
        // As the program registers it: result-sheet designs are read by the labels code.
        setup.Factories.RegisterChildForm(ChildFormKey::EditFinishTimes, [](TMainWindowServices& aServices) {
            auto* desk = new TEditFinishTimesForm(aServices);
            desk->ResultSheetDesignReader = &ReadResultSheetDesignFacts;
            return static_cast<QWidget*>(desk);
        });
        setup.Factories.RegisterChildForm(ChildFormKey::DesignLabel, [this](TMainWindowServices&) {
            fDesigner = new TDesignerStandIn;
            return fDesigner.data();
        });
        setup.Factories.RegisterModalCommand(
            ModalCommand::PrintResultSheets, [this](TMainWindowServices&, const QVariant& aArgument) {
                const std::optional<TResultSheetsJob> job = TResultSheetsJob::FromVariant(aArgument);
                EXPECT_TRUE(job);
                if (job)
                    PrintJobs.append(job->CompetitorIDs);
                if (fDesigner)
                    DesignerPrintingWhilePrinting.append(fDesigner->PrintButton->isEnabled());
                TModalOutcome outcome;
                outcome.Ok = !PrintFails;
                return outcome;
            });
        setup.Factories.NewCompetitorForm
            = [this](TMainWindowServices&, const TCompetitorDialogRequest& aRequest) -> std::optional<int> {
            EXPECT_EQ(aRequest.OpenType, 1);
            EditedCompetitors.append(aRequest.RecordID);
            return aRequest.RecordID;
        };
        return Start(std::move(setup));
    }

    TEditFinishTimesForm& OpenDesk()
    {
        auto* desk = qobject_cast<TEditFinishTimesForm*>(fForm->OpenChildForm(ChildFormKey::EditFinishTimes));
        EXPECT_NE(desk, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(desk));
        EXPECT_TRUE(AllVisibleInChildFrame(desk, desk->RunnersGrid->View()->viewport()));
        return *desk;
    }

    // The desk of a competition with punching tries the port of the settings, which is no station.
    void WaitForReaderFailure()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !fMessages.Errors.isEmpty(); }, Generous));
        EXPECT_EQ(fMessages.Errors.value(0), "Failed to open COM port.");
        fMessages.Errors.clear();
    }

    // The desk of a one-stage competition with a result sheet spooled and 400 unknown readouts in
    // its errors buffer, its reader failed.
    TEditFinishTimesForm& OpenDeskWithASpoolAndABuffer()
    {
        MakeCompetition(1, 1, [](TSettings& aSettings) {
            aSettings.ResultSheetsType = rstSpool;
            aSettings.EditFinishTimesSilentRead = true;
        });
        const int novak = AddCompetitor("Novak", "1001", "0");
        BufferUnknownReadouts(400);
        StartDesk();
        TEditFinishTimesForm& desk = OpenDesk();
        WaitForReaderFailure();
        desk.ProcessResultSheet(novak);
        EXPECT_EQ(desk.SpoolAction->text(), "1");
        EXPECT_EQ(desk.BufferPanel->Grid->Rows().RowCount(), 400);
        return desk;
    }

    static int Row(TEditFinishTimesForm& aDesk, int aID)
    {
        return aDesk.RunnersGrid->Rows().FindRow("CompetitorID", Variant(aID));
    }
    static QString Cell(TEditFinishTimesForm& aDesk, int aID, const QString& aField)
    {
        const TGridRowModel& rows = aDesk.RunnersGrid->Rows();
        return rows.ShownText(Row(aDesk, aID), rows.ColumnOfField(aField));
    }

    std::unique_ptr<TempCompetitionDatabase> fDatabase;
    int fLastID = 0;
    QPointer<TDesignerStandIn> fDesigner;
    QList<QList<int>> PrintJobs;
    QList<bool> DesignerPrintingWhilePrinting;
    bool PrintFails = false;
    QList<int> EditedCompetitors;
};

} // namespace

TEST_F(FinishDesk, StationCardUpdatesTheRowAndListsTheReadoutWithItsChipLink)
{
    TSimulatedStation station;
    MakeCompetition(2, 1, [&](TSettings& aSettings) { aSettings.SIPort = station.PortPath(); });
    const int novak = AddCompetitor("Novak", "1001", "0", { { "ChipRented", "1" } });
    StartDesk();
    TEditFinishTimesForm& desk = OpenDesk();
    EXPECT_EQ(fForm->OpenChildFormKeys(), QList<int> { ChildFormKey::EditFinishTimes });
    EXPECT_EQ(desk.windowTitle(), "Edit finish times");
    ASSERT_TRUE(QTest::qWaitFor([&] { return desk.ReaderStatus() == TReaderStatus::rsOn; }, Generous));
    EXPECT_TRUE(AllVisibleInChildFrame(desk.ReadoutView->viewport(), desk.BufferPanel));
    EXPECT_EQ(Cell(desk, novak, "LastName"), "Novak");
    EXPECT_EQ(Cell(desk, novak, "TotalTimeSortValue"), "");

    station.InsertCard(FinishedCard5(1001));
    ASSERT_TRUE(QTest::qWaitFor([&] { return desk.ReadoutModel->LineCount() == 1; }, Generous));
    EXPECT_TRUE(QTest::qWaitFor([&] { return station.AcksReceived() == 1; }, Generous));
    EXPECT_EQ(Column(novak, "FinishType1"), Variant(1));
    EXPECT_EQ(Cell(desk, novak, "TotalTimeSortValue"), "20:00");
    EXPECT_EQ(Cell(desk, novak, "FinishTime1"), "10:20:00");
    const TReadoutLine& line = desk.ReadoutModel->Line(0);
    EXPECT_EQ(line.CompetitorID, novak);
    EXPECT_EQ(line.InputType, rlitStation);
    EXPECT_EQ(line.Name, "Novak Ana\r\n[L]*** Chip is rented and NOT returned***[/L]");
    EXPECT_GE(desk.ReadoutView->rowHeight(0), 2 * ReadoutTextHeight(QFontMetrics(desk.ReadoutView->font())));

    // The picture: not blank, the link drawn in navy in the name cell.
    const QModelIndex name = desk.ReadoutModel->index(0, TReadoutListModel::colName);
    const QRect cell = desk.ReadoutView->visualRect(name);
    const QImage picture = desk.ReadoutView->viewport()->grab().toImage();
    int navy = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (picture.pixelColor(x, y) == QColor(Qt::darkBlue))
                ++navy;
    EXPECT_GT(navy, 20);
    const QImage whole = desk.grab().toImage();
    EXPECT_NE(whole.pixel(5, 5), whole.pixel(whole.width() / 2, whole.height() / 2));

    // A click on the link marks the chip returned, and the line says so.
    std::vector<TTextItem> items;
    const QFontMetrics metrics(desk.ReadoutView->font());
    const int height = ReadoutTextHeight(metrics);
    const int lines = ProcessText(line.Name, metrics, height, items);
    const QPoint link = TextItemPosition(cell, items.back(), lines, height) + QPoint(5, height / 2);
    QTest::mouseClick(desk.ReadoutView->viewport(), Qt::LeftButton, {}, link);
    EXPECT_EQ(Column(novak, "ChipReturned"), Variant(1));
    EXPECT_EQ(desk.ReadoutModel->Line(0).Name, "Novak Ana\r\n[L]*** Chip is rented and returned***[/L]");
    // And from the menu back to not returned.
    desk.ReadoutView->setCurrentIndex(name);
    desk.MarkCompetitorsChipAsReturnedOrNotReturned(0);
    EXPECT_EQ(Column(novak, "ChipReturned"), Variant(0));
    EXPECT_TRUE(desk.ReadoutModel->Line(0).Name.endsWith("NOT returned***[/L]"));
    EXPECT_EQ(desk.GetSelectedIDFromReadoutView(), Variant(novak));
}

// A card the reader does not hand on is said in the desk's red status line: a card 6 reporting more
// than 68 punches (one set to its 192-punch mode) with its number, a card whose memory never came
// whole as one to insert again. Neither is stored or acknowledged; the next card is read as usual.
TEST_F(FinishDesk, ARefusedOrUnreadCardIsSaidAtTheDeskAndTheNextCardIsReadAsUsual)
{
    TSimulatedStation station;
    MakeCompetition(1, 1, [&](TSettings& aSettings) { aSettings.SIPort = station.PortPath(); });
    const int novak = AddCompetitor("Novak", "1001", "0");
    const int berg = AddCompetitor("Berg", "1002", "0");
    StartDesk();
    Action("EditFinishTimesMenuItem")->trigger();
    auto* desk = qobject_cast<TEditFinishTimesForm*>(fForm->ChildForm(ChildFormKey::EditFinishTimes));
    ASSERT_NE(desk, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(desk));
    ASSERT_TRUE(QTest::qWaitFor([&] { return desk->ReaderStatus() == TReaderStatus::rsOn; }, Generous));
    const auto readouts = [&] { return fDatabase->Scalar("select count(*) from qrvSICardReadout").toInt(); };
    const auto says = [&](const QString& aText) {
        return QTest::qWaitFor([&] { return desk->MessageStatus->text() == aText; }, Generous);
    };

    for (const int punches : { 69, 192 }) {
        SCOPED_TRACE(punches);
        const QString number = QString::number(700000 + punches);
        station.InsertCard(SICardSamples::Card6(number, punches));
        ASSERT_TRUE(says(
            "SI card " + number + " was read and refused: it has more than 68 punches. Nothing was saved."))
            << desk->MessageStatus->text().toStdString();
        EXPECT_TRUE(AllVisibleInChildFrame(desk->MessageStatus));
        // Drawn, in red.
        const QImage picture = desk->MessageStatus->grab().toImage();
        int red = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                red += picture.pixelColor(x, y) == QColor(Qt::red) ? 1 : 0;
        EXPECT_GT(red, 20);
    }
    QTest::qWait(2 * TSIStationReader::StaleBufferMs + 200);
    EXPECT_EQ(readouts(), 0);
    EXPECT_EQ(desk->ReadoutModel->LineCount(), 0);
    EXPECT_EQ(station.AcksReceived(), 0);
    EXPECT_TRUE(desk->MessageStatus->text().endsWith("Nothing was saved."));

    station.InsertCard(FinishedCard5(1001));
    ASSERT_TRUE(QTest::qWaitFor([&] { return desk->ReadoutModel->LineCount() == 1; }, Generous));
    EXPECT_TRUE(QTest::qWaitFor([&] { return station.AcksReceived() == 1; }, Generous));
    EXPECT_EQ(Column(novak, "FinishType1"), Variant(1));
    EXPECT_EQ(desk->MessageStatus->text(), "");

    // Memory whose checksum never matches: dropped with the stale buffer, and said.
    station.CorruptNextMemory();
    station.InsertCard(FinishedCard5(1002));
    ASSERT_TRUE(says("SI card was not read. Please insert it again."))
        << desk->MessageStatus->text().toStdString();
    EXPECT_EQ(readouts(), 1);
    EXPECT_EQ(station.AcksReceived(), 1);
    station.InsertCard(FinishedCard5(1002));
    ASSERT_TRUE(QTest::qWaitFor([&] { return desk->ReadoutModel->LineCount() == 2; }, Generous));
    EXPECT_EQ(Column(berg, "FinishType1"), Variant(1));
    EXPECT_EQ(desk->MessageStatus->text(), "");
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join('\n').toStdString();
}

TEST_F(FinishDesk, TotalTimeSortsNoResultThenMpDnsDnfDisqThenTimes)
{
    MakeCompetition(2, 1);
    AddCompetitor("Slow", "1", "0", { { "FinishType1", "1" }, { "CompetitionTime1", "300000" } });
    AddCompetitor("Disq", "2", "0", { { "FinishType1", "2" } });
    AddCompetitor("None", "3", "0");
    AddCompetitor("Fast", "4", "0", { { "FinishType1", "1" }, { "CompetitionTime1", "100000" } });
    AddCompetitor("Mp", "5", "0", { { "FinishType1", "5" } });
    AddCompetitor("Dnf", "6", "0", { { "FinishType1", "3" } });
    AddCompetitor("Dns", "7", "0", { { "FinishType1", "4" } });
    StartDesk();
    TEditFinishTimesForm& desk = OpenDesk();
    TDataGrid& grid = *desk.RunnersGrid;
    grid.SortBy(grid.Rows().ColumnOfField("TotalTimeSortValue"));
    QStringList order;
    QStringList totals;
    for (const int row : grid.Filter().Rows()) {
        order << grid.Rows().FieldValue(row, "LastName").toString();
        totals << grid.Rows().ShownText(row, grid.Rows().ColumnOfField("TotalTimeSortValue"));
    }
    EXPECT_EQ(order, (QStringList { "None", "Mp", "Dns", "Dnf", "Disq", "Fast", "Slow" }));
    EXPECT_EQ(totals, (QStringList { "", "mp", "dns", "dnf", "disq", "16:40", "50:00" }));

    // The filter row and the status bar.
    EXPECT_EQ(desk.FilterStatus->text(), "Filter: OFF");
    grid.SetFilterText(grid.Rows().ColumnOfField("LastName"), "d");
    EXPECT_EQ(grid.ShownRowCount(), 3);
    EXPECT_EQ(desk.FilterStatus->text(), "Filter: ON");
    EXPECT_EQ(desk.FilterStatus->palette().color(QPalette::Window), QColor(255, 201, 174));
    desk.ClearFilterAction->trigger();
    EXPECT_EQ(desk.FilterStatus->text(), "Filter: OFF");
    EXPECT_TRUE(desk.StageGroup->isVisibleTo(&desk));
}

TEST_F(FinishDesk, WithoutPunchingAndOneStageOnlyManualInputShowsAndWorks)
{
    MakeCompetition(1, 0, [](TSettings& aSettings) { aSettings.InputTimeFormat = stdfAbsoluteHHMMSS; });
    const int novak = AddCompetitor("Novak", "1001", "4980000");
    StartDesk();
    TEditFinishTimesForm& desk = OpenDesk();
    EXPECT_FALSE(desk.StageGroup->isVisibleTo(&desk));
    EXPECT_FALSE(desk.ComPortGroup->isVisibleTo(&desk));
    EXPECT_FALSE(desk.BufferPanel->isVisibleTo(&desk));
    EXPECT_FALSE(desk.ErrorsBufferAction->isVisible());
    EXPECT_FALSE(desk.SilentReadAction->isVisible());
    EXPECT_FALSE(desk.PrintFromChipReadoutAction->isVisible());
    EXPECT_TRUE(desk.PrintFromManualInputAction->isVisible());
    EXPECT_EQ(desk.ReaderStatus(), TReaderStatus::rsOff);
    EXPECT_TRUE(fMessages.Errors.isEmpty()); // no reader is opened without punching

    // The start number, Enter through the fields, Enter in the seconds writes.
    TManualInputPanel& panel = *desk.ManualPanel;
    ASSERT_TRUE(AllVisibleInChildFrame(&panel, panel.StartNumberEdit, panel.HoursEdit, panel.MinutesEdit,
        panel.SecondsEdit, panel.InputOKButton));
    QTest::keyClicks(panel.StartNumberEdit, QString::number(novak));
    EXPECT_EQ(panel.NameLabel->text(), "Novak Ana");
    EXPECT_EQ(panel.StartTimeLabel->text(), "Start time: 23:50:00");
    EXPECT_EQ(desk.SelectedCompetitorID(), novak);
    QTest::keyClick(panel.StartNumberEdit, Qt::Key_Return);
    EXPECT_TRUE(panel.HoursEdit->hasFocus());
    QTest::keyClicks(panel.HoursEdit, "0");
    QTest::keyClick(panel.HoursEdit, Qt::Key_Return);
    QTest::keyClicks(panel.MinutesEdit, "10");
    QTest::keyClick(panel.MinutesEdit, Qt::Key_Return);
    QTest::keyClick(panel.SecondsEdit, Qt::Key_Return);
    EXPECT_EQ(Column(novak, "FinishTime1"), Variant(5100000));
    EXPECT_EQ(Column(novak, "CompetitionTime1"), Variant(120000));
    EXPECT_EQ(Cell(desk, novak, "TotalTimeSortValue"), "20:00");
    ASSERT_EQ(desk.ReadoutModel->LineCount(), 1);
    EXPECT_EQ(desk.ReadoutModel->Line(0).InputType, rlitManual);
    EXPECT_TRUE(panel.StartNumberEdit->text().isEmpty());
    EXPECT_TRUE(panel.StartNumberEdit->hasFocus());

    // A wrong field is refused and keeps what was typed.
    QTest::keyClicks(panel.StartNumberEdit, QString::number(novak));
    panel.HoursEdit->setText("24");
    panel.InputOKButton->click();
    EXPECT_EQ(fMessages.Errors.value(0), "Input not correct");
    EXPECT_EQ(panel.HoursEdit->text(), "24");
    EXPECT_EQ(Column(novak, "FinishTime1"), Variant(5100000));
    EXPECT_EQ(desk.ReadoutModel->LineCount(), 1);

    // With "Automatically set finish type" the last manual type is offered for a competitor without one.
    const int second = AddCompetitor("Second", "1002", "0");
    panel.StartNumberEdit->clear();
    panel.HoursEdit->clear();
    QTest::keyClicks(panel.StartNumberEdit, QString::number(novak));
    panel.SelectFinishType(3);
    panel.InputOKButton->click(); // "dnf" without a time
    EXPECT_EQ(Column(novak, "FinishType1"), Variant(3));
    desk.AutoSetFinishTypeAction->setChecked(true);
    QTest::keyClicks(panel.StartNumberEdit, QString::number(second));
    EXPECT_EQ(panel.FinishTypeCombo->currentText(), "dnf");
    EXPECT_TRUE(CurrentSettings()->EditFinishTimesAutoSetFinishType);
}

TEST_F(FinishDesk, AFailedReaderLeavesTheDeskUsableAndTheSamePortDoesNotReconnect)
{
    TSimulatedStation station;
    MakeCompetition(1, 1);
    StartDesk();
    TEditFinishTimesForm& desk = OpenDesk();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fMessages.Errors.isEmpty(); }, Generous));
    EXPECT_EQ(fMessages.Errors.first(), "Failed to open COM port.");
    EXPECT_EQ(desk.ReaderStatus(), TReaderStatus::rsOff);
    EXPECT_TRUE(desk.ManualPanel->isVisible());

    // Choosing the station's port connects; choosing it again does nothing.
    const auto choose = [&](const QString& aPort) {
        QTimer::singleShot(0, [aPort] {
            auto* form = qobject_cast<TChooseCommPortForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            form->CommPortsCombo->setEditText(aPort);
            form->accept();
        });
        desk.ComPortSelectionAction->trigger();
    };
    choose(station.PortPath());
    EXPECT_EQ(CurrentSettings()->SIPort, station.PortPath());
    ASSERT_TRUE(QTest::qWaitFor([&] { return desk.ReaderStatus() == TReaderStatus::rsOn; }, Generous));
    const int probes = station.ProbesReceived();
    choose(station.PortPath());
    QTest::qWait(2 * TSIStationReader::ProbeStepMs);
    EXPECT_EQ(station.ProbesReceived(), probes);
    EXPECT_TRUE(desk.Reader().IsOpen());

    // Closing with nothing spooled and no re-check closes the port.
    EXPECT_TRUE(desk.close());
    EXPECT_FALSE(desk.Reader().IsOpen());
    EXPECT_EQ(desk.ReaderStatus(), TReaderStatus::rsOff);
}

TEST_F(FinishDesk, APortThisMachineLacksOpensThePortChoiceInsteadOfAnError)
{
    TSimulatedStation station;
    MakeCompetition(1, 1, [](TSettings& aSettings) { aSettings.SIPort = QStringLiteral("COM3"); });
    StartDesk();
    // The first opening: the choice comes up by itself; cancelled, nothing is stored.
    bool cancelled = false;
    WhenShown<TChooseCommPortForm>(
        [](TChooseCommPortForm& aForm) { aForm.CancelButton->click(); }, &cancelled);
    TEditFinishTimesForm& desk = OpenDesk();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancelled; }, Generous));
    QTest::qWait(3 * TSIStationReader::ProbeStepMs);
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join('\n').toStdString();
    EXPECT_EQ(desk.ReaderStatus(), TReaderStatus::rsOff);
    EXPECT_EQ(CurrentSettings()->SIPort, "COM3");

    // "Open SI reader" offers it again; the station's port chosen, the reader connects.
    WhenShown<TChooseCommPortForm>([&](TChooseCommPortForm& aForm) {
        EXPECT_TRUE(aForm.CommPortsCombo->isVisible());
        aForm.CommPortsCombo->setEditText(station.PortPath());
        aForm.OKButton->click();
    });
    desk.OpenReaderAction->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return desk.ReaderStatus() == TReaderStatus::rsOn; }, Generous));
    EXPECT_EQ(CurrentSettings()->SIPort, station.PortPath());
    EXPECT_TRUE(fMessages.Errors.isEmpty());
}

// The desk is a window of its own, owned by the application, so that it can go to a second screen:
// the main window's command opens it on the main window's stage, over the main window, its ribbon in
// the main window's colours; the command again brings it to the front; closing it by its frame frees
// its key and leaves the program running; its place and size come back on reopening.
TEST_F(FinishDesk, TheDeskIsAWindowOfItsOwnRaisedByTheCommandAndReopenedWhereItWas)
{
    MakeCompetition(2, 0, [](TSettings& aSettings) { aSettings.MainFormSelectedStage = 2; });
    AddCompetitor("Novak", "1001", "0");
    StartDesk();
    QAction* command = Action("EditFinishTimesMenuItem");
    const auto openedDesk = [&] {
        auto* desk = qobject_cast<TEditFinishTimesForm*>(fForm->ChildForm(ChildFormKey::EditFinishTimes));
        EXPECT_NE(desk, nullptr);
        if (desk) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(desk));
            EXPECT_TRUE(desk->isWindow());
            EXPECT_EQ(desk->parentWidget(), nullptr);
            EXPECT_TRUE(fForm->ChildArea()->subWindowList().isEmpty());
            EXPECT_TRUE(AllVisibleInChildFrame(desk->Ribbon, desk->RunnersGrid->View()->viewport()));
        }
        return QPointer<TEditFinishTimesForm>(desk);
    };
    command->trigger();
    QPointer<TEditFinishTimesForm> desk = openedDesk();
    ASSERT_NE(desk, nullptr);
    EXPECT_EQ(desk->StageSpin->value(), 2);
    EXPECT_EQ(desk->Stage(), 2);
    EXPECT_TRUE(fForm->geometry().contains(desk->geometry().center()));
    CheckRibbonFollowsTheSkin(*desk->Ribbon, *fForm);

    // Minimised, with the main window in front: the command brings the same desk back to the front.
    desk->showMinimized();
    fForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fForm.get()));
    command->trigger();
    EXPECT_EQ(fForm->ChildForm(ChildFormKey::EditFinishTimes), desk.data());
    EXPECT_FALSE(desk->isMinimized());
    EXPECT_TRUE(QTest::qWaitForWindowActive(desk));
    EXPECT_EQ(fForm->OpenChildFormKeys(), QList<int> { ChildFormKey::EditFinishTimes });

    // Placed and sized by the organiser, closed by its frame: the key is free, the program runs on.
    const QRect place(30, 20, 720, 540);
    desk->setGeometry(place);
    QApplication::processEvents();
    EXPECT_TRUE(CloseChildWindow(desk));
    EXPECT_TRUE(desk.isNull());
    EXPECT_FALSE(fForm->OpenChildFormKeys().contains(ChildFormKey::EditFinishTimes));
    EXPECT_TRUE(fForm->isVisible());
    EXPECT_TRUE(Enabled("EditFinishTimesMenuItem"));

    command->trigger();
    desk = openedDesk();
    ASSERT_NE(desk, nullptr);
    EXPECT_EQ(desk->geometry(), place);
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join('\n').toStdString();
}

TEST_F(FinishDesk, ClosingAsksWithASpoolAndWaitsForARecheck)
{
    MakeCompetition(1, 1, [](TSettings& aSettings) {
        aSettings.ResultSheetsType = rstSpool;
        aSettings.EditFinishTimesSilentRead = true;
    });
    const int novak = AddCompetitor("Novak", "1001", "0");
    StartDesk();
    TEditFinishTimesForm& desk = OpenDesk();
    WaitForReaderFailure();
    desk.ProcessResultSheet(novak);
    EXPECT_EQ(desk.SpoolAction->text(), "1");

    TQuestionAnswerer answers;
    answers.Answers = { TModalResult::mrNo, TModalResult::mrCancel };
    EXPECT_FALSE(desk.close());
    EXPECT_FALSE(desk.close());
    EXPECT_EQ(answers.Questions.size(), 2);
    EXPECT_TRUE(answers.Questions.first().startsWith("You have some result sheets in the spool!"));
    EXPECT_TRUE(desk.isVisible());

    // An unknown chip waits in the buffer; a transaction of ours holds its row, so the re-check
    // waits for us.
    auto card = MakeCard(2, { { 31, 36300 } }, 37200);
    card->CardNumber = "7777";
    desk.Processor().ProcessSICardReadout(*card, itReadout, nullptr, -1);
    ASSERT_EQ(desk.BufferPanel->Grid->Rows().RowCount(), 1);
    desk.ResultSheets().ClearSpool();
    const auto holder = CompetitionDatabase->GetFirebirdQueryObject(nullptr, false, true);
    holder->SetSQL("update qrvSIReadoutBuffer set ProblemType = ProblemType");
    holder->ExecSQL();
    desk.BufferPanel->ReevaluateAction->trigger();
    ASSERT_TRUE(IsErrorsBufferThreadRunning());
    EXPECT_FALSE(desk.close());
    EXPECT_EQ(fMessages.Errors.value(0),
        "Thread which evaluates chip errors is still running. Please wait until it is finished.");
    holder->Transaction()->Rollback();
    ASSERT_TRUE(QTest::qWaitFor([] { return !IsErrorsBufferThreadRunning(); }, Generous));

    QPointer<TEditFinishTimesForm> pointer = &desk;
    EXPECT_TRUE(desk.close());
    EXPECT_TRUE(QTest::qWaitFor([&] { return pointer.isNull(); }, Generous));
    EXPECT_TRUE(fForm->OpenChildFormKeys().isEmpty());
}

// The program asks the desk before it closes: with sheets spooled, No and Cancel keep it running
// (once each, no second question from the closing itself) and Yes closes it; a buffer re-check that
// runs then is stopped and waited for before the database closes.
TEST_F(FinishDesk, TheProgramClosesOnlyOnYesWithASpoolAndStopsARecheck)
{
    TEditFinishTimesForm& desk = OpenDeskWithASpoolAndABuffer();

    QPointer<TEditFinishTimesForm> pointer = &desk;
    TQuestionAnswerer answers;
    answers.Answers = { TModalResult::mrNo, TModalResult::mrCancel, TModalResult::mrYes };
    for (int refused = 1; refused <= 2; ++refused) {
        EXPECT_FALSE(fForm->close());
        EXPECT_EQ(answers.Questions.size(), refused);
        ASSERT_FALSE(pointer.isNull());
        EXPECT_EQ(fForm->OpenChildFormKeys(), QList<int> { ChildFormKey::EditFinishTimes });
        EXPECT_TRUE(fForm->isVisible());
        EXPECT_TRUE(desk.isVisible());
    }
    EXPECT_TRUE(answers.Questions.first().startsWith("You have some result sheets in the spool!"));

    EXPECT_TRUE(desk.BufferPanel->ReevaluateAction->isVisible());
    desk.BufferPanel->ReevaluateAction->trigger();
    ASSERT_TRUE(IsErrorsBufferThreadRunning());
    EXPECT_TRUE(fForm->close());
    EXPECT_EQ(answers.Questions.size(), 3);
    EXPECT_FALSE(IsErrorsBufferThreadRunning());
    EXPECT_TRUE(pointer.isNull());
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join('\n').toStdString();
    // The databases close with nothing left that reads them.
    Destroy();
    QTest::qWait(50);
}

// Ending on a signal nobody answers: the desk asks nothing about its spool, stops a running
// re-check and goes, as on a Yes at program close.
TEST_F(FinishDesk, EndingUnattendedClosesWithoutAQuestionAndStopsARecheck)
{
    TEditFinishTimesForm& desk = OpenDeskWithASpoolAndABuffer();
    desk.BufferPanel->ReevaluateAction->trigger();
    ASSERT_TRUE(IsErrorsBufferThreadRunning());

    QPointer<TEditFinishTimesForm> pointer = &desk;
    TQuestionAnswerer answers(TModalResult::mrCancel);
    fForm->CloseUnattended();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pointer.isNull(); }, Generous));
    EXPECT_FALSE(IsErrorsBufferThreadRunning());
    EXPECT_TRUE(answers.Questions.isEmpty()) << answers.Questions.join('\n').toStdString();
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join('\n').toStdString();
    Destroy();
    QTest::qWait(50);
}

// A program close that another window refuses leaves the desk as it was: closing it by hand later
// still waits for a re-check.
TEST_F(FinishDesk, AProgramCloseRefusedElsewhereLeavesTheDeskAskingAgain)
{
    MakeCompetition(1, 1, [](TSettings& aSettings) { aSettings.EditFinishTimesSilentRead = true; });
    BufferUnknownReadouts(1);
    StartDesk();
    TEditFinishTimesForm& desk = OpenDesk();
    WaitForReaderFailure();
    desk.CloseQuery();
    desk.CloseCancelled();

    // A transaction of ours holds the buffered row, so the re-check is still running when the desk
    // is closed, however fast or slow the machine.
    const auto holder = CompetitionDatabase->GetFirebirdQueryObject(nullptr, false, true);
    holder->SetSQL("update qrvSIReadoutBuffer set ProblemType = ProblemType");
    holder->ExecSQL();
    desk.BufferPanel->ReevaluateAction->trigger();
    ASSERT_TRUE(IsErrorsBufferThreadRunning());
    EXPECT_FALSE(desk.close());
    EXPECT_EQ(fMessages.Errors.value(0),
        "Thread which evaluates chip errors is still running. Please wait until it is finished.");
    // Let go, the re-check ends whenever the machine gets to it (the suite's timeout stops a hang).
    holder->Transaction()->Rollback();
    while (IsErrorsBufferThreadRunning())
        QTest::qWait(10);
}

TEST_F(FinishDesk, ResultSheetsPrintSpoolOrNothingThroughTheMainWindow)
{
    MakeCompetition(1, 1, [](TSettings& aSettings) {
        aSettings.ResultSheetsType = rstSpool;
        aSettings.EditFinishTimesSilentRead = true;
    });
    const int novak = AddCompetitor("Novak", "1001", "0");
    const int other = AddCompetitor("Other", "1002", "0");
    StartDesk();
    fForm->OpenChildForm(ChildFormKey::DesignLabel);
    ASSERT_TRUE(fDesigner);
    TEditFinishTimesForm& desk = OpenDesk();
    WaitForReaderFailure();

    // Three readouts of one competitor spool one sheet.
    for (int k = 0; k < 3; ++k)
        desk.Processor().ReceiveCard(FinishedCard5(1001), itReadout);
    EXPECT_EQ(desk.ReadoutModel->LineCount(), 3); // silent read: each overwrites the last
    EXPECT_EQ(desk.ResultSheets().Spooled(), QList<int> { novak });
    EXPECT_EQ(desk.SpoolAction->text(), "1");
    EXPECT_TRUE(PrintJobs.isEmpty());

    // A failed job keeps the spool; the next prints it in one job and empties it.
    PrintFails = true;
    desk.SpoolAction->trigger();
    EXPECT_EQ(desk.SpoolAction->text(), "1");
    PrintFails = false;
    desk.SpoolAction->trigger();
    EXPECT_EQ(PrintJobs, (QList<QList<int>> { { novak }, { novak } }));
    EXPECT_EQ(desk.SpoolAction->text(), "0");
    // The designer's printing was off while printing and is on again.
    EXPECT_EQ(DesignerPrintingWhilePrinting, (QList<bool> { false, false }));
    EXPECT_TRUE(fDesigner->PrintButton->isEnabled());

    // The spool button with an empty spool prints nothing.
    desk.SpoolAction->trigger();
    EXPECT_EQ(PrintJobs.size(), 2);

    // "Automatic" with the chip-readout switch off: a station readout prints nothing.
    desk.ResultSheetsTypeCombo->setCurrentIndex(desk.ResultSheetsTypeCombo->findData(int(rstAutomatic)));
    EXPECT_EQ(CurrentSettings()->ResultSheetsType, int(rstAutomatic));
    desk.PrintFromChipReadoutAction->setChecked(false);
    EXPECT_FALSE(CurrentSettings()->EditFinishTimesPrintResultSheetsFromChipReadout);
    desk.Processor().ReceiveCard(FinishedCard5(1002), itReadout);
    EXPECT_EQ(Column(other, "FinishType1"), Variant(1));
    EXPECT_EQ(PrintJobs.size(), 2);

    // "None": "Print result sheet" prints, "Process result sheet" and the spool button do not.
    desk.ResultSheetsTypeCombo->setCurrentIndex(desk.ResultSheetsTypeCombo->findData(int(rstNone)));
    desk.FocusCompetitor(other);
    const auto menuAction = [&](const QString& aText) {
        for (QAction* action : desk.RunnersMenu->actions())
            if (action->text() == aText)
                return action;
        return static_cast<QAction*>(nullptr);
    };
    menuAction("Process result sheet")->trigger();
    desk.SpoolAction->trigger();
    EXPECT_EQ(PrintJobs.size(), 2);
    menuAction("Print result sheet")->trigger();
    EXPECT_EQ(PrintJobs.last(), QList<int> { other });

    // "Edit competitor" goes through the main window's shared dialog.
    menuAction("Edit competitor")->trigger();
    EXPECT_EQ(EditedCompetitors, QList<int> { other });
    EXPECT_TRUE(fMessages.Errors.isEmpty());
}

// The settings show the chosen design's paper, orientation and labels per sheet as the selection
// moves, and OK refuses a design of club labels, keeping the dialog open and the setting as it was.
TEST_F(FinishDesk, ResultSheetSettingsShowTheDesignAndRefuseClubLabels)
{
    MakeCompetition(1, 1);
    StartDesk();
    TLabelDesign sheet = MakeResultSheetDesign();
    ASSERT_TRUE(SaveLabelDesign(sheet, "ResultSheet"));
    TLabelDesign clubs;
    clubs.LabelsType = ltClubs;
    clubs.PaperWidth = 21000;
    clubs.PaperHeight = 29700;
    clubs.Orientation = lpoLandscape;
    clubs.Columns = 3;
    clubs.Rows = 8;
    ASSERT_TRUE(SaveLabelDesign(clubs, "Clubs"));
    TEditFinishTimesForm& desk = OpenDesk();
    WaitForReaderFailure();

    bool done = false;
    WhenShown<TResultSheetsSettingsForm>(
        [&](TResultSheetsSettingsForm& aForm) {
            const auto lines = [&] {
                return QStringList { aForm.PaperSizeLabel->text(), aForm.OrientationLabel->text(),
                    aForm.LabelsLabel->text() };
            };
            EXPECT_TRUE(aForm.PaperSizeLabel->isVisible());
            EXPECT_EQ(aForm.LabelsCombo->currentText(), "Clubs"); // the first, none being set
            EXPECT_EQ(lines(), (QStringList { "210 x 297", "Landscape", "3 x 8" }));
            aForm.accept();
            EXPECT_EQ(fMessages.Errors,
                QStringList { "You selected wrong type of labels. Please select labels for competitors." });
            EXPECT_TRUE(aForm.isVisible());
            EXPECT_EQ(aForm.result(), QDialog::Rejected);

            aForm.LabelsCombo->setCurrentIndex(aForm.LabelsCombo->findText("ResultSheet"));
            EXPECT_EQ(lines(), (QStringList { "80 x 200", "Portrait", "1 x 1" }));
            aForm.accept();
        },
        &done);
    desk.ResultSheetsSettingsAction->trigger();
    EXPECT_TRUE(done);
    EXPECT_EQ(fMessages.Errors.size(), 1);
    EXPECT_EQ(CurrentSettings()->ResultSheetsLabelName, "ResultSheet");
}

TEST_F(FinishDesk, ResultSheetWithoutAPrintCommandKeepsTheSpool)
{
    MakeCompetition(1, 0, [](TSettings& aSettings) { aSettings.ResultSheetsType = rstSpool; });
    const int novak = AddCompetitor("Novak", "1001", "0");
    TMainFormSetup setup;
    setup.Factories.RegisterChildForm(ChildFormKey::EditFinishTimes, &CreateEditFinishTimesForm);
    Start(std::move(setup));
    TEditFinishTimesForm& desk = OpenDesk();
    desk.ProcessResultSheet(novak);
    desk.SpoolAction->trigger();
    EXPECT_EQ(desk.ResultSheets().Spooled(), QList<int> { novak });
    EXPECT_TRUE(fMessages.Others.value(0).contains("PrintResultSheets"))
        << fMessages.Others.join('|').toStdString();
    desk.ResultSheets().ClearSpool(); // else closing the program would ask about it
}

TEST_F(FinishDesk, RemoteReadoutsComeInForTheStageTheyWereFetchedFor)
{
    TServiceDouble service;
    const QByteArray path = "/API/GetSiCardReadouts.aspx";
    service.SetAnswer(path,
        "<answer><readouts><r><cardType>2</cardType><numberOfControls>3</numberOfControls>"
        "<cardNumber>3003</cardNumber><checkTime>61166</checkTime><startTime>61166</startTime>"
        "<finishTime>37200</finishTime><controls><c><punchedSeconds>36300</punchedSeconds>"
        "<punchedControl>31</punchedControl></c><c><punchedSeconds>36600</punchedSeconds>"
        "<punchedControl>32</punchedControl></c><c><punchedSeconds>36900</punchedSeconds>"
        "<punchedControl>33</punchedControl></c></controls></r></readouts></answer>");
    MakeCompetition(2, 1, [&](TSettings& aSettings) {
        aSettings.RemoteReadoutURL = service.Address() + path;
        aSettings.RemoteReadoutCompetitionId = 77;
        aSettings.RemoteReadoutAutoReadSeconds = 15;
    });
    const int remote = AddCompetitor("Remote", "3003", "0");
    StartDesk();
    TEditFinishTimesForm& desk = OpenDesk();

    desk.ReadFromServerNowAction->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return desk.ReadoutModel->LineCount() == 1; }, Generous));
    EXPECT_EQ(service.Requests().at(0).Target, path + "?Stage=1&CompetitionID=77");
    EXPECT_EQ(Column(remote, "ResultIsRemote1"), Variant(1));
    EXPECT_EQ(Column(remote, "FinishType1"), Variant(1));
    EXPECT_EQ(desk.ReadoutModel->Line(0).InputType, rlitRemote);

    // The timer runs exactly while the toggle is down.
    desk.RemoteReadoutAction->setChecked(true);
    EXPECT_TRUE(desk.RemoteTimer.isActive());
    EXPECT_EQ(desk.RemoteTimer.interval(), 15000);
    EXPECT_TRUE(CurrentSettings()->EditFinishTimesAutoReadReadoutsFromServer);
    desk.RemoteReadoutAction->setChecked(false);
    EXPECT_FALSE(desk.RemoteTimer.isActive());

    // A download waiting while the stage changes brings nothing into the new stage.
    TServiceDouble::TAnswer slow;
    slow.Mode = TServiceDouble::TMode::DelayHeaders;
    slow.DelayMs = 600;
    ChangeProgramSettings(
        [&](TSettings& aSettings) { aSettings.RemoteReadoutURL = service.Address() + "/slow"; });
    slow.Body = "<answer><readouts><r><cardType>2</cardType><numberOfControls>0</numberOfControls>"
                "<cardNumber>3003</cardNumber><checkTime>61166</checkTime><startTime>61166</startTime>"
                "<finishTime>37200</finishTime></r></readouts></answer>";
    service.SetAnswer("/slow", slow);
    desk.ReadFromServerNowAction->trigger();
    ASSERT_TRUE(service.WaitForRequests(2));
    desk.StageSpin->stepUp();
    EXPECT_EQ(desk.Stage(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return desk.RunningDownloads() == 0; }, Generous));
    EXPECT_EQ(service.Requests().at(1).Params.value("Stage"), "1");
    EXPECT_EQ(desk.ReadoutModel->LineCount(), 1);
    EXPECT_TRUE(Column(remote, "FinishType2").isNull());

    // Closing mid-download leaves nothing running.
    slow.DelayMs = 3000;
    service.SetAnswer("/slow", slow);
    desk.ReadFromServerNowAction->trigger();
    ASSERT_TRUE(service.WaitForRequests(3));
    const QList<TRemoteReadoutDownloader*> running = desk.findChildren<TRemoteReadoutDownloader*>();
    ASSERT_EQ(running.size(), 1);
    QPointer<TRemoteReadoutDownloader> download = running.first();
    QElapsedTimer timer;
    timer.start();
    QPointer<TEditFinishTimesForm> pointer = &desk;
    desk.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pointer.isNull() && download.isNull(); }, Generous));
    EXPECT_LT(timer.elapsed(), 2000);
}

// A period stored by an older settings dialog (up to 10,000,000 seconds) overflowed the timer's
// milliseconds; the timer takes the longest period it can count, and the dialog offers no more.
TEST_F(FinishDesk, RemoteReadingPeriodStaysWithinWhatTheTimerCounts)
{
    MakeCompetition(1, 0, [](TSettings& aSettings) {
        aSettings.RemoteReadoutAutoReadSeconds = 10000000;
        aSettings.EditFinishTimesAutoReadReadoutsFromServer = true;
    });
    StartDesk();
    TEditFinishTimesForm& desk = OpenDesk();
    EXPECT_TRUE(desk.RemoteTimer.isActive());
    EXPECT_EQ(desk.RemoteTimer.interval(), RemoteReadoutMaxAutoReadSeconds * 1000);

    bool shown = false;
    WhenShown<TRemoteReadoutSettingsForm>(
        [](TRemoteReadoutSettingsForm& aForm) {
            EXPECT_TRUE(aForm.SecondsSpin->isVisible());
            EXPECT_EQ(aForm.SecondsSpin->minimum(), 10);
            EXPECT_EQ(aForm.SecondsSpin->maximum(), RemoteReadoutMaxAutoReadSeconds);
            EXPECT_EQ(aForm.SecondsSpin->value(), RemoteReadoutMaxAutoReadSeconds);
            aForm.SecondsSpin->setValue(20);
            aForm.accept();
        },
        &shown);
    desk.RemoteSettingsAction->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(CurrentSettings()->RemoteReadoutAutoReadSeconds, 20);
    EXPECT_EQ(desk.RemoteTimer.interval(), 20000);
    EXPECT_TRUE(desk.RemoteTimer.isActive());
}
