#include "products/daskel/chain/BreathAnalyser.h"

#include <cmath>

namespace daskel
{
namespace
{
constexpr float kMinimumLevel = 1.5849e-5f; // −96 dB
constexpr float kPlus3Db = 1.412538f;
constexpr float kPlus10Db = 3.162278f;
constexpr float kPlus12Db = 3.981072f;

void design (dsp::Biquad& section, int type, double frequency, float q, double rate)
{
    dsp::setCoefficients (section, dsp::makeCutCoefficients (type, frequency, q, rate));
    section.clearState();
}
} // namespace

void BreathAnalyser::prepare (double sampleRate, int channelCount)
{
    rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    channels = dsp::clampChannels (channelCount);

    size.hop = std::max (1, (int)std::round (rate / 1000.0));
    hopSeconds = size.hop / rate;
    size.decimation = std::max (1, (int)std::round (rate / 8000.0));
    size.decimatedRate = rate / size.decimation;
    size.minLag = std::max (2, (int)std::floor (size.decimatedRate / 1300.0));
    size.maxLag = std::max (size.minLag + 1, (int)std::ceil (size.decimatedRate / 55.0));
    size.lagCount = size.maxLag + 1;

    // Butterworth sections by the bilinear transform (the anti-alias pair is a fourth-order low-pass).
    const float antiAliasQ1 = 1.0f / 1.847759f, antiAliasQ2 = 1.0f / 0.76536685f, butterworthQ = 0.7071f;
    for (auto& f : filters)
    {
        design (f.antiAlias1, talvane::dsp::eqLowPass, 2000.0, antiAliasQ1, rate);
        design (f.antiAlias2, talvane::dsp::eqLowPass, 2000.0, antiAliasQ2, rate);
        design (f.highBandHp, talvane::dsp::eqHighPass, 4000.0, butterworthQ, rate);
        design (f.highBandLp, talvane::dsp::eqLowPass, std::min (0.45 * rate, 10000.0), butterworthQ, rate);
        design (f.midBandHp, talvane::dsp::eqHighPass, 1000.0, butterworthQ, rate);
        design (f.midBandLp, talvane::dsp::eqLowPass, 4000.0, butterworthQ, rate);
        design (f.voicingHp, talvane::dsp::eqHighPass, 150.0, butterworthQ, size.decimatedRate);
        f.previousLowpassed = 0.0f;
    }
    preEmphasis = (float)std::exp (-2.0 * 3.141592653589793 * 134.0 / size.decimatedRate);

    for (auto& h : history)
        h.assign ((size_t)(2 * size.lagCount), 0.0f);
    energyHistory.assign ((size_t)(2 * size.lagCount), 0.0f);
    lags.assign ((size_t)size.lagCount, 0.0f);
    writePosition = 0;
    energy = 0.0f;
    leak = (float)std::exp (-1.0 / (0.012 * size.decimatedRate));
    decimationCount = 0;
    hopCount = 0;

    power10 = power2 = highBandPower = midBandPower = 0.0f;
    power10Coefficient = dsp::onePoleTimeCoefficient (0.01, rate);
    power2Coefficient = dsp::onePoleTimeCoefficient (0.002, rate);
    bandCoefficient = dsp::onePoleTimeCoefficient (0.015, rate);

    smoothedVoicing = 0.0f;
    voicingCoefficient = (float)(1.0 - std::exp (-hopSeconds / 0.008));
    voicedPeak = 0.0f;
    peakDecay = (float)std::exp (-hopSeconds / 2.5);
    unvoicedSeconds = 0.0;

    segmentMinima.fill (1.0f);
    segmentIndex = 0;
    runningMinimum = 1.0f;
    segmentHops = std::max (1, (int)std::round (0.1 / hopSeconds));
    segmentCount = 0;
    holdOff = std::max (1, (int)std::round (0.02 / hopSeconds));
    noiseFloor = 1.0f;

    recentLevels.fill (0.0f);
    recentIndex = 0;

    active = startedLong = false;
    peakDuring = 0.0f;
    highBandSeconds = candidateSeconds = candidateLongSeconds = missSeconds = missLongSeconds = 0.0;
    breathTarget = 1.0f;
}

void BreathAnalyser::setBlockSettings (bool on, float amount, float sensitivity) noexcept
{
    breathOn = on;
    const float s = std::clamp (sensitivity, 0.0f, 1.0f);
    const float enterDb = 30.0f - 20.0f * s;
    breathEnterRatio = dsp::gain (-enterDb);
    breathStayRatio = dsp::gain (-(enterDb - 6.0f));
    const float c = std::clamp (amount, 0.0f, 1.0f);
    breathFloorGain = std::max (1.0f - c, dsp::gain (-14.0f * c));
}

float BreathAnalyser::processSample (float x0, float x1) noexcept
{
    const float p = (x0 * x0 + x1 * x1) * 0.5f;
    power10 += power10Coefficient * (p - power10);
    power2 += power2Coefficient * (p - power2);

    const float in[2] = { x0, x1 };
    float high[2], mid[2], lowpassed[2];
    for (int c = 0; c < channels; ++c)
    {
        auto& f = filters[(size_t)c];
        high[c] = f.highBandLp.process (f.highBandHp.process (in[c]));
        mid[c] = f.midBandLp.process (f.midBandHp.process (in[c]));
        lowpassed[c] = f.antiAlias2.process (f.antiAlias1.process (in[c]));
    }
    if (channels == 1)
    {
        high[1] = high[0];
        mid[1] = mid[0];
        lowpassed[1] = lowpassed[0];
    }
    highBandPower += bandCoefficient * ((high[0] * high[0] + high[1] * high[1]) * 0.5f - highBandPower);
    midBandPower += bandCoefficient * ((mid[0] * mid[0] + mid[1] * mid[1]) * 0.5f - midBandPower);

    if (++decimationCount >= size.decimation)
    {
        decimationCount = 0;
        float y[2];
        for (int c = 0; c < channels; ++c)
        {
            auto& f = filters[(size_t)c];
            const float emphasised = lowpassed[c] - preEmphasis * f.previousLowpassed;
            f.previousLowpassed = lowpassed[c];
            y[c] = f.voicingHp.process (emphasised);
        }
        if (channels == 1)
            y[1] = y[0];
        decimatedStep (y[0], y[1]);
    }

    if (++hopCount >= size.hop)
    {
        hopCount = 0;
        hopStep();
    }
    return breathTarget;
}

void BreathAnalyser::decimatedStep (float h0, float h1) noexcept
{
    energy = h0 * h0 + h1 * h1 + leak * energy;

    // The previous samples sit side by side below position + lagCount: no index wraps.
    const float* past0 = history[0].data() + writePosition + size.lagCount;
    const float* past1 = history[1].data() + writePosition + size.lagCount;
    for (int j = size.minLag; j <= size.maxLag; ++j)
        lags[(size_t)j] = leak * lags[(size_t)j] + h0 * past0[-j] + h1 * past1[-j];

    const auto store = [this] (std::vector<float>& ring, float v)
    {
        ring[(size_t)writePosition] = v;
        ring[(size_t)(writePosition + size.lagCount)] = v;
    };
    store (history[0], h0);
    store (history[1], h1);
    store (energyHistory, energy);
    writePosition = writePosition + 1 == size.lagCount ? 0 : writePosition + 1;

    if (energy < 1.0e-20f)
    {
        energy = 0.0f;
        std::fill (lags.begin(), lags.end(), 0.0f);
    }
}

float BreathAnalyser::voicing() const noexcept
{
    if (energy <= 1.0e-20f)
        return 0.0f;

    // The newest stored energy sits one below the write position.
    const float* newest =
        energyHistory.data() + (writePosition == 0 ? size.lagCount : writePosition) - 1 + size.lagCount;
    float best = 0.0f;
    for (int j = size.minLag; j <= size.maxLag; ++j)
    {
        const float r = lags[(size_t)j];
        const float norm = energy * newest[-j];
        if (r > 0.0f && norm > 1.0e-30f)
            best = std::max (best, r * r / norm);
    }
    return std::sqrt (std::min (best, 1.0f));
}

void BreathAnalyser::clearAnalysisDenormals() noexcept
{
    for (auto& f : filters)
        for (auto* s :
             { &f.antiAlias1, &f.antiAlias2, &f.highBandHp, &f.highBandLp, &f.midBandHp, &f.midBandLp, &f.voicingHp })
            dsp::clearDenormals (*s);
}

void BreathAnalyser::hopStep() noexcept
{
    clearAnalysisDenormals();

    const float a = std::sqrt (std::max (power10, 0.0f));
    smoothedVoicing += voicingCoefficient * (voicing() - smoothedVoicing);

    if (holdOff > 0)
    {
        --holdOff;
    }
    else
    {
        runningMinimum = std::min (runningMinimum, a);
        if (++segmentCount >= segmentHops)
        {
            segmentMinima[(size_t)segmentIndex] = runningMinimum;
            segmentIndex = (segmentIndex + 1) % (int)segmentMinima.size();
            segmentCount = 0;
            runningMinimum = 1.0f;
        }
    }
    float floorLevel = runningMinimum;
    for (float m : segmentMinima)
        floorLevel = std::min (floorLevel, m);
    noiseFloor = std::max (floorLevel, 1.0e-6f);

    const float a5 = recentLevels[(size_t)((recentIndex + 8 - 5) % 8)];
    recentLevels[(size_t)recentIndex] = a;
    recentIndex = (recentIndex + 1) % 8;

    const bool voiced =
        smoothedVoicing >= 0.7f && a >= kMinimumLevel && (voicedPeak <= 0.0f || a >= 0.01f * voicedPeak);
    if (voiced)
    {
        voicedPeak = std::max (voicedPeak * peakDecay, a);
        unvoicedSeconds = 0.0;
    }
    else
    {
        unvoicedSeconds += hopSeconds;
    }

    const bool belowPeak = voicedPeak > 0.0f && a <= voicedPeak * breathEnterRatio;
    const bool aboveFloor = a >= noiseFloor * kPlus10Db && a >= kMinimumLevel;
    const bool candidate = !voiced && unvoicedSeconds >= 0.08 && belowPeak && aboveFloor;
    const bool breathy = midBandPower >= highBandPower;

    if (active)
    {
        peakDuring = std::max (peakDuring, a5);
        highBandSeconds = (!startedLong && highBandPower > 2.0f * midBandPower) ? highBandSeconds + hopSeconds : 0.0;
        const float stay = voicedPeak * breathStayRatio;
        const float fast = std::sqrt (std::max (power2, 0.0f));
        const bool stays = !voiced && a <= stay && fast <= kPlus3Db * stay && a >= kPlus3Db * noiseFloor &&
                           fast <= kPlus12Db * peakDuring && highBandSeconds < 0.01;
        if (!stays)
        {
            active = false;
            candidateSeconds = candidateLongSeconds = missSeconds = missLongSeconds = 0.0;
        }
    }

    if (!active)
    {
        if (candidate && breathy)
        {
            candidateSeconds += hopSeconds;
            missSeconds = 0.0;
        }
        else if ((missSeconds += hopSeconds) >= 0.01)
        {
            candidateSeconds = 0.0;
        }

        if (candidate)
        {
            candidateLongSeconds += hopSeconds;
            missLongSeconds = 0.0;
        }
        else if ((missLongSeconds += hopSeconds) >= 0.01)
        {
            candidateLongSeconds = 0.0;
        }

        if (candidateSeconds >= 0.06 || candidateLongSeconds >= 0.25)
        {
            active = true;
            highBandSeconds = 0.0;
            peakDuring = a;
            startedLong = candidateSeconds < 0.06;
        }
    }

    breathTarget = breathOn && active ? breathFloorGain : 1.0f;
}
} // namespace daskel
