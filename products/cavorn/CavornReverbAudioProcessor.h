#pragma once

#include "products/cavorn/CavornParameters.h"
#include "shared/dsp/reverb/ReverbEngine.h"
#include "shared/processor/ProductProcessor.h"

#include <atomic>

// The Cavorn Reverb processor: the reverb engine on the shared product shell
// (parameters from the reverb's table, 44 programs, A/B slots with the mix
// lock, state). The editor talks to it only through the public members below.
class CavornReverbAudioProcessor : public talvane::ProductProcessor
{
public:
    CavornReverbAudioProcessor();
    ~CavornReverbAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override;

    // Loads factory row index (0..42) through the parameters; any other index
    // does nothing. keepMix leaves "mix" as it is.
    void applyFactoryPreset (int index, bool keepMix);

    talvane::presets::Adapter makeUserPresetAdapter();

    // The editor reads these (and writes mixLock) on the message thread.
    juce::AudioProcessorValueTreeState& apvts{ parameters };
    cavorn::dsp::ReverbEngine engine;
    std::atomic<double> lastHostBpm{ 0.0 };
    std::atomic<double> currentSampleRate{ 48000.0 };
    std::atomic<bool> mixLock{ false };

private:
    int numPrograms() const override;
    juce::String programName (int index) const override;
    void applyProgram (int index) override;
    bool reselectAppliesProgram() const override;
    bool keepsCurrentValue (int index) const override;
    juce::ValueTree writeState (const SavedState& saved) const override;
    std::optional<RestoredState> readState (const juce::ValueTree& root) override;
    void stateApplied() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CavornReverbAudioProcessor)
};
