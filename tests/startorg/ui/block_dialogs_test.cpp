// The block dialogs offscreen: the settings dialog's showing, enabling, OK and Cancel, and the club
// block and block delete dialogs as the main window's modal commands that the clubs and competitors
// windows run.

#include "StartOrgWindowFixture.h"
#include "core/db/CompetitionData.h"
#include "shell/MainCommands.h"
#include "startorg/ui/BlockSettings.h"
#include "startorg/ui/DeleteBlocks.h"
#include "startorg/ui/SetClubsStartTimeBlocks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

namespace {

class BlockDialogs : public StartOrgWindowFixture
{
protected:
    void SetUp() override
    {
        StartOrgWindowFixture::SetUp();
        // Two stages, and only stage 2 has stored block settings, so stage 1's box starts unticked
        // while stage 2's shows its values in minutes.
        MakeCompetition(2, { QStringLiteral("BlockLength2=90000"), QStringLiteral("LastStartTime2=360000") });
        // Every club holds block 9 in stage 1 and block 7 in stage 3. The dialogs' effect on
        // stages 1 and 2 then shows against an untouched stage 3.
        for (int club = 1; club <= 5; ++club)
            AddClub(club, {}, QStringLiteral("StartTimeBlock1=9;StartTimeBlock3=7"));
        AddClass(1, QStringLiteral("M21"));
        // Competitor 1 holds its own stage-1 block, which only deleting competitors' blocks should
        // clear.
        AddCompetitor(1, 1, QStringLiteral("1"), QStringLiteral("StartTimeBlock1=2"));
    }

    // The blocks of stage aStage of every club, by ID ("" for none).
    QStringList ClubBlocks(int aStage) const
    {
        QStringList blocks;
        for (int club = 1; club <= 5; ++club)
            blocks.append(Value(
                QStringLiteral("select StartTimeBlock%1 from qrvClub where ID=%2").arg(aStage).arg(club))
                              .toString());
        return blocks;
    }
};

} // namespace

TEST_F(BlockDialogs, BlockSettingsShowTheStoredMinutesAndStoreOnOkOnly)
{
    TBlockSettingsForm form(*CompetitionData);
    EXPECT_EQ(form.windowTitle(), "Blocks");
    // Stage 1 has no stored length, so its box is off and its spins are disabled.
    EXPECT_FALSE(form.StageChecks[0]->isChecked());
    EXPECT_FALSE(form.BlockLengthSpins[0]->isEnabled());
    EXPECT_TRUE(form.StageChecks[1]->isChecked());
    // The spins show minutes: 90000 stored / 6000 per minute = 15, and the last start's 360000 /
    // 6000 = 60.
    EXPECT_EQ(form.BlockLengthSpins[1]->value(), 15);
    EXPECT_EQ(form.LastStartSpins[1]->value(), 60);
    // Stage 2's spins follow its own box; stage 3 is beyond the competition.
    EXPECT_TRUE(form.BlockLengthSpins[1]->isEnabled());
    // The competition has two stages, so the third stage's box cannot be used.
    EXPECT_FALSE(form.StageChecks[2]->isEnabled());
    // Unticking stage 2 disables its spins, and on OK its stored values become null.
    form.StageChecks[1]->setChecked(false);
    EXPECT_FALSE(form.LastStartSpins[1]->isEnabled());
    form.StageChecks[0]->setChecked(true);
    EXPECT_TRUE(form.BlockLengthSpins[0]->isEnabled());
    form.BlockLengthSpins[0]->setValue(20);
    form.LastStartSpins[0]->setValue(90);

    // The form is never exec'd here, so after Cancel it still takes the OK click below.
    form.CancelButton->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    // Cancel wrote nothing: stage 2 still has its original length.
    EXPECT_EQ(Value("select BlockLength2 from qrvCompetition"), Variant(90000));

    form.OKButton->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // Minutes are stored times 6000: 20 gives 120000 and 90 gives 540000.
    EXPECT_EQ(Value("select BlockLength1 from qrvCompetition"), Variant(120000));
    EXPECT_EQ(Value("select LastStartTime1 from qrvCompetition"), Variant(540000));
    EXPECT_TRUE(Value("select BlockLength2 from qrvCompetition").isNull());
    EXPECT_TRUE(Value("select LastStartTime2 from qrvCompetition").isNull());
}

