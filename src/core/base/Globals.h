#pragma once

#include <QChar>
#include <QFont>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

// How a time is shown or typed (stored as its number in the settings file).
enum TStartTimeDisplayFormat : std::uint8_t {
    stdfRelativeHHMMSS = 0, // a duration as hh:mm:ss, hours not limited
    stdfRelativeMMMSS = 1, // a duration as mm:ss, minutes not limited
    stdfAbsoluteHHMMSS = 2, // a clock time of day: a stage's first start plus the time
};

enum THtmlExportType : std::uint8_t {
    hetTable = 0,
    hetPre = 1,
};

// The address of remote card readouts at the online entry service.
inline const QString DefaultRemoteReadoutURL
    = QStringLiteral("https://vesko.quorva.org/API/GetSiCardReadouts.aspx");

// Firebird's documented default password of its administrator, SYSDBA.
inline const QString DefaultDatabaseAdminPassword = QStringLiteral("masterkey");

// The user's program-wide preferences. Created with the defaults, read from the settings file at
// start-up and written back at shut-down (SettingsFile.h). Fields noted "run only" are not kept in
// the file and start from their defaults every run.
class TSettings
{
public:
    TSettings();

    QChar TimeSeparator = QLatin1Char(':'); // run only
    QString VacantText = QStringLiteral("Vacant"); // run only
    TStartTimeDisplayFormat ResultsTimeFormat = stdfRelativeMMMSS;
    TStartTimeDisplayFormat OtherTimeFormat = stdfAbsoluteHHMMSS;
    TStartTimeDisplayFormat InputTimeFormat = stdfAbsoluteHHMMSS;
    QFont ListsFont; // run only
    QFont ListsGroupTitleFont; // run only
    QString SIPort = QStringLiteral("COM3");
    QString LastCompetitionFileName;
    bool IsLastCompetitionLocal = true;
    QString FinishTypeNormal = QStringLiteral("Normal");
    QString FinishTypeDISQ = QStringLiteral("disq");
    QString FinishTypeDNS = QStringLiteral("dns");
    QString FinishTypeDNF = QStringLiteral("dnf");
    QString FinishTypeWRC = QStringLiteral("mp"); // the word for a missing punch
    QString NotClassified = QStringLiteral("nc"); // run only
    QString VeskoEmail;
    // The online-service password: kept in the desktop secret store, never in the settings file.
    QString VeskoPassword;
    // Run only: the secret store did not answer when the settings were read, so an empty password
    // means "not known" and saving must not erase the one the store may hold.
    bool VeskoPasswordUnknown = false;
    // The database administrator's (SYSDBA's) password for every connection; only a Firebird
    // server checks it. Kept in the desktop secret store, never in the settings file.
    QString DatabaseAdminPassword = DefaultDatabaseAdminPassword;
    // Run only: as VeskoPasswordUnknown, for the administrator's password.
    bool DatabaseAdminPasswordUnknown = false;
    std::int32_t ResultSheetsType = 0;
    QString ResultSheetsLabelName;
    QString ResultSheetsPrinterName;
    bool EditFinishTimesAutoScroll = true;
    bool EditFinishTimesShowManualInputPanel = true;
    bool EditFinishTimesShowErrorsBuffer = true;
    bool EditFinishTimesPrintResultSheetsFromChipReadout = true;
    bool EditFinishTimesPrintResultSheetsFromManualnput = false;
    bool EditFinishTimesPrintResultSheetsFromErrorsBuffer = true;
    bool EditFinishTimesPrintResultSheetsFromRemote = false;
    bool EditFinishTimesAutoSetFinishType = false;
    bool EditFinishTimesSilentRead = false;
    bool EditFinishTimesAutoReadReadoutsFromServer = false;
    QString RemoteReadoutURL = DefaultRemoteReadoutURL;
    std::int32_t RemoteReadoutCompetitionId = 0;
    std::int32_t RemoteReadoutAutoReadSeconds = 15;
    std::int32_t MainFormSelectedStage = 0;
    bool TabbedInterface = false;
    bool IsNativeStyle = true;
    QString SkinName;
    QString Currency;
    std::int32_t InterfaceLanguage = 1;
    std::int32_t LocalServerStage = 0; // run only
    // Where the results server was last started: its port, and the address it listens on (empty:
    // every interface). Run only, like the stage.
    std::int32_t LocalServerPort = 8081; // run only
    QString LocalServerAddress; // run only
    QString HTMLExportHeader;
    QString HTMLExportFooter;
    THtmlExportType HTMLExportType = hetTable;
    std::int32_t HTMLExportTableFontSize = 12;
    std::int32_t HTMLExportPREFontSize = 11;
    QString HtmlExportFontName;
    QString HtmlExportFileName;
    std::int32_t ScrollingResultsNormalTextFontSize = 20; // points
    std::int32_t ScrollingResultsClassNameFontSize = 40; // points
    std::int32_t ScrollingResultsScrollDelay = 100; // milliseconds
    std::int32_t ScrollingResultsDelayOnEnd = 5000; // milliseconds
    std::int32_t ScrollingResultsDelayOnStart = 4000; // milliseconds
    bool ScrollingResultsInverseColors = false;
    bool MobileResultsShowOverallResultsInSecondRow = true;
    QString MobileResultsTopHTMLCode;
    QString MobileResultsBottomHTMLCode;
    bool BeepOnErrorInFinishTimes = true; // run only
    bool CheckForUnsyncControls = true; // run only
    std::int32_t MaxLegTimeForUnsyncControls = 10800; // seconds, run only
};

// The program's settings (ProgramSettings) are one immutable snapshot, replaced as a whole and never
// changed in place: a worker thread formatting times or money keeps reading the snapshot it took
// while the GUI thread installs a changed one. The main window installs them at start-up and clears
// them at shut-down.

// The installed snapshot, or the defaults when none is installed (code run without a main window).
// Never null; safe on any thread. Keep the pointer for as long as the values are needed.
std::shared_ptr<const TSettings> CurrentSettings();
// Whether a snapshot is installed.
bool HasProgramSettings();
// Installs aSettings as the program's settings (null: none, so readers get the defaults).
void SetProgramSettings(std::shared_ptr<const TSettings> aSettings);
// A copy of the current settings changed by aChange, installed as the new snapshot. Changes are
// made on the GUI thread; two changes from other threads at once could lose one.
void ChangeProgramSettings(const std::function<void(TSettings&)>& aChange);
