// Export definitions: the catalogue, the definition file to the byte, damaged files, and runs over
// the shared three-stage competition.
#include "core/base/Globals.h"
#include "core/model/Competition.h"
#include "output/export/ExportDefinitions.h"
#include "output/export/ExportTestData.h"
#include "output/expr/ExpressionCheck.h"
#include "support/TempCompetitionDatabase.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Tests export definitions: the catalogue of competitor export types and the expressions they
// build; the binary definition file, compared byte for byte with a hand-built image; how loading
// reports missing, foreign, cut and out-of-range files; and rows written over the shared
// three-stage competition. Small builders make data, text and expression columns and put them
// together into a definition. GoldenDefinition and GoldenFile are the matched pair every file test
// starts from, and several tests take offsets or cut lengths from them. File writes are checked to
// replace the target only when complete, by lowering the process file-size limit during the test.
std::unique_ptr<TUserDefinedExportColumn> Data(int aCode, bool aQuotes = false)
{
    auto column = std::make_unique<TUserDefinedExportColumn>();
    column->ColumnType = ectSimpleExpression;
    column->ExportType = std::uint8_t(aCode);
    column->UseQuotes = aQuotes;
    return column;
}

// A text column whose ExportType is set to zero, the same value the expression builder gives.
std::unique_ptr<TUserDefinedExportColumn> Text(const QString& aText, bool aQuotes = false)
{
    auto column = std::make_unique<TUserDefinedExportColumn>();
    column->ColumnType = ectText;
    column->ExportType = 0;
    column->Text = aText;
    column->UseQuotes = aQuotes;
    return column;
}

// An expression column; aStageExpression marks it to be repeated once per stage when all stages
// are run.
std::unique_ptr<TUserDefinedExportColumn> Expression(
    const QString& aExpression, bool aStageExpression = false, bool aQuotes = false)
{
    auto column = std::make_unique<TUserDefinedExportColumn>();
    column->ColumnType = ectAdvancedExpression;
    column->ExportType = 0;
    column->AdvancedExpression = aExpression;
    column->AdvancedExpressionIsStageExpression = aStageExpression;
    column->UseQuotes = aQuotes;
    return column;
}

// Builds a definition from any number of column pointers through a fold expression, appending them
// in argument order.
template <class... Columns> TExportDefinition Definition(const QString& aHeader, Columns... aColumns)
{
    TExportDefinition definition;
    definition.Header = aHeader;
    (definition.ListOfExportColumns.push_back(std::move(aColumns)), ...);
    return definition;
}

