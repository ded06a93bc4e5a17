/*
 * Holds the export column catalogue, the user-defined export columns, the binary definition file
 * format and the definition-driven export run. The catalogue is built once in a function-local
 * static TExportManager and looked up by export type code. Columns become text through expressions
 * evaluated against a competition snapshot that WriteExportDefinitionRows attaches to them for one
 * run only. SaveExportDefinition and LoadExportDefinition write and read the same sequence of
 * tagged values. RunExportDefinition checks every advanced expression, loads a snapshot, then
 * writes one line per competitor through WriteExportFile.
 */
#include "output/export/ExportDefinitions.h"

#include "core/base/Functions.h"
#include "core/base/TaggedValueStream.h"
#include "core/base/Translations.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/model/Competition.h"
#include "output/expr/ExpressionCheck.h"
#include "output/expr/ExpressionIdentifiers.h"

#include <QFile>
#include <QScopeGuard>

// ---------------------------------------------------------------------------------------------------
// Catalogue

QString TExportColumn::Title() const
{
    // Translated by its key, with DefaultTitle used when no translation exists.
    return Tr(TitleTranslationConstant, DefaultTitle);
}

TExportManager::TExportManager()
{
    // A plain struct of C strings, so the table can be constexpr; each row is turned into a
    // QString-based entry below.
    struct TRow
    {
        TExportType Type;
        const char* Key;
        const char* Title;
        TExportAdditionalInfoType Info;
        const char* Expression;
    };
    // Catalogue order: the order the column dialog lists them in.
    static constexpr TRow Rows[] = {
        { exCompetitorFirstName, "STR_LABEL_BOX_COMPETITOR_FIRST_NAME", "Competitor->First name", eitNone,
            "COMPETITOR_FIRST_NAME" },
        { exCompetitorLastName, "STR_LABEL_BOX_COMPETITOR_LAST_NAME", "Competitor->Last name", eitNone,
            "COMPETITOR_LAST_NAME" },
        { exCompetitorDatabaseID, "STR_LABEL_BOX_COMPETITOR_DB_ID", "Competitor->Database ID", eitNone,
            "COMPETITOR_DB_ID" },
        // Marked as a stage entry although the start number is the same in every stage.
        { exCompetitorStartNumber, "STR_LABEL_BOX_COMPETITOR_START_NUMBER", "Competitor->Start number",
            eitStage, "if(COMPETITOR_START_NUMBER<>-1, COMPETITOR_START_NUMBER, '')" },
        { exCompetitorChipNumber, "STR_LABEL_BOX_COMPETITOR_CHIP_NUMBER", "Competitor->Chip number", eitStage,
            "if(COMPETITOR_CHIP_NUMBER(%d)<>-1, COMPETITOR_CHIP_NUMBER(%d), '')" },
        { exCompetitorYearOfBirth, "STR_LABEL_BOX_COMPETITOR_YEAR_OF_BIRTH", "Competitor->Year of birth",
            eitNone, "if(COMPETITOR_YEAR_OF_BIRTH<>-1, COMPETITOR_YEAR_OF_BIRTH, '')" },
        { exCompetitorStartBlock, "STR_LABEL_BOX_COMPETITOR_START_BLOCK", "Competitor->Start block", eitStage,
            "if(COMPETITOR_START_BLOCK(%d)<>-1, COMPETITOR_START_BLOCK(%d), '')" },
        { exCompetitorNotClassified, "STR_LABEL_BOX_COMPETITOR_NOT_CLASSIFIED", "Competitor->Not classified",
            eitStage, "COMPETITOR_CLASSIFIED(%d)" },
        { exCompetitorStartTime, "STR_LABEL_BOX_COMPETITOR_START_TIME", "Competitor->Start time", eitStage,
            "COMPETITOR_START_TIME(%d)" },
        { exCompetitorFinishTime, "STR_LABEL_BOX_COMPETITOR_FINISH_TIME", "Competitor->Finish time", eitStage,
            "COMPETITOR_FINISH_TIME2(%d)" },
        { exCompetitorCompetitionTime, "STR_LABEL_BOX_COMPETITOR_COMPETITION_TIME",
            "Competitor->Competition time", eitStage, "COMPETITOR_COMPETITION_TIME2(%d)" },
        { exCompetitorFinishTypeSportSoftwareCompatible,
            "STR_LABEL_BOX_COMPETITOR_FINISH_TYPE_SPORT_SOFTWARE_COMPATIBLE",
            "Competitor->Finish type (SportSoftware compatible)", eitStage,
            "COMPETITOR_FINISH_TYPE_SPORT_SOFTWARE_COMPATIBLE(%d)" },
        { exCompetitorClass, "STR_LABEL_BOX_COMPETITOR_CLASS", "Competitor->Class name", eitNone,
            "COMPETITOR_CLASS" },
        { exCompetitorClassDatabaseID, "STR_LABEL_BOX_COMPETITOR_CLASS_ID", "Competitor->Class->Database ID",
            eitNone, "COMPETITOR_CLASS_ID" },
        { exCompetitorChipRentedSportSoftwareCompatible,
            "STR_LABEL_BOX_COMPETITOR_CHIP_RENTED_SPORT_SOFTWARE_COMPATIBLE",
            "Competitor->Chip rented (SportSoftware compatible)", eitNone,
            "if(COMPETITOR_CHIP_RENTED=true, 'X', '0')" },
        { exCompetitorStartFee, "STR_LABEL_BOX_COMPETITOR_START_FEE", "Competitor->Start fee", eitNone,
            "COMPETITOR_START_FEE" },
        { exCompetitorPaid, "STR_LABEL_BOX_COMPETITOR_PAID", "Competitor->Paid (SportSoftware compatible)",
            eitNone,
            "if(COMPETITOR_PAID_AMOUNT>=COMPETITOR_START_FEE+COMPETITOR_CHIP_RENT_FEE+COMPETITOR_ALL_CUSTOM_"
            "FIELDS_FEE, 'X', '0')" },
        { exCompetitorNationalID, "STR_LABEL_BOX_COMPETITOR_NATIONAL_ID", "Competitor->National ID", eitNone,
            "COMPETITOR_NATIONAL_ID" },
        { exCompetitorCourseId, "STR_LABEL_BOX_COMPETITOR_COURSE_ID", "Competitor->Course->Database ID",
            eitStage, "COMPETITOR_COURSE_ID(%d)" },
        { exCompetitorCourseName, "STR_LABEL_BOX_COMPETITOR_COURSE_NAME", "Competitor->Course->Name",
            eitStage, "COMPETITOR_COURSE_NAME(%d)" },
        { exCompetitorClubID, "STR_LABEL_BOX_COMPETITOR_CLUB_ID", "Competitor->Club->Database ID", eitNone,
            "COMPETITOR_CLUB_DB_ID" },
        { exCompetitorClubLongName, "STR_LABEL_BOX_COMPETITOR_CLUB_LONG_NAME", "Competitor->Club->Long name",
            eitNone, "COMPETITOR_CLUB_LONG_NAME" },
        { exCompetitorClubShortName, "STR_LABEL_BOX_COMPETITOR_CLUB_SHORT_NAME",
            "Competitor->Club->Short name", eitNone, "COMPETITOR_CLUB_SHORT_NAME" },
        // Code 16 is the long name and 15 the short one: the files were written that way.
        { exCompetitorClubCountryShortName, "STR_LABEL_BOX_COMPETITOR_CLUB_COUNTRY_LONG_NAME",
            "Competitor->Club->Country->Long name", eitNone, "COMPETITOR_CLUB_COUNTRY_LONG_NAME" },
        { exCompetitorClubCountryLongName, "STR_LABEL_BOX_COMPETITOR_CLUB_COUNTRY_SHORT_NAME",
            "Competitor->Club->Country->Short name", eitNone, "COMPETITOR_CLUB_COUNTRY_SHORT_NAME" },
    };
    // Reserving first means the push_back calls below do not reallocate.
    fEntries.reserve(std::size(Rows));
    for (const TRow& row : Rows)
        fEntries.push_back({ row.Type, QString::fromLatin1(row.Key), QString::fromLatin1(row.Title),
            QString::fromLatin1(row.Expression), row.Info });
    // fByType is indexed directly by type code and sized MaxExportType + 1. Codes absent from the
    // catalogue stay null. The pointers into fEntries are taken only after every entry is added,
    // so no later push_back can invalidate them.
    fByType.assign(MaxExportType + 1, nullptr);
    for (const TExportColumn& entry : fEntries)
        fByType[entry.ExportType] = &entry;
}

