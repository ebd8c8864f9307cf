/*
 * Pushes generated signals through CompressorEngine offline and compares samples and meters with
 * values worked out by hand or with a second run. run() prepares a new engine for each call, so no
 * detector or filter state leaks from one run into the next and two runs may be compared for exact
 * equality. Curves, times, colour and makeup are also checked by calling their functions without
 * an engine. Signals are functions of channel and absolute sample index, which keeps them
 * continuous across block borders.
 */
#include "products/gendle/dsp/CompressorEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
// At this rate 480 samples are 10 ms, 4800 are 100 ms and 9600 are 200 ms.
constexpr double kRate = 48000.0;

using Settings = CompressorEngine::Settings;
using Signal = std::function<float (int channel, int index)>;

// The sign is dropped, so a negative sample reads as its level. Zero gives minus infinity.
float db (float gain)
{
    return 20.0f * std::log10 (std::abs (gain));
}

// Holds the blocks joined to full length and the reduction meter as the last block left it, where
// positive numbers mean reduction.
struct Run
{
    juce::AudioBuffer<float> out;
    float gainReductionDb = 0.0f;
};

// Runs `numSamples` through a freshly prepared engine in blocks; the
// sidechain (when given) has `scChannels` channels filled by `sc`.
Run run (const Settings& s, const Signal& in, int numSamples, int channels = 2, int block = 512,
         const Signal* sc = nullptr, int scChannels = 2)
{
    CompressorEngine engine;
    engine.prepare (kRate, block);
    Run result;
    result.out.setSize (channels, numSamples);
    juce::AudioBuffer<float> buffer (channels, block), side (scChannels, block);
    for (int start = 0; start < numSamples; start += block)
    {
        // The last block may be short: 4800 samples in blocks of 512 make nine full ones and one
        // of 192.
        const int m = std::min (block, numSamples - start);
        // Shrinks without giving up the allocation. The old contents need not survive, as each
        // sample is written again below.
        buffer.setSize (channels, m, false, false, true);
        side.setSize (scChannels, m, false, false, true);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < m; ++i)
                buffer.setSample (c, i, in (c, start + i));
        if (sc != nullptr)
            for (int c = 0; c < scChannels; ++c)
                for (int i = 0; i < m; ++i)
                    side.setSample (c, i, (*sc) (c, start + i));
        // The engine works in place, so `buffer` holds the output from here on. With no sidechain
        // a null pointer is passed, while a sidechain of zero channels still arrives as a real
        // buffer.
        engine.process (buffer, sc != nullptr ? &side : nullptr, s);
        for (int c = 0; c < channels; ++c)
            result.out.copyFrom (c, start, buffer, c, 0, m);
    }
    result.gainReductionDb = engine.meters.gainReductionDb.load();
    return result;
}

// A constant level gives the detectors no ripple, so the gain can settle on one exact value.
Signal constant (float value)
{
    return [value] (int, int) { return value; };
}

Signal sine (float amplitude, double hz)
{
    // Captured by value, because the returned function is used after the arguments are gone.
    return [=] (int, int i)
    { return amplitude * (float)std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / kRate); };
}

// The knee is 0 so the expected reduction is a plain product: overshoot times 1 - 1/4.
Settings cleanSettings()
{
    Settings s;
    s.mode = modeClean;
    s.ratio = 4.0f;
    s.knee = 0.0f;
    s.threshold = -20.0f;
    return s;
}

// Compares the channels both buffers have, up to the length of `a`; `b` must be at least as long.
float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from = 0)
{
    float worst = 0.0f;
    for (int c = 0; c < std::min (a.getNumChannels(), b.getNumChannels()); ++c)
        for (int i = from; i < a.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (a.getSample (c, i) - b.getSample (c, i)));
    return worst;
}
} // namespace

