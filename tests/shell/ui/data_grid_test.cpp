// The grid widget offscreen on a competition database, laid out by the competitors view.
#include "core/db/CompetitionData.h"
#include "core/db/FirebirdDBHelper.h"
#include "shell/DefaultViews.h"
#include "shell/ui/DataGrid.h"
#include "shell/ui/ViewsGrid.h"
#include "support/ChildWindowSteps.h"
#include "support/MessageCapture.h"
#include "support/TempCompetitionDatabase.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class DataGridOnCompetitors : public ::testing::Test
{
protected:
    // Builds a two-stage competition with two clubs, two classes and five competitors. The rows
    // carry an accented name, markup and a quote, a formula-like text, and a null ChipRented.
    // Their values are ID, last name, first name, club, class, start number, chip rented and chip
    // number.
    DataGridOnCompetitors()
    {
        Database.Exec("insert into qrvCompetition (ID, CompetitionName, NumberOfStages, DBVersion) values "
                      "(1, 'Grid test', 2, 406)");
        Database.Exec("insert into qrvCountry (ID, LongName, ShortName) values (1, 'Slovenia', 'SLO')");
        Database.Exec(
            "insert into qrvClub (ID, LongName, ShortName, CountryID) values (1, 'Alpha OK', 'A', 1)");
        Database.Exec(
            "insert into qrvClub (ID, LongName, ShortName, CountryID) values (2, 'Beta SK', 'B', 1)");
        Database.Exec("insert into qrvCategory (ID, CategoryName) values (1, 'H21')");
        Database.Exec("insert into qrvCategory (ID, CategoryName) values (2, 'D21')");
        const char* rows[] = {
            "(1, 'Novak', 'Jan', 1, 1, 101, 1, 5001)",
            "(2, 'Nováková', 'Eva', 1, 2, 102, 0, 5002)",
            "(3, '<b>&\"', 'Petr', 2, 1, 103, 1, 5003)",
            "(4, '=1+1', 'Ana', 1, 1, 104, 1, 5004)",
            "(5, 'Zupan', 'Luka', 2, 2, 105, null, 5005)",
        };
        for (const char* row : rows)
            Database.Exec(
                QStringLiteral("insert into qrvCompetitor (ID, LastName, FirstName, ClubID, CategoryID, "
                               "StartNumber, ChipRented, ChipNumber1) values ")
                + QString::fromUtf8(row));
        // Reloads so that CompetitionData sees the inserted competition row; its two stages hide
        // the third stage's column.
        TCompetitionData::ReloadCompetitionData();

        Views.CreateCompetitorsDefaultView();
        TTableView& view = *Views.CompetitorsViewManager->GetActiveView();
        // Lookups make the club and class columns show names instead of IDs, for example club 1
        // shows as "Alpha OK".
        view.GetByFieldName("CLUBID")->DataSource = Lookup("select * from qrvClub", "LONGNAME");
        view.GetByFieldName("CATEGORYID")->DataSource = Lookup("select * from qrvCategory", "CATEGORYNAME");

        Grid.resize(1000, 500);
        Grid.SetFilterRowVisible(true);
        Grid.SetFooterVisible(true);
        ApplyActiveView(*Views.CompetitorsViewManager, Grid, 1);
        // Links column resizes back to the view's field definitions; the resize test reads the new
        // width from there.
        KeepColumnWidths(*Views.CompetitorsViewManager, Grid, &Views.CustomFieldColumnWidths);
        auto query = CompetitionDatabase->GetFirebirdQueryObject(nullptr, true, true);
        query->SetSQL("select * from qrvCompetitor order by ID");
        // Ordered by ID, so source row i holds ID i+1: row 0 Novak, row 1 Nováková, row 4 Zupan.
        Grid.Rows().LoadFromQuery(*query);
        Grid.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Grid));
    }
    // CompetitionData is dropped before the Database member, declared first, is destroyed.
    ~DataGridOnCompetitors() override { CompetitionData.reset(); }

    static std::shared_ptr<const TGridLookup> Lookup(const QString& aSql, const QString& aListField)
    {
        auto query = CompetitionDatabase->GetFirebirdQueryObject(nullptr, true, true);
        query->SetSQL(aSql);
        return TGridLookup::FromQuery(*query, "ID", aListField);
    }

    int Column(const QString& aFieldName) const { return Grid.Rows().ColumnOfField(aFieldName); }
    QHeaderView* Header() const { return Grid.View()->header(); }
    QPoint HeaderCentre(int aColumn) const
    {
        // The centre of a header section, in the header's viewport coordinates.
        return { Header()->sectionViewportPosition(aColumn) + Header()->sectionSize(aColumn) / 2,
            Header()->height() / 2 };
    }
    QStringList TopTexts() const
    {
        // Top-level texts of the grouping model: group captions when grouped, otherwise each row's
        // first column.
        QStringList texts;
        for (int i = 0; i < Grid.Groups().rowCount(); ++i)
            texts.append(Grid.Groups().index(i, 0).data().toString());
        return texts;
    }
    static void SendMouse(QWidget* aWidget, QEvent::Type aType, const QPoint& aPos, Qt::MouseButtons aButtons,
        Qt::KeyboardModifiers aModifiers = Qt::NoModifier)
    {
        // QTest::mouseMove carries no held button, so drags are built from raw events. The event's
        // button is always left; aButtons is the held state, NoButton on release.
        QMouseEvent event(aType, aPos, aWidget->mapToGlobal(aPos), Qt::LeftButton, aButtons, aModifiers);
        QApplication::sendEvent(aWidget, &event);
    }

    TempCompetitionDatabase Database;
    TGridViews Views;
    TDataGrid Grid;
    QTemporaryDir Folder;
};

} // namespace

