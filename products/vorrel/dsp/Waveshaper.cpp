/*
 * Turns drive and recent level into shaping coefficients, then applies them to oversampled audio
 * and returns only what the shaping adds. computeCoefficients fills a chunk's records at the base
 * rate and moves the envelopes; shapeFrames then spends 2^order frames on each record and moves
 * the channel state. A first tanh stage supplies even and odd parts, and higher drive blends in a
 * second, biased one. shape and shapeFrames advance the same channel state, so a sample should
 * pass through just one of them.
 */
#include "products/vorrel/dsp/Waveshaper.h"

#include "products/vorrel/dsp/FastTanh.h"

#include <algorithm>
#include <cmath>

namespace vorrel::dsp
{
namespace
{
constexpr double twoPi90 = 565.4866776461628;
constexpr double twoPi10 = 62.83185307179586;
constexpr double twoPi = 6.283185307179586;

// One-pole coefficient that leaves 1/e of the distance after the given time: 15 ms at 48 kHz is
// exp(-1/720), about 0.9986.
double follower (double fs, double seconds)
{
    return std::exp (-1.0 / (fs * seconds));
}
} // namespace

void Waveshaper::prepare (double fs, int factor)
{
    baseRate = fs;
    osFactor = factor;

    envelopes.fast.attack = follower (fs, 0.0001);
    envelopes.fast.release = follower (fs, 0.03);
    envelopes.slow.attack = follower (fs, 0.015);
    envelopes.slow.release = follower (fs, 0.15);
    envelopes.level.attack = follower (fs, 0.08);
    envelopes.level.release = follower (fs, 0.4);

    const double osRate = factor * fs;
    for (auto& c : channels)
    {
        c.bassCoefficient = 1.0 - std::exp (-twoPi90 / osRate);
        c.dcCoefficient = 1.0 - std::exp (-twoPi10 / osRate);
    }
    reset();
}

void Waveshaper::reset() noexcept
{
    // lastDrive can stay as it is, because record 0 of a chunk is computed afresh.
    for (auto& c : channels)
        c.bass = c.evenDc = c.difference = 0.0;
    envelopes.fast.value = envelopes.slow.value = envelopes.level.value = 0.0;
}

float Waveshaper::makeupGainFor (double drive) noexcept
{
    const double x = std::clamp (drive, 0.0, 1.0) * 10.0;
    // Capped at 9 so that k + 1 stays inside the table at full drive. Drive 0.75 lies halfway
    // between -0.28 and -0.56 dB: -0.42 dB, a gain of about 1.05.
    const int k = std::min ((int)x, 9);
    const double db = kDriveMakeupDb[k] + (kDriveMakeupDb[k + 1] - kDriveMakeupDb[k]) * (x - k);
    return db == 0.0 ? 1.0f : (float)std::pow (10.0, -db / 20.0);
}

void Waveshaper::computeCoefficients (double d, double peakG, int i, ShaperCoefficients* records,
                                      float* makeupGain) noexcept
{
    auto& r = records[i];
    // Record 0 has no predecessor to copy, and computing it afresh also picks up a new rate.
    // Callers must count i upwards from 0 without gaps.
    if (d != lastDrive || i == 0)
    {
        // At drive 0 the defaults stand, and their driveGain of 0 makes the shaper output silence.
        r = ShaperCoefficients{};
        if (d > 1.0e-6)
        {
            r.driveGain = 1.5 + 3.5 * d;
            r.evenAmount = 0.055 * d;
            r.oddAmount = 0.14 * d * d;
            // The second stage enters above drive 0.55 on a smoothstep: 0.775 gives b = 0.5 and a
            // blend of 0.4, full drive 0.8.
            const double b = std::clamp ((d - 0.55) / 0.45, 0.0, 1.0);
            r.stageTwoBlend = 0.8 * b * b * (3.0 - 2.0 * b);
            r.stageTwoScale = 1.0 + d;
            r.biasStep = 0.28 * d;
            r.differenceLowpass = 1.0 - std::exp (-twoPi * (18000.0 - 11000.0 * d) / (osFactor * baseRate));
        }
        makeupGain[i] = makeupGainFor (d);
        lastDrive = d;
    }
    else
    {
        r = records[i - 1];
        makeupGain[i] = makeupGain[i - 1];
    }

    envelopes.fast.follow (peakG);
    envelopes.slow.follow (peakG);
    envelopes.level.follow (peakG);

    // The offsets make silence a ratio of 1 instead of 0 / 0.
    const double ratio = (envelopes.fast.value + 1.0e-9) / (envelopes.slow.value + 1.0e-9);
    if (ratio > 1.41254)
    {
        // Attacks more than 3 dB above the slow follower are eased, with at most 6 dB of excess
        // counted. A ratio of 2 at full drive has 3.02 dB of excess and gives a gain of about
        // 0.706.
        const double excess = std::clamp (20.0 * std::log10 (ratio) - 3.0, 0.0, 6.0);
        r.transientGain = std::pow (10.0, -(0.3 + 0.7 * d) * excess / 20.0);
    }
    else
    {
        r.transientGain = 1.0;
    }

    // Runs from 0.75 in silence to 1.25 once the level reaches 0.25; the second-stage terms below
    // depend on it.
    r.biasScale = 0.75 + 0.5 * std::clamp (4.0 * envelopes.level.value, 0.0, 1.0);

    if (r.stageTwoBlend <= 0.0)
    {
        r.biasTanh = 0.0;
        r.stageTwoNorm = 1.0;
    }
    else
    {
        r.biasTanh = fastTanh (r.biasScale * r.biasStep);
        // Reciprocal of the biased tanh's slope at zero. With biasTanh subtracted, small signals
        // pass the second stage at about unit gain and without an offset.
        r.stageTwoNorm = 1.0 / ((1.0 - r.biasTanh * r.biasTanh) * r.stageTwoScale);
    }
}

namespace
{
typedef double Pair __attribute__ ((vector_size (16)));

// fastTanh on both lanes.
inline Pair fastTanhPair (Pair x) noexcept
{
    const Pair x2 = x * x;
    const Pair x4 = x2 * x2;
    const Pair x6 = x4 * x2;
    const Pair r =
        x * (x6 + 378.0 * x4 + 17325.0 * x2 + 135135.0) / (28.0 * x6 + 3150.0 * x4 + 62370.0 * x2 + 135135.0);
    const Pair top = { 0.9998634, 0.9998634 }, bottom = { -0.9998634, -0.9998634 };
    const Pair limit = { 4.97, 4.97 }, lowLimit = { -4.97, -4.97 };
    // Chosen per lane; for large x the rational grows like x / 28, so the limits have to replace
    // it.
    return x > limit ? top : (x < lowLimit ? bottom : r);
}

struct PairState
{
    Pair bass, evenDc, difference;
};

// The template parameter settles the second stage once per record and keeps that test out of the
// sample loop.
template <bool StageTwo>
void shapeRun (float* f, int count, PairState& p, double bassCoefficient, double dcCoefficient,
               const ShaperCoefficients& r) noexcept
{
    const double gain = r.transientGain * r.driveGain;
    const double evenScale = r.biasScale * r.evenAmount;
    const double bias = r.biasScale * r.biasStep;
    for (int j = 0; j < count; ++j)
    {
        const Pair u = { (double)f[2 * j], (double)f[2 * j + 1] };
        p.bass += (u - p.bass) * bassCoefficient;
        // Removes 70 % of the lows, so steady bass reaches the tanh at about 30 % and distorts
        // less.
        const Pair x = (u - 0.7 * p.bass) * gain;
        const Pair t = fastTanhPair (x);
        const Pair e = x * t;
        // x * tanh(x) is never negative, so its average would come out as DC without this tracker.
        p.evenDc += (e - p.evenDc) * dcCoefficient;

        Pair y = u + evenScale * (e - p.evenDc) + (t - x) * r.oddAmount;
        if constexpr (StageTwo)
        {
            const Pair z = fastTanhPair (y * r.stageTwoScale + bias);
            y += r.stageTwoBlend * ((z - r.biasTanh) * r.stageTwoNorm - y);
        }

        p.difference += ((y - u) - p.difference) * r.differenceLowpass;
        f[2 * j] = (float)p.difference[0];
        f[2 * j + 1] = (float)p.difference[1];
    }
}
} // namespace

void Waveshaper::shapeFrames (float* frames, int n, int order, const ShaperCoefficients* records) noexcept
{
    PairState p{ { channels[0].bass, channels[1].bass },
                 { channels[0].evenDc, channels[1].evenDc },
                 { channels[0].difference, channels[1].difference } };
    // Channel 0 serves both lanes, as prepare gives the channels equal coefficients.
    const double bassCoefficient = channels[0].bassCoefficient, dcCoefficient = channels[0].dcCoefficient;
    const int per = 1 << order;

    for (int i = 0; i < n; ++i)
    {
        const auto& r = records[i];
        // Two floats per frame: at order 2, record 3 starts at float 24.
        float* f = frames + 2 * per * i;
        if (r.driveGain <= 1.0e-9)
        {
            for (int j = 0; j < per; ++j)
            {
                const Pair u = { (double)f[2 * j], (double)f[2 * j + 1] };
                // Keeps following the input at drive 0, so the bass estimate is not stale when
                // drive returns.
                p.bass += (u - p.bass) * bassCoefficient;
                p.evenDc += (0.0 - p.evenDc) * dcCoefficient;
                f[2 * j] = f[2 * j + 1] = 0.0f;
            }
            p.difference = Pair{ 0.0, 0.0 };
        }
        else if (r.stageTwoBlend > 0.0)
            shapeRun<true> (f, per, p, bassCoefficient, dcCoefficient, r);
        else
            shapeRun<false> (f, per, p, bassCoefficient, dcCoefficient, r);
    }

    for (int c = 0; c < maxChannels; ++c)
    {
        channels[(size_t)c].bass = p.bass[c];
        channels[(size_t)c].evenDc = p.evenDc[c];
        channels[(size_t)c].difference = p.difference[c];
    }
}

// Scalar path; a channel's samples must arrive in order, because its filters carry state from one
// to the next.
float Waveshaper::shape (int channel, double u, const ShaperCoefficients& r) noexcept
{
    auto& s = channels[(size_t)channel];
    s.bass += (u - s.bass) * s.bassCoefficient;

    if (r.driveGain <= 1.0e-9)
    {
        s.evenDc += (0.0 - s.evenDc) * s.dcCoefficient;
        s.difference = 0.0;
        return 0.0f;
    }

    const double x = (u - 0.7 * s.bass) * (r.transientGain * r.driveGain);
    const double t = fastTanh (x);
    const double e = x * t;
    s.evenDc += (e - s.evenDc) * s.dcCoefficient;

    double y = u + (r.biasScale * r.evenAmount) * (e - s.evenDc) + (t - x) * r.oddAmount;
    if (r.stageTwoBlend > 0.0)
    {
        const double z = fastTanh (y * r.stageTwoScale + r.biasScale * r.biasStep);
        y += r.stageTwoBlend * ((z - r.biasTanh) * r.stageTwoNorm - y);
    }

    s.difference += ((y - u) - s.difference) * r.differenceLowpass;
    return (float)s.difference;
}
} // namespace vorrel::dsp
