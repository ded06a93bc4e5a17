/*
 * Tests TCompetition's fee and payment arithmetic on a hand-built competition, and checks that
 * GetXML writes the places the competitors' own counts give. SetUp builds the competition record
 * and class 1. Add turns a CompetitorRow of defaults into a competitor, hands it to
 * ListOfCompetitors, and files its pointer under a club or in ListOfCompetitorsWithNoClub. The
 * club totals read those lists for the club that ClubForExpression points to.
 */
#include "core/model/Competition.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <random>

namespace {

// Midnight of the given day, always in the same year, so the entry-limit comparisons below depend
// only on month and day.
Variant Day(int month, int day)
{
    return Variant(QDateTime(QDate(2026, month, day), QTime(0, 0)));
}

// A three-stage competition with entry dates 1 and 15 March, one class (one-day fee 10 / all-days
// 25 in period 1, 12 / 30 in period 2) and chip rent 2.5 per stage or 6 for all.
class CompetitionFees : public ::testing::Test
{
protected:
    void SetUp() override
    {
        c.CompetitionRecord = std::make_unique<qrvCompetition>();
        c.CompetitionRecord->NumberOfStages = 3;
        c.CompetitionRecord->EntryDate[0] = Day(3, 1);
        c.CompetitionRecord->EntryDate[1] = Day(3, 15);
        c.CompetitionRecord->OneDayChipRentFee = Variant(2.5);
        c.CompetitionRecord->AllDaysChipRentFee = Variant(6.0);
        auto category = std::make_unique<TCategoryForLoad>();
        category->ID = 1;
        category->Date1OneDayFee = Variant(10.0);
        category->Date1AllDaysFee = Variant(25.0);
        category->Date2OneDayFee = Variant(12.0);
        category->Date2AllDaysFee = Variant(30.0);
        // The dictionary gets a raw pointer to the class before the move, while category still
        // owns it. ListOfCategories keeps it alive afterwards.
        c.CategoryIDsDictionary.insert(1, category.get());
        c.ListOfCategories.push_back(std::move(category));
    }

    // Defaults: entered before the first limit, running all three stages, fee type 0, no chip,
    // class 1, shown, not vacant, nothing paid. The designated initialisers in the cases name
    // fields in declaration order and change only those fields.
    struct CompetitorRow
    {
        Variant entryDate = Day(2, 20);
        std::array<int, 3> running { 1, 1, 1 };
        int startFeeType = 0;
        Variant customStartFee = Variant::Null();
        Variant chipRented = Variant::Null();
        int categoryID = 1;
        bool shown = true;
        int isVacant = 0;
        Variant paid = Variant::Null();
        QHash<int, Variant> customFees;
    };

    // IDs follow the order of Add, starting at 1. The club's list and the returned pointer do not
    // own the competitor; c does.
    TCompetitorForLoad* Add(const CompetitorRow& s, TClubForLoad* club = nullptr)
    {
        auto competitor = std::make_unique<TCompetitorForLoad>();
        competitor->ID = int(c.ListOfCompetitors.size()) + 1;
        competitor->EntryDate = s.entryDate;
        for (int stage = 1; stage <= 3; ++stage)
            competitor->SetIsRunning(stage, Variant(s.running[size_t(stage - 1)]));
        competitor->StartFeeType = s.startFeeType;
        competitor->CustomStartFee = s.customStartFee;
        competitor->ChipRented = s.chipRented;
        competitor->CategoryID = s.categoryID;
        competitor->ShowThisCompetitor = s.shown;
        competitor->IsVacant = s.isVacant;
        competitor->PaidAmount = s.paid;
        competitor->CustomFieldFees = s.customFees;
        TCompetitorForLoad* result = competitor.get();
        if (club)
            club->ListOfCompetitors.push_back(result);
        else
            c.ListOfCompetitorsWithNoClub.push_back(result);
        c.ListOfCompetitors.push_back(std::move(competitor));
        return result;
    }

    TCompetition c;
};

} // namespace

