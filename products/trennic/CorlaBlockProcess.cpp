/*
 * Runs each host block through the band engine and keeps a delayed dry copy in step with it for
 * the bypass. A block's settings are read once into pending, the block is cut at the preparation
 * size and then at grid points, and beginCell takes over quality, bypass and settings there. Each
 * part then goes through the dry ring, the engine (oversampled at 2x and 4x) and the output
 * stages, all in place in the host's buffer. prepareToPlay must have run first; until then a block
 * only has its non-finite samples zeroed.
 */
#include "products/trennic/CorlaAudioProcessor.h"

#include <cmath>

// The audio path around the band engine: quality and latency, the control
// grid, the dry ring behind the bypass, the sidechain, the oversampled engine
// run and the analyser taps (the stages after the engine are in
// CorlaOutputStage.cpp).

using corla::BandMember;
using corla::Param;

namespace
{
// The preparation size is at least this, so hosts' blocks rarely split.
constexpr int kMinimumPreparedSize = 65536;

// Indices 0, 1 and 2 give 1x, 2x and 4x; any other index falls back to 1x.
int factorForQuality (int index) noexcept
{
    return index == 1 ? 2 : index == 2 ? 4 : 1;
}

float decibelsToGain (float db) noexcept
{
    // For example, −20 dB gives 0.1 and 0 dB gives exactly 1.
    return std::pow (10.0f, db / 20.0f);
}
} // namespace

void CorlaAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    preparedRate = sampleRate;
    hostSampleRate.store (sampleRate);
    maximumBlockSize = std::max (16, maximumExpectedSamplesPerBlock);
    processingChannels = getTotalNumOutputChannels() < 2 ? 1 : 2;

    outputRamp.reset (sampleRate, 0.02);
    autoGainRamp.reset (sampleRate, 0.05);
    autoGainRamp.setCurrentAndTargetValue (1.0f);
    bypassRamp.reset (sampleRate, 0.012);
    bypassRamp.setCurrentAndTargetValue (1.0f);

    // The scratch and dry buffers hold this many samples, and processBlock splits longer blocks to
    // fit, so a host that exceeds its announced size cannot overrun them.
    const int size = std::max (maximumBlockSize, kMinimumPreparedSize);
    mainOversampler2.prepare (1, controlGrid);
    mainOversampler4.prepare (2, controlGrid);
    sideOversampler2.prepare (1, controlGrid);
    sideOversampler4.prepare (2, controlGrid);
    // One cell at the highest factor: 4 × 64 = 256 samples per row.
    upMain.setSize (2, 4 * controlGrid);
    upSide.setSize (2, 4 * controlGrid);
    mainOversampler = sideOversampler = nullptr;
    // The design's latencies as JUCE's oversampler of the same design states them.
    const auto latencyOf = [] (size_t stages)
    {
        using Juce = juce::dsp::Oversampling<float>;
        return (int)std::lround (Juce (2, stages, Juce::filterHalfBandPolyphaseIIR, true, false).getLatencyInSamples());
    };
    // These must be stored before setOversamplingFactor below, which looks up latencySamples from
    // them, and before the ring is sized.
    latency2.store (latencyOf (1));
    latency4.store (latencyOf (2));

    sidechainScratch.setSize (2, size);
    sidechainScratch.clear();
    dryBuffer.setSize (2, size);
    dryBuffer.clear();
    // A read reaches back latency + n samples from the write position, with n at most size, so the
    // ring must be at least that long or the newest input would overwrite samples still to be
    // read.
    dryHistory.setSize (2, std::max (latency2.load(), latency4.load()) + size + 8);
    dryHistory.clear();
    dryWritePosition = 0;
    subBlockLimit = size;

    for (auto& channel : soloSections)
        for (auto& section : channel)
            section = {};
    soloShape = -1;
    soloFade = 0.0f;

    // No real factor equals −1, so the call below cannot return early and the engine is prepared
    // for the new rate even when the quality is the same.
    currentFactor = -1;
    setOversamplingFactor (factorForQuality (qualityIndex.load()));
    if (latencySamples != getLatencySamples())
        setLatencySamples (latencySamples);

    engine.reset();
    wasBypassed = false;
    gridPosition = 0;
    autoGainDbTaken = 0.0f;
    autoGainTarget = 1.0f;
}

