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
    then, so clear() costs nothing however large the ring is (a 192 kHz tank holds megabytes).

    The first three samples are mirrored past the end, so the four points of a cubic read always lie side by
    side in memory. Block code reads with the *At forms: the write index and the count since the clear as they
    were at some sample, with one check per block (reaches) deciding whether the unchecked form will do. */
class DelayLine
{
public:
    static constexpr int guard = 3;

    /** Sizes the ring to the smallest power of two at or above minimumSize (and above the guard), zero-filled,
        write index 0. */
    void setSize (int minimumSize);

    void write (float x) noexcept
    {
        store (writeIndex, x);
        writeIndex = (writeIndex + 1) & mask;
        filled += (filled < size) ? 1 : 0;
    }

    /** Writes n samples in order, as n calls of write() would. */
    void write (const float* x, int n) noexcept;

    /** The sample d behind the most recent write (d at least 1). */
    float readInt (int d) const noexcept { return readIntAt (writeIndex, d, filled); }

    /** Catmull-Rom read d samples behind the most recent write (d at least 1). */
    float readCubic (float d) const noexcept { return readCubicAt (writeIndex, d, filled); }

    /** What readInt (d) returns at each of the next n samples when one write follows each read; n at most d + 1,
        so every value is older than the first of those writes. */
    void readIntAhead (int d, float* out, int n) const noexcept { readIntRun (writeIndex, filled, d, out, n); }

    /** readIntAt (at + k, d, written + k) into out[k] for k < n: an integer tap read once per sample. */
    void readIntRun (int at, int written, int d, float* out, int n) const noexcept;

    /** readInt as it read when the write index was `at` and `written` samples had been written since the clear. */
    float readIntAt (int at, int d, int written) const noexcept
    {
        d = d < 1 ? 1 : d;
        if (d >= written)
            return 0.0f;
        return buffer[(size_t)((at - d - 1) & mask)];
    }

    /** readCubic as it read when the write index was `at` and `written` samples had been written since the clear. */
    float readCubicAt (int at, float d, int written) const noexcept
    {
        d = d < 1.0f ? 1.0f : d;
        const auto whole = (int)d;

        // Rare: a point reaches back past the last clear.
        if (whole + 2 >= written)
            return readCubicNearCleared (at, d, written);

        return cubicWindow (&buffer[(size_t)((at - whole - 3) & mask)], d - (float)whole);
    }

    /** readCubicAt for a read known to stay inside the written part (see reaches); d at least 1. */
    float readCubicAtUnchecked (int at, float d) const noexcept
    {
        const auto whole = (int)d;
        return cubicWindow (&buffer[(size_t)((at - whole - 3) & mask)], d - (float)whole);
    }

    /** Adds readCubicAt (at + k, d, written + k) · gain to out[k] for k < n: a tap that stays put while n samples
        are written, read once per sample. */
    void addCubicTap (int at, int written, float d, float gain, float* out, int n) const noexcept;

    /** True when a read this far behind the write index sees written samples, not cleared ones. Holds from
        here on within a block, as writes only add to the count. */
    bool reaches (int distance) const noexcept { return distance < filled; }

    /** Third-order Lagrange read at a fractional delay d, where d = 1 is the newest sample (x[1]) and
        x[k] was written k writes ago; d is clamped to [3, size - 6]. Formed in double precision. */
    float readLagrange (double d) const noexcept { return readLagrangeAt (writeIndex, filled, d); }

    /** readLagrange as it read when the write index was `at` and `written` samples had been written since the
        clear (at most the size). */
    float readLagrangeAt (int at, int written, double d) const noexcept
    {
        const double hi = (double)(size - 6);
        d = d <= hi ? d : hi; // NaN reads the far end rather than an undefined index
        d = d >= 3.0 ? d : (hi < 3.0 ? hi : 3.0);
        const auto n = (int)d;
        const double a = d - (double)n;
        const int c = (at + size - n) & mask;

        const double w0 = -a * (a - 1.0) * (a - 2.0) / 6.0;        // x[n - 1]
        const double w1 = (a + 1.0) * (a - 1.0) * (a - 2.0) * 0.5; // x[n]
        const double w2 = -(a + 1.0) * a * (a - 2.0) * 0.5;        // x[n + 1]
        const double w3 = a * (a + 1.0) * (a - 1.0) / 6.0;         // x[n + 2]

        // x[n + 2] is n + 1 samples behind the newest; points past the last clear read as silence.
        if (n + 1 < written)
            return (float)(buffer[(size_t)((c + 1) & mask)] * w0 + buffer[(size_t)c] * w1 +
                           buffer[(size_t)((c - 1) & mask)] * w2 + buffer[(size_t)((c - 2) & mask)] * w3);

        return readLagrangeNearCleared (c, n, written, w0, w1, w2, w3);
    }

