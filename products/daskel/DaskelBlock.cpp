/*
 * Sizes the buffers, ramps and counters for a sample rate, then turns each host block into
 * processed audio. prepareToPlay has to come first, because runChain returns early while the dry
 * buffer is empty. A block is cleaned, checked against the load fence, given fresh parameters if
 * the fence allows, and cut into chunks that pass through the stages in a fixed order. The fill
 * fields link two steps: watchDeadChannel decides from whole blocks whether one side is silent,
 * and processChunk fades the live side into it.
 */
#include "products/daskel/DaskelAudioProcessor.h"

#include <cmath>

// The audio thread's side of the processor: preparation, the block run and
// the dead-channel watch. The output section and the end of the block are in
// DaskelOutputSection.cpp.

using daskel::Param;

namespace
{
// Lets a block longer than announced still pass as one chunk, up to this many samples; beyond that
// runChain splits it.
constexpr int kMinimumDryBuffer = 65536;

// NaN and infinities become 0, which needs its own test because a NaN passes through a clamp's
// comparisons unchanged.
inline float sanitise (float x) noexcept
{
    return std::isfinite (x) ? juce::jlimit (-10000.0f, 10000.0f, x) : 0.0f;
}
} // namespace

float DaskelAudioProcessor::parameterGain (Param p) const noexcept
{
    return daskel::dsp::gain (values.loadFinite (p));
}

int DaskelAudioProcessor::latencyFromChain() const noexcept
{
    return chain.latencySamples();
}

void DaskelAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const int revision = daskel::dsp::clampRevision (dspRevision.load());

    const int gainRamp = (int)std::floor (0.02 * sampleRate);
    inputGain.reset (gainRamp);
    outputGain.reset (gainRamp);
    // Revision 2 starts straight at the parameter values. Otherwise the gains keep their former
    // target and ramp from there once readParameters sets a new one.
    if (revision == 2)
    {
        inputGain.setCurrentAndTargetValue (parameterGain (Param::inGain));
        outputGain.setCurrentAndTargetValue (parameterGain (Param::outGain));
    }

    chain.setDspRevision (revision);
    chain.prepare (sampleRate, maximumExpectedSamplesPerBlock, getTotalNumOutputChannels());

    const int dryLengthWanted = std::max (maximumExpectedSamplesPerBlock, kMinimumDryBuffer);
    if (dryBuffer.getNumChannels() != 2 || dryBuffer.getNumSamples() != dryLengthWanted)
        dryBuffer.setSize (2, dryLengthWanted);
    dryBuffer.clear();

    // The delay lines cover 50 ms, so 2400 samples at 48 kHz. The delay is clamped to dryLength -
    // 1, here 2399, which keeps it inside the line.
    dryLength = std::max (1, (int)std::ceil (0.05 * sampleRate));
    for (auto& line : dryDelay)
        line.assign ((size_t)dryLength, 0.0f);
    dryFadeLength = std::max (1, (int)std::round (0.01 * sampleRate));

    loudnessMeter.prepare (sampleRate);
    matchLength = std::max (1, (int)std::round (0.4 * sampleRate));
    hopLength = std::max (1, (int)std::round (0.01 * sampleRate));

    // At 48 kHz a side must stay silent for 24000 samples before the fill starts, and the fill
    // then fades over 960 samples.
    fillHold = std::max (1, (int)std::round (0.5 * sampleRate));
    fillStep = (float)(1.0 / std::max (0.02 * sampleRate, 1.0));
    fillSource = runChannel = -1;
    runLength = 0;
    stereoConfirmed = false;
    fillAmount = fillTarget = 0.0f;

    // A reset still waiting is dropped, since this call has just done its work.
    rePrepareRequested.store (false);
    resetOutputSection();

    const double rate = std::max (sampleRate, 1.0);
    fence.glideStep = (float)(1.0 / (0.01 * rate));
    fence.extraHoldSamples = (int)std::ceil (0.002 * rate);
    // Changes counted before this point are taken as seen, so the first block doesn't start a
    // glide for them.
    fence.seenCount = fence.changeCount.load();
    fence.glideState = 0;
    fence.glideAmount = 0.0f;
    fence.holdSamples = 0;
    fence.blocksSeen = 0;

    pushTuneParameters();
    pushInputParameters();

    // Read after the revision and the tune and input parameters are handed over, so the reported
    // latency belongs to the current settings. -1 means no latency change is waiting.
    chainLatency = latencyFromChain();
    pendingLatency.store (-1);
    if (chainLatency != getLatencySamples())
        setLatencySamples (chainLatency);

    dryCurrent = juce::jlimit (0, dryLength - 1, std::max (chainLatency, 0));
    dryPrevious = dryCurrent;
    dryFadeLeft = 0;
}

// Only raises a flag. The next runChain does the work, so the chain isn't prepared again from here
// while a block may be using it.
void DaskelAudioProcessor::reset()
{
    rePrepareRequested.store (true);
}

void DaskelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    runChain (buffer);
}

