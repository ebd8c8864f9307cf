// The diffuser's sections over a run, for one chain or two with the same
// controls (an engine's two channels): the read positions of a modulated
// section are worked out once, then each chain reads and writes its own ring.
// At coefficient 0 the sections are plain delays, run as one ring while they
// stand for nothing else.

#include "products/tarrow/dsp/Diffuser.h"

#include "products/tarrow/dsp/DiffuserReads.h"

#include "shared/dsp/core/SimdClones.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>
#include <type_traits>
#include <xmmintrin.h>

#if TALVANE_HAS_AVX2_CLONES
#include <immintrin.h>
#endif

namespace skerrow
{
#if TALVANE_HAS_AVX2_CLONES
namespace
{
// sectionsRunExact's interpolated reads four at a time with the conversions in whole registers (GCC's generic ones
// split four doubles into halves), the same operations; returns how many it read.
__attribute__ ((target ("avx2"))) int exactReadsFourAvx2 (const float* buffer, const int* first, const double* frac,
                                                          double* delayed, int run) noexcept
{
    int r = 0;
    for (; r + 4 <= run; r += 4)
    {
        const auto points = [ buffer, first ](int q) __attribute__ ((always_inline))
        {
            const __m128 low = _mm_loadl_pi (_mm_setzero_ps(), (const __m64*)(buffer + first[q]));
            return _mm_loadh_pi (low, (const __m64*)(buffer + first[q + 1]));
        };
        const __m128 p01 = points (r), p23 = points (r + 2);
        const __m128 older = _mm_shuffle_ps (p01, p23, _MM_SHUFFLE (2, 0, 2, 0));
        const __m128 newer = _mm_shuffle_ps (p01, p23, _MM_SHUFFLE (3, 1, 3, 1));
        const __m256d d =
            _mm256_add_pd (_mm256_cvtps_pd (older),
                           _mm256_mul_pd (_mm256_cvtps_pd (_mm_sub_ps (newer, older)), _mm256_loadu_pd (frac + r)));
        _mm256_storeu_pd (delayed + r, d);
    }
    return r;
}

const bool avx2Reads = __builtin_cpu_supports ("avx2") != 0;
} // namespace
#endif

void Diffuser::sectionsRun (Diffuser* const* chains, float* const* samples, int channels, const double* c,
                            const double* depth, int n, bool steady) noexcept
{
    if (chains[0]->fastMath)
        sectionsRunFast (chains, samples, channels, c, depth, n, steady);
    else
        sectionsRunExact (chains, samples, channels, c, depth, n);
}

TALVANE_SIMD_CLONES void Diffuser::sectionsRunFast (Diffuser* const* chains, float* const* samples, int channels,
                                                    const double* c, const double* depth, int n, bool steady) noexcept
{
    // A steady coefficient as one float in every sample's place, else each sample's.
    float cf[maxRun];
    const float c0 = n > 0 ? (float)c[0] : 0.0f;
    if (!steady)
        for (int i = 0; i < n; ++i)
            cf[i] = (float)c[i];
    const auto runSections = [&](auto steadyTag) __attribute__ ((always_inline))
    {
        using Steady = decltype (steadyTag);
        const Diffuser& lead = *chains[0];
        int modulatedIndex = 0;
        for (int k = 0; k < lead.count; ++k)
        {
            const Section& s = lead.sections[(size_t)k];
            const int length = s.length;
            const bool modulated = s.modulated;
            const bool later = modulated && (modulatedIndex++ & 1) == 0;
            int w = s.writeIndex;
            for (int i = 0; i < n;)
            {
                const int run = std::min (n - i, length - w);
                const float* const __restrict cs = cf + i;
                if (modulated)
                {
                    // Four samples at a time, their read positions worked out once for every chain, then each chain's
                    // reads and steps: a read never reaches a sample written earlier in the run, so the writes may come
                    // between the reads.
                    const double* const ds = depth + i;
                    // The rings and runs in locals: the stores below could alias the chains' members.
                    float* rings[2]{};
                    float* xs[2]{};
                    for (int ch = 0; ch < channels; ++ch)
                    {
                        rings[ch] = chains[ch]->sections[(size_t)k].buffer.data();
                        xs[ch] = samples[ch] + i;
                    }
                    const auto groups = [&](auto count) __attribute__ ((always_inline))
                    {
                        int j = 0;
                        diffuserreads::ModulatedPlacer place (length, s.nominal, later, w);
                        for (; j + 4 <= run; j += 4)
                        {
                            const diffuserreads::FourReads at = place.next (ds + j);
                            diffuserreads::Floats4 c4 = diffuserreads::Floats4{} + c0;
                            if (!Steady::value)
                                std::memcpy (&c4, cs + j, sizeof (c4));
                            for (int ch = 0; ch < decltype (count)::value; ++ch)
                            {
                                const diffuserreads::Floats4 delayed =
                                    diffuserreads::modulatedReadsFour (rings[ch], at);
                                diffuserreads::Floats4 x;
                                std::memcpy (&x, xs[ch] + j, sizeof (x));
                                const diffuserreads::Floats4 v = x - c4 * delayed;
                                std::memcpy (rings[ch] + w + j, &v, sizeof (v));
                                x = delayed + c4 * v;
                                std::memcpy (xs[ch] + j, &x, sizeof (x));
                            }
                        }
                        return j;
                    };
                    int j = channels == 2 ? groups (std::integral_constant<int, 2>{})
                                          : groups (std::integral_constant<int, 1>{});
                    for (; j < run; ++j)
                    {
                        const double distance = s.nominal + (later ? ds[j] : -ds[j]);
                        double position = (w + j) - distance;
                        position += position < 0.0 ? (double)length : 0.0;
                        const int i0 = std::min ((int)position, length - 1);
                        const float frac = (float)(position - i0);
                        const float cj = Steady::value ? c0 : cs[j];
                        for (int ch = 0; ch < channels; ++ch)
                        {
                            const float* const r = rings[ch];
                            const float delayed = r[i0] + (r[i0 + 1] - r[i0]) * frac; // i0 + 1 may be the mirror
                            const float v = xs[ch][j] - cj * delayed;
                            rings[ch][w + j] = v;
                            xs[ch][j] = delayed + cj * v;
                        }
                    }
                }
                for (int ch = 0; ch < channels; ++ch)
                {
                    float* const buffer = chains[ch]->sections[(size_t)k].buffer.data();
                    float* const __restrict xs = samples[ch] + i;
                    float* const __restrict b = buffer + w;
                    if (!modulated)
                        for (int j = 0; j < run; ++j)
                        {
                            const float cj = Steady::value ? c0 : cs[j];
                            const float delayed = b[j];
                            const float v = xs[j] - cj * delayed;
                            b[j] = v;
                            xs[j] = delayed + cj * v;
                        }
                    if (w == 0)
                        buffer[length] = buffer[0];
                }
                w = w + run < length ? w + run : 0;
                i += run;
            }
            for (int ch = 0; ch < channels; ++ch)
                chains[ch]->sections[(size_t)k].writeIndex = w;
        }
    };
    if (steady)
        runSections (std::true_type{});
    else
        runSections (std::false_type{});
}

TALVANE_SIMD_CLONES void Diffuser::sectionsRunExact (Diffuser* const* chains, float* const* samples, int channels,
                                                     const double* c, const double* depth, int n) noexcept
{
    double x[2][maxRun];
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < n; ++i)
            x[ch][i] = samples[ch][i];

