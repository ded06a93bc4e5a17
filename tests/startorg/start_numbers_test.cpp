// Start numbers: the numbering step, the affected competitors, storing, collisions and deleting.

#include "StartOrgTestData.h"
#include "startorg/StartNumbers.h"
#include "support/MessageCapture.h"
#include "support/QuestionAnswerer.h"

namespace {

// Seven competitors: two clubs, one competitor with a null ClubID, a vacant place, and club 1
// names that sort differently from their IDs.
class StartNumbers : public TStartOrgCompetition
{
protected:
    // Club 1 with three competitors, club 2 with two, one competitor without club, a vacant place of
    // club 2; classes 1 and 2.
    void SetUp() override
    {
        MakeCompetition(1);
        AddClub(1);
        AddClub(2);
        AddClass(1, QStringLiteral("M21"));
        AddClass(2, QStringLiteral("W21"));
        // Names chosen so that the order within a club is not the ID order.
        db.Exec(
            "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, ClubID, IsVacant, StartFeeType) "
            "values (1, 'Ana', 'Zupan', 1, 1, 0, 0)");
        db.Exec(
            "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, ClubID, IsVacant, StartFeeType) "
            "values (2, 'Bor', 'Novak', 2, 1, 0, 0)");
        db.Exec(
            "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, ClubID, IsVacant, StartFeeType) "
            "values (3, 'Ana', 'Novak', 1, 1, 0, 0)");
        db.Exec(
            "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, ClubID, IsVacant, StartFeeType) "
            "values (4, 'Eva', 'Kos', 1, 2, 0, 0)");
        db.Exec(
            "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, ClubID, IsVacant, StartFeeType) "
            "values (5, 'Ivo', 'Kos', 2, 2, 0, 0)");
        db.Exec(
            "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, ClubID, IsVacant, StartFeeType) "
            "values (6, 'Jan', 'Alone', 2, null, 0, 0)");
        // The vacant place: ShowVacants decides whether it is numbered, and its empty last name
        // sorts first in club 2.
        db.Exec(
            "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, ClubID, IsVacant, StartFeeType) "
            "values (7, 'Vacant', '', 1, 2, 1, 0)");
    }

    // "ID:number" of every competitor by ID.
    QString Numbers() const
    {
        // The inner select fixes the ID order the list follows; a missing number shows as '-',
        // e.g. "7:-".
        return Value("select list(ID || ':' || coalesce(StartNumber, '-'), ' ') from (select ID, StartNumber "
                     "from qrvCompetitor order by ID)")
            .toString();
    }

    // Default grouping is left as is; the class case sets ByClass itself. Vacants take part unless
    // aVacants is false.
    static TStartNumberSelection Clubs(std::vector<int> aIDs, bool aNoClub = false, bool aVacants = true)
    {
        TStartNumberSelection selection;
        selection.TickedIDs = std::move(aIDs);
        selection.NoClubTicked = aNoClub;
        selection.ShowVacants = aVacants;
        return selection;
    }
};

} // namespace

// Within a key numbers grow by Interval, at a key change by GroupsInterval: 103 then 113. In case
// three 999998+2=1000000 is still given, 1000001 is not: it stays nullopt and is counted in
// PassedOver.
TEST(StartNumbering, ConsecutiveWithinAGroupAndAGapBetweenGroups)
{
    const struct
    {
        std::vector<std::int64_t> Keys;
        std::int64_t First, Interval, GroupsInterval;
        std::vector<std::optional<std::int64_t>> Numbers;
        int PassedOver;
    } cases[] = {
        { { 1, 1, 1, 2, 2 }, 101, 1, 10, { 101, 102, 103, 113, 114 }, 0 },
        { { 5, 5, 5 }, 1, 2, 7, { 1, 3, 5 }, 0 },
        { { 0, 3, 3 }, 999998, 1, 2, { 999998, 1000000, std::nullopt }, 1 },
        { {}, 1, 1, 1, {}, 0 },
    };
    for (const auto& test : cases) {
        const TStartNumbering numbering
            = ComputeStartNumbers(test.Keys, test.First, test.Interval, test.GroupsInterval);
        EXPECT_EQ(numbering.Numbers, test.Numbers) << test.First;
        EXPECT_EQ(numbering.PassedOver, test.PassedOver) << test.First;
    }
}

