/*
 * Turns a stream of samples into the levels of the analyzer's curve. Each update appends new
 * samples to a ring of historySize and then lets afterDrain choose between decay, waiting, a fresh
 * measurement and a cached one for silence. The result is blended into `spectrum` by the
 * ballistics, and the returned flag comes from that step. The ring, its silence count and the
 * cached bins are unguarded members, so calls mustn't overlap.
 */
#include "products/sibbet/ui/SpectrumTracker.h"

#include <algorithm>
#include <cmath>

namespace sibbet::ui
{
// The two extra floats make room for historySize / 2 + 1 complex bins, stored as re, im pairs.
SpectrumTracker::SpectrumTracker()
    : window ((size_t)historySize), history ((size_t)historySize, 0.0f), fftBuffer ((size_t)historySize + 2, 0.0f)
{
    for (int i = 0; i < historySize; ++i)
        window[(size_t)i] =
            0.5f - 0.5f * (float)std::cos (juce::MathConstants<double>::twoPi * (double)i / (double)historySize);
    spectrum.fill (analyzer::floorDb);
}

// Pops until the fifo is empty, so one update covers everything that arrived since the last and
// runs at most one transform.
bool SpectrumTracker::update (talvane::dsp::SpscFifo<float>& scope, double sampleRate)
{
    float piece[drainPiece];
    bool arrived = false;
    for (;;)
    {
        const int n = scope.pop (piece, drainPiece);
        if (n <= 0)
            break;
        append (piece, n);
        arrived = true;
    }
    return afterDrain (arrived, sampleRate);
}

bool SpectrumTracker::update (const float* samples, int count, double sampleRate)
{
    const bool arrived = samples != nullptr && count > 0;
    if (arrived)
        append (samples, count);
    return afterDrain (arrived, sampleRate);
}

bool SpectrumTracker::afterDrain (bool arrived, double sampleRate)
{
    if (!arrived)
        return analyzer::decay (spectrum);
    // Until the ring has been filled once, part of it is still the initial zeros, so no
    // measurement is made and the curve is left alone.
    if (valid < historySize)
        return false;
    if (zeroRun < historySize)
        return analyzer::applyBallistics (spectrum, measure (sampleRate));
    // With only zeros in the ring the measurement depends on nothing but the rate, so it is made
    // once per rate and reused, which spares the transform during silence.
    if (silenceRate != sampleRate)
    {
        silenceLevels = measure (sampleRate);
        silenceRate = sampleRate;
    }
    return analyzer::applyBallistics (spectrum, silenceLevels);
}

void SpectrumTracker::append (const float* samples, int n)
{
    // A block as long as the ring replaces it whole, and only its last historySize samples matter.
    if (n >= historySize)
    {
        std::copy (samples + n - historySize, samples + n, history.begin());
        oldest = 0;
    }
    else
    {
        // Over the oldest samples, wrapping at the end.
        const int first = std::min (n, historySize - oldest);
        std::copy (samples, samples + first, history.begin() + oldest);
        std::copy (samples + first, samples + n, history.begin());
        // With oldest 100 short of the end and n = 300, 100 samples fill the end, 200 go to the
        // start, and oldest becomes 200.
        oldest = (oldest + n) % historySize;
    }
    valid = std::min (valid + n, historySize);

    int zeros = 0;
    while (zeros < n && samples[n - 1 - zeros] == 0.0f)
        ++zeros;
    // A block of zeros extends the run; any other block restarts it at its own trailing zeros. The
    // cap keeps the count from overflowing in long silence.
    zeroRun = std::min (historySize, zeros == n ? zeroRun + n : zeros);
}

void SpectrumTracker::placeBins (double sr)
{
    if (binsRate == sr)
        return;
    const auto binOf = [sr] (double f)
    {
        const double b = f * (double)historySize / sr;
        // Clamped to leave out bin 0, the constant offset, and the topmost bin at half the rate.
        return b <= 0.0 ? 1 : (int)std::clamp (std::trunc (b), 1.0, (double)(historySize / 2 - 1));
    };
    for (int i = 0; i < analyzer::numPoints; ++i)
    {
        const int b0 = binOf (analyzer::pointFrequency (i));
        const int b1 = binOf (analyzer::pointFrequency (std::min (i + 1, analyzer::numPoints - 1)));
        // A point covers its own bin up to the next point's, inclusive, so narrow peaks between
        // points aren't lost. The last point has no successor and keeps a single bin.
        bins[(size_t)i] = { b0, std::max (b0, b1) };
    }
    binsRate = sr;
}

analyzer::Spectrum SpectrumTracker::measure (double sampleRate)
{
    // Oldest first: from `oldest` to the end, then from the start.
    const int tail = historySize - oldest;
    for (int i = 0; i < tail; ++i)
        fftBuffer[(size_t)i] = history[(size_t)(oldest + i)] * window[(size_t)i];
    for (int i = tail; i < historySize; ++i)
        fftBuffer[(size_t)i] = history[(size_t)(i - tail)] * window[(size_t)i];
    fft.forward (fftBuffer.data());

    // Each point's bins, placed once per rate.
    placeBins (sampleRate > 1000.0 ? sampleRate : 48000.0);
    analyzer::Spectrum fresh;
    for (int i = 0; i < analyzer::numPoints; ++i)
    {
        const auto [b0, b1] = bins[(size_t)i];
        float m = 0.0f;
        for (int b = b0; b <= b1; ++b)
        {
            const float re = fftBuffer[(size_t)(2 * b)], im = fftBuffer[(size_t)(2 * b + 1)];
            // Compares squared magnitudes, so one square root per point is enough.
            m = std::max (m, re * re + im * im);
        }
        const float a = 2.0f * std::sqrt (m) / (float)historySize;
        // A magnitude of historySize / 2 gives a = 1 and 0 dB; a tenth of that gives -20 dB. Zero
        // has no logarithm and takes the floor directly.
        fresh[(size_t)i] = a > 0.0f ? std::max (analyzer::floorDb, 20.0f * std::log10 (a)) : analyzer::floorDb;
    }
    return fresh;
}
} // namespace sibbet::ui
