#pragma once

#include "products/tarrow/dsp/DcBlocker.h"
#include "products/tarrow/dsp/Diffuser.h"
#include "products/tarrow/dsp/DuckFollower.h"
#include "products/tarrow/dsp/EchoTaps.h"
#include "products/tarrow/dsp/EngineSettings.h"
#include "products/tarrow/dsp/KeptResult.h"
#include "products/tarrow/dsp/LoopFilter.h"
#include "products/tarrow/dsp/MachineStage.h"
#include "products/tarrow/dsp/PitchShifter.h"
#include "products/tarrow/dsp/WowFlutter.h"
#include "shared/dsp/core/DelayLine.h"

#include <array>
#include <cstdint>

namespace skerrow
{
// One delay engine: a stereo feedback delay whose loop is two echo periods
// long, with the loop stages (machine character, filter, drive, diffusion,
// pitch) inside the feedback path and the depth, pan, width and level on the
// way out. Every parameter reaches the audio through a smoothed target, and
// every discontinuous change is an equal-power crossfade.
class DelayVoice
{
public:
    // Allocates everything: 17 s delay lines per channel, allpasses, shifters.
    void prepare (double sampleRate, int seed);

    // Silences every buffer; the next update jumps to its targets.
    void reset() noexcept;

    // Once per block before process.
    void update (const EngineSettings& settings, const GlobalSettings& global) noexcept;

    // In place is allowed (in and out may be the same arrays).
    void process (const float* inL, const float* inR, float* outL, float* outR, int numSamples, bool pingPong) noexcept;

    // a.process and b.process on the same input, side by side; the outputs are four distinct arrays. With a duck,
    // its follower steps on the input's peaks beside the engines' output meters (as DuckFollower::processRun) and
    // each sample's gain goes into duckGains.
    static void processPair (DelayVoice& a, DelayVoice& b, const float* inL, const float* inR, float* aL, float* aR,
                             float* bL, float* bR, int numSamples, bool pingPong, DuckFollower* duck = nullptr,
                             float* duckGains = nullptr) noexcept;

    // The period the engine is playing now (follows glides and fades), in ms.
    double echoTimeMs() const noexcept;
    bool isShortEcho() const noexcept { return shortEcho; }
    float getOutputPeak() const noexcept { return outputPeak; }

    double getSampleRate() const noexcept { return sampleRate; }

    // True when the loop may use reads and saturations a few float roundings off the exact ones: no Ghost
    // machine runs in it, whose quantiser would turn such a difference into a different sound.
    bool loopIsFast() const noexcept { return fastLoop; }
    // After update: keeps the loop and the output taps exact for this block (an engine fed by this one quantises).
    void keepLoopExact() noexcept
    {
        setFastLoop (false);
        setFastOutputs (false);
    }
    const EchoTaps& channelTaps (int channel) const noexcept { return taps[(size_t)channel]; }

private:
    struct Smoothed
    {
        float target = 0.0f, current = 0.0f;
        void step (float coefficient) noexcept { current += (target - current) * coefficient; }
        // True when a step changes nothing, now and so at every later step.
        bool settled (float coefficient) const noexcept
        {
            return current + (target - current) * coefficient == current;
        }
        void snap() noexcept { current = target; }
    };

    static constexpr int blockLength = EchoTaps::runLength;
    // processPair's output stage with a duck runs in pieces this long (a multiple of four), each piece's air filters
    // beside the peak followers of the piece before.
    static constexpr int outputPiece = 64;

    // Each per-sample row a cache line longer than the block: rows a power of two apart would share the same few
    // cache sets, so the rows a stage reads at one sample would evict each other.
    static constexpr int floatRow = blockLength + 16, doubleRow = blockLength + 8;
    static constexpr int planLength = talvane::dsp::DelayLine::planLength;

    // Per-sample controls of one block, as process steps them (on cache lines of their own, so the stages' whole
    // registers never straddle two).
    struct alignas (64) BlockControls
    {
        float characterFade[floatRow], shortRamp[floatRow], pingPongBlend[floatRow];
        float feedback[floatRow], on[floatRow], driveGain[floatRow], driveMix[floatRow];
        float freeze[floatRow], pitchMix[floatRow];
        float level[floatRow], width[floatRow], panLeft[floatRow], panRight[floatRow];
        float depthGain[floatRow], airCoef[floatRow], airMix[floatRow], presence[floatRow];
    };

