/*
 * Turns a variation row into the gains, tilt pair and filter cutoffs of the tone model. The
 * constructor applies the neutral row; prepare configures the stored row again, because the
 * cutoffs depend on the sample rate, and then clears the filters.
 */
#include "tests/products/fennock/reference/ReferenceToneModel.h"

#include <cmath>

namespace fennockref
{
ToneModel::ToneModel()
{
    configure (kNeutralChannelRow);
}

void ToneModel::prepare (double newSampleRate, int channels) noexcept
{
    sampleRate = newSampleRate;
    channelCount = std::clamp (channels, 1, 2);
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
    // A tilt of 1 gives about 1.0145 for tiltHigh and -0.0288 for tiltDelta; 0 gives 1 and 0.
    const float up = std::pow (10.0f, t / 40.0f);
    tiltHigh = up;
    tiltDelta = std::pow (10.0f, -t / 40.0f) - up;

    for (auto& f : filters)
    {
        f.low.setCutoff (row.lowHz, sampleRate);
        f.tilt.setCutoff (700.0, sampleRate);
        f.smooth.setCutoff (12000.0, sampleRate);
        f.dc.setCutoff (10.0, sampleRate);
    }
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
} // namespace fennockref
