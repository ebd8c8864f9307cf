#include "tests/products/tarrow/TarrowTestHelpers.h"

#include <gtest/gtest.h>

using namespace tarrow::test;
using skerrow::Character;
using skerrow::DelayCore;
using skerrow::MachineStage;
using skerrow::WowFlutter;

namespace
{
MachineStage machine (int character, float age, double period, bool noise = false, float feedback = 0.5f)
{
    MachineStage m;
    m.prepare (kRate, 12345u);
    m.configure (character, age, period, noise, feedback);
    return m;
}

std::vector<float> through (MachineStage& m, const std::function<float (int, int)>& input, int n)
{
    std::vector<float> y ((size_t)n);
    for (int i = 0; i < n; ++i)
        y[(size_t)i] = m.process (input (0, i));
    return y;
}

// Steady-state level of a small sine through a stage.
double gainAt (int character, double period, double hz, float amplitude = 0.01f, float age = 0.0f)
{
    auto m = machine (character, age, period);
    const auto y = through (m, sine (hz, amplitude), 96000);
    return toneLevel (y, 48000, 48000, hz) / amplitude;
}

// |H| of the one-pole y += (x - y) * c at f, with c for cutoff fc.
double onePoleGain (double fc, double f)
{
    const double c = 1.0 - std::exp (-2.0 * M_PI * fc / kRate);
    const double w = 2.0 * M_PI * f / kRate;
    return c / std::sqrt (1.0 - 2.0 * (1.0 - c) * std::cos (w) + (1.0 - c) * (1.0 - c));
}
} // namespace

TEST (TarrowCharacter, StudioIsBitTransparentAtAnyAge)
{
    auto m = machine (Character::studio, 1.0f, 0.5, true, 1.2f);
    juce::Random r (5);
    for (int i = 0; i < 10000; ++i)
    {
        const float u = r.nextFloat() * 2.0f - 1.0f;
        ASSERT_EQ (m.process (u), u);
    }

    WowFlutter wow;
    wow.prepare (kRate, 7u);
    wow.setTargets (WowFlutter::targetsFor (Character::studio, 1.0f, 0.5));
    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ (wow.next(), 0.0);

    // The whole engine: Studio worn and noisy sounds exactly like Studio new.
    const auto x = [] (int c, int i) { return (float)std::sin (0.01 * i + c) * 0.4f; };
    Stereo results[2];
    for (int run = 0; run < 2; ++run)
    {
        DelayCore core;
        core.prepare (kRate, 512);
        auto a = cleanEngine (70.0f, 0.6f);
        a.diffuse = 0.4f;
        a.age = run == 0 ? 0.0f : 1.0f;
        a.noise = run == 1;
        results[run] = runCore (core, a, silentEngine(), unityMix(), 24000, 512, x);
    }
    EXPECT_EQ (results[0].left, results[1].left);
}

// At 4 s the tape is darker (low-pass 12 kHz x (5/12) = 5 kHz instead of
// 12 kHz at 60 ms) and its head bump of (1.5 + age) dB sits at 40 Hz instead
// of 95 Hz. Age leaves a small signal otherwise alone below the low-pass, so
// the bump shows as the ratio of worn to new tape.
TEST (TarrowCharacter, TapeDarkensAndLowersItsHeadBumpAtLongTimes)
{
    const double expectedDarkening = db (std::pow (onePoleGain (5000.0, 5000.0) / onePoleGain (12000.0, 5000.0), 2.0));
    EXPECT_NEAR (db (gainAt (Character::tape, 4.0, 5000.0) / gainAt (Character::tape, 0.06, 5000.0)), expectedDarkening,
                 0.1);

    struct Case
    {
        double period, bumpHz;
    };
    for (const auto& c : { Case{ 4.0, 40.0 }, Case{ 0.06, 95.0 } })
    {
        double peakHz = 0.0, peakDb = -100.0;
        for (double hz = 20.0; hz <= 200.0; hz *= 1.05)
        {
            const double wear = db (gainAt (Character::tape, c.period, hz, 0.01f, 1.0f) /
                                    gainAt (Character::tape, c.period, hz, 0.01f, 0.0f));
            if (wear > peakDb)
                peakDb = wear, peakHz = hz;
        }
        EXPECT_NEAR (peakHz / c.bumpHz, 1.0, 0.06) << c.period;
        EXPECT_NEAR (peakDb, 1.0, 0.05) << c.period;
    }
}

