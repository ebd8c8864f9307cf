#include "tests/products/daskel/DaskelProcessorHelpers.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <thread>

using namespace daskel::test;

namespace
{
struct TempoHead : juce::AudioPlayHead
{
    double bpm = 120.0;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        return info;
    }
};

struct LatencyWatch : juce::AudioProcessorListener
{
    int latencyChanges = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        latencyChanges += details.latencyChanged ? 1 : 0;
    }
};
} // namespace

// TRACK is 4 samples; MIX the Natural path's ceil (rate / 80), or 4 on the
// Classic path, plus the 5 ms look-ahead with the gate on. Nothing is
// reported before the rate is known.
TEST (DaskelProcessor, LatencyFollowsModePathAndGate)
{
    DaskelAudioProcessor p;
    EXPECT_EQ (p.getLatencySamples(), 0);
    p.updateLatency();
    EXPECT_EQ (p.getLatencySamples(), 0);

    LatencyWatch watch;
    p.addListener (&watch);
    prepare (p);
    EXPECT_EQ (p.getLatencySamples(), 600);
    EXPECT_EQ (watch.latencyChanges, 1);

    struct Case
    {
        float mode, path, gate;
        int latency;
    };
    for (const auto& c :
         { Case{ 1, 1, 1, 840 }, Case{ 1, 0, 1, 244 }, Case{ 1, 0, 0, 4 }, Case{ 0, 1, 1, 4 }, Case{ 1, 1, 0, 600 } })
    {
        setValue (p, "mode", c.mode);
        setValue (p, "tunePath", c.path);
        setValue (p, "gateOn", c.gate);
        EXPECT_EQ (p.getLatencySamples(), c.latency) << c.mode << c.path << c.gate;
        EXPECT_EQ (p.computeLatency(), c.latency);
    }

    for (const auto& [rate, latency] : { std::pair{ 44100.0, 552 }, std::pair{ 96000.0, 1200 } })
    {
        prepare (p, rate);
        EXPECT_EQ (p.getLatencySamples(), latency) << rate;
    }
    p.removeListener (&watch);
}

// A mode change the host makes off the message thread reaches the host
// through the next block and the processor's timer.
TEST (DaskelProcessor, AModeChangeFromAnotherThreadReachesTheHostWithinATimerTick)
{
    DaskelAudioProcessor p;
    prepare (p);
    ASSERT_EQ (p.getLatencySamples(), 600);

    std::thread automation ([&p] { setValue (p, "mode", 0.0f); });
    automation.join();
    EXPECT_EQ (p.getLatencySamples(), 600); // not from that thread

    Blocks (p, 512, 512, [] (int, int) { return 0.0f; });
    EXPECT_EQ (p.pendingLatency.load(), 4);
    talvane::test::runMessagesFor (0.08);
    EXPECT_EQ (p.getLatencySamples(), 4);
    EXPECT_EQ (p.pendingLatency.load(), -1);
}

TEST (DaskelProcessor, BusLayoutsTakeMonoOrStereoInAndStereoOut)
{
    DaskelAudioProcessor p;
    using Set = juce::AudioChannelSet;
    const auto supports = [&p] (Set in, Set out)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        return p.checkBusesLayoutSupported (layout);
    };
    EXPECT_TRUE (supports (Set::stereo(), Set::stereo()));
    EXPECT_TRUE (supports (Set::mono(), Set::stereo()));
    EXPECT_FALSE (supports (Set::mono(), Set::mono()));
    EXPECT_FALSE (supports (Set::stereo(), Set::mono()));
    EXPECT_FALSE (supports (Set::create5point1(), Set::stereo()));
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getProgramName (0), "");
}

// The longer of the echo's and the reverb's tails, plus 0.1 s, within 0.1 .. 60 s.
TEST (DaskelProcessor, TailLength)
{
    struct Case
    {
        double bpm;
        float sync, feedback, tone, decay, preDelay, revTone, timeMs;
        double tail;
    };
    const Case cases[] = {
        { 120, 4, 0.35f, -0.2f, 1.6f, 40, 0, 250, 4.94 },     // defaults: the reverb's 3 × 1.6 + 0.04
        { 60, 5, 0.9f, 0, 1.6f, 40, 0, 250, 60.0 },           // "1/2" at 60 BPM with feedback 0.9: capped
        { 120, 0, 0.0f, 0, 0.3f, 0, 0, 250, 1.0 },            // no feedback: max (0.08, 0.9) + 0.1
        { 120, 6, 0.5f, 0, 0.3f, 0, 0, 1000, 11.0657842847 }, // "Free" 1 s: 1 × (ln 0.001 / ln 0.5 + 1) + 0.1
        { 120, 4, 0.35f, -0.2f, 1.6f, 40, 1, 250, 6.38 },     // reverb tone ±1 lengthens it by 30 %
        { 1000, 4, 0.8f, 0, 0.3f, 0, 0, 250, 4.8935 }, // tempo held to 400: 0.15 × (ln 0.001 / ln 0.8 + 1) + 0.1
    };
    for (const auto& c : cases)
    {
        DaskelAudioProcessor p;
        TempoHead head;
        head.bpm = c.bpm;
        p.setPlayHead (&head);
        prepare (p);
        setValue (p, "dlySync", c.sync);
        setValue (p, "dlyFeedback", c.feedback);
        setValue (p, "dlyTone", c.tone);
        setValue (p, "revDecay", c.decay);
        setValue (p, "revPreDelay", c.preDelay);
        setValue (p, "revTone", c.revTone);
        setValue (p, "dlyTimeMs", c.timeMs);
        Blocks (p, 512, 512, [] (int, int) { return 0.0f; });
        EXPECT_NEAR (p.getTailLengthSeconds(), c.tail, 2.0e-3) << c.bpm << " BPM, sync " << c.sync;
        p.setPlayHead (nullptr);
    }
}

