// The masks' gains worked out several at a time against the one-at-a-time
// gain they stand for, bit for bit.

#include "products/sibbet/dsp/SpectralMasks.h"
#include "products/sibbet/dsp/SpectralMath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace sibbet::engine;

namespace
{
std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}
} // namespace

TEST (SibbetMaskGains, ManyAtOnceGiveTheSingleGainsBits)
{
    // Both clamps, the silent floor and either side of it, zeros, whole and odd steps, an odd count (the tail).
    std::vector<float> db{ -0.0f,   0.0f,     -1.0e-7f, 3.0e-6f, -0.1f, -3.0f, -6.02f, -12.0f, -20.0f, -47.3f, -99.99f,
                           -100.0f, -100.01f, -199.0f,  -260.0f, 0.5f,  6.0f,  17.33f, 200.0f, 760.0f, 900.0f };
    for (float d = -101.0f; d < 12.0f; d += 0.37f)
        db.push_back (d);
    db.push_back (-8.0f);

    std::vector<float> gains (db.size(), -1.0f);
    gainsFromDbFast (db.data(), gains.data(), (int)db.size());
    for (size_t i = 0; i < db.size(); ++i)
        EXPECT_EQ (bitsOf (gains[i]), bitsOf (gainFromDbFast (db[i]))) << db[i] << " dB";
}

TEST (SibbetMaskGains, TheSmoothMaskIsEachBinsOwnGain)
{
    struct Case
    {
        int lowBin;
        float binWidth, depthDb;
    };
    // Shelves starting low, in the middle, and ones whose octave runs past the last bin; depths 0 to deep.
    const Case cases[] = { { 1, 187.5f, 9.0f },        { 24, 187.5f, 6.5f }, { 24, 187.5f, 0.0f },
                           { 37, 172.265625f, 14.0f }, { 70, 375.0f, 3.0f }, { 100, 187.5f, 24.0f },
                           { 127, 187.5f, 2.0f } };
    for (const auto& c : cases)
    {
        Mask shape, mask;
        smoothShape (shape, c.lowBin, c.binWidth);
        mask.fill (7.0f);
        maskFromShape (mask, shape, c.depthDb);
        for (int i = 0; i < kMaskBins; ++i)
        {
            const float s = shape[(size_t)i];
            const float expected = s == 0.0f ? 1.0f : gainFromDbFast (-c.depthDb * s);
            EXPECT_EQ (bitsOf (mask[(size_t)i]), bitsOf (expected)) << "low bin " << c.lowBin << ", bin " << i;
        }
    }
}
