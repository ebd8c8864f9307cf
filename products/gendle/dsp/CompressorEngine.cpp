#include "products/gendle/dsp/CompressorEngine.h"
#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>

using gendle::dsp::timeCoefficient;

namespace
{
constexpr float kFloorDb = -100.0f;

float levelDb (float magnitude) noexcept
{
    return magnitude > 0.0f ? std::max (kFloorDb, 20.0f * std::log10 (magnitude)) : kFloorDb;
}

float gainOfDb (float db) noexcept
{
    return db <= kFloorDb ? 0.0f : std::pow (10.0f, db / 20.0f);
}

using talvane::dsp::finiteOrZero;

// y <- x + (y - x) c
float towards (float y, float x, float c) noexcept
{
    return x + (y - x) * c;
}
} // namespace

//==============================================================================
void CompressorEngine::Detector::setTiming (const DetectorTiming& timing) noexcept
{
    mode = timing.mode;
    switch (mode)
    {
    case modeFet:
        // The release stretches from 0.4x to 1.6x as the compressor works more of the time.
        attackCoeff = timeCoefficient (timing.attackSeconds, sampleRate);
        releaseCoeff = timeCoefficient (timing.releaseSeconds * (0.4 + 1.2 * activity), sampleRate);
        break;
    case modeOpto:
        // Fixed opto cell: the slow release lasts 1 s after light work, up to 5 s after 15 dB.
        attackCoeff = timeCoefficient (0.010, sampleRate);
        optoFastReleaseCoeff = timeCoefficient (0.060, sampleRate);
        optoSlowReleaseCoeff =
            timeCoefficient (1.0 + 4.0 * std::clamp (reductionMemoryDb / 15.0f, 0.0f, 1.0f), sampleRate);
        break;
    case modeClean:
        attackCoeff = timeCoefficient (timing.attackSeconds, sampleRate);
        releaseCoeff = timing.autoRelease ? timeCoefficient ((0.3 + 1.2 * activity) * 0.25, sampleRate)
                                          : timeCoefficient (timing.releaseSeconds, sampleRate);
        break;
    default:
        attackCoeff = timeCoefficient (timing.attackSeconds, sampleRate);
        releaseCoeff = timeCoefficient (timing.releaseSeconds, sampleRate);
        break;
    }

    activityRiseCoeff = timeCoefficient (0.08, sampleRate);
    activityFallCoeff = timeCoefficient (0.4, sampleRate);
    memoryRiseCoeff = timeCoefficient (0.5, sampleRate);
    memoryFallCoeff = timeCoefficient (6.0, sampleRate);
}

void CompressorEngine::Detector::resetState() noexcept
{
    levelDb = fastDb = slowDb = kFloorDb;
    activity = 0.0f;
    reductionMemoryDb = 0.0f;
}

void CompressorEngine::Detector::step (float x, float g) noexcept
{
    if (mode == modeOpto)
    {
        fastDb = towards (fastDb, x, x > fastDb ? attackCoeff : optoFastReleaseCoeff);
        slowDb = towards (slowDb, x, x > slowDb ? attackCoeff : optoSlowReleaseCoeff);
        levelDb = 0.55f * fastDb + 0.45f * slowDb;
        const float m = std::max (0.0f, -g);
        reductionMemoryDb = towards (reductionMemoryDb, m, m > reductionMemoryDb ? memoryRiseCoeff : memoryFallCoeff);
        return;
    }

    levelDb = towards (levelDb, x, x > levelDb ? attackCoeff : releaseCoeff);
    const float b = g < -0.5f ? 1.0f : 0.0f;
    activity = towards (activity, b, b > activity ? activityRiseCoeff : activityFallCoeff);
}

//==============================================================================
CompressorEngine::CompressorEngine()
{
    for (auto* smoother : { &inputGain, &outputGain, &wet, &bypassWet })
        smoother->setCurrentAndTargetValue (1.0f);
}

