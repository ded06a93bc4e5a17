/*
 * Exercises the main window from start to finish through a test fixture. Start-up is tried with no
 * competition, with a last competition of one or more stages, and with a missing, rowless or
 * damaged file. Other tests cover the registry of child windows kept by number and the modal
 * commands looked up by name. Competition commands close and reopen the competition and tell other
 * windows through the notifier, and closing can be unattended or stopped by a window. Exceptions
 * from handlers and factories, a rendered picture and the quit rules are tested too. Small QWidget
 * subclasses implement one callback interface each and record the calls they get.
 */
#include "core/base/ProgramFolders.h"
#include "core/base/biLogger.h"
#include "core/db/CompetitionData.h"
#include "core/db/FirebirdDBHelper.h"
#include "shell/CompetitionBackup.h"
#include "shell/CompetitionFiles.h"
#include "shell/CompetitionNotifier.h"
#include "shell/ui/CompetitionFileCommands.h"
#include "shell/ui/NewCompetitionForm.h"
#include "shell/ui/NewCompetitionTemplateForm.h"
#include "shell/ui/NullableDateEdit.h"
#include "shell/ui/PlaceholderForm.h"
#include "shell/ui/Program.h"
#include "shell/ui/SelectCompetitionForm.h"
#include "support/ChildWindowSteps.h"
#include "support/MainFormFixture.h"
#include "support/ModalDialogs.h"
#include "support/QuestionAnswerer.h"
#include "support/WidgetChecks.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QEventLoopLocker>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <thread>

