#pragma once

#include "products/daskel/AudioFence.h"
#include "products/daskel/DaskelParameters.h"
#include "products/daskel/TraceFeed.h"
#include "products/daskel/analysis/AnalysisEngine.h"
#include "products/daskel/analysis/FitReport.h"
#include "products/daskel/analysis/Profile.h"
#include "products/daskel/analysis/VoiceCapture.h"
#include "products/daskel/chain/LoudnessMeter.h"
#include "products/daskel/chain/VocalChain.h"
#include "products/daskel/match/FitTypes.h"
#include "shared/processor/ProductProcessor.h"
#include "shared/processor/ServedTimer.h"
#include "shared/services/presets/Adapter.h"

#include <array>
#include <atomic>
#include <vector>

namespace daskel
{
// The macro mapping: a macro at 0.5 leaves the value, 0 gives 0 (clamped
// into lo .. hi), 1 twice the value; above 0.5 revision 2 moves linearly
// toward the doubled value within the range (legacy doubles by 2·m).
float macroScale (float value, float macro, float lo, float hi, bool legacy) noexcept;

// The DSP revision a saved root holds: 1 when absent, not finite or below 1,
// else the value capped at 1000000 and truncated.
int readDspRevision (const juce::ValueTree& root);
} // namespace daskel

