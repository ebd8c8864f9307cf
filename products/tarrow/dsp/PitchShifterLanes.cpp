// Two engines' pitch shifters (four channels) in the lanes of one register:
// processRunPair's steps, each lane with its own operations in their order.

#include "products/tarrow/dsp/PitchShifter.h"

#include "shared/dsp/core/SimdClones.h"
#include "shared/dsp/core/SmallMath.h"

#include <cmath>

namespace skerrow
{
namespace
{
using talvane::dsp::kPi;
typedef double Doubles4 __attribute__ ((vector_size (32)));
typedef long long Mask4 __attribute__ ((vector_size (32)));
typedef float Floats4 __attribute__ ((vector_size (16)));
typedef int Ints4 __attribute__ ((vector_size (16)));

inline Doubles4 pick (Mask4 mask, Doubles4 a, Doubles4 b) noexcept
{
    return (Doubles4)((mask & (Mask4)a) | (~mask & (Mask4)b));
}

// True when every mix[i] > 0.001, without an early exit.
inline bool allMixed (const float* mix, int n) noexcept
{
    int all = 1;
    for (int i = 0; i < n; ++i)
        all &= mix[i] > 0.001f ? 1 : 0;
    return all != 0;
}
} // namespace

TALVANE_SIMD_CLONES void PitchShifter::processRunTwoPairs (PitchShifter& a0, PitchShifter& a1, PitchShifter& b0,
                                                           PitchShifter& b1, float* yA0, float* yA1, float* yB0,
                                                           float* yB1, const float* mixA, const float* mixB,
                                                           int n) noexcept
{
    PitchShifter* const shifter[] = { &a0, &a1, &b0, &b1 };
    bool together = n > 0 && allMixed (mixA, n) && allMixed (mixB, n);
    for (const auto* s : shifter)
        together = together && s->modeFade >= 1.0 && s->current.quartz == a0.current.quartz;
    if (!together)
    {
        processRunPair (a0, a1, yA0, yA1, mixA, n);
        processRunPair (b0, b1, yB0, yB1, mixB, n);
        return;
    }

    float* const ring[] = { a0.buffer.data(), a1.buffer.data(), b0.buffer.data(), b1.buffer.data() };
    float* const y[] = { yA0, yA1, yB0, yB1 };
    const float* const mix[] = { mixA, mixA, mixB, mixB };
    int mask[4], at[4], countdown[4];
    Doubles4 window, base, ratioTarget, glide, phase1, phase2, r, sin1, cos1, sin2, cos2, stepSin, stepCos,
        lastIncrement;
    for (int l = 0; l < 4; ++l)
    {
        const auto& s = *shifter[l];
        mask[l] = s.mask;
        at[l] = s.writeIndex;
        countdown[l] = s.phasors.recomputeCountdown;
        window[l] = s.current.window;
        base[l] = s.current.base;
        ratioTarget[l] = s.ratioTarget;
        glide[l] = s.glide;
        phase1[l] = s.current.phase1;
        phase2[l] = s.current.phase2;
        r[l] = s.ratio;
        sin1[l] = s.phasors.sin1;
        cos1[l] = s.phasors.cos1;
        sin2[l] = s.phasors.sin2;
        cos2[l] = s.phasors.cos2;
        stepSin[l] = s.phasors.stepSin;
        stepCos[l] = s.phasors.stepCos;
        lastIncrement[l] = s.phasors.lastIncrement;
    }
    const bool quartz = a0.current.quartz;
    const Doubles4 one = Doubles4{} + 1.0, zero{};
    Doubles4 inc = (one - r) / window;
    for (int i = 0; i < n; ++i)
    {
        float x[4];
        for (int l = 0; l < 4; ++l)
        {
            x[l] = y[l][i];
            ring[l][at[l]] = x[l];
        }
        if (!quartz)
        {
            r += (ratioTarget - r) * glide;
            inc = (one - r) / window;
        }

        // advance, both phases staying inside [0, 1) in every lane, else lane by lane.
        const Doubles4 next1 = phase1 + inc, next2 = phase2 + inc;
        const Mask4 inside = (next1 >= zero) & (next1 < one) & (next2 >= zero) & (next2 < one);
        bool replaced[] = { false, false, false, false };
        if (__builtin_expect ((inside[0] & inside[1] & inside[2] & inside[3]) != 0, 1))
        {
            phase1 = next1;
            phase2 = next2;
        }
        else
            for (int l = 0; l < 4; ++l)
            {
                GrainSet set = shifter[l]->current;
                set.phase1 = phase1[l];
                set.phase2 = phase2[l];
                replaced[l] = shifter[l]->advance (set, inc[l]);
                phase1[l] = set.phase1;
                phase2[l] = set.phase2;
            }

        // WindowPhasors::follow: turned in every lane, then taken afresh in a lane due for it.
        const Doubles4 s1 = sin1 * stepCos + cos1 * stepSin, c1 = cos1 * stepCos - sin1 * stepSin;
        const Doubles4 s2 = sin2 * stepCos + cos2 * stepSin, c2 = cos2 * stepCos - sin2 * stepSin;
        sin1 = s1;
        cos1 = c1;
        sin2 = s2;
        cos2 = c2;
        const Mask4 sameStep = inc == lastIncrement;
        for (int l = 0; l < 4; ++l)
            if (replaced[l] || sameStep[l] == 0 || --countdown[l] <= 0)
            {
                sin1[l] = std::sin (kPi * phase1[l]);
                cos1[l] = std::cos (kPi * phase1[l]);
                sin2[l] = std::sin (kPi * phase2[l]);
                cos2[l] = std::cos (kPi * phase2[l]);
                stepSin[l] = std::sin (kPi * inc[l]);
                stepCos[l] = std::cos (kPi * inc[l]);
                lastIncrement[l] = inc[l];
                countdown[l] = 4096;
            }

        // readAt for both grains of every lane.
        const Doubles4 d1 = phase1 * window + base, d2 = phase2 * window + base;
        const Doubles4 delay1 = pick (one < d1, d1, one), delay2 = pick (one < d2, d2, one);
        const Ints4 w1 = __builtin_convertvector(delay1, Ints4), w2 = __builtin_convertvector(delay2, Ints4);
        const Doubles4 frac1 = delay1 - __builtin_convertvector(w1, Doubles4);
        const Doubles4 frac2 = delay2 - __builtin_convertvector(w2, Doubles4);
        Floats4 newer1, older1, newer2, older2;
        for (int l = 0; l < 4; ++l)
        {
            newer1[l] = ring[l][(at[l] - w1[l]) & mask[l]];
            older1[l] = ring[l][(at[l] - w1[l] - 1) & mask[l]];
            newer2[l] = ring[l][(at[l] - w2[l]) & mask[l]];
            older2[l] = ring[l][(at[l] - w2[l] - 1) & mask[l]];
        }
        const Floats4 step1 = older1 - newer1, step2 = older2 - newer2;
        const Doubles4 read1 =
            __builtin_convertvector(newer1, Doubles4) + __builtin_convertvector(step1, Doubles4) * frac1;
        const Doubles4 read2 =
            __builtin_convertvector(newer2, Doubles4) + __builtin_convertvector(step2, Doubles4) * frac2;
        const Doubles4 p = sin1 * read1 + sin2 * read2;
        const Floats4 shifted = __builtin_convertvector(p, Floats4);
        for (int l = 0; l < 4; ++l)
        {
            at[l] = (at[l] + 1) & mask[l];
            y[l][i] = x[l] + (shifted[l] - x[l]) * mix[l][i];
        }
    }

    for (int l = 0; l < 4; ++l)
    {
        auto& s = *shifter[l];
        s.current.phase1 = phase1[l];
        s.current.phase2 = phase2[l];
        s.writeIndex = at[l];
        s.ratio = r[l];
        s.phasors.sin1 = sin1[l];
        s.phasors.cos1 = cos1[l];
        s.phasors.sin2 = sin2[l];
        s.phasors.cos2 = cos2[l];
        s.phasors.stepSin = stepSin[l];
        s.phasors.stepCos = stepCos[l];
        s.phasors.lastIncrement = lastIncrement[l];
        s.phasors.recomputeCountdown = countdown[l];
    }
}
} // namespace skerrow
