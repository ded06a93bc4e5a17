#pragma once

#include "core/base/Variant.h"

#include <cstdint>
#include <vector>

// The values of one field in a run of consecutive rows of a grid's rows. Most fields a list
// window reads are empty in every row or hold whole numbers: a run keeps no values at all while
// they are all the same empty value (Null or unassigned), whole numbers in 8 bytes each, and only
// other values (texts, floats, date-times) as they are. Ten thousand competitors of a hundred and
// fifty fields so take a few megabytes instead of fifty, and fresh memory is slow to come by (a
// fault per page). Every value reads back exactly as it was given, Null and unassigned included.
class TGridCellBlock
{
public:
    explicit TGridCellBlock(int aCapacity)
        : fCapacity(aCapacity)
    {
    }

    int Count() const { return fCount; }
    // A value after the last.
    void Append(Variant aValue);
    Variant Get(int aIndex) const;
    void Set(int aIndex, Variant aValue);

private:
    enum class TKind { Same, Integers, Values };
    // The 8-byte code of a whole number, Null or unassigned; false for any other value (and for the
    // two numbers that stand for Null and unassigned).
    static bool Encode(const Variant& aValue, std::int64_t& aCode);
    static Variant Decode(std::int64_t aCode);
    bool KeepsSame(const Variant& aValue) const;
    void ToIntegers();
    void ToValues();
    // Widens the block so that it can hold aValue and says where it goes: nowhere (Same), as aCode
    // (Integers) or as itself (Values).
    TKind Fit(const Variant& aValue, std::int64_t& aCode);

    TKind fKind = TKind::Same;
    int fCapacity;
    int fCount = 0;
    Variant fSame; // every value while the kind is Same
    std::vector<std::int64_t> fIntegers;
    std::vector<Variant> fValues;
};