TEST (DaskelProcessor, MacroMapping)
{
    struct Case
    {
        float value, macro, lo, hi;
        bool legacy;
        float expected;
    };
    const Case cases[] = {
        { 0.4f, 0.5f, 0, 1, false, 0.4f },
        { 0.4f, 0.5f, 0, 1, true, 0.4f }, // neutral
        { 0.4f, 0.0f, 0, 1, false, 0.0f },
        { 0.4f, 0.25f, 0, 1, true, 0.2f }, // below the middle: 2·m·value
        { 0.4f, 1.0f, 0, 1, false, 0.8f },
        { 0.4f, 1.0f, 0, 1, true, 0.8f }, // the top doubles
        { 0.8f, 0.75f, 0, 1, false, 0.9f },
        { 0.8f, 0.75f, 0, 1, true, 1.0f }, // revision 2 moves linearly toward the end
        { -10, 1.0f, -15, 15, false, -15 },
        { -10, 0.75f, -15, 15, false, -12.5f },
        { 6, 1.0f, -15, 15, true, 12 },
        { -6, 0.0f, -15, 15, true, 0 },
        { 6, 0.25f, 0, 12, true, 3 },
        { 0.4f, 7.0f, 0, 1, false, 0.8f }, // the macro is held to 0 .. 1
    };
    for (const auto& c : cases)
        EXPECT_NEAR (daskel::macroScale (c.value, c.macro, c.lo, c.hi, c.legacy), c.expected, 1.0e-6f)
            << c.value << " " << c.macro << " legacy " << c.legacy;
}

// The macros reach the stage records at the next block: revision 2 also moves
// retune speed and humanize with the Tune macro and scales breath and cleanup
// with Clean; revision 1 leaves those alone.
TEST (DaskelProcessor, MacrosReachTheStagesAtBothRevisions)
{
    for (int revision : { 2, 1 })
    {
        DaskelAudioProcessor p;
        p.dspRevision = revision;
        prepare (p);
        setValue (p, "macroTune", 1.0f);
        setValue (p, "macroClean", 0.0f);
        setValue (p, "macroTone", 0.75f);
        setValue (p, "macroLevel", 0.25f);
        setValue (p, "eq2Gain", 8.0f);
        setValue (p, "tuneAmount", 0.6f);
        Blocks (p, 64, 64, [] (int, int) { return 0.0f; });

        const auto& chain = p.chain;
        SCOPED_TRACE (revision);
        EXPECT_NEAR (chain.tune.params.amount, 1.0f, 1.0e-6f); // 0.6 doubled, within 0 .. 1, either way
        EXPECT_NEAR (chain.tune.params.speed, revision == 2 ? 1.0f : 0.5f, 1.0e-6f);
        EXPECT_NEAR (chain.tune.params.humanize, revision == 2 ? 0.0f : 0.3f, 1.0e-6f);
        EXPECT_NEAR (chain.input.params.breathAmount, revision == 2 ? 0.0f : 0.4f, 1.0e-6f);
        EXPECT_NEAR (chain.input.params.cleanAmount, revision == 2 ? 0.0f : 0.3f, 1.0e-6f);
        EXPECT_NEAR (chain.tone.params.deHarshAmount, 0.0f, 1.0e-6f);
        EXPECT_NEAR (chain.tone.params.bandGainDb[1], revision == 2 ? 11.5f : 12.0f, 1.0e-4f);
        EXPECT_NEAR (chain.colour.params.airAmount, 0.45f, 1.0e-4f);
        EXPECT_NEAR (chain.level.params.range, 3.0f, 1.0e-5f);
        EXPECT_EQ (chain.dspRevision, revision);
    }
}
