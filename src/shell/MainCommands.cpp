/*
 * Describes every command of the main window in one static table and works out which commands are
 * enabled and visible from the window's state. Each entry is built by Child, Modal or Own, which
 * fix its action kind. MainCommandInfo indexes the table by the command's enum value, so each
 * entry must sit at its command's position. ComputeCommandStates depends only on its input and
 * sets flags only for the commands it names.
 */
#include "shell/MainCommands.h"

#include <algorithm>

namespace {

using A = TCommandAction;
using C = TMainCommand;

// A command that opens the child window identified by aKey, with a hint of its own.
TMainCommandInfo Child(
    C aCommand, const char* aName, const char* aButton, const char* aCaption, const char* aHint, int aKey)
{
    return { aCommand, aName, aButton, aCaption, aHint, A::OpenChildForm, aKey };
}

// A command that runs a modal window. The hint repeats the caption and there is no child key (-1).
// The entry keeps the address of aModal, not a copy of the string.
TMainCommandInfo Modal(C aCommand, const char* aName, const char* aButton, const char* aCaption,
    const QString& aModal, const char* aClassName)
{
    return { aCommand, aName, aButton, aCaption, aCaption, A::RunModal, -1, &aModal, aClassName };
}

// A command the main window handles itself; the remaining fields keep their defaults.
TMainCommandInfo Own(C aCommand, const char* aName, const char* aButton, const char* aCaption)
{
    return { aCommand, aName, aButton, aCaption, aCaption, A::Window };
}

} // namespace

// Maps a child-window key to its form's class name by the key's value, e.g. 3 gives
// "TEditCompetitorsForm"; a key outside 0 to Count-1 gives an empty string.
QString ChildFormClassName(int aKey)
{
    static const char* const names[ChildFormKey::Count] = { "TEditCountriesForm", "TEditClubsForm",
        "TEditClassesForm", "TEditCompetitorsForm", "TListsForm", "TEditStartTimesForm", "TStartListDrawForm",
        "TEditStartNumbersForm", "TEditFinishTimesForm", "TDesignLabelForm", "TFeeOverviewForm",
        "TDesignUserDefinedReportForm", "TResultsHttpServerForm", "TChipManagementForm" };
    if (aKey < 0 || aKey >= ChildFormKey::Count)
        return {};
    return QString::fromLatin1(names[aKey]);
}

const std::array<TMainCommandInfo, MainCommandCount>& MainCommands()
{
    namespace K = ChildFormKey;
    namespace M = ModalCommand;
    // Built once on first use. The order must follow TMainCommand, as MainCommandInfo looks
    // entries up by position.
    static const std::array<TMainCommandInfo, MainCommandCount> commands = {
        Modal(C::NewCompetition, "NewCompetitionMenuItem", "NewCompetitionButton", "New competition",
            M::NewCompetition, "TNewCompetitionForm"),
        Modal(C::SelectCompetition, "SelectCompetitionMenuItem", "SelectCompetitionButton",
            "Select competition", M::SelectCompetition, "TSelectCompetitionForm"),
        Modal(C::EditCompetition, "EditCompetitionMenuItem", "EditCompetitionButton",
            "Edit competition settings", M::EditCompetition, "TNewCompetitionForm"),
        Own(C::CloseCompetition, "CloseCompetitionMenuButton", nullptr, "Close competition"),
        Modal(C::BackupCompetition, "BackupCompetitionMenuButton", nullptr, "Backup competition",
            M::BackupCompetition, "TBackupCompetitionForm"),
        Modal(C::RestoreCompetition, "RestoreCompetitionMenuButton", nullptr, "Restore competition",
            M::RestoreCompetition, "TRestoreCompetitionForm"),
        Modal(
            C::ImportData, "ImportDataMenuButton", nullptr, "Import data", M::ImportData, "TImportDataForm"),
        Modal(
            C::ExportData, "ExportDataMenuButton", nullptr, "Export data", M::ExportData, "TExportDataForm"),
        Modal(C::NewExport, "NewExportButton", nullptr, "New export", M::NewExport, "TDataExportForm"),
        Child(C::EditClassesAndCourses, "EditClassesAndCoursesMenuItem", "EditClassesAndCoursesButton",
            "Classes and courses", "Edit classes and courses", K::EditClasses),
        Child(C::EditCountries, "EditCountriesMenuItem", "EditCountriesButton", "Countries", "Edit countries",
            K::EditCountries),
        Child(C::EditClubs, "EditClubsMenuItem", "EditClubsButton", "Clubs", "Edit clubs", K::EditClubs),
        Child(C::EditCompetitors, "EditCompetitorsMenuItem", "EditRunnersButton", "Competitors",
            "Edit competitors", K::EditCompetitors),
        Modal(C::EditCustomFields, "EditCustomFieldsMenuItem", nullptr, "Custom fields", M::CustomFields,
            "TCustomFieldsForm"),
        Child(C::EditStartNumbers, "EditStartNumbersMenuItem", "EditStartNumbersButton", "Start numbers",
            "Edit start numbers", K::EditStartNumbers),
        Child(C::StartTimesOrganization, "EditStartTimesOrganizationMenuItem", "StartTimesOrganizationButton",
            "Start times organization", "Start times organization", K::EditStartTimes),
        Child(C::DrawStartTimes, "DrawStartTimesMenuItem", "DrawStartTimesButton", "Draw start times",
            "Draw start times", K::StartListDraw),
        Modal(C::Fees, "FeesMenuItem", nullptr, "Fees", M::Fees, "TEditFeesForm"),
        Child(C::FeesOverview, "FeesOverviewMenuItem", nullptr, "Fees overview", "Fees overview",
            K::FeeOverview),
        Child(C::EditFinishTimes, "EditFinishTimesMenuItem", "EditFinishTImesButton", "Finish times",
            "Edit finish times", K::EditFinishTimes),
        Child(C::Reports, "ReportsMenuItem", "ListsButton", "Reports", "Reports", K::Lists),
        Modal(C::CustomReports, "CustomReportsMenuItem", nullptr, "Custom reports", M::CustomReports,
            "TDesignUserDefinedReportForm"),
        Modal(C::Labels, "LabelsMenuItem", nullptr, "Labels", M::Labels, "TDesignLabelForm"),
        Modal(C::ConnectToVesko, "DownloadDataFromVeskoMenuItem", nullptr, "Connect to Vesko",
            M::ConnectToVesko, "TImportCompetitionFromVeskoWizardForm"),
        Modal(C::DownloadArchive, "DownloadArchiveButton", nullptr, "Download archive", M::DownloadArchive,
            "TDownloadArchiveFromVeskoForm"),
        Modal(C::DownloadFromEventor, "DownloadDataFromEventorMenuItem", nullptr,
            "Download data from Eventor", M::DownloadFromEventor, "TEventorIntegrationForm"),
        Child(C::ResultsServer, "ResultsServerMenuButton", nullptr, "Results server", "Results server",
            K::ResultsHttpServer),
        Modal(C::UnsyncControls, "UnsyncControlsMenuButton", nullptr, "Unsyncronized controls",
            M::UnsyncControls, "TUnsyncControlsForm"),
        Modal(
            C::VoidedLegs, "VoidedLegsMenuButton", nullptr, "Voided legs", M::VoidedLegs, "TVoidedLegsForm"),
        Own(C::ChipManagement, "ChipManagementMenuButton", nullptr, "Chip management"),
        Own(C::Settings, "SettingsMenuItem", nullptr, "Settings"),
        Modal(C::PrintAllLabels, "PrintAllLabelsMenuButton", nullptr, "Print all labels", M::PrintAllLabels,
            "TPrintAllLabelsForm"),
        Modal(C::BatchProcess, "BatchProcessCompetitorsMenuButton", nullptr, "Batch process", M::BatchProcess,
            "TBatchProcessCompetitorsForm"),
        Own(C::Help, "HelpMenuItem", "HelpButton", "Help"),
        Own(C::About, "AboutMenuItem", nullptr, "About"),
    };
    return commands;
}

