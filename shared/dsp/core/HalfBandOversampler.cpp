/*
 * Raises a stereo signal by two per stage and brings it back down, each stage being two parallel
 * chains of first-order allpass sections. prepare designs the coefficients, lays them out as lanes
 * and sizes one buffer per rate. up then climbs through those buffers and hands out the topmost,
 * and down walks the same buffers back to the base rate, so it has to follow up with the same n.
 * Section states and the down stages' delay words carry over from block to block, which makes the
 * signal continuous and block order significant.
 */
#include "shared/dsp/core/HalfBandOversampler.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace talvane::dsp
{
namespace
{
constexpr double kPiD = 3.141592653589793238;
constexpr double kTwoPiD = 6.283185307179586476;

typedef float Lanes __attribute__ ((vector_size (16)));
typedef int LaneMask __attribute__ ((vector_size (16)));

// Lanes: left and right of the direct path, then left and right of the delayed path.
template <int Extra, int Common> struct Sections
{
    // Compile-time bounds let the compiler unroll both loops in run.
    static constexpr int count = Extra + Common;
    // Working copies of the path's rows for the length of one block; the new states are lost
    // unless store writes them back.
    Lanes c[count], s[count];

    explicit Sections (const StereoHalfBandOversampler::Path& p) noexcept
    {
        for (int k = 0; k < count; ++k)
        {
            std::memcpy (&c[k], p.coefficients[k], sizeof (Lanes));
            std::memcpy (&s[k], p.state[k], sizeof (Lanes));
        }
    }

    void store (StereoHalfBandOversampler::Path& p) const noexcept
    {
        for (int k = 0; k < count; ++k)
            std::memcpy (p.state[k], &s[k], sizeof (Lanes));
    }

    // First-order allpasses in the arithmetic of the plain form: y = a·x + s, s = x − a·y.
    Lanes run (Lanes v) noexcept
    {
        // In the surplus sections the direct lanes take y while the delayed lanes pass v on
        // unchanged. Their state words are still updated there, but nothing they hold reaches the
        // output.
        const LaneMask direct = { -1, -1, 0, 0 };
#pragma GCC unroll 8
        for (int k = 0; k < Extra; ++k)
        {
            const Lanes y = c[k] * v + s[k];
            s[k] = v - c[k] * y;
            v = (Lanes)(((LaneMask)y & direct) | ((LaneMask)v & ~direct));
        }
#pragma GCC unroll 8
        for (int k = Extra; k < count; ++k)
        {
            const Lanes y = c[k] * v + s[k];
            s[k] = v - c[k] * y;
            v = y;
        }
        return v;
    }
};

// n interleaved frames up to 2n: frame 2i from the direct path, 2i + 1 from the delayed one.
template <int Extra, int Common> void upStage (StereoHalfBandOversampler::Path& p, const float* in, float* out, int n)
{
    Sections<Extra, Common> sections (p);
    for (int i = 0; i < n; ++i)
    {
        const float l = in[2 * i], r = in[2 * i + 1];
        const Lanes v = sections.run (Lanes{ l, r, l, r });
        // Iteration 1 fills out[4] to out[7], which are frames 2 and 3. memcpy makes no demand on
        // the alignment of out.
        std::memcpy (out + 4 * i, &v, sizeof (Lanes));
    }
    sections.store (p);
}

// 2n interleaved frames down to n: half the sum of the direct path and the delayed path's previous output.
template <int Extra, int Common>
void downStage (StereoHalfBandOversampler::Path& p, float* delay, const float* in, float* out, int n)
{
    Sections<Extra, Common> sections (p);
    // The delayed path's last output of the previous block; starting from zero instead would put a
    // discontinuity at each block boundary.
    float d0 = delay[0], d1 = delay[1];
    for (int i = 0; i < n; ++i)
    {
        Lanes v;
        std::memcpy (&v, in + 4 * i, sizeof (Lanes));
        v = sections.run (v);
        // The old d0 and d1 must be used before they are replaced below: that one-frame lag is the
        // unit delay which the coefficient list only implies.
        out[2 * i] = (d0 + v[0]) * 0.5f;
        out[2 * i + 1] = (d1 + v[1]) * 0.5f;
        d0 = v[2];
        d1 = v[3];
    }
    delay[0] = d0;
    delay[1] = d1;
    sections.store (p);
}

// Turns the section count known at run time into a template argument, so the choice is made once
// per block and not per sample.
template <int Extra> void upFor (StereoHalfBandOversampler::Path& p, const float* in, float* out, int n)
{
    switch (p.common)
    {
    case 1:
        upStage<Extra, 1> (p, in, out, n);
        break;
    case 2:
        upStage<Extra, 2> (p, in, out, n);
        break;
    case 3:
        upStage<Extra, 3> (p, in, out, n);
        break;
    case 4:
        upStage<Extra, 4> (p, in, out, n);
        break;
    default:
        upStage<Extra, 7> (p, in, out, n);
        break;
    }
}

template <int Extra> void downFor (StereoHalfBandOversampler::Path& p, float* delay, const float* in, float* out, int n)
{
    switch (p.common)
    {
    case 1:
        downStage<Extra, 1> (p, delay, in, out, n);
        break;
    case 2:
        downStage<Extra, 2> (p, delay, in, out, n);
        break;
    case 3:
        downStage<Extra, 3> (p, delay, in, out, n);
        break;
    case 4:
        downStage<Extra, 4> (p, delay, in, out, n);
        break;
    default:
        downStage<Extra, 7> (p, delay, in, out, n);
        break;
    }
}

// Lays a coefficient list out as lanes: the direct path's surplus sections alone, then direct and delayed
// sections pairwise (the plain form runs the first ceil(N/2) on the direct path, the rest on the delayed one).
StereoHalfBandOversampler::Path layOut (const std::vector<float>& list)
{
    // Seven coefficients give direct 4 and delayed 3, so extra 1 and common 3: row 0 holds list[0]
    // in all four lanes, and row 1 holds list[1] twice, then list[4] twice.
    const int total = (int)list.size();
    const int delayed = total / 2, direct = total - delayed;
    StereoHalfBandOversampler::Path p;
    p.extra = direct - delayed;
    p.common = delayed;
    assert (p.extra <= 1 && p.common <= 7 && total <= StereoHalfBandOversampler::maxSections);
    for (int k = 0; k < p.extra; ++k)
        std::fill (std::begin (p.coefficients[k]), std::end (p.coefficients[k]), list[(size_t)k]);
    for (int k = 0; k < p.common; ++k)
    {
        auto& c = p.coefficients[p.extra + k];
        c[0] = c[1] = list[(size_t)(p.extra + k)];
        c[2] = c[3] = list[(size_t)(direct + k)];
    }
    return p;
}
} // namespace

std::vector<float> halfBandAllpassCoefficients (float transitionWidth, float stopbandDb)
{
    // The elliptic half-band design of the polyphase allpass method, in double, as JUCE's FilterDesign has it.
    const double wt = kTwoPiD * transitionWidth;
    // Decibels to linear amplitude: −90 dB gives about 3.16e-5.
    const double ds = stopbandDb > -300.0f ? std::pow (10.0f, stopbandDb * 0.05f) : 0.0f;

    const double k = std::pow (std::tan ((kPiD - wt) / 4), 2.0);
    const double kp = std::sqrt (1.0 - k * k);
    const double e = (1 - std::sqrt (kp)) / (1 + std::sqrt (kp)) * 0.5;
    // Truncated series for the elliptic nome q; e is below one half, so the higher powers fade
    // quickly.
    const double q = e + 2 * std::pow (e, 5.0) + 15 * std::pow (e, 9.0) + 150 * std::pow (e, 13.0);

    const double k1 = ds * ds / (1 - ds * ds);
    // The smallest sufficient order, then made odd and at least 3 so that (n − 1) / 2 coefficients
    // come out, never none. A width of 0.05 at −90 dB gives about 14.5, hence n = 15 and seven
    // coefficients.
    int n = (int)std::lround (std::ceil (std::log (k1 * k1 / 16) / std::log (q)));
    if (n % 2 == 0)
        ++n;
    if (n == 1)
        n = 3;

    const int count = (n - 1) / 2;
    std::vector<double> a;
    for (int i = 1; i <= count; ++i)
    {
        double num = 0.0, delta = 1.0;
        // delta starts at 1 only to enter the loop; the powers of q shrink the terms until one
        // falls to 1e-100 or less.
        for (int m = 0; std::abs (delta) > 1e-100; ++m)
        {
            delta = std::pow (-1, m) * std::pow (q, m * (m + 1)) * std::sin ((2 * m + 1) * kPiD * i / (double)n);
            num += delta;
        }
        num *= 2 * std::pow (q, 0.25);

        double den = 0.0;
        delta = 1.0;
        for (int m = 1; std::abs (delta) > 1e-100; ++m)
        {
            delta = std::pow (-1, m) * std::pow (q, m * m) * std::cos (m * kTwoPiD * i / (double)n);
            den += delta;
        }
        // The series is symmetric in m, so its terms from m = 1 count twice and the term for m = 0
        // is the 1.
        den = 1 + 2 * den;

        const double w = num / den;
        const double ap = std::sqrt ((1 - w * w * k) * (1 - w * w / k)) / (1 + w * w);
        // A positive ap puts the coefficient between −1 and 1, where a first-order allpass is
        // stable.
        a.push_back ((1 - ap) / (1 + ap));
    }

    // Alternate coefficients go to alternate paths: a0, a2, a4, a6 and then a1, a3, a5 for seven.
    // layOut relies on this order and on the direct path getting the odd one out.
    std::vector<float> list;
    for (int i = 0; i < count; i += 2)
        list.push_back ((float)a[(size_t)i]);
    for (int i = 1; i < count; i += 2)
        list.push_back ((float)a[(size_t)i]);
    return list;
}

void StereoHalfBandOversampler::prepare (int stageCount, int maximumBlock)
{
    numStages = std::clamp (stageCount, 0, maxStages);
    maxBlock = std::max (1, maximumBlock);
    for (int s = 0; s < numStages; ++s)
    {
        // JUCE's maximum-quality settings: the first stage twice as steep, each later one 10 dB less deep.
        const float widthUp = 0.10f * (s == 0 ? 0.5f : 1.0f);
        const float widthDown = 0.12f * (s == 0 ? 0.5f : 1.0f);
        stages[(size_t)s].upPath = layOut (halfBandAllpassCoefficients (widthUp, -90.0f + 10.0f * (float)s));
        stages[(size_t)s].downPath = layOut (halfBandAllpassCoefficients (widthDown, -75.0f + 10.0f * (float)s));
    }
    // One buffer more than there are stages, each with two channels: a block of 512 and two stages
    // need 1024, 2048 and 4096 floats.
    for (int s = 0; s <= numStages; ++s)
        frames[(size_t)s].assign ((size_t)(2 * (maxBlock << s)), 0.0f);
    // New paths arrive with zero states, but the delay words survive the assignments above and
    // need clearing here.
    reset();
}

void StereoHalfBandOversampler::reset() noexcept
{
    for (auto& stage : stages)
    {
        for (auto* path : { &stage.upPath, &stage.downPath })
            for (auto& row : path->state)
                std::fill (std::begin (row), std::end (row), 0.0f);
        stage.delay[0] = stage.delay[1] = 0.0f;
    }
}

float* StereoHalfBandOversampler::up (const float* left, const float* right, int n) noexcept
{
    // Frames beyond maxBlock are dropped, since the buffers have no room for them.
    n = std::min (n, maxBlock);
    float* base = frames[0].data();
    const float* r = right != nullptr ? right : left;
    for (int i = 0; i < n; ++i)
    {
        base[2 * i] = left[i];
        base[2 * i + 1] = r[i];
    }
    for (int s = 0; s < numStages; ++s)
    {
        auto& path = stages[(size_t)s].upPath;
        const float* in = frames[(size_t)s].data();
        float* out = frames[(size_t)s + 1].data();
        // n << s is the stage's input length in frames; layOut makes extra either 0 or 1, so two
        // instantiations cover it.
        if (path.extra == 0)
            upFor<0> (path, in, out, n << s);
        else
            upFor<1> (path, in, out, n << s);
    }
    // The buffer stays owned by this object, and the next up overwrites it. With no stages it is
    // frames[0] itself.
    return frames[(size_t)numStages].data();
}

void StereoHalfBandOversampler::down (float* left, float* right, int n) noexcept
{
    n = std::min (n, maxBlock);
    // Highest rate first: stage s reads frames[s + 1], including the caller's changes to the top
    // buffer, and overwrites what up left in frames[s].
    for (int s = numStages - 1; s >= 0; --s)
    {
        auto& stage = stages[(size_t)s];
        const float* in = frames[(size_t)s + 1].data();
        float* out = frames[(size_t)s].data();
        if (stage.downPath.extra == 0)
            downFor<0> (stage.downPath, stage.delay, in, out, n << s);
        else
            downFor<1> (stage.downPath, stage.delay, in, out, n << s);
    }
    const float* base = frames[0].data();
    for (int i = 0; i < n; ++i)
        left[i] = base[2 * i];
    // Without a right output its channel is still filtered, then discarded.
    if (right != nullptr)
        for (int i = 0; i < n; ++i)
            right[i] = base[2 * i + 1];
}
} // namespace talvane::dsp
