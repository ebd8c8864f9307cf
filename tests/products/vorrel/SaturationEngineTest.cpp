/*
 * Feeds known signals through setSettings and process, then checks the samples, the delay and the
 * published inputPeak and saturationRatio. Several tests prepare an engine through Prepared, drive
 * it with runSignal, and compare output sample i with the input one dry delay earlier, so that
 * latency does not count as a change. Neutral paths and the sweep over host block sizes are held
 * to identical values, while filter gains and levels get tolerances. Settings ramp in over 20 ms
 * from a start, so checks of steady behaviour look only at later samples.
 */
#include "products/vorrel/dsp/SaturationEngine.h"
#include "tests/products/vorrel/VorrelSignals.h"
#include "tests/support/HostBlocks.h"
#include "tests/support/ReferenceMatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

using vorrel::dsp::EngineSettings;
using vorrel::dsp::SaturationEngine;
using vorrel::test::sineAt;

namespace
{
// With drive 0 and mix 100 the output is still taken from the wet side, so a test can switch on
// one setting and see its effect alone. inputCal, autoOn and powerOn keep their EngineSettings
// defaults.
EngineSettings neutral()
{
    EngineSettings s;
    s.drive = 0.0f;
    s.tone = 0.0f;
    s.mix = 100.0f;
    s.output = 0.0f;
    return s;
}

// Runs `blocks` blocks of `size` samples of a signal through the engine and
// returns input and output, channel 0 (and 1) alike.
struct SignalRun
{
    std::vector<float> in, out;
};

// process works in place, so the input is copied out before it is overwritten. Passing b * size to
// fill lets the signal run on across blocks instead of starting again in each one.
SignalRun runSignal (SaturationEngine& e, const EngineSettings& s, int blocks, int size,
                     const std::function<float (int)>& signal)
{
    SignalRun r;
    juce::AudioBuffer<float> buffer (2, size);
    for (int b = 0; b < blocks; ++b)
    {
        vorrel::test::fill (buffer, b * size, [&] (int, int i) { return signal (i); });
        for (int i = 0; i < size; ++i)
            r.in.push_back (buffer.getSample (0, i));
        e.setSettings (s);
        e.process (buffer);
        for (int i = 0; i < size; ++i)
            r.out.push_back (buffer.getSample (0, i));
    }
    return r;
}

// The three amplitudes add up to 0.7, the level that the inputPeak check in the drive test
// expects.
std::function<float (int)> music (double rate)
{
    return [rate] (int i)
    { return sineAt (110.0, rate, i, 0.4f) + sineAt (1730.0, rate, i, 0.2f) + sineAt (6100.0, rate, i, 0.1f); };
}

// Deriving from the engine lets the constructor call prepare, so a test cannot forget it before
// the first process.
struct Prepared : SaturationEngine
{
    explicit Prepared (double rate, int block = 512) { prepare (rate, block, 2); }
};
} // namespace

// Rates on either side of 50000 and 100000 pin where the factor goes from 4 to 2 and from 2 to 1.
// Zero, negative and NaN rates must give the same factor and delay as 48000.
TEST (VorrelSaturationEngine, OversamplingAndDryDelayFollowTheRate)
{
    struct Case
    {
        double rate;
        int factor, dryDelay; // dryDelay -1: not fixed here
    };
    const Case cases[] = { { 44100.0, 4, -1 },
                           { 48000.0, 4, 6 },
                           { 50000.0, 4, -1 },
                           { 50001.0, 2, -1 },
                           { 88200.0, 2, -1 },
                           { 96000.0, 2, 5 },
                           { 100000.0, 2, -1 },
                           { 100001.0, 1, 1 },
                           { 176400.0, 1, 1 },
                           { 192000.0, 1, 1 },
                           { 0.0, 4, 6 },
                           { -5.0, 4, 6 },
                           { std::numeric_limits<double>::quiet_NaN(), 4, 6 } };
    for (const auto& c : cases)
    {
        SaturationEngine e;
        e.prepare (c.rate, 512, 2);
        EXPECT_EQ (e.getOversamplingFactor(), c.factor) << c.rate;
        if (c.dryDelay >= 0)
            EXPECT_EQ (e.getDryDelay(), c.dryDelay) << c.rate;
        EXPECT_GE (e.getDryDelay(), 1);
    }

    // 1x has no oversampler latency: the interpolator delays by exactly one sample.
    Prepared e (192000.0);
    EXPECT_EQ (e.getDelayCoefficients(), (std::array<double, 4>{ 0.0, 1.0, 0.0, 0.0 }));

    // A block limit of 16 or less becomes 16; channel counts are clamped.
    e.prepare (48000.0, 3, 7);
    EXPECT_EQ (e.getMaxBlock(), 16);
    EXPECT_EQ (e.getLoudness().getNumChannels(), 2);
}

