#pragma once

#include "products/cavorn/CavornReverbAudioProcessor.h"

namespace cavorn::test
{
// Feeds the processor `samples` of steady noise, the same on both channels.
inline void playNoise (CavornReverbAudioProcessor& p, juce::Random& random, int samples)
{
    juce::AudioBuffer<float> buffer (2, 400);
    juce::MidiBuffer midi;
    for (int done = 0; done < samples; done += buffer.getNumSamples())
    {
        for (int n = 0; n < buffer.getNumSamples(); ++n)
        {
            const float s = 0.3f * (random.nextFloat() * 2.0f - 1.0f);
            buffer.setSample (0, n, s);
            buffer.setSample (1, n, s);
        }
        p.processBlock (buffer, midi);
    }
}
} // namespace cavorn::test