// Only new targets are set for the gains, so they ramp here where prepareToPlay may jump. A block
// that skips this call goes on with the previous settings.
void DaskelAudioProcessor::readParameters()
{
    chain.setDspRevision (daskel::dsp::clampRevision (dspRevision.load (std::memory_order_relaxed)));
    inputGain.setTargetValue (parameterGain (Param::inGain));
    outputGain.setTargetValue (parameterGain (Param::outGain));
    saturationDrive = values.loadFinite (Param::satDrive);
    pushTuneParameters();
    pushInputParameters();
    pushStageParameters();
}

void DaskelAudioProcessor::runChain (juce::AudioBuffer<float>& buffer)
{
    juce::ScopedNoDenormals noDenormals;

    const int n = buffer.getNumSamples();
    const int inputs = std::min (getTotalNumInputChannels(), buffer.getNumChannels());
    const int outputs = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());

    // Comes before any stage runs, because one NaN could lodge in a filter's memory and spoil the
    // blocks after it.
    for (int c = 0; c < outputs; ++c)
    {
        auto* x = buffer.getWritePointer (c);
        for (int i = 0; i < n; ++i)
            x[i] = sanitise (x[i]);
    }
    // Outputs without an input of their own get a copy of channel 0, so mono in and stereo out
    // carries the same signal on both sides. Starting at 1 or above avoids copying channel 0 onto
    // itself.
    for (int c = std::max (inputs, 1); c < outputs; ++c)
        buffer.copyFrom (c, 0, buffer, 0, 0, n);

    // Not prepared: nothing to run the chain with.
    if (dryBuffer.getNumSamples() == 0 || outputs == 0)
        return;

    // Reading and clearing in one step keeps a request that arrives during this work for the next
    // block.
    if (rePrepareRequested.exchange (false))
    {
        if (chain.sampleRate > 0.0)
        {
            chain.prepare (chain.sampleRate, chain.maxBlock, chain.channels);
            chain.setTrackMode (chain.trackMode);
        }
        resetOutputSection();
    }

    // The audio side of the load fence.
    fence.inParameterRead.store (true);
    // The flag goes up before the count is read. A thread that raises the count and then looks at
    // the flag therefore can't miss a parameter read begun under the old count.
    const int changes = fence.changeCount.load();
    if (changes != fence.seenCount)
    {
        fence.seenCount = changes;
        // A change calls for a glide while it is unsettled, or if it settled within the last 250
        // ms and a block has already run since preparation. The unsigned subtraction survives the
        // wrap of the millisecond counter.
        const bool unsettled = fence.settledCount.load() != changes;
        const bool recent = fence.blocksSeen == 1 && juce::Time::getMillisecondCounter() - fence.stampMs.load() <= 250;
        if (unsettled || recent)
        {
            // A further change during a glide returns to state 1 but keeps the latency from where
            // the glide began.
            if (fence.glideState == 0)
                fence.glideStartLatency = chainLatency;
            fence.glideState = 1;
        }
        else
        {
            fence.glideState = 0;
            fence.glideAmount = 0.0f;
        }
    }
    fence.blocksSeen = 1;

    bool read = true;
    if (fence.glideState == 1)
    {
        // Parameters stay unread until the glide amount has reached 1 and the latest change has
        // settled. The -1 marks a hold whose length is worked out below, once the new latency is
        // known.
        if (fence.glideAmount < 1.0f || fence.settledCount.load() != fence.changeCount.load())
        {
            read = false;
        }
        else
        {
            fence.glideState = 2;
            fence.holdSamples = -1;
        }
    }
    if (read)
        readParameters();
    fence.inParameterRead.store (false);

    const bool fillAllowed = inputs >= 2 && outputs >= 2 && chain.dspRevision == 2;
    if (fillAllowed)
        watchDeadChannel (buffer, n);

    // The space stage keeps its last tempo when the host reports one outside 20 to 400.
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            if (const auto bpm = position->getBpm())
            {
                hostTempo.store ((float)*bpm, std::memory_order_relaxed);
                if (*bpm > 20.0 && *bpm < 400.0)
                    chain.space.tempo = *bpm;
            }

    // The change is only posted here; setLatencySamples isn't called from the block run.
    if (const int latency = latencyFromChain(); latency != chainLatency)
    {
        chainLatency = latency;
        pendingLatency.store (latency);
    }

    // Covers the longer of the two latencies plus 2 ms: going from 0 to 480 samples at 48 kHz
    // holds for 480 + 96 = 576.
    if (fence.glideState == 2 && fence.holdSamples < 0)
        fence.holdSamples = std::max (fence.glideStartLatency, chainLatency) + fence.extraHoldSamples;

    const double rate = chain.sampleRate > 0.0 ? chain.sampleRate : 48000.0;
    bypassOn = bypassParameter != nullptr && bypassParameter->getValue() > 0.5f;
    matchedBypassOn = values.loadFinite (Param::gmBypass) > 0.5f;
    rampStep = (float)(1.0 / (0.01 * rate));
    matchCoefficient = (float)(1.0 - std::exp (-1.0 / (3.0 * rate)));

    // During a glide the dry delay stays at the starting latency, so it moves only after the glide
    // has ended.
    const int target =
        juce::jlimit (0, dryLength - 1, std::max (fence.glideState != 0 ? fence.glideStartLatency : chainLatency, 0));
    // With -1 there is no earlier delay to fade from, so the target is taken at once.
    if (dryCurrent == -1)
    {
        dryCurrent = target;
    }
    else if (target != dryCurrent)
    {
        dryPrevious = dryCurrent;
        dryCurrent = target;
        dryFadeLeft = dryFadeLength;
    }

    blockSumOfSquares = 0.0;
    for (int offset = 0; offset < n;)
    {
        const int length = std::min (n - offset, dryBuffer.getNumSamples());
        processChunk (buffer, offset, length, fillAllowed);
        offset += length;
    }

    // These values carry over between blocks, so a single bad one would persist; matching starts
    // again from unity gain.
    if (!std::isfinite (dryEnergy) || !std::isfinite (wetEnergy) || !std::isfinite (matchGain))
    {
        dryEnergy = wetEnergy = 0.0;
        matchCount = 0;
        matchGain = 1.0f;
    }

    if (n >= 1)
        endOfBlock (n);
}

