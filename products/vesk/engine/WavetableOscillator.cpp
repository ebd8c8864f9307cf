/*
 * Renders a wavetable oscillator with stacked unison copies, adding its output to the caller's
 * buffers. For each copy the code derives pitch ratio, gains and shifts once per block, picks a
 * mip level and frame pair, then loops over the samples. Each sample computes a read phase, bends
 * it, interpolates and advances the stored phase. Phases and sync phases live in per-copy arrays,
 * so they carry on from one block to the next.
 */
#include "products/vesk/engine/Oscillators.h"

#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>

namespace vesk
{
namespace
{
using talvane::dsp::kTwoPiF;

inline float frac (float x) noexcept
{
    // Rounding can turn a tiny negative input into exactly 1.0. The table reads mask their
    // indices, so that lands on sample 0.
    return x - std::floor (x);
}

inline float readFrame (const float* frame, float phi, bool linear) noexcept
{
    return linear ? linearAtPhase (frame, phi) : cubicAtPhase (frame, phi);
}

// Advances a copy's phase and its hard-sync master.
inline void advance (double& phase, double& syncPhase, double increment, double syncIncrement) noexcept
{
    phase += increment;
    // Subtracting the floor, not 1, also handles increments above one cycle per sample.
    if (phase >= 1.0)
        phase -= std::floor (phase);
    // An increment of 0 turns sync off and leaves the master phase where it was.
    if (syncIncrement > 0.0)
    {
        syncPhase += syncIncrement;
        if (syncPhase >= 1.0)
        {
            syncPhase -= std::floor (syncPhase);
            phase = 0.0;
        }
    }
}

// The read phase before any warp: phase, spread shift, FM and the Formant bend.
inline float readPhase (double phase, float offset, const UnisonCopy& copy, const float* fm, float fmDepth,
                        int j) noexcept
{
    // The sum is made in double and narrowed last, so the stored phase keeps its precision until
    // then. FM comes before the bend, which therefore acts on the modulated phase.
    float phi = frac ((float)((double)offset + phase + (double)copy.phaseShift));
    if (fm != nullptr)
        phi = frac (phi + fmDepth * fm[j]);
    if (copy.formantBend != 0.0f)
        phi = frac (phi + copy.formantBend * std::sin (kTwoPiF * phi));
    return phi;
}
} // namespace

float unisonPosition (int i, int count) noexcept
{
    if (count <= 1)
        return 0.0f;
    // Copies alternate outward from the centre: for a count of 5 the positions are 0, 0.5, -0.5,
    // 1, -1. Even counts have no partner for the last one, so 4 gives 0, 0.5, -0.5, 1.
    const float p = (float)((i + 1) / 2) * (i % 2 == 1 ? 1.0f : -1.0f) / (float)(count / 2);
    return std::clamp (p, -1.0f, 1.0f);
}

namespace
{
double ratioAt (int i, float p, const UnisonSettings& s) noexcept
{
    // Squaring pulls inner copies toward the centre while keeping the sign: -0.5 becomes -0.25,
    // and the outermost stay at full detune.
    const float law = s.detuneCurve == 0 ? p : (p < 0.0f ? -p * p : p * p);
    float cents = law * s.detuneCents;
    // Copies 1, 4, 7 and so on are raised by an octave or by 700 cents, on top of their detune.
    if (i % 3 == 1)
        cents += s.stack == 1 ? 1200.0f : (s.stack == 2 ? 700.0f : 0.0f);
    return std::pow (2.0, (double)cents / 1200.0);
}
} // namespace

double unisonRatio (int i, const UnisonSettings& s) noexcept
{
    return ratioAt (i, unisonPosition (i, unisonCount (s)), s);
}

UnisonCopy unisonCopy (int i, int count, const UnisonSettings& s, float level) noexcept
{
    UnisonCopy copy;
    const float p = unisonPosition (i, count);
    copy.ratio = ratioAt (i, p, s);
    // Dividing by the root of the count limits the growth in loudness as copies are added; 4
    // copies get 0.5 each. Blend scales all but the centre copy.
    const float g = (i == 0 ? 1.0f : s.blend) / std::sqrt ((float)std::max (count, 1));
    copy.left = copy.right = g * level;
    switch (s.spreadMode)
    {
    case 0:
    {
        // Panning only lowers the far side: a pan of 0.5 halves the left gain and leaves the right
        // one whole.
        const float pan = p * s.spread;
        copy.left = (pan <= 0.0f ? 1.0f : 1.0f - pan) * g * level;
        copy.right = (pan >= 0.0f ? 1.0f : 1.0f + pan) * g * level;
        break;
    }
    case 1:
        copy.phaseShift = p * s.spread * 0.5f;
        break;
    case 2:
        copy.tableShift = p * s.spread * 0.5f;
        break;
    case 3:
        copy.formantBend = p * s.spread * 0.12f;
        break;
    default:
        break;
    }
    return copy;
}

// Results may leave the 0 to 1 range, as mode 2 does by multiplying up to 8 times, so render wraps
// them with frac.
float WavetableOscillator::warp (int mode, float phi, float a, float sibling) noexcept
{
    switch (mode)
    {
    case 1:
        return phi + std::sin (kTwoPiF * phi) * a / kTwoPiF;
    case 2:
        return phi * (float)(std::lround (7.0f * a) + 1);
    case 3:
    {
        // q runs from 0.5 to 0.95, so neither division meets zero. The phase q always maps to 0.5,
        // which stretches the first half of the wave over more of the cycle.
        const float q = 0.45f * a + 0.5f;
        return phi < q ? 0.5f * phi / q : 0.5f * (phi - q) / (1.0f - q) + 0.5f;
    }
    case 4:
        return phi + 0.18f * a * std::sin (2.0f * kTwoPiF * phi);
    case 5:
    {
        const float t = phi < 0.5f ? 2.0f * phi : 2.0f - 2.0f * phi;
        return phi + a * (t - phi);
    }
    case 6:
    {
        const float steps = (float)(std::lround (60.0f * a) + 4);
        return std::floor (steps * phi) / steps;
    }
    case 7:
        // render passes 0 when there is no sibling buffer, which selects the sine of the copy's
        // own phase.
        return phi + 0.25f * a * (sibling != 0.0f ? sibling : std::sin (kTwoPiF * phi));
    default:
        return phi;
    }
}

void WavetableOscillator::render (float* left, float* right, int n, double increment, const OscSettings& s,
                                  const float* fm, float fmDepth, double syncIncrement, const float* sibling) noexcept
{
    if (table == nullptr || table->frameCount <= 0)
        return;

    const int count = unisonCount (s);
    const float amount = std::clamp (s.warpAmount, 0.0f, 1.0f);
    const bool warping = s.warpMode != 0 && amount > 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const auto copy = unisonCopy (i, count, s, s.level);
        const double u = increment * copy.ratio;
        // Level and frames are fixed for the whole block, since increment and table position are
        // constant within a call.
        const int level = wavetableMipLevel (u);
        const auto fp = framePosition (*table, s.tablePosition + copy.tableShift);
        const float* frame0 = table->frame (level, fp.f0);
        const float* frame1 = table->frame (level, fp.f1);

        for (int j = 0; j < n; ++j)
        {
            float phi = readPhase (phase[i], s.phaseOffset, copy, fm, fmDepth, j);
            if (warping)
                phi = frac (warp (s.warpMode, phi, amount, sibling != nullptr ? sibling[j] : 0.0f));

            float v = readFrame (frame0, phi, s.linearInterpolation);
            if (fp.f1 != fp.f0)
                v += (readFrame (frame1, phi, s.linearInterpolation) - v) * fp.fraction;
            // Adds to the buffers, so the caller has to clear them before the first voice.
            left[j] += v * copy.left;
            right[j] += v * copy.right;
            advance (phase[i], syncPhase[i], u, syncIncrement);
        }
    }
}

