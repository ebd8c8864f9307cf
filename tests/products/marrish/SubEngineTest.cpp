/*
 * Drives the engine directly with synthetic bass tones and compares its output with the input,
 * with a second engine or with a formula. Parameters are set before prepare for a settled start,
 * or afterwards to set ramps going. Several tests ask for bit-exact equality, so state that
 * depends on block boundaries or channel count shows at once. Most also require a sub level above
 * zero, because many of the comparisons would pass with an engine that makes no sub.
 */
#include "products/marrish/dsp/SubEngine.h"
#include "tests/products/marrish/MarrishSignals.h"

#include <gtest/gtest.h>

#include <limits>

using marrish::dsp::EngineParams;
using marrish::dsp::SubEngine;
using marrish::test::kRate;

namespace
{

// An engine whose ramps start at the values of `p`.
SubEngine engineWith (const EngineParams& p, int blockSize = 512)
{
    SubEngine e;
    // The parameters go in before prepare; a value changed after it is reached by a ramp, which
    // the output gain test relies on.
    e.params = p;
    e.prepare (kRate, blockSize);
    return e;
}

// An 80 Hz bass tone with some overtone, so tracking and the sub have work.
juce::AudioBuffer<float> bass (int numSamples, int numChannels = 2)
{
    // Each call starts again at sample index 0, with the same samples in every channel. At 48 kHz
    // a period of 80 Hz is 600 samples, so 24000 samples are 40 whole periods.
    juce::AudioBuffer<float> b (numChannels, numSamples);
    for (int i = 0; i < numSamples; ++i)
        for (int c = 0; c < numChannels; ++c)
            b.setSample (c, i,
                         marrish::test::sineAt (80.0, kRate, i, 0.5f) + marrish::test::sineAt (160.0, kRate, i, 0.1f));
    return b;
}

// Cycles through `sizes` until the buffer is used up, cutting the last piece to fit. The sizes
// must be positive and the list not empty, or the loop could not advance. Each view refers to the
// buffer's own samples, so the engine works in place. The six sizes used below add up to 713:
// after 67 rounds and the pieces 1 and 100, the last one is cut from 256 to 128.
void processInBlocks (SubEngine& e, juce::AudioBuffer<float>& buffer, const std::vector<int>& sizes)
{
    int start = 0;
    for (size_t i = 0; start < buffer.getNumSamples(); ++i)
    {
        const int n = std::min (sizes[i % sizes.size()], buffer.getNumSamples() - start);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        e.process (view);
        start += n;
    }
}
} // namespace

TEST (MarrishEngine, PowerOffOrBlendZeroLeaveTheInputAndMeasureNoSub)
{
    struct Case
    {
        const char* name;
        bool power;
        float blend;
    };
    for (const auto& c : { Case{ "power off", false, 0.7f }, Case{ "blend 0", true, 0.0f } })
    {
        SCOPED_TRACE (c.name);
        EngineParams p;
        p.resonance = 0.6f;
        auto e = engineWith (p);
        auto warm = bass (24000);
        e.process (warm);
        // Proves there was a sub to switch off; without it the zero level below would mean
        // nothing.
        ASSERT_GT (e.getSubLevel(), 0.01f);

        e.params.power = c.power;
        e.params.blend = c.blend;
        auto ramp = bass (960); // the longest ramp, 20 ms
        e.process (ramp);

        const auto input = bass (4800);
        auto buffer = input;
        // The bad sample must come out as 0 even while the engine passes its input through, and
        // the other channel keeps its value at the same index.
        buffer.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
        e.process (buffer);
        EXPECT_EQ (e.getSubLevel(), 0.0f);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_EQ (buffer.getSample (ch, i), (ch == 0 && i == 100) ? 0.0f : input.getSample (ch, i)) << i;
    }
}

TEST (MarrishEngine, SubSoloRemovesTheInput)
{
    EngineParams p;
    p.blend = 0.8f;
    auto withInput = engineWith (p);
    p.subSolo = true;
    auto solo = engineWith (p);

    const auto input = bass (48000);
    auto a = input, b = input;
    withInput.process (a);
    solo.process (b);

    // With no sub both engines would still differ by exactly the input, so the level is checked
    // first. The subtraction itself needs everything after the mix to be linear at unity gain,
    // hence no clip or output setting here.
    ASSERT_GT (solo.getSubLevel(), 0.05f);
    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_NEAR (a.getSample (1, i) - b.getSample (1, i), input.getSample (1, i), 1.0e-5f) << i;
}

