/*
 * Runs the filter sections of successive bands over two channels at once, the first channel in the
 * low half of an SSE2 register and the second in the high half. joinsCascade decides whether a
 * band's two slots can take part, and processCascade relies on its answer without testing again.
 * processCascade flattens the bands into a list of steps, then takes blocks of up to 32 samples
 * through that list in groups of one to four steps. The filter states live in the slots' own
 * banks: a group loads them and stores them back, so they carry over between blocks and calls. The
 * call that reaches the end of the chunk also ends the glides and flushes the states.
 */
#include "products/trennic/dsp/BandFilter.h"

#include "products/trennic/dsp/BandSettings.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>

namespace corla::dsp
{
namespace cascade
{
// Samples are widened to double in blocks of this size, so the work buffer stays a small fixed
// array on the stack.
constexpr int kRun = 32;
// Room for 24 bands with all 8 sections running: 192 steps.
constexpr int kMaxSteps = 24 * kMaxSections;

// One section of the cascade on both channels: left in the low lane, right in the high one.
struct Step
{
    Biquad* left;
    Biquad* right;
    // processCascade sets both glide pointers or neither, and picks the gliding code by the left
    // one alone.
    const BandFilter::Coefficients* glideFromLeft; // null: fixed coefficients
    const BandFilter::Coefficients* glideFromRight;
    bool roundAfter; // the last section of its band: its output is stored as float
};

// With b0 = 1, b1 = a1, b2 = a2 and zero states, the output equals the input and both states stay
// zero, so the section can be skipped without changing a bit. The states must be tested too: a
// section with these coefficients but a leftover state still has a tail to play out.
bool rests (const Biquad& s) noexcept
{
    return s.b0 == 1.0 && s.b1 == s.a1 && s.b2 == s.a2 && s.s1 == 0.0 && s.s2 == 0.0;
}

__m128d pair (double left, double right) noexcept
{
    // _mm_set_pd takes the high lane first, hence the swapped order.
    return _mm_set_pd (right, left);
}

// `F` steps over a run, all gliding or none, sample by sample the arithmetic of BandFilter::process (and of
// its glide), each lane as the scalar code computes it. `first` is the run's first sample's place in the chunk.
template <std::size_t F, bool Glide>
void runSteps (const Step* steps, __m128d* w, int n, int first, int length) noexcept
{
    // In a glide b0 to a2 hold the starting coefficients and d0 to e2 the whole distance to the
    // target. Without one, b0 to a2 are the final coefficients and the distances are neither set
    // nor read.
    __m128d b0[F], b1[F], b2[F], a1[F], a2[F], d0[F], d1[F], d2[F], e1[F], e2[F], s1[F], s2[F];
    bool rounds[F];
    for (std::size_t j = 0; j < F; ++j)
    {
        const auto& l = *steps[j].left;
        const auto& r = *steps[j].right;
        s1[j] = pair (l.s1, r.s1);
        s2[j] = pair (l.s2, r.s2);
        rounds[j] = steps[j].roundAfter;
        if constexpr (Glide)
        {
            const auto& fl = *steps[j].glideFromLeft;
            const auto& fr = *steps[j].glideFromRight;
            b0[j] = pair (fl.b0, fr.b0);
            b1[j] = pair (fl.b1, fr.b1);
            b2[j] = pair (fl.b2, fr.b2);
            a1[j] = pair (fl.a1, fr.a1);
            a2[j] = pair (fl.a2, fr.a2);
            d0[j] = pair (l.b0 - fl.b0, r.b0 - fr.b0);
            d1[j] = pair (l.b1 - fl.b1, r.b1 - fr.b1);
            d2[j] = pair (l.b2 - fl.b2, r.b2 - fr.b2);
            e1[j] = pair (l.a1 - fl.a1, r.a1 - fr.a1);
            e2[j] = pair (l.a2 - fl.a2, r.a2 - fr.a2);
        }
        else
        {
            b0[j] = pair (l.b0, r.b0);
            b1[j] = pair (l.b1, r.b1);
            b2[j] = pair (l.b2, r.b2);
            a1[j] = pair (l.a1, r.a1);
            a2[j] = pair (l.a2, r.a2);
        }
    }

    // The glide's place is worked out from the sample's position in the chunk, not added up, so it
    // does not depend on where runs or blocks begin. With length 64 and first 32, t goes from
    // 33/64 to exactly 1 on the chunk's last sample.
    const double lengthD = (double)length;
    for (int i = 0; i < n; ++i)
    {
        __m128d v = w[i];
        __m128d t = _mm_setzero_pd();
        if constexpr (Glide)
            t = _mm_set1_pd ((double)(first + i + 1) / lengthD);
        // One sample goes through all F steps before the next one starts, since each step's input
        // is the output of the step before it.
        for (std::size_t j = 0; j < F; ++j)
        {
            __m128d c0 = b0[j], c1 = b1[j], c2 = b2[j], c3 = a1[j], c4 = a2[j];
            if constexpr (Glide)
            {
                c0 = _mm_add_pd (c0, _mm_mul_pd (d0[j], t));
                c1 = _mm_add_pd (c1, _mm_mul_pd (d1[j], t));
                c2 = _mm_add_pd (c2, _mm_mul_pd (d2[j], t));
                c3 = _mm_add_pd (c3, _mm_mul_pd (e1[j], t));
                c4 = _mm_add_pd (c4, _mm_mul_pd (e2[j], t));
            }
            const __m128d out = _mm_add_pd (_mm_mul_pd (c0, v), s1[j]);
            // s1 must be updated before s2, because it takes in the s2 left by the previous
            // sample.
            s1[j] = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (c1, v), _mm_mul_pd (c3, out)), s2[j]);
            s2[j] = _mm_sub_pd (_mm_mul_pd (c2, v), _mm_mul_pd (c4, out));
            // Going to float and back gives the next band the same input as if this band had
            // written its output to the float buffer.
            v = rounds[j] ? _mm_cvtps_pd (_mm_cvtpd_ps (out)) : out;
        }
        w[i] = v;
    }