// Power off must ignore the output gain along with every other setting, so its extreme values
// still expect a gain of 1. Mix 0 drops drive, tone and calibration but keeps the output gain,
// hence the 6 dB. ASSERT_EQ allows no rounding, so a path that only nearly cancels the effect
// fails.
TEST (VorrelSaturationEngine, NeutralPathsGiveTheExactlyDelayedDry)
{
    struct Case
    {
        const char* what;
        EngineSettings settings;
        float gain; // applied to the delayed dry
    };
    auto driveZero = neutral();
    auto powerOff = neutral();
    powerOff.drive = 100.0f;
    powerOff.tone = 6.0f;
    powerOff.mix = 50.0f;
    powerOff.output = 12.0f;
    powerOff.inputCal = 12.0f;
    powerOff.powerOn = false;
    auto mixZero = powerOff;
    mixZero.powerOn = true;
    mixZero.mix = 0.0f;
    mixZero.output = 6.0f;

    for (const auto& c : { Case{ "drive 0", driveZero, 1.0f }, Case{ "power off", powerOff, 1.0f },
                           Case{ "mix 0", mixZero, juce::Decibels::decibelsToGain (6.0f) } })
    {
        for (double rate : { 48000.0, 96000.0, 192000.0 })
        {
            SCOPED_TRACE (std::string (c.what) + " at " + std::to_string ((int)rate));
            Prepared e (rate);
            const auto r = runSignal (e, c.settings, 20, 512, music (rate));
            const int delay = e.getDryDelay();
            // Sample 961 at 48000 Hz. It is also larger than the dry delay, so i - delay below
            // cannot go negative.
            const int settled = (int)(0.02 * rate) + 1; // past every 20 ms ramp
            for (int i = settled; i < (int)r.out.size(); ++i)
                ASSERT_EQ (r.out[(size_t)i], c.gain * r.in[(size_t)(i - delay)]) << i;
        }
    }
}

// The expected gain is the magnitude of g + k * lp at the test frequency, with lp the response of
// a one-pole lowpass. Far below 800 Hz lp nears 1 and the gain nears 1 / g; far above, lp shrinks
// and the gain nears g. Tone 6 thus roughly doubles the highs and halves the lows.
TEST (VorrelSaturationEngine, ToneTiltsAroundEightHundredHertz)
{
    const double rate = 48000.0;
    const double a = 1.0 - std::exp (-2.0 * juce::MathConstants<double>::pi * 800.0 / rate);
    for (float tone : { -6.0f, 6.0f })
        for (double hz : { 100.0, 10000.0 })
        {
            auto s = neutral();
            s.tone = tone;
            Prepared e (rate);
            const auto r = runSignal (e, s, 40, 512, [&] (int i) { return sineAt (hz, rate, i, 0.25f); });

            const double w = 2.0 * juce::MathConstants<double>::pi * hz / rate;
            const std::complex<double> z1 = std::polar (1.0, -w);
            const std::complex<double> lp = a / (1.0 - (1.0 - a) * z1);
            const double g = std::pow (10.0, tone / 20.0), k = std::pow (10.0, -tone / 20.0) - g;
            const double expected = std::abs (g + k * lp) * 0.25;

            float peak = 0.0f;
            // The last 100 ms hold ten full periods at 100 Hz. At 10000 Hz the samples fall on 24
            // phases 15 degrees apart, so one lies within 7.5 degrees of the crest and reads at
            // least 0.991 of it, inside the 1 % tolerance.
            for (size_t i = r.out.size() - 4800; i < r.out.size(); ++i)
                peak = std::max (peak, std::abs (r.out[i]));
            EXPECT_NEAR (peak, expected, expected * 0.01) << tone << " dB at " << hz << " Hz";
            // The highs move with the tone, the lows against it.
            const float db = juce::Decibels::gainToDecibels (peak / 0.25f);
            // The two signs turn every expected direction into a positive number: at tone 6 and
            // 100 Hz, db is about -5 and becomes 5 after the factors -1 and 1.
            EXPECT_GT (db * (hz > 1000.0 ? 1.0f : -1.0f) * (tone > 0.0f ? 1.0f : -1.0f), 4.0f);
        }
}

