#include "products/marrish/dsp/PitchTracker.h"
#include "products/marrish/dsp/DetectFilter.h"
#include "tests/products/marrish/MarrishSignals.h"
#include "tests/support/BiquadResponse.h"

#include <gtest/gtest.h>

#include <random>

using marrish::dsp::PitchTracker;
using marrish::test::kDecimatedRate;
using marrish::test::sineAt;

namespace
{

PitchTracker preparedTracker()
{
    PitchTracker t;
    t.prepare (PitchTracker::setupFor (48000.0));
    return t;
}

// The tracker's f0 after each analysis while it follows `freq` for `seconds`,
// continuing the phase from `phase` (updated).
std::vector<float> follow (PitchTracker& t, double freq, double seconds, double& phase)
{
    std::vector<float> f0s;
    const int n = (int)(seconds * kDecimatedRate);
    for (int i = 0; i < n; ++i)
    {
        t.push ((float)std::sin (phase));
        phase += marrish::test::kTwoPi * freq / kDecimatedRate;
        if (f0s.empty() || t.getF0() != f0s.back())
            f0s.push_back (t.getF0());
    }
    return f0s;
}

// Decimated samples whose difference function dips where a test wants it:
// samples of the parity an analysis compares repeat with `period` (plus
// noise), and every other sample copies the one `copyLag` later, so lag
// copyLag matches exactly and lags copyLag + m * period nearly.
std::vector<float> dipSignal (int period, int copyLag, float noise, int length)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::vector<float> pattern ((size_t)period);
    for (auto& v : pattern)
        v = uniform (random);

    std::vector<float> x ((size_t)(length + copyLag));
    for (size_t i = 0; i < x.size(); i += 2)
        x[i] = pattern[i % (size_t)period] + noise * uniform (random);
    for (size_t i = 1; i < (size_t)length; i += 2)
        x[i] = x[i + (size_t)copyLag];
    x.resize ((size_t)length);
    return x;
}
} // namespace

TEST (MarrishPitchTracker, SetUpPerSampleRate)
{
    struct Case
    {
        double rate;
        int factor;
        double decimated;
        int minLag, maxLag;
    };
    const Case cases[] = {
        { 44100.0, 7, 6300.0, 15, 252 },  { 48000.0, 8, 6000.0, 15, 240 }, { 88200.0, 15, 5880.0, 14, 235 },
        { 96000.0, 16, 6000.0, 15, 240 }, { 32000.0, 5, 6400.0, 16, 254 }, { 8000.0, 1, 8000.0, 20, 254 },
    };
    for (const auto& c : cases)
    {
        const auto s = PitchTracker::setupFor (c.rate);
        SCOPED_TRACE (c.rate);
        EXPECT_EQ (s.decimation, c.factor);
        EXPECT_DOUBLE_EQ (s.decimatedRate, c.decimated);
        EXPECT_EQ (s.minLag, c.minLag);
        EXPECT_EQ (s.maxLag, c.maxLag);
    }

    const PitchTracker fresh;
    EXPECT_EQ (fresh.getDecimatedRate(), 6000.0);
    EXPECT_EQ (fresh.getMinLag(), 15);
    EXPECT_EQ (fresh.getMaxLag(), 240);
}

TEST (MarrishPitchTracker, SilenceClearsSlotsAndF0ButKeepsFrequencies)
{
    auto t = preparedTracker();
    double phase = 0.0;
    follow (t, 100.0, 0.5, phase);
    ASSERT_NEAR (t.getF0(), 100.0f, 0.5f);
    ASSERT_GT (t.getSlots()[0].confidence, 0.65f);

    for (int i = 0; i < 10000 && t.getEnvelope() >= 0.001f; ++i)
        t.push (0.0f);
    ASSERT_LT (t.getEnvelope(), 0.001f);
    EXPECT_EQ (t.getF0(), 0.0f);
    for (const auto& slot : t.getSlots())
        EXPECT_EQ (slot.confidence, 0.0f);
    EXPECT_NEAR (t.getSlots()[0].frequency, 100.0f, 2.0f); // the last analyses saw the tone fade

    // The next detection is taken over directly: a slew from 100 Hz could reach 106 Hz at most.
    const auto f0s = follow (t, 150.0, 0.3, phase);
    ASSERT_GE (f0s.size(), 2u);
    EXPECT_NEAR (f0s[1], 150.0f, 3.0f);
}

