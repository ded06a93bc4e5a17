// A language change reaches every open window: the windows opened through the main window's
// commands, with every part registered as the program registers it, read their texts anew when the
// language is switched from the Interface menu, without being opened again; a grid keeps its rows,
// focus, grouping and widths. The tabbed view has the button that lists every open window, and the
// main window's caption follows the active window's title.
#include "app/Registrations.h"
#include "entries/FeeOverview.h"
#include "online/ui/ResultsHttpServer.h"
#include "output/design/ui/DesignLabel.h"
#include "output/labels/ui/DefineLabelsPaperForm.h"
#include "output/lists/ui/ListsForm.h"
#include "output/pages/ui/SelectLabelsForm.h"
#include "shell/MainCommands.h"
#include "shell/ui/DataGrid.h"
#include "shell/ui/WindowListButton.h"
#include "support/ChildWindowSteps.h"
#include "support/MainFormFixture.h"
#include "support/ModalDialogs.h"
#include "support/QuestionAnswerer.h"
#include "timing/ui/ChipManagementForm.h"
#include "timing/ui/EditFinishTimes.h"

#include <QAbstractItemView>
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
#include <stdexcept>

namespace {

// Swedish texts for a caption and one more text of each window, in the scopes the windows read.
// The main scope's STR_CAPTION is the export editor's: each designer names itself in its own scope.
const QByteArray SwedishFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<translations version="1">
  <scope name="">
    <text key="STR_EDIT_FINISH_TIMES"><lang id="7">Måltider</lang></text>
    <text key="STR_CHIP_MANAGEMENT"><lang id="7">Brickhantering</lang></text>
    <text key="STR_CAPTION"><lang id="7">Exportera data</lang></text>
    <text key="STR_FIRST_NAME"><lang id="7">Förnamn</lang></text>
    <text key="STR_COMPETITORS_AND_CHIPS"><lang id="7">Tävlande &amp;&amp; brickor</lang></text>
    <text key="STR_ZOOM_IN"><lang id="7">Zooma in</lang></text>
    <text key="EDIT_COUNTRIES_COLUMN_COUNTRY_NAME"><lang id="7">Land</lang></text>
    <text key="EDIT_CLUBS_COLUMN_CLUB_NAME"><lang id="7">Klubbnamn</lang></text>
    <text key="EDIT_CATEGORIES_COLUMN_NAME"><lang id="7">Klass</lang></text>
    <text key="EDIT_COMPETITORS_COLUMN_FIRSTNAME"><lang id="7">Förnamn</lang></text>
    <text key="STR_HELP_CAPTION"><lang id="7">Quorva hjälp</lang></text>
  </scope>
  <scope name="TDesignLabelForm">
    <text key="STR_CAPTION"><lang id="7">Etikettdesign</lang></text>
  </scope>
  <scope name="TDesignUserDefinedReportForm">
    <text key="STR_CAPTION"><lang id="7">Rapportdesign</lang></text>
  </scope>
  <scope name="TEditCountriesForm">
    <text key="EditCountriesForm.Caption"><lang id="7">Länder</lang></text>
  </scope>
  <scope name="TEditClubsForm">
    <text key="EditClubsForm.Caption"><lang id="7">Klubbar</lang></text>
  </scope>
  <scope name="TEditClassesForm">
    <text key="EditClassesForm.Caption"><lang id="7">Klasser och banor</lang></text>
  </scope>
  <scope name="TEditCompetitorsForm">
    <text key="EditCompetitorsForm.Caption"><lang id="7">Tävlande</lang></text>
  </scope>
  <scope name="TEditStartNumbersForm">
    <text key="EditStartNumbersForm.Caption"><lang id="7">Startnummer</lang></text>
    <text key="FirstNameColumn.Caption"><lang id="7">Förnamn</lang></text>
  </scope>
  <scope name="TEditStartTimesForm">
    <text key="Caption"><lang id="7">Starttider</lang></text>
    <text key="FixedBandColumn"><lang id="7">Starttid</lang></text>
  </scope>
  <scope name="TStartListDrawForm">
    <text key="StartListDrawForm.Caption"><lang id="7">Lottning</lang></text>
    <text key="NameColumn.Caption"><lang id="7">Namn</lang></text>
  </scope>
  <scope name="TFeeOverviewForm">
    <text key="FeeOverviewForm.Caption"><lang id="7">Avgiftsöversikt</lang></text>
    <text key="StartFeeColumn.Caption"><lang id="7">Startavgift</lang></text>
    <text key="NoClub"><lang id="7">(ingen klubb)</lang></text>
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
    // ColumnOfField gives a negative index when no column is bound to the field; the empty result
    // then fails the caller's comparison with a readable value instead of reaching Column() with a
    // bad index.
    const int column = aGrid.Rows().ColumnOfField(QString::fromLatin1(aField));
    return column < 0 ? QString() : aGrid.Rows().Column(column).Caption;
}

