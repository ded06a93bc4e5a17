// The start-list draw in memory: placing order, fixed times, blocks, club separation, refusals, and
// properties over generated items.

#include "core/base/RandomSource.h"
#include "startorg/StartListDrawEngine.h"

#include <QHash>
#include <QString>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// Every member and setting here is for stage 1.
constexpr int Stage = 1;

// A type of 0 is stored as a null start-time type, the empty case, while other types are stored as
// given. The name "Runner N" is what a refusal reports.
TCompetitorHelper Member(int aID, int aType = StartTypeNormal, Variant aClub = Variant::Null(),
    Variant aBlock = Variant::Null(), Variant aStartTime = Variant::Null())
{
    TCompetitorHelper member;
    member.ID = aID;
    member.ClubID = aClub;
    member.Name = QStringLiteral("Runner %1").arg(aID);
    SetStageValue(member.StartTimeType, Stage, aType == 0 ? Variant::Null() : Variant(aType));
    SetStageValue(member.StartTimeBlock, Stage, aBlock);
    SetStageValue(member.StartTime, Stage, aStartTime);
    SetStageValue(member.FinishType, Stage, 0);
    return member;
}

// Times are in hundredths of a second: 6000 is one minute and 180000 is thirty minutes.
TItemDrawSettings Settings(
    std::int64_t aFirst, std::int64_t aInterval, Variant aBlockLength = {}, bool aUsingBlocks = false)
{
    TItemDrawSettings settings;
    settings.Stage = Stage;
    settings.FirstStart = aFirst;
    settings.StartInterval = aInterval;
    settings.BlockLength = aBlockLength;
    settings.UsingBlocks = aUsingBlocks;
    return settings;
}

// Each draw gets its own TRandomSource, so one seed gives one draw.
TDrawResult DrawWith(const TItemDrawSettings& aSettings, TCompetitorHelpers aMembers, std::uint64_t aSeed = 1)
{
    TRandomSource random(aSeed);
    TStartListDrawEngine engine(aSettings, random);
    return engine.Draw(aMembers);
}

// Flags, through a gtest failure, a competitor placed twice, and the later time wins in the map.
std::map<int, std::int64_t> TimesByID(const TDrawResult& aResult)
{
    std::map<int, std::int64_t> times;
    for (const TDrawnStartTime& drawn : aResult.Times) {
        EXPECT_FALSE(times.contains(drawn.CompetitorID)) << "placed twice: " << drawn.CompetitorID;
        times[drawn.CompetitorID] = drawn.StartTime;
    }
    return times;
}

std::set<std::int64_t> TimeSet(const TDrawResult& aResult)
{
    std::set<std::int64_t> times;
    for (const TDrawnStartTime& drawn : aResult.Times)
        times.insert(drawn.StartTime);
    return times;
}

// Writes each competitor's club ID as the character with that code and a clubless one as '-'.
// ListOfClubs is the inverse: "AB-" makes IDs 1 to 3 with clubs 65, 66 and null.
QString Clubs(const TCompetitorList& aList)
{
    QString text;
    for (const TCompetitorHelper* competitor : aList)
        text += competitor->ClubID.isEmpty() ? QLatin1Char('-') : QChar(char16_t(competitor->ClubID.toInt()));
    return text;
}

TCompetitorHelpers ListOfClubs(const QString& aClubs)
{
    TCompetitorHelpers list;
    int id = 0;
    for (const QChar club : aClubs)
        list.push_back(Member(++id, StartTypeNormal,
            club == QLatin1Char('-') ? Variant::Null() : Variant(int(club.unicode()))));
    return list;
}

} // namespace

// The slots with interval 6000 are 0, 6000, 12000 and so on. The fixed starter owns 12000, so the
// six normal starters take every slot up to 36000 except that one.
TEST(DrawEngine, FixedTimeSlotIsPassedOverAndTheFixedStarterIsNotWritten)
{
    TCompetitorHelpers members;
    for (int id = 1; id <= 6; ++id)
        members.push_back(Member(id));
    members.push_back(Member(7, StartTypeFixed, Variant::Null(), Variant::Null(), 12000));
    const TDrawResult result = DrawWith(Settings(0, 6000), members);
    EXPECT_EQ(result.Refusal, TDrawRefusal::None);
    EXPECT_EQ(TimeSet(result), (std::set<std::int64_t> { 0, 6000, 18000, 24000, 30000, 36000 }));
    EXPECT_FALSE(TimesByID(result).contains(7));
}

