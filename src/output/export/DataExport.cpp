/*
 * Implements the export definition editor without its windows. The editor works on a reference to
 * the caller's definition, so column moves and deletes land there directly. Save falls back to
 * SaveAs when there is no name yet. Both end in SaveUnder, which alone writes the file and updates
 * the stored name. Free functions convert column dialog values to and from a column, check an
 * advanced expression, and run an export with the outcome shown to the user.
 */
#include "output/export/DataExport.h"

#include "core/base/Translations.h"
#include "output/expr/ExpressionCheck.h"
#include "output/pages/SelectLabels.h"

#include <QFileInfo>
#include <utility>

TDataExportEditor::TDataExportEditor(TExportDefinition& aDefinition, QString aFileName)
    : fDefinition(aDefinition)
    , fFileName(std::move(aFileName))
{
    // The definition's Name mirrors the file name from the start, empty when unsaved. Error
    // messages about the definition use this name.
    fDefinition.Name = fFileName;
}

QString TDataExportEditor::Caption() const
{
    const QString caption = Tr(QStringLiteral("STR_CAPTION"), QStringLiteral("Export data"));
    return fFileName.isEmpty() ? caption : caption + QStringLiteral(" - ") + fFileName;
}

std::optional<int> TDataExportEditor::MoveUp(int aRow)
{
    auto& columns = fDefinition.ListOfExportColumns;
    // Row 0 has no upper neighbour. With 3 columns, rows 1..2 can move: MoveUp(2) swaps rows 2 and
    // 1 and returns 1.
    if (aRow < 1 || aRow >= int(columns.size()))
        return std::nullopt;
    std::swap(columns[std::size_t(aRow)], columns[std::size_t(aRow - 1)]);
    return aRow - 1;
}

std::optional<int> TDataExportEditor::MoveDown(int aRow)
{
    auto& columns = fDefinition.ListOfExportColumns;
    // aRow + 1 must also be a valid index. With 3 columns, rows 0..1 can move, and MoveDown(2)
    // gives nullopt.
    if (aRow < 0 || aRow + 1 >= int(columns.size()))
        return std::nullopt;
    std::swap(columns[std::size_t(aRow)], columns[std::size_t(aRow + 1)]);
    return aRow + 1;
}

bool TDataExportEditor::DeleteColumn(int aRow)
{
    auto& columns = fDefinition.ListOfExportColumns;
    if (aRow < 0 || aRow >= int(columns.size()))
        return false;
    // No and Cancel both leave the column in place and return false.
    if (MessageDlg(Tr(QStringLiteral("STR_SURE_TO_DELETE_COLUMN"),
                       QStringLiteral("Are you sure you want to delete selected column?")),
            TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNoCancel)
        != TModalResult::mrYes)
        return false;
    columns.erase(columns.begin() + aRow);
    return true;
}

bool TDataExportEditor::Save()
{
    if (fFileName.isEmpty())
        return SaveAs();
    return SaveUnder(fFileName);
}

bool TDataExportEditor::SaveAs()
{
    const std::optional<QString> name
        = InputQuery(Tr(QStringLiteral("STR_INPUT_FILE_NAME"), QStringLiteral("Input file name")),
            Tr(QStringLiteral("STR_FILE_NAME"), QStringLiteral("File name:")), QString());
    if (!name)
        return false;
    // An empty refusal means the name is acceptable; otherwise the returned text is shown as the
    // error.
    if (const QString refusal = CheckDesignFileName(*name); !refusal.isEmpty()) {
        ShowErrorMessage(refusal);
        return false;
    }
    // Only an existing file prompts the question. Any answer but Yes stops before anything is
    // written.
    if (QFileInfo::exists(DesignFilePath(sdtExportDefinitions, *name))
        && MessageDlg(Tr(QStringLiteral("STR_FILE_WITH_THAT_NAME_ALREADY_EXISTS"),
                          QStringLiteral("File with that name already exists. Overwrite existing file?")),
               TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNoCancel)
            != TModalResult::mrYes)
        return false;
    return SaveUnder(*name);
}

bool TDataExportEditor::SaveUnder(const QString& aName)
{
    // A failure to create the folder and a failure to write both end in a non-empty cause, which
    // leads to the single error message below.
    QString cause = CreateDesignFolder(sdtExportDefinitions);
    if (cause.isEmpty()) {
        try {
            SaveExportDefinition(DesignFilePath(sdtExportDefinitions, aName), fDefinition);
        } catch (const EExportError& e) {
            // Only EExportError is caught here; any other exception propagates out of SaveUnder.
            cause = e.Message();
        }
    }
    if (!cause.isEmpty()) {
        ShowErrorMessage(Tr(QStringLiteral("STR_ERROR_SAVING_EXPORT_FILE"),
                             QStringLiteral("Error occured while saving export definition file: "))
            + cause);
        return false;
    }
    // Reached only after a successful write, so a failed SaveAs keeps the previous name and
    // caption.
    fFileName = aName;
    fDefinition.Name = aName;
    return true;
}

TExportColumnValues ColumnValues(const TUserDefinedExportColumn& aColumn)
{
    TExportColumnValues values;
    values.UseQuotes = aColumn.UseQuotes;
    values.ColumnType = TExportColumnType(aColumn.ColumnType);
    values.ExportType = aColumn.ExportType;
    values.Text = aColumn.Text;
    values.AdvancedExpression = aColumn.AdvancedExpression;
    values.AdvancedExpressionIsStageExpression = aColumn.AdvancedExpressionIsStageExpression;
    return values;
}

// Only advanced-expression columns are checked. CheckExpression throws on a bad expression, and
// the exception's what() text becomes the message.
QString CheckExportColumnValues(const TExportColumnValues& aValues)
{
    if (aValues.ColumnType != ectAdvancedExpression)
        return QString();
    try {
        CheckExpression(aValues.AdvancedExpression, etExport, TExpressionVocabulary::Competitor);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// Copies every dialog field. The column's Stage and CompetitionLoader are left untouched because
// the export run sets them.
void ApplyExportColumnValues(const TExportColumnValues& aValues, TUserDefinedExportColumn& aColumn)
{
    aColumn.UseQuotes = aValues.UseQuotes;
    aColumn.ExportType = aValues.ExportType;
    aColumn.Text = aValues.Text;
    aColumn.AdvancedExpression = aValues.AdvancedExpression;
    aColumn.AdvancedExpressionIsStageExpression = aValues.AdvancedExpressionIsStageExpression;
    aColumn.ColumnType = aValues.ColumnType;
}

bool ExportWithDefinition(
    const TExportDefinition& aDefinition, const TExportStageChoice& aChoice, const QString& aTarget)
{
    // The code page is read once and used both for writing and for the replaced-characters note,
    // so the two agree.
    const TWindowsCodePage codePage = CurrentWindowsCodePage();
    try {
        const TExportSummary summary = RunExportDefinition(
            aDefinition, aChoice.AllStages ? 1 : aChoice.Stage, aTarget, aChoice.AllStages, codePage);
        ShowMessage(TMsgDlgType::mtInformation,
            Tr(QStringLiteral("STR_EXPORT_SUCCESFULL"),
                QStringLiteral("Data has been exported successfully."))
                + ReplacedCharactersNote(summary.ReplacedCharacters, codePage));
        return true;
    } catch (const std::exception& e) {
        ShowErrorMessage(QString::fromUtf8(e.what()));
        return false;
    }
}
