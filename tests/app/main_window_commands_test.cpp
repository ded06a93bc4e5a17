// The main window with every part registered as the program registers it, on a fixture competition:
// each command, triggered through its action as a click does, reaches the window or dialog of its
// part; each window so opened closes by its own Close or Exit and by its frame, leaving no empty
// frame and its key free, and keeps its place and size for the next opening. Without a competition
// the commands the table disables stay disabled.
#include "app/Registrations.h"
#include "core/db/CompetitionData.h"
#include "entries/ui/NewCompetitor.h"
#include "output/pages/ui/SelectLabelsForm.h"
#include "shell/MainCommands.h"
#include "shell/ui/DataGrid.h"
#include "shell/ui/PlaceholderForm.h"
#include "support/ChildWindowSteps.h"
#include "support/MainFormFixture.h"
#include "support/QuestionAnswerer.h"
#include "timing/ui/ChipManagementForm.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <map>

namespace {

// Answers every modal dialog shown while it lives: the step given for the dialog's class, else
// the dialog is rejected (its Close or Cancel). Keeps the classes in the order they showed.
class TModalAnswers
{
public:
    TModalAnswers()
    {
        QObject::connect(&fTimer, &QTimer::timeout, [this] { Poll(); });
        fTimer.start(10);
    }

    std::map<QString, std::function<void(QDialog&)>> Steps;
    QStringList Shown;

private:
    void Poll()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        for (const QPointer<QDialog>& answered : fAnswered) {
            if (answered != dialog)
                continue;
            // A dialog that outlives its answer is ended, so no test waits on it.
            ADD_FAILURE() << "the dialog " << dialog->metaObject()->className() << " stayed open";
            dialog->done(QDialog::Rejected);
            return;
        }
        fAnswered.append(dialog);
        const QString name = QString::fromLatin1(dialog->metaObject()->className());
        Shown.append(name);
        if (const auto step = Steps.find(name); step != Steps.end())
            step->second(*dialog);
        else
            dialog->reject();
    }

    QTimer fTimer;
    QList<QPointer<QDialog>> fAnswered;
};

// The designers are reached through their selection dialogs: "New", and for labels the paper's OK.
void AnswerDesignDialogsWithNew(TModalAnswers& aAnswers)
{
    aAnswers.Steps[QStringLiteral("TSelectLabelsForm")] = [](QDialog& aDialog) {
        auto& select = static_cast<TSelectLabelsForm&>(aDialog);
        select.NewButton()->click();
        // Reports ask for the kind of report from a menu first.
        if (select.isVisible() && !select.NewReportMenu()->actions().isEmpty()) {
            select.NewReportMenu()->actions().first()->trigger();
            select.NewReportMenu()->close();
        }
    };
    aAnswers.Steps[QStringLiteral("TDefineLabelsPaperForm")] = [](QDialog& aDialog) { aDialog.accept(); };
}

bool IsPlaceholderMessage(const QString& aText)
{
    return aText.startsWith(QStringLiteral("This window is not available yet"));
}

class MainWindowCommands : public MainFormFixture
{
protected:
    // A two-stage competition with fees: a country, two clubs, two classes on a course, three
    // competitors; the main window started on it (or on none) with every part registered.
    void StartOn(bool aCompetition)
    {
        if (aCompetition) {
            fCompetition = MakeLastCompetition(QStringLiteral("Spring Cup"), 2, 1);
            for (const char* sql :
                {
                    "insert into qrvCountry (ID, LongName, ShortName) values (1, 'Slovenia', 'SLO')",
                    "insert into qrvClub (ID, LongName, ShortName, CountryID) values (1, 'OK Azimut', 'AZI', "
                    "1)",
                    "insert into qrvClub (ID, LongName, ShortName, CountryID) values (2, 'OK Trim', 'TRI', "
                    "1)",
                    "insert into qrvCourse (ID, CourseName, Stage, Control1, Control2) values (1, 'Long', 1, "
                    "'31', '32')",
                    "insert into qrvCategory (ID, CategoryName, CourseID1) values (1, 'H21', 1)",
                    "insert into qrvCategory (ID, CategoryName, CourseID1) values (2, 'D21', 1)",
                    "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, ChipNumber1, "
                    "StartNumber) values (1, 'Ana', 'Novak', 1, 1, 5001, 101)",
                    "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, ChipNumber1, "
                    "StartNumber) values (2, 'Eva', 'Zupan', 2, 2, 5002, 102)",
                    "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID) values (3, "
                    "'Jan', 'Kos', 1, 1)",
                })
                fCompetition->Exec(QString::fromLatin1(sql));
        }
        TMainFormSetup setup;
        RegisterEveryPart(setup);
        Start(std::move(setup));
        fForm->resize(1280, 900);
        // The hidden tools are shown as the sixth click on the background shows them.
        for (int click = 0; click < 6; ++click)
            QTest::mouseClick(fForm->ChildArea()->viewport(), Qt::LeftButton);
    }

