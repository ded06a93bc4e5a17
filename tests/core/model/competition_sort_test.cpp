#include "core/model/Competition.h"
#include "support/TestPrinters.h"

#include <QLocale>
#include <QStringList>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Sorting needs no database: a snapshot filled by hand, with classes, clubs and countries in its
// dictionaries as Load puts them there.
class CompetitionSort : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    struct Entry
    {
        QString label;
        QString last;
        QString first;
        Variant startNumber = Variant::Null();
        int categoryID = 0;
        Variant clubID = Variant::Null();
        Variant startTime1 = Variant::Null();
        Variant startTime2 = Variant::Null();
        Variant position = Variant::Null();
        Variant chip1 = Variant::Null();
        QString wreID;
    };

    void AddCategory(int id, const QString& name)
    {
        auto category = std::make_unique<TCategoryForLoad>();
        category->ID = id;
        category->CategoryName = name;
        c.CategoryIDsDictionary.insert(id, category.get());
        c.ListOfCategories.push_back(std::move(category));
    }

    void AddCountry(int id, const QString& longName, const QString& shortName)
    {
        auto country = std::make_unique<qrvCountry>();
        country->ID = id;
        country->LongName = longName;
        country->ShortName = shortName;
        c.CountryIDsDictionary.insert(id, country.get());
        c.ListOfCountries.push_back(std::move(country));
    }

    void AddClub(int id, const QString& longName, const QString& shortName = {}, int countryID = 0)
    {
        auto club = std::make_unique<TClubForLoad>();
        club->ID = id;
        club->LongName = longName;
        club->ShortName = shortName;
        club->CountryID = countryID;
        c.ClubIDsDictionary.insert(id, club.get());
        c.ListOfClubs.push_back(std::move(club));
    }

    void Add(const Entry& e)
    {
        auto competitor = std::make_unique<TCompetitorForLoad>();
        competitor->ID = int(c.ListOfCompetitors.size()) + 1;
        competitor->FirstName = e.first.isEmpty() ? e.label : e.first;
        competitor->LastName = e.last.isEmpty() ? e.label : e.last;
        competitor->StartNumber = e.startNumber;
        competitor->CategoryID = e.categoryID;
        competitor->ClubID = e.clubID;
        competitor->SetStartTime(1, e.startTime1);
        competitor->SetStartTime(2, e.startTime2);
        competitor->Position = e.position;
        competitor->SetChipNumber(1, e.chip1);
        competitor->WREID = e.wreID;
        labels.insert(competitor.get(), e.label);
        c.ListOfCompetitors.push_back(std::move(competitor));
    }

    QString Order(TCompetitorsSortType first, TCompetitorsSortType second = cstNoSort)
    {
        c.SortCompetitorsBySecondLevel = second;
        c.SortCompetitors(first);
        EXPECT_EQ(c.fSortLevel, 1);
        QStringList order;
        for (const auto& competitor : c.ListOfCompetitors)
            order << labels.value(competitor.get());
        return order.join(u' ');
    }

    QString ClubOrder(TClubsSortType first, TClubsSortType second = clstNoSort)
    {
        c.SortClubsBySecondLevel = second;
        c.SortClubs(first);
        QStringList order;
        for (const auto& club : c.ListOfClubs)
            order << QString::number(club->ID);
        return order.join(u' ');
    }

    TCompetition c;
    QHash<const TCompetitorForLoad*, QString> labels;
};

} // namespace

TEST_F(CompetitionSort, NoSortKeepsTheOrderAsRead)
{
    for (const char* name : { "c", "a", "b" })
        Add({ .label = name });
    EXPECT_EQ(Order(cstNoSort, cstLastName), "c a b");
}

TEST_F(CompetitionSort, NullStartAndChipNumbersComeFirstAndTheSecondLevelOrdersThem)
{
    Add({ .label = "n3", .startNumber = 3 });
    Add({ .label = "zed" });
    Add({ .label = "n1", .startNumber = 1 });
    Add({ .label = "abe" });
    EXPECT_EQ(Order(cstStartNumber, cstLastName), "abe zed n1 n3");

    for (auto& competitor : c.ListOfCompetitors)
        competitor->SetChipNumber(1, competitor->StartNumber);
    EXPECT_EQ(Order(cstChipNumber, cstFirstName), "abe zed n1 n3");
}