TEST (MarrishPitchTracker, OctaveJumpNeedsSixAgreeingAnalyses)
{
    for (double target : { 200.0, 50.0 })
    {
        SCOPED_TRACE (target);
        auto t = preparedTracker();
        double phase = 0.0;
        follow (t, 100.0, 0.5, phase);
        ASSERT_NEAR (t.getF0(), 100.0f, 0.5f);

        // Watch every analysis: f0 holds while the jump is pending, then moves in one step.
        int pendingBefore = -1, lastPending = 0, analysesAtNewPitch = 0;
        float before = t.getF0();
        for (int i = 0; i < (int)kDecimatedRate && pendingBefore < 0; ++i)
        {
            t.push ((float)std::sin (phase));
            phase += marrish::test::kTwoPi * target / kDecimatedRate;
            if (t.getPendingCount() > lastPending)
                ++analysesAtNewPitch;
            if (std::abs (t.getF0() - (float)target) < 2.0f)
                pendingBefore = lastPending;
            else
                EXPECT_NEAR (t.getF0(), before, 0.06f * before);
            lastPending = t.getPendingCount();
            before = t.getF0();
        }
        EXPECT_EQ (pendingBefore, 5);
        EXPECT_GE (analysesAtNewPitch, 5);
        EXPECT_EQ (t.getPendingCount(), 0);
    }
}

TEST (MarrishPitchTracker, OtherChangesGlideAtMostSixPercentPerAnalysis)
{
    auto t = preparedTracker();
    double phase = 0.0;
    follow (t, 100.0, 0.5, phase);
    // Pitches without a common period inside the lag range, so no analysis of
    // a window spanning the change finds an octave of the old pitch.
    const auto up = follow (t, 130.0, 1.0, phase);
    const auto down = follow (t, 110.0, 1.0, phase);

    for (const auto* run : { &up, &down })
    {
        ASSERT_GE (run->size(), 3u);
        for (size_t i = 1; i < run->size(); ++i)
            EXPECT_LE (std::abs ((*run)[i] - (*run)[i - 1]), 0.06f * (*run)[i - 1] * 1.0001f)
                << i << ": " << (*run)[i - 1] << " to " << (*run)[i];
    }
    EXPECT_GE (up.size(), 6u); // 100 to 130 Hz takes at least five steps of 6 %
    EXPECT_NEAR (up.back(), 130.0f, 1.0f);
    EXPECT_NEAR (down.back(), 110.0f, 1.0f);
}

TEST (MarrishPitchTracker, WholeRatioDipsNeverFillTheSecondarySlots)
{
    // The chosen dip is the exact one at copyLag; the pattern's period adds dips
    // at 60, 120, 180 and copyLag + 60, + 120, + 180.
    struct Case
    {
        int copyLag;
        bool secondaries;
    };
    for (const auto& c : { Case{ 29, false }, Case{ 23, true } })
    {
        SCOPED_TRACE (c.copyLag);
        auto t = preparedTracker();
        for (float x : dipSignal (60, c.copyLag, 0.0f, 2000))
            t.push (x);

        const auto& slots = t.getSlots();
        EXPECT_NEAR (slots[0].frequency, kDecimatedRate / c.copyLag, 2.0f);
        EXPECT_GT (slots[0].confidence, 0.95f);
        if (c.secondaries)
        {
            // 60 / 23 = 2.61 and 83 / 23 = 3.61 are no whole ratios.
            EXPECT_NEAR (slots[1].frequency, 100.0f, 1.0f);
            EXPECT_NEAR (slots[2].frequency, kDecimatedRate / 83.0, 1.0f);
            EXPECT_GT (slots[2].confidence, 0.65f);
        }
        else
        {
            // 60 / 29 = 2.07, 89 / 29 = 3.07, ... 209 / 29 = 7.21: all within 6 % of a whole number.
            EXPECT_EQ (slots[1].confidence, 0.0f);
            EXPECT_EQ (slots[2].confidence, 0.0f);
        }
    }
}