TEST_F(DataGridOnCompetitors, ShowsTheViewsColumnsAndFiltersAsTyped)
{
    EXPECT_EQ(Grid.Groups().headerData(Column("LASTNAME"), Qt::Horizontal).toString(), "Last name");
    EXPECT_EQ(Grid.Groups().headerData(Column("ISRUNNING2"), Qt::Horizontal).toString(), "R2");
    EXPECT_TRUE(Grid.IsColumnVisible(Column("ISRUNNING2")));
    // With two stages, R2 is shown and R3 is hidden.
    EXPECT_FALSE(Grid.IsColumnVisible(Column("ISRUNNING3"))); // a two-stage competition
    EXPECT_EQ(Grid.Rows().ShownText(0, Column("CLUBID")), "Alpha OK");
    // Zupan's null ChipRented is drawn as the partly checked state.
    EXPECT_EQ(
        Grid.Rows().CellData(4, Column("CHIPRENTED"), Qt::CheckStateRole).toInt(), Qt::PartiallyChecked);
    EXPECT_EQ(Grid.ShownRowCount(), 5);

    // Typing into the filter row: the prompt gives way to the editors, rows go at once.
    QSignalSpy filterChanged(&Grid, &TDataGrid::FilterChanged);
    QWidget* filterRow = Grid.FilterRowWidget();
    const int lastName = Column("LASTNAME");
    // A click in the filter row under the last-name column replaces the prompt with that column's
    // editor.
    QTest::mouseClick(
        filterRow, Qt::LeftButton, {}, QPoint(HeaderCentre(lastName).x(), filterRow->height() / 2));
    QLineEdit* editor = Grid.FilterEditor(lastName);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(VisibleInWindow(editor, Grid));
    // "nov" keeps Novak and Nováková; the added "á" leaves only Nováková. Four changes (three keys
    // and the insert) give four FilterChanged signals.
    QTest::keyClicks(editor, "nov");
    EXPECT_EQ(Grid.ShownRowCount(), 2);
    editor->insert(QStringLiteral("á")); // QTest types ASCII only
    EXPECT_EQ(Grid.ShownRowCount(), 1);
    EXPECT_TRUE(Grid.IsFiltered());
    EXPECT_EQ(filterChanged.count(), 4);
    Grid.ClearFilter();
    EXPECT_EQ(Grid.ShownRowCount(), 5);
    EXPECT_TRUE(editor->text().isEmpty());

    // Incremental search on the last-name column; focusing by ID.
    Grid.View()->setFocus();
    // Typing on the view searches the last-name column incrementally, and "zu" lands on Zupan in
    // row 4. ID 2 is row 1.
    QTest::keyClicks(Grid.View(), "zu");
    EXPECT_EQ(Grid.FocusedRow(), 4);
    EXPECT_TRUE(Grid.FocusRowByID(2));
    EXPECT_EQ(Grid.FocusedRow(), 1);
    EXPECT_EQ(Grid.SelectedRows(), std::vector<int>({ 1 }));
}

