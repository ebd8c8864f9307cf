/*
 * Generates a saturation signal from the low-passed input, tilts and smooths it, removes its
 * offset and adds it to the dry signal. configure derives gains and cutoffs from a variation row,
 * and addToPair applies them to two channels with an amount for each sample.
 */
#include "products/fennock/dsp/ToneModel.h"

#include "shared/dsp/core/FastMathLanes.h"

#include <cmath>

namespace fennock::dsp
{
ToneModel::ToneModel()
{
    configure (kNeutralChannelRow);
}

void ToneModel::prepare (double newSampleRate, int channels) noexcept
{
    sampleRate = newSampleRate;
    channelCount = std::clamp (channels, 1, 2);
    // Cutoffs depend on the sample rate, so the stored row is applied again after the rate is set.
    configure (row);
    clear();
}

void ToneModel::configure (const VariationRow& newRow) noexcept
{
    row = newRow;
    drive = row.drive * 3.0f;
    evenGain = row.evenBalance * 0.0086f;
    oddGain = (1.0f - row.evenBalance) * 0.17f;

    const float t = 0.25f * row.tilt;
    const float up = std::pow (10.0f, t / 40.0f);
    tiltHigh = up;
    // The low-pass part receives tiltHigh + tiltDelta, which is 10^(-t/40). A tilt of 4 gives t =
    // 1: about +0.5 dB above 700 Hz and -0.5 dB below.
    tiltDelta = std::pow (10.0f, -t / 40.0f) - up;

    for (auto& f : filters)
    {
        f.low.setCutoff (row.lowHz, sampleRate);
        f.tilt.setCutoff (700.0, sampleRate);
        f.smooth.setCutoff (12000.0, sampleRate);
        f.dc.setCutoff (10.0, sampleRate);
    }
}

void ToneModel::addToPair (float* left, float* right, const float* amounts, int n) noexcept
{
    using namespace talvane::dsp::lanes;
    auto& a = filters[0];
    auto& b = filters[1];
    // One trapezoidal one-pole on both lanes: state in s, coefficient g.
    const auto lowPass = [] (Lanes x, Lanes& s, Lanes g)
    {
        const Lanes v = (x - s) * g;
        const Lanes lp = v + s;
        s = lp + v;
        return lp;
    };
    Lanes low = { a.low.s, b.low.s, 0.0f, 0.0f }, tilt = { a.tilt.s, b.tilt.s, 0.0f, 0.0f },
          smooth = { a.smooth.s, b.smooth.s, 0.0f, 0.0f }, dc = { a.dc.s, b.dc.s, 0.0f, 0.0f };
    const Lanes lowG = splat (a.low.g), tiltG = splat (a.tilt.g), smoothG = splat (a.smooth.g), dcG = splat (a.dc.g);
    for (int i = 0; i < n; ++i)
    {
        const Lanes x = { left[i], right[i], 0.0f, 0.0f };
        const Lanes l = lowPass (x, low, lowG);
        const float amount = amounts[i];
        Lanes s = splat (0.0f);
        // Guards the division by amount. The filters still run on zeros, so their tails fade out.
        if (amount > 0.000001f)
        {
            const Lanes u = amount * drive * l;
            const Lanes c = clampOf (u, splat (-4.97f), splat (4.97f));
            const Lanes c2 = c * c;
            // A rational curve close to tanh: 1 gives 0.78 and 3 gives exactly 1. Beyond 3 it
            // slightly exceeds 1, hence the outer clamp.
            const Lanes t = clampOf (c * (c2 + 27.0f) / (9.0f * c2 + 27.0f), splat (-1.0f), splat (1.0f));
            // t - u is odd in the input, t * u even and never negative, which is why the offset is
            // removed below.
            s = ((t - u) * oddGain + t * u * evenGain) / amount;
        }
        const Lanes lp = lowPass (s, tilt, tiltG);
        const Lanes y = lowPass (s * tiltHigh + lp * tiltDelta, smooth, smoothG);
        const Lanes out = x + (y - lowPass (y, dc, dcG));
        left[i] = out[0];
        right[i] = out[1];
    }
    a.low.s = low[0], b.low.s = low[1];
    a.tilt.s = tilt[0], b.tilt.s = tilt[1];
    a.smooth.s = smooth[0], b.smooth.s = smooth[1];
    a.dc.s = dc[0], b.dc.s = dc[1];
}

void ToneModel::clear() noexcept
{
    for (auto& f : filters)
    {
        f.low.reset();
        f.tilt.reset();
        f.smooth.reset();
        f.dc.reset();
    }
}
} // namespace fennock::dsp