    // One channel's block: inputs, tap positions, loop signal and reads.
    struct alignas (64) BlockChannel
    {
        float in[floatRow], loop[floatRow], y[floatRow], scratch[floatRow];
        float out1[floatRow], out2[floatRow], side[floatRow];
        double loopAt[doubleRow], out1At[doubleRow], out2At[doubleRow];
        // Fast simple reads: each output tap's whole-sample distance from the loop tap where the two fractions
        // agree (notShared where not), so it sums with the loop read's weights; sharedAll when one distance holds
        // for the whole block.
        int shared1[floatRow], shared2[floatRow];
        int sharedAll1, sharedAll2;
        // The loop read's weights of a stretch, a plan for each planLength samples from its start.
        talvane::dsp::DelayLine::FastLagrangePlan loopPlans[(blockLength + planLength - 1) / planLength];
    };
    static constexpr int notShared = -0x7fffffff;
    // The loop tap's plans (BlockChannel::loopPlans) of channel c over samples start..end.
    void planLoopReads (int c, int start, int end, int at) noexcept;
    // Each plan's reads at offset into out from start (readPlannedLagrangeFast), those it refuses read fast at
    // d; the line written from at with written samples at start.
    void readPlannedOrFast (int c, int offset, const double* d, float* out, int start, int end, int at,
                            int written) const noexcept;

    // Once per process call: snaps a pending ping-pong blend; true when a control moves.
    bool beginProcess (bool pingPong) noexcept;
    // One sample after another's sound, a stage at a time over up to blockLength samples.
    void processBlock (const float* inL, const float* inR, float* outL, float* outR, int numSamples, bool pingPong,
                       bool moving) noexcept;
    // A block's controls, inputs and tap positions, and the stretches its loop runs in (stretchEnds).
    // With deferGrains, the reverse grains' last steps of a simple run are left to the caller (grainSteps); with
    // wowGiven, the caller has already put the block's wow offsets in wowOffsets, and with rangeGiven their range in
    // offsetRange.
    void beginBlock (const float* inL, const float* inR, int numSamples, bool pingPong, bool moving,
                     bool deferGrains = false, bool wowGiven = false, bool rangeGiven = false) noexcept;
    void stepBlockControls (int numSamples, bool moving) noexcept;
    // The loop stages of both channels over samples start..end: up to the filter, after it to the DC blocker,
    // then the write and the output reads.
    void loopBlock (int start, int end) noexcept;
    void loopIntoFilter (int start, int end) noexcept;
    // loopIntoFilter around the machines: the reads and the loop's sum into them, the character fade and freeze
    // after them.
    void loopIntoMachines (int start, int end) noexcept;
    void loopFromMachines (int start, int end) noexcept;
    void loopFromFilter (int start, int end) noexcept;
    // loopFromFilter around the diffusers: the drive, then the short-echo ramp and pitch. The diffusers' input
    // goes to BlockChannel::scratch beside the loop's signal in y, which the short-echo ramp mixes back; where no
    // ramp is up it goes to y alone (true returned), for the diffusers to run on in place.
    bool loopIntoDiffusion (int start, int end) noexcept;
    // With fromScratch, the diffusers ran on scratch; with withPitch false, the pitch shifters are left to the
    // caller.
    void loopFromDiffusion (int start, int end, bool fromScratch, bool withPitch = true) noexcept;
    void loopToLine (int start, int end) noexcept;
    // beginBlock's sharing of the loop read's weights with the output reads (BlockChannel::shared1), for the block's
    // wow offsets (wowOffsets).
    void findSharedReads (int numSamples) noexcept;
    static void rangeOf (const double* x, int n, double& low, double& high) noexcept;
    // Whether a stretch of n samples placed at rest with wow offsets in [low, high] keeps every loop read behind its
    // own writes and every output read ahead of the later writes, with room to spare for the sums' roundings.
    static bool restingFits (const EchoTaps::RestingPlacement& at, double low, double high, int lineSize,
                             int n) noexcept;
    // An output tap of samples start..end of a fast simple read, the loop read's weights where shared.
    void readOutputTap (int c, const int* shared, int sharedAll, const double* d, float* out, int start, int end,
                        int at, int written) noexcept;
    // Channel c's output tap positions (BlockChannel::out1At, out2At) where beginBlock left them for later.
    void placeOutputTaps (int c) noexcept
    {
        if (!outputTapsLater[(size_t)c])
            return;
        outputTapsLater[(size_t)c] = false;
        auto& ch = blockChannels[(size_t)c];
        taps[(size_t)c].placeRestingOutputs (wowOffsets[c], ch.out1At, ch.out2At, blockSamples);
    }
    // Both output taps of channel c, the weights summed for both at once where one distance each holds throughout.
    void readOutputTaps (int c, int start, int end, int at, int written) noexcept;
    void outputBlock (float* outL, float* outR, int numSamples, bool pingPong) noexcept;
    void outputSides (int numSamples, bool pingPong) noexcept;
    // Smear, depth and the mix of samples from..end into out; each sample's peak into outputPeaks.
    void outputMix (float* outL, float* outR, int from, int end) noexcept;
    // The stages whose chains wait on their own samples, for count engines in one loop.
    // With grainSteps, two engines' blockers also walk the four taps' reverse grains that many steps (the phases
    // and steps from EchoTaps::takeGrains) in the same loop.
    template <int count>
    static void dcBlockEngines (DelayVoice* const* engines, int start, int end, double* grainPhase = nullptr,
                                const double* grainStep = nullptr, int grainSteps = 0) noexcept;
    template <int count> static void airEngines (DelayVoice* const* engines, int numSamples) noexcept;
    // airEngines<2> over samples from..end (from a multiple of four).
    static void airEnginesInLanes (DelayVoice* a, DelayVoice* b, int from, int end) noexcept;
    struct AirLanes;
    struct PeakLanes;
    template <int count> static void followOutputPeaks (DelayVoice* const* engines, int numSamples) noexcept;
    // followOutputPeaks<2> and the duck's processRun on max (|inL|, |inR|) in the lanes of one register, over the
    // peaks from outputPeaks + peaksAt.
    static void followPeaksAndDuck (DelayVoice* a, DelayVoice* b, const float* inL, const float* inR,
                                    DuckFollower& duck, float* gains, int peaksAt, int numSamples) noexcept;
    // airEngines<2> of samples airFrom..end beside followPeaksAndDuck of the piece before (peakSamples long from
    // peaksAt, its peaks still in outputPeaks): the two wait on unrelated chains, so each fills the other's waits.
    static void airBesidePeaksAndDuck (DelayVoice* a, DelayVoice* b, int airFrom, int end, const float* inL,
                                       const float* inR, DuckFollower& duck, float* gains, int peaksAt,
                                       int peakSamples) noexcept;
    void updateTime (const EngineSettings& settings, const GlobalSettings& global) noexcept;
    void setFastLoop (bool fast) noexcept;
    // The output taps and the smear, which only the output hears.
    void setFastOutputs (bool fast) noexcept;

