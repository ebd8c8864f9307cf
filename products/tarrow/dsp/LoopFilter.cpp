/*
 * Filters a channel through a state-variable section and puts out the dry, low, high or band
 * signal, gliding cutoff and resonance and crossfading between types. prepare comes first, then
 * setParameters, which sets the targets that the process calls move towards. The calls for two and
 * four filters share one loop when the filters are at rest, and otherwise fall back to narrower
 * ones. While the filter is off the audio passes unchanged but the section's state still follows
 * it, four samples at a time once still, with leftovers kept in heldX. Paths that step singly run
 * those leftovers first.
 */
#include "products/tarrow/dsp/LoopFilter.h"

#include "products/tarrow/dsp/WidenFour.h"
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
    // The type crossfade lasts 15 ms: at 48000 Hz the step is 1/720, so 720 samples.
    typeFadeStep = 1.0 / (0.015 * rate);
    reset();
}

// Held samples are dropped, not run, because the state they would feed is cleared as well. With
// initialised false, the next setParameters jumps straight to its values instead of gliding there.
void LoopFilter::reset() noexcept
{
    svf.clear();
    initialised = false;
    phase = held = 0;
}

// The order is dry, low, high, band, and must match the taps array in process. Types below 0 count
// as dry and those above 3 as band, as in process's switch.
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
    // The 0.45 limit keeps the tangent's argument below pi/2, where it would run to infinity. At
    // 48000 Hz that limit is 21600, so 20000 rules; at 32000 Hz it is 14400.
    const double fc = frequency < 20.0f ? 20.0 : std::min ({ (double)frequency, 20000.0, 0.45 * sampleRate });
    gTarget = keptWarp (kPi * fc / sampleRate, [] (double w) { return std::tan (w); });
    const double r = std::clamp ((double)resonance, 0.0, 1.0);
    // Resonance 0 gives 2, 0.2 gives 0.5 and 1 gives 0.125, so the damping never reaches zero.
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
        // Replaced after the loop above, which still needs the old goal. If a fade from low to
        // high had reached 0.25, oldWeights is now 0, 0.75, 0.25, 0, and the new fade starts from
        // that mix without a jump.
        newWeights = typeWeights (newType);
        type = newType;
        typeFade = 0.0;
    }
}

double LoopFilter::process (double y) noexcept
{
    // The held samples came before y, so the state must take them in first, before the glides
    // below move the gains.
    if (held > 0)
        releaseHeld();
    // Single steps count towards the groups of four too, so followOff knows where its next group
    // may start.
    phase = (phase + 1) & 3;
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

    // step has no crossfade and sends types other than 0, 1 and 2 to band, so a negative type,
    // which has to come out dry, is left to process.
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
        // Each new state is twice its output less the old state, so both outputs must be worked
        // out before either state is written.
        ic1 = 2.0 * band - ic1;
        ic2 = 2.0 * low - ic2;
        const double high = x - k * band - low;
        return (float)(t == 0 ? x : (t == 1 ? low : (t == 2 ? high : band)));
    }

    // Leaves phase and held alone; callers bring phase up to date themselves.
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
    if (followsOff())
    {
        followOff (y, n);
        return;
    }
    if (!Locals::fits (*this))
    {
        for (int i = 0; i < n; ++i)
            y[i] = (float)process (y[i]);
        return;
    }
    // The release changes svf, so it must come before Locals copies that state. Otherwise store
    // would overwrite what the held samples did.
    if (held > 0)
        releaseHeld();
    Locals f (*this);
    for (int i = 0; i < n; ++i)
        y[i] = f.step (y[i]);
    f.store (*this);
    phase = (phase + n) & 3;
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
    // A lane of -1 has all its bits set, so choose takes the whole double from one side. Type 3
    // sets none of the three masks and falls through to band.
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

    // Writes as far as the two Locals; their own store must follow to reach the filters.
    void store() const noexcept
    {
        a.ic1 = ic1[0];
        b.ic1 = ic1[1];
        a.ic2 = ic2[0];
        b.ic2 = ic2[1];
    }
};

