#include "products/tarrow/dsp/LoopFilter.h"

#include "shared/dsp/core/OnePole.h"
#include "shared/dsp/core/SimdClones.h"
#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>
#include <xmmintrin.h>

namespace skerrow
{
namespace
{
using talvane::dsp::kPi;
}

void LoopFilter::prepare (double rate)
{
    sampleRate = rate;
    smoothing = talvane::dsp::onePoleTimeCoefficient (0.015, rate);
    typeFadeStep = 1.0 / (0.015 * rate);
    reset();
}

void LoopFilter::reset() noexcept
{
    svf.clear();
    initialised = false;
}

LoopFilter::Weights LoopFilter::typeWeights (int t) noexcept
{
    if (t <= 0)
        return { 1.0, 0.0, 0.0, 0.0 };
    if (t == 1)
        return { 0.0, 1.0, 0.0, 0.0 };
    if (t == 2)
        return { 0.0, 0.0, 1.0, 0.0 };
    return { 0.0, 0.0, 0.0, 1.0 };
}

void LoopFilter::setParameters (int newType, float frequency, float resonance) noexcept
{
    const double fc = frequency < 20.0f ? 20.0 : std::min ({ (double)frequency, 20000.0, 0.45 * sampleRate });
    gTarget = std::tan (kPi * fc / sampleRate);
    const double r = std::clamp ((double)resonance, 0.0, 1.0);
    kTarget = 1.0 / (7.5 * r + 0.5);

    if (!initialised)
    {
        type = newType;
        oldWeights = newWeights = typeWeights (newType);
        typeFade = 1.0;
        gCurrent = gTarget;
        kCurrent = kTarget;
        initialised = true;
    }
    else if (newType != type)
    {
        // From wherever a running crossfade stands, so a quick change back reverses it.
        for (size_t i = 0; i < oldWeights.size(); ++i)
            oldWeights[i] += (newWeights[i] - oldWeights[i]) * typeFade;
        newWeights = typeWeights (newType);
        type = newType;
        typeFade = 0.0;
    }
}

double LoopFilter::process (double y) noexcept
{
    gCurrent += (gTarget - gCurrent) * smoothing;
    kCurrent += (kTarget - kCurrent) * smoothing;

    gains.update (gCurrent, kCurrent);
    const auto [low, band] = svf.process (y, gains);
    const double high = y - kCurrent * band - low;

    if (typeFade < 1.0)
    {
        typeFade = std::min (typeFade + typeFadeStep, 1.0);
        double out = 0.0;
        const double taps[] = { y, low, high, band };
        for (size_t i = 0; i < 4; ++i)
            out += (oldWeights[i] + (newWeights[i] - oldWeights[i]) * typeFade) * taps[i];
        return out;
    }

    switch (type)
    {
    case 0:
        return y;
    case 1:
        return low;
    case 2:
        return high;
    default:
        return type < 0 ? y : band;
    }
}

// process with the state in locals, for a block with one type and no type crossfade.
struct LoopFilter::Locals
{
    double g, k, ic1, ic2;
    TptSvf::Gains a;
    const double gEnd, kEnd, glide;
    const int t;

    explicit Locals (const LoopFilter& f) noexcept
        : g (f.gCurrent), k (f.kCurrent), ic1 (f.svf.ic1), ic2 (f.svf.ic2), a (f.gains), gEnd (f.gTarget),
          kEnd (f.kTarget), glide (f.smoothing), t (f.type)
    {
    }

    static bool fits (const LoopFilter& f) noexcept { return f.typeFade >= 1.0 && f.type >= 0 && f.type <= 3; }
    // True when a step leaves cutoff and resonance where they are.
    bool settled() const noexcept;

    float step (float y) noexcept
    {
        g += (gEnd - g) * glide;
        k += (kEnd - k) * glide;
        a.update (g, k);
        const double x = y;
        const double e = x - ic2;
        const double band = a.a1 * ic1 + a.a2 * e;
        const double low = ic2 + a.a2 * ic1 + a.a3 * e;
        ic1 = 2.0 * band - ic1;
        ic2 = 2.0 * low - ic2;
        const double high = x - k * band - low;
        return (float)(t == 0 ? x : (t == 1 ? low : (t == 2 ? high : band)));
    }

