#pragma once

#include "core/base/Variant.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// Start numbers: the organiser ticks clubs or classes, sees the competitors affected and gives them
// consecutive numbers (one interval within a club or class, another where the next one begins), or
// deletes their numbers.

enum class TStartNumbersGrouping { ByClub, ByClass };

// The largest start number given; a competitor whose number would be higher keeps its old one.
constexpr std::int64_t MaxStartNumber = 1000000;

// One row of the groups list: a club or class, or (by club) the row of the competitors without club,
// whose ID is Null.
struct TStartNumberGroup
{
    Variant ID;
    QString Name;
};

// The clubs ("select ID, LongName as ItemName from qrvClub") and the no-club row
// (STR_NO_CLUB_INDIVIDUAL), or the classes, in the order read. Database errors pass on.
std::vector<TStartNumberGroup> LoadStartNumberGroups(TStartNumbersGrouping aGrouping);

// Which competitors are affected.
struct TStartNumberSelection
{
    TStartNumbersGrouping Grouping = TStartNumbersGrouping::ByClub;
    std::vector<int> TickedIDs; // ticked clubs or classes
    bool NoClubTicked = false; // by club: the no-club row is ticked
    bool ShowVacants = true;
};

// The runners statement: the affected competitors with their class and club, ordered by club (no
// club first) or class, and within one by full name (last name, first name), then ID. Only IDs the
// program formats reach the text; with no ID ticked the list is -1.
QString GetRunnersStatement(const TStartNumberSelection& aSelection);

// One affected competitor as the grid shows it.
struct TStartNumberRunner
{
    int ID = 0;
    Variant StartNumber;
    QString FirstName;
    QString LastName;
    QString CategoryName;
    QString ClubName;
    int CategoryID = 0;
    Variant ClubID;
};
std::vector<TStartNumberRunner> LoadAffectedRunners(const TStartNumberSelection& aSelection);

// Numbering of a list of group keys in order (club ID, 0 for no club, or class ID): the first gets
// aFirst, each next one the previous number plus aInterval within a group, plus aGroupsInterval where
// the key changes. Numbers above MaxStartNumber are not given (nothing in their place).
struct TStartNumbering
{
    std::vector<std::optional<std::int64_t>> Numbers; // one per key
    int PassedOver = 0; // keys whose number would be above MaxStartNumber
};
TStartNumbering ComputeStartNumbers(const std::vector<std::int64_t>& aKeys, std::int64_t aFirst,
    std::int64_t aInterval, std::int64_t aGroupsInterval);

struct TStartNumbersResult
{
    bool Stored = false;
    int Numbered = 0;
    int PassedOver = 0;
};

// Numbers the affected competitors in the runners statement's order, in one transaction of its own:
// the old numbers of the competitors being renumbered are cleared first, so that a set renumbered
// upwards never meets its own numbers. A number held by a competitor not affected refuses the whole
// numbering with STR_SAME_START_NUMBER; any other failure shows and logs its cause; nothing is stored
// then. After storing, the number of competitors passed over above MaxStartNumber is shown when not 0.
TStartNumbersResult SetStartNumbers(const TStartNumberSelection& aSelection, std::int64_t aFirst,
    std::int64_t aInterval, std::int64_t aGroupsInterval);

// Asks STR_SURE_TO_DELETE_START_NUMBERS; on Yes clears the numbers of the affected competitors in
// one transaction. False when not confirmed or on a failure (its cause shown).
bool DeleteStartNumbers(const TStartNumberSelection& aSelection);
