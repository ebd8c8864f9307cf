#include "products/tarrow/dsp/Diffuser.h"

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
using talvane::dsp::kTwoPi;
constexpr int kModulationHeadroom = 14; // samples between a modulated section's nominal read and its length
} // namespace

void Diffuser::prepare (double sampleRate, const double* sectionMs, int numSections, int firstModulated)
{
    count = std::min (numSections, maxSections);
    totalNominal = 0.0;
    anyModulated = false;
    for (int i = 0; i < count; ++i)
    {
        auto& s = sections[(size_t)i];
        s.length = std::max (32, (int)std::lround (sectionMs[i] * sampleRate / 1000.0));
        s.buffer.assign ((size_t)s.length + 1, 0.0f); // the last mirrors the first (see Section)
        s.writeIndex = 0;
        s.modulated = i >= firstModulated;
        s.nominal = s.modulated ? s.length - kModulationHeadroom : s.length;
        totalNominal += s.nominal;
        anyModulated = anyModulated || s.modulated;
    }
    // A modulated read reaches back at least nominal - 12 - 1 samples, and its section's reads of a run come before
    // its writes. A plain one reads the oldest sample where it writes, sample by sample in order between the
    // ring's wraps, so a run may pass it (a run longer than its ring reads what the run wrote a ring before).
    runLimit = maxRun;
    for (int i = 0; i < count; ++i)
    {
        const auto& s = sections[(size_t)i];
        if (s.modulated)
            runLimit = std::min (runLimit, s.nominal - 13);
    }
    runLimit = std::max (runLimit, 1);

    // The ring reaches back as far as the oldest sample a section holds: each section's length behind the
    // delay of the sections before it.
    int reach = 0, before = 0;
    for (int i = 0; i < count; ++i)
    {
        reach = std::max (reach, before + sections[(size_t)i].length);
        before += sections[(size_t)i].nominal;
    }
    int ringSize = 1;
    while (ringSize < reach + maxRun + 1)
        ringSize *= 2;
    ring.assign ((size_t)ringSize, 0.0f);
    ringMask = ringSize - 1;

    smoothing = talvane::dsp::onePoleTimeCoefficient (0.02, sampleRate);
    const double turn = kTwoPi * 0.9 / sampleRate;
    stepCos = std::cos (turn * keptEvery);
    stepSin = std::sin (turn * keptEvery);
    for (int k = 0; k < keptEvery; ++k)
    {
        partCos[k] = std::cos (turn * k);
        partSin[k] = std::sin (turn * k);
    }
    reset();
}

void Diffuser::reset()
{
    for (int i = 0; i < count; ++i)
    {
        auto& s = sections[(size_t)i];
        std::fill (s.buffer.begin(), s.buffer.end(), 0.0f);
        s.writeIndex = 0;
    }
    current = target;
    // Silent sections at coefficient 0 are a silent ring.
    ringLive = isPlain() && !ring.empty();
    if (ringLive)
        std::fill (ring.begin(), ring.end(), 0.0f);
    ringAt = 0;
    phasorSin = 0.0;
    phasorCos = 1.0;
    turnsSinceKept = 0;
    renormaliseCountdown = 4096 / keptEvery;
}

// stepControls with the state in locals.
struct Diffuser::Controls
{
    Diffuser& owner;
    double now = owner.current, sine = owner.phasorSin, cosine = owner.phasorCos;
    int countdown = owner.renormaliseCountdown, turns = owner.turnsSinceKept;
    const double goal = owner.target, glide = owner.smoothing, rotateCos = owner.stepCos, rotateSin = owner.stepSin;
    const double* const partCos = owner.partCos;
    const double* const partSin = owner.partSin;
    const bool modulated = owner.anyModulated;

    // True when a step leaves the coefficient where it is, now and so at every later step.
    bool settled() const noexcept { return now + (goal - now) * glide == now; }

    void step (double& c, double& depth) noexcept
    {
        now += (goal - now) * glide;
        c = now;
        if (!modulated)
        {
            depth = 0.0;
            return;
        }
        turn (depth, 12.0 * std::min (10.0 * now, 1.0));
    }

    // The phasor one sample on; depth is its sine times scale.
    void turn (double& depth, double scale) noexcept
    {
        skip (1);
        depth = scale * (sine * partCos[turns] + cosine * partSin[turns]);
    }

