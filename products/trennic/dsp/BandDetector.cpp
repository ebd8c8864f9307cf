/*
 * Measures how loud a band's frequency region is and turns that level into a gain change. Samples
 * pass through a filter section, are rectified and feed an attack/release envelope, which levelDb
 * reads and dynamicTargetDb maps to a target gain. Call prepare first, then setTimes and setRegion
 * before running samples. The paired SIMD path works on the same stored state as run, so a
 * detector can switch between the two from call to call.
 */
#include "products/trennic/dsp/BandDetector.h"

#include "products/trennic/dsp/BandSettings.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace corla::dsp
{
namespace
{
// The shelf detectors' fixed width.
constexpr double kShelfDetectorQ = 0.707;

// The share of the remaining distance the envelope covers per sample: 10 ms at 44100 Hz is 441
// samples, which gives about 0.00227. The floor of 0.01 ms keeps a zero time from dividing by
// zero.
double followerCoefficient (float ms, double rate) noexcept
{
    return 1.0 - std::exp (-1.0 / (std::max ((double)ms, 0.01) * 0.001 * rate));
}
} // namespace

void BandDetector::prepare (double engineRate) noexcept
{
    rate = engineRate;
    section = {};
    envelope = 0.0;
    // Forces the next setRegion to design the section just cleared, even when it asks for the same
    // region as before.
    designed = false;
    // Always the defaults at a new rate, whatever pair was stored before.
    attackMs = 10.0f;
    releaseMs = 120.0f;
    // Computed here because setTimes returns early for equal times and would then keep the
    // coefficients of the old rate.
    attackCoefficient = followerCoefficient (attackMs, rate);
    releaseCoefficient = followerCoefficient (releaseMs, rate);
}

void BandDetector::reset() noexcept
{
    section.clearState();
    envelope = 0.0;
}

void BandDetector::setTimes (float attack, float release) noexcept
{
    // An exact comparison is enough, since it only saves two exponentials when nothing moved.
    if (attack == attackMs && release == releaseMs)
        return;
    attackMs = attack;
    releaseMs = release;
    attackCoefficient = followerCoefficient (attack, rate);
    releaseCoefficient = followerCoefficient (release, rate);
}

void BandDetector::setRegion (int shape, float frequency, float q) noexcept
{
    if (designed && shape == designedShape && (double)frequency == designedFrequency && q == designedQ)
        return;

    // The request is remembered as given, before the clamping below, so repeating an out-of-range
    // frequency still counts as unchanged.
    designed = true;
    designedShape = shape;
    designedFrequency = frequency;
    designedQ = q;

    // Keeps the design below half the sample rate: 30000 Hz at 44100 Hz becomes 20947.5 Hz.
    const double f = std::max (std::min ((double)frequency, 0.475 * rate), 10.0);
    if (shape == lowShelf)
        talvane::dsp::designLowPass (section, rate, f, kShelfDetectorQ);
    else if (shape == highShelf)
        talvane::dsp::designHighPass (section, rate, f, kShelfDetectorQ);
    else
        talvane::dsp::designBandPass (section, rate, f, std::clamp ((double)q, 0.5, 8.0));
}

// Section state and envelope carry over between calls, so a chunk may arrive in several pieces.
void BandDetector::run (const float* input, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const double y = std::abs (section.process ((double)input[i]));
        envelope += (y - envelope) * (y > envelope ? attackCoefficient : releaseCoefficient);
    }
}

