/*
 * Estimates up to three fundamentals from the decimated signal by comparing it with delayed copies
 * of itself. push() stores each sample in a ring and follows its level. Once enough history is
 * held, it runs analyse() once per hop, which finds dips in the difference curve, sharpens their
 * lags and sends the main one through guardAndSlew(). The resulting slots stand until the next
 * analysis, though silence or an analysis without dips zeroes their confidence. The lag bounds
 * from setupFor() fix how much history is read, so prepare() must receive them before samples at a
 * new rate arrive.
 */
#include "products/marrish/dsp/PitchTracker.h"

#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>

namespace marrish::dsp
{
namespace
{
constexpr float kDipThreshold = 0.35f;
constexpr float kClearDip = 0.15f;
constexpr float kSilence = 0.001f;
constexpr int kOctaveConfirmations = 6;
} // namespace

PitchTracker::Setup PitchTracker::setupFor (double sampleRate) noexcept
{
    Setup s;
    // 44.1 kHz gives a factor of 7 and 6300 Hz, hence lags 15 to 252; 48 kHz gives 8 and 6000 Hz,
    // hence lags 15 to 240.
    s.decimation = std::max (1, (int)std::lround (sampleRate / 6000.0));
    s.decimatedRate = sampleRate / s.decimation;
    s.minLag = (int)(s.decimatedRate / 400.0);
    // The cap keeps analyse() inside its arrays: dn holds lagCap + 2 values, and 254 + 512 samples
    // still fit the ring.
    s.maxLag = std::min ((int)(s.decimatedRate / 25.0), lagCap);
    return s;
}

void PitchTracker::prepare (const Setup& setup) noexcept
{
    decimatedRate = setup.decimatedRate;
    minLag = setup.minLag;
    maxLag = setup.maxLag;
    reset();
}

void PitchTracker::reset() noexcept
{
    ring.fill (0.0f);
    slots = {};
    writeIndex = fill = hopCounter = pendingCount = 0;
    envelope = f0 = pendingOctave = 0.0f;
}

void PitchTracker::push (float x) noexcept
{
    const float magnitude = std::abs (x);
    // Rises fast and falls slowly: from 0.5 it takes about 4140 samples, 0.7 s at 6 kHz, to decay
    // below kSilence.
    envelope += (magnitude - envelope) * (magnitude > envelope ? 0.2f : 0.0015f);

    ring[(size_t)writeIndex] = x;
    writeIndex = (writeIndex + 1) % ringSize;
    fill = std::min (fill + 1, ringSize);

    // hopCounter runs on while the ring fills, so the first analysis comes as soon as there is
    // enough history, at sample 752 for a maxLag of 240.
    if (++hopCounter >= hop && fill >= maxLag + analysisLength)
    {
        hopCounter = 0;
        analyse();
    }

    // Clearing f0 lets the next note be taken at once instead of being slewed from the old one.
    if (envelope < kSilence)
    {
        for (auto& slot : slots)
            slot.confidence = 0.0f;
        f0 = 0.0f;
        pendingCount = 0;
    }
}

double PitchTracker::refinedLag (const float* d, int k) const noexcept
{
    double tau = k;
    if (k > minLag && k < maxLag)
    {
        // Vertex of the parabola through three points: 0.2, 0.1, 0.14 gives k + 0.5 * 0.06 / 0.14,
        // about k + 0.21. A flat curve keeps the whole lag.
        const double den = (double)d[k - 1] - 2.0 * (double)d[k] + (double)d[k + 1];
        if (std::abs (den) > 1.0e-12)
            tau = k + 0.5 * ((double)d[k - 1] - (double)d[k + 1]) / den;
    }
    return tau;
}

void PitchTracker::guardAndSlew (float u) noexcept
{
    if (f0 == 0.0f)
    {
        f0 = u;
        return;
    }

    const float ratio = std::max (u, f0) / std::min (u, f0);
    if (std::abs (ratio - 2.0f) < 0.12f)
    {
        // An octave jump either way only stands once six analyses agree on it.
        if (pendingOctave > 0.0f && std::abs (u - pendingOctave) < 0.04f * pendingOctave)
            ++pendingCount;
        else
        {
            pendingOctave = u;
            pendingCount = 1;
        }

        if (pendingCount >= kOctaveConfirmations)
        {
            f0 = u;
            pendingOctave = 0.0f;
            pendingCount = 0;
        }
        return;
    }

    pendingOctave = 0.0f;
    pendingCount = 0;
    f0 = talvane::dsp::stepToward (f0, u, 0.06f * f0);
}

void PitchTracker::analyse() noexcept
{
    const int n = maxLag + analysisLength;
    for (int j = 0; j < n; ++j)
        window[(size_t)j] = ring[(size_t)((writeIndex - n + j + ringSize) % ringSize)];

    // Normalised difference over the newest 512 samples, every second one.
    float dn[lagCap + 2] = {};
    float runningSum = 0.0f;
    // Starting maxLag samples in keeps newest[l - k] inside the window at the longest lag.
    const float* newest = window.data() + maxLag;
    for (int k = 1; k <= maxLag; ++k)
    {
        float d = 0.0f;
        for (int l = 0; l < analysisLength; l += 2)
        {
            const float diff = newest[l] - newest[l - k];
            d += diff * diff;
        }
        runningSum += d;
        dn[k] = runningSum > 0.0f ? (float)k * d / runningSum : 1.0f;
    }

    int dips[maxDips];
    int numDips = 0;
    // The open range gives each dip two neighbours, which refinedLag() needs. Scanning upward
    // fills the list with the shortest lags first.
    for (int k = minLag + 1; k < maxLag && numDips < maxDips; ++k)
        if (dn[k] < kDipThreshold && dn[k] <= dn[k - 1] && dn[k] <= dn[k + 1])
            dips[numDips++] = k;

    if (numDips == 0)
    {
        for (auto& slot : slots)
            slot.confidence = 0.0f;
        return;
    }

    // A 100 Hz tone at 6 kHz dips at lags 60, 120 and 180, so the first clear dip is preferred to
    // the deepest; without a clear one, the deepest wins.
    int chosen = -1;
    for (int i = 0; i < numDips && chosen < 0; ++i)
        if (dn[dips[i]] < kClearDip)
            chosen = i;
    if (chosen < 0)
    {
        chosen = 0;
        for (int i = 1; i < numDips; ++i)
            if (dn[dips[i]] < dn[dips[chosen]])
                chosen = i;
    }

    const double tau = refinedLag (dn, dips[chosen]);
    guardAndSlew ((float)(decimatedRate / tau));

    std::array<TrackSlot, 3> next{};
    next[0] = { f0, std::max (0.0f, 1.0f - dn[dips[chosen]]) };
    int filled = 1;

    for (int i = 0; i < numDips && filled < 3; ++i)
    {
        if (i == chosen)
            continue;

        const double tau2 = refinedLag (dn, dips[i]);
        const double r = std::max (tau2 / tau, tau / tau2);
        const double whole = std::round (r);
        // With tau 60, a lag of 121 gives r = 2.02 and is dropped, while 90 gives 1.5 and stays.
        if (whole >= 1.0 && std::abs (r - whole) < 0.06 * whole)
            continue; // a multiple of the chosen period, not another fundamental

        const float frequency = (float)(decimatedRate / tau2);
        if (filled >= 2 && std::abs (frequency - next[1].frequency) < 0.05f * next[1].frequency)
            continue;

        next[(size_t)filled++] = { frequency, std::max (0.0f, 1.0f - dn[dips[i]]) };
    }

    // Just the two secondary slots are ordered by confidence; slot 0 stays the guarded primary.
    if (filled == 3 && next[2].confidence > next[1].confidence)
        std::swap (next[1], next[2]);

    slots = next;
}
} // namespace marrish::dsp