void CorlaAudioProcessor::reportLatencyChange()
{
    // The flag is cleared before the quality is read. A change that lands after this raises it
    // again and is reported on the next poll, instead of being lost.
    if (!latencyReportPending.exchange (false))
        return;

    // One notice per change: setLatencySamples sends it when the value moves.
    const int latency = latencyForFactor (factorForQuality (qualityIndex.load()));
    if (latency != getLatencySamples())
        setLatencySamples (latency);
    else
        updateHostDisplay (ChangeDetails().withLatencyChanged (true));
}

// Switches the oversamplers and prepares the engine at the new rate. It does nothing when the
// factor stays the same, so running filters keep their state. It changes only the processor's own
// latencySamples, which the dry path follows at once; the host hears of it through
// reportLatencyChange or prepareToPlay.
void CorlaAudioProcessor::setOversamplingFactor (int factor)
{
    factor = factor >= 4 ? 4 : factor >= 2 ? 2 : 1;
    if (factor == currentFactor)
        return;

    currentFactor = factor;
    mainOversampler = factor == 4 ? &mainOversampler4 : factor == 2 ? &mainOversampler2 : nullptr;
    sideOversampler = factor == 4 ? &sideOversampler4 : factor == 2 ? &sideOversampler2 : nullptr;
    if (mainOversampler != nullptr)
        mainOversampler->reset();
    if (sideOversampler != nullptr)
        sideOversampler->reset();
    // Makes beginCell treat the sidechain as newly started, so its oversampler is reset before the
    // next use.
    sidechainActive = false;

    latencySamples = latencyForFactor (factor);
    pending.fresh = true; // the engine's settings start over
    const double rate = preparedRate > 0.0 ? preparedRate : 44100.0;
    engineSampleRate.store (factor * rate);
    engine.prepare (factor * rate, processingChannels);
}

void CorlaAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();
    if (n == 0)
        return;

    auto main = getBusBuffer (buffer, false, 0);
    juce::AudioBuffer<float> side;
    const bool hasSidechain = getBusCount (true) >= 2 && getChannelCountOfBus (true, 1) > 0;
    if (hasSidechain)
        side = getBusBuffer (buffer, true, 1);

    // Read before any splitting, so all parts of one host block share the same settings.
    readSettings();
    if (subBlockLimit <= 0 || subBlockLimit >= n)
    {
        processSubBlock (main, hasSidechain ? &side : nullptr);
        return;
    }

    for (int start = 0; start < n; start += subBlockLimit)
    {
        const int length = std::min (subBlockLimit, n - start);
        // These buffers are views on the host's memory, not copies, so processing a part writes
        // straight into the block.
        juce::AudioBuffer<float> mainPart (main.getArrayOfWritePointers(), main.getNumChannels(), start, length);
        juce::AudioBuffer<float> sidePart;
        if (hasSidechain)
            sidePart.setDataToReferTo (side.getArrayOfWritePointers(), side.getNumChannels(), start, length);
        processSubBlock (mainPart, hasSidechain ? &sidePart : nullptr);
    }
}

void CorlaAudioProcessor::processSubBlock (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain)
{
    const int n = main.getNumSamples();
    const int c = main.getNumChannels();
    if (n == 0 || c == 0)
        return;

    // One NaN or infinity would poison every filter state until the next bypass.
    for (int ch = 0; ch < c; ++ch)
    {
        auto* x = main.getWritePointer (ch);
        for (int i = 0; i < n; ++i)
            if (!std::isfinite (x[i]))
                x[i] = 0.0f;
    }

    if (preparedRate <= 0.0)
        return; // not prepared: the input passes

    // The tap must come before the loop, which overwrites main with the processed signal.
    analyserPreFifo.push (main.getArrayOfReadPointers(), c, n);

    // With gridPosition 40 and 100 samples, the first part has 24 samples and ends on a grid
    // point. The rest is then cut as 64 and 12, or taken as one part of 76 when the next grid
    // points change nothing; gridPosition ends at 12 either way.
    for (int start = 0; start < n;)
    {
        if (gridPosition == 0)
            beginCell();
        // Grid points that would change nothing are run through.
        const int m = nextGridPointChangesNothing() ? n - start : std::min (controlGrid - gridPosition, n - start);
        juce::AudioBuffer<float> mainPart (main.getArrayOfWritePointers(), c, start, m);
        juce::AudioBuffer<float> sidePart;
        if (sidechain != nullptr)
            sidePart.setDataToReferTo (sidechain->getArrayOfWritePointers(), sidechain->getNumChannels(), start, m);
        processCellPart (mainPart, sidechain != nullptr ? &sidePart : nullptr);
        gridPosition = (gridPosition + m) % controlGrid;
        start += m;
    }

    analyserPostFifo.push (main.getArrayOfReadPointers(), c, n);
    publishMeters (main, n);
}

