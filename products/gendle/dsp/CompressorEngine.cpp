/*
 * Runs a block of audio through the compressor in parts that never cross a 64-sample grid point.
 * At each grid point beginCell latches the settings, refreshes the three detectors' coefficients
 * and sets the smoothers' targets; processPart then works on the samples and leaves its figures in
 * chunk, which process gathers into the meters. The detectors' activity and reduction memory feed
 * back into their own release times at the next grid point. Without a prepare call first, process
 * leaves the audio as it is.
 */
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
    // Zero skips the logarithm, which would give minus infinity; 0.5 gives about -6.02 dB.
    return magnitude > 0.0f ? std::max (kFloorDb, 20.0f * std::log10 (magnitude)) : kFloorDb;
}

float gainOfDb (float db) noexcept
{
    // At the floor the gain is exactly 0 rather than 0.00001, so -100 dB mutes completely.
    return db <= kFloorDb ? 0.0f : std::pow (10.0f, db / 20.0f);
}

using talvane::dsp::finiteOrZero;
} // namespace

//==============================================================================
void CompressorEngine::Detector::setTiming (const DetectorTiming& timing) noexcept
{
    mode = timing.mode;
    if (sampleRate != coefficientsRate)
    {
        coefficientsRate = sampleRate;
        // The coefficients depend on the rate as well as the seconds, so the remembered times are
        // voided to make the comparisons below recompute them even if no knob moved.
        attackFor = releaseFor = optoSlowFor = -1.0;
        optoFastReleaseCoeff = timeCoefficient (0.060, sampleRate);
        activityRiseCoeff = timeCoefficient (0.08, sampleRate);
        activityFallCoeff = timeCoefficient (0.4, sampleRate);
        memoryRiseCoeff = timeCoefficient (0.5, sampleRate);
        memoryFallCoeff = timeCoefficient (6.0, sampleRate);
    }
    const auto attackOf = [this] (double seconds)
    {
        if (seconds != attackFor)
            attackCoeff = timeCoefficient (attackFor = seconds, sampleRate);
    };
    const auto releaseOf = [this] (double seconds)
    {
        if (seconds != releaseFor)
            releaseCoeff = timeCoefficient (releaseFor = seconds, sampleRate);
    };

    switch (mode)
    {
    case modeFet:
        // The release stretches from 0.4x to 1.6x as the compressor works more of the time.
        attackOf (timing.attackSeconds);
        // Activity is read only when a grid cell begins, so the stretch holds for the cell; at
        // activity 0.5 the release is the knob's own time.
        releaseOf (timing.releaseSeconds * (0.4 + 1.2 * activity));
        break;
    case modeOpto:
    {
        // Fixed opto cell: the slow release lasts 1 s after light work, up to 5 s after 15 dB.
        attackOf (0.010);
        // 7.5 dB of memory gives 3 s. The clamp keeps heavier work at 5 s.
        const double slow = 1.0 + 4.0 * std::clamp (reductionMemoryDb / 15.0f, 0.0f, 1.0f);
        if (slow != optoSlowFor)
            optoSlowReleaseCoeff = timeCoefficient (optoSlowFor = slow, sampleRate);
        break;
    }
    case modeClean:
        attackOf (timing.attackSeconds);
        // Auto release ignores the knob and runs from 0.075 s at activity 0 to 0.375 s at activity
        // 1.
        releaseOf (timing.autoRelease ? (0.3 + 1.2 * activity) * 0.25 : (double)timing.releaseSeconds);
        break;
    default:
        attackOf (timing.attackSeconds);
        releaseOf (timing.releaseSeconds);
        break;
    }
}

void CompressorEngine::Detector::resetState() noexcept
{
    // Only the moving state is cleared; the coefficients and the times they came from stay valid.
    levelDb = fastDb = slowDb = kFloorDb;
    activity = 0.0f;
    reductionMemoryDb = 0.0f;
}

void CompressorEngine::Detector::step (float x, float g) noexcept
{
    // y <- x + (y - x) c
    const auto towards = [] (float y, float target, float c) { return target + (y - target) * c; };
    if (mode == modeOpto)
    {
        fastDb = towards (fastDb, x, x > fastDb ? attackCoeff : optoFastReleaseCoeff);
        slowDb = towards (slowDb, x, x > slowDb ? attackCoeff : optoSlowReleaseCoeff);
        // The weights add up to 1, so a steady input settles at its own level.
        levelDb = 0.55f * fastDb + 0.45f * slowDb;
        // Reduction is a negative gain: -6 dB is remembered as 6, and a positive gain counts as
        // none.
        const float m = std::max (0.0f, -g);
        reductionMemoryDb = towards (reductionMemoryDb, m, m > reductionMemoryDb ? memoryRiseCoeff : memoryFallCoeff);
    }
    else
    {
        levelDb = towards (levelDb, x, x > levelDb ? attackCoeff : releaseCoeff);
        const float b = g < -0.5f ? 1.0f : 0.0f;
        activity = towards (activity, b, b > activity ? activityRiseCoeff : activityFallCoeff);
    }
}

//==============================================================================
CompressorEngine::CompressorEngine()
{
    for (auto* smoother : { &inputGain, &outputGain, &wet, &bypassWet })
        smoother->setCurrentAndTargetValue (1.0f);
}