    /** readLagrangeAt (at + k, min (written + k, size), d[k]) into out[k] for k < n: the weights of a run
        first, two at a time where SIMD allows, then the reads. After n writes from `at` on, this is what each
        read of the n samples saw before its write, as long as d[k] + n - k stays below size - 3. */
    void readLagrangeRun (int at, int written, const double* d, float* out, int n) const noexcept;

    /** readLagrangeRun in single precision: the weights from the fraction with multiplies in place of the
        divisions and the sums in floats, so each read lands within a few float roundings of it. For reads whose
        last bits nothing downstream depends on. */
    void readLagrangeRunFast (int at, int written, const double* d, float* out, int n) const noexcept;

    /** readLagrangeRunFast's weights and window starts for up to planLength reads, kept to sum them again at
        whole-sample offsets (several taps whose fractions agree share one set of weights). */
    static constexpr int planLength = 256;
    struct FastLagrangePlan
    {
        int first[planLength];
        float w0[planLength], w1[planLength], w2[planLength], w3[planLength];
        int count = 0, farthest = 0;
    };

    /** Plans readLagrangeRunFast (at, written, d, out, n) for n at most planLength. */
    void planLagrangeRunFast (int at, const double* d, FastLagrangePlan& plan, int n) const noexcept;

    /** The planned reads, each `offset` whole samples farther back, into out: readLagrangeRunFast at d[k] + offset
        where neither position is clamped, when every point lies in the part written (`written` as at the plan's
        first read, at most the size); false, reading nothing, where one does not. */
    bool readPlannedLagrangeFast (const FastLagrangePlan& plan, int written, int offset, float* out) const noexcept;

    /** readPlannedLagrangeFast at two offsets, into out1 and out2, each read as it reads alone (the weights taken once
        for both); false, reading nothing, where either would be refused. */
    bool readPlannedLagrangeFastPair (const FastLagrangePlan& plan, int written, int offset1, float* out1, int offset2,
                                      float* out2) const noexcept;

    /** Silences the line; the write index is kept. */
    void clear() noexcept { filled = 0; }

    int getSize() const noexcept { return size; }
    int getMask() const noexcept { return mask; }
    int getWriteIndex() const noexcept { return writeIndex; }

    /** Samples written since the last clear, at most the size. */
    int getFilled() const noexcept { return filled; }

    /** The ring's samples; index i + k for k < guard past the end mirrors index k. */
    const float* data() const noexcept { return buffer.data(); }

    /** Index of the first of the four samples a cubic read `whole` behind write index `at` interpolates. */
    int windowStart (int at, int whole) const noexcept { return (at - whole - 3) & mask; }

    /** cubicWindow (base + starts[k], t[k]) into out[k] for k < n, four samples at a time where SIMD allows. */
    static void cubicWindows (const float* base, const int* starts, const float* t, float* out, int n) noexcept;

    /** Catmull-Rom through p[0] (oldest) .. p[3] (newest), t from p[2] toward p[3]. */
    static float cubicWindow (const float* p, float t) noexcept { return cubic (p[3], p[2], p[1], p[0], t); }

    static float cubic (float ym1, float y0, float y1, float y2, float t) noexcept
    {
        const float c1 = (y1 - ym1) * 0.5f;
        const float c2 = ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
        const float c3 = (y2 - ym1) * 0.5f + 1.5f * (y0 - y1);
        return ((c3 * t + c2) * t + c1) * t + y0;
    }

private:
    void store (int index, float x) noexcept
    {
        buffer[(size_t)index] = x;
        if (index < guard)
            buffer[(size_t)(size + index)] = x;
    }

    float readCubicNearCleared (int at, float d, int written) const noexcept;
    // Asks for the lines of the next planLength windows after the one starting at `last`.
    void prefetchFollowing (int last) const noexcept;
    float readLagrangeNearCleared (int c, int n, int written, double w0, double w1, double w2,
                                   double w3) const noexcept;

    std::vector<float> buffer;
    int size = 0;
    int mask = 0;
    int writeIndex = 0;
    int filled = 0; // samples written since the last clear, at most size
};

} // namespace talvane::dsp
