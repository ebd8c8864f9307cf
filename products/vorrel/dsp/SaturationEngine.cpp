/*
 * Cuts each block into stretches that cross neither a control-grid boundary nor the prepared block
 * size, and saturates them in place. A stretch takes three passes: per sample, the input is
 * gained, pre-emphasised and turned into shaper coefficients; the whole stretch is oversampled,
 * shaped and brought back; then the difference rejoins the dry signal under tone, makeup, mix,
 * output and power. The passes share scratch vectors indexed from the stretch's start, while ring,
 * filters and smoothers carry over to the next one.
 */
#include "products/vorrel/dsp/SaturationEngine.h"

#include <algorithm>
#include <cmath>

namespace vorrel::dsp
{
namespace
{
constexpr double twoPi800 = 5026.548245743669;

void snap (juce::SmoothedValue<float>& value, double fs, double seconds)
{
    // Sets the ramp length in samples, about 960 for 20 ms at 48 kHz, and ends a running ramp at
    // its target.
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
    // Read before sampleRate is overwritten; an unchanged rate lets the loudness matcher keep its
    // state.
    const bool sameRate = prepared && fs == sampleRate;
    sampleRate = fs;

    maxBlock = maximumBlockSize <= 16 ? 16 : maximumBlockSize;
    numChannels = std::clamp (channelCount, 1, 2);

    // Brings common rates to about 192 kHz: 48 kHz runs at 4x, 96 kHz at 2x, 192 kHz at 1x.
    osOrder = fs <= 50000.0 ? 2 : (fs <= 100000.0 ? 1 : 0);
    osFactor = 1 << osOrder;

    // The design's latency as JUCE's oversampler of the same design states it.
    const double latency =
        (double)juce::dsp::Oversampling<float> (2, (size_t)osOrder,
                                                juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false)
            .getLatencyInSamples();
    oversampler.prepare (osOrder, maxBlock);
    // The extra sample puts the remainder d between 1 and 2, the middle of the four taps. A
    // latency of 3.3 gives dryDelay 5 and d 1.7, so the difference lines up with the dry copy.
    dryDelay = (int)std::ceil (latency) + 1;
    const double d = std::clamp (dryDelay - latency, 1.0, 1.9999);
    // Cubic Lagrange weights for a delay of d samples, summing to 1: d = 1.5 gives -0.0625,
    // 0.5625, 0.5625, -0.0625.
    lagrange = { -(d - 1.0) * (d - 2.0) * (d - 3.0) / 6.0, d * (d - 2.0) * (d - 3.0) / 2.0,
                 -d * (d - 1.0) * (d - 3.0) / 2.0, d * (d - 1.0) * (d - 2.0) / 6.0 };

    // First-order shelves between 3 kHz and 7.5 kHz; the de-emphasis is the exact inverse.
    const double k1 = fs * 2.0 / 47123.8898038469;
    const double k2 = fs * 2.0 / 18849.55592153876;
    for (int c = 0; c < 2; ++c)
    {
        // Gain is 1 at DC and k1 / k2 = 0.4 at Nyquist, so highs reach the shaper lower and the
        // de-emphasis raises them by 2.5.
        preEmphasis[(size_t)c] = { (1.0 + k1) / (1.0 + k2), (1.0 - k1) / (1.0 + k2), (1.0 - k2) / (1.0 + k2), 0.0 };
        deEmphasis[(size_t)c] = { (1.0 + k2) / (1.0 + k1), (1.0 - k2) / (1.0 + k1), (1.0 - k1) / (1.0 + k1), 0.0 };
    }

    shaper.prepare (fs, osFactor);
    for (auto& t : taps)
        t.fill (0.0);

    // Longer than dryDelay, so the read index needs at most one wrap.
    ringSize = maxBlock + dryDelay + 8;
    for (int c = 0; c < 2; ++c)
    {
        dryRing[(size_t)c].assign ((size_t)ringSize, 0.0f);
        dryAligned[(size_t)c].assign ((size_t)maxBlock, 0.0f);
        work[(size_t)c].assign ((size_t)maxBlock, 0.0f);
    }
    ringWrite = 0;

    for (auto& t : tilt)
    {
        t.coefficient = 1.0 - std::exp (-twoPi800 / fs);
        t.lowpass = 0.0;
    }

    if (!sameRate)
        loudness.prepare (fs, numChannels);

    prepared = true;

    coefficients.assign ((size_t)maxBlock, ShaperCoefficients{});
    makeupGain.assign ((size_t)maxBlock, 1.0f);
    inverseInputGain.assign ((size_t)maxBlock, 1.0f);

    for (auto* value : { &driveAmount, &toneDb, &mixAmount, &outputGain, &inputGain })
        snap (*value, fs, 0.020);
    snap (powerAmount, fs, 0.015);
    snap (autoAmount, fs, 0.050);

    // Runs last, because it clears the buffers sized above and puts the smoothers straight on the
    // pending settings.
    reset (!sameRate);
}

void SaturationEngine::setSettings (const EngineSettings& s) noexcept
{
    pending = s;
    settingsGiven = true;
}

void SaturationEngine::applySettings() noexcept
{
    if (!settingsGiven)
        return;
    const auto& s = pending;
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
    oversampler.reset();
    gridPosition = 0;
    // Must come before the snap loop below, which jumps to the targets set here; otherwise the
    // next block would ramp in from old settings.
    applySettings();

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
    // Before prepare, maxBlock is 0 and the buffer passes unchanged.
    if (maxBlock > 0)
        for (int start = 0; start < samples;)
        {
            if (gridPosition == 0)
            {
                applySettings();
                updateTone();
            }
            // From grid position 20, a 50-sample block is cut into 12, 32 and 6 if maxBlock
            // allows, and the next block resumes at position 6.
            const int n = std::min ({ maxBlock, samples - start, controlGrid - gridPosition });
            processChunk (buffer, start, n, channels);
            gridPosition = (gridPosition + n) % controlGrid;
            start += n;
        }

    inputPeak = peakMaximum;
    // The small constant makes silence or an empty block give 0 instead of 0 / 0.
    saturationRatio = (float)std::sqrt (addedEnergy / (dryEnergy + 1.0e-12));
    return saturationRatio;
}

void SaturationEngine::updateTone() noexcept
{
    // The tone a grid cell uses is where its smoother stands at the cell's end.
    auto ahead = toneDb;
    for (int i = 0; i < controlGrid; ++i)
        ahead.getNextValue();
    const double t = (double)ahead.getCurrentValue();
    for (auto& tl : tilt)
    {
        tl.bypass = std::abs (t) < 0.01;
        // Highs get g, lows g + k = 10^(-t/20): at 6 dB about 1.995 and 0.501.
        tl.g = std::pow (10.0, t / 20.0);
        tl.k = std::pow (10.0, -t / 20.0) - tl.g;
    }
}

void SaturationEngine::processChunk (juce::AudioBuffer<float>& buffer, int start, int n, int C) noexcept
{
    float chunkPeak = 0.0f;
    float* data[2] = { nullptr, nullptr };
    float* work[2] = { nullptr, nullptr };
    for (int c = 0; c < C; ++c)
    {
        data[c] = buffer.getWritePointer (c, start);
        work[c] = this->work[(size_t)c].data();
    }

    for (int i = 0; i < n; ++i)
    {
        // Uses the loudness gain reached before this sample, since the matcher is fed further
        // down.
        const float G = inputGain.getCurrentValue() * (float)loudness.getLinearGain();
        inverseInputGain[(size_t)i] = 1.0f / std::max (G, 1.0e-6f);

        float frame[2] = { 0.0f, 0.0f };
        float peakG = 0.0f;
        int r = ringWrite - dryDelay;
        if (r < 0)
            r += ringSize;

        for (int c = 0; c < C; ++c)
        {
            float x = data[c][i];
            // A NaN or infinity would stay in the recursive filters for good, so it is zeroed
            // before they see it.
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

            // The meter follows the delayed dry signal without input gain, while the shaper's peak
            // takes the current gained sample, the louder channel counting for both.
            chunkPeak = std::max (chunkPeak, std::abs (dry));
            peakG = std::max (peakG, std::abs (x) * G);
        }

        if (++ringWrite >= ringSize)
            ringWrite = 0;

        loudness.process (frame, C);

        const float d = driveAmount.getNextValue();
        inputGain.getNextValue();
        // Steps toneDb once per sample, so that after a full grid cell it stands where
        // updateTone's copy looked ahead to.
        toneDb.getNextValue();

        shaper.computeCoefficients ((double)d, (double)peakG, i, coefficients.data(), makeupGain.data());
    }

    {
        float* up = oversampler.up (work[0], C > 1 ? work[1] : nullptr, n);
        // The frames are overwritten, so after the way down work holds the added difference and no
        // longer the input.
        shaper.shapeFrames (up, n, osOrder, coefficients.data());
        oversampler.down (work[0], C > 1 ? work[1] : nullptr, n);
    }

    for (int i = 0; i < n; ++i)
    {
        const float m = mixAmount.getNextValue();
        const float o = outputGain.getNextValue();
        const float p = powerAmount.getNextValue();
        const float a = autoAmount.getNextValue();
        // Auto fades the makeup in: a = 0.5 turns a makeup of 1.136 into 1.068.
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
            const double diff = (lagrange[0] * z[0] + lagrange[1] * z[1] + lagrange[2] * z[2] + lagrange[3] * z[3]) *
                                (double)inverseInputGain[(size_t)i];

            double wet = (double)dry + diff;
            auto& tl = tilt[(size_t)c];
            // Keeps tracking while the tilt is bypassed, so it is current when tone leaves 0.
            tl.lowpass += (wet - tl.lowpass) * tl.coefficient;
            if (!tl.bypass)
                wet = wet * tl.g + tl.lowpass * tl.k;

            float q = (float)wet * V;
            // Both ends skip the blend, whose arithmetic can round: mix 0 yields the dry sample
            // exactly and mix 1 leaves q as it is.
            if (m < 1.0f)
                q = (m <= 0.0f || q == dry) ? dry : dry + m * (q - dry);

            float out = o * q;
            // Power blends towards the delayed dry sample, past mix and output gain, so the
            // latency stays the same when it is off.
            if (p < 1.0f)
                out = p <= 0.0f ? dry : dry + p * (out - dry);

            data[c][i] = out;
            dryEnergy += (double)dry * (double)dry;
            // Taken before tone, makeup and mix, so the ratio ignores those controls but follows
            // the power fade.
            const double added = (double)p * diff;
            addedEnergy += added * added;
        }
    }

    peakMaximum = std::max (peakMaximum, chunkPeak);
}
} // namespace vorrel::dsp
