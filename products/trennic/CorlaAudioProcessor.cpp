/*
 * Builds the processor on the shared shell and answers the host's questions about buses, bypass,
 * tail and latency. Construction fixes the buses, fills both comparison slots, then starts
 * listening for quality changes. Such a change arrives in parameterChanged, which does no more
 * than store two atomics: the audio path compares the index with its current factor at a grid
 * point, and the latency poll informs the host on the message thread.
 */
#include "products/trennic/CorlaAudioProcessor.h"

#include "products/trennic/ProductIdentity.h"
#include "products/trennic/TrennicState.h"
#include "products/trennic/ui/CorlaAudioProcessorEditor.h"
#include "shared/processor/SilentProcessor.h"

namespace
{
// Often enough that a host hears of a quality change within a frame or two.
constexpr int kLatencyPollMs = 30;

// The plug-in form being created. JUCE hands it only to a processor's
// constructor, so a small processor is made to read it.
juce::AudioProcessor::WrapperType formBeingCreated()
{
    struct Probe : talvane::SilentProcessor
    {
        Probe() : SilentProcessor (BusesProperties()) {}
    };
    return Probe().wrapperType;
}

bool isMonoOrStereo (const juce::AudioChannelSet& set)
{
    return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
}
} // namespace

CorlaAudioProcessor::BusesProperties CorlaAudioProcessor::makeBusesProperties()
{
    // The sidechain has to stay the second input, since the block process and the layout check
    // both look for it at index 1. It starts disabled.
    auto buses = BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true);
    // AAX hosts get no sidechain input.
    if (formBeingCreated() != wrapperType_AAX)
        buses = buses.withInput ("Sidechain", juce::AudioChannelSet::stereo(), false);
    return buses.withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

CorlaAudioProcessor::CorlaAudioProcessor()
    : talvane::ProductProcessor ({ trennic::productIdentity, corla::parameterTable(), makeBusesProperties(), true })
{
    parameters.state.setProperty (corla::ids::version, 3, nullptr);
    // Both slots start as the state just built, version mark included.
    storeSlot (false);
    storeSlot (true);

    parameters.addParameterListener (corla::paramId (corla::Param::quality), this);
    // The listener hears of later changes only, so the starting index is read here.
    qualityIndex.store (juce::jlimit (0, 2, juce::roundToInt (values.load (corla::Param::quality))));
    clearEditHistory();
    latencyPoll.start (kLatencyPollMs);
}

CorlaAudioProcessor::~CorlaAudioProcessor()
{
    // The poll's callback uses this object, so it stops before anything is torn down.
    latencyPoll.stop();
    parameters.removeParameterListener (corla::paramId (corla::Param::quality), this);
}

double CorlaAudioProcessor::getTailLengthSeconds() const
{
    return 0.05;
}

juce::AudioProcessorEditor* CorlaAudioProcessor::createEditor()
{
    return new CorlaAudioProcessorEditor (*this);
}

juce::AudioProcessorParameter* CorlaAudioProcessor::getBypassParameter() const
{
    return parameters.getParameter (corla::paramId (corla::Param::bypass));
}

juce::String CorlaAudioProcessor::programName (int) const
{
    return "Default";
}

bool CorlaAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.inputBuses.size() < 1 || layouts.inputBuses.size() > 2 || layouts.outputBuses.size() != 1)
        return false;

    // Main input and output must match, so mono in with stereo out is refused although each set
    // alone would pass.
    const auto in = layouts.getMainInputChannelSet();
    if (in != layouts.getMainOutputChannelSet() || !isMonoOrStereo (in))
        return false;

    // A disabled sidechain has no channels.
    if (layouts.inputBuses.size() == 2)
    {
        const auto& side = layouts.inputBuses.getReference (1);
        if (side.size() > 0 && !isMonoOrStereo (side))
            return false;
    }
    return true;
}

void CorlaAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (parameterID != corla::paramId (corla::Param::quality))
        return;
    // The index is stored before the flag, so a poll that sees the flag also reads the new
    // quality.
    qualityIndex.store (juce::jlimit (0, 2, juce::roundToInt (newValue)));
    latencyReportPending.store (true);
}

int CorlaAudioProcessor::latencyForFactor (int factor) const noexcept
{
    return factor == 4 ? latency4.load() : factor == 2 ? latency2.load() : 0;
}
