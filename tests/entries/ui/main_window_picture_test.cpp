// The main window as a newcomer first meets it: a competition open and its competitors listed in the
// competitors window, drawn offscreen. With QUORVA_MAIN_WINDOW_PICTURE naming a file, the picture is
// written there as PNG (the README's docs/main-window.png is made so).
#include "entries/ui/CompetitorsWindows.h"
#include "entries/ui/EditCompetitors.h"
#include "entries/ui/EntriesWindows.h"
#include "shell/MainCommands.h"
#include "shell/ViewsUnit.h"
#include "shell/ui/DataGrid.h"
#include "support/MainFormFixture.h"
#include "support/ModalSteps.h"
#include "support/WidgetChecks.h"

#include <QIcon>
#include <QImage>

namespace {

using MainWindowPicture = MainFormFixture;

// Clubs of three countries, six classes, and eighteen competitors with chips, start numbers and
// years of birth.
void FillCompetition(const TempCompetitionDatabase& aCompetition)
{
    const char* const countries[][2] = { { "Slovenia", "SLO" }, { "Croatia", "CRO" }, { "Austria", "AUT" } };
    for (int i = 0; i < 3; ++i)
        aCompetition.Exec(
            QStringLiteral("insert into qrvCountry (ID, LongName, ShortName) values (%1, '%2', '%3')")
                .arg(i + 1)
                .arg(QLatin1String(countries[i][0]), QLatin1String(countries[i][1])));
    const char* const clubs[][3] = { { "OK Azimut", "AZI", "1" }, { "OK Trzin", "TRZ", "1" },
        { "OK Vihor", "VIH", "2" }, { "OLC Graz", "GRA", "3" } };
    for (int i = 0; i < 4; ++i)
        aCompetition.Exec(
            QStringLiteral(
                "insert into qrvClub (ID, LongName, ShortName, CountryID) values (%1, '%2', '%3', %4)")
                .arg(i + 1)
                .arg(QLatin1String(clubs[i][0]), QLatin1String(clubs[i][1]), QLatin1String(clubs[i][2])));
    const char* const classes[] = { "H21", "D21", "H35", "D35", "H16", "D16" };
    for (int i = 0; i < 6; ++i)
        aCompetition.Exec(QStringLiteral("insert into qrvCategory (ID, CategoryName) values (%1, '%2')")
                              .arg(i + 1)
                              .arg(QLatin1String(classes[i])));
    const char* const names[][2] = { { "Ana", "Novak" }, { "Bea", "Kos" }, { "Cene", "Zupan" },
        { "David", "Horvat" }, { "Eva", "Krajnc" }, { "Filip", "Babic" }, { "Gaja", "Potocnik" },
        { "Hana", "Kovac" }, { "Ivan", "Petek" }, { "Jana", "Vidmar" }, { "Klemen", "Golob" },
        { "Lara", "Mlakar" }, { "Matej", "Kolar" }, { "Nina", "Zajc" }, { "Oskar", "Huber" },
        { "Petra", "Gruber" }, { "Rok", "Bizjak" }, { "Sara", "Hribar" } };
    for (int i = 0; i < 18; ++i)
        aCompetition.Exec(QStringLiteral(
            "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, "
            "StartNumber, ChipNumber1, YearOfBirth, IsVacant) values (%1, '%2', '%3', %4, %5, %6, %7, %8, 0)")
                              .arg(i + 1)
                              .arg(QLatin1String(names[i][0]), QLatin1String(names[i][1]))
                              .arg(i % 4 + 1)
                              .arg(i % 6 + 1)
                              .arg(101 + i)
                              .arg(2034511 + 37 * i)
                              .arg(1968 + 7 * i % 41));
}

} // namespace

TEST_F(MainWindowPicture, ACompetitionOpenShowsItsCompetitorsInTheMainWindow)
{
    const QString theme = QIcon::themeName();
    QIcon::setThemeName(QString()); // the program's own button pictures, as on a plain desktop
    auto competition = MakeLastCompetition(QStringLiteral("Spring Cup"), 2, 1);
    FillCompetition(*competition);
    TMainFormSetup setup;
    setup.Hooks.CreateViewManagers = [] { GridViews = std::make_unique<TGridViews>(); };
    setup.Hooks.FreeViewManagers = [] { GridViews.reset(); };
    RegisterEntriesWindows(setup.Factories);
    RegisterCompetitorsWindows(setup.Factories);
    TMainForm& form = Start(std::move(setup));
    form.resize(1100, 640);

    Action("EditCompetitorsMenuItem")->trigger();
    auto* window = dynamic_cast<TEditCompetitorsForm*>(form.ChildForm(ChildFormKey::EditCompetitors));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->FakeMaximize();
    QTest::qWait(100);

    EXPECT_TRUE(form.windowTitle().contains(QStringLiteral("Spring Cup")));
    EXPECT_EQ(window->CompetitorsGrid->Rows().RowCount(), 18);
    EXPECT_TRUE(Shows(*window->CompetitorsGrid, QStringLiteral("Novak")));
    EXPECT_TRUE(Shows(*window->CompetitorsGrid, QStringLiteral("OK Azimut")));
    // The window fills the main window's work area, below its menus and buttons.
    const QRect area = window->parentWidget()->geometry();
    EXPECT_GT(area.width(), 1000);
    EXPECT_GT(area.height(), 400);

    const QImage picture = form.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(IsNotBlank(picture));
    // The grid's rows are drawn: its part of the picture is more than a background.
    const QRect gridArea(
        window->CompetitorsGrid->mapTo(&form, QPoint(0, 0)), window->CompetitorsGrid->size());
    EXPECT_TRUE(IsNotBlank(picture.copy(gridArea)));

    const QString target = qEnvironmentVariable("QUORVA_MAIN_WINDOW_PICTURE");
    if (!target.isEmpty())
        EXPECT_TRUE(picture.save(target, "PNG", 9)) << target.toStdString();
    QIcon::setThemeName(theme);
}
