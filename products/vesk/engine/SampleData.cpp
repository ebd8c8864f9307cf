/*
 * Gives a sample its pitch reference and its FLAC form for the saved state. encodeFlac leaves the
 * sample itself untouched: it writes a scaled copy when the peak exceeds 1 and hands back the
 * factor that undoes the scaling.
 */
#include "products/vesk/engine/SampleData.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>

namespace vesk
{
void SampleData::setRootNote (int key) noexcept
{
    rootNote = std::clamp (key, 0, 127);
    // Equal temperament around key 69 at 440 Hz; key 60 gives 440 × 2^(-9/12), about 261.63 Hz.
    rootFrequency = 440.0 * std::pow (2.0, (rootNote - 69) / 12.0);
}

bool SampleData::encodeFlac (juce::MemoryBlock& block, float& gain) const
{
    block.reset();
    gain = 1.0f;
    const int channels = numChannels();
    const int frames = numFrames();
    if (channels < 1 || channels > 2 || frames < 16)
        return false;

    try
    {
        const float peak = audio.hasBeenCleared() ? 0.0f : audio.getMagnitude (0, frames);
        gain = std::max (peak, 1.0f);

        juce::AudioBuffer<float> scaled;
        const juce::AudioBuffer<float>* source = &audio;
        if (peak > 1.0f)
        {
            scaled.makeCopyOf (audio);
            // Integer FLAC cannot hold values beyond ±1: a peak of 2.5 is written × 0.4, with gain
            // 2.5.
            scaled.applyGain (1.0f / peak);
            source = &scaled;
        }

        bool written = false;
        {
            // The inner scope matters: destroying the writer finishes the stream and trims the
            // block, so its size is final only afterwards.
            auto stream = std::make_unique<juce::MemoryOutputStream> (block, false);
            juce::FlacAudioFormat flac;
            std::unique_ptr<juce::AudioFormatWriter> writer (
                flac.createWriterFor (stream.get(), sampleRate, (unsigned int)channels, 24, {}, 0));
            if (writer == nullptr)
                return false;
            stream.release(); // the writer owns it now
            written = writer->writeFromAudioSampleBuffer (*source, 0, frames);
        }
        if (!written || block.getSize() == 0)
        {
            block.reset();
            return false;
        }
        return true;
    }
    catch (...)
    {
        block.reset();
        return false;
    }
}
} // namespace vesk
