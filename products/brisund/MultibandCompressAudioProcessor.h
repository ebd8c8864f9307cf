#pragma once

#include "products/brisund/BrisundParameters.h"
#include "products/brisund/FactoryPresets.h"
#include "products/brisund/dsp/MultibandEngine.h"
#include "shared/processor/ProductProcessor.h"
#include "shared/processor/ServedTimer.h"

#include <array>
#include <atomic>

// The Brisund Multiband Compressor processor: the six-band engine on the
// shared product shell (parameters from the table, six programs that reset
// before they apply, A/B slots, state with its older forms), plus link-all:
// with it on, a UI edit of one band's parameter follows on the other bands,
// thresholds by the same offset.
//
// Threads: the block process on the audio thread; state, programs, A/B,
// link-all and the latency report on the message thread. A timer on the
// message thread reports latency changes the audio thread flags; an open
// editor's frames serve it.
class MultibandCompressAudioProcessor : public talvane::ProductProcessor,
                                        private juce::AudioProcessorValueTreeState::Listener
{
public:
    MultibandCompressAudioProcessor();
    ~MultibandCompressAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    juce::AudioProcessorEditor* createEditor() override;

    // The factory programs in host order.
    static const brisund::FactoryPreset (&factoryPresets())[brisund::numFactoryPresets];

    // Link-all on or off; switching on takes the current thresholds as the
    // reference the offsets start from.
    void setLinkAll (bool on);

    // The six band thresholds as the link-all reference.
    void captureLinkThresholds();
    float getLinkThreshold (int band) const noexcept;

    // The preset store's hooks around the values of one user preset.
    void beginPresetApply();
    void endPresetApply();
    talvane::presets::Adapter makeUserPresetAdapter();

    // The processing generation: 2 for new instances, 1 after a restore of an older form.
    int getDspVersion() const noexcept { return dspVersion.load(); }

    // Reports a latency the audio thread flagged to the host. The timer calls
    // it; tests may too. Message thread.
    void reportLatencyChange();

    // Calls reportLatencyChange on its period unless served sooner (by an
    // editor's frame). Message thread.
    talvane::ServedTimer latencyPoll{ [this] { reportLatencyChange(); },
                                      [this] { return engine.latencyChanged.load(); } };

    // The engine's parameters from the current raw values; non-finite values
    // read as the parameter's default.
    brisund::EngineParams readParameters() const noexcept;

    brisund::MultibandEngine engine;
    std::atomic<bool> linkAll{ false };

private:
    int numPrograms() const override;
    juce::String programName (int index) const override;
    void applyProgram (int index) override;
    juce::ValueTree writeState (const SavedState& saved) const override;
    std::optional<RestoredState> readState (const juce::ValueTree& root) override;
    void stateApplying() override;
    void stateApplied() override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // Band edits from a program, preset or whole state are not propagated
    // across bands while this is set.
    std::atomic<bool> linkGuard{ false };
    std::atomic<int> dspVersion{ 2 };
    std::array<std::atomic<float>, brisund::numBands> linkThresholds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultibandCompressAudioProcessor)
};
