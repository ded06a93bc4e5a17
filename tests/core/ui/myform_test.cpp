/*
 * Tests TMyForm's fake maximize inside a QMdiArea. FakeMaximizeGeometry computes the sub-window
 * rectangle from TMainWindowMetrics, which MainWindowMetrics reads from a live QMainWindow. Calls
 * to FakeMaximize, maximize requests and caption double-clicks should all put the frame there
 * without leaving it in the real maximized state. A second group checks that CloseWindow closes
 * the MDI frame unless the form ignores its close event.
 */
#include "core/ui/MyForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

TEST(FakeMaximizeGeometry, FillsTheClientAreaBelowBothBars)
{
    struct Case
    {
        TMainWindowMetrics Metrics;
        QRect Expected;
    };
    // The area loses 4 from each dimension. The first case gives 1000 − 4 = 996 wide and 700 − 20
    // − 60 − 4 = 616 high. A visible status bar takes its 25 more, giving 591, while an invisible
    // one is not subtracted.
    const Case cases[] = {
        { { 1000, 700, 20, 60, false, 25 }, QRect(0, 0, 996, 616) },
        { { 1000, 700, 20, 60, true, 25 }, QRect(0, 0, 996, 591) },
        { { 800, 600, 0, 0, false, 0 }, QRect(0, 0, 796, 596) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FakeMaximizeGeometry(c.Metrics), c.Expected);
}

// Runs the event loop until aCondition holds (true) or a second has passed (false).
template <class Condition> bool WaitFor(Condition aCondition)
{
    QElapsedTimer timer;
    timer.start();
    while (!aCondition()) {
        if (timer.elapsed() > 1000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A menu bar and a toolbar are added so both bar heights are nonzero. The area is created with the
// fixture and given to main as its central widget. The form goes into the area as a sub-window.
class MdiForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        main.resize(900, 650);
        main.menuBar()->addMenu(QStringLiteral("File"));
        auto* bar = main.addToolBar(QStringLiteral("Commands"));
        bar->addWidget(new QLabel(QStringLiteral("Large buttons")));
        main.setCentralWidget(area);
        form = new TMyForm;
        sub = area->addSubWindow(form);
        // A geometry away from the origin makes any move by FakeMaximize visible.
        sub->setGeometry(10, 20, 200, 150);
        main.show();
        // Waiting for exposure lets layout give the bars and area their real sizes before metrics
        // are read.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    }

    // Recomputed from the current window, so the expectation follows the status bar's visibility.
    QRect Expected() { return FakeMaximizeGeometry(MainWindowMetrics(main)); }

    QMainWindow main;
    QMdiArea* area = new QMdiArea;
    TMyForm* form = nullptr;
    QMdiSubWindow* sub = nullptr;
};

TEST_F(MdiForm, FakeMaximizePlacesTheSubWindowAtTheAreaOrigin)
{
    // QMainWindow::statusBar() creates the bar if needed, and hiding it makes StatusBarVisible
    // false.
    main.statusBar()->hide();
    const TMainWindowMetrics metrics = MainWindowMetrics(main);
    EXPECT_GT(metrics.FirstBarHeight, 0);
    EXPECT_GT(metrics.SecondBarHeight, 0);
    EXPECT_FALSE(metrics.StatusBarVisible);

    form->FakeMaximize();
    EXPECT_EQ(sub->geometry(),
        QRect(0, 0, main.width() - 4, main.height() - metrics.FirstBarHeight - metrics.SecondBarHeight - 4));
    EXPECT_FALSE(sub->isMaximized());
}

TEST_F(MdiForm, StatusBarHeightIsLeftFree)
{
    // Showing a message makes the bar visible, and processing events lets the layout include it
    // before metrics are read.
    main.statusBar()->showMessage(QStringLiteral("Ready"));
    QApplication::processEvents();
    const TMainWindowMetrics metrics = MainWindowMetrics(main);
    ASSERT_TRUE(metrics.StatusBarVisible);
    form->FakeMaximize();
    EXPECT_EQ(sub->geometry().height(),
        main.height() - metrics.FirstBarHeight - metrics.SecondBarHeight - 4 - metrics.StatusBarHeight);
}

TEST_F(MdiForm, MaximiseRequestsAreTurnedIntoFakeMaximize)
{
    // The request is turned into a fake maximize through the event loop, so WaitFor polls until
    // the frame is no longer maximized.
    sub->showMaximized();
    EXPECT_TRUE(WaitFor([&] { return !sub->isMaximized(); }));
    EXPECT_EQ(sub->geometry(), Expected());

    // A second request leaves the same geometry.
    sub->showMaximized();
    EXPECT_TRUE(WaitFor([&] { return !sub->isMaximized(); }));
    EXPECT_EQ(sub->geometry(), Expected());
    EXPECT_TRUE(main.menuBar()->isVisible());
}

TEST_F(MdiForm, DoubleClicksOnTheCaptionFakeMaximize)
{
    for (int click = 0; click < 2; ++click) {
        // A point 8 pixels down the middle of the frame lies on its caption. The loop runs twice
        // so a double-click on an already fake-maximized frame must keep the same geometry.
        const QPoint caption(sub->width() / 2, 8);
        QTest::mouseMove(sub, caption);
        QTest::mouseDClick(sub, Qt::LeftButton, Qt::NoModifier, caption);
        EXPECT_TRUE(WaitFor([&] { return sub->geometry() == Expected() && !sub->isMaximized(); })) << click;
    }
}

TEST(MyForm, ATopLevelWindowMaximisesAsUsual)
{
    // Without an MDI frame, FakeMaximize leaves the form's geometry unchanged.
    TMyForm form;
    form.setGeometry(50, 60, 300, 200);
    form.FakeMaximize();
    EXPECT_EQ(form.geometry(), QRect(50, 60, 300, 200));
}

TEST_F(MdiForm, AnAreaWithoutMainWindowGivesItsViewport)
{
    // With no QMainWindow around the area, the target is the viewport less 4 in each dimension.
    QMdiArea bare;
    bare.resize(500, 400);
    auto* own = new TMyForm;
    QMdiSubWindow* frame = bare.addSubWindow(own);
    bare.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bare));
    own->FakeMaximize();
    EXPECT_EQ(frame->geometry(), QRect(0, 0, bare.viewport()->width() - 4, bare.viewport()->height() - 4));
}

// A window whose closing may be refused, as one with unsaved work refuses it.
class TRefusingForm : public TMyForm
{
public:
    // When true, closeEvent ignores the event and the window stays open.
    bool Refuse = false;

protected:
    void closeEvent(QCloseEvent* aEvent) override
    {
        if (Refuse)
            aEvent->ignore();
        else
            TMyForm::closeEvent(aEvent);
    }
};

TEST(MyForm, CloseWindowClosesTheFrameUnlessTheWindowRefuses)
{
    QMdiArea area;
    area.resize(500, 400);
    auto* form = new TRefusingForm;
    QPointer<QMdiSubWindow> frame = area.addSubWindow(form);
    // Closing then deletes the frame, which the QPointer shows by becoming null.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));

    form->Refuse = true;
    // A refused close returns false and leaves both the frame and the form visible.
    EXPECT_FALSE(form->CloseWindow());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(form->isVisible());

    form->Refuse = false;
    EXPECT_TRUE(form->CloseWindow());
    // Runs the pending deferred deletions now, so the deleted frame shows up before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull()); // the window went with it
    EXPECT_TRUE(area.subWindowList().isEmpty());

    // Outside an area the window closes itself.
    TRefusingForm alone;
    // A form outside any area has no frame to close, and CloseWindow closes the form itself.
    alone.show();
    EXPECT_TRUE(alone.CloseWindow());
    EXPECT_FALSE(alone.isVisible());
}
