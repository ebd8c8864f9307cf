/*
 * Turns single-cycle frames into band-limited levels and holds the read maths that picks from
 * them. Building runs each frame through one forward FFT, then through one inverse FFT per level
 * with the upper bins left out. A reader first chooses a level from its phase increment, then a
 * frame pair from its table position, and interpolates inside those frames.
 */
#include "products/vesk/engine/Wavetable.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace vesk
{
void Wavetable::build (const float* source, int sourceFrames, const juce::String& tableName, bool withoutDc)
{
    name = tableName;
    frameCount = juce::jlimit (1, maxFrames, sourceFrames);
    removeDc = withoutDc ? 1 : 0;

    juce::dsp::FFT fft (11);
    for (auto& level : levels)
        level.assign ((size_t)frameCount * frameLength, 0.0f);

    std::vector<juce::dsp::Complex<float>> spectrum (frameLength), band (frameLength), out (frameLength);
    for (int f = 0; f < frameCount; ++f)
    {
        // A count of 0 or a null source still gives one full frame, filled with zeros.
        const bool hasSource = f < sourceFrames && source != nullptr;
        for (int i = 0; i < frameLength; ++i)
            band[(size_t)i] = { hasSource ? source[(size_t)f * frameLength + (size_t)i] : 0.0f, 0.0f };
        fft.perform (band.data(), spectrum.data(), false);

        for (int level = 0; level < numLevels; ++level)
        {
            std::fill (band.begin(), band.end(), juce::dsp::Complex<float>{});
            if (!withoutDc)
                band[0] = spectrum[0];
            // Bins k and 2048 - k are copied as a pair, because the inverse is real only while
            // both halves of the spectrum match. At level 0 the two meet on bin 1024.
            for (int k = 1; k <= (1024 >> level); ++k)
            {
                band[(size_t)k] = spectrum[(size_t)k];
                band[(size_t)(frameLength - k)] = spectrum[(size_t)(frameLength - k)];
            }
            fft.perform (band.data(), out.data(), true);
            auto* dest = levels[(size_t)level].data() + (size_t)f * frameLength;
            for (int i = 0; i < frameLength; ++i)
                dest[i] = out[(size_t)i].real();
        }
    }
}

void Wavetable::makeInitSaw()
{
    std::vector<float> saw (frameLength);
    for (int i = 0; i < frameLength; ++i)
    {
        double sum = 0.0;
        for (int k = 1; k <= 1024; ++k)
            sum += std::sin (2.0 * juce::MathConstants<double>::pi * k * i / frameLength) / k;
        saw[(size_t)i] = (float)(2.0 / juce::MathConstants<double>::pi * sum);
    }
    build (saw.data(), 1, "Init Saw", false);
}

int wavetableMipLevel (double increment) noexcept
{
    // h is how many partials fit below Nyquist. An increment of 0.01 gives 50, so the limit halves
    // from 1024 to 32 and level 5 is returned.
    const double h = 0.5 / std::max (increment, 1.0e-9);
    int level = 0;
    for (double partials = 1024.0; level < 10 && h < partials; partials *= 0.5)
        ++level;
    return level;
}

float cubicAt (const float* frame, float position) noexcept
{
    constexpr int mask = Wavetable::frameLength - 1;
    const int b = (int)position;
    const float d = position - (float)b;
    const float ym1 = frame[(b - 1) & mask];
    const float y0 = frame[b & mask];
    const float y1 = frame[(b + 1) & mask];
    const float y2 = frame[(b + 2) & mask];
    const float c1 = 0.5f * (y1 - ym1);
    const float c2 = ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
    const float c3 = 1.5f * (y0 - y1) + 0.5f * (y2 - ym1);
    return ((c3 * d + c2) * d + c1) * d + y0;
}

FramePosition framePosition (const Wavetable& table, float position) noexcept
{
    FramePosition p;
    // With 8 frames, 0.5 gives 3.5: frames 3 and 4, fraction 0.5. At 1.0 both indices are 7.
    const float pos = (float)(table.frameCount - 1) * juce::jlimit (0.0f, 1.0f, position);
    p.f0 = juce::jlimit (0, std::max (table.frameCount - 1, 0), (int)pos);
    p.fraction = pos - (float)p.f0;
    p.f1 = std::min (p.f0 + 1, std::max (table.frameCount - 1, 0));
    return p;
}
} // namespace vesk