TEST (CompressorEngine, CleanCurveSettlesAtTheStaticGain)
{
    // -10 dBFS is 10 dB over a -20 dB threshold: 4:1 leaves 2.5 dB, so 7.5 dB of reduction.
    const auto r = run (cleanSettings(), constant (0.3162f), 9600);
    // -10 dBFS in, less 7.5 dB, is -17.5 dBFS; the output and the meter have to agree on it.
    EXPECT_NEAR (db (r.out.getSample (0, 9599)), -17.5f, 0.05f);
    EXPECT_NEAR (db (r.out.getSample (1, 9599)), -17.5f, 0.05f);
    EXPECT_NEAR (r.gainReductionDb, 7.5f, 0.05f);
    // Settled within a few milliseconds.
    EXPECT_NEAR (db (r.out.getSample (0, 480)), -17.5f, 0.2f);
}

TEST (CompressorEngine, SoftKneeGainComputer)
{
    struct Case
    {
        float overshoot, ratio, knee, expected;
    };
    // Inside the knee the gain is (1/ratio - 1) * (overshoot + knee/2)^2 / (2 * knee): at
    // overshoot 0 that is -0.75 * 9 / 12 = -0.5625. At -3 the knee begins with 0, and at +3 it
    // meets the straight line, -0.75 * 3 = -2.25. A ratio of 1 counts as 1.0001, which leaves
    // about -0.001 dB.
    const Case cases[] = {
        { 0.0f, 4.0f, 6.0f, -0.5625f },
        { -3.0f, 4.0f, 6.0f, 0.0f },
        { 3.0f, 4.0f, 6.0f, -2.25f },
        { 10.0f, 4.0f, 0.0f, -7.5f },
        { -1.0f, 4.0f, 0.0f, 0.0f },
        { 20.0f, 16.0f, 10.0f, -18.75f },
        { 10.0f, 1.0f, 0.0f, -10.0f * (1.0f - 1.0f / 1.0001f) },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (softKneeGainDb (c.overshoot, c.ratio, c.knee), c.expected, 1.0e-5f)
            << c.overshoot << " " << c.ratio << " " << c.knee;
}

TEST (CompressorEngine, RatioOneBarelyReducesAndStaysFinite)
{
    auto s = cleanSettings();
    s.ratio = 1.0f;
    // 0.5 is about -6 dBFS and so 54 dB over. With a ratio of 1.0001 that makes about 0.0054 dB,
    // under the limit of 0.01.
    s.threshold = -60.0f;
    const auto r = run (s, constant (0.5f), 4800);
    EXPECT_LT (r.gainReductionDb, 0.01f);
    EXPECT_TRUE (std::isfinite (r.out.getSample (0, 4799)));
    EXPECT_NEAR (r.out.getSample (0, 4799), 0.5f, 0.001f);
}

TEST (CompressorEngine, FetAllScalesTimesAndUsesItsCurveAndDrive)
{
    // The factors 0.7 and 0.6 must hold at both ends of the control and in between.
    for (const float a : { 0.0f, 0.35f, 1.0f })
    {
        EXPECT_NEAR (attackSeconds (modeFet, a, fetRatioAll), 0.7f * attackSeconds (modeFet, a, fetRatio4), 1.0e-9f);
        EXPECT_NEAR (releaseSeconds (modeFet, a, fetRatioAll), 0.6f * releaseSeconds (modeFet, a, fetRatio4), 1.0e-7f);
    }
    EXPECT_NEAR (attackSeconds (modeFet, 0.0f, 0), 0.00002f, 1.0e-9f);
    EXPECT_NEAR (attackSeconds (modeFet, 1.0f, 0), 0.0008f, 1.0e-8f);
    EXPECT_NEAR (releaseSeconds (modeFet, 1.0f, 0), 1.1f, 1.0e-5f);

    // 16:1 with a 10 dB knee above the fixed -20 dB threshold.
    const gendle::dsp::StaticCurve all{ modeFet, fetRatioAll };
    // 0 dB is 20 dB over the threshold, past the knee, so the reduction is 20 * 15/16 = 18.75 dB.
    // At -20 dB the level sits in the middle of the knee and already gets about -1.17 dB.
    EXPECT_NEAR (all.gainDb (0.0f), -18.75f, 1.0e-4f);
    EXPECT_NEAR (all.gainDb (-20.0f), softKneeGainDb (0.0f, 16.0f, 10.0f), 1.0e-6f);

    // 2.5 times the drive: at no reduction and 0 dB input, V = 0.625 instead of 0.25.
    const float y = 0.5f;
    // k is half of V. Dividing the tanh by k again keeps the gain for small signals at 1, so more
    // drive adds distortion rather than level; the squared term makes the curve uneven about zero.
    const float k = 0.5f * 0.625f;
    EXPECT_NEAR (gendle::dsp::colour (y, modeFet, true, 0.0f, 0.0f), std::tanh (k * (y + 0.08f * 0.625f * y * y)) / k,
                 1.0e-6f);
}

TEST (CompressorEngine, OptoIgnoresTheOtherModesControls)
{
    Settings base;
    base.mode = modeOpto;
    const auto reference = run (base, sine (0.5f, 220.0), 9600);
    auto moved = base;
    moved.threshold = -50.0f;
    moved.ratio = 20.0f;
    moved.knee = 0.0f;
    moved.attack = 100.0f;
    moved.release = 0.0f;
    // A difference of exactly 0 means that not one sample moved, though five controls did.
    EXPECT_EQ (maxDifference (reference.out, run (moved, sine (0.5f, 220.0), 9600).out), 0.0f);
}

TEST (CompressorEngine, OptoPeakReductionAddsUpToThirtyDbToTheDetector)
{
    // Detecting from a sidechain: 100 on a -20 dBFS key acts as 0 on a +10 dBFS key.
    Settings s;
    s.mode = modeOpto;
    s.extSc = true;
    s.peakReduction = 100.0f;
    // 0.1 is -20 dBFS, and 30 dB more makes +10 dBFS, which is 3.1623.
    const Signal quiet = constant (0.1f), loud = constant (3.16227766f);
    const auto a = run (s, sine (0.3f, 220.0), 9600, 2, 512, &quiet);
    s.peakReduction = 0.0f;
    const auto b = run (s, sine (0.3f, 220.0), 9600, 2, 512, &loud);
    // Shows that the detector is really working; two runs without reduction would match for the
    // wrong reason.
    EXPECT_GT (a.gainReductionDb, 1.0f);
    EXPECT_LT (maxDifference (a.out, b.out), 2.0e-4f);
}

TEST (CompressorEngine, SidechainFilterSwitchesOnAbove21Hz)
{
    Settings s = cleanSettings();
    s.extSc = true;
    // Listening puts the filtered key on the output. The key is DC, which a high-pass takes away,
    // so the output tells directly whether the filter is on.
    s.scListen = true;
    const Signal key = constant (0.5f);
    for (const float hz : { 20.0f, 21.0f })
    {
        s.scHpf = hz;
        const auto r = run (s, constant (0.1f), 4800, 2, 512, &key);
        EXPECT_NEAR (r.out.getSample (0, 4799), 0.5f, 1.0e-6f) << hz; // unfiltered DC
    }
    s.scHpf = 22.0f;
    // A full second lets the filter's start-up transient die away before the last sample is read.
    EXPECT_LT (std::abs (run (s, constant (0.1f), 48000, 2, 512, &key).out.getSample (0, 47999)), 0.01f);

    // 500 Hz is the top: anything above filters the same.
    const Signal noise = [] (int c, int i) { return (float)std::sin (i * 0.37 + c) * 0.5f; };
    // The key moves 0.37 radians per sample, a sine of about 2.8 kHz, so it passes the filter and
    // a changed corner frequency would show in the samples.
    s.scHpf = 500.0f;
    const auto at500 = run (s, constant (0.1f), 4800, 2, 512, &noise);
    s.scHpf = 800.0f;
    EXPECT_EQ (maxDifference (at500.out, run (s, constant (0.1f), 4800, 2, 512, &noise).out), 0.0f);
}

TEST (CompressorEngine, SidechainFallbacksAndMonoKey)
{
    Settings s = cleanSettings();
    const auto internal = run (s, sine (0.5f, 330.0), 4800);
    s.extSc = true;
    EXPECT_EQ (maxDifference (internal.out, run (s, sine (0.5f, 330.0), 4800).out), 0.0f); // no sidechain
    const Signal key = constant (0.9f);
    // Zero channels count as no sidechain, so detection falls back to the input although a buffer
    // was passed.
    EXPECT_EQ (maxDifference (internal.out, run (s, sine (0.5f, 330.0), 4800, 2, 512, &key, 0).out), 0.0f);

    // A mono key drives both channels.
    s.scListen = true;
    // A ramp that changes by 0.001 at each sample, far more than the tolerance, so a delay of a
    // single sample would show up.
    const Signal mono = [] (int, int i) { return 0.001f * (float)(i % 100); };
    const auto r = run (s, constant (0.2f), 1000, 2, 512, &mono, 1);
    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_NEAR (r.out.getSample (0, i), mono (0, i), 1.0e-6f);
        ASSERT_NEAR (r.out.getSample (1, i), mono (0, i), 1.0e-6f);
    }
}