    void Settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // Nothing is left of the window of aKey: no frame, no key, the commands refreshed.
    void ExpectClosed(int aKey, const QPointer<QWidget>& aWindow, const char* aHow)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return aWindow.isNull(); }, 5000)) << aHow;
        EXPECT_EQ(fForm->ChildForm(aKey), nullptr) << aHow;
        EXPECT_FALSE(fForm->OpenChildFormKeys().contains(aKey)) << aHow;
        EXPECT_TRUE(fForm->ChildArea()->subWindowList().isEmpty()) << aHow << ": an empty frame is left";
        EXPECT_TRUE(Enabled("NewCompetitionMenuItem")) << aHow; // no window holds the files
    }

    // The window of aKey after its command ran: of the class of its part, shown in its frame, or
    // on its own (aOwnWindow: a top-level window, no frame in the main window's area).
    QWidget* OpenedWindow(int aKey, const char* aClassName, bool aOwnWindow = false)
    {
        QWidget* window = fForm->ChildForm(aKey);
        if (!window) {
            ADD_FAILURE() << aClassName << " did not open";
            return nullptr;
        }
        EXPECT_STREQ(window->metaObject()->className(), aClassName);
        EXPECT_EQ(qobject_cast<TPlaceholderForm*>(window), nullptr);
        EXPECT_TRUE(VisibleInChildFrame(window)) << aClassName;
        EXPECT_EQ(fForm->ChildArea()->subWindowList().size(), aOwnWindow ? 0 : 1) << aClassName;
        EXPECT_EQ(window->isWindow(), aOwnWindow) << aClassName;
        if (aOwnWindow) {
            EXPECT_EQ(window->parentWidget(), nullptr) << aClassName;
        }
        // No part of it is a window of its own (drawn apart, or hidden and never drawn).
        for (const QWidget* part : window->findChildren<QWidget*>())
            EXPECT_NE(part->windowType(), Qt::Window) << aClassName << ": " << part->metaObject()->className()
                                                      << " " << part->objectName().toStdString();
        return window;
    }

    // Every command as the table has it without a competition (a hidden command cannot be used
    // either), clicked: a disabled one does nothing, an enabled one shows its dialog or window, or
    // says that no competition is open, and never a placeholder.
    void ExpectCommandsWithoutACompetition()
    {
        TCommandStateInput input;
        input.HiddenToolsRevealed = true;
        const TCommandStates states = ComputeCommandStates(input);
        for (const TMainCommandInfo& info : MainCommands()) {
            // Never shown: reached only by its own test below.
            if (info.Command == TMainCommand::DownloadFromEventor)
                continue;
            SCOPED_TRACE(info.Name);
            QAction* action = Action(info.Name);
            ASSERT_NE(action, nullptr);
            const bool enabled = states[info.Command].Enabled && states[info.Command].Visible;
            EXPECT_EQ(action->isEnabled(), enabled);
            TModalAnswers answers;
            action->trigger();
            Settle();
            if (!enabled) {
                EXPECT_TRUE(answers.Shown.isEmpty());
                EXPECT_TRUE(fForm->OpenChildFormKeys().isEmpty());
            }
            for (int key : fForm->OpenChildFormKeys())
                EXPECT_TRUE(CloseChildWindow(fForm->ChildForm(key)));
            if (QWidget* help = fForm->findChild<QWidget*>(QStringLiteral("HelpForm")))
                help->close();
        }
        for (const QString& message : fMessages.Others)
            EXPECT_FALSE(IsPlaceholderMessage(message)) << message.toStdString();
        EXPECT_EQ(CompetitionData, nullptr);
    }

    std::unique_ptr<TempCompetitionDatabase> fCompetition;
    TQuestionAnswerer fAnswers;
};

