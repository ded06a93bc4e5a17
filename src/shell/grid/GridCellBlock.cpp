/*
 * Stores one field's values for a run of rows in the cheapest of three forms: Same (one shared
 * empty value), Integers (codes from Encode) or Values (Variants as they are). Append and Set both
 * go through Fit, which widens the form before the value is stored, Same to Integers or Values and
 * Integers to Values, never back. Get reads whichever storage the current kind names.
 */
#include "shell/grid/GridCellBlock.h"

#include <limits>

namespace {

// The two lowest int64 values are the codes for Null and unassigned, so those two integers can't
// be stored as codes; Encode refuses them and the block widens to Values.
constexpr std::int64_t NullCode = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t UnassignedCode = NullCode + 1;

} // namespace

bool TGridCellBlock::Encode(const Variant& aValue, std::int64_t& aCode)
{
    switch (aValue.type()) {
    case Variant::Type::Null:
        aCode = NullCode;
        return true;
    case Variant::Type::Unassigned:
        aCode = UnassignedCode;
        return true;
    case Variant::Type::Integer:
        aCode = aValue.toInt64();
        return aCode != NullCode && aCode != UnassignedCode;
    default:
        return false;
    }
}

Variant TGridCellBlock::Decode(std::int64_t aCode)
{
    if (aCode == NullCode)
        return Variant::Null();
    if (aCode == UnassignedCode)
        return {};
    return Variant(aCode);
}

bool TGridCellBlock::KeepsSame(const Variant& aValue) const
{
    // Only an empty value of the same type as fSame keeps the block in Same; a Null arriving while
    // fSame is unassigned widens it.
    return aValue.isEmpty() && aValue.type() == fSame.type();
}

void TGridCellBlock::ToIntegers()
{
    std::int64_t code = 0;
    // Every row so far holds fSame, so its code fills them all.
    Encode(fSame, code);
    fIntegers.reserve(std::size_t(fCapacity));
    fIntegers.assign(std::size_t(fCount), code);
    fKind = TKind::Integers;
}

void TGridCellBlock::ToValues()
{
    fValues.reserve(std::size_t(fCapacity));
    if (fKind == TKind::Same)
        fValues.assign(std::size_t(fCount), fSame);
    else {
        for (const std::int64_t code : fIntegers)
            fValues.push_back(Decode(code));
        // Assigning an empty vector releases the integer storage, which Get no longer reads once
        // the kind is Values.
        fIntegers = {};
    }
    fKind = TKind::Values;
}

TGridCellBlock::TKind TGridCellBlock::Fit(const Variant& aValue, std::int64_t& aCode)
{
    if (fKind == TKind::Same) {
        if (KeepsSame(aValue))
            return TKind::Same;
        if (Encode(aValue, aCode))
            ToIntegers();
        else
            ToValues();
    }
    // Also reached straight after ToIntegers: Encode then succeeds again and the block stays
    // Integers.
    if (fKind == TKind::Integers && !Encode(aValue, aCode))
        ToValues();
    return fKind;
}

void TGridCellBlock::Append(Variant aValue)
{
    // The first value decides which empty value the block keeps, so a run that starts with Null
    // stays Same for Nulls instead of widening at once.
    if (fCount == 0 && fKind == TKind::Same && aValue.isEmpty())
        fSame = aValue;
    std::int64_t code = 0;
    switch (Fit(aValue, code)) {
    case TKind::Same:
        break;
    case TKind::Integers:
        fIntegers.push_back(code);
        break;
    case TKind::Values:
        fValues.push_back(std::move(aValue));
        break;
    }
    ++fCount;
}

Variant TGridCellBlock::Get(int aIndex) const
{
    switch (fKind) {
    case TKind::Same:
        // In Same every index gives the one shared value.
        return fSame;
    case TKind::Integers:
        return Decode(fIntegers[std::size_t(aIndex)]);
    case TKind::Values:
        break;
    }
    return fValues[std::size_t(aIndex)];
}

void TGridCellBlock::Set(int aIndex, Variant aValue)
{
    std::int64_t code = 0;
    switch (Fit(aValue, code)) {
    case TKind::Same:
        break;
    case TKind::Integers:
        fIntegers[std::size_t(aIndex)] = code;
        break;
    case TKind::Values:
        fValues[std::size_t(aIndex)] = std::move(aValue);
        break;
    }
}