    void store (LoopFilter& f) const noexcept
    {
        f.gCurrent = g;
        f.kCurrent = k;
        f.gains = a;
        f.svf.ic1 = ic1;
        f.svf.ic2 = ic2;
    }
};

void LoopFilter::processBlock (float* y, int n) noexcept
{
    if (!Locals::fits (*this))
    {
        for (int i = 0; i < n; ++i)
            y[i] = (float)process (y[i]);
        return;
    }
    Locals f (*this);
    for (int i = 0; i < n; ++i)
        y[i] = f.step (y[i]);
    f.store (*this);
}

namespace
{
typedef double Doubles __attribute__ ((vector_size (16)));
typedef long long Mask __attribute__ ((vector_size (16)));
typedef float Floats4 __attribute__ ((vector_size (16)));
} // namespace

// Two channels' sections at rest in the lanes of one register, each lane with the scalar step's operations.
struct LoopFilter::RestingPair
{
    Locals& a;
    Locals& b;
    const Doubles a1{ a.a.a1, b.a.a1 }, a2{ a.a.a2, b.a.a2 }, a3{ a.a.a3, b.a.a3 }, k{ a.k, b.k };
    const Mask pickX{ a.t == 0 ? -1 : 0, b.t == 0 ? -1 : 0 }, pickLow{ a.t == 1 ? -1 : 0, b.t == 1 ? -1 : 0 },
        pickHigh{ a.t == 2 ? -1 : 0, b.t == 2 ? -1 : 0 };
    Doubles ic1{ a.ic1, b.ic1 }, ic2{ a.ic2, b.ic2 };

    static Doubles choose (Mask m, Doubles p, Doubles q) noexcept { return (Doubles)((m & (Mask)p) | (~m & (Mask)q)); }

    // The sections' step on input x, giving its band and low outputs.
    __attribute__ ((always_inline)) void advance (Doubles x, Doubles& band, Doubles& low) noexcept
    {
        const Doubles e = x - ic2;
        band = a1 * ic1 + a2 * e;
        low = ic2 + a2 * ic1 + a3 * e;
        ic1 = 2.0 * band - ic1;
        ic2 = 2.0 * low - ic2;
    }

    __attribute__ ((always_inline)) void step (float& yL, float& yR) noexcept
    {
        const Doubles x{ yL, yR };
        Doubles band, low;
        advance (x, band, low);
        const Doubles high = x - k * band - low;
        const Doubles out = choose (pickX, x, choose (pickLow, low, choose (pickHigh, high, band)));
        yL = (float)out[0];
        yR = (float)out[1];
    }

    // step for two channels whose type is off: the sections follow the input, which passes unchanged.
    __attribute__ ((always_inline)) void follow (float yL, float yR) noexcept
    {
        Doubles band, low;
        advance (Doubles{ yL, yR }, band, low);
    }

    bool off() const noexcept { return a.t == 0 && b.t == 0; }