namespace {

// Eight commands that change which competition file is open. The Registry test expects all of them
// disabled while the Reports window is open and enabled again once it closes.
const char* const CompetitionFileCommands[] = { "NewCompetitionMenuItem", "SelectCompetitionMenuItem",
    "EditCompetitionMenuItem", "CloseCompetitionMenuButton", "RestoreCompetitionMenuButton",
    "ImportDataMenuButton", "ExportDataMenuButton", "DownloadDataFromVeskoMenuItem" };

// Distinct colours in a part of a picture: 1 means nothing is drawn there.
int ColourCount(const QImage& aImage, const QRect& aRect)
{
    // A set drops repeats, so an area painted in one colour gives 1 however large it is.
    QSet<QRgb> colours;
    // Intersecting first keeps pixel() inside the image. An area wholly outside gives an empty
    // rectangle whose bottom is above its top, so no loop runs and the count is 0.
    const QRect area = aRect.intersected(aImage.rect());
    // QRect's bottom() and right() are the last pixels inside, hence <= in both loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            colours.insert(aImage.pixel(x, y));
    return int(colours.size());
}

// A child window that stores a value in the settings while it closes.
class TStoringForm : public QWidget
{
public:
    ~TStoringForm() override
    {
        ChangeProgramSettings([](TSettings& aSettings) { aSettings.SIPort = QStringLiteral("COM9"); });
    }
};

class TChipForm : public QWidget, public TCompetitorLocator
{
public:
    void LocateCompetitor(int aStage, int aCompetitorID) override
    {
        Located.append({ aStage, aCompetitorID });
    }
    QList<QPair<int, int>> Located;
};

class TServerForm : public QWidget, public TServedRequestLog
{
public:
    // Only the path is kept; the test compares the paths in the order they arrived.
    void OnCommand(const TServedRequestInfo& aRequest) override { Logged.append(aRequest.Path); }
    QStringList Logged;
};

// A child window that asks before it closes and stays unless told Yes, as a designer with unsaved
// work does; it asks again when closed on its own.
class TAskingForm : public QWidget, public TCloseQuery
{
public:
    bool CloseQuery() override
    {
        // Only Yes lets the window go; No and Cancel both keep it. With TQuestionAnswerer giving
        // Cancel, it stays open.
        return MessageDlg(QStringLiteral("Do you want to save label design?"), TMsgDlgType::mtConfirmation,
                   TMsgDlgButtons::mbYesNoCancel)
            == TModalResult::mrYes;
    }

protected:
    void closeEvent(QCloseEvent* aEvent) override
    {
        // Ignoring the event keeps the window, so closing its frame directly asks the same
        // question as closing the program.
        if (!CloseQuery())
            aEvent->ignore();
    }
};

// A child window that always lets the program close and hears when another window kept it open.
class TAgreeingForm : public QWidget, public TCloseQuery
{
public:
    bool CloseQuery() override
    {
        // Counts the questions. The Closing test expects exactly one for one refused program
        // close.
        ++Asked;
        return true;
    }
    // Called when another window refused the close; the test expects exactly one such call.
    void CloseCancelled() override { ++Cancelled; }
    int Asked = 0;
    int Cancelled = 0;
};

class TThrowingObject : public QObject
{
protected:
    // Every event throws, so GuardedNotify always takes its exception path for this object.
    bool event(QEvent*) override { throw std::runtime_error("the handler failed"); }
};

// The shell's competition-file commands, registered as the program registers them; Restore
// competition restores aBackupFile.
TMainFormSetup WithCompetitionFileCommands(const QString& aBackupFile = {})
{
    using TCommand = TCompetitionCommandResult (*)(QWidget*);
    // Only Done gives an Ok outcome; every other command result gives false.
    const auto outcome = [](TCompetitionCommandResult aResult) {
        return TModalOutcome { aResult == TCompetitionCommandResult::Done };
    };
    TMainFormSetup setup;
    for (const auto& [name, command] :
        { std::pair<QString, TCommand> { ModalCommand::NewCompetition, &RunNewCompetitionCommand },
            std::pair<QString, TCommand> { ModalCommand::SelectCompetition, &RunSelectCompetitionCommand },
            std::pair<QString, TCommand> { ModalCommand::EditCompetition, &RunEditCompetitionCommand } }) {
        // A structured binding can't be captured by a lambda before C++20, so the function pointer
        // is copied into a plain local first.
        const TCommand run = command;
        setup.Factories.RegisterModalCommand(name,
            [run, outcome](TMainWindowServices& aServices) { return outcome(run(aServices.MainWidget())); });
    }
    // aBackupFile is captured by value, so the factory keeps the path after this function returns.
    setup.Factories.RegisterModalCommand(
        ModalCommand::RestoreCompetition, [aBackupFile, outcome](TMainWindowServices& aServices) {
            return outcome(RunRestoreCompetitionCommand(aServices.MainWidget(), aBackupFile));
        });
    return setup;
}

// Answers the dialogs of New competition once they show: the first template, then a one-stage
// competition aName made from aTemplate. A creation that fails leaves the dialog, which is then
// cancelled.
void CreateThroughTheDialogs(const QString& aName, const QString& aTemplate)
{
    // Both handlers are registered before the menu command runs, and each answers its dialog when
    // it appears. The chooser's OK takes whatever template is selected at first.
    WhenShown<TNewCompetitionTemplateForm>([](TNewCompetitionTemplateForm& aChooser) {
        aChooser.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    WhenShown<TNewCompetitionForm>([aName, aTemplate](TNewCompetitionForm& aForm) {
        // Points the dialog at the test's competitions folder and template database, so the new
        // file is created there.
        aForm.SetLocations(CompetitionsFolder(), aTemplate);
        Child<QLineEdit>(aForm, "CompetitionNameEdit")->setText(aName);
        // Name, first date and first start time are filled in before OK is pressed.
        Child<TNullableDateEdit>(aForm, "Date1Edit")->SetValue(QDate(2026, 4, 18));
        Child<QLineEdit>(aForm, "FirstStart1Edit")->setText("10:00:00");
        Child<QPushButton>(aForm, "OKButton")->click();
        // A dialog still visible after OK means the creation failed and the dialog stayed. Cancel
        // ends its exec so the menu command can return.
        if (aForm.isVisible())
            aForm.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
}

} // namespace

using StartUp = MainFormFixture;

TEST_F(StartUp, AnEmptyFolderGivesAPlainTitleAnArchiveTheFoldersAndNoCompetition)
{
    TMainForm& form = Start();
    EXPECT_EQ(form.windowTitle(), "Quorva 4.4.2.2");
    // With an empty folder, Start creates the archive database file and the three subfolders
    // itself.
    EXPECT_TRUE(QFile::exists(DataFolder() + "/Archive.GDB"));
    EXPECT_NE(ArchiveDatabase, nullptr);
    for (const char* folder : { "Data", "Labels", "Reports" })
        EXPECT_TRUE(QFileInfo(DataFolder() + "/" + folder).isDir()) << folder;
    EXPECT_TRUE(Enabled("NewCompetitionMenuItem"));
    EXPECT_TRUE(Enabled("SelectCompetitionMenuItem"));
    for (const char* name : { "EditCompetitionMenuItem", "CloseCompetitionMenuButton",
             "EditCountriesMenuItem", "ReportsMenuItem", "BackupCompetitionMenuButton" })
        EXPECT_FALSE(Enabled(name)) << name;
    EXPECT_FALSE(Visible("StageSpinItem"));
    EXPECT_FALSE(Visible("PrintAllLabelsMenuButton"));
    EXPECT_TRUE(fMessages.Errors.isEmpty());
    EXPECT_EQ(MainWindow, static_cast<TMainWindowServices*>(&form));
    Destroy();
    EXPECT_EQ(MainWindow, nullptr);
    EXPECT_EQ(ArchiveDatabase, nullptr);
}

TEST_F(StartUp, AThreeStageCompetitionWithFeesOpensWithItsTitleStagesAndCommands)
{
    auto competition = MakeLastCompetition("Spring Cup", 3, 1, 2);
    TMainForm& form = Start();
    EXPECT_EQ(form.windowTitle(), "Quorva 4.4.2.2 - Spring Cup (" + competition->FileName() + ")");
    ASSERT_NE(CompetitionData, nullptr);
    for (const char* name : { "EditCompetitionMenuItem", "CloseCompetitionMenuButton",
             "EditCountriesMenuItem", "ReportsMenuItem", "EditFinishTimesMenuItem" })
        EXPECT_TRUE(Enabled(name)) << name;
    EXPECT_TRUE(Visible("FeesMenuItem"));
    EXPECT_TRUE(Visible("FeesOverviewMenuItem"));
    EXPECT_TRUE(Visible("StageSpinItem"));
    EXPECT_EQ(form.StageSpin()->minimum(), 1);
    EXPECT_EQ(form.StageSpin()->maximum(), 3);
    EXPECT_EQ(form.StageSpin()->value(), 2); // the stage of the last run
    EXPECT_EQ(form.SelectedStage(), 2);

    // Changed to 3 just before Close, so the settings file must hold the value as it was at
    // closing, not at start.
    form.StageSpin()->setValue(3);
    Close();
    EXPECT_EQ(ReadSettingsFile().MainFormSelectedStage, 3);
    EXPECT_EQ(ReadSettingsFile().LastCompetitionFileName, competition->FileName());
}

TEST_F(StartUp, AOneStageCompetitionHidesTheStageSelectorAndFees)
{
    auto competition = MakeLastCompetition("Night O", 1, 0);
    Start();
    EXPECT_FALSE(Visible("StageSpinItem"));
    EXPECT_FALSE(Visible("FeesMenuItem"));
    EXPECT_EQ(fForm->StageSpin()->maximum(), 1);
}

TEST_F(StartUp, ADeletedLastCompetitionGivesOneMessageAndIsForgotten)
{
    WriteSettings(
        [&](TSettings& aSettings) { aSettings.LastCompetitionFileName = DataFolder() + "/Data/Gone.gdb"; });
    TMainForm& form = Start();
    ASSERT_EQ(fMessages.Errors.size(), 1);
    EXPECT_TRUE(
        fMessages.Errors[0].startsWith("Error occured while trying to open last opened competition."));
    EXPECT_EQ(form.windowTitle(), "Quorva 4.4.2.2");
    EXPECT_FALSE(Enabled("EditCountriesMenuItem"));
    Close();
    // After the failure the path is forgotten, and an empty name is what Close writes.
    EXPECT_EQ(ReadSettingsFile().LastCompetitionFileName, "");
}

TEST_F(StartUp, ACompetitionWithoutItsRowIsNotLeftOpen)
{
    // A competition database whose competition row is missing; the error must leave neither
    // database nor data set.
    TempCompetitionDatabase rowless(false);
    WriteSettings([&](TSettings& aSettings) { aSettings.LastCompetitionFileName = rowless.FileName(); });
    TMainForm& form = Start();
    ASSERT_EQ(fMessages.Errors.size(), 1);
    EXPECT_TRUE(
        fMessages.Errors[0].startsWith("Error occured while trying to open last opened competition."));
    EXPECT_EQ(CompetitionDatabase, nullptr);
    EXPECT_EQ(CompetitionData, nullptr);
    EXPECT_EQ(form.windowTitle(), "Quorva 4.4.2.2");
    EXPECT_TRUE(CurrentSettings()->LastCompetitionFileName.isEmpty());
}

TEST_F(StartUp, ATitleKeepsItsTextWhenTheRowCannotBeRead)
{
    auto competition = MakeLastCompetition("Spring Cup", 2, 0);
    TMainForm& form = Start();
    const QString title = form.windowTitle();
    ASSERT_TRUE(title.contains("Spring Cup"));
    // With the row gone, SetTitle keeps the text it had rather than blanking the competition part.
    competition->Exec("delete from qrvCompetition");
    form.SetTitle();
    EXPECT_EQ(form.windowTitle(), title);
}

TEST_F(StartUp, ADamagedArchiveEndsTheProgramAfterWritingSettingsAndViews)
{
    {
        QFile archive(DataFolder() + "/Archive.GDB");
        ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
        // 8192 'x' bytes are not a database, so opening the archive fails.
        archive.write(QByteArray(8192, 'x'));
    }
    QStringList steps;
    TMainFormSetup setup;
    // The hook records whether the settings file already exists when the views are saved. Exactly
    // one entry proves both were written once, settings first.
    setup.Hooks.SaveViewsFile = [&] {
        steps << (QFile::exists(SettingsFileName()) ? "views after settings" : "views before settings");
    };
    // Create rather than Start: the failure is shown on show(), and the test watches the Closed
    // signal from before that point.
    TMainForm& form = Create(std::move(setup));
    QSignalSpy closed(&form, &TMainForm::Closed);
    form.show();
    ASSERT_EQ(fMessages.Errors.size(), 1);
    EXPECT_EQ(fMessages.Errors[0], "Can't open archive. Please reinstall application.");
    // The form closes itself after the message; up to two seconds are allowed.
    EXPECT_TRUE(closed.wait(2000));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(steps, QStringList { "views after settings" });
}

using Registry = MainFormFixture;

TEST_F(Registry, ACommandTwiceGivesOneWindowRestoredAndRaised)
{
    auto competition = MakeLastCompetition("Spring Cup", 1, 0);
    TMainForm& form = Start();
    Action("EditCountriesMenuItem")->trigger();
    QWidget* countries = form.ChildForm(0);
    ASSERT_NE(countries, nullptr);
    // Nothing is registered for key 0, so a placeholder opens and names the class it takes the
    // place of.
    EXPECT_EQ(qobject_cast<TPlaceholderForm*>(countries)->MissingClassName(), "TEditCountriesForm");
    EXPECT_TRUE(VisibleInChildFrame(countries));
    Action("EditClubsMenuItem")->trigger();
    ASSERT_EQ(form.ChildArea()->subWindowList().size(), 2);

    QMdiSubWindow* sub = form.ChildArea()->subWindowList().first();
    ASSERT_EQ(sub->widget(), countries);
    // Minimised first, so the next click must restore the frame, not just activate it.
    sub->showMinimized();
    // The large button and the menu item are one command.
    auto* button = form.findChild<QToolButton*>("EditCountriesButton");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(form.ChildArea()->subWindowList().size(), 2);
    EXPECT_EQ(form.ChildForm(0), countries);
    EXPECT_FALSE(sub->isMinimized());
    EXPECT_FALSE(sub->isMaximized());
    EXPECT_EQ(form.ChildArea()->activeSubWindow(), sub);
}

TEST_F(Registry, CompetitionFilesAreLockedWhileAWindowIsOpenAndFreedWhenItCloses)
{
    auto competition = MakeLastCompetition("Spring Cup", 2, 0);
    TMainForm& form = Start();
    for (const char* name : CompetitionFileCommands)
        EXPECT_TRUE(Enabled(name)) << name;
    Action("ReportsMenuItem")->trigger();
    // The Reports command opens key 4, and it is the only key open.
    EXPECT_EQ(form.OpenChildFormKeys(), QList<int> { 4 });
    for (const char* name : CompetitionFileCommands)
        EXPECT_FALSE(Enabled(name)) << name;

    QPointer<QWidget> lists = form.ChildForm(4);
    form.ChildArea()->subWindowList().first()->close();
    // The frame's widget is deleted after close returns, so the QPointer is polled for up to two
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return lists.isNull(); }, 2000));
    EXPECT_TRUE(form.OpenChildFormKeys().isEmpty());
    for (const char* name : CompetitionFileCommands)
        EXPECT_TRUE(Enabled(name)) << name;
}

TEST_F(Registry, WhatAChildStoresWhileClosingReachesTheSettingsFile)
{
    TMainFormSetup setup;
    setup.Factories.RegisterChildForm(1, [](TMainWindowServices&) { return new TStoringForm; });
    auto competition = MakeLastCompetition("Spring Cup", 1, 0);
    Start(std::move(setup));
    Action("EditClubsMenuItem")->trigger();
    ASSERT_NE(dynamic_cast<TStoringForm*>(fForm->ChildForm(1)), nullptr);
    Close();
    // The child is gone after Close, yet its setting reached the file: settings are written after
    // the children are deleted.
    EXPECT_EQ(fForm->ChildForm(1), nullptr);
    EXPECT_EQ(ReadSettingsFile().SIPort, "COM9");
}

TEST_F(Registry, TheSixthBackgroundClickRevealsTheHiddenTools)
{
    TMainForm& form = Start();
    QWidget* background = form.ChildArea()->viewport();
    // Five clicks on the area's empty viewport change nothing; the tools appear on the sixth.
    for (int click = 1; click <= 5; ++click)
        QTest::mouseClick(background, Qt::LeftButton);
    EXPECT_FALSE(Visible("PrintAllLabelsMenuButton"));
    EXPECT_FALSE(Visible("BatchProcessCompetitorsMenuButton"));
    QTest::mouseClick(background, Qt::LeftButton);
    EXPECT_TRUE(Visible("PrintAllLabelsMenuButton"));
    EXPECT_TRUE(Visible("BatchProcessCompetitorsMenuButton"));
    // They stay: a refresh of the commands keeps them.
    form.FixUserInterface();
    EXPECT_TRUE(Visible("BatchProcessCompetitorsMenuButton"));
}

TEST_F(Registry, ServicesReachTheRegisteredWindows)
{
    TMainFormSetup setup;
    // Keys 13, 12 and 9 are what OpenChipManagementForm, the served-request log and the label
    // designer use in the checks below.
    setup.Factories.RegisterChildForm(13, [](TMainWindowServices&) { return new TChipForm; });
    setup.Factories.RegisterChildForm(12, [](TMainWindowServices&) { return new TServerForm; });
    setup.Factories.RegisterChildForm(9, [](TMainWindowServices&) {
        auto* designer = new QWidget;
        // Buttons named after LabelDesignerPrintingControls let EnableDisablePrinting find them by
        // name.
        for (const char* name : LabelDesignerPrintingControls)
            (new QPushButton(designer))->setObjectName(name);
        return designer;
    });
    TMainForm& form = Start(std::move(setup));

    // Chip management: opened once, raised and told the competitor after that.
    form.OpenChipManagementForm(-1, -1);
    // The second call reuses the window opened by the first, and only it adds a locate request;
    // one sub-window stays.
    form.OpenChipManagementForm(2, 17);
    auto* chips = dynamic_cast<TChipForm*>(form.ChildForm(13));
    ASSERT_NE(chips, nullptr);
    EXPECT_EQ(chips->Located, (QList<QPair<int, int>> { { 2, 17 } }));
    EXPECT_EQ(form.ChildArea()->subWindowList().size(), 1);

    // The label designer's print buttons, and Labels off while it is open.
    form.EnableDisablePrinting(false); // nothing open: nothing happens
    form.OpenChildForm(9);
    // The Labels command turns off as soon as key 9 is open.
    EXPECT_FALSE(Enabled("LabelsMenuItem"));
    form.EnableDisablePrinting(false);
    for (const char* name : LabelDesignerPrintingControls)
        EXPECT_FALSE(form.ChildForm(9)->findChild<QPushButton*>(name)->isEnabled()) << name;
    form.EnableDisablePrinting(true);
    for (const char* name : LabelDesignerPrintingControls)
        EXPECT_TRUE(form.ChildForm(9)->findChild<QPushButton*>(name)->isEnabled()) << name;

    // Served requests are queued from the server's threads and logged on the GUI thread.
    form.OpenChildForm(12);
    // SomeUpdate is called from a non-GUI thread. Each call is queued to the GUI thread, so the
    // log fills only once the event loop runs, hence the wait.
    std::thread server([&form] {
        for (int i = 0; i < 3; ++i)
            form.SomeUpdate(
                TServedRequestInfo { {}, "127.0.0.1", "GET", QStringLiteral("/page%1").arg(i), {} });
    });
    server.join();
    auto* results = dynamic_cast<TServerForm*>(form.ChildForm(12));
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return results->Logged.size() == 3; }, 2000));
    // Three queued calls arrive in the order they were made.
    EXPECT_EQ(results->Logged, (QStringList { "/page0", "/page1", "/page2" }));
}