void CorlaAudioProcessor::beginCell()
{
    // Done first, because a switch marks the settings fresh and the hand-over further down must
    // then give them to the newly prepared engine.
    if (factorForQuality (qualityIndex.load()) != currentFactor)
        setOversamplingFactor (factorForQuality (qualityIndex.load()));

    const bool bypassed = values.load (Param::bypass) > 0.5f;
    bypassRamp.setTargetValue (bypassed ? 0.0f : 1.0f);
    // Having bypass on is not enough: the engine keeps running until the ramp has faded to the dry
    // signal, and only then does the cell skip it.
    cellBypassed = bypassed && bypassRamp.getCurrentValue() <= 0.0001f;
    if (cellBypassed)
    {
        soloFade = 0.0f;
        wasBypassed = true;
        return;
    }

    // The filters stood still during the bypass and still hold old audio. They are cleared before
    // the ramp rises again, so none of it is heard in the fade back.
    if (wasBypassed)
    {
        engine.reset();
        for (auto& channel : soloSections)
            for (auto& section : channel)
                section.clearState();
        if (mainOversampler != nullptr)
            mainOversampler->reset();
        sidechainActive = false;
        wasBypassed = false;
    }

    if (pending.fresh)
    {
        engine.settings = pending.bands;
        engine.globals = pending.globals;
        pending.fresh = false;
    }

    // The side oversampler does not run while no band needs it, so its old state is dropped when
    // the sidechain comes back into use.
    if (pending.sidechainNeeded && !sidechainActive && sideOversampler != nullptr)
        sideOversampler->reset();
    sidechainActive = pending.sidechainNeeded;

    // The engine's automatic gain as the last cell left it.
    outputRamp.setTargetValue (pending.outputGain);
    // The power function runs only when the gain has moved.
    if (const float db = engine.getAutoGainDb(); db != autoGainDbTaken)
    {
        autoGainDbTaken = db;
        autoGainTarget = decibelsToGain (db);
    }
    autoGainRamp.setTargetValue (autoGainTarget);
    beginSoloCell();
}

// Tells processSubBlock whether it may run past grid points in one part. It is asked after
// beginCell, so at a grid point the settings have just been taken. readSettings marks them fresh
// for every host block, so a block that starts inside a cell first runs up to the next grid point
// to hand them over.
bool CorlaAudioProcessor::nextGridPointChangesNothing() const noexcept
{
    const bool bypassed = values.load (Param::bypass) > 0.5f;
    // The last test catches a bypass switched since the ramp's target was set, when the ramp
    // itself is still at rest.
    if (pending.fresh || factorForQuality (qualityIndex.load()) != currentFactor || bypassRamp.isSmoothing() ||
        bypassed != (bypassRamp.getTargetValue() == 0.0f))
        return false;
    if (cellBypassed)
        return true;
    // No solo filter to step, and an automatic gain that stays at 0 dB.
    return soloBand.load (std::memory_order_relaxed) < 0 && soloFade <= 0.0f && !engine.globals.autoGain &&
           engine.getAutoGainDb() == 0.0f;
}

void CorlaAudioProcessor::processCellPart (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain)
{
    const int n = main.getNumSamples();
    // The dry copy is taken before anything else, since the engine and the stages after it
    // overwrite main. The ring is fed in bypass too, so its delay stays filled in both directions
    // of a switch.
    writeDryHistory (main, n);
    readDry (main, n);

    if (cellBypassed)
    {
        // Sample by sample, so a ramp lands on the same bits however the cell is cut.
        for (auto* ramp : { &outputRamp, &autoGainRamp, &bypassRamp })
            for (int i = 0; i < n && ramp->isSmoothing(); ++i)
                ramp->getNextValue();
        // At zero latency main already holds the dry input, so there is nothing to copy.
        if (latencySamples >= 1)
            for (int ch = 0; ch < main.getNumChannels(); ++ch)
                main.copyFrom (ch, 0, dryBuffer, std::min (ch, 1), 0, n);
        return;
    }

    if (sidechainActive)
        fillSidechain (sidechain, n);
    runEngine (main, sidechain, sidechainActive);
    applySolo (main, n);
    applyGains (main, n);
}