TEST (MarrishPitchTracker, OnlyTheFirstEightDipsCount)
{
    // Shallow dips (about 0.25) at every multiple of 20 and at copyLag + 20 m,
    // and an exact one at copyLag. At 171 it is the sixteenth dip and ignored,
    // so the deepest of the first eight is chosen; at 35 it is the second.
    struct Case
    {
        int copyLag;
        bool exactChosen;
    };
    for (const auto& c : { Case{ 171, false }, Case{ 35, true } })
    {
        SCOPED_TRACE (c.copyLag);
        auto t = preparedTracker();
        for (float x : dipSignal (20, c.copyLag, 0.577f, 2000))
            t.push (x);

        const auto& slot = t.getSlots()[0];
        if (c.exactChosen)
        {
            EXPECT_NEAR (slot.frequency, kDecimatedRate / c.copyLag, 0.5f);
            EXPECT_GT (slot.confidence, 0.95f);
        }
        else
        {
            EXPECT_GT (slot.frequency, kDecimatedRate / 95.0); // one of lags 20 .. 91
            EXPECT_GT (slot.confidence, 0.65f);
            EXPECT_LT (slot.confidence, 0.85f);
        }
    }
}

TEST (MarrishPitchTracker, NoDipDropsConfidencesButKeepsFrequencies)
{
    auto t = preparedTracker();
    double phase = 0.0;
    follow (t, 100.0, 0.5, phase);

    // Once the tone has left the analysed window, noise has no dip below 0.35.
    std::mt19937 random (3);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (int i = 0; i < 1000; ++i)
        t.push (noise (random));
    const auto slots = t.getSlots();
    const float f0 = t.getF0();
    EXPECT_GT (slots[0].frequency, 80.0f);

    for (int i = 0; i < 3000; ++i)
    {
        t.push (noise (random));
        for (size_t s = 0; s < 3; ++s)
        {
            ASSERT_EQ (t.getSlots()[s].confidence, 0.0f);
            ASSERT_EQ (t.getSlots()[s].frequency, slots[s].frequency);
        }
        ASSERT_EQ (t.getF0(), f0);
    }
}

TEST (MarrishDetectFilter, RedesignsOnlyForChangesOfAHundredthHertz)
{
    marrish::dsp::DetectFilter f;
    f.setSampleRate (48000.0);
    f.design (350.0f, true);
    const float b0 = f.section (0).b0;

    f.design (350.009f, false);
    EXPECT_EQ (f.section (0).b0, b0);
    EXPECT_EQ (f.getLastCutoff(), 350.0f);

    f.design (350.02f, false);
    EXPECT_NE (f.section (0).b0, b0);
    EXPECT_EQ (f.getLastCutoff(), 350.02f);

    f.design (350.0f, true);
    f.design (350.0f, true);
    EXPECT_EQ (f.section (0).b0, b0);

    // Together a fourth-order Butterworth: -3 dB at the cutoff, -24 dB an octave above.
    const auto gainDb = [&f] (double freq)
    {
        return talvane::test::gainDbAt (f.section (0), freq, 48000.0) +
               talvane::test::gainDbAt (f.section (1), freq, 48000.0);
    };
    EXPECT_NEAR (gainDb (350.0), -3.01f, 0.05f);
    EXPECT_NEAR (gainDb (700.0), -24.1f, 0.3f);
    EXPECT_NEAR (gainDb (20.0), 0.0f, 0.01f);
}