using Competition = MainFormFixture;

TEST_F(Competition, CloseCompetitionTellsTheWindowsThenFreesEverything)
{
    auto competition = MakeLastCompetition("Spring Cup", 3, 1);
    TMainForm& form = Start();
    bool openWhenTold = false;
    // Connected before the close, so the handler sees whether the database and data still exist
    // when the signal fires.
    QObject::connect(CompetitionNotifier(), &TCompetitionNotifier::CompetitionClosing,
        [&] { openWhenTold = CompetitionDatabase != nullptr && CompetitionData != nullptr; });
    Action("CloseCompetitionMenuButton")->trigger();
    EXPECT_TRUE(openWhenTold);
    EXPECT_EQ(CompetitionDatabase, nullptr);
    EXPECT_EQ(CompetitionData, nullptr);
    EXPECT_EQ(form.windowTitle(), "Quorva 4.4.2.2");
    EXPECT_FALSE(Enabled("EditCountriesMenuItem"));
    EXPECT_FALSE(Visible("StageSpinItem"));
    EXPECT_FALSE(Visible("FeesMenuItem"));
    EXPECT_EQ(form.StageSpin()->maximum(), 1);
    Close();
    EXPECT_EQ(ReadSettingsFile().LastCompetitionFileName, "");
}

TEST_F(Competition, EachCompetitionCommandTellsTheWindowsOnceAndTheCommandsFollow)
{
    auto first = MakeLastCompetition("Spring Cup", 1, 0);
    // An empty competition database passed as the template that New competition copies from.
    TempCompetitionDatabase competitionTemplate(false);
    int resets = 0;
    TMainFormSetup setup = WithCompetitionFileCommands();
    // The online-import connection command succeeds at once and hands VeskoImportData on as its
    // result.
    setup.Factories.RegisterModalCommand(ModalCommand::ConnectToVesko, [](TMainWindowServices&) {
        return TModalOutcome { true, VeskoImportData };
    });
    setup.Hooks.ResetCompetitorsViews = [&] { ++resets; };
    TMainForm& form = Start(std::move(setup));
    QSignalSpy opened(CompetitionNotifier(), &TCompetitionNotifier::CompetitionOpened);
    QSignalSpy changed(CompetitionNotifier(), &TCompetitionNotifier::CompetitionChanged);
    // The counts read: opened signals, changed signals, view resets.
    const auto counts = [&] { return QList<int> { int(opened.size()), int(changed.size()), resets }; };

    // A new competition: opened once, from its default views.
    CreateThroughTheDialogs("Autumn Race", competitionTemplate.FileName());
    Action("NewCompetitionMenuItem")->trigger();
    const QString created = QDir(CompetitionsFolder()).filePath("Competition1.gdb");
    EXPECT_EQ(form.windowTitle(), "Quorva 4.4.2.2 - Autumn Race (" + created + ")");
    // A new competition is opened once and its views are reset once; nothing is reported as
    // changed.
    EXPECT_EQ(counts(), (QList<int> { 1, 0, 1 }));

    // Its settings edited and cancelled: nothing to tell.
    WhenShown<TNewCompetitionForm>([](TNewCompetitionForm& aForm) { aForm.reject(); });
    Action("EditCompetitionMenuItem")->trigger();
    // A cancelled edit leaves all three counts as they were.
    EXPECT_EQ(counts(), (QList<int> { 1, 0, 1 }));

    // An online import is followed by the competition settings: two stages now, told once.
    WhenShown<TNewCompetitionForm>([](TNewCompetitionForm& aForm) {
        Child<QSpinBox>(aForm, "NumStagesSpin")->setValue(2);
        Child<TNullableDateEdit>(aForm, "Date2Edit")->SetValue(QDate(2026, 4, 19));
        Child<QLineEdit>(aForm, "FirstStart2Edit")->setText("10:00:00");
        Child<QPushButton>(aForm, "OKButton")->click();
    });
    Action("DownloadDataFromVeskoMenuItem")->trigger();
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join('\n').toStdString();
    EXPECT_EQ(CompetitionData->NumberOfStages, 2);
    EXPECT_EQ(form.StageSpin()->maximum(), 2);
    EXPECT_TRUE(Visible("StageSpinItem"));
    EXPECT_EQ(counts(), (QList<int> { 1, 1, 1 }));

    // The first competition selected again by its path.
    WhenShown<TSelectCompetitionForm>([&](TSelectCompetitionForm& aForm) {
        Child<QTabWidget>(aForm, "PageControl")
            ->setCurrentWidget(Child<QWidget>(aForm, "RemoteDatabaseSheet"));
        Child<QLineEdit>(aForm, "RemoteDatabaseFileName")->setText(first->FileName());
        Child<QPushButton>(aForm, "OKButton")->click();
    });
    Action("SelectCompetitionMenuItem")->trigger();
    EXPECT_EQ(form.windowTitle(), "Quorva 4.4.2.2 - Spring Cup (" + first->FileName() + ")");
    EXPECT_EQ(form.StageSpin()->maximum(), 1);
    EXPECT_FALSE(Visible("StageSpinItem"));
    // Selecting reopens: opened and resets each go up by one, and changed stays at one.
    EXPECT_EQ(counts(), (QList<int> { 2, 1, 2 }));
}

