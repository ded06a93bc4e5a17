// The competitor dialog opened through the real main window on a competition database of three
// stages: filled and saved, the shared instance reused and replaced while showing, a failed save
// kept open, a competitor gone, and the e-Punching page.
#include "core/db/CompetitionData.h"
#include "entries/ui/CompetitorDialog.h"
#include "entries/ui/NewCompetitor.h"
#include "entries/ui/StageSpinBox.h"
#include "entries/ui/StartTimeChanged.h"
#include "support/ChildWindowSteps.h"
#include "support/LogCapture.h"
#include "support/MainFormFixture.h"
#include "support/QuestionAnswerer.h"
#include "support/WidgetChecks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace {

// Runs aStep on the next modal competitor dialog once it is shown (the code under test is inside
// its exec() then); a step may open further dialogs.
void WhenShown(std::function<void(TNewCompetitorForm&)> aStep, const TNewCompetitorForm* aNot = nullptr)
{
    // The timer has no parent and is deleted with deleteLater once the dialog is found or the wait
    // gives up. It polls every 10 ms because the dialog appears only inside a nested exec()
    // started after this call returns.
    auto* timer = new QTimer;
    // Shared, so the lambda's copy and this function see one clock; it bounds the wait at 10
    // seconds.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, aStep = std::move(aStep), aNot] {
        auto* dialog = qobject_cast<TNewCompetitorForm*>(QApplication::activeModalWidget());
        // aNot lets a nested call skip the dialog already showing, so it waits for the new one
        // that opens above it.
        if (!dialog || !dialog->isVisible() || dialog == aNot) {
            if (clock->elapsed() > 10000) {
                ADD_FAILURE() << "no competitor dialog was shown";
                timer->deleteLater();
            }
            return;
        }
        // Stopped before the step runs, since the step's clicks may start nested event loops in
        // which a running timer would fire and run the step a second time.
        timer->stop();
        timer->deleteLater();
        aStep(*dialog);
        // A step that failed halfway must not leave the test waiting in exec().
        if (dialog->isVisible())
            dialog->reject();
    });
    timer->start(10);
}

// A three-stage competition with e-Punching on and every stage starting at 36000 s (10:00:00). It
// holds Ana (ID 1, start number 7, shirt XL) and Bor (ID 2, no shirt value), both in M21.
class CompetitorDialog : public MainFormFixture
{
protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        fDb = MakeLastCompetition(QStringLiteral("Cup"), 3, 1);
        fDb->Exec("update qrvCompetition set ElectronicPunchingType=1, FirstStart1=36000, FirstStart2=36000, "
                  "FirstStart3=36000");
        fDb->Exec("insert into qrvCategory (ID, CategoryName) values (1, 'M21')");
        fDb->Exec("insert into qrvClub (ID, LongName) values (1, 'OK Azimut')");
        // StartTime1 60000 is shown later as 10:10:00: ten minutes after the first start, in
        // hundredths of a second.
        fDb->Exec("insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, StartNumber, StartTime1, "
                  "FinishType1, FinishType2, FinishType3, ChipRented, ChipReturned, StartFeeType) values (1, "
                  "'Ana', "
                  "'Novak', 1, 7, 60000, 0, 0, 0, 0, 0, 0)");
        fDb->Exec("insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, FinishType1, FinishType2, "
                  "FinishType3) values (2, 'Bor', 'Kos', 1, 0, 0, 0)");
        // So the next competitor inserted through the dialog gets ID 3.
        fDb->Exec("set generator QRVCOMPETITOR_ID_GEN to 2");
        // A text field with default M, filled in for a new competitor; Ana has her own stored XL.
        fDb->Exec("insert into qrvCustomField (ID, FieldName, FieldType, DefaultTextValue, Enabled, OrderID) "
                  "values (1, 'Shirt', 1, 'M', 1, 1)");
        fDb->Exec("insert into qrvCustomFieldValue_Text (FieldID, EntryID, FieldValue) values (1, 1, 'XL')");
        TMainFormSetup setup;
        // The dialog factories are registered before Start, so the main window comes up with the
        // competitor dialog available.
        RegisterCompetitorDialog(setup.Factories);
        Start(std::move(setup));
        ASSERT_TRUE(CompetitionData);
    }

    // The shared instance is a child of the main window, found by its object name; nullptr if
    // there is none.
    TNewCompetitorForm* Shared() const
    {
        return fForm->findChild<TNewCompetitorForm*>(QString::fromLatin1(SharedNewCompetitorFormName));
    }
    Variant Stored(int aID, const char* aColumn) const
    {
        return fDb->Scalar(QStringLiteral("select %1 from qrvCompetitor where ID=%2").arg(aColumn).arg(aID));
    }
    static QString ShirtOf(TNewCompetitorForm& aDialog)
    {
        auto* shirt = aDialog.findChild<QPlainTextEdit*>(QStringLiteral("CustomField1"));
        return shirt ? shirt->toPlainText() : QStringLiteral("<none>");
    }

    std::unique_ptr<TempCompetitionDatabase> fDb;
};

} // namespace