TEST (CompressorEngine, ListenSourcePerMode)
{
    for (const int mode : { (int)modeFet, (int)modeOpto, (int)modeTube, (int)modeClean })
    {
        Settings s;
        s.mode = mode;
        s.input = 6.0f; // detectors see the input after input gain
        const auto in = sine (0.4f, 440.0);
        // The reference for the feedback modes. It can predict the listen run because listening
        // changes what is heard, not what the detectors are fed.
        const auto normal = run (s, in, 4800);
        s.scListen = true;
        const auto listen = run (s, in, 4800);
        for (int i = 2000; i < 2100; ++i)
        {
            // CLEAN feeds forward from the input after gain; the others hear their own last output.
            const float expected =
                mode == modeClean ? in (0, i) * juce::Decibels::decibelsToGain (6.0f) : normal.out.getSample (0, i - 1);
            ASSERT_NEAR (listen.out.getSample (0, i), expected, 1.0e-6f) << mode << " " << i;
        }
    }
}

TEST (CompressorEngine, MixZeroAndBypassGiveTheDryInputExactly)
{
    const auto in = sine (0.8f, 200.0);
    Settings s = cleanSettings();
    // Gains far from 0 dB, so a dry path that ran through either of them could not match the
    // input.
    s.input = 12.0f;
    s.output = -6.0f;
    s.mix = 0.0f;
    const auto mixed = run (s, in, 4800);
    // The first 20 ms are left open; after that equality is exact, which also rules out any delay.
    for (int i = 960; i < 4800; ++i)
        ASSERT_EQ (mixed.out.getSample (0, i), in (0, i)) << i;

    // Fully wet again, so the dry output can come from the bypass alone.
    s.mix = 100.0f;
    s.bypass = true;
    const auto bypassed = run (s, in, 4800);
    for (int i = 480; i < 4800; ++i)
        ASSERT_EQ (bypassed.out.getSample (1, i), in (1, i)) << i;
    EXPECT_GT (bypassed.gainReductionDb, 1.0f); // detectors keep running
}