// The early starter takes the first start, 3000. The three normal starters take 4000 to 6000, and
// the late one follows at 3000 + 4 × 1000 = 7000.
TEST(DrawEngine, EarlyFirstLateAfterTheLastNormalStarter)
{
    const TDrawResult result = DrawWith(Settings(3000, 1000),
        { Member(1, StartTypeLate), Member(2), Member(3, StartTypeEarly), Member(4), Member(5) });
    const auto times = TimesByID(result);
    EXPECT_EQ(times.at(3), 3000);
    EXPECT_EQ(times.at(1), 3000 + 4 * 1000);
    EXPECT_EQ((std::set<std::int64_t> { times.at(2), times.at(4), times.at(5) }),
        (std::set<std::int64_t> { 4000, 5000, 6000 }));
}

// With no interval every slot is the first start; a fixed time there once made the draw loop.
TEST(DrawEngine, NoIntervalGivesEveryoneTheFirstStartAndEnds)
{
    // Interval 0 with blocks in use: the four non-fixed members all get 6000, and the fixed one is
    // not written.
    const TDrawResult result = DrawWith(Settings(6000, 0, 180000, true),
        { Member(1), Member(2, StartTypeEarly), Member(3, StartTypeNormal, 5, 2),
            Member(4, StartTypeFixed, Variant::Null(), Variant::Null(), 6000), Member(5, StartTypeLate) });
    EXPECT_EQ(result.Refusal, TDrawRefusal::None);
    const auto times = TimesByID(result);
    EXPECT_EQ(times.size(), 4u);
    for (const auto& [id, time] : times)
        EXPECT_EQ(time, 6000) << id;
}

TEST(DrawEngine, BlocksFillEachBlockWithItsHoldersAndNormalStarters)
{
    // Blocks of 30 minutes, interval 2 minutes: block 1 holds the 16 slots 0..180000, block 2 begins
    // at 192000.
    TCompetitorHelpers members;
    // Three holders of block 2 and twenty normal starters.
    for (int id = 1; id <= 3; ++id)
        members.push_back(Member(id, StartTypeNormal, Variant::Null(), 2));
    for (int id = 11; id <= 30; ++id)
        members.push_back(Member(id));
    const TDrawResult result = DrawWith(Settings(0, 12000, 180000, true), members);
    const auto times = TimesByID(result);
    ASSERT_EQ(times.size(), 23u);
    int inBlock1 = 0;
    for (const auto& [id, time] : times)
        inBlock1 += time <= 180000 ? 1 : 0;
    // Block 1 has slots 0, 12000, …, 180000, sixteen in all, and normal starters fill them.
    EXPECT_EQ(inBlock1, 16);
    // The holders come first in block 2, clubless so never moved.
    EXPECT_EQ((std::set<std::int64_t> { times.at(1), times.at(2), times.at(3) }),
        (std::set<std::int64_t> { 192000, 204000, 216000 }));
    std::vector<std::int64_t> all;
    for (const auto& [id, time] : times)
        all.push_back(time);
    std::sort(all.begin(), all.end());
    // 23 starters: 16 in block 1 and 7 in block 2, so the last is 192000 + 6 × 12000 = 264000.
    EXPECT_EQ(all.back(), 192000 + 6 * 12000);
}

TEST(DrawEngine, SurplusHoldersRunIntoTheNextBlock)
{
    // Block 1 (0..60000 with interval 20000) has 4 slots; 6 holders of block 1 take 0..100000.
    TCompetitorHelpers members;
    for (int id = 1; id <= 6; ++id)
        members.push_back(Member(id, StartTypeNormal, Variant::Null(), 1));
    // The block-3 holder, whose slot is checked after the overflow of block 1.
    members.push_back(Member(7, StartTypeNormal, Variant::Null(), 3));
    const TDrawResult result = DrawWith(Settings(0, 20000, 60000, true), members);
    const auto times = TimesByID(result);
    std::set<std::int64_t> holders;
    for (int id = 1; id <= 6; ++id)
        holders.insert(times.at(id));
    EXPECT_EQ(holders, (std::set<std::int64_t> { 0, 20000, 40000, 60000, 80000, 100000 }));
    // Block 3 is (120000, 180000]: its holder gets the first slot there.
    EXPECT_EQ(times.at(7), 140000);
}

