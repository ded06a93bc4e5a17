#include "shell/ui/FormProperties.h"
#include "support/TempUserDataFolder.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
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
    EXPECT_TRUE(TFormProperties::FileName().startsWith(home.Path()));
}