// Multiplies four steps of the section out into twelve coefficients: 0 to 3 carry the old states
// over, 4 to 7 weigh the inputs in ic1 and 8 to 11 weigh them in ic2. They are kept until g or k
// changes.
const double* LoopFilter::groupFor (const TptSvf::Gains& a) noexcept
{
    if (a.g == groupG && a.k == groupK)
        return groupC;
    groupG = a.g;
    groupK = a.k;
    // One step: ic1' = m11 ic1 + m12 ic2 + u1 x, ic2' = m21 ic1 + m22 ic2 + u2 x; r is the matrix's power.
    const double m11 = 2.0 * a.a1 - 1.0, m12 = -2.0 * a.a2, m21 = 2.0 * a.a2, m22 = 1.0 - 2.0 * a.a3;
    double u1 = 2.0 * a.a2, u2 = 2.0 * a.a3;
    double r11 = 1.0, r12 = 0.0, r21 = 0.0, r22 = 1.0;
    // Goes from the newest input back, since x3 passes through no further step and x0 through
    // three. With a1, a2 and a3 all 0.25, x3 gets 0.5 and 0.5, x2 gets -0.5 and 0.5, and x1 and x0
    // get zero.
    for (int j = 3; j >= 0; --j)
    {
        groupC[4 + j] = u1;
        groupC[8 + j] = u2;
        const double v1 = m11 * u1 + m12 * u2, v2 = m21 * u1 + m22 * u2;
        u1 = v1;
        u2 = v2;
        const double s11 = m11 * r11 + m12 * r21, s12 = m11 * r12 + m12 * r22;
        const double s21 = m21 * r11 + m22 * r21, s22 = m21 * r12 + m22 * r22;
        r11 = s11;
        r12 = s12;
        r21 = s21;
        r22 = s22;
    }
    groupC[0] = r11;
    groupC[1] = r12;
    groupC[2] = r21;
    groupC[3] = r22;
    return groupC;
}

namespace
{
// One multiplied-out group on states and inputs held as doubles or as lanes of doubles, the same operations in
// either; c holds groupFor's coefficients (or their lanes).
template <typename V>
__attribute__ ((always_inline)) inline void followGroup (const V* c, V& ic1, V& ic2, V x0, V x1, V x2, V x3) noexcept
{
    const V n1 = (c[0] * ic1 + c[1] * ic2) + ((c[4] * x0 + c[5] * x1) + (c[6] * x2 + c[7] * x3));
    const V n2 = (c[2] * ic1 + c[3] * ic2) + ((c[8] * x0 + c[9] * x1) + (c[10] * x2 + c[11] * x3));
    ic1 = n1;
    ic2 = n2;
}

template <int lanes> struct LaneDoubles;
template <> struct LaneDoubles<2>
{
    typedef double V __attribute__ ((vector_size (16)));
};
template <> struct LaneDoubles<4>
{
    typedef double V __attribute__ ((vector_size (32)));
};

} // namespace

bool LoopFilter::still() const noexcept
{
    return gCurrent + (gTarget - gCurrent) * smoothing == gCurrent &&
           kCurrent + (kTarget - kCurrent) * smoothing == kCurrent;
}

// Runs the held samples for their effect on the state alone, as their audio has already passed.
// The gains must still be those of the rest in which they were held, so this comes before a glide
// step. phase has counted them already and stays put.
void LoopFilter::releaseHeld() noexcept
{
    for (int i = 0; i < held; ++i)
        svf.process ((double)heldX[i], gains);
    held = 0;
}

