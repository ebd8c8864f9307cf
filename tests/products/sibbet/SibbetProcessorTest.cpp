/*
 * Runs the whole processor through host-style blocks and checks what comes out and what it
 * reports. Most tests follow one pattern: set parameters, prepare, play synthetic esses through
 * the run helper, then compare the result with the input or with a second run. The order matters
 * where the path is concerned, since a mode set before the prepare is in force from the first
 * block. On the Precise path the output lags the input by 191 samples at 48 kHz, so comparisons
 * with the input shift it first, while the Live path needs no shift. Several tests first make sure
 * that something was cut or heard, so that two equal results cannot both be silence or untouched
 * sound.
 */
#include "tests/products/sibbet/SibbetTestHelpers.h"

#include <gtest/gtest.h>

using namespace sibbet::test;

namespace
{
// Switches to the absolute threshold and puts it at the bottom of its range, so the test esses are
// cut firmly.
void reduceHard (SibbetAudioProcessor& p)
{
    setValue (p, "thresholdMode", 1.0f);
    setValue (p, "absThreshold", -60.0f);
}

// Shifts x later by the given number of samples and keeps its length: zeros come in at the front
// and the last samples fall off. The shift must lie between 0 and the length of x.
std::vector<float> delayed (const std::vector<float>& x, int samples)
{
    std::vector<float> out (x.size(), 0.0f);
    std::copy (x.begin(), x.end() - samples, out.begin() + samples);
    return out;
}

// Gives 0 for an empty range. A NaN is passed over, because worst < NaN is false and std::max then
// keeps worst, so finiteness has to be checked separately.
float maxAbs (const std::vector<float>& x, size_t from = 0)
{
    float worst = 0.0f;
    for (size_t i = from; i < x.size(); ++i)
        worst = std::max (worst, std::abs (x[i]));
    return worst;
}
} // namespace

TEST (SibbetProcessor, MonoInDuplicatesToStereoOut)
{
    SibbetAudioProcessor p;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (p.setBusesLayout (layout));
    p.prepareToPlay (48000.0, 512);
    reduceHard (p);

    const auto input = Signals::esses (24000, Signals::every (4800, 2400, 4));
    // The second channel carries a constant 0.3 that is no part of the mono input. The outputs can
    // only be equal if it is overwritten.
    const auto out = run (p, { input, std::vector<float> (input.size(), 0.3f) }, 512);
    EXPECT_EQ (out[0], out[1]);
    EXPECT_GT (maxAbs (out[0]), 0.1f);

    // Turns the same layout round to stereo in and mono out, which must be refused.
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout));
}

// Plays the input twice through one processor, first processed and then bypassed, and compares the
// levels over the second half of each run, once the gains have settled.
TEST (SibbetProcessor, BypassPlaysTheAlignedDryAtTheProcessedLevel)
{
    for (int latencyMode : { 0, 1 })
    {
        SibbetAudioProcessor p;
        setValue (p, "latencyMode", (float)latencyMode);
        p.prepareToPlay (48000.0, 480);
        reduceHard (p);
        setValue (p, "range", 2.0f); // a cut the level match can follow (0.7 .. 1.4)
        setValue (p, "style", 0.0f); // the shelf takes the whole hiss down

        const int n = 48000 * 2;
        const auto input = Signals::esses (n, Signals::every (4800, 3600, 19), 0.6f, 0.02f);
        const auto processed = run (p, { input, input }, 480);
        const double wetLevel = rms (processed[0], n / 2, n);
        const double dryLevel = rms (input, n / 2, n);
        // Without a real cut, a bypass that did no level matching at all would pass as well.
        ASSERT_LT (wetLevel, dryLevel * 0.95) << "the test signal must be de-essed";

        setValue (p, "bypass", 1.0f);
        const auto bypassed = run (p, { input, input }, 480);
        const double bypassLevel = rms (bypassed[0], n / 2, n);
        const double db = 20.0 * std::log10 (bypassLevel / wetLevel);
        // The limits are 0.7 and 1.4 in decibels, about -3.1 and 2.9. A cut of 2 dB is a gain of
        // about 0.79, which lies inside them.
        EXPECT_GE (db, -3.1) << latencyMode;
        EXPECT_LE (db, 2.9) << latencyMode;
        EXPECT_NEAR (db, 0.0, 0.5) << latencyMode;

        // The dry signal, aligned with the processed one, at a slowly moving gain.
        const int latency = latencyMode == 0 ? 191 : 0;
        const auto aligned = delayed (input, latency);
        // Takes the gain from the loudest sample of the last block, where dividing by the input is
        // most accurate and cannot meet a zero.
        size_t loudest = (size_t)n - 480;
        for (size_t i = loudest; i < (size_t)n; ++i)
            if (std::abs (aligned[i]) > std::abs (aligned[loudest]))
                loudest = i;
        const double gain = bypassed[0][loudest] / aligned[loudest];
        EXPECT_NEAR (gain, bypassLevel / dryLevel, 0.05);
        // One gain must fit the whole last block. The 3 percent allows for its slow movement, and
        // the small constant covers samples near zero.
        for (size_t i = (size_t)n - 480; i < (size_t)n; ++i)
            ASSERT_NEAR (bypassed[0][i], gain * aligned[i], 0.03 * std::abs (aligned[i]) + 1.0e-4) << i;
    }
}

