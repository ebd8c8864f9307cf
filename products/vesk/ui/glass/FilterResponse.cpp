/*
 * Sends an impulse through a private filter copy, transforms the left output and reads it at
 * points spaced evenly in log frequency, then maps levels and frequencies onto a round lens.
 * measure() reuses the member filter and buffers, so two calls on one meter must not overlap.
 * xOfPoint and xOfFrequency share the 30 Hz to 18 kHz axis, so a point and its frequency land on
 * the same x.
 */
#include "products/vesk/ui/glass/FilterResponse.h"

#include <algorithm>
#include <cmath>

namespace vesk::ui::glass
{
namespace filter_response
{
constexpr float kImpulse = 0.05f;
constexpr int kBlock = 32;
constexpr double kRate = 48000.0;
constexpr float kMiddleC = 261.63f;
constexpr double kBinHz = kRate / FilterMeter::kLength; // 11.71875
} // namespace filter_response

double responsePointHz (int l)
{
    return 30.0 * std::pow (600.0, (double)l / (kResponsePoints - 1));
}

// JUCE's frequency-only transform works in place and needs twice the transform size, hence 8192
// floats here.
FilterMeter::FilterMeter() : left (kLength, 0.0f), right (kLength, 0.0f), transform (2 * kLength, 0.0f)
{
    filter.prepare();
}

void FilterMeter::measure (const FilterSettings& settings, Response& out)
{
    using namespace filter_response;

    filter.reset (0);
    std::fill (left.begin(), left.end(), 0.0f);
    std::fill (right.begin(), right.end(), 0.0f);
    left[0] = right[0] = kImpulse;

    for (int start = 0; start < kLength; start += kBlock)
    {
        filter.configure (settings, kMiddleC, 60.0, kRate);
        filter.process (left.data() + start, right.data() + start, kBlock, settings);
    }

    std::fill (transform.begin(), transform.end(), 0.0f);
    // Dividing by the impulse height makes a filter that passes its input unchanged read 0 dB.
    for (int i = 0; i < kLength; ++i)
        transform[(size_t)i] = left[(size_t)i] / kImpulse;
    fft.performFrequencyOnlyForwardTransform (transform.data());

    for (int l = 0; l < kResponsePoints; ++l)
    {
        // Interpolates between neighbouring bins: 30 Hz lies at 30 / 11.71875 = 2.56, so bins 2
        // and 3 are mixed with weight 0.56 on bin 3.
        const double p = responsePointHz (l) / kBinHz;
        const int i = std::clamp ((int)p, 0, kLength / 2 - 2);
        const double m = transform[(size_t)i] + (transform[(size_t)i + 1] - transform[(size_t)i]) * (p - i);
        const double db = m > 0.0 ? 20.0 * std::log10 (m) : (double)kResponseFloorDb;
        out[(size_t)l] = (float)std::max (db, (double)kResponseFloorDb);
    }
}

FilterGlassGeometry FilterGlassGeometry::forSize (float width, float height)
{
    FilterGlassGeometry g;
    g.s = width / 528.0f;
    g.cx = width / 2.0f;
    g.cy = height / 2.0f;
    g.radius = 240.0f * g.s;
    return g;
}

float FilterGlassGeometry::yOf (float db) const
{
    return cy - 0.2f * radius - (db / 24.0f) * 0.42f * radius;
}

float FilterGlassGeometry::xOfPoint (int l) const
{
    return cx - radius + 2.0f * radius * (float)l / (kResponsePoints - 1);
}

float FilterGlassGeometry::xOfFrequency (float hz) const
{
    const float f = std::clamp (hz, 30.0f, 18000.0f);
    return cx - radius + 2.0f * radius * std::log (f / 30.0f) / std::log (600.0f);
}
} // namespace vesk::ui::glass