// Returns "(missing)" for a file that cannot be opened, so a byte comparison fails visibly.
QByteArray ReadFile(const QString& aFileName)
{
    QFile file(aFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Plants old content, foreign files and cut or patched copies; a failed open records a fatal
// failure and skips the write.
void WriteFile(const QString& aFileName, const QByteArray& aBytes)
{
    QFile file(aFileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aBytes);
}

// Each catalogue entry must be found again by its own code. Its expression, built with stage 3,
// must check as a competitor export expression and leave no %d unfilled. The codes run out of
// numeric order, and 25 lies past the last one.
TEST(ExportCatalogue, TwentyFiveEntriesInTheirOrderEachAValidExportExpression)
{
    const auto& entries = ExportManager().ListOfCompetitorExportTypes();
    QList<int> codes;
    for (const TExportColumn& entry : entries) {
        codes << entry.ExportType;
        EXPECT_EQ(ExportManager().ExportTypeInfo(entry.ExportType), &entry);
        // Only export identifiers, and a stage wherever one is asked for.
        TUserDefinedExportColumn column;
        column.ExportType = entry.ExportType;
        column.Stage = 3;
        EXPECT_NO_THROW(CheckExpression(column.GetExpression(), etExport, TExpressionVocabulary::Competitor))
            << column.GetExpression().toStdString();
        EXPECT_FALSE(column.GetExpression().contains(QStringLiteral("%d")));
    }
    EXPECT_EQ(codes,
        QList<int>(
            { 0, 1, 4, 2, 3, 5, 6, 7, 8, 9, 10, 11, 17, 18, 19, 20, 21, 22, 23, 24, 12, 14, 13, 16, 15 }));
    EXPECT_EQ(ExportManager().ExportTypeInfo(25), nullptr);

    TUserDefinedExportColumn chip;
    chip.ExportType = exCompetitorChipNumber;
    chip.Stage = 2;
    // The stage is put into both calls, and a chip number of -1 yields an empty text.
    EXPECT_EQ(chip.GetExpression(), "if(COMPETITOR_CHIP_NUMBER(2)<>-1, COMPETITOR_CHIP_NUMBER(2), '')");
    chip.ExportType = 16;
    EXPECT_EQ(chip.GetExpression(), "COMPETITOR_CLUB_COUNTRY_LONG_NAME");
    EXPECT_EQ(chip.GetPresentationText(), "Competitor->Club->Country->Long name");
    chip.ExportType = 15;
    EXPECT_EQ(chip.GetExpression(), "COMPETITOR_CLUB_COUNTRY_SHORT_NAME");
}

// --- The definition file.

// Every column type; ASCII, non-ASCII, CJK and empty texts; the codes 3, 6, 15 and 16.
TExportDefinition GoldenDefinition()
{
    // An expression column keeps a text from an earlier kind: here a CJK one.
    auto expression = Expression(QStringLiteral("COMPETITOR_LAST_NAME"), true, true);
    expression->Text = QStringLiteral("東京");
    // Six columns in this order; the file tests below depend on the count and on where each column
    // ends in the file.
    return Definition(QStringLiteral("Stno;Name"), Data(3), Data(6, true), Data(15), Data(16),
        Text(QStringLiteral("Dvořák")), std::move(expression));
}

QByteArray GoldenFile()
{
    // One empty text field, reused wherever a column has no text.
    const QByteArray empty = "1200000000"; // tag 18, no code units
    // Builds the expected bytes piece by piece, one group per column in GoldenDefinition's order,
    // so any change to the format shows up as a byte mismatch.
    return QByteArray::fromHex("0622") + ExportDefinitionFileHeader // the file's header
        + QByteArray::fromHex("0609") + "Stno;Name" + QByteArray::fromHex("0206") // Header, 6 columns
        + QByteArray::fromHex("03"
                              "08"
                              "01"
            + empty + empty + "08") // chip number
        + QByteArray::fromHex("06"
                              "09"
                              "01"
            + empty + empty + "08") // start block, quoted
        + QByteArray::fromHex("0f"
                              "08"
                              "01"
            + empty + empty + "08") // country short name
        + QByteArray::fromHex("10"
                              "08"
                              "01"
            + empty + empty + "08") // country long name
        + QByteArray::fromHex("00"
                              "08"
                              "00"
            + empty + "1408000000")
        + "Dvo\xC5\x99\xC3\xA1k" + QByteArray::fromHex("08") // a text in UTF-8
        + QByteArray::fromHex("00"
                              "09"
                              "02"
                              "0614")
        + "COMPETITOR_LAST_NAME"
        + QByteArray::fromHex("1202000000"
                              "7167"
                              "ac4e"
                              "09"); // a text in UTF-16, a stage expression
}

class ExportDefinitionFile : public ::testing::Test
{
protected:
    // Each test gets its own temporary folder for definition files.
    QString FilePath(const QString& aName) const { return folder.filePath(aName); }

    QTemporaryDir folder;
};

TEST_F(ExportDefinitionFile, GoldenBytesWrittenReadAndWrittenAgain)
{
    const QString path = FilePath(QStringLiteral("golden"));
    // Saving, loading and saving again must all agree with GoldenFile, and each stored field of
    // every column must survive the load.
    SaveExportDefinition(path, GoldenDefinition());
    ASSERT_EQ(ReadFile(path), GoldenFile());

    TExportDefinition read;
    ASSERT_TRUE(LoadExportDefinition(path, read).Ok());
    const TExportDefinition golden = GoldenDefinition();
    EXPECT_EQ(read.Header, golden.Header);
    ASSERT_EQ(read.ListOfExportColumns.size(), golden.ListOfExportColumns.size());
    for (std::size_t i = 0; i < read.ListOfExportColumns.size(); ++i) {
        const auto& a = *read.ListOfExportColumns[i];
        const auto& b = *golden.ListOfExportColumns[i];
        EXPECT_EQ(std::tuple(a.ExportType, a.UseQuotes, a.ColumnType, a.AdvancedExpression, a.Text,
                      a.AdvancedExpressionIsStageExpression),
            std::tuple(b.ExportType, b.UseQuotes, b.ColumnType, b.AdvancedExpression, b.Text,
                b.AdvancedExpressionIsStageExpression))
            << i;
    }
    const QString again = FilePath(QStringLiteral("again"));
    SaveExportDefinition(again, read);
    EXPECT_EQ(ReadFile(again), GoldenFile());
}

TEST_F(ExportDefinitionFile, MissingAndForeignFiles)
{
    using TStatus = TExportDefinitionLoadResult::TStatus;
    TExportDefinition definition;
    const TExportDefinitionLoadResult missing
        = LoadExportDefinition(FilePath(QStringLiteral("none")), definition);
    // A missing file has its own status and no message.
    EXPECT_EQ(missing.Status, TStatus::Missing);
    EXPECT_TRUE(missing.Message().isEmpty());

    QByteArray labels = GoldenFile();
    // Swapping only the header string makes an otherwise well-formed file foreign.
    labels.replace(ExportDefinitionFileHeader, "Quorva export definition v4.3.1.11");
    for (const QByteArray& bytes : { labels, QByteArray("plain text"), QByteArray() }) {
        WriteFile(FilePath(QStringLiteral("other")), bytes);
        const TExportDefinitionLoadResult result
            = LoadExportDefinition(FilePath(QStringLiteral("other")), definition);
        // Another header, plain text and an empty file are all NotExportFile, and the definition
        // is left with no columns.
        EXPECT_EQ(result.Status, TStatus::NotExportFile) << bytes.toStdString();
        EXPECT_EQ(result.Message(), "This is not export definition file.");
        EXPECT_TRUE(definition.ListOfExportColumns.empty());
    }
}

TEST_F(ExportDefinitionFile, AFileCutAnywhereIsDamagedAndKeepsTheWholeColumnsBeforeTheCut)
{
    using TStatus = TExportDefinitionLoadResult::TStatus;
    const QByteArray golden = GoldenFile();
    // Where each column ends: the size of the file holding only the columns before it.
    std::vector<qsizetype> columnEnds;
    // Saving the first n columns, for n from 1 to 6, gives the byte length at which column n ends.
    for (std::size_t n = 1; n <= 6; ++n) {
        TExportDefinition part = GoldenDefinition();
        part.ListOfExportColumns.resize(n);
        const QString path = FilePath(QStringLiteral("part"));
        SaveExportDefinition(path, part);
        columnEnds.push_back(ReadFile(path).size());
    }
    // The header check needs the two leading bytes plus the whole header string, so any shorter
    // cut is NotExportFile rather than Damaged.
    const qsizetype headerEnd = 2 + qsizetype(std::strlen(ExportDefinitionFileHeader));
    const QString path = FilePath(QStringLiteral("cut"));
    // Every proper prefix is tried, from zero bytes up to one short of the full file.
    for (qsizetype length = 0; length < golden.size(); ++length) {
        WriteFile(path, golden.left(length));
        TExportDefinition definition;
        const TExportDefinitionLoadResult result = LoadExportDefinition(path, definition);
        if (length < headerEnd) {
            EXPECT_EQ(result.Status, TStatus::NotExportFile) << length;
            continue;
        }
        EXPECT_EQ(result.Status, TStatus::Damaged) << length;
        EXPECT_TRUE(result.Message().startsWith("Error occured while loading export definition file: "));
        EXPECT_FALSE(result.Cause.isEmpty());
        // The columns expected back are those whose end lies at or before the cut; e.g. a cut
        // exactly at the first column's end gives back one column, and one byte less gives none.
        const auto complete = std::count_if(
            columnEnds.begin(), columnEnds.end(), [&](qsizetype aEnd) { return aEnd <= length; });
        EXPECT_EQ(qsizetype(definition.ListOfExportColumns.size()), complete) << length;
    }
}

TEST_F(ExportDefinitionFile, ValuesOutOfRangeAreDamage)
{
    using TStatus = TExportDefinitionLoadResult::TStatus;
    // count indexes the column-count byte: past the two leading bytes and the header string, the
    // eleven bytes of the Header field and one more byte. firstColumn is the byte after it.
    const qsizetype count = 2 + qsizetype(std::strlen(ExportDefinitionFileHeader)) + 11 + 1;
    const qsizetype firstColumn = count + 1;
    struct TCase
    {
        qsizetype offset;
        char byte;
        const char* what;
    };
    const TCase cases[] = {
        { count, char(0xFF), "a negative count" },
        { firstColumn, 25, "ExportType 25" },
        { firstColumn, char(0xFF), "ExportType 255" },
        { firstColumn + 2, 3, "ColumnType 3" },
        { firstColumn + 1, 7, "a Boolean with a foreign tag" },
    };
    const QString path = FilePath(QStringLiteral("bad"));
    // Each case patches one byte of GoldenFile and expects Damaged with no columns kept, since the
    // damage lies in the count or in the first column.
    for (const TCase& test : cases) {
        QByteArray bytes = GoldenFile();
        bytes[test.offset] = test.byte;
        WriteFile(path, bytes);
        TExportDefinition definition;
        EXPECT_EQ(LoadExportDefinition(path, definition).Status, TStatus::Damaged) << test.what;
        EXPECT_TRUE(definition.ListOfExportColumns.empty()) << test.what;
    }
    // The largest values in range read well.
    QByteArray bytes = GoldenFile();
    // 24 is the largest ExportType and 2 the largest ColumnType accepted, one below the rejected
    // 25 and 3.
    bytes[firstColumn] = 24;
    bytes[firstColumn + 2] = 2;
    WriteFile(path, bytes);
    TExportDefinition definition;
    EXPECT_TRUE(LoadExportDefinition(path, definition).Ok());
}

TEST_F(ExportDefinitionFile, AFailingWriteKeepsTheOldFile)
{
    const QString path = FilePath(QStringLiteral("definition"));
    SaveExportDefinition(path, GoldenDefinition());
    TExportDefinition longer = GoldenDefinition();
    // The 4000-character header pushes the save past the 1000-byte limit set below, so it must
    // fail.
    longer.Header = QString(4000, QLatin1Char('h'));
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit original {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &original), 0);
    rlimit small = original;
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString cause;
    try {
        SaveExportDefinition(path, longer);
    } catch (const EExportError& e) {
        cause = e.Message();
    }
    ::setrlimit(RLIMIT_FSIZE, &original);
    EXPECT_FALSE(cause.isEmpty());
    // The old file is intact and no leftover file remains in the folder.
    EXPECT_EQ(ReadFile(path), GoldenFile());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList({ "definition" }));
}

