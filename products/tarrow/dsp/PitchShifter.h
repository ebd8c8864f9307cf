#pragma once

#include "products/tarrow/dsp/Xorshift.h"

#include <cmath>
#include <vector>

namespace skerrow
{
// Two-grain pitch shifter inside the loop. Its mean grain delay is always
// 30 ms + 4 samples, a latency the taps compensate. Quartz jumps to a new
// ratio and splices grains at random points; Slide glides the ratio (80 ms).
// A mode change crossfades the two grain sets over 30 ms.
class PitchShifter
{
public:
    void prepare (double sampleRate, uint32_t seed);
    void reset() noexcept;

    // Per block: Quartz (mode 0) or Slide, and the ratio 2^(semitones / 12).
    void setMode (bool quartz) noexcept;
    void setRatio (double ratio) noexcept;

    // Writes y and returns the shifted signal.
    float process (float y) noexcept;

    // Where mix[i] > 0.001: y[i] moves toward process (y[i]) by mix[i].
    void processRun (float* y, const float* mix, int n) noexcept;

    // a.processRun (yA, mix, n) and b.processRun (yB, mix, n) (the channels of one engine), the two in the
    // lanes of one register while neither crossfades a mode change and their modes agree.
    static void processRunPair (PitchShifter& a, PitchShifter& b, float* yA, float* yB, const float* mix,
                                int n) noexcept;

    // processRunPair (a0, a1, yA0, yA1, mixA, n) and processRunPair (b0, b1, yB0, yB1, mixB, n) (two engines'
    // channels), the four in the lanes of one register (with AVX2) while none crossfades a mode change, their
    // modes agree and both mixes take part in every sample.
    static void processRunTwoPairs (PitchShifter& a0, PitchShifter& a1, PitchShifter& b0, PitchShifter& b1, float* yA0,
                                    float* yA1, float* yB0, float* yB1, const float* mixA, const float* mixB,
                                    int n) noexcept;

    bool isQuartz() const noexcept { return current.quartz; }

private:
    struct GrainSet
    {
        double window = 0.0, base = 0.0;
        double phase1 = 0.25, phase2 = 0.75;
        bool quartz = true;
    };

    void setWindow (GrainSet& set) const noexcept;
    double read (double delay) const noexcept;
    static double readAt (const float* ring, int mask, int at, double delay) noexcept;
    // processRunTwoPairs's four lanes (the shifters, their samples and their mixes).
    static void runInLanes (PitchShifter* const* shifter, float* const* y, const float* const* mix, int n) noexcept;
    // Moves both phases by inc and re-places a phase that left [0, 1); true when one did.
    bool advance (GrainSet& set, double inc) noexcept;

    double sampleRate = 48000.0;
    std::vector<float> buffer;
    int mask = 0;
    int writeIndex = 0;

    GrainSet current, fading;
    double ratio = 1.0, ratioTarget = 1.0, glide = 1.0;
    double modeFade = 1.0, modeFadeStep = 1.0;

    // Rotating phasors for the two windows, recomputed exactly every 4096
    // samples or when the phase increment changes.
    struct WindowPhasors
    {
        double sin1 = 0.0, cos1 = 1.0, sin2 = 0.0, cos2 = 1.0, stepSin = 0.0, stepCos = 1.0;
        double lastIncrement = 1.0e9;
        int recomputeCountdown = 0;

        // After the phases moved by inc (replaced: a phase was re-placed).
        inline void follow (const GrainSet& set, double inc, bool replaced) noexcept;
    };
    WindowPhasors phasors;

    Xorshift random;
};

// In the header: PitchShifterLanes.cpp calls it too, and a unity batch need not hold both sources.
inline bool PitchShifter::advance (GrainSet& set, double inc) noexcept
{
    bool replaced = false;
    auto place = [&] (double& phase, double other)
    {
        phase += inc;
        if (phase >= 0.0 && phase < 1.0)
            return;
        double jitter = 0.0;
        if (set.quartz)
            jitter = ((double)(random.next() & 0xffffffu) / 16777216.0 - 0.5) * 0.16;
        phase = other + 0.5 + jitter;
        phase -= std::floor (phase);
        replaced = true;
    };
    place (set.phase1, set.phase2);
    place (set.phase2, set.phase1);
    return replaced;
}
} // namespace skerrow
