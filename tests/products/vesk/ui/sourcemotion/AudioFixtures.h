#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// Test audio written with JUCE's own writers: a noisy tone as WAV, AIFF or
// FLAC in a folder of the test's.
namespace vesk::ui::pages_test
{
inline juce::File writeAudio (const juce::File& file, juce::AudioFormat& format, int frames, int channels = 1,
                              int bits = 16, float noise = 0.4f)
{
    juce::AudioBuffer<float> audio (channels, frames);
    juce::Random random (1234);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            audio.setSample (c, i,
                             (1.0f - noise) * std::sin (0.05f * (float)i) + noise * (random.nextFloat() * 2.0f - 1.0f));
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> out (file.createOutputStream().release());
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (out.get(), 48000.0, (unsigned int)channels, bits, {}, 0));
    if (writer == nullptr)
        return {};
    out.release();
    writer->writeFromAudioSampleBuffer (audio, 0, frames);
    return file;
}
} // namespace vesk::ui::pages_test
