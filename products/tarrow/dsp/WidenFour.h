#pragma once

namespace skerrow
{
typedef double WideFour __attribute__ ((vector_size (32)));

// __builtin_convertvector of four floats or ints to four doubles, written lane by lane: GCC 12 splits the vector
// form into two half conversions and an insert even where AVX converts all four in one instruction, which it
// does for this form. The values are the same (every float and int is exact as a double).
template <typename V> __attribute__ ((always_inline)) inline WideFour widenFour (V x) noexcept
{
    return WideFour{ (double)x[0], (double)x[1], (double)x[2], (double)x[3] };
}
} // namespace skerrow
