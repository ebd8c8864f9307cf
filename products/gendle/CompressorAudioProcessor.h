#pragma once

#include "products/gendle/GendleParameters.h"
#include "products/gendle/dsp/CompressorEngine.h"
#include "shared/processor/ProductProcessor.h"

#include <atomic>
#include <vector>

// The Gendle Compressor processor: the compressor engine on the shared
// product shell, stereo or mono main buses plus an optional sidechain input,
// eight factory programs that start from the defaults, and a state blob that
// is the parameter tree itself ("PARAMETERS" with "stateVersion" and the
// shown preset).
//
// Threads: processBlock on the audio thread reads the raw values and
// legacyState; everything else on the message thread.
class CompressorAudioProcessor : public talvane::ProductProcessor
{
public:
    struct FactoryProgram
    {
        struct Value
        {
            gendle::Param param;
            float value;
        };
        const char* name;
        std::vector<Value> values;
    };

    static constexpr int stateVersion = 2;

    CompressorAudioProcessor();
    ~CompressorAudioProcessor() override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // The programs in host order; parameters a program does not list keep their defaults.
    static const std::vector<FactoryProgram>& factoryPrograms();

    CompressorEngine::Settings currentSettings() const noexcept;
    talvane::presets::Adapter makeUserPresetAdapter();

    bool isLegacyState() const noexcept { return legacyState.load (std::memory_order_relaxed); }

    CompressorEngine engine;

private:
    int numPrograms() const override;
    juce::String programName (int index) const override;
    void applyProgram (int index) override;
    juce::ValueTree writeState (const SavedState& saved) const override;
    std::optional<RestoredState> readState (const juce::ValueTree& root) override;
    void keepCurrentForNonFinite (juce::ValueTree& tree) const;

    // Looked up once: hosts' wrappers ask for it on every audio block.
    juce::AudioProcessorParameter* bypassParameter = nullptr;

    // Set by a restore on the message thread, read every block.
    std::atomic<bool> legacyState{ false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompressorAudioProcessor)
};
