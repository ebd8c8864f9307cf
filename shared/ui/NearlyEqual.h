#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace vantor4::ui
{
// a and b are nearly equal when their distance is within the absolute
// tolerance or within the relative tolerance of the larger magnitude.
template <typename T> bool nearlyEqual (T a, T b, T absoluteTolerance, T relativeTolerance) noexcept
{
    if (!(std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const T diff = std::abs (a - b);
    return diff <= absoluteTolerance || diff <= relativeTolerance * std::max (std::abs (a), std::abs (b));
}

// Default tolerances for float parameter values: FLT_MIN absolute, FLT_EPSILON relative.
inline bool nearlyEqual (float a, float b) noexcept
{
    return nearlyEqual (a, b, FLT_MIN, FLT_EPSILON);
}
} // namespace vantor4::ui
