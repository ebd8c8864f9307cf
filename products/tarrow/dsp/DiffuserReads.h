#pragma once

#include <cstring>
#include <xmmintrin.h>

namespace skerrow::diffuserreads
{
typedef double Doubles4 __attribute__ ((vector_size (32)));
typedef float Floats4 __attribute__ ((vector_size (16)));
typedef int Ints4 __attribute__ ((vector_size (16)));

// Where a modulated section's interpolated reads of a run fall (the single-precision sections'), four at a time:
// sample w + j reads at distance nominal + depth[j] (or - depth[j] when not later) behind it, wrapped into a ring of
// length (whose mirror past the end stands for its first sample), from first[j] on by frac[j]. together[j / 4]
// tells whether the four reads' first points follow each other, as a slowly swept read's mostly do. Each lane has
// the scalar read's operations in their order. Returns how many it placed (a multiple of four).
inline int modulatedPositionsFour (int length, int nominal, bool later, int w, const double* depth, int* first,
                                   float* frac, bool* together, int run) noexcept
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
        const Floats4 f = __builtin_convertvector(position - __builtin_convertvector(i0, Doubles4), Floats4);
        std::memcpy (first + j, &i0, sizeof (i0));
        std::memcpy (frac + j, &f, sizeof (f));
        together[j / 4] = _mm_movemask_ps ((__m128)(i0 == i0[0] + steps)) == 0xf;
    }
    return j;
}

// The reads modulatedPositionsFour placed, from one ring, four at a time.
inline void modulatedReadsFour (const float* buffer, const int* first, const float* frac, const bool* together,
                                float* delayed, int placed) noexcept
{
    for (int j = 0; j < placed; j += 4)
    {
        Floats4 older, newer, f;
        if (together[j / 4])
        {
            std::memcpy (&older, buffer + first[j], sizeof (older));
            std::memcpy (&newer, buffer + first[j] + 1, sizeof (newer)); // the last may be the mirror
        }
        else
            for (int q = 0; q < 4; ++q)
            {
                older[q] = buffer[first[j + q]];
                newer[q] = buffer[first[j + q] + 1];
            }
        std::memcpy (&f, frac + j, sizeof (f));
        const Floats4 read = older + (newer - older) * f;
        std::memcpy (delayed + j, &read, sizeof (read));
    }
}
} // namespace skerrow::diffuserreads
