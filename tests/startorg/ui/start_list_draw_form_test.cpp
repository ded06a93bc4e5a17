// The draw window opened offscreen from the main window on a competition: the item tree, drawing
// a class and all items, swapping rows by drag and drop, the competitor dialog, the block settings
// and what the window keeps.

#include "StartOrgWindowFixture.h"
#include "core/db/CompetitionData.h"
#include "shell/MainCommands.h"
#include "shell/grid/GridGroupProxy.h"
#include "shell/ui/DataGrid.h"
#include "startorg/ui/BlockSettings.h"
#include "startorg/ui/StartListDrawForm.h"
#include "support/OtherStation.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <set>

namespace {

class StartListDrawWindow : public StartOrgWindowFixture
{
protected:
    // Stage 1 starts at 10:00. M21 (course 1) is organised itself, from 0 every minute; H 21 and
    // D21 run course 2, organised from 10:10 every two minutes.
    void SetUp() override
    {
        StartOrgWindowFixture::SetUp();
        MakeCompetition(
            2, { QStringLiteral("FirstStart1=36000"), QStringLiteral("Set_UsingStartTimeTypes=1") });
        for (int club = 1; club <= 3; ++club)
            AddClub(club);
        AddCourse(1, 1, QStringLiteral("31"));
        AddCourse(
            2, 1, QStringLiteral("32"), QStringLiteral("StartBox1=2;FirstStart1=60000;StartInterval1=12000"));
        AddClass(1, QStringLiteral("M21"),
            QStringLiteral("CourseID1=1;StartBox1=1;FirstStart1=0;StartInterval1=6000"));
        AddClass(2, QStringLiteral("H 21"), QStringLiteral("CourseID1=2"));
        AddClass(3, QStringLiteral("D21"), QStringLiteral("CourseID1=2"));
        AddCompetitor(1, 1, QStringLiteral("1"));
        AddCompetitor(2, 1, QStringLiteral("1"));
        AddCompetitor(3, 1, QStringLiteral("2"));
        AddCompetitor(4, 1, QStringLiteral("3"));
        AddCompetitor(11, 2, QStringLiteral("1"));
        AddCompetitor(12, 2, QStringLiteral("2"));
        AddCompetitor(21, 3, QStringLiteral("3"));
    }

    static QStringList Tree(const TStartListDrawForm& aForm)
    {
        QStringList nodes;
        for (int t = 0; t < aForm.CategoriesTreeList->topLevelItemCount(); ++t) {
            const QTreeWidgetItem* top = aForm.CategoriesTreeList->topLevelItem(t);
            QStringList children;
            for (int c = 0; c < top->childCount(); ++c)
                children.append(top->child(c)->text(0));
            nodes.append(top->text(0) + ": " + children.join(" | "));
        }
        return nodes;
    }

    // "time|ID|name" per grid row.
    static QStringList Rows(const TStartListDrawForm& aForm)
    {
        const TGridRowModel& rows = aForm.GridView2->Rows();
        QStringList shown;
        for (int row = 0; row < rows.RowCount(); ++row)
            shown.append(rows.ShownText(row, StartTimesColumn::StartTime).trimmed() + "|"
                + rows.ShownText(row, StartTimesColumn::DbId) + "|"
                + rows.ShownText(row, StartTimesColumn::Name));
        return shown;
    }

