#pragma once

#include "products/daskel/chain/LinearRamp.h"
#include "products/daskel/chain/StagePrimitives.h"

#include <array>

namespace daskel
{
// Stage 3 of the vocal chain: a five-band equaliser, de-harsh (six narrow
// dynamic cuts between 2.2 and 8.8 kHz that hold resonances near a learned
// reference) and de-ess (a dynamic fourth-order high shelf) with a listen
// mode. Detection reads the stage input; control runs every 32 samples,
// audio per sample. No latency.
class ToneStage
{
public:
    int revision = 2;

    struct Parameters
    {
        std::array<bool, 5> bandOn{};
        std::array<float, 5> bandFrequency{ 120.0f, 350.0f, 1200.0f, 4000.0f, 10000.0f };
        std::array<float, 5> bandGainDb{};
        std::array<float, 5> bandQ{ 0.9f, 0.9f, 0.9f, 0.9f, 0.9f };
        int band1Type = 0; // 0 Shelf, 1 Bell, 2 Cut
        int band5Type = 0;
        bool deHarshOn = true;
        float deHarshAmount = 0.35f;
        float deHarshSpeed = 0.5f;
        bool deEssOn = true;
        float deEssAmount = 0.4f;
        float deEssFrequency = 6500.0f;
        bool deEssListen = false;
    };
    Parameters params;

    // Published after each block: the six de-harsh cuts (dB) and the de-ess gain (linear).
    std::array<float, 6> deHarshCutDb{};
    float deEssGain = 1.0f;

    double sampleRate = 48000.0;
    int channels = 2;

    static constexpr int numBands = 5;
    static constexpr int numHarsh = 6;

    void prepare (double sampleRate, int channels);
    void setRevision (int newRevision) noexcept { revision = dsp::clampRevision (newRevision); }

    // The revision's gain smoothing, and the cut bands and de-ess filters redesigned for it.
    void updateSmoothing() noexcept;

    void process (float* const* channelData, int numSamples) noexcept;

    // The control laws: a de-harsh cut target for a band level over its
    // reference (cut from 6 dB over, at most 10 dB × amount), and the de-ess
    // gain in dB for a sibilance level over its reference (−1.5 dB a dB from
    // 4 dB over, at most 14 dB × amount).
    static float deHarshTargetDb (float levelDb, float referenceDb, float amount) noexcept;
    static float deEssTargetDb (float levelDb, float referenceDb, float amount) noexcept;

    // The design code of a band for its type choice: Shelf, Bell, Cut.
    static int bandCode (int band, int type) noexcept;

    bool learned() const noexcept { return tracker.learned; }
    bool analysingMono() const noexcept { return monoAnalysis; }

private:
    struct Band
    {
        std::array<dsp::Biquad, 2> current, previous;
        int code = -1;
        float frequency = 0.0f, gainDb = 0.0f, q = 0.7f;
        float onRamp = 0.0f, typeFade = 1.0f;
        bool active = false, gliding = false;
    };

    struct Harsh
    {
        std::array<dsp::Biquad, 2> detector, cut;
        float envelope = 0.0f, reference = 0.0f, cutDb = 0.0f, designedCut = 1.0e9f;
    };

    struct Tracker
    {
        float accumulator = 0.0f, power = 0.0f, peak = -200.0f;
        bool learned = false;
        int activeTicks = 0, fastCountdown = 0, refreshCountdown = 0;
        std::array<float, 40> segmentMinima{};
        int segmentIndex = 0, segmentTicks = 0;
        float segmentMinimum = 1000.0f, floor = 1000.0f;
        int quietCounter = 0;
        bool decayed = false;
        float levelAtDecay = -200.0f;
    };

    void blockStart() noexcept;
    void designBand (int band) noexcept;
    void designDeEss() noexcept;
    void setShelfGain (float c) noexcept;
    void updateDeHarshTimes() noexcept;
    void designCut (int j) noexcept;
    void analyse (float* const* channelData, int offset, int count) noexcept;
    void audio (float* const* channelData, int offset, int count) noexcept;
    void tick() noexcept;
    void tickLevels (float level) noexcept;
    void tickReferences (bool active, bool refresh, const float* levels, float deLevel) noexcept;
    void tickGlides() noexcept;
    int targetCode (int band) const noexcept;

    double rate = 48000.0;
    float refSlow = 0, deRefSlow = 0, refFall = 0, refRise = 0, cutSmoothing = 0, powerSmoothing = 0, glide = 0;
    float peakDecaySlow = 0, peakDecayFast = 0, rampStep = 0, deEssAttack = 0, deEssRelease = 0, gainSmoothing = 0;
    int learnTicks = 1, fastTicks = 1, holdTicks = 1, segmentLength = 1;

    std::array<Band, numBands> bands;
    std::array<Harsh, numHarsh> harsh;
    float attackCoefficient = 0.0f, releaseCoefficient = 0.0f, attackMs = -1.0f, releaseMs = -1.0f;
    float dhRamp = 0.0f, listenRamp = 0.0f;

    // De-ess.
    float deEssFrequencyNow = -1.0f;
    double kSquared = 0.0;
    std::array<double, 2> kOverQ{}, inverseM{};
    std::array<std::array<dsp::Biquad, 2>, 2> shelf, listen, deEssDetector; // [channel][section]
    float deEssEnvelope = 0.0f, deEssReference = 0.0f, gainC = 1.0f, gainTarget = 1.0f;
    bool shelfActive = false;

    Tracker tracker;
    bool monoAnalysis = true, identicalThisTick = true;
    int tickCounter = 0;
    bool firstBlock = true;
};
} // namespace daskel
