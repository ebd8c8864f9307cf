#include "products/daskel/analysis/VoiceMeasure.h"

#include "products/daskel/analysis/StopRequested.h"
#include "products/daskel/chain/PitchTracker.h"
#include "products/daskel/chain/StagePrimitives.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace daskel::analysis
{
namespace
{
constexpr int kFftOrder = 12;
constexpr int kFftSize = 1 << kFftOrder;
constexpr int kFftHop = 1024;
constexpr double kLoudnessOffset = -0.691;

double melOf (double f)
{
    return 2595.0 * std::log10 (1.0 + f / 700.0);
}

// The mono signal a measurement hears: (x0 + x1) / 2, x1 = x0 for one channel.
std::vector<float> monoOf (const juce::AudioBuffer<float>& buffer, int n)
{
    std::vector<float> m ((size_t)n);
    const float* x0 = buffer.getReadPointer (0);
    const float* x1 = buffer.getReadPointer (buffer.getNumChannels() > 1 ? 1 : 0);
    for (int i = 0; i < n; ++i)
        m[(size_t)i] = (x0[i] + x1[i]) / 2.0f;
    return m;
}

int blockLength (double fs)
{
    return std::max (1, (int)std::lround (fs * 0.1));
}

struct Spectrum
{
    std::array<double, Profile::numBands> bands;
    double total = 1.0e-12, sibilant = 0.0;
    int frames = 0;
};

// Step 9: the tonal bands and sibilant energy of the frames loud enough to
// count; false on a stop.
bool measureSpectrum (const std::vector<float>& m, double fs, double loudness, const StopCheck& stop, Spectrum& s)
{
    s.bands.fill (1.0e-12);
    const double gate = loudness - 20.0 > -100.0 ? std::pow (10.0, (loudness - 20.0) / 20.0) : 0.0;
    const double mel60 = melOf (60.0), melSpan = melOf (16000.0) - mel60;
    juce::dsp::FFT fft (kFftOrder);
    juce::HeapBlock<float> work;
    work.allocate ((size_t)(2 * kFftSize), true);
    std::vector<float> hann ((size_t)kFftSize);
    for (int k = 0; k < kFftSize; ++k)
        hann[(size_t)k] = (float)(0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * k / (kFftSize - 1)));
    const int n = (int)m.size();
    for (int start = 0; start + kFftSize <= n; start += kFftHop)
    {
        if (start % kFftSize == 0 && stop && stop())
            return false;
        double sum = 0.0;
        for (int k = 0; k < kFftSize; ++k)
            sum += (double)m[(size_t)(start + k)] * m[(size_t)(start + k)];
        if (std::sqrt (sum / kFftSize) < 0.5 * gate)
            continue;

        ++s.frames;
        std::fill (work.get(), work.get() + 2 * kFftSize, 0.0f);
        for (int k = 0; k < kFftSize; ++k)
            work[k] = m[(size_t)(start + k)] * hann[(size_t)k];
        fft.performFrequencyOnlyForwardTransform (work.get());
        for (int k = 1; k < kFftSize / 2; ++k)
        {
            const double f = k * fs / kFftSize;
            const double p = (double)work[k] * work[k];
            s.total += p;
            if (f >= 60.0 && f <= 16000.0)
                s.bands[(size_t)juce::jlimit (0, 39, (int)std::floor ((melOf (f) - mel60) * 40.0 / melSpan))] += p;
            if (f >= 5000.0 && f <= 10000.0)
                s.sibilant += p;
        }
    }
    return true;
}

// Step 14: pitch deviation and note time of the estimates (MIDI notes, −1 unvoiced).
void measureNotes (const std::vector<float>& est, double h, Profile& p)
{
    const int minLen = (int)(150.0 / (h * 1000.0));
    const int size = (int)est.size();
    double noteSeconds = 0.0, deviationSum = 0.0;
    int notes = 0;
    for (int i = 0; i < size;)
    {
        if (est[(size_t)i] < 0.0f)
        {
            ++i;
            continue;
        }
        int j = i;
        double sum = 0.0;
        while (j < size && est[(size_t)j] > 0.0f && (j == i || std::abs (est[(size_t)j] - sum / (j - i)) < 0.6))
            sum += est[(size_t)j++];
        const int len = j - i;
        if (len >= minLen && len > 0)
        {
            noteSeconds += len * h;
            const double mean = sum / len;
            double dev = 0.0;
            for (int k = i; k < j; ++k)
                dev += std::abs (est[(size_t)k] - mean);
            deviationSum += dev / len * 100.0;
            ++notes;
        }
        i = std::max (j, i + 1);
    }
    const double d = notes > 0 ? deviationSum / notes : 30.0;
    p.noteSeconds = (float)noteSeconds;
    p.tuneStyle = tuneStyleFor (noteSeconds, d);
}

// Step 16: the loudness spread of the voiced blocks around their local median.
float loudnessSpread (const std::vector<double>& energies, const std::vector<bool>& voiced)
{
    const int count = (int)energies.size();
    std::vector<double> q ((size_t)count), deviations, window;
    for (int k = 0; k < count; ++k)
        q[(size_t)k] =
            energies[(size_t)k] > 1.0e-12 ? 10.0 * std::log10 (energies[(size_t)k]) + kLoudnessOffset : -120.0;
    for (int k = 0; k < count; ++k)
    {
        if (!voiced[(size_t)k] || q[(size_t)k] < -70.0)
            continue;
        window.clear();
        double loudest = -1.0e30;
        for (int j = std::max (0, k - 15); j <= std::min (count - 1, k + 15); ++j)
            if (voiced[(size_t)j] && q[(size_t)j] >= -70.0)
            {
                window.push_back (q[(size_t)j]);
                loudest = std::max (loudest, q[(size_t)j]);
            }
        if (window.size() >= 5 && q[(size_t)k] >= loudest - 20.0)
        {
            std::sort (window.begin(), window.end());
            deviations.push_back (std::abs (q[(size_t)k] - window[window.size() / 2]));
        }
    }
    if (deviations.size() < 5)
        return 0.0f;
    std::sort (deviations.begin(), deviations.end());
    const size_t kept = std::max (deviations.size() - deviations.size() / 10, (size_t)5);
    double sum = 0.0;
    for (size_t i = 0; i < kept; ++i)
        sum += deviations[i] * deviations[i];
    return (float)std::sqrt (sum / (double)kept);
}
} // namespace

