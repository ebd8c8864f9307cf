#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cavorn::dsp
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
    float readCubic (float d) const noexcept;

    /** Silences the line; the write index is kept. */
    void clear() noexcept { filled = 0; }

    int getSize() const noexcept { return size; }
    int getMask() const noexcept { return mask; }
    int getWriteIndex() const noexcept { return writeIndex; }

private:
    float readCubicNearCleared (int i, float t, int distance) const noexcept;

    std::vector<float> buffer;
    int size = 0;
    int mask = 0;
    int writeIndex = 0;
    int filled = 0; // samples written since the last clear, at most size
};

/** One allpass step around a delayed value: v = x + g·d is written, d − g·v returned. */
inline float allpassStep (DelayLine& line, float x, float delayed, float g) noexcept
{
    const float v = x + g * delayed;
    line.write (v);
    return delayed - g * v;
}

/** A delay line with a coefficient; process() reads at the length before writing (L + 1 samples ago). */
struct AllpassSection
{
    DelayLine line;
    float coefficient = 0.7f;

    float process (float x, int length) noexcept { return allpassStep (line, x, line.readInt (length), coefficient); }
};

/** An allpass that keeps its own fixed length; process() reads L + 1 samples ago. */
struct FixedAllpass
{
    DelayLine line;
    int length = 3;
    float coefficient = 0.0f;

    float process (float x) noexcept { return allpassStep (line, x, line.readInt (length), coefficient); }
};

} // namespace cavorn::dsp