TEST_F(CompetitorDialog, NewCompetitorFilledAndSavedWithChipCopiedToLaterStages)
{
    TCompetitorDialogRequest request;
    // OpenType 0 opens the dialog for a new competitor.
    request.OpenType = 0;
    // Set only at the end of the step. A failed QTRY_COMPARE returns from the lambda early, and
    // the assertion below then reports it.
    bool checked = false;
    WhenShown([&](TNewCompetitorForm& aDialog) {
        EXPECT_EQ(aDialog.windowTitle(), "New competitor");
        EXPECT_TRUE(AllVisibleInWindow(aDialog, aDialog.FirstNameDBEdit, aDialog.LastNameDBEdit,
            aDialog.CategoryDBLookupCombo, aDialog.ClubDBLookupCombo, aDialog.StartTimeEdits[1],
            aDialog.ChipNumberEdits[0], aDialog.OKButton));
        // Three stages: rows 4 to 10 hidden; no e-Punching page for a new competitor.
        EXPECT_TRUE(aDialog.StartTimeEdits[2]->isVisible());
        EXPECT_FALSE(aDialog.StartTimeEdits[3]->isVisible());
        EXPECT_EQ(aDialog.PageControl->indexOf(aDialog.EPunchingSheet), -1);
        // The custom field's default.
        EXPECT_EQ(ShirtOf(aDialog), "M");
        aDialog.FirstNameDBEdit->setText("Cene");
        aDialog.LastNameDBEdit->setText("Zupan");
        // Index 0 is the only class, M21, and the only club, OK Azimut, which is why ClubID 1 is
        // stored.
        aDialog.CategoryDBLookupCombo->setCurrentIndex(0);
        aDialog.ClubDBLookupCombo->setCurrentIndex(0);
        aDialog.StartTimeEdits[1]->setText("10:30:00");
        // A chip typed in stage 1 goes to the empty later stages once the focus moves on.
        aDialog.ChipNumberEdits[0]->setFocus();
        QTest::keyClicks(aDialog.ChipNumberEdits[0], "4711");
        // An offscreen window moves no focus: the box is left as focus-out would leave it.
        emit aDialog.ChipNumberEdits[0]->editingFinished();
        // QTRY_COMPARE runs the event loop until the copy shows up or its timeout passes.
        QTRY_COMPARE(aDialog.ChipNumberEdits[2]->text(), QString("4711"));
        EXPECT_EQ(aDialog.ChipNumberEdits[1]->text(), "4711");
        checked = true;
        QTest::mouseClick(aDialog.OKButton, Qt::LeftButton);
    });
    // Runs the dialog modally and returns the new competitor's ID once OK has saved it.
    const std::optional<int> id = fForm->RunNewCompetitorForm(request);
    ASSERT_TRUE(checked);
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(*id, 3);
    EXPECT_EQ(Stored(3, "LastName"), Variant("Zupan"));
    EXPECT_EQ(Stored(3, "ClubID"), Variant(1));
    // 10:30:00 typed for stage 2, against FirstStart2 of 36000 (10:00:00), is 1800 s later, stored
    // as 180000.
    EXPECT_EQ(Stored(3, "StartTime2"), Variant(180000));
    EXPECT_EQ(Stored(3, "ChipNumber3"), Variant(4711));
    // The untouched custom field is saved with its default.
    EXPECT_EQ(fDb->Scalar("select FieldValue from qrvCustomFieldValue_Text where EntryID=3"), Variant("M"));
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join('\n').toStdString();
}