TEST (SibbetProcessor, ListenModes)
{
    const int n = 24000;
    const auto input = Signals::esses (n, Signals::every (4800, 2400, 4));

    // Removed is silent while nothing is cut, on every path.
    for (int latencyMode : { 0, 1 })
        for (int style : { 0, 1, 2 })
        {
            SibbetAudioProcessor p;
            setValue (p, "latencyMode", (float)latencyMode);
            setValue (p, "style", (float)style);
            setValue (p, "amount", 0.0f);
            setValue (p, "listen", 3.0f);
            p.prepareToPlay (48000.0, 512);
            const auto out = run (p, { input, input }, 512);
            EXPECT_LT (maxAbs (out[0]), 1.0e-5f) << latencyMode << " " << style;
        }

    // Band and Voice ignore output gain and bypass.
    for (int listen : { 1, 2 })
    {
        std::vector<std::vector<float>> results;
        // Three settings that would differ widely in level if output gain or bypass had any
        // effect. The outputs must be identical sample for sample.
        for (const auto& [output, bypass] : { std::pair{ 0.0f, 0.0f }, { -12.0f, 1.0f }, { 12.0f, 0.0f } })
        {
            SibbetAudioProcessor p;
            p.prepareToPlay (48000.0, 512);
            setValue (p, "listen", (float)listen);
            setValue (p, "output", output);
            setValue (p, "bypass", bypass);
            results.push_back (run (p, { input, input }, 512)[0]);
        }
        // Equal results mean something only if there is sound in them.
        EXPECT_GT (maxAbs (results[0]), 0.01f);
        EXPECT_EQ (results[0], results[1]) << listen;
        EXPECT_EQ (results[0], results[2]) << listen;
    }

    // Removed while de-essing: what was taken away, in the band.
    SibbetAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    reduceHard (p);
    setValue (p, "listen", 3.0f);
    const auto removed = run (p, { input, input }, 512);
    EXPECT_GT (maxAbs (removed[0]), 0.01f);
    // The first 0.1 s must stay silent although the run as a whole removes something, so the
    // undisturbed input does not leak into the removed signal.
    EXPECT_LT (maxAbs (std::vector<float> (removed[0].begin(), removed[0].begin() + 4800)), 1.0e-5f);
}