// A command that fails after it closed the competition, and cannot open the one from before again,
// leaves no competition named and its commands disabled.
TEST_F(Competition, AFailedCommandThatClosedTheCompetitionLeavesNoneNamed)
{
    TempCompetitionDatabase competitionTemplate(false);
    const QString backup = DataFolder() + "/backup.gdb";
    // Restore needs no dialog answers; New competition needs the chooser and form answered first.
    const struct
    {
        const char* Command;
        std::function<void()> Drive;
    } cases[] = {
        { "RestoreCompetitionMenuButton", [] {} },
        { "NewCompetitionMenuItem",
            [&] { CreateThroughTheDialogs("Autumn Race", competitionTemplate.FileName()); } },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Command);
        auto competition = MakeLastCompetition("Spring Cup", 3, 1);
        // The backup is made from the live competition before Start, so Restore has a valid file
        // to use.
        BackupDatabase(competition->FileName(), backup, {});
        TMainForm& form = Start(WithCompetitionFileCommands(backup));
        ASSERT_TRUE(Enabled("EditCountriesMenuItem"));
        // The files go while the competition closes: no competition file can be opened again.
        const QString previous = competition->FileName();
        // While the competition closes, the previous file and every file in the competitions
        // folder are replaced by directories of the same name. Reopening the previous one then
        // fails, and so does writing a new file there.
        QObject::connect(CompetitionNotifier(), &TCompetitionNotifier::CompetitionClosing, [previous] {
            QStringList files { previous };
            for (const QString& name : QDir(CompetitionsFolder()).entryList(QDir::Files | QDir::Hidden))
                files << QDir(CompetitionsFolder()).filePath(name);
            for (const QString& file : files) {
                QFile::remove(file);
                QDir().mkdir(file);
            }
        });
        // Yes to every question, such as a confirmation before restoring.
        TQuestionAnswerer answers(TModalResult::mrYes);
        // Errors from the previous case are dropped, so the check below sees only this command's.
        fMessages.Errors.clear();
        test.Drive();
        Action(test.Command)->trigger();
        // Other errors may come too; at least one must report the failed open.
        EXPECT_TRUE(std::any_of(fMessages.Errors.begin(), fMessages.Errors.end(), [](const QString& aError) {
            return aError.startsWith("Failed to open competition.");
        })) << fMessages.Errors.join('\n').toStdString();
        EXPECT_EQ(CompetitionDatabase, nullptr);
        EXPECT_EQ(form.windowTitle(), "Quorva 4.4.2.2");
        for (const char* name : { "EditCountriesMenuItem", "CloseCompetitionMenuButton",
                 "EditCompetitionMenuItem", "BackupCompetitionMenuButton" })
            EXPECT_FALSE(Enabled(name)) << name;
        EXPECT_FALSE(Visible("StageSpinItem"));
        // The form is destroyed and the folder rebuilt empty so the next case starts from the same
        // state.
        Destroy();
        QDir(CompetitionsFolder()).removeRecursively();
        QDir().mkpath(CompetitionsFolder());
    }
}

