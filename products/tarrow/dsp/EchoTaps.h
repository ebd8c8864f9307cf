#pragma once

#include "shared/dsp/core/DelayLine.h"

#include <algorithm>
#include <array>

namespace skerrow
{
// The time side of one channel of an engine: the loop length D (two echo
// periods) and how a change reaches it (Repitch glides the read position,
// Fade crossfades up to four read taps over 80 ms), the compensation of the
// latency the loop and output stages add, reverse grains, and the three reads
// made every sample: the loop tap that feeds back, and the two output taps at
// D * swing and D that make the audible echoes.
class EchoTaps
{
public:
    static constexpr int maxFadeTaps = 4;

    // What the engine's update hands each channel once per block.
    struct Targets
    {
        double loopLength = 0.0; // D in samples, before clamping to the line
        double swing = 0.5;
        double nudge = 0.0; // samples, may be negative
        double loopLatency = 0.0, outputLatency = 0.0;
        int timeMode = 0; // 0 Repitch, 1 Fade
        bool reverse = false;
        double glideUpCoef = 1.0, glideDownCoef = 1.0;
    };

    void prepare (double sampleRate, int lineSize);

    // The next update snaps every target and current value.
    void reset() noexcept { firstUpdate = true; }

    void update (const Targets& t) noexcept;

    // One sample: advances the glides and fades and reads the taps of `line`
    // with the wow and flutter offset m (samples). Reverse replaces the first
    // output tap; the loop tap always runs forwards.
    void process (const talvane::dsp::DelayLine& line, double m, float& loop, float& out1, float& out2) noexcept;

    // True while one Repitch tap reads forward with no latency crossfade
    // running, which stays so until the next update: then planSimple
    // stands for process.
    bool isSimple() const noexcept
    {
        return timeMode == 0 && latencyFade >= 1.0 && reverseCurrent == 0.0 && reverseTarget == 0.0;
    }

    // Where process would read with wow and flutter offset m (delays, before
    // the line's own limits): the loop tap with a gain of 1 and both outputs.
    struct Positions
    {
        double loop, out1, out2;
    };

    // One sample of process in the simple case: advances the glides and
    // returns the positions instead of reading them from a line of lineSize.
    Positions planSimple (int lineSize, double m) noexcept;

    // planSimple for each of n samples, the offsets from m, the positions into loop, out1 and out2.
    void planSimpleRun (int lineSize, const double* m, double* loop, double* out1, double* out2, int n) noexcept;

    // a.planSimpleRun and b.planSimpleRun (the channels of one engine), their reverse grains side by side.
    // With grainSteps, a run placed with the glides at rest leaves the reverse grains' last steps to walkGrains
    // and counts them there (0 when it took them itself). With outputsLater, a run placed at rest leaves its
    // output taps to placeRestingOutputs.
    static void planSimpleRunPair (EchoTaps& a, EchoTaps& b, int lineSize, const double* mA, const double* mB,
                                   double* loopA, double* out1A, double* out2A, double* loopB, double* out1B,
                                   double* out2B, int n, int* grainSteps = nullptr, bool outputsLater = false) noexcept;
    // The output taps a run placed at rest (lastPlacedAtRest) places for offsets m, the same bits; until the next
    // update or plan.
    void placeRestingOutputs (const double* m, double* out1, double* out2, int n) const noexcept;

    // The grains' steps planSimpleRunPair left, for four taps: taps[k] takes steps[k] steps, the four in one loop
    // where their counts agree.
    static void walkGrains (EchoTaps* const* taps, const int* steps) noexcept;
    // walkGrains taken apart, for a caller that walks the four phases beside a loop of its own (each step
    // phase += step, less 1 at or past 1, as walkGrains takes it): takeGrains gives the phases and steps where the
    // four counts agree (false, nothing given, where not), putGrains stores the walked phases back.
    static bool takeGrains (EchoTaps* const* taps, const int* steps, double* phase, double* step) noexcept;
    static void putGrains (EchoTaps* const* taps, const double* phase) noexcept;

    // One sample's reads as process makes them, in its order: up to maxReads
    // weighted taps per output (the new latency's set, then the old one's),
    // and while reverse is in, the two grain reads and the crossfade gains.
    static constexpr int maxReads = 2 * maxFadeTaps;
    struct SamplePlan
    {
        int reads = 0;
        bool outputs = true, reversing = false;
        double loopAt[maxReads], out1At[maxReads], out2At[maxReads];
        float gain[maxReads];
        double reverseAt[2], reverseGain[2];
        float fadeOut = 1.0f, fadeIn = 0.0f;
    };

    // Advances the glides and fades by one sample and plans its reads from a line of lineSize.
    void plan (int lineSize, double m, SamplePlan& p) noexcept;