TEST (SibbetProcessor, LatencyFollowsTheModeEvenWhileStopped)
{
    SibbetAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (p.getLatencySamples(), 191);

    setValue (p, "latencyMode", 1.0f);
    // Delivers pending messages for 50 ms. No audio block runs in between, so the new latency
    // cannot depend on processing.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (p.getLatencySamples(), 0);

    setValue (p, "latencyMode", 0.0f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (p.getLatencySamples(), 191);

    // A prepare in Live mode reports 0 at once.
    SibbetAudioProcessor live;
    // Here the mode is set before the prepare and no messages are delivered, so the prepare itself
    // must report the right latency.
    setValue (live, "latencyMode", 1.0f);
    live.prepareToPlay (96000.0, 64);
    EXPECT_EQ (live.getLatencySamples(), 0);
}

// Host blocks longer than the scratch are processed in pieces. Short blocks
// here end on the same 48-sample chunk boundaries, so the outputs agree.
TEST (SibbetProcessor, ABlockLongerThanTheScratchEqualsShortBlocks)
{
    const int n = 70000; // one piece of 65536, then 4464
    const auto input = Signals::esses (n, Signals::every (9600, 3000, 7));

    SibbetAudioProcessor whole;
    whole.prepareToPlay (48000.0, 512);
    reduceHard (whole);
    setValue (whole, "style", 0.0f);
    // The block is far longer than the 512 samples announced in the prepare, and must still be
    // handled in full.
    const auto expected = run (whole, { input, input }, n);

    SibbetAudioProcessor pieces;
    pieces.prepareToPlay (48000.0, 512);
    reduceHard (pieces);
    setValue (pieces, "style", 0.0f);
    std::vector<std::vector<float>> out (2);
    int start = 0;
    // Thirteen blocks of 5040 = 105 x 48 make 65520, and 16 more reach 65536, where the long run
    // starts its second piece. Without that short block the 48-sample chunks of the last 4464
    // samples would fall elsewhere than in the long run.
    for (int size : { 5040, 5040, 5040, 5040, 5040, 5040, 5040, 5040, 5040, 5040, 5040, 5040, 5040, 16, 4464 })
    {
        const auto part = run (pieces,
                               { { input.begin() + start, input.begin() + start + size },
                                 { input.begin() + start, input.begin() + start + size } },
                               size);
        for (int c = 0; c < 2; ++c)
            out[(size_t)c].insert (out[(size_t)c].end(), part[(size_t)c].begin(), part[(size_t)c].end());
        start += size;
    }
    ASSERT_EQ (start, n);
    // Confirms a cut of at least 10 percent in level, so the two runs agree on processed sound.
    EXPECT_LT (rms (expected[0], 0, (size_t)n), rms (delayed (input, 191), 0, (size_t)n) * 0.9);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR (out[(size_t)c][(size_t)i], expected[(size_t)c][(size_t)i], 1.0e-6f) << c << " " << i;
}

TEST (SibbetProcessor, NonFiniteInputGivesFiniteOutput)
{
    for (int latencyMode : { 0, 1 })
    {
        SibbetAudioProcessor p;
        setValue (p, "latencyMode", (float)latencyMode);
        p.prepareToPlay (44100.0, 256);
        reduceHard (p);
        auto input = Signals::esses (22050, Signals::every (4410, 2000, 4));
        // 97 leaves a remainder of 1 when divided by 3, so the bad samples take turns: index 0 is
        // NaN, 97 is infinity, 194 is minus infinity.
        for (size_t i = 0; i < input.size(); i += 97)
            input[i] = (i % 3 == 0) ? NAN : (i % 3 == 1 ? INFINITY : -INFINITY);
        const auto out = run (p, { input, input }, 256);
        for (const auto& channel : out)
            for (float v : channel)
                ASSERT_TRUE (std::isfinite (v));
        EXPECT_TRUE (std::isfinite (p.commandedDepthDb.load()));
        // Rules out an output that is finite only because it was muted.
        EXPECT_GT (maxAbs (out[0]), 0.05f);
    }
}

TEST (SibbetProcessor, PublishesLiveValuesAndScopes)
{
    SibbetAudioProcessor p;
    p.prepareToPlay (48000.0, 480);
    reduceHard (p);
    // The ess fills the second half of the input, so it is still sounding when the last block
    // publishes its values.
    const auto input = Signals::esses (9600, { { 4800, 4800 } });
    run (p, { input, input }, 480);

    // 9600 samples at 48 kHz are 0.2 s.
    EXPECT_NEAR (p.audioClockSeconds.load(), 0.2, 1.0e-9);
    EXPECT_EQ (p.uiSampleRate.load(), 48000.0);
    EXPECT_GT (p.commandedDepthDb.load(), 1.0f);
    EXPECT_GT (p.essScore.load(), 0.5f);
    EXPECT_EQ (p.rideDb.load(), -60.0f);
    EXPECT_EQ (p.dryScope.available(), 9600);
    EXPECT_EQ (p.wetScope.available(), 9600);

    std::vector<float> dry (9600);
    p.dryScope.pop (dry.data(), 9600);
    // Scope sample 5001 is input sample 4810. The values must match exactly, since the dry signal
    // is only delayed.
    EXPECT_EQ (dry[191 + 4800 + 10], input[4800 + 10]); // the dry scope is delay-aligned
    EXPECT_EQ (p.getTailLengthSeconds(), 0.05);
}
