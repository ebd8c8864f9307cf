#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace talvane::dsp
{

/** Smallest power of two at or above n (at least 1). */
int nextPowerOfTwo (int n);

/** Delay length in samples for a time in milliseconds: rounded half away from zero, made odd, at least 3. */
int oddLength (double ms, double sampleRate);

/** Power-of-two ring of floats with integer and four-point cubic reads.

    Samples older than the last clear read as 0. The ring keeps count of how many samples were written since
    then, so clear() costs nothing however large the ring is (a 192 kHz tank holds megabytes). */
class DelayLine
{
public:
    /** Sizes the ring to the smallest power of two at or above minimumSize, zero-filled, write index 0. */
    void setSize (int minimumSize);

    void write (float x) noexcept
    {
        buffer[(size_t)writeIndex] = x;
        writeIndex = (writeIndex + 1) & mask;
        filled += (filled < size) ? 1 : 0;
    }

    /** The sample d behind the most recent write (d at least 1). */
    float readInt (int d) const noexcept
    {
        d = d < 1 ? 1 : d;
        if (d >= filled)
            return 0.0f;
        return buffer[(size_t)((writeIndex - d - 1) & mask)];
    }

    /** Catmull-Rom read d samples behind the most recent write (d at least 1). */
    float readCubic (float d) const noexcept
    {
        d = d < 1.0f ? 1.0f : d;
        const auto whole = (int)d;
        const float t = d - (float)whole;
        const int i = (writeIndex - whole - 1) & mask;

        // Rare: a point reaches back past the last clear.
        if (whole + 2 >= filled)
            return readCubicNearCleared (i, t, whole);

        return cubic (buffer[(size_t)((i + 1) & mask)], buffer[(size_t)i], buffer[(size_t)((i - 1) & mask)],
                      buffer[(size_t)((i - 2) & mask)], t);
    }

    /** Silences the line; the write index is kept. */
    void clear() noexcept { filled = 0; }

    int getSize() const noexcept { return size; }
    int getMask() const noexcept { return mask; }
    int getWriteIndex() const noexcept { return writeIndex; }

private:
    static float cubic (float ym1, float y0, float y1, float y2, float t) noexcept
    {
        const float c1 = (y1 - ym1) * 0.5f;
        const float c2 = ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
        const float c3 = (y2 - ym1) * 0.5f + 1.5f * (y0 - y1);
        return ((c3 * t + c2) * t + c1) * t + y0;
    }

    float readCubicNearCleared (int i, float t, int distance) const noexcept;

    std::vector<float> buffer;
    int size = 0;
    int mask = 0;
    int writeIndex = 0;
    int filled = 0; // samples written since the last clear, at most size
};

} // namespace talvane::dsp
