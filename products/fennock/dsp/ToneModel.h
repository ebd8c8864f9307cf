#pragma once

#include "products/fennock/dsp/VariationTable.h"
#include "shared/dsp/core/ZeroDelayOnePole.h"

#include <algorithm>
#include <array>

namespace fennock::dsp
{
// Cubic soft clipper, a Padé fit of tanh that reaches ±1 at ±4.97.
inline float softClip (float x) noexcept
{
    x = std::clamp (x, -4.97f, 4.97f);
    const float x2 = x * x;
    return std::clamp (x * (x2 + 27.0f) / (9.0f * x2 + 27.0f), -1.0f, 1.0f);
}

// Transformer saturation of the low band: returns only the added harmonics,
// tilted, smoothed above 12 kHz and free of DC. The caller adds them to the dry
// signal, so an amount of 0 adds nothing once the filters have settled.
class ToneModel
{
public:
    ToneModel();

    // Sample rate and channels (1 or 2); clears every filter state.
    void prepare (double sampleRate, int channels) noexcept;

    // Takes a row and recomputes drive, gains and coefficients; filter states
    // carry on, so a variation change does not click.
    void configure (const VariationRow& row) noexcept;

    void clear() noexcept;

    float process (int channel, float x, float amount) noexcept
    {
        auto& f = filters[(std::size_t)channel];
        const float low = f.low.lowPass (x);

        float s = 0.0f;
        if (amount > 0.000001f)
        {
            const float u = amount * drive * low;
            const float t = softClip (u);
            // (t − u) carries the odd harmonics of the low band, t·u the even ones.
            s = ((t - u) * oddGain + t * u * evenGain) / amount;
        }

        const float lp = f.tilt.lowPass (s);
        float y = s * tiltHigh + lp * tiltDelta;
        y = f.smooth.lowPass (y);
        return y - f.dc.lowPass (y);
    }

    // Both channels side by side, n samples in place: each becomes itself plus its tone, in the arithmetic of
    // process(); amounts holds each sample's amount.
    void addToPair (float* left, float* right, const float* amounts, int n) noexcept;

    const VariationRow& currentRow() const noexcept { return row; }
    int channels() const noexcept { return channelCount; }
    double rate() const noexcept { return sampleRate; }

private:
    struct Filters
    {
        talvane::dsp::ZeroDelayOnePole low, tilt, smooth, dc;
    };

    double sampleRate = 48000.0;
    int channelCount = 2;
    VariationRow row = kNeutralChannelRow;
    float drive = 3.0f, evenGain = 0.0f, oddGain = 0.0f;
    float tiltHigh = 1.0f, tiltDelta = 0.0f;
    std::array<Filters, 2> filters{};
};
} // namespace fennock::dsp
