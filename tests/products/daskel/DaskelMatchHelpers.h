#pragma once

#include "tests/products/daskel/DaskelProcessorHelpers.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <functional>
#include <vector>

// Synthetic voices and files for the reference match tests: everything is
// made at test time.
namespace daskel::test
{
// A sung line: harmonic notes (12 partials falling 1/k) over a short scale,
// each held `noteSeconds`, separated by `gapSeconds` of silence, 10 ms fades.
inline std::vector<float> sungNotes (double fs, double seconds, double noteSeconds = 0.6, double gapSeconds = 0.15,
                                     float level = 0.25f)
{
    static const int notes[] = { 57, 60, 62, 64, 65, 67, 64, 62 };
    std::vector<float> x ((size_t)(seconds * fs), 0.0f);
    const double period = noteSeconds + gapSeconds;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double t = (double)i / fs;
        const int index = (int)(t / period);
        const double within = t - index * period;
        if (within >= noteSeconds)
            continue;
        const double f0 = 440.0 * std::pow (2.0, (notes[index % 8] - 69) / 12.0);
        const double fade = std::min ({ 1.0, within / 0.01, (noteSeconds - within) / 0.01 });
        double v = 0.0;
        for (int k = 1; k <= 12; ++k)
            if (k * f0 < 0.45 * fs)
                v += std::sin (2.0 * juce::MathConstants<double>::pi * k * f0 * within) / k;
        x[i] = (float)(level * fade * v * 0.5);
    }
    return x;
}

inline juce::AudioBuffer<float> bufferOf (const std::vector<float>& mono, int channels = 1)
{
    juce::AudioBuffer<float> b (channels, (int)mono.size());
    for (int c = 0; c < channels; ++c)
        b.copyFrom (c, 0, mono.data(), (int)mono.size());
    return b;
}

// Writes a WAV of `channels` copies of `mono` (32-bit float); false on failure.
inline bool writeWav (const juce::File& file, const std::vector<float>& mono, double fs, int channels = 1,
                      int bits = 32)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), fs, (unsigned int)channels, bits, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();
    const auto b = bufferOf (mono, channels);
    return writer->writeFromAudioSampleBuffer (b, 0, b.getNumSamples());
}

// Runs the message loop until `done` or the timeout; whether it was done.
inline bool pumpUntil (const std::function<bool()>& done, double timeoutSeconds = 20.0)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    while (!done())
    {
        if (juce::Time::getMillisecondCounterHiRes() - start > timeoutSeconds * 1000.0)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

inline void pumpFor (double seconds)
{
    pumpUntil ([] { return false; }, seconds);
}
} // namespace daskel::test