// At 2 s the bucket's clock is 8192 / 4 s = 2048 Hz and its bandwidth 1500 Hz:
// the two state-variable sections give 1/k = 0.6 x 0.9 there, squared by the
// compander that follows the signal's level.
TEST (TarrowCharacter, BucketAtTwoSecondsIsBandLimitedAndWhinesAtItsClock)
{
    const double cut =
        db (gainAt (Character::bucket, 2.0, 1500.0, 0.1f) / gainAt (Character::bucket, 2.0, 150.0, 0.1f));
    EXPECT_NEAR (cut, 2.0 * db (0.54), 1.0);
    const double open =
        db (gainAt (Character::bucket, 0.1, 1500.0, 0.1f) / gainAt (Character::bucket, 0.1, 150.0, 0.1f));
    EXPECT_NEAR (open, 0.0, 0.5);

    for (const float age : { 0.5f, 0.04f })
    {
        auto m = machine (Character::bucket, age, 2.0, true);
        const auto y = through (
            m, [] (int, int) { return 0.0f; }, 96000);
        const double whine = toneLevel (y, 48000, 48000, 2048.0);
        const double beside = std::max (toneLevel (y, 48000, 48000, 1800.0), toneLevel (y, 48000, 48000, 2300.0));
        if (age > 0.05f)
            EXPECT_GT (db (whine / beside), 20.0) << age;
        else
            EXPECT_LT (db (whine / beside), 10.0) << age;
    }
}

// The adaptive quantiser: 2^(14 - 7 * age) steps per envelope level (2.5 x
// the envelope); a DC input settles on the nearest step.
TEST (TarrowCharacter, GhostQuantisesToItsAgeDependentSteps)
{
    struct Case
    {
        float age;
        double expected;
    };
    const Case cases[] = {
        { 1.0f, 51.0 / 128.0 * 0.75 },     // 0.3 / 0.75 * 128 = 51.2
        { 0.0f, 6554.0 / 16384.0 * 0.75 }, // 0.3 / 0.75 * 16384 = 6553.6
    };
    for (const auto& c : cases)
    {
        auto m = machine (Character::ghost, c.age, 0.5);
        const auto y = through (
            m, [] (int, int) { return 0.3f; }, 48000);
        // The float envelope settles within a few parts in 10^5 of the input.
        EXPECT_NEAR (y.back() / c.expected, 1.0, 5.0e-5) << c.age;
    }
}

// Worn, Ghost holds every sample for 1/8000 s: a 1 kHz tone gains an image
// at 8 - 1 = 7 kHz; new, it holds at 24 kHz and the image lands at 23 kHz.
TEST (TarrowCharacter, GhostSamplesAndHoldsAtItsReducedRate)
{
    for (const float age : { 1.0f, 0.0f })
    {
        auto m = machine (Character::ghost, age, 0.5);
        const auto y = through (m, sine (1000.0, 0.5f), 48000);
        const double tone = toneLevel (y, 24000, 24000, 1000.0);
        EXPECT_GT (tone, 0.3) << age;
        EXPECT_EQ (db (toneLevel (y, 24000, 24000, 7000.0) / tone) > -50.0, age == 1.0f) << age;
    }
}

