/*
 * Measures the K-weighted loudness of the incoming audio in 100 ms blocks, steers a slow gain
 * toward the target loudness and then holds peaks under a ceiling. Each call to process replaces
 * non-finite samples, measures before any gain, picks a rider target once and then runs gain and
 * limiter sample by sample in place. The plain 3 s reading and the gated one share a ring of block
 * means. Until prepare has sized that ring, process leaves the audio untouched.
 */
#include "products/daskel/chain/LevelStage.h"

#include <cmath>

namespace daskel
{
namespace
{
constexpr int kRingSize = 30;
// The inverse of lufs, 10^((−70 + 0.691) / 10), so gating compares mean squares directly without a
// logarithm.
constexpr double kAbsoluteGate = 1.1724653045822964e-7; // −70 LUFS

float lufs (double meanSquare)
{
    return meanSquare <= 1.0e-12 ? -100.0f : (float)(10.0 * std::log10 (meanSquare) - 0.691);
}
} // namespace

void LevelStage::prepare (double fs, int channelCount)
{
    sampleRate = fs;
    channels = dsp::clampChannels (channelCount);
    const double rate = fs > 0.0 ? fs : 48000.0;

    for (auto& w : weighting)
        w.prepare (rate);
    blockLength = std::max (1, (int)std::round (rate * 0.1));
    blockMeans.assign (kRingSize, 0.0);
    resetMeasurement();

    riderTarget = 0.0f;
    riderGainDb = 0.0f;

    envelope = 0.0f;
    fade = 1.0f;
    fadeStep = (float)(1.0 / (rate * 0.01));
    ceilingCurrent = ceilingTarget = 1.0f;
    ceilingStep = 0.0f;
    ceilingRemaining = 0;
    ceilingRampLength = std::max (1, (int)std::round (rate * 0.02));
    release = (float)std::exp (-1.0 / (0.05 * rate));
    firstBlock = true;
}

// Forgets the loudness history but leaves the rider's target and gain alone, so the gain holds its
// course until new blocks qualify.
void LevelStage::resetMeasurement() noexcept
{
    for (auto& w : weighting)
        w.reset();
    std::fill (blockMeans.begin(), blockMeans.end(), 0.0);
    ringIndex = ringFilled = 0;
    blockCount = 0;
    blockSum = 0.0;
    shortTermSum = shortTermPerChannel = gatedLoudness = floorLoudness = -100.0f;
    gatedValid = latestWindowVoiced = floorStarted = false;
}

void LevelStage::measure (float* const* channelData, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        double sum = 0.0;
        for (int c = 0; c < channels; ++c)
        {
            const double y = weighting[(size_t)c].processSample ((double)channelData[c][i]);
            // Channels add as power, so the same signal on both reads about 3 dB above one
            // channel; shortTermPerChannel divides that out.
            sum += y * y;
        }
        blockSum += sum;
        if (++blockCount >= blockLength)
            closeMeasurementBlock();
    }
}

void LevelStage::closeMeasurementBlock() noexcept
{
    // A non-finite value can stay in the recursive filter states, so they are cleared along with
    // the sums.
    if (!std::isfinite (blockSum))
    {
        resetMeasurement();
        return;
    }

    const double c = blockSum / blockLength;
    blockMeans[(size_t)ringIndex] = c;
    ringIndex = (ringIndex + 1) % kRingSize;
    ringFilled = std::min (ringFilled + 1, kRingSize);
    blockSum = 0.0;
    blockCount = 0;

    double e = 0.0;
    for (int k = 0; k < ringFilled; ++k)
        e += blockMeans[(size_t)k];
    e /= ringFilled;
    shortTermSum = lufs (e);
    shortTermPerChannel = lufs (e / channels);

    if (c > kAbsoluteGate)
    {
        const float l = lufs (c);
        // The floor drops at once to a quieter block and climbs 0.1 dB a block, 1 dB a second:
        // from −60, a block at −30 moves it only to −59.9.
        floorLoudness = floorStarted ? std::min (floorLoudness + 0.1f, l) : l;
        floorStarted = true;
    }

    updateGatedLoudness();
}

