#pragma once

#include <cstring>
#include <xmmintrin.h>

namespace skerrow::diffuserreads
{
typedef double Doubles4 __attribute__ ((vector_size (32)));
typedef float Floats4 __attribute__ ((vector_size (16)));
typedef int Ints4 __attribute__ ((vector_size (16)));

// Where four of a modulated section's interpolated reads fall (the single-precision sections'): sample w + j + q
// reads at distance nominal + depth[q] (or - depth[q] when not later) behind it, wrapped into a ring of length (whose
// mirror past the end stands for its first sample), from first[q] on by frac[q]. together tells whether the four
// reads' first points follow each other, as a slowly swept read's mostly do. Each lane has the scalar read's
// operations in their order.
struct FourReads
{
    Ints4 first;
    Floats4 frac;
    bool together;
};

inline FourReads modulatedPositionsFour (int length, int nominal, bool later, int w, int j,
                                         const double* depth) noexcept
{
    const Doubles4 lane{ 0.0, 1.0, 2.0, 3.0 }, ring = Doubles4{} + (double)length, zero{};
    const Ints4 last = Ints4{} + (length - 1), steps{ 0, 1, 2, 3 };
    Doubles4 d;
    std::memcpy (&d, depth, sizeof (d));
    const Doubles4 distance = (double)nominal + (later ? d : -d);
    Doubles4 position = ((double)(w + j) + lane) - distance;
    position += position < zero ? ring : zero;
    Ints4 i0 = __builtin_convertvector(position, Ints4);
    i0 = i0 < last ? i0 : last;
    const Floats4 f = __builtin_convertvector(position - __builtin_convertvector(i0, Doubles4), Floats4);
    return { i0, f, _mm_movemask_ps ((__m128)(i0 == i0[0] + steps)) == 0xf };
}

// The four reads modulatedPositionsFour placed, from one ring.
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