TEST (TarrowCharacter, GhostCracklesAboutOncePerThousandSamplesWhenWorn)
{
    auto m = machine (Character::ghost, 1.0f, 0.5, true);
    const int n = 2000000;
    const auto y = through (
        m, [] (int, int) { return 0.0f; }, n);

    // Crackle impulses (up to 0.15, smoothed at 2 kHz) stand far above the hiss.
    int events = 0;
    for (size_t i = 1; i < y.size(); ++i)
        events += (std::abs (y[i]) > 0.006f && std::abs (y[i - 1]) <= 0.006f) ? 1 : 0;
    const double rate = (double)events / n;
    EXPECT_GT (rate, 0.0008 * 0.6);
    EXPECT_LT (rate, 0.0008 * 1.1);

    auto quiet = machine (Character::ghost, 1.0f, 0.5, false);
    const auto silent = through (
        quiet, [] (int, int) { return 0.0f; }, 48000);
    EXPECT_EQ (rms (silent, 0, 48000), 0.0);
}

// Hiss is white noise through a 6 kHz one-pole at the character's level,
// raised up to sevenfold as feedback passes 95 %; Bucket's expander holds a
// silent input's floor down by 1/32.
TEST (TarrowCharacter, NoiseFloorsByCharacterAgeAndFeedback)
{
    const double c6000 = 1.0 - std::exp (-2.0 * M_PI * 6000.0 / kRate);
    const double hissRms = std::sqrt (1.0 / 3.0) * std::sqrt (c6000 / (2.0 - c6000));
    struct Case
    {
        int character;
        float age, feedback;
        double levelDb, scale;
    };
    const Case cases[] = {
        { Character::tape, 0.0f, 0.5f, -72.0, 1.0 },  { Character::tape, 0.0f, 1.2f, -72.0, 7.0 },
        { Character::tape, 0.5f, 0.5f, -63.0, 1.0 },  { Character::bucket, 0.0f, 0.5f, -66.0, 1.0 / 32.0 },
        { Character::ghost, 0.0f, 0.5f, -66.0, 1.0 },
    };
    for (const auto& c : cases)
    {
        auto m = machine (c.character, c.age, 0.5, true, c.feedback);
        const auto y = through (
            m, [] (int, int) { return 0.0f; }, 192000);
        const double expected = std::pow (10.0, c.levelDb / 20.0) * hissRms * c.scale;
        EXPECT_NEAR (rms (y, 48000, 144000) / expected, 1.0, 0.1) << c.character << " age " << c.age;

        auto quiet = machine (c.character, c.age, 0.5, false, c.feedback);
        EXPECT_EQ (rms (through (
                            quiet, [] (int, int) { return 0.0f; }, 48000),
                        0, 48000),
                   0.0);
    }
}

TEST (TarrowCharacter, GhostDiffusesAtLeast35Percent)
{
    const auto x = [] (int c, int i) { return i % 9000 == 0 ? 0.5f : 0.0f * c; };
    std::vector<float> results[3];
    const float diffusion[] = { 0.0f, 0.35f, 0.6f };
    for (int run = 0; run < 3; ++run)
    {
        DelayCore core;
        core.prepare (kRate, 512);
        auto a = cleanEngine (150.0f, 0.5f);
        a.character = Character::ghost;
        a.diffuse = diffusion[run];
        results[run] = runCore (core, a, silentEngine(), unityMix(), 48000, 512, x).left;
    }
    EXPECT_EQ (results[0], results[1]);
    EXPECT_NE (results[1], results[2]);
}

TEST (TarrowCharacter, TimeBaseWearStaysWithNoiseOff)
{
    const auto tape = WowFlutter::targetsFor (Character::tape, 1.0f, 0.5);
    EXPECT_GT (tape.wowDepth, 0.0f);
    EXPECT_GT (tape.scrape, 0.0f);
    EXPECT_GT (WowFlutter::targetsFor (Character::bucket, 1.0f, 0.5).drift, 0.0f);

    // Noise off: a worn tape's echoes of a steady tone still waver in time.
    const auto tone = sine (1000.0, 0.3f);
    std::vector<float> results[2];
    for (int run = 0; run < 2; ++run)
    {
        DelayCore core;
        core.prepare (kRate, 512);
        auto a = cleanEngine (200.0f, 0.0f);
        a.character = run == 0 ? Character::studio : Character::tape;
        a.age = 1.0f;
        a.noise = false;
        auto g = unityMix();
        g.mix = 1.0f;
        results[run] = runCore (core, a, silentEngine(), g, 96000, 512, tone).left;
    }
    // Wow and flutter spread the tone's energy away from 1 kHz.
    const double clean = toneLevel (results[0], 48000, 48000, 1000.0);
    const double worn = toneLevel (results[1], 48000, 48000, 1000.0);
    EXPECT_GT (clean, 0.25);
    EXPECT_LT (worn, 0.9 * clean * gainAt (Character::tape, 0.2, 1000.0, 0.3f));
}

