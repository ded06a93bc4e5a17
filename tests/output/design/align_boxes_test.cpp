// The designers' alignment rule on plain rectangles.
#include "output/design/AlignBoxes.h"

#include <gtest/gtest.h>

// The first box is the reference and never moves; each other box moves only along the aligned
// axis. Right and bottom put the far edges level: 1000 + 100 - 75 = 1025 and 2000 + 100 - 101 =
// 1999. Centring offsets a box by half the size difference, rounded half to even.
TEST(AlignBoxes, MovesEveryOtherBoxToTheFirstHalvesToEven)
{
    // The reference 100 wide and high; the others differ by odd amounts.
    const std::vector<TBoxRect> boxes { { 1000, 2000, 100, 100 }, { 0, 0, 75, 25 }, { 50, 60, 95, 101 } };
    struct TCase
    {
        TAlignBoxesType Type;
        TBoxRect Second;
        TBoxRect Third;
    };
    const TCase cases[] = {
        { abtLeft, { 1000, 0, 75, 25 }, { 1000, 60, 95, 101 } },
        { abtRight, { 1025, 0, 75, 25 }, { 1005, 60, 95, 101 } },
        { abtTop, { 0, 2000, 75, 25 }, { 50, 2000, 95, 101 } },
        { abtBottom, { 0, 2075, 75, 25 }, { 50, 1999, 95, 101 } },
        // (100 - 75) / 2 = 12.5 -> 12; (100 - 95) / 2 = 2.5 -> 2
        { abtCenterHorizontally, { 1012, 0, 75, 25 }, { 1002, 60, 95, 101 } },
        // (100 - 25) / 2 = 37.5 -> 38; (100 - 101) / 2 = -0.5 -> 0
        { abtCenterVertically, { 0, 2038, 75, 25 }, { 50, 2000, 95, 101 } },
    };
    for (const TCase& c : cases) {
        std::vector<TBoxRect> aligned = boxes;
        // AlignBoxes returns true when at least one box moved.
        EXPECT_TRUE(AlignBoxes(c.Type, aligned)) << c.Type;
        EXPECT_EQ(aligned[0], boxes[0]) << c.Type;
        EXPECT_EQ(aligned[1], c.Second) << c.Type;
        EXPECT_EQ(aligned[2], c.Third) << c.Type;
    }
}

// AlignBoxes returns false for no box or a single box, and when every other box already lines up.
// Here the second box's Left is already 10.
TEST(AlignBoxes, OneBoxOrBoxesAlreadyInLineChangeNothing)
{
    std::vector<TBoxRect> one { { 10, 20, 30, 40 } };
    EXPECT_FALSE(AlignBoxes(abtRight, one));
    EXPECT_EQ(one[0], (TBoxRect { 10, 20, 30, 40 }));
    std::vector<TBoxRect> none;
    EXPECT_FALSE(AlignBoxes(abtLeft, none));
    std::vector<TBoxRect> inLine { { 10, 20, 30, 40 }, { 10, 90, 5, 5 } };
    EXPECT_FALSE(AlignBoxes(abtLeft, inLine));
}