// --- Runs over the shared competition (loaded in ID order: 100 to 105).

class ExportRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetProgramSettings(nullptr);
        FillExportCompetition(db);
    }

    // Loads the competition, overrides its stage count (3 unless given) and writes the rows in
    // Windows-1252 into a buffer.
    QByteArray Run(TExportDefinition& aDefinition, int aStage, bool aAllStages, int aNumberOfStages = 3)
    {
        TCompetition competition;
        LoadCompetitionForExportRun(competition);
        competition.CompetitionRecord->NumberOfStages = aNumberOfStages;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        WriteExportDefinitionRows(
            aDefinition, competition, aStage, aAllStages, TWindowsCodePage::Windows1252, buffer);
        return buffer.data();
    }

    TempCompetitionDatabase db;
    QTemporaryDir folder;
};

TEST_F(ExportRun, OneStageWithHeaderQuotingAndTheCatalogueColumns)
{
    TExportDefinition definition = Definition(QStringLiteral("ID;Name"), Data(exCompetitorDatabaseID),
        Data(exCompetitorLastName, true), Data(exCompetitorChipNumber), Data(16), Data(15),
        Data(exCompetitorStartBlock), Text(QStringLiteral("T")),
        Expression(QStringLiteral("COMPETITOR_CLUB_LONG_NAME")));
    // Rows follow ID order 100 to 105 after the header. A column without UseQuotes is still quoted
    // when its value needs it, as the club name containing ';' and '"' shows, and an inner quote
    // is doubled.
    EXPECT_EQ(Run(definition, 2, false),
        "ID;Name\r\n"
        "100;\"Dvor\xE1k\";500100;Czechia;CZE;2;T;OK \x8Ei\x9Ekov\r\n"
        "101;\"N\xFA\xF1\x65z\";;;;;T;\"Club \"\"A\"\"; B\"\r\n"
        "102;\"Line\nBreak\";;;;;T;\r\n"
        "103;\"=1+1\";;;;;T;\r\n"
        "104;\"Running\";;;;;T;\r\n"
        "105;\"O\"\"Brien; Jr\";;;;;T;\r\n");
    // The run's objects are not left behind on the columns.
    for (const auto& column : definition.ListOfExportColumns)
        EXPECT_EQ(column->CompetitionLoader, nullptr);
}