TEST_F(DataGridOnCompetitors, CheckCellsDrawWhetherTheyAreTicked)
{
    // Chip rented: Novak yes, Nováková no; their empty national IDs are blank cells.
    Grid.resize(2000, 300); // every column in sight
    QApplication::processEvents();
    // Clears the selection, so highlight colour does not tint the cells being compared.
    Grid.View()->selectionModel()->clear();
    const QImage image = Grid.View()->viewport()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    const auto cell = [&](int aRow, const char* aField) {
        return image.copy(Grid.View()->visualRect(Grid.Groups().IndexOfSourceRow(aRow, Column(aField))));
    };
    // Pixels of a cell that differ from its ground (taken near its top left corner).
    const auto drawn = [](const QImage& aCell) {
        // The ground is sampled at (3,3), inside the cell but off its drawn content.
        const QRgb ground = aCell.pixel(3, 3);
        int count = 0;
        for (int y = 0; y < aCell.height(); ++y)
            for (int x = 0; x < aCell.width(); ++x)
                count += aCell.pixel(x, y) != ground ? 1 : 0;
        return count;
    };
    const QImage yes = cell(0, "CHIPRENTED");
    const QImage no = cell(1, "CHIPRENTED");
    EXPECT_TRUE(yes != no);
    // Both show a whole box, not a dot; the ticked one shows its mark besides.
    const int blank = drawn(cell(1, "NATIONALID"));
    EXPECT_GT(drawn(no) - blank, 30);
    EXPECT_GT(drawn(yes), drawn(no));
}

TEST_F(DataGridOnCompetitors, GroupsByCommandAndByDraggingAHeader)
{
    ASSERT_TRUE(GroupBy("CLUBID", Grid));
    // Club 1 holds Novak, Nováková and "=1+1", giving 3; club 2 holds the other 2.
    EXPECT_EQ(TopTexts(), QStringList({ "Alpha OK   (3)", "Beta SK   (2)" }));
    Grid.CollapseAll();
    EXPECT_FALSE(Grid.View()->isExpanded(Grid.Groups().index(0, 0)));
    Grid.ExpandAll();
    EXPECT_TRUE(Grid.View()->isExpanded(Grid.Groups().index(1, 0)));
    Grid.ClearGrouping();
    // Without grouping, the top level is the five competitor rows again.
    EXPECT_EQ(Grid.Groups().rowCount(), 5);

    // The group-by box shows where the view allows grouping; a header dropped on it groups.
    Views.CompetitorsViewManager->GetActiveView()->AllowGrouping = true;
    // Reapplying the view makes the changed AllowGrouping take effect and show the group-by box.
    ApplyActiveView(*Views.CompetitorsViewManager, Grid, 1);
    QWidget* box = Grid.GroupByBoxWidget();
    ASSERT_TRUE(VisibleInWindow(box, Grid));
    QWidget* header = Header()->viewport();
    const QPoint start = HeaderCentre(Column("CATEGORYID"));
    const QPoint onBox = header->mapFromGlobal(box->mapToGlobal(box->rect().center()));
    SendMouse(header, QEvent::MouseButtonPress, start, Qt::LeftButton);
    // The 20-pixel move starts the drag before the pointer moves onto the box.
    SendMouse(header, QEvent::MouseMove, start + QPoint(0, -20), Qt::LeftButton);
    SendMouse(header, QEvent::MouseMove, onBox, Qt::LeftButton);
    SendMouse(header, QEvent::MouseButtonRelease, onBox, Qt::NoButton);
    EXPECT_EQ(Grid.Groups().GroupColumns(), std::vector<int>({ Column("CATEGORYID") }));
    // H21 (ID 1) covers IDs 1, 3 and 4; D21 covers 2 and 5. The groups follow class ID, not name.
    EXPECT_EQ(TopTexts(), QStringList({ "H21   (3)", "D21   (2)" })); // by the class's ID

    // A click sorts, Shift+click adds a column.
    SendMouse(header, QEvent::MouseButtonPress, HeaderCentre(Column("LASTNAME")), Qt::LeftButton);
    SendMouse(header, QEvent::MouseButtonRelease, HeaderCentre(Column("LASTNAME")), Qt::NoButton);
    SendMouse(
        header, QEvent::MouseButtonPress, HeaderCentre(Column("ID")), Qt::LeftButton, Qt::ShiftModifier);
    SendMouse(
        header, QEvent::MouseButtonRelease, HeaderCentre(Column("ID")), Qt::NoButton, Qt::ShiftModifier);
    ASSERT_EQ(Grid.Filter().SortColumns().size(), 2u);
    EXPECT_EQ(Grid.Filter().SortColumns()[0].Column, Column("LASTNAME"));
    const QModelIndex h21 = Grid.Groups().index(0, 0);
    // Within H21, "<b>&" sorts before "=1+1" and "Novak" because '<' comes before '=' and letters,
    // so source row 2 is first.
    EXPECT_EQ(Grid.Groups().SourceRow(Grid.Groups().index(0, 0, h21)), 2); // "<b>&" sorts first
}