TEST_F(BlockDialogs, AFailedStoreKeepsTheSettingsDialogOpenWithItsCause)
{
    // Any update of qrvCompetition that sets a stage-1 block length fails, so ticking stage 1
    // makes the OK store fail.
    FailUpdates(QStringLiteral("qrvCompetition"), QStringLiteral("new.BlockLength1 is not null"));
    TBlockSettingsForm form(*CompetitionData);
    // The form is shown so that, after OK, its visibility tells whether it closed.
    form.show();
    EXPECT_TRUE(VisibleInWindow(form.StageChecks[0], form));
    EXPECT_TRUE(VisibleInWindow(form.OKButton, form));
    form.StageChecks[0]->setChecked(true);
    form.OKButton->click();
    // The failed store leaves the dialog open and reports one error carrying the failure's text.
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(fMessages.Errors.size(), 1);
    EXPECT_TRUE(fMessages.Errors[0].contains("injected failure")) << fMessages.Errors[0].toStdString();
    // Stage 2's length is unchanged, so no part of the failed store was kept.
    EXPECT_EQ(Value("select BlockLength2 from qrvCompetition"), Variant(90000));
}

TEST_F(BlockDialogs, ClubBlocksAreSetByTheModalCommand)
{
    TMainForm& main = StartMainWindow();
    // The main window's modal command fills this in, and Ok tells whether the dialog was accepted.
    TModalOutcome outcome;
    EXPECT_TRUE(AnswerModal<TSetClubsStartTimeBlocksForm>(
        [&] { outcome = main.RunModalCommand(ModalCommand::SetClubsStartTimeBlocks); },
        [](TSetClubsStartTimeBlocksForm& aDialog) {
            EXPECT_EQ(aDialog.windowTitle(), "Set blocks for clubs");
            for (const QWidget* part : { static_cast<QWidget*>(aDialog.MaxNumBlocksSpin),
                     static_cast<QWidget*>(aDialog.StageChecks[0]), static_cast<QWidget*>(aDialog.OKButton) })
                EXPECT_TRUE(VisibleInWindow(part, aDialog));
            // Choices made before Cancel must leave every club's blocks as they were.
            aDialog.MaxNumBlocksSpin->setValue(4);
            aDialog.StageChecks[0]->setChecked(true);
            aDialog.CancelButton->click();
        }));
    EXPECT_FALSE(outcome.Ok);
    EXPECT_EQ(ClubBlocks(1), QStringList({ "9", "9", "9", "9", "9" }));

    EXPECT_TRUE(AnswerModal<TSetClubsStartTimeBlocksForm>(
        [&] { outcome = main.RunModalCommand(ModalCommand::SetClubsStartTimeBlocks); },
        [](TSetClubsStartTimeBlocksForm& aDialog) {
            // On a fresh opening, spreading clubs evenly is ticked.
            EXPECT_TRUE(aDialog.DistributeClubsEvenlyCheck->isChecked());
            EXPECT_TRUE(aDialog.StageChecks[1]->isEnabled());
            // Stage 3 lies beyond the competition's two stages.
            EXPECT_FALSE(aDialog.StageChecks[2]->isEnabled());
            EXPECT_TRUE(aDialog.HelpButton->isVisible());
            // With four blocks over stages 1 and 2, OK stores a block for each club in both
            // stages.
            aDialog.MaxNumBlocksSpin->setValue(4);
            aDialog.StageChecks[0]->setChecked(true);
            aDialog.StageChecks[1]->setChecked(true);
            aDialog.OKButton->click();
        }));
    EXPECT_TRUE(outcome.Ok);
    // Even spread over two stages: each club's second block is two after its first, wrapped.
    const QStringList first = ClubBlocks(1);
    const QStringList second = ClubBlocks(2);
    for (int club = 0; club < 5; ++club) {
        const int block = first[club].toInt();
        EXPECT_GE(block, 1);
        EXPECT_LE(block, 4);
        // With four blocks, a club in block 3 gets (3 + 2 - 1) % 4 + 1 = 1 in stage 2, and a club
        // in block 2 gets 4.
        EXPECT_EQ(second[club].toInt(), (block + 2 - 1) % 4 + 1) << club;
    }
    // Stage 3 was not chosen, so it keeps its 7s.
    EXPECT_EQ(ClubBlocks(3), QStringList({ "7", "7", "7", "7", "7" }));
}