TEST (VorrelSaturationEngine, DriveAddsHarmonicsAndReportsARatio)
{
    auto s = neutral();
    s.drive = 100.0f;
    Prepared e (48000.0);
    const auto r = runSignal (e, s, 40, 512, music (48000.0));
    EXPECT_GT (e.saturationRatio, 0.01f);
    EXPECT_NEAR (e.inputPeak, 0.7f, 0.05f);
    double difference = 0.0;
    // The 6 is the dry delay at 48000 Hz. Without it the delay alone would produce a difference,
    // and the test would pass with no saturation.
    for (size_t i = r.out.size() - 4800; i < r.out.size(); ++i)
        difference = std::max (difference, (double)std::abs (r.out[i] - r.in[i - 6]));
    EXPECT_GT (difference, 0.01);
}

// The same buffer goes through ten times, so each output is the next input and a bad value that
// survived would be fed in again. Channels 2 and 3 lie beyond the two prepared ones and must come
// back unchanged, including the NaN in channel 2.
TEST (VorrelSaturationEngine, BadSamplesBecomeSilenceAndExtraChannelsStay)
{
    SaturationEngine e;
    e.prepare (48000.0, 64, 2);
    auto s = neutral();
    s.drive = 80.0f;
    e.setSettings (s);

    juce::AudioBuffer<float> buffer (4, 64);
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 64; ++i)
            buffer.setSample (c, i, 0.1f * (float)(c + 1));
    buffer.setSample (0, 3, std::numeric_limits<float>::quiet_NaN());
    buffer.setSample (1, 5, std::numeric_limits<float>::infinity());
    buffer.setSample (1, 6, -std::numeric_limits<float>::infinity());
    buffer.setSample (2, 7, std::numeric_limits<float>::quiet_NaN());

    for (int block = 0; block < 10; ++block)
    {
        e.process (buffer);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 64; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, i))) << c << ":" << i;
        EXPECT_TRUE (std::isfinite (e.saturationRatio));
    }
    EXPECT_TRUE (std::isnan (buffer.getSample (2, 7)));
    for (int i = 0; i < 64; ++i)
    {
        // A NaN never compares equal, so sample 7 has its own isnan check above.
        if (i != 7)
            EXPECT_EQ (buffer.getSample (2, i), 0.3f);
        EXPECT_EQ (buffer.getSample (3, i), 0.4f);
    }
}

// With a dry delay of 6 samples, a NaN at sample 0 would come out at sample 6, still inside this
// block of 16. Expecting zeros throughout therefore covers the delay path as well as the sample
// itself.
TEST (VorrelSaturationEngine, ABadSampleIsZeroedInTheBufferBeforeAnythingSeesIt)
{
    Prepared e (48000.0, 16);
    e.setSettings (neutral());
    juce::AudioBuffer<float> buffer (1, 16);
    buffer.clear();
    buffer.setSample (0, 0, std::numeric_limits<float>::quiet_NaN());
    e.process (buffer);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (buffer.getSample (0, i), 0.0f);
    EXPECT_EQ (e.inputPeak, 0.0f);
}

// The first run leaves inputPeak above zero, so reading 0 afterwards proves that the empty block
// reset it rather than left the old value standing.
TEST (VorrelSaturationEngine, AnEmptyBlockPublishesNothing)
{
    Prepared e (48000.0);
    auto s = neutral();
    s.drive = 100.0f;
    runSignal (e, s, 4, 512, music (48000.0));
    ASSERT_GT (e.inputPeak, 0.0f);

    juce::AudioBuffer<float> empty (2, 0);
    EXPECT_EQ (e.process (empty), 0.0f);
    EXPECT_EQ (e.inputPeak, 0.0f);
    EXPECT_EQ (e.saturationRatio, 0.0f);
}