// Out-of-range codes give nullptr, just like codes the catalogue lacks.
const TExportColumn* TExportManager::ExportTypeInfo(int aExportType) const
{
    if (aExportType < 0 || aExportType >= int(fByType.size()))
        return nullptr;
    return fByType[std::size_t(aExportType)];
}

// Built on the first call; C++ guarantees that initialising a function-local static happens only
// once, even across threads.
const TExportManager& ExportManager()
{
    static const TExportManager manager;
    return manager;
}

// ---------------------------------------------------------------------------------------------------
// Columns

QString TUserDefinedExportColumn::GetExpression() const
{
    // An export type the catalogue does not know gives an empty expression.
    const TExportColumn* entry = ExportManager().ExportTypeInfo(ExportType);
    if (!entry)
        return QString();
    if (entry->AdditionalInfoType == eitNone)
        return entry->Expression;
    // Stage entries carry %d placeholders, and every one is replaced with the column's Stage. With
    // Stage 2, "COMPETITOR_START_TIME(%d)" becomes "COMPETITOR_START_TIME(2)". Entries without
    // extra info are returned unchanged.
    return QString(entry->Expression).replace(QStringLiteral("%d"), QString::number(Stage));
}

QString TUserDefinedExportColumn::GetDisplayText() const
{
    // Any other column type is fixed text and needs no competition.
    if (ColumnType != ectSimpleExpression && ColumnType != ectAdvancedExpression)
        return Text;
    // CompetitionLoader is set only during WriteExportDefinitionRows, so evaluating an expression
    // column outside a run throws.
    if (!CompetitionLoader)
        throw std::logic_error("export column evaluated without a competition");
    const QString expression = ColumnType == ectSimpleExpression ? GetExpression() : AdvancedExpression;
    // A new expression is created on every call. It resolves identifiers through the loader, which
    // holds the current competitor and stage for the run.
    return CreateExpression(
        expression, ExpressionIdentifierFunction(*CompetitionLoader, TExpressionVocabulary::Competitor))
        ->AsString();
}

