#include "tests/products/brisund/BrisundTestHelpers.h"

#include "tests/support/BusLayoutCheck.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace brisund::test;

namespace
{
double rms (const juce::AudioBuffer<float>& b, int from)
{
    double sum = 0.0;
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = from; i < b.getNumSamples(); ++i)
            sum += (double)b.getSample (c, i) * b.getSample (c, i);
    return std::sqrt (sum / (double)(b.getNumChannels() * (b.getNumSamples() - from)));
}

float quiet (int c, int i)
{
    return 0.05f * noise (c, i);
}

juce::AudioBuffer<float> render (const std::function<void (MultibandCompressAudioProcessor&)>& setUp, int n = 9600,
                                 const std::function<float (int, int)>& fill = quiet)
{
    MultibandCompressAudioProcessor p;
    setUp (p);
    p.prepareToPlay (48000.0, 512);
    return run (p, 2, n, 512, fill);
}
} // namespace

// Mix 200 % is the wet signal at twice its level; trim scales the result.
TEST (BrisundEngine, MixAndTrimScaleTheWetSignal)
{
    const auto unity = render ([] (auto&) {});
    const auto doubled = render ([] (auto& p) { setValue (p, "mix", 2.0f); });
    const auto trimmed = render ([] (auto& p) { setValue (p, "outputTrim", -24.0f); });

    const float trim = std::pow (10.0f, -1.2f);
    for (int c = 0; c < 2; ++c)
        for (int i = 2400; i < unity.getNumSamples(); ++i)
        {
            ASSERT_EQ (doubled.getSample (c, i), 2.0f * unity.getSample (c, i)) << i;
            ASSERT_NEAR (trimmed.getSample (c, i), trim * unity.getSample (c, i), 1.0e-7f) << i;
        }
    EXPECT_NEAR (20.0 * std::log10 (rms (doubled, 2400) / rms (unity, 2400)), 6.0206, 1.0e-3);
}

// A non-finite raw value reads as the parameter's default: the output is that of a fresh instance.
TEST (BrisundEngine, NonFiniteParameterValuesReadAsDefaults)
{
    const auto reference = render ([] (auto&) {});
    const auto poisoned = render (
        [] (auto& p)
        {
            for (const char* id : { "mix", "outputTrim", "band1_thresh", "xover2", "band3_ratio", "brisundOs" })
                p.parameters.getParameter (id)->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
            ASSERT_TRUE (std::isnan (getValue (p, "outputTrim")));
        });

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < reference.getNumSamples(); ++i)
            ASSERT_EQ (poisoned.getSample (c, i), reference.getSample (c, i)) << i;
    EXPECT_GT (rms (poisoned, 0), 0.01);
}

// Non-finite input samples become 0 and the plug-in keeps playing.
TEST (BrisundEngine, NonFiniteInputIsSilencedNotSpread)
{
    MultibandCompressAudioProcessor p;
    setValue (p, "brisundOut", 1.0f);
    setValue (p, "brisundInMode", 1.0f);
    setValue (p, "brisundOs", 2.0f);
    setValue (p, "brisundIn", 1.0f);
    p.prepareToPlay (48000.0, 256);

    const auto out =
        run (p, 2, 24000, 256,
             [] (int c, int i)
             {
                 if (i % 1000 == 7)
                     return c == 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
                 return 0.3f * noise (c, i);
             });
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (c, i))) << i;

    juce::AudioBuffer<float> tail (2, 4800);
    for (int c = 0; c < 2; ++c)
        tail.copyFrom (c, 0, out, c, 19200, 4800);
    EXPECT_GT (rms (tail, 0), 0.01);
}