TEST_F(DataGridOnCompetitors, DoubleClicksReportDataCellsOnlyAndResizesReachTheView)
{
    QSignalSpy doubleClicked(&Grid, &TDataGrid::DataCellDoubleClicked);
    const int lastName = Column("LASTNAME");
    // A double click on the header emits no data-cell signal.
    QTest::mouseDClick(Header()->viewport(), Qt::LeftButton, {}, HeaderCentre(lastName));
    EXPECT_EQ(doubleClicked.count(), 0);

    GroupBy("CLUBID", Grid);
    Grid.ExpandAll();
    QWidget* viewport = Grid.View()->viewport();
    const QRect groupRow = Grid.View()->visualRect(Grid.Groups().index(0, 0));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, groupRow.center());
    // Each double click is preceded by a single click. A group row emits nothing, and HitTest
    // classifies it as a group row.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, groupRow.center());
    EXPECT_EQ(doubleClicked.count(), 0);
    EXPECT_EQ(Grid.HitTest(groupRow.center()).Kind, TGridHit::TKind::GroupRow);

    Grid.ExpandAll();
    // Alpha's children keep source order, so child 1 is Nováková, source row 1.
    const QModelIndex cell = Grid.Groups().index(1, lastName, Grid.Groups().index(0, 0));
    const QRect cellRect = Grid.View()->visualRect(cell);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, cellRect.center());
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, cellRect.center());
    ASSERT_EQ(doubleClicked.count(), 1);
    EXPECT_EQ(doubleClicked[0][0].toInt(), 1); // Nováková
    EXPECT_EQ(doubleClicked[0][1].toInt(), lastName);
    // Six pixels in from the left edge falls on the text; two pixels in from the right edge of the
    // same cell does not.
    const TGridHit hit = Grid.HitTest(QPoint(cellRect.left() + 6, cellRect.center().y()));
    EXPECT_EQ(hit.Kind, TGridHit::TKind::DataCell);
    EXPECT_TRUE(hit.OnText);
    EXPECT_FALSE(Grid.HitTest(QPoint(cellRect.right() - 2, cellRect.center().y())).OnText);

    // A resize reaches the column definitions.
    QSignalSpy widths(&Grid, &TDataGrid::ColumnWidthsChanged);
    // One resize gives one signal, and the new width reaches the view definition while other
    // columns keep theirs, for example last name stays at 100.
    Header()->resizeSection(Column("FIRSTNAME"), 150);
    EXPECT_EQ(widths.count(), 1);
    EXPECT_EQ(Views.CompetitorsViewManager->GetActiveView()->GetByFieldName("FIRSTNAME")->Width, 150);
    EXPECT_EQ(Views.CompetitorsViewManager->GetActiveView()->GetByFieldName("LASTNAME")->Width, 100);
}

