#pragma once

#include <cstring>
#include <xmmintrin.h>

namespace skerrow::diffuserreads
{
typedef double Doubles4 __attribute__ ((vector_size (32)));
typedef float Floats4 __attribute__ ((vector_size (16)));
typedef int Ints4 __attribute__ ((vector_size (16)));

// A modulated section's interpolated reads of a run (Diffuser::sectionsRunFloat's), four at a time: sample w + j
// reads at distance nominal + depth[j] (or - depth[j] when not later) behind it, wrapped into a ring of length
// (whose mirror past the end stands for its first sample). Where the four reads' first points follow each other,
// as a slowly swept read's mostly do, their points come as two loads; each lane has the scalar read's operations
// in their order. Returns how many reads it did (a multiple of four).
inline int modulatedReadsFour (const float* buffer, int length, int nominal, bool later, int w, const double* depth,
                               float* delayed, int run) noexcept
{
    const Doubles4 lane{ 0.0, 1.0, 2.0, 3.0 }, ring = Doubles4{} + (double)length, zero{};
    const Ints4 last = Ints4{} + (length - 1), steps{ 0, 1, 2, 3 };
    int j = 0;
    for (; j + 4 <= run; j += 4)
    {
        Doubles4 d;
        std::memcpy (&d, depth + j, sizeof (d));
        const Doubles4 distance = (double)nominal + (later ? d : -d);
        Doubles4 position = ((double)(w + j) + lane) - distance;
        position += position < zero ? ring : zero;
        Ints4 i0 = __builtin_convertvector(position, Ints4);
        i0 = i0 < last ? i0 : last;
        const Floats4 frac = __builtin_convertvector(position - __builtin_convertvector(i0, Doubles4), Floats4);
        Floats4 older, newer;
        if (_mm_movemask_ps ((__m128)(i0 == i0[0] + steps)) == 0xf)
        {
            std::memcpy (&older, buffer + i0[0], sizeof (older));
            std::memcpy (&newer, buffer + i0[0] + 1, sizeof (newer)); // the last may be the mirror
        }
        else
            for (int q = 0; q < 4; ++q)
            {
                older[q] = buffer[i0[q]];
                newer[q] = buffer[i0[q] + 1];
            }
        const Floats4 read = older + (newer - older) * frac;
        std::memcpy (delayed + j, &read, sizeof (read));
    }
    return j;
}
} // namespace skerrow::diffuserreads