    const Diffuser& lead = *chains[0];
    int modulatedIndex = 0;
    for (int k = 0; k < lead.count; ++k)
    {
        const Section& s = lead.sections[(size_t)k];
        const int length = s.length;
        const bool modulated = s.modulated;
        const bool later = modulated && (modulatedIndex++ & 1) == 0;
        int w = s.writeIndex;
        // Runs between wraps of the write index, so the plain sections' loops vectorise.
        for (int i = 0; i < n;)
        {
            const int run = std::min (n - i, length - w);
            const double* const __restrict cs = c + i;
            // No read of the run reaches a sample it writes: the positions, then the reads, then the writes.
            int first[maxRun];
            double frac[maxRun];
            if (modulated)
            {
                const double* const ds = depth + i;
                for (int j = 0; j < run; ++j)
                {
                    const double distance = s.nominal + (later ? ds[j] : -ds[j]);
                    double position = (w + j) - distance;
                    position += position < 0.0 ? (double)length : 0.0; // distance stays below the length
                    const int i0 = std::min ((int)position, length - 1);
                    first[j] = i0;
                    frac[j] = position - i0;
                }
            }
            for (int ch = 0; ch < channels; ++ch)
            {
                float* const buffer = chains[ch]->sections[(size_t)k].buffer.data();
                double* const __restrict xs = x[ch] + i;
                float* const __restrict b = buffer + w;
                if (modulated)
                {
                    double delayed[maxRun];
                    int r = 0;
#if TALVANE_HAS_AVX2_CLONES
                    if (avx2Reads)
                        r = exactReadsFourAvx2 (buffer, first, frac, delayed, run);
#endif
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
                        const Doubles4 d = __builtin_convertvector(older, Doubles4) +
                                           __builtin_convertvector(newer - older, Doubles4) * f;
                        std::memcpy (delayed + r, &d, sizeof (d));
                    }
                    for (; r < run; ++r)
                    {
                        const int i0 = first[r];
                        const int i1 = i0 + 1 < length ? i0 + 1 : 0;
                        delayed[r] = buffer[i0] + (buffer[i1] - buffer[i0]) * frac[r];
                    }
                    for (int j = 0; j < run; ++j)
                    {
                        const double v = xs[j] - cs[j] * delayed[j];
                        b[j] = (float)v;
                        xs[j] = delayed[j] + cs[j] * v;
                    }
                }
                else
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
            w = w + run < length ? w + run : 0;
            i += run;
        }
        for (int ch = 0; ch < channels; ++ch)
            chains[ch]->sections[(size_t)k].writeIndex = w;
    }

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < n; ++i)
            samples[ch][i] = (float)x[ch][i];
}

