/*
 * Tests how the crossover network orders and limits requested frequencies, and what the six bands
 * it writes add up to. Split bundles a prepared network with one buffer per band; most tests feed
 * it an impulse, noise or a sine in whole blocks and read the bands back singly or summed. The
 * frequency tests need no audio and call the static limitFrequencies directly. Filter state lives
 * in the network and carries over between split() calls, so each test or rate builds a new Split
 * and starts from silence.
 */
#include "products/brisund/dsp/CrossoverNetwork.h"
#include "tests/products/brisund/BrisundTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using brisund::CrossoverNetwork;

namespace
{
CrossoverNetwork::Frequencies freqs (float a, float b, float c, float d, float e)
{
    return { a, b, c, d, e };
}

struct Split
{
    CrossoverNetwork network;
    std::array<juce::AudioBuffer<float>, brisund::numBands> bands;

    // The block length given here bounds every later split(): n must not exceed it, because the
    // band buffers are allocated once for two channels of that size. setSize leaves new samples
    // uninitialised, so a test that reads a channel split() does not write has to clear it first.
    Split (double rate, int block)
    {
        network.prepare ({ rate, (juce::uint32)block, 2 });
        for (auto& b : bands)
            b.setSize (2, block);
    }

    // The six bands summed, channel 0.
    std::vector<float> sum (int n) const
    {
        // Accumulates from zero and is meaningful only after split() has filled at least n samples
        // of channel 0 in every band.
        std::vector<float> out ((size_t)n, 0.0f);
        for (const auto& b : bands)
            for (int i = 0; i < n; ++i)
                out[(size_t)i] += b.getSample (0, i);
        return out;
    }
};
} // namespace