void CompressorEngine::prepare (double newSampleRate, int)
{
    // A zero, negative or NaN rate falls back to 44100.
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    // Parts never cross a grid point, so the dry copy needs one cell.
    if (dryBuffer.getNumChannels() != 2 || dryBuffer.getNumSamples() != controlGrid)
        dryBuffer.setSize (2, controlGrid);

    // Only the rate is handed over here; the coefficients follow in setTiming when the first cell
    // begins.
    for (auto& d : detectors)
        d.sampleRate = sampleRate;

    sidechainFilter.setCutoff (sampleRate, 20.0f);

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
    feedbackDb = { -1000.0f, -1000.0f };
    // With no offset recorded, feedbackHeardDb adds the whole of the next loop's offset to the
    // stored level.
    feedbackOffsetDb = 0.0f;
    chainOctaves = { 0.0f, 0.0f };
    sidechainFilter.reset();
    for (auto* smoother : { &inputGain, &outputGain, &wet, &bypassWet })
        smoother->setCurrentAndTargetValue (1.0f);
    // Makes the next process call begin a cell before its first sample, so no sample runs on
    // settings from before the reset.
    gridPosition = 0;
}

void CompressorEngine::process (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                                const Settings& settings) noexcept
{
    const int n = std::min (2, main.getNumChannels());
    const int total = main.getNumSamples();
    // Unprepared: nothing to hold the dry signal in, so the audio passes untouched.
    const bool ready = dryBuffer.getNumSamples() > 0 && n > 0;

    double inSum = 0.0, outSum = 0.0;
    float inPeak = 0.0f, outPeak = 0.0f, reduction = 0.0f;

    for (int start = 0; ready && start < total;)
    {
        if (gridPosition == 0)
            beginCell (settings);
        // Starting at grid position 40, a block of 100 samples is cut into parts of 24, 64 and 12.
        const int m = std::min (controlGrid - gridPosition, total - start);

        float* channels[2] = {};
        for (int c = 0; c < n; ++c)
            channels[c] = main.getWritePointer (c, start);

        const float* sc[2] = {};
        int scChannels = 0;
        // A sidechain too short for this part is passed on as an array with zero channels, whereas
        // an absent one is passed as a null pointer.
        if (sidechain != nullptr && sidechain->getNumSamples() >= start + m)
        {
            scChannels = std::min (2, sidechain->getNumChannels());
            for (int c = 0; c < scChannels; ++c)
                sc[c] = sidechain->getReadPointer (c, start);
        }

        processPart (channels, n, m, sidechain != nullptr ? sc : nullptr, scChannels, main.hasBeenCleared());

        inSum += chunk.inputSquares;
        outSum += chunk.outputSquares;
        inPeak = std::max (inPeak, chunk.inputPeak);
        outPeak = std::max (outPeak, chunk.outputPeak);
        reduction = std::max (reduction, chunk.gainReductionDb);

        gridPosition = (gridPosition + m) % controlGrid;
        start += m;
    }

    // The RMS is taken over both channels together; the lower limit of 1 avoids dividing by zero
    // for an empty block.
    const double count = std::max (1.0, (double)n * (double)total);
    meters.inputPeakDb.store (levelDb (inPeak), std::memory_order_relaxed);
    meters.inputRmsDb.store (levelDb ((float)std::sqrt (inSum / count)), std::memory_order_relaxed);
    meters.outputPeakDb.store (levelDb (outPeak), std::memory_order_relaxed);
    meters.outputRmsDb.store (levelDb ((float)std::sqrt (outSum / count)), std::memory_order_relaxed);
    meters.gainReductionDb.store (reduction, std::memory_order_relaxed);
}

void CompressorEngine::beginCell (const Settings& s) noexcept
{
    // The copy holds until the next grid point, even across process calls, and the feedback loop
    // reads its input gain and listen switch from it.
    cell = s;
    // The knobs' times, only taken again when a knob, the mode or the ratio moves.
    if (s.mode != times.mode || s.fetRatio != times.fetRatio || !(s.attack == times.attack) ||
        !(s.release == times.release))
        times = { s.mode,
                  s.fetRatio,
                  s.attack,
                  s.release,
                  attackSeconds (s.mode, s.attack * 0.01f, s.fetRatio),
                  releaseSeconds (s.mode, s.release * 0.01f, s.fetRatio) };
    const DetectorTiming timing{ s.mode, times.attackSeconds, times.releaseSeconds, s.autoRelease };
    // Runs for every cell even when the knobs rest, because the release times also follow each
    // detector's own state.
    for (auto& d : detectors)
        d.setTiming (timing);

    // The default corner of 20 Hz leaves the filter off.
    plan.filterOn = s.scHpf > 21.0f;
    if (plan.filterOn)
        sidechainFilter.setCutoff (sampleRate, std::clamp (s.scHpf, 21.0f, 500.0f));

    const float makeup = gendle::dsp::autoMakeupDb (s.mode, s.autoGain, s.threshold, s.ratio, s.legacyState);
    // The gains in dB seldom move: their powers are only taken again when they do.
    const auto gainFor = [] (GainOfDb& cached, float db)
    {
        if (!(db == cached.db))
            cached = { db, gainOfDb (db) };
        return cached.gain;
    };
    inputGain.setTargetValue (gainFor (inputGainOf, s.input));
    outputGain.setTargetValue (gainFor (outputGainOf, makeup + s.output));
    wet.setTargetValue (s.mix * 0.01f);
    // This is the processed signal's share, hence 0 when bypassed; the smoother's ramp avoids a
    // click.
    bypassWet.setTargetValue (s.bypass ? 0.0f : 1.0f);

    plan.fetAll = s.mode == modeFet && s.fetRatio == fetRatioAll;
    // A peak reduction of 40 makes the detector hear the signal 12 dB louder.
    plan.optoOffset = s.mode == modeOpto ? 0.3f * s.peakReduction : 0.0f;
    // A link of 100 becomes exactly 1, the value detectFedBackIn compares with to choose the fully
    // linked loop.
    plan.link = std::clamp (s.link * 0.01f, 0.0f, 1.0f);
    plan.curve = { s.mode, s.fetRatio, s.threshold, s.ratio, s.knee };
}