void LevelStage::updateGatedLoudness() noexcept
{
    const int a = ringFilled;
    // Below four blocks there is no full window, so gatedValid stays false after a reset; a full
    // ring of 30 gives 27 windows.
    if (a < 4)
        return;

    // Windows of four blocks (400 ms, 75 % overlap), oldest first.
    const auto block = [this, a] (int k)
    { return blockMeans[(size_t)((ringIndex - a + k + 2 * kRingSize) % kRingSize)]; };
    const auto window = [&block] (int w) { return (block (w) + block (w + 1) + block (w + 2) + block (w + 3)) * 0.25; };

    int counted = 0;
    double sum = 0.0;
    for (int w = 0; w + 3 < a; ++w)
        if (const double m = window (w); m > kAbsoluteGate)
        {
            ++counted;
            sum += m;
        }
    if (counted == 0)
        return;

    // A tenth of the mean power is 10 dB below it: windows averaging 1e-3 set the gate at 1e-4,
    // which drops pauses from the second pass.
    const double relativeGate = 0.1 * (sum / counted);
    int passed = 0;
    double passedSum = 0.0;
    for (int w = 0; w + 3 < a; ++w)
        if (const double m = window (w); m > kAbsoluteGate && m > relativeGate)
        {
            ++passed;
            passedSum += m;
        }

    gatedLoudness = lufs (passedSum / std::max (passed, 1));
    gatedValid = true;
    const double newest = window (a - 4);
    latestWindowVoiced = newest > kAbsoluteGate && newest > relativeGate;
}

void LevelStage::updateRiderTarget() noexcept
{
    if (!params.riderOn)
    {
        riderTarget = 0.0f;
        return;
    }

    float loudness = -100.0f;
    bool update = false;
    if (revision >= 2)
    {
        loudness = gatedLoudness;
        // When this fails the old target stands, so a pause does not pull the gain up. Loudness
        // below −45 still counts if it is 10 dB over the floor: −50 passes with the floor at −62.
        update = gatedValid && latestWindowVoiced && (loudness >= -45.0f || loudness >= floorLoudness + 10.0f);
    }
    else
    {
        loudness = shortTermPerChannel;
        update = loudness > -45.0f;
    }
    if (update)
    {
        const float range = std::max (params.range, 0.0f);
        // Loudness −27 with target −18 asks for +9 dB, which a range of 6 cuts to +6. A negative
        // range would break std::clamp, hence its floor at 0.
        riderTarget = std::clamp (params.target - loudness, -range, range);
    }
}

void LevelStage::process (float* const* channelData, int numSamples) noexcept
{
    if (numSamples <= 0 || blockMeans.empty())
        return;

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < numSamples; ++i)
        {
            const float x = channelData[c][i];
            channelData[c][i] = std::isfinite (x) ? std::clamp (x, -10000.0f, 10000.0f) : 0.0f;
        }
    if (!std::isfinite (envelope))
        envelope = 0.0f;

    measure (channelData, numSamples);
    updateRiderTarget();

    const float target = dsp::gain (params.ceilingDb);
    // The first block takes its ceiling and limiter state at once; later changes move over 20 ms
    // and 10 ms.
    if (firstBlock)
    {
        firstBlock = false;
        fade = params.limiterOn ? 1.0f : 0.0f;
        ceilingCurrent = ceilingTarget = target;
        ceilingRemaining = 0;
    }
    else if (target != ceilingTarget)
    {
        ceilingTarget = target;
        ceilingStep = (ceilingTarget - ceilingCurrent) / (float)ceilingRampLength;
        ceilingRemaining = ceilingRampLength;
    }

    const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    const float maxStep = (float)((std::clamp (params.speed, 0.0f, 1.0f) * 7.0f + 1.0f) / rate);
    const float fadeGoal = params.limiterOn ? 1.0f : 0.0f;
    for (int i = 0; i < numSamples; ++i)
    {
        riderGainDb += std::clamp (riderTarget - riderGainDb, -maxStep, maxStep);
        const float linear = dsp::gain (riderGainDb);

        if (ceilingRemaining > 0)
        {
            ceilingCurrent = --ceilingRemaining == 0 ? ceilingTarget : ceilingCurrent + ceilingStep;
        }

        float w = 0.0f;
        if (fade != fadeGoal)
        {
            fade = std::clamp (fade + (fadeGoal > fade ? fadeStep : -fadeStep), 0.0f, 1.0f);
            w = 0.5f - 0.5f * std::cos (3.14159265358979f * fade);
        }

        for (int c = 0; c < channels; ++c)
        {
            float a = channelData[c][i] * linear;
            const float magnitude = std::abs (a);
            // Attack is instant, so the envelope is at least the current magnitude and limited
            // stays within the ceiling.
            envelope = magnitude > envelope ? magnitude : (1.0f - release) * magnitude + release * envelope;
            if (envelope > ceilingCurrent)
            {
                const float limited = a * ceilingCurrent / envelope;
                if (fade >= 1.0f)
                    a = limited;
                else if (fade > 0.0f)
                    a += (limited - a) * w;
            }
            channelData[c][i] = a;
        }
    }
}
} // namespace daskel
