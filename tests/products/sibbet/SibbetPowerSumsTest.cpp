// The detector's vector sums and logarithms against the plain forms they
// stand for, bit for bit.

#include "products/sibbet/dsp/PowerSums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace sibbet::engine;

namespace
{
std::uint64_t bitsOf (double x)
{
    std::uint64_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

std::uint32_t floatBitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

// Powers over many decades, with silent bins among them.
std::vector<float> somePowers()
{
    std::mt19937 random (11);
    std::uniform_real_distribution<float> decade (-30.0f, 6.0f);
    std::vector<float> power (129);
    for (size_t i = 0; i < power.size(); ++i)
        power[i] = i % 17 == 5 ? 0.0f : std::pow (10.0f, decade (random));
    return power;
}
} // namespace

TEST (SibbetPowerSums, FourAtATimeGiveThePlainSumsBits)
{
    const auto power = somePowers();
    std::vector<float> weights (power.size());
    for (size_t i = 0; i < weights.size(); ++i)
        weights[i] = 0.01f + (float)i * 0.37f;
    const float width = 187.5f;

    const auto powerAt = [&] (int i) { return (double)power[(size_t)i]; };
    const auto binTerm = [&] (int i) { return i * (double)power[(size_t)i] * width; };
    const auto weighted = [&] (int i) { return (double)power[(size_t)i] * weights[(size_t)i]; };
    // Every range from the low bins on: empty, shorter than four, every tail length, the detector's long ranges.
    const float* p = power.data();
    for (int from = 0; from <= 24; ++from)
        for (int to = from; to <= 129; ++to)
        {
            ASSERT_EQ (bitsOf (sumOfPowers (p, from, to)), bitsOf (sumOver (from, to, powerAt))) << from << ".." << to;
            ASSERT_EQ (bitsOf (sumOfBinPowers (p, from, to, width)), bitsOf (sumOver (from, to, binTerm)))
                << from << ".." << to;
            double plain = 0.0, binWeighted = 0.0;
            sumsOfPowersAndBinPowers (p, from, to, width, plain, binWeighted);
            ASSERT_EQ (bitsOf (plain), bitsOf (sumOver (from, to, powerAt))) << from << ".." << to;
            ASSERT_EQ (bitsOf (binWeighted), bitsOf (sumOver (from, to, binTerm))) << from << ".." << to;
            ASSERT_EQ (bitsOf (sumOfWeightedPowers (p, weights.data(), from, to)),
                       bitsOf (sumOver (from, to, weighted)))
                << from << ".." << to;
        }
}

TEST (SibbetPowerSums, LogsSeveralAtATimeGiveThePlainLogsBits)
{
    const auto power = somePowers();
    for (int count : { 0, 1, 2, 5, 30, 129 })
    {
        std::vector<double> logs ((size_t)count + 1, -1.0);
        logsOfPowers (power.data(), logs.data(), count);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ (bitsOf (logs[(size_t)i]), bitsOf (logForLevels ((double)power[(size_t)i] + 1.0e-20)))
                << "bin " << i << " of " << count;
        EXPECT_EQ (logs[(size_t)count], -1.0); // nothing written past the count
    }
}

TEST (SibbetPowerSums, LevelsSeveralAtATimeGiveThePlainLevelsBits)
{
    // Silent bins, powers below the floor and below -120 dB, and the many decades of somePowers.
    auto power = somePowers();
    power[3] = 1.0e-30f;
    power[4] = 3.0e-13f;
    power[8] = -0.0f;
    for (int count : { 0, 1, 2, 5, 30, 129 })
    {
        std::vector<float> db ((size_t)count + 1, 7.0f);
        powerLevels (power.data(), db.data(), count);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ (floatBitsOf (db[(size_t)i]), floatBitsOf (powerLevelDb (power[(size_t)i])))
                << "bin " << i << " of " << count;
        EXPECT_EQ (db[(size_t)count], 7.0f); // nothing written past the count
    }
}