void WavetableOscillator::renderSync (float* left, float* right, int n, double increment, const OscSettings& s,
                                      const float* fm, float fmDepth, double syncIncrement) noexcept
{
    if (table == nullptr || table->frameCount <= 0)
        return;

    const int count = unisonCount (s);
    const float amount = std::clamp (s.warpAmount, 0.0f, 1.0f);
    // Maps the amount to 1 to 8 repeats of the wave per cycle. An amount of 0.5 gives 4.5, an
    // equal mix of 4 and 5 repeats; whole repeat counts let the wave join up where the phase
    // wraps.
    const float l = 7.0f * amount + 1.0f;
    const float m = std::floor (l);
    const float x = l - m;
    const float t = std::min (m + 1.0f, 8.0f);

    for (int i = 0; i < count; ++i)
    {
        const auto copy = unisonCopy (i, count, s, s.level);
        const double u = increment * copy.ratio;
        // Reading m times faster raises each partial by m, so each repeat count needs its own
        // level.
        const int level1 = wavetableMipLevel (u * m);
        const int level2 = wavetableMipLevel (u * t);
        const auto fp = framePosition (*table, s.tablePosition + copy.tableShift);

        const auto read = [&] (int level, float phi)
        {
            float v = readFrame (table->frame (level, fp.f0), phi, s.linearInterpolation);
            if (fp.f1 != fp.f0)
                v += (readFrame (table->frame (level, fp.f1), phi, s.linearInterpolation) - v) * fp.fraction;
            return v;
        };

        for (int j = 0; j < n; ++j)
        {
            const float phi = readPhase (phase[i], s.phaseOffset, copy, fm, fmDepth, j);
            float v = read (level1, frac (phi * m));
            if (x > 0.0f)
                v += (read (level2, frac (phi * t)) - v) * x;
            left[j] += v * copy.left;
            right[j] += v * copy.right;
            advance (phase[i], syncPhase[i], u, syncIncrement);
        }
    }
}
} // namespace vesk
