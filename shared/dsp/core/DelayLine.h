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

    /** Third-order Lagrange read at a fractional delay d, where d = 1 is the newest sample (x[1]) and
        x[k] was written k writes ago; d is clamped to [3, size - 6]. Formed in double precision. */
    float readLagrange (double d) const noexcept
    {
        const double hi = (double)(size - 6);
        d = d <= hi ? d : hi; // NaN reads the far end rather than an undefined index
        d = d >= 3.0 ? d : (hi < 3.0 ? hi : 3.0);
        const auto n = (int)d;
        const double a = d - (double)n;
        const int c = (writeIndex + size - n) & mask;

        const double w0 = -a * (a - 1.0) * (a - 2.0) / 6.0;        // x[n - 1]
        const double w1 = (a + 1.0) * (a - 1.0) * (a - 2.0) * 0.5; // x[n]
        const double w2 = -(a + 1.0) * a * (a - 2.0) * 0.5;        // x[n + 1]
        const double w3 = a * (a + 1.0) * (a - 1.0) / 6.0;         // x[n + 2]

        // x[n + 2] is n + 1 samples behind the newest; points past the last clear read as silence.
        if (n + 1 < filled)
            return (float)(buffer[(size_t)((c + 1) & mask)] * w0 + buffer[(size_t)c] * w1 +
                           buffer[(size_t)((c - 1) & mask)] * w2 + buffer[(size_t)((c - 2) & mask)] * w3);

        return readLagrangeNearCleared (c, n, w0, w1, w2, w3);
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
    float readLagrangeNearCleared (int c, int n, double w0, double w1, double w2, double w3) const noexcept;

    std::vector<float> buffer;
    int size = 0;
    int mask = 0;
    int writeIndex = 0;
    int filled = 0; // samples written since the last clear, at most size
};

} // namespace talvane::dsp
