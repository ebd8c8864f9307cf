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

    // What a new instance starts with: the factory patch "Slow Pour" (Init
    // when the banks lack it), both slots holding it, an empty undo history.
    void applyDefaultSound();

    // Applies a preset element (a factory or pack `VESKPRESET`) on top of
    // the reset patch state: values, routes with depths, tables, the shown
    // name, pack and macro titles. `pack` is the pack's id, empty otherwise.
    void loadPatch (const juce::XmlElement& preset, const juce::String& pack);

    // The reset patch state named "Init", without pack or macro titles.
    void resetToInit();

    // Chooses and remembers oscillator 1..3's table; other numbers do nothing.
    void setOscillatorTable (int oscillator, const juce::String& tableName);

    // Restores a user preset file (a saved state with naming attributes);
    // false, changing nothing, when it does not parse or is not ours.
    bool loadUserPresetFile (const juce::File& file);

    // The gain of `outGain` (dB): 0 at -100 dB or below.
    static float outputGainFor (float decibels) noexcept;

    // The newest `count` samples of the analysis ring, oldest first.
    void readAnalysis (float* destination, int count) const noexcept;

    // The whole ring, oldest first, for the lens. False when fewer than a
    // ring's worth of samples were written, or when a block was being written
    // during the copy (the copy may then be torn).
    bool copyAnalysisWindow (float* destination) const noexcept;

    // Writes one modulation route (slot 0..47, source and destination keys,
    // curve, polarity) into the state and republishes; an invalid route
    // changes nothing. Never touches the slot's depth parameter.
    void setRoute (int slot, const juce::String& source, const juce::String& destination, float curve, bool bipolar);

    // Compiles the stored routes into the table the audio thread reads (one
    // publication). Call after every change of the routes.
    void publishRoutes();

    // The patch back to defaults before a patch is applied: parameters,
    // routes, effect order, legacy switches and tables.
    void resetPatchState();

    // The four legacy switches of the tree into the engine.
    void publishLegacyFlags();

    // The tree's "fxOrder" into the engine's rack order (default when it is not a full permutation).
    void publishFxOrder();

    // Each oscillator's table from its "osc<N>Table" property ("Init Saw" when absent).
    void applyOscillatorTables();

    // Imports a file into sample slot 0..2 (the Source page's call) and tells
    // the host its state changed. Returns the failure sentence, empty on success.
    juce::String importSample (int slot, const juce::File& file);

    juce::MidiKeyboardState keyboardState;
    vesk::KeyboardBridge keyboardBridge{ keyboardState };
    vesk::Engine engine;

    std::atomic<float> outputPeakDb{ -100.0f };
    std::array<std::atomic<float>, analysisRingSize> analysisRing;
    std::atomic<std::uint64_t> analysisWritePos{ 0 };
    // The count the ring will hold once the block being written is in;
    // equal to analysisWritePos between blocks.
    std::atomic<std::uint64_t> analysisClaimPos{ 0 };

    // The last valid host tempo, 120 before any. Audio thread.
    double getHostTempo() const noexcept { return hostTempo; }

private:
    int numPrograms() const override { return 1; }
    juce::String programName (int) const override { return "Default"; }
    juce::ValueTree writeState (const SavedState& saved) const override;
    std::optional<RestoredState> readState (const juce::ValueTree& root) override;
    void writeExtraXml (juce::XmlElement& root) const override;
    void restoreExtraXml (const juce::XmlElement& root) override;
    void stateApplied() override;

    void writeSamples (juce::XmlElement& root) const;
    void restoreSamples (const juce::XmlElement& root);
    void restoreTuning (const juce::XmlElement& root);

    void updateHostTempo() noexcept;
    static void resolveArtworkFolder();

    double hostTempo = 120.0;
    // While a patch writes its routes, they are published once at its end.
    bool holdRoutePublication = false;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputGain;
    const std::atomic<float>* outGainValue = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeskAudioProcessor)
};

namespace vesk
{
// What the plug-in factory makes: a new processor with its default sound.
juce::AudioProcessor* createProcessor();

// The processor's window (defined with the editor, library vesk_editor).
juce::AudioProcessorEditor* makeEditor (VeskAudioProcessor& processor);
} // namespace vesk