    // Sends a drag move and a drop of a competitor onto a grid row; true when the move was accepted.
    static bool DragAndDrop(TStartListDrawForm& aForm, int aCompetitorID, int aRow)
    {
        QWidget* viewport = aForm.GridView2->View()->viewport();
        const QModelIndex index = aForm.GridView2->Groups().IndexOfSourceRow(aRow, StartTimesColumn::Name);
        const QPoint point = aForm.GridView2->View()->visualRect(index).center();
        QMimeData data;
        data.setData(QString::fromLatin1(TStartListDrawForm::RowMimeType), QByteArray::number(aCompetitorID));
        QDragEnterEvent enter(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        if (!move.isAccepted())
            return false;
        QDropEvent drop(QPointF(point), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        QCoreApplication::processEvents();
        return drop.isAccepted();
    }

    // Distinct colours of a picture, to tell a drawn window from a blank one.
    static std::set<QRgb> Colours(const QImage& aImage)
    {
        std::set<QRgb> colours;
        for (int y = 0; y < aImage.height(); y += 2)
            for (int x = 0; x < aImage.width(); x += 2)
                colours.insert(aImage.pixel(x, y) & 0xFFFFFF);
        return colours;
    }
};

} // namespace

TEST_F(StartListDrawWindow, OpensUnderKey6WithTheItemsAndDrawsTheSelectedClass)
{
    TMainForm& main = StartMainWindow();
    auto& form = Open<TStartListDrawForm>(ChildFormKey::StartListDraw);
    EXPECT_EQ(main.ChildForm(ChildFormKey::StartListDraw), &form);
    EXPECT_EQ(form.windowTitle(), "Draw start list");
    for (const QWidget* part :
        { static_cast<QWidget*>(form.DrawStartTimesButton), static_cast<QWidget*>(form.GridView2),
            static_cast<QWidget*>(form.ShowClassNamesForCourseButton) })
        EXPECT_TRUE(VisibleInChildFrame(part));
    EXPECT_EQ(Tree(form), QStringList({ "Classes: M21", "Courses: Course 2 (\"H 21\",D21)" }));
    ASSERT_NE(form.SelectedItem(), nullptr);
    EXPECT_EQ(form.SelectedItem()->Name, "M21");
    // Nobody has a time yet: four rows without one (in no particular order), then the four slots
    // they need.
    QStringList undrawn = Rows(form);
    ASSERT_EQ(undrawn.size(), 8);
    std::sort(undrawn.begin(), undrawn.begin() + 4);
    EXPECT_EQ(undrawn,
        QStringList({ "|1|Last1 First1", "|2|Last2 First2", "|3|Last3 First3", "|4|Last4 First4",
            "10:00:00||", "10:01:00||", "10:02:00||", "10:03:00||" }));
    // The rows without a time are painted in their colour.
    const QImage before = form.grab().toImage();
    EXPECT_GT(Colours(before).size(), 8u);
    EXPECT_TRUE(Colours(before).count(0xFFFFDD));

    QTest::mouseClick(form.DrawStartTimesButton, Qt::LeftButton, {}, QPoint(8, 8));
    std::set<std::int64_t> times;
    for (int id = 1; id <= 4; ++id)
        times.insert(StartTime(id).toInt64());
    EXPECT_EQ(times, std::set<std::int64_t>({ 0, 6000, 12000, 18000 }));
    // The course's members are not touched by drawing the class.
    EXPECT_TRUE(StartTime(11).isEmpty());
    const QStringList drawn = Rows(form);
    ASSERT_EQ(drawn.size(), 4);
    EXPECT_TRUE(drawn[0].startsWith("10:00:00|"));
    EXPECT_TRUE(drawn[3].startsWith("10:03:00|"));
    EXPECT_FALSE(Colours(form.grab().toImage()).count(0xFFFFDD));
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join("\n").toStdString();

    // Without class names the course is shown by its name alone, and stays selected.
    ASSERT_TRUE(form.SelectItem(TStartItemKind::Course, "Course 2"));
    form.ShowClassNamesForCourseButton->click();
    EXPECT_EQ(Tree(form), QStringList({ "Classes: M21", "Courses: Course 2" }));
    EXPECT_EQ(form.SelectedItem()->Name, "Course 2");
    EXPECT_EQ(Rows(form).size(), 6); // three members and their three slots
}

// The course's refusal is shown once the run is stored: while the organiser reads it, another
// station saves a competitor of M21, drawn before the course, without waiting for its row.
TEST_F(StartListDrawWindow, DrawAllDrawsTheOtherItemsWhenOneHasFinishData)
{
    db.Exec("update qrvCompetitor set FinishType1=1 where ID=21");
    StartMainWindow();
    auto& form = Open<TStartListDrawForm>(ChildFormKey::StartListDraw);
    std::string otherFailure;
    fMessages.WhileShown = [&](const QString&) {
        try {
            TOtherStation station(db.FileName(), 0);
            station.SaveFirstName(1, QStringLiteral("Saved"));
            station.Commit();
        } catch (const std::exception& e) {
            otherFailure = e.what();
        }
    };
    form.DrawAllButton->trigger();
    ASSERT_EQ(fMessages.Errors.size(), 1);
    EXPECT_EQ(fMessages.Errors[0],
        "Finish data already exists for course 'Course 2'. Start times will not be set.");
    EXPECT_TRUE(otherFailure.empty()) << otherFailure;
    EXPECT_EQ(Value("select FirstName from qrvCompetitor where ID=1"), Variant("Saved"));
    for (int id = 1; id <= 4; ++id)
        EXPECT_FALSE(StartTime(id).isEmpty()) << id;
    EXPECT_TRUE(StartTime(11).isEmpty());
    EXPECT_EQ(form.SelectedItem()->Name, "M21");
    EXPECT_EQ(Rows(form).size(), 4);
}

TEST_F(StartListDrawWindow, DragAndDropSwapsTwoCompetitorsOrMovesOneToAFreeSlot)
{
    db.Exec("update qrvCompetitor set StartTime1=0 where ID=1");
    db.Exec("update qrvCompetitor set StartTime1=6000 where ID=2");
    db.Exec("update qrvCompetitor set StartTime1=18000 where ID=3");
    StartMainWindow();
    auto& form = Open<TStartListDrawForm>(ChildFormKey::StartListDraw);
    ASSERT_EQ(Rows(form),
        QStringList({ "|4|Last4 First4", "10:00:00|1|Last1 First1", "10:01:00|2|Last2 First2", "10:02:00||",
            "10:03:00|3|Last3 First3" }));

    // 1 onto 2: the two times change places, and 1 keeps the focus.
    EXPECT_TRUE(DragAndDrop(form, 1, 2));
    EXPECT_EQ(StartTime(1), Variant(6000));
    EXPECT_EQ(StartTime(2), Variant(0));
    ASSERT_NE(form.GetSelectedStartTimeInfo(), nullptr);
    EXPECT_EQ(form.GetSelectedStartTimeInfo()->CompetitorID, 1);

    // 3 onto the free slot: it takes the slot's time.
    EXPECT_TRUE(DragAndDrop(form, 3, 3));
    EXPECT_EQ(StartTime(3), Variant(12000));
    EXPECT_EQ(Rows(form),
        QStringList({ "|4|Last4 First4", "10:00:00|2|Last2 First2", "10:01:00|1|Last1 First1",
            "10:02:00|3|Last3 First3", "10:03:00||" }));

    // A competitor without a time may go to a free slot only.
    EXPECT_FALSE(DragAndDrop(form, 4, 1));
    EXPECT_TRUE(StartTime(4).isEmpty());
    EXPECT_TRUE(DragAndDrop(form, 4, 4));
    EXPECT_EQ(StartTime(4), Variant(18000));

    // Finish data refuses the swap: its message, nothing written.
    db.Exec("update qrvCompetitor set FinishType1=1 where ID=2");
    EXPECT_TRUE(DragAndDrop(form, 1, 0));
    EXPECT_EQ(fMessages.Errors,
        QStringList({ "Can't move competitor(s), because one or both already have finish data." }));
    EXPECT_EQ(StartTime(1), Variant(6000));
    EXPECT_EQ(StartTime(2), Variant(0));
}

TEST_F(StartListDrawWindow, NewAndEditedCompetitorsGoThroughTheCompetitorDialog)
{
    // Without the competitor dialog the main window names what is missing.
    {
        StartMainWindow();
        auto& form = Open<TStartListDrawForm>(ChildFormKey::StartListDraw);
        form.GridView2->FocusRow(5);
        form.AddNewCompetitorButton->trigger();
        EXPECT_EQ(fMessages.Others, QStringList({ "This window is not available yet: TNewCompetitorForm" }));
        fForm->close();
        fForm.reset();
    }

    // With one, a double click on a free slot adds a competitor at that slot's time; on a
    // competitor it edits that competitor in the window's stage.
    std::vector<TCompetitorDialogRequest> requests;
    TMainFormSetup setup;
    setup.Factories.NewCompetitorForm
        = [&](TMainWindowServices&, const TCompetitorDialogRequest& aRequest) -> std::optional<int> {
        requests.push_back(aRequest);
        if (aRequest.OpenType == 1)
            return aRequest.RecordID;
        AddCompetitor(5, 1, QStringLiteral("2"),
            QStringLiteral("StartTime1=%1").arg(aRequest.StartTimeToSet.toString()));
        return 5;
    };
    StartMainWindow(1, std::move(setup));
    auto& form = Open<TStartListDrawForm>(ChildFormKey::StartListDraw);
    EXPECT_TRUE(VisibleInChildFrame(form.GridView2->View()->viewport()));
    // Row 5 is the slot of 10:01.
    const QModelIndex slot = form.GridView2->Groups().IndexOfSourceRow(5, StartTimesColumn::Name);
    const QPoint slotCentre = form.GridView2->View()->visualRect(slot).center();
    QTest::mouseClick(form.GridView2->View()->viewport(), Qt::LeftButton, {}, slotCentre);
    QTest::mouseDClick(form.GridView2->View()->viewport(), Qt::LeftButton, {}, slotCentre);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].OpenType, 0);
    EXPECT_EQ(requests[0].SelectStageStartTime, 1);
    EXPECT_EQ(requests[0].StartTimeToSet, Variant(6000));
    EXPECT_EQ(StartTime(5), Variant(6000));
    ASSERT_NE(form.GetSelectedStartTimeInfo(), nullptr);
    EXPECT_EQ(form.GetSelectedStartTimeInfo()->CompetitorID, 5);

