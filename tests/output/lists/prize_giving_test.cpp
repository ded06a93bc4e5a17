// The prize-giving check: may the prize giving of a class begin, or could a runner still out take
// one of the first three places if finishing now?

#include "ListsFixture.h"

#include <gtest/gtest.h>

using namespace lists_fixture;

namespace {

// Stage 1 on 13 June 2026 and stage 2 on 14 June, both from 10:00:00; stage 3 has no date.
//   H: three finished (50:00, 55:00, 57:30); runners still out who started 10:00 (60:00 now, fourth),
//      10:15 (45:00 now), 10:02:30 (57:30 now, level with the third), without a start time, and
//      at 12:00 (not started yet); one not classified, one not running, one who did not finish.
//   D: two finished and two still out. E: all finished.
struct PrizeGiving : ::testing::Test
{
    void SetUp() override
    {
        db.Insert("qrvCompetition",
            { { "ID", 1 }, { "CompetitionName", "Prizes" }, { "NumberOfStages", 3 },
                { "Date1", QDateTime(QDate(2026, 6, 13), QTime(0, 0)) },
                { "Date2", QDateTime(QDate(2026, 6, 14), QTime(0, 0)) }, { "FirstStart1", 36000 },
                { "FirstStart2", 36000 }, { "FirstStart3", 36000 } });
        db.Insert("qrvCategory", { { "ID", 1 }, { "CategoryName", "H" } });
        db.Insert("qrvCategory", { { "ID", 2 }, { "CategoryName", "D" } });
        db.Insert("qrvCategory", { { "ID", 3 }, { "CategoryName", "E" } });
        Finished(1, 1, 300000, { { "StartTime2", 0 }, { "IsRunning2", 1 } });
        Finished(2, 1, 330000, { { "FinishType2", 1 }, { "CompetitionTime2", 200000 } });
        Finished(3, 1, 345000, { { "FinishType2", 1 }, { "CompetitionTime2", 210000 } });
        Out(4, 1, 0);
        Out(5, 1, 90000);
        Out(6, 1, 15000);
        Out(7, 1, Variant::Null());
        Out(8, 1, 720000);
        db.Competitor(9,
            { { "LastName", "NC" }, { "CategoryID", 1 }, { "StartTime1", 90000 }, { "NotClassified1", 1 } });
        db.Competitor(10,
            { { "LastName", "NotRunning" }, { "CategoryID", 1 }, { "StartTime1", 90000 },
                { "IsRunning1", 0 } });
        db.Competitor(11,
            { { "LastName", "DNF" }, { "CategoryID", 1 }, { "StartTime1", 90000 }, { "FinishType1", 3 } });
        Finished(21, 2, 310000);
        Finished(22, 2, 320000);
        Out(23, 2, 0);
        Out(24, 2, Variant::Null());
        Finished(31, 3, 280000);
        Finished(32, 3, 290000);
    }

    void Finished(int aID, int aClass, int aTime, TColumns aMore = {})
    {
        aMore.insert(aMore.end(),
            { { "LastName", QStringLiteral("R%1").arg(aID) }, { "CategoryID", aClass }, { "StartTime1", 0 },
                { "FinishType1", 1 }, { "CompetitionTime1", aTime } });
        db.Competitor(aID, aMore);
    }
    void Out(int aID, int aClass, const Variant& aStart)
    {
        db.Competitor(aID,
            { { "LastName", QStringLiteral("R%1").arg(aID) }, { "CategoryID", aClass },
                { "StartTime1", aStart } });
    }

    // "ID: reason" of every listed runner, sorted (runners still out have no order among them).
    QStringList Check(int aStage, const QDateTime& aNow)
    {
        TListEnvironment environment = TListsDatabase::Environment();
        environment.Now = [aNow] { return aNow; };
        const TListTable table = db.List(rtPrizeGivingCeremony, aStage, environment);
        QStringList rows;
        for (const TListRow& row : table.Rows)
            if (row.Kind == lrkData)
                rows << QStringLiteral("%1: %2").arg(row.CompetitorID).arg(*table.Text(row.Cells.back()));
        rows.sort();
        return rows;
    }