TEST_F(CompetitionFees, StartAndChipRentFees)
{
    struct Case
    {
        const char* name;
        CompetitorRow row;
        double startFee;
        double chipRent;
    };
    // Worked fees: running all stages in period 1 costs the all-days 25, and two stages cost 2 ×
    // 10 = 20. Entry on 15 March is priced at the period-2 rate of 30, and entry after it at that
    // rate too: one stage costs 12. A chip for two stages costs 2 × 2.5 = 5, and for all stages
    // the all-days 6.
    const Case cases[] = {
        { "period 1, all stages", {}, 25, 0 },
        { "period 1, stages 1 and 3", { .running = { 1, 0, 1 } }, 20, 0 },
        { "period 2 on the limit day", { .entryDate = Day(3, 15) }, 30, 0 },
        { "after the last limit: period 2", { .entryDate = Day(3, 20), .running = { 0, 1, 0 } }, 12, 0 },
        { "no entry date", { .entryDate = Variant::Null() }, 0, 0 },
        { "class not in the snapshot", { .categoryID = 9 }, 0, 0 },
        { "custom fee", { .startFeeType = 1, .customStartFee = Variant(42.5) }, 42.5, 0 },
        { "custom fee type without a fee", { .startFeeType = 2 }, 0, 0 },
        { "chip for two of three stages", { .running = { 1, 1, 0 }, .chipRented = Variant(1) }, 20, 5 },
        { "chip for all stages", { .chipRented = Variant(1) }, 25, 6 },
        { "chip not rented", { .chipRented = Variant(0) }, 25, 0 },
        { "not running at all", { .running = { 0, 0, 0 }, .chipRented = Variant(1) }, 0, 0 },
    };
    // Competitors pile up in c across cases, but each case asks only about the one just added.
    for (const Case& test : cases) {
        const TCompetitorForLoad* competitor = Add(test.row);
        EXPECT_DOUBLE_EQ(c.GetStartFee(competitor), test.startFee) << test.name;
        EXPECT_DOUBLE_EQ(c.GetChipRentFee(competitor), test.chipRent) << test.name;
    }
}

TEST_F(CompetitionFees, NoFirstEntryDateMeansNoClassFee)
{
    // With the first limit Null, the class fee drops to 0 even though the competitor has an entry
    // date. A custom fee is still charged.
    c.CompetitionRecord->EntryDate[0] = Variant::Null();
    EXPECT_DOUBLE_EQ(c.GetStartFee(Add({})), 0.0);
    EXPECT_DOUBLE_EQ(c.GetStartFee(Add({ .startFeeType = 1, .customStartFee = Variant(8.0) })), 8.0);
}

TEST_F(CompetitionFees, ClubTotalsCountOnlyShownCompetitorsButEveryPayment)
{
    TClubForLoad club;
    club.ID = 10;
    // The payments live on the stack, and the club's list holds only pointers to them.
    qrvPayment first;
    first.Amount = 40;
    qrvPayment second;
    second.Amount = 60.5;
    club.ListOfPayments = { &first, &second };
    Add({ .chipRented = Variant(1),
            .paid = Variant(20.0),
            .customFees = { { 4, Variant(5.0) }, { 5, Variant::Null() } } },
        &club);
    Add({ .running = { 1, 0, 0 }, .paid = Variant::Null(), .customFees = { { 4, Variant(1.0) } } }, &club);
    // A vacant the report hides: nothing but its payment counts.
    Add({ .chipRented = Variant(1),
            .shown = false,
            .isVacant = 1,
            .paid = Variant(15.0),
            .customFees = { { 4, Variant(5.0) } } },
        &club);

    c.ClubForExpression = &club;
    // Worked totals: start fees are 25 for the first competitor, who runs all stages, plus 10 for
    // the second, who runs one. Chip rent is only the first competitor's 6. Custom fees are 5 +
    // Null + 1 = 6. Club payments are 40 + 60.5. Individual payments are 20 + 15 = 35, because the
    // hidden vacant's payment counts.
    EXPECT_DOUBLE_EQ(c.GetStartFeeForClub(), 25 + 10);
    EXPECT_DOUBLE_EQ(c.GetChipRentFeeForClub(), 6);
    EXPECT_DOUBLE_EQ(c.GetAllCustomFieldsFeeForClub(), 6);
    EXPECT_DOUBLE_EQ(c.GetTotalClubPaymentsForClub(), 100.5);
    EXPECT_DOUBLE_EQ(c.GetTotalIndividualPaymentsForClub(), 35);

    // A club with its own start fee: that fee alone; the other totals still sum.
    club.StartFeeType = 1;
    club.CustomStartFee = Variant(100.0);
    EXPECT_DOUBLE_EQ(c.GetStartFeeForClub(), 100);
    EXPECT_DOUBLE_EQ(c.GetChipRentFeeForClub(), 6);
    // With that fee type and a Null fee, the club's start fee is 0, not the competitors' sum.
    club.CustomStartFee = Variant::Null();
    EXPECT_DOUBLE_EQ(c.GetStartFeeForClub(), 0);

    // Without a club: the competitors without one; no club payments.
    Add({ .paid = Variant(3.0) });
    // With no club, only the competitor just added counts: all stages in period 1 give 25, and it
    // paid 3. The club's StartFeeType of 1 plays no part now.
    c.ClubForExpression = nullptr;
    EXPECT_DOUBLE_EQ(c.GetStartFeeForClub(), 25);
    EXPECT_DOUBLE_EQ(c.GetTotalClubPaymentsForClub(), 0);
    EXPECT_DOUBLE_EQ(c.GetTotalIndividualPaymentsForClub(), 3);
}