    // turn for each of n samples into depth, the samples of one kept phasor in one loop.
    void turnRun (double* depth, double scale, int n) noexcept
    {
        for (int i = 0; i < n;)
        {
            skip (1);
            const int span = std::min (keptEvery - turns, n - i);
            for (int q = 0; q < span; ++q)
                depth[i + q] = scale * (sine * partCos[turns + q] + cosine * partSin[turns + q]);
            turns += span - 1;
            i += span;
        }
    }

    // The phasor n samples on.
    void skip (int n) noexcept
    {
        for (turns += n; turns >= keptEvery; turns -= keptEvery)
        {
            const double s = sine * rotateCos + cosine * rotateSin;
            cosine = cosine * rotateCos - sine * rotateSin;
            sine = s;
            if (--countdown <= 0)
            {
                countdown = 4096 / keptEvery;
                const double magnitude = std::max (std::sqrt (sine * sine + cosine * cosine), 1.0e-12);
                sine /= magnitude;
                cosine /= magnitude;
            }
        }
    }

    void store() const noexcept
    {
        owner.current = now;
        owner.phasorSin = sine;
        owner.phasorCos = cosine;
        owner.renormaliseCountdown = countdown;
        owner.turnsSinceKept = turns;
    }
};

inline double Diffuser::stepControls() noexcept
{
    current += (target - current) * smoothing;
    if (!anyModulated)
        return 0.0;

    Controls controls{ *this };
    double depth;
    controls.turn (depth, 12.0 * std::min (10.0 * current, 1.0));
    controls.store();
    return depth;
}

TALVANE_SIMD_CLONES bool Diffuser::stepControlsRun (double* c, double* depth, int n) noexcept
{
    Controls controls{ *this };
    const bool settled = controls.settled();
    if (settled)
    {
        // The coefficient at rest: only the phasor turns (a step would give the same values).
        std::fill (c, c + n, controls.now);
        if (controls.modulated)
        {
            controls.turnRun (depth, 12.0 * std::min (10.0 * controls.now, 1.0), n);
        }
        else
            std::fill (depth, depth + n, 0.0);
    }
    else
        for (int i = 0; i < n; ++i)
            controls.step (c[i], depth[i]);
    controls.store();
    return settled;
}

void Diffuser::stepPlainRun (int n) noexcept
{
    // At coefficient 0 the depths are 0 and go nowhere: only the phasor turns on.
    if (!anyModulated)
        return;
    Controls controls{ *this };
    controls.skip (n);
    controls.store();
}

float Diffuser::process (float in) noexcept
{
    if (ringLive)
        leaveRing();
    const double depth = stepControls();
    const double c = current;

    double x = in;
    int modulatedIndex = 0;
    for (int i = 0; i < count; ++i)
    {
        auto& s = sections[(size_t)i];
        double delayed;
        if (s.modulated)
        {
            // The first modulated section reads later, the second earlier.
            const double distance = s.nominal + ((modulatedIndex++ & 1) == 0 ? depth : -depth);
            double position = s.writeIndex - distance;
            while (position < 0.0)
                position += s.length;
            const int i0 = std::min ((int)position, s.length - 1);
            const double frac = position - i0;
            const int i1 = i0 + 1 < s.length ? i0 + 1 : 0;
            delayed = s.buffer[(size_t)i0] + (s.buffer[(size_t)i1] - s.buffer[(size_t)i0]) * frac;
        }
        else
        {
            delayed = s.buffer[(size_t)s.writeIndex];
        }

        const double v = x - c * delayed;
        s.buffer[(size_t)s.writeIndex] = (float)v;
        if (s.writeIndex == 0)
            s.buffer[(size_t)s.length] = (float)v;
        s.writeIndex = s.writeIndex + 1 < s.length ? s.writeIndex + 1 : 0;
        x = delayed + c * v;
    }
    return (float)x;
}

void Diffuser::processBlock (float* samples, int n) noexcept
{
    // At coefficient 0 every section is a plain delay (a modulated one reads at its nominal distance, as its
    // depth is 0 too); only the phasor moves on.
    if (current == 0.0 && target == 0.0)
    {
        for (int done = 0; done < n; done += maxRun)
        {
            const int run = std::min (maxRun, n - done);
            stepPlainRun (run);
            delayRun (samples + done, run);
        }
        return;
    }

    if (ringLive)
        leaveRing();
    for (int done = 0; done < n;)
    {
        const int run = std::min (n - done, runLimit);
        processRun (samples + done, run);
        done += run;
    }
}