    void store() const noexcept
    {
        a.ic1 = ic1[0];
        b.ic1 = ic1[1];
        a.ic2 = ic2[0];
        b.ic2 = ic2[1];
    }
};

// RestingPair::follow for two pairs, the four channels' sections in the lanes of one wide register (two
// registers without AVX), each lane with follow's operations; four samples at a time turned from rows into columns.
TALVANE_SIMD_CLONES void LoopFilter::followFour (RestingPair& first, RestingPair& second, const float* yA0,
                                                 const float* yA1, const float* yB0, const float* yB1, int n) noexcept
{
    typedef double Doubles4 __attribute__ ((vector_size (32)));
    const auto join = [] (Doubles p, Doubles q) { return Doubles4{ p[0], p[1], q[0], q[1] }; };
    const Doubles4 a1 = join (first.a1, second.a1), a2 = join (first.a2, second.a2), a3 = join (first.a3, second.a3);
    Doubles4 ic1 = join (first.ic1, second.ic1), ic2 = join (first.ic2, second.ic2);
    const auto advance = [&] (__m128 x4)
    {
        const Doubles4 x = __builtin_convertvector((Floats4)x4, Doubles4);
        const Doubles4 e = x - ic2;
        const Doubles4 band = a1 * ic1 + a2 * e;
        const Doubles4 low = ic2 + a2 * ic1 + a3 * e;
        ic1 = 2.0 * band - ic1;
        ic2 = 2.0 * low - ic2;
    };
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        __m128 s0 = _mm_loadu_ps (yA0 + i), s1 = _mm_loadu_ps (yA1 + i), s2 = _mm_loadu_ps (yB0 + i),
               s3 = _mm_loadu_ps (yB1 + i);
        _MM_TRANSPOSE4_PS (s0, s1, s2, s3); // s0 holds sample i of the four channels
        advance (s0);
        advance (s1);
        advance (s2);
        advance (s3);
    }
    for (; i < n; ++i)
        advance (_mm_setr_ps (yA0[i], yA1[i], yB0[i], yB1[i]));
    first.ic1 = Doubles{ ic1[0], ic1[1] };
    second.ic1 = Doubles{ ic1[2], ic1[3] };
    first.ic2 = Doubles{ ic2[0], ic2[1] };
    second.ic2 = Doubles{ ic2[2], ic2[3] };
}

bool LoopFilter::Locals::settled() const noexcept
{
    return g + (gEnd - g) * glide == g && k + (kEnd - k) * glide == k;
}

void LoopFilter::processPair (LoopFilter& left, LoopFilter& right, float* yL, float* yR, int n) noexcept
{
    if (!Locals::fits (left) || !Locals::fits (right))
    {
        left.processBlock (yL, n);
        right.processBlock (yR, n);
        return;
    }
    Locals a (left), b (right);
    if (!a.settled() || !b.settled())
    {
        for (int i = 0; i < n; ++i)
        {
            yL[i] = a.step (yL[i]);
            yR[i] = b.step (yR[i]);
        }
        a.store (left);
        b.store (right);
        return;
    }

    // Cutoff and resonance at rest: both channels' sections in the lanes of one register.
    a.a.update (a.g, a.k);
    b.a.update (b.g, b.k);
    RestingPair both{ a, b };
    if (both.off())
        for (int i = 0; i < n; ++i)
            both.follow (yL[i], yR[i]);
    else
        for (int i = 0; i < n; ++i)
            both.step (yL[i], yR[i]);
    both.store();
    a.store (left);
    b.store (right);
}

TALVANE_SIMD_CLONES void LoopFilter::processTwoPairs (LoopFilter& a0, LoopFilter& a1, LoopFilter& b0, LoopFilter& b1,
                                                      float* yA0, float* yA1, float* yB0, float* yB1, int n) noexcept
{
    // Two engines' pairs at rest in one loop, so each waits less on its own sections.
    if (!Locals::fits (a0) || !Locals::fits (a1) || !Locals::fits (b0) || !Locals::fits (b1))
    {
        processPair (a0, a1, yA0, yA1, n);
        processPair (b0, b1, yB0, yB1, n);
        return;
    }
    Locals la0 (a0), la1 (a1), lb0 (b0), lb1 (b1);
    if (!la0.settled() || !la1.settled() || !lb0.settled() || !lb1.settled())
    {
        processPair (a0, a1, yA0, yA1, n);
        processPair (b0, b1, yB0, yB1, n);
        return;
    }
    for (auto* f : { &la0, &la1, &lb0, &lb1 })
        f->a.update (f->g, f->k);
    RestingPair first{ la0, la1 }, second{ lb0, lb1 };
    if (first.off() && second.off())
        followFour (first, second, yA0, yA1, yB0, yB1, n);
    else
        for (int i = 0; i < n; ++i)
        {
            first.step (yA0[i], yA1[i]);
            second.step (yB0[i], yB1[i]);
        }
    first.store();
    second.store();
    la0.store (a0);
    la1.store (a1);
    lb0.store (b0);
    lb1.store (b1);
}
} // namespace skerrow