TEST (VorrelSaturationEngine, TheFirstBlockRampsInFromTheDelayedDry)
{
    auto s = neutral();
    s.drive = 100.0f;
    s.tone = 6.0f;
    Prepared e (48000.0, 2048);
    const auto r = runSignal (e, s, 1, 2048, music (48000.0));
    const int delay = e.getDryDelay();

    auto meanDeviation = [&] (int from, int to)
    {
        double sum = 0.0;
        for (int i = from; i < to; ++i)
            sum += std::abs (r.out[(size_t)i] - r.in[(size_t)(i - delay)]);
        return sum / (to - from);
    };
    // Every ramp starts at 0: the first samples are nearly the delayed dry.
    const double early = meanDeviation (delay, delay + 8);
    // Starts past the 960 samples that 20 ms take at 48000 Hz plus the delay, so the ramps are
    // over. A ramp that began at its target would make early similar to late and break the 2 %
    // limit below.
    const double late = meanDeviation (1100, 2048);
    EXPECT_GT (late, 0.01);
    EXPECT_LT (early, late * 0.02);
}

// Both engines are prepared for at most 256 samples. Three blocks of 1000 exceed that and thirty
// blocks of 100 fit, yet both make the same 3000 samples of input, so the outputs can be compared
// index by index.
TEST (VorrelSaturationEngine, LongHostBlocksAreProcessedInPieces)
{
    auto s = neutral();
    s.drive = 70.0f;
    Prepared whole (48000.0, 256);
    Prepared pieces (48000.0, 256);
    const auto a = runSignal (whole, s, 3, 1000, music (48000.0));
    SignalRun b;
    {
        juce::AudioBuffer<float> buffer (2, 100);
        for (int block = 0; block < 30; ++block)
        {
            vorrel::test::fill (buffer, block * 100, [] (int, int i) { return music (48000.0) (i); });
            pieces.setSettings (s);
            pieces.process (buffer);
            for (int i = 0; i < 100; ++i)
                b.out.push_back (buffer.getSample (0, i));
        }
    }
    // Chunk borders differ, so tone and record updates fall elsewhere; the sound is the same.
    for (size_t i = 0; i < a.out.size(); ++i)
        ASSERT_NEAR (a.out[i], b.out[i], 2.0e-3) << i;
}

// Settings and tone move on the engine's own grid, so the host's block size
// changes nothing: steady settings, then a change of every setting at one
// sample, on noise, in blocks of 1 to 4096 samples, give the same bits.
TEST (VorrelSaturationEngine, SameOutputWhateverTheHostBlockSize)
{
    const double rate = 44100.0;
    // 9001 is odd, so the change does not fall on a border of any even block size counted from
    // sample 0.
    const int total = 20000, changeAt = 9001;
    const auto input = talvane::test::referenceSignal (talvane::test::ReferenceSignal::noise, rate, total);
    EngineSettings before;
    before.drive = 70.0f;
    before.tone = -4.0f;
    EngineSettings after = before;
    after.drive = 35.0f;
    after.tone = 5.0f;
    after.mix = 60.0f;
    after.output = -3.0f;
    after.inputCal = 6.0f;
    after.autoOn = false;

    // Each render starts a new engine, so no state leaks from one block size to the next, and
    // prepares it with the size under test, so the engine's own limit varies too. The channel
    // pointers make buffer refer to out itself, so process writes its result straight there.
    auto render = [&] (int blockSize)
    {
        SaturationEngine e;
        e.prepare (rate, blockSize, 2);
        auto out = input;
        talvane::test::forEachHostBlock (total, blockSize, changeAt,
                                         [&] (int start, int n)
                                         {
                                             // One choice of settings holds for a whole block, so
                                             // a block must start at changeAt for the switch to
                                             // land on that sample; this is why forEachHostBlock
                                             // is given changeAt.
                                             e.setSettings (start < changeAt ? before : after);
                                             float* channels[2] = { out[0].data() + start, out[1].data() + start };
                                             juce::AudioBuffer<float> buffer (channels, 2, n);
                                             e.process (buffer);
                                         });
        return out;
    };

    const auto expected = render (1);
    for (const int blockSize : talvane::test::kHostBlockSizes)
        EXPECT_TRUE (talvane::test::sameSamples (expected, render (blockSize))) << blockSize << "-sample blocks";
}