void CompressorEngine::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    const int blockSize = std::max (1, maximumBlockSize);
    if (dryBuffer.getNumChannels() != 2 || dryBuffer.getNumSamples() != blockSize)
        dryBuffer.setSize (2, blockSize);

    for (auto& d : detectors)
        d.sampleRate = sampleRate;

    sidechainFilter.prepare ({ sampleRate, (juce::uint32)blockSize, 2 });
    sidechainFilter.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    sidechainFilter.setCutoffFrequency (20.0f);

    inputGain.reset ((int)std::floor (0.020 * sampleRate));
    outputGain.reset ((int)std::floor (0.020 * sampleRate));
    wet.reset ((int)std::floor (0.020 * sampleRate));
    bypassWet.reset ((int)std::floor (0.010 * sampleRate));
    reset();
}

void CompressorEngine::reset() noexcept
{
    for (auto& d : detectors)
        d.resetState();
    previousGainDb = { 0.0f, 0.0f };
    previousLinkedGainDb = 0.0f;
    feedback = { 0.0f, 0.0f };
    sidechainFilter.reset();
    for (auto* smoother : { &inputGain, &outputGain, &wet, &bypassWet })
        smoother->setCurrentAndTargetValue (1.0f);
}

void CompressorEngine::process (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                                const Settings& settings) noexcept
{
    const int n = std::min (2, main.getNumChannels());
    const int total = main.getNumSamples();
    // Unprepared: nothing to hold the dry signal in, so the audio passes untouched.
    const int chunkSize = dryBuffer.getNumSamples();
    const bool ready = chunkSize > 0 && n > 0;

    double inSum = 0.0, outSum = 0.0;
    float inPeak = 0.0f, outPeak = 0.0f, reduction = 0.0f;

    for (int start = 0; ready && start < total; start += chunkSize)
    {
        const int m = std::min (chunkSize, total - start);
        float* channels[2] = {};
        for (int c = 0; c < n; ++c)
            channels[c] = main.getWritePointer (c, start);

        const float* sc[2] = {};
        int scChannels = 0;
        if (sidechain != nullptr && sidechain->getNumSamples() >= start + m)
        {
            scChannels = std::min (2, sidechain->getNumChannels());
            for (int c = 0; c < scChannels; ++c)
                sc[c] = sidechain->getReadPointer (c, start);
        }

        processChunk (channels, n, m, sidechain != nullptr ? sc : nullptr, scChannels, main.hasBeenCleared(), settings);

        const float weight = (float)(m * n);
        inSum += (double)juce::square (gainOfDb (chunk.inputRmsDb)) * weight;
        outSum += (double)juce::square (gainOfDb (chunk.outputRmsDb)) * weight;
        inPeak = std::max (inPeak, gainOfDb (chunk.inputPeakDb));
        outPeak = std::max (outPeak, gainOfDb (chunk.outputPeakDb));
        reduction = std::max (reduction, chunk.gainReductionDb);
    }

    const double count = std::max (1.0, (double)n * (double)total);
    meters.inputPeakDb.store (levelDb (inPeak), std::memory_order_relaxed);
    meters.inputRmsDb.store (levelDb ((float)std::sqrt (inSum / count)), std::memory_order_relaxed);
    meters.outputPeakDb.store (levelDb (outPeak), std::memory_order_relaxed);
    meters.outputRmsDb.store (levelDb ((float)std::sqrt (outSum / count)), std::memory_order_relaxed);
    meters.gainReductionDb.store (reduction, std::memory_order_relaxed);
}