void CorlaAudioProcessor::writeDryHistory (const juce::AudioBuffer<float>& input, int n)
{
    const int length = dryHistory.getNumSamples();
    for (int ch = 0; ch < std::min (input.getNumChannels(), 2); ++ch)
    {
        // The part that does not fit before the ring's end goes to its start. In a ring of 1000 at
        // position 990, 30 samples are written as 10 at the end and 20 at the start, leaving the
        // position at 20.
        const int first = std::min (n, length - dryWritePosition);
        dryHistory.copyFrom (ch, dryWritePosition, input, ch, 0, first);
        if (first < n)
            dryHistory.copyFrom (ch, 0, input, ch, first, n - first);
    }
    dryWritePosition = (dryWritePosition + n) % length;
}

// Fills dryBuffer with the input delayed by latencySamples. It must follow writeDryHistory with
// the same n, because the start is counted back from a write position already moved on by n.
void CorlaAudioProcessor::readDry (const juce::AudioBuffer<float>& input, int n)
{
    const int channels = std::min (input.getNumChannels(), 2);
    if (latencySamples == 0)
    {
        for (int ch = 0; ch < channels; ++ch)
            dryBuffer.copyFrom (ch, 0, input, ch, 0, n);
        return;
    }

    const int length = dryHistory.getNumSamples();
    // The remainder of a negative number is negative in C++, hence the added length. With length
    // 1000, position 20, latency 5 and n 30, the sum is −15 and the start 985: 15 samples come
    // from the end and 15 from the beginning.
    const int start = ((dryWritePosition - latencySamples - n) % length + length) % length;
    for (int ch = 0; ch < channels; ++ch)
    {
        const int first = std::min (n, length - start);
        dryBuffer.copyFrom (ch, 0, dryHistory, ch, start, first);
        if (first < n)
            dryBuffer.copyFrom (ch, first, dryHistory, ch, 0, n - first);
    }
}

// Gathers the parameters into pending without touching the engine, which may be in the middle of a
// cell; beginCell copies them over at a grid point.
void CorlaAudioProcessor::readSettings() noexcept
{
    auto& g = pending.globals;
    g.propQ = values.load (Param::propQ) > 0.5f;
    g.autoGain = values.load (Param::autoGain) > 0.5f;
    g.monoOn = values.load (Param::monoOn) > 0.5f;
    g.monoFreq = values.loadFinite (Param::monoFreq);
    g.legacyDynamicsTiming = legacyDynamicsTiming.load (std::memory_order_relaxed);
    if (const float db = values.loadFinite (Param::output); db != pending.outputDb)
    {
        pending.outputDb = db;
        pending.outputGain = decibelsToGain (db);
    }

    const auto value = [this] (int band, BandMember m) { return values.loadFinite (corla::bandParam (band, m)); };
    const auto on = [&value] (int band, BandMember m) { return value (band, m) > 0.5f; };

    for (int b = 0; b < corla::numBands; ++b)
    {
        auto& s = pending.bands[(size_t)b];
        s.active = on (b, BandMember::active);
        s.on = on (b, BandMember::on);
        s.gainDb = value (b, BandMember::gain);
        s.frequency = value (b, BandMember::freq);
        s.q = value (b, BandMember::q);
        // Choices read back through their normalised value can sit a hair below the index.
        s.shape = juce::jlimit (0, 5, juce::roundToInt (value (b, BandMember::type)));
        s.slope = juce::jlimit (0, 4, juce::roundToInt (value (b, BandMember::slope)));
        s.placement = juce::jlimit (0, 4, juce::roundToInt (value (b, BandMember::channel)));
        s.dyn = on (b, BandMember::dyn);
        s.dynThresh = value (b, BandMember::dynThresh);
        s.dynRange = value (b, BandMember::dynRange);
        s.dynAttack = value (b, BandMember::dynAttack);
        s.dynRelease = value (b, BandMember::dynRelease);
        s.dynSourceExternal = on (b, BandMember::dynSource);
    }

    // One band is enough, but it must be on, active, dynamic, set to the external source and of a
    // gain shape. Otherwise the sidechain is neither copied nor oversampled.
    pending.sidechainNeeded = false;
    for (const auto& s : pending.bands)
        if (s.dynSourceExternal && s.dyn && s.active && s.on && corla::isGainShape (s.shape))
            pending.sidechainNeeded = true;
    pending.fresh = true;
}