TEST_F(Competition, CommandsWithNothingRegisteredNameWhatIsMissing)
{
    auto competition = MakeLastCompetition("Spring Cup", 1, 0);
    TMainForm& form = Start();
    Action("ImportDataMenuButton")->trigger();
    ASSERT_EQ(fMessages.Others.size(), 1);
    // With nothing registered, the command only shows a message naming the form class it would
    // open.
    EXPECT_EQ(fMessages.Others[0], "This window is not available yet: TImportDataForm");
    // Select competition with no dialog: the competition stays as it was.
    Action("SelectCompetitionMenuItem")->trigger();
    EXPECT_NE(CompetitionData, nullptr);
    EXPECT_TRUE(form.windowTitle().contains("Spring Cup"));
    // A window's command names its dialog too.
    fMessages.Others.clear();
    // A modal command given an argument also names its missing dialog.
    form.RunModalCommand(ModalCommand::ClubReceipt, QVariant(7));
    EXPECT_EQ(fMessages.Others, QStringList { "This window is not available yet: TReportPreviewForm" });
}

TEST_F(Competition, ACommandRegisteredWithAnArgumentGetsIt)
{
    auto competition = MakeLastCompetition("Spring Cup", 1, 1);
    TMainFormSetup setup;
    QVariant received;
    // A factory taking a QVariant receives the argument passed to RunModalCommand unchanged.
    setup.Factories.RegisterModalCommand(
        ModalCommand::ClubReceipt, [&](TMainWindowServices&, const QVariant& aArgument) {
            received = aArgument;
            return TModalOutcome { true };
        });
    TMainForm& form = Start(std::move(setup));
    EXPECT_TRUE(form.RunModalCommand(ModalCommand::ClubReceipt, QVariant(7)).Ok);
    EXPECT_EQ(received, QVariant(7));
    EXPECT_TRUE(fMessages.Others.isEmpty());
}

