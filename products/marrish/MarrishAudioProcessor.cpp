/*
 * Connects the host's audio callbacks to the sub engine and the editor. prepareToPlay sizes the
 * engine, FIFO and scratch buffer; each block then takes a parameter snapshot, feeds the screen,
 * runs the engine and publishes its results. The editor gets its data through the atomics and the
 * FIFO.
 */
#include "products/marrish/MarrishAudioProcessor.h"

#include "products/marrish/ProductIdentity.h"
#include "products/marrish/ui/MarrishAudioProcessorEditor.h"

#include <algorithm>
#include <cmath>

using marrish::Param;

namespace
{
constexpr int kMinimumScratch = 512;
} // namespace

MarrishAudioProcessor::MarrishAudioProcessor()
    : talvane::ProductProcessor ({ marrish::productIdentity, marrish::params::parameterTable(),
                                   BusesProperties()
                                       .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                       .withOutput ("Output", juce::AudioChannelSet::stereo(), true) }),
      screenScratch ((size_t)kMinimumScratch, 0.0f)
{
}

MarrishAudioProcessor::~MarrishAudioProcessor() = default;

void MarrishAudioProcessor::prepareToPlay (double newRate, int maximumExpectedSamplesPerBlock)
{
    sampleRate.store (newRate, std::memory_order_relaxed);
    engine.prepare (newRate, maximumExpectedSamplesPerBlock);

    const int maxBlock = std::max (maximumExpectedSamplesPerBlock, 0);
    // Room for four of the largest blocks, but never below the minimum: 512 samples would need
    // 2048 slots and get 16384, while 8192 get 32768.
    screenFifo.prepare (std::max (marrish::ScreenFifo::minimumSlots, 4 * maxBlock));
    screenScratch.assign ((size_t)std::max (kMinimumScratch, maxBlock), 0.0f);
}

void MarrishAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    marrish::ParameterSnapshot snapshot;
    values.fill (snapshot);

    // Must run before the engine, which works on the same buffer; later the screen would receive
    // processed sound.
    feedScreen (buffer);

    engine.params = marrish::engineParams (snapshot);
    engine.process (buffer);
    publish();
}

// The mono input before any processing; what the FIFO has no room for is dropped.
void MarrishAudioProcessor::feedScreen (const juce::AudioBuffer<float>& buffer) noexcept
{
    if (buffer.getNumChannels() == 0)
        return;

    // A block longer than the scratch buffer is cut for the screen only; the engine still
    // processes all of it.
    const int count = std::min (buffer.getNumSamples(), (int)screenScratch.size());
    const float* left = buffer.getReadPointer (0);
    // For a mono buffer both pointers read channel 0, so the average is the sample itself.
    const float* right = buffer.getReadPointer (buffer.getNumChannels() > 1 ? 1 : 0);
    for (int i = 0; i < count; ++i)
    {
        const float mono = 0.5f * (left[i] + right[i]);
        screenScratch[(size_t)i] = std::isfinite (mono) ? mono : 0.0f; // the screen's analysis never sees NaN
    }
    screenFifo.push (screenScratch.data(), count);
}

void MarrishAudioProcessor::publish() noexcept
{
    // Relaxed stores suffice because each value stands alone; a reader may therefore mix values
    // from two blocks.
    subLevel.store (engine.getSubLevel(), std::memory_order_relaxed);

    const auto records = engine.getBank().snapshot();
    for (size_t i = 0; i < records.size(); ++i)
    {
        slotFrequencyHz[i].store (records[i].subFrequency, std::memory_order_relaxed);
        // 2 is lit, 1 has a target level but is not lit, 0 is neither. Lit wins, so a generator
        // that is fading out still reads 2 until its amplitude drops to 0.1.
        slotState[i].store (records[i].lit ? 2 : (records[i].level > 0.0f ? 1 : 0), std::memory_order_relaxed);
    }
}

juce::AudioProcessorEditor* MarrishAudioProcessor::createEditor()
{
    return new MarrishAudioProcessorEditor (*this);
}

bool MarrishAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    // Input and output must match, so mono in with stereo out, or a disabled input, is refused.
    return in == out && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo());
}
