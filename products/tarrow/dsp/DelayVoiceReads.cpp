// The output taps' reads with the loop tap's interpolation weights: where an
// output tap lies a whole number of samples from the loop tap (as fixed
// latencies, swing and nudge on whole samples and a steady time leave them), its
// fraction is the loop tap's, so one set of weights serves all three reads.

#include "products/tarrow/dsp/DelayVoice.h"

#include "shared/dsp/core/SimdClones.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace skerrow
{
namespace voicereads
{
// True when each out[i] lies within a billionth of a sample of loop[i] + distance, both inside (3, hi).
TALVANE_SIMD_CLONES bool allAtDistance (const double* loop, const double* out, double distance, double hi,
                                        int n) noexcept
{
    typedef double Doubles4 __attribute__ ((vector_size (32)));
    typedef long long Mask4 __attribute__ ((vector_size (32)));
    const Doubles4 low = Doubles4{} + 3.0, high = Doubles4{} + hi, tolerance = Doubles4{} + 1.0e-9;
    Mask4 fits = ~Mask4{};
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        Doubles4 l, o;
        std::memcpy (&l, loop + i, sizeof (l));
        std::memcpy (&o, out + i, sizeof (o));
        const Doubles4 gap = o - l - distance;
        fits &= (l > low) & (l < high) & (o > low) & (o < high) & (gap <= tolerance) & (gap >= -tolerance);
    }
    bool all = (fits[0] & fits[1] & fits[2] & fits[3]) != 0;
    for (; i < n; ++i)
    {
        const double gap = out[i] - loop[i] - distance;
        all &= loop[i] > 3.0 && loop[i] < hi && out[i] > 3.0 && out[i] < hi && gap <= 1.0e-9 && gap >= -1.0e-9;
    }
    return all;
}

} // namespace voicereads

// The least and the greatest of x[0..n) into low and high (which start at x[0]), eight at a time in two chains of
// four lanes each, so no comparison waits on the one before.
TALVANE_SIMD_CLONES void DelayVoice::rangeOf (const double* x, int n, double& low, double& high) noexcept
{
    typedef double Doubles4 __attribute__ ((vector_size (32)));
    Doubles4 least0 = Doubles4{} + low, most0 = least0, least1 = least0, most1 = least0;
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        Doubles4 v0, v1;
        std::memcpy (&v0, x + i, sizeof (v0));
        std::memcpy (&v1, x + i + 4, sizeof (v1));
        least0 = v0 < least0 ? v0 : least0;
        most0 = v0 > most0 ? v0 : most0;
        least1 = v1 < least1 ? v1 : least1;
        most1 = v1 > most1 ? v1 : most1;
    }
    const Doubles4 least = least1 < least0 ? least1 : least0, most = most1 > most0 ? most1 : most0;
    for (int q = 0; q < 4; ++q)
    {
        low = least[q] < low ? least[q] : low;
        high = most[q] > high ? most[q] : high;
    }
    for (; i < n; ++i)
    {
        low = x[i] < low ? x[i] : low;
        high = x[i] > high ? x[i] : high;
    }
}

TALVANE_SIMD_CLONES void DelayVoice::findSharedReads (int n) noexcept
{
    // A whole-sample distance within a billionth of a sample: the two reads' fractions agree to far below a float's
    // rounding, and a fraction on either side of a whole sample reads the same point (the interpolation passes
    // through its points), so the shared weights read what the tap's own would, a few roundings off.
    for (size_t c = 0; c < 2; ++c)
    {
        auto& ch = blockChannels[c];
        const double hi = (double)(lines[c].getSize() - 6);
        EchoTaps::RestingPlacement at;
        if (n > 0 && taps[c].lastPlacedAtRest (at))
        {
            // Placed at rest, each output tap lies its fixed distance from the loop tap up to the roundings of two
            // sums (far below 1e-10 for any delay the line holds): the distances from the fixed parts, and no
            // read clamped, from the offsets' range.
            const double low = offsetRange[c][0], high = offsetRange[c][1];
            const double loopEnd = std::min (at.lineEnd, hi), outEnd = std::min (at.outEnd, hi);
            const auto fixed = [&] (double out)
            {
                const double gap = out - at.loop, whole = std::floor (gap + 0.5);
                const bool inside = at.loop + low > 3.0 + 1.0e-6 && at.loop + high < loopEnd - 1.0e-6 &&
                                    out + low > 3.0 + 1.0e-6 && out + high < outEnd - 1.0e-6;
                return inside && std::abs (whole) < 1.0e9 && std::abs (gap - whole) <= 1.0e-10 ? (int)whole : notShared;
            };
            ch.sharedAll1 = fixed (at.out1);
            ch.sharedAll2 = fixed (at.out2);
            if (ch.sharedAll1 != notShared && ch.sharedAll2 != notShared)
                continue;
        }
        placeOutputTaps ((int)c);
        const auto distances = [&ch, hi, n] (const double* d, int* shared)
        {
            if (n <= 0)
                return notShared;
            const auto fits = [&ch, hi, d] (int i, double whole)
            {
                const double loop = ch.loopAt[i], out = d[i];
                const double gap = out - loop - whole;
                return loop > 3.0 && loop < hi && out > 3.0 && out < hi && gap <= 1.0e-9 && gap >= -1.0e-9;
            };
            // Mostly one distance for the whole block: the first sample's, checked four samples at a time.
            const double first = std::floor (d[0] - ch.loopAt[0] + 0.5);
            if (std::abs (first) < 1.0e9 && voicereads::allAtDistance (ch.loopAt, d, first, hi, n))
                return (int)first;
            for (int i = 0; i < n; ++i)
            {
                const double whole = std::floor (d[i] - ch.loopAt[i] + 0.5);
                shared[i] = std::abs (whole) < 1.0e9 && fits (i, whole) ? (int)whole : notShared;
            }
            return notShared;
        };
        ch.sharedAll1 = distances (ch.out1At, ch.shared1);
        ch.sharedAll2 = distances (ch.out2At, ch.shared2);
    }
}