using Closing = MainFormFixture;

TEST_F(Closing, WithNobodyToAnswerTheDialogsEndAndEveryWindowClosesUnasked)
{
    TMainFormSetup setup;
    setup.Factories.RegisterChildForm(1, [](TMainWindowServices&) { return new TAskingForm; });
    auto competition = MakeLastCompetition("Spring Cup", 3, 1);
    TMainForm& form = Start(std::move(setup));
    QSignalSpy closed(&form, &TMainForm::Closed);
    Action("EditClubsMenuItem")->trigger();
    QPointer<QWidget> asking = form.ChildForm(1);
    ASSERT_NE(asking, nullptr);
    form.StageSpin()->setValue(3);
    // Cancel to any question, so the asking window would keep the program open if it were asked.
    TQuestionAnswerer answers(TModalResult::mrCancel);

    // Told to end while a dialog waits for its answer: the dialog ends first, then the window
    // closes, and no question or message reaches anyone.
    {
        // A modal dialog with its own event loop; the zero-time timer fires inside that loop.
        QDialog dialog(&form);
        QTimer::singleShot(0, &form, [&] {
            form.CloseUnattended();
            ShowErrorMessage(QStringLiteral("Nobody reads this."));
        });
        // The dialog ends as Rejected because the unattended close ended it.
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    }
    EXPECT_TRUE(form.ClosingUnattended());
    // Closed may already have been emitted by now; if not, up to five seconds are allowed.
    EXPECT_TRUE(closed.size() == 1 || closed.wait(5000));
    EXPECT_TRUE(answers.Questions.isEmpty()) << answers.Questions.join('\n').toStdString();
    EXPECT_TRUE(fMessages.Errors.isEmpty());
    EXPECT_TRUE(asking.isNull());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(ReadSettingsFile().MainFormSelectedStage, 3);
    // A second call emits no second Closed.
    form.CloseUnattended();
    EXPECT_EQ(closed.size(), 1);

    // The databases close with the window; the dialogs come back for whoever runs next.
    Destroy();
    EXPECT_EQ(CompetitionDatabase, nullptr);
    MessageDlg(QStringLiteral("Still asked?"), TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo);
    EXPECT_EQ(answers.Questions, QStringList { "Still asked?" });
    QFile log(ProgramLogFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("ERROR: Nobody reads this."));
}

