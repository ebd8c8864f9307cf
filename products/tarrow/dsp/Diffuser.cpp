#include "products/tarrow/dsp/Diffuser.h"

#include "products/tarrow/dsp/DiffuserReads.h"

#include "shared/dsp/core/OnePole.h"
#include "shared/dsp/core/SimdClones.h"
#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <xmmintrin.h>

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
    // A modulated read reaches back at least nominal - 12 - 1 samples; a plain one reads the oldest sample.
    runLimit = maxRun;
    for (int i = 0; i < count; ++i)
    {
        const auto& s = sections[(size_t)i];
        runLimit = std::min (runLimit, s.modulated ? s.nominal - 13 : s.length);
    }
    runLimit = std::max (runLimit, 1);

    smoothing = talvane::dsp::onePoleTimeCoefficient (0.02, sampleRate);
    stepCos = std::cos (kTwoPi * 0.9 / sampleRate);
    stepSin = std::sin (kTwoPi * 0.9 / sampleRate);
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
    phasorSin = 0.0;
    phasorCos = 1.0;
    renormaliseCountdown = 4096;
}

inline double Diffuser::stepControls() noexcept
{
    current += (target - current) * smoothing;
    if (!anyModulated)
        return 0.0;

    const double s = phasorSin * stepCos + phasorCos * stepSin;
    phasorCos = phasorCos * stepCos - phasorSin * stepSin;
    phasorSin = s;
    if (--renormaliseCountdown <= 0)
    {
        renormaliseCountdown = 4096;
        const double magnitude = std::max (std::sqrt (phasorSin * phasorSin + phasorCos * phasorCos), 1.0e-12);
        phasorSin /= magnitude;
        phasorCos /= magnitude;
    }
    return 12.0 * std::min (10.0 * current, 1.0) * phasorSin;
}

// stepControls with the state in locals.
struct Diffuser::Controls
{
    Diffuser& owner;
    double now = owner.current, sine = owner.phasorSin, cosine = owner.phasorCos;
    int countdown = owner.renormaliseCountdown;
    const double goal = owner.target, glide = owner.smoothing, rotateCos = owner.stepCos, rotateSin = owner.stepSin;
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
        const double s = sine * rotateCos + cosine * rotateSin;
        cosine = cosine * rotateCos - sine * rotateSin;
        sine = s;
        if (--countdown <= 0)
        {
            countdown = 4096;
            const double magnitude = std::max (std::sqrt (sine * sine + cosine * cosine), 1.0e-12);
            sine /= magnitude;
            cosine /= magnitude;
        }
        depth = scale * sine;
    }

    void store() const noexcept
    {
        owner.current = now;
        owner.phasorSin = sine;
        owner.phasorCos = cosine;
        owner.renormaliseCountdown = countdown;
    }
};

void Diffuser::stepControlsRun (double* c, double* depth, int n) noexcept
{
    Controls controls{ *this };
    for (int i = 0; i < n; ++i)
        controls.step (c[i], depth[i]);
    controls.store();
}

float Diffuser::process (float in) noexcept
{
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
            double c[maxRun], depth[maxRun];
            stepControlsRun (c, depth, run);
            delayRun (samples + done, run);
        }
        return;
    }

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
    stepControlsRun (c, depth, n);
    sectionsRun (samples, c, depth, n);
}

