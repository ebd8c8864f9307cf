#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vesk
{
// One decoded user sample: 1 or 2 channels of 16 .. 2,097,152 frames, finite
// and at most 64.0 in magnitude. Owned by one holder at a time (an import
// result, a slot of the sample bank, the bank's retired list).
struct SampleData
{
    static constexpr int maxFrames = 2097152;

    juce::AudioBuffer<float> audio;
    double sampleRate = 48000.0;
    double rootFrequency = 261.6255653;
    int rootNote = 60;
    int loopStart = 0, loopEnd = 0; // loopEnd one past the loop's last frame; 0/0 without a loop

    int numFrames() const noexcept { return audio.getNumSamples(); }
    int numChannels() const noexcept { return audio.getNumChannels(); }

    // Clamps the key to 0..127 and sets the root note and frequency together.
    void setRootNote (int key) noexcept;

    // The sample as a 24-bit FLAC stream at its own rate, scaled down by its
    // peak when that is above 1. `gain` receives max(peak, 1): the factor
    // that gives the sample back from the stream. False (and an empty block)
    // for other than 1 or 2 channels, fewer than 16 frames or an encoder fault.
    bool encodeFlac (juce::MemoryBlock& block, float& gain) const;
};
} // namespace vesk