    const int edited = form.GridRows().RowAt(0)->CompetitorID;
    form.EditRow(0);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].OpenType, 1);
    EXPECT_EQ(requests[1].RecordID, edited);
    EXPECT_EQ(requests[1].SelectStageStartTime, 1);
    EXPECT_EQ(form.GetSelectedStartTimeInfo()->CompetitorID, edited);
}

TEST_F(StartListDrawWindow, StagesBlocksAndStartTypesShowOnlyWhenUsed)
{
    SetCompetition("Set_UsingBlocks=0, Set_UsingStartTimeTypes=0");
    StartMainWindow(2);
    {
        auto& form = Open<TStartListDrawForm>(ChildFormKey::StartListDraw);
        EXPECT_TRUE(form.StagesSpin->isVisible());
        EXPECT_EQ(form.Stage(), 2);
        EXPECT_EQ(form.StagesSpin->maximum(), 2);
        EXPECT_FALSE(form.GridView2->IsColumnVisible(StartTimesColumn::Block));
        EXPECT_FALSE(form.GridView2->IsColumnVisible(StartTimesColumn::StartType));
        EXPECT_FALSE(form.SetStartTimeBlocksButton->isVisible());
        // Stage 2 has no organised item; stage 1 has them.
        EXPECT_EQ(form.CategoriesTreeList->topLevelItemCount(), 0);
        EXPECT_EQ(form.GridView2->Rows().RowCount(), 0);
        form.StagesSpin->stepDown();
        EXPECT_EQ(form.Stage(), 1);
        EXPECT_EQ(form.CategoriesTreeList->topLevelItemCount(), 2);
        EXPECT_EQ(form.SelectedItem()->Name, "M21");

        // Refresh reads what changed meanwhile and keeps the focused node's place.
        AddClass(4, QStringLiteral("W35"),
            QStringLiteral("CourseID1=1;StartBox1=3;FirstStart1=0;StartInterval1=6000"));
        AddCompetitor(31, 4);
        form.Refresh();
        EXPECT_EQ(Tree(form), QStringList({ "Classes: M21 | W35", "Courses: Course 2 (\"H 21\",D21)" }));
        EXPECT_EQ(form.SelectedItem()->Name, "M21");
        ASSERT_TRUE(form.SelectItem(TStartItemKind::Category, "W35"));
        EXPECT_EQ(Rows(form), QStringList({ "|31|Last31 First31", "10:00:00||" }));
        form.ExitButton->trigger();
    }
    QTRY_COMPARE(fForm->ChildForm(ChildFormKey::StartListDraw), nullptr);

    SetCompetition("NumberOfStages=1, Set_UsingBlocks=1, Set_UsingStartTimeTypes=1");
    TCompetitionData::ReloadCompetitionData();
    auto& form = Open<TStartListDrawForm>(ChildFormKey::StartListDraw);
    EXPECT_FALSE(form.StagesSpin->isVisible());
    EXPECT_TRUE(form.GridView2->IsColumnVisible(StartTimesColumn::Block));
    EXPECT_TRUE(form.GridView2->IsColumnVisible(StartTimesColumn::StartType));
    EXPECT_TRUE(form.SetStartTimeBlocksButton->isVisible());
}

