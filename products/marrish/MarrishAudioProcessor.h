#pragma once

#include "products/marrish/MarrishParameters.h"
#include "products/marrish/ScreenFifo.h"
#include "products/marrish/dsp/SubEngine.h"
#include "shared/processor/ProductProcessor.h"

#include <array>
#include <atomic>
#include <vector>

// The Marrish Subharmonic Synthesizer processor: the sub engine on the shared
// product shell, with one empty host program, a plain parameter state and the
// values the editor polls (sub level, generator slots, sample rate, screen FIFO).
class MarrishAudioProcessor : public talvane::ProductProcessor
{
public:
    MarrishAudioProcessor();
    ~MarrishAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    juce::AudioProcessorEditor* createEditor() override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    talvane::presets::Adapter makeUserPresetAdapter();

    // The screen's reader: up to maxCount mono input samples, oldest first.
    int readScreen (float* dest, int maxCount) { return screenFifo.read (dest, maxCount); }

    // Published once per block by the audio thread; any thread may read them.
    std::atomic<double> sampleRate{ 48000.0 };
    std::atomic<float> subLevel{ 0.0f };
    std::array<std::atomic<float>, 3> slotFrequencyHz{};
    std::array<std::atomic<int>, 3> slotState{};

    juce::AudioProcessorValueTreeState& apvts{ parameters };
    marrish::dsp::SubEngine engine;
    marrish::ScreenFifo screenFifo;

private:
    void feedScreen (const juce::AudioBuffer<float>& buffer) noexcept;
    void publish() noexcept;

    juce::ValueTree writeState (const SavedState& saved) const override;
    std::optional<RestoredState> readState (const juce::ValueTree& root) override;

    std::vector<float> screenScratch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarrishAudioProcessor)
};
