#pragma once

#include "core/db/DBSchema.h"

#include <QList>
#include <QString>
#include <array>
#include <cstddef>

// The main window's commands: what each one is called, what it opens, and when it may be used.
// The window builds one action per command from this table; the rules are a plain function so
// they can be checked without a screen.

// Keys of the child-window registry (OpenChildForms): one window per key at most.
namespace ChildFormKey {
constexpr int EditCountries = 0;
constexpr int EditClubs = 1;
constexpr int EditClasses = 2;
constexpr int EditCompetitors = 3;
constexpr int Lists = 4;
constexpr int EditStartTimes = 5;
constexpr int StartListDraw = 6;
constexpr int EditStartNumbers = 7;
constexpr int EditFinishTimes = 8;
constexpr int DesignLabel = 9;
constexpr int FeeOverview = 10;
constexpr int DesignUserDefinedReport = 11;
constexpr int ResultsHttpServer = 12;
constexpr int ChipManagement = 13;
constexpr int Count = 14;
} // namespace ChildFormKey

// The class name of the window registered under aKey (what a placeholder says is missing).
QString ChildFormClassName(int aKey);

// Names of the modal commands, under which the program registers what each one shows.
namespace ModalCommand {
// TNewCompetitionTemplateForm, then TNewCompetitionForm in new mode; succeeds when a template was
// chosen (the after-steps then run whatever the second dialog's result).
inline const QString NewCompetition = QStringLiteral("NewCompetition");
inline const QString SelectCompetition = QStringLiteral("SelectCompetition"); // TSelectCompetitionForm
inline const QString EditCompetition = QStringLiteral("EditCompetition"); // TNewCompetitionForm, edit mode
inline const QString BackupCompetition = QStringLiteral("BackupCompetition");
// Succeeds when the competition was restored (the main window then reloads as after a selection).
inline const QString RestoreCompetition = QStringLiteral("RestoreCompetition");
inline const QString ImportData = QStringLiteral("ImportData"); // TImportDataForm
inline const QString ExportData = QStringLiteral("ExportData"); // TExportDataForm
// The export-definition editor (TDataExportForm), after the selection dialog of export definitions.
// Its command is stored as never shown, like the Eventor prototype's; the editor stays built and
// opens when the command is triggered.
inline const QString NewExport = QStringLiteral("NewExport");
inline const QString CustomFields = QStringLiteral("CustomFields"); // TCustomFieldsForm
inline const QString Fees = QStringLiteral("Fees"); // TEditFeesForm
inline const QString CustomReports = QStringLiteral("CustomReports"); // the report design command
inline const QString Labels = QStringLiteral("Labels"); // the label design command
// TImportCompetitionFromVeskoWizardForm; reports its operation type (VeskoImportData: imported).
inline const QString ConnectToVesko = QStringLiteral("ConnectToVesko");
inline const QString DownloadArchive = QStringLiteral("DownloadArchive"); // TDownloadArchiveFromVeskoForm
// TEventorIntegrationForm, the prototype of the Eventor client: its command is never shown.
inline const QString DownloadFromEventor = QStringLiteral("DownloadFromEventor");
inline const QString UnsyncControls = QStringLiteral("UnsyncControls"); // TUnsyncControlsForm
inline const QString VoidedLegs = QStringLiteral("VoidedLegs"); // TVoidedLegsForm
inline const QString PrintAllLabels = QStringLiteral("PrintAllLabels"); // TPrintAllLabelsForm
inline const QString BatchProcess = QStringLiteral("BatchProcess"); // TBatchProcessCompetitorsForm
// The clubs window's commands. TSetClubsStartTimeBlocksForm and TDeleteBlocksForm; ClubReceipt
// previews the receipt of the club whose ID is the command's argument (an int) in TReportPreviewForm.
inline const QString SetClubsStartTimeBlocks = QStringLiteral("SetClubsStartTimeBlocks");
inline const QString DeleteBlocks = QStringLiteral("DeleteBlocks");
inline const QString ClubReceipt = QStringLiteral("ClubReceipt");
// Prints result sheets; the argument is a TResultSheetsJob (timing/ResultSheets.h): the competitors'
// IDs (never empty) and the stage. Succeeds when the job was printed; a failure reports its cause.
inline const QString PrintResultSheets = QStringLiteral("PrintResultSheets");
} // namespace ModalCommand

// The online wizard's operation that imported a competition's data (otImportData).
constexpr int VeskoImportData = 0;

enum class TMainCommand {
    NewCompetition,
    SelectCompetition,
    EditCompetition,
    CloseCompetition,
    BackupCompetition,
    RestoreCompetition,
    ImportData,
    ExportData,
    NewExport,
    EditClassesAndCourses,
    EditCountries,
    EditClubs,
    EditCompetitors,
    EditCustomFields,
    EditStartNumbers,
    StartTimesOrganization,
    DrawStartTimes,
    Fees,
    FeesOverview,
    EditFinishTimes,
    Reports,
    CustomReports,
    Labels,
    ConnectToVesko,
    DownloadArchive,
    DownloadFromEventor,
    ResultsServer,
    UnsyncControls,
    VoidedLegs,
    ChipManagement,
    Settings,
    PrintAllLabels,
    BatchProcess,
    Help,
    About,
};
constexpr std::size_t MainCommandCount = std::size_t(TMainCommand::About) + 1;

// What a command does when it is used.
enum class TCommandAction {
    OpenChildForm, // open or raise the window registered under ChildFormKey
    RunModal, // run the modal command ModalName
    Window, // the main window's own work (close competition, settings, chip management, help, about)
};

struct TMainCommandInfo
{
    TMainCommand Command;
    // The action's name: the menu item's control name (or the only control's).
    const char* Name;
    // The large tool-bar button's control name, or null when the command has none.
    const char* ButtonName;
    const char* Caption; // the menu caption (English; "&&" shows one ampersand)
    const char* Hint; // the hint, also the large button's text
    TCommandAction Action;
    int ChildFormKey = -1;
    const QString* ModalName = nullptr;
    // For a modal command: the class of the dialog it shows (what a placeholder says is missing).
    const char* ModalClassName = nullptr;
};

// Every command, in the order of the menus.
const std::array<TMainCommandInfo, MainCommandCount>& MainCommands();
const TMainCommandInfo& MainCommandInfo(TMainCommand aCommand);

// What the command rules depend on.
struct TCommandStateInput
{
    // LastCompetitionFileName is set: a competition database is open.
    bool CompetitionOpen = false;
    // The competition's row is loaded (CompetitionData); the switches below come from it.
    bool CompetitionDataLoaded = false;
    int NumberOfStages = 0;
    bool HandlingFees = false;
    bool UsingCustomFields = true;
    QList<int> OpenChildFormKeys;
    // The window background has been clicked six times or more.
    bool HiddenToolsRevealed = false;
};

struct TCommandState
{
    bool Enabled = true;
    bool Visible = true;
};

struct TCommandStates
{
    std::array<TCommandState, MainCommandCount> Commands;
    int StageMaximum = 1; // at least 1, at most 10
    bool StageSelectorVisible = false;

    const TCommandState& operator[](TMainCommand aCommand) const { return Commands[std::size_t(aCommand)]; }
};

// The enabled state of every command and the stage selector's range (EnableDisableControls), and
// which commands the competition's switches show (FixUserInterface).
TCommandStates ComputeCommandStates(const TCommandStateInput& aInput);