// A holder of a far block, no normal starters: the draw goes straight to its block.
TEST(DrawEngine, EmptyBlocksAreSkippedAndFarBlocksEnd)
{
    // Block length 1 makes block 2000000000 cover a single time, 2000000000, which is not a
    // multiple of 6000. The next slot is 333334 × 6000 = 2000004000.
    const TDrawResult result
        = DrawWith(Settings(0, 6000, 1, true), { Member(1, StartTypeNormal, Variant::Null(), 2000000000) });
    ASSERT_EQ(result.Refusal, TDrawRefusal::None);
    // Block 2000000000 is (1999999999, 2000000000]: no slot there, so the next one, 2000004000.
    EXPECT_EQ(TimesByID(result).at(1), 2000004000);

    // Blocks shorter than the interval: many blocks hold no slot at all.
    TCompetitorHelpers members;
    for (int id = 1; id <= 50; ++id)
        members.push_back(Member(id));
    // Fifty normal starters still take consecutive slots from the first start: 360000000 to
    // 360000000 + 49 × 6000.
    const TDrawResult many = DrawWith(Settings(360000000, 6000, 1, true), members);
    ASSERT_EQ(many.Refusal, TDrawRefusal::None);
    EXPECT_EQ(*TimeSet(many).begin(), 360000000);
    EXPECT_EQ(*TimeSet(many).rbegin(), 360000000 + 49 * 6000);
}

// A fixed-time holder with a block used to stay in the holders' list, never placed and its time not
// counted taken, so that a normal starter could be drawn onto it. An empty start-time type among the
// holders was never placed at all.
TEST(DrawEngine, FixedTimeBlockHolderKeepsItsSlotAndEmptyTypeCountsAsNormal)
{
    TCompetitorHelpers members;
    // The fixed block holder owns 6000, and member 2 has an empty type and holds block 1.
    members.push_back(Member(1, StartTypeFixed, Variant::Null(), 1, 6000));
    members.push_back(Member(2, 0, Variant::Null(), 1));
    for (int id = 3; id <= 5; ++id)
        members.push_back(Member(id));
    const TDrawResult result = DrawWith(Settings(0, 6000, 60000, true), members);
    const auto times = TimesByID(result);
    EXPECT_FALSE(times.contains(1));
    ASSERT_TRUE(times.contains(2));
    // Four non-fixed starters: 0, then 12000 to 24000, passing over the fixed starter's 6000.
    EXPECT_EQ(TimeSet(result), (std::set<std::int64_t> { 0, 12000, 18000, 24000 }));
}

TEST(DrawEngine, RefusalsWriteNothing)
{
    // Each refused draw must come back with no times at all.
    const struct
    {
        const char* Case;
        TItemDrawSettings Settings;
        TCompetitorHelpers Members;
        TDrawRefusal Refusal;
    } cases[] = {
        { "block length 0", Settings(0, 6000, 0, false), { Member(1) },
            TDrawRefusal::BlockLengthNotPositive },
        { "negative block length", Settings(0, 6000, -60000, true), { Member(1) },
            TDrawRefusal::BlockLengthNotPositive },
        { "block 0", Settings(0, 6000, 60000, true),
            { Member(1), Member(2, StartTypeNormal, Variant::Null(), 0) }, TDrawRefusal::BlockBelowOne },
        { "past the column's range", Settings(2147483647 - 6000, 6000), { Member(1), Member(2), Member(3) },
            TDrawRefusal::TimeOutOfRange },
    };
    // For the range case the first start is 2147477647: the second starter reaches 2147483647, and
    // the third would pass it.
    for (const auto& test : cases) {
        const TDrawResult result = DrawWith(test.Settings, test.Members);
        EXPECT_EQ(result.Refusal, test.Refusal) << test.Case;
        EXPECT_TRUE(result.Times.empty()) << test.Case;
    }
    const TDrawResult named
        = DrawWith(Settings(0, 6000, 60000, true), { Member(2, StartTypeNormal, Variant::Null(), -1) });
    EXPECT_EQ(named.CompetitorName, "Runner 2");
    EXPECT_EQ(named.Block, Variant(-1));
    // Without an interval blocks are not used, so their length does not matter.
    EXPECT_EQ(DrawWith(Settings(0, 0, 0, true), { Member(1) }).Refusal, TDrawRefusal::None);
    // An empty list gives no times even with a zero block length.
    EXPECT_TRUE(DrawWith(Settings(0, 6000, 0, true), {}).Times.empty());
}

