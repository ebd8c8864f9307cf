#include "tests/products/brisund/BrisundTestHelpers.h"

#include <gtest/gtest.h>

using namespace brisund::test;

namespace
{
struct LatencySettings
{
    float lookaheadMs;
    bool audible;
    int oversampling; // 0 off, 1 2x, 2 4x
    bool lowLatency;
};

void apply (MultibandCompressAudioProcessor& p, const LatencySettings& s)
{
    setValue (p, "lookaheadMs", s.lookaheadMs);
    setValue (p, "brisundInMode", s.audible ? 1.0f : 0.0f);
    setValue (p, "brisundOs", (float)s.oversampling);
    setValue (p, "lowLatency", s.lowLatency ? 1.0f : 0.0f);
}

// Settings that give a latency of 480 + the 4x oversampler's at 48 kHz.
constexpr LatencySettings kLongest{ 10.0f, true, 2, false };
} // namespace

// The oversamplers' latencies come from JUCE, rounded: 3 for 2x and 4 for 4x.
TEST (BrisundLatency, OversamplerLatenciesFromJuce)
{
    brisund::MultibandEngine engine;
    engine.prepare (48000.0, 512);
    EXPECT_EQ (engine.getLatency2x(), 3);
    EXPECT_EQ (engine.getLatency4x(), 4);
}

TEST (BrisundLatency, Table)
{
    struct Case
    {
        double rate;
        LatencySettings settings;
        int expected;
    };
    const Case cases[] = {
        { 48000.0, { 0.0f, false, 0, false }, 0 },
        { 48000.0, { 10.0f, false, 2, false }, 480 }, // the oversampler only runs audibly
        { 48000.0, { 10.0f, true, 2, false }, 484 },
        { 48000.0, { 10.0f, true, 1, false }, 483 },
        { 48000.0, { 10.0f, true, 2, true }, 480 }, // low latency: no oversampler
        { 48000.0, { 0.0f, true, 1, false }, 3 },
        { 48000.0, { 0.0f, true, 0, false }, 0 },
        { 44100.0, { 5.0f, false, 0, false }, 220 }, // 220.5 ties to even
        { 44100.0, { 10.0f, false, 0, false }, 441 },
        { 44100.0, { 1.5f, false, 0, false }, 66 },   // 66.15
        { 22050.0, { 10.0f, false, 0, false }, 220 }, // 220.5 again
        { 96000.0, { 2.5f, true, 2, false }, 244 },
        { 192000.0, { 10.0f, false, 0, false }, 1920 },
    };

    for (const auto& c : cases)
    {
        MultibandCompressAudioProcessor p;
        apply (p, c.settings);
        p.prepareToPlay (c.rate, 256);
        EXPECT_EQ (p.engine.getLatencySamples (p.readParameters()), c.expected)
            << c.rate << " " << c.settings.lookaheadMs;
        // Reported at prepare, from the values as they are.
        EXPECT_EQ (p.getLatencySamples(), c.expected) << c.rate << " " << c.settings.lookaheadMs;
    }
}

// A lookahead change during playback is flagged by the audio thread and
// reported on the message thread, once.
TEST (BrisundLatency, ChangeIsReportedFromTheMessageThread)
{
    MultibandCompressAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (p.getLatencySamples(), 0);

    struct Counter : juce::AudioProcessorListener
    {
        int latencyChanges = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& d) override
        {
            latencyChanges += d.latencyChanged ? 1 : 0;
        }
    } counter;
    p.addListener (&counter);

    setValue (p, "lookaheadMs", 10.0f);
    run (p, 2, 512, 512, noise);
    EXPECT_EQ (p.getLatencySamples(), 0); // not from the audio thread
    EXPECT_TRUE (p.engine.latencyChanged.load());

    p.reportLatencyChange();
    EXPECT_EQ (p.getLatencySamples(), 480);
    p.reportLatencyChange();
    run (p, 2, 1024, 512, noise);
    p.reportLatencyChange();
    EXPECT_EQ (counter.latencyChanges, 1);

    // The timer does it by itself while the message loop runs.
    setValue (p, "lookaheadMs", 5.0f);
    run (p, 2, 512, 512, noise);
    for (int waited = 0; waited < 5000 && p.getLatencySamples() != 240; waited += 50)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (p.getLatencySamples(), 240);
    p.removeListener (&counter);
}

// A session restored with 10 ms lookahead reports 480 at prepare, before any block.
TEST (BrisundLatency, RestoredLookaheadIsReportedAtPrepare)
{
    MultibandCompressAudioProcessor source;
    setValue (source, "lookaheadMs", 10.0f);
    const auto blob = saveState (source);

    MultibandCompressAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    restoreState (p, blob);
    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (p.getLatencySamples(), 480);
    run (p, 2, 512, 512, noise);
    EXPECT_FALSE (p.engine.latencyChanged.load());
}

// With mix at 0 and in bypass the output is the input delayed by exactly the reported latency.
TEST (BrisundLatency, DryPathAndBypassAreDelayedByTheLatency)
{
    for (const auto& settings :
         { LatencySettings{ 0.0f, false, 0, false }, kLongest, LatencySettings{ 5.0f, false, 0, false } })
    {
        for (bool bypassed : { false, true })
        {
            MultibandCompressAudioProcessor p;
            apply (p, settings);
            setValue (p, "mix", 0.0f);
            setValue (p, "band2_thresh", -60.0f); // the wet path differs from the input
            p.prepareToPlay (48000.0, 256);
            const int latency = p.getLatencySamples();

            const int n = 9000;
            const auto out = run (p, 2, n, 300, noise, bypassed);
            for (int c = 0; c < 2; ++c)
                for (int i = 4800; i < n; ++i) // after the mix ramp
                    ASSERT_EQ (out.getSample (c, i), noise (c, i - latency))
                        << "latency " << latency << " bypassed " << bypassed << " at " << i;
        }
    }
}