void Diffuser::delayRun (float* samples, int n) noexcept
{
    if (ringLive)
        ringDelayRun (samples, n);
    else
        sectionsDelayRun (samples, n);
}

TALVANE_SIMD_CLONES void Diffuser::ringDelayRun (float* samples, int n) noexcept
{
    // Each sample leaves as the one latency() samples before it came; the sections' write positions move on.
    const int delay = (int)totalNominal;
    float* const r = ring.data();
    const int size = ringMask + 1;
    for (int done = 0; done < n && delay > 0;)
    {
        const int m = std::min (n - done, std::min (delay, maxRun)); // every read came before the run
        // The run's reads lie apart from its writes (the ring holds delay + maxRun samples), so each sample swaps
        // with its read in place, a span between the ring's wraps at a time.
        float* const x = samples + done;
        int from = (ringAt - delay) & ringMask, to = ringAt;
        for (int j = 0; j < m;)
        {
            const int span = std::min ({ m - j, size - from, size - to });
            const float* const read = r + from;
            float* const written = r + to;
            float* const io = x + j;
            int q = 0;
            typedef float Floats8 __attribute__ ((vector_size (32)));
            for (; q + 8 <= span; q += 8)
            {
                Floats8 held, in;
                std::memcpy (&held, read + q, sizeof (held));
                std::memcpy (&in, io + q, sizeof (in));
                std::memcpy (written + q, &in, sizeof (in));
                std::memcpy (io + q, &held, sizeof (held));
            }
            for (; q < span; ++q)
            {
                const float held = read[q];
                written[q] = io[q];
                io[q] = held;
            }
            j += span;
            from = (from + span) & ringMask;
            to = (to + span) & ringMask;
        }
        ringAt = (ringAt + m) & ringMask;
        done += m;
    }
    for (int k = 0; k < count; ++k)
    {
        auto& s = sections[(size_t)k];
        s.writeIndex = (s.writeIndex + n) % s.length;
    }
}

void Diffuser::leaveRing() noexcept
{
    // Section k holds its last length inputs, which are the chain's input the sections before it delayed.
    ringLive = false;
    int before = 0;
    const float* const r = ring.data();
    for (int k = 0; k < count; ++k)
    {
        auto& s = sections[(size_t)k];
        float* const buffer = s.buffer.data();
        const int from = ringAt - before;
        int b = s.writeIndex;
        for (int a = 0; a < s.length; ++a)
        {
            b = b == 0 ? s.length - 1 : b - 1;
            buffer[b] = r[(from - 1 - a) & ringMask];
        }
        buffer[s.length] = buffer[0];
        before += s.nominal;
    }
}

TALVANE_SIMD_CLONES void Diffuser::sectionsDelayRun (float* samples, int n) noexcept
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
} // namespace skerrow
