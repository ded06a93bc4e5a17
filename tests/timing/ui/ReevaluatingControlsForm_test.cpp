/*
 * Drives the reevaluating-controls form against a test competition with three competitors on one
 * three-control course, each given a stored card. One test runs the reevaluation with time
 * updates, checks that the form refuses to close while it runs, and then checks that every
 * competitor got a time. The other test makes a database trigger fail and checks that the whole
 * run is rolled back and reported once.
 */
#include "support/ChildWindowSteps.h"
#include "support/CardBuilder.h"
#include "support/MessageCapture.h"
#include "support/ReadoutCompetition.h"
#include "timing/StoredReadouts.h"
#include "timing/ui/ReevaluatingControlsForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ReevaluateWindow : public ::testing::Test
{
protected:
    ReevaluateWindow()
    {
        // Each competitor gets chip 1000+i and a card punching 31, 32 and 33 in course order,
        // stored through SaveCardData into PunchID1, so the form has a readout to reevaluate.
        const int category = Competition.AddCategory("H21", Competition.AddCourse("A", { "31", "32", "33" }));
        for (int i = 0; i < 3; ++i) {
            IDs.push_back(Competition.AddCompetitor(QStringLiteral("C%1").arg(i), category, 1000 + i, 0));
            auto card = MakeCard(2, { { 31, 36300 }, { 32, 36600 }, { 33, 36900 } }, 37200);
            card->CardNumber = QString::number(1000 + i);
            Competition.Exec(
                "update qrvCompetitor set PunchID1=:p0 where ID=:p1", { SaveCardData(*card), IDs.back() });
        }
        // The form is shown in the constructor, so every test starts with it exposed and with both
        // buttons laid out inside it.
        Form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Form));
        EXPECT_TRUE(AllVisibleInWindow(Form, Form.ReevaluateButton, Form.CloseButton));
    }

    TReadoutCompetition Competition;
    std::vector<int> IDs;
    TMessageCapture Messages;
    // Declared after the competition and the message capture, so the form is constructed after
    // them and destroyed before them.
    TReevaluatingControlsForm Form { 1 };
};

TEST_F(ReevaluateWindow, RunsWithTimesAndCannotBeClosedMeanwhile)
{
    EXPECT_FALSE(Form.UpdateTimesBox->isChecked());
    EXPECT_FALSE(Form.StatusLabel->isVisible());
    QSignalSpy finished(&Form, &TReevaluatingControlsForm::RunFinished);
    Form.UpdateTimesBox->setChecked(true);
    Form.ReevaluateButton->click();
    EXPECT_TRUE(Form.IsRunning());
    EXPECT_FALSE(Form.CloseButton->isEnabled());
    // Both reject and close are ignored while the run is active, so the form stays visible.
    Form.reject();
    Form.close();
    EXPECT_TRUE(Form.isVisible());
    // The check passes both when RunFinished arrives during the wait and when it arrived before
    // the wait began.
    ASSERT_TRUE(finished.wait(10000) || finished.size() == 1);
    EXPECT_TRUE(Form.CloseButton->isEnabled());
    EXPECT_FALSE(Form.StatusLabel->isVisible());
    for (int id : IDs)
        EXPECT_EQ(Competition.Competitor(id, "CompetitionTime1"), Variant(120000)) << id;
    EXPECT_TRUE(Messages.Errors.isEmpty());
    Form.CloseButton->click();
    EXPECT_FALSE(Form.isVisible());
}

TEST_F(ReevaluateWindow, AFailureRollsBackAndIsShown)
{
    // A trigger raises an exception on the third competitor's update, so the run fails partway.
    // Afterwards none of the three has a time, so the earlier updates were rolled back as well.
    Competition.Exec("create exception E_INJECTED 'injected failure'");
    Competition.Exec(
        QStringLiteral("create trigger T_INJECTED for qrvCompetitor before update as begin if (new.ID = "
                       "%1) then exception E_INJECTED; end")
            .arg(IDs[2]));
    QSignalSpy finished(&Form, &TReevaluatingControlsForm::RunFinished);
    // Calls ReevaluateData with the argument true directly, rather than ticking the box and
    // clicking the button.
    Form.ReevaluateData(true);
    ASSERT_TRUE(finished.wait(10000) || finished.size() == 1);
    ASSERT_EQ(Messages.Errors.size(), 1);
    EXPECT_TRUE(Messages.Errors[0].contains("injected failure")) << Messages.Errors[0].toStdString();
    for (int id : IDs)
        EXPECT_TRUE(Competition.Competitor(id, "CompetitionTime1").isEmpty()) << id;
    EXPECT_TRUE(Form.ReevaluateButton->isEnabled());
}

} // namespace
