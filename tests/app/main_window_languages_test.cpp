// A language change reaches every open window: the windows opened through the main window's
// commands, with every part registered as the program registers it, read their texts anew when the
// language is switched from the Interface menu, without being opened again. The tabbed view has
// the button that lists every open window.
#include "app/Registrations.h"
#include "online/ui/ResultsHttpServer.h"
#include "output/labels/ui/DefineLabelsPaperForm.h"
#include "output/lists/ui/ListsForm.h"
#include "output/pages/ui/SelectLabelsForm.h"
#include "shell/MainCommands.h"
#include "shell/ui/DataGrid.h"
#include "shell/ui/WindowListButton.h"
#include "support/ChildWindowSteps.h"
#include "support/MainFormFixture.h"
#include "support/ModalDialogs.h"
#include "timing/ui/ChipManagementForm.h"
#include "timing/ui/EditFinishTimes.h"

#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <functional>

namespace {

// Swedish texts for a caption and one more text of each window, in the scopes the windows read.
const QByteArray SwedishFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<translations version="1">
  <scope name="">
    <text key="STR_EDIT_FINISH_TIMES"><lang id="7">Måltider</lang></text>
    <text key="STR_CHIP_MANAGEMENT"><lang id="7">Brickhantering</lang></text>
    <text key="STR_CAPTION"><lang id="7">Formgivning</lang></text>
    <text key="STR_FIRST_NAME"><lang id="7">Förnamn</lang></text>
    <text key="STR_COMPETITORS_AND_CHIPS"><lang id="7">Tävlande &amp;&amp; brickor</lang></text>
    <text key="STR_ZOOM_IN"><lang id="7">Zooma in</lang></text>
  </scope>
  <scope name="TListsForm">
    <text key="STR_REPORTS"><lang id="7">Listor</lang></text>
    <text key="STR_NO_SELECTION_CLUBS"><lang id="7">Klubbar</lang></text>
    <text key="STR_NO_SELECTION"><lang id="7">Urval</lang></text>
  </scope>
  <scope name="TResultsHttpServerForm">
    <text key="Caption"><lang id="7">Resultatserver</lang></text>
    <text key="StartServerButton"><lang id="7">Starta servern</lang></text>
  </scope>
  <scope name="TMainForm">
    <text key="WindowListButton.Hint"><lang id="7">Alla fönster</lang></text>
  </scope>
</translations>
)";

// The title of a grid's column bound to aField.
QString ColumnTitle(const TDataGrid& aGrid, const char* aField)
{
    const int column = aGrid.Rows().ColumnOfField(QString::fromLatin1(aField));
    return column < 0 ? QString() : aGrid.Rows().Column(column).Caption;
}

QString ActionText(const QWidget& aWindow, const char* aName)
{
    const auto* action = aWindow.findChild<QAction*>(QString::fromLatin1(aName));
    return action ? action->text() : QStringLiteral("(no %1)").arg(QString::fromLatin1(aName));
}

struct TLanguageCase
{
    const char* Action;
    int Key;
    // The window's caption and its other texts under test, in reading order.
    std::function<QStringList(QWidget&)> Texts;
    QStringList English;
    QStringList Swedish;
};

