/*
 * Sets up the processor and holds its latency, refit scheduling and tail length. Parameter
 * callbacks may come on any thread: on the message thread they act or queue an update, elsewhere a
 * MATCH change only raises a flag. The flag poll and the async update both end in
 * handleAsyncUpdate(), which takes each request by exchange so that it is served once. Loads raise
 * `loadDepth` to hold this work back.
 */
#include "products/daskel/DaskelAudioProcessor.h"

#include "products/daskel/ProductIdentity.h"
#include "products/daskel/ui/DaskelAudioProcessorEditor.h"
#include "shared/ui/NearlyEqual.h"

#include <cmath>

using daskel::Param;
using daskel::paramId;

namespace
{
const char* const kListenedParameters[] = { "matchAmount", "mode", "tunePath", "gateOn" };
constexpr int kFlagPollMs = 33;
} // namespace

DaskelAudioProcessor::DaskelAudioProcessor()
    : talvane::ProductProcessor ({ daskel::productIdentity, daskel::params::parameterTable(),
                                   BusesProperties()
                                       .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                       .withOutput ("Output", juce::AudioChannelSet::stereo(), true) })
{
    bypassParameter = parameters.getParameter (paramId (Param::bypass));
    matchAmountParameter = parameters.getParameter (paramId (Param::matchAmount));
    jassert (bypassParameter != nullptr && matchAmountParameter != nullptr);

    for (const auto* id : kListenedParameters)
        parameters.addParameterListener (id, this);
    // Seeded with the current value so that the first callback is compared with what the parameter
    // really held.
    matchAmountSeen.store (values.load (Param::matchAmount));
    analysisEngine.onResult = [this] (const daskel::analysis::AnalysisEngine::Result& r) { handleAnalysisResult (r); };
    voiceCapture.onCaptured = [this] (const daskel::analysis::Profile& take, const daskel::analysis::Profile& heard)
    { handleCaptureResult (take, heard); };
    flagPoll.start (kFlagPollMs);
}

DaskelAudioProcessor::~DaskelAudioProcessor()
{
    // The listeners are removed before the cancel, because parameterChanged() could otherwise
    // queue another update after it.
    flagPoll.stop();
    for (const auto* id : kListenedParameters)
        parameters.removeParameterListener (id, this);
    cancelPendingUpdate();
}

bool DaskelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo() &&
           (in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo());
}

juce::AudioProcessorEditor* DaskelAudioProcessor::createEditor()
{
    return new DaskelAudioProcessorEditor (*this);
}

void DaskelAudioProcessor::setParameterNormalised (juce::RangedAudioParameter& parameter, float normalised)
{
    const auto& range = parameter.getNormalisableRange();
    // Snapping before the comparison means a value that lands on the step already held sends the
    // host nothing.
    const float snapped =
        range.convertTo0to1 (range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised))));
    if (snapped != parameter.getValue())
        parameter.setValueNotifyingHost (snapped);
}

//==============================================================================
int DaskelAudioProcessor::computeLatency() const
{
    const double fs = getSampleRate();
    if (fs <= 0.0)
        return getLatencySamples();

    if (values.load (Param::mode) < 0.5f)
        return daskel::TuneStage::classicDelay;

    // At 48 kHz, path 1 gives 48000 / 80 = 600 samples and the gate adds 48000 * 0.005 = 240, so
    // 840 in all. With `mode` below 0.5 neither setting counts.
    const int base =
        (int)values.load (Param::tunePath) == 1 ? (int)std::ceil (fs / 80.0) : daskel::TuneStage::classicDelay;
    const int lookahead = values.load (Param::gateOn) > 0.5f ? (int)std::round (fs * 0.005) : 0;
    return base + lookahead;
}

void DaskelAudioProcessor::updateLatency()
{
    if (getSampleRate() <= 0.0)
        return;

    const int latency = computeLatency();
    // Drops an older request from the audio thread, which would otherwise be reported later over
    // this fresh value.
    pendingLatency.store (-1);
    if (latency != getLatencySamples())
        setLatencySamples (latency);
}

void DaskelAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    const bool onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
    if (parameterID != "matchAmount")
    {
        if (onMessageThread && loadDepth.load() == 0)
            updateLatency();
        return;
    }

    // The exchange comes before the load test, so a value set by a load is remembered without
    // causing a refit and later edits are compared with it.
    const float old = matchAmountSeen.exchange (newValue);
    if (loadDepth.load() > 0 || vantor4::ui::nearlyEqual (old, newValue))
        return;
    // Off the message thread the flag alone is left for flagPoll, as triggerAsyncUpdate() posts a
    // message, which does not belong on an audio thread.
    refitPending.store (true);
    if (onMessageThread)
        triggerAsyncUpdate();
}

void DaskelAudioProcessor::handleAsyncUpdate()
{
    // Held across the refit because saves and restores on a host thread use the same fit state.
    const juce::ScopedLock sl (fitLock);
    if (refitPending.exchange (false))
        refit();

    const int latency = pendingLatency.exchange (-1);
    if (latency >= 0 && latency != getLatencySamples())
        setLatencySamples (latency);
}

//==============================================================================
double DaskelAudioProcessor::getTailLengthSeconds() const
{
    const double beat = 60.0 / juce::jlimit (20.0, 400.0, (double)hostTempo.load (std::memory_order_relaxed));
    const int sync = (int)values.load (Param::dlySync);
    double time = 0.0;
    switch (sync)
    {
    case 0:
        time = 0.08;
        break;
    case 1:
        time = 0.12;
        break;
    case 2:
        time = 0.5 * beat;
        break;
    case 3:
        time = 0.75 * beat;
        break;
    case 4:
        time = beat;
        break;
    case 5:
        time = 2.0 * beat;
        break;
    default:
        time = juce::jlimit (0.03, 1.2, (double)values.load (Param::dlyTimeMs) / 1000.0);
        break;
    }

    const double loopGain = std::pow (10.0, std::abs ((double)values.load (Param::dlyTone)) / 10.0) *
                            juce::jlimit (0.0, 0.9, (double)values.load (Param::dlyFeedback));
    double delayTail = time;
    // Counts the repeats until the echo falls to 0.001 (-60 dB). A time of 0.5 s and a loop gain
    // of 0.5 give 0.5 * (9.97 + 1), about 5.5 s. Near a gain of 1 the logarithm nears zero and the
    // quotient runs away, so 60 s stands in; a gain of almost nothing leaves the single delay
    // time.
    if (loopGain >= 0.999)
        delayTail = 60.0;
    else if (loopGain > 1.0e-6)
        delayTail = time * (std::log (0.001) / std::log (loopGain) + 1.0);

    // Tone at either extreme lengthens the decay part by 30 %: a decay of 2 gives 1.3 * 3 * 2 =
    // 7.8, plus the pre-delay turned from ms to seconds.
    const double reverbTail = (1.0 + 0.3 * std::abs (juce::jlimit (-1.0, 1.0, (double)values.load (Param::revTone)))) *
                                  3.0 * (double)values.load (Param::revDecay) +
                              (double)values.load (Param::revPreDelay) / 1000.0;
    const double tail = std::max (delayTail, reverbTail) + 0.1;
    // jlimit() would not catch a NaN, so a result that is not finite becomes the 60 s maximum.
    return std::isfinite (tail) ? juce::jlimit (0.1, 60.0, tail) : 60.0;
}