void CompressorEngine::processChunk (float* const* channels, int n, int m, const float* const* sidechain,
                                     int sidechainChannels, bool silentInput, const Settings& s) noexcept
{
    chunk = {};
    if (n <= 0 || m <= 0)
        return;

    for (int c = 0; c < n; ++c)
    {
        for (int j = 0; j < m; ++j)
            channels[c][j] = finiteOrZero (channels[c][j]);
        if (silentInput)
            dryBuffer.clear (c, 0, m);
        else
            dryBuffer.copyFrom (c, 0, channels[c], m);
    }

    const float optoOffset = s.mode == modeOpto ? 0.3f * s.peakReduction : 0.0f;
    const bool fetAll = s.mode == modeFet && s.fetRatio == fetRatioAll;

    const DetectorTiming timing{ s.mode, attackSeconds (s.mode, s.attack * 0.01f, s.fetRatio),
                                 releaseSeconds (s.mode, s.release * 0.01f, s.fetRatio), s.autoRelease };
    for (auto& d : detectors)
        d.setTiming (timing);

    const bool filterOn = s.scHpf > 21.0f;
    if (filterOn)
        sidechainFilter.setCutoffFrequency (std::clamp (s.scHpf, 21.0f, 500.0f));

    const float makeup = gendle::dsp::autoMakeupDb (s.mode, s.autoGain, s.threshold, s.ratio, s.legacyState);
    inputGain.setTargetValue (gainOfDb (s.input));
    outputGain.setTargetValue (gainOfDb (makeup + s.output));
    wet.setTargetValue (s.mix * 0.01f);
    bypassWet.setTargetValue (s.bypass ? 0.0f : 1.0f);

    const float link = std::clamp (s.link * 0.01f, 0.0f, 1.0f);
    const bool external = s.extSc && sidechain != nullptr && sidechainChannels > 0;
    const gendle::dsp::StaticCurve curve{ s.mode, s.fetRatio, s.threshold, s.ratio, s.knee };

    float inPeak = 0.0f, outPeak = 0.0f, reduction = 0.0f;
    double inSum = 0.0, outSum = 0.0;
    float level[2] = {}, listen[2] = {}, input[2] = {};

    for (int j = 0; j < m; ++j)
    {
        const float gi = inputGain.getNextValue();
        const float go = outputGain.getNextValue();
        const float w = wet.getNextValue();
        const float bw = bypassWet.getNextValue();

        for (int c = 0; c < n; ++c)
        {
            const float u = dryBuffer.getSample (c, j) * gi;
            input[c] = u;
            // Feedback modes detect from the previous processed sample; CLEAN feeds forward.
            float source = external ? sidechain[std::min (c, sidechainChannels - 1)][j]
                                    : (s.mode == modeClean ? u : feedback[(size_t)c]);
            source = finiteOrZero (source);
            if (filterOn)
                source = sidechainFilter.processSample (c, source);
            listen[c] = source;
            level[c] = levelDb (std::abs (source)) + optoOffset;
        }

        const float linked = std::clamp (n == 2 ? std::max (level[0], level[1]) : level[0], -100.0f, 40.0f);
        detectors[2].step (linked, previousLinkedGainDb);
        const float h = curve.gainDb (detectors[2].levelDb);
        previousLinkedGainDb = h;

        for (int c = 0; c < n; ++c)
        {
            auto& detector = detectors[(size_t)c];
            detector.step (std::clamp (level[c], -100.0f, 40.0f), previousGainDb[(size_t)c]);
            const float p = curve.gainDb (detector.levelDb);
            previousGainDb[(size_t)c] = p;

            const float g = p + (h - p) * link;
            reduction = std::max (reduction, -g);
            const float y = gendle::dsp::colour (gainOfDb (g) * input[c], s.mode, fetAll, s.input, -g);
            feedback[(size_t)c] = y;

            const float d = dryBuffer.getSample (c, j);
            const float r = s.scListen ? listen[c] : d + (go * y - d) * w;
            const float out = finiteOrZero (d + (r - d) * bw);
            channels[c][j] = out;

            inPeak = std::max (inPeak, std::abs (d));
            outPeak = std::max (outPeak, std::abs (out));
            inSum += (double)d * d;
            outSum += (double)out * out;
        }
    }

    const double count = std::max (1.0, (double)n * m);
    chunk.inputPeakDb = levelDb (inPeak);
    chunk.inputRmsDb = levelDb ((float)std::sqrt (inSum / count));
    chunk.outputPeakDb = levelDb (outPeak);
    chunk.outputRmsDb = levelDb ((float)std::sqrt (outSum / count));
    chunk.gainReductionDb = std::max (0.0f, reduction);
}