TEST_F(ExportRun, AllStagesRepeatTheStageColumnsWithStageFollowing)
{
    TExportDefinition definition = Definition(QString(), Data(exCompetitorDatabaseID),
        Data(exCompetitorStartNumber), Expression(QStringLiteral("STAGE"), true),
        Expression(QStringLiteral("COMPETITOR_CHIP_NUMBER(STAGE)"), true), Data(exCompetitorChipNumber),
        Expression(QStringLiteral("STAGE")));
    const QList<QByteArray> lines = Run(definition, 1, true).split('\n');
    ASSERT_GE(lines.size(), 2);
    // For competitor 100 the stage columns are written for stages 1, 2 and 3 in turn: the start
    // number, STAGE, the flagged chip expression and the catalogue chip column. The STAGE
    // expression without the flag follows and takes the run's stage, 1.
    EXPECT_EQ(lines[0], "100;5;5;5;1;2;3;500101;500100;500103;500101;500100;500103;1\r");
    // The flagged expression yields -1 for a missing chip, while the catalogue chip column writes
    // nothing there.
    EXPECT_EQ(lines[1], "101;;;;1;2;3;700001;-1;-1;700001;;;1\r");
    // One stage: the stage columns once, for that stage.
    EXPECT_TRUE(Run(definition, 3, false).startsWith("100;5;3;500103;500103;3\r\n"));
}

