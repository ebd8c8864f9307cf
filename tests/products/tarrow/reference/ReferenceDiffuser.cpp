/*
 * Smears a signal through a chain of all-pass sections, each a ring buffer with the same smoothed
 * coefficient. Sections from a chosen index on also have their read point swept by a slow sine,
 * which is kept as a rotating sine and cosine pair. Call prepare before process, since it sizes
 * the buffers and then resets all state.
 */
#include "tests/products/tarrow/reference/ReferenceDiffuser.h"

#include "shared/dsp/core/OnePole.h"

#include <algorithm>
#include <cmath>

namespace tarrowref
{
namespace
{
constexpr double kTwoPi = 6.283185307179586;
// The sweep reaches 12 samples, so the longest read is length - 14 + 12, two samples inside the
// buffer.
constexpr int kModulationHeadroom = 14; // samples between a modulated section's nominal read and its length
} // namespace

// Sections beyond maxSections are dropped. A firstModulated at or above the section count leaves
// them all fixed.
void Diffuser::prepare (double sampleRate, const double* sectionMs, int numSections, int firstModulated)
{
    count = std::min (numSections, maxSections);
    totalNominal = 0.0;
    anyModulated = false;
    for (int i = 0; i < count; ++i)
    {
        auto& s = sections[(size_t)i];
        // The floor of 32 keeps the shortest swept read at 32 - 14 - 12 = 6 samples back, clear of
        // the write point.
        s.length = std::max (32, (int)std::lround (sectionMs[i] * sampleRate / 1000.0));
        s.buffer.assign ((size_t)s.length, 0.0f);
        s.writeIndex = 0;
        s.modulated = i >= firstModulated;
        s.nominal = s.modulated ? s.length - kModulationHeadroom : s.length;
        totalNominal += s.nominal;
        anyModulated = anyModulated || s.modulated;
    }

    smoothing = talvane::dsp::onePoleTimeCoefficient (0.02, sampleRate);
    stepCos = std::cos (kTwoPi * 0.9 / sampleRate);
    stepSin = std::sin (kTwoPi * 0.9 / sampleRate);
    reset();
}

void Diffuser::reset()
{
    for (int i = 0; i < count; ++i)
    {
        auto& s = sections[(size_t)i];
        std::fill (s.buffer.begin(), s.buffer.end(), 0.0f);
        s.writeIndex = 0;
    }
    // Jumps to the target so that no coefficient ramp is heard after a reset.
    current = target;
    phasorSin = 0.0;
    phasorCos = 1.0;
    renormaliseCountdown = 4096;
}

float Diffuser::process (float in) noexcept
{
    current += (target - current) * smoothing;
    const double c = current;

    double depth = 0.0;
    if (anyModulated)
    {
        // The new sine is held aside because the cosine update still needs the old one.
        const double s = phasorSin * stepCos + phasorCos * stepSin;
        phasorCos = phasorCos * stepCos - phasorSin * stepSin;
        phasorSin = s;
        if (--renormaliseCountdown <= 0)
        {
            // Rounding slowly changes the pair's length, so it is scaled back to 1 every 4096
            // samples.
            renormaliseCountdown = 4096;
            const double magnitude = std::max (std::sqrt (phasorSin * phasorSin + phasorCos * phasorCos), 1.0e-12);
            phasorSin /= magnitude;
            phasorCos /= magnitude;
        }
        // The sweep grows with the coefficient: 0.05 gives 6 samples, and 0.1 or more the full 12.
        depth = 12.0 * std::min (10.0 * c, 1.0) * phasorSin;
    }

    double x = in;
    int modulatedIndex = 0;
    for (int i = 0; i < count; ++i)
    {
        auto& s = sections[(size_t)i];
        double delayed;
        if (s.modulated)
        {
            // The first modulated section reads later, the second earlier.
            const double distance = s.nominal + ((modulatedIndex++ & 1) == 0 ? depth : -depth);
            double position = s.writeIndex - distance;
            while (position < 0.0)
                position += s.length;
            // Adding the length to a tiny negative position can round to the length itself, one
            // past the last slot.
            const int i0 = std::min ((int)position, s.length - 1);
            const double frac = position - i0;
            const int i1 = i0 + 1 < s.length ? i0 + 1 : 0;
            delayed = s.buffer[(size_t)i0] + (s.buffer[(size_t)i1] - s.buffer[(size_t)i0]) * frac;
        }
        else
        {
            // The slot about to be overwritten holds the sample from exactly one buffer length
            // ago.
            delayed = s.buffer[(size_t)s.writeIndex];
        }

        // The same c in both sums, with opposite signs, keeps the gain at 1 for all frequencies.
        // At c = 0 the section is a plain delay.
        const double v = x - c * delayed;
        s.buffer[(size_t)s.writeIndex] = (float)v;
        s.writeIndex = s.writeIndex + 1 < s.length ? s.writeIndex + 1 : 0;
        x = delayed + c * v;
    }
    return (float)x;
}
} // namespace tarrowref
