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

namespace
{
constexpr int kMaxRun = 64;

// The second pass of a run with every sample in: each sample's two grain reads (see readAt) weighted by their
// window sines and mixed into y, four samples at a time, each lane with the scalar operations in their order.
TALVANE_SIMD_CLONES void readGrains (const float* ring, int mask, int at, const double* sine1, const double* sine2,
                                     const double* delay1, const double* delay2, float* y, const float* mix,
                                     int m) noexcept
{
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
        return __builtin_convertvector(newer, Doubles4) + __builtin_convertvector(older - newer, Doubles4) * frac;
    };
    int i = 0;
    for (; i + 4 <= m; i += 4)
    {
        Doubles4 s1, s2;
        std::memcpy (&s1, sine1 + i, sizeof (s1));
        std::memcpy (&s2, sine2 + i, sizeof (s2));
        const int now = at + i;
        const Doubles4 p = s1 * read4 (delay1 + i, now) + s2 * read4 (delay2 + i, now);
        Floats4 x, gain;
        std::memcpy (&x, y + i, sizeof (x));
        std::memcpy (&gain, mix + i, sizeof (gain));
        const Floats4 out = x + (__builtin_convertvector(p, Floats4) - x) * gain;
        std::memcpy (y + i, &out, sizeof (out));
    }
    const auto readAt = [&] (int now, double delay)
    {
        delay = std::max (1.0, delay);
        const auto whole = (int)delay;
        const double frac = delay - whole;
        const float newer = ring[(now - whole) & mask];
        const float older = ring[(now - whole - 1) & mask];
        return newer + (older - newer) * frac;
    };
    for (; i < m; ++i)
    {
        const int now = (at + i) & mask;
        const float x = y[i];
        const double p = sine1[i] * readAt (now, delay1[i]) + sine2[i] * readAt (now, delay2[i]);
        y[i] = x + ((float)p - x) * mix[i];
    }
}

bool in (float mix) noexcept
{
    return mix > 0.001f;
}
} // namespace

// processRun's state in locals while no mode crossfade runs.
struct PitchShifter::Steps
{
    PitchShifter& owner;
    GrainSet set = owner.current;
    int at = owner.writeIndex;
    double r = owner.ratio;
    WindowPhasors w = owner.phasors;
    // Quartz holds its ratio, so the phase step is taken once; Slide takes it again each sample.
    double inc = (1.0 - r) / set.window;

    explicit Steps (PitchShifter& p) noexcept : owner (p) {}

    __attribute__ ((always_inline)) void step() noexcept
    {
        if (!set.quartz)
        {
            r += (owner.ratioTarget - r) * owner.glide;
            inc = (1.0 - r) / set.window;
        }
        const bool replaced = owner.advance (set, inc);
        w.follow (set, inc, replaced);
    }

    // Sample i of a run with every sample in: its write and steps, its sines and read delays into the rows.
    __attribute__ ((always_inline)) void stepInto (float x, int i, double* sine1, double* sine2, double* delay1,
                                                   double* delay2) noexcept
    {
        owner.buffer[(size_t)((at + i) & owner.mask)] = x;
        step();
        sine1[i] = w.sin1;
        sine2[i] = w.sin2;
        delay1[i] = set.phase1 * set.window + set.base;
        delay2[i] = set.phase2 * set.window + set.base;
    }

    void store() const noexcept
    {
        owner.current = set;
        owner.writeIndex = at;
        owner.ratio = r;
        owner.phasors = w;
    }
};

void PitchShifter::processRun (float* y, const float* mix, int n) noexcept
{
    if (std::none_of (mix, mix + n, in))
        return;
    if (modeFade < 1.0)
    {
        for (int i = 0; i < n; ++i)
            if (in (mix[i]))
                y[i] = y[i] + (process (y[i]) - y[i]) * mix[i];
        return;
    }

    Steps s (*this);
    float* const ring = buffer.data();
    if (!std::all_of (mix, mix + n, in))
    {
        for (int i = 0; i < n; ++i)
        {
            if (!in (mix[i]))
                continue;
            const float x = y[i];
            ring[s.at] = x;
            s.step();
            const double p = s.w.sin1 * readAt (ring, mask, s.at, s.set.phase1 * s.set.window + s.set.base) +
                             s.w.sin2 * readAt (ring, mask, s.at, s.set.phase2 * s.set.window + s.set.base);
            s.at = (s.at + 1) & mask;
            y[i] = x + ((float)p - x) * mix[i];
        }
        s.store();
        return;
    }

    // Every sample in: the grains' steps first (the only chain that waits on the sample before), then the
    // reads. A read reaches at least one sample back and far less than the ring, so the run's writes may all
    // come first.
    for (int start = 0; start < n; start += kMaxRun)
    {
        const int m = std::min (kMaxRun, n - start);
        double sine1[kMaxRun], sine2[kMaxRun], delay1[kMaxRun], delay2[kMaxRun];
        for (int i = 0; i < m; ++i)
            s.stepInto (y[start + i], i, sine1, sine2, delay1, delay2);
        readGrains (ring, mask, s.at, sine1, sine2, delay1, delay2, y + start, mix + start, m);
        s.at = (s.at + m) & mask;
    }
    s.store();
}

void PitchShifter::processRunPair (PitchShifter& a, PitchShifter& b, float* yA, float* yB, const float* mix,
                                   int n) noexcept
{
    if (a.modeFade < 1.0 || b.modeFade < 1.0 || !std::all_of (mix, mix + n, in))
    {
        a.processRun (yA, mix, n);
        b.processRun (yB, mix, n);
        return;
    }
    // Both channels' steps in one loop, so each chain fills the other's waits.
    Steps sa (a), sb (b);
    for (int start = 0; start < n; start += kMaxRun)
    {
        const int m = std::min (kMaxRun, n - start);
        double sine1[2][kMaxRun], sine2[2][kMaxRun], delay1[2][kMaxRun], delay2[2][kMaxRun];
        for (int i = 0; i < m; ++i)
        {
            sa.stepInto (yA[start + i], i, sine1[0], sine2[0], delay1[0], delay2[0]);
            sb.stepInto (yB[start + i], i, sine1[1], sine2[1], delay1[1], delay2[1]);
        }
        readGrains (a.buffer.data(), a.mask, sa.at, sine1[0], sine2[0], delay1[0], delay2[0], yA + start, mix + start,
                    m);
        readGrains (b.buffer.data(), b.mask, sb.at, sine1[1], sine2[1], delay1[1], delay2[1], yB + start, mix + start,
                    m);
        sa.at = (sa.at + m) & a.mask;
        sb.at = (sb.at + m) & b.mask;
    }
    sa.store();
    sb.store();
}
} // namespace skerrow