const TMainCommandInfo& MainCommandInfo(TMainCommand aCommand)
{
    // The value of aCommand is the index into the table.
    return MainCommands()[std::size_t(aCommand)];
}

// Starts from fresh states, so commands not named below, such as Settings, Help or About, keep the
// flags TCommandStates starts with.
TCommandStates ComputeCommandStates(const TCommandStateInput& aInput)
{
    TCommandStates states;
    auto set = [&](C aCommand, bool aEnabled) { states.Commands[std::size_t(aCommand)].Enabled = aEnabled; };
    auto show = [&](C aCommand, bool aVisible) { states.Commands[std::size_t(aCommand)].Visible = aVisible; };
    const bool open = aInput.CompetitionOpen;
    // True only when no child window of any kind is open.
    const bool noChild = aInput.OpenChildFormKeys.isEmpty();

    // Competition files may not change under an open window.
    set(C::EditCompetition, open && noChild);
    set(C::NewCompetition, noChild);
    set(C::SelectCompetition, noChild);
    // Editing and report commands need only an open competition, even with other windows open.
    for (C command : { C::EditClassesAndCourses, C::EditCountries, C::EditClubs, C::EditCompetitors,
             C::EditCustomFields, C::EditStartNumbers, C::StartTimesOrganization, C::DrawStartTimes,
             C::EditFinishTimes, C::Reports, C::BackupCompetition })
        set(command, open);
    // Commands that replace or move the competition's data need an open competition and no open
    // child window.
    for (C command : { C::ImportData, C::ExportData, C::NewExport, C::CloseCompetition, C::RestoreCompetition,
             C::ConnectToVesko })
        set(command, open && noChild);
    // One designer of each kind at a time.
    set(C::Labels, !aInput.OpenChildFormKeys.contains(ChildFormKey::DesignLabel));
    set(C::CustomReports, !aInput.OpenChildFormKeys.contains(ChildFormKey::DesignUserDefinedReport));

    // A stage count that is missing or out of range still leaves a usable selector.
    const bool loaded = open && aInput.CompetitionDataLoaded;
    // Example: not loaded gives 1; loaded with 0 stages gives 1; loaded with more than MaxStages
    // gives MaxStages.
    states.StageMaximum = loaded ? std::clamp(aInput.NumberOfStages, 1, MaxStages) : 1;

    // Without a competition row nothing is shown that only its switches would show.
    show(C::Fees, loaded && aInput.HandlingFees);
    show(C::FeesOverview, loaded && aInput.HandlingFees);
    // Custom fields stay visible until the loaded competition says they are unused, whereas fees
    // stay hidden until it says they are handled.
    show(C::EditCustomFields, !loaded || aInput.UsingCustomFields);
    // The selector uses the raw count, so a count of 0 or 1 hides it, and a count above MaxStages
    // shows it with StageMaximum clamped.
    states.StageSelectorVisible = loaded && aInput.NumberOfStages > 1;

    // Stored as never visible: a prototype, and an editor that is complete but offered to no user.
    show(C::DownloadFromEventor, false);
    show(C::NewExport, false);
    // HiddenToolsRevealed shows these two, while their Enabled flags are not set here.
    show(C::PrintAllLabels, aInput.HiddenToolsRevealed);
    show(C::BatchProcess, aInput.HiddenToolsRevealed);
    return states;
}
