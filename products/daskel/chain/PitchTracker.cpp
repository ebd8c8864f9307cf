/*
 * Estimates the pitch of a single voice from the newest stretch of a sample ring. At each hop the
 * ring is copied into a frame and transformed, correlate forms the spectrum of the correlation,
 * and pickPeriod transforms back, normalises the difference and chooses a lag. These steps share
 * one workspace and must run in that order on the same frame. The previous period is kept to catch
 * octave jumps; an unvoiced result clears it.
 */
#include "products/daskel/chain/PitchTracker.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace daskel::dsp
{
FftWorkspace::FftWorkspace() = default;
FftWorkspace::~FftWorkspace() = default;

// Expects a power of two: the transform order rounds up, while the buffers take fftSize as given.
void FftWorkspace::prepare (int fftSize)
{
    if (fftSize == size && fft != nullptr)
        return;
    release();
    int order = 0;
    while ((1 << order) < fftSize)
        ++order;
    fft = std::make_unique<juce::dsp::FFT> (order);
    size = fftSize;
    for (auto* b : { &packed, &spectrum, &product, &result })
        b->assign ((size_t)(2 * fftSize), 0.0f);
}

void FftWorkspace::release()
{
    fft.reset();
    size = 0;
    for (auto* b : { &packed, &spectrum, &product, &result })
    {
        b->clear();
        b->shrink_to_fit();
    }
}

PitchTracker::PitchTracker() = default;
PitchTracker::~PitchTracker() = default;

// At 48 kHz this gives a window of 1024, lags 40 to 600, a hop of 128 and a frame of 1624; the
// transform needs 600 + 2048 = 2648 points and becomes 4096.
void PitchTracker::prepare (double newRate, bool allowSpread)
{
    rate = newRate > 0.0 ? newRate : 48000.0;
    const int w = (int)std::lround (0.0213 * rate);
    window = 1;
    while (window < w)
        window *= 2;
    maxLag = (int)std::lround (rate / 80.0);
    minLag = std::clamp ((int)std::lround (rate / 1200.0), 8, 40);
    hop = std::max (32, (int)std::lround (rate / 375.0));
    frameLength = window + maxLag;
    fftSize = 32;
    // The correlation spans frame plus window, so this length keeps the circular product from
    // wrapping onto the lags in use.
    while (fftSize < maxLag + 2 * window)
        fftSize *= 2;

    workspace.prepare (fftSize);
    ring.assign ((size_t)frameLength, 0.0f);
    frame.assign ((size_t)frameLength, 0.0f);
    prefix.assign ((size_t)frameLength + 1, 0.0);
    normalised.assign ((size_t)maxLag + 1, 1.0);
    spreadWork = allowSpread && fftSize > 8191;
    stepOneThird = hop / 3;
    stepTwoThirds = (2 * hop) / 3;
    reset();
}

void PitchTracker::reset() noexcept
{
    std::fill (ring.begin(), ring.end(), 0.0f);
    std::fill (frame.begin(), frame.end(), 0.0f);
    writePosition = hopCounter = stage = 0;
    previousPeriod = 0.0;
    current = {};
}

// With spreading, the frame is built at the hop boundary, correlated a third of a hop later and
// resolved at two thirds, before the next boundary overwrites frame and workspace.
bool PitchTracker::pushSample (float x) noexcept
{
    if (ring.empty())
        return false;
    ring[(size_t)writePosition] = x;
    writePosition = (writePosition + 1) % frameLength;
    ++hopCounter;

    if (hopCounter < hop)
    {
        if (stage == 1 && hopCounter == stepOneThird)
        {
            correlate();
            stage = 2;
        }
        else if (stage == 2 && hopCounter == stepTwoThirds)
        {
            pickPeriod();
            stage = 0;
            return true;
        }
        return false;
    }

    hopCounter = 0;
    buildFrame();
    if (!spreadWork)
    {
        correlate();
        pickPeriod();
        return true;
    }
    stage = 1;
    return false;
}

void PitchTracker::buildFrame() noexcept
{
    // frame[i] is the sample i places before the newest.
    for (int i = 0; i < frameLength; ++i)
        frame[(size_t)i] = ring[(size_t)((writePosition - 1 - i + 2 * frameLength) % frameLength)];

    // Real part: the frame, zero-padded. Imaginary part: its first W values circularly reversed.
    auto& z = workspace.packed;
    std::fill (z.begin(), z.end(), 0.0f);
    for (int i = 0; i < frameLength; ++i)
        z[(size_t)(2 * i)] = frame[(size_t)i];
    // Index 0 is its own circular reversal; index i moves to fftSize − i, so multiplying the
    // spectra yields the sum of frame[i] · frame[i + tau].
    z[1] = frame[0];
    for (int i = 1; i < window; ++i)
        z[(size_t)(2 * (fftSize - i) + 1)] = frame[(size_t)i];

    using C = juce::dsp::Complex<float>;
    workspace.fft->perform (reinterpret_cast<const C*> (z.data()), reinterpret_cast<C*> (workspace.spectrum.data()),
                            false);
}

void PitchTracker::correlate() noexcept
{
    // With Z = F + i·V for real f and v: F[k] = (Z[k] + Z*[−k]) / 2 and V[k] = (Z[k] − Z*[−k]) / 2i, so
    // F·V = (Z[k]² − Z*[−k]²) / 4i. JUCE's inverse transform scales by 1 / fftSize itself.
    const auto& Z = workspace.spectrum;
    auto& p = workspace.product;
    for (int k = 0; k < fftSize; ++k)
    {
        const int m = (fftSize - k) & (fftSize - 1);
        const float ar = Z[(size_t)(2 * k)], ai = Z[(size_t)(2 * k + 1)];
        const float br = Z[(size_t)(2 * m)], bi = -Z[(size_t)(2 * m + 1)]; // conjugate of Z[−k]
        // (a² − b²) / 4i = −i (a² − b²) / 4
        const float dr = (ar * ar - ai * ai) - (br * br - bi * bi);
        const float di = 2.0f * (ar * ai - br * bi);
        p[(size_t)(2 * k)] = 0.25f * di;
        p[(size_t)(2 * k + 1)] = -0.25f * dr;
    }
}

void PitchTracker::unvoiced (double d) noexcept
{
    previousPeriod = 0.0;
    current = { 0.0f, (float)d, false };
}

void PitchTracker::pickPeriod() noexcept
{
    using C = juce::dsp::Complex<float>;
    workspace.fft->perform (reinterpret_cast<const C*> (workspace.product.data()),
                            reinterpret_cast<C*> (workspace.result.data()), true);
    const auto correlation = [this] (int tau) { return (double)workspace.result[(size_t)(2 * tau)]; };

    prefix[0] = 0.0;
    for (int i = 0; i < frameLength; ++i)
        prefix[(size_t)i + 1] = prefix[(size_t)i] + (double)frame[(size_t)i] * frame[(size_t)i];
    const double e0 = prefix[(size_t)window];

    auto& d = normalised;
    d[0] = 1.0;
    double sum = 0.0;
    for (int tau = 1; tau <= maxLag; ++tau)
    {
        // Energy at the lag plus energy at zero minus twice the correlation is the squared
        // difference; float rounding can take it slightly below 0, hence the clamp.
        const double diff =
            std::max (0.0, prefix[(size_t)(tau + window)] - prefix[(size_t)tau] + e0 - 2.0 * correlation (tau));
        sum += diff;
        // Divides by the mean difference up to this lag; silence has a zero sum and gets 1, which
        // ends as unvoiced.
        d[(size_t)tau] = sum > 0.0 ? tau * diff / sum : 1.0;
    }

    // The shortest lag under 0.1 wins, then slides to the bottom of its dip, so a multiple of the
    // period with a deeper dip does not take over.
    int tau = -1;
    for (int t = minLag; t < maxLag; ++t)
        if (d[(size_t)t] < 0.1)
        {
            tau = t;
            break;
        }
    if (tau >= 0)
    {
        while (tau < maxLag - 1 && d[(size_t)tau] > d[(size_t)tau + 1])
            ++tau;
    }
    else
    {
        tau = minLag;
        for (int t = minLag; t < maxLag; ++t)
            if (d[(size_t)t] < d[(size_t)tau])
                tau = t;
        if (d[(size_t)tau] > 0.35)
        {
            unvoiced (d[(size_t)tau]);
            return;
        }
    }

    const double p = previousPeriod;
    // Guards against octave slips: after a period of 200, a lag of 400 has ratio 2, so lags near
    // 200 are searched; one at 0.15 replaces a 0.08 pick, since 0.15 is under 0.2.
    if (p > 0.0 && (tau / p > 1.8 || tau / p < 0.55))
    {
        const int lo = std::max (minLag, (int)std::floor (0.85 * p));
        const int hi = std::min ((int)std::floor (1.15 * p), maxLag - 1);
        int g = -1;
        for (int t = lo; t <= hi; ++t)
            if (g < 0 || d[(size_t)t] < d[(size_t)g])
                g = t;
        if (g > 0 && d[(size_t)g] < std::max (1.8 * d[(size_t)tau], 0.2) && d[(size_t)g] < 0.35)
            tau = g;
    }

    // A minimum at the edge of the range that does not turn up outward has its true bottom
    // outside, so no pitch is reported.
    if ((tau == minLag && d[(size_t)minLag] >= d[(size_t)minLag - 1]) ||
        (tau == maxLag - 1 && d[(size_t)maxLag - 1] > d[(size_t)maxLag]))
    {
        unvoiced (d[(size_t)tau]);
        return;
    }

    double period = tau;
    if (tau > 1 && tau < maxLag - 1)
    {
        const double a = d[(size_t)tau - 1], b = d[(size_t)tau], cc = d[(size_t)tau + 1];
        const double k = a - 2.0 * b + cc;
        // Parabola through three points: 0.10, 0.04 and 0.06 give k = 0.08 and an offset of 0.04 /
        // 0.16 = +0.25 samples. An almost flat one keeps the whole lag.
        if (std::abs (2.0 * k) > 1.0e-12)
            period = tau + (a - cc) / (2.0 * k);
    }
    previousPeriod = period;
    current = { (float)(rate / period), (float)d[(size_t)tau], d[(size_t)tau] < 0.35 };
}
} // namespace daskel::dsp
