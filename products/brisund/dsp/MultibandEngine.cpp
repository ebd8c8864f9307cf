/*
 * Runs audio through the multiband chain on a fixed 64-sample grid that carries over from one host
 * block to the next. At each grid point process copies the settings and beginCell turns them into
 * delays, crossover frequencies and compressor settings. processPart then takes each stretch up to
 * the next grid point through capture, split, band compression, sum, output drive and mix. These
 * steps pass audio along in scratch buffers that prepare sizes, so prepare has to come first. The
 * dry delay serves both the mix and processBypassed, and block levels gather in a local struct
 * that is published at the end.
 */
#include "products/brisund/dsp/MultibandEngine.h"

#include <algorithm>
#include <cmath>

namespace brisund
{
namespace
{
// Compared with the absolute sample value, so a peak just short of full scale already counts as
// clipped.
constexpr float kClipLevel = 0.9995f;

// Nearest integer with ties to even, whatever the thread's rounding mode.
int roundHalfEven (double x) noexcept
{
    // floor keeps the fraction in 0..1 for negative input too. 220.5 gives 220 because 220 is
    // even, while 221.5 gives 222. The value has to fit an int, which the caller ensures by
    // applying its limit first.
    const double below = std::floor (x);
    const double fraction = x - below;
    int result = (int)below;
    if (fraction > 0.5 || (fraction == 0.5 && (result % 2) != 0))
        ++result;
    return result;
}

// Samples of 10 ms, the longest lookahead, in double as the ring sizes take it.
int tenMilliseconds (double rate) noexcept
{
    // Rounded up so that the full 10 ms fits: 22050 Hz gives 220.5 and so 221.
    return (int)std::ceil (rate * 0.01);
}
} // namespace

MultibandEngine::MultibandEngine()
{
    inputFifo.prepare (analyserFifoSlots);
    outputFifo.prepare (analyserFifoSlots);

    // Ramps start at the parameters' defaults, so a fresh instance does not glide in.
    for (int i = 0; i < numCrossovers; ++i)
        crossoverRamps[(size_t)i].setCurrentAndTargetValue (kCrossoverDefaults[i]);
    // 1 is the peak end of the detector blend, matching the default detector setting.
    for (auto& ramp : detectorRamps)
        ramp.setCurrentAndTargetValue (1.0f);
}

void MultibandEngine::prepare (double rate, int blockSize)
{
    // The comparison also fails for NaN, so an unusable rate falls back to 44100.
    sampleRate = rate > 0.0 ? rate : 44100.0;
    // At least 1, because the block loops advance by up to this many samples and would stand still
    // at 0.
    maxBlockSize = std::max (1, blockSize);

    // Two channels are allocated even for mono use, since later code fetches both channel pointers
    // regardless. The last argument lets a smaller size keep the existing memory.
    for (auto& band : bandBuffers)
        band.setSize (2, maxBlockSize, false, false, true);
    dry.setSize (2, maxBlockSize, false, false, true);
    mono.setSize (1, maxBlockSize, false, false, true);

    const juce::dsp::ProcessSpec spec{ sampleRate, (juce::uint32)maxBlockSize, 2 };
    crossover.prepare (spec);
    for (auto& compressor : compressors)
        compressor.prepare (sampleRate);
    drive.prepare (sampleRate, maxBlockSize);

    dryDelay.prepare (spec);
    // This allocates, so it belongs here and not on the audio thread. The limit depends on
    // sampleRate, which must already be stored.
    dryDelay.setMaximumDelayInSamples (dryDelayLimit());

    // Positions only: the buffers stay, an editor may be reading them.
    inputFifo.clear();
    outputFifo.clear();

    // Sets a 50 ms glide length and also jumps each ramp to its target, ending any glide under
    // way.
    for (auto& ramp : crossoverRamps)
        ramp.reset (sampleRate, 0.05);
    for (auto& ramp : detectorRamps)
        ramp.reset (sampleRate, 0.05);

    // One-pole coefficient with a 10 ms time constant. At 48 kHz it is exp(-1/480), about 0.9979,
    // so after 480 samples some 37 % of a weight change is still to come.
    bandWeightCoeff = std::exp (-1.0f / ((float)sampleRate * 0.01f));
    // Until this is set, process leaves the audio alone and publishes silent levels, and
    // setLatency only stores its number.
    prepared = true;
    reset();
}

int MultibandEngine::dryDelayLimit() const noexcept
{
    // Longest lookahead plus the 4x oversampling latency, with 8 samples to spare. Every setDelay
    // call is clamped to this, so the delay cannot exceed the ring allocated in prepare.
    return drive.getLatency4x() + tenMilliseconds (sampleRate) + 8;
}

void MultibandEngine::reset()
{
    crossover.reset();
    for (auto& compressor : compressors)
        compressor.reset();
    std::fill (std::begin (bandWeights), std::end (bandWeights), 1.0f);
    drive.reset();
    dryDelay.reset();
    healNext = false;
    // The next sample starts a new cell, so settings are taken afresh before any more audio is
    // processed.
    gridPosition = 0;
}

int MultibandEngine::getLookaheadSamples (const Params& p) const noexcept
{
    // Pinned in double, in this order, so a 5 ms tie at 44.1 kHz lands on 220.
    const double wanted = (double)p.lookaheadMs * 0.001 * sampleRate;
    const int limit = tenMilliseconds (sampleRate);
    // Written as a negation so that NaN, like zero and negative times, gives no lookahead.
    if (!(wanted > 0.0))
        return 0;
    // Tested before rounding, so an oversized value never reaches the conversion to int.
    if (wanted >= (double)limit)
        return limit;
    return roundHalfEven (wanted);
}

int MultibandEngine::getLatencySamples (const Params& p) const noexcept
{
    int latency = getLookaheadSamples (p);
    // With detector-only drive, or with lowLatency set, the oversampling choice adds nothing. At
    // 48 kHz a 5 ms lookahead is then 240 samples in total.
    if (p.inputDriveMode == InputDriveMode::audiblePreSat && !p.lowLatency)
    {
        if (p.oversampling == 1)
            latency += drive.getLatency2x();
        else if (p.oversampling == 2)
            latency += drive.getLatency4x();
    }
    return latency;
}

void MultibandEngine::setLatency (int samples) noexcept
{
    // The number is stored as given; only the delay itself is clamped. The delay line is not
    // atomic, so this must not run while a block is being processed.
    reportedLatency.store (samples);
    if (prepared)
        dryDelay.setDelay ((float)std::clamp (samples, 0, dryDelayLimit()));
}

void MultibandEngine::process (juce::AudioBuffer<float>& buffer, const Params& p) noexcept
{
    const int numChannels = std::min (buffer.getNumChannels(), 2);
    const int length = buffer.getNumSamples();
    Levels levels;

    if (prepared && numChannels > 0)
    {
        const juce::ScopedNoDenormals noDenormals;
        for (int offset = 0; offset < length;)
        {
            if (gridPosition == 0)
            {
                // The exchange stands first so that a pending request is consumed even when
                // healNext is set, and one reset answers both. A request made in mid-cell waits
                // for the next grid point.
                if (resetRequested.exchange (false) || healNext)
                    reset();
                // A full copy: the rest of this cell keeps these settings even if the next host
                // block brings others.
                cell = p;
                beginCell();
            }
            // Starting on a grid point with a prepared size of at least 64, a 100-sample block
            // gives parts of 64 and 36. The next block then begins with a part of 28, which
            // completes the cell.
            const int n = std::min ({ maxBlockSize, length - offset, controlGrid - gridPosition });
            float* channels[2] = { buffer.getWritePointer (0, offset),
                                   numChannels > 1 ? buffer.getWritePointer (1, offset) : nullptr };
            processPart (channels, numChannels, n, levels);
            gridPosition += n;
            offset += n;
            if (gridPosition == controlGrid)
            {
                // Reached only when a cell is full, so this call pairs with beginOutputDrive in
                // beginCell even when the cell spans several host blocks.
                gridPosition = 0;
                drive.endOutputDrive();
            }
        }
    }

    // The squares of all channels are summed together, so a stereo block of 512 divides by 1024.
    // The minimum of 1 avoids dividing by zero on an empty block.
    const double count = (double)std::max (numChannels * length, 1);
    inputPeakDb.publishGain (levels.inputPeak);
    outputPeakDb.publishGain (levels.outputPeak);
    inputRmsDb.publishGain (std::sqrt (levels.inputSquares / count));
    outputRmsDb.publishGain (std::sqrt (levels.outputSquares / count));
    maxReductionDb.publish (levels.maxReduction);
    outputClipped.store (levels.clipped, std::memory_order_relaxed);
}

// Uses the delay last set by beginCell or setLatency. The ring is the one process fills, so its
// history carries over when bypass is switched.
void MultibandEngine::processBypassed (juce::AudioBuffer<float>& buffer) noexcept
{
    if (!prepared)
        return;

    const int numChannels = std::min (buffer.getNumChannels(), 2);
    const int length = buffer.getNumSamples();
    for (int offset = 0; offset < length; offset += maxBlockSize)
    {
        const int n = std::min (maxBlockSize, length - offset);
        for (int c = 0; c < numChannels; ++c)
        {
            float* x = buffer.getWritePointer (c, offset);
            for (int i = 0; i < n; ++i)
            {
                // Pushing before popping makes a delay of 0 return the sample just written.
                dryDelay.pushSample (c, x[i]);
                x[i] = dryDelay.popSample (c);
            }
        }
    }
}

void MultibandEngine::beginCell() noexcept
{
    const auto& p = cell;
    const int latency = getLatencySamples (p);
    if (latency != reportedLatency.load (std::memory_order_relaxed))
    {
        // The number is stored before the flag is raised, so a thread that sees the flag reads the
        // new latency.
        reportedLatency.store (latency);
        latencyChanged.store (true);
    }
    dryDelay.setDelay ((float)std::clamp (latency, 0, dryDelayLimit()));

    CrossoverNetwork::Frequencies frequencies{};
    for (int i = 0; i < numCrossovers; ++i)
    {
        auto& ramp = crossoverRamps[(size_t)i];
        ramp.setTargetValue (p.crossoverHz[i]);
        // One step here and 63 skipped move the ramp by exactly one cell. The cell uses the value
        // at its first sample; at 48 kHz a 50 ms glide is 2400 steps, about 38 cells.
        frequencies[(size_t)i] = ramp.getNextValue();
        ramp.skip (controlGrid - 1);
    }
    crossover.setFrequencies (frequencies);

    // Must come before the band loop, which hands this chunk's detectorDrive to the compressors.
    cellChunk = drive.beginChunk (p, controlGrid);
    cellLookahead = getLookaheadSamples (p);
    for (int b = 0; b < numBands; ++b)
    {
        const auto& band = p.bands[b];
        auto& detectorRamp = detectorRamps[(size_t)b];
        // Ramped between RMS at 0 and peak at 1, so changing the detector blends over instead of
        // jumping. The ramp also moves while the band is off.
        detectorRamp.setTargetValue (band.detector == 1 ? 1.0f : 0.0f);
        const float blend = detectorRamp.getNextValue();
        detectorRamp.skip (controlGrid - 1);
        // A band that is off needs only the lookahead, which compressBands uses to delay it.
        if (band.on)
            compressors[(size_t)b].setParameters (band,
                                                  { blend, cellChunk.detectorDrive, cellLookahead, p.dspVersion });
        else
            compressors[(size_t)b].setLookahead (cellLookahead);
    }

    drive.beginOutputDrive (controlGrid, p.outputDrive);
    drive.beginMixAndTrim (p.mix, p.outputTrimDb);
}

void MultibandEngine::processPart (float* const* channels, int numChannels, int n, Levels& levels) noexcept
{
    // Done before anything with memory sees the samples: a single NaN would otherwise stay in the
    // recursive filters.
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < n; ++i)
            if (!std::isfinite (channels[c][i]))
                channels[c][i] = 0.0f;