TEST_F(ExportRun, ARepeatingFirstColumnWithoutStagesLeavesItsSeparator)
{
    TExportDefinition definition
        = Definition(QString(), Data(exCompetitorChipNumber), Data(exCompetitorDatabaseID));
    // With zero stages the repeating chip column has no values but its separator is still written,
    // so each row starts with ';'.
    EXPECT_TRUE(Run(definition, 1, true, 0).startsWith(";100\r\n;101\r\n"));
}

TEST_F(ExportRun, AFailedCheckOrEvaluationWritesNothingAndNamesTheCulprit)
{
    const QString target = folder.filePath(QStringLiteral("out.csv"));
    WriteFile(target, "old");
    {
        // A check failure names the definition, the column by its 1-based position and the
        // expression; an evaluation failure adds the competitor, their ID and the stage.
        TExportDefinition definition
            = Definition(QString(), Data(exCompetitorDatabaseID), Expression(QStringLiteral("PAGE_NUMBER")));
        definition.Name = QStringLiteral("Results");
        try {
            RunExportDefinition(definition, 1, target, false, TWindowsCodePage::Windows1252);
            ADD_FAILURE() << "PAGE_NUMBER ran";
        } catch (const EExportError& e) {
            EXPECT_EQ(e.Message(),
                "Export definition \"Results\", column 2 (PAGE_NUMBER): Unknown identifier PAGE_NUMBER");
        }
    }
    {
        // Eva (103) divides by zero; the competitors before her evaluate well.
        TExportDefinition definition = Definition(QString(), Data(exCompetitorDatabaseID),
            Expression(QStringLiteral("10 div (COMPETITOR_DB_ID - 103)")));
        definition.Name = QStringLiteral("Results");
        try {
            RunExportDefinition(definition, 2, target, false, TWindowsCodePage::Windows1252);
            ADD_FAILURE() << "the division ran";
        } catch (const EExportError& e) {
            EXPECT_EQ(e.Message(),
                "Export definition \"Results\", column 2 (10 div (COMPETITOR_DB_ID - 103)), competitor =1+1 "
                "Eva (ID "
                "103), stage 2: Division by zero");
        }
    }
    // Neither failure changed the old content or left another file.
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList({ "out.csv" }));

    // A good run replaces it.
    TExportDefinition good = Definition(QString(), Data(exCompetitorDatabaseID));
    const TExportSummary summary = RunExportDefinition(good, 1, target, false, TWindowsCodePage::Windows1252);
    // Six lines, one per competitor, and no header line because Header is empty.
    EXPECT_EQ(summary.Lines, 6);
    EXPECT_EQ(ReadFile(target), "100\r\n101\r\n102\r\n103\r\n104\r\n105\r\n");
}

} // namespace