struct TModalCase
{
    const char* Action;
    // The dialogs shown, in order (the first one is rejected unless a step answers it).
    QStringList Dialogs;
};

struct TWindowCase
{
    const char* Action;
    int Key;
    const char* ClassName;
    // Its own Close or Exit (an action or a button), or null when it has none.
    const char* OwnClose;
    // A top-level window owned by the application, not a child of the main window's area.
    bool OwnWindow = false;
};

const TWindowCase WindowCases[] = {
    { "EditClassesAndCoursesMenuItem", ChildFormKey::EditClasses, "TEditClassesForm", "CloseButton" },
    { "EditCountriesMenuItem", ChildFormKey::EditCountries, "TEditCountriesForm", "CloseButton" },
    { "EditClubsMenuItem", ChildFormKey::EditClubs, "TEditClubsForm", "CloseButton" },
    { "EditCompetitorsMenuItem", ChildFormKey::EditCompetitors, "TEditCompetitorsForm", "CloseButton" },
    { "EditStartNumbersMenuItem", ChildFormKey::EditStartNumbers, "TEditStartNumbersForm",
        "dxBarLargeButton1" },
    { "EditStartTimesOrganizationMenuItem", ChildFormKey::EditStartTimes, "TEditStartTimesForm",
        "CloseButton" },
    { "DrawStartTimesMenuItem", ChildFormKey::StartListDraw, "TStartListDrawForm", "ExitButton" },
    { "FeesOverviewMenuItem", ChildFormKey::FeeOverview, "TFeeOverviewForm", "ExitButton" },
    { "EditFinishTimesMenuItem", ChildFormKey::EditFinishTimes, "TEditFinishTimesForm", nullptr, true },
    { "ReportsMenuItem", ChildFormKey::Lists, "TListsForm", nullptr },
    { "CustomReportsMenuItem", ChildFormKey::DesignUserDefinedReport, "TDesignUserDefinedReportForm",
        nullptr },
    { "LabelsMenuItem", ChildFormKey::DesignLabel, "TDesignLabelForm", nullptr },
    { "ResultsServerMenuButton", ChildFormKey::ResultsHttpServer, "TResultsHttpServerForm", "CloseButton2" },
    { "ChipManagementMenuButton", ChildFormKey::ChipManagement, "TChipManagementForm", "CloseButton" },
};

// Clicks a window's own Close or Exit, checking it is in sight; false when the window has none.
bool ClickOwnClose(QWidget& aWindow, const char* aName)
{
    const QString name = QString::fromLatin1(aName);
    if (auto* action = aWindow.findChild<QAction*>(name)) {
        EXPECT_TRUE(VisibleInChildFrame(action)) << aName;
        action->trigger();
        return true;
    }
    if (auto* button = aWindow.findChild<QAbstractButton*>(name)) {
        EXPECT_TRUE(VisibleInChildFrame(button)) << aName;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }
    return false;
}

} // namespace