TALVANE_SIMD_CLONES void Diffuser::sectionsRunFloat (float* samples, const double* c, const double* depth,
                                                     int n) noexcept
{
    float* const __restrict x = samples;
    float cf[maxRun];
    for (int i = 0; i < n; ++i)
        cf[i] = (float)c[i];

    int modulatedIndex = 0;
    for (int k = 0; k < count; ++k)
    {
        auto& s = sections[(size_t)k];
        float* const buffer = s.buffer.data();
        const int length = s.length;
        const bool modulated = s.modulated;
        const bool later = modulated && (modulatedIndex++ & 1) == 0;
        for (int i = 0; i < n;)
        {
            const int w = s.writeIndex;
            const int run = std::min (n - i, length - w);
            float* const __restrict xs = x + i;
            const float* const __restrict cs = cf + i;
            float* const __restrict b = buffer + w;
            if (modulated)
            {
                const double* const ds = depth + i;
                float delayed[maxRun];
                for (int j = diffuserreads::modulatedReadsFour (buffer, length, s.nominal, later, w, ds, delayed, run);
                     j < run; ++j)
                {
                    const double distance = s.nominal + (later ? ds[j] : -ds[j]);
                    double position = (w + j) - distance;
                    position += position < 0.0 ? (double)length : 0.0;
                    const int i0 = std::min ((int)position, length - 1);
                    const auto frac = (float)(position - i0);
                    delayed[j] = buffer[i0] + (buffer[i0 + 1] - buffer[i0]) * frac; // i0 + 1 may be the mirror
                }
                for (int j = 0; j < run; ++j)
                {
                    const float v = xs[j] - cs[j] * delayed[j];
                    b[j] = v;
                    xs[j] = delayed[j] + cs[j] * v;
                }
            }
            else
                for (int j = 0; j < run; ++j)
                {
                    const float delayed = b[j];
                    const float v = xs[j] - cs[j] * delayed;
                    b[j] = v;
                    xs[j] = delayed + cs[j] * v;
                }
            if (w == 0)
                buffer[length] = buffer[0];
            s.writeIndex = w + run < length ? w + run : 0;
            i += run;
        }
    }
}