TEST (CompressorEngine, AutoGainMakeup)
{
    struct Case
    {
        int mode;
        float threshold, ratio;
        bool legacy;
        float expected;
    };
    // The legacy value is half of 30 * (1 - 1/20) = 28.5, so 14.25. 13.5 is half of 30 * (1 -
    // 1/10): 20:1 gives no more than 10:1 does. At -60 dB the same sum would reach 27, but makeup
    // stops at 24. FET and OPTO get none.
    const Case cases[] = {
        { modeTube, -30.0f, 20.0f, false, 13.5f },  { modeTube, -30.0f, 20.0f, true, 14.25f },
        { modeClean, -60.0f, 20.0f, false, 24.0f }, { modeFet, -30.0f, 20.0f, false, 0.0f },
        { modeOpto, -30.0f, 20.0f, false, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (gendle::dsp::autoMakeupDb (c.mode, true, c.threshold, c.ratio, c.legacy), c.expected, 1.0e-4f);
    EXPECT_EQ (gendle::dsp::autoMakeupDb (modeTube, false, -30.0f, 20.0f, false), 0.0f);

    // Reaches the output: quiet signal below threshold comes out 13.5 dB up.
    Settings s;
    s.mode = modeClean;
    s.threshold = -30.0f;
    s.ratio = 10.0f;
    s.autoGain = true;
    // 0.001 is -60 dBFS, 30 dB under the threshold, so no reduction mixes into the measured
    // makeup.
    const auto r = run (s, constant (0.001f), 4800);
    EXPECT_NEAR (db (r.out.getSample (0, 4799)) - db (0.001f), 13.5f, 0.01f);
}

TEST (CompressorEngine, OversizedBlockIsChunkedAndMeteredWhole)
{
    CompressorEngine engine;
    // 1000 samples against a prepared size of 64 make 15 full chunks and one of 40.
    engine.prepare (kRate, 64);
    Settings s = cleanSettings();
    s.bypass = true; // output = input, to check the output meters too
    juce::AudioBuffer<float> buffer (2, 1000);
    buffer.clear();
    for (int c = 0; c < 2; ++c)
        for (int i = 500; i < 1000; ++i)
            buffer.setSample (c, i, 0.5f);
    engine.process (buffer, nullptr, s);
    EXPECT_NEAR (engine.meters.inputPeakDb.load(), db (0.5f), 1.0e-4f);
    // Half the block is silent and half is 0.5, so the mean square is 0.25 / 2 = 0.125. A meter
    // that saw only the last chunk would read 0.5 instead.
    EXPECT_NEAR (engine.meters.inputRmsDb.load(), db (std::sqrt (0.125f)), 1.0e-3f);
    EXPECT_NEAR (engine.meters.outputPeakDb.load(), db (0.5f), 1.0e-4f);
    EXPECT_NEAR (engine.meters.outputRmsDb.load(), db (std::sqrt (0.125f)), 1.0e-3f);
    EXPECT_EQ (buffer.getSample (0, 999), 0.5f);

    // An empty block resets the meters to their floor of -100 dB and the reduction to 0, rather
    // than leaving the last readings up.
    juce::AudioBuffer<float> empty (2, 0);
    engine.process (empty, nullptr, s);
    EXPECT_EQ (engine.meters.inputPeakDb.load(), -100.0f);
    EXPECT_EQ (engine.meters.outputRmsDb.load(), -100.0f);
    EXPECT_EQ (engine.meters.gainReductionDb.load(), 0.0f);
}

TEST (CompressorEngine, NonFiniteInputBecomesSilenceAndNothingEscapes)
{
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };
    for (const int mode : { (int)modeFet, (int)modeOpto, (int)modeTube, (int)modeClean })
    {
        Settings s;
        s.mode = mode;
        // Each seventh sample is bad, starting with the first. The index walks through NaN and
        // both infinities and is shifted by the channel, so left and right get different kinds at
        // the same time.
        const Signal in = [&bad] (int c, int i) { return i % 7 == 0 ? bad[(i / 7 + c) % 3] : 0.5f; };
        const auto r = run (s, in, 4800);
        // All samples are checked, since one NaN kept in a detector or feedback path would spoil
        // what comes after it.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 4800; ++i)
                ASSERT_TRUE (std::isfinite (r.out.getSample (c, i))) << mode;
        EXPECT_TRUE (std::isfinite (r.gainReductionDb));
    }
}

TEST (CompressorEngine, MonoUsesTheLinkedPathWithIdenticalInput)
{
    Settings s;
    s.mode = modeTube;
    s.threshold = -30.0f;
    const auto linked = run (s, sine (0.5f, 150.0), 4800, 1);
    // With one channel there is nothing to link, so the amount must not change a single sample.
    s.link = 0.0f;
    EXPECT_EQ (maxDifference (linked.out, run (s, sine (0.5f, 150.0), 4800, 1).out), 0.0f);
    // Confirms that the compressor was at work in the runs compared.
    EXPECT_GT (linked.gainReductionDb, 1.0f);
}