TEST_F(StartNumbers, GroupsAndTheRunnersStatement)
{
    // The no-club group comes last, with a null ID.
    const std::vector<TStartNumberGroup> clubs = LoadStartNumberGroups(TStartNumbersGrouping::ByClub);
    ASSERT_EQ(clubs.size(), 3u);
    EXPECT_EQ(clubs[2].Name, "No club/Individual");
    EXPECT_TRUE(clubs[2].ID.isNull());
    EXPECT_EQ(LoadStartNumberGroups(TStartNumbersGrouping::ByClass).size(), 2u);

    // By club, no club first, then by name within a club.
    std::vector<int> order;
    // No club (6) first, then club 1 by last then first name (Novak Ana 3, Novak Bor 2, Zupan Ana
    // 1), then club 2 (7 with its empty name, 4, 5).
    for (const TStartNumberRunner& runner : LoadAffectedRunners(Clubs({ 1, 2 }, true)))
        order.push_back(runner.ID);
    EXPECT_EQ(order, (std::vector<int> { 6, 3, 2, 1, 7, 4, 5 }));
    EXPECT_TRUE(LoadAffectedRunners(Clubs({})).empty());
    // With nothing ticked the in-list holds -1 alone, so the statement stays well formed.
    EXPECT_TRUE(GetRunnersStatement(Clubs({})).contains("in (-1)"));
    // By class, without vacants, class 2 comes in name order: Alone 6, Kos 5, Novak 2.
    TStartNumberSelection classes;
    classes.Grouping = TStartNumbersGrouping::ByClass;
    classes.TickedIDs = { 2 };
    classes.ShowVacants = false;
    order.clear();
    for (const TStartNumberRunner& runner : LoadAffectedRunners(classes))
        order.push_back(runner.ID);
    EXPECT_EQ(order, (std::vector<int> { 6, 5, 2 }));
}

TEST_F(StartNumbers, NumbersByClubWithTheNoClubGroupAndWithoutVacants)
{
    TMessageCapture messages;
    // Group gap 10: 6 gets 101, club 1 gets 111 to 113 (3, 2, 1), club 2 gets 123 and 124; vacant
    // 7 is left out, so six are numbered.
    const TStartNumbersResult result = SetStartNumbers(Clubs({ 1, 2 }, true, false), 101, 1, 10);
    EXPECT_TRUE(result.Stored);
    EXPECT_EQ(result.Numbered, 6);
    EXPECT_EQ(Numbers(), "1:113 2:112 3:111 4:123 5:124 6:101 7:-");
    EXPECT_TRUE(messages.Errors.isEmpty());
    EXPECT_TRUE(messages.Others.isEmpty());

    // Nothing ticked: nothing changes.
    EXPECT_TRUE(SetStartNumbers(Clubs({}), 500, 1, 1).Stored);
    EXPECT_EQ(Numbers(), "1:113 2:112 3:111 4:123 5:124 6:101 7:-");
}

// Renumbering upwards once met the unique key part-way (102 given while its holder still had it) and
// was refused as a collision.
TEST_F(StartNumbers, ANumberedSetRenumberedFromOneHigherSucceeds)
{
    // GroupsInterval 1 equals Interval, so numbers run on across groups: 101 for 6 up to 107 for
    // 5.
    ASSERT_TRUE(SetStartNumbers(Clubs({ 1, 2 }, true), 101, 1, 1).Stored);
    EXPECT_EQ(Numbers(), "1:104 2:103 3:102 4:106 5:107 6:101 7:105");
    TMessageCapture messages;
    // Each new number but 108 is held at this moment by another selected competitor, who is
    // renumbered too, so it must not count as a collision.
    ASSERT_TRUE(SetStartNumbers(Clubs({ 1, 2 }, true), 102, 1, 1).Stored);
    EXPECT_EQ(Numbers(), "1:105 2:104 3:103 4:107 5:108 6:102 7:106");
    EXPECT_TRUE(messages.Errors.isEmpty());
}