// Rows give club letters before and after SeparateClubs, which reorders the list in place.
TEST(DrawEngine, SeparateClubsTableOfCases)
{
    const struct
    {
        const char* Before;
        const char* After;
    } cases[] = {
        { "ABBC", "ABCB" }, // the first B moves behind C
        { "AAB", "ABA" },
        { "CAA", "ACA" }, // only the backward pass finds a place: at the front
        { "AAAA", "AAAA" }, // one club: stays as it is
        { "A-A", "A-A" },
        { "--", "--" }, // no club: no clubmates
        { "AA--", "A-A-" },
        { "", "" },
        { "A", "A" },
    };
    for (const auto& test : cases) {
        const TCompetitorHelpers members = ListOfClubs(QString::fromLatin1(test.Before));
        // The list points into members, which outlives it.
        TCompetitorList list;
        for (const TCompetitorHelper& member : members)
            list.push_back(&member);
        TStartListDrawEngine::SeparateClubs(list);
        EXPECT_EQ(Clubs(list), QString::fromLatin1(test.After)) << test.Before;
    }
}

namespace {

// A generated item and the facts its draw must satisfy.
struct TGeneratedItem
{
    TItemDrawSettings Settings;
    TCompetitorHelpers Members;
    bool AmpleBlocks = false; // every block has room for its holders
};

// Makes a random item. Half of the items use blocks, one in five has no interval, and the first
// start is a multiple of 6000 up to 60000. At most five early and five fixed starters are kept,
// fixed ones only with an interval, and a quarter of the fixed times are 100 off the slot grid.
// Blocks 1 to 6 have at most five holders each, and one member in ten has no club.
TGeneratedItem GenerateItem(TRandomSource& aRandom)
{
    TGeneratedItem item;
    const bool blocks = aRandom.Below(2) == 1;
    const std::int64_t interval = aRandom.Below(5) == 0 ? 0 : 6000 * aRandom.Between(1, 3);
    item.Settings = Settings(6000 * aRandom.Between(0, 10), interval);
    if (blocks) {
        // A block spans 40 intervals. With no interval it is set to 120000.
        item.Settings.BlockLength = interval > 0 ? interval * 40 : 120000;
        item.Settings.UsingBlocks = true;
    }
    // With 40 slots per block and at most five holders per block, each holder fits its own block.
    item.AmpleBlocks = blocks && interval > 0;
    const int clubs = int(aRandom.Between(1, 20));
    const int members = int(aRandom.Between(0, 200));
    std::map<std::int64_t, int> holders;
    int early = 0;
    int fixed = 0;
    for (int id = 1; id <= members; ++id) {
        int type = int(aRandom.Between(0, 4)); // 0: empty
        if (type == StartTypeEarly && ++early > 5)
            type = StartTypeNormal;
        Variant fixedTime;
        if (type == StartTypeFixed) {
            // Past five fixed starters, or with no interval, the member becomes a normal starter.
            if (++fixed > 5 || interval == 0)
                type = StartTypeNormal;
            else
                fixedTime = Variant(item.Settings.FirstStart + interval * aRandom.Between(0, 40)
                    + (aRandom.Below(4) == 0 ? 100 : 0)); // sometimes off the slots
        }
        Variant block = Variant::Null();
        if (blocks && aRandom.Below(3) == 0) {
            const std::int64_t b = aRandom.Between(1, 6);
            if (holders[b] < 5) {
                ++holders[b];
                block = Variant(b);
            }
        }
        const Variant club
            = aRandom.Below(10) == 0 ? Variant::Null() : Variant(int(aRandom.Between(1, clubs)));
        item.Members.push_back(Member(id, type, club, block, fixedTime));
    }
    return item;
}

} // namespace

