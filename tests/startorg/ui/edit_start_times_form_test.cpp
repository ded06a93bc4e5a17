// The start organisation window opened offscreen on a competition database: a drop through the
// grid's drop path with the details dialog answered, the tree's grey nodes and kept expansions,
// the copy to another stage, and the picture of a clash.

#include "../StartOrgTestData.h"
#include "startorg/ui/CopyStartTimesOrganizationForm.h"
#include "startorg/ui/EditStartTimesForm.h"
#include "startorg/ui/StartItemsTreeModel.h"
#include "startorg/ui/StartTimeOrganizationDetailsForm.h"
#include "startorg/ui/StartTimesGridModel.h"
#include "startorg/ui/StartTimesGridView.h"
#include "support/ChildWindowSteps.h"
#include "support/MessageCapture.h"
#include "support/QuestionAnswerer.h"
#include "support/TestPrinters.h"
#include "support/WidgetChecks.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <memory>

namespace {

// Runs aAnswer on the first modal dialog of type T that opens, polling the event loop the code under
// test runs in; true once it ran.
template <class T> std::shared_ptr<bool> AnswerDialog(std::function<void(T&)> aAnswer)
{
    auto answered = std::make_shared<bool>(false);
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answered, aAnswer] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        *answered = true;
        aAnswer(*dialog);
    });
    timer->start();
    return answered;
}

class EditStartTimesWindow : public TStartOrgCompetition
{
protected:
    // Two stages with their zero time at 10:00:00. M21 (five runners, course 1 from control 31)
    // starts in lane 1 at 10:10:00 every two minutes; W21 (two runners, course 2 from control 32)
    // is not organised yet.
    void SetUp() override
    {
        MakeCompetition(2, { "FirstStart1=36000", "FirstStart2=36000" });
        AddCourse(1, 1, QStringLiteral("31"));
        AddCourse(2, 1, QStringLiteral("32"));
        AddClass(1, QStringLiteral("M21"),
            QStringLiteral("CourseID1=1;StartBox1=1;FirstStart1=60000;StartInterval1=12000"));
        AddClass(2, QStringLiteral("W21"), QStringLiteral("CourseID1=2"));
        for (int id = 1; id <= 5; ++id)
            AddCompetitor(id, 1);
        AddCompetitor(6, 2);
        AddCompetitor(7, 2);
    }

    QString Settings(int aClassID, int aStage = 1) const
    {
        return Value(
            QStringLiteral("select coalesce(StartBox%1, 'null') || '/' || coalesce(FirstStart%1, 'null') || "
                           "'/' || coalesce(StartInterval%1, 'null') from qrvCategory where ID=%2")
                .arg(aStage)
                .arg(aClassID))
            .toString();
    }

    static QModelIndex TreeNode(
        const TEditStartTimesForm& aForm, const QString& aKey, const QModelIndex& aParent = {})
    {
        const QAbstractItemModel* model = aForm.CategoriesTreeList->model();
        for (int row = 0; row < model->rowCount(aParent); ++row) {
            const QModelIndex node = model->index(row, TStartItemsTreeModel::NameColumn, aParent);
            if (node.data(TStartItemsTreeModel::ItemKeyRole).toString() == aKey)
                return node;
            if (const QModelIndex found = TreeNode(aForm, aKey, node); found.isValid())
                return found;
        }
        return {};
    }
    static bool IsGrey(const QModelIndex& aNode)
    {
        return aNode.data(Qt::ForegroundRole).value<QBrush>().color()
            == QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
    }

    // A double click as the mouse gives it: a click, then the second press.
    static void DoubleClick(QTableView& aView, const QModelIndex& aIndex)
    {
        aView.scrollTo(aIndex);
        const QPoint position = aView.visualRect(aIndex).center();
        QTest::mouseClick(aView.viewport(), Qt::LeftButton, Qt::NoModifier, position);
        QTest::mouseDClick(aView.viewport(), Qt::LeftButton, Qt::NoModifier, position);
    }

    // What a drag from the grid's view ends in: the enter, move and drop events on the viewport.
    static bool Drop(TEditStartTimesForm& aForm, const QMimeData& aData, int aRow, int aLane)
    {
        QTableView* view = aForm.TimesOrganizationGridView;
        const QModelIndex target = aForm.GridModel->index(aRow, aLane);
        view->scrollTo(target);
        const QPoint position = view->visualRect(target).center();
        QDragEnterEvent enter(position, Qt::CopyAction, &aData, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &enter);
        QDragMoveEvent move(position, Qt::CopyAction, &aData, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
        QDropEvent drop(position, Qt::CopyAction, &aData, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &drop);
        return drop.isAccepted();
    }

    TMessageCapture fMessages;
};

} // namespace

