/*
 * Tests how TResultSheets decides between printing a result sheet, spooling it or doing nothing.
 * It also checks its spool button and how it keeps the spool when a job fails, the variant round
 * trip of a print job, and the listing of label design files. A TPrinterLog takes the printer
 * callback's place: it records the IDs of every job and fails on request, so each test checks both
 * the jobs sent and the spool left behind.
 */
#include "core/base/ProgramFolders.h"
#include "timing/ResultSheets.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// The sheets printed, job by job; a job fails while Fail is set.
struct TPrinterLog
{
    QList<QList<int>> Jobs;
    bool Fail = false;

    // The callback captures this, so the log must outlive the TResultSheets it is given to. Each
    // call is recorded even when it reports failure.
    TResultSheets::TPrint Printer()
    {
        return [this](const QList<int>& aIDs) {
            Jobs.append(aIDs);
            return !Fail;
        };
    }
};

struct TDecisionCase
{
    const char* Name;
    int Type;
    std::optional<int> ID;
    bool Forced;
    QList<QList<int>> Jobs; // printed, with 8 and 9 spooled before
    QList<int> Spool; // after
};

// For None, only a forced call with an ID prints. Automatic prints whenever an ID is given. Spool
// appends an ID it does not hold yet; a forced call prints the given ID alone, or, without an ID,
// prints the whole spool and empties it.
const TDecisionCase DecisionCases[] = {
    { "none_not_forced", rstNone, 5, false, {}, { 8, 9 } },
    { "none_forced", rstNone, 5, true, { { 5 } }, { 8, 9 } },
    { "none_forced_without_id", rstNone, std::nullopt, true, {}, { 8, 9 } },
    { "automatic", rstAutomatic, 5, false, { { 5 } }, { 8, 9 } },
    { "automatic_forced", rstAutomatic, 5, true, { { 5 } }, { 8, 9 } },
    { "automatic_forced_without_id", rstAutomatic, std::nullopt, true, {}, { 8, 9 } },
    { "spool_adds", rstSpool, 5, false, {}, { 8, 9, 5 } },
    { "spool_keeps_one_per_competitor", rstSpool, 9, false, {}, { 8, 9 } },
    { "spool_forced_prints_the_one", rstSpool, 5, true, { { 5 } }, { 8, 9 } },
    { "spool_forced_without_id_prints_the_spool", rstSpool, std::nullopt, true, { { 8, 9 } }, {} },
    { "spool_not_forced_without_id", rstSpool, std::nullopt, false, {}, { 8, 9 } },
};

class ResultSheetsDecision : public ::testing::TestWithParam<TDecisionCase>
{
};

} // namespace

TEST_P(ResultSheetsDecision, PrintsSpoolsOrNothing)
{
    const TDecisionCase& c = GetParam();
    TPrinterLog printer;
    TResultSheets sheets(printer.Printer());
    // Every case starts from a spool of 8 and 9 built with two unforced Spool calls.
    sheets.ProcessResultSheets(8, false, rstSpool);
    sheets.ProcessResultSheets(9, false, rstSpool);
    // ID is optional: nullopt covers a call made without a competitor.
    sheets.ProcessResultSheets(c.ID, c.Forced, c.Type);
    EXPECT_EQ(printer.Jobs, c.Jobs);
    // As vectors: QList's == hands memcmp a null pointer when one of two empty lists has no data.
    EXPECT_EQ(std::vector<int>(sheets.Spooled().begin(), sheets.Spooled().end()),
        std::vector<int>(c.Spool.begin(), c.Spool.end()));
    // The caption is the spool's length as text, for example "3" after spool_adds leaves 8, 9, 5.
    EXPECT_EQ(sheets.SpooledButtonCaption(), QString::number(c.Spool.size()));
}

// The case Name becomes the test name suffix, so each must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ResultSheetsDecision, ::testing::ValuesIn(DecisionCases),
    [](const auto& aInfo) { return aInfo.param.Name; });

