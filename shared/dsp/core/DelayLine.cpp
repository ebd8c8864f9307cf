#include "shared/dsp/core/DelayLine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
    // At least one sample more than the guard, so the mirror never wraps onto itself.
    size = nextPowerOfTwo (std::max (minimumSize, guard + 1));
    mask = size - 1;
    buffer.assign ((size_t)(size + guard), 0.0f);
    writeIndex = 0;
    filled = 0;
}

void DelayLine::write (const float* x, int n) noexcept
{
    for (int done = 0; done < n;)
    {
        const int run = std::min (n - done, size - writeIndex);
        std::memcpy (&buffer[(size_t)writeIndex], x + done, sizeof (float) * (size_t)run);
        done += run;
        writeIndex = (writeIndex + run) & mask;
    }

    std::memcpy (&buffer[(size_t)size], &buffer[0], sizeof (float) * (size_t)guard);
    filled = (int)std::min ((int64_t)filled + n, (int64_t)size);
}

void DelayLine::readIntRun (int at, int written, int d, float* out, int n) const noexcept
{
    d = d < 1 ? 1 : d;
    const int start = (at - d - 1) & mask;

    if (d < written)
    {
        const int first = std::min (n, size - start);
        std::memcpy (out, &buffer[(size_t)start], sizeof (float) * (size_t)first);
        std::memcpy (out + first, &buffer[0], sizeof (float) * (size_t)(n - first));
        return;
    }

    for (int k = 0; k < n; ++k)
        out[k] = d < written + k ? buffer[(size_t)((start + k) & mask)] : 0.0f;
}

void DelayLine::addCubicTap (int at, int written, float d, float gain, float* out, int n) const noexcept
{
    d = d < 1.0f ? 1.0f : d;
    const auto whole = (int)d;
    const float t = d - (float)whole;

    if (whole + 2 >= written)
    {
        for (int k = 0; k < n; ++k)
            out[k] += readCubicAt (at + k, d, written + k) * gain;
        return;
    }

    // The windows of successive samples follow each other through the ring; the guard lets one start at its
    // last index, so only the start wraps.
    const int start = (at - whole - 3) & mask;
    const int first = std::min (n, size - start);
    const float* p = &buffer[(size_t)start];
    for (int k = 0; k < first; ++k)
        out[k] += cubicWindow (p + k, t) * gain;

    p = buffer.data();
    for (int k = first; k < n; ++k)
        out[k] += cubicWindow (p + (k - first), t) * gain;
}

float DelayLine::readCubicNearCleared (int at, float d, int written) const noexcept
{
    const auto whole = (int)d;
    const int i = (at - whole - 1) & mask;

    // Points at or beyond the last clear read as silence.
    auto point = [this, written] (int index, int behind)
    { return behind < written ? buffer[(size_t)(index & mask)] : 0.0f; };

    return cubic (point (i + 1, whole - 1), point (i, whole), point (i - 1, whole + 1), point (i - 2, whole + 2),
                  d - (float)whole);
}

} // namespace talvane::dsp
