#pragma once

#include "shared/dsp/reverb/ReverbEngine.h"
#include "shared/services/presets/Adapter.h"
#include "shared/services/presets/SharedName.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// The Cavorn Reverb processor: parameters, programs, A/B slots, state and the
// engine. The editor talks to it only through the public members below.
class CavornReverbAudioProcessor : public juce::AudioProcessor
{
public:
    static constexpr int numPrograms = 44; // "Default" plus the factory rows

    CavornReverbAudioProcessor();
    ~CavornReverbAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Loads factory row index (0..42) through the parameters; any other index
    // does nothing. keepMix leaves "mix" as it is.
    void applyFactoryPreset (int index, bool keepMix);

    // Makes slot B (true) or slot A live.
    void selectSlot (bool useB);

    // Overwrites the slot that is not live with the live parameters.
    void copyActiveSlotToOther();

    talvane::presets::Adapter makeUserPresetAdapter();

    // The editor reads these (and writes mixLock) on the message thread.
    talvane::presets::SharedName sharedName;
    juce::AudioProcessorValueTreeState apvts;
    cavorn::dsp::ReverbEngine engine;
    std::atomic<double> lastHostBpm{ 0.0 };
    std::atomic<double> currentSampleRate{ 48000.0 };

private:
    juce::CriticalSection abLock; // guards slotA, slotB, usingB changes and the apply bookkeeping
    juce::ValueTree slotA, slotB;

public:
    std::atomic<bool> usingB{ false };
    std::atomic<bool> mixLock{ false };

private:
    // Raw parameter values, looked up once so the block process never builds
    // or searches strings.
    struct RawValues
    {
        std::atomic<float>* space = nullptr;
        std::atomic<float>* decay = nullptr;
        std::atomic<float>* size = nullptr;
        std::atomic<float>* predelay = nullptr;
        std::atomic<float>* predelaySync = nullptr;
        std::atomic<float>* bloom = nullptr;
        std::atomic<float>* diffusion = nullptr;
        std::atomic<float>* modRate = nullptr;
        std::atomic<float>* modDepth = nullptr;
        std::atomic<float>* earlyLate = nullptr;
        std::atomic<float>* era = nullptr;
        std::atomic<float>* freeze = nullptr;
        std::atomic<float>* lowCut = nullptr;
        std::atomic<float>* highCut = nullptr;
        std::atomic<float>* loTone = nullptr;
        std::atomic<float>* hiTone = nullptr;
        std::atomic<float>* duckAmount = nullptr;
        std::atomic<float>* duckAttack = nullptr;
        std::atomic<float>* duckRelease = nullptr;
        std::atomic<float>* cavornBloom = nullptr;
        std::atomic<float>* cavornInterval = nullptr;
        std::atomic<float>* cavornDecay = nullptr;
        std::atomic<float>* cavornTone = nullptr;
        std::atomic<float>* width = nullptr;
        std::atomic<float>* mix = nullptr;
        std::atomic<float>* outTrim = nullptr;
        std::atomic<float>* bypass = nullptr;
    };

    std::atomic<float>& rawValue (const juce::String& id);

    // Starts a switch or restore under abLock: publishes `live` as the state
    // being applied and returns its generation.
    int beginApply (const juce::ValueTree& live);

    // Replaces the live parameters with `live` (and gives "mix" back
    // mixToKeep when that is not negative), then requests an engine reset.
    // Runs without abLock, since it notifies the host; when a newer switch or
    // restore began meanwhile, its state is applied again so it is the one
    // left standing.
    void applyLiveState (juce::ValueTree live, float mixToKeep, int generation, bool refreshSlots);

    std::atomic<int> currentProgram{ 0 };
    std::array<std::atomic<float>*, 6> decayBandValues{};
    RawValues raw;

    // Stand in for parameters the layout lacks, so a broken layout still gives
    // a working processor instead of a throwing constructor; the layout tests
    // make sure they are never used.
    std::atomic<float> missingValue{ 0.0f };
    std::atomic<float> missingBandValue{ 1.0f };

    // While a switch or restore applies its live state (outside abLock), a
    // save writes this tree as the live child, so usingB and the children
    // always agree. Guarded by abLock, like the two counters.
    juce::ValueTree pendingLive;
    int applyGeneration = 0;
    int appliesInFlight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CavornReverbAudioProcessor)
};