void Diffuser::processRun (float* samples, int n) noexcept
{
    // The same arithmetic as process, one section over the whole run at a time.
    double c[maxRun], depth[maxRun];
    const bool steady = stepControlsRun (c, depth, n);
    Diffuser* const self[] = { this };
    float* const x[] = { samples };
    sectionsRun (self, x, 1, c, depth, n, steady);
}

bool Diffuser::sameControls (const Diffuser& o) const noexcept
{
    const double mine[] = { target, current, smoothing, phasorSin, phasorCos, stepCos, stepSin };
    const double theirs[] = { o.target, o.current, o.smoothing, o.phasorSin, o.phasorCos, o.stepCos, o.stepSin };
    if (std::memcmp (mine, theirs, sizeof (mine)) != 0 || count != o.count || runLimit != o.runLimit ||
        renormaliseCountdown != o.renormaliseCountdown || turnsSinceKept != o.turnsSinceKept ||
        anyModulated != o.anyModulated || fastMath != o.fastMath)
        return false;
    for (int k = 0; k < count; ++k)
    {
        const auto &s = sections[(size_t)k], &t = o.sections[(size_t)k];
        if (s.length != t.length || s.writeIndex != t.writeIndex || s.nominal != t.nominal ||
            s.modulated != t.modulated)
            return false;
    }
    return true;
}

void Diffuser::shareControls (Diffuser& o) const noexcept
{
    o.current = current;
    o.phasorSin = phasorSin;
    o.phasorCos = phasorCos;
    o.renormaliseCountdown = renormaliseCountdown;
    o.turnsSinceKept = turnsSinceKept;
}

void Diffuser::processShared (Diffuser& lead, Diffuser& other, float* x0, float* x1, int n) noexcept
{
    // The lead's steps serve both chains; each chain's sections run as processBlock's would.
    Diffuser* const chains[] = { &lead, &other };
    const bool plain = lead.isPlain();
    if (!plain)
        for (auto* d : chains)
            if (d->ringLive)
                d->leaveRing();
    const int limit = plain ? maxRun : lead.runLimit;
    for (int done = 0; done < n; done += limit)
    {
        const int run = std::min (limit, n - done);
        if (plain)
        {
            lead.stepPlainRun (run);
            lead.shareControls (other);
            lead.delayRun (x0 + done, run);
            other.delayRun (x1 + done, run);
            continue;
        }
        double c[maxRun], depth[maxRun];
        const bool steady = lead.stepControlsRun (c, depth, run);
        lead.shareControls (other);
        float* const x[] = { x0 + done, x1 + done };
        sectionsRun (chains, x, 2, c, depth, run, steady);
    }
}

void Diffuser::processPair (Diffuser& left, Diffuser& right, float* xL, float* xR, int n) noexcept
{
    if (left.sameControls (right))
    {
        processShared (left, right, xL, xR, n);
        return;
    }
    // Both chains' controls step in one loop, so each waits less on its own arithmetic.
    const bool plain = left.current == 0.0 && left.target == 0.0;
    if (plain != (right.current == 0.0 && right.target == 0.0) || left.runLimit != right.runLimit)
    {
        left.processBlock (xL, n);
        right.processBlock (xR, n);
        return;
    }
    const int limit = plain ? maxRun : left.runLimit;
    for (int done = 0; done < n; done += limit)
    {
        const int run = std::min (limit, n - done);
        double cL[maxRun], depthL[maxRun], cR[maxRun], depthR[maxRun];
        Controls a{ left }, b{ right };
        const bool steady = a.settled() && b.settled();
        if (steady)
        {
            // Coefficients at rest: only the phasors turn.
            std::fill (cL, cL + run, a.now);
            std::fill (cR, cR + run, b.now);
            if (a.modulated && b.modulated)
            {
                a.turnRun (depthL, 12.0 * std::min (10.0 * a.now, 1.0), run);
                b.turnRun (depthR, 12.0 * std::min (10.0 * b.now, 1.0), run);
            }
            else if (!a.modulated && !b.modulated)
            {
                std::fill (depthL, depthL + run, 0.0);
                std::fill (depthR, depthR + run, 0.0);
            }
            else
                for (int i = 0; i < run; ++i)
                {
                    a.step (cL[i], depthL[i]);
                    b.step (cR[i], depthR[i]);
                }
        }
        else
            for (int i = 0; i < run; ++i)
            {
                a.step (cL[i], depthL[i]);
                b.step (cR[i], depthR[i]);
            }
        a.store();
        b.store();
        if (plain)
        {
            left.delayRun (xL + done, run);
            right.delayRun (xR + done, run);
        }
        else
        {
            for (auto* d : { &left, &right })
                if (d->ringLive)
                    d->leaveRing();
            Diffuser *const l[] = { &left }, *const r[] = { &right };
            float *const x0[] = { xL + done }, *const x1[] = { xR + done };
            sectionsRun (l, x0, 1, cL, depthL, run, steady);
            sectionsRun (r, x1, 1, cR, depthR, run, steady);
        }
    }
}

