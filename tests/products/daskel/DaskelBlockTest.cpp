#include "tests/products/daskel/DaskelProcessorHelpers.h"
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

using namespace daskel::test;

// Plain bypass gives, once its 10 ms fade is over, exactly the input delayed
// by the reported latency at unity, times the output gain.
TEST (DaskelBlock, BypassIsTheInputDelayedByTheLatency)
{
    for (bool gateOn : { false, true })
    {
        DaskelAudioProcessor p;
        setValue (p, "outGain", 6.0f);
        setValue (p, "gateOn", gateOn ? 1.0f : 0.0f);
        prepare (p);
        const int latency = p.getLatencySamples();
        ASSERT_EQ (latency, gateOn ? 840 : 600);

        setValue (p, "bypass", 1.0f);
        Blocks run (p, 9600, 512, noise);
        const float gain = std::pow (10.0f, 6.0f / 20.0f);
        for (int i = 480 + 512; i < 9600; ++i)
            for (int c = 0; c < 2; ++c)
                ASSERT_NEAR (run.at (c, i), gain * noise (c, i - latency), 1.0e-5f) << "sample " << i;
        EXPECT_EQ (p.getWetAmount(), 0.0f);
    }

    // Bypass and gain-matched bypass both on: equal ramps pass the dry signal at unity.
    DaskelAudioProcessor both;
    setValue (both, "inGain", -24.0f); // a match gain far from 1
    prepare (both);
    setValue (both, "bypass", 1.0f);
    setValue (both, "gmBypass", 1.0f);
    Blocks run (both, 9600, 512, noise);
    for (int i = 4800; i < 9600; ++i)
        ASSERT_NEAR (run.at (0, i), noise (0, i - 600), 1.0e-6f) << "sample " << i;
}

// Gain-matched bypass scales the same delayed input by the ratio of the
// processed to the dry level, held to 0.25 .. 4.
TEST (DaskelBlock, GainMatchedBypassStaysWithinAQuarterAndFour)
{
    struct Case
    {
        float inGain, amplitude, expectedGain;
    };
    // −24 dB into the chain: far quieter than the dry input, held at 0.25.
    // +24 dB with a quiet input: far louder (the limiter untouched), held at 4.
    for (const auto& c : { Case{ -24.0f, 0.5f, 0.25f }, Case{ 24.0f, 0.005f, 4.0f } })
    {
        DaskelAudioProcessor p;
        setValue (p, "inGain", c.inGain);
        setValue (p, "riderOn", 0.0f);
        prepare (p);
        setValue (p, "gmBypass", 1.0f);
        const auto input = [&c] (int ch, int i) { return c.amplitude * noise (ch, i); };
        Blocks run (p, 48000, 512, input);
        for (int i = 40000; i < 48000; ++i)
            ASSERT_NEAR (run.at (0, i), c.expectedGain * input (0, i - 600), 1.0e-5f) << "sample " << i;
    }

    // In between, the gain is the measured ratio: here the chain is near unity.
    DaskelAudioProcessor p;
    setValue (p, "riderOn", 0.0f);
    setValue (p, "inHpOn", 0.0f);
    setValue (p, "breathOn", 0.0f);
    prepare (p);
    setValue (p, "gmBypass", 1.0f);
    const auto quiet = [] (int ch, int i) { return 0.1f * noise (ch, i); };
    Blocks run (p, 48000, 512, quiet);
    for (int i = 40000; i < 40100; ++i)
        EXPECT_NEAR (run.at (0, i), quiet (0, i - 600), 1.0e-3f);
}

// A load fenced by bumpAndWait … settle: the output glides to the
// gain-matched dry signal, the new parameters are read only once the load is
// settled, the dry signal holds for the longer latency plus 2 ms, then the
// processed signal comes back over 10 ms.
TEST (DaskelBlock, AFencedLoadGlides)
{
    DaskelAudioProcessor p;
    prepare (p, 48000.0, 480);
    Blocks (p, 4800, 480, noise);
    ASSERT_EQ (p.getWetAmount(), 1.0f);

    // A load as the preset loader runs it: counted, fenced.
    p.loadDepth.fetch_add (1);
    p.fence.bumpAndWait();
    Blocks (p, 480, 480, noise);
    EXPECT_NEAR (p.getWetAmount(), 0.0f, 1.0e-6f); // faded to dry in 10 ms

    setValue (p, "gateOn", 1.0f); // 840 samples of latency once read
    Blocks (p, 480, 480, noise);
    EXPECT_FALSE (p.chain.input.params.gateOn); // not read before the load is settled
    EXPECT_NEAR (p.getWetAmount(), 0.0f, 1.0e-6f);

    p.fence.settle();
    p.loadDepth.fetch_sub (1);
    Blocks (p, 480, 480, noise); // read now; the hold of 840 + 96 samples begins
    EXPECT_TRUE (p.chain.input.params.gateOn);
    EXPECT_EQ (p.pendingLatency.load(), 840);
    EXPECT_EQ (p.getWetAmount(), 0.0f);

    Blocks (p, 456, 456, noise); // 936 held samples are over
    EXPECT_EQ (p.getWetAmount(), 0.0f);
    Blocks (p, 240, 240, noise); // halfway back
    EXPECT_GT (p.getWetAmount(), 0.3f);
    EXPECT_LT (p.getWetAmount(), 0.7f);
    Blocks (p, 241, 241, noise);
    EXPECT_EQ (p.getWetAmount(), 1.0f);

    // A change that was settled long before the audio thread sees it does not glide.
    p.fence.bumpAndWait();
    p.fence.settle();
    p.fence.stampMs.store (juce::Time::getMillisecondCounter() - 1000);
    Blocks (p, 480, 480, noise);
    EXPECT_EQ (p.getWetAmount(), 1.0f);
}

