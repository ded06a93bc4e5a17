/*
 * Aligns boxes to the first one in the vector. Only the Left or Top of each later box changes, and
 * the result says whether any box moved.
 */
#include "output/design/AlignBoxes.h"

#include "core/base/Variant.h"

bool AlignBoxes(TAlignBoxesType aType, std::vector<TBoxRect>& aBoxes)
{
    if (aBoxes.size() < 2)
        return false;
    const TBoxRect reference = aBoxes.front();
    bool changed = false;
    for (std::size_t i = 1; i < aBoxes.size(); ++i) {
        TBoxRect& box = aBoxes[i];
        const TBoxRect before = box;
        switch (aType) {
        case abtLeft:
            box.Left = reference.Left;
            break;
        case abtRight:
            // Right edges meet: a reference at Left 10 with Width 100 and a box of Width 30 give
            // the box Left 80.
            box.Left = reference.Left + reference.Width - box.Width;
            break;
        case abtTop:
            box.Top = reference.Top;
            break;
        case abtBottom:
            box.Top = reference.Top + reference.Height - box.Height;
            break;
        case abtCenterHorizontally:
            // Example: a reference at Left 10 with Width 100 and a box of Width 31 give 10 +
            // round(34.5) = 10 + 34 = 44, since halves round to even.
            box.Left = reference.Left + int(RoundHalfEven((reference.Width - box.Width) / 2.0));
            break;
        case abtCenterVertically:
            box.Top = reference.Top + int(RoundHalfEven((reference.Height - box.Height) / 2.0));
            break;
        }
        changed = changed || !(box == before);
    }
    return changed;
}