TALVANE_SIMD_CLONES void Diffuser::sectionsRun (float* samples, const double* c, const double* depth, int n) noexcept
{
    if (fastMath)
    {
        sectionsRunFloat (samples, c, depth, n);
        return;
    }
    double x[maxRun];
    for (int i = 0; i < n; ++i)
        x[i] = samples[i];

    int modulatedIndex = 0;
    for (int k = 0; k < count; ++k)
    {
        auto& s = sections[(size_t)k];
        float* const buffer = s.buffer.data();
        const int length = s.length;
        const bool modulated = s.modulated;
        const bool later = modulated && (modulatedIndex++ & 1) == 0;
        // Runs between wraps of the write index, so the plain sections' loops vectorise.
        for (int i = 0; i < n;)
        {
            const int w = s.writeIndex;
            const int run = std::min (n - i, length - w);
            double* const __restrict xs = x + i;
            const double* const __restrict cs = c + i;
            if (modulated)
            {
                // No read of the run reaches a sample it writes: the positions, then the reads, then the writes.
                const double* const ds = depth + i;
                int first[maxRun];
                double frac[maxRun], delayed[maxRun];
                for (int j = 0; j < run; ++j)
                {
                    const double distance = s.nominal + (later ? ds[j] : -ds[j]);
                    double position = (w + j) - distance;
                    position += position < 0.0 ? (double)length : 0.0; // distance stays below the length
                    const int i0 = std::min ((int)position, length - 1);
                    first[j] = i0;
                    frac[j] = position - i0;
                }
                int r = 0;
                // Four reads at a time, each lane with the scalar read's operations.
                typedef double Doubles4 __attribute__ ((vector_size (32)));
                typedef float Floats4 __attribute__ ((vector_size (16)));
                for (; r + 4 <= run; r += 4)
                {
                    // Each read's two points side by side (the mirror past the end stands for the first), two
                    // reads to a register, then the older and the newer points each in one.
                    const auto points = [buffer, &first] (int q)
                    {
                        const __m128 low = _mm_loadl_pi (_mm_setzero_ps(), (const __m64*)(buffer + first[q]));
                        return _mm_loadh_pi (low, (const __m64*)(buffer + first[q + 1]));
                    };
                    const __m128 p01 = points (r), p23 = points (r + 2);
                    const auto older = (Floats4)_mm_shuffle_ps (p01, p23, _MM_SHUFFLE (2, 0, 2, 0));
                    const auto newer = (Floats4)_mm_shuffle_ps (p01, p23, _MM_SHUFFLE (3, 1, 3, 1));
                    Doubles4 f;
                    std::memcpy (&f, frac + r, sizeof (f));
                    const Doubles4 d =
                        __builtin_convertvector(older, Doubles4) + __builtin_convertvector(newer - older, Doubles4) * f;
                    std::memcpy (delayed + r, &d, sizeof (d));
                }
                for (; r < run; ++r)
                {
                    const int i0 = first[r];
                    const int i1 = i0 + 1 < length ? i0 + 1 : 0;
                    delayed[r] = buffer[i0] + (buffer[i1] - buffer[i0]) * frac[r];
                }
                float* const __restrict b = buffer + w;
                for (int j = 0; j < run; ++j)
                {
                    const double v = xs[j] - cs[j] * delayed[j];
                    b[j] = (float)v;
                    xs[j] = delayed[j] + cs[j] * v;
                }
                if (w == 0)
                    buffer[length] = buffer[0];
            }
            else
            {
                float* const __restrict b = buffer + w;
                for (int j = 0; j < run; ++j)
                {
                    const double delayed = b[j];
                    const double v = xs[j] - cs[j] * delayed;
                    b[j] = (float)v;
                    xs[j] = delayed + cs[j] * v;
                }
                if (w == 0)
                    buffer[length] = buffer[0];
            }
            s.writeIndex = w + run < length ? w + run : 0;
            i += run;
        }
    }

    for (int i = 0; i < n; ++i)
        samples[i] = (float)x[i];
}
TALVANE_SIMD_CLONES void Diffuser::delayRun (float* samples, int n) noexcept
{
    for (int k = 0; k < count; ++k)
    {
        auto& s = sections[(size_t)k];
        const int length = s.length;
        const int distance = s.modulated ? s.nominal : length;
        float* const buffer = s.buffer.data();
        // Each sample swaps with the one `distance` behind the write index, in order; four at a time where no
        // read of the four reaches a sample written before it among them (a distance of 1 to 3 would).
        const bool fours = distance % length == 0 || distance % length >= 4;
        const bool eights = distance % length == 0 || distance % length >= 8;
        int w = s.writeIndex;
        int r = w - distance;
        r += r < 0 ? length : 0;
        for (int j = 0; j < n;)
        {
            const int span = std::min ({ n - j, length - w, length - r });
            float* const x = samples + j;
            float* const written = buffer + w;
            const float* const read = buffer + r;
            int q = 0;
            typedef float Floats8 __attribute__ ((vector_size (32)));
            for (; eights && q + 8 <= span; q += 8)
            {
                Floats8 held, in;
                std::memcpy (&held, read + q, sizeof (held));
                std::memcpy (&in, x + q, sizeof (in));
                std::memcpy (written + q, &in, sizeof (in));
                std::memcpy (x + q, &held, sizeof (held));
            }
            for (; fours && q + 4 <= span; q += 4)
            {
                const __m128 held = _mm_loadu_ps (read + q);
                _mm_storeu_ps (written + q, _mm_loadu_ps (x + q));
                _mm_storeu_ps (x + q, held);
            }
            for (; q < span; ++q)
            {
                const float held = read[q];
                written[q] = x[q];
                x[q] = held;
            }
            if (w == 0)
                buffer[length] = buffer[0];
            j += span;
            w = w + span == length ? 0 : w + span;
            r = r + span == length ? 0 : r + span;
        }
        s.writeIndex = w;
    }
}

void Diffuser::processPair (Diffuser& left, Diffuser& right, float* xL, float* xR, int n) noexcept
{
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
        if (a.settled() && b.settled())
        {
            // Coefficients at rest: only the phasors turn.
            std::fill (cL, cL + run, a.now);
            std::fill (cR, cR + run, b.now);
            if (a.modulated && b.modulated)
            {
                const double scaleL = 12.0 * std::min (10.0 * a.now, 1.0), scaleR = 12.0 * std::min (10.0 * b.now, 1.0);
                for (int i = 0; i < run; ++i)
                {
                    a.turn (depthL[i], scaleL);
                    b.turn (depthR[i], scaleR);
                }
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
            left.sectionsRun (xL + done, cL, depthL, run);
            right.sectionsRun (xR + done, cR, depthR, run);
        }
    }
}