void LoopFilter::followOff (float* y, int n) noexcept
{
    if (held > 0 && !still())
        releaseHeld();
    Locals f (*this);
    int i = 0;
    if (held > 0)
    {
        // Completes the group begun in an earlier block. With 3 held and n = 6, one sample fills
        // it, the next four make a group and the last is held, leaving held and phase at 1, the
        // same as (3 + 6) & 3.
        for (; i < n && held < 4; ++i)
            heldX[held++] = y[i];
        phase = held & 3;
        if (held < 4)
            return;
        followGroup<double> (groupFor (f.a), f.ic1, f.ic2, heldX[0], heldX[1], heldX[2], heldX[3]);
        held = 0;
    }
    while (i < n)
    {
        if (phase == 0 && f.settled())
        {
            // setParameters can put g and k straight on target with no step run since, so the
            // copied gains may not belong to them yet.
            f.a.update (f.g, f.k);
            const double* c = groupFor (f.a);
            for (; i + 4 <= n; i += 4)
                followGroup<double> (c, f.ic1, f.ic2, y[i], y[i + 1], y[i + 2], y[i + 3]);
            for (; i < n; ++i)
                heldX[held++] = y[i];
            phase = held;
            break;
        }
        f.step (y[i]); // off: the sample passes unchanged
        ++i;
        phase = (phase + 1) & 3;
    }
    f.store (*this);
}

// followOff for filters at rest in the lanes of one register, each lane with followOff's operations: all follow
// off and are still, with one phase and one held count.
template <int lanes>
TALVANE_SIMD_CLONES void LoopFilter::followOffLanes (LoopFilter* const* f, const float* const* y, int n) noexcept
{
    using V = typename LaneDoubles<lanes>::V;
    for (int j = 0; j < lanes; ++j)
        f[j]->gains.update (f[j]->gCurrent, f[j]->kCurrent);
    int i = 0;
    if (f[0]->held == 0)
        for (; i < n && ((f[0]->phase + i) & 3) != 0; ++i) // the rest of a group begun before they were still
            for (int j = 0; j < lanes; ++j)
                f[j]->svf.process ((double)y[j][i], f[j]->gains);
    V c[12], ic1, ic2;
    for (int j = 0; j < lanes; ++j)
    {
        LoopFilter& e = *f[j];
        const double* g = e.groupFor (e.gains);
        for (int m = 0; m < 12; ++m)
            c[m][j] = g[m];
        ic1[j] = e.svf.ic1;
        ic2[j] = e.svf.ic2;
    }
    const auto column = [&] (const float* const* rows, int at)
    {
        V x;
        for (int j = 0; j < lanes; ++j)
            x[j] = rows[j][at];
        return x;
    };
    int held = f[0]->held;
    if (held > 0)
    {
        for (; i < n && held < 4; ++i, ++held)
            for (int j = 0; j < lanes; ++j)
                f[j]->heldX[held] = y[j][i];
        // With fewer than four the block has run out: the states go back as they were and the
        // samples wait for the next call.
        if (held == 4)
        {
            const float* rows[4];
            for (int j = 0; j < lanes; ++j)
                rows[j] = f[j]->heldX;
            followGroup<V> (c, ic1, ic2, column (rows, 0), column (rows, 1), column (rows, 2), column (rows, 3));
            held = 0;
        }
    }
    if (held == 0)
    {
        if constexpr (lanes == 4)
            for (; i + 4 <= n; i += 4)
            {
                typedef float Floats4 __attribute__ ((vector_size (16)));
                __m128 s0 = _mm_loadu_ps (y[0] + i), s1 = _mm_loadu_ps (y[1] + i), s2 = _mm_loadu_ps (y[2] + i),
                       s3 = _mm_loadu_ps (y[3] + i);
                _MM_TRANSPOSE4_PS (s0, s1, s2, s3); // s0 holds sample i of the four channels
                followGroup<V> (c, ic1, ic2, widenFour ((Floats4)s0), widenFour ((Floats4)s1), widenFour ((Floats4)s2),
                                widenFour ((Floats4)s3));
            }
        else
            for (; i + 4 <= n; i += 4)
                followGroup<V> (c, ic1, ic2, column (y, i), column (y, i + 1), column (y, i + 2), column (y, i + 3));
        for (; i < n; ++i, ++held)
            for (int j = 0; j < lanes; ++j)
                f[j]->heldX[held] = y[j][i];
    }
    for (int j = 0; j < lanes; ++j)
    {
        f[j]->svf.ic1 = ic1[j];
        f[j]->svf.ic2 = ic2[j];
        f[j]->held = held;
        // The single steps at the start did not advance phase, so the whole block is added here at
        // once.
        f[j]->phase = (f[j]->phase + n) & 3;
    }
}