    // The order matters: sumBands overwrites the channels, so the dry copy and the band split must
    // both have been taken by then.
    takeInput (channels, numChannels, n, levels);
    crossover.split (channels, numChannels, bandBuffers.data(), n);
    compressBands (numChannels, n);
    sumBands (channels, numChannels, n);

    const float* dryChannels[2] = { dry.getReadPointer (0), dry.getReadPointer (1) };
    const bool replaced = drive.runOutputDrive (channels, numChannels, n);
    // runMixAndTrim stands first because || would skip the call if an earlier operand were already
    // true. Once set, healNext holds until reset clears it at a grid point.
    healNext = drive.runMixAndTrim (channels, dryChannels, numChannels, n) || replaced || healNext;

    measureOutput (channels, numChannels, n, levels);

    float reduction = 0.0f;
    // Starting from 0 ignores upward boosts: bands at -3, +4 and -6 dB give -6.
    for (const auto& band : bandGainDb)
        reduction = std::min (reduction, band.load());
    levels.maxReduction = std::min (levels.maxReduction, reduction);
}

void MultibandEngine::takeInput (float* const* channels, int numChannels, int n, Levels& levels) noexcept
{
    // measureOutput reuses this scratch buffer, so the samples are pushed to the FIFO before this
    // method returns.
    float* monoSamples = mono.getWritePointer (0);
    float* drySamples[2] = { dry.getWritePointer (0), dry.getWritePointer (1) };
    for (int i = 0; i < n; ++i)
    {
        float sum = 0.0f;
        for (int c = 0; c < numChannels; ++c)
        {
            // Levels are taken from the undelayed input, while the dry copy comes out late by the
            // current latency.
            const float x = channels[c][i];
            dryDelay.pushSample (c, x);
            drySamples[c][i] = dryDelay.popSample (c);
            sum += x;
            levels.inputSquares += (double)x * x;
            levels.inputPeak = std::max (levels.inputPeak, std::abs (x));
        }
        monoSamples[i] = sum / (float)numChannels;
    }
    inputFifo.push (monoSamples, n);
}