TEST_F(CompetitionSort, MissingClassFirstThenClassNames)
{
    AddCategory(1, "M21");
    AddCategory(2, "D21");
    Add({ .label = "m", .categoryID = 1 });
    Add({ .label = "d", .categoryID = 2 });
    Add({ .label = "none", .categoryID = 99 });
    EXPECT_EQ(Order(cstCategoryName), "none d m");
}

TEST_F(CompetitionSort, ClassAndPositionOrdersByNameThenIDThenPlacesWithUnplacedLast)
{
    AddCategory(7, "H21");
    AddCategory(3, "H21"); // same name, smaller ID
    AddCategory(5, "D21");
    Add({ .label = "h7-none", .categoryID = 7 });
    Add({ .label = "h7-2", .categoryID = 7, .position = 2 });
    Add({ .label = "h3-1", .categoryID = 3, .position = 1 });
    Add({ .label = "h7-1", .categoryID = 7, .position = 1 });
    Add({ .label = "d-none", .categoryID = 5 });
    Add({ .label = "d-1", .categoryID = 5, .position = 1 });
    EXPECT_EQ(Order(cstCategoryAndPosition), "d-1 d-none h3-1 h7-1 h7-2 h7-none");
}

TEST_F(CompetitionSort, SecondLevelDecidesATieBeforeTheNextKeyPart)
{
    AddClub(1, "Alpha");
    AddClub(2, "Beta");
    Add({ .label = "smith-zoe-alpha", .last = "Smith", .first = "Zoe", .clubID = 1 });
    Add({ .label = "smith-adam-beta", .last = "Smith", .first = "Adam", .clubID = 2 });
    Add({ .label = "smith-bob-alpha", .last = "Smith", .first = "Bob", .clubID = 1 });
    Add({ .label = "jones-x-beta", .last = "Jones", .first = "X", .clubID = 2 });
    // Same last name: the club decides before the first name.
    EXPECT_EQ(Order(cstLastNameFirstName, cstClubLongName),
        "jones-x-beta smith-bob-alpha smith-zoe-alpha smith-adam-beta");
    // The same type at both levels, or none second: the whole combined key.
    EXPECT_EQ(Order(cstLastNameFirstName, cstLastNameFirstName),
        "jones-x-beta smith-adam-beta smith-bob-alpha smith-zoe-alpha");
    EXPECT_EQ(Order(cstLastNameFirstName), "jones-x-beta smith-adam-beta smith-bob-alpha smith-zoe-alpha");
    EXPECT_EQ(Order(cstFirstNameLastName), "smith-adam-beta smith-bob-alpha jones-x-beta smith-zoe-alpha");
}

TEST_F(CompetitionSort, ASecondLevelComparisonConsultsNoThirdLevel)
{
    Add({ .label = "a", .last = "Same", .first = "Adam" });
    Add({ .label = "b", .last = "Same", .first = "Bob" });
    const TCompetitorForLoad* a = c.ListOfCompetitors[0].get();
    const TCompetitorForLoad* b = c.ListOfCompetitors[1].get();
    c.SortCompetitorsBySecondLevel = cstFirstName;
    EXPECT_LT(c.SortTwoCompetitorItems(cstLastName, a, b), 0);
    EXPECT_EQ(c.fSortLevel, 1);
    EXPECT_EQ(c.SortTwoCompetitorItems(cstNoSort, a, b), 0);
    // Inside a second-level comparison a tie stays a tie.
    c.fSortLevel = 2;
    EXPECT_EQ(c.SortTwoCompetitorItems(cstLastName, a, b), 0);
    EXPECT_EQ(c.SecondLevelCompetitorsSort(0, a, b), 0);
    EXPECT_EQ(c.fSortLevel, 2);
}

TEST_F(CompetitionSort, StartTimeOfTheFirstStageWithMissingTimesLast)
{
    Add({ .label = "late", .startTime1 = 9000, .startTime2 = 100 });
    Add({ .label = "none", .startTime2 = 50 });
    Add({ .label = "early", .startTime1 = 1000, .startTime2 = 9000 });
    EXPECT_EQ(Order(cstStartTimeFirstStage), "early late none");
}

