/*
 * Checks the reverb stage at 48 kHz and partly at 192 kHz: pre-delay limits, shimmer threshold and
 * voices, width, mix, decay bands and the glide of the early taps. The audio comparisons start
 * from one fully wet setting and send it with a signal through a helper that builds and prepares a
 * new stage for each run. No tail carries over that way, so two outputs can be compared sample by
 * sample. The remaining checks read the converted parameters, or hold a stage themselves to see
 * its state before and after a block.
 */
#include "products/vesk/engine/ReverbEffect.h"
#include "tests/products/vesk/EffectTestSignals.h"

#include <gtest/gtest.h>

using namespace vesk::test;
using vesk::fx::EffectSettings;

namespace
{
EffectSettings wetReverb()
{
    EffectSettings s;
    s.revMix = 1.0f;
    s.revShimmer = 0.0f;
    return s;
}

// The signal is taken by value, so the caller's copy stays intact for a later comparison with the
// output. The chunk length matches the 512 given to prepare.
Stereo runReverb (const EffectSettings& s, Stereo signal)
{
    vesk::fx::ReverbStage reverb;
    reverb.prepare (48000.0, 512);
    return runChunks (std::move (signal), 512, [&] (float* l, float* r, int n) { reverb.process (l, r, n, s); });
}
} // namespace

TEST (VeskReverbEffect, PreDelayIsFourSamplesAtLeastAndAtMost240ms)
{
    vesk::fx::ReverbStage reverb;
    reverb.prepare (48000.0, 512);
    EXPECT_EQ (reverb.preDelaySamples (0.0f), 4);
    EXPECT_EQ (reverb.preDelaySamples (0.05f), 4);
    // 3 ms at 48 samples per ms is 144, while 0.05 ms would be 2.4 samples and is raised to 4.
    EXPECT_EQ (reverb.preDelaySamples (3.0f), 144);
    // 300 ms would be 14400 samples; the 240 ms limit gives 240 × 48 = 11520.
    EXPECT_EQ (reverb.preDelaySamples (300.0f), 11520);
    reverb.prepare (192000.0, 512);
    // The limit is a time and not a sample count: 240 × 192 = 46080.
    EXPECT_EQ (reverb.preDelaySamples (300.0f), 46080);
}

TEST (VeskReverbEffect, ShimmerStartsAbove0001AndDetuneIsTheDetunedPair)
{
    auto s = wetReverb();
    const auto input = sineStereo (440.0, 48000.0, 0.3f, 24000);
    const auto plain = runReverb (s, input);
    s.revShimmer = 0.001f;
    EXPECT_FALSE (vesk::fx::ReverbParams::fromSettings (s).shimmerOn);
    // Exact equality: at the threshold itself the output must not differ by a single bit.
    EXPECT_EQ (runReverb (s, input).left, plain.left);
    s.revShimmer = 0.002f;
    const auto p = vesk::fx::ReverbParams::fromSettings (s);
    EXPECT_TRUE (p.shimmerOn);
    EXPECT_FLOAT_EQ (p.shimmerRegeneration, 0.55f * 0.002f);
    EXPECT_NE (runReverb (s, input).left, plain.left);

    // "Octave", "Fifth", "Detune": the tank's octave, fifth and its two detuned voices.
    const struct
    {
        int choice;
        int count;
        float first, second;
    } cases[] = { { 0, 1, 2.0f, 0.0f },
                  { 1, 1, 1.5f, 0.0f },
                  { 2, 2, std::pow (2.0f, 0.0125f), std::pow (2.0f, -0.0125f) } };
    for (const auto& c : cases)
    {
        // The exponents ±0.0125 are octaves, so the two detuned voices lie 15 cents above and
        // below the input.
        const auto voices = cavorn::dsp::intervalVoices (vesk::fx::tankShimmerInterval (c.choice));
        EXPECT_EQ (voices.count, c.count) << c.choice;
        EXPECT_FLOAT_EQ (voices.ratios[0], c.first) << c.choice;
        if (c.count == 2)
        {
            EXPECT_FLOAT_EQ (voices.ratios[1], c.second) << c.choice;
        }
    }
}

TEST (VeskReverbEffect, WidthMixAndDamping)
{
    auto s = wetReverb();
    s.revWidth = 0.0f;
    const auto mono = runReverb (s, impulse (9600, true, false));
    EXPECT_EQ (mono.left, mono.right);
    double energy = 0.0;
    for (float v : mono.left)
        energy += v * v;
    // Two silent channels would also be equal, so the mono check needs proof that there is sound.
    EXPECT_GT (energy, 1.0e-3);

    s.revWidth = 1.0f;
    s.revMix = 0.0f;
    const auto input = sineStereo (300.0, 48000.0, 0.3f, 4800);
    EXPECT_EQ (runReverb (s, input).left, input.left);

    s.revDecay = 4.0f;
    s.revDamp = 1.0f;
    const auto p = vesk::fx::ReverbParams::fromSettings (s);
    // With decay 4 and full damping the bands fall from 3.4 through 4 in the third to 0.6 in the
    // last.
    EXPECT_FLOAT_EQ (p.decayBands[0], 0.85f * 4.0f);
    EXPECT_FLOAT_EQ (p.decayBands[2], 4.0f);
    EXPECT_FLOAT_EQ (p.decayBands[5], 0.15f * 4.0f);
    EXPECT_FLOAT_EQ (p.sizeFactor, 0.5f + 1.5f * s.revSize);
}

TEST (VeskReverbEffect, EarlyTapsGlideFromTheHallPatternToThePlatePattern)
{
    vesk::fx::ReverbStage reverb;
    reverb.prepare (48000.0, 512);
    // Held by reference, so the reads after process see the moved delays; the starting values have
    // to be copied out first.
    const auto& early = reverb.getEarly();
    float start[2][12];
    bool moving = false;
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 12; ++k)
        {
            start[side][k] = early.activeDelays[side][k];
            moving = moving || early.activeDelays[side][k] != early.targetDelays[side][k];
        }
    EXPECT_TRUE (moving);

    auto s = wetReverb();
    Stereo block (100);
    reverb.process (block.left.data(), block.right.data(), 100, s);
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 12; ++k)
        {
            const float moved = early.activeDelays[side][k] - start[side][k];
            const float wanted = early.targetDelays[side][k] - start[side][k];
            // 100 samples at 0.03 each allow 3 samples of movement, plus 1% for rounding.
            EXPECT_LE (std::abs (moved), 100 * 0.03f * 1.01f); // float steps on delays of hundreds of samples
            EXPECT_GE (moved * wanted, 0.0f);                  // toward the target
        }
}
