#include "products/tarrow/dsp/PitchShifter.h"

#include "shared/dsp/core/DelayLine.h"
#include "shared/dsp/core/OnePole.h"
#include "shared/dsp/core/SimdClones.h"
#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

TALVANE_SIMD_CLONES void PitchShifter::processRun (float* y, const float* mix, int n) noexcept
{
    const auto in = [] (float m) { return m > 0.001f; };
    if (std::none_of (mix, mix + n, in))
        return;
    if (modeFade < 1.0)
    {
        for (int i = 0; i < n; ++i)
            if (in (mix[i]))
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
    const auto stepGrains = [&]
    {
        if (!set.quartz)
        {
            r += (ratioTarget - r) * glide;
            inc = (1.0 - r) / set.window;
        }
        const bool replaced = advance (set, inc);
        w.follow (set, inc, replaced);
    };
    if (!std::all_of (mix, mix + n, in))
    {
        for (int i = 0; i < n; ++i)
        {
            if (!in (mix[i]))
                continue;
            const float x = y[i];
            ring[at] = x;
            stepGrains();
            const double p = w.sin1 * readAt (ring, mask, at, set.phase1 * set.window + set.base) +
                             w.sin2 * readAt (ring, mask, at, set.phase2 * set.window + set.base);
            at = (at + 1) & mask;
            y[i] = x + ((float)p - x) * mix[i];
        }
    }
    else
    {
        // Every sample in: the grains' steps first (the only chain that waits on the sample before), then the
        // reads. A read reaches at least one sample back and far less than the ring, so the run's writes may
        // all come first.
        constexpr int maxRun = 64;
        for (int start = 0; start < n; start += maxRun)
        {
            const int m = std::min (maxRun, n - start);
            double sine1[maxRun], sine2[maxRun], delay1[maxRun], delay2[maxRun];
            for (int i = 0; i < m; ++i)
            {
                ring[(at + i) & mask] = y[start + i];
                stepGrains();
                sine1[i] = w.sin1;
                sine2[i] = w.sin2;
                delay1[i] = set.phase1 * set.window + set.base;
                delay2[i] = set.phase2 * set.window + set.base;
            }
            int i = 0;
            // Four samples' reads at a time, each lane with readAt's operations and the mix's in their order.
            typedef double Doubles4 __attribute__ ((vector_size (32)));
            typedef float Floats4 __attribute__ ((vector_size (16)));
            typedef int Ints4 __attribute__ ((vector_size (16)));
            const Doubles4 one = Doubles4{} + 1.0;
            const Ints4 lane{ 0, 1, 2, 3 };
            const auto read4 = [&] (const double* delays, int now) noexcept
            {
                Doubles4 d;
                std::memcpy (&d, delays, sizeof (d));
                d = one < d ? d : one;
                const Ints4 whole = __builtin_convertvector(d, Ints4);
                const Doubles4 frac = d - __builtin_convertvector(whole, Doubles4);
                const Ints4 newerAt = ((now + lane) - whole) & mask, olderAt = ((now + lane) - whole - 1) & mask;
                const Floats4 newer{ ring[newerAt[0]], ring[newerAt[1]], ring[newerAt[2]], ring[newerAt[3]] };
                const Floats4 older{ ring[olderAt[0]], ring[olderAt[1]], ring[olderAt[2]], ring[olderAt[3]] };
                return __builtin_convertvector(newer, Doubles4) +
                       __builtin_convertvector(older - newer, Doubles4) * frac;
            };
            for (; i + 4 <= m; i += 4)
            {
                Doubles4 s1, s2;
                std::memcpy (&s1, sine1 + i, sizeof (s1));
                std::memcpy (&s2, sine2 + i, sizeof (s2));
                const int now = at + i;
                const Doubles4 p = s1 * read4 (delay1 + i, now) + s2 * read4 (delay2 + i, now);
                Floats4 x, gain;
                std::memcpy (&x, y + start + i, sizeof (x));
                std::memcpy (&gain, mix + start + i, sizeof (gain));
                const Floats4 out = x + (__builtin_convertvector(p, Floats4) - x) * gain;
                std::memcpy (y + start + i, &out, sizeof (out));
            }
            for (; i < m; ++i)
            {
                const int now = (at + i) & mask;
                const float x = y[start + i];
                const double p =
                    sine1[i] * readAt (ring, mask, now, delay1[i]) + sine2[i] * readAt (ring, mask, now, delay2[i]);
                y[start + i] = x + ((float)p - x) * mix[start + i];
            }
            at = (at + m) & mask;
        }
    }
    current = set;
    writeIndex = at;
    ratio = r;
    phasors = w;
}
} // namespace skerrow