Profile measureVoice (const juce::AudioBuffer<float>& buffer, double fs, int source, const StopCheck& stop)
{
    Profile p;
    p.source = source;
    const int n = buffer.getNumSamples();
    if (!(fs > 0.0) || n < (int)fs || buffer.getNumChannels() < 1)
        return p;

    const auto m = monoOf (buffer, n);
    const int blockSize = blockLength (fs);

    // K-weighted 100 ms block energies.
    std::vector<double> blocks;
    {
        daskel::dsp::KWeighting weighting;
        weighting.prepare (fs);
        double sum = 0.0;
        int filled = 0;
        for (int i = 0; i < n; ++i)
        {
            if (stopRequested (i, stop))
                return {};
            const double y = weighting.processSample (m[(size_t)i]);
            sum += y * y;
            if (++filled == blockSize)
            {
                blocks.push_back (sum / blockSize);
                sum = 0.0;
                filled = 0;
            }
        }
    }
    if (blocks.size() < 10)
        return p;

    // Short-term loudness over 3 s and its mean above −50 LUFS.
    double loudnessSum = 0.0;
    int loudnessCount = 0;
    for (size_t k = 29; k < blocks.size(); ++k)
    {
        double mean = 0.0;
        for (size_t j = k - 29; j <= k; ++j)
            mean += blocks[j];
        mean /= 30.0;
        if (mean > 1.0e-10)
        {
            const double shortTerm = 10.0 * std::log10 (mean) + kLoudnessOffset;
            if (shortTerm > -50.0)
            {
                loudnessSum += shortTerm;
                ++loudnessCount;
            }
        }
    }
    if (loudnessCount == 0)
        return p;
    const double loudness = loudnessSum / loudnessCount;
    p.refLoudnessLufs = (float)loudness;

    const double gate = std::pow (10.0, (loudness - kLoudnessOffset - 20.0) / 10.0);
    std::vector<bool> active (blocks.size());
    int activeCount = 0;
    for (size_t k = 0; k < blocks.size(); ++k)
        if ((active[k] = blocks[k] > gate))
            ++activeCount;
    p.activeSeconds = (float)(activeCount * 0.1);

    double peak = 0.0, squares = 0.0;
    for (float x : m)
    {
        peak = std::max (peak, (double)std::abs (x));
        squares += (double)x * x;
    }
    p.crestDb = (float)((peak > 0.0 ? std::max (20.0 * std::log10 (peak), -100.0) : -100.0) -
                        10.0 * std::log10 (squares / n + 1.0e-20));

    if (n >= kFftSize)
    {
        Spectrum s;
        if (!measureSpectrum (m, fs, loudness, stop, s))
            return {};
        if (s.frames > 0)
        {
            for (int b = 0; b < Profile::numBands; ++b)
                p.tonalDb[(size_t)b] = (float)(10.0 * std::log10 (s.bands[(size_t)b] / s.frames) + (-23.0 - loudness));
            p.sibilanceRatioDb = (float)(10.0 * std::log10 ((s.sibilant + 1.0e-12) / s.total));
        }
    }
    if (stop && stop())
        return {};

    const float loudestBand = *std::max_element (p.tonalDb.begin(), p.tonalDb.end());
    p.bandBreadth =
        (int)std::count_if (p.tonalDb.begin(), p.tonalDb.end(), [&] (float v) { return v > loudestBand - 30.0f; });

    measureSpace (m.data(), n, fs, p, stop);
    if (stop && stop())
        return {};

    // Pitch track: one MIDI note (or −1) per tracker hop.
    std::vector<float> estimates;
    double h = 0.0;
    {
        daskel::dsp::PitchTracker tracker;
        tracker.prepare (fs, false);
        h = tracker.hopSize() / fs;
        estimates.reserve ((size_t)(n / std::max (1, tracker.hopSize()) + 1));
        for (int i = 0; i < n; ++i)
        {
            if (stopRequested (i, stop))
                return {};
            if (tracker.pushSample (m[(size_t)i]))
            {
                const auto& e = tracker.estimate();
                estimates.push_back (e.voiced && e.frequencyHz > 0.0f
                                         ? (float)(12.0 * std::log2 (e.frequencyHz / 440.0) + 69.0)
                                         : -1.0f);
            }
        }
    }
    measureNotes (estimates, h, p);

    // Voiced blocks: at least 60 % of their estimates voiced.
    std::vector<int> estimateCount (blocks.size()), voicedCount (blocks.size());
    for (size_t e = 0; e < estimates.size(); ++e)
    {
        const auto block = (size_t)std::floor ((double)e * h / 0.1);
        if (block >= blocks.size())
            break;
        ++estimateCount[block];
        if (estimates[e] > 0.0f)
            ++voicedCount[block];
    }
    std::vector<bool> voiced (blocks.size());
    int activeVoiced = 0;
    for (size_t k = 0; k < blocks.size(); ++k)
    {
        voiced[k] = estimateCount[k] > 0 && 10 * voicedCount[k] >= 6 * estimateCount[k];
        if (voiced[k] && active[k])
            ++activeVoiced;
    }
    p.voicedFraction = activeCount > 0 ? (float)activeVoiced / (float)activeCount : 0.0f;
    p.voicedSeconds = (float)(activeVoiced * 0.1);

    p.stVarianceLu = loudnessSpread (blocks, voiced);
    p.density = juce::jlimit (0.0f, 1.0f, (3.0f - p.stVarianceLu) * 0.5f);

    const double s = p.activeSeconds;
    const double r = p.noteSeconds / std::max (s, 0.1);
    if (p.bandBreadth >= 2 && p.noteSeconds >= 0.3f && r >= 0.03)
    {
        const double weight = source == 0 ? 0.9 : (source == 2 ? 0.8 : 0.55);
        p.confidence = (float)(weight * juce::jlimit (0.0, 1.0, s * 0.25) * juce::jlimit (0.5, 1.0, r * 2.5 + 0.5));
    }
    else
    {
        p.confidence = 0.0f;
    }
    return p;
}