    double sampleRate = 48000.0;

    std::array<talvane::dsp::DelayLine, 2> lines;
    std::array<EchoTaps, 2> taps;
    std::array<MachineStage, 2> machines, fadingMachines;
    std::array<WowFlutter, 2> wow;
    std::array<LoopFilter, 2> filters;
    std::array<Diffuser, 2> loopDiffusers, smear;
    std::array<PitchShifter, 2> shifters;
    std::array<DcBlocker, 2> dcBlockers;

    // Time (per engine, both channels)
    bool pitchActive = false, shortEcho = false, shortPending = false, firstUpdate = true;
    Smoothed shortRamp;      // moves linearly
    double echoPeriod = 0.5; // seconds, after the limits

    int characterCurrent = 0;
    float characterFade = 1.0f, characterFadeStep = 1.0f;

    // Loop controls (20 ms, freeze and pitch 30 ms)
    Smoothed feedback, on, driveGain, driveMix, freeze, pitchMix;
    // Output side
    Smoothed level, width, panLeft, panRight, depthGain, airCoef, airMix, presence;
    float k8000 = 1.0f;
    std::array<float, 2> air1{}, air2{}, airHigh{};

    float pingPongBlend = 0.0f, pingPongStep = 1.0f;
    bool snapPingPong = false, modernDsp = true, monoInput = false;
    bool fastLoop = false;
    // True when the output taps and the smear may run a few float roundings off the exact forms: nothing they feed
    // quantises (the loop reads apart, so a Ghost machine's own echoes may take them).
    bool fastOutputs = false;

    float coef20 = 1.0f, coef30 = 1.0f, linear30 = 1.0f;
    // update's functions of settings, kept while the settings stay.
    struct
    {
        KeptResult glideUp, glideDown, depthGain, airCoef, diffusion, pitchRatio, level, panLeft, panRight, smear;
    } kept;
    BlockControls blockControls;
    // The settled values blockControls holds over its first heldCount samples (0: none known).
    float heldValues[14]{};
    int heldCount = 0;
    std::array<BlockChannel, 2> blockChannels;
    // Each sample's larger output magnitude, from outputMix until the peak follower steps over it.
    alignas (64) float outputPeaks[blockLength]{};
    // The planned taps of channels whose reads are more than one plain tap this block.
    std::array<EchoTaps::Run, 2> tapRuns;
    std::array<bool, 2> plannedTaps{};
    int stretchEnds[blockLength]{}, stretchCount = 0;
    int grainSteps = 0;         // the steps beginBlock left to each channel's reverse grains
    double offsetRange[2][2]{}; // each channel's least and greatest wow offset this block (simple taps only)
    // Each channel's wow offsets this block, and whether its output taps, placed at rest, wait for placeOutputTaps.
    alignas (64) double wowOffsets[2][blockLength]{};
    std::array<bool, 2> outputTapsLater{};
    int blockSamples = 0;
    float outputPeak = 0.0f;
};
} // namespace skerrow
