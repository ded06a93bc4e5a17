// The custom-field and fee windows opened by the real main window on a competition database and
// driven as an organiser would.
#include "core/db/FirebirdDBHelper.h"
#include "entries/FeeOverview.h"
#include "entries/ui/CustomFieldsForm.h"
#include "entries/ui/EditFees.h"
#include "entries/ui/FeeOverviewForm.h"
#include "entries/ui/FeeWindows.h"
#include "entries/ui/NewClub.h"
#include "entries/ui/NewCustomField.h"
#include "entries/ui/NewDropDownCustomField.h"
#include "entries/ui/NewDropDownValue.h"
#include "entries/ui/SetChipRentingFees.h"
#include "entries/ui/SetEntryDates.h"
#include "shell/MainCommands.h"
#include "shell/ui/DataGrid.h"
#include "shell/ui/NullableDateEdit.h"
#include "support/ChildWindowSteps.h"
#include "support/MainFormFixture.h"
#include "support/ModalDialogs.h"
#include "support/QuestionAnswerer.h"
#include "support/WidgetChecks.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The texts of a grid's shown data rows, cells joined by "|".
QStringList Shown(const TDataGrid& aGrid)
{
    QStringList rows;
    for (const TGridExportRow& row : aGrid.ExportTable().Rows) {
        // Only data rows are kept, so group headers and footers in the export are skipped. For
        // example, a row with the cells "Fish" and "1" becomes "Fish|1".
        if (row.Kind != TGridExportRow::TKind::Data)
            continue;
        QStringList cells;
        for (const TGridExportCell& cell : row.Cells)
            cells.append(cell.Text);
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

// Each test calls StartOn before it touches fForm, because StartOn creates the database, registers
// the windows and starts the main form.
class FeeWindows : public MainFormFixture
{
protected:
    void StartOn(const QStringList& aSetUp, int aHandlingFees = 1)
    {
        // The competition is made before any set-up SQL runs, and the statements run in the order
        // given, so later rows can refer to earlier ones. aHandlingFees is passed through here;
        // the check-box test passes 0 and then finds the fee controls hidden.
        fCompetition = MakeLastCompetition(QStringLiteral("Spring Cup"), 3, aHandlingFees);
        for (const QString& sql : aSetUp)
            fCompetition->Exec(sql);
        TMainFormSetup setup;
        // The window factories are filled in before Start, and Start then takes the whole setup by
        // move, so the setup can't be changed after this point.
        RegisterFeeWindows(setup.Factories);
        // The competitor dialog is another window's: the requests that reach the services are kept.
        setup.Factories.NewCompetitorForm
            = [this](TMainWindowServices&, const TCompetitorDialogRequest& aRequest) -> std::optional<int> {
            // Each request is kept in fRequests for the overview test to inspect. Returning the
            // request's RecordID lets the caller carry on with that record.
            fRequests.push_back(aRequest);
            return aRequest.RecordID;
        };
        Start(std::move(setup));
    }

    // Returns the query's first value. The tests compare it with a typed Variant: fees are
    // compared as doubles such as 6.0, and flags and days as ints such as 1 or 29.
    Variant Scalar(const QString& aSql) const { return fCompetition->Scalar(aSql); }

    std::unique_ptr<TempCompetitionDatabase> fCompetition;
    std::vector<TCompetitorDialogRequest> fRequests;
    // Every confirmation question gets the answer Yes, so delete requests go ahead. The texts of
    // the questions asked are collected in Questions and checked after the window closes.
    TQuestionAnswerer fAnswers { TModalResult::mrYes };
};

} // namespace

TEST_F(FeeWindows, CustomFieldsAreAddedEditedMovedAndDeleted)
{
    StartOn({});
    bool ran = false;
    // WhenShown only registers a handler. The handler runs when the window opens, which here is
    // inside the RunModalCommand call further down. Each nested WhenShown is set up before the
    // trigger or click that opens its dialog.
    WhenShown<TCustomFieldsForm>([&](TCustomFieldsForm& aWindow) {
        // With no fields in the list there is nothing to edit, so Edit starts disabled.
        EXPECT_FALSE(aWindow.ListButtons.Edit->isEnabled());
        EXPECT_TRUE(AllVisibleInWindow(aWindow, aWindow.FieldsGrid, aWindow.NewTextFieldAction,
            aWindow.NewDropDownFieldAction, aWindow.ListButtons.MoveUp, aWindow.ListButtons.Edit,
            aWindow.ListButtons.Delete, aWindow.CloseButton));
        // A text field: OK without a name is refused and the dialog stays open.
        WhenShown<TNewCustomFieldForm>([&](TNewCustomFieldForm& aDialog) {
            EXPECT_TRUE(AllVisibleInWindow(aDialog, aDialog.TextSheet, aDialog.FieldNameEdit,
                aDialog.DefaultValueEdit, aDialog.OKButton));
            aDialog.OKButton->click();
            EXPECT_TRUE(aDialog.isVisible());
            EXPECT_EQ(fMessages.Errors, QStringList { "You must input field name." });
            QTest::keyClicks(aDialog.FieldNameEdit, "Shirt");
            aDialog.DefaultValueEdit->setText("M");
            aDialog.OKButton->click();
        });
        // The dialog is modal, so its handler above has finished by the time trigger returns.
        aWindow.NewTextFieldAction->trigger();
        // A drop-down field with one item, the default.
        WhenShown<TNewDropDownCustomFieldForm>([&](TNewDropDownCustomFieldForm& aDialog) {
            EXPECT_TRUE(AllVisibleInWindow(aDialog, aDialog.FieldNameEdit, aDialog.ApplyFeeCheck,
                aDialog.ListButtons.New, aDialog.ValuesGrid, aDialog.OKButton));
            QTest::keyClicks(aDialog.FieldNameEdit, "Meal");
            aDialog.ApplyFeeCheck->setChecked(true);
            WhenShown<TNewDropDownValueForm>([](TNewDropDownValueForm& aValue) {
                EXPECT_TRUE(AllVisibleInWindow(aValue, aValue.DisplayTextEdit, aValue.FeeEdit,
                    aValue.DefaultValueCheck, aValue.OKButton));
                QTest::keyClicks(aValue.DisplayTextEdit, "Fish");
                aValue.FeeEdit->setText("6");
                aValue.DefaultValueCheck->setChecked(true);
                aValue.OKButton->click();
            });
            // The value dialog's handler fills in and confirms the item, and the values grid then
            // holds one row for it.
            aDialog.ListButtons.New->click();
            EXPECT_EQ(Shown(*aDialog.ValuesGrid), QStringList { "Fish|1" });
            aDialog.OKButton->click();
        });
        aWindow.NewDropDownFieldAction->trigger();
        // Fields are listed in the order they were created.
        EXPECT_EQ(Shown(*aWindow.FieldsGrid), QStringList({ "Shirt|Text field", "Meal|Drop down field" }));
        // The new field is focused: it is the last one.
        EXPECT_TRUE(aWindow.ListButtons.MoveUp->isEnabled());
        EXPECT_FALSE(aWindow.ListButtons.MoveDown->isEnabled());
        // MoveUp swaps the focused last field with the one above it.
        aWindow.ListButtons.MoveUp->click();
        EXPECT_EQ(Shown(*aWindow.FieldsGrid), QStringList({ "Meal|Drop down field", "Shirt|Text field" }));

        // Edited while another station deleted it: the message, and the dialog stays open.
        aWindow.FieldsGrid->FocusRow(1);
        // The error list is emptied so that the count checked below includes only the message from
        // this edit.
        fMessages.Errors.clear();
        WhenShown<TNewCustomFieldForm>([&](TNewCustomFieldForm& aDialog) {
            EXPECT_EQ(aDialog.windowTitle(), "Edit custom field");
            EXPECT_EQ(aDialog.DefaultValueEdit->text(), "M");
            // The row is deleted over the test's own connection while the dialog is open, just as
            // another station would delete it.
            fCompetition->Exec("delete from qrvCustomField where FieldName='Shirt'");
            aDialog.OKButton->click();
            EXPECT_TRUE(aDialog.isVisible());
            EXPECT_EQ(fMessages.Errors.size(), 1);
            // Cancel closes the dialog. The grid then shows only Meal, so the list is reread from
            // the database after the dialog closes.
            aDialog.CancelButton->click();
        });
        aWindow.ListButtons.Edit->click();
        EXPECT_EQ(Shown(*aWindow.FieldsGrid), QStringList({ "Meal|Drop down field" }));

        // After the move, row 0 is Meal. The delete question is answered Yes by fAnswers.
        aWindow.FieldsGrid->FocusRow(0);
        aWindow.ListButtons.Delete->click();
        EXPECT_TRUE(Shown(*aWindow.FieldsGrid).isEmpty());
        // With the list empty, Delete is disabled, just as Edit was at the start.
        EXPECT_FALSE(aWindow.ListButtons.Delete->isEnabled());
        aWindow.CloseButton->click();
        ran = true;
    });
    // This call blocks until the window's Close is clicked, and the handler registered above runs
    // inside it.
    fForm->RunModalCommand(ModalCommand::CustomFields);
    EXPECT_TRUE(ran);
    EXPECT_EQ(fAnswers.Questions, QStringList { "Are you sure you want to delete selected custom field?" });
    EXPECT_EQ(Scalar("select count(*) from qrvCustomField"), Variant(0));
    // The drop-down's item stays nowhere to be read; its fee was stored with it before.
    EXPECT_EQ(Scalar("select Fee from qrvCustomFieldItem_Combo where DisplayText='Fish'"), Variant(6.0));
}

TEST_F(FeeWindows, WithoutFeesACheckBoxFieldShowsNoFeeAndKeepsItsStoredFee)
{
    // Handling fees are 0 here. The field is stored as type 3 with ApplyFee 1 and a FeeChecked of
    // 5.125.
    StartOn({ "insert into qrvCustomField (ID, FieldName, FieldType, OrderID, ApplyFee, FeeChecked) "
              "values (5, 'Lunch', 3, 1, 1, 5.125)" },
        0);
    // The 5 and the 3 match the inserted row's ID and FieldType. The dialog is built directly
    // here, not through the main window.
    TNewCustomFieldForm dialog(*fForm, *CompetitionDatabase, 1, 5, 3, fForm.get());
    dialog.show();
    EXPECT_TRUE(dialog.DefaultValueCheck->isVisible());
    // Without handling fees, both fee controls are hidden while the default check stays visible.
    EXPECT_FALSE(dialog.ApplyFeeCheck->isVisible());
    EXPECT_FALSE(dialog.FeeCheckedEdit->isVisible());
    dialog.FieldNameEdit->setText("Lunch box");
    dialog.OKButton->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Scalar("select FieldName from qrvCustomField"), Variant("Lunch box"));
    // The hidden fee settings come back unchanged. Even 5.125 is not rounded when the dialog saves
    // only the new name.
    EXPECT_EQ(Scalar("select ApplyFee from qrvCustomField"), Variant(1));
    EXPECT_EQ(Scalar("select FeeChecked from qrvCustomField"), Variant(5.125));
}