    // The states were kept in local arrays during the loop; the next block or group reads them
    // from the sections, so they go back here.
    for (std::size_t j = 0; j < F; ++j)
    {
        _mm_storel_pd (&steps[j].left->s1, s1[j]);
        _mm_storeh_pd (&steps[j].right->s1, s1[j]);
        _mm_storel_pd (&steps[j].left->s2, s2[j]);
        _mm_storeh_pd (&steps[j].right->s2, s2[j]);
    }
}

// Turns the group size into a template argument, so the step loop has a fixed length.
// processCascade passes 1 to 4, and the default case is the single step.
template <bool Glide> void runGroup (const Step* steps, int f, __m128d* w, int n, int first, int length) noexcept
{
    switch (f)
    {
    case 4:
        runSteps<4, Glide> (steps, w, n, first, length);
        break;
    case 3:
        runSteps<3, Glide> (steps, w, n, first, length);
        break;
    case 2:
        runSteps<2, Glide> (steps, w, n, first, length);
        break;
    default:
        runSteps<1, Glide> (steps, w, n, first, length);
        break;
    }
}
} // namespace cascade

using cascade::pair;
using cascade::rests;

bool BandFilter::joinsCascade (BandFilter& first, BandFilter& second, int position) noexcept
{
    // Both calls are made before the test below, whose early exit could otherwise leave the second
    // slot's crossfade unsettled for this chunk.
    const bool firstFades = first.crossfadesInChunk (position);
    const bool secondFades = second.crossfadesInChunk (position);
    if (first.disabled || second.disabled || firstFades || secondFades || first.interpolating != second.interpolating)
        return false;
    const auto& p = first.banks[(size_t)first.active];
    const auto& q = second.banks[(size_t)second.active];
    if (p.count != q.count)
        return false;
    // processCascade leaves out a resting step by looking at the first channel alone, so a
    // mismatch would drop a section the other channel still needs. Gliding sections are not left
    // out, so they need no such check.
    if (!first.interpolating)
        for (int k = 0; k < p.count; ++k)
            if (rests (p.sections[(size_t)k]) != rests (q.sections[(size_t)k]))
                return false;
    return true;
}