// The vocal chain's processor: the eight-stage chain on the shared product
// shell, with a latency-compensated dry path, plain and gain-matched bypass,
// the preset glide, the dead-channel fill, a loudness meter and the values
// the editor traces. No A/B slots and no shown-preset cell: the shown name
// lives in the parameter tree's properties.
class DaskelAudioProcessor : public talvane::ProductProcessor,
                             private juce::AudioProcessorValueTreeState::Listener,
                             private juce::AsyncUpdater
{
public:
    using Param = daskel::Param;

    DaskelAudioProcessor();
    ~DaskelAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    void reset() override;

    double getTailLengthSeconds() const override;
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypassParameter; }
    juce::AudioProcessorEditor* createEditor() override;

    // One program without a name: factory chains load through the editor.
    void setCurrentProgram (int) override {}

    // Saves and restores take fitLock: with no window open a host calls them
    // on its own thread while the plug-in's message thread fits.
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // The latency the current settings give at the prepared rate; the
    // current one before the rate is known.
    int computeLatency() const;

    // Recomputes the latency and tells the host when it changed. Message thread.
    void updateLatency();

    // Sets a parameter from a normalised value (clamped, snapped through its
    // range) with host notification, when that changes it.
    static void setParameterNormalised (juce::RangedAudioParameter& parameter, float normalised);

    // The eight stages; the block process owns them while it runs.
    daskel::VocalChain chain;

    // Published for the editor: the block's trace values and points.
    daskel::ui::TraceFeed traceFeed;

    // The tempo the host last gave, beats a minute.
    std::atomic<float> hostTempo{ 120.0f };

    // The load handshake with the audio thread (factory chains, user presets).
    daskel::AudioFence fence;

    // The sound revision of the current settings: 2 for new instances, 1 for
    // sessions saved before it.
    std::atomic<int> dspRevision{ 2 };

    // Latency the audio thread found for the message thread to report, -1 for none.
    std::atomic<int> pendingLatency{ -1 };

    // Loads in progress (restore, factory chain, user preset): while above 0
    // parameter changes schedule no refit and no latency report.
    std::atomic<int> loadDepth{ 0 };

    //==========================================================================
    // Presets. Message thread.

    // Loads factory chain `index` (0 .. 65; anything else does nothing):
    // every parameter but the mode and both bypasses to its default, then the
    // chain's values, its name shown, its target held and fitted.
    void loadFactoryChain (int index);

    // The user preset menu's adapter: code "Dsq1", the mode and gain-matched
    // bypass never stored, the target profile and fit texts as extras, loads
    // fenced against the audio thread.
    talvane::presets::Adapter makeUserPresetAdapter();

    // The tree's "presetName", "Default" when absent; whether "presetSource" is "user".
    juce::String getPresetName() const;
    bool isUserPresetShown() const;

    //==========================================================================
    // Reference analysis and LEARN. Message thread; results arrive there too.

    struct ReferenceStatus
    {
        int32_t requested = 0; // number of the last reference handed to the engine
        int32_t handled = 0;   // number of the last one whose outcome was taken
        int32_t status = 0;    // 0 none yet, 1 measured, 2 unreadable, 3 too short, 4 no voice, 5 superseded
    };

    // Measures a reference file on the analysis thread; `isFullMix` is the
    // dock's hint, used when the file itself does not tell.
    void analyseReferenceFile (const juce::String& path, bool isFullMix);
    ReferenceStatus getReferenceStatus() const;
    // "COULD NOT READ", "TOO SHORT", "NO VOICE FOUND", or empty.
    juce::String getReferenceErrorText() const;

    // Starts a LEARN capture at the current rate; false outside 8 .. 384 kHz.
    bool startVoiceCapture();

    // The settings were replaced: outstanding analyses will be dropped.
    void bumpAnalysisEpoch();

    void handleAnalysisResult (const daskel::analysis::AnalysisEngine::Result& result);
    void handleCaptureResult (const daskel::analysis::Profile& take, const daskel::analysis::Profile& heard);

    //==========================================================================
    // The reference match. Message thread.

    // New target and take (with the heard pair of a LEARN capture): the base
    // is kept or replaced, then refit.
    void onProfilesMeasured (const daskel::analysis::Profile& target, const daskel::analysis::Profile& take, int origin,
                             const daskel::analysis::Profile* heard = nullptr,
                             const daskel::match::ChainSnapshot* heardChain = nullptr);

    // Fits at the current MATCH amount and sets the fitted parameters,
    // sparing a hand edit made since the last refit.
    void refit();
    void storeFitBase (int origin);
    daskel::match::FitResult runFit (const daskel::analysis::Profile& target, const daskel::analysis::Profile& take,
                                     int origin, const daskel::match::FitBase& current);
    bool userMovedFitParameter (int index, float current, float expected) const;
    void applyFitValues (const std::array<float, daskel::match::numFitted>& fitted);
    void publishFitReport (const daskel::match::FitReport& report, bool targetHeld);
    void republishFitReport();

    // The 19 fitted values and the fixed settings as the parameters hold them.
    daskel::match::FitBase captureFitBase() const;
    daskel::match::ChainSnapshot snapshotChain() const;
    daskel::match::ChainSnapshot chainWithFittedValues (const daskel::match::FitBase& fit) const;
    // What the filters of stages 1, 3 and 5 do to each band, rendered offline.
    daskel::match::BandCurve renderChainResponse (const daskel::match::ChainSnapshot& snapshot) const;
    const daskel::match::ChainResponse& updateChainResponse (const daskel::match::FitBase& fit);
    // The silence rendered before the impulse: max (4096, ceil (0.05 × fs)) samples.
    static int chainRenderPreRoll (double fs);

    void restoreFitState (const juce::ValueTree& root);
    juce::ValueTree makeFitBaseTree() const;

    // Analysis bookkeeping: advancing the epoch drops every outstanding analysis.
    std::atomic<int> analysisEpoch{ 0 };
    std::atomic<int> referenceRequest{ 0 };
    int handledRequest = 0, referenceStatus = 0;
    std::atomic<bool> refitPending{ false };
    std::atomic<float> matchAmountSeen{ 100.0f };

    // Hands the refit and latency the flags above ask for to the message
    // thread, waking it only when one is raised.
    bool flagsRaised() const noexcept { return refitPending.load() || pendingLatency.load() >= 0; }
    talvane::ServedTimer flagPoll{ [this]
                                   {
                                       if (flagsRaised())
                                           handleAsyncUpdate();
                                   },
                                   [this] { return flagsRaised(); } };

    // Held by the fit's message-thread work and by saves and restores, which
    // read and replace the profiles and the fit state below.
    juce::CriticalSection fitLock;
    daskel::analysis::Profile targetProfile, takeProfile, heardProfile;
    daskel::match::ChainSnapshot heardChain, captureChain;
    daskel::match::FitReport fitReport;
    daskel::match::FitBase fitBase, lastApplied;
    bool fitBaseValid = false, lastAppliedValid = false;
    float fitAnchor = 0.0f, appliedMatchAmount = 100.0f;
    int fitOrigin = 0;
    daskel::match::ChainResponse chainResponse;
    std::vector<float> chainResponseKey;
    // Counts offline renders of the chain response (tests and benchmarks).
    int chainRenders = 0;

    daskel::analysis::VoiceCapture voiceCapture;
    daskel::analysis::AnalysisEngine analysisEngine;

    // The blend of the last sample's output toward the dry path (1: all processed).
    float getWetAmount() const noexcept { return wetAmountPublished.load (std::memory_order_relaxed); }