TEST_F(EditStartTimesWindow, ADroppedClassIsStoredShownInTheGridAndGreyedInTheTree)
{
    TEditStartTimesForm form(1);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), "Start times");
    EXPECT_TRUE(VisibleInWindow(form.TimesOrganizationGridView->viewport(), form));
    EXPECT_TRUE(VisibleInWindow(form.CategoriesTreeList, form));
    // Minute rows 0 to 18 (M21's last start is at 18 minutes), one lane: the highest in use.
    EXPECT_EQ(form.GridModel->rowCount(), 19);
    EXPECT_EQ(form.NumBoxesSpin->value(), 1);
    EXPECT_EQ(form.NumBoxesSpin->minimum(), 1);
    EXPECT_EQ(form.GridModel->index(10, 0).data().toString(), "10:10:00");
    EXPECT_EQ(form.GridModel->index(10, 1).data().toString(), "M21");
    EXPECT_EQ(form.GridModel->headerData(1, Qt::Horizontal).toString(), "Lane 1");

    form.NumBoxesSpin->setValue(3);
    ASSERT_EQ(form.GridModel->columnCount(), 4);
    EXPECT_EQ(form.TimesOrganizationGridView->columnWidth(3) > 0, true);

    const QModelIndex w21 = TreeNode(form, QStringLiteral("1_2"));
    ASSERT_TRUE(w21.isValid());
    EXPECT_FALSE(IsGrey(w21));
    EXPECT_EQ(w21.siblingAtColumn(TStartItemsTreeModel::NumRunnersColumn).data().toInt(), 2);
    // The tree hands over what the grid takes.
    std::unique_ptr<QMimeData> dragged(form.TreeModel->mimeData({ w21 }));
    ASSERT_NE(dragged, nullptr);
    // M21's node cannot be dragged any more: it carries nothing.
    EXPECT_EQ(std::unique_ptr<QMimeData>(form.TreeModel->mimeData({ TreeNode(form, QStringLiteral("1_1")) })),
        nullptr);

    // Dropped on lane 3 at 10:15:00: the dialog comes preset with that lane and time.
    const int row = form.Grid().FindRow(900);
    ASSERT_GE(row, 0);
    auto answered
        = AnswerDialog<TStartTimeOrganizationDetailsForm>([](TStartTimeOrganizationDetailsForm& aDialog) {
              EXPECT_EQ(aDialog.windowTitle(), "Details");
              EXPECT_EQ(aDialog.BoxSpin->value(), 3);
              EXPECT_EQ(aDialog.BoxSpin->maximum(), 3);
              EXPECT_EQ(aDialog.FirstStartTimeEdit->text(), "10:15:00");
              aDialog.StartIntervalEdit->setText(QStringLiteral("01:00"));
              aDialog.OKButton->click();
          });
    EXPECT_TRUE(Drop(form, *dragged, row, 3));
    // The drop reaches the window through the event loop.
    for (int i = 0; i < 300 && !*answered; ++i)
        QTest::qWait(10);
    ASSERT_TRUE(*answered);
    EXPECT_EQ(Settings(2), "3/90000/6000");
    EXPECT_TRUE(fMessages.Errors.isEmpty());

    // W21's two starts in lane 3, in a colour of their own; its node is now grey with mark 0.
    EXPECT_EQ(form.GridModel->index(row, 3).data().toString(), "W21");
    EXPECT_EQ(form.GridModel->index(form.Grid().FindRow(960), 3).data().toString(), "W21");
    EXPECT_EQ(form.GridModel->index(row, 3).data(Qt::ForegroundRole).value<QBrush>().color(),
        QColor(0x00, 0x00, 0xFF));
    EXPECT_EQ(form.TimesOrganizationGridView->currentIndex(), form.GridModel->index(row, 3));
    const QModelIndex placed = TreeNode(form, QStringLiteral("1_2"));
    ASSERT_TRUE(placed.isValid());
    EXPECT_TRUE(IsGrey(placed));
    EXPECT_EQ(placed.data(TStartItemsTreeModel::StateMarkRole).toInt(), 0);
    EXPECT_EQ(form.NumBoxesSpin->minimum(), 3);
    EXPECT_EQ(form.StatusPanel->text(), "Class: W21");

    // A drop outside the lanes is refused.
    QMimeData stray;
    stray.setData(TStartTimesGridModel::ItemMimeType, "1_2");
    EXPECT_FALSE(
        form.GridModel->canDropMimeData(&stray, Qt::CopyAction, -1, -1, form.GridModel->index(row, 0)));
}