// A block longer than the prepared size is cut into chunks exactly as if the
// host had sent them one by one; the published peak is the largest.
TEST (BrisundEngine, LongBlocksAreProcessedInChunks)
{
    const auto fill = [] (int c, int i) { return i == 192 ? 0.9f : 0.2f * noise (c, i); };
    const auto setUp = [] (MultibandCompressAudioProcessor& p)
    {
        setValue (p, "band1_thresh", -40.0f);
        setValue (p, "lookaheadMs", 1.0f);
        p.prepareToPlay (48000.0, 64);
    };

    MultibandCompressAudioProcessor whole, pieces;
    setUp (whole);
    setUp (pieces);
    const auto a = run (whole, 2, 193, 193, fill);
    const auto b = run (pieces, 2, 193, 64, fill);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 193; ++i)
            ASSERT_EQ (a.getSample (c, i), b.getSample (c, i)) << i;

    EXPECT_NEAR (whole.engine.inputPeakDb.load(), 20.0f * std::log10 (0.9f), 1.0e-4f);
    EXPECT_FALSE (whole.engine.outputClipped.load());
}

TEST (BrisundEngine, MetersOfAnEmptyBlock)
{
    MultibandCompressAudioProcessor p;
    setValue (p, "mix", 0.0f); // the dry full-scale square reaches the output
    p.prepareToPlay (48000.0, 512);
    run (p, 2, 4096, 512, [] (int, int i) { return (i / 100) % 2 == 0 ? 1.0f : -1.0f; });
    EXPECT_TRUE (p.engine.outputClipped.load());
    EXPECT_LT (p.engine.maxReductionDb.load(), -5.0f);
    const float band1 = p.engine.bandGainDb[0].load();

    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    p.processBlock (empty, midi);
    EXPECT_EQ (p.engine.inputPeakDb.load(), -100.0f);
    EXPECT_EQ (p.engine.outputRmsDb.load(), -100.0f);
    EXPECT_EQ (p.engine.maxReductionDb.load(), 0.0f);
    EXPECT_FALSE (p.engine.outputClipped.load());
    EXPECT_EQ (p.engine.bandGainDb[0].load(), band1);
}

// Both analyser FIFOs keep 16384 slots whatever the block size, so small
// blocks drop nothing and prepare never replaces a buffer an editor reads.
TEST (BrisundEngine, AnalyserFifosKeepTheirSize)
{
    MultibandCompressAudioProcessor p;
    for (int block : { 4096, 64, 8 })
    {
        p.prepareToPlay (48000.0, block);
        EXPECT_EQ (p.engine.inputFifo.getCapacity(), 16383);
        EXPECT_EQ (p.engine.outputFifo.getCapacity(), 16383);
        EXPECT_EQ (p.engine.outputFifo.available(), 0);
    }

    run (p, 2, 16000, 8, quiet);
    EXPECT_EQ (p.engine.inputFifo.available(), 16000);
    EXPECT_EQ (p.engine.outputFifo.available(), 16000);
}

TEST (BrisundEngine, MuteSoloAndOnSwitches)
{
    const auto loud = [] (int c, int i) { return 0.3f * noise (c, i); };
    struct Case
    {
        std::vector<std::pair<const char*, float>> values;
        bool silent;
    };
    const Case cases[] = {
        { { { "band1_mute", 1 },
            { "band2_mute", 1 },
            { "band3_mute", 1 },
            { "band4_mute", 1 },
            { "band5_mute", 1 },
            { "band6_mute", 1 } },
          true },
        { { { "band3_solo", 1 }, { "band3_mute", 1 } }, true }, // mute wins over solo
        { { { "band3_solo", 1 } }, false },
        { { { "band1_on", 0 },
            { "band2_on", 0 },
            { "band3_on", 0 },
            { "band4_on", 0 },
            { "band5_on", 0 },
            { "band6_on", 0 } },
          false }, // off bands are still summed
    };
    for (const auto& c : cases)
    {
        const auto out = render (
            [&c] (auto& p)
            {
                for (const auto& [id, value] : c.values)
                    setValue (p, id, value);
            },
            9600, loud);
        if (c.silent)
            EXPECT_LT (rms (out, 4800), 1.0e-6) << c.values.size();
        else
            EXPECT_GT (rms (out, 4800), 0.01) << c.values.size();
    }
}

