#include "shared/dsp/core/DelayLine.h"

#include <algorithm>
#include <cmath>

namespace talvane::dsp
{

int nextPowerOfTwo (int n)
{
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

int oddLength (double ms, double sampleRate)
{
    auto length = (int)std::lround (ms * 0.001 * sampleRate);
    if ((length & 1) == 0)
        ++length;
    return std::max (length, 3);
}

void DelayLine::setSize (int minimumSize)
{
    size = nextPowerOfTwo (std::max (minimumSize, 1));
    mask = size - 1;
    buffer.assign ((size_t)size, 0.0f);
    writeIndex = 0;
    filled = 0;
}

float DelayLine::readCubicNearCleared (int i, float t, int distance) const noexcept
{
    // Points at or beyond the last clear read as silence.
    auto at = [this] (int index, int behind) { return behind < filled ? buffer[(size_t)(index & mask)] : 0.0f; };

    return cubic (at (i + 1, distance - 1), at (i, distance), at (i - 1, distance + 1), at (i - 2, distance + 2), t);
}

float DelayLine::readLagrangeNearCleared (int c, int n, double w0, double w1, double w2, double w3) const noexcept
{
    auto at = [this] (int index, int behind) { return behind < filled ? (double)buffer[(size_t)(index & mask)] : 0.0; };

    return (float)(at (c + 1, n - 2) * w0 + at (c, n - 1) * w1 + at (c - 1, n) * w2 + at (c - 2, n + 1) * w3);
}

} // namespace talvane::dsp