void DelayVoice::planLoopReads (int c, int start, int end, int at) noexcept
{
    auto& ch = blockChannels[(size_t)c];
    for (int k = 0, j = 0; start + k < end; k += planLength, ++j)
        lines[(size_t)c].planLagrangeRunFast (at + k, ch.loopAt + start + k, ch.loopPlans[j],
                                              std::min (planLength, end - start - k));
}

void DelayVoice::readPlannedOrFast (int c, int offset, const double* d, float* out, int start, int end, int at,
                                    int written) const noexcept
{
    const auto& line = lines[(size_t)c];
    const auto& ch = blockChannels[(size_t)c];
    for (int k = 0, j = 0; start + k < end; k += planLength, ++j)
    {
        // Each plan as a run of its own: the samples written by its first read.
        const int before = std::min (written + k, line.getSize());
        if (!line.readPlannedLagrangeFast (ch.loopPlans[j], before, offset, out + start + k))
            line.readLagrangeRunFast (at + k, before, d + start + k, out + start + k,
                                      std::min (planLength, end - start - k));
    }
}

void DelayVoice::readOutputTap (int c, const int* shared, int sharedAll, const double* d, float* out, int start,
                                int end, int at, int written) noexcept
{
    const auto& line = lines[(size_t)c];
    const auto& ch = blockChannels[(size_t)c];
    if (sharedAll != notShared)
    {
        readPlannedOrFast (c, sharedAll, d, out, start, end, at, written);
        return;
    }
    // The distances change inside the block: sample by sample, each read as it would be in any run.
    talvane::dsp::DelayLine::FastLagrangePlan one;
    const bool full = written >= line.getSize();
    for (int i = start; i < end; ++i)
    {
        const int k = i - start;
        const int before = std::min (written + k, line.getSize());
        if (full && shared[i] == notShared)
        {
            // In a full line every read sums fast, alone or in a run: the run of reads that share nothing at once.
            int last = i + 1;
            while (last < end && shared[last] == notShared)
                ++last;
            line.readLagrangeRunFast (at + k, before, d + i, out + i, last - i);
            i = last - 1;
            continue;
        }
        if (shared[i] != notShared)
        {
            line.planLagrangeRunFast (at + k, ch.loopAt + i, one, 1);
            if (line.readPlannedLagrangeFast (one, before, shared[i], out + i))
                continue;
        }
        line.readLagrangeRunFast (at + k, before, d + i, out + i, 1);
    }
}

void DelayVoice::readOutputTaps (int c, int start, int end, int at, int written) noexcept
{
    auto& ch = blockChannels[(size_t)c];
    const auto& line = lines[(size_t)c];
    bool pairs = ch.sharedAll1 != notShared && ch.sharedAll2 != notShared;
    for (int k = 0, j = 0; pairs && start + k < end; k += planLength, ++j)
        pairs =
            line.readPlannedLagrangeFastPair (ch.loopPlans[j], std::min (written + k, line.getSize()), ch.sharedAll1,
                                              ch.out1 + start + k, ch.sharedAll2, ch.out2 + start + k);
    if (pairs)
        return;
    // Where a plan refuses, every read again tap by tap (each reads as it read in a pair).
    placeOutputTaps (c);
    readOutputTap (c, ch.shared1, ch.sharedAll1, ch.out1At, ch.out1, start, end, at, written);
    readOutputTap (c, ch.shared2, ch.sharedAll2, ch.out2At, ch.out2, start, end, at, written);
}

} // namespace skerrow
