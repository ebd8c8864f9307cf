#pragma once

#include <cmath>
#include <utility>

// Tiny helpers the engine's sources share (one definition, so files compiled
// together never clash).
namespace vesk
{
// The fractional part, in [0, 1) for any finite x.
inline float frac (float x) noexcept
{
    return x - std::floor (x);
}

// A stable insertion sort for the few entries a block orders: unlike
// std::stable_sort it never asks the heap for a buffer.
template <typename T, typename Less> void stableSortInPlace (T* first, T* last, Less less) noexcept
{
    for (T* i = first + (first != last ? 1 : 0); i < last; ++i)
    {
        T value = std::move (*i);
        T* j = i;
        for (; j > first && less (value, *(j - 1)); --j)
            *j = std::move (*(j - 1));
        *j = std::move (value);
    }
}
} // namespace vesk