TEST_F(CompetitorDialog, AFailedSaveStaysOpenAndASecondOkInsertsOnce)
{
    TCompetitorDialogRequest request;
    request.OpenType = 0;
    WhenShown([&](TNewCompetitorForm& aDialog) {
        aDialog.CategoryDBLookupCombo->setCurrentIndex(0);
        // With no name the first check fails, the dialog stays open and the focus goes to the
        // empty field.
        QTest::mouseClick(aDialog.OKButton, Qt::LeftButton);
        EXPECT_EQ(fMessages.Errors, QStringList { "Please input competitor's name." });
        EXPECT_TRUE(aDialog.isVisible());
        EXPECT_EQ(aDialog.focusWidget(), aDialog.FirstNameDBEdit);
        aDialog.FirstNameDBEdit->setText("Dan");
        // Start number 7 already belongs to Ana, so this second OK fails with another error.
        aDialog.StartNumberEdit->setText("7"); // Ana's
        QTest::mouseClick(aDialog.OKButton, Qt::LeftButton);
        EXPECT_EQ(fMessages.Errors.size(), 2);
        EXPECT_TRUE(aDialog.isVisible());
        aDialog.StartNumberEdit->setText("12");
        QTest::mouseClick(aDialog.OKButton, Qt::LeftButton);
    });
    const std::optional<int> id = fForm->RunNewCompetitorForm(request);
    ASSERT_TRUE(id.has_value());
    // Only one insert: the two failed OKs wrote nothing.
    EXPECT_EQ(fDb->Scalar("select count(*) from qrvCompetitor where FirstName='Dan'"), Variant(1));
    EXPECT_EQ(Stored(*id, "StartNumber"), Variant(12));
}

TEST_F(CompetitorDialog, SharedDialogShowsEachCompetitorAndAFreshOneWhileShowing)
{
    // The shared dialog exists before any edit is asked for.
    TNewCompetitorForm* shared = Shared();
    ASSERT_NE(shared, nullptr);
    bool inner = false;
    WhenShown([&](TNewCompetitorForm& aDialog) {
        EXPECT_EQ(&aDialog, shared);
        EXPECT_EQ(aDialog.windowTitle(), "Edit competitor");
        EXPECT_EQ(ShirtOf(aDialog), "XL");
        EXPECT_EQ(aDialog.StartTimeEdits[0]->text(), "10:10:00");
        // Wanted again while showing (a card read meanwhile): a fresh dialog.
        WhenShown(
            [&](TNewCompetitorForm& aFresh) {
                EXPECT_NE(&aFresh, shared);
                EXPECT_EQ(aFresh.FirstNameDBEdit->text(), "Bor");
                inner = true;
                QTest::mouseClick(aFresh.CancelButton, Qt::LeftButton);
            },
            shared);
        // The inner step was registered first and waits for a dialog other than the shared one.
        // This call opens a fresh dialog because the shared one is busy, and it returns false
        // since the fresh one is cancelled.
        EXPECT_FALSE(EditCompetitor(*fForm, 2));
        QTest::mouseClick(aDialog.CancelButton, Qt::LeftButton);
    });
    // EditCompetitor returns false when the dialog is cancelled and true after OK saves.
    EXPECT_FALSE(EditCompetitor(*fForm, 1));
    EXPECT_TRUE(inner);

    // The same shared dialog for another competitor shows that one's own values.
    WhenShown([&](TNewCompetitorForm& aDialog) {
        EXPECT_EQ(&aDialog, shared);
        EXPECT_EQ(aDialog.FirstNameDBEdit->text(), "Bor");
        // Bor has no stored shirt, so the field is empty: neither Ana's XL left over nor the
        // default used for new competitors.
        EXPECT_EQ(ShirtOf(aDialog), "");
        aDialog.LastNameDBEdit->setText("Kosec");
        QTest::mouseClick(aDialog.OKButton, Qt::LeftButton);
    });
    // The OK in the step above saved, so the edit reports true.
    EXPECT_TRUE(EditCompetitor(*fForm, 2));
    EXPECT_EQ(Stored(2, "LastName"), Variant("Kosec"));
}

TEST_F(CompetitorDialog, FeesPageFirstAndPictureShowsTheStageRows)
{
    WhenShown([&](TNewCompetitorForm& aDialog) {
        EXPECT_EQ(aDialog.PageControl->currentWidget(), aDialog.FeesSheet);
        EXPECT_TRUE(aDialog.NormalStartFeeRadio->isChecked());
        aDialog.PageControl->setCurrentWidget(aDialog.BasicSheet);
        const QImage picture = aDialog.grab().toImage();
        EXPECT_TRUE(IsNotBlank(picture));
        QStringList shown;
        for (QLabel* label : aDialog.findChildren<QLabel*>()) {
            if (label->isVisible())
                shown.append(label->text());
        }
        EXPECT_TRUE(shown.contains("Start time"));
        EXPECT_TRUE(shown.contains("Chip number"));
        EXPECT_FALSE(shown.contains("Block")); // the competition uses no blocks
        QTest::mouseClick(aDialog.CancelButton, Qt::LeftButton);
    });
    // The third argument opens the dialog on the Fees page.
    EXPECT_FALSE(EditCompetitor(*fForm, 1, true));
    // Reset when the dialog closed: the next edit opens on the Basic page.
    WhenShown([&](TNewCompetitorForm& aDialog) {
        EXPECT_EQ(aDialog.PageControl->currentWidget(), aDialog.BasicSheet);
        QTest::mouseClick(aDialog.CancelButton, Qt::LeftButton);
    });
    EditCompetitor(*fForm, 1);
}

