// The start-numbers window opened offscreen from the main window: numbering by club and by class
// through the settings dialog, unticking groups, deleting, and what the window keeps.

#include "StartOrgWindowFixture.h"
#include "shell/MainCommands.h"
#include "shell/ui/DataGrid.h"
#include "startorg/ui/EditStartNumbers.h"
#include "startorg/ui/SetStartNumbersSettings.h"

#include <QAction>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

class EditStartNumbersWindow : public StartOrgWindowFixture
{
protected:
    // Club 1 has three competitors, club 2 two (one of them a vacant place), and one runs alone.
    void SetUp() override
    {
        StartOrgWindowFixture::SetUp();
        // One stage.
        MakeCompetition(1);
        AddClub(1, QStringLiteral("Alpha"));
        AddClub(2, QStringLiteral("Beta"));
        AddClass(1, QStringLiteral("M21"));
        AddClass(2, QStringLiteral("W21"));
        // AddCompetitor takes the ID, then the class, then the club. Alpha holds 1, 2 and 3, Beta
        // holds 4 and 5, and 6 has no club; odd IDs are in M21 and even IDs in W21.
        AddCompetitor(1, 1, QStringLiteral("1"));
        AddCompetitor(2, 2, QStringLiteral("1"));
        AddCompetitor(3, 1, QStringLiteral("1"));
        AddCompetitor(4, 2, QStringLiteral("2"));
        // Competitor 5 is a vacant place, hidden once vacants are turned off and so left
        // unnumbered.
        AddCompetitor(5, 1, QStringLiteral("2"), QStringLiteral("IsVacant=1"));
        AddCompetitor(6, 2);
    }

    // Gives each top-level group row as "+" or "-" for its tick, then its caption, in shown order.
    QStringList Groups(const TEditStartNumbersForm& aForm) const
    {
        QStringList groups;
        for (int at = 0; at < aForm.GroupsGrid->topLevelItemCount(); ++at) {
            const QTreeWidgetItem* row = aForm.GroupsGrid->topLevelItem(at);
            groups.append((row->checkState(0) == Qt::Checked ? "+" : "-") + row->text(0));
        }
        return groups;
    }

    // "ID:number" for each competitor, by ID.
    QStringList Numbers() const
    {
        // A competitor without a number reads back as nothing after the colon.
        QStringList numbers;
        for (int id = 1; id <= 6; ++id)
            numbers.append(QStringLiteral("%1:%2").arg(id).arg(
                Value(QStringLiteral("select StartNumber from qrvCompetitor where ID=%1").arg(id))
                    .toString()));
        return numbers;
    }

    // Numbers through the settings dialog; aOk false cancels it.
    bool Number(TEditStartNumbersForm& aForm, int aFirst, int aInterval, int aGroupsInterval, bool aOk = true)
    {
        // Opens the settings dialog through the window's button and fills the first number,
        // interval and group interval. The return tells whether the dialog was answered.
        return AnswerModal<TSetStartNumbersSettingsForm>([&] { aForm.SetStartNumbersButton->trigger(); },
            [&](TSetStartNumbersSettingsForm& aDialog) {
                EXPECT_EQ(aDialog.windowTitle(), "Start numbers distribution settings");
                aDialog.FirstStartNumberSpin->setValue(aFirst);
                aDialog.StartNumbersInterval->setValue(aInterval);
                aDialog.GroupsIntervalSpin->setValue(aGroupsInterval);
                (aOk ? aDialog.OKButton : aDialog.CancelButton)->click();
            });
    }
};

} // namespace

TEST_F(EditStartNumbersWindow, NumbersByClubThroughTheSettingsDialog)
{
    TMainForm& main = StartMainWindow();
    auto& form = Open<TEditStartNumbersForm>(ChildFormKey::EditStartNumbers);
    EXPECT_EQ(main.ChildForm(ChildFormKey::EditStartNumbers), &form);
    EXPECT_EQ(form.windowTitle(), "Edit start numbers");
    EXPECT_TRUE(VisibleInChildFrame(form.GroupsGrid));
    EXPECT_TRUE(VisibleInChildFrame(form.RunnersGrid));
    EXPECT_TRUE(VisibleInChildFrame(form.SetStartNumbersButton));
    EXPECT_TRUE(VisibleInChildFrame(form.ShowVacantCheck));
    // Grouping by club is the starting choice.
    EXPECT_TRUE(form.SetByClubsButton->isChecked());
    EXPECT_EQ(Groups(form), QStringList({ "+Alpha", "+Beta", "+No club/Individual" }));
    // All six rows show, the vacant place among them.
    EXPECT_EQ(form.RunnersGrid->Rows().RowCount(), 6);

    // Cancel numbers nothing.
    EXPECT_TRUE(Number(form, 101, 1, 10, false));
    EXPECT_EQ(Numbers(), QStringList({ "1:", "2:", "3:", "4:", "5:", "6:" }));

    // Without vacants: the competitors without club first, then Alpha, then Beta.
    form.ShowVacantCheck->trigger();
    // Hiding vacants drops competitor 5 from the grid.
    EXPECT_EQ(form.RunnersGrid->Rows().RowCount(), 5);
    EXPECT_TRUE(Number(form, 101, 1, 10));
    // Competitor 6 takes 101. Alpha starts 10 after, at 111, giving 111, 112 and 113, and Beta
    // starts 10 after 113, at 123. Vacant 5 gets none.
    EXPECT_EQ(Numbers(), QStringList({ "1:111", "2:112", "3:113", "4:123", "5:", "6:101" }));
    // The grid shows the numbers given.
    const TGridRowModel& rows = form.RunnersGrid->Rows();
    QStringList shown;
    for (int row = 0; row < rows.RowCount(); ++row)
        shown.append(rows.ShownText(row, 1));
    // Column 1, read row by row, gives the numbers in rising order.
    EXPECT_EQ(shown, QStringList({ "101", "111", "112", "113", "123" }));

    // Renumbering the same competitors upwards from 102 overlaps their old numbers.
    EXPECT_TRUE(Number(form, 102, 1, 10));
    // From 102 every number moves up by one. 112 and 113 were held by 2 and 3 before, yet numbers
    // that are being replaced raise no clash.
    EXPECT_EQ(Numbers(), QStringList({ "1:112", "2:113", "3:114", "4:124", "5:", "6:102" }));
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join("\n").toStdString();
}