// The window's caption and the title of the column bound to aField in its grid named aGrid.
std::function<QStringList(QWidget&)> CaptionAndColumn(const char* aGrid, const char* aField)
{
    // The captured char pointers are the string literals written in the case table below, which
    // last for the whole run, so the lambda stored in that static table can be called at any time.
    return [aGrid, aField](QWidget& aWindow) {
        // findChild searches every descendant by object name. A missing grid yields a text such as
        // "(no CountriesGrid)", so the failure message names what was not found.
        const auto* grid = aWindow.findChild<TDataGrid*>(QString::fromLatin1(aGrid));
        return QStringList { aWindow.windowTitle(),
            grid ? ColumnTitle(*grid, aField) : QStringLiteral("(no %1)").arg(QString::fromLatin1(aGrid)) };
    };
}

// Gives the text of the window's action with object name aName, or "(no aName)" when there is
// none. Both designers use it to read their zoom action.
QString ActionText(const QWidget& aWindow, const char* aName)
{
    const auto* action = aWindow.findChild<QAction*>(QString::fromLatin1(aName));
    return action ? action->text() : QStringLiteral("(no %1)").arg(QString::fromLatin1(aName));
}

// The help is a window of its own, not one of the main window's child windows.
constexpr int HelpWindow = -1;

// One row per window: the command that opens it, where to find it once open, how to read its
// texts, and what those texts must be. English and Swedish must list as many texts, in the same
// order, as Texts returns.
struct TLanguageCase
{
    const char* Action;
    int Key; // the child window's key, or HelpWindow
    // The window's caption and its other texts under test, in reading order.
    std::function<QStringList(QWidget&)> Texts;
    QStringList English;
    QStringList Swedish;
};

