/*
 * Checks each filter model against figures worked out by hand, partly from its coefficients and
 * partly from audio passed through it. The order of calls is prepare once, then configure with the
 * settings, base frequency, note and rate, then process with the same settings. A change of model
 * takes effect in configure, which also clears what the earlier model left behind.
 */
#include "products/vesk/engine/VoiceFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr double kPi = 3.14159265358979323846;

// Peak of the settled output for a sine at `hz` through the filter.
float settledPeak (vesk::VoiceFilter& filter, const vesk::FilterSettings& s, double hz)
{
    // Runs 3000 blocks of 32 samples, two seconds, and takes the peak of the left channel over the
    // last 999 blocks, when the start-up transient has died away. The counter t runs on across
    // blocks so that the sine has no jumps.
    float peak = 0.0f;
    std::vector<float> left (32), right (32);
    int t = 0;
    for (int block = 0; block < 3000; ++block)
    {
        for (int j = 0; j < 32; ++j, ++t)
            left[(size_t)j] = right[(size_t)j] = (float)std::sin (2.0 * kPi * hz * t / kRate);
        filter.configure (s, 440.0f, 60.0, kRate);
        filter.process (left.data(), right.data(), 32, s);
        if (block > 2000)
            for (float x : left)
                peak = std::max (peak, std::abs (x));
    }
    return peak;
}

vesk::FilterSettings model (int m)
{
    vesk::FilterSettings s;
    s.model = m;
    s.mix = 1.0f;
    return s;
}
} // namespace

TEST (VeskVoiceFilter, KeytrackFollowsThePitch)
{
    vesk::VoiceFilter f;
    f.prepare();
    auto s = model (0);
    s.cutoff = 500.0f;
    s.keytrack = 1.0f;
    f.configure (s, 440.0f, 72.0, kRate);
    // Key 72 is an octave above 60, so full tracking doubles 500 Hz to 1000 Hz. Half tracking an
    // octave below gives 500 / sqrt(2), about 353.6 Hz. The coefficient g is tan(pi * frequency /
    // rate).
    EXPECT_NEAR (f.svfSection().g, std::tan (kPi * 1000.0 / kRate), 1.0e-6);

    s.keytrack = 0.5f;
    f.configure (s, 440.0f, 48.0, kRate);
    EXPECT_NEAR (f.svfSection().g, std::tan (kPi * 500.0 / std::sqrt (2.0) / kRate), 1.0e-6);
}

TEST (VeskVoiceFilter, SvfStageIsMinus6dBAtItsCutoffWithoutResonance)
{
    auto s = model (0);
    s.cutoff = 1000.0f;
    s.resonance = 0.0f;
    s.slope24 = false;
    vesk::VoiceFilter twelve;
    twelve.prepare();
    // One stage halves the amplitude at its cutoff, and two in series leave a quarter, -12.04 dB.
    // At 48 samples per cycle, reading the peak from samples can miss at most about 0.02 dB,
    // within the tolerance. Each slope gets its own filter so that no state carries over.
    EXPECT_NEAR (20.0f * std::log10 (settledPeak (twelve, s, 1000.0)), -6.02f, 0.05f);

    s.slope24 = true;
    vesk::VoiceFilter twentyFour;
    twentyFour.prepare();
    EXPECT_NEAR (20.0f * std::log10 (settledPeak (twentyFour, s, 1000.0)), -12.04f, 0.05f);
}

TEST (VeskVoiceFilter, CombDelayFromTheCutoff)
{
    vesk::VoiceFilter f;
    f.prepare();
    auto s = model (2);
    s.cutoff = 20.0f; // raised to 25 Hz first
    f.configure (s, 440.0f, 60.0, kRate);
    // The delay is one period in samples: 48000 / 25 = 1920 at the lower limit, and 48000 / 21600,
    // about 2.22, at the upper one.
    EXPECT_FLOAT_EQ (f.combDelay(), 1920.0f);
    s.cutoff = 30000.0f; // capped at 0.45 of the rate
    f.configure (s, 440.0f, 60.0, kRate);
    EXPECT_NEAR (f.combDelay(), 48000.0f / 21600.0f, 1.0e-5f);
}

TEST (VeskVoiceFilter, FormantMorphOneIsTheLastVowelUnscaled)
{
    vesk::VoiceFilter f;
    f.prepare();
    auto s = model (3);
    s.cutoff = 1000.0f;
    s.morph = 1.0f;
    f.configure (s, 440.0f, 60.0, kRate);
    // At a cutoff of 1000 Hz the three formant frequencies are used as they are, so each section's
    // g follows directly from the listed value.
    const float expected[] = { 325.0f, 700.0f, 2700.0f };
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR (f.formantBank().sections[i].g, std::tan (kPi * expected[i] / kRate), 1.0e-6) << i;
}

TEST (VeskVoiceFilter, GlassAtPositionZeroPassesTheDryPart)
{
    vesk::VoiceFilter f;
    f.prepare();
    auto s = model (4);
    s.glassPosition = 0.0f;
    s.glassMix = 0.25f;
    f.configure (s, 440.0f, 60.0, kRate);
    // With zero input gain no mode is excited, and what remains is the input times 1 - 0.25: 1.0
    // becomes 0.75 and -0.5 becomes -0.375.
    for (int m = 0; m < s.glassModes; ++m)
        EXPECT_NEAR (f.glassInputGain (m), 0.0f, 1.0e-7f);

    float left[4] = { 1.0f, -0.5f, 0.25f, 0.0f }, right[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    f.process (left, right, 4, s);
    EXPECT_NEAR (left[0], 0.75f, 1.0e-6f);
    EXPECT_NEAR (left[1], -0.375f, 1.0e-6f);
    EXPECT_NEAR (right[3], 0.75f, 1.0e-6f);
}

TEST (VeskVoiceFilter, AModelChangeClearsTheStateAndReseedsFromZero)
{
    vesk::VoiceFilter fresh;
    fresh.prepare();

    vesk::VoiceFilter f;
    f.prepare();
    // Gives the shimmer phases a seed other than the one prepare() leaves, or the comparison after
    // the model change would prove nothing.
    f.reset (987654321);
    EXPECT_NE (f.shimmerPhase (5), fresh.shimmerPhase (5));

    auto s = model (2);
    s.resonance = 0.9f;
    f.configure (s, 440.0f, 60.0, kRate);
    EXPECT_EQ (f.modelMarker(), 2);
    for (int m = 0; m < vesk::VoiceFilter::maxGlassModes; ++m)
        EXPECT_EQ (f.shimmerPhase (m), fresh.shimmerPhase (m)) << m;

    // Ring the comb, then change the model and back: nothing is left ringing.
    float left[32] = { 1.0f }, right[32] = { 1.0f };
    f.process (left, right, 32, s);
    f.configure (model (0), 440.0f, 60.0, kRate);
    f.configure (s, 440.0f, 60.0, kRate);
    // 100 blocks are 3200 samples, longer than the comb's largest delay of 1920, so anything left
    // in the delay line would have time to come out. The input is silent, hence the test for exact
    // zero.
    for (int block = 0; block < 100; ++block)
    {
        float l[32] = {}, r[32] = {};
        f.process (l, r, 32, s);
        for (float x : l)
            ASSERT_EQ (x, 0.0f);
    }
}
