/*
 * Tests the store of per-window properties, which holds plain values, a table header's section
 * sizes and a widget's geometry. Each set is kept under a window name and read back later by a new
 * TFormProperties object with the same name. A different name sees none of it, and the storage
 * file lies inside the temporary user data folder. The second test stores a frame at the top-left
 * corner of a multi-document area, stores it again while minimised, and checks that a new frame
 * comes back at the first place.
 */
#include "shell/ui/FormProperties.h"
#include "support/TempUserDataFolder.h"

#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

TEST(FormProperties, ValuesGeometryAndColumnsSurviveForTheirWindowOnly)
{
    TempUserDataFolder home;
    QStandardItemModel model(1, 3);
    {
        TFormProperties properties(QStringLiteral("EditClubs"));
        EXPECT_EQ(properties.Value("ShowGroups", true).toBool(), true); // nothing stored yet
        properties.SetValue("ShowGroups", false);
        QTableView grid;
        grid.setModel(&model);
        grid.horizontalHeader()->resizeSection(1, 173);
        grid.setGeometry(10, 20, 640, 480);
        properties.StoreHeader(*grid.horizontalHeader());
        properties.StoreGeometry(grid);
    }
    TFormProperties again(QStringLiteral("EditClubs"));
    EXPECT_EQ(again.Value("ShowGroups", true).toBool(), false);
    QTableView grid;
    grid.setModel(&model);
    again.RestoreHeader(*grid.horizontalHeader());
    again.RestoreGeometry(grid);
    EXPECT_EQ(grid.horizontalHeader()->sectionSize(1), 173);
    EXPECT_EQ(grid.size(), QSize(640, 480));
    // Another window has values of its own.
    EXPECT_EQ(TFormProperties(QStringLiteral("EditCountries")).Value("ShowGroups", true).toBool(), true);
    // FileName is static, so the properties file's place does not depend on the window name.
    EXPECT_TRUE(TFormProperties::FileName().startsWith(home.Path()));
}

TEST(FormProperties, AFrameInTheMainWindowsAreaComesBackWhereItWas)
{
    TempUserDataFolder home;
    QMdiArea area;
    area.resize(700, 500);
    QMdiSubWindow* frame = area.addSubWindow(new QWidget);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    // At the very top of the area, where a window on the screen would have its title bar.
    frame->setGeometry(0, 0, 420, 310);
    TFormProperties(QStringLiteral("EditClubs")).StoreGeometry(*frame);
    frame->showMinimized(); // a minimised frame keeps the place it had
    TFormProperties(QStringLiteral("EditClubs")).StoreGeometry(*frame);

    QMdiSubWindow* again = area.addSubWindow(new QWidget);
    again->show();
    TFormProperties(QStringLiteral("EditClubs")).RestoreGeometry(*again);
    EXPECT_EQ(again->geometry(), QRect(0, 0, 420, 310));
}
