/*
 * Tests the dialog that assigns an unknown or duplicated chip number to a competitor. The fixture
 * builds a three-stage competition. Open sets the stage, chip and mode fields before showing the
 * form, because the title, labels and boxes depend on them. Each test picks a competitor by typing
 * a start number, filtering the grid or focusing a row, then checks the answer the form returns
 * and the chip columns written to the database.
 */
#include "shell/ui/DataGrid.h"
#include "support/ChildWindowSteps.h"
#include "support/ReadoutCompetition.h"
#include "timing/ui/UnknownChipNumber.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Three stages; four competitors, two of them holding chip 500 in stage 1.
class UnknownChipDialog : public ::testing::Test
{
protected:
    // Each competitor is added with a last name, category, chip number, a numeric value and extra
    // fields. The first competitor has a null chip, and the fourth has no start number.
    UnknownChipDialog()
    {
        // Switches standard locations to test mode, so files written through them land in
        // test-only directories.
        QStandardPaths::setTestModeEnabled(true);
        const int h21 = Competition.AddCategory("H21", 0);
        const int d21 = Competition.AddCategory("D21", 0);
        Novak = Competition.AddCompetitor(
            "Novak", h21, Variant::Null(), 0, { { "FirstName", "Jan" }, { "StartNumber", 11 } });
        Kranjc = Competition.AddCompetitor(
            "Kranjc", d21, 500, 6000, { { "FirstName", "Mojca" }, { "StartNumber", 12 } });
        Zupan = Competition.AddCompetitor(
            "Zupan", h21, 500, 12000, { { "FirstName", "Luka" }, { "StartNumber", 112 } });
        Horvat = Competition.AddCompetitor("Horvat", d21, 600, 18000, { { "FirstName", "Eva" } });
    }

    // Stage, card number and the duplicated flag are set before show, and the checks after it
    // expect the window to reflect them at once.
    void Open(int aStage, int aCard, bool aDuplicated)
    {
        Form.Stage = aStage;
        Form.CardNumber = aCard;
        Form.IsDuplicatedChipNumber = aDuplicated;
        Form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
        EXPECT_TRUE(AllVisibleInWindow(Form, Form.StartNumberEdit, Form.OKButton, Form.SaveToBufferButton));
    }
    // Maps a field name to its grid column, so filters and cell reads do not depend on column
    // order.
    int Column(const QString& aField) const { return Form.Grid->Rows().ColumnOfField(aField); }
    QStringList ShownLastNames() const
    {
        QStringList names;
        for (const int row : Form.Grid->Filter().Rows())
            names << Form.Grid->Rows().FieldValue(row, "LastName").toString();
        return names;
    }
    // Clears the edit first, so each call replaces the whole start number instead of adding to it.
    void TypeStartNumber(const QString& aText)
    {
        Form.StartNumberEdit->clear();
        QTest::keyClicks(Form.StartNumberEdit, aText);
    }

    // Declared before the form, so it is constructed first and outlives the form.
    TReadoutCompetition Competition { 3 };
    TUnknownChipNumberForm Form;
    int Novak = 0, Kranjc = 0, Zupan = 0, Horvat = 0;
};

} // namespace

TEST_F(UnknownChipDialog, SearchFilterAndOKForTheFollowingStages)
{
    Open(1, 4242, false);
    EXPECT_EQ(Form.windowTitle(), "Unknown chip number");
    EXPECT_EQ(Form.ChipLabel->text(), "Chip number: 4242");
    // In unknown mode the show-all box is hidden, and the following-stages box is shown and
    // ticked. All four competitors are listed, and OK stays disabled until someone is chosen.
    EXPECT_FALSE(Form.ShowAllBox->isVisible());
    EXPECT_TRUE(Form.AllFollowingStagesBox->isVisible());
    EXPECT_TRUE(Form.AllFollowingStagesBox->isChecked());
    EXPECT_EQ(ShownLastNames().size(), 4);
    EXPECT_FALSE(Form.OKButton->isEnabled());
    EXPECT_EQ(Form.Grid->Rows().ShownText(Form.Grid->Rows().FindRow("ID", Kranjc), Column("StartTime1")),
        "10:01:00");
    EXPECT_EQ(
        Form.Grid->Rows().ShownText(Form.Grid->Rows().FindRow("ID", Kranjc), Column("CategoryID")), "D21");

    // A start number is matched whole: 12 is Kranjc, not 112.
    TypeStartNumber("12");
    // Typing 12 selects that competitor and fills the name label. Typing 13 matches nobody, which
    // gives ID -1 and disables OK.
    EXPECT_EQ(Form.SelectedCompetitor().ID, Kranjc);
    EXPECT_EQ(Form.NameLabel->text(), "Kranjc Mojca");
    EXPECT_TRUE(Form.OKButton->isEnabled());
    TypeStartNumber("13");
    EXPECT_EQ(Form.SelectedCompetitor().ID, -1);
    EXPECT_FALSE(Form.OKButton->isEnabled());

    // The filter selects the first competitor left, or nobody.
    Form.Grid->SetFilterText(Column("LastName"), "zu");
    EXPECT_EQ(ShownLastNames(), QStringList { "Zupan" });
    EXPECT_EQ(Form.SelectedCompetitor().ID, Zupan);
    // The choice made by the filter is written back into the start-number edit.
    EXPECT_EQ(Form.StartNumberEdit->text(), "112");
    Form.Grid->SetFilterText(Column("LastName"), "q");
    EXPECT_EQ(Form.SelectedCompetitor().ID, -1);
    Form.Grid->ClearFilter();

    // A click on a row chooses it; OK gives it the chip for this stage and the following ones.
    Form.Grid->FocusRow(Form.Grid->Rows().FindRow("ID", Novak));
    EXPECT_EQ(Form.SelectedCompetitor().ID, Novak);
    EXPECT_EQ(Form.StartNumberEdit->text(), "11");
    // The grabbed picture's centre differs from its corner pixel, a coarse check that the dialog
    // painted content.
    const QImage picture = Form.grab().toImage();
    EXPECT_GT(picture.width(), 100);
    EXPECT_NE(picture.pixel(picture.width() / 2, picture.height() / 2), picture.pixel(2, 2));
    Form.OKButton->click();
    EXPECT_EQ(Form.result(), QDialog::Accepted);
    const TUnknownChipAnswer answer = Form.Answer();
    EXPECT_EQ(answer.Choice, TUnknownChipChoice::Ok);
    EXPECT_EQ(answer.CompetitorID, Novak);
    // With the box ticked on stage 1, the chip goes into the stage 1 column and both later stage
    // columns.
    for (const char* column : { "ChipNumber1", "ChipNumber2", "ChipNumber3" })
        EXPECT_EQ(Competition.Competitor(Novak, column), Variant(4242)) << column;
    QSettings settings;
    // After OK, the settings hold a geometry entry under the form's settings group.
    EXPECT_TRUE(settings.contains(TUnknownChipNumberForm::SettingsGroup + "/Geometry"));
}

