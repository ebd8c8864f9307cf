// Two engines' pitch shifters (four channels) in the lanes of one register:
// processRunPair's steps, each lane with its own operations in their order.

#include "products/tarrow/dsp/PitchShifter.h"

#include "shared/dsp/core/SimdClones.h"
#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <xmmintrin.h>

#if TALVANE_HAS_AVX2_CLONES
#include <immintrin.h>
#endif

namespace skerrow
{
namespace
{
using talvane::dsp::kPi;
typedef double Doubles4 __attribute__ ((vector_size (32)));
typedef long long Mask4 __attribute__ ((vector_size (32)));
typedef float Floats4 __attribute__ ((vector_size (16)));
typedef float Floats8 __attribute__ ((vector_size (32)));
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

constexpr int chunk = 64;

// x[0..n) into the ring from `at` on, and the ring's first sample again past its end.
inline void writeRing (float* ring, int mask, int at, const float* x, int n) noexcept
{
    const int first = std::min (n, mask + 1 - at);
    std::memcpy (ring + at, x, sizeof (float) * (size_t)first);
    std::memcpy (ring, x + first, sizeof (float) * (size_t)(n - first));
    ring[mask + 1] = ring[0];
}

// y[l][from + i] moved toward the shifted lane l of shifted[i] by mix[l][from + i], four samples at a time.
inline void mixShifted (const Floats4* shifted, float* const* y, const float* const* mix, int from, int n) noexcept
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        __m128 s0 = (__m128)shifted[i], s1 = (__m128)shifted[i + 1], s2 = (__m128)shifted[i + 2],
               s3 = (__m128)shifted[i + 3];
        _MM_TRANSPOSE4_PS (s0, s1, s2, s3); // s0 holds lane 0 of the four samples
        const __m128 lanes[] = { s0, s1, s2, s3 };
        for (int l = 0; l < 4; ++l)
        {
            Floats4 x, g;
            std::memcpy (&x, y[l] + from + i, sizeof (x));
            std::memcpy (&g, mix[l] + from + i, sizeof (g));
            const Floats4 moved = x + ((Floats4)lanes[l] - x) * g;
            std::memcpy (y[l] + from + i, &moved, sizeof (moved));
        }
    }
    for (; i < n; ++i)
        for (int l = 0; l < 4; ++l)
        {
            const float x = y[l][from + i];
            y[l][from + i] = x + (shifted[i][l] - x) * mix[l][from + i];
        }
}

// The conversions in whole registers: GCC's generic ones split four doubles into halves.
#if TALVANE_HAS_AVX2_CLONES
#define TALVANE_LANES_TARGET __attribute__ ((target ("avx2")))
const bool lanesAvailable = __builtin_cpu_supports ("avx2") != 0;
TALVANE_LANES_TARGET inline Doubles4 widen (Floats4 x) noexcept
{
    return (Doubles4)_mm256_cvtps_pd ((__m128)x);
}
TALVANE_LANES_TARGET inline Doubles4 widen (Ints4 x) noexcept
{
    return (Doubles4)_mm256_cvtepi32_pd ((__m128i)x);
}
TALVANE_LANES_TARGET inline Ints4 truncate (Doubles4 x) noexcept
{
    return (Ints4)_mm256_cvttpd_epi32 ((__m256d)x);
}
TALVANE_LANES_TARGET inline Floats4 narrow (Doubles4 x) noexcept
{
    return (Floats4)_mm256_cvtpd_ps ((__m256d)x);
}
TALVANE_LANES_TARGET inline bool allSet (Mask4 x) noexcept
{
    return _mm256_movemask_pd ((__m256d)x) == 0xf;
}
// Each lane's two points side by side from its ring's sample index on: the lanes' rings as byte offsets from the
// first ring, one gather.
TALVANE_LANES_TARGET inline Doubles4 pairsAt (const float* first, __m256i rings, Ints4 index) noexcept
{
    const __m256i bytes = _mm256_add_epi64 (rings, _mm256_slli_epi64 (_mm256_cvtepi32_epi64 ((__m128i)index), 2));
    return (Doubles4)_mm256_i64gather_pd ((const double*)first, bytes, 1);
}
#else
#define TALVANE_LANES_TARGET
const bool lanesAvailable = true;
inline Doubles4 widen (Floats4 x) noexcept
{
    return __builtin_convertvector(x, Doubles4);
}
inline Doubles4 widen (Ints4 x) noexcept
{
    return __builtin_convertvector(x, Doubles4);
}
inline Ints4 truncate (Doubles4 x) noexcept
{
    return __builtin_convertvector(x, Ints4);
}
inline Floats4 narrow (Doubles4 x) noexcept
{
    return __builtin_convertvector(x, Floats4);
}
inline bool allSet (Mask4 x) noexcept
{
    return (x[0] & x[1] & x[2] & x[3]) != 0;
}
#endif
} // namespace

