/*
 * Adds saturation to a buffer in place, in chunks of at most maxBlock samples. Each chunk takes
 * three passes: the first stores the dry signal, applies the input and loudness gains and computes
 * shaper coefficients per sample; the second shapes the result at the oversampled rate; the third
 * filters, aligns and rescales the difference and adds it to the dry copy. Arrays indexed by
 * sample carry gains and coefficients between passes, while filters, ring and taps carry on across
 * chunks. prepare has to come before process.
 */
#include "tests/products/vorrel/reference/ReferenceSaturationEngine.h"

#include <algorithm>
#include <cmath>

namespace vorrelref
{
namespace
{
constexpr double twoPi800 = 5026.548245743669;

void snap (juce::SmoothedValue<float>& value, double fs, double seconds)
{
    value.reset ((int)std::floor (fs * seconds));
}

void snapToTarget (juce::SmoothedValue<float>& value)
{
    value.setCurrentAndTargetValue (value.getTargetValue());
}
} // namespace

SaturationEngine::SaturationEngine()
{
    loudness.prepare (48000.0, 2);
}

SaturationEngine::~SaturationEngine() = default;

void SaturationEngine::prepare (double newRate, int maximumBlockSize, int channelCount)
{
    const double fs = newRate > 0.0 ? newRate : 48000.0; // a NaN fails the test too
    // Compared before sampleRate is overwritten; on the first call prepared is still false, so the
    // loudness matcher is set up even at the default rate.
    const bool sameRate = prepared && fs == sampleRate;
    sampleRate = fs;

    maxBlock = maximumBlockSize <= 16 ? 16 : maximumBlockSize;
    numChannels = std::clamp (channelCount, 1, 2);

    // 48 kHz runs at 4x and 96 kHz at 2x, both giving 192 kHz; above 100 kHz the factor is 1.
    osOrder = fs <= 50000.0 ? 2 : (fs <= 100000.0 ? 1 : 0);
    osFactor = 1 << osOrder;

    auto replacement = std::make_unique<juce::dsp::Oversampling<float>> (
        2, (size_t)osOrder, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
    replacement->initProcessing ((size_t)maxBlock);
    oversampler.swap (replacement);

    const double latency = (double)oversampler->getLatencyInSamples();
    // The spare sample puts d between 1 and 2, the middle of the four taps, where cubic
    // interpolation is most accurate. A latency of 3.4 gives a dry delay of 5 and d = 1.6; a whole
    // latency gives d = 1 and weights 0, 1, 0, 0.
    dryDelay = (int)std::ceil (latency) + 1;
    const double d = std::clamp (dryDelay - latency, 1.0, 1.9999);
    lagrange = { -(d - 1.0) * (d - 2.0) * (d - 3.0) / 6.0, d * (d - 2.0) * (d - 3.0) / 2.0,
                 -d * (d - 1.0) * (d - 3.0) / 2.0, d * (d - 1.0) * (d - 2.0) / 6.0 };

    // First-order shelves between 3 kHz and 7.5 kHz; the de-emphasis is the exact inverse.
    const double k1 = fs * 2.0 / 47123.8898038469;
    const double k2 = fs * 2.0 / 18849.55592153876;
    for (int c = 0; c < 2; ++c)
    {
        // Both filters have unity gain at DC; at Nyquist this one falls to k1 / k2 = 0.4 and its
        // inverse rises to 2.5.
        preEmphasis[(size_t)c] = { (1.0 + k1) / (1.0 + k2), (1.0 - k1) / (1.0 + k2), (1.0 - k2) / (1.0 + k2), 0.0 };
        deEmphasis[(size_t)c] = { (1.0 + k2) / (1.0 + k1), (1.0 - k2) / (1.0 + k1), (1.0 - k1) / (1.0 + k1), 0.0 };
    }

    shaper.prepare (fs, osFactor);
    for (auto& t : taps)
        t.fill (0.0);

    ringSize = maxBlock + dryDelay + 8;
    for (int c = 0; c < 2; ++c)
    {
        dryRing[(size_t)c].assign ((size_t)ringSize, 0.0f);
        dryAligned[(size_t)c].assign ((size_t)maxBlock, 0.0f);
    }
    ringWrite = 0;

    for (auto& t : tilt)
    {
        t.coefficient = 1.0 - std::exp (-twoPi800 / fs);
        t.lowpass = 0.0;
    }

    // At an unchanged rate the matcher keeps its measured level and gain, so a mere block-size
    // change does not restart it.
    if (!sameRate)
        loudness.prepare (fs, numChannels);

    prepared = true;

    if (workBuffer.getNumSamples() != maxBlock || workBuffer.getNumChannels() != 2)
    {
        workBuffer.setSize (2, maxBlock);
        workBuffer.clear();
    }

    coefficients.assign ((size_t)maxBlock, ShaperCoefficients{});
    makeupGain.assign ((size_t)maxBlock, 1.0f);
    inverseInputGain.assign ((size_t)maxBlock, 1.0f);

    for (auto* value : { &driveAmount, &toneDb, &mixAmount, &outputGain, &inputGain })
        snap (*value, fs, 0.020);
    snap (powerAmount, fs, 0.015);
    snap (autoAmount, fs, 0.050);

    reset (!sameRate);
}

void SaturationEngine::setSettings (const EngineSettings& s) noexcept
{
    driveAmount.setTargetValue (std::clamp (s.drive, 0.0f, 100.0f) * 0.01f);
    toneDb.setTargetValue (std::clamp (s.tone, -6.0f, 6.0f));
    mixAmount.setTargetValue (std::clamp (s.mix, 0.0f, 100.0f) * 0.01f);
    outputGain.setTargetValue (juce::Decibels::decibelsToGain (std::clamp (s.output, -12.0f, 12.0f)));
    inputGain.setTargetValue (juce::Decibels::decibelsToGain (std::clamp (s.inputCal, -12.0f, 12.0f)));
    powerAmount.setTargetValue (s.powerOn ? 1.0f : 0.0f);
    autoAmount.setTargetValue (s.autoOn ? 1.0f : 0.0f);
}

void SaturationEngine::reset (bool full) noexcept
{
    if (oversampler != nullptr)
        oversampler->reset();

    for (int c = 0; c < 2; ++c)
    {
        preEmphasis[(size_t)c].s = 0.0;
        deEmphasis[(size_t)c].s = 0.0;
        taps[(size_t)c].fill (0.0);
        std::fill (dryRing[(size_t)c].begin(), dryRing[(size_t)c].end(), 0.0f);
        tilt[(size_t)c].lowpass = 0.0;
    }
    ringWrite = 0;
    shaper.reset();

    if (full)
        loudness.reset();

    if (!workBuffer.hasBeenCleared())
        workBuffer.clear();

    for (auto* value : { &driveAmount, &toneDb, &mixAmount, &outputGain, &inputGain, &powerAmount, &autoAmount })
        snapToTarget (*value);

    inputPeak = 0.0f;
    saturationRatio = 0.0f;
}

float SaturationEngine::process (juce::AudioBuffer<float>& buffer) noexcept
{
    peakMaximum = 0.0f;
    dryEnergy = addedEnergy = 0.0;

    const juce::ScopedNoDenormals noDenormals;

    const int samples = buffer.getNumSamples();
    const int channels = std::min (buffer.getNumChannels(), 2);
    // Before prepare, maxBlock is zero: the loop would never advance and there is no oversampler,
    // so the buffer is left as it is.
    if (maxBlock > 0)
        for (int start = 0; start < samples; start += maxBlock)
            processChunk (buffer, start, std::min (maxBlock, samples - start), channels);

    inputPeak = peakMaximum;
    saturationRatio = (float)std::sqrt (addedEnergy / (dryEnergy + 1.0e-12));
    return saturationRatio;
}

void SaturationEngine::processChunk (juce::AudioBuffer<float>& buffer, int start, int n, int C) noexcept
{
    float chunkPeak = 0.0f;
    float* data[2] = { nullptr, nullptr };
    float* work[2] = { nullptr, nullptr };
    for (int c = 0; c < C; ++c)
    {
        data[c] = buffer.getWritePointer (c, start);
        work[c] = workBuffer.getWritePointer (c);
    }

    for (int i = 0; i < n; ++i)
    {
        const float G = inputGain.getCurrentValue() * (float)loudness.getLinearGain();
        // Kept per sample because the third pass undoes this gain after the smoothers have moved
        // on; the floor bounds the reciprocal.
        inverseInputGain[(size_t)i] = 1.0f / std::max (G, 1.0e-6f);

        float frame[2] = { 0.0f, 0.0f };
        float peakG = 0.0f;
        int r = ringWrite - dryDelay;
        if (r < 0)
            r += ringSize;

        for (int c = 0; c < C; ++c)
        {
            float x = data[c][i];
            // A NaN or infinity would stay in the recursive filters for good, so it becomes zero
            // before any state sees it.
            if (!std::isfinite (x))
            {
                x = 0.0f;
                data[c][i] = 0.0f;
            }
            frame[c] = x;

            auto& ring = dryRing[(size_t)c];
            ring[(size_t)ringWrite] = x;
            const float dry = ring[(size_t)r];
            dryAligned[(size_t)c][(size_t)i] = dry;

            work[c][i] = (float)preEmphasis[(size_t)c].process ((double)x * (double)G);

            chunkPeak = std::max (chunkPeak, std::abs (dry));
            // The louder channel sets one peak, so both channels share the same coefficients.
            peakG = std::max (peakG, std::abs (x) * G);
        }

        if (++ringWrite >= ringSize)
            ringWrite = 0;

        // Measures the frame without either gain, so the matcher never hears its own correction,
        // which takes effect from the next sample.
        loudness.process (frame, C);

        const float d = driveAmount.getNextValue();
        inputGain.getNextValue();
        toneDb.getNextValue();

        shaper.computeCoefficients ((double)d, (double)peakG, i, coefficients.data(), makeupGain.data());
    }

    // Tone follows its smoother once per chunk.
    const double t = (double)toneDb.getCurrentValue();
    for (int c = 0; c < C; ++c)
    {
        auto& tl = tilt[(size_t)c];
        tl.bypass = std::abs (t) < 0.01;
        // Highs tend to g and lows to g + k = 10^(-t/20): at t = 6 that is about 2.0 and 0.5.
        tl.g = std::pow (10.0, t / 20.0);
        tl.k = std::pow (10.0, -t / 20.0) - tl.g;
    }

    {
        juce::dsp::AudioBlock<float> block (workBuffer);
        auto input = block.getSubsetChannelBlock (0, (size_t)C).getSubBlock (0, (size_t)n);
        auto up = oversampler->processSamplesUp (input);
        const int upSamples = n * osFactor;
        for (int c = 0; c < C; ++c)
        {
            float* s = up.getChannelPointer ((size_t)c);
            // Each base-rate coefficient covers osFactor oversampled samples: at order 2, j = 0 to
            // 3 use entry 0 and j = 4 to 7 use entry 1.
            for (int j = 0; j < upSamples; ++j)
                s[j] = shaper.shape (c, (double)s[j], coefficients[(size_t)(j >> osOrder)]);
        }
        oversampler->processSamplesDown (input);
    }

    for (int i = 0; i < n; ++i)
    {
        const float m = mixAmount.getNextValue();
        const float o = outputGain.getNextValue();
        const float p = powerAmount.getNextValue();
        const float a = autoAmount.getNextValue();
        const float V = 1.0f + a * (makeupGain[(size_t)i] - 1.0f);

        for (int c = 0; c < C; ++c)
        {
            const float dry = dryAligned[(size_t)c][(size_t)i];
            const double y = deEmphasis[(size_t)c].process ((double)work[c][i]);

            auto& z = taps[(size_t)c];
            z[3] = z[2];
            z[2] = z[1];
            z[1] = z[0];
            z[0] = y;
            // Interpolates d samples back, so oversampler latency plus d equals dryDelay and the
            // difference lines up with dry.
            const double diff = (lagrange[0] * z[0] + lagrange[1] * z[1] + lagrange[2] * z[2] + lagrange[3] * z[3]) *
                                (double)inverseInputGain[(size_t)i];

            double wet = (double)dry + diff;
            auto& tl = tilt[(size_t)c];
            // Runs even in bypass, so the low-pass is current when tone moves off zero.
            tl.lowpass += (wet - tl.lowpass) * tl.coefficient;
            if (!tl.bypass)
                wet = wet * tl.g + tl.lowpass * tl.k;

            float q = (float)wet * V;
            // Full mix skips the blend, and a wet value equal to dry returns dry itself, free of
            // rounding.
            if (m < 1.0f)
                q = (m <= 0.0f || q == dry) ? dry : dry + m * (q - dry);

            float out = o * q;
            // With power fully off the output is dry itself, so the output gain has no effect.
            if (p < 1.0f)
                out = p <= 0.0f ? dry : dry + p * (out - dry);

            data[c][i] = out;
            dryEnergy += (double)dry * (double)dry;
            // Scaled by power but not by mix, so the ratio falls to zero when power is off and
            // ignores the mix setting.
            const double added = (double)p * diff;
            addedEnergy += added * added;
        }
    }

    peakMaximum = std::max (peakMaximum, chunkPeak);
}
} // namespace vorrelref
