/*
 * Decodes a sound file into the panel's target and reduces it to the path that the painter scales.
 * The checks work on a local reader and buffer, so a refused file leaves the earlier target and a
 * running search untouched. Only after the last check is the search stopped and the members
 * replaced.
 */
#include "products/vesk/ui/AnnealPanel.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

// Reading the target file: formats, limits and checks, then the overview path.

namespace vesk::ui
{
bool AnnealPanel::loadTarget (const juce::File& file)
{
    try
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        if (reader == nullptr)
            return showError ("Could not read that audio file.");

        const double rate = reader->sampleRate;
        // The finite test is needed because NaN would pass both range comparisons.
        if (!std::isfinite (rate) || rate < 8000.0 || rate > 384000.0 || reader->lengthInSamples < 1 ||
            reader->numChannels < 1 || reader->numChannels > 2)
            return showError ("Use non-empty mono or stereo audio, 8-384 kHz.");
        if (reader->bitsPerSample < 1 || reader->bitsPerSample > 32)
            return showError ("That audio file's sample format is not supported.");

        // At most four seconds are read: 176400 samples at 44.1 kHz. The minimum is taken in 64
        // bits, so a very long file cannot overflow the int.
        const auto n = (int)std::min ((juce::int64) (4.0 * rate), reader->lengthInSamples);
        juce::AudioBuffer<float> buffer ((int)reader->numChannels, n);
        if (!reader->read (&buffer, 0, n, 0, true, true))
            return showError ("The audio file could not be read completely.");
        // Floating-point files can hold NaN or infinity, which would spread into the search
        // features and the drawn peaks.
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < n; ++i)
                if (!std::isfinite (buffer.getSample (c, i)))
                    return showError ("The audio contains non-finite samples.");

        // Results of the old target must not outlive it. This comes before setStatus because
        // stopSearch may write a status of its own.
        stopSearch();
        targetBuffer = std::move (buffer);
        targetSampleRate = rate;
        targetName = file.getFileName();
        setStatus ("Target ready / " + juce::String ((double)n / rate, 2) + " s" +
                       (reader->lengthInSamples > n ? " / first four seconds" : ""),
                   false);
        buildWaveform();
        updateButtons();
        resized();
        repaint();
        return true;
    }
    catch (...)
    {
        // Exceptions, such as a failed allocation, end here as an ordinary refusal.
        return showError ("The audio file exceeded safe resource limits.");
    }
}

void AnnealPanel::buildWaveform()
{
    waveform.clear();
    const int size = targetBuffer.getNumSamples();
    for (int c = 0; c < 180; ++c)
    {
        const int start = (int)((juce::int64)size * c / 180);
        // Each column covers at least one sample. With 1000 samples the first two columns cover
        // 0-4 and 5-10; with 100 samples, neighbouring columns can share one.
        const int end = std::max ((int)((juce::int64)size * (c + 1) / 180), start + 1);
        float peak = 0.0f;
        for (int ch = 0; ch < targetBuffer.getNumChannels(); ++ch)
            for (int i = start; i < end && i < size; ++i)
                peak = std::max (peak, std::abs (targetBuffer.getSample (ch, i)));
        // A full-scale peak reaches 0.44 either side of the middle, so the path stays between 0.06
        // and 0.94 of the height.
        const float p = juce::jlimit (0.0f, 1.0f, peak) * 0.44f;
        const float x = (float)c / 179.0f;
        waveform.startNewSubPath (x, 0.5f - p);
        waveform.lineTo (x, 0.5f + p);
    }
}
} // namespace vesk::ui