// With every band off the bands pass untouched: the output is the input
// through the crossovers' allpass cascade, at the input's level.
TEST (BrisundEngine, BandsOffKeepTheLevel)
{
    const auto out = render (
        [] (auto& p)
        {
            for (int b = 0; b < 6; ++b)
                setValue (p, brisund::bandParamId (b, "on"), 0.0f);
        },
        48000, [] (int c, int i) { return 0.3f * noise (c, i); });
    juce::AudioBuffer<float> in (2, 48000);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 48000; ++i)
            in.setSample (c, i, 0.3f * noise (c, i));
    EXPECT_NEAR (20.0 * std::log10 (rms (out, 4800) / rms (in, 4800)), 0.0, 0.05);
}

// The audible drive stage's DC blocker runs at drive 0 from generation 2 on,
// and not in generation 1 (sessions from older state forms).
TEST (BrisundEngine, AudibleDriveAtZeroDependsOnTheGeneration)
{
    const auto dc = [] (int, int) { return 0.05f; };
    const auto audible = [] (MultibandCompressAudioProcessor& p) { setValue (p, "brisundInMode", 1.0f); };

    const auto current = render (audible, 48000, dc);
    EXPECT_NEAR (current.getSample (0, 47999), 0.0f, 1.0e-3f);

    const auto older = render (
        [&audible] (auto& p)
        {
            restoreState (p, blobOf (*juce::parseXML ("<PARAMETERS/>")));
            ASSERT_EQ (p.getDspVersion(), 1);
            audible (p);
        },
        48000, dc);
    EXPECT_NEAR (older.getSample (0, 47999), 0.05f, 1.0e-3f);
}

// The output drive's automatic gain keeps the loudness close to the undriven
// one while the correction it needs stays within its +-6 dB.
TEST (BrisundEngine, OutputDriveKeepsTheLoudness)
{
    const auto signal = [] (int c, int i) { return 0.25f * noise (c, i); };
    const auto clean = render ([] (auto&) {}, 48000, signal);
    for (float drive : { 0.1f, 0.25f })
    {
        const auto driven = render ([drive] (auto& p) { setValue (p, "brisundOut", drive); }, 48000, signal);
        EXPECT_NEAR (20.0 * std::log10 (rms (driven, 24000) / rms (clean, 24000)), 0.0, 0.5) << drive;
    }
}

TEST (BrisundEngine, ChannelHandling)
{
    // Mono in, stereo out: the left input feeds both channels.
    MultibandCompressAudioProcessor p;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (p.setBusesLayout (layout));
    p.prepareToPlay (48000.0, 256);
    const auto out = run (p, 2, 2048, 256, [] (int c, int i) { return c == 0 ? 0.2f * noise (0, i) : 0.7f; });
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ (out.getSample (0, i), out.getSample (1, i)) << i;

    // Extra channels pass unchanged; one channel is processed as mono.
    MultibandCompressAudioProcessor q;
    q.prepareToPlay (48000.0, 256);
    const auto four = run (q, 4, 1024, 256, [] (int c, int i) { return 0.1f * (float)c + 0.01f * noise (c, i); });
    for (int c = 2; c < 4; ++c)
        for (int i = 0; i < 1024; ++i)
            ASSERT_EQ (four.getSample (c, i), 0.1f * (float)c + 0.01f * noise (c, i));
    const auto one = run (q, 1, 1024, 256, quiet);
    EXPECT_GT (rms (one, 512), 0.001);
}

TEST (BrisundEngine, BusLayouts)
{
    // The processor itself also refuses a disabled input, which JUCE's VST3
    // wrapper accepts on its behalf.
    using Set = juce::AudioChannelSet;
    MultibandCompressAudioProcessor p;
    talvane::test::expectLayouts (p, { { Set::mono(), Set::mono(), true },
                                       { Set::mono(), Set::stereo(), true },
                                       { Set::stereo(), Set::stereo(), true },
                                       { Set::stereo(), Set::mono(), false },
                                       { Set::disabled(), Set::stereo(), false },
                                       { Set::create5point1(), Set::create5point1(), false } });
}
