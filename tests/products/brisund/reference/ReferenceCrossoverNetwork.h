#pragma once

#include "tests/products/brisund/reference/ReferenceEngineParams.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace brisundref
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

private:
    using Filter = juce::dsp::LinkwitzRileyFilter<float>;

    double sampleRate = 44100.0;
    Frequencies frequencies{};
    std::array<Filter, numCrossovers> lowpass, highpass;
    // allpass[j][k] (j < k) sits in band j's path and matches crossover k's phase.
    std::array<std::array<Filter, numCrossovers>, numCrossovers> allpass;
};
} // namespace brisundref