TEST_F(DataGridOnCompetitors, ExportsWhatIsShownAndDrawsTheGroupedGrid)
{
    TMessageCapture messages;
    GroupBy("CLUBID", Grid);
    Grid.ExpandAll();
    // Fewer columns make the files easy to read: hide all but a few.
    for (int c = 0; c < Grid.Rows().ColumnCount(); ++c)
        Grid.SetColumnVisible(c,
            QStringList({ "ID", "LASTNAME", "FIRSTNAME", "CHIPRENTED" })
                .contains(Grid.Rows().Column(c).FieldName));

    const QString csv = Folder.filePath("grid.csv");
    ASSERT_TRUE(Grid.ExportToCsv(csv));
    QFile csvFile(csv);
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
    const QByteArray csvBytes = csvFile.readAll();
    // The CSV starts with a UTF-8 byte order mark, and every line ends in CR LF. A group row keeps
    // its caption and leaves the other three fields empty.
    EXPECT_TRUE(csvBytes.startsWith("\xEF\xBB\xBFID,Last name,First name,Chip rented\r\n"));
    const QString csvText = QString::fromUtf8(csvBytes);
    EXPECT_TRUE(csvText.contains("\r\nAlpha OK   (3),,,\r\n1,Novak,Jan,1\r\n"));
    // A field holding a quote is quoted, with its inner quote doubled.
    EXPECT_TRUE(csvText.contains("\r\n3,\"<b>&\"\"\",Petr,1\r\n"));

    const QString html = Folder.filePath("grid.html");
    ASSERT_TRUE(Grid.ExportToHtml(html, "Competitors & more"));
    QFile htmlFile(html);
    ASSERT_TRUE(htmlFile.open(QIODevice::ReadOnly));
    const QString htmlText = QString::fromUtf8(htmlFile.readAll());
    EXPECT_TRUE(htmlText.contains("<title>Competitors &amp; more</title>"));
    // The title and cells are HTML-escaped, so no raw markup from the data appears.
    EXPECT_TRUE(htmlText.contains("&lt;b&gt;&amp;&quot;"));
    EXPECT_FALSE(htmlText.contains("<b>&"));
    EXPECT_TRUE(htmlText.contains("Beta SK   (2)"));

    const QString xlsx = Folder.filePath("grid.xlsx");
    ASSERT_TRUE(Grid.ExportToXlsx(xlsx, "Competitors"));
    // Extracts one part of the xlsx archive through the external unzip tool, so that tool must be
    // on the path.
    const auto unzip = [&](const QString& aPart) {
        QProcess process;
        process.start("unzip", { "-p", xlsx, aPart });
        process.waitForFinished();
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    const QString strings = unzip("xl/sharedStrings.xml");
    const QString sheet = unzip("xl/worksheets/sheet1.xml");
    for (const char* text : { "Last name", "Alpha OK   (3)", "=1+1", "Nováková", "&lt;b&gt;&amp;\"" })
        EXPECT_TRUE(strings.contains(QString::fromUtf8(text))) << text;
    // "=1+1" is stored as a shared string, and the sheet holds no formula element.
    EXPECT_FALSE(sheet.contains("<f>")); // no formula anywhere
    // The ID of the first competitor (row 3: captions, group row) is a number, not a text.
    EXPECT_TRUE(sheet.contains(QRegularExpression("<c r=\"A3\"( s=\"\\d+\")?><v>1</v></c>")))
        << sheet.toStdString();
    // The temporary file is gone, the old file replaced.
    ASSERT_TRUE(Grid.ExportToXlsx(xlsx, "Competitors"));
    // Hidden files are listed too, so a leftover temporary file would also show up.
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files | QDir::Hidden),
        QStringList({ "grid.csv", "grid.html", "grid.xlsx" }));
    EXPECT_TRUE(messages.Errors.isEmpty());

    // The grouped grid is drawn: not one colour, and the group row's text has dark pixels.
    const QImage image = Grid.grab().toImage();
    ASSERT_FALSE(image.isNull());
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 10);
    // The group row's first 150 pixels, mapped from viewport into grid coordinates, must contain
    // more than 20 pixels with qGray below 100.
    const QRect groupRow = Grid.View()->visualRect(Grid.Groups().index(0, 0));
    const QPoint origin = Grid.View()->viewport()->mapTo(&Grid, groupRow.topLeft());
    int dark = 0;
    for (int y = origin.y(); y < origin.y() + groupRow.height(); ++y)
        for (int x = origin.x(); x < origin.x() + 150; ++x)
            if (qGray(image.pixel(x, y)) < 100)
                ++dark;
    EXPECT_GT(dark, 20);
}