void Diffuser::processTwoPairs (Diffuser& a0, Diffuser& a1, Diffuser& b0, Diffuser& b1, float* xA0, float* xA1,
                                float* xB0, float* xB1, int n) noexcept
{
    // Runs no section of either lead chain reads back into, each of them a run of its own.
    const int limit = std::min (a0.isPlain() ? maxRun : a0.runLimit, b0.isPlain() ? maxRun : b0.runLimit);
    for (int done = 0; done < n; done += limit)
        processTwoPairsRun (a0, a1, b0, b1, xA0 + done, xA1 + done, xB0 + done, xB1 + done, std::min (limit, n - done));
}

TALVANE_SIMD_CLONES void Diffuser::processTwoPairsRun (Diffuser& a0, Diffuser& a1, Diffuser& b0, Diffuser& b1,
                                                       float* xA0, float* xA1, float* xB0, float* xB1, int n) noexcept
{
    // processPair's common case for both pairs in one run: each engine's two chains with the same controls,
    // settled and modulated, and the engines' phasors alike (as a reset at one rate leaves them): one phasor's
    // turns serve all four chains, each engine's depths its own scale of them.
    Diffuser* const lead[] = { &a0, &b0 };
    Diffuser* const other[] = { &a1, &b1 };
    float* const x[2][2] = { { xA0, xA1 }, { xB0, xB1 } };
    bool together = n <= maxRun && a0.sameControls (a1) && b0.sameControls (b1);
    for (int e = 0; e < 2 && together; ++e)
    {
        const Controls k{ *lead[e] };
        together = k.settled() && k.modulated && n <= (lead[e]->isPlain() ? maxRun : lead[e]->runLimit);
    }
    if (together)
    {
        const double phasorA[] = { a0.phasorSin, a0.phasorCos, a0.stepCos, a0.stepSin };
        const double phasorB[] = { b0.phasorSin, b0.phasorCos, b0.stepCos, b0.stepSin };
        together = std::memcmp (phasorA, phasorB, sizeof (phasorA)) == 0 &&
                   a0.renormaliseCountdown == b0.renormaliseCountdown && a0.turnsSinceKept == b0.turnsSinceKept;
    }
    if (!together)
    {
        processPair (a0, a1, xA0, xA1, n);
        processPair (b0, b1, xB0, xB1, n);
        return;
    }
    double sine[maxRun];
    {
        Controls turning{ a0 };
        turning.turnRun (sine, 1.0, n);
        turning.store();
    }
    b0.phasorSin = a0.phasorSin;
    b0.phasorCos = a0.phasorCos;
    b0.renormaliseCountdown = a0.renormaliseCountdown;
    b0.turnsSinceKept = a0.turnsSinceKept;
    for (int e = 0; e < 2; ++e)
    {
        Diffuser& d = *lead[e];
        d.shareControls (*other[e]);
        if (d.isPlain())
        {
            d.delayRun (x[e][0], n);
            other[e]->delayRun (x[e][1], n);
            continue;
        }
        for (auto* chain : { &d, other[e] })
            if (chain->ringLive)
                chain->leaveRing();
        const double now = d.current, scale = 12.0 * std::min (10.0 * now, 1.0);
        double coefficient[maxRun], depth[maxRun];
        for (int i = 0; i < n; ++i)
        {
            coefficient[i] = now;
            depth[i] = scale * sine[i];
        }
        Diffuser* const chains[] = { &d, other[e] };
        sectionsRun (chains, x[e], 2, coefficient, depth, n, true);
    }
}
} // namespace skerrow
