#pragma once

#include "products/trennic/TrennicParameters.h"
#include "products/trennic/dsp/AnalyserFifo.h"
#include "products/trennic/dsp/BandEngine.h"
#include "shared/dsp/core/HalfBandOversampler.h"
#include "shared/dsp/core/MeterValue.h"
#include "shared/processor/ProductProcessor.h"
#include "shared/processor/ServedTimer.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

// The Trennic EQ processor: the 24-band engine on the shared product shell
// (parameters from the table, A/B slots, state with its older bare form),
// with 1x/2x/4x quality, a latency-aligned dry path for a click-free bypass,
// the band listening (solo) filter, output and automatic gain, meters and the
// analyser's two FIFOs. The host sees one program, "Default"; the factory
// presets are the editor's.
//
// Settings (quality, bypass, bands, globals, gains, the band listened to) are
// read, and the solo fade and smoothing step, at every controlGrid-th sample
// counted from preparation; sub-blocks never cross such a point, so the
// output does not depend on how the host cuts its blocks.
//
// Threads: the block process (including the quality switch) on the audio
// thread; preparation, state, slots, presets and the latency report on the
// message thread. A quality change reaches the host through a timer on the
// message thread (an open editor's analyser steps serve it), so the audio
// thread never posts a message.
class CorlaAudioProcessor : public talvane::ProductProcessor,
                            private juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int controlGrid = 64;

    CorlaAudioProcessor();
    ~CorlaAudioProcessor() override;

    static BusesProperties makeBusesProperties();

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;

    // Rounded latency of a quality factor's oversampler; 0 for factor 1 or
    // before the first preparation.
    int latencyForFactor (int factor) const noexcept;

    // Tells the host the latency of the chosen quality once per change, even
    // when it did not change. The timer calls it; tests may too. Message thread.
    void reportLatencyChange();

    // Calls reportLatencyChange on its period unless served sooner (by the
    // editor's analyser steps). Message thread.
    talvane::ServedTimer latencyPoll{ [this] { reportLatencyChange(); },
                                      [this] { return latencyReportPending.load(); } };

    // Comparison slots: store the live parameters into a slot; make a slot's
    // stored parameters live (the slot left is not stored).
    void storeSlotState (bool toB);
    void recallSlotState (bool fromB);
    bool isSlotA() const noexcept { return !usingB.load(); }

    // The shown preset name, kept in the parameter tree (so each slot has its own).
    juce::String getPresetName() const;
    void setPresetName (const juce::String& name);

    // Writes factory preset `index` into a tree, then leaves the tree's undo
    // history empty; an index outside the table writes nothing.
    static void applyFactoryPreset (juce::AudioProcessorValueTreeState& tree, int index);

    juce::AudioProcessorValueTreeState& apvts{ parameters };

    // For the editor: the analyser taps (host rate), the band listened to
    // (−1 for none; set by exchange), meters and rates.
    corla::dsp::AnalyserFifo analyserPreFifo, analyserPostFifo;
    std::atomic<int> soloBand{ -1 };
    talvane::dsp::MeterValue outputPeakDb{ talvane::dsp::kMeterFloorDb };
    talvane::dsp::MeterValue outputRmsDb{ talvane::dsp::kMeterFloorDb };
    std::atomic<double> engineSampleRate{ 44100.0 };
    std::atomic<double> hostSampleRate{ 0.0 };

    // The older dynamics timing of sessions saved before its mark existed.
    std::atomic<bool> legacyDynamicsTiming{ false };
    std::atomic<int> qualityIndex{ 0 };

    // The band engine; the editor reads each band's published dynamic gain.
    corla::dsp::BandEngine engine;

private:
    juce::ValueTree writeState (const SavedState& saved) const override;
    std::optional<RestoredState> readState (const juce::ValueTree& root) override;
    void stateApplied() override;
    juce::String programName (int index) const override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    void processSubBlock (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain);
    void beginCell();
    bool nextGridPointChangesNothing() const noexcept;
    void processCellPart (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain);
    void setOversamplingFactor (int factor);
    void writeDryHistory (const juce::AudioBuffer<float>& input, int n);
    void readDry (const juce::AudioBuffer<float>& input, int n);
    void readSettings() noexcept;
    void fillSidechain (const juce::AudioBuffer<float>* sidechain, int n) noexcept;
    void runEngine (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain, bool needsSidechain);
    void beginSoloCell() noexcept;
    void applySolo (juce::AudioBuffer<float>& main, int n) noexcept;
    void applyGains (juce::AudioBuffer<float>& main, int n) noexcept;
    void publishMeters (const juce::AudioBuffer<float>& main, int n) noexcept;

    // Cells at most; no state word is snapped at a call's end, so the cut of a cell changes nothing.
    using Oversampler = talvane::dsp::StereoHalfBandOversampler;
    Oversampler mainOversampler2, mainOversampler4, sideOversampler2, sideOversampler4;
    Oversampler* mainOversampler = nullptr;
    Oversampler* sideOversampler = nullptr;
    juce::AudioBuffer<float> upMain, upSide; // the oversampled cell part, one channel per row
    std::atomic<int> latency2{ 0 }, latency4{ 0 };
    int currentFactor = 1;
    int latencySamples = 0;

    juce::AudioBuffer<float> sidechainScratch, dryBuffer, dryHistory;
    int dryWritePosition = 0;
    int subBlockLimit = 0; // the preparation size; 0 before preparation
    bool sidechainActive = false;

    // The settings read once per host block, taken at the next grid point.
    struct PendingSettings
    {
        std::array<corla::dsp::BandSettings, corla::numBands> bands;
        corla::dsp::BandEngine::Globals globals;
        float outputDb = 0.0f, outputGain = 1.0f;
        bool sidechainNeeded = false;
        bool fresh = true; // not yet handed to the engine
    } pending;
    float autoGainDbTaken = 0.0f, autoGainTarget = 1.0f;

    int gridPosition = 0;      // samples since the last grid point
    bool cellBypassed = false; // this cell passes the dry input
    bool soloRunning = false;  // this cell runs the solo filter

    juce::LinearSmoothedValue<float> outputRamp, bypassRamp, autoGainRamp;
    bool wasBypassed = false;

    std::array<std::array<corla::dsp::Biquad, 2>, 2> soloSections; // per channel, two equal sections
    float soloFrequency = 1000.0f, soloQ = 2.0f, soloFade = 0.0f;
    int soloShape = -1;

    double preparedRate = 0.0;
    int maximumBlockSize = 512;
    int processingChannels = 2;

    std::atomic<bool> latencyReportPending{ false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorlaAudioProcessor)
};