TEST_F(StartNumbers, ANumberHeldOutsideTheSelectionRefusesEverything)
{
    // Competitor 6 lies outside the selection, no-club being unticked; club 1 from 1 needs 1 to 3,
    // and 3 is taken, so nothing is stored.
    db.Exec("update qrvCompetitor set StartNumber = 3 where ID = 6");
    TMessageCapture messages;
    const TStartNumbersResult result = SetStartNumbers(Clubs({ 1 }), 1, 1, 1);
    EXPECT_FALSE(result.Stored);
    EXPECT_EQ(messages.Errors,
        QStringList { "This would result in two or multiple runners having same start number. "
                      "Start numbers will not be set." });
    EXPECT_EQ(Numbers(), "1:- 2:- 3:- 4:- 5:- 6:3 7:-");
}

TEST_F(StartNumbers, NumbersAboveTheLimitAreNotGivenAndCounted)
{
    db.Exec("update qrvCompetitor set StartNumber = 77 where ID = 1");
    TMessageCapture messages;
    // Club 1 gets 999999 (3) and 1000000 (2); 1000001 for competitor 1 is over the limit, so it
    // keeps 77 and a note goes to Others, not Errors.
    const TStartNumbersResult result = SetStartNumbers(Clubs({ 1 }), 999999, 1, 1);
    EXPECT_TRUE(result.Stored);
    EXPECT_EQ(result.PassedOver, 1);
    // Club 1 by name: 3, 2, 1; competitor 1 keeps its old number.
    EXPECT_EQ(Numbers(), "1:77 2:1000000 3:999999 4:- 5:- 6:- 7:-");
    ASSERT_EQ(messages.Others.size(), 1);
    EXPECT_TRUE(messages.Others[0].startsWith("1 competitor(s) got no start number"));
}

TEST_F(StartNumbers, AnotherDatabaseFailureIsShownAndStoresNothing)
{
    // Competitors 3, 2, 1 and 7 precede 4 in name order, yet none keeps a number: the store is all
    // or nothing.
    FailUpdates(QStringLiteral("qrvCompetitor"), QStringLiteral("new.ID = 4"));
    TMessageCapture messages;
    EXPECT_FALSE(SetStartNumbers(Clubs({ 1, 2 }), 1, 1, 1).Stored);
    ASSERT_EQ(messages.Errors.size(), 1);
    EXPECT_TRUE(messages.Errors[0].contains("E_INJECTED"));
    EXPECT_EQ(Numbers(), "1:- 2:- 3:- 4:- 5:- 6:- 7:-");
}

TEST_F(StartNumbers, DeletingAsksAndTakesOnlyTheAffected)
{
    ASSERT_TRUE(SetStartNumbers(Clubs({ 1, 2 }, true), 1, 1, 1).Stored);
    TQuestionAnswerer answers;
    // Answers are used in order: the first delete is cancelled and returns false, the second is
    // confirmed.
    answers.Answers = { TModalResult::mrCancel, TModalResult::mrYes };
    EXPECT_FALSE(DeleteStartNumbers(Clubs({ 2 }, false, false)));
    EXPECT_EQ(answers.Questions,
        QStringList { "Are you sure you want to delete start number for affected runners?" });
    EXPECT_EQ(Numbers(), "1:4 2:3 3:2 4:6 5:7 6:1 7:5");
    // Without vacants only 4 and 5 of club 2 lose their numbers; 7 keeps 5.
    EXPECT_TRUE(DeleteStartNumbers(Clubs({ 2 }, false, false)));
    EXPECT_EQ(Numbers(), "1:4 2:3 3:2 4:- 5:- 6:1 7:5");
}
