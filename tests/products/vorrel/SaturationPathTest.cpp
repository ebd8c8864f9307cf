#include "products/vorrel/dsp/SaturationEngine.h"
#include "tests/products/vorrel/ReferenceSaturator.h"
#include "tests/products/vorrel/VorrelSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using vorrel::dsp::EngineSettings;
using vorrel::dsp::SaturationEngine;
using vorrel::test::ReferenceSaturator;
using vorrel::test::sineAt;

namespace
{
constexpr int kBlock = 512;

EngineSettings engineSettings (const ReferenceSaturator::Settings& s)
{
    EngineSettings e;
    e.drive = s.drive;
    e.tone = s.tone;
    e.mix = s.mix;
    e.output = s.output;
    e.inputCal = s.inputCal;
    e.autoOn = s.autoOn;
    e.powerOn = true;
    return e;
}

// Settings given before prepare hold from the first sample: no ramps.
struct Steady : SaturationEngine
{
    Steady (double rate, int channels, const EngineSettings& s)
    {
        setSettings (s);
        prepare (rate, kBlock, channels);
    }
};

// Two different chords, one per channel, at `level`.
float chord (int channel, int i, double rate, float level)
{
    if (channel == 0)
        return level *
               (sineAt (110.0, rate, i, 0.6f) + sineAt (1730.0, rate, i, 0.3f) + sineAt (6100.0, rate, i, 0.1f));
    return level * (sineAt (83.0, rate, i, 0.5f) + sineAt (2450.0, rate, i, 0.3f) + sineAt (9300.0, rate, i, 0.2f));
}

// Runs `seconds` of the chord through a processor, block by block; returns channel 0 and 1 one after the other.
template <typename Processor>
std::vector<float> runChord (Processor& p, double rate, int channels, float level, double seconds)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (channels, kBlock);
    const int blocks = (int)(seconds * rate) / kBlock;
    for (int b = 0; b < blocks; ++b)
    {
        vorrel::test::fill (buffer, b * kBlock, [&] (int c, int i) { return chord (c, i, rate, level); });
        p.process (buffer);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < kBlock; ++i)
                out.push_back (buffer.getSample (c, i));
    }
    return out;
}
} // namespace

