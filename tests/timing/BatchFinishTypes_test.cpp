/*
 * Tests the batch tools for stage 1: reading a chip file into lines, choosing which competitors a
 * batch shows, writing one finish type to a selection, and the sort key of finish types. The
 * fixture builds one category with three competitors on chips 1001 to 1003. The first has a
 * stage-1 result, the second has none, and the third is vacant. Every test reads or changes that
 * one competition.
 */
#include "core/fb/FbError.h"
#include "support/ReadoutCompetition.h"
#include "timing/BatchFinishTypes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

class BatchFinishTypes : public ::testing::Test
{
protected:
    BatchFinishTypes()
    {
        const int category = Competition.AddCategory("H21", 0);
        // Read gets a finish time, a competition time and finish type 1, so the later test can
        // check that a type change leaves both times alone.
        Read = Competition.AddCompetitor("Read", category, 1001, 0,
            { { "FinishTime1", 120000 }, { "CompetitionTime1", 120000 }, { "FinishType1", 1 } });
        NotRead = Competition.AddCompetitor("NotRead", category, 1002, 0);
        Vacant = Competition.AddCompetitor("Vacant", category, 1003, 0, { { "IsVacant", 1 } });
    }
    QString WriteFile(const QByteArray& aContent)
    {
        const QString name = Folder.filePath("chips.txt");
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aContent);
        return name;
    }
    // Loads the stage-1 batch rows and keeps the IDs that IsBatchRowShown passes, in load order,
    // which the expectations take as Read, NotRead, Vacant.
    std::vector<int> Shown(const QStringList& aLines, bool aShowVacants)
    {
        const QSet<QString> lines(aLines.begin(), aLines.end());
        std::vector<int> ids;
        for (const TBatchCompetitorRow& row : LoadBatchCompetitors(1))
            if (IsBatchRowShown(row, lines, aShowVacants))
                ids.push_back(row.ID);
        return ids;
    }

    TReadoutCompetition Competition;
    QTemporaryDir Folder;
    int Read = 0, NotRead = 0, Vacant = 0;
};

TEST_F(BatchFinishTypes, ChipFileLinesHideExactlyTheirChips)
{
    EXPECT_EQ(
        ReadChipNumberLines(WriteFile("1001\r\n 1002\n1003 \n")), (QStringList { "1001", " 1002", "1003 " }));
    EXPECT_EQ(ReadChipNumberLines(WriteFile("1001")), (QStringList { "1001" }));
    // A file that cannot be opened throws runtime_error rather than giving an empty list.
    EXPECT_THROW(ReadChipNumberLines(Folder.filePath("missing.txt")), std::runtime_error);

    EXPECT_EQ(Shown({}, false), (std::vector<int> { Read, NotRead }));
    EXPECT_EQ(Shown({}, true), (std::vector<int> { Read, NotRead, Vacant }));
    // Hiding matches the exact line text, so " 1002" with its leading space does not hide chip
    // 1002 while "1001" hides chip 1001.
    EXPECT_EQ(
        Shown(ReadChipNumberLines(WriteFile("1001\r\n 1002\r\n")), false), (std::vector<int> { NotRead }));
    // A listed chip hides the vacant competitor even when vacants are shown.
    EXPECT_EQ(Shown({ "1003" }, true), (std::vector<int> { Read, NotRead }));
}

TEST_F(BatchFinishTypes, OnlyTheFinishTypeOfTheSelectedChanges)
{
    // An empty selection writes nothing at all.
    SetBatchFinishType(1, 4, {});
    EXPECT_EQ(Competition.Count("qrvCompetitor", "FinishType1=4"), 0);

    const std::vector<int> selected { Read, NotRead };
    SetBatchFinishType(1, 4, selected);
    EXPECT_EQ(Competition.Competitor(Read, "FinishType1"), Variant(4));
    EXPECT_EQ(Competition.Competitor(Read, "FinishTime1"), Variant(120000));
    EXPECT_EQ(Competition.Competitor(Read, "CompetitionTime1"), Variant(120000));
    EXPECT_EQ(Competition.Competitor(NotRead, "FinishType1"), Variant(4));
    EXPECT_TRUE(Competition.Competitor(Vacant, "FinishType1").isEmpty());
    EXPECT_TRUE(Competition.Competitor(NotRead, "FinishType2").isEmpty());

    // Type 6 is refused with invalid_argument.
    EXPECT_THROW(SetBatchFinishType(1, 6, selected), std::invalid_argument);
    Competition.Exec("create exception E_INJECTED 'injected failure'");
    Competition.Exec(
        QStringLiteral("create trigger T_INJECTED for qrvCompetitor before update as begin if (new.ID "
                       "= %1) then exception E_INJECTED; end")
            .arg(NotRead));
    // The trigger makes the update of NotRead fail; Read, updated in the same call, still has 4
    // afterwards, so no write of the failed batch is kept.
    EXPECT_THROW(SetBatchFinishType(1, 3, selected), EFirebirdError);
    EXPECT_EQ(Competition.Competitor(Read, "FinishType1"), Variant(4));
}

TEST(FinishTypeSortKeys, TimesBeforeEveryOtherFinishType)
{
    // A Normal finish sorts by its time, 120000; other types get negative keys, -4 for type 4 and
    // -1000 for type 0 without a time.
    EXPECT_EQ(FinishTypeSortKey(1, 120000), Variant(120000));
    EXPECT_EQ(FinishTypeSortKey(4, 120000), Variant(-4));
    EXPECT_EQ(FinishTypeSortKey(0, Variant::Null()), Variant(-1000));
}

} // namespace