TEST(DrawEngine, PropertiesOverGeneratedItems)
{
    // A fixed seed makes the 300 rounds the same on every run, and each draw takes its own seed
    // from the generator.
    TRandomSource generator(20240601);
    for (int round = 0; round < 300; ++round) {
        const TGeneratedItem item = GenerateItem(generator);
        const std::uint64_t seed = generator.Next();
        const TDrawResult result = DrawWith(item.Settings, item.Members, seed);
        SCOPED_TRACE(testing::Message() << "round " << round);
        ASSERT_EQ(result.Refusal, TDrawRefusal::None);
        EXPECT_EQ(DrawWith(item.Settings, item.Members, seed).Times, result.Times) << "one seed, one draw";

        const std::int64_t first = item.Settings.FirstStart;
        const std::int64_t interval = item.Settings.StartInterval;
        std::set<std::int64_t> fixedTimes;
        QHash<int, const TCompetitorHelper*> byID;
        for (const TCompetitorHelper& member : item.Members) {
            byID.insert(member.ID, &member);
            // EffectiveStartTimeType resolves an empty type, and every fixed starter's time is
            // collected so that no drawn slot may use it.
            if (EffectiveStartTimeType(member.GetStartTimeType(Stage)) == StartTypeFixed)
                fixedTimes.insert(member.GetStartTime(Stage).toInt64());
        }
        const auto times = TimesByID(result);
        std::set<std::int64_t> used;
        std::map<int, std::vector<std::int64_t>> byType;
        for (const TCompetitorHelper& member : item.Members) {
            const int type = EffectiveStartTimeType(member.GetStartTimeType(Stage));
            if (type == StartTypeFixed) {
                EXPECT_FALSE(times.contains(member.ID));
                continue;
            }
            ASSERT_TRUE(times.contains(member.ID)) << member.ID;
            const std::int64_t time = times.at(member.ID);
            byType[type].push_back(time);
            // With no interval everyone starts at the first start, and slots may repeat.
            if (interval == 0) {
                EXPECT_EQ(time, first);
                continue;
            }
            // A drawn time lies on the grid from the first start, misses every fixed time, and no
            // two starters share it.
            EXPECT_EQ((time - first) % interval, 0);
            EXPECT_GE(time, first);
            EXPECT_FALSE(fixedTimes.contains(time)) << "drawn onto a fixed time";
            EXPECT_TRUE(used.insert(time).second) << "slot given twice";
            const Variant block = member.GetStartTimeBlock(Stage);
            if (item.AmpleBlocks && type == StartTypeNormal && block.isNumber()) {
                const std::int64_t b = block.toInt64();
                const std::int64_t length = item.Settings.BlockLength.toInt64();
                // Block b covers (length × (b − 1), length × b]. For block 1 the time 0 also
                // counts.
                EXPECT_TRUE(time <= length * b && (time > length * (b - 1) || (b == 1 && time >= 0)))
                    << "holder " << member.ID << " of block " << b << " at " << time;
            }
        }
        const auto maxOf = [&](int aType) {
            // An empty type yields INT64_MIN or INT64_MAX, so the order checks hold trivially for
            // it.
            return byType[aType].empty() ? INT64_MIN
                                         : *std::max_element(byType[aType].begin(), byType[aType].end());
        };
        const auto minOf = [&](int aType) {
            return byType[aType].empty() ? INT64_MAX
                                         : *std::min_element(byType[aType].begin(), byType[aType].end());
        };
        if (interval > 0) {
            // Early starters come before normal ones and normal ones before late ones.
            EXPECT_LT(maxOf(StartTypeEarly), minOf(StartTypeNormal));
            EXPECT_LT(maxOf(StartTypeNormal), minOf(StartTypeLate));
            EXPECT_LT(maxOf(StartTypeEarly), minOf(StartTypeLate));
        }

        // Without blocks each start-time group is separated as a whole: in time order no two
        // neighbours of a group are clubmates where no club holds more than half of it.
        if (interval > 0 && item.Settings.BlockLength.isEmpty()) {
            // Drawn starters are grouped by effective type and sorted by time.
            std::map<int, std::vector<std::pair<std::int64_t, int>>> groups;
            for (const auto& [id, time] : times)
                groups[EffectiveStartTimeType(byID[id]->GetStartTimeType(Stage))].push_back({ time, id });
            for (auto& [type, group] : groups) {
                std::sort(group.begin(), group.end());
                std::map<int, int> perClub;
                for (const auto& [time, id] : group)
                    if (byID[id]->ClubID.isNumber())
                        ++perClub[byID[id]->ClubID.toInt()];
                int largest = 0;
                for (const auto& [club, count] : perClub)
                    largest = std::max(largest, count);
                // Skipped when one club holds more than half of the group, rounded up: in a group
                // of 5 the limit is (5 + 1) / 2 = 3, so a club of 4 cannot be kept apart.
                if (largest > (int(group.size()) + 1) / 2)
                    continue;
                for (std::size_t i = 1; i < group.size(); ++i) {
                    const Variant a = byID[group[i - 1].second]->ClubID;
                    const Variant b = byID[group[i].second]->ClubID;
                    // Clubless neighbours never count as clubmates.
                    EXPECT_FALSE(a.isNumber() && a == b) << "clubmates side by side in type " << type;
                }
            }
        }
    }
}
