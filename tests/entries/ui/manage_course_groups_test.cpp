// The course-group window opened offscreen on a competition database.
#include "core/db/FirebirdDBHelper.h"
#include "entries/ui/ManageCourseGroups.h"
#include "entries/ui/NewCourseGroup.h"
#include "entries/ui/StageSpinBox.h"
#include "support/CourseGroupsCompetition.h"
#include "support/MessageCapture.h"
#include "support/QuestionAnswerer.h"
#include "support/ChildWindowSteps.h"
#include "support/TempCompetitionDatabase.h"
#include "support/TempUserDataFolder.h"
#include "support/TestPrinters.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Each test gets its own user-data folder, a competition filled by FillCourseGroupsCompetition,
// and a manager on that database. The tests show the fill: stage 1 has free courses A to D, E in
// group Loop (ID 1) and F in group Linked; stage 2 has G in group Later.
class ManageCourseGroupsWindow : public ::testing::Test
{
protected:
    void SetUp() override { FillCourseGroupsCompetition(fDb); }

    // Names of the ungrouped courses, in the order the list shows them.
    QStringList Courses(const TManageCourseGroupsForm& aForm) const
    {
        QStringList names;
        for (int i = 0; i < aForm.CoursesTreeList->topLevelItemCount(); ++i)
            names.append(aForm.CoursesTreeList->topLevelItem(i)->text(0));
        return names;
    }
    // "Group: course, course" per group node, "+" when expanded.
    QStringList Groups(const TManageCourseGroupsForm& aForm) const
    {
        QStringList groups;
        for (int i = 0; i < aForm.GroupsTreeList->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* node = aForm.GroupsTreeList->topLevelItem(i);
            QStringList courses;
            for (int k = 0; k < node->childCount(); ++k)
                courses.append(node->child(k)->text(0));
            groups.append((node->isExpanded() ? "+" : "") + node->text(0) + ": " + courses.join(", "));
        }
        return groups;
    }
    // Clears the list's selection, then selects exactly the courses named; names not in the list
    // are ignored.
    void Select(TManageCourseGroupsForm& aForm, const QStringList& aNames) const
    {
        aForm.CoursesTreeList->clearSelection();
        for (int i = 0; i < aForm.CoursesTreeList->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = aForm.CoursesTreeList->topLevelItem(i);
            item->setSelected(aNames.contains(item->text(0)));
        }
    }
    // Reads the course's group straight from the database, so checks see what was stored, not what
    // the trees show. A course with no group reads as null.
    Variant GroupOf(int aCourseID) const
    {
        return fDb.Scalar(QStringLiteral("select GroupID from qrvCourse where ID=%1").arg(aCourseID));
    }

    // The window keeps its place and panels in the user's folder: one of the test's own.
    TempUserDataFolder fHome;
    // Declared after fDb so that member order creates the database before fManager opens its file.
    TempCompetitionDatabase fDb;
    TFirebirdManager fManager { fDb.FileName() };
    TMessageCapture fMessages;
};

} // namespace

