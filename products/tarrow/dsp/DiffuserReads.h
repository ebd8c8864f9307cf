#pragma once

#include "products/tarrow/dsp/WidenFour.h"

#include <cstring>
#include <xmmintrin.h>

namespace skerrow::diffuserreads
{
typedef double Doubles4 __attribute__ ((vector_size (32)));
typedef float Floats4 __attribute__ ((vector_size (16)));
typedef int Ints4 __attribute__ ((vector_size (16)));

// Where a modulated section's interpolated reads fall (the single-precision sections'), four at a time along a run
// of its ring: sample w + j + q reads at distance nominal + depth[q] (or - depth[q] when not later) behind it, wrapped
// into a ring of length (whose mirror past the end stands for its first sample), from first[q] on by frac[q].
// together tells whether the four reads' first points follow each other, as a slowly swept read's mostly do. Each
// lane has the scalar read's operations in their order.
struct FourReads
{
    Ints4 first;
    Floats4 frac;
    bool together;
};

struct ModulatedPlacer
{
    typedef long long Mask4 __attribute__ ((vector_size (32)));
    const Doubles4 nominal, ring;
    // -depth as the sign bit flipped, which is what negating a double does.
    const Mask4 flip;
    const Ints4 last;
    // The next group's sample positions w + j + q: whole numbers, exact in doubles, so stepping them by four gives
    // the sums from j.
    Doubles4 at;

    ModulatedPlacer (int length, int nominalDistance, bool later, int w) noexcept
        : nominal (Doubles4{} + (double)nominalDistance), ring (Doubles4{} + (double)length),
          flip (Mask4{} + (later ? 0LL : (long long)0x8000000000000000ULL)), last (Ints4{} + (length - 1)),
          at (Doubles4{ 0.0, 1.0, 2.0, 3.0 } + (double)w)
    {
    }

    // The group at depth[0..3], then on to the next.
    __attribute__ ((always_inline)) FourReads next (const double* depth) noexcept
    {
        const Doubles4 zero{};
        const Ints4 steps{ 0, 1, 2, 3 };
        Doubles4 d;
        std::memcpy (&d, depth, sizeof (d));
        const Doubles4 distance = nominal + (Doubles4)((Mask4)d ^ flip);
        Doubles4 position = at - distance;
        at += 4.0;
        position += position < zero ? ring : zero;
        Ints4 i0 = __builtin_convertvector(position, Ints4);
        i0 = i0 < last ? i0 : last;
        const Floats4 f = __builtin_convertvector(position - widenFour (i0), Floats4);
        return { i0, f, _mm_movemask_ps ((__m128)(i0 == i0[0] + steps)) == 0xf };
    }
};

// The four reads ModulatedPlacer::next placed, from one ring.
inline Floats4 modulatedReadsFour (const float* buffer, const FourReads& at) noexcept
{
    Floats4 older, newer;
    if (at.together)
    {
        std::memcpy (&older, buffer + at.first[0], sizeof (older));
        std::memcpy (&newer, buffer + at.first[0] + 1, sizeof (newer)); // the last may be the mirror
    }
    else
        for (int q = 0; q < 4; ++q)
        {
            older[q] = buffer[at.first[q]];
            newer[q] = buffer[at.first[q] + 1];
        }
    return older + (newer - older) * at.frac;
}
} // namespace skerrow::diffuserreads