namespace
{
// Controls::turn for four phasors n times, one per lane, without the renormalisation.
TALVANE_SIMD_CLONES void turnPhasors (double* sine, double* cosine, const double* rotateCos, const double* rotateSin,
                                      const double* scale, double (*depth)[64], int n) noexcept
{
    typedef double Doubles4 __attribute__ ((vector_size (32)));
    Doubles4 s, c, rc, rs, k;
    std::memcpy (&s, sine, sizeof (s));
    std::memcpy (&c, cosine, sizeof (c));
    std::memcpy (&rc, rotateCos, sizeof (rc));
    std::memcpy (&rs, rotateSin, sizeof (rs));
    std::memcpy (&k, scale, sizeof (k));
    for (int i = 0; i < n; ++i)
    {
        const Doubles4 next = s * rc + c * rs;
        c = c * rc - s * rs;
        s = next;
        const Doubles4 d = k * s;
        for (int lane = 0; lane < 4; ++lane)
            depth[lane][i] = d[lane];
    }
    std::memcpy (sine, &s, sizeof (s));
    std::memcpy (cosine, &c, sizeof (c));
}
} // namespace

void Diffuser::processTwoPairs (Diffuser& a0, Diffuser& a1, Diffuser& b0, Diffuser& b1, float* xA0, float* xA1,
                                float* xB0, float* xB1, int n) noexcept
{
    // processPair's common case for both pairs in one run: settled, modulated coefficients whose phasors turn
    // side by side, each its own steps.
    Diffuser* const d[] = { &a0, &a1, &b0, &b1 };
    float* const x[] = { xA0, xA1, xB0, xB1 };
    bool together = n <= maxRun;
    for (int p = 0; p < 4 && together; p += 2)
    {
        const bool plain = d[p]->current == 0.0 && d[p]->target == 0.0;
        together = plain == (d[p + 1]->current == 0.0 && d[p + 1]->target == 0.0) &&
                   d[p]->runLimit == d[p + 1]->runLimit && n <= (plain ? maxRun : d[p]->runLimit);
    }
    Controls c[] = { Controls{ a0 }, Controls{ a1 }, Controls{ b0 }, Controls{ b1 } };
    for (int k = 0; k < 4 && together; ++k)
        together = c[k].settled() && c[k].modulated;
    if (!together)
    {
        processPair (a0, a1, xA0, xA1, n);
        processPair (b0, b1, xB0, xB1, n);
        return;
    }
    double coefficient[4][maxRun], depth[4][maxRun], scale[4];
    for (int k = 0; k < 4; ++k)
    {
        std::fill (coefficient[k], coefficient[k] + n, c[k].now);
        scale[k] = 12.0 * std::min (10.0 * c[k].now, 1.0);
    }
    if (c[0].countdown > n && c[1].countdown > n && c[2].countdown > n && c[3].countdown > n)
    {
        // No phasor renormalises in the run: the four in lanes.
        double sine[4], cosine[4], rotateCos[4], rotateSin[4];
        for (int k = 0; k < 4; ++k)
        {
            sine[k] = c[k].sine;
            cosine[k] = c[k].cosine;
            rotateCos[k] = c[k].rotateCos;
            rotateSin[k] = c[k].rotateSin;
            c[k].countdown -= n;
        }
        static_assert (maxRun == 64, "turnPhasors' rows");
        turnPhasors (sine, cosine, rotateCos, rotateSin, scale, depth, n);
        for (int k = 0; k < 4; ++k)
        {
            c[k].sine = sine[k];
            c[k].cosine = cosine[k];
        }
    }
    else
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 4; ++k)
                c[k].turn (depth[k][i], scale[k]);
    for (int k = 0; k < 4; ++k)
    {
        c[k].store();
        if (d[k]->current == 0.0 && d[k]->target == 0.0)
            d[k]->delayRun (x[k], n);
        else
            d[k]->sectionsRun (x[k], coefficient[k], depth[k], n);
    }
}
} // namespace skerrow