TEST_F(MainWindowCommands, EveryModalCommandShowsTheDialogOfItsPart)
{
    StartOn(true);
    const TModalCase cases[] = {
        { "NewCompetitionMenuItem", { "TNewCompetitionTemplateForm" } },
        { "SelectCompetitionMenuItem", { "TSelectCompetitionForm" } },
        { "EditCompetitionMenuItem", { "TNewCompetitionForm" } },
        { "BackupCompetitionMenuButton", { "QFileDialog" } },
        { "RestoreCompetitionMenuButton", { "QFileDialog" } },
        { "ImportDataMenuButton", { "TImportDataForm" } },
        { "ExportDataMenuButton", { "TExportDataForm" } },
        { "EditCustomFieldsMenuItem", { "TCustomFieldsForm" } },
        { "FeesMenuItem", { "TEditFeesForm" } },
        { "DownloadDataFromVeskoMenuItem", { "TImportCompetitionFromVeskoWizardForm" } },
        { "DownloadArchiveButton", { "TDownloadArchiveFromVeskoForm" } },
        { "UnsyncControlsMenuButton", { "TUnsyncControlsForm" } },
        { "VoidedLegsMenuButton", { "TVoidedLegsForm" } },
        { "SettingsMenuItem", { "TSettingsForm" } },
        { "PrintAllLabelsMenuButton", { "TPrintAllLabelsForm" } },
        { "BatchProcessCompetitorsMenuButton", { "TBatchProcessCompetitorsForm" } },
        { "AboutMenuItem", { "TSplashScreenForm" } },
    };
    for (const TModalCase& c : cases) {
        SCOPED_TRACE(c.Action);
        QAction* action = Action(c.Action);
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isEnabled());
        TModalAnswers answers;
        answers.Steps[QStringLiteral("TSelectLabelsForm")]
            = [](QDialog& aDialog) { static_cast<TSelectLabelsForm&>(aDialog).NewButton()->click(); };
        action->trigger();
        Settle();
        EXPECT_EQ(answers.Shown, c.Dialogs);
        EXPECT_TRUE(fForm->OpenChildFormKeys().isEmpty());
        EXPECT_TRUE(fForm->ChildArea()->subWindowList().isEmpty());
        EXPECT_NE(CompetitionData, nullptr); // a rejected dialog changes no competition
    }
    // Help opens its own window.
    Action("HelpMenuItem")->trigger();
    auto* help = fForm->findChild<QWidget*>(QStringLiteral("HelpForm"));
    ASSERT_NE(help, nullptr);
    EXPECT_STREQ(help->metaObject()->className(), "THelpForm");
    EXPECT_TRUE(help->isVisible());
    help->close();

    for (const QString& message : fMessages.Others)
        EXPECT_FALSE(IsPlaceholderMessage(message)) << message.toStdString();
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join('\n').toStdString();
}

TEST_F(MainWindowCommands, TheNeverShownEventorCommandOpensItsPrototypeWindow)
{
    StartOn(true);
    QAction* action = Action("DownloadDataFromEventorMenuItem");
    ASSERT_NE(action, nullptr);
    // In no menu a user sees, whatever was clicked on the background.
    EXPECT_FALSE(action->isVisible());
    for (QMenu* menu : fForm->findChildren<QMenu*>())
        for (QAction* item : menu->actions())
            EXPECT_FALSE(item == action && item->isVisible()) << menu->objectName().toStdString();

    TModalAnswers answers;
    bool seen = false;
    answers.Steps[QStringLiteral("TEventorIntegrationForm")] = [&](QDialog& aDialog) {
        seen = true;
        EXPECT_EQ(aDialog.windowTitle(), "Eventor integration");
        EXPECT_EQ(aDialog.parentWidget(), fForm.get());
        auto* button = aDialog.findChild<QPushButton*>();
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        EXPECT_EQ(button->text(), "Download");
        aDialog.close(); // by its frame
    };
    action->trigger();
    Settle();
    EXPECT_TRUE(seen);
    EXPECT_EQ(answers.Shown, QStringList { "TEventorIntegrationForm" });
    // Freed once closed.
    for (const QDialog* dialog : fForm->findChildren<QDialog*>())
        EXPECT_STRNE(dialog->metaObject()->className(), "TEventorIntegrationForm");
    EXPECT_TRUE(fForm->OpenChildFormKeys().isEmpty());
    for (const QString& message : fMessages.Others)
        EXPECT_FALSE(IsPlaceholderMessage(message)) << message.toStdString();
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join('\n').toStdString();
}

TEST_F(MainWindowCommands, TheNeverShownNewExportCommandStillOpensTheEditor)
{
    StartOn(true);
    QAction* action = Action("NewExportButton");
    ASSERT_NE(action, nullptr);
    // Not even the clicks that show the hidden tools show it.
    EXPECT_TRUE(Action("PrintAllLabelsMenuButton")->isVisible());
    EXPECT_FALSE(action->isVisible());
    for (QMenu* menu : fForm->findChildren<QMenu*>())
        for (QAction* item : menu->actions())
            EXPECT_FALSE(item == action && item->isVisible()) << menu->objectName().toStdString();

    // The export-definition editor: "New" in the selection of export definitions.
    TModalAnswers answers;
    answers.Steps[QStringLiteral("TSelectLabelsForm")]
        = [](QDialog& aDialog) { static_cast<TSelectLabelsForm&>(aDialog).NewButton()->click(); };
    action->trigger();
    Settle();
    EXPECT_EQ(answers.Shown, (QStringList { "TSelectLabelsForm", "TDataExportForm" }));
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join('\n').toStdString();
}

