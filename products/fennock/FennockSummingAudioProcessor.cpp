/*
 * Connects the engine with the host, the registry and the editor. Each non-empty block takes one
 * snapshot of the parameters, turns it into bus or channel settings by the current mode, adds what
 * the group shares, runs the engine and publishes the readings through relaxed atomics. Identity
 * changes go to the registry, or to the instance's own record when no slot could be claimed.
 * Registry calls that follow a label change are made after the label lock is released, which keeps
 * the lock order.
 */
#include "products/fennock/FennockSummingAudioProcessor.h"

#include "products/fennock/ProductIdentity.h"
#include "products/fennock/ui/FennockSummingAudioProcessorEditor.h"

#include <algorithm>
#include <cmath>

using fennock::Param;
namespace group = fennock::group;

namespace
{
// Instances this module has built, so each gets its own SPACE seed.
std::atomic<std::uint64_t> instancesBuilt{ 0 };
// Odd, so multiplying by it modulo 2^64 gives different instance counts different seeds.
constexpr std::uint64_t kSeedStep = 0x9E3779B97F4A7C15ULL;
} // namespace

FennockSummingAudioProcessor::FennockSummingAudioProcessor (group::Registry& moduleRegistry)
    : talvane::ProductProcessor ({ fennock::productIdentity, fennock::params::parameterTable(),
                                   BusesProperties()
                                       .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                       .withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                                   false, true }),
      registry (moduleRegistry)
{
    // The count starts at 1 because BusChain uses 0 as its "no seed yet" mark and would skip a
    // seed of 0. A restored session replaces this value.
    seed.store ((instancesBuilt.fetch_add (1) + 1) * kSeedStep);

    slot = registry.claim (this);
    // A negative slot means the claim failed. The instance then works on its own record, starting
    // as a channel in group index 0, which getGroup reports as 1.
    if (slot < 0)
    {
        ownSlot.inUse.store (1);
        ownSlot.mode.store (group::channelMode);
        ownSlot.group.store (0);
    }
}

FennockSummingAudioProcessor::~FennockSummingAudioProcessor()
{
    // Returns once no peer's remote call can reach this instance any more.
    registry.release (slot, this);
}

//==============================================================================
group::Slot& FennockSummingAudioProcessor::record() noexcept
{
    return slot >= 0 ? registry.slot (slot) : ownSlot;
}

const group::Slot& FennockSummingAudioProcessor::record() const noexcept
{
    return slot >= 0 ? registry.slot (slot) : ownSlot;
}

group::GroupState& FennockSummingAudioProcessor::groupRecord() noexcept
{
    // The group is looked up again on each call, so a group change takes effect at the next block.
    // Without a slot the shared values stay private to this instance.
    return slot >= 0 ? registry.groupState (record().group.load (std::memory_order_relaxed)) : ownGroup;
}

juce::AudioProcessorParameter* FennockSummingAudioProcessor::parameter (Param p) const
{
    return parameters.getParameter (fennock::paramId (p));
}

//==============================================================================
void FennockSummingAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const int channels = std::clamp (getTotalNumOutputChannels(), 1, 2);
    engine.prepare (sampleRate, channels, maximumExpectedSamplesPerBlock);
    record().prepared.store (1, std::memory_order_relaxed);
}

void FennockSummingAudioProcessor::releaseResources()
{
    record().prepared.store (0, std::memory_order_relaxed);
}

void FennockSummingAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int n = buffer.getNumSamples();
    const int ch = std::min (buffer.getNumChannels(), 2);
    // An empty block leaves the engine and the published readings as they were.
    if (n < 1 || ch < 1)
        return;

    juce::ScopedNoDenormals noDenormals;

    auto& rec = record();
    auto& grp = groupRecord();

    fennock::ParameterSnapshot p;
    // Copied once so that the settings and the readings published below come from the same values,
    // even if a parameter moves during the block.
    for (int i = 0; i < fennock::numParameters; ++i)
        p.values[(size_t)i] = values.loadFinite (i);

    fennock::dsp::BlockSettings settings;
    // Read once for the same reason: a mode change in mid-block must not mix bus settings with
    // channel readings.
    settings.busMode = currentMode() == group::busMode;
    settings.bypass = p.on (Param::bypass);
    engine.setSpaceSeed (seed.load (std::memory_order_relaxed));

    if (settings.busMode)
    {
        settings.bus = fennock::busSettings (p);
        grp.busSaturation.store (settings.bus.allsat, std::memory_order_relaxed); // also while bypassed
    }
    else
    {
        settings.channel = fennock::channelSettings (p);
        // The saturation last stored by a bus in this group. A channel that runs before its bus
        // uses the value from the bus's earlier block.
        settings.channel.busSaturation = grp.busSaturation.load (std::memory_order_relaxed);
        // A channel is silenced when something in its group is soloed and it is not. With a count
        // of 1, the soloed channel passes and the others are muted.
        settings.channel.soloMuted =
            grp.soloCount.load (std::memory_order_relaxed) > 0 && rec.solo.load (std::memory_order_relaxed) == 0;
        settings.channel.varSlot = rec.varSlot.load (std::memory_order_relaxed);
    }

    fennock::dsp::SummingEngine::Peaks peaks;
    // When the engine reports false, the record keeps the readings of the last block that
    // succeeded.
    if (!engine.process (buffer.getArrayOfWritePointers(), ch, n, settings, peaks))
        return;

    rec.peakL.store (peaks.left, std::memory_order_relaxed);
    rec.peakR.store (peaks.right, std::memory_order_relaxed);
    rec.bypassed.store (settings.bypass ? 1 : 0, std::memory_order_relaxed);
    if (settings.busMode)
    {
        rec.muted.store (0, std::memory_order_relaxed);
        rec.gainReductionDb.store (engine.bus.pushValue(), std::memory_order_relaxed);
        rec.levelDb.store (p[Param::busout], std::memory_order_relaxed);
        // allsat runs from 0 to 2 and is halved to share the 0 to 1 scale that tone uses in
        // channel mode: 140 % is 1.4 and is published as 0.7.
        rec.amount.store (settings.bus.allsat * 0.5f, std::memory_order_relaxed);
        phaseCorrelation.store (engine.bus.correlation(), std::memory_order_relaxed);
        busInputPeak.store (engine.bus.inputPeak(), std::memory_order_relaxed);
        widthActivityDb.store (engine.bus.widthActivityDb(), std::memory_order_relaxed);
    }
    else
    {
        // Solo muting is not shown as a mute.
        rec.muted.store (settings.channel.mute ? 1 : 0, std::memory_order_relaxed);
        rec.gainReductionDb.store (engine.channel.publishedReductionDb(), std::memory_order_relaxed);
        rec.levelDb.store (p[Param::trim], std::memory_order_relaxed);
        rec.amount.store (settings.channel.tone, std::memory_order_relaxed);
    }
}

//==============================================================================
juce::AudioProcessorParameter* FennockSummingAudioProcessor::getBypassParameter() const
{
    return parameter (Param::bypass);
}

juce::AudioProcessorEditor* FennockSummingAudioProcessor::createEditor()
{
    return new FennockSummingAudioProcessorEditor (*this);
}

bool FennockSummingAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    return in == out && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo());
}

//==============================================================================
void FennockSummingAudioProcessor::setGroup (int oneBased)
{
    // The slot holds a zero-based group, so 3 is stored as 2 and getGroup adds the 1 back. The
    // registry call takes the one-based number.
    if (slot < 0)
        ownSlot.group.store (group::clampGroup (oneBased - 1));
    else
        registry.changeGroup (slot, oneBased);
    bumpUi();
}

int FennockSummingAudioProcessor::getGroup() const noexcept
{
    return group::clampGroup (record().group.load (std::memory_order_relaxed)) + 1;
}