TEST (CrossoverNetwork, OrderingAndLimits)
{
    struct Case
    {
        CrossoverNetwork::Frequencies requested, expected;
    };
    // Walking up from 20 Hz, each value is kept if it is at least 20 above the previous result and
    // raised to that floor otherwise. In the first case 100 is below 120 + 20 and becomes 140,
    // while 1000 already clears 160. The floor wins over the 20 kHz limit, hence 20080 in the
    // second case. A NaN also takes the floor: 20 in the first slot, 350 + 20 = 370 in the third.
    // At 48 kHz the rate limit is 21600, so it plays no part here.
    const Case cases[] = {
        { freqs (120, 100, 1000, 3500, 10000), freqs (120, 140, 1000, 3500, 10000) },
        { freqs (20000, 20000, 20000, 20000, 20000), freqs (20000, 20020, 20040, 20060, 20080) },
        { freqs (5, 30, 30, 30, 30), freqs (20, 40, 60, 80, 100) },
        { freqs (120, 350, 1000, 3500, 25000), freqs (120, 350, 1000, 3500, 20000) },
        { freqs (19990, 100, 100, 100, 100), freqs (19990, 20010, 20030, 20050, 20070) },
        { freqs (NAN, 350, NAN, 3500, 10000), freqs (20, 350, 370, 3500, 10000) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (CrossoverNetwork::limitFrequencies (c.requested, 48000.0), c.expected) << c.requested[0];
}

// Below about 44.6 kHz the top crossovers step down from 0.45 x rate, in order.
TEST (CrossoverNetwork, StaysBelowNyquistAtLowRates)
{
    struct Case
    {
        double rate;
        CrossoverNetwork::Frequencies requested, expected;
    };
    // At 44.1 kHz the highest allowed value is 0.45 x 44100 = 19845, and each crossover below may
    // be at most 20 less than the next. At 22.05 kHz the top is 9922.5, which pulls 9990 down to
    // 9902.5 and leaves 1000 alone. Halves are exact in a float, so exact comparison works.
    const Case cases[] = {
        { 44100.0, freqs (20000, 20000, 20000, 20000, 20000), freqs (19765, 19785, 19805, 19825, 19845) },
        { 44100.0, freqs (120, 350, 1000, 3500, 19000), freqs (120, 350, 1000, 3500, 19000) },
        { 32000.0, freqs (120, 350, 1000, 3500, 20000), freqs (120, 350, 1000, 3500, 14400) },
        { 22050.0, freqs (120, 350, 1000, 9990, 10000), freqs (120, 350, 1000, 9902.5f, 9922.5f) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (CrossoverNetwork::limitFrequencies (c.requested, c.rate), c.expected) << c.rate;
}

// The six bands add up to the input through the five crossovers' allpasses.
TEST (CrossoverNetwork, BandSumEqualsTheAllpassCascade)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        const int n = 4096;
        Split split (rate, n);
        // These are far enough apart and low enough at all three rates to pass the limits
        // unchanged, so the reference cascade can use f directly.
        const auto f = freqs (90, 400, 1500, 4000, 12000);
        split.network.setFrequencies (f);

        std::array<juce::dsp::LinkwitzRileyFilter<float>, brisund::numCrossovers> cascade;
        for (int k = 0; k < brisund::numCrossovers; ++k)
        {
            cascade[(size_t)k].prepare ({ rate, (juce::uint32)n, 2 });
            cascade[(size_t)k].setType (juce::dsp::LinkwitzRileyFilterType::allpass);
            cascade[(size_t)k].setCutoffFrequency (f[(size_t)k]);
        }

        // The impulse at sample 0 excites the filters over the whole spectrum from a silent state;
        // the noise after it keeps them busy for the rest of the block.
        juce::AudioBuffer<float> input (2, n);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                input.setSample (c, i, i == 0 ? 1.0f : brisund::test::noise (c, i));

        split.network.split (input.getArrayOfReadPointers(), 2, split.bands.data(), n);
        const auto sum = split.sum (n);

        double worst = 0.0;
        for (int i = 0; i < n; ++i)
        {
            // Runs each sample through the five allpasses in series. The filters keep their state
            // from sample to sample, so the samples must be visited in order.
            float reference = input.getSample (0, i);
            for (auto& filter : cascade)
                reference = filter.processSample (0, reference);
            worst = std::max (worst, (double)std::abs (sum[(size_t)i] - reference));
        }
        // The bands and the cascade reach the same response through different arithmetic, so they
        // agree to within float rounding and not bit for bit.
        EXPECT_LT (worst, 2.0e-6) << rate;
    }
}

// Every band at unity and summed: a sine comes out at its own level.
TEST (CrossoverNetwork, SummedMagnitudeIsFlat)
{
    const double rate = 48000.0;
    const int n = 16384;
    for (double hz : { 50.0, 120.0, 700.0, 3500.0, 9000.0, 18000.0 })
    {
        Split split (rate, n);
        juce::AudioBuffer<float> input (1, n);
        for (int i = 0; i < n; ++i)
            input.setSample (0, i, (float)std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate));
        split.network.split (input.getArrayOfReadPointers(), 1, split.bands.data(), n);
        const auto sum = split.sum (n);

        // Whole cycles only, after the filters settled.
        const int window = (int)(std::floor ((n / 2) * hz / rate) * rate / hz);
        // Compares energies, which are independent of the phase shift only over whole cycles. At
        // 50 Hz, half the block holds 8.53 cycles, so the window is 8 cycles of 960 samples, 7680
        // in all. It lies in the second half of the block, leaving at least 8192 samples for
        // settling.
        double in = 0.0, out = 0.0;
        for (int i = n - window; i < n; ++i)
        {
            in += (double)input.getSample (0, i) * input.getSample (0, i);
            out += (double)sum[(size_t)i] * sum[(size_t)i];
        }
        EXPECT_NEAR (10.0 * std::log10 (out / in), 0.0, 0.01) << hz;
    }
}

TEST (CrossoverNetwork, StaysFiniteAtLowRatesWithTopCrossovers)
{
    for (double rate : { 22050.0, 32000.0 })
    {
        const int n = 2048;
        Split split (rate, n);
        // All five requests lie above Nyquist at both rates, 11025 and 16000 Hz, so without the
        // limit every filter would be set out of range.
        split.network.setFrequencies (freqs (20000, 20000, 20000, 20000, 20000));
        for (auto f : split.network.getFrequencies())
            EXPECT_LT (f, rate * 0.5) << rate;

        juce::AudioBuffer<float> input (2, n);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                input.setSample (c, i, brisund::test::noise (c, i) * 2.0f);

        // The same block runs 20 times without a reset, 40960 samples or more than a second at
        // either rate, so a slowly growing filter state has time to show.
        for (int pass = 0; pass < 20; ++pass)
        {
            split.network.split (input.getArrayOfReadPointers(), 2, split.bands.data(), n);
            for (const auto& b : split.bands)
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < n; ++i)
                        ASSERT_TRUE (std::isfinite (b.getSample (c, i)) && std::abs (b.getSample (c, i)) < 100.0f)
                            << rate;
        }
    }
}

// A mono input splits channel 1 only; the second channel of each band stays as it was.
TEST (CrossoverNetwork, MonoSplitsOneChannel)
{
    Split split (48000.0, 64);
    for (auto& b : split.bands)
        b.clear();
    // A marker value in the channel that a mono split must not touch; the exact comparison below
    // would catch any write to that sample.
    for (auto& b : split.bands)
        b.setSample (1, 10, 7.0f);

    juce::AudioBuffer<float> input (1, 64);
    for (int i = 0; i < 64; ++i)
        input.setSample (0, i, brisund::test::noise (0, i));
    split.network.split (input.getArrayOfReadPointers(), 1, split.bands.data(), 64);

    for (const auto& b : split.bands)
        EXPECT_EQ (b.getSample (1, 10), 7.0f);
    // Shows that the split ran at all, since a call that did nothing would also keep the markers.
    EXPECT_NE (split.bands[0].getSample (0, 10), 0.0f);
}
