#pragma once

#include <cstdint>
#include <random>

// The random numbers of draws and shuffles. A window or dialog seeds one source from the system's
// random device and uses it for everything it draws; a test passes a seed, so that one seed always
// gives one draw. Bounded numbers are made from the generator's raw output by rejection (never
// through the standard distributions, whose results differ between library versions), so a seed
// gives the same numbers everywhere.
class TRandomSource
{
public:
    // Seeded from the system's random device.
    TRandomSource();
    explicit TRandomSource(std::uint64_t aSeed);
    // A copy would repeat the numbers of its original: pass sources by reference.
    TRandomSource(const TRandomSource&) = delete;
    TRandomSource& operator=(const TRandomSource&) = delete;

    // The next raw 64-bit output.
    std::uint64_t Next() { return fGenerator(); }
    // Uniform in 0 .. aBound - 1; aBound must be at least 1.
    std::uint64_t Below(std::uint64_t aBound);
    // Uniform in aLow .. aHigh, both included; aLow must not exceed aHigh.
    std::int64_t Between(std::int64_t aLow, std::int64_t aHigh);

private:
    std::mt19937_64 fGenerator;
};
