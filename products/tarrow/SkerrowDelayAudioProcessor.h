#pragma once

#include "products/tarrow/TarrowParameters.h"
#include "products/tarrow/dsp/DelayCore.h"
#include "shared/processor/ProductProcessor.h"

#include <atomic>
#include <vector>

// The Tarrow Delay processor: the two-engine delay core on the shared product
// shell (55 parameters, 45 host programs, A/B slots carrying their program,
// the mix lock, state). The editor reaches it through the public members.
class SkerrowDelayAudioProcessor : public talvane::ProductProcessor
{
public:
    SkerrowDelayAudioProcessor();
    ~SkerrowDelayAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Indices outside the bank are clamped to 0..44.
    void setCurrentProgram (int index) override;

    // A parameter's raw value, or its default when the value is not finite.
    float readParameter (skerrow::Param p) const noexcept;

    // Engine 0 (A) or 1 (B), and the shared record (which also takes the
    // host's tempo and transport). Audio thread.
    skerrow::EngineSettings readEngineSettings (int engine) const noexcept;
    skerrow::GlobalSettings readGlobalSettings() noexcept;

    // Boolean parameters whose normalised value is neither 0 nor 1 become the
    // nearer one, without notifying the host.
    void snapBooleanParameters();

    // State helpers.
    void repairStateValues (juce::ValueTree& state) const;
    static juce::ValueTree takeSlotTree (juce::ValueTree& state, const juce::Identifier& wrapperType);
    static void appendSlotTree (juce::ValueTree& state, const juce::Identifier& wrapperType,
                                const juce::ValueTree& slot);
    static void removeShownPresetKeys (juce::ValueTree& state);

    talvane::presets::Adapter makeUserPresetAdapter();

    skerrow::DelayCore core;
    std::atomic<bool>& slotIsB{ usingB };
    // 1 for new instances; sessions saved before the revision key existed keep 0.
    std::atomic<int> dspRevision{ 1 };

private:
    int numPrograms() const override;
    juce::String programName (int index) const override;
    void applyProgram (int index) override;
    bool keepsCurrentValue (int index) const override;
    bool slotsKeepProgram() const override;
    juce::ValueTree writeState (const SavedState& saved) const override;
    std::optional<RestoredState> readState (const juce::ValueTree& root) override;
    void stateApplied() override;

    void processMono (float* samples, int numSamples) noexcept;

    std::vector<float> parameterDefaults; // real values, by table position
    juce::AudioBuffer<float> monoScratch;
    // Found once: hosts ask for it every block.
    juce::AudioProcessorParameter* bypassParameter = nullptr;
    double lastHostBpm = 120.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkerrowDelayAudioProcessor)
};
