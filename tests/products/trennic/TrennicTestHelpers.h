#pragma once

#include "products/trennic/CorlaAudioProcessor.h"
#include "shared/dsp/eq/EqBandDesign.h"
#include "tests/support/ProcessorTestHelpers.h"

#include <cmath>
#include <complex>
#include <vector>

// What the Trennic tests share: band settings, engine runs and responses.
namespace trennic::test
{
inline constexpr double kRate = 48000.0;

using corla::dsp::BandEngine;
using corla::dsp::BandSettings;

// An active band of the given shape; the rest as a new band has it.
inline BandSettings band (int shape, float frequency, float gainDb = 0.0f, float q = 0.707f, int slope = 0,
                          int placement = 0)
{
    BandSettings s;
    s.active = true;
    s.shape = shape;
    s.frequency = frequency;
    s.gainDb = gainDb;
    s.q = q;
    s.slope = slope;
    s.placement = placement;
    return s;
}

// Runs one mono or stereo signal through an engine in blocks, in place.
inline void runEngine (BandEngine& engine, std::vector<std::vector<float>>& signal, int blockSize = 512,
                       std::vector<std::vector<float>>* sidechain = nullptr)
{
    const int channels = (int)signal.size();
    const int n = (int)signal[0].size();
    for (int start = 0; start < n; start += blockSize)
    {
        const int count = std::min (blockSize, n - start);
        float* pointers[2] = { signal[0].data() + start, signal[(size_t)std::min (1, channels - 1)].data() + start };
        if (sidechain == nullptr)
        {
            engine.process (pointers, channels, count, nullptr, 0, 0);
            continue;
        }
        const int sideChannels = (int)sidechain->size();
        const float* side[2] = { (*sidechain)[0].data() + start,
                                 (*sidechain)[(size_t)std::min (1, sideChannels - 1)].data() + start };
        engine.process (pointers, channels, count, side, sideChannels, count);
    }
}

inline std::vector<float> sine (double freq, double rate, int n, float amplitude = 0.5f)
{
    std::vector<float> x ((size_t)n);
    for (int i = 0; i < n; ++i)
        x[(size_t)i] = amplitude * (float)std::sin (2.0 * M_PI * freq * i / rate);
    return x;
}

// The magnitude in dB of a sampled response at a frequency (a direct DFT term).
inline double responseDb (const std::vector<float>& h, double freq, double rate)
{
    std::complex<double> sum = 0.0, phasor = 1.0;
    const auto step = std::polar (1.0, -2.0 * M_PI * freq / rate);
    for (size_t i = 0; i < h.size(); ++i)
    {
        sum += (double)h[i] * phasor;
        phasor *= step;
    }
    return 20.0 * std::log10 (std::abs (sum));
}

// |ΠH| in dB at a frequency of a band as the shared design makes it.
inline double designDb (const BandSettings& s, double freq, double rate)
{
    const auto z1 = std::polar (1.0, -2.0 * M_PI * freq / rate);
    const auto z2 = z1 * z1;
    std::complex<double> h = 1.0;
    for (int k = 0; k < talvane::dsp::eqBandSectionCount (s.shape, s.slope); ++k)
    {
        const auto c =
            talvane::dsp::makeEqBandCoefficientsDouble (s.shape, s.frequency, s.gainDb, s.q, s.slope, k, rate);
        h *= (c[0] + c[1] * z1 + c[2] * z2) / (c[3] + c[4] * z1 + c[5] * z2);
    }
    return 20.0 * std::log10 (std::abs (h));
}

// The engine's impulse response with one band, n samples, mono.
inline std::vector<float> impulseResponse (const BandSettings& s, double rate, int n)
{
    BandEngine engine;
    engine.prepare (rate, 1);
    engine.settings[0] = s;
    std::vector<std::vector<float>> x (1, std::vector<float> ((size_t)n, 0.0f));
    x[0][0] = 1.0f;
    runEngine (engine, x, 4096);
    return x[0];
}

inline double rms (const float* x, int n)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += (double)x[i] * x[i];
    return std::sqrt (sum / std::max (n, 1));
}

// The largest change between neighbouring samples: a click shows as a jump.
inline float largestStep (const std::vector<float>& x, size_t from, size_t to)
{
    float largest = 0.0f;
    for (size_t i = std::max<size_t> (from, 1); i < to && i < x.size(); ++i)
        largest = std::max (largest, std::abs (x[i] - x[i - 1]));
    return largest;
}

inline void setParam (CorlaAudioProcessor& p, corla::Param param, float value)
{
    talvane::test::setValue (p.parameters, corla::paramId (param), value);
}

inline void setBand (CorlaAudioProcessor& p, int index, corla::BandMember member, float value)
{
    setParam (p, corla::bandParam (index, member), value);
}

inline float getBand (CorlaAudioProcessor& p, int index, corla::BandMember member)
{
    return p.values.load (corla::bandParam (index, member));
}
} // namespace trennic::test