// The whole path against the plain one: input cal and the matcher's gain
// multiplied before the emphasis and the shaper, the added part divided by
// the same gain, de-emphasised, aligned and added to the delayed dry, then
// tilt, makeup, mix and trim.
TEST (VorrelSaturationPath, SoundsLikeThePlainSignalPath)
{
    using S = ReferenceSaturator::Settings;
    struct Case
    {
        const char* what;
        double rate;
        int channels;
        float level;
        S settings;
    };
    const Case cases[] = {
        { "full drive, loud input pulled down", 48000.0, 2, 0.6f, S{ 100.0f, 0.0f, 100.0f, 0.0f, 0.0f, true } },
        { "light drive, cal up, tone, mix, trim", 48000.0, 2, 0.2f, S{ 35.0f, 4.0f, 60.0f, -3.0f, 12.0f, true } },
        { "2x, cal down, no makeup", 96000.0, 2, 0.5f, S{ 80.0f, -2.5f, 100.0f, 2.0f, -6.0f, false } },
        { "1x, quiet input below the gate", 192000.0, 2, 0.004f, S{ 60.0f, 0.0f, 100.0f, 0.0f, 9.0f, true } },
        { "mono at 44.1 kHz", 44100.0, 1, 0.3f, S{ 90.0f, 1.0f, 85.0f, 0.0f, 3.0f, true } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Steady engine (c.rate, c.channels, engineSettings (c.settings));
        ReferenceSaturator reference (c.rate, kBlock, c.settings);
        ASSERT_EQ (engine.getDryDelay(), reference.dryDelay());

        const auto out = runChord (engine, c.rate, c.channels, c.level, 1.5);
        const auto expected = runChord (reference, c.rate, c.channels, c.level, 1.5);
        ASSERT_EQ (out.size(), expected.size());
        double worst = 0.0;
        for (size_t i = 0; i < out.size(); ++i)
            worst = std::max (worst, (double)std::abs (out[i] - expected[i]));
        EXPECT_LT (worst, 1.0e-6 * c.level * 10.0) << "largest difference";

        // The case saturates audibly: the output is not the trimmed, delayed input.
        EXPECT_GT (engine.saturationRatio, 1.0e-4f);
    }
}

// With auto on the output is the auto-off output times the makeup gain of
// the drive (table in dB at every 10 %, interpolated, gain 10^(-dB/20)).
TEST (VorrelSaturationPath, AutoMakeupScalesTheOutputByTheTablesGain)
{
    struct Case
    {
        float drive;
        double makeupDb; // the table's value at this drive
    };
    for (const auto& c : { Case{ 100.0f, -1.11 }, Case{ 65.0f, -0.185 }, Case{ 85.0f, -0.71 }, Case{ 35.0f, 0.005 } })
    {
        SCOPED_TRACE (c.drive);
        ReferenceSaturator::Settings s{ c.drive, 0.0f, 100.0f, 0.0f, 0.0f, true };
        Steady withMakeup (48000.0, 2, engineSettings (s));
        s.autoOn = false;
        Steady without (48000.0, 2, engineSettings (s));
        const auto on = runChord (withMakeup, 48000.0, 2, 0.4f, 0.2);
        const auto off = runChord (without, 48000.0, 2, 0.4f, 0.2);
        const double gain = std::pow (10.0, -c.makeupDb / 20.0);
        for (size_t i = 0; i < on.size(); ++i)
            ASSERT_NEAR (on[i], off[i] * gain, 1.0e-6) << i;
    }
}

// Input Cal drives the shaper harder without raising the dry part: below the
// matcher's gate (gain 1), +12 dB of cal on x adds what x at +12 dB adds,
// divided by the cal gain.
TEST (VorrelSaturationPath, InputCalDrivesTheShaperNotTheOutput)
{
    const double rate = 48000.0;
    const float calGain = std::pow (10.0f, 12.0f * 0.05f);
    const float level = 0.0008f; // even 12 dB up the matcher's gate stays closed
    ReferenceSaturator::Settings s{ 100.0f, 0.0f, 100.0f, 0.0f, 12.0f, false };
    Steady calibrated (rate, 2, engineSettings (s));
    s.inputCal = 0.0f;
    Steady plain (rate, 2, engineSettings (s));
    ASSERT_EQ (calibrated.getDryDelay(), plain.getDryDelay());
    const int delay = plain.getDryDelay();

    juce::AudioBuffer<float> a (2, kBlock), b (2, kBlock);
    double largestAdded = 0.0, worst = 0.0;
    for (int block = 0; block < 40; ++block)
    {
        vorrel::test::fill (a, block * kBlock, [&] (int c, int i) { return chord (c, i, rate, level); });
        vorrel::test::fill (b, block * kBlock, [&] (int c, int i) { return calGain * chord (c, i, rate, level); });
        calibrated.process (a);
        plain.process (b);
        if (block < 4)
            continue;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < kBlock; ++i)
            {
                const int n = block * kBlock + i;
                const double addedA = a.getSample (c, i) - chord (c, n - delay, rate, level);
                const double addedB = b.getSample (c, i) - calGain * chord (c, n - delay, rate, level);
                largestAdded = std::max (largestAdded, std::abs (addedB));
                worst = std::max (worst, std::abs (addedA * calGain - addedB));
            }
    }
    ASSERT_GT (plain.getLoudness().getLinearGain(), 0.999);
    ASSERT_LT (plain.getLoudness().getLinearGain(), 1.001);
    EXPECT_GT (largestAdded, 1.0e-7);
    EXPECT_LT (worst, largestAdded * 0.01);
}