TEST_F(EditStartTimesWindow, RefreshKeepsACollapsedNodeCollapsedAndCopyReachesStageTwo)
{
    TQuestionAnswerer answers(TModalResult::mrYes);
    TEditStartTimesForm form(1);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(VisibleInWindow(form.RefreshButton, form));
    EXPECT_TRUE(VisibleInWindow(form.CopyStartTimesOrganizationButton, form));

    QModelIndex control31 = TreeNode(form, QStringLiteral("3_31"));
    ASSERT_TRUE(control31.isValid());
    EXPECT_TRUE(form.CategoriesTreeList->isExpanded(control31));
    form.CategoriesTreeList->collapse(control31);
    form.RefreshButton->trigger();
    control31 = TreeNode(form, QStringLiteral("3_31"));
    ASSERT_TRUE(control31.isValid());
    EXPECT_FALSE(form.CategoriesTreeList->isExpanded(control31));
    EXPECT_TRUE(form.CategoriesTreeList->isExpanded(TreeNode(form, QStringLiteral("3_32"))));

    // The dialog opens with this stage as the target; copying it onto itself is refused.
    auto answered
        = AnswerDialog<TCopyStartTimesOrganizationForm>([this](TCopyStartTimesOrganizationForm& aDialog) {
              EXPECT_TRUE(aDialog.CancelButton->isDefault());
              EXPECT_EQ(aDialog.FromStageSpin->value(), 1);
              EXPECT_EQ(aDialog.ToStageSpin->value(), 1);
              aDialog.OKButton->click();
              EXPECT_TRUE(aDialog.isVisible());
              EXPECT_EQ(fMessages.Errors.size(), 1);
              aDialog.ToStageSpin->setValue(2);
              aDialog.OKButton->click();
          });
    form.CopyStartTimesOrganizationButton->trigger();
    EXPECT_TRUE(*answered);
    EXPECT_EQ(answers.Questions,
        QStringList(
            { "If you continue, this will replace current start organization in stage 2. Do you want to "
              "continue?" }));
    EXPECT_EQ(Settings(1, 1), "1/60000/12000");
    EXPECT_EQ(Settings(1, 2), "1/60000/12000");

    // Stage 2 in the window: M21 in lane 1 at 10:10:00 again.
    form.StagesSpin->setValue(2);
    EXPECT_EQ(form.Stage(), 2);
    const int row = form.Grid().FindRow(600);
    ASSERT_GE(row, 0);
    EXPECT_EQ(form.GridModel->index(row, 1).data().toString(), "M21");
}

TEST_F(EditStartTimesWindow, AClashIsDrawnRedWithTheClassNames)
{
    db.Exec("update qrvCategory set StartBox1=1, FirstStart1=60000, StartInterval1=12000 where ID=2");
    TEditStartTimesForm form(1);
    form.resize(900, 600);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const int row = form.Grid().FindRow(600);
    ASSERT_GE(row, 0);
    const QModelIndex crowded = form.GridModel->index(row, 1);
    EXPECT_EQ(crowded.data().toString(), "M21, W21");
    // Away from the focus, which has a colour of its own.
    form.TimesOrganizationGridView->setCurrentIndex(form.GridModel->index(0, 0));
    form.TimesOrganizationGridView->scrollTo(crowded);

    QTableView* view = form.TimesOrganizationGridView;
    EXPECT_TRUE(VisibleInWindow(view->viewport(), form));
    const QImage picture = view->viewport()->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    const QRect cell = view->visualRect(crowded);
    ASSERT_TRUE(picture.rect().contains(cell.bottomRight() - QPoint(3, 3)));
    // The cell's background is red; inside it some pixels are neither red nor white: the names.
    EXPECT_EQ(picture.pixelColor(cell.bottomRight() - QPoint(3, 3)), QColor(0xFF, 0x3E, 0x3E));
    int textPixels = 0;
    for (int x = cell.left() + 1; x < cell.right(); ++x)
        for (int y = cell.top() + 1; y < cell.bottom(); ++y)
            if (const QColor color = picture.pixelColor(x, y);
                color != QColor(0xFF, 0x3E, 0x3E) && color.lightness() < 150)
                ++textPixels;
    EXPECT_GT(textPixels, 20);
    // M21's third start, alone in its cell, is not red.
    const QRect alone = view->visualRect(form.GridModel->index(form.Grid().FindRow(840), 1));
    EXPECT_NE(picture.pixelColor(alone.bottomRight() - QPoint(3, 3)), QColor(0xFF, 0x3E, 0x3E));

    EXPECT_TRUE(IsNotBlank(form.grab().toImage()));
}

