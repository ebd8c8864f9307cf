/*
 * Sizes a power-of-two ring, so that wrapping is a bit mask, and reads it between samples with a
 * four-point cubic. Reads that reach past the last clear take a slower path that puts 0 in place
 * of stale samples, which lets a clear leave the buffer untouched.
 */
#include "shared/dsp/reverb/DelayLine.h"

#include <algorithm>
#include <cmath>

namespace cavorn::dsp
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
    // For 5.3 ms at 48 kHz, 254.4 rounds to 254 and is then made 255.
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

float DelayLine::readCubic (float d) const noexcept
{
    // Below 1, the newest of the four points would fall on the slot the next write will take. For
    // d = 5.25, t is 0.25 and the points lie 4, 5, 6 and 7 samples back.
    d = d < 1.0f ? 1.0f : d;
    const auto whole = (int)d;
    const float t = d - (float)whole;
    const int i = (writeIndex - whole - 1) & mask;

    if (whole + 2 >= filled)
        return readCubicNearCleared (i, t, whole);

    const float ym1 = buffer[(size_t)((i + 1) & mask)];
    const float y0 = buffer[(size_t)i];
    const float y1 = buffer[(size_t)((i - 1) & mask)];
    const float y2 = buffer[(size_t)((i - 2) & mask)];

    const float c1 = (y1 - ym1) * 0.5f;
    const float c2 = ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
    const float c3 = (y2 - ym1) * 0.5f + 1.5f * (y0 - y1);
    return ((c3 * t + c2) * t + c1) * t + y0;
}

float DelayLine::readCubicNearCleared (int i, float t, int distance) const noexcept
{
    // Points at or beyond the last clear read as silence.
    auto at = [this] (int index, int behind) { return behind < filled ? buffer[(size_t)(index & mask)] : 0.0f; };

    const float ym1 = at (i + 1, distance - 1);
    const float y0 = at (i, distance);
    const float y1 = at (i - 1, distance + 1);
    const float y2 = at (i - 2, distance + 2);

    const float c1 = (y1 - ym1) * 0.5f;
    const float c2 = ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
    const float c3 = (y2 - ym1) * 0.5f + 1.5f * (y0 - y1);
    return ((c3 * t + c2) * t + c1) * t + y0;
}

} // namespace cavorn::dsp