void MultibandEngine::compressBands (int numChannels, int n) noexcept
{
    for (int b = 0; b < numBands; ++b)
    {
        float* samples[2] = { bandBuffers[(size_t)b].getWritePointer (0), bandBuffers[(size_t)b].getWritePointer (1) };
        // Runs for bands that are off as well. gridPosition tells the drive where in the cell this
        // part begins, as one cell may arrive in several parts.
        drive.applyInputDrive (b, samples, numChannels, n, cellChunk, gridPosition);

        auto& compressor = compressors[(size_t)b];
        if (cell.bands[b].on)
        {
            bandGainDb[(size_t)b].publish (compressor.processBlock (samples, numChannels, n));
            continue;
        }

        // A band that is off still passes the lookahead, so it stays aligned.
        if (cellLookahead > 0)
        {
            float frame[2] = {};
            for (int i = 0; i < n; ++i)
            {
                for (int c = 0; c < numChannels; ++c)
                    frame[c] = samples[c][i];
                compressor.delayFrame (frame, numChannels);
                for (int c = 0; c < numChannels; ++c)
                    samples[c][i] = frame[c];
            }
        }
        // Publishing 0 keeps the meter from holding the last reading after the band is switched
        // off.
        bandGainDb[(size_t)b].publish (0.0f);
    }
}

