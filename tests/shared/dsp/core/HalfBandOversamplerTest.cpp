// The stereo half-band oversampler against JUCE's maximum-quality polyphase IIR
// oversampler of the same factor: the same design and arithmetic per channel,
// so up- and downsampled signals agree to float rounding, block by block, for
// stereo and for one channel fed to both.

#include "shared/dsp/core/HalfBandOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <random>

namespace
{
using Juce = juce::dsp::Oversampling<float>;

// Each combination of stages and mono runs 40 blocks through one pair of oversamplers without a
// reset, so the filter state carried from block to block is compared as well.
TEST (HalfBandOversampler, MatchesJuceMaximumQualityPolyphaseIir)
{
    // Uneven sizes down to a single frame expose state mishandled at a block's end; none may
    // exceed the 256 both sides are prepared for.
    const int blocks[] = { 64, 1, 17, 256, 3, 100 };
    for (const int stages : { 0, 1, 2 })
        for (const bool mono : { false, true })
        {
            Juce reference (2, (size_t)stages, Juce::filterHalfBandPolyphaseIIR, true, false);
            reference.initProcessing (256);
            talvane::dsp::StereoHalfBandOversampler ours;
            ours.prepare (stages, 256);
            ASSERT_EQ (ours.getFactor(), (int)reference.getOversamplingFactor());

            std::mt19937 random (3);
            std::uniform_real_distribution<float> noise (-0.8f, 0.8f);
            float worstUp = 0.0f, worstDown = 0.0f;
            for (int round = 0; round < 40; ++round)
            {
                const int n = blocks[round % 6];
                juce::AudioBuffer<float> a (2, n), b (2, n);
                for (int i = 0; i < n; ++i)
                {
                    a.setSample (0, i, noise (random));
                    // Mono repeats channel 0 because the reference is built for two channels.
                    a.setSample (1, i, mono ? a.getSample (0, i) : noise (random));
                }
                b.makeCopyOf (a);

                juce::dsp::AudioBlock<float> block (a);
                auto up = reference.processSamplesUp (block);
                // A null right pointer selects mono input. The result is still interleaved pairs,
                // with frame j at 2 * j and 2 * j + 1, and it is edited in place because down()
                // takes no pointer to it.
                float* frames = ours.up (b.getReadPointer (0), mono ? nullptr : b.getReadPointer (1), n);
                const int upCount = n * ours.getFactor();
                for (int j = 0; j < upCount; ++j)
                    for (int c = 0; c < 2; ++c)
                    {
                        worstUp = std::max (worstUp, std::abs (up.getSample (c, j) - frames[2 * j + c]));
                        // A shaper's stand-in, the same on both.
                        const float y = std::tanh (3.0f * up.getSample (c, j));
                        // Both sides get the value shaped from the reference, so a difference in
                        // upsampling cannot carry over into the downsampling comparison.
                        up.setSample (c, j, y);
                        frames[2 * j + c] = y;
                    }
                reference.processSamplesDown (block);
                ours.down (b.getWritePointer (0), mono ? nullptr : b.getWritePointer (1), n);
                // In mono only the left channel is handed to down(), so the right channel of b
                // still holds the input and is left out.
                for (int c = 0; c < (mono ? 1 : 2); ++c)
                    for (int i = 0; i < n; ++i)
                        worstDown = std::max (worstDown, std::abs (a.getSample (c, i) - b.getSample (c, i)));
            }
            EXPECT_LT (worstUp, 1.0e-6f) << stages << " stages" << (mono ? ", mono" : "");
            EXPECT_LT (worstDown, 1.0e-6f) << stages << " stages" << (mono ? ", mono" : "");
        }
}
} // namespace
