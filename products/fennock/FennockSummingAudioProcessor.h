#pragma once

#include "products/fennock/FennockParameters.h"
#include "products/fennock/dsp/SummingEngine.h"
#include "products/fennock/group/Registry.h"
#include "shared/processor/ProductProcessor.h"

#include <atomic>
#include <cstdint>
#include <functional>

// The summing mixer's processor: one instance per track (Channel) or per group
// (Bus). It claims a slot in the module's registry when built, publishes its
// identity there (mode, group, label, track colour, solo) and its block values
// every block, and answers peers riding its trim through InstanceHooks.
//
// Threads: identity operations and hooks run on the message thread; the audio
// thread reads mode, seed, parameters and its registry records without a lock.
class FennockSummingAudioProcessor : public talvane::ProductProcessor, public fennock::group::InstanceHooks
{
public:
    explicit FennockSummingAudioProcessor (
        fennock::group::Registry& registry = fennock::group::Registry::moduleRegistry());
    ~FennockSummingAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;

    // Main input and output the same, mono or stereo.
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void updateTrackProperties (const TrackProperties& properties) override;

    // Identity: group 1..8 (clamped), mode 0 Channel / 1 Bus, solo, labels.
    void setGroup (int oneBased);
    int getGroup() const noexcept;
    void setMode (int mode);
    int currentMode() const noexcept { return mode.load (std::memory_order_relaxed); }
    void setSolo (bool on);
    bool isSoloed() const noexcept;
    juce::String getLabel() const;
    void publishLabel();

    // Bumped on every change the editor must show; the editor polls it.
    int uiChangeCount() const noexcept { return uiChanges.load(); }

    // COPY: the live settings onto the other A/B slot.
    void copyLiveToOther() { copyActiveSlotToOther(); }

    talvane::presets::Adapter makeUserPresetAdapter();

    // The registry and this instance's place in it; the record is the slot
    // while the instance has one, else its own.
    fennock::group::Registry& registry;
    int slotIndex() const noexcept { return slot; }
    fennock::group::Slot& record() noexcept;
    const fennock::group::Slot& record() const noexcept;
    fennock::group::GroupState& groupRecord() noexcept;

    std::uint64_t spaceSeed() const noexcept { return seed.load (std::memory_order_relaxed); }

    // Run when a peer begins riding this instance's trim; the editor installs it.
    std::function<void()> remoteTrimCallback;

    // Published by the audio thread in bus mode; the editor reads them.
    std::atomic<float> phaseCorrelation{ 1.0f };
    std::atomic<float> busInputPeak{ 0.0f };
    std::atomic<float> widthActivityDb{ 0.0f };

    fennock::dsp::SummingEngine engine;

    // InstanceHooks: a peer's editor reaching this instance.
    void beginTrimGesture() override;
    void setTrimDb (float db) override;
    void endTrimGesture() override;
    float trimDb() override;
    void setLabel (const char* utf8, char* out) override;

private:
    int numPrograms() const override;
    juce::String programName (int index) const override;
    void applyProgram (int index) override;

    juce::ValueTree writeState (const SavedState& saved) const override;
    std::optional<RestoredState> readState (const juce::ValueTree& root) override;
    void stateApplied() override;

    void restoreIdentity (const juce::ValueTree& root);
    juce::String effectiveLabel() const;
    juce::AudioProcessorParameter* parameter (fennock::Param p) const;
    void bumpUi() noexcept { ++uiChanges; }

    int slot = -1;
    fennock::group::Slot ownSlot;
    fennock::group::GroupState ownGroup;

    std::atomic<int> mode{ 0 };
    std::atomic<std::uint64_t> seed{ 0 };
    std::atomic<int> uiChanges{ 0 };

    juce::CriticalSection labelLock; // guards the two labels; taken inside the registry lock, never around it
    juce::String userLabel, hostTrackName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FennockSummingAudioProcessor)
};