TEST_F(Closing, WindowsThatAgreedHearWhenAnotherKeepsTheProgramRunning)
{
    TMainFormSetup setup;
    setup.Factories.RegisterChildForm(0, [](TMainWindowServices&) { return new TAgreeingForm; });
    setup.Factories.RegisterChildForm(1, [](TMainWindowServices&) { return new TAskingForm; });
    TMainForm& form = Start(std::move(setup));
    form.OpenChildForm(0);
    form.OpenChildForm(1);
    auto* agreeing = dynamic_cast<TAgreeingForm*>(form.ChildForm(0));
    ASSERT_NE(agreeing, nullptr);
    ASSERT_NE(form.ChildForm(1), nullptr);

    TQuestionAnswerer answers(TModalResult::mrCancel);
    // The asking window gets Cancel, so close() fails. The agreeing window was asked once and then
    // told the close was cancelled.
    EXPECT_FALSE(form.close());
    EXPECT_EQ(agreeing->Asked, 1);
    EXPECT_EQ(agreeing->Cancelled, 1);
    EXPECT_TRUE(form.isVisible());
    // Yes on the next question lets the asking window go, and the program close succeeds.
    answers.Answers = { TModalResult::mrYes };
    EXPECT_TRUE(form.close());
}

using Errors = MainFormFixture;