private:
    // The shell's state hooks.
    juce::ValueTree writeState (const SavedState& saved) const override;
    std::optional<RestoredState> readState (const juce::ValueTree& root) override;
    void stateApplying() override;
    void stateApplied() override;
    void writeUserProfile (juce::ValueTree& root) const;

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;

    // Audio thread.
    void runChain (juce::AudioBuffer<float>& buffer);
    void readParameters();
    void pushTuneParameters();
    void pushInputParameters();
    void pushStageParameters();
    void watchDeadChannel (const juce::AudioBuffer<float>& buffer, int numSamples);
    void resetOutputSection();
    void processChunk (juce::AudioBuffer<float>& buffer, int offset, int length, bool fillAllowed);
    void feedCapture (const juce::AudioBuffer<float>& buffer, int offset, int length);
    void outputSection (juce::AudioBuffer<float>& buffer, int offset, int length);
    void endOfBlock (int numSamples);
    int latencyFromChain() const noexcept;
    float parameterGain (Param p) const noexcept;

    juce::AudioProcessorParameter* bypassParameter = nullptr;
    juce::RangedAudioParameter* matchAmountParameter = nullptr;

    // What a restore read, applied once the parameters are in place.
    struct PendingRestore
    {
        daskel::analysis::Profile target;
        juce::ValueTree root;
    };
    PendingRestore pendingRestore;

    // Block processing state: written only on the audio thread (and by prepareToPlay).
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> inputGain, outputGain;
    std::atomic<bool> rePrepareRequested{ false };
    juce::AudioBuffer<float> dryBuffer;
    std::array<std::vector<float>, 2> dryDelay;
    int dryWrite = 0, dryLength = 1;
    int dryCurrent = -1, dryPrevious = 0, dryFadeLeft = 0, dryFadeLength = 480;
    int chainLatency = -1;
    float bypassRamp = 0.0f, matchedBypassRamp = 0.0f, wetAmount = 1.0f;
    std::atomic<float> wetAmountPublished{ 1.0f };
    daskel::dsp::LoudnessMeter loudnessMeter;
    double dryEnergy = 0.0, wetEnergy = 0.0;
    int matchCount = 0, matchLength = 1;
    float matchGain = 1.0f;
    int hopLength = 480, hopRemainder = 0;
    float hopCompression = 0.0f, hopDeEss = 0.0f, lastNote = 0.0f, lastCorrected = 0.0f;
    bool lastVoiced = false;
    float smoothedMeanSquare = 0.0f;
    double blockSumOfSquares = 0.0;
    float saturationDrive = 0.25f; // satDrive before its macro, for the trace

    // Dead-channel watch and fill.
    int fillSource = -1, runChannel = -1, runLength = 0;
    bool stereoConfirmed = false;
    float fillAmount = 0.0f, fillTarget = 0.0f, fillStep = 1.0f / 960.0f;
    int fillHold = 24000;

    // Per block.
    bool bypassOn = false, matchedBypassOn = false;
    float rampStep = 1.0f / 480.0f, matchCoefficient = 0.0f;
    int revisionInBlock = 2;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DaskelAudioProcessor)
};