QString TUserDefinedExportColumn::GetPresentationText() const
{
    // The text shown in lists and error messages: the catalogue title for simple columns, the
    // expression itself for advanced ones, and the fixed text otherwise.
    switch (ColumnType) {
    case ectSimpleExpression: {
        const TExportColumn* entry = ExportManager().ExportTypeInfo(ExportType);
        return entry ? entry->Title() : QString();
    }
    case ectAdvancedExpression:
        return AdvancedExpression;
    default:
        return Text;
    }
}

// Decides whether an all-stages run repeats the column once per stage. Advanced columns follow the
// user's flag, simple columns follow the catalogue, and fixed text never repeats.
bool TUserDefinedExportColumn::IsStageColumn() const
{
    if (ColumnType == ectAdvancedExpression)
        return AdvancedExpressionIsStageExpression;
    if (ColumnType == ectSimpleExpression) {
        const TExportColumn* entry = ExportManager().ExportTypeInfo(ExportType);
        return entry && entry->AdditionalInfoType == eitStage;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------
// The file

void SaveExportDefinition(const QString& aFilePath, const TExportDefinition& aDefinition)
{
    try {
        // The values below are written in exactly the order LoadExportDefinition reads them: file
        // header, definition header, column count, then six values per column. Changing the order
        // or adding a value makes existing files unreadable.
        WriteExportFile(aFilePath, [&aDefinition](QIODevice& aDevice) {
            TTaggedValueWriter writer(aDevice);
            writer.WriteString(QString::fromLatin1(ExportDefinitionFileHeader));
            writer.WriteString(aDefinition.Header);
            writer.WriteInteger(std::int32_t(aDefinition.ListOfExportColumns.size()));
            for (const auto& column : aDefinition.ListOfExportColumns) {
                // ExportType and ColumnType are stored as raw bytes; loading rejects values above
                // MaxExportType and MaxExportColumnType.
                writer.WriteRawByte(column->ExportType);
                writer.WriteBoolean(column->UseQuotes);
                writer.WriteRawByte(column->ColumnType);
                writer.WriteString(column->AdvancedExpression);
                writer.WriteString(column->Text);
                writer.WriteBoolean(column->AdvancedExpressionIsStageExpression);
            }
        });
    } catch (const ETaggedValueError& e) {
        // Converted so that callers such as SaveUnder need to catch only EExportError.
        throw EExportError(QString::fromUtf8(e.what()));
    }
}

QString TExportDefinitionLoadResult::Message() const
{
    // Ok and Missing fall to the default case and give an empty message.
    switch (Status) {
    case TStatus::NotExportFile:
        return Tr(QStringLiteral("STR_ERROR_NOT_EXPORT_FILE"),
            QStringLiteral("This is not export definition file."));
    case TStatus::Damaged:
        return Tr(QStringLiteral("STR_ERROR_LOADING_EXPORT_FILE"),
                   QStringLiteral("Error occured while loading export definition file: "))
            + Cause;
    default:
        return QString();
    }
}

TExportDefinitionLoadResult LoadExportDefinition(const QString& aFilePath, TExportDefinition& aDefinition)
{
    using TStatus = TExportDefinitionLoadResult::TStatus;
    QFile file(aFilePath);
    // A missing file is reported apart from one that exists but cannot be opened.
    if (!file.exists())
        return { TStatus::Missing, QString() };
    if (!file.open(QIODevice::ReadOnly))
        return { TStatus::Damaged, file.errorString() };
    TTaggedValueReader reader(file);
    try {
        // A header mismatch and an unreadable first value both mean the file is not an export
        // definition. Errors after the header count as damage instead.
        if (reader.ReadString() != QLatin1String(ExportDefinitionFileHeader))
            return { TStatus::NotExportFile, QString() };
    } catch (const ETaggedValueError&) {
        return { TStatus::NotExportFile, QString() };
    }
    try {
        aDefinition.Header = reader.ReadString();
        const std::int32_t count = reader.ReadInteger();
        // A negative count is rejected before any column is created.
        if (count < 0)
            throw ETaggedValueError("Invalid number of columns");
        for (std::int32_t i = 0; i < count; ++i) {
            auto column = std::make_unique<TUserDefinedExportColumn>();
            column->ExportType = reader.ReadRawByte();
            if (column->ExportType > MaxExportType)
                throw ETaggedValueError("Invalid export type");
            column->UseQuotes = reader.ReadBoolean();
            column->ColumnType = reader.ReadRawByte();
            if (column->ColumnType > MaxExportColumnType)
                throw ETaggedValueError("Invalid column type");
            column->AdvancedExpression = reader.ReadString();
            column->Text = reader.ReadString();
            column->AdvancedExpressionIsStageExpression = reader.ReadBoolean();
            // Columns are appended as they are read. If a read fails part way, aDefinition keeps
            // the header and the columns read so far, and the result is Damaged.
            aDefinition.ListOfExportColumns.push_back(std::move(column));
        }
    } catch (const ETaggedValueError& e) {
        return { TStatus::Damaged, QString::fromUtf8(e.what()) };
    }
    return { TStatus::Ok, QString() };
}

// ---------------------------------------------------------------------------------------------------
// Running

namespace {

QString DefinitionName(const TExportDefinition& aDefinition)
{
    // Used in error messages, so an unsaved definition still has a readable name.
    return aDefinition.Name.isEmpty()
        ? Tr(QStringLiteral("STR_UNSAVED_EXPORT_DEFINITION"), QStringLiteral("(not saved)"))
        : aDefinition.Name;
}

} // namespace

void CheckExportDefinition(const TExportDefinition& aDefinition)
{
    // Every advanced column is checked before anything is loaded or written, so a bad expression
    // stops the run early. i + 1 gives the 1-based column number in the message.
    for (std::size_t i = 0; i < aDefinition.ListOfExportColumns.size(); ++i) {
        const TUserDefinedExportColumn& column = *aDefinition.ListOfExportColumns[i];
        if (column.ColumnType != ectAdvancedExpression)
            continue;
        try {
            CheckExpression(column.AdvancedExpression, etExport, TExpressionVocabulary::Competitor);
        } catch (const std::exception& e) {
            throw EExportError(Tr(QStringLiteral("STR_EXPORT_COLUMN_EXPRESSION_ERROR"),
                QStringLiteral("Export definition \"%1\", column %2 (%3): %4"))
                                   .arg(DefinitionName(aDefinition), QString::number(i + 1),
                                       column.GetPresentationText(), QString::fromUtf8(e.what())));
        }
    }
}

void LoadCompetitionForExportRun(TCompetition& aCompetition)
{
    LoadCompetitionForExportRun(aCompetition, *CompetitionDatabase, *CompetitionConnection);
}

void LoadCompetitionForExportRun(
    TCompetition& aCompetition, TFirebirdManager& aDatabase, TFbConnection& aConnection)
{
    // Both settings are made before Load so they apply while loading.
    aCompetition.ExpressionType = etExport;
    aCompetition.ProcessPunchesToResembleCourse = true;
    aCompetition.Load(aDatabase, aConnection, true, true, true, true, true, true, true, true, false, true);
}

TExportSummary WriteExportDefinitionRows(const TExportDefinition& aDefinition, TCompetition& aCompetition,
    int aStage, bool aAllStages, TWindowsCodePage aCodePage, QIODevice& aDevice)
{
    // Also set here, for a snapshot that was not loaded through LoadCompetitionForExportRun.
    aCompetition.ExpressionType = etExport;
    // Without a competition record the count is 0, and a repeating column then writes no field at
    // all.
    const int stages = aCompetition.CompetitionRecord ? aCompetition.CompetitionRecord->NumberOfStages : 0;
    auto& columns = aDefinition.ListOfExportColumns;
    // The run's values belong to this call only.
    const auto release = qScopeGuard([&] {
        aCompetition.CompetitorForExpression = nullptr;
        for (const auto& column : columns)
            column->CompetitionLoader = nullptr;
    });
    for (const auto& column : columns)
        column->CompetitionLoader = &aCompetition;

    TExportLineWriter writer(aDevice, aCodePage);
    // An empty definition header writes no header line.
    if (!aDefinition.Header.isEmpty())
        writer.WriteLine(aDefinition.Header);
    TExportSummary summary;
    QString line;
    for (const auto& competitor : aCompetition.ListOfCompetitors) {
        // Every competitor in the snapshot gets a line. The current competitor is set on the
        // competition for the expressions to read.
        aCompetition.CompetitorForExpression = competitor.get();
        line.clear();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            TUserDefinedExportColumn& column = *columns[i];
            // Example: 3 stages with AllStages, and columns [first name, start time]. The start
            // time is a stage column, so a line reads name;t1;t2;t3. Without AllStages, both
            // columns use aStage once.
            const bool repeats = aAllStages && column.IsStageColumn();
            const int first = repeats ? 1 : aStage;
            const int last = repeats ? stages : aStage;
            for (int stage = first; stage <= last; ++stage) {
                column.Stage = stage;
                aCompetition.StageForExpression = stage;
                // A separator goes before every field except the first one of the line, so lines
                // have no trailing ";".
                if (i != 0 || stage != first)
                    line += u';';
                QString text;
                try {
                    text = column.GetDisplayText();
                } catch (const std::exception& e) {
                    // The evaluation error is rethrown with the definition, column, competitor and
                    // stage, and the run stops at that line.
                    throw EExportError(Tr(QStringLiteral("STR_EXPORT_COLUMN_EVALUATION_ERROR"),
                        QStringLiteral("Export definition \"%1\", column %2 (%3), competitor %4 (ID %5), "
                                       "stage %6: %7"))
                                           .arg(DefinitionName(aDefinition), QString::number(i + 1),
                                               column.GetPresentationText(),
                                               BuildFullName(competitor->FirstName, competitor->LastName),
                                               QString::number(competitor->ID), QString::number(stage),
                                               QString::fromUtf8(e.what())));
                }
                // Quoting is chosen per column by UseQuotes.
                AppendExportField(line, text, column.UseQuotes);
            }
        }
        writer.WriteLine(line);
        ++summary.Lines;
    }
    writer.Flush();
    summary.ReplacedCharacters = writer.ReplacedCharacters();
    return summary;
}

TExportSummary RunExportDefinition(const TExportDefinition& aDefinition, int aStage, const QString& aTarget,
    bool aAllStages, TWindowsCodePage aCodePage)
{
    // The check runs before the database is read, so a bad definition costs no load.
    CheckExportDefinition(aDefinition);
    TCompetition competition;
    LoadCompetitionForExportRun(competition);
    TExportSummary summary;
    // The snapshot is fully loaded before WriteExportFile supplies the target device.
    WriteExportFile(aTarget, [&](QIODevice& aDevice) {
        summary = WriteExportDefinitionRows(aDefinition, competition, aStage, aAllStages, aCodePage, aDevice);
    });
    return summary;
}