// Depth +100 % (back): -9 dB, air and smear, width x 0.55, 22 ms later.
// Depth -100 % (front): +2.5 dB, presence, width x 1.15.
TEST (TarrowCharacter, DepthStagesTheEchoes)
{
    struct Case
    {
        float depth;
        double gainDb, width, arrivalMs;
    };
    const Case cases[] = { { 0.0f, 0.0, 1.0, 0.0 }, { 1.0f, -9.0, 0.55, 22.0 }, { -1.0f, 2.5, 1.15, 0.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.depth);
        auto a = cleanEngine (100.0f, 0.0f);
        a.depth = c.depth;
        auto g = unityMix();
        g.mix = 1.0f;

        // A left-only 100 Hz tone: its echo's level (mid) and image width (side / mid).
        DelayCore core;
        core.prepare (kRate, 512);
        const auto out = runCore (core, a, silentEngine(), g, 48000, 512,
                                  [] (int ch, int i)
                                  { return ch == 0 ? 0.2f * (float)std::sin (2.0 * M_PI * 100.0 * i / kRate) : 0.0f; });
        std::vector<float> mid (out.left.size()), side (out.left.size());
        for (size_t i = 0; i < mid.size(); ++i)
        {
            mid[i] = (out.left[i] + out.right[i]) * 0.5f;
            side[i] = (out.left[i] - out.right[i]) * 0.5f;
        }
        const double m = toneLevel (mid, 24000, 24000, 100.0);
        EXPECT_NEAR (db (2.0 * m / 0.2), c.gainDb, 0.1);
        EXPECT_NEAR (toneLevel (side, 24000, 24000, 100.0) / m, c.width, 0.01);

        // An impulse: where its echo peaks.
        DelayCore impulseCore;
        impulseCore.prepare (kRate, 512);
        const auto echo = runCore (impulseCore, a, silentEngine(), g, 9600, 512, impulse (0.5f, 0.5f));
        int peak = 1;
        for (int i = 1; i < 9600; ++i)
            if (std::abs (echo.left[(size_t)i]) > std::abs (echo.left[(size_t)peak]))
                peak = i;
        EXPECT_NEAR (peak, 4800 + c.arrivalMs * 48.0, 3.0);
    }
}

// Pitch sits inside the loop: each repeat is shifted again. At +12 the first
// echo of a 440 Hz tone is an octave up, in Quartz and (after its glide) Slide.
// The grains splice every 45 or 60 ms, so the octave spreads over a band.
TEST (TarrowCharacter, PitchShiftsEachRepeat)
{
    // Level of the bins (4 Hz apart for 12000 samples) within +/-60 Hz of hz.
    const auto band = [] (const std::vector<float>& x, double hz)
    {
        double power = 0.0;
        for (double f = hz - 60.0; f <= hz + 60.0; f += 4.0)
            power += std::pow (toneLevel (x, 36000, 12000, f), 2.0);
        return std::sqrt (power);
    };

    for (const int mode : { 0, 1 })
    {
        DelayCore core;
        core.prepare (kRate, 512);
        auto a = cleanEngine (300.0f, 0.0f);
        a.pitch = 12.0f;
        a.pitchMode = mode;
        auto g = unityMix();
        g.mix = 1.0f;
        const auto out = runCore (core, a, silentEngine(), g, 48000, 512, sine (440.0, 0.3f));
        const double octave = band (out.left, 880.0);
        EXPECT_GT (octave, 0.15) << mode;
        EXPECT_LT (band (out.left, 440.0), 0.1 * octave) << mode;
    }
}