const TLanguageCase LanguageCases[] = {
    { "ReportsMenuItem", ChildFormKey::Lists,
        [](QWidget& aWindow) {
            auto& lists = static_cast<TListsForm&>(aWindow);
            return QStringList { lists.windowTitle(), lists.SelectionDock->windowTitle(),
                lists.SelectionStatus->text() };
        },
        { "Reports", "Clubs (2/2)", "Selection: Clubs (2/2)" },
        { "Listor", "Klubbar (2/2)", "Urval: Klubbar (2/2)" } },
    { "EditFinishTimesMenuItem", ChildFormKey::EditFinishTimes,
        [](QWidget& aWindow) {
            auto& desk = static_cast<TEditFinishTimesForm&>(aWindow);
            return QStringList { desk.windowTitle(), ColumnTitle(*desk.RunnersGrid, "FirstName") };
        },
        { "Edit finish times", "First name" }, { "Måltider", "Förnamn" } },
    { "ChipManagementMenuButton", ChildFormKey::ChipManagement,
        [](QWidget& aWindow) {
            auto& chips = static_cast<TChipManagementForm&>(aWindow);
            return QStringList { chips.windowTitle(),
                chips.findChild<QDockWidget*>(QStringLiteral("CompetitorsDock"))->windowTitle(),
                ColumnTitle(*chips.CompetitorsGrid, "FirstName") };
        },
        { "Chip management", "Competitors & chips", "First name" },
        { "Brickhantering", "Tävlande & brickor", "Förnamn" } },
    { "ResultsServerMenuButton", ChildFormKey::ResultsHttpServer,
        [](QWidget& aWindow) {
            return QStringList { aWindow.windowTitle(),
                static_cast<TResultsHttpServerForm&>(aWindow).StartServerButton->text() };
        },
        { "Results HTTP server", "Start server" }, { "Resultatserver", "Starta servern" } },
    { "LabelsMenuItem", ChildFormKey::DesignLabel,
        [](QWidget& aWindow) {
            return QStringList { aWindow.windowTitle(), ActionText(aWindow, "ZoomInButton") };
        },
        { "Design label", "Zoom in" }, { "Formgivning", "Zooma in" } },
    { "CustomReportsMenuItem", ChildFormKey::DesignUserDefinedReport,
        [](QWidget& aWindow) {
            return QStringList { aWindow.windowTitle(), ActionText(aWindow, "ZoomInButton") };
        },
        { "Design report", "Zoom in" }, { "Formgivning", "Zooma in" } },
};

