#pragma once

#include "products/vesk/engine/Engine.h"
#include "products/vesk/processor/KeyboardBridge.h"
#include "products/vesk/processor/VeskParameters.h"
#include "shared/processor/ProductProcessor.h"

#include <array>
#include <atomic>

// The Vesk Synthesizer's processor: the engine on the shared product shell,
// the on-screen keyboard's bridge, the output gain, and the values the editor
// reads without locks (output peak and a mono analysis ring).
//
// Threads: processBlock (and prepareToPlay) on the audio thread; construction,
// state and editor on the message thread.
class VeskAudioProcessor : public talvane::ProductProcessor
{
public:
    static constexpr int analysisRingSize = 4096;

    VeskAudioProcessor();
    ~VeskAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 0.1; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }

    // A stereo main output; the inputs are not looked at.
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::AudioProcessorEditor* createEditor() override;

    // After the engine: output gain, non-finite samples to 0, the output peak
    // and the analysis ring. Audio thread.
    void finishBlock (juce::AudioBuffer<float>& buffer) noexcept;

    // What a new instance starts with: the parameters' defaults, both slots
    // holding them, an empty undo history.
    void applyDefaultSound();

    // The gain of `outGain` (dB): 0 at -100 dB or below.
    static float outputGainFor (float decibels) noexcept;

    // The newest `count` samples of the analysis ring, oldest first.
    void readAnalysis (float* destination, int count) const noexcept;

    juce::MidiKeyboardState keyboardState;
    vesk::KeyboardBridge keyboardBridge{ keyboardState };
    vesk::Engine engine;

    std::atomic<float> outputPeakDb{ -100.0f };
    std::array<std::atomic<float>, analysisRingSize> analysisRing;
    std::atomic<std::uint64_t> analysisWritePos{ 0 };

    // The last valid host tempo, 120 before any. Audio thread.
    double getHostTempo() const noexcept { return hostTempo; }

private:
    int numPrograms() const override { return 1; }
    juce::String programName (int) const override { return "Default"; }
    juce::ValueTree writeState (const SavedState& saved) const override;
    std::optional<RestoredState> readState (const juce::ValueTree& root) override;

    void updateHostTempo() noexcept;
    static void resolveArtworkFolder();

    double hostTempo = 120.0;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputGain;
    const std::atomic<float>* outGainValue = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeskAudioProcessor)
};

namespace vesk
{
// What the plug-in factory makes: a new processor with its default sound.
juce::AudioProcessor* createProcessor();
} // namespace vesk