TEST_F(ManageCourseGroupsWindow, MovesCoursesByButtonAndKeepsCollapsedGroups)
{
    std::vector<int> help;
    // Records each help context the window asks for, so the Help action can be checked without
    // opening help.
    TManageCourseGroupsForm form(fManager, 2, [&](int aContext) { help.push_back(aContext); });
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), "Manage course groups");
    EXPECT_TRUE(AllVisibleInWindow(form, form.CoursesTreeList, form.GroupsTreeList, form.AddCoursesButton,
        form.RemoveCoursesButton, form.StageSpin, form.HelpButton, form.CloseButton));
    EXPECT_EQ(form.Stage(), 1);
    EXPECT_EQ(Courses(form), QStringList({ "A", "B", "C", "D" }));
    // Both stage-1 groups start expanded, shown by the leading "+".
    EXPECT_EQ(Groups(form), QStringList({ "+Loop: E", "+Linked: F" }));

    // Two courses onto the Loop group by button.
    Select(form, { "B", "D" });
    // The current group node is the target of the Add button.
    form.GroupsTreeList->setCurrentItem(form.GroupsTreeList->topLevelItem(0));
    form.AddCoursesButton->click();
    // B (ID 2) and D (ID 4) now carry Loop's ID 1. They leave the course list and show under Loop,
    // sorted with E.
    EXPECT_EQ(GroupOf(2), Variant(1));
    EXPECT_EQ(GroupOf(4), Variant(1));
    EXPECT_EQ(Courses(form), QStringList({ "A", "C" }));
    EXPECT_EQ(Groups(form), QStringList({ "+Loop: B, D, E", "+Linked: F" }));

    // A collapsed group stays collapsed after a refresh.
    form.GroupsTreeList->topLevelItem(0)->setExpanded(false);
    // The refresh rebuilds both trees from the database but keeps Loop collapsed.
    form.RefreshButton->trigger();
    EXPECT_EQ(Groups(form), QStringList({ "Loop: B, D, E", "+Linked: F" }));

    // A course that H21 runs is refused and stays where it is.
    Select(form, { "A" });
    form.AddCoursesButton->click();
    // Exactly one error is shown and course A (ID 1) keeps no group.
    EXPECT_EQ(fMessages.Errors.size(), 1);
    EXPECT_TRUE(GroupOf(1).isNull());

    // A course node taken out; the group stays.
    form.GroupsTreeList->setCurrentItem(form.GroupsTreeList->topLevelItem(0)->child(0));
    // The first child of Loop is B. Removing it clears B's group and puts it back in the course
    // list, while Loop keeps D and E.
    form.RemoveCoursesButton->click();
    EXPECT_TRUE(GroupOf(2).isNull());
    EXPECT_EQ(Courses(form), QStringList({ "A", "B", "C" }));

    // Stage 2 shows its own courses, every group expanded.
    form.StageSpin->setValue(2);
    // Stage 2 has no free courses and only the Later group.
    EXPECT_EQ(Courses(form), QStringList());
    EXPECT_EQ(Groups(form), QStringList({ "+Later: G" }));

    form.HelpButton->trigger();
    // The callback gets the window's own help context once.
    EXPECT_EQ(help, std::vector<int>({ TManageCourseGroupsForm::HelpContext }));

    const QImage picture = form.grab().toImage();
    EXPECT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), 100);
}