TEST_F(BlockDialogs, BlocksAreDeletedByTheModalCommandAfterTheQuestion)
{
    TMainForm& main = StartMainWindow();
    // Runs the delete dialog once. It picks the stage by combo index, ticks clubs and competitors
    // as given, then clicks OK or Cancel, and returns whether the command ended accepted.
    const auto deleteBlocks = [&](int aStageIndex, bool aClubs, bool aCompetitors, bool aOk) {
        TModalOutcome outcome;
        EXPECT_TRUE(AnswerModal<TDeleteBlocksForm>(
            [&] { outcome = main.RunModalCommand(ModalCommand::DeleteBlocks); },
            [&](TDeleteBlocksForm& aDialog) {
                // The combo lists ten stages, more than the competition's two.
                EXPECT_EQ(aDialog.StagesCombo->count(), 10);
                for (const QWidget* part : { static_cast<QWidget*>(aDialog.StagesCombo),
                         static_cast<QWidget*>(aDialog.DeleteClubBlocksCheck),
                         static_cast<QWidget*>(aDialog.DeleteCompetitorsBlocksCheck),
                         static_cast<QWidget*>(aDialog.OKButton) })
                    EXPECT_TRUE(VisibleInWindow(part, aDialog));
                // The dialog opens on stage 1, which is combo index 0.
                EXPECT_EQ(aDialog.Stage(), 1);
                aDialog.StagesCombo->setCurrentIndex(aStageIndex);
                aDialog.DeleteClubBlocksCheck->setChecked(aClubs);
                aDialog.DeleteCompetitorsBlocksCheck->setChecked(aCompetitors);
                (aOk ? aDialog.OKButton : aDialog.CancelButton)->click();
            }));
        return outcome.Ok;
    };

    // Cancel closes without asking the question.
    EXPECT_FALSE(deleteBlocks(0, true, true, false));
    EXPECT_TRUE(fAnswers.Questions.isEmpty());
    // Each run takes one queued answer. Here OK asks, gets No, ends not accepted and deletes
    // nothing.
    fAnswers.Answers = { TModalResult::mrNo };
    EXPECT_FALSE(deleteBlocks(0, true, true, true));
    EXPECT_EQ(fAnswers.Questions, QStringList({ "Are you sure you want to delete all blocks?" }));
    EXPECT_EQ(ClubBlocks(1), QStringList({ "9", "9", "9", "9", "9" }));

    fAnswers.Answers = { TModalResult::mrYes };
    // With clubs only on stage 1, the clubs' stage-1 blocks become null and read back as "". Stage
    // 3 and competitor 1's own block stay.
    EXPECT_TRUE(deleteBlocks(0, true, false, true));
    EXPECT_EQ(ClubBlocks(1), QStringList({ "", "", "", "", "" }));
    EXPECT_EQ(ClubBlocks(3), QStringList({ "7", "7", "7", "7", "7" }));
    EXPECT_EQ(Value("select StartTimeBlock1 from qrvCompetitor where ID=1"), Variant(2));

    fAnswers.Answers = { TModalResult::mrYes };
    // With competitors only, competitor 1's stage-1 block is now cleared.
    EXPECT_TRUE(deleteBlocks(0, false, true, true));
    EXPECT_TRUE(Value("select StartTimeBlock1 from qrvCompetitor where ID=1").isNull());
}