TEST_F(StartListDrawWindow, BlockSettingsAreStoredOnOkAndReloaded)
{
    SetCompetition("Set_UsingBlocks=1");
    StartMainWindow();
    auto& form = Open<TStartListDrawForm>(ChildFormKey::StartListDraw);
    EXPECT_TRUE(VisibleInChildFrame(form.SetStartTimeBlocksButton));

    EXPECT_TRUE(AnswerModal<TBlockSettingsForm>([&] { form.SetStartTimeBlocksButton->trigger(); },
        [](TBlockSettingsForm& aDialog) {
            aDialog.StageChecks[0]->setChecked(true);
            aDialog.BlockLengthSpins[0]->setValue(15);
            aDialog.LastStartSpins[0]->setValue(120);
            aDialog.CancelButton->click();
        }));
    EXPECT_TRUE(Value("select BlockLength1 from qrvCompetition").isNull());

    EXPECT_TRUE(AnswerModal<TBlockSettingsForm>([&] { form.SetStartTimeBlocksButton->trigger(); },
        [](TBlockSettingsForm& aDialog) {
            aDialog.StageChecks[0]->setChecked(true);
            aDialog.BlockLengthSpins[0]->setValue(15);
            aDialog.LastStartSpins[0]->setValue(120);
            aDialog.OKButton->click();
        }));
    EXPECT_EQ(Value("select BlockLength1 from qrvCompetition"), Variant(90000));
    EXPECT_EQ(Value("select LastStartTime1 from qrvCompetition"), Variant(720000));
    ASSERT_TRUE(CompetitionData);
    EXPECT_EQ(CompetitionData->GetStartTimeBlockLength(1), Variant(90000));
    // With the last start at 2:00 the class shows its slots up to it.
    EXPECT_EQ(form.GridView2->Rows().RowCount(), 4 + 121);
}