// The order is relied on: the tabbed test picks entries by index, 0 for the lists, 2 for chip
// management and 3 for the results server. CaseOf returns the first entry with a matching key.
const TLanguageCase LanguageCases[] = {
    { "ReportsMenuItem", ChildFormKey::Lists,
        [](QWidget& aWindow) {
            auto& lists = static_cast<TListsForm&>(aWindow);
            // The "(2/2)" counts match the two clubs the fixture inserts. These texts are read
            // only after the test has put the start list by clubs on show.
            return QStringList { lists.windowTitle(), lists.SelectionDock->windowTitle(),
                lists.SelectionStatus->text() };
        },
        { "Reports", "Clubs (2/2)", "Selection: Clubs (2/2)" },
        { "Listor", "Klubbar (2/2)", "Urval: Klubbar (2/2)" } },
    { "EditFinishTimesMenuItem", ChildFormKey::EditFinishTimes,
        [](QWidget& aWindow) {
            auto& desk = static_cast<TEditFinishTimesForm&>(aWindow);
            // RunnersGrid is dereferenced directly, so this reader assumes the form always has
            // that grid.
            return QStringList { desk.windowTitle(), ColumnTitle(*desk.RunnersGrid, "FirstName") };
        },
        { "Edit finish times", "First name" }, { "Måltider", "Förnamn" } },
    { "ChipManagementMenuButton", ChildFormKey::ChipManagement,
        [](QWidget& aWindow) {
            auto& chips = static_cast<TChipManagementForm&>(aWindow);
            // The expected dock title has a single "&", while the translation file holds a doubled
            // one (escaped as "&amp;&amp;"). The window must therefore turn the pair into one
            // character before it shows the title.
            return QStringList { chips.windowTitle(),
                chips.findChild<QDockWidget*>(QStringLiteral("CompetitorsDock"))->windowTitle(),
                ColumnTitle(*chips.CompetitorsGrid, "FirstName") };
        },
        { "Chip management", "Competitors & chips", "First name" },
        { "Brickhantering", "Tävlande & brickor", "Förnamn" } },
    { "ResultsServerMenuButton", ChildFormKey::ResultsHttpServer,
        [](QWidget& aWindow) {
            // The button text is read through the form's own member rather than a search by name.
            return QStringList { aWindow.windowTitle(),
                static_cast<TResultsHttpServerForm&>(aWindow).StartServerButton->text() };
        },
        { "Results HTTP server", "Start server" }, { "Resultatserver", "Starta servern" } },
    { "LabelsMenuItem", ChildFormKey::DesignLabel,
        [](QWidget& aWindow) {
            return QStringList { aWindow.windowTitle(), ActionText(aWindow, "ZoomInButton") };
        },
        { "Design label", "Zoom in" }, { "Etikettdesign", "Zooma in" } },
    { "CustomReportsMenuItem", ChildFormKey::DesignUserDefinedReport,
        [](QWidget& aWindow) {
            return QStringList { aWindow.windowTitle(), ActionText(aWindow, "ZoomInButton") };
        },
        { "Design report", "Zoom in" }, { "Rapportdesign", "Zooma in" } },
    { "EditCountriesMenuItem", ChildFormKey::EditCountries, CaptionAndColumn("CountriesGrid", "LONGNAME"),
        { "Countries", "Country name" }, { "Länder", "Land" } },
    { "EditClubsMenuItem", ChildFormKey::EditClubs, CaptionAndColumn("ClubsGrid", "LONGNAME"),
        { "Clubs", "Club name" }, { "Klubbar", "Klubbnamn" } },
    { "EditClassesAndCoursesMenuItem", ChildFormKey::EditClasses,
        CaptionAndColumn("ClassesGrid", "CATEGORYNAME"), { "Edit classes and courses", "Class" },
        { "Klasser och banor", "Klass" } },
    { "EditCompetitorsMenuItem", ChildFormKey::EditCompetitors,
        CaptionAndColumn("CompetitorsGrid", "FIRSTNAME"), { "Edit competitors", "First name" },
        { "Tävlande", "Förnamn" } },
    { "EditStartNumbersMenuItem", ChildFormKey::EditStartNumbers,
        CaptionAndColumn("RunnersGrid", "FirstName"), { "Edit start numbers", "First name" },
        { "Startnummer", "Förnamn" } },
    { "EditStartTimesOrganizationMenuItem", ChildFormKey::EditStartTimes,
        [](QWidget& aWindow) {
            // This grid is reached as a plain item view, and its title is read from the model's
            // header for column 0. The Swedish text comes from the FixedBandColumn key in this
            // window's scope.
            const auto* grid
                = aWindow.findChild<QAbstractItemView*>(QStringLiteral("TimesOrganizationGridView"));
            return QStringList { aWindow.windowTitle(),
                grid ? grid->model()->headerData(0, Qt::Horizontal).toString()
                     : QStringLiteral("(no grid)") };
        },
        { "Start times", "Start time" }, { "Starttider", "Starttid" } },
    { "DrawStartTimesMenuItem", ChildFormKey::StartListDraw, CaptionAndColumn("GridView2", "Name"),
        { "Draw start list", "Name" }, { "Lottning", "Namn" } },
    { "FeesOverviewMenuItem", ChildFormKey::FeeOverview, CaptionAndColumn("GridView", "StartFee"),
        { "Fee overview", "Start fee" }, { "Avgiftsöversikt", "Startavgift" } },
    { "HelpMenuItem", HelpWindow, [](QWidget& aWindow) { return QStringList { aWindow.windowTitle() }; },
        { "Quorva Help" }, { "Quorva hjälp" } },
};

// The case of the window registered under aKey.
const TLanguageCase& CaseOf(int aKey)
{
    // Linear search over the table; the first case whose Key matches aKey wins.
    for (const TLanguageCase& c : LanguageCases)
        if (c.Key == aKey)
            return c;
    // Thrown for any key that has no entry in the table. Google Test reports this as an uncaught
    // exception in the calling test.
    throw std::logic_error("no language case of that window");
}

// What a grid shows, row by row: a group row's text, a data row's cells joined by "|".
QStringList Shown(const TDataGrid& aGrid)
{
    // Rows of any kind other than Group or Data are left out, so only group texts and cell texts
    // take part in comparisons.
    QStringList rows;
    for (const TGridExportRow& row : aGrid.ExportTable().Rows) {
        if (row.Kind == TGridExportRow::TKind::Group) {
            rows.append(row.GroupText);
        } else if (row.Kind == TGridExportRow::TKind::Data) {
            QStringList cells;
            for (const TGridExportCell& cell : row.Cells)
                cells.append(cell.Text);
            // A data row becomes one string, so a change in any cell of that row shows up as a
            // difference in that row.
            rows.append(cells.join(QLatin1Char('|')));
        }
    }
    return rows;
}