TEST_F(EditStartNumbersWindow, UntickedGroupsAndClassesLimitNumberingAndDeleting)
{
    // Every competitor starts with its ID as its number, so deletes and clashes can be traced.
    db.Exec("update qrvCompetitor set StartNumber=ID");
    StartMainWindow();
    auto& form = Open<TEditStartNumbersForm>(ChildFormKey::EditStartNumbers);
    for (const QAction* command : { form.DeleteStartNumbersButton, form.UncheckAllButton, form.CheckAllButton,
             form.SetByClassesButton })
        EXPECT_TRUE(VisibleInChildFrame(command));

    // Unticking Beta drops its two competitors at once.
    form.GroupsGrid->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    // Unticking Beta leaves four rows: 1, 2, 3 and 6.
    EXPECT_EQ(form.RunnersGrid->Rows().RowCount(), 4);
    // The first answer, No, leaves all numbers. The second, Yes, deletes only the shown rows'
    // numbers, so Beta's 4 and 5 keep theirs.
    fAnswers.Answers = { TModalResult::mrNo, TModalResult::mrYes };
    form.DeleteStartNumbersButton->trigger();
    EXPECT_EQ(Numbers(), QStringList({ "1:1", "2:2", "3:3", "4:4", "5:5", "6:6" }));
    form.DeleteStartNumbersButton->trigger();
    EXPECT_EQ(Numbers(), QStringList({ "1:", "2:", "3:", "4:4", "5:5", "6:" }));
    EXPECT_EQ(fAnswers.Questions.size(), 2);

    form.UncheckAllButton->trigger();
    EXPECT_EQ(form.RunnersGrid->Rows().RowCount(), 0);
    form.CheckAllButton->trigger();
    EXPECT_EQ(form.RunnersGrid->Rows().RowCount(), 6);

    // By class: only W21 ticked; a number held by an M21 competitor refuses the numbering.
    form.SetByClassesButton->trigger();
    // Switching to classes rebuilds the groups, all ticked.
    EXPECT_EQ(Groups(form), QStringList({ "+M21", "+W21" }));
    form.GroupsGrid->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    // Only W21's competitors 2, 4 and 6 remain.
    EXPECT_EQ(form.RunnersGrid->Rows().RowCount(), 3);
    // From 5 with interval 1 they would get 5, 6 and 7. M21's competitor 5 holds 5, so the whole
    // numbering is refused with one error, though the dialog itself was answered.
    EXPECT_TRUE(Number(form, 5, 1, 1));
    EXPECT_EQ(fMessages.Errors,
        QStringList({ "This would result in two or multiple runners having same start number. Start numbers "
                      "will not be set." }));
    EXPECT_EQ(Numbers(), QStringList({ "1:", "2:", "3:", "4:4", "5:5", "6:" }));
    // From 10 with interval 2 they get 10, 12 and 14. Competitor 4's old number is replaced and
    // clashes with nothing.
    EXPECT_TRUE(Number(form, 10, 2, 1));
    EXPECT_EQ(Numbers(), QStringList({ "1:", "2:10", "3:", "4:12", "5:5", "6:14" }));
}

TEST_F(EditStartNumbersWindow, ClosingKeepsTheLayoutAndFreesKey7)
{
    TMainForm& main = StartMainWindow();
    {
        auto& form = Open<TEditStartNumbersForm>(ChildFormKey::EditStartNumbers);
        // A changed column width, to check that it comes back on reopening.
        form.RunnersGrid->SetColumnWidth(3, 222);
        EXPECT_TRUE(VisibleInChildFrame(form.CloseButton));
        form.CloseButton->trigger();
    }
    // The window's slot under its key is freed through the event loop, so the check polls.
    QTRY_COMPARE(main.ChildForm(ChildFormKey::EditStartNumbers), nullptr);
    // Selecting another competition is allowed again once the window is closed.
    EXPECT_TRUE(main.CommandAction(TMainCommand::SelectCompetition)->isEnabled());
    auto& again = Open<TEditStartNumbersForm>(ChildFormKey::EditStartNumbers);
    EXPECT_EQ(again.RunnersGrid->ColumnWidth(3), 222);
    const QSettings ini(WindowsIni(), QSettings::IniFormat);
    // Closing wrote the window's width to the ini settings.
    EXPECT_GT(ini.value("Software/Quorva/Properties/EditStartNumbers/Width").toInt(), 0);
}