TEST_F(StartListDrawWindow, ClosingKeepsTheLayoutAndFreesKey6)
{
    TMainForm& main = StartMainWindow();
    {
        auto& form = Open<TStartListDrawForm>(ChildFormKey::StartListDraw);
        EXPECT_FALSE(main.CommandAction(TMainCommand::SelectCompetition)->isEnabled());
        form.GridView2->SetColumnWidth(StartTimesColumn::Name, 234);
        EXPECT_TRUE(VisibleInChildFrame(form.ExitButton));
        form.ExitButton->trigger();
    }
    QTRY_COMPARE(main.ChildForm(ChildFormKey::StartListDraw), nullptr);
    EXPECT_TRUE(main.CommandAction(TMainCommand::SelectCompetition)->isEnabled());
    const QSettings ini(WindowsIni(), QSettings::IniFormat);
    EXPECT_GT(ini.value("Software/Quorva/Properties/StartListDraw/Width").toInt(), 0);
    EXPECT_FALSE(ini.value("Software/Quorva/Properties/StartListDraw/Splitter").toByteArray().isEmpty());

    auto& again = Open<TStartListDrawForm>(ChildFormKey::StartListDraw);
    EXPECT_EQ(again.GridView2->ColumnWidth(StartTimesColumn::Name), 234);
}