// The upload document counts places per class once; they must equal the competitors' own ranking.
TEST(CompetitionXml, PlacesEqualTheCompetitorsOwnRanking)
{
    // 300 competitors in classes 0 to 3. Types 0 to 4 give finish type 1, 5 gives Null, and 6 and
    // 7 give 3 and 4. One stage in ten is not classified. One time in fifteen is Null; otherwise
    // one of 20 values from 0 to 1900.
    TCompetition c;
    std::mt19937 random(7);
    const int stages = 3;
    for (int i = 1; i <= 300; ++i) {
        auto competitor = std::make_unique<TCompetitorForLoad>();
        competitor->ID = i;
        competitor->CategoryID = int(random() % 4);
        for (int stage = 1; stage <= stages; ++stage) {
            const int type = int(random() % 8);
            competitor->SetFinishType(
                stage, type < 5 ? Variant(1) : (type == 5 ? Variant::Null() : Variant(type - 3)));
            competitor->SetNotClassified(stage, random() % 10 == 0 ? Variant(1) : Variant(0));
            // Few distinct times, so that ties are common; now and then none.
            competitor->SetCompetitionTime(
                stage, random() % 15 == 0 ? Variant::Null() : Variant(int(random() % 20) * 100));
        }
        c.ListOfCompetitors.push_back(std::move(competitor));
    }
    const QString xml = c.GetXML(1, true, xtResults, stages, false);
    // The lazy .*? makes each match end at its own </entry>.
    const QRegularExpression entryPattern(QStringLiteral("<entry>.*?</entry>"));
    auto entries = entryPattern.globalMatch(xml);
    size_t index = 0;
    while (entries.hasNext()) {
        const QString entry = entries.next().captured(0);
        // Entries are paired with competitors by order, so the nth entry is checked against the
        // nth competitor in ListOfCompetitors.
        const TCompetitorForLoad& competitor = *c.ListOfCompetitors[index++];
        for (int stage = 1; stage <= stages; ++stage) {
            const QString tag = QStringLiteral("position") + QString::number(stage);
            const QRegularExpression pattern("<" + tag + ">(\\d*)</" + tag + ">");
            // (\d*) accepts an empty tag. A missing tag also captures an empty string, so both
            // match the empty text expected for a stage without a valid time.
            const QString written = pattern.match(entry).captured(1);
            const QString expected = competitor.IsCompetitionTimeOK(stage)
                ? QString::number(
                    1 + competitor.GetNumberOfCompetitorsInFrontInClass(c.ListOfCompetitors, stage))
                : QString();
            EXPECT_EQ(written.toStdString(), expected.toStdString())
                << "competitor " << competitor.ID << " stage " << stage;
        }
        const QString overall
            = QRegularExpression(QStringLiteral("<overallPosition>(\\d*)</overallPosition>"))
                  .match(entry)
                  .captured(1);
        // Overall is judged after the last stage and is expected only when the overall time is
        // valid.
        const QString expectedOverall = competitor.IsCompetitionTimeOKOverall(stages)
            ? QString::number(
                1 + competitor.GetNumberOfCompetitorsInFrontOverallInClass(c.ListOfCompetitors, stages))
            : QString();
        EXPECT_EQ(overall.toStdString(), expectedOverall.toStdString()) << "competitor " << competitor.ID;
    }
    // Proves that the document had exactly as many entries as the list has competitors, so none
    // was left out.
    EXPECT_EQ(index, c.ListOfCompetitors.size());
}
