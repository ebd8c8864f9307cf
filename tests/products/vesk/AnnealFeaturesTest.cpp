/*
 * Pins the feature extraction on signals whose answers can be worked out by hand: silence, a sine
 * of known period, a step in level and a burst followed by silence. Exact comparisons are used
 * where the result must be precisely 0 or 1, tolerances where logarithms or float sums are
 * involved. The band edge table is checked by itself, because the loudest-band check depends on
 * it.
 */
#include "products/vesk/anneal/AnnealFeatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace anneal_features_test
{
// A fatal ASSERT only leaves this helper, so the loop stops at the first nonzero band and the
// calling test carries on.
void expectAllZero (const vesk::anneal::Features& f)
{
    for (const float band : f.bands)
        ASSERT_EQ (band, 0.0f);
    EXPECT_EQ (f.centroid, 0.0f);
    EXPECT_EQ (f.flux, 0.0f);
    EXPECT_EQ (f.periodicity, 0.0f);
    EXPECT_EQ (f.attack, 0.0f);
    EXPECT_EQ (f.decay, 0.0f);
    EXPECT_EQ (f.pitch, 0.0f);
}
} // namespace anneal_features_test

using namespace anneal_features_test;

TEST (VeskAnnealFeatures, ShortAndSilentSignals)
{
    // 4096 samples is the shortest accepted length: the same noise is refused with 4095.
    std::vector<float> noise (4096);
    juce::Random random (3);
    for (auto& s : noise)
        s = random.nextFloat() - 0.5f;
    const auto tooShort = vesk::anneal::extractFeatures (noise.data(), 4095, 48000.0);
    EXPECT_FALSE (tooShort.valid);
    expectAllZero (tooShort);
    EXPECT_TRUE (vesk::anneal::extractFeatures (noise.data(), 4096, 48000.0).valid);

    // Silence is valid and yet all zero, so zero features alone do not mean that a signal was
    // refused.
    const std::vector<float> silence (4 * 48000, 0.0f);
    const auto quiet = vesk::anneal::extractFeatures (silence.data(), (int)silence.size(), 48000.0);
    EXPECT_TRUE (quiet.valid);
    expectAllZero (quiet);
}

TEST (VeskAnnealFeatures, BandEdges)
{
    // 17 edges bound 16 bands; band b runs from edge b up to, but not including, edge b + 1.
    const int at48k[] = { 1, 2, 3, 5, 7, 11, 16, 23, 34, 49, 72, 104, 152, 221, 322, 469, 682 };
    for (int b = 0; b <= 16; ++b)
        EXPECT_EQ (vesk::anneal::bandEdge (b, 48000.0), at48k[b]) << b;
    // At 8 kHz the top edges collapse to bin 1023: the top three bands are empty.
    EXPECT_LT (vesk::anneal::bandEdge (12, 8000.0), 1023);
    for (int b = 13; b <= 16; ++b)
        EXPECT_EQ (vesk::anneal::bandEdge (b, 8000.0), 1023) << b;
}

TEST (VeskAnnealFeatures, PitchOfAOneKilohertzPeriod)
{
    // A period of exactly 48 samples: the best lag is 48 at 48 kHz.
    float period[48];
    for (int i = 0; i < 48; ++i)
        period[i] = (float)std::sin (2.0 * juce::MathConstants<double>::pi * i / 48.0);
    // 550 whole copies of one stored period, so samples 48 apart are bit-identical.
    std::vector<float> tone (26400);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = period[i % 48];
    const auto f = vesk::anneal::extractFeatures (tone.data(), (int)tone.size(), 48000.0);
    // Pitch is a log scale on which 35 Hz is 0 and 2000 Hz is 1. For 1 kHz that is 3.352 / 4.046 =
    // 0.829.
    EXPECT_NEAR (f.pitch, std::log (1000.0 / 35.0) / std::log (2000.0 / 35.0), 1.0e-5);
    EXPECT_NEAR (f.pitch, 0.829, 1.0e-3);
    EXPECT_NEAR (f.periodicity, 1.0f, 1.0e-4f);
    EXPECT_NEAR (f.decay, 1.0f, 1.0e-3f);
    EXPECT_LT (f.attack, 0.03f); // 80 % of the peak within the first quarter period
    // 1 kHz is bin 42.7, in band 8 (bins 34 to 48).
    const int loudest = (int)(std::max_element (f.bands, f.bands + 16) - f.bands);
    EXPECT_EQ (loudest, 8);
}

TEST (VeskAnnealFeatures, AttackAndDecay)
{
    // The level jumps one second in, so the attack is 1000 ms: log10 (1 + 1000) / 3.3 = 0.909.
    std::vector<float> rising (96000, 0.1f);
    for (size_t i = 48000; i < rising.size(); ++i)
        rising[i] = 1.0f;
    const auto late = vesk::anneal::extractFeatures (rising.data(), (int)rising.size(), 48000.0);
    EXPECT_NEAR (late.attack, std::log10 (1001.0) / 3.3, 1.0e-5);
    EXPECT_NEAR (late.attack, 0.909, 1.0e-3);
    EXPECT_EQ (late.decay, 1.0f); // louder in its second half

    // The single 1.0 at sample 0 is the peak, since the sine after it stays within 0.5; the attack
    // is therefore 0.
    std::vector<float> early (96000, 0.0f);
    early[0] = 1.0f;
    for (size_t i = 1; i < 48000; ++i)
        early[i] = 0.5f * (float)std::sin (0.05 * (double)i);
    const auto first = vesk::anneal::extractFeatures (early.data(), (int)early.size(), 48000.0);
    EXPECT_EQ (first.attack, 0.0f);
    EXPECT_EQ (first.decay, 0.0f); // silent second half
    EXPECT_NEAR (vesk::anneal::rms (early.data(), 48000, 96000), 0.0, 1.0e-12);
    // The two numbers are a start and an exclusive end: 5 to 5 is empty and gives 0, while 0 to 1
    // holds just the impulse.
    EXPECT_EQ (vesk::anneal::rms (early.data(), 5, 5), 0.0);
    EXPECT_EQ (vesk::anneal::rms (early.data(), 0, 1), 1.0);
}