// Non-finite input is silence and everything is held to ±10000, on entry and
// after the output gain.
TEST (DaskelBlock, NonFiniteAndHugeInput)
{
    // Through plain bypass at an output gain of −6 dB: 1e6 comes out as 10000 × 0.5012.
    DaskelAudioProcessor p;
    setValue (p, "outGain", -6.0f);
    prepare (p);
    setValue (p, "bypass", 1.0f);
    Blocks (p, 1024, 512, [] (int, int) { return 0.0f; });

    const float special[] = { NAN, INFINITY, -INFINITY, 1.0e6f, -1.0e6f, 0.5f };
    Blocks run (p, 2048, 512, [&special] (int, int i) { return i >= 100 && i < 106 ? special[i - 100] : 0.0f; });
    const float gain = std::pow (10.0f, -6.0f / 20.0f);
    const float expected[] = { 0.0f, 0.0f, 0.0f, 10000.0f * gain, -10000.0f * gain, 0.5f * gain };
    for (int k = 0; k < 6; ++k)
        for (int c = 0; c < 2; ++c)
            EXPECT_NEAR (run.at (c, 100 + 600 + k), expected[k], 1.0e-3f) << k;

    // At +24 dB the output gain's result is held to ±10000 too.
    DaskelAudioProcessor loudOut;
    setValue (loudOut, "outGain", 24.0f);
    prepare (loudOut);
    setValue (loudOut, "bypass", 1.0f);
    Blocks held (loudOut, 2048, 512, [] (int, int i) { return i == 100 ? 5000.0f : 0.0f; });
    EXPECT_EQ (held.at (0, 700), 10000.0f);

    // Through the chain (no bypass) every sample stays finite and under the ceiling.
    DaskelAudioProcessor chain;
    prepare (chain);
    Blocks loud (chain, 9600, 512,
                 [] (int c, int i) { return i % 7 == 0 ? NAN : (i % 5 == 0 ? 1.0e6f : noise (c, i)); });
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 9600; ++i)
            ASSERT_TRUE (std::isfinite (loud.at (c, i)) && std::abs (loud.at (c, i)) <= 1.0f) << i;
}

// A host block longer than the dry buffer is cut into chunks: 100000 samples
// after a preparation for 512 run as 65536 + 34464, the same as two host
// blocks of those sizes, with one parameter read and one publication.
TEST (DaskelBlock, LongBlocksRunInChunks)
{
    DaskelAudioProcessor one, two;
    prepare (one, 48000.0, 512);
    prepare (two, 48000.0, 512);
    juce::AudioBuffer<float> whole (2, 100000), first (2, 65536), second (2, 34464);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 100000; ++i)
        {
            const float x = i < 60000 ? 0.0f : 0.3f * noise (c, i); // the rider first hears it in the first chunk
            whole.setSample (c, i, x);
            (i < 65536 ? first : second).setSample (c, i < 65536 ? i : i - 65536, x);
        }
    juce::MidiBuffer midi;
    one.processBlock (whole, midi);
    two.processBlock (first, midi);
    two.processBlock (second, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 100000; ++i)
            ASSERT_EQ (whole.getSample (c, i), (i < 65536 ? first : second).getSample (c, i < 65536 ? i : i - 65536))
                << i;

    // One publication: 100000 samples give 208 trace points of 10 ms.
    std::vector<daskel::ui::TracePoint> points (4096);
    EXPECT_EQ (one.traceFeed.pop (points.data(), 4096), 208);
    EXPECT_FLOAT_EQ (one.traceFeed.pointsPerSecond.load(), 100.0f);
}