    TListsDatabase db;
    const QDateTime elevenOnDay1 { QDate(2026, 6, 13), QTime(11, 0) };
};

} // namespace

TEST_F(PrizeGiving, RunnersWhoCouldStillTakeAPrize)
{
    EXPECT_EQ(Check(1, elevenOnDay1),
        QStringList({
            "23: Only 2 ranked competitor(s)", "24: Only 2 ranked competitor(s)",
            "5: 12:30", // 45:00 now: 12:30 ahead of the third
            "6: 00:00", // level with the third
            "7: 57:30", // no start time: starts now
            "8: 57:30", // not started yet: would finish with 0:00
        }));
    // Class E has nobody out: clear, not even a title.
    const TListTable table = db.List(rtPrizeGivingCeremony, 1, TListsDatabase::Environment());
    for (const TListRow& row : table.Rows) {
        if (row.Title) {
            EXPECT_NE(*row.Title, "E");
        }
    }

    // Half an hour later the runner of 10:15 is 75:00 out, fourth now.
    const QStringList later = Check(1, elevenOnDay1.addSecs(1800));
    EXPECT_FALSE(later.join(u'\n').contains("5: "));
    EXPECT_TRUE(later.contains("7: 57:30"));
}

// In memory only: after the check every runner has the values it was read with.
TEST_F(PrizeGiving, ValuesRestored)
{
    const TReport copy = TReport::WorkingCopy(*PredefinedReports[rtPrizeGivingCeremony], 1, false);
    TListData data = ReadListData(db.Query(), copy, 1);
    const auto values = [&] {
        QStringList text;
        for (const auto& row : data.Competitors)
            text << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(row->CompetitorID)
                        .arg(row->GetStartTime(1).toString(), row->GetFinishType(1).toString(),
                            row->GetFinishTime(1).toString(), row->GetCompetitionTime(1).toString())
                    + (row->GetStartTime(1).isNull() ? "(null)" : "");
        return text;
    };
    const QStringList before = values();
    TListEnvironment environment = TListsDatabase::Environment();
    environment.Now = [this] { return elevenOnDay1; };
    const TListTable table = TListGeneration(copy, 1, data, environment).GenerateReport();
    EXPECT_EQ(values(), before);
    EXPECT_EQ(table.Rows.size(), 2u + 1u + 6u); // two titles, a line, six runners
}

// A later stage: only runners OK in every earlier stage count; a stage without a date cannot tell
// how long anyone has been out, so its runners are listed with that reason instead of leaving the
// class looking clear.
TEST_F(PrizeGiving, LaterStagesAndAStageWithoutADate)
{
    // Stage 2: in H, R1 is out and R2 and R3 have finished; the others of H were not OK in stage 1.
    // Nobody of D and E has a stage-2 result yet.
    EXPECT_EQ(Check(2, QDateTime(QDate(2026, 6, 14), QTime(11, 0))),
        QStringList({ "1: Only 2 ranked competitor(s)", "21: Only 0 ranked competitor(s)",
            "22: Only 0 ranked competitor(s)", "31: Only 0 ranked competitor(s)",
            "32: Only 0 ranked competitor(s)" }));
    // Stage 3 has no date: R2 and R3 (OK in stages 1 and 2) are listed with the error text.
    EXPECT_EQ(Check(3, QDateTime(QDate(2026, 6, 15), QTime(11, 0))),
        QStringList({ "2: Error calculating competition time", "3: Error calculating competition time" }));
}

// A stage dated long ago: runners out since then have times beyond 32 bits of hundredths, and are
// fourth or worse, not wrapped round into a prize place.
TEST_F(PrizeGiving, TimesBeyondThirtyTwoBits)
{
    db.Exec("update qrvCompetition set Date1 = '1990-01-01'");
    EXPECT_EQ(Check(1, elevenOnDay1),
        QStringList({ "23: Only 2 ranked competitor(s)", "24: Only 2 ranked competitor(s)", "7: 57:30" }));
}