// Each test starts its own main window through the fixture, and fCompetition holds the database it
// works on.
class LanguageChange : public MainFormFixture
{
protected:
    // A competition with fees handled, two clubs, a class and two competitors; the main window
    // started on it with every part registered, its hidden tools shown as six clicks show them.
    void StartOnCompetition(bool aTabbed)
    {
        // The translation file is written into the data folder before the main window starts. The
        // Swedish texts are then in place by the time a test switches language.
        QFile file(DataFolder() + QStringLiteral("/Translations.sil"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(SwedishFile);
        file.close();
        // The competition is created before any settings are written, because the tabbed branch
        // needs its file name.
        fCompetition = MakeLastCompetition(QStringLiteral("Spring Cup"), 1, 1);
        // Both competitors run in class H21, one per club, with start numbers 101 and 102. Other
        // tests add rows of their own after this.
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
        // Only the tabbed start writes settings. It names this competition as the last one and
        // switches the interface to tabs, so the main window comes up that way. The other start
        // keeps the default settings.
        if (aTabbed) {
            const QString fileName = fCompetition->FileName();
            WriteSettings([&](TSettings& aSettings) {
                aSettings.LastCompetitionFileName = fileName;
                aSettings.TabbedInterface = true;
            });
        }
        // Every part is registered into the setup before Start consumes it, as the program itself
        // does.
        TMainFormSetup setup;
        RegisterEveryPart(setup);
        Start(std::move(setup));
        // The size gives the tab bar enough width to sit beside the window list button.
        fForm->resize(1280, 900);
        // The clicks go to the viewport of the child area, which is empty at this point, so no
        // child window receives them.
        for (int click = 0; click < 6; ++click)
            QTest::mouseClick(fForm->ChildArea()->viewport(), Qt::LeftButton);
    }

    // Opens the window of aCase through its command; the designers through their selection
    // dialogs' "New" (and for labels the paper's OK).
    QWidget* Open(const TLanguageCase& aCase)
    {
        // The handlers are registered before the command is triggered below, because the selection
        // dialog and the paper dialog both come up while that call runs.
        if (aCase.Key == ChildFormKey::DesignLabel) {
            // The paper dialog comes up while "New" is being clicked.
            WhenShown<TDefineLabelsPaperForm>([](TDefineLabelsPaperForm& aPaper) { aPaper.accept(); });
            WhenShown<TSelectLabelsForm>([](TSelectLabelsForm& aSelect) { aSelect.NewButton()->click(); });
        }
        if (aCase.Key == ChildFormKey::DesignUserDefinedReport) {
            // Reports ask for the kind of report from a menu.
            WhenShown<TSelectLabelsForm>([](TSelectLabelsForm& aSelect) {
                // Clicking "New" opens the menu of report kinds. The first kind is then chosen,
                // and the menu is closed so it does not stay open over the designer.
                aSelect.NewButton()->click();
                aSelect.NewReportMenu()->actions().first()->trigger();
                aSelect.NewReportMenu()->close();
            });
        }
        // Commands are found by the action's object name, as written in the case table.
        Action(aCase.Action)->trigger();
        // Posted deferred deletions are delivered first and the remaining events after them, so
        // the lookup below sees the windows as they stand once the command has settled.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        // The help is looked up among the main window's descendants by object name. Every other
        // window is looked up by its registration key.
        QWidget* window = aCase.Key == HelpWindow ? fForm->findChild<QWidget*>(QStringLiteral("HelpForm"))
                                                  : fForm->ChildForm(aCase.Key);
        // This uses EXPECT rather than ASSERT because Google Test's ASSERT macros can only be used
        // in functions that return void. The caller asserts on the returned pointer instead.
        EXPECT_NE(window, nullptr) << aCase.Action;
        return window;
    }

    // Owns the temporary competition database for the whole of one test.
    std::unique_ptr<TempCompetitionDatabase> fCompetition;
};

} // namespace

TEST_F(LanguageChange, EveryOpenWindowReadsItsTextsAnew)
{
    StartOnCompetition(false);
    // QPointer turns a window destroyed by the language change into a null pointer instead of a
    // dangling one. expectTexts checks for this before reading the window.
    std::vector<std::pair<const TLanguageCase*, QPointer<QWidget>>> windows;
    for (const TLanguageCase& c : LanguageCases) {
        QWidget* window = Open(c);
        ASSERT_NE(window, nullptr) << c.Action;
        windows.emplace_back(&c, window);
    }
    // The lists window shows a list grouped by club, so its selection panel tells the clubs.
    auto* lists = static_cast<TListsForm*>(fForm->ChildForm(ChildFormKey::Lists));
    // Showing the start list by clubs makes the selection panel report club counts, which are the
    // texts the lists case expects.
    lists->ListActions.at(rtStartListByClubs)->trigger();

    const auto expectTexts = [&](bool aSwedish) {
        for (const auto& [c, window] : windows) {
            SCOPED_TRACE(c->Action);
            ASSERT_FALSE(window.isNull());
            EXPECT_EQ(c->Texts(*window), aSwedish ? c->Swedish : c->English);
        }
    };
    // The English texts are checked first, so a later Swedish match cannot come from a window that
    // showed Swedish from the start.
    expectTexts(false);
    // In every grid with rows the user stands on the last row; it stays focused.
    std::vector<std::pair<QPointer<TDataGrid>, int>> focused;
    // Only grids with more than one row count: in a one-row grid the last row is also the first,
    // so a focus reset to the top would go unnoticed. FocusRow returning false skips grids that
    // refuse the focus.
    for (const auto& [c, window] : windows)
        for (TDataGrid* grid : window->findChildren<TDataGrid*>())
            if (grid->Rows().RowCount() > 1 && grid->FocusRow(grid->Rows().RowCount() - 1))
                focused.emplace_back(grid, grid->FocusedRow());
    // At least five grids must qualify, so the focus check below cannot pass with nothing in it.
    ASSERT_GE(focused.size(), 5u);
    Action("SwedishLanguageMenuItem")->trigger();
    expectTexts(true);
    // Every recorded grid must still exist and keep the same focused row after the switch.
    for (const auto& [grid, row] : focused) {
        ASSERT_FALSE(grid.isNull());
        EXPECT_EQ(grid->FocusedRow(), row) << grid->objectName().toStdString();
    }
    // The list on show stays: the panel still counts the clubs ticked.
    EXPECT_EQ(lists->SelectedReportType(), rtStartListByClubs);
    // Switching back proves the windows read their texts again on every change, not just the first
    // one.
    Action("EnglishLanguageMenuItem")->trigger();
    expectTexts(false);
    // Any error the program reported during the test fails it, and the joined messages are
    // printed.
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join('\n').toStdString();
}

TEST_F(LanguageChange, TheTabbedViewListsEveryWindowAndActivatesTheOneChosen)
{
    StartOnCompetition(true);
    QMdiArea* area = fForm->ChildArea();
    ASSERT_EQ(area->viewMode(), QMdiArea::TabbedView);
    TWindowListButton* button = fForm->WindowListButton();
    ASSERT_NE(button, nullptr);
    // Entries 0 and 3 are the lists and the results server. The server, opened last, becomes the
    // active window.
    QWidget* lists = Open(LanguageCases[0]);
    QWidget* server = Open(LanguageCases[3]);
    ASSERT_TRUE(lists && server);

    // Beside the tabs, over none of them.
    auto* tabs = area->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_TRUE(button->isVisible());
    // The button must not overlap the tabs. Its right edge is the area's last pixel column, width
    // - 1, because QRect::right() is left + width - 1.
    EXPECT_LE(tabs->geometry().right(), button->geometry().left());
    EXPECT_EQ(button->geometry().right(), area->width() - 1);
    EXPECT_EQ(button->geometry().top(), tabs->geometry().top());

    // Each menu entry is the window's title, with " *" added when the entry is checked, which
    // marks the active window.
    const auto items = [&] {
        QStringList texts;
        for (const QAction* item : button->WindowsMenu()->actions())
            texts.append(item->text() + (item->isChecked() ? QStringLiteral(" *") : QString()));
        return texts;
    };
    EXPECT_EQ(items(), QStringList({ "Reports", "Results HTTP server *" }));
    // Choosing the first entry must activate the lists window and move the check mark onto it.
    button->WindowsMenu()->actions().first()->trigger();
    ASSERT_NE(area->activeSubWindow(), nullptr);
    EXPECT_EQ(area->activeSubWindow()->widget(), lists);
    EXPECT_EQ(items(), QStringList({ "Reports *", "Results HTTP server" }));
    // The main caption is the active window's title followed by " - " and the rest of the main
    // caption.
    EXPECT_TRUE(fForm->windowTitle().startsWith("Reports - "));

    // The button's hint and the windows' captions in the menu follow the language.
    EXPECT_EQ(button->toolTip(), "All windows");
    Action("SwedishLanguageMenuItem")->trigger();
    EXPECT_EQ(button->toolTip(), "Alla fönster");
    // After the switch, the menu entries show the translated captions, and the check stays on the
    // lists window.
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

TEST_F(LanguageChange, TheFeeOverviewKeepsItsRowsFocusGroupingAndWidths)
{
    StartOnCompetition(false);
    // This competitor has no club, so the fee overview gets a "(no club)" group, which is the grid
    // text that changes with the language.
    fCompetition->Exec(
        "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID) values (3, 'Ida', 'Kos', 1)");
    QWidget* window = Open(CaseOf(ChildFormKey::FeeOverview));
    ASSERT_NE(window, nullptr);
    auto* grid = window->findChild<TDataGrid*>(QStringLiteral("GridView"));
    ASSERT_NE(grid, nullptr);
    // The width and focus are set before the switch, so the checks after it show whether they
    // survived.
    grid->SetColumnWidth(FeeOverviewColumn::StartFee, 140);
    ASSERT_TRUE(grid->FocusRowByID(2));
    const QStringList english = Shown(*grid);
    // filter matches substrings, so exactly one shown row may mention "(no club)".
    ASSERT_EQ(english.filter("(no club)").size(), 1) << english.join('\n').toStdString();

    Action("SwedishLanguageMenuItem")->trigger();
    // The expected Swedish view is the English one with only the group text replaced. The
    // inequality check makes sure that replacement really changed something.
    QStringList swedish = english;
    swedish.replaceInStrings("(no club)", "(ingen klubb)");
    EXPECT_EQ(Shown(*grid), swedish);
    EXPECT_NE(swedish, english);
    // The grid must still be grouped by ClubID alone after the switch.
    EXPECT_EQ(grid->Groups().GroupColumns(), std::vector<int> { FeeOverviewColumn::ClubID });
    EXPECT_EQ(grid->ColumnWidth(FeeOverviewColumn::StartFee), 140);
    ASSERT_GE(grid->FocusedRow(), 0);
    // Focus is checked by the record's ID, so this compares the same competitor, ID 2, not just
    // the same row position.
    EXPECT_EQ(grid->Rows().FieldValue(grid->FocusedRow(), "ID"), Variant(2));
    EXPECT_EQ(ColumnTitle(*grid, "StartFee"), "Startavgift");
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join('\n').toStdString();
}

TEST_F(LanguageChange, TheTabbedViewsCaptionFollowsTheActiveWindowsTitle)
{
    StartOnCompetition(true);
    // The caption taken here, before any child window opens, is the program part that each later
    // caption must end with.
    const QString program = fForm->windowTitle();
    auto* designer = static_cast<TDesignLabelForm*>(Open(CaseOf(ChildFormKey::DesignLabel)));
    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(fForm->windowTitle(), "Design label - " + program);

    // A name given to the design shows at once.
    TQuestionAnswerer answers;
    // The answerer supplies "Bibs" to the first input prompt and "Copy" to the next. Each SaveAs
    // call below consumes one of them.
    answers.Inputs = { QStringLiteral("Bibs"), QStringLiteral("Copy") };
    ASSERT_TRUE(designer->SaveAs());
    // The design's name joins the designer's title, and because the designer is active the main
    // caption follows at once.
    EXPECT_EQ(fForm->windowTitle(), "Design label - Bibs - " + program);

    // The title of a window no longer active is not followed.
    ASSERT_NE(Open(CaseOf(ChildFormKey::ResultsHttpServer)), nullptr);
    EXPECT_EQ(fForm->windowTitle(), "Results HTTP server - " + program);
    // The second SaveAs renames the designer while the server is active, so the main caption must
    // keep the server's title.
    ASSERT_TRUE(designer->SaveAs());
    EXPECT_EQ(designer->windowTitle(), "Design label - Copy");
    EXPECT_EQ(fForm->windowTitle(), "Results HTTP server - " + program);
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join('\n').toStdString();
}
