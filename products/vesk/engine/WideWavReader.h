#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace vesk
{
// A reader for the WAVE files JUCE's own reader refuses: the BW64 container
// and 64-bit samples. Reads RIFF, RF64 and BW64 headers (ds64 sizes), PCM of
// 8 to 64 bits and 32- or 64-bit float, and reports the first sampler loop
// and unity note under the keys JUCE's reader uses. Floats come out as floats.
class WideWavReader : public juce::AudioFormatReader
{
public:
    // Takes the stream; a header it cannot read leaves the reader invalid
    // (still owning the stream).
    explicit WideWavReader (juce::InputStream* stream);

    // True for a BW64 container or 64-bit samples. Leaves the position as it was.
    static bool isNeededFor (juce::InputStream& stream);

    bool isValid() const noexcept { return sampleRate > 0.0 && numChannels > 0 && frameBytes > 0 && dataStart > 0; }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

private:
    void readSamplerChunk (juce::int64 chunkLength);

    juce::int64 dataStart = 0;
    int frameBytes = 0;
    int formatTag = 0; // 1 PCM, 3 float
};
} // namespace vesk
