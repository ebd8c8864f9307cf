/*
 * Runs the saturation engine on each block and publishes meter values to the editor through
 * atomics. Normal and bypassed processing share run(), which takes a snapshot of the parameters,
 * sets the engine, processes in place and then raises the peak holds. A separate set of four
 * remembered values tells whether a shown preset has been altered.
 */
#include "products/vorrel/VorrelAudioProcessor.h"

#include "products/vorrel/ProductIdentity.h"
#include "products/vorrel/ui/VorrelAudioProcessorEditor.h"

#include <algorithm>
#include <cmath>

using vorrel::Param;

namespace
{
// Raises a hold to at least value; a concurrent take (exchange with -1) wins
// or is followed by this larger value, never lost.
void raiseHold (std::atomic<float>& hold, float value) noexcept
{
    float current = hold.load (std::memory_order_relaxed);
    // A failed exchange reloads current, so the test repeats against the newest value: if the
    // editor has just put in -1, the value is stored on the next try. A NaN fails the comparison
    // and leaves the hold alone.
    while (value > current && !hold.compare_exchange_weak (current, value, std::memory_order_relaxed))
    {
    }
}

float outputPeakOf (const juce::AudioBuffer<float>& buffer) noexcept
{
    if (buffer.hasBeenCleared())
        return 0.0f;
    float peak = 0.0f;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        peak = std::max (peak, buffer.getMagnitude (c, 0, buffer.getNumSamples()));
    return peak;
}
} // namespace

VorrelAudioProcessor::VorrelAudioProcessor()
    : talvane::ProductProcessor ({ vorrel::productIdentity, vorrel::params::parameterTable(),
                                   BusesProperties()
                                       .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                       .withOutput ("Output", juce::AudioChannelSet::stereo(), true) })
{
}

VorrelAudioProcessor::~VorrelAudioProcessor() = default;

void VorrelAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // The engine must be prepared first, as the delay reported to the host is read from it
    // afterwards.
    engine.prepare (sampleRate, maximumExpectedSamplesPerBlock, getTotalNumOutputChannels());
    if (engine.getDryDelay() != getLatencySamples())
        setLatencySamples (engine.getDryDelay());
}

void VorrelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    run (buffer, false);
}

void VorrelAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    run (buffer, true);
}

void VorrelAudioProcessor::run (juce::AudioBuffer<float>& buffer, bool hostBypass) noexcept
{
    const juce::ScopedNoDenormals noDenormals;

    // With a mono input and a stereo buffer only channel 0 carries input, so it is copied to
    // channel 1 before the engine sees either.
    if (getTotalNumInputChannels() == 1 && buffer.getNumChannels() >= 2 && buffer.getNumSamples() > 0 &&
        !buffer.hasBeenCleared())
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());

    vorrel::ParameterSnapshot snapshot;
    for (int i = 0; i < vorrel::numParameters; ++i)
        snapshot.values[(size_t)i] = values.loadFinite (i);
    auto settings = vorrel::engineSettings (snapshot);
    // Host bypass acts as power off, but the engine still processes the block, so its delay stays
    // in line with the reported latency.
    settings.powerOn = settings.powerOn && !hostBypass;
    engine.setSettings (settings);

    const float ratio = engine.process (buffer);
    // The engine's input peak is read after process(). The output peak has to be measured last,
    // since the buffer then holds the result.
    raiseHold (inputPeakHold, engine.inputPeak);
    saturationRatio.store (ratio, std::memory_order_relaxed);
    raiseHold (outputPeakHold, outputPeakOf (buffer));
}

juce::AudioProcessorEditor* VorrelAudioProcessor::createEditor()
{
    return new VorrelAudioProcessorEditor (*this);
}

std::array<float, 4> VorrelAudioProcessor::currentPresetValues() const
{
    // The order is free but shared: remembered and current values are compared by position.
    return { values.load (Param::drive), values.load (Param::tone), values.load (Param::mix),
             values.load (Param::output) };
}

void VorrelAudioProcessor::rememberShownPresetValues()
{
    // Call this when a user preset is shown; until then the remembered values are all zero.
    shownPresetValues = currentPresetValues();
}

bool VorrelAudioProcessor::shownPresetValuesUnchanged() const
{
    const auto now = currentPresetValues();
    for (size_t i = 0; i < now.size(); ++i)
        if (!(now[i] == shownPresetValues[i])) // a NaN on either side is a change
            return false;
    return true;
}