bool LoopFilter::Locals::settled() const noexcept
{
    return g + (gEnd - g) * glide == g && k + (kEnd - k) * glide == k;
}

void LoopFilter::processPair (LoopFilter& left, LoopFilter& right, float* yL, float* yR, int n) noexcept
{
    // One counter drives both lanes in followOffLanes, so being still is not enough: phase and
    // held must match too.
    if (left.followsOff() && right.followsOff() && left.still() && right.still() && left.phase == right.phase &&
        left.held == right.held)
    {
        LoopFilter* const f[] = { &left, &right };
        const float* const y[] = { yL, yR };
        followOffLanes<2> (f, y, n);
        return;
    }
    if (!Locals::fits (left) || !Locals::fits (right) || left.type == 0 || right.type == 0)
    {
        left.processBlock (yL, n);
        right.processBlock (yR, n);
        return;
    }
    for (auto* f : { &left, &right })
    {
        if (f->held > 0)
            f->releaseHeld();
        f->phase = (f->phase + n) & 3;
    }
    Locals a (left), b (right);
    // One gliding channel sends both through the scalar step, because RestingPair holds its gains
    // fixed for the whole block.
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
    // RestingPair copies the gains as it is built and does not refresh them, so both updates must
    // come first.
    b.a.update (b.g, b.k);
    RestingPair both{ a, b };
    for (int i = 0; i < n; ++i)
        both.step (yL[i], yR[i]);
    both.store();
    a.store (left);
    b.store (right);
}

TALVANE_SIMD_CLONES void LoopFilter::processTwoPairs (LoopFilter& a0, LoopFilter& a1, LoopFilter& b0, LoopFilter& b1,
                                                      float* yA0, float* yA1, float* yB0, float* yB1, int n) noexcept
{
    LoopFilter* const f[] = { &a0, &a1, &b0, &b1 };
    bool allStill = true, anyOff = false, allFit = true;
    for (auto* e : f)
    {
        allStill = allStill && e->still() && e->phase == a0.phase && e->held == a0.held;
        anyOff = anyOff || e->followsOff();
        allFit = allFit && Locals::fits (*e);
    }
    if (anyOff && allStill && a0.followsOff() && a1.followsOff() && b0.followsOff() && b1.followsOff())
    {
        const float* const y[] = { yA0, yA1, yB0, yB1 };
        followOffLanes<4> (f, y, n);
        return;
    }
    // Two engines' pairs at rest in one loop, so each waits less on its own sections.
    if (anyOff || !allFit || !allStill)
    {
        // processPair chooses again for each pair, so one engine's glide does not keep the other
        // from its resting loop.
        processPair (a0, a1, yA0, yA1, n);
        processPair (b0, b1, yB0, yB1, n);
        return;
    }
    for (auto* e : f)
    {
        if (e->held > 0)
            e->releaseHeld();
        e->phase = (e->phase + n) & 3;
    }
    Locals la0 (a0), la1 (a1), lb0 (b0), lb1 (b1);
    for (auto* e : { &la0, &la1, &lb0, &lb1 })
        e->a.update (e->g, e->k);
    RestingPair first{ la0, la1 }, second{ lb0, lb1 };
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