TEST_F(EditStartTimesWindow, ACrowdedCellLetsTheOrganiserChooseAndRemoveEmptiesAnItem)
{
    db.Exec("update qrvCategory set StartBox1=1, FirstStart1=60000, StartInterval1=9000 where ID=2");
    TEditStartTimesForm form(1);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTableView* view = form.TimesOrganizationGridView;
    EXPECT_TRUE(VisibleInWindow(view->viewport(), form));
    const QModelIndex crowded = form.GridModel->index(form.Grid().FindRow(600), 1);
    ASSERT_EQ(crowded.data().toString(), "M21, W21");

    // A double click on the crowded cell: the organiser picks W21, whose interval shows, and moves
    // it to 10:30:00 after a first start before the stage's is refused.
    auto answered = AnswerDialog<TStartTimeOrganizationDetailsForm>(
        [this](TStartTimeOrganizationDetailsForm& aDialog) {
            EXPECT_EQ(aDialog.Pages->currentWidget(), aDialog.MultipleItemsSheet);
            ASSERT_EQ(aDialog.ItemsCombo->count(), 2);
            EXPECT_EQ(aDialog.ItemsCombo->itemText(0), "Class: M21");
            EXPECT_EQ(aDialog.ItemsCombo->itemText(1), "Class: W21");
            EXPECT_EQ(aDialog.StartIntervalEdit->text(), "02:00");
            aDialog.ItemsCombo->setCurrentIndex(1);
            EXPECT_EQ(aDialog.StartIntervalEdit->text(), "01:30");
            EXPECT_EQ(aDialog.FirstStartTimeEdit->text(), "10:10:00");
            aDialog.FirstStartTimeEdit->setText(QStringLiteral("09:59:00"));
            aDialog.OKButton->click();
            EXPECT_TRUE(aDialog.isVisible());
            EXPECT_EQ(fMessages.Errors, QStringList({ "First start of class before first start of stage." }));
            aDialog.FirstStartTimeEdit->setText(QStringLiteral("10:30:00"));
            aDialog.OKButton->click();
        });
    DoubleClick(*view, crowded);
    EXPECT_TRUE(*answered);
    EXPECT_EQ(Settings(2), "1/180000/9000");
    EXPECT_EQ(Settings(1), "1/60000/12000");
    EXPECT_EQ(form.GridModel->index(form.Grid().FindRow(600), 1).data().toString(), "M21");
    EXPECT_EQ(form.GridModel->index(form.Grid().FindRow(1800), 1).data().toString(), "W21");

    // Remove on M21's own cell: it leaves the grid and its tree node may be dragged again.
    const QModelIndex single = form.GridModel->index(form.Grid().FindRow(840), 1);
    answered
        = AnswerDialog<TStartTimeOrganizationDetailsForm>([](TStartTimeOrganizationDetailsForm& aDialog) {
              EXPECT_EQ(aDialog.Pages->currentWidget(), aDialog.SingleItemSheet);
              EXPECT_EQ(aDialog.TitleLabel->text(), "Class: M21");
              aDialog.RemoveButton->click();
          });
    DoubleClick(*view, single);
    EXPECT_TRUE(*answered);
    EXPECT_EQ(Settings(1), "null/null/null");
    EXPECT_EQ(form.GridModel->index(form.Grid().FindRow(840), 1).data().toString(), QString());
    const QModelIndex m21 = TreeNode(form, QStringLiteral("1_1"));
    ASSERT_TRUE(m21.isValid());
    EXPECT_TRUE(m21.data(TStartItemsTreeModel::MayDragRole).toBool());
    EXPECT_EQ(fMessages.Errors.size(), 1);
}