// Copies the sidechain into scratch with non-finite samples zeroed, leaving the host's buffer
// alone. Both rows are filled in every case: a mono sidechain goes to both, a missing one gives
// silence.
void CorlaAudioProcessor::fillSidechain (const juce::AudioBuffer<float>* sidechain, int n) noexcept
{
    const int available = sidechain != nullptr ? sidechain->getNumChannels() : 0;
    for (int j = 0; j < 2; ++j)
    {
        auto* destination = sidechainScratch.getWritePointer (j);
        if (available == 0)
        {
            std::fill (destination, destination + n, 0.0f);
            continue;
        }
        const auto* source = sidechain->getReadPointer (std::min (j, available - 1));
        for (int i = 0; i < n; ++i)
            destination[i] = std::isfinite (source[i]) ? source[i] : 0.0f;
    }
}

namespace
{
// Interleaved stereo frames to one row per channel, and back (the right lane from the left for one channel).
void splitFrames (const float* frames, juce::AudioBuffer<float>& rows, int n) noexcept
{
    float* l = rows.getWritePointer (0);
    float* r = rows.getWritePointer (1);
    for (int i = 0; i < n; ++i)
    {
        l[i] = frames[2 * i];
        r[i] = frames[2 * i + 1];
    }
}

void joinFrames (const juce::AudioBuffer<float>& rows, int channels, float* frames, int n) noexcept
{
    const float* l = rows.getReadPointer (0);
    const float* r = rows.getReadPointer (channels > 1 ? 1 : 0);
    for (int i = 0; i < n; ++i)
    {
        frames[2 * i] = l[i];
        frames[2 * i + 1] = r[i];
    }
}
} // namespace

// Runs the engine in place on main, directly at 1x or between up and down sampling. With
// needsSidechain set, fillSidechain must already have filled the scratch rows for these n samples.
void CorlaAudioProcessor::runEngine (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                                     bool needsSidechain)
{
    const int n = main.getNumSamples();
    const int c = std::min (main.getNumChannels(), processingChannels);
    // The engine hears as many sidechain channels as the bus has.
    const int sideChannels = sidechain != nullptr ? std::min (sidechain->getNumChannels(), 2) : 1;
    float* sidePointers[2] = { sidechainScratch.getWritePointer (0), sidechainScratch.getWritePointer (1) };

    if (mainOversampler == nullptr)
    {
        engine.process (main.getArrayOfWritePointers(), c, n, needsSidechain ? sidePointers : nullptr, sideChannels, n);
        return;
    }

    // In pieces of a cell at most, so the rows hold them at 4x.
    for (int start = 0; start < n; start += controlGrid)
    {
        const int m = std::min (controlGrid, n - start);
        const int upSamples = m * mainOversampler->getFactor();
        float* frames =
            mainOversampler->up (main.getReadPointer (0, start), c > 1 ? main.getReadPointer (1, start) : nullptr, m);
        splitFrames (frames, upMain, upSamples);
        // For mono both pointers name row 0, so no stale right row is handed over.
        float* upPointers[2] = { upMain.getWritePointer (0), upMain.getWritePointer (c > 1 ? 1 : 0) };

        if (needsSidechain && sideOversampler != nullptr)
        {
            splitFrames (sideOversampler->up (sidePointers[0] + start, sidePointers[1] + start, m), upSide, upSamples);
            float* sideUpPointers[2] = { upSide.getWritePointer (0), upSide.getWritePointer (1) };
            engine.process (upPointers, c, upSamples, sideUpPointers, sideChannels, upSamples);
        }
        else
        {
            engine.process (upPointers, c, upSamples, nullptr, 0, 0);
        }
        // The down call takes no frame pointer, so the engine's result has to be put back into the
        // frames that up returned.
        joinFrames (upMain, c, frames, upSamples);
        mainOversampler->down (main.getWritePointer (0, start), c > 1 ? main.getWritePointer (1, start) : nullptr, m);
    }
}
