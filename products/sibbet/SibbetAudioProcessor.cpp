/*
 * Runs the audio through the engine and looks after what surrounds it: reported latency, output
 * gain, bypass loudness and the values the editor polls. prepareToPlay sizes and clears all
 * working state, and processBlock returns at once until that has happened. Each block is cleaned,
 * given one set of parameter values and passed in pieces to processPiece; the measured dry and wet
 * powers then set the loudness match. A latency mode change takes a separate path, through an
 * asynchronous update that informs the host.
 */
#include "products/sibbet/SibbetAudioProcessor.h"

#include "products/sibbet/ProductIdentity.h"

#include <algorithm>
#include <cmath>

using sibbet::Param;

namespace
{
// Serves both as the latency reported to the host and as the dry path's delay, which keeps the two
// aligned.
constexpr int kPreciseLatency = sibbet::engine::SibbetEngine::preciseLatency;

// Converts decibels to linear gain: 0 dB gives 1 and -6 dB about 0.5, while -100 dB or less gives
// exact silence.
float gainOf (float db)
{
    return db <= -100.0f ? 0.0f : std::pow (10.0f, db / 20.0f);
}
} // namespace

SibbetAudioProcessor::SibbetAudioProcessor()
    : talvane::ProductProcessor ({ sibbet::productIdentity, sibbet::parameterTable(),
                                   BusesProperties()
                                       .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                       .withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                                   /* withUndoManager */ false, /* slotsStartEmpty */ true })
{
    dryScope.prepare (scopeSlots);
    wetScope.prepare (scopeSlots);
    monoScratch.resize (8192);
    parameters.addParameterListener (sibbet::paramId (Param::latencyMode), this);
}

SibbetAudioProcessor::~SibbetAudioProcessor()
{
    // The listener goes first, so that no new callback can queue an update after the pending one
    // is cancelled.
    parameters.removeParameterListener (sibbet::paramId (Param::latencyMode), this);
    cancelPendingUpdate();
}

//==============================================================================
int SibbetAudioProcessor::latencyForMode() const noexcept
{
    return values.load (Param::latencyMode) > 0.5f ? 0 : kPreciseLatency;
}

void SibbetAudioProcessor::parameterChanged (const juce::String& parameterID, float)
{
    // This can arrive on whichever thread changed the parameter, so telling the host is left to
    // the message thread.
    if (parameterID == sibbet::paramId (Param::latencyMode))
        triggerAsyncUpdate();
}

void SibbetAudioProcessor::handleAsyncUpdate()
{
    const int latency = latencyForMode();
    // setLatencySamples notifies the host only when the number changes. If it is already right,
    // for instance because prepareToPlay set it first, the host is told explicitly.
    if (latency != getLatencySamples())
        setLatencySamples (latency); // tells the host
    else
        updateHostDisplay (ChangeDetails().withLatencyChanged (true));
}