void PitchShifter::processRunTwoPairs (PitchShifter& a0, PitchShifter& a1, PitchShifter& b0, PitchShifter& b1,
                                       float* yA0, float* yA1, float* yB0, float* yB1, const float* mixA,
                                       const float* mixB, int n) noexcept
{
    PitchShifter* const shifter[] = { &a0, &a1, &b0, &b1 };
    bool together = lanesAvailable && n > 0 && allMixed (mixA, n) && allMixed (mixB, n);
    for (const auto* s : shifter)
        together = together && s->modeFade >= 1.0 && s->current.quartz == a0.current.quartz;
    if (!together)
    {
        processRunPair (a0, a1, yA0, yA1, mixA, n);
        processRunPair (b0, b1, yB0, yB1, mixB, n);
        return;
    }
    float* const y[] = { yA0, yA1, yB0, yB1 };
    const float* const mix[] = { mixA, mixA, mixB, mixB };
    runInLanes (shifter, y, mix, n);
}

TALVANE_LANES_TARGET void PitchShifter::runInLanes (PitchShifter* const* shifter, float* const* y,
                                                    const float* const* mix, int n) noexcept
{
    float* const ring[] = { shifter[0]->buffer.data(), shifter[1]->buffer.data(), shifter[2]->buffer.data(),
                            shifter[3]->buffer.data() };
    Ints4 mask, at;
    Doubles4 countdown, window, base, ratioTarget, glide, phase1, phase2, r, sin1, cos1, sin2, cos2, stepSin, stepCos,
        lastIncrement;
    for (int l = 0; l < 4; ++l)
    {
        const auto& s = *shifter[l];
        mask[l] = s.mask;
        at[l] = s.writeIndex;
        countdown[l] = (double)s.phasors.recomputeCountdown; // whole numbers, exact in a double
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
    const bool quartz = shifter[0]->current.quartz;
#if TALVANE_HAS_AVX2_CLONES
    const auto from0 = [&ring] (int l) { return (long long)((intptr_t)ring[l] - (intptr_t)ring[0]); };
    const __m256i ringBytes = _mm256_setr_epi64x (0, from0 (1), from0 (2), from0 (3));
#endif
    const Doubles4 one = Doubles4{} + 1.0, zero{};
    Doubles4 inc = (one - r) / window;
    // A glide whose step leaves the ratio where it is in every lane leaves it so at every later step, and inc with it.
    const bool steady = quartz || allSet ((Mask4)(r + (ratioTarget - r) * glide == r));
    for (int from = 0; from < n; from += chunk)
    {
        const int m = std::min (chunk, n - from);
        // A run's samples are written first: no read reaches a sample written later in the run (every read lies
        // less than the ring's size less a run behind), and each read's two points come as one pair.
        for (int l = 0; l < 4; ++l)
            writeRing (ring[l], mask[l], at[l], y[l] + from, m);
        Floats4 shifted[chunk];
        Doubles4 delays1[chunk], delays2[chunk], gains1[chunk], gains2[chunk];
        for (int i = 0; i < m; ++i)
        {
            if (!steady)
            {
                r += (ratioTarget - r) * glide;
                inc = (one - r) / window;
            }

            // advance, both phases staying inside [0, 1) in every lane, else lane by lane.
            const Doubles4 next1 = phase1 + inc, next2 = phase2 + inc;
            const Mask4 inside = (next1 >= zero) & (next1 < one) & (next2 >= zero) & (next2 < one);
            Mask4 replaced{};
            if (__builtin_expect (allSet (inside), 1))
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
                    replaced[l] = shifter[l]->advance (set, inc[l]) ? -1 : 0;
                    phase1[l] = set.phase1;
                    phase2[l] = set.phase2;
                }

            // WindowPhasors::follow: turned in every lane, then taken afresh in a lane due for it (re-placed, a new
            // step, or its countdown run out, which only counts down in a lane neither of the others holds for).
            const Doubles4 s1 = sin1 * stepCos + cos1 * stepSin, c1 = cos1 * stepCos - sin1 * stepSin;
            const Doubles4 s2 = sin2 * stepCos + cos2 * stepSin, c2 = cos2 * stepCos - sin2 * stepSin;
            sin1 = s1;
            cos1 = c1;
            sin2 = s2;
            cos2 = c2;
            const Mask4 counted = ~replaced & (inc == lastIncrement);
            countdown -= (Doubles4)((Mask4)one & counted); // one off where counted, nothing elsewhere
            // The lanes neither due nor run out.
            const Mask4 held = counted & (countdown > zero);
            if (!allSet (held))
                for (int l = 0; l < 4; ++l)
                    if (held[l] == 0)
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

            // The reads' positions and window gains, for the reads below.
            delays1[i] = phase1 * window + base;
            delays2[i] = phase2 * window + base;
            gains1[i] = sin1;
            gains2[i] = sin2;
        }
        // readAt for both grains of every lane (the older point and the newer beside it), after the chains: the
        // reads wait on nothing but their positions.
        Ints4 now = at; // at + i: the indices below are masked
        for (int i = 0; i < m; ++i, now += 1)
        {
            const Doubles4 d1 = delays1[i], d2 = delays2[i];
            const Doubles4 delay1 = pick (one < d1, d1, one), delay2 = pick (one < d2, d2, one);
            const Ints4 w1 = truncate (delay1), w2 = truncate (delay2);
            const Doubles4 frac1 = delay1 - widen (w1), frac2 = delay2 - widen (w2);
            const Ints4 oldest1 = (now - w1 - 1) & mask, oldest2 = (now - w2 - 1) & mask;
            // Each lane's older and newer point side by side.
#if TALVANE_HAS_AVX2_CLONES
            const Doubles4 pairs1 = pairsAt (ring[0], ringBytes, oldest1),
                           pairs2 = pairsAt (ring[0], ringBytes, oldest2);
#else
            Doubles4 pairs1, pairs2;
            for (int l = 0; l < 4; ++l)
            {
                std::memcpy (&pairs1[l], ring[l] + oldest1[l], sizeof (double));
                std::memcpy (&pairs2[l], ring[l] + oldest2[l], sizeof (double));
            }
#endif
            const Floats8 points1 = (Floats8)pairs1, points2 = (Floats8)pairs2;
            const Floats4 older1 = __builtin_shufflevector (points1, points1, 0, 2, 4, 6);
            const Floats4 newer1 = __builtin_shufflevector (points1, points1, 1, 3, 5, 7);
            const Floats4 older2 = __builtin_shufflevector (points2, points2, 0, 2, 4, 6);
            const Floats4 newer2 = __builtin_shufflevector (points2, points2, 1, 3, 5, 7);
            const Floats4 step1 = older1 - newer1, step2 = older2 - newer2;
            const Doubles4 read1 = widen (newer1) + widen (step1) * frac1;
            const Doubles4 read2 = widen (newer2) + widen (step2) * frac2;
            shifted[i] = narrow (gains1[i] * read1 + gains2[i] * read2);
        }
        at = (at + m) & mask;
        mixShifted (shifted, y, mix, from, m);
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
        s.phasors.recomputeCountdown = (int)countdown[l];
    }
}
} // namespace skerrow