TEST_F(MainWindowCommands, EveryWindowClosesByItsOwnCloseAndByItsFrameAndKeepsItsPlace)
{
    StartOn(true);
    for (const TWindowCase& c : WindowCases) {
        SCOPED_TRACE(c.Action);
        QAction* action = Action(c.Action);
        ASSERT_NE(action, nullptr);
        TModalAnswers answers;
        AnswerDesignDialogsWithNew(answers);

        // Opened, placed and sized by the user, then closed by its own command where it has one.
        action->trigger();
        QPointer<QWidget> window = OpenedWindow(c.Key, c.ClassName, c.OwnWindow);
        ASSERT_NE(window, nullptr);
        QWidget* frame = ChildFrame(window);
        const QRect place(c.Key, 9 * c.Key, 1100 + c.Key, 640);
        frame->setGeometry(place);
        Settle();
        // A fresh window, where the last one was.
        const auto reopened = [&]() -> QPointer<QWidget> {
            action->trigger();
            QWidget* fresh = OpenedWindow(c.Key, c.ClassName, c.OwnWindow);
            if (fresh) {
                EXPECT_EQ(ChildFrame(fresh)->geometry(), place);
            }
            return fresh;
        };
        if (c.OwnClose) {
            ASSERT_TRUE(ClickOwnClose(*window, c.OwnClose));
            ExpectClosed(c.Key, window, "own close");
            window = reopened();
            ASSERT_NE(window, nullptr);
        }

        // Closed by its frame, as the frame's close button does.
        EXPECT_TRUE(CloseChildWindow(window));
        ExpectClosed(c.Key, window, "frame close");
        window = reopened();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(CloseChildWindow(window));
        ExpectClosed(c.Key, window, "frame close again");
    }
    for (const QString& message : fMessages.Others)
        EXPECT_FALSE(IsPlaceholderMessage(message)) << message.toStdString();
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join('\n').toStdString();
}

TEST_F(MainWindowCommands, WithoutACompetitionTheDisabledCommandsStayDisabled)
{
    StartOn(false);
    ExpectCommandsWithoutACompetition();
}

TEST_F(MainWindowCommands, CloseCompetitionDisablesWhatNeedsOne)
{
    StartOn(true);
    Action("CloseCompetitionMenuButton")->trigger();
    EXPECT_EQ(CompetitionData, nullptr);
    ExpectCommandsWithoutACompetition();
}

TEST_F(MainWindowCommands, ChipManagementEditsADoubleClickedCompetitorInTheCompetitorDialog)
{
    StartOn(true);
    Action("ChipManagementMenuButton")->trigger();
    auto* chips = qobject_cast<TChipManagementForm*>(fForm->ChildForm(ChildFormKey::ChipManagement));
    ASSERT_NE(chips, nullptr);
    TDataGrid& grid = *chips->CompetitorsGrid;
    QWidget* viewport = grid.View()->viewport();
    EXPECT_TRUE(VisibleInChildFrame(viewport));
    ASSERT_TRUE(grid.FocusRowByID(2));
    const int row = grid.FocusedRow();
    const QModelIndex lastName
        = grid.Groups().IndexOfSourceRow(row, grid.Rows().ColumnOfField(QStringLiteral("LastName")));
    grid.View()->scrollTo(lastName);
    const QRect cell = grid.View()->visualRect(lastName);
    ASSERT_TRUE(viewport->rect().contains(cell.center()));

    TModalAnswers answers;
    answers.Steps[QStringLiteral("TNewCompetitorForm")] = [](QDialog& aDialog) {
        auto& dialog = static_cast<TNewCompetitorForm&>(aDialog);
        EXPECT_EQ(dialog.LastNameDBEdit->text(), "Zupan");
        dialog.ChipNumberEdits[0]->setText(QStringLiteral("5099"));
        emit dialog.ChipNumberEdits[0]->editingFinished();
        QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
    };
    QTest::mouseClick(viewport, Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, cell.center());
    Settle();
    EXPECT_EQ(answers.Shown, QStringList { "TNewCompetitorForm" });
    EXPECT_EQ(fCompetition->Scalar("select ChipNumber1 from qrvCompetitor where ID=2"), Variant(5099));
    // The row is read again.
    const int again = grid.Rows().FindRow(QStringLiteral("ID"), Variant(2));
    EXPECT_EQ(grid.Rows().FieldValue(again, QStringLiteral("ChipNumber")), Variant(5099));
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join('\n').toStdString();
}