TEST_F(CompetitionSort, IDAndRankingKeys)
{
    AddClub(4, "x");
    Add({ .label = "club4-cat2", .categoryID = 2, .clubID = 4, .wreID = "B" });
    Add({ .label = "noclub-cat1", .categoryID = 1, .wreID = "" });
    Add({ .label = "club2-cat3", .categoryID = 3, .clubID = 2, .wreID = "A" });
    EXPECT_EQ(Order(cstClubID), "noclub-cat1 club2-cat3 club4-cat2");
    EXPECT_EQ(Order(cstCategoryID), "noclub-cat1 club4-cat2 club2-cat3");
    EXPECT_EQ(Order(cstWREID), "noclub-cat1 club2-cat3 club4-cat2");
    // A club that is not loaded counts as missing: first.
    EXPECT_EQ(Order(cstClubLongName, cstCategoryID), "noclub-cat1 club2-cat3 club4-cat2");
}

TEST_F(CompetitionSort, ClubAndCountryIDKindsGiveTheDifferenceOfTheIDs)
{
    constexpr int Max = std::numeric_limits<int>::max();
    constexpr int Min = std::numeric_limits<int>::min();
    struct TCase
    {
        Variant ID1;
        Variant ID2;
        int Result;
    };
    // Competitors by club ID: a Null club first, otherwise the first ID minus the second.
    const TCase clubCases[] = {
        { 7, 3, 4 },
        { 3, 7, -4 },
        { 5, 5, 0 },
        { Variant::Null(), 5, -1 },
        { 5, Variant::Null(), 1 },
        { Variant::Null(), Variant::Null(), 0 },
        { Max, -1, Max }, // held at the int range, the sign kept
        { -2, Max, Min },
    };
    for (const TCase& row : clubCases) {
        SCOPED_TRACE(row.ID1.toString().toStdString() + " - " + row.ID2.toString().toStdString());
        c.ListOfCompetitors.clear();
        Add({ .label = "1", .clubID = row.ID1 });
        Add({ .label = "2", .clubID = row.ID2 });
        EXPECT_EQ(
            c.SortTwoCompetitorItems(cstClubID, c.ListOfCompetitors[0].get(), c.ListOfCompetitors[1].get()),
            row.Result);
    }
    // Clubs by country ID: the first minus the second.
    const TCase countryCases[] = { { 30, 10, 20 }, { 10, 30, -20 }, { 4, 4, 0 }, { Min, 1, Min } };
    for (const TCase& row : countryCases) {
        SCOPED_TRACE(row.ID1.toString().toStdString() + " - " + row.ID2.toString().toStdString());
        c.ListOfClubs.clear();
        AddClub(1, "a", "a", row.ID1.toInt());
        AddClub(2, "b", "b", row.ID2.toInt());
        EXPECT_EQ(c.SortTwoClubItems(clstCountryDatabaseID, c.ListOfClubs[0].get(), c.ListOfClubs[1].get()),
            row.Result);
    }
}

TEST_F(CompetitionSort, TextsFollowTheUserLocale)
{
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
    TCompetition czech;
    // Czech: "Č" right after "C", "ch" after "h"; a byte order would put both after "Z".
    EXPECT_LT(czech.CompareText("Čech", "Dvořák"), 0);
    EXPECT_GT(czech.CompareText("Čech", "Cibulka"), 0);
    EXPECT_GT(czech.CompareText("Chalupa", "Hruška"), 0);
    EXPECT_LT(czech.CompareText("Chalupa", "Ivan"), 0);
    // Case-sensitive: different cases never tie.
    EXPECT_NE(czech.CompareText("novák", "Novák"), 0);
    EXPECT_EQ(czech.CompareText("Novák", "Novák"), 0);
}

TEST_F(CompetitionSort, Clubs)
{
    AddCountry(1, "Slovakia", "SVK");
    AddCountry(2, "Austria", "AUT");
    AddClub(30, "Beta", "B", 1);
    AddClub(10, "Alpha", "Z", 2);
    AddClub(20, "Alpha", "A", 9); // country not loaded
    EXPECT_EQ(ClubOrder(clstDatabaseId), "10 20 30");
    EXPECT_EQ(ClubOrder(clstLongName, clstShortName), "20 10 30");
    EXPECT_EQ(ClubOrder(clstShortName), "20 30 10");
    EXPECT_EQ(ClubOrder(clstCountryDatabaseID), "30 10 20");
    EXPECT_EQ(ClubOrder(clstCountryLongName), "20 10 30");
    EXPECT_EQ(ClubOrder(clstCountryShortName, clstDatabaseId), "20 10 30");
    EXPECT_EQ(ClubOrder(clstNoSort, clstDatabaseId), "20 10 30");
}
