/*
 * Reduces a mono signal to figures by which sounds can be compared. One pass over Hann-windowed,
 * half-overlapping 2048-sample frames gathers band power, centroid and flux together; later passes
 * over the raw samples give attack, decay, periodicity and pitch. Each measure ends in clampUnit,
 * several after a log scale. Nothing is kept between calls.
 */
#include "products/vesk/anneal/AnnealFeatures.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace vesk::anneal
{
namespace
{
constexpr int kFrame = 2048;
constexpr int kHop = 1024;
constexpr int kBins = 1024;
constexpr double kFeatureTwoPi = 6.283185307179586476925286766559;

float clampUnit (double v)
{
    return (float)juce::jlimit (0.0, 1.0, v);
}
} // namespace

double rms (const float* samples, int first, int end)
{
    if (end <= first)
        return 0.0;
    double sum = 0.0;
    for (int i = first; i < end; ++i)
        sum += (double)samples[i] * (double)samples[i];
    const int length = end - first;
    return std::sqrt (sum / (length < 2 ? 1.0 : (double)length));
}

int bandEdge (int band, double sampleRate)
{
    // Edges rise in equal ratios from 40 Hz to 16 kHz (40 × 400). At 48 kHz edge 0 falls at 1.7,
    // cut to bin 1, and edge 16 at bin 682. The clamp keeps bin 0 out of the bands.
    const double bin = std::pow (400.0, band / 16.0) * 40.0 / sampleRate * kFrame;
    return juce::jlimit (1, kBins - 1, (int)bin);
}

Features extractFeatures (const float* x, int n, double sr)
{
    Features f;
    if (n < 4096 || x == nullptr)
        return f;

    const int frames = std::max (1, (n - kFrame) / kHop);
    // Left-over frames go to the last segment: 8 frames split 2, 2, 4. With only 2 frames the
    // third segment stays empty, hence the divisor of at least 1 below.
    const int segmentLength = frames / 3 >= 2 ? frames / 3 : 1;

    // Order 11 means 2^11 points, so it must change together with kFrame. The transform works in
    // place and needs 2 × kFrame floats.
    juce::dsp::FFT fft (11);
    juce::HeapBlock<float> window (kFrame), buffer (2 * kFrame), previous (kBins, true);
    for (int j = 0; j < kFrame; ++j)
        window[j] = (float)(0.5 - 0.5 * std::cos (kFeatureTwoPi * j / (kFrame - 1)));

    int edges[17];
    for (int b = 0; b <= 16; ++b)
        edges[b] = bandEdge (b, sr);

    double power[3][16] = {};
    int segmentFrames[3] = {};
    double weighted = 0.0, total = 0.0, fluxSum = 0.0;
    for (int k = 0; k < frames; ++k)
    {
        const int segment = std::min (k / segmentLength, 2);
        ++segmentFrames[segment];
        for (int j = 0; j < kFrame; ++j)
            buffer[j] = x[k * kHop + j] * window[j];
        std::fill (buffer.get() + kFrame, buffer.get() + 2 * kFrame, 0.0f);
        fft.performRealOnlyForwardTransform (buffer.get(), true);

        double frameFlux = 0.0;
        for (int bin = 1; bin < kBins; ++bin)
        {
            const double re = buffer[2 * bin], im = buffer[2 * bin + 1];
            const double m = std::sqrt (re * re + im * im);
            weighted += bin * m;
            total += m;
            // The previous spectrum starts at zero, so the first frame counts as all change: ten
            // identical frames give a flux of 0.1.
            frameFlux += std::abs (m - previous[bin]);
            previous[bin] = (float)m;
        }
        fluxSum += frameFlux;
        for (int b = 0; b < 16; ++b)
            for (int bin = edges[b]; bin < edges[b + 1]; ++bin)
            {
                const double re = buffer[2 * bin], im = buffer[2 * bin + 1];
                power[segment][b] += re * re + im * im;
            }
    }

    double levels[48];
    // Starting at practically 0 dB makes silence, -120 dB in each band, come out as 0; measured
    // against its own maximum it would read 1.
    double reference = 1.0e-12;
    for (int s = 0; s < 3; ++s)
        for (int b = 0; b < 16; ++b)
        {
            levels[s * 16 + b] = 10.0 * std::log10 (power[s][b] / std::max (segmentFrames[s], 1) + 1.0e-12);
            reference = std::max (reference, levels[s * 16 + b]);
        }
    for (int i = 0; i < 48; ++i)
        f.bands[i] = clampUnit ((levels[i] - (reference - 60.0)) / 60.0);

    // The mean bin becomes Hz, then a log position between 40 Hz and 16 kHz: 800 Hz gives 0.5.
    f.centroid =
        total > 1.0e-9 ? clampUnit (std::log (weighted / total * sr / kFrame / 40.0) / std::log (400.0)) : 0.0f;
    f.flux = clampUnit ((fluxSum / frames) / (total / frames + 1.0e-9));

    float peak = 0.0f;
    for (int i = 0; i < n; ++i)
        peak = std::max (peak, std::abs (x[i]));
    int first = 0;
    while (first < n && (double)std::abs (x[first]) < 0.8 * (double)peak)
        ++first;
    f.attack = clampUnit (std::log10 (first * 1000.0 / sr + 1.0) / 3.3);
    f.decay = clampUnit (rms (x, n / 2, n) / (rms (x, 0, n / 2) + 1.0e-9));

    const int window2 = n < 16384 ? n / 2 : 8192;
    const int start = n / 4;
    const int lowest = (int)std::floor (sr / 2000.0);
    const int highest = std::min (window2 - 1, (int)std::floor (sr / 35.0));
    double bestR = 0.0;
    int bestLag = 0;
    // Normalised autocorrelation over lags for about 2000 down to 35 Hz, using every second sample
    // to halve the work. Only a strictly better r replaces the best, so the shortest of equal lags
    // wins.
    for (int lag = lowest; lag < highest; ++lag)
    {
        double ab = 0.0, aa = 0.0, bb = 0.0;
        for (int q = 0; q < window2 - lag; q += 2)
        {
            const double a = x[start + q], b = x[start + lag + q];
            ab += a * b;
            aa += a * a;
            bb += b * b;
        }
        const double r = ab / (std::sqrt (aa * bb) + 1.0e-12);
        if (r > bestR)
            bestR = r, bestLag = lag;
    }
    f.periodicity = clampUnit (bestR);
    // At 48 kHz a lag of 109 is about 440 Hz and gives 0.63. No positive correlation leaves the
    // lag, and so the pitch, at 0.
    f.pitch = bestLag >= 1 ? clampUnit (std::log (sr / bestLag / 35.0) / std::log (2000.0 / 35.0)) : 0.0f;
    f.valid = true;
    return f;
}
} // namespace vesk::anneal