TEST_F(CompetitorDialog, ACompetitorGoneIsNotOpened)
{
    fDb->Exec("delete from qrvCompetitor where ID=2");
    // A competitor deleted from the database is not shown. EditCompetitor reports one error and
    // returns false.
    EXPECT_FALSE(EditCompetitor(*fForm, 2));
    ASSERT_EQ(fMessages.Errors.size(), 1);
    EXPECT_TRUE(fMessages.Errors[0].startsWith("Error savinig data."));
}

TEST_F(CompetitorDialog, EPunchingPageAndSplitTimeDeleteThenSave)
{
    // Course A for stage 1 with controls 31 and 32, assigned to M21. The readout of card 500 holds
    // a punch for 31 only, and Ana's stage 1 points to it.
    fDb->Exec(
        "insert into qrvCourse (ID, CourseName, Stage, Control1, Control2) values (1, 'A', 1, '31', '32')");
    fDb->Exec("update qrvCategory set CourseID1=1 where ID=1");
    fDb->Exec("insert into qrvSICardReadout (ID, CardNumber, CardType, StartTime, FinishTime, ClearTime, "
              "CheckTime) values (1, 500, 2, 61166, 37000, 61166, 61166)");
    fDb->Exec("insert into qrvSIPunches (ID, ReadoutID, Code, PunchTime) values (1, 1, 31, 36700)");
    fDb->Exec("update qrvCompetitor set PunchID1=1 where ID=1");
    // Answers yes to every question. Deleting the split times asks one, which is counted at the
    // end.
    TQuestionAnswerer answers(TModalResult::mrYes);
    WhenShown([&](TNewCompetitorForm& aDialog) {
        ASSERT_GE(aDialog.PageControl->indexOf(aDialog.EPunchingSheet), 0);
        aDialog.PageControl->setCurrentWidget(aDialog.EPunchingSheet);
        EXPECT_TRUE(AllVisibleInWindow(aDialog, aDialog.EPunchingGrid, aDialog.DeleteSplitTimesButton));
        // 31 punched, 32 missing, the finish.
        ASSERT_EQ(aDialog.EPunchingGrid->rowCount(), 3);
        EXPECT_EQ(aDialog.EPunchingGrid->item(0, 2)->text(), "31");
        EXPECT_EQ(aDialog.EPunchingGrid->item(1, 2)->text(), "");
        // The row of a missing control is tinted.
        EXPECT_EQ(aDialog.EPunchingGrid->item(1, 0)->background().color(), QColor(255, 240, 240));
        EXPECT_EQ(aDialog.EPunchingGrid->item(2, 2)->text(), "F");
        QTest::mouseClick(aDialog.DeleteSplitTimesButton, Qt::LeftButton);
        // The delete writes to the database at once, before OK.
        EXPECT_EQ(Stored(1, "PunchID1"), Variant::Null());
        // No readout now: the course's controls, all missing.
        EXPECT_EQ(aDialog.EPunchingGrid->item(0, 2)->text(), "");
        aDialog.LastNameDBEdit->setText("Novakova");
        QTest::mouseClick(aDialog.OKButton, Qt::LeftButton);
    });
    EXPECT_TRUE(EditCompetitor(*fForm, 1));
    EXPECT_EQ(Stored(1, "LastName"), Variant("Novakova"));
    // Exactly one question over the whole edit: the delete's, and none on OK.
    EXPECT_EQ(answers.Questions.size(), 1);
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join('\n').toStdString();
}