TEST_F(ManageCourseGroupsWindow, DropOnACourseNodeMovesEverySelectedCourseIntoItsGroup)
{
    TManageCourseGroupsForm form(fManager, 2);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(AllVisibleInWindow(form, form.CoursesTreeList->viewport(), form.GroupsTreeList->viewport()));
    // Left expanded, so E has a row on screen for visualItemRect to give a drop point.
    form.GroupsTreeList->topLevelItem(0)->setExpanded(false);
    form.GroupsTreeList->topLevelItem(0)->setExpanded(true);
    // In a fresh database Loop holds only E, so child 0 is E.
    QTreeWidgetItem* courseE = form.GroupsTreeList->topLevelItem(0)->child(0);
    const QPoint position = form.GroupsTreeList->visualItemRect(courseE).center();

    // What a drag of the selected courses carries, as the courses list gives it.
    Select(form, { "B", "D" });
    QMimeData data;
    // The payload lists course IDs 2 and 4 (B and D) comma-separated, under the window's own MIME
    // type.
    data.setData(TManageCourseGroupsForm::CourseIDsMimeType, "2,4");
    QDragEnterEvent enter(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Enter then move, the order a real drag sends, before the move is checked for acceptance.
    QCoreApplication::sendEvent(form.GroupsTreeList->viewport(), &enter);
    QDragMoveEvent move(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.GroupsTreeList->viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
    // The node under the mouse is marked.
    EXPECT_EQ(courseE->background(0), form.GroupsTreeList->palette().toolTipBase());
    QDropEvent drop(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.GroupsTreeList->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The store can happen after the drop event returns, so this polls up to about a second (50
    // waits of 20 ms) for D's group.
    for (int i = 0; i < 50 && GroupOf(4).isNull(); ++i)
        QTest::qWait(20);
    EXPECT_EQ(GroupOf(4), Variant(1));
    EXPECT_EQ(GroupOf(2), Variant(1));
    EXPECT_EQ(Courses(form), QStringList({ "A", "C" }));

    // A drop beside every node goes nowhere.
    QMimeData stray;
    stray.setData(TManageCourseGroupsForm::CourseIDsMimeType, "1");
    // A point near the viewport's bottom-left corner, below the few group rows, so no node is
    // under it.
    const QPoint beside(5, form.GroupsTreeList->viewport()->height() - 5);
    QDragEnterEvent enterBeside(beside, Qt::CopyAction, &stray, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.GroupsTreeList->viewport(), &enterBeside);
    QDropEvent nowhere(beside, Qt::CopyAction, &stray, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.GroupsTreeList->viewport(), &nowhere);
    EXPECT_FALSE(nowhere.isAccepted());
    // Gives a delayed store time to happen before checking that course A stayed ungrouped.
    QTest::qWait(50);
    EXPECT_TRUE(GroupOf(1).isNull());
}

TEST_F(ManageCourseGroupsWindow, GroupsAreAddedRenamedAndDeleted)
{
    TManageCourseGroupsForm form(fManager, 1);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Opened with one stage and no help callback: the stage box and Help button are both hidden.
    EXPECT_FALSE(form.StageSpin->isVisible());
    EXPECT_FALSE(form.HelpButton->isVisible());
    EXPECT_TRUE(AllVisibleInWindow(form, form.AddNewGroup, form.DeleteGroup, form.GroupsTreeList));

    // The group dialog refuses an empty name, then stores the typed one.
    QTimer::singleShot(0, [this] {
        auto* dialog = qobject_cast<TNewCourseGroupForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "New course group");
        dialog->OKButton->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(fMessages.Errors, QStringList({ "Please input group name." }));
        dialog->GroupNameDBEdit->setText("Butterfly");
        dialog->OKButton->click();
    });
    form.AddNewGroup->trigger();
    // The new group is appended last, with no courses and not expanded.
    EXPECT_EQ(Groups(form).last(), "Butterfly: ");
    EXPECT_EQ(fDb.Scalar("select Stage from qrvCourseGroup where GroupName='Butterfly'"), Variant(1));

    // Enter on a group node renames it.
    form.GroupsTreeList->setFocus();
    form.GroupsTreeList->setCurrentItem(form.GroupsTreeList->topLevelItem(1));
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TNewCourseGroupForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GroupNameDBEdit->text(), "Linked");
        dialog->GroupNameDBEdit->setText("Linked loop");
        dialog->OKButton->click();
    });
    // Return on a group node opens the rename dialog with the current name filled in, and returns
    // once the timer's lambda clicks OK.
    QTest::keyClick(form.GroupsTreeList, Qt::Key_Return);
    EXPECT_EQ(fDb.Scalar("select GroupName from qrvCourseGroup where ID=2"), Variant("Linked loop"));
    EXPECT_TRUE(form.isVisible());

    // Deleting the group of the focused course node keeps the course, after a Yes.
    form.GroupsTreeList->setCurrentItem(form.GroupsTreeList->topLevelItem(0)->child(0));
    {
        // The first question is answered No and must leave group 1 in place; the second gets Yes.
        TQuestionAnswerer answers(TModalResult::mrNo);
        form.DeleteGroup->trigger();
        EXPECT_EQ(fDb.Scalar("select count(*) from qrvCourseGroup where ID=1"), Variant(1));
        answers.Answers = { TModalResult::mrYes };
        form.DeleteGroup->trigger();
        EXPECT_EQ(answers.Questions.size(), 2);
    }
    EXPECT_EQ(fDb.Scalar("select count(*) from qrvCourseGroup where ID=1"), Variant(0));
    // Deleting Loop clears its last course E (ID 5), which returns to the course list.
    EXPECT_TRUE(GroupOf(5).isNull());
    EXPECT_EQ(Courses(form), QStringList({ "A", "B", "C", "D", "E" }));
}

TEST(StageSpinBox, TypedKeysAreIgnoredArrowsStep)
{
    TStageSpinBox spin;
    spin.setRange(1, 3);
    spin.show();
    // Typed digits do not change the value; only the arrow key steps it, from 1 to 2.
    QTest::keyClicks(&spin, "3");
    EXPECT_EQ(spin.value(), 1);
    QTest::keyClick(&spin, Qt::Key_Up);
    EXPECT_EQ(spin.value(), 2);
}
