#pragma once

#include "products/vorrel/VorrelParameters.h"
#include "products/vorrel/dsp/SaturationEngine.h"
#include "shared/processor/ProductProcessor.h"

#include <array>
#include <atomic>

// The Vorrel Saturator processor: the saturation engine on the shared product
// shell, one empty host program, the shown-preset cell of the editor's
// starting points and user presets, and the values the editor polls.
class VorrelAudioProcessor : public talvane::ProductProcessor
{
public:
    VorrelAudioProcessor();
    ~VorrelAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    // The host's bypass keeps the reported latency: the power-off path.
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;

    juce::AudioProcessorEditor* createEditor() override;

    void setStateInformation (const void* data, int sizeInBytes) override;

    // User presets carry drive, tone, mix and output.
    talvane::presets::Adapter makeUserPresetAdapter();

    // The four preset values as they were when a user preset was shown; the
    // shown name is saved only while they are unchanged.
    void rememberShownPresetValues();
    bool shownPresetValuesUnchanged() const;

    talvane::presets::SharedName& shownPreset{ sharedName };

    // The largest linear peaks since the editor last took them (exchange with
    // -1); -1 means no block ran since.
    std::atomic<float> inputPeakHold{ -1.0f };
    std::atomic<float> outputPeakHold{ -1.0f };
    // The engine's ratio of the last block, read by the editor's frame.
    std::atomic<float> saturationRatio{ 0.0f };

    // The editor's last size, kept in the state; 0 when none.
    std::atomic<int> editorW{ 0 }, editorH{ 0 };

    vorrel::dsp::SaturationEngine engine;

private:
    juce::ValueTree writeState (const SavedState& saved) const override;
    std::optional<RestoredState> readState (const juce::ValueTree& root) override;
    bool reselectAppliesProgram() const override { return false; }

    std::array<float, 4> currentPresetValues() const;
    void run (juce::AudioBuffer<float>& buffer, bool hostBypass) noexcept;

    std::array<float, 4> shownPresetValues{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorrelAudioProcessor)
};
