/*
 * Checks the question asked about a control that may be unsynchronized: its text, its
 * don't-ask-again check box and its default button, and how UnsyncControlAnswerOf turns the
 * clicked button and the check box into an answer. The blocking AskUnsyncControlQuestion is
 * answered by a zero-delay timer that presses Escape.
 */
#include "timing/ui/UnsyncControlQuestion.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(UnsyncControlQuestion, MarkIgnoreAndDontAskAgain)
{
    // Clicks every button whose text matches exactly; with unique texts that is a single button.
    const auto clickButton = [](QMessageBox& aBox, const QString& aText) {
        for (QAbstractButton* button : aBox.buttons())
            if (button->text() == aText)
                QTest::mouseClick(button, Qt::LeftButton);
    };
    {
        const auto box = CreateUnsyncControlQuestion(nullptr, 45);
        EXPECT_EQ(box->text(), "Control 45 may be unsynchronized.");
        ASSERT_NE(box->checkBox(), nullptr);
        EXPECT_EQ(box->checkBox()->text(), "Don't ask again");
        EXPECT_EQ(box->defaultButton()->text(), "This control is OK, ignore the warning.");
        box->show();
        // Clicking the mark button with the box unticked gives mark true and don't-ask false.
        clickButton(*box, "Mark control as unsynchronized");
        const TUnsyncControlAnswer answer = UnsyncControlAnswerOf(*box);
        EXPECT_TRUE(answer.MarkAsUnsynchronized);
        EXPECT_FALSE(answer.DontAskAgain);
    }
    {
        const auto box = CreateUnsyncControlQuestion(nullptr, 46);
        box->show();
        // The check box is read on its own, whichever button closed the box.
        box->checkBox()->setChecked(true);
        clickButton(*box, "This control is OK, ignore the warning.");
        const TUnsyncControlAnswer answer = UnsyncControlAnswerOf(*box);
        EXPECT_FALSE(answer.MarkAsUnsynchronized);
        EXPECT_TRUE(answer.DontAskAgain);
    }
    // Closed with Escape: the warning is ignored.
    QTimer::singleShot(0, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_FALSE(AskUnsyncControlQuestion(nullptr, 47).MarkAsUnsynchronized);
}