TEST_F(UnknownChipDialog, OnlyThisStageWhenUncheckedAndNoBoxOnTheLastStage)
{
    Open(2, 4343, false);
    // With the box unticked on stage 2, only the stage 2 column changes: stage 3 stays null and
    // stage 1 keeps chip 500.
    Form.AllFollowingStagesBox->setChecked(false);
    TypeStartNumber("12");
    Form.OKButton->click();
    EXPECT_EQ(Competition.Competitor(Kranjc, "ChipNumber2"), Variant(4343));
    EXPECT_TRUE(Competition.Competitor(Kranjc, "ChipNumber3").isNull());
    EXPECT_EQ(Competition.Competitor(Kranjc, "ChipNumber1"), Variant(500));

    // The last stage has no following stages, so the box is hidden there.
    TUnknownChipNumberForm last;
    last.Stage = 3;
    last.CardNumber = 4444;
    last.show();
    EXPECT_FALSE(last.AllFollowingStagesBox->isVisible());
}

TEST_F(UnknownChipDialog, DuplicatedModeChoosesAndWritesNothing)
{
    // Duplicated mode lists only the two competitors already holding chip 500 and swaps which box
    // is visible.
    Open(1, 500, true);
    EXPECT_EQ(Form.windowTitle(), "Duplicated chip number");
    EXPECT_TRUE(Form.ShowAllBox->isVisible());
    EXPECT_FALSE(Form.AllFollowingStagesBox->isVisible());
    EXPECT_EQ(ShownLastNames(), (QStringList { "Kranjc", "Zupan" }));
    TypeStartNumber("112");
    Form.OKButton->click();
    EXPECT_EQ(Form.Answer().CompetitorID, Zupan);
    // The chosen ID is returned, but the database still has two holders of 500 and no stage 2
    // chips.
    EXPECT_EQ(Competition.Count("qrvCompetitor", "ChipNumber1 = 500"), 2);
    EXPECT_EQ(Competition.Count("qrvCompetitor", "ChipNumber2 is not null"), 0);
}

TEST_F(UnknownChipDialog, ShowAllLeavesDuplicatedModeSoOKWrites)
{
    Open(1, 500, true);
    // Ticking show all lists every competitor and makes OK write the chip, which gives a third
    // holder of 500.
    Form.ShowAllBox->setChecked(true);
    EXPECT_EQ(ShownLastNames().size(), 4);
    TypeStartNumber("11");
    Form.OKButton->click();
    EXPECT_EQ(Competition.Competitor(Novak, "ChipNumber1"), Variant(500));
    EXPECT_EQ(Competition.Count("qrvCompetitor", "ChipNumber1 = 500"), 3);
}

TEST_F(UnknownChipDialog, SaveToBufferCancelAndEditingACompetitor)
{
    Open(1, 4545, false);
    // Save to buffer closes the dialog with AbortResult, not with the accepted or rejected code.
    Form.SaveToBufferButton->click();
    EXPECT_EQ(Form.result(), TUnknownChipNumberForm::AbortResult);
    EXPECT_EQ(Form.Answer().Choice, TUnknownChipChoice::SaveToBuffer);

    TUnknownChipNumberForm other;
    other.Stage = 1;
    other.CardNumber = 4545;
    int edited = -1;
    // Double-clicking a data cell calls EditCompetitor with the row's ID. This callback changes
    // the first name in the database and returns true.
    other.EditCompetitor = [&](int aID) {
        edited = aID;
        Competition.Exec("update qrvCompetitor set FirstName = 'Janez' where ID = :p0", { aID });
        return true;
    };
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    const int row = other.Grid->Rows().FindRow("ID", Novak);
    other.Grid->FocusRow(row);
    // The signal is sent directly in place of a double-click on the last-name cell.
    emit other.Grid->DataCellDoubleClicked(row, other.Grid->Rows().ColumnOfField("LastName"));
    EXPECT_EQ(edited, Novak);
    // The list is read again and the same competitor stays chosen.
    EXPECT_EQ(other.SelectedCompetitor().ID, Novak);
    EXPECT_EQ(other.NameLabel->text(), "Novak Janez");
    // Rejecting gives the Cancel choice and writes no chip.
    other.reject();
    EXPECT_EQ(other.Answer().Choice, TUnknownChipChoice::Cancel);
    EXPECT_TRUE(Competition.Competitor(Novak, "ChipNumber1").isNull());
}