// In revision 2 a silent channel of a stereo input fills with the other
// after 0.5 s, over 20 ms; once it carries its own signal the copy fades out
// and the watch stops. Revision 1 copies nothing.
TEST (DaskelBlock, DeadChannelFillAtRevisionTwoOnly)
{
    for (int revision : { 2, 1 })
    {
        DaskelAudioProcessor p;
        p.dspRevision = revision;
        setValue (p, "riderOn", 0.0f);
        prepare (p);
        const auto leftOnly = [] (int c, int i) { return c == 0 ? 0.3f * noise (0, i) : 0.0f; };
        Blocks before (p, 23040, 480, leftOnly);
        for (int i = 0; i < 23040; ++i)
            ASSERT_EQ (before.at (1, i), 0.0f) << i;

        Blocks after (p, 9600, 480, leftOnly);
        SCOPED_TRACE (revision);
        if (revision == 1)
        {
            for (int i = 0; i < 9600; ++i)
                ASSERT_EQ (after.at (1, i), 0.0f);
            continue;
        }
        // Filled: the right channel carries the left one's signal.
        // (Float rounding in the two channels' filters leaves them apart by about 1e-5.)
        for (int i = 4800; i < 9600; ++i)
            ASSERT_NEAR (after.at (1, i), after.at (0, i), 1.0e-4f) << i;

        // Its own signal: the copy fades out.
        Blocks own (p, 9600, 480, [] (int c, int i) { return 0.3f * noise (c, i); });
        float difference = 0.0f;
        for (int i = 4800; i < 9600; ++i)
            difference = std::max (difference, std::abs (own.at (1, i) - own.at (0, i)));
        EXPECT_GT (difference, 0.05f);
    }
}

// Mono in, stereo out: the right channel is the left one from the start.
TEST (DaskelBlock, MonoInputFeedsBothOutputs)
{
    DaskelAudioProcessor p;
    ASSERT_TRUE (p.setBusesLayout ({ { juce::AudioChannelSet::mono() }, { juce::AudioChannelSet::stereo() } }));
    prepare (p);
    Blocks run (p, 4800, 480, [] (int c, int i) { return c == 0 ? 0.3f * noise (0, i) : 0.9f; });
    for (int i = 0; i < 4800; ++i)
        ASSERT_EQ (run.at (1, i), run.at (0, i)) << i;
}

// The block process, a host's reset (re-preparation on the audio thread)
// included, allocates nothing.
TEST (DaskelBlock, ProcessingAllocatesNothing)
{
    DaskelAudioProcessor p;
    p.voiceCapture.startFeed();
    prepare (p, 48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    const auto fill = [&buffer] (int block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, block == 5 ? NAN : 0.4f * noise (c, block * 512 + i));
    };
    for (int block = 0; block < 4; ++block)
    {
        fill (block);
        p.processBlock (buffer, midi);
    }

    const char* switches[] = { "gateOn", "mode", "tunePath", "bypass", "gmBypass", "cleanOn", "limOn", "inHpOn" };
    int allocations = 0;
    for (int block = 4; block < 60; ++block)
    {
        fill (block);
        if (block % 5 == 0)
            setValue (p, switches[(block / 5) % 8], (float)((block / 5) % 2));
        if (block == 20 || block == 40)
            p.reset();
        if (block == 30)
            p.fence.bumpAndWait();
        if (block == 32)
            p.fence.settle();
        allocations += talvane::test::allocationsIn ([&] { p.processBlock (buffer, midi); });
    }
    EXPECT_EQ (allocations, 0);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
}

// While LEARN captures, the block writes the dry input and the output after
// the last stage, as the means of their channels.
TEST (DaskelBlock, CaptureFeedCarriesDryInputAndChainOutput)
{
    DaskelAudioProcessor p;
    setValue (p, "outGain", -6.0f);
    prepare (p);
    p.voiceCapture.startFeed();
    Blocks run (p, 1024, 512, [] (int c, int i) { return c == 0 ? 0.2f * noise (0, i) : 0.1f; });

    std::vector<float> in (2048), out (2048);
    ASSERT_EQ (p.voiceCapture.drain (in.data(), out.data(), 2048), 1024);
    for (int i = 0; i < 1024; ++i)
        ASSERT_FLOAT_EQ (in[(size_t)i], 0.5f * (0.2f * noise (0, i) + 0.1f)) << i;
    EXPECT_EQ (p.voiceCapture.droppedSamples.load(), 0);

    // The output is taken before the output section: 6 dB above what leaves.
    for (int i = 900; i < 1024; ++i)
        EXPECT_NEAR (out[(size_t)i], 0.5f * (run.at (0, i) + run.at (1, i)) * std::pow (10.0f, 6.0f / 20.0f), 1.0e-5f);
}