TEST_F(CompetitorDialog, YesToTheVacantNameShowsItAndAsksOnceWhenAnotherCheckFails)
{
    // The vacant name comes from the settings, so the test follows whatever text they hold.
    const QString vacant = CurrentSettings()->VacantText;
    TQuestionAnswerer answers(TModalResult::mrYes);
    TCompetitorDialogRequest request;
    request.OpenType = 0;
    WhenShown([&](TNewCompetitorForm& aDialog) {
        aDialog.FirstNameDBEdit->setText("Cene");
        aDialog.LastNameDBEdit->setText("Zupan");
        // Ticking vacant with names typed makes OK ask whether to replace them, and the answerer
        // says yes.
        aDialog.IsVacantCheck->setChecked(true);
        // No class: the save stops after the names were changed.
        QTest::mouseClick(aDialog.OKButton, Qt::LeftButton);
        ASSERT_EQ(answers.Questions.size(), 1);
        EXPECT_TRUE(answers.Questions[0].startsWith("Competitor is marked as Vacant"));
        EXPECT_EQ(fMessages.Errors, QStringList { "Please select category." });
        EXPECT_TRUE(aDialog.isVisible());
        // Yes put the vacant text in the first name and cleared the last name, and the change
        // stays although the save failed.
        EXPECT_EQ(aDialog.FirstNameDBEdit->text(), vacant);
        EXPECT_EQ(aDialog.LastNameDBEdit->text(), "");
        // The names now are the vacant ones: no second question.
        aDialog.CategoryDBLookupCombo->setCurrentIndex(0);
        QTest::mouseClick(aDialog.OKButton, Qt::LeftButton);
        EXPECT_EQ(answers.Questions.size(), 1);
    });
    const std::optional<int> id = fForm->RunNewCompetitorForm(request);
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(Stored(*id, "FirstName"), Variant(vacant));
    // An empty last name may be stored as null or as an empty string.
    EXPECT_TRUE(Stored(*id, "LastName").isNull() || Stored(*id, "LastName") == Variant(""));
    EXPECT_EQ(Stored(*id, "IsVacant"), Variant(1));
}

TEST_F(CompetitorDialog, ADatabaseErrorIsLoggedAsTheDialogsFatalError)
{
    // The trigger makes every update of qrvCompetitor raise an exception, so saving an edited
    // competitor fails in the database.
    fDb->Exec("create exception E_INJECTED 'injected failure'");
    fDb->Exec("create trigger T_INJECTED for qrvCompetitor before update as begin exception E_INJECTED; end");
    TLogCapture log;
    WhenShown([&](TNewCompetitorForm& aDialog) {
        aDialog.LastNameDBEdit->setText("Kosec");
        QTest::mouseClick(aDialog.OKButton, Qt::LeftButton);
        // Closes the dialog if the failed save left it open, so that EditCompetitor returns.
        if (aDialog.isVisible())
            QTest::mouseClick(aDialog.CancelButton, Qt::LeftButton);
    });
    EXPECT_FALSE(EditCompetitor(*fForm, 2));
    // The failed update left the stored name as it was.
    EXPECT_EQ(Stored(2, "LastName"), Variant("Kos"));
    QStringList fatal;
    for (const QString& line : log.Lines())
        if (line.contains(" FATAL ERROR: "))
            fatal.append(line);
    // Exactly one fatal line, naming the OK handler and carrying the exception's text.
    ASSERT_EQ(fatal.size(), 1) << log.Text().toStdString();
    EXPECT_TRUE(fatal[0].contains(" FATAL ERROR:  TNewCompetitorForm.OKButtonClick: Error="))
        << fatal[0].toStdString();
    EXPECT_TRUE(fatal[0].contains("injected failure")) << fatal[0].toStdString();
}

TEST(StartTimeChangedForm, OffersTheRecomputedTimeOnlyWhenAllowed)
{
    // Stage and AllowTimeChange are read when the form is shown, so after AllowTimeChange changes,
    // the form is hidden and shown again before the radio is checked.
    TStartTimeChangedForm form;
    form.Stage = 2;
    form.AllowTimeChange = false;
    form.show();
    EXPECT_TRUE(form.DescriptionLabel->text().startsWith("Start time for stage 2 has changed"));
    EXPECT_FALSE(form.ChangeCompetitionTimeRadio->isEnabled());
    // Nothing chosen: the new start stays, the result as it is.
    EXPECT_EQ(form.Choice(), TStartTimeChange::KeepNewStart);
    form.DeleteTimesRadio->setChecked(true);
    EXPECT_EQ(form.Choice(), TStartTimeChange::DeleteTimes);
    form.AllowTimeChange = true;
    form.hide();
    form.show();
    EXPECT_TRUE(form.ChangeCompetitionTimeRadio->isEnabled());
    form.ChangeCompetitionTimeRadio->setChecked(true);
    EXPECT_EQ(form.Choice(), TStartTimeChange::ChangeCompetitionTime);
}