TEST_F(StartListDrawWindow, AClickReadsTheFocusedItemAgainAndAGoneItemLeavesNoneFocused)
{
    // M21 is organised in stage 2 as well; the course is not.
    db.Exec("update qrvCategory set StartBox2=1, FirstStart2=0, StartInterval2=6000 where ID=1");
    StartMainWindow();
    auto& form = Open<TStartListDrawForm>(ChildFormKey::StartListDraw);
    ASSERT_EQ(form.SelectedItem()->Name, "M21");
    ASSERT_EQ(Rows(form).size(), 8);

    // A competitor entered elsewhere shows when the focused node is clicked once more.
    AddCompetitor(5, 1, QStringLiteral("2"));
    QTreeWidget& tree = *form.CategoriesTreeList;
    EXPECT_TRUE(VisibleInChildFrame(tree.viewport()));
    const QPoint m21 = tree.visualItemRect(tree.currentItem()).center();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, m21);
    EXPECT_EQ(form.SelectedItem()->Name, "M21");
    EXPECT_EQ(Rows(form).size(), 10);
    EXPECT_TRUE(Rows(form).contains("|5|Last5 First5"));

    // Another node by a click: its rows, read once.
    ASSERT_TRUE(form.SelectItem(TStartItemKind::Course, "Course 2"));
    EXPECT_EQ(Rows(form).size(), 6);

    // The course has no start in stage 2: no node is focused there, and no rows are shown.
    form.StagesSpin->stepUp();
    EXPECT_EQ(form.Stage(), 2);
    EXPECT_EQ(Tree(form), QStringList({ "Classes: M21" }));
    EXPECT_EQ(form.SelectedItem(), nullptr);
    EXPECT_EQ(tree.currentItem(), nullptr);
    EXPECT_EQ(form.GridView2->Rows().RowCount(), 0);
    // With none focused, the next fill focuses the first item.
    form.StagesSpin->stepDown();
    ASSERT_NE(form.SelectedItem(), nullptr);
    EXPECT_EQ(form.SelectedItem()->Name, "M21");
    EXPECT_EQ(Rows(form).size(), 10);
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join("\n").toStdString();
}

TEST_F(StartListDrawWindow, TheStartTimeColumnStaysInSightWhenTheRowsScrollSideways)
{
    db.Exec("update qrvCompetitor set StartTime1=0 where ID=1");
    StartMainWindow();
    auto& form = Open<TStartListDrawForm>(ChildFormKey::StartListDraw);
    TDataGrid& grid = *form.GridView2;
    QTreeView& view = *grid.View();
    EXPECT_EQ(grid.FixedColumn(), StartTimesColumn::StartTime);
    grid.SetColumnWidth(StartTimesColumn::Name, 3000);
    QApplication::processEvents();
    QWidget* viewport = view.viewport();
    QWidget* header = view.header()->viewport();
    ASSERT_TRUE(VisibleInChildFrame(viewport));
    const int width = grid.ColumnWidth(StartTimesColumn::StartTime);
    // The cells but their right edge, where a line now marks the columns passing under them.
    const QRect cells(0, 0, width - 1, viewport->height());
    const QRect caption(0, 0, width, header->height());
    const QImage cellsBefore = viewport->grab(cells).toImage();
    const QImage captionBefore = header->grab(caption).toImage();
    // Row 3 is competitor 1 at 10:00 (those without a time come first).
    const QModelIndex first = grid.Groups().IndexOfSourceRow(3, StartTimesColumn::StartTime);
    ASSERT_EQ(grid.Rows().ShownText(3, StartTimesColumn::StartTime).trimmed(), "10:00:00");
    ASSERT_EQ(view.visualRect(first).left(), 0);

    QScrollBar* bar = view.horizontalScrollBar();
    ASSERT_GT(bar->maximum(), width);
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    // Still at the left edge, drawn as before, in the cells and in the header.
    EXPECT_EQ(view.visualRect(first).left(), 0);
    EXPECT_EQ(viewport->grab(cells).toImage(), cellsBefore);
    EXPECT_EQ(header->grab(caption).toImage(), captionBefore);
    // What lies there is the start time: a click there is a click on it.
    const QPoint inStartTime(width / 2, view.visualRect(first).center().y());
    const TGridHit hit = grid.HitTest(inStartTime);
    EXPECT_EQ(hit.Kind, TGridHit::TKind::DataCell);
    EXPECT_EQ(hit.Column, StartTimesColumn::StartTime);
    EXPECT_EQ(hit.Row, 3);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, inStartTime);
    EXPECT_EQ(grid.FocusedRow(), 3);
    // The other columns pass under it: just right of it lies a column scrolled from far right.
    EXPECT_NE(grid.HitTest(QPoint(width + 2, inStartTime.y())).Column, StartTimesColumn::DbId);
}
