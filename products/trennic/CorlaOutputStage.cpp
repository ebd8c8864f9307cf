/*
 * Finishes each cell part after the engine and measures the finished block. beginSoloCell designs
 * the listening filter once per cell, and applySolo fades it in over the engine's output.
 * applyGains then applies both gains and mixes with the delayed dry signal that readDry left in
 * dryBuffer for the same samples. The meters run once per sub-block, after its last part, so they
 * show what the host receives, bypass included.
 */
#include "products/trennic/CorlaAudioProcessor.h"

#include <cmath>

// The stages after the band engine: the solo filter, the output, automatic
// gain and bypass mix, and the meters.

namespace
{
// The shelf and cut shapes listen through a second-order low or high pass.
constexpr double kSoloPassQ = 0.707;
} // namespace

void CorlaAudioProcessor::beginSoloCell() noexcept
{
    const int band = soloBand.load (std::memory_order_relaxed);
    const bool listening = band >= 0 && band < corla::numBands && engine.settings[(size_t)band].active;
    // One step per cell: a full fade takes 34 steps, or 2176 samples, about 45 ms at 48 kHz.
    soloFade = juce::jlimit (0.0f, 1.0f, soloFade + (listening ? 0.03f : -0.03f));
    soloRunning = listening || soloFade > 0.0f;
    if (!soloRunning)
        return;

    const double rate = std::max (preparedRate, 8000.0);
    // Frequency and Q move 15 % of the way per cell, so a target going from 1000 to 2000 Hz gives
    // 1150, then 1277.5. When listening ends all three values stay put, and the fade out keeps the
    // last filter.
    if (listening)
    {
        const auto& s = engine.settings[(size_t)band];
        soloFrequency += (juce::jlimit (20.0f, (float)(0.45 * rate), s.frequency) - soloFrequency) * 0.15f;
        soloQ += (juce::jlimit (0.5f, 12.0f, s.q) - soloQ) * 0.15f;
        soloShape = s.shape;
    }

    corla::dsp::Biquad design;
    if (soloShape == corla::lowShelf || soloShape == corla::lowPass)
        talvane::dsp::designLowPass (design, rate, soloFrequency, kSoloPassQ);
    else if (soloShape == corla::highShelf || soloShape == corla::highPass)
        talvane::dsp::designHighPass (design, rate, soloFrequency, kSoloPassQ);
    else
        talvane::dsp::designBandPass (design, rate, soloFrequency, std::max ((double)soloQ, 1.0));

    for (auto& sections : soloSections)
        for (auto& section : sections)
        {
            // Only coefficients are copied; the state words stay, so a redesign does not restart
            // the filter.
            section.b0 = design.b0;
            section.b1 = design.b1;
            section.b2 = design.b2;
            section.a1 = design.a1;
            section.a2 = design.a2;
        }
}

void CorlaAudioProcessor::applySolo (juce::AudioBuffer<float>& main, int n) noexcept
{
    if (!soloRunning)
        return;

    // State is flushed at the end of a cell, not of a call, so the host's block cuts do not alter
    // the output.
    const bool cellEnds = gridPosition + n >= controlGrid;
    for (int ch = 0; ch < std::min (main.getNumChannels(), 2); ++ch)
    {
        auto& sections = soloSections[(size_t)ch];
        auto* x = main.getWritePointer (ch);
        const double fade = soloFade;
        for (int i = 0; i < n; ++i)
        {
            const double y = sections[1].process (sections[0].process ((double)x[i]));
            x[i] = (float)(x[i] + (y - x[i]) * fade);
        }
        if (cellEnds)
            for (auto& section : sections)
            {
                section.s1 = corla::dsp::flushed (section.s1);
                section.s2 = corla::dsp::flushed (section.s2);
            }
    }
}

void CorlaAudioProcessor::applyGains (juce::AudioBuffer<float>& main, int n) noexcept
{
    const int c = main.getNumChannels();
    for (int i = 0; i < n; ++i)
    {
        const float a = autoGainRamp.getNextValue();
        const float o = outputRamp.getNextValue();
        const float w = bypassRamp.getNextValue();
        for (int ch = 0; ch < c; ++ch)
        {
            const float d = dryBuffer.getSample (std::min (ch, 1), i);
            const float x = main.getSample (ch, i);
            // At w = 1 this is the processed sample, at 0 the dry one. With d 0.5, x 0.8, o 0.5, a
            // 1 and w 0.25 it gives 0.475.
            main.setSample (ch, i, d + (x * o * a - d) * w);
        }
    }
}

void CorlaAudioProcessor::publishMeters (const juce::AudioBuffer<float>& main, int n) noexcept
{
    float peak = 0.0f, rms = 0.0f;
    for (int ch = 0; ch < main.getNumChannels(); ++ch)
    {
        const auto* x = main.getReadPointer (ch);
        double sum = 0.0;
        for (int i = 0; i < n; ++i)
        {
            peak = std::max (peak, std::abs (x[i]));
            sum += (double)x[i] * (double)x[i];
        }
        // The RMS shown is that of the loudest channel, not an average over channels.
        rms = std::max (rms, (float)std::sqrt (sum / std::max (n, 1)));
    }
    outputPeakDb.publishGain (peak);
    outputRmsDb.publishGain (rms);
}