void FennockSummingAudioProcessor::setMode (int newMode)
{
    // Setting the same mode again neither touches the registry nor counts as a UI change.
    if (newMode == mode.load())
        return;

    mode.store (newMode);
    // Anything other than busMode is recorded as a channel, which matches how processBlock reads
    // the mode.
    const int recordMode = newMode == group::busMode ? group::busMode : group::channelMode;
    if (slot < 0)
        ownSlot.mode.store (recordMode);
    else
        registry.changeMode (slot, recordMode);
    bumpUi();
}

void FennockSummingAudioProcessor::setSolo (bool on)
{
    if (slot < 0)
        ownSlot.solo.store (on ? 1 : 0);
    else
        registry.setSolo (slot, on);
}

bool FennockSummingAudioProcessor::isSoloed() const noexcept
{
    return record().solo.load (std::memory_order_relaxed) != 0;
}

juce::String FennockSummingAudioProcessor::getLabel() const
{
    const juce::ScopedLock sl (labelLock);
    return userLabel;
}

juce::String FennockSummingAudioProcessor::effectiveLabel() const
{
    const juce::ScopedLock sl (labelLock);
    return userLabel.isNotEmpty() ? userLabel : hostTrackName;
}

void FennockSummingAudioProcessor::publishLabel()
{
    const auto label = effectiveLabel(); // the label lock is released before the registry's is taken
    if (slot < 0)
        group::writeLabel (ownSlot, label.toRawUTF8());
    else
        registry.publishLabel (slot, label.toRawUTF8());
    bumpUi();
}

void FennockSummingAudioProcessor::updateTrackProperties (const TrackProperties& properties)
{
    // JUCE 7 has no optionals here: an empty name or a transparent black
    // colour means the host gave none.
    if (properties.name.isNotEmpty())
    {
        // The lock covers just the assignment. It must be free before the registry calls below,
        // because the lock order is registry first, label second.
        const juce::ScopedLock sl (labelLock);
        hostTrackName = properties.name;
    }

    if (properties.colour != juce::Colours::transparentBlack)
    {
        const auto argb = properties.colour.getARGB();
        if (slot < 0)
            ownSlot.trackColour.store (argb);
        else
            registry.setTrackColour (slot, argb);
    }

    // Runs even when the host gave no name, so the record is written again from the user label or
    // the last known track name.
    publishLabel();
}

//==============================================================================
void FennockSummingAudioProcessor::beginTrimGesture()
{
    // The callback runs before the gesture opens, so the editor hears of the peer's ride before
    // the first value arrives.
    if (remoteTrimCallback)
        remoteTrimCallback();
    if (auto* trim = parameter (Param::trim))
        trim->beginChangeGesture();
}

void FennockSummingAudioProcessor::setTrimDb (float db)
{
    auto* trim = parameters.getParameter (fennock::paramId (Param::trim));
    // NaN has to be caught here, since std::clamp would let it through to the host.
    if (trim == nullptr || std::isnan (db))
        return;

    const auto& range = trim->getNormalisableRange();
    // The value is limited, snapped to the 0.1 dB step and then normalised for the host: -3.04 dB
    // becomes -3.0 and, over the 24 dB range, 9 / 24 = 0.375.
    trim->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (std::clamp (db, -12.0f, 12.0f))));
}

void FennockSummingAudioProcessor::endTrimGesture()
{
    if (auto* trim = parameter (Param::trim))
        trim->endChangeGesture();
}

float FennockSummingAudioProcessor::trimDb()
{
    return values.load (Param::trim);
}

// Stores the user label a peer sends and hands the resulting label back in out, without calling
// the registry, whose lock may not be taken while the label lock is held. A null or empty text
// brings back the host's track name.
void FennockSummingAudioProcessor::setLabel (const char* utf8, char* out)
{
    juce::String label;
    {
        const juce::ScopedLock sl (labelLock);
        userLabel = juce::String::fromUTF8 (utf8 != nullptr ? utf8 : "");
        // Chosen under the same lock as the assignment, so no other label change can come between
        // the two.
        label = userLabel.isNotEmpty() ? userLabel : hostTrackName;
    }
    group::copyLabel (label.toRawUTF8(), out);
    bumpUi();
}