TEST(ResultSheets, EmptyListsAreNeverPrintedAndAFailedJobKeepsTheSpool)
{
    TPrinterLog printer;
    TResultSheets sheets(printer.Printer());
    int changes = 0;
    sheets.SpoolChanged = [&] { ++changes; };
    // The spool button with nothing spooled, of any type: no job at all (an empty list would be
    // everybody to a label job).
    for (const int type : { rstNone, rstSpool, rstAutomatic })
        EXPECT_FALSE(sheets.PrintSpooled(type));
    EXPECT_TRUE(printer.Jobs.isEmpty());

    // The repeated 4 is not spooled twice, so the caption reads "2".
    for (const int id : { 4, 7, 4 })
        sheets.ProcessResultSheets(id, false, rstSpool);
    EXPECT_EQ(sheets.SpooledButtonCaption(), "2");
    printer.Fail = true;
    // The failed job is still logged, which is why Jobs ends with { 4, 7 } twice.
    EXPECT_FALSE(sheets.PrintSpooled(rstSpool));
    EXPECT_EQ(sheets.Spooled(), (QList<int> { 4, 7 }));
    // The spool button does not print or drop the spool while the type is not Spool.
    EXPECT_FALSE(sheets.PrintSpooled(rstNone));
    EXPECT_EQ(sheets.Spooled().size(), 2);
    printer.Fail = false;
    EXPECT_TRUE(sheets.PrintSpooled(rstSpool));
    EXPECT_EQ(printer.Jobs, (QList<QList<int>> { { 4, 7 }, { 4, 7 } }));
    EXPECT_EQ(sheets.SpooledButtonCaption(), "0");
    // A lower bound, so extra SpoolChanged notifications do not fail the test.
    EXPECT_GE(changes, 6);

    sheets.ProcessResultSheets(3, false, rstSpool);
    sheets.ClearSpool();
    EXPECT_TRUE(sheets.Spooled().isEmpty());
}

TEST(ResultSheets, JobTravelsAsAVariant)
{
    const TResultSheetsJob job { { 12, 5, 40 }, 3 };
    const std::optional<TResultSheetsJob> back = TResultSheetsJob::FromVariant(job.ToVariant());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->CompetitorIDs, job.CompetitorIDs);
    EXPECT_EQ(back->Stage, 3);
    EXPECT_FALSE(TResultSheetsJob::FromVariant(TResultSheetsJob { {}, 1 }.ToVariant()));
    EXPECT_FALSE(TResultSheetsJob::FromVariant(QVariant(12)));
}

TEST(ResultSheets, LabelDesignsAreTheLabelsFolderFiles)
{
    QTemporaryDir home;
    // XDG_DATA_HOME is pointed at an empty temporary folder so GetUserDataFolder resolves inside
    // it; the old value is put back at the end.
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    EXPECT_TRUE(ResultSheetsLabelFiles().isEmpty());
    QDir folder(GetUserDataFolder());
    ASSERT_TRUE(folder.mkpath("Labels/Sub"));
    for (const char* name : { "Labels/sheet B", "Labels/Sheet a", "Labels/.hidden" }) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QStringList files = ResultSheetsLabelFiles();
    // The subfolder and the dot file are left out, and the order ignores case: "Sheet a" comes
    // before "sheet B".
    EXPECT_EQ(files, (QStringList { "Sheet a", "sheet B" }));
    EXPECT_EQ(ResultSheetsLabelIndex(files, "sheet B"), 1);
    // An unknown name falls back to index 0 when there are files, and gives -1 when the list is
    // empty.
    EXPECT_EQ(ResultSheetsLabelIndex(files, "gone"), 0);
    EXPECT_EQ(ResultSheetsLabelIndex({}, "gone"), -1);
    qputenv("XDG_DATA_HOME", previous);
}