// The dry copy is taken before the fill and the input gain, so it holds the cleaned input without
// either.
void DaskelAudioProcessor::processChunk (juce::AudioBuffer<float>& buffer, int offset, int length, bool fillAllowed)
{
    const int outputs = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());
    const int pair = std::min (2, outputs);
    for (int c = 0; c < pair; ++c)
        dryBuffer.copyFrom (c, 0, buffer, c, offset, length);

    if (fillAllowed && fillSource >= 0 && (fillAmount > 0.0f || fillTarget > 0.0f))
    {
        const float* source = buffer.getReadPointer (fillSource, offset);
        float* other = buffer.getWritePointer (1 - fillSource, offset);
        for (int i = 0; i < length; ++i)
        {
            // The amount moves in a straight line and the cosine rounds off both ends: an amount
            // of 0.25 gives a weight of about 0.15, and 0.5 gives 0.5.
            fillAmount = fillTarget > fillAmount ? std::min (1.0f, fillAmount + fillStep)
                                                 : std::max (0.0f, fillAmount - fillStep);
            const float w = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * fillAmount);
            other[i] += w * (source[i] - other[i]);
        }
        // The source is released only when the fade-out is done; clearing it sooner would cut the
        // fill off with a step.
        if (fillAmount <= 0.0f && fillTarget <= 0.0f)
            fillSource = -1;
    }

    for (int i = 0; i < length; ++i)
    {
        // Drawn once per sample and shared by the channels; drawing it inside the inner loop would
        // advance the ramp once per channel.
        const float g = inputGain.getNextValue();
        for (int c = 0; c < outputs; ++c)
            buffer.getWritePointer (c, offset)[i] *= g;
    }

    // With a single output both pointers lead to channel 0.
    float* channels[2] = { buffer.getWritePointer (0, offset), buffer.getWritePointer (pair - 1, offset) };
    chain.input.process (channels, length);
    chain.tune.process (channels, length);
    chain.tone.process (channels, length);
    chain.compressors.process (channels, length);
    chain.colour.process (channels, length);
    chain.doubler.process (channels, length);
    chain.space.process (channels, length);
    chain.level.process (channels, length);

    feedCapture (buffer, offset, length);
    outputSection (buffer, offset, length);
}

void DaskelAudioProcessor::watchDeadChannel (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    if (stereoConfirmed || numSamples < 1)
        return;

    const auto meanSquare = [&] (int c)
    {
        const float* x = buffer.getReadPointer (c);
        double sum = 0.0;
        for (int i = 0; i < numSamples; ++i)
            sum += (double)x[i] * x[i];
        return sum / numSamples;
    };
    const double e0 = meanSquare (0), e1 = meanSquare (1);
    // Near silence, below about -70 dB, proves nothing, so such a block neither lengthens nor
    // breaks the run.
    if (std::max (e0, e1) < 1.0e-7)
        return;

    const int louder = e0 < e1 ? 1 : 0;
    // The quieter side counts as live when it is less than 40 dB down: against 0.01 it needs a
    // mean square above 0.000001. A louder side that swaps during a fill also counts. The verdict
    // holds until the next prepareToPlay.
    if (std::min (e0, e1) > 1.0e-4 * std::max (e0, e1) || (fillSource >= 0 && louder != fillSource))
    {
        stereoConfirmed = true;
        fillTarget = 0.0f;
        return;
    }

    // A change of louder side starts the count again. At 48 kHz with blocks of 512, the fill
    // begins on the 47th block, at 24064 samples.
    runLength = louder == runChannel ? runLength + numSamples : numSamples;
    runChannel = louder;
    if (fillSource < 0 && runLength >= fillHold)
    {
        fillSource = louder;
        fillTarget = 1.0f;
    }
}
