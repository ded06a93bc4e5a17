#pragma once

// User-defined export definitions: a named line layout for a semicolon-separated competitor export,
// an ordered list of columns, each a fixed text, a value from the catalogue of competitor data
// (TExportManager) or a free expression over the export identifiers (ExportIdentifiers). Also the
// definition file and the run that writes one line per competitor.

#include "core/base/WindowsCodePages.h"
#include "output/export/ExportFile.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;
class TFbConnection;
class TFirebirdManager;
class TCompetition;

// The catalogue entries. The codes are stored in definition files: 15 gives the club country's
// short name and 16 its long name, although the names read the other way round.
enum TExportType : std::uint8_t {
    exCompetitorFirstName = 0,
    exCompetitorLastName = 1,
    exCompetitorStartNumber = 2,
    exCompetitorChipNumber = 3,
    exCompetitorDatabaseID = 4,
    exCompetitorYearOfBirth = 5,
    exCompetitorStartBlock = 6,
    exCompetitorNotClassified = 7,
    exCompetitorStartTime = 8,
    exCompetitorFinishTime = 9,
    exCompetitorCompetitionTime = 10,
    exCompetitorFinishTypeSportSoftwareCompatible = 11,
    exCompetitorClubID = 12,
    exCompetitorClubShortName = 13,
    exCompetitorClubLongName = 14,
    exCompetitorClubCountryLongName = 15,
    exCompetitorClubCountryShortName = 16,
    exCompetitorClass = 17,
    exCompetitorClassDatabaseID = 18,
    exCompetitorChipRentedSportSoftwareCompatible = 19,
    exCompetitorStartFee = 20,
    exCompetitorPaid = 21,
    exCompetitorNationalID = 22,
    exCompetitorCourseId = 23,
    exCompetitorCourseName = 24,
};
constexpr int MaxExportType = exCompetitorCourseName;

// eitStage: the entry depends on the stage (its expression takes it where "%d" stands).
enum TExportAdditionalInfoType : std::uint8_t { eitNone, eitStage };

enum TExportColumnType : std::uint8_t { ectText = 0, ectSimpleExpression = 1, ectAdvancedExpression = 2 };
constexpr int MaxExportColumnType = ectAdvancedExpression;

// One catalogue entry.
struct TExportColumn
{
    TExportType ExportType;
    QString TitleTranslationConstant; // the caption's message key
    QString DefaultTitle; // its English text
    QString Expression; // "%d" where the stage goes
    TExportAdditionalInfoType AdditionalInfoType;

    QString Title() const; // translated
};

// The catalogue, built once and never changed (safe from any thread).
class TExportManager
{
public:
    // The entries in catalogue order (the order the column dialog offers them).
    const std::vector<TExportColumn>& ListOfCompetitorExportTypes() const { return fEntries; }
    // The entry of a code, or null for a code that is no entry.
    const TExportColumn* ExportTypeInfo(int aExportType) const;

private:
    friend const TExportManager& ExportManager();
    TExportManager();

    std::vector<TExportColumn> fEntries;
    std::vector<const TExportColumn*> fByType; // indexed by code
};

const TExportManager& ExportManager();

// One column of a definition.
class TUserDefinedExportColumn
{
public:
    std::uint8_t ExportType = exCompetitorFirstName; // the catalogue entry of a data column
    bool UseQuotes = false;
    std::uint8_t ColumnType = ectSimpleExpression; // a TExportColumnType
    QString AdvancedExpression;
    bool AdvancedExpressionIsStageExpression = false;
    QString Text; // of a fixed column

    // At run time: where the values come from (not owned) and the stage of the current value.
    const TCompetition* CompetitionLoader = nullptr;
    int Stage = 1;

    // A data column's catalogue expression with Stage in place of every "%d".
    QString GetExpression() const;
    // The value for CompetitionLoader's current competitor: the text of a fixed column, else the
    // expression's value as text. Whatever the expression raises passes on.
    QString GetDisplayText() const;
    // What the editor lists: the text, the translated catalogue caption, or the expression.
    QString GetPresentationText() const;
    // The column repeats over the stages when a run asks for all stages.
    bool IsStageColumn() const;
};

class TExportDefinition
{
public:
    QString Header; // written as the first line when not empty
    std::vector<std::unique_ptr<TUserDefinedExportColumn>> ListOfExportColumns;
    // The name it is saved under, for messages; not stored in the file.
    QString Name;
};

inline constexpr char ExportDefinitionFileHeader[] = "Quorva export definition v4.3.1.10";

// Writes the definition file (replaced only when complete). Raises EExportError with the cause.
void SaveExportDefinition(const QString& aFilePath, const TExportDefinition& aDefinition);

struct TExportDefinitionLoadResult
{
    enum class TStatus { Ok, Missing, NotExportFile, Damaged };
    TStatus Status = TStatus::Ok;
    QString Cause; // of a damaged file

    bool Ok() const { return Status == TStatus::Ok; }
    // The error box text: empty for Ok and Missing (a missing file is not reported).
    QString Message() const;
};

// Reads a definition file into aDefinition, appending its columns; shows nothing. On damage the
// header and the columns read completely before it stay in the definition. A file is damaged when
// a value cannot be read, or when it holds a negative count, an ExportType above 24 or a
// ColumnType above 2. Bytes after the last column are ignored.
TExportDefinitionLoadResult LoadExportDefinition(const QString& aFilePath, TExportDefinition& aDefinition);

// Checks every expression column before a run. Raises EExportError naming the definition, the column
// (number and text) and the expression's message.
void CheckExportDefinition(const TExportDefinition& aDefinition);

// Loads what a run reads (competitors with vacant places, classes, clubs, countries, courses, custom
// fields and their fees, punches) into an empty snapshot; without a database, the open competition's.
void LoadCompetitionForExportRun(TCompetition& aCompetition);
void LoadCompetitionForExportRun(
    TCompetition& aCompetition, TFirebirdManager& aDatabase, TFbConnection& aConnection);

// Writes the lines of a run from a loaded snapshot to aDevice: the Header when not empty, then one
// line per competitor in the snapshot's order. With aAllStages a stage column repeats for stages 1 to
// the competition's number of stages (STAGE following the repetition); every other column is
// evaluated for aStage. Raises EExportError when an expression fails (naming the definition, column,
// competitor and stage) or the device fails. Does not check the expressions first.
TExportSummary WriteExportDefinitionRows(const TExportDefinition& aDefinition, TCompetition& aCompetition,
    int aStage, bool aAllStages, TWindowsCodePage aCodePage, QIODevice& aDevice);

// The whole run into aTarget: checks the definition, loads the open competition and writes the file,
// which is replaced only when every line was written. Raises EExportError, or the database's error.
TExportSummary RunExportDefinition(const TExportDefinition& aDefinition, int aStage, const QString& aTarget,
    bool aAllStages, TWindowsCodePage aCodePage);