TEST_F(FeeWindows, EntryDatesChipFeesAndClassFeesAreSetInTheFeesWindow)
{
    // Two entry dates are set. Only H21 has a fee at the start, and D21 has none.
    StartOn(
        { "update qrvCompetition set Date1='2025-04-12', EntryDate1='2025-03-01', EntryDate2='2025-03-15'",
            "insert into qrvCategory (ID, CategoryName, Date1OneDayFee) values (1, 'H21', 10)",
            "insert into qrvCategory (ID, CategoryName) values (2, 'D21')" });
    bool ran = false;
    WhenShown<TEditFeesForm>([&](TEditFeesForm& aWindow) {
        EXPECT_TRUE(AllVisibleInWindow(aWindow, aWindow.ClassesGrid->View()->viewport(), aWindow.SetDatesLink,
            aWindow.SetChipFeesLink, aWindow.CloseButton));
        // Two periods: their columns and markers, not the others'.
        EXPECT_TRUE(aWindow.ClassesGrid->IsColumnVisible(4));
        EXPECT_FALSE(aWindow.ClassesGrid->IsColumnVisible(5));
        EXPECT_TRUE(aWindow.DateShapes[1]->isVisible());
        EXPECT_FALSE(aWindow.DateShapes[2]->isVisible());
        EXPECT_EQ(aWindow.ClassesGrid->Rows().Column(3).Background, TEditFeesForm::PeriodColor(2));

        // A fee typed into the grid's editor is stored when the cell is left.
        const QModelIndex cell = aWindow.ClassesGrid->View()->model()->index(0, 2);
        // Row 0 is H21, and column 2 turns out to hold Date1AllDaysFee, because 25 typed here is
        // read back from that column.
        aWindow.ClassesGrid->View()->setCurrentIndex(cell);
        aWindow.ClassesGrid->View()->edit(cell);
        // The editor that edit() opens is a child of the viewport and is found there.
        auto* editor = aWindow.ClassesGrid->View()->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText("25");
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the editor commits by a queued call
        EXPECT_EQ(Scalar("select Date1AllDaysFee from qrvCategory"), Variant(25.0));
        // Tab goes from cell to cell and from a row's last shown fee to the next row's first.
        const auto typeAndTab = [&](const char* aText) {
            QCoreApplication::processEvents();
            QAbstractItemView* view = aWindow.ClassesGrid->View();
            auto* next = qobject_cast<QLineEdit*>(view->indexWidget(view->currentIndex()));
            ASSERT_NE(next, nullptr);
            next->setText(aText);
            QTest::keyClick(next, Qt::Key_Tab);
            QCoreApplication::processEvents();
        };
        aWindow.ClassesGrid->View()->setCurrentIndex(cell);
        aWindow.ClassesGrid->View()->edit(cell);
        // Traced: 26 goes into column 2 and Tab moves to column 3; 11 lands in Date2OneDayFee and
        // moves to column 4; 27 lands in Date2AllDaysFee. Because column 5 is hidden, that last
        // Tab wraps to row 1, column 1.
        typeAndTab("26");
        EXPECT_EQ(aWindow.ClassesGrid->View()->currentIndex().column(), 3);
        typeAndTab("11");
        typeAndTab("27");
        EXPECT_EQ(aWindow.ClassesGrid->View()->currentIndex().row(), 1);
        EXPECT_EQ(aWindow.ClassesGrid->View()->currentIndex().column(), 1);
        EXPECT_EQ(Scalar("select Date2OneDayFee from qrvCategory where ID=1"), Variant(11.0));
        EXPECT_EQ(Scalar("select Date2AllDaysFee from qrvCategory where ID=1"), Variant(27.0));

        // Three dates, the third equal to the second: refused and kept open; then stored.
        WhenShown<TSetEntryDatesForm>([&](TSetEntryDatesForm& aDialog) {
            // The combo starts at "2", read from the two entry dates already stored.
            EXPECT_EQ(aDialog.NumEntryDatesCombo->currentText(), "2");
            EXPECT_TRUE(AllVisibleInWindow(
                aDialog, aDialog.NumEntryDatesCombo, aDialog.EntryDateEdits[2], aDialog.OKButton));
            EXPECT_FALSE(aDialog.EntryDateEdits[2]->isEnabled());
            aDialog.NumEntryDatesCombo->setCurrentIndex(2);
            // The third date edit is enabled only once the combo's third choice is picked.
            EXPECT_TRUE(aDialog.EntryDateEdits[2]->isEnabled());
            // 15 March equals EntryDate2, and equal dates are refused, so the dates must rise
            // strictly.
            aDialog.EntryDateEdits[2]->SetValue(QDate(2025, 3, 15));
            aDialog.OKButton->click();
            EXPECT_TRUE(aDialog.isVisible());
            EXPECT_EQ(fMessages.Errors, QStringList { "Entry dates must be in ascending order." });
            // After the refusal, focus is moved to the date that broke the order.
            EXPECT_EQ(aDialog.focusWidget(), aDialog.EntryDateEdits[2]);
            aDialog.EntryDateEdits[2]->SetValue(QDate(2025, 3, 29));
            aDialog.OKButton->click();
        });
        // Emitting the signal stands for clicking the label's link, and the modal dialog runs
        // inside this call.
        emit aWindow.SetDatesLink->linkActivated("#");
        EXPECT_TRUE(aWindow.ClassesGrid->IsColumnVisible(5));
        EXPECT_TRUE(aWindow.DateShapes[2]->isVisible());
        EXPECT_FALSE(aWindow.DateLabels[2]->text().isEmpty());

        // An emptied chip fee stores 0.
        WhenShown<TSetChipRentingFeesForm>([](TSetChipRentingFeesForm& aDialog) {
            EXPECT_TRUE(AllVisibleInWindow(
                aDialog, aDialog.OneStageFeeEdit, aDialog.AllStagesFeeEdit, aDialog.OKButton));
            // The emptied one-stage fee is stored as 0, which the label and the database check
            // after the window closes confirm.
            aDialog.OneStageFeeEdit->clear();
            aDialog.AllStagesFeeEdit->setText("15");
            aDialog.OKButton->click();
        });
        emit aWindow.SetChipFeesLink->linkActivated("#");
        // Each label starts with the amount followed by a space.
        EXPECT_TRUE(aWindow.AllStagesFeeLabel->text().startsWith("15 "));
        EXPECT_TRUE(aWindow.OneStageFeeLabel->text().startsWith("0 "));
        aWindow.CloseButton->click();
        ran = true;
    });
    fForm->RunModalCommand(ModalCommand::Fees);
    EXPECT_TRUE(ran);
    // Only the day is compared, so the 29 March entered above is what must come back.
    EXPECT_EQ(Scalar("select extract(day from EntryDate3) from qrvCompetition"), Variant(29));
    EXPECT_EQ(Scalar("select OneDayChipRentFee from qrvCompetition"), Variant(0.0));
    EXPECT_EQ(Scalar("select AllDaysChipRentFee from qrvCompetition"), Variant(15.0));
}

