#include "products/tarrow/dsp/PitchShifter.h"

#include "shared/dsp/core/DelayLine.h"
#include "shared/dsp/core/OnePole.h"
#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>

namespace skerrow
{
namespace
{
using talvane::dsp::kPi;
}

void PitchShifter::prepare (double rate, uint32_t seed)
{
    sampleRate = rate;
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

inline void PitchShifter::WindowPhasors::follow (const GrainSet& set, double inc, bool replaced) noexcept
{
    if (replaced || inc != lastIncrement || --recomputeCountdown <= 0)
    {
        sin1 = std::sin (kPi * set.phase1);
        cos1 = std::cos (kPi * set.phase1);
        sin2 = std::sin (kPi * set.phase2);
        cos2 = std::cos (kPi * set.phase2);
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
}

void PitchShifter::reset() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
    phasors.recomputeCountdown = 0;
    current.phase1 = 0.25;
    current.phase2 = 0.75;
    ratio = ratioTarget = 1.0;
    modeFade = 1.0;
    phasors.lastIncrement = 1.0e9;
}

void PitchShifter::setWindow (GrainSet& set) const noexcept
{
    set.window = sampleRate * (set.quartz ? 0.06 : 0.045);
    set.base = 0.03 * sampleRate + 4.0 - set.window / 2.0;
}

void PitchShifter::setMode (bool quartz) noexcept
{
    if (quartz == current.quartz)
        return;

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
    phasors.lastIncrement = 1.0e9;
}

void PitchShifter::setRatio (double newRatio) noexcept
{
    ratioTarget = newRatio;
    if (current.quartz)
        ratio = newRatio;
}

double PitchShifter::read (double delay) const noexcept
{
    return readAt (buffer.data(), mask, writeIndex, delay);
}

inline double PitchShifter::readAt (const float* ring, int mask, int at, double delay) noexcept
{
    delay = std::max (1.0, delay);
    const auto whole = (int)delay;
    const double frac = delay - whole;
    const float newer = ring[(at - whole) & mask];
    const float older = ring[(at - whole - 1) & mask];
    return newer + (older - newer) * frac;
}

inline bool PitchShifter::advance (GrainSet& set, double inc) noexcept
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

    const double inc = (1.0 - ratio) / current.window;
    const bool replaced = advance (current, inc);

    phasors.follow (current, inc, replaced);

    double p = phasors.sin1 * read (current.phase1 * current.window + current.base) +
               phasors.sin2 * read (current.phase2 * current.window + current.base);

    if (modeFade < 1.0)
    {
        advance (fading, (1.0 - ratio) / fading.window);
        const double old = std::sin (kPi * fading.phase1) * read (fading.phase1 * fading.window + fading.base) +
                           std::sin (kPi * fading.phase2) * read (fading.phase2 * fading.window + fading.base);
        modeFade = std::min (modeFade + modeFadeStep, 1.0);
        p = std::cos (modeFade * kPi / 2.0) * old + std::sin (modeFade * kPi / 2.0) * p;
    }

    writeIndex = (writeIndex + 1) & mask;
    return (float)p;
}

void PitchShifter::processRun (float* y, const float* mix, int n) noexcept
{
    if (std::none_of (mix, mix + n, [] (float m) { return m > 0.001f; }))
        return; // nothing in the run moves the shifter
    if (modeFade < 1.0)
    {
        for (int i = 0; i < n; ++i)
            if (mix[i] > 0.001f)
                y[i] = y[i] + (process (y[i]) - y[i]) * mix[i];
        return;
    }

    // process with its state in locals while no mode crossfade runs.
    float* const ring = buffer.data();
    GrainSet set = current;
    int at = writeIndex;
    double r = ratio;
    WindowPhasors w = phasors;
    // Quartz holds its ratio, so the phase step is taken once; Slide takes it again each sample.
    double inc = (1.0 - r) / set.window;
    for (int i = 0; i < n; ++i)
    {
        if (!(mix[i] > 0.001f))
            continue;
        const float x = y[i];
        ring[at] = x;
        if (!set.quartz)
        {
            r += (ratioTarget - r) * glide;
            inc = (1.0 - r) / set.window;
        }
        const bool replaced = advance (set, inc);
        w.follow (set, inc, replaced);
        const double p = w.sin1 * readAt (ring, mask, at, set.phase1 * set.window + set.base) +
                         w.sin2 * readAt (ring, mask, at, set.phase2 * set.window + set.base);
        at = (at + 1) & mask;
        y[i] = x + ((float)p - x) * mix[i];
    }
    current = set;
    writeIndex = at;
    ratio = r;
    phasors = w;
}
} // namespace skerrow
