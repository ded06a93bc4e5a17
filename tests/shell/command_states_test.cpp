/*
 * Tests how ComputeCommandStates turns a TCommandStateInput into each command's Enabled and
 * Visible flags, plus the stage selector's maximum and visibility. The input carries whether a
 * competition is open and its data loaded, its number of stages, the keys of open child windows
 * and the fee, custom-field and hidden-tool switches. Each test builds an input, mostly through
 * Open, computes the states once and reads the result indexed by TMainCommand. Failures print the
 * command's name from MainCommandInfo.
 */
#include "shell/MainCommands.h"

#include <gtest/gtest.h>

namespace {

using C = TMainCommand;

// Every other input field keeps its default, so each test changes only what it examines; aKeys
// lists the child windows taken as open.
TCommandStateInput Open(int aStages, QList<int> aKeys = {})
{
    TCommandStateInput input;
    input.CompetitionOpen = true;
    input.CompetitionDataLoaded = true;
    input.NumberOfStages = aStages;
    input.OpenChildFormKeys = std::move(aKeys);
    return input;
}

// Commands that act on the competition as a whole; the first test expects each of them enabled
// with no child window open and disabled as soon as one is.
const C CompetitionFileCommands[] = { C::NewCompetition, C::SelectCompetition, C::EditCompetition,
    C::CloseCompetition, C::RestoreCompetition, C::ImportData, C::ExportData, C::NewExport, C::ConnectToVesko };
// Window commands expected to stay enabled beside open windows, and disabled when no competition
// is open.
const C CompetitionWindows[] = { C::EditClassesAndCourses, C::EditCountries, C::EditClubs, C::EditCompetitors,
    C::EditCustomFields, C::EditStartNumbers, C::StartTimesOrganization, C::DrawStartTimes,
    C::EditFinishTimes, C::Reports, C::BackupCompetition };

} // namespace

TEST(CommandStates, CompetitionFilesAreLockedWhileAnyChildWindowIsOpen)
{
    const TCommandStates none = ComputeCommandStates(Open(3));
    // The two inputs differ only by one open window key, so any flag that differs comes from that
    // window.
    const TCommandStates withChild = ComputeCommandStates(Open(3, { ChildFormKey::EditCountries }));
    for (C command : CompetitionFileCommands) {
        EXPECT_TRUE(none[command].Enabled) << MainCommandInfo(command).Name;
        EXPECT_FALSE(withChild[command].Enabled) << MainCommandInfo(command).Name;
    }
    // The windows themselves stay usable beside one another.
    for (C command : CompetitionWindows)
        EXPECT_TRUE(withChild[command].Enabled) << MainCommandInfo(command).Name;
}

TEST(CommandStates, WithoutACompetitionOnlyNewSelectAndTheToolsWork)
{
    // A default-constructed input stands for no competition open.
    const TCommandStates states = ComputeCommandStates(TCommandStateInput {});
    EXPECT_TRUE(states[C::NewCompetition].Enabled);
    EXPECT_TRUE(states[C::SelectCompetition].Enabled);
    for (C command : CompetitionWindows)
        EXPECT_FALSE(states[command].Enabled) << MainCommandInfo(command).Name;
    for (C command : { C::EditCompetition, C::CloseCompetition, C::RestoreCompetition, C::ImportData,
             C::ExportData, C::ConnectToVesko })
        EXPECT_FALSE(states[command].Enabled) << MainCommandInfo(command).Name;
    for (C command : { C::Settings, C::Help, C::About, C::DownloadArchive, C::Labels, C::CustomReports })
        EXPECT_TRUE(states[command].Enabled) << MainCommandInfo(command).Name;
    // Even with no competition the maximum is 1, never 0, so the selector always has a range.
    EXPECT_EQ(states.StageMaximum, 1);
    EXPECT_FALSE(states.StageSelectorVisible);
    // No competition row: nothing its switches would show.
    EXPECT_FALSE(states[C::Fees].Visible);
    EXPECT_FALSE(states[C::FeesOverview].Visible);
}

TEST(CommandStates, DesignCommandsWaitForTheirDesignerToClose)
{
    // Each designer's key disables only its own command and leaves the other designer's command
    // enabled.
    const TCommandStates labels = ComputeCommandStates(Open(1, { ChildFormKey::DesignLabel }));
    EXPECT_FALSE(labels[C::Labels].Enabled);
    EXPECT_TRUE(labels[C::CustomReports].Enabled);
    const TCommandStates reports = ComputeCommandStates(Open(1, { ChildFormKey::DesignUserDefinedReport }));
    EXPECT_TRUE(reports[C::Labels].Enabled);
    EXPECT_FALSE(reports[C::CustomReports].Enabled);
}

TEST(CommandStates, StageSelectorFollowsTheStages)
{
    struct Case
    {
        int Stages;
        bool Loaded;
        int Maximum;
        bool Visible;
    };
    // Columns are input stages, data loaded, expected maximum and expected visibility. Twelve
    // stages are cut to a maximum of 10, zero is raised to 1, and unloaded data gives 1 whatever
    // the row says. In every row the selector is visible exactly when the maximum exceeds 1.
    const Case cases[] = {
        { 3, true, 3, true },
        { 1, true, 1, false },
        { 10, true, 10, true },
        // A damaged row never leaves the selector without a usable range.
        { 0, true, 1, false },
        { 12, true, 10, true },
        { 3, false, 1, false },
    };
    for (const Case& c : cases) {
        TCommandStateInput input = Open(c.Stages);
        // Overrides the true that Open sets, to cover the row read before the competition data is
        // loaded.
        input.CompetitionDataLoaded = c.Loaded;
        const TCommandStates states = ComputeCommandStates(input);
        EXPECT_EQ(states.StageMaximum, c.Maximum) << c.Stages;
        EXPECT_EQ(states.StageSelectorVisible, c.Visible) << c.Stages;
    }
}

TEST(CommandStates, SwitchesShowFeesAndCustomFieldsAndClicksShowTheHiddenTools)
{
    TCommandStateInput input = Open(2);
    input.HandlingFees = true;
    input.UsingCustomFields = false;
    TCommandStates states = ComputeCommandStates(input);
    EXPECT_TRUE(states[C::Fees].Visible);
    EXPECT_TRUE(states[C::FeesOverview].Visible);
    EXPECT_FALSE(states[C::EditCustomFields].Visible);
    EXPECT_FALSE(states[C::PrintAllLabels].Visible);
    EXPECT_FALSE(states[C::BatchProcess].Visible);

    // The second pass flips fees and custom fields and reveals the hidden tools, so each Visible
    // flag is shown following its own input.
    input.HandlingFees = false;
    input.UsingCustomFields = true;
    input.HiddenToolsRevealed = true;
    states = ComputeCommandStates(input);
    EXPECT_FALSE(states[C::Fees].Visible);
    EXPECT_TRUE(states[C::EditCustomFields].Visible);
    EXPECT_TRUE(states[C::PrintAllLabels].Visible);
    EXPECT_TRUE(states[C::BatchProcess].Visible);
    // Stored as never visible: no switch or click shows them.
    for (C command : { C::DownloadFromEventor, C::NewExport })
        EXPECT_FALSE(states[command].Visible) << MainCommandInfo(command).Name;
}
