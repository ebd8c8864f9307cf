#pragma once

#include "products/brisund/BrisundParameters.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

namespace brisund
{
// Splits up to two channels into six phase-aligned bands with five fourth-
// order Linkwitz-Riley crossovers. Each lower band also passes the allpasses
// of the crossovers above it, so the six bands sum to the input through one
// allpass cascade and the summed magnitude stays flat.
class CrossoverNetwork
{
public:
    using Frequencies = std::array<float, numCrossovers>;

    CrossoverNetwork();

    // Sizes every filter for two channels, applies the default frequencies, resets.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Orders and limits the requested frequencies, then recomputes every
    // filter's coefficients; the filter states stay.
    void setFrequencies (const Frequencies& requested);

    void reset();

    // Writes the six bands of the first n samples of the first min(channels, 2) channels.
    void split (const float* const* input, int numChannels, juce::AudioBuffer<float>* bands, int n);

    // The frequencies in use after ordering and limits.
    const Frequencies& getFrequencies() const noexcept { return frequencies; }

    // Each crossover at least 20 Hz above the one below it, from 20 Hz up to
    // 20 kHz, and everything at or below 0.45 x the rate so no filter reaches
    // Nyquist: near the top the crossovers step down from 0.45 x rate.
    static Frequencies limitFrequencies (const Frequencies& requested, double sampleRate);

    // One state-variable section's states, four lanes (left and right, twice).
    struct Section
    {
        alignas (16) float s1[4] = {}, s2[4] = {};
    };

private:
    // Each crossover's Linkwitz-Riley coefficients, as two cascaded state-variable sections compute them.
    struct Coefficients
    {
        float g = 0.0f, h = 0.0f, c = 0.0f; // c = √2 + g
    };

    double sampleRate = 44100.0;
    Frequencies frequencies{};
    std::array<Coefficients, numCrossovers> coefficients{};
    // Per crossover: the first section (shared by its low- and high-pass, which hear the same input), the
    // second sections of the low-pass (lanes 0, 1) and the high-pass (lanes 2, 3) side by side, and the
    // allpasses that match its phase in the bands below it: bands 0 and 1 in one vector, 2 and 3 in another.
    std::array<Section, numCrossovers> first, second, allpassLow, allpassHigh;
    // Bands 0-3 between samples (lanes of the allpass vectors); lanes of bands not split yet hold old values.
    alignas (16) float lowBands[4] = {}, highBands[4] = {};
};
} // namespace brisund