int tuneStyleFor (double noteSeconds, double deviationCents)
{
    if (noteSeconds < 2.0)
        return 0;
    return deviationCents < 12.0 ? 2 : (deviationCents < 14.0 ? 1 : 0);
}

Profile measureBuffer (juce::AudioBuffer<float>& buffer, double fs, bool isMix, const StopCheck& stop)
{
    if (!isMix)
        return measureVoice (buffer, fs, 0, stop);
    applyVocalFocus (buffer, fs, stop);
    if (stop && stop())
        return {};
    return measureVoice (buffer, fs, 1, stop);
}

void applyVocalFocus (juce::AudioBuffer<float>& buffer, double fs, const StopCheck& stop)
{
    const int n = buffer.getNumSamples();
    if (n == 0 || buffer.getNumChannels() == 0)
        return;

    float* x0 = buffer.getWritePointer (0);
    const float* x1 = buffer.getReadPointer (buffer.getNumChannels() > 1 ? 1 : 0);
    for (int i = 0; i < n; ++i)
    {
        if (stopRequested (i, stop))
            return;
        x0[i] = (x0[i] + x1[i]) / 2.0f;
    }

    // Two high-pass then two low-pass sections, transposed direct form II in floats.
    struct Section
    {
        float b0, b1, b2, a1, a2, s1 = 0.0f, s2 = 0.0f;
    };
    const double invQ = 2.0 * std::cos (juce::MathConstants<double>::pi / 32.0);
    const auto design = [&] (double fc, bool highPass)
    {
        const double t = std::tan (juce::MathConstants<double>::pi * fc / fs);
        const double k = highPass ? t : 1.0 / t;
        const double a0 = 1.0 + k * invQ + k * k;
        const double sign = highPass ? -1.0 : 1.0;
        return Section{ (float)(1.0 / a0), (float)(sign * 2.0 / a0), (float)(1.0 / a0),
                        (float)((highPass ? 2.0 * (k * k - 1.0) : 2.0 * (1.0 - k * k)) / a0),
                        (float)((1.0 - k * invQ + k * k) / a0) };
    };
    const double low = std::min (0.475 * fs, 90.0), high = std::min (0.475 * fs, 14000.0);
    Section sections[4] = { design (low, true), design (low, true), design (high, false), design (high, false) };
    for (int i = 0; i < n; ++i)
    {
        if (stopRequested (i, stop))
            return;
        float x = x0[i];
        for (auto& s : sections)
        {
            const float y = s.b0 * x + s.s1;
            s.s1 = s.b1 * x - s.a1 * y + s.s2;
            s.s2 = s.b2 * x - s.a2 * y;
            x = y;
        }
        x0[i] = x;
    }

    if (buffer.getNumChannels() > 1 && !buffer.hasBeenCleared())
        buffer.copyFrom (1, 0, buffer, 0, 0, n);
}

double quietFraction (const juce::AudioBuffer<float>& buffer, double fs)
{
    const int n = buffer.getNumSamples();
    if (!(fs > 0.0) || n < (int)fs || buffer.getNumChannels() < 1)
        return 0.0;
    const auto m = monoOf (buffer, n);
    const int blockSize = blockLength (fs);
    std::vector<double> energies;
    for (int start = 0; start + blockSize <= n; start += blockSize)
    {
        double sum = 0.0;
        for (int i = start; i < start + blockSize; ++i)
            sum += (double)m[(size_t)i] * m[(size_t)i];
        energies.push_back (sum / blockSize);
    }
    if (energies.size() < 10)
        return 0.0;
    auto sorted = energies;
    std::sort (sorted.begin(), sorted.end());
    double upper = 0.0;
    for (size_t i = sorted.size() / 2; i < sorted.size(); ++i)
        upper += sorted[i];
    const double threshold = upper / (double)(sorted.size() - sorted.size() / 2) * 0.001;
    const auto quiet = std::count_if (energies.begin(), energies.end(), [&] (double e) { return e < threshold; });
    return (double)quiet / (double)energies.size();
}
} // namespace daskel::analysis