class LanguageChange : public MainFormFixture
{
protected:
    // A competition with two clubs, a class and two competitors; the main window started on it
    // with every part registered, its hidden tools shown as six clicks show them.
    void StartOnCompetition(bool aTabbed)
    {
        QFile file(DataFolder() + QStringLiteral("/Translations.sil"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(SwedishFile);
        file.close();
        fCompetition = MakeLastCompetition(QStringLiteral("Spring Cup"), 1, 0);
        for (const char* sql : {
                 "insert into qrvClub (ID, LongName, ShortName) values (1, 'OK Azimut', 'AZI')",
                 "insert into qrvClub (ID, LongName, ShortName) values (2, 'OK Trim', 'TRI')",
                 "insert into qrvCategory (ID, CategoryName) values (1, 'H21')",
                 "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, StartNumber) "
                 "values (1, 'Ana', 'Novak', 1, 1, 101)",
                 "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, StartNumber) "
                 "values (2, 'Eva', 'Zupan', 2, 1, 102)",
             })
            fCompetition->Exec(QString::fromLatin1(sql));
        if (aTabbed) {
            const QString fileName = fCompetition->FileName();
            WriteSettings([&](TSettings& aSettings) {
                aSettings.LastCompetitionFileName = fileName;
                aSettings.TabbedInterface = true;
            });
        }
        TMainFormSetup setup;
        RegisterEveryPart(setup);
        Start(std::move(setup));
        fForm->resize(1280, 900);
        for (int click = 0; click < 6; ++click)
            QTest::mouseClick(fForm->ChildArea()->viewport(), Qt::LeftButton);
    }

    // Opens the window of aCase through its command; the designers through their selection
    // dialogs' "New" (and for labels the paper's OK).
    QWidget* Open(const TLanguageCase& aCase)
    {
        if (aCase.Key == ChildFormKey::DesignLabel) {
            // The paper dialog comes up while "New" is being clicked.
            WhenShown<TDefineLabelsPaperForm>([](TDefineLabelsPaperForm& aPaper) { aPaper.accept(); });
            WhenShown<TSelectLabelsForm>([](TSelectLabelsForm& aSelect) { aSelect.NewButton()->click(); });
        }
        if (aCase.Key == ChildFormKey::DesignUserDefinedReport) {
            // Reports ask for the kind of report from a menu.
            WhenShown<TSelectLabelsForm>([](TSelectLabelsForm& aSelect) {
                aSelect.NewButton()->click();
                aSelect.NewReportMenu()->actions().first()->trigger();
                aSelect.NewReportMenu()->close();
            });
        }
        Action(aCase.Action)->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        QWidget* window = fForm->ChildForm(aCase.Key);
        EXPECT_NE(window, nullptr) << aCase.Action;
        return window;
    }

    std::unique_ptr<TempCompetitionDatabase> fCompetition;
};

} // namespace

TEST_F(LanguageChange, EveryOpenWindowReadsItsTextsAnew)
{
    StartOnCompetition(false);
    std::vector<std::pair<const TLanguageCase*, QPointer<QWidget>>> windows;
    for (const TLanguageCase& c : LanguageCases) {
        QWidget* window = Open(c);
        ASSERT_NE(window, nullptr) << c.Action;
        windows.emplace_back(&c, window);
    }
    // The lists window shows a list grouped by club, so its selection panel tells the clubs.
    auto* lists = static_cast<TListsForm*>(fForm->ChildForm(ChildFormKey::Lists));
    lists->ListActions.at(rtStartListByClubs)->trigger();

    const auto expectTexts = [&](bool aSwedish) {
        for (const auto& [c, window] : windows) {
            SCOPED_TRACE(c->Action);
            ASSERT_FALSE(window.isNull());
            EXPECT_EQ(c->Texts(*window), aSwedish ? c->Swedish : c->English);
        }
    };
    expectTexts(false);
    Action("SwedishLanguageMenuItem")->trigger();
    expectTexts(true);
    // The list on show stays: the panel still counts the clubs ticked.
    EXPECT_EQ(lists->SelectedReportType(), rtStartListByClubs);
    Action("EnglishLanguageMenuItem")->trigger();
    expectTexts(false);
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join('\n').toStdString();
}

TEST_F(LanguageChange, TheTabbedViewListsEveryWindowAndActivatesTheOneChosen)
{
    StartOnCompetition(true);
    QMdiArea* area = fForm->ChildArea();
    ASSERT_EQ(area->viewMode(), QMdiArea::TabbedView);
    TWindowListButton* button = fForm->WindowListButton();
    ASSERT_NE(button, nullptr);
    QWidget* lists = Open(LanguageCases[0]);
    QWidget* server = Open(LanguageCases[3]);
    ASSERT_TRUE(lists && server);

    // Beside the tabs, over none of them.
    auto* tabs = area->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_TRUE(button->isVisible());
    EXPECT_LE(tabs->geometry().right(), button->geometry().left());
    EXPECT_EQ(button->geometry().right(), area->width() - 1);
    EXPECT_EQ(button->geometry().top(), tabs->geometry().top());

    const auto items = [&] {
        QStringList texts;
        for (const QAction* item : button->WindowsMenu()->actions())
            texts.append(item->text() + (item->isChecked() ? QStringLiteral(" *") : QString()));
        return texts;
    };
    EXPECT_EQ(items(), QStringList({ "Reports", "Results HTTP server *" }));
    button->WindowsMenu()->actions().first()->trigger();
    ASSERT_NE(area->activeSubWindow(), nullptr);
    EXPECT_EQ(area->activeSubWindow()->widget(), lists);
    EXPECT_EQ(items(), QStringList({ "Reports *", "Results HTTP server" }));
    EXPECT_TRUE(fForm->windowTitle().startsWith("Reports - "));

    // The button's hint and the windows' captions in the menu follow the language.
    EXPECT_EQ(button->toolTip(), "All windows");
    Action("SwedishLanguageMenuItem")->trigger();
    EXPECT_EQ(button->toolTip(), "Alla fönster");
    EXPECT_EQ(items(), QStringList({ "Listor *", "Resultatserver" }));
    EXPECT_TRUE(fForm->windowTitle().startsWith("Listor - "));

    // A window more: the tabs make room again.
    Open(LanguageCases[2]);
    EXPECT_EQ(tabs->count(), 3);
    EXPECT_LE(tabs->geometry().right(), button->geometry().left());
    EXPECT_EQ(items().size(), 3);

    // Windows as windows: no tabs, no button.
    Action("TabbedInterfaceMenuItem")->trigger();
    EXPECT_FALSE(button->isVisible());
    Action("TabbedInterfaceMenuItem")->trigger();
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join('\n').toStdString();
}
