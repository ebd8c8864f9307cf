/*
 * Adds three sound sources to the caller's left and right buffers: a morphing wavetable oscillator
 * with unison, sync and phase modulation, a sub oscillator one or two octaves down, and coloured
 * noise with an optional filter. The render methods mix into what the buffers already hold, so the
 * caller must clear them first. Phases, noise memories and filter state live in the objects and
 * carry on from one block to the next. A source that returns early leaves that state where it was.
 */
#include "products/vesk/engine/Oscillators.h"

#include "products/vesk/engine/Random.h"

#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>

namespace vesk
{
namespace
{
using talvane::dsp::kTwoPiF;
constexpr float kOneThird = 0.33333334f;
constexpr float kTwoThirds = 0.6666667f;

inline float frac (float x) noexcept
{
    return x - std::floor (x);
}
} // namespace

float AnalogOscillator::shapeAt (float phi, float shape, float pulseWidth, int level) const noexcept
{
    // Three equal crossfades: sine to triangle, triangle to saw, saw to pulse. A shape of 0.5 is
    // halfway through the second, an equal mix of triangle and saw.
    const float s = std::clamp (shape, 0.0f, 1.0f);
    const auto at = [level] (const Wavetable* t, float p) { return cubicAtPhase (t->frame (level, 0), p); };
    if (s < kOneThird)
    {
        const float sine = at (shapes.sine, phi);
        return sine + (at (shapes.triangle, phi) - sine) * 3.0f * s;
    }
    if (s < kTwoThirds)
    {
        const float tri = at (shapes.triangle, phi);
        return tri + (at (shapes.saw, phi) - tri) * 3.0f * (s - kOneThird);
    }
    const float saw = at (shapes.saw, phi);
    // The pulse is a saw minus a copy shifted by the pulse width. One subtraction is enough to
    // wrap only while phi is below 1 and the width lies in 0..1.
    float shifted = phi + pulseWidth;
    if (shifted >= 1.0f)
        shifted -= 1.0f;
    const float pulse = saw - at (shapes.saw, shifted);
    return saw + (pulse - saw) * 3.0f * (s - kTwoThirds);
}

void AnalogOscillator::render (float* left, float* right, int n, double increment, const AnalogSettings& s,
                               const float* fm, float fmDepth, double syncIncrement) noexcept
{
    if (shapes.saw == nullptr || shapes.triangle == nullptr || shapes.sine == nullptr || shapes.saw->frameCount <= 0)
        return;

    const int count = unisonCount (s);
    // With internal sync the audible phase runs faster than the note and the note's own rate
    // resets it: 12 semitones give a ratio of 2. A positive syncIncrement replaces that master
    // rate, and both can act together.
    const bool internalSync = s.syncSemitones > 0.01f;
    const double ratio = std::pow (2.0, (double)s.syncSemitones / 12.0);
    const bool syncRuns = internalSync || syncIncrement > 0.0;

    for (int i = 0; i < count; ++i)
    {
        const auto copy = unisonCopy (i, count, s, s.level);
        const double u = increment * copy.ratio;
        const double slave = internalSync ? u * ratio : u;
        const double master = syncIncrement > 0.0 ? syncIncrement : u;
        // The table level follows the audible, sync-raised rate, not the note's rate.
        const int level = wavetableMipLevel (slave);

        for (int j = 0; j < n; ++j)
        {
            // Offsets, modulation and bend shift only the reading position, never the stored
            // phase, so they cannot make the pitch drift. frac also wraps negative sums: -0.25
            // reads at 0.75.
            float phi = frac ((float)((double)s.phaseOffset + phase[i] + (double)copy.phaseShift));
            if (fm != nullptr)
                phi = frac (phi + fmDepth * fm[j]);
            // The bend vanishes at phases 0 and 0.5, so the cycle keeps its length: 0.1 moves
            // phase 0.25 to 0.35.
            if (copy.formantBend != 0.0f)
                phi = frac (phi + copy.formantBend * std::sin (kTwoPiF * phi));

            const float v = shapeAt (phi, s.shape, s.pulseWidth, level);
            left[j] += v * copy.left;
            right[j] += v * copy.right;

            phase[i] += slave;
            if (syncRuns)
            {
                syncPhase[i] += master;
                if (syncPhase[i] >= 1.0)
                {
                    // The master keeps its overshoot so that its rate stays exact, while the
                    // audible phase restarts at 0 and needs no wrap.
                    syncPhase[i] -= std::floor (syncPhase[i]);
                    phase[i] = 0.0;
                    continue;
                }
            }
            if (phase[i] >= 1.0)
                phase[i] -= std::floor (phase[i]);
        }
    }
}

void SubOscillator::render (float* left, float* right, int n, double increment, const SubSettings& s) noexcept
{
    if (s.level <= 0.0001f)
        return;

    // The clamp makes the sub at least one octave lower: an increment of 0.01 becomes 0.005 or
    // 0.0025.
    const double b = increment / std::pow (2.0, (double)std::clamp (s.octavesDown, 1, 2));
    const int level = wavetableMipLevel (b);
    const bool tables = shapes.saw != nullptr && shapes.triangle != nullptr && shapes.saw->frameCount > 0;
    for (int j = 0; j < n; ++j)
    {
        const float phi = (float)phase;
        float v;
        if (s.wave == 0 || !tables)
        {
            v = std::sin (kTwoPiF * phi);
        }
        else if (s.wave == 1)
        {
            v = linearAtPhase (shapes.triangle->frame (level, 0), phi);
        }
        else
        {
            // Two saws half a cycle apart subtract to a square wave.
            float shifted = phi + 0.5f;
            if (shifted >= 1.0f)
                shifted -= 1.0f;
            const float* saw = shapes.saw->frame (level, 0);
            v = linearAtPhase (saw, phi) - linearAtPhase (saw, shifted);
        }
        left[j] += v * s.level;
        right[j] += v * s.level;
        phase += b;
        if (phase >= 1.0)
            phase -= std::floor (phase);
    }
}

void NoiseSource::render (float* left, float* right, int n, double sampleRate, double frequencyHz,
                          const NoiseSettings& s) noexcept
{
    if (s.level <= 0.0001f)
        return;

    const bool filtered = s.filterType != 0;
    if (filtered)
    {
        // Cutoff is set once per call. Key tracking puts it three octaves above the note: 440 Hz
        // gives 3520 Hz.
        filter.setup (s.keytrack ? (float)(frequencyHz * 8.0) : s.filterFrequency, 0.1f, sampleRate);
        filter.morph = s.filterType == 1 ? 0.0f : (s.filterType == 2 ? 1.0f : 0.5f);
        filter.secondStage = false;
    }

    for (int j = 0; j < n; ++j)
    {
        const float w = 2.0f * randomUnit (random) - 1.0f;
        // Both memories advance whatever the colour, so a later colour change meets current
        // values. At -1 the output is three times the low-passed noise, at 1 the difference of
        // neighbouring samples, which removes the lows; 0 leaves the noise white.
        lowPass += (w - lowPass) * 0.1f;
        float y = w;
        if (s.colour < 0.0f)
            y = w - s.colour * (3.0f * lowPass - w);
        else if (s.colour > 0.0f)
            y = w - s.colour * previousWhite;
        previousWhite = w;
        if (filtered)
            y = filter.process (y);
        left[j] += y * s.level * 0.5f;
        right[j] += y * s.level * 0.5f;
    }
}
} // namespace vesk