TEST_F(Errors, AnExceptionEscapingAHandlerReachesTheErrorBoxAndTheLog)
{
    Start();
    TThrowingObject receiver;
    QEvent event(QEvent::User);
    // GuardedNotify catches the exception and returns false. It shows the exception's text as an
    // error and logs it with the unhandled-exception prefix.
    EXPECT_FALSE(TQuorvaApplication::GuardedNotify(*qApp, &receiver, &event));
    ASSERT_EQ(fMessages.Errors.size(), 1);
    EXPECT_EQ(fMessages.Errors[0], "the handler failed");
    QFile log(ProgramLogFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("ERROR: Unhandled exception: the handler failed"));
}

TEST_F(Errors, AFailingWindowFactoryLeavesItsKeyFree)
{
    TMainFormSetup setup;
    setup.Factories.RegisterChildForm(
        0, [](TMainWindowServices&) -> QWidget* { throw std::runtime_error("no countries today"); });
    auto competition = MakeLastCompetition("Spring Cup", 1, 0);
    TMainForm& form = Start(std::move(setup));
    Action("EditCountriesMenuItem")->trigger();
    EXPECT_EQ(fMessages.Errors, QStringList { "no countries today" });
    // The key was not kept for the window that never came, so the file commands stay enabled.
    EXPECT_TRUE(form.OpenChildFormKeys().isEmpty());
    EXPECT_TRUE(Enabled("NewCompetitionMenuItem"));
}

using Screenshot = MainFormFixture;

TEST_F(Screenshot, TheWindowWithACompetitionDrawsItsTitleMenusAndButtons)
{
    const QString theme = QIcon::themeName();
    QIcon::setThemeName(QString()); // no desktop theme: every button needs a picture of its own
    auto competition = MakeLastCompetition("Spring Cup", 3, 1);
    TMainForm& form = Start();
    form.resize(1200, 700);
    // A short wait lets the resize be laid out before the grab.
    QTest::qWait(50);
    EXPECT_EQ(form.windowTitle(), "Quorva 4.4.2.2 - Spring Cup (" + competition->FileName() + ")");

    const QImage picture = form.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // More than 20 colours over the whole picture shows the window was really drawn.
    EXPECT_GT(ColourCount(picture, picture.rect()), 20);

    // The menu bar's origin in form coordinates moves each menu's rectangle into the grabbed
    // picture.
    const QPoint menuOrigin = form.menuBar()->mapTo(&form, QPoint(0, 0));
    int menus = 0;
    for (QAction* menu : form.menuBar()->actions()) {
        const QRect area = form.menuBar()->actionGeometry(menu).translated(menuOrigin);
        EXPECT_FALSE(area.isEmpty()) << menu->text().toStdString();
        // Over two colours in a menu's rectangle means its text was drawn over the background.
        EXPECT_GT(ColourCount(picture, area), 2) << menu->text().toStdString();
        ++menus;
    }
    EXPECT_EQ(menus, 7);

    int buttons = 0;
    for (QToolButton* button : form.CommandBar()->findChildren<QToolButton*>()) {
        // Only visible buttons backed by an action are counted, so spacers and hidden commands are
        // left out.
        if (!button->defaultAction() || !button->isVisible())
            continue;
        EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
        const QImage icon = button->icon().pixmap(32, 32).toImage();
        // Each icon drawn at 32 by 32 must show more than two colours, not a blank square.
        EXPECT_GT(ColourCount(icon, icon.rect()), 2) << button->objectName().toStdString();
        ++buttons;
    }
    EXPECT_EQ(buttons, 13);
    QIcon::setThemeName(theme);
}

// The program ends with its main window only: a window of its own that closes, or a quit lock that
// a library takes and lets go (on which Qt quits although quitting on the last window is off),
// leaves it running.
TEST(QuitRules, OnlyTheMainWindowsClosingEndsTheProgram)
{
    // Must be set before exec so the rules apply to the windows opened in the loop.
    SetProgramQuitRules();
    QWidget mainWindow;
    mainWindow.show();
    // Inside the loop, a self-deleting top-level window is opened and closed, then a quit lock is
    // taken and let go. The comment above says either would end a program without these rules.
    QTimer::singleShot(0, [] {
        auto* own = new QWidget;
        own->setAttribute(Qt::WA_DeleteOnClose);
        own->show();
        own->close();
        delete new QEventLoopLocker;
    });
    // exit(7) after half a second: exec returning 7 shows nothing quit the loop earlier.
    QTimer::singleShot(500, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QApplication::exec(), 7);
}
