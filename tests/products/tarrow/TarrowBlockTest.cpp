#include "tests/products/tarrow/TarrowTestHelpers.h"

#include <gtest/gtest.h>

using namespace tarrow::test;
using skerrow::DelayReadout;

namespace
{
struct TempoPlayHead : juce::AudioPlayHead
{
    juce::Optional<double> bpm;
    bool playing = true;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (playing);
        return info;
    }
};

float noiseAt (int channel, int i)
{
    return 0.4f * (float)std::sin (0.37 * i * (channel + 1)) * (float)std::cos (0.0011 * i);
}

void setLayout (SkerrowDelayAudioProcessor& p, const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    ASSERT_TRUE (p.setBusesLayout (layout));
}
} // namespace

TEST (TarrowBlock, NonFiniteParameterValuesReadAsTheirDefaults)
{
    SkerrowDelayAudioProcessor p;
    p.prepareToPlay (kRate, 512);
    p.parameters.getRawParameterValue ("a_feedback")->store (std::numeric_limits<float>::quiet_NaN());
    p.parameters.getRawParameterValue ("mix")->store (std::numeric_limits<float>::infinity());
    p.parameters.getRawParameterValue ("b_division")->store (std::numeric_limits<float>::quiet_NaN());

    EXPECT_FLOAT_EQ (p.readEngineSettings (0).feedback, 0.38f);
    EXPECT_EQ (p.readEngineSettings (1).division, 11);
    EXPECT_FLOAT_EQ (p.readGlobalSettings().mix, 0.22f);

    const auto out = run (p, 2, 48000, 512, noiseAt);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (c, i)));
}

// One channel: both engine inputs get it, and the result is the average of
// the two sides, also when the host block is longer than the prepared one.
TEST (TarrowBlock, OneChannelIsTheAverageOfTheStereoResult)
{
    SkerrowDelayAudioProcessor stereo, mono;
    setLayout (mono, juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono());
    for (auto* p : { &stereo, &mono })
    {
        setValue (*p, "routing", 1.0f); // Ping-Pong: the engines' sides differ
        p->prepareToPlay (kRate, 256);
    }

    const auto x = [] (int, int i) { return noiseAt (0, i); };
    const auto both = run (stereo, 2, 30000, 1000, x);
    const auto one = run (mono, 1, 30000, 1000, x);
    for (int i = 0; i < 30000; ++i)
        ASSERT_NEAR (one.getSample (0, i), (both.getSample (0, i) + both.getSample (1, i)) * 0.5f, 1.0e-6f) << i;
}

TEST (TarrowBlock, MonoInputFeedsBothEnginesAndExtraChannelsAreSilenced)
{
    SkerrowDelayAudioProcessor stereo, monoIn;
    setLayout (monoIn, juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo());
    for (auto* p : { &stereo, &monoIn })
        p->prepareToPlay (kRate, 512);

    const auto fromLeft = run (monoIn, 2, 24000, 512, [] (int c, int i) { return c == 0 ? noiseAt (0, i) : 5.0f; });
    const auto doubled = run (stereo, 2, 24000, 512, [] (int, int i) { return noiseAt (0, i); });
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 24000; ++i)
            ASSERT_EQ (fromLeft.getSample (c, i), doubled.getSample (c, i)) << c << " " << i;

    const auto wide = run (stereo, 4, 512, 512, [] (int, int) { return 0.3f; });
    EXPECT_EQ (wide.getMagnitude (2, 0, 512), 0.0f);
    EXPECT_EQ (wide.getMagnitude (3, 0, 512), 0.0f);
}

TEST (TarrowBlock, HostTempoIsClampedAndKeptWhenMissing)
{
    SkerrowDelayAudioProcessor p;
    TempoPlayHead head;
    p.setPlayHead (&head);
    p.prepareToPlay (kRate, 512);

    struct Case
    {
        juce::Optional<double> hostBpm;
        float expected;
    };
    const Case cases[] = { { 10.0, 20.0f }, { 1200.0, 999.0f }, { 97.5, 97.5f }, { {}, 97.5f } };
    for (const auto& c : cases)
    {
        head.bpm = c.hostBpm;
        run (p, 2, 64, 64, noiseAt);
        EXPECT_EQ (DelayReadout::read (p.core.readout.bpm), c.expected);
    }
    EXPECT_TRUE (p.readGlobalSettings().playing);
    p.setPlayHead (nullptr);
}

TEST (TarrowBlock, AnEmptyBlockChangesNothingAndTheFirstBlockStartsAtItsTargets)
{
    SkerrowDelayAudioProcessor p;
    setValue (p, "outTrim", -24.0f);
    p.prepareToPlay (kRate, 512);

    const auto first = run (p, 2, 512, 512, [] (int, int) { return 0.5f; });
    EXPECT_NEAR (first.getSample (0, 0), 0.5f * std::pow (10.0f, -24.0f / 20.0f), 1.0e-7f); // no gain ramp

    setValue (p, "freeze", 1.0f);
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    p.processBlock (empty, midi);
    EXPECT_EQ (DelayReadout::read (p.core.readout.freeze), 0.0f);
    EXPECT_EQ (DelayReadout::read (p.core.readout.inputPeak), 0.5f);
}
