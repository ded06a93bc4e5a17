#pragma once

// What the export definition editor does, without its windows: column moves and deletes, saving
// under a checked name in the Exports folder, the column dialog's check and apply, and the export
// command. Questions and input go through MessageDlg and InputQuery, messages through ShowMessage.

#include "output/export/ExportDefinitions.h"

#include <QString>
#include <optional>

class TDataExportEditor
{
public:
    // aDefinition is the opener's and outlives the editor; aFileName is its name in the Exports
    // folder, empty for a definition not saved yet.
    TDataExportEditor(TExportDefinition& aDefinition, QString aFileName);

    TExportDefinition& Definition() { return fDefinition; }
    const QString& FileName() const { return fFileName; }
    // "Export data", followed by " - " and the name once there is one.
    QString Caption() const;

    // Exchanges a column with its neighbour; the row the column now has, or nullopt when it
    // cannot move (first or last row, no such row).
    std::optional<int> MoveUp(int aRow);
    std::optional<int> MoveDown(int aRow);
    // Asks first; true when the column was removed.
    bool DeleteColumn(int aRow);

    // Saves under the current name, or as SaveAs without one. True when saved; a failure is shown.
    bool Save();
    // Asks for a name, refuses an unusable one, asks before replacing a file, creates the Exports
    // folder when missing, and saves. The name and the caption change only when the save succeeded.
    bool SaveAs();

private:
    bool SaveUnder(const QString& aName);

    TExportDefinition& fDefinition;
    QString fFileName;
};

// The values of the column dialog.
struct TExportColumnValues
{
    bool UseQuotes = false;
    TExportColumnType ColumnType = ectSimpleExpression;
    std::uint8_t ExportType = exCompetitorFirstName;
    QString Text;
    QString AdvancedExpression;
    bool AdvancedExpressionIsStageExpression = false;
};

TExportColumnValues ColumnValues(const TUserDefinedExportColumn& aColumn);
// Empty when the dialog may close; else the message to show (an expression column whose expression
// does not pass the export check).
QString CheckExportColumnValues(const TExportColumnValues& aValues);
// Stores the values; the catalogue code is kept for every column type.
void ApplyExportColumnValues(const TExportColumnValues& aValues, TUserDefinedExportColumn& aColumn);

// The stage choice of the export command.
struct TExportStageChoice
{
    bool AllStages = false;
    int Stage = 1;
};

// Runs the definition into aTarget and shows the outcome: the success message (with the count of
// replaced characters) or the error box. True when the file was written.
bool ExportWithDefinition(
    const TExportDefinition& aDefinition, const TExportStageChoice& aChoice, const QString& aTarget);