TEST_F(FeeWindows, TheFeeOverviewTotalsAFlatClubFeeAndOpensTheFeeDialogsFromItsLinks)
{
    // Club 1 has StartFeeType 1 with a CustomStartFee of 100 for its three competitors, while club
    // 2 is plain with one competitor. The class fee is 20, and Lunch costs 8 when checked and 1
    // when not.
    StartOn({ "update qrvCompetition set EntryDate1='2025-03-01'",
        "insert into qrvCategory (ID, CategoryName, Date1OneDayFee, Date1AllDaysFee) values (1, 'H21', 20, "
        "20)",
        "insert into qrvClub (ID, LongName, ShortName, StartFeeType, CustomStartFee) values (1, 'Flat', "
        "'FL', 1, 100)",
        "insert into qrvClub (ID, LongName, ShortName, StartFeeType) values (2, 'Plain', 'PL', 0)",
        "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, EntryDate) "
        "values (1, 'Ana', 'Novak', 1, 1, '2025-02-01')",
        "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, EntryDate) "
        "values (2, 'Bor', 'Kos', 1, 1, '2025-02-01')",
        "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, EntryDate) "
        "values (3, 'Cene', 'Zor', 1, 1, '2025-02-01')",
        "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, EntryDate) "
        "values (4, 'Dora', 'Vid', 2, 1, '2025-02-01')",
        "insert into qrvCustomField (ID, FieldName, FieldType, OrderID, ApplyFee, FeeChecked, FeeUnchecked) "
        "values (10, 'Lunch', 3, 1, 1, 8, 1)" });
    // The dynamic_cast gives null if another form type comes back, and the ASSERT then stops the
    // test.
    auto* window = dynamic_cast<TFeeOverviewForm*>(fForm->OpenChildForm(ChildFormKey::FeeOverview));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    TDataGrid& grid = *window->GridView;
    EXPECT_TRUE(AllVisibleInChildFrame(grid.View()->viewport(), window->RefreshButton, window->ExitButton));
    EXPECT_EQ(grid.Rows().ColumnCount(), 7); // the six and Lunch
    // Three 20s in the flat club count 100, in the grand total too.
    EXPECT_EQ(grid.Groups().FooterSummary(FeeOverviewColumn::StartFee), Variant(120.0));
    // Traced: none of the four competitors has Lunch set, so each is counted at the unchecked fee
    // of 1, which gives 4. Likewise the 120 above is club 1's flat 100 plus Dora's 20.
    EXPECT_EQ(grid.Groups().FooterSummary(FeeOverviewColumn::FirstFeeField), Variant(4.0));
    const QImage picture = window->grab().toImage();
    EXPECT_TRUE(IsNotBlank(picture));

    QWidget* viewport = grid.View()->viewport();
    // The point lies 6 pixels inside the cell's right edge. The tests treat it as a spot on the
    // cell's text, since a lookup there gives 0 for a competitor's fee and 1 for a club footer,
    // while the cell's centre away from the fee gives -1.
    const auto textPoint = [&](const QModelIndex& aIndex) {
        const QRect rect = grid.View()->visualRect(aIndex);
        return QPoint(rect.right() - 6, rect.center().y());
    };
    // A competitor's start-fee link: the hand cursor, and the dialog on its Fees page.
    const int dora = grid.Rows().FindRow("ID", 4);
    // FindRow gives a source row, which must be mapped to its index in the grouped view before a
    // rectangle can be taken.
    const QModelIndex doraFee = grid.Groups().IndexOfSourceRow(dora, FeeOverviewColumn::StartFee);
    ASSERT_TRUE(doraFee.isValid());
    EXPECT_EQ(window->GetIsCustomFeeColumnInsideText(textPoint(doraFee)), 0);
    // A move event is sent directly, so the cursor is updated without a real pointer.
    QMouseEvent move(QEvent::MouseMove, textPoint(doraFee), viewport->mapToGlobal(textPoint(doraFee)),
        Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    EXPECT_EQ(viewport->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, textPoint(doraFee));
    // Elsewhere on the row: the dialog on its first page.
    const QModelIndex doraName = grid.Groups().IndexOfSourceRow(dora, FeeOverviewColumn::FirstName);
    EXPECT_EQ(window->GetIsCustomFeeColumnInsideText(grid.View()->visualRect(doraName).center()), -1);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, grid.View()->visualRect(doraName).center());
    // Both double clicks reach the factory from StartOn, and they are kept in the order they were
    // made.
    ASSERT_EQ(fRequests.size(), 2U);
    EXPECT_EQ(fRequests[0].RecordID, 4);
    EXPECT_EQ(fRequests[0].OpenType, 1);
    EXPECT_TRUE(fRequests[0].SelectFeesTab);
    EXPECT_FALSE(fRequests[1].SelectFeesTab);

    // A club's start-fee total: the club dialog on its Fees page.
    QModelIndex footer;
    // The loop looks for the group whose key is club 1. That group's last child row is taken as
    // its footer.
    for (const QModelIndex& group : grid.Groups().GroupRows()) {
        if (grid.Groups().Group(group)->Key != Variant(1))
            continue;
        const int last = grid.Groups().rowCount(group) - 1;
        footer = grid.Groups().index(last, FeeOverviewColumn::StartFee, group);
    }
    ASSERT_TRUE(footer.isValid());
    EXPECT_EQ(grid.Groups().GroupSummary(footer, FeeOverviewColumn::StartFee), Variant(100.0));
    // The footer is rebuilt by row and column on the view's own model, under the view's row for
    // the group, so visualRect is given an index of the model the view shows.
    const QModelIndex shownFooter = grid.View()->model()->index(
        footer.row(), footer.column(), grid.View()->model()->index(footer.parent().row(), 0));
    EXPECT_EQ(window->GetIsCustomFeeColumnInsideText(textPoint(shownFooter)), 1);
    bool clubShown = false;
    WhenShown<TNewClubForm>([&](TNewClubForm& aDialog) {
        EXPECT_EQ(aDialog.PageControl->currentWidget(), aDialog.FeesSheet);
        EXPECT_EQ(aDialog.ClubNameDBEdit->text(), "Flat");
        aDialog.CancelButton->click();
        clubShown = true;
    });
    // The double click opens the club dialog, whose handler above checks the Fees page and cancels
    // it.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, textPoint(shownFooter));
    EXPECT_TRUE(clubShown);

    // Refresh reads what changed meanwhile: the flat fee given up, a field's fee removed.
    fCompetition->Exec("update qrvClub set StartFeeType=0 where ID=1");
    fCompetition->Exec("update qrvCustomField set ApplyFee=0");
    window->RefreshButton->trigger();
    // Traced: with the flat fee dropped, the four competitors pay 20 each, giving 80. With
    // ApplyFee at 0, the Lunch column is gone, leaving 6 columns.
    EXPECT_EQ(grid.Groups().FooterSummary(FeeOverviewColumn::StartFee), Variant(80.0));
    EXPECT_EQ(grid.Rows().ColumnCount(), 6);
}