TEST (MarrishEngine, ClipZeroIsCleanAndClipOneIsTheSmoothedTanh)
{
    for (float clip : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (clip);
        EngineParams p;
        p.blend = 0.0f;
        p.clip = clip;
        auto e = engineWith (p);

        juce::AudioBuffer<float> buffer (2, 4800);
        for (int i = 0; i < 4800; ++i)
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, i, marrish::test::sineAt (50.0, kRate, i, 3.0f));
        const auto input = buffer;
        e.process (buffer);

        // Starts at 1 because the expected value needs the previous sample. At 50 Hz and amplitude
        // 3 the input moves by at most about 0.02 per sample, so the tanh of the midpoint is very
        // close to the average over the step.
        for (int i = 1; i < 4800; ++i)
        {
            const float x = input.getSample (0, i);
            if (clip == 0.0f)
                ASSERT_EQ (buffer.getSample (0, i), x) << i;
            else // the antiderivative form is the tanh half a sample back
                ASSERT_NEAR (buffer.getSample (0, i), std::tanh (0.5f * (x + input.getSample (0, i - 1))), 4.0e-3f)
                    << i;
        }
    }
}

TEST (MarrishEngine, OneLongBlockEqualsTheSameAudioInPieces)
{
    EngineParams p;
    p.resonance = 0.8f;
    p.clip = 0.4f;
    p.output = 3.0f;
    auto whole = engineWith (p, 256);
    auto pieces = engineWith (p, 256);
    for (auto* e : { &whole, &pieces })
    {
        e->params.blend = 0.9f; // ramps run through the first pieces
        e->params.output = -4.0f;
    }

    auto a = bass (48000), b = bass (48000);
    // The whole buffer is far longer than the prepared 256 samples, so process has to cope with
    // that. In the other run the 960-sample gain ramp crosses eight piece boundaries, from 1 and
    // 101 up to 814.
    processInBlocks (whole, a, { 48000 });
    processInBlocks (pieces, b, { 1, 100, 256, 37, 255, 64 });
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << ch << " " << i;
    EXPECT_GT (whole.getSubLevel(), 0.0f);
}

TEST (MarrishEngine, AMonoBufferDetectsAndAddsOnItsOneChannel)
{
    EngineParams p;
    auto mono = engineWith (p);
    auto stereo = engineWith (p);
    auto m = bass (24000, 1), s = bass (24000, 2);
    mono.process (m);
    stereo.process (s);

    EXPECT_GT (mono.getSubLevel(), 0.01f);
    for (int i = 0; i < m.getNumSamples(); ++i)
        ASSERT_EQ (m.getSample (0, i), s.getSample (0, i)) << i;
}

TEST (MarrishEngine, NonFiniteInputGivesFiniteOutput)
{
    EngineParams p;
    p.resonance = 1.0f;
    p.clip = 0.5f;
    p.output = 12.0f;
    auto e = engineWith (p);
    auto buffer = bass (24000);
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };
    // The step of 97 is odd, so hits alternate between the channels while the three values take
    // turns: six hits in a row put each value into each channel once.
    for (int i = 0; i < buffer.getNumSamples(); i += 97)
        buffer.setSample (i % 2, i, bad[(i / 97) % 3]);
    e.process (buffer);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << ch << " " << i;
    EXPECT_TRUE (std::isfinite (e.getSubLevel()));
    // A level of zero would mean that the bad samples had silenced the sub for good.
    EXPECT_GT (e.getSubLevel(), 0.0f);
}

TEST (MarrishEngine, OutputGainRampsLinearlyOverTwentyMilliseconds)
{
    for (float db : { -12.0f, 12.0f })
    {
        SCOPED_TRACE (db);
        EngineParams p;
        p.blend = 0.0f;
        auto e = engineWith (p);
        e.params.output = db;

        juce::AudioBuffer<float> ones (1, 1200);
        for (int i = 0; i < ones.getNumSamples(); ++i)
            ones.setSample (0, i, 1.0f);
        e.process (ones);

        const float target = std::pow (10.0f, db / 20.0f);
        EXPECT_NEAR (target, db < 0.0f ? 0.251f : 3.981f, 0.001f);
        // Sample 479 is the 480th of 960 steps, so half the way: about 0.626 for -12 dB. A ramp
        // linear in decibels would be at 0.501 there. Sample 958 is still one step short, and 959
        // arrives.
        EXPECT_NEAR (ones.getSample (0, 479), 1.0f + (target - 1.0f) * 0.5f, 1.0e-4f);
        EXPECT_NE (ones.getSample (0, 958), target);
        EXPECT_NEAR (ones.getSample (0, 959), target, 1.0e-5f);
        EXPECT_EQ (ones.getSample (0, 1199), ones.getSample (0, 959));
    }
}
