/*
 * Scales the input by the calibration and matcher gains, runs it through an oversampled shaper
 * that yields only the change saturation makes, and adds that change to a delayed copy of the dry
 * signal. The constructor derives the gains, the delay and the filter coefficients; process then
 * cuts the buffer into chunks. processChunk takes each in three passes: the first fills work,
 * dryAligned, inverseGain and records, the second shapes work at the oversampled rate, and the
 * third tilts and mixes. Filter, ring, envelope and matcher state carries over between chunks, so
 * one object follows one continuous stream.
 */
#include "tests/products/vorrel/ReferenceSaturator.h"

#include <algorithm>
#include <cmath>

namespace vorrel::test
{
namespace
{
constexpr double pi = 3.14159265358979323846;

// The makeup table in dB at drive 0, 10, ... 100 %.
constexpr double makeupTableDb[11] = { 0.0, 0.0, 0.01, 0.01, 0.0, -0.03, -0.09, -0.28, -0.56, -0.86, -1.11 };

// The share of a gap that is kept per sample, so the gap shrinks to 1/e after the given time. With
// 0.0001 s at 48000 Hz it is exp(-1/4.8), about 0.81.
double follower (double fs, double seconds)
{
    return std::exp (-1.0 / (fs * seconds));
}

float gainOf (float db)
{
    return std::pow (10.0f, db * 0.05f);
}
} // namespace

// Near zero the slope is 135135 / 135135 = 1. For large x the quotient grows as x / 28, so without
// the fixed values beyond 4.97 the curve would not saturate.
double ReferenceSaturator::rationalTanh (double x) noexcept
{
    if (x > 4.97)
        return 0.9998634;
    if (x < -4.97)
        return -0.9998634;
    const double x2 = x * x, x4 = x2 * x2, x6 = x4 * x2;
    return x * (x6 + 378.0 * x4 + 17325.0 * x2 + 135135.0) / (28.0 * x6 + 3150.0 * x4 + 62370.0 * x2 + 135135.0);
}

void ReferenceSaturator::Envelopes::prepare (double rate)
{
    fastUp = follower (rate, 0.0001);
    fastDown = follower (rate, 0.03);
    slowUp = follower (rate, 0.015);
    slowDown = follower (rate, 0.15);
    levelUp = follower (rate, 0.08);
    levelDown = follower (rate, 0.4);
    fast = slow = level = 0.0;
}

void ReferenceSaturator::Envelopes::follow (double peak) noexcept
{
    const auto step = [peak] (double& e, double up, double down)
    {
        const double c = peak > e ? up : down;
        e = peak + c * (e - peak);
    };
    step (fast, fastUp, fastDown);
    step (slow, slowUp, slowDown);
    step (level, levelUp, levelDown);
}

void ReferenceSaturator::Shaper::prepare (double osRate)
{
    bassCoefficient = 1.0 - std::exp (-2.0 * pi * 90.0 / osRate);
    dcCoefficient = 1.0 - std::exp (-2.0 * pi * 10.0 / osRate);
    bass = evenDc = difference = 0.0;
}

// Returns what shaping adds to u, not the shaped signal, so the dry path never goes through the
// oversampler. bass is updated before the drive test and so stays current while there is no drive.
double ReferenceSaturator::Shaper::shape (double u, const Record& r) noexcept
{
    bass += (u - bass) * bassCoefficient;
    if (r.driveGain <= 1.0e-9)
    {
        evenDc += (0.0 - evenDc) * dcCoefficient;
        difference = 0.0;
        return 0.0;
    }
    // Only about 30 % of the bass drives the curve, while y below is built on the full u.
    const double x = (u - 0.7 * bass) * (r.transientGain * r.driveGain);
    const double t = rationalTanh (x);
    // x and t share a sign, so e is never negative and has a mean above zero. evenDc tracks that
    // mean, and subtracting it keeps a steady offset out of the output.
    const double e = x * t;
    evenDc += (e - evenDc) * dcCoefficient;
    double y = u + (r.biasScale * r.evenAmount) * (e - evenDc) + (t - x) * r.oddAmount;
    if (r.stageTwoBlend > 0.0)
    {
        // Taking off biasTanh makes a zero y give zero, and stageTwoNorm divides by the slope at
        // the bias point, so small signals pass at about unity gain.
        const double z = rationalTanh (y * r.stageTwoScale + r.biasScale * r.biasStep);
        y = y + r.stageTwoBlend * ((z - r.biasTanh) * r.stageTwoNorm - y);
    }
    difference += ((y - u) - difference) * r.differenceLowpass;
    return (double)(float)difference;
}

ReferenceSaturator::Record ReferenceSaturator::drivePart (double d, double rate, int osFactor)
{
    Record r;
    // The default record has driveGain 0, which makes shape return exactly 0.
    if (d <= 1.0e-6)
        return r;
    r.driveGain = 1.5 + 3.5 * d;
    r.evenAmount = 0.055 * d;
    r.oddAmount = 0.14 * d * d;
    // Stage two is off up to 55 % drive, then fades in: d = 0.775 gives b = 0.5 and a blend of
    // 0.4, d = 1 gives 0.8.
    const double b = std::clamp ((d - 0.55) / 0.45, 0.0, 1.0);
    r.stageTwoBlend = 0.8 * b * b * (3.0 - 2.0 * b);
    r.stageTwoScale = 1.0 + d;
    r.biasStep = 0.28 * d;
    r.differenceLowpass = 1.0 - std::exp (-2.0 * pi * (18000.0 - 11000.0 * d) / (osFactor * rate));
    return r;
}

// Reads stageTwoBlend, stageTwoScale and biasStep, so drivePart must have filled the record first.
void ReferenceSaturator::levelPart (Record& r, const Envelopes& e, double d) noexcept
{
    // The small offsets make the ratio 1 in silence instead of 0 / 0.
    const double ratio = (e.fast + 1.0e-9) / (e.slow + 1.0e-9);
    r.transientGain = 1.0;
    if (ratio > 1.41254)
    {
        // The threshold 1.41254 is 3 dB, so the cut starts from zero there. A ratio of 2 leaves
        // 3.02 dB; at d = 0.5 that is scaled by 0.65 to 1.96 dB, a gain of about 0.80.
        const double excess = std::clamp (20.0 * std::log10 (ratio) - 3.0, 0.0, 6.0);
        r.transientGain = std::pow (10.0, -(0.3 + 0.7 * d) * excess / 20.0);
    }
    r.biasScale = 0.75 + 0.5 * std::clamp (4.0 * e.level, 0.0, 1.0);
    r.biasTanh = 0.0;
    r.stageTwoNorm = 1.0;
    if (r.stageTwoBlend > 0.0)
    {
        r.biasTanh = rationalTanh (r.biasScale * r.biasStep);
        r.stageTwoNorm = 1.0 / ((1.0 - r.biasTanh * r.biasTanh) * r.stageTwoScale);
    }
}

float ReferenceSaturator::makeupGain (double d) noexcept
{
    const double x = std::clamp (d, 0.0, 1.0) * 10.0;
    // Holding k at 9 keeps k + 1 inside the table at d = 1. For d = 0.75, x is 7.5 and db is
    // -0.42; the sign is flipped below, giving a gain of about 1.05.
    const int k = std::min ((int)x, 9);
    const double db = makeupTableDb[k] + (makeupTableDb[k + 1] - makeupTableDb[k]) * (x - k);
    return db == 0.0 ? 1.0f : (float)std::pow (10.0, -db / 20.0);
}

ReferenceSaturator::ReferenceSaturator (double sampleRate, int block, const Settings& s)
    : fs (sampleRate), maxBlock (block), settings (s)
{
    driveAmount = std::clamp (s.drive, 0.0f, 100.0f) * 0.01f;
    tone = (double)std::clamp (s.tone, -6.0f, 6.0f);
    mixAmount = std::clamp (s.mix, 0.0f, 100.0f) * 0.01f;
    outputGain = gainOf (std::clamp (s.output, -12.0f, 12.0f));
    inputGain = gainOf (std::clamp (s.inputCal, -12.0f, 12.0f));
    makeup = makeupGain ((double)driveAmount);

    order = fs <= 50000.0 ? 2 : (fs <= 100000.0 ? 1 : 0);
    factor = 1 << order;
    // The second argument is an exponent, so order 2 means 4x. The final false leaves the latency
    // fractional.
    oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
        2, (size_t)order, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
    oversampler->initProcessing ((size_t)maxBlock);

    const double latency = (double)oversampler->getLatencyInSamples();
    delay = (int)std::ceil (latency) + 1;
    // Latency plus D equals the whole number delay, which lines the wet difference up with the dry
    // ring. A latency of 4.3 gives delay 6 and D = 1.7; with none, D is 1 and the second tap takes
    // all the weight.
    const double D = std::clamp (delay - latency, 1.0, 1.9999);
    lagrange = { -(D - 1) * (D - 2) * (D - 3) / 6, D * (D - 2) * (D - 3) / 2, -D * (D - 1) * (D - 3) / 2,
                 D * (D - 1) * (D - 2) / 6 };

    const double k1 = 2.0 * fs / (2.0 * pi * 7500.0), k2 = 2.0 * fs / (2.0 * pi * 3000.0);
    for (int c = 0; c < 2; ++c)
    {
        // pre lowers the highs towards 0.4 and leaves the lows at 1; de is its inverse, with
        // numerator and denominator swapped.
        pre[(size_t)c] = { (1 + k1) / (1 + k2), (1 - k1) / (1 + k2), (1 - k2) / (1 + k2), 0.0 };
        de[(size_t)c] = { (1 + k2) / (1 + k1), (1 - k2) / (1 + k1), (1 - k1) / (1 + k1), 0.0 };
        shapers[(size_t)c].prepare (factor * fs);
        ring[(size_t)c].assign ((size_t)(maxBlock + delay + 8), 0.0f);
        dryAligned[(size_t)c].assign ((size_t)maxBlock, 0.0f);
    }
    envelopes.prepare (fs);
    tiltCoefficient = 1.0 - std::exp (-2.0 * pi * 800.0 / fs);
    matcher.prepare (fs, 2);
    work.setSize (2, maxBlock);
    work.clear();
    records.resize ((size_t)maxBlock);
    inverseGain.resize ((size_t)maxBlock);
}

void ReferenceSaturator::process (juce::AudioBuffer<float>& buffer)
{
    const int channels = std::min (buffer.getNumChannels(), 2);
    for (int start = 0; start < buffer.getNumSamples(); start += maxBlock)
        processChunk (buffer, start, std::min (maxBlock, buffer.getNumSamples() - start), channels);
}

void ReferenceSaturator::processChunk (juce::AudioBuffer<float>& buffer, int start, int n, int C)
{
    const double d = (double)driveAmount;
    const int ringSize = (int)ring[0].size();

    for (int i = 0; i < n; ++i)
    {
        // Read before this frame enters the matcher, so the gain depends on earlier frames only.
        // inverseGain takes it off again after shaping, so G sets how hard the shaper is driven.
        const float G = inputGain * (float)matcher.getLinearGain();
        inverseGain[(size_t)i] = 1.0f / std::max (G, 1.0e-6f);
        float frame[2] = {};
        float peakG = 0.0f;
        int r = ringWrite - delay;
        if (r < 0)
            r += ringSize;
        for (int c = 0; c < C; ++c)
        {
            const float x = buffer.getSample (c, start + i);
            frame[c] = x;
            ring[(size_t)c][(size_t)ringWrite] = x;
            dryAligned[(size_t)c][(size_t)i] = ring[(size_t)c][(size_t)r];
            auto& f = pre[(size_t)c];
            const double u = (double)x * (double)G;
            const double y = f.b0 * u + f.s;
            f.s = f.b1 * u - f.a1 * y;
            work.setSample (c, i, (float)y);
            // The louder channel sets the peak, so both channels share one record per sample.
            peakG = std::max (peakG, std::abs (x) * G);
        }
        ringWrite = (ringWrite + 1) % ringSize;
        matcher.process (frame, C);

        envelopes.follow ((double)peakG);
        auto record = drivePart (d, fs, factor);
        levelPart (record, envelopes, d);
        records[(size_t)i] = record;
    }

    {
        juce::dsp::AudioBlock<float> block (work);
        auto input = block.getSubsetChannelBlock (0, (size_t)C).getSubBlock (0, (size_t)n);
        auto up = oversampler->processSamplesUp (input);
        for (int c = 0; c < C; ++c)
        {
            float* s = up.getChannelPointer ((size_t)c);
            for (int j = 0; j < n * factor; ++j)
                s[j] = (float)shapers[(size_t)c].shape ((double)s[j], records[(size_t)(j / factor)]);
        }
        oversampler->processSamplesDown (input);
    }

    const bool tiltBypassed = std::abs (tone) < 0.01;
    const double g = std::pow (10.0, tone / 20.0), k = std::pow (10.0, -tone / 20.0) - g;
    const float V = 1.0f + (settings.autoOn ? 1.0f : 0.0f) * (makeup - 1.0f);
    for (int i = 0; i < n; ++i)
    {
        for (int c = 0; c < C; ++c)
        {
            const float dry = dryAligned[(size_t)c][(size_t)i];
            auto& f = de[(size_t)c];
            const double u = (double)work.getSample (c, i);
            const double y = f.b0 * u + f.s;
            f.s = f.b1 * u - f.a1 * y;
            auto& z = taps[(size_t)c];
            z = { y, z[0], z[1], z[2] };
            const double diff = (lagrange[0] * z[0] + lagrange[1] * z[1] + lagrange[2] * z[2] + lagrange[3] * z[3]) *
                                (double)inverseGain[(size_t)i];
            double wet = (double)dry + diff;
            auto& lp = tiltLow[(size_t)c];
            // Lows end at g + k = 1 / g and highs near g. The lowpass also runs while the tilt is
            // bypassed.
            lp += (wet - lp) * tiltCoefficient;
            if (!tiltBypassed)
                wet = wet * g + lp * k;
            // Makeup touches the wet side only, while outputGain below scales the whole mix.
            float q = (float)wet * V;
            if (mixAmount < 1.0f)
                q = (mixAmount <= 0.0f || q == dry) ? dry : dry + mixAmount * (q - dry);
            buffer.setSample (c, start + i, outputGain * q);
        }
    }
}
} // namespace vorrel::test
