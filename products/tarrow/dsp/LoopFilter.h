#pragma once

#include "products/tarrow/dsp/KeptResult.h"
#include "products/tarrow/dsp/TptSvf.h"

#include <array>

namespace skerrow
{
// The loop's state-variable filter (topology-preserving, double precision):
// off, low-pass, high-pass or band-pass, with 15 ms glides of cutoff and
// resonance and a 15 ms crossfade between types. Off is bit-transparent.
class LoopFilter
{
public:
    void prepare (double sampleRate);

    // Clears the integrators; the next setParameters jumps to its values.
    void reset() noexcept;

    // Per block: type (0 Off, 1 LP, 2 HP, 3 BP), cutoff in Hz, resonance 0..1.
    void setParameters (int type, float frequency, float resonance) noexcept;

    double process (double y) noexcept;

    // Each of n samples through process, rounded back to float.
    void processBlock (float* y, int n) noexcept;

    // processBlock for two channels' filters at once (distinct arrays).
    static void processPair (LoopFilter& left, LoopFilter& right, float* yL, float* yR, int n) noexcept;

    // processPair for two engines' pairs at once (four distinct arrays).
    static void processTwoPairs (LoopFilter& a0, LoopFilter& a1, LoopFilter& b0, LoopFilter& b1, float* yA0, float* yA1,
                                 float* yB0, float* yB1, int n) noexcept;

    // The mix weights of a type: input, low, high, band.
    using Weights = std::array<double, 4>;
    static Weights typeWeights (int type) noexcept;

private:
    KeptResult keptWarp; // the cutoff's prewarped gain
    struct Locals;
    struct RestingPair;

    // While off, the sections follow the input; once settled, four samples at a time in a multiplied-out step,
    // grouped by the running sample count (a group's first samples are held over a call's end) so that any split
    // of the samples into calls, and any of the paths, gives the same bits.
    bool followsOff() const noexcept { return typeFade >= 1.0 && type == 0; }
    // True when a step leaves cutoff and resonance where they are.
    bool still() const noexcept;
    void releaseHeld() noexcept;
    // Four steps at rest multiplied out for these gains (kept until they change): the state after them from
    // the state before (ic1 from ic1 and ic2, then ic2 likewise), then each input's part in ic1, then in ic2.
    const double* groupFor (const TptSvf::Gains& a) noexcept;
    void followOff (float* y, int n) noexcept;
    template <int lanes> static void followOffLanes (LoopFilter* const* f, const float* const* y, int n) noexcept;
    double sampleRate = 48000.0;
    double gTarget = 0.0, gCurrent = 0.0, kTarget = 2.0, kCurrent = 2.0;
    double smoothing = 1.0;
    TptSvf svf;
    TptSvf::Gains gains;
    int type = 0;
    Weights oldWeights{ 1.0, 0.0, 0.0, 0.0 }, newWeights{ 1.0, 0.0, 0.0, 0.0 };
    double typeFade = 1.0, typeFadeStep = 1.0;
    bool initialised = false;
    int phase = 0; // samples processed, modulo 4
    int held = 0;  // samples of the current group held in heldX (the group is followed as one)
    float heldX[4]{};
    double groupC[12]{}, groupG = -1.0, groupK = -1.0;
};
} // namespace skerrow
