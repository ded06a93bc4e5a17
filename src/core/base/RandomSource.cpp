/*
 * Draws bounded integers from a 64-bit Mersenne Twister by rejection, so the results depend only
 * on the seed.
 */
#include "core/base/RandomSource.h"

#include <stdexcept>

namespace {

std::uint64_t DeviceSeed()
{
    std::random_device device;
    // Two device outputs are combined into the 64-bit seed, the first shifted up by 32 bits.
    return (std::uint64_t(device()) << 32) ^ std::uint64_t(device());
}

} // namespace

TRandomSource::TRandomSource()
    : fGenerator(DeviceSeed())
{
}

TRandomSource::TRandomSource(std::uint64_t aSeed)
    : fGenerator(aSeed)
{
}

std::uint64_t TRandomSource::Below(std::uint64_t aBound)
{
    if (aBound == 0)
        throw std::invalid_argument("TRandomSource::Below: the bound must be at least 1");
    // Outputs below the threshold would favour the small remainders: 2^64 mod aBound of them.
    const std::uint64_t threshold = (0 - aBound) % aBound;
    for (;;) {
        const std::uint64_t value = Next();
        if (value >= threshold)
            return value % aBound;
    }
}

std::int64_t TRandomSource::Between(std::int64_t aLow, std::int64_t aHigh)
{
    if (aLow > aHigh)
        throw std::invalid_argument("TRandomSource::Between: the low bound exceeds the high one");
    const std::uint64_t span = std::uint64_t(aHigh) - std::uint64_t(aLow);
    // The full range INT64_MIN .. INT64_MAX would make span + 1 overflow to 0, so a raw output is
    // used directly.
    const std::uint64_t offset = span == UINT64_MAX ? Next() : Below(span + 1);
    // Unsigned addition wraps, so aLow -5 plus offset 3 gives -2 after the conversion back.
    return std::int64_t(std::uint64_t(aLow) + offset);
}