namespace
{
// `P` pairs of detectors, each pair in the two lanes of one register, with the arithmetic of `run` per lane.
template <std::size_t P>
void runPairs (const float* const* in, int count, Biquad* const* sections, double* const* envelopes,
               const double* const* attacks, const double* const* releases) noexcept
{
    // State lives in local registers during the loop and goes back to the detectors only at the
    // end, so one detector must not appear twice in a group.
    __m128d b0[P], b1[P], b2[P], a1[P], a2[P], s1[P], s2[P], env[P], att[P], rel[P];
    // Every bit but the sign bit, so the AND below yields the absolute value.
    const __m128d magnitude = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
    for (std::size_t p = 0; p < P; ++p)
    {
        const auto& l = *sections[2 * p];
        const auto& r = *sections[2 * p + 1];
        // _mm_set_pd takes the high lane first: the even detector sits in the low lane, the odd
        // one in the high lane.
        b0[p] = _mm_set_pd (r.b0, l.b0);
        b1[p] = _mm_set_pd (r.b1, l.b1);
        b2[p] = _mm_set_pd (r.b2, l.b2);
        a1[p] = _mm_set_pd (r.a1, l.a1);
        a2[p] = _mm_set_pd (r.a2, l.a2);
        s1[p] = _mm_set_pd (r.s1, l.s1);
        s2[p] = _mm_set_pd (r.s2, l.s2);
        env[p] = _mm_set_pd (*envelopes[2 * p + 1], *envelopes[2 * p]);
        att[p] = _mm_set_pd (*attacks[2 * p + 1], *attacks[2 * p]);
        rel[p] = _mm_set_pd (*releases[2 * p + 1], *releases[2 * p]);
    }
    for (int i = 0; i < count; ++i)
        for (std::size_t p = 0; p < P; ++p)
        {
            const __m128d x = _mm_set_pd ((double)in[2 * p + 1][i], (double)in[2 * p][i]);
            const __m128d out = _mm_add_pd (_mm_mul_pd (b0[p], x), s1[p]);
            // s1 has to be updated before s2, because it reads the s2 of the previous sample.
            s1[p] = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (b1[p], x), _mm_mul_pd (a1[p], out)), s2[p]);
            s2[p] = _mm_sub_pd (_mm_mul_pd (b2[p], x), _mm_mul_pd (a2[p], out));
            const __m128d y = _mm_and_pd (out, magnitude);
            // The comparison gives a mask of all ones or all zeros per lane, which picks attack or
            // release without a branch; equal values take release, as in run.
            const __m128d rising = _mm_cmpgt_pd (y, env[p]);
            const __m128d c = _mm_or_pd (_mm_and_pd (rising, att[p]), _mm_andnot_pd (rising, rel[p]));
            env[p] = _mm_add_pd (env[p], _mm_mul_pd (_mm_sub_pd (y, env[p]), c));
        }
    for (std::size_t p = 0; p < P; ++p)
    {
        auto& l = *sections[2 * p];
        auto& r = *sections[2 * p + 1];
        _mm_storel_pd (&l.s1, s1[p]);
        _mm_storeh_pd (&r.s1, s1[p]);
        _mm_storel_pd (&l.s2, s2[p]);
        _mm_storeh_pd (&r.s2, s2[p]);
        _mm_storel_pd (envelopes[2 * p], env[p]);
        _mm_storeh_pd (envelopes[2 * p + 1], env[p]);
    }
}
} // namespace

void BandDetector::runSideBySide (BandDetector* const* detectors, const float* const* inputs, int n, int count) noexcept
{
    int k = 0;
    for (; k + 2 <= n;)
    {
        // Seven detectors run as a group of four, a group of two and one through run.
        const int group = k + 4 <= n ? 4 : 2;
        Biquad* sections[4];
        double* envelopes[4];
        const double* attacks[4];
        const double* releases[4];
        for (int j = 0; j < group; ++j)
        {
            auto& d = *detectors[k + j];
            sections[j] = &d.section;
            envelopes[j] = &d.envelope;
            attacks[j] = &d.attackCoefficient;
            releases[j] = &d.releaseCoefficient;
        }
        if (group == 4)
            runPairs<2> (inputs + k, count, sections, envelopes, attacks, releases);
        else
            runPairs<1> (inputs + k, count, sections, envelopes, attacks, releases);
        k += group;
    }
    if (k < n)
        detectors[k]->run (inputs[k], count);
}

// Not const: besides reading the level it clears tiny filter states, which would otherwise decay
// into slow denormal numbers.
float BandDetector::levelDb() noexcept
{
    section.s1 = flushed (section.s1);
    section.s2 = flushed (section.s2);
    // Catches a zero envelope before the logarithm, which would give minus infinity.
    if (envelope * envelope <= kFlushSquare)
    {
        envelope = 0.0;
        return -120.0f;
    }
    return (float)std::max (20.0 * std::log10 (envelope), -120.0);
}

float dynamicTargetDb (float levelDb, float thresholdDb, float rangeDb) noexcept
{
    const float over = levelDb - thresholdDb;
    if (over <= 0.0f)
        return 0.0f;
    // With threshold -30 and range -8, a level of -20 is 10 over and gives -5 dB; at -10 half the
    // overshoot is 10, so the range caps it at -8 dB.
    const float amount = std::min (std::abs (rangeDb), over * 0.5f);
    return rangeDb < 0.0f ? -amount : amount;
}
} // namespace corla::dsp
