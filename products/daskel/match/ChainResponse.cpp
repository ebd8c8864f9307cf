/*
 * Computes how filters change the level in each analysis band, and tabulates that change for a
 * range of candidate gains. Calculated filter sections and measured impulse responses both go
 * through bandMeans on the same frequency grid, so their curves can be compared. build measures
 * the vocal focus processing with an impulse, then fills four tables around the fit's starting
 * settings: three EQ moves and one air move.
 */
#include "products/daskel/match/ChainResponse.h"

#include "products/daskel/analysis/VoiceMeasure.h"
#include "products/daskel/chain/StagePrimitives.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <complex>

namespace daskel::match
{
namespace
{
// Tied to the FFT order of 14 in impulseBandResponse: 2 to the power 14 is 16384.
constexpr int kGrid = 16384;

double melOf (double f)
{
    return 2595.0 * std::log10 (1.0 + f / 700.0);
}

// Averages power, not dB, over the bins between DC and Nyquist, leaving out both ends. A band that
// receives no bin reads 0 dB, and the tiny offset keeps a band without power at -300 dB instead of
// minus infinity.
template <typename PowerOfBin> BandCurve bandMeans (double fs, PowerOfBin&& power)
{
    std::array<double, numBands> sum{};
    std::array<int, numBands> count{};
    for (int i = 1; i < kGrid / 2; ++i)
    {
        const int band = bandOfFrequency (i * fs / kGrid);
        if (band < 0)
            continue;
        sum[(size_t)band] += power (i);
        ++count[(size_t)band];
    }
    BandCurve curve{};
    for (int b = 0; b < numBands; ++b)
        curve[(size_t)b] =
            count[(size_t)b] > 0 ? (float)(10.0 * std::log10 (sum[(size_t)b] / count[(size_t)b] + 1.0e-30)) : 0.0f;
    return curve;
}

// A table row: the band's response change for every candidate gain.
MoveTable eqTable (int kind, double freq, float q, float start, float lowest, float highest, double fs)
{
    MoveTable table;
    const auto base = cascadeBandResponse ({ eqSection (kind, freq, start, q, fs) }, fs);
    // Offsets advance in steps of 0.25 dB, so -4 to 4 gives 33 entries; the small margin keeps the
    // last one in.
    for (float v = lowest; v <= highest + 1.0e-4f; v += 0.25f)
    {
        // The limit applies to the resulting gain, not the offset: from a start of 14 dB, an
        // offset of 3 is evaluated at 15 dB but still stored as 3.
        const auto r =
            cascadeBandResponse ({ eqSection (kind, freq, juce::jlimit (-15.0f, 15.0f, v + start), q, fs) }, fs);
        BandCurve change{};
        for (int b = 0; b < numBands; ++b)
            change[(size_t)b] = r[(size_t)b] - base[(size_t)b];
        table.values.push_back (v);
        table.curves.push_back (change);
    }
    return table;
}
} // namespace

int bandOfFrequency (double f)
{
    if (f < 60.0 || f > 16000.0)
        return -1;
    const double mel60 = melOf (60.0);
    // Bands are equally wide on the mel scale. At exactly 16 kHz the formula reaches 40, and the
    // clamp holds the result to a valid index.
    return juce::jlimit (0, numBands - 1, (int)std::floor ((melOf (f) - mel60) * 40.0 / (melOf (16000.0) - mel60)));
}

BandCurve cascadeBandResponse (const std::vector<Section>& sections, double fs)
{
    return bandMeans (fs,
                      [&] (int i)
                      {
                          const double w = 2.0 * juce::MathConstants<double>::pi * (i * fs / kGrid) / fs;
                          const std::complex<double> z1 = std::polar (1.0, -w), z2 = std::polar (1.0, -2.0 * w);
                          double gain = 1.0;
                          for (const auto& s : sections)
                          {
                              // std::norm is the squared magnitude, so the product over the
                              // sections is already a power gain.
                              const double num = std::norm (s[0] + s[1] * z1 + s[2] * z2);
                              const double den = std::norm (1.0 + s[3] * z1 + s[4] * z2);
                              gain *= num / std::max (den, 1.0e-30);
                          }
                          return gain;
                      });
}

// Reads 16384 samples, so the caller must supply that many. The transform works in place and needs
// a buffer of twice the size.
BandCurve impulseBandResponse (const float* samples, double fs)
{
    juce::dsp::FFT fft (14);
    std::vector<float> work ((size_t)(2 * kGrid), 0.0f);
    std::copy (samples, samples + kGrid, work.begin());
    fft.performFrequencyOnlyForwardTransform (work.data());
    return bandMeans (fs, [&] (int i) { return (double)work[(size_t)i] * work[(size_t)i]; });
}

Section airShelf (float amount, float frequency, double fs)
{
    daskel::dsp::Biquad shelf;
    // Holds the corner below Nyquist: at a rate of 22050, a 16 kHz setting becomes 9922.5 Hz.
    daskel::dsp::setShelf (shelf, (float)std::min ((double)frequency, 0.45 * fs), amount * 6.0f, fs, 1.0f);
    return { shelf.b0, shelf.b1, shelf.b2, shelf.a1, shelf.a2 };
}

Section eqSection (int kind, double frequency, float gainDb, float q, double fs)
{
    const auto c = daskel::dsp::makeEqBandCoefficients (kind, frequency, gainDb, q, 12, 0, fs);
    // The coefficients come as b0, b1, b2, a0, a1, a2; a zero a0 cannot be divided by.
    if (c[3] == 0.0f)
        return { 0.0, 0.0, 0.0, 0.0, 0.0 };
    const double a0 = c[3];
    return { c[0] / a0, c[1] / a0, c[2] / a0, c[4] / a0, c[5] / a0 };
}

std::array<float, 27> ChainSnapshot::toNumbers() const
{
    std::array<float, 27> n{ hpOn ? 1.0f : 0.0f,  hpFreq, (float)eq1Type, (float)eq5Type,
                             airOn ? 1.0f : 0.0f, airAmt, airFreq };
    for (int b = 0; b < 5; ++b)
    {
        // Seven shared values come first, then four per band, so the last band ends at index 26
        // and fills the array.
        n[(size_t)(7 + 4 * b)] = eqOn[(size_t)b] ? 1.0f : 0.0f;
        n[(size_t)(8 + 4 * b)] = eqFreq[(size_t)b];
        n[(size_t)(9 + 4 * b)] = eqGain[(size_t)b];
        n[(size_t)(10 + 4 * b)] = eqQ[(size_t)b];
    }
    return n;
}

void ChainResponse::build (const FitBase& fit, double fs, const BandCurve& curve)
{
    sampleRate = fs;
    chainCurve = curve;
    heardDelta.fill (0.0f);
    for (auto& t : tables)
        t = {};

    juce::AudioBuffer<float> impulse (2, kGrid);
    impulse.clear();
    impulse.setSample (0, 0, 1.0f);
    impulse.setSample (1, 0, 1.0f);
    daskel::analysis::applyVocalFocus (impulse, fs, {});
    focusCurve = impulseBandResponse (impulse.getReadPointer (0), fs);

    // A switched-off band contributes nothing now, so its moves are counted from 0 dB whatever
    // gain is stored.
    const auto startGain = [&] (int on, int gain) { return FitBase::on (fit[on]) ? fit[gain] : 0.0f; };
    const int eq1Type = (int)fit[fEq1Type];
    // Translates the type setting to a filter kind: shelf 0 becomes 1, cut 2 becomes 4, and bell
    // becomes 0.
    const int lowKind = eq1Type == 0 ? 1 : (eq1Type == 2 ? 4 : 0);
    tables[0] = eqTable (lowKind, fit[fEq1Freq], fit[fEq1Q], startGain (fEq1On, fEq1Gain), -4.0f, 4.0f, fs);
    tables[1] = eqTable (0, fit[fEq2Freq], fit[fEq2Q], startGain (fEq2On, fEq2Gain), -3.0f, 3.0f, fs);
    tables[2] = eqTable (0, fit[fEq4Freq], fit[fEq4Q], startGain (fEq4On, fEq4Gain), -4.0f, 4.0f, fs);

    auto& air = tables[3];
    const float m = FitBase::on (fit[fAirOn]) ? fit[fAirAmt] : 0.0f;
    const auto base = cascadeBandResponse ({ airShelf (m, fit[fAirFreq], fs) }, fs);
    // The offsets keep the amount within 0 .. 1: a start of 0.2 allows -0.2 up to about 0.8, and
    // the amount never drops by more than a third.
    for (float o = std::max (-1.0f / 3.0f, -m); o <= 1.0f - m + 1.0e-4f; o += 0.025f)
    {
        const auto r = cascadeBandResponse ({ airShelf (juce::jlimit (0.0f, 1.0f, m + o), fit[fAirFreq], fs) }, fs);
        BandCurve change{};
        for (int b = 0; b < numBands; ++b)
            change[(size_t)b] = r[(size_t)b] - base[(size_t)b];
        air.values.push_back (o);
        air.curves.push_back (change);
    }
    // Makes entry 0 the "no move" choice, since steps from a negative start need not land on zero.
    // The values are then not in ascending order: a start of 0.5 gives 0, -0.333, -0.308 and so
    // on.
    if (air.values.empty() || std::abs (air.values.front()) > 1.0e-6f)
    {
        air.values.insert (air.values.begin(), 0.0f);
        air.curves.insert (air.curves.begin(), BandCurve{});
    }
    valid = true;
}
} // namespace daskel::match