void BandFilter::endCascadeChunk() noexcept
{
    // A glide's target coefficients stayed in the bank throughout; it ends as processInterpolated ends it.
    interpolating = false;
    flushStates (banks[(size_t)active]);
}

void BandFilter::processCascade (BandFilter* const* firsts, BandFilter* const* seconds, int bands, float* x, float* y,
                                 int count, int position, int length) noexcept
{
    // A length of 0 means this run is the whole chunk, so the glide and the end-of-chunk test
    // below use its own count.
    if (length <= 0)
        length = count;
    if (bands < 1 || count < 1)
        return;

    cascade::Step steps[cascade::kMaxSteps];
    int m = 0;
    for (int b = 0; b < bands && b < 24; ++b)
    {
        auto& first = *firsts[b];
        auto& second = *seconds[b];
        auto& p = first.banks[(size_t)first.active];
        auto& q = second.banks[(size_t)second.active];
        const int before = m;
        for (int k = 0; k < p.count; ++k)
        {
            auto& l = p.sections[(size_t)k];
            auto& r = q.sections[(size_t)k];
            if (first.interpolating)
                steps[m++] = { &l, &r, &first.interpolationStart[(size_t)k], &second.interpolationStart[(size_t)k],
                               false };
            else if (!rests (l)) // rests on both channels when it rests on one (joinsCascade)
                steps[m++] = { &l, &r, nullptr, nullptr, false };
        }
        // Marks the last step that was really added, not the band's last section, which may be at
        // rest. A band that added nothing passes its float input through and needs no rounding.
        if (m > before)
            steps[m - 1].roundAfter = true;
    }

    using cascade::kRun;
    __m128d w[kRun];
    // With no steps the samples are already right and stay untouched, but the end of the chunk
    // below must still be handled.
    for (int start = 0; m > 0 && start < count; start += kRun)
    {
        const int n = std::min (kRun, count - start);
        for (int i = 0; i < n; ++i)
            w[i] = pair ((double)x[start + i], (double)y[start + i]);

        // Up to four steps at a time, all gliding or all fixed.
        for (int k = 0; k < m;)
        {
            const bool glides = steps[k].glideFromLeft != nullptr;
            int f = 1;
            // A group stops at four steps, at the end of the list or where gliding changes. Six
            // fixed steps run as 4 and 2; three gliding ones followed by two fixed run as 3 and 2.
            // Groups may span bands.
            while (f < 4 && k + f < m && (steps[k + f].glideFromLeft != nullptr) == glides)
                ++f;
            if (glides)
                cascade::runGroup<true> (steps + k, f, w, n, position + start, length);
            else
                cascade::runGroup<false> (steps + k, f, w, n, position + start, length);
            k += f;
        }

        for (int i = 0; i < n; ++i)
        {
            // The conversion leaves both floats in the two lowest lanes; the shuffle brings the
            // second one down to be read.
            const __m128 f = _mm_cvtpd_ps (w[i]);
            x[start + i] = _mm_cvtss_f32 (f);
            y[start + i] = _mm_cvtss_f32 (_mm_shuffle_ps (f, f, 1));
        }
    }

    // An earlier run of the chunk stops here: at position 32 with 32 samples of 128, 64 is short
    // of the end. Ending the glide now would make the next run jump to the target coefficients.
    if (position + count < length)
        return;
    for (int b = 0; b < bands; ++b)
    {
        firsts[b]->endCascadeChunk();
        seconds[b]->endCascadeChunk();
    }
}
} // namespace corla::dsp