//==============================================================================
void SibbetAudioProcessor::prepareToPlay (double newSampleRate, int samplesPerBlock)
{
    sampleRate = newSampleRate;
    // Ramp lengths in samples: at 48000 Hz the output gain and bypass take 480 (10 ms), the level
    // match 4800 (100 ms).
    outputGain.reset ((int)std::floor (newSampleRate * 0.01));
    bypassMix.reset ((int)std::floor (newSampleRate * 0.01));
    levelMatchGain.reset ((int)std::floor (newSampleRate * 0.1));
    // Current and target are set together so that playback starts at the right values instead of
    // ramping from old ones.
    outputGain.setCurrentAndTargetValue (gainOf (values.load (Param::output)));
    bypassMix.setCurrentAndTargetValue (values.load (Param::bypass) > 0.5f ? 0.0f : 1.0f);
    levelMatchGain.setCurrentAndTargetValue (1.0f);

    // Leaves headroom above the announced block size: 512 gives 4096, and 4096 gives 8192.
    const int maxBlock = std::max (4096, 2 * samplesPerBlock);
    engine.prepare (newSampleRate, maxBlock, std::clamp (getTotalNumOutputChannels(), 1, 2));

    dryHistory.prepare (newSampleRate);
    uiSampleRate.store (newSampleRate, std::memory_order_relaxed);
    sampleCounter = 0;
    audioClockSeconds.store (0.0, std::memory_order_relaxed);

    const int capacity = std::max (65536, maxBlock);
    // The buffers are resized only when the capacity changes; they are cleared every time.
    if (capacity != scratchCapacity)
    {
        scratchCapacity = capacity;
        // Rounds up to a multiple of four: 65536 stays, 65537 becomes 65540.
        const int rounded = (capacity + 3) & ~3;
        dryCopy.setSize (2, rounded);
        removedParts.setSize (2, rounded);
    }
    dryCopy.clear();
    removedParts.clear();
    // These flags state that the buffers hold only zeros, so they belong with the two clears
    // above.
    dryCopyClear = removedClear = true;
    monoScratch.resize ((size_t)scratchCapacity);

    // Without this, samples from the previous run would come out of the delay.
    for (auto& line : dryDelay)
        line.fill (0.0f);
    dryDelayIndex = 0;
    // Starts below the 1.0e-10 gate in processBlock, so the level match stays at 1 until both
    // paths have carried signal.
    meanDryPower = meanWetPower = 1.0e-12;
    // Per-sample decay with a 0.4 second time constant: after that time about 37 percent of the
    // old mean remains.
    powerCoefficient = std::exp (-1.0 / (0.4 * newSampleRate));

    // One channel per spec, since each channel has its own set of filters.
    const juce::dsp::ProcessSpec spec{ newSampleRate, (juce::uint32)maxBlock, 1 };
    using Type = juce::dsp::LinkwitzRileyFilterType;
    for (size_t c = 0; c < 2; ++c)
    {
        listenLowPassLo[c].prepare (spec);
        listenLowPassLo[c].setType (Type::lowpass);
        listenHighPassLo[c].prepare (spec);
        listenHighPassLo[c].setType (Type::highpass);
        listenLowPassHi[c].prepare (spec);
        listenLowPassHi[c].setType (Type::lowpass);
        listenHighPassHi[c].prepare (spec);
        listenHighPassHi[c].setType (Type::highpass);
    }

    if (latencyForMode() != getLatencySamples())
        setLatencySamples (latencyForMode());
}

// Gathers one set of values per block, so the engine and the listen filters work from the same
// band edges. refCalDb and legacyTimes are atomics because they are written on another thread;
// relaxed loads suffice as neither guards other data.
sibbet::engine::EngineParams SibbetAudioProcessor::readEngineParams() const noexcept
{
    sibbet::engine::EngineParams p;
    p.bandLoHz = values.load (Param::bandLo);
    p.bandHiHz = values.load (Param::bandHi);
    p.absoluteThreshold = values.load (Param::thresholdMode) > 0.5f;
    p.thresholdOffsetDb = values.load (Param::thresholdOffset);
    p.absThresholdDb = values.load (Param::absThreshold);
    p.refCalDb = refCalDb.load (std::memory_order_relaxed);
    p.amount = values.load (Param::amount);
    p.rangeDb = values.load (Param::range);
    p.marginDb = -2.0f;
    p.sensitivity = values.load (Param::sensitivity);
    p.style = (int)values.load (Param::style);
    p.stereoMode = (int)values.load (Param::stereoMode);
    p.channelLink = values.load (Param::channelLink);
    p.speed = values.load (Param::speed);
    p.attackTrim = values.load (Param::attackTrim);
    p.releaseTrim = values.load (Param::releaseTrim);
    p.depthCapOffsetDb = depthCapOffsetDb;
    p.legacyTimes = legacyTimes.load (std::memory_order_relaxed);
    return p;
}

void SibbetAudioProcessor::setListenCutoffs (float loHz, float hiHz) noexcept
{
    // Linkwitz-Riley designs need a cutoff below Nyquist (low sample rates).
    const auto limit = (float)(sampleRate * 0.49);
    // At 16000 Hz the limit is 7840, so a band edge of 9000 Hz becomes 7840.
    loHz = std::min (loHz, limit);
    hiHz = std::min (hiHz, limit);
    for (size_t c = 0; c < 2; ++c)
    {
        listenLowPassLo[c].setCutoffFrequency (loHz);
        listenHighPassLo[c].setCutoffFrequency (loHz);
        listenLowPassHi[c].setCutoffFrequency (hiHz);
        listenHighPassHi[c].setCutoffFrequency (hiHz);
    }
}

void SibbetAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();
    const int channels = std::min (buffer.getNumChannels(), 2);
    // The capacity is zero before prepareToPlay and is also the step of the piece loop below,
    // which would never advance with zero.
    if (n < 1 || channels < 1 || scratchCapacity < 1)
        return;

    // Must be read before getWritePointer, which resets the buffer's cleared flag.
    const bool hostBufferClear = buffer.hasBeenCleared();
    if (!hostBufferClear)
        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            // Every sample written back (finite ones unchanged), so that the loop runs several at a time.
            auto* data = buffer.getWritePointer (c);
            // A single NaN or infinity would otherwise stay in the running power means for good,
            // as each new mean is built from the last.
            for (int i = 0; i < n; ++i)
                data[i] = std::isfinite (data[i]) ? data[i] : 0.0f;
        }

    // With mono in and stereo out the second channel carries no input, so it gets a copy of the
    // first, taken after the cleaning.
    if (getTotalNumInputChannels() == 1 && getTotalNumOutputChannels() == 2 && buffer.getNumChannels() >= 2 &&
        !hostBufferClear)
        buffer.copyFrom (1, 0, buffer, 0, 0, n);

    // Only the targets move here; the smoothers ramp towards them, which avoids clicks. The bypass
    // target is 0 with bypass on.
    outputGain.setTargetValue (gainOf (values.load (Param::output)));
    bypassMix.setTargetValue (values.load (Param::bypass) > 0.5f ? 0.0f : 1.0f);
    const auto p = readEngineParams();
    engine.setParameters (p);
    engine.beginBlock (values.load (Param::latencyMode) > 0.5f);

    const int listen = (int)values.load (Param::listen);
    // The cutoffs are set only for the two modes named here, which saves redesigning filters in
    // every other block.
    if (listen == (int)sibbet::Listen::band || listen == (int)sibbet::Listen::voice)
        setListenCutoffs (p.bandLoHz, p.bandHiHz);

    // The dry path follows the engine's current path, which changes only at
    // the quiet midpoint of a crossfade.
    const int dryDelayLength = engine.isLive() ? 0 : kPreciseLatency;

    // Cleared so that the powers used after the loop cover this block alone.
    blockDryPower = blockWetPower = 0.0;
    // Splits blocks larger than the scratch buffers: with a capacity of 65536, 100000 samples
    // become pieces of 65536 and 34464.
    for (int offset = 0; offset < n; offset += scratchCapacity)
        processPiece (buffer, offset, std::min (scratchCapacity, n - offset), listen, dryDelayLength, hostBufferClear);

    commandedDepthDb.store (engine.depthDb(), std::memory_order_relaxed);
    essScore.store (engine.detector().essScore(), std::memory_order_relaxed);
    rideDb.store (engine.detector().rideDb(), std::memory_order_relaxed);

    // Bypass plays the dry signal at the processed signal's loudness.
    const double f = std::pow (powerCoefficient, (double)n);
    const double perSample = std::max (1.0, (double)n * channels);
    // f is the per-sample decay raised to the block length, so two blocks of 256 samples decay
    // exactly as much as one of 512.
    meanDryPower += (blockDryPower / perSample - meanDryPower) * (1.0 - f);
    meanWetPower += (blockWetPower / perSample - meanWetPower) * (1.0 - f);
    // The root turns a power ratio into a gain. A wet power one quarter of the dry gives 0.5,
    // which is held at 0.7. When either mean is near silence the last target stays.
    if (meanDryPower > 1.0e-10 && meanWetPower > 1.0e-10)
        levelMatchGain.setTargetValue ((float)std::clamp (std::sqrt (meanWetPower / meanDryPower), 0.7, 1.4));

    // The clock is derived from a whole sample count rather than by adding up seconds, so rounding
    // errors do not build up.
    sampleCounter += n;
    audioClockSeconds.store ((double)sampleCounter / sampleRate, std::memory_order_relaxed);
}
