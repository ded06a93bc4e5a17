#pragma once

// Aligning boxes in the label and report designers: one rule for both, on plain rectangles in the
// designer's own units.

#include <vector>

// The alignment commands of the designers.
enum TAlignBoxesType {
    abtLeft,
    abtRight,
    abtTop,
    abtBottom,
    abtCenterHorizontally,
    abtCenterVertically,
};

struct TBoxRect
{
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    bool operator==(const TBoxRect&) const = default;
};

// Moves every box after the first to the first one (the reference): left or right edges, top or
// bottom edges, or centres (half the difference rounded halves to even). Sizes stay. Fewer than two
// boxes: nothing changes. True when some box moved.
bool AlignBoxes(TAlignBoxesType aType, std::vector<TBoxRect>& aBoxes);