    // The plans of up to runLength samples, slot by slot, so whole runs of one slot read at once.
    static constexpr int runLength = 256;
    struct Run
    {
        int slots = 0, reverseRuns = 0;
        int reads[runLength];
        bool outputs[runLength], reversing[runLength];
        double loopAt[maxReads][runLength], out1At[maxReads][runLength], out2At[maxReads][runLength];
        float gain[maxReads][runLength];
        double reverseAt[2][runLength], reverseGain[2][runLength];
        float fadeOut[runLength], fadeIn[runLength];

        // What process reads at samples start..end of the run (the line written from `at` on at `start`):
        // the loop tap before the stretch is written, the outputs after it. Fast reads with
        // DelayLine::readLagrangeRunFast.
        void readLoop (const talvane::dsp::DelayLine& line, int at, int written, int start, int end, float* loop,
                       bool fast = false) const noexcept;
        void readOutputs (const talvane::dsp::DelayLine& line, int at, int written, int start, int end, float* out1,
                          float* out2, bool fast = false) const noexcept;
    };

    // Where a slot a sample leaves unused reads: inside every stretch's limits, its value weighted away.
    static constexpr double idleRead = 2.0 * runLength;

    // plan for each of n samples into run; nearestLoop gets each sample's nearest loop read and farthestOut its
    // farthest output or grain read.
    void planRun (int lineSize, const double* m, Run& run, double* nearestLoop, double* farthestOut, int n) noexcept;

    // a.planRun and b.planRun (the channels of one engine, on lines of one size). While the two stand in the
    // same state, as the same targets keep them, the steps are taken once and only the reads placed twice.
    static void planRunPair (EchoTaps& a, EchoTaps& b, int lineSize, const double* mA, const double* mB, Run& runA,
                             Run& runB, double* nearestLoopA, double* farthestOutA, double* nearestLoopB,
                             double* farthestOutB, int n) noexcept;

    // What the last planSimpleRun (or planSimpleRunPair) placed with its glides at rest: each sample's loop tap at
    // loop + m and output taps at out1 + m and out2 + m, up to the sums' roundings; false when the glides moved.
    struct RestingPlacement
    {
        double loop = 0.0, out1 = 0.0, out2 = 0.0, lineEnd = 0.0, outEnd = 0.0;
    };
    bool lastPlacedAtRest (RestingPlacement& p) const noexcept
    {
        p = resting;
        return placedAtRest;
    }

    // Fade mode: fades the other taps out and a new one in over 80 ms.
    void addFadeTap (double delay, double swing) noexcept;

    double currentLoopLength() const noexcept { return currentDelay; }
    double targetLoopLength() const noexcept { return targetDelay; }
    double maximumDelay() const noexcept { return maxDelay; }
    int activeFadeTaps() const noexcept { return fadeTapCount; }
    bool hasPendingFade() const noexcept { return pendingFadeDelay >= 0.0; }

private:
    struct FadeTap
    {
        double delay = 0.0, swing = 0.5, fadePosition = 0.0, fadeStep = 0.0;
        // The gain's sine and cosine while fading, turned by the step's each sample and taken afresh from
        // std::sin and std::cos every turnsPerSeed samples, at the ends and when the step changes.
        double sine = 0.0, cosine = 1.0, turnSin = 0.0, turnCos = 1.0;
        int turnsLeft = 0;
    };

    static constexpr int turnsPerSeed = 64;
    // Steps a fading tap's position and the sine of its gain.
    static void stepFade (FadeTap& tap) noexcept
    {
        const double next = tap.fadePosition + tap.fadeStep;
        if (next > 0.0 && next < 1.0 && tap.turnsLeft > 0)
        {
            // Inside the fade, no clamp: turn the sine on.
            tap.fadePosition = next;
            const double sine = tap.sine * tap.turnCos + tap.cosine * tap.turnSin;
            tap.cosine = tap.cosine * tap.turnCos - tap.sine * tap.turnSin;
            tap.sine = sine;
            --tap.turnsLeft;
            return;
        }
        tap.fadePosition = std::clamp (next, 0.0, 1.0);
        if (!(tap.fadePosition > 0.0 && tap.fadePosition < 1.0))
        {
            tap.sine = 0.0; // the gain is 0 or 1 here, no sine needed
            tap.turnsLeft = 0;
        }
        else
        {
            const auto at = quarterTurn (tap.fadePosition), turn = quarterTurn (tap.fadeStep);
            tap.sine = at.sine;
            tap.cosine = at.cosine;
            tap.turnSin = turn.sine;
            tap.turnCos = turn.cosine;
            tap.turnsLeft = turnsPerSeed - 1;
        }
    }
    struct SineCosine
    {
        double sine, cosine;
    };
    // The sine and cosine of x quarter turns.
    static SineCosine quarterTurn (double x) noexcept;
    // Steps every tap from sample i up to n, or past the sample where the newest reaches half way with a tap
    // pending, the others' gains into their rows of gain and the newest's reads and gains; returns the end.
    int stepTogether (int i, int n, bool pending, float (*gain)[runLength], bool* newestReads,
                      float* newestGain) noexcept;
    template <int count>
    static int stepTapsTogether (FadeTap* taps, int i, int n, bool pending, float (*gain)[runLength], bool* newestReads,
                                 float* newestGain) noexcept;
    // planRun's fade taps: steps them over n samples, adding a pending tap when due, into the reads, gains,
    // delays and swings (rows of runLength) of run, and the newest tap's delay at each sample.
    void stepFadeTaps (Run& run, double* delays, double* swings, double* newestDelay, int n) noexcept;
    // What planRun keeps of each sample to place its reads: each slot's delay and swing, the nudge, the
    // reverse grains' phases and half the loop.
    struct RunRows
    {
        double delays[maxFadeTaps][runLength], swings[maxFadeTaps][runLength], newestDelay[runLength];
        double nudge[runLength], half[runLength], grain[2][runLength], reversing[runLength];
    };
    // planRun's steps of n samples without the positions: the rows and run planned, from which placeReads
    // places the reads for any offsets.
    void planSteps (Run& run, RunRows& rows, int n) noexcept;
    // True when every member of o holds the bits this one holds.
    bool sameState (const EchoTaps& o) const noexcept;
    // planTaps's positions and the grains' for the samples planned into rows and run.
    void placeReads (int lineSize, const double* m, RunRows& rows, Run& run, double* nearestLoop, double* farthestOut,
                     int n) const noexcept;
    // Drops the taps faded out, all but the newest.
    void dropSilentTaps() noexcept;