void MultibandEngine::sumBands (float* const* channels, int numChannels, int n) noexcept
{
    const auto& p = cell;
    // A muted band's solo still counts: if the only soloed band is also muted, every target
    // becomes 0.
    bool anySolo = false;
    for (const auto& band : p.bands)
        anySolo = anySolo || band.solo;

    for (int c = 0; c < numChannels; ++c)
        std::fill (channels[c], channels[c] + n, 0.0f);

    for (int b = 0; b < numBands; ++b)
    {
        const auto& band = p.bands[b];
        // Mute wins over solo; the on switch does not take part.
        const float target = band.mute || (anySolo && !band.solo) ? 0.0f : 1.0f;
        float& weight = bandWeights[b];
        // A fading band is let go at a grid point once it is nearly silent.
        if (target == 0.0f && (weight == 0.0f || (gridPosition == 0 && weight < 0.0001f)))
        {
            weight = 0.0f;
            continue;
        }

        const float* source[2] = { bandBuffers[(size_t)b].getReadPointer (0),
                                   bandBuffers[(size_t)b].getReadPointer (1) };
        if (weight == target)
        {
            // A settled weight stays exactly where it is: a plain sum.
            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < n; ++i)
                    channels[c][i] += source[c][i] * weight;
            continue;
        }
        // The outer loop runs over samples so that both channels get the same weight and the
        // stereo balance holds during a fade.
        for (int i = 0; i < n; ++i)
        {
            // Each step keeps bandWeightCoeff of the remaining distance. Unmuting from 0 at 48 kHz
            // gives about 0.002 after one sample and 0.63 after 480.
            weight = target + bandWeightCoeff * (weight - target);
            for (int c = 0; c < numChannels; ++c)
                channels[c][i] += source[c][i] * weight;
        }
    }
}

void MultibandEngine::measureOutput (float* const* channels, int numChannels, int n, Levels& levels) noexcept
{
    float* monoSamples = mono.getWritePointer (0);
    for (int i = 0; i < n; ++i)
    {
        float sum = 0.0f;
        for (int c = 0; c < numChannels; ++c)
        {
            const float y = channels[c][i];
            const float magnitude = std::abs (y);
            levels.outputPeak = std::max (levels.outputPeak, magnitude);
            levels.outputSquares += (double)y * y;
            // Once true it stays true for the rest of the block, so a single clipped sample is
            // enough.
            levels.clipped = levels.clipped || magnitude >= kClipLevel;
            sum += y;
        }
        monoSamples[i] = sum / (float)numChannels;
    }
    outputFifo.push (monoSamples, n);
}
} // namespace brisund
