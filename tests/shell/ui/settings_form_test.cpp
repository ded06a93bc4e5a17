/*
 * Tests the settings dialog against the program's settings: the time-format radio groups show the
 * settings and OK writes the chosen buttons back, Cancel leaves the settings object untouched, and
 * the main window's Settings command carries edits into the settings file, except the vacant text,
 * which only the running program keeps. The first two tests build the dialog directly on an object
 * given to SetProgramSettings and clear it again at the end. The last test opens the dialog
 * through the command, so its steps are queued first with WhenSettingsFormShows.
 */
#include "core/base/Functions.h"
#include "shell/ui/SettingsForm.h"
#include "support/ChildWindowSteps.h"
#include "support/MainFormFixture.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

namespace {

// Runs aDrive on the settings dialog once it shows modally.
void WhenSettingsFormShows(std::function<void(TSettingsForm&)> aDrive)
{
    // The triggering call does not return until the dialog closes, so the steps have to run from a
    // timer. The timer has no parent and deletes itself once it finds the dialog.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, aDrive] {
        // Until the dialog is up, activeModalWidget is null or some other widget, and each 10 ms
        // tick does nothing.
        if (auto* form = qobject_cast<TSettingsForm*>(QApplication::activeModalWidget())) {
            // It is stopped before aDrive runs, so a later tick cannot drive the same dialog a
            // second time.
            poll->stop();
            poll->deleteLater();
            aDrive(*form);
        }
    });
    poll->start(10);
}

// Brings a page of the dialog to the front, as a click on its tab does.
void ShowPage(const TSettingsForm& aForm, const char* aPage)
{
    auto* page = aForm.findChild<QWidget*>(QString::fromLatin1(aPage));
    // An ASSERT in a void helper only leaves the helper; the calling test goes on and fails at its
    // own checks.
    ASSERT_NE(page, nullptr) << aPage;
    auto* pages = aForm.findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    pages->setCurrentWidget(page);
}

void Click(const TSettingsForm& aForm, const char* aButton)
{
    // The button is found by object name, so a renamed button in the form breaks every test that
    // clicks it.
    QTest::mouseClick(aForm.findChild<QPushButton*>(aButton), Qt::LeftButton);
}

} // namespace

using SettingsForm = MainFormFixture;

TEST_F(SettingsForm, AFormatWithoutAButtonLeavesItsGroupUncheckedAndOKKeepsIt)
{
    auto settings = std::make_shared<TSettings>();
    settings->ResultsTimeFormat = stdfAbsoluteHHMMSS; // the results group offers 1 and 0 only
    settings->InputTimeFormat = stdfRelativeHHMMSS;
    SetProgramSettings(settings);
    {
        TSettingsForm form;
        form.show();
        // None of the results group's buttons matches the absolute HH:MM:SS format, so no button
        // is checked.
        EXPECT_EQ(form.ResultsGroup()->checkedButton(), nullptr);
        EXPECT_EQ(form.DataInputGroup()->checkedId(), int(stdfRelativeHHMMSS));
        // The other format was not set here, so this is the value a fresh TSettings starts with.
        EXPECT_EQ(form.OtherGroup()->checkedId(), int(stdfAbsoluteHHMMSS));
        ShowPage(form, "DateAndTimeTabSheet");
        EXPECT_TRUE(AllVisibleInWindow(form, form.findChild<QRadioButton*>("InputMMMSSRadio"),
            form.findChild<QPushButton*>("OKButton")));
        // Picks relative MMM:SS for input, so the test can check that OK changes one group while
        // leaving the results group's format as it was.
        form.findChild<QRadioButton*>("InputMMMSSRadio")->click();
        Click(form, "OKButton");
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    EXPECT_EQ(CurrentSettings()->ResultsTimeFormat, stdfAbsoluteHHMMSS);
    EXPECT_EQ(CurrentSettings()->InputTimeFormat, stdfRelativeMMMSS);
    // Clears the settings object so later tests do not see it.
    SetProgramSettings(nullptr);
}

TEST_F(SettingsForm, CancelChangesNothing)
{
    SetProgramSettings(std::make_shared<TSettings>());
    // Holds the shared pointer itself, so the check below compares identity, not equal contents.
    const auto before = CurrentSettings();
    {
        TSettingsForm form;
        form.show();
        form.DataInputGroup()->button(int(stdfRelativeMMMSS))->click();
        form.CurrencyEdit()->setText("SEK");
        Click(form, "CancelButton");
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
    EXPECT_EQ(CurrentSettings(), before); // the very same snapshot
    SetProgramSettings(nullptr);
}

TEST_F(SettingsForm, TheSettingsCommandsEditsReachTheFileButTheVacantWordOnlyTheRun)
{
    WriteSettings([](TSettings& aSettings) { aSettings.Currency = "EUR"; });
    // Start reads the file just written, so the run begins with EUR.
    TMainForm& form = Start();
    EXPECT_EQ(CurrencyText(), "EUR");
    WhenSettingsFormShows([](TSettingsForm& aForm) {
        EXPECT_EQ(aForm.CurrencyEdit()->text(), "EUR");
        EXPECT_TRUE(AllVisibleInWindow(aForm, aForm.CurrencyEdit(), aForm.VacantEdit(),
            aForm.findChild<QLineEdit*>("DNSEdit"), aForm.findChild<QPushButton*>("OKButton")));
        aForm.VacantEdit()->setText("Ledig");
        aForm.findChild<QLineEdit*>("DNSEdit")->setText("ej start");
        aForm.CurrencyEdit()->clear();
        ShowPage(aForm, "DateAndTimeTabSheet");
        EXPECT_TRUE(VisibleInWindow(aForm.findChild<QRadioButton*>("OtherMMMSSRadio"), aForm));
        aForm.findChild<QRadioButton*>("OtherMMMSSRadio")->click();
        Click(aForm, "OKButton");
    });
    // By the time trigger returns, the dialog has been driven and accepted, so the checks below
    // see the committed settings.
    form.CommandAction(TMainCommand::Settings)->trigger();
    EXPECT_EQ(CurrentSettings()->VacantText, "Ledig");
    // An empty currency is the system's again, not the previous setting.
    EXPECT_EQ(CurrencyText(), SystemCurrencyString());
    EXPECT_TRUE(FormatMoney(12.5).endsWith(" " + SystemCurrencyString()));

    // Closing the main window writes the settings file that ReadSettingsFile reads back.
    Close();
    const TSettings saved = ReadSettingsFile();
    EXPECT_EQ(saved.FinishTypeDNS, "ej start");
    EXPECT_EQ(saved.Currency, "");
    EXPECT_EQ(saved.OtherTimeFormat, stdfRelativeMMMSS);
    // The file keeps the default vacant text, although the run shows "Ledig".
    EXPECT_EQ(saved.VacantText, "Vacant");
}
