#pragma once

#include "products/sibbet/SibbetParameters.h"
#include "products/sibbet/dsp/DryHistory.h"
#include "products/sibbet/dsp/SibbetEngine.h"
#include "shared/dsp/core/SpscFifo.h"
#include "shared/processor/ProductProcessor.h"

#include <array>
#include <atomic>

// The de-esser's processor: the spectral engine on the shared product shell,
// with the output stage (output gain, level-matched bypass, the four listen
// modes), the scopes and histories the editor polls, A/B slots and the state
// blob "SIBBET". Latency is 191 samples in Precise mode and 0 in Live mode.
class SibbetAudioProcessor : public talvane::ProductProcessor,
                             private juce::AudioProcessorValueTreeState::Listener,
                             private juce::AsyncUpdater
{
public:
    static constexpr int scopeSlots = 16384;
    static constexpr float depthCapOffsetDb = -10.0f;
    static constexpr double tailSeconds = 0.05;

    SibbetAudioProcessor();
    ~SibbetAudioProcessor() override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;

    // One unnamed program; choosing it does nothing.
    void setCurrentProgram (int index) override;

    talvane::presets::Adapter makeUserPresetAdapter();

    // Re-analyses the recent dry history and sets the band edges, the amount
    // and the ride calibration; false (nothing changed) without at least two
    // seconds of history since prepare or with too few esses. Message thread.
    bool learn();

    // Makes snapshot A (a true) or B live. Switching to a snapshot never
    // stored keeps the current values, so both then hold the same.
    void selectSlot (bool a);
    bool slotAIsLive() const noexcept { return !usingB.load(); }

    const sibbet::engine::SibbetEngine& getEngine() const noexcept { return engine; }

    // Read by the editor; written by the audio thread unless noted.
    talvane::dsp::SpscFifo<float> dryScope, wetScope;
    sibbet::engine::DryHistory dryHistory;
    std::atomic<double> audioClockSeconds{ 0.0 };
    std::atomic<float> commandedDepthDb{ 0.0f };
    std::atomic<float> essScore{ 0.0f };
    std::atomic<float> rideDb{ -120.0f }; // raw detector scale; dBFS + 38
    std::atomic<double> uiSampleRate{ 48000.0 };
    // Written by LEARN and state restore on the message thread.
    std::atomic<float> refCalDb{ 0.0f };
    std::atomic<bool> legacyTimes{ false };

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;
    int latencyForMode() const noexcept;

    sibbet::engine::EngineParams readEngineParams() const noexcept;
    void setListenCutoffs (float loHz, float hiHz) noexcept;
    void processPiece (juce::AudioBuffer<float>& buffer, int offset, int m, int listen, int dryDelay,
                       bool hostBufferClear) noexcept;
    void mixPiece (float* const* io, int channels, int m, int listen, int dryDelayLength, float* const* removed,
                   double* wetPower, double* dryPower) noexcept;
    void setParameterFromLearn (sibbet::Param p, float value);

    juce::ValueTree writeState (const SavedState& saved) const override;
    std::optional<RestoredState> readState (const juce::ValueTree& root) override;

    sibbet::engine::SibbetEngine engine;

    juce::SmoothedValue<float> outputGain, bypassMix, levelMatchGain;
    std::vector<float> monoScratch;
    std::int64_t sampleCounter = 0;
    double sampleRate = 48000.0;

    int scratchCapacity = 0;
    juce::AudioBuffer<float> dryCopy, removedParts;
    bool dryCopyClear = false, removedClear = false;

    std::array<std::array<float, sibbet::engine::SibbetEngine::preciseLatency>, 2> dryDelay{};
    int dryDelayIndex = 0;

    double meanDryPower = 1.0e-12, meanWetPower = 1.0e-12, powerCoefficient = 0.0;
    double blockDryPower = 0.0, blockWetPower = 0.0;

    using LR = juce::dsp::LinkwitzRileyFilter<float>;
    std::array<LR, 2> listenLowPassLo, listenHighPassLo, listenLowPassHi, listenHighPassHi;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SibbetAudioProcessor)
};
