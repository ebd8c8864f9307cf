/*
 * Shifts pitch by reading a ring buffer through two grains whose delays move steadily, under sine
 * windows about half a cycle apart. The two modes differ in window length, in jitter at grain
 * restarts and in whether the ratio jumps or glides. A mode change runs the old and new grain sets
 * together for 30 ms. Call prepare first, as it sizes the buffer and seeds the jitter.
 */
#include "tests/products/tarrow/reference/ReferencePitchShifter.h"

#include "shared/dsp/core/DelayLine.h"
#include "shared/dsp/core/OnePole.h"

#include <algorithm>
#include <cmath>

namespace tarrowref
{
namespace
{
constexpr double kPi = 3.141592653589793;
}

void PitchShifter::prepare (double rate, uint32_t seed)
{
    sampleRate = rate;
    // A power of two lets the mask wrap indices, negative ones too. At 48 kHz, 9600 becomes 16384,
    // far above the longest read of 2884.
    const int size = talvane::dsp::nextPowerOfTwo ((int)(0.2 * rate));
    buffer.assign ((size_t)size, 0.0f);
    mask = size - 1;
    glide = talvane::dsp::onePoleTimeCoefficient (0.08, rate);
    modeFadeStep = 1.0 / (0.03 * rate);
    random.state = seed;
    current.quartz = true;
    setWindow (current);
    fading = current;
    reset();
}

void PitchShifter::reset() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
    recomputeCountdown = 0;
    current.phase1 = 0.25;
    current.phase2 = 0.75;
    ratio = ratioTarget = 1.0;
    modeFade = 1.0;
    lastIncrement = 1.0e9;
}

void PitchShifter::setWindow (GrainSet& set) const noexcept
{
    set.window = sampleRate * (set.quartz ? 0.06 : 0.045);
    // Puts the middle of both windows at the same delay, 30 ms plus 4 samples. At 48 kHz that is
    // 1444: quartz reads 4 to 2884 back, the other mode 364 to 2524.
    set.base = 0.03 * sampleRate + 4.0 - set.window / 2.0;
}

void PitchShifter::setMode (bool quartz) noexcept
{
    if (quartz == current.quartz)
        return;

    // Switching back in mid-fade swaps the sets and mirrors the position, 0.3 becoming 0.7, so
    // both keep their loudness and nothing jumps.
    if (modeFade < 1.0 && quartz == fading.quartz)
    {
        std::swap (current, fading);
        modeFade = 1.0 - modeFade;
    }
    else
    {
        fading = current;
        current.quartz = quartz;
        setWindow (current);
        modeFade = 0.0;
    }
    // No real step has this value, so the next sample recomputes the window sines for the new set.
    lastIncrement = 1.0e9;
}

void PitchShifter::setRatio (double newRatio) noexcept
{
    ratioTarget = newRatio;
    if (current.quartz)
        ratio = newRatio;
}

double PitchShifter::read (double delay) const noexcept
{
    delay = std::max (1.0, delay);
    const auto whole = (int)delay;
    const double frac = delay - whole;
    // A delay of 2.25 mixes 0.75 of the sample two back with 0.25 of the one three back.
    const float newer = buffer[(size_t)((writeIndex - whole) & mask)];
    const float older = buffer[(size_t)((writeIndex - whole - 1) & mask)];
    return newer + (older - newer) * frac;
}

bool PitchShifter::advance (GrainSet& set, double inc) noexcept
{
    bool replaced = false;
    auto place = [&] (double& phase, double other)
    {
        phase += inc;
        if (phase >= 0.0 && phase < 1.0)
            return;
        double jitter = 0.0;
        if (set.quartz)
            jitter = ((double)(random.next() & 0xffffffu) / 16777216.0 - 0.5) * 0.16;
        // A grain that leaves its window restarts half a cycle from the other one, where the
        // window is near zero. With the other at 0.5 and a jitter of 0.03 it lands on 0.03. The
        // jitter stays within 0.08 either way.
        phase = other + 0.5 + jitter;
        phase -= std::floor (phase);
        replaced = true;
    };
    place (set.phase1, set.phase2);
    place (set.phase2, set.phase1);
    return replaced;
}

float PitchShifter::process (float y) noexcept
{
    buffer[(size_t)writeIndex] = y;

    if (!current.quartz)
        ratio += (ratioTarget - ratio) * glide;

    // The delay must change by 1 - ratio samples per sample. An octave up in quartz at 48 kHz
    // gives -1/2880, so a full window lasts 60 ms.
    const double inc = (1.0 - ratio) / current.window;
    const bool replaced = advance (current, inc);

    // Exact sines are needed after a restart or a change of step, and every 4096 samples to clear
    // rounding drift. In between, a rotation by the fixed step is enough.
    if (replaced || inc != lastIncrement || --recomputeCountdown <= 0)
    {
        sin1 = std::sin (kPi * current.phase1);
        cos1 = std::cos (kPi * current.phase1);
        sin2 = std::sin (kPi * current.phase2);
        cos2 = std::cos (kPi * current.phase2);
        stepSin = std::sin (kPi * inc);
        stepCos = std::cos (kPi * inc);
        lastIncrement = inc;
        recomputeCountdown = 4096;
    }
    else
    {
        const double s1 = sin1 * stepCos + cos1 * stepSin;
        cos1 = cos1 * stepCos - sin1 * stepSin;
        sin1 = s1;
        const double s2 = sin2 * stepCos + cos2 * stepSin;
        cos2 = cos2 * stepCos - sin2 * stepSin;
        sin2 = s2;
    }

    double p = sin1 * read (current.phase1 * current.window + current.base) +
               sin2 * read (current.phase2 * current.window + current.base);

    if (modeFade < 1.0)
    {
        advance (fading, (1.0 - ratio) / fading.window);
        const double old = std::sin (kPi * fading.phase1) * read (fading.phase1 * fading.window + fading.base) +
                           std::sin (kPi * fading.phase2) * read (fading.phase2 * fading.window + fading.base);
        modeFade = std::min (modeFade + modeFadeStep, 1.0);
        // Cosine and sine weights keep the power even through the fade. The clamp to exactly 1 is
        // what ends it.
        p = std::cos (modeFade * kPi / 2.0) * old + std::sin (modeFade * kPi / 2.0) * p;
    }

    // Advances last, because read counts back from the sample just written.
    writeIndex = (writeIndex + 1) & mask;
    return (float)p;
}
} // namespace tarrowref