    // The two reverse grains: their phase, the sine and cosine of its half turn (turned like a fading tap's),
    // and the crossfade into them.
    struct ReverseGrains
    {
        double phase = 0.0;
        double half = -1.0, increment = 0.0; // the phase step for a loop half as long as this
        double sine = 0.0, cosine = 1.0, turnSin = 0.0, turnCos = 1.0, turnIncrement = -1.0;
        int turnsLeft = 0;
        float mixSeen = -1.0f, fadeOut = 1.0f, fadeIn = 0.0f;

        // The grains' phases and gains at this sample, the sine and cosine seeded when due, and the fades
        // for a reverse mix of `mix`.
        void at (double mix, double* phases, double* gains) noexcept;
        // Moves the phase on by one sample of a loop half as long as `loopHalf`.
        void step (double loopHalf, bool reversing) noexcept;
        // at and step (with reversing, the mix as last seen) for samples i, i + 1, ... of rows and run while neither
        // seeds, recomputes or changes anything but the phase and the turn; returns the first sample it left.
        int turnOn (RunRows& rows, Run& run, int i, int n) noexcept;
    };
    // planRun while a latency crossfade runs: plan sample by sample.
    void planRunEach (int lineSize, const double* m, Run& run, double* nearestLoop, double* farthestOut,
                      int n) noexcept;

    // True when planSimple's glides stand still.
    bool glidesSettled() const noexcept;
    // planSimpleRun with its glides settled, all but the reverse grains' last n - 1 steps; the output taps only
    // with out1 given.
    void placeSettled (int lineSize, const double* m, double* loop, double* out1, double* out2, int n) noexcept;

    double clampedLength (double d) const noexcept;
    // Adds the reads of one latency's taps, weighted by gain, to p.
    void planTaps (double lineEnd, double loopLatency, double outputLatency, double m, float gain,
                   SamplePlan& p) const noexcept;
    void updateLatencies (double loopLatency, double outputLatency) noexcept;

    double sampleRate = 48000.0;
    double maxDelay = 1048570.0, fadeLength = 3840.0; // a 2^20 line at 48 kHz, less its last 6 samples
    double nudgeCoef = 1.0, swingCoef = 1.0;
    int timeMode = 0;
    double targetDelay = 4800.0, currentDelay = 4800.0;
    double swingTarget = 0.5, swingCurrent = 0.5, nudgeTarget = 0.0, nudgeCurrent = 0.0;

    double newLoopLatency = 0.0, newOutputLatency = 0.0, oldLoopLatency = 0.0, oldOutputLatency = 0.0;
    double latencyFade = 1.0, latencyFadeStep = 1.0;
    double pendingLoopLatency = -1.0, pendingOutputLatency = -1.0;

    double glideUpCoef = 1.0, glideDownCoef = 1.0;

    std::array<FadeTap, maxFadeTaps> fadeTaps{ FadeTap{ 0.0, 0.5, 1.0, 0.0 } };
    int fadeTapCount = 1;
    double pendingFadeDelay = -1.0, pendingFadeSwing = 0.5;

    double reverseTarget = 0.0, reverseCurrent = 0.0, reverseStep = 1.0;
    ReverseGrains grains;
    RestingPlacement resting;
    bool placedAtRest = false;
    bool firstUpdate = true;
};
} // namespace skerrow
