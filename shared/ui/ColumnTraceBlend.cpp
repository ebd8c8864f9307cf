#include "shared/ui/ColumnTraceParts.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

// The column fill's row blends: a row's pixels under one colour at their own
// weights, as JUCE's fills blend them.
namespace vantor4::glass
{
namespace columnTraces
{
bool wideRows = __builtin_cpu_supports ("avx2") != 0;

namespace
{
// n pixels `step` bytes apart, each taking the premultiplied colour at its
// own weight (0 leaves a pixel as it is), as JUCE's fills blend.
template <typename Pixel>
inline void blendRun (juce::uint8* p, int step, int n, juce::PixelARGB colour, const int* weights) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const int k = weights[i];
        if (k == 0)
            continue;
        auto& pixel = *reinterpret_cast<Pixel*> (p + i * step);
        if (k >= 256)
            pixel.blend (colour);
        else
            pixel.blend (colour, (juce::uint32)k);
    }
}

// Pixels four bytes apart fully covered: every byte (an RGB pixel's spare
// one too) blended alike, a loop the compiler vectorises.
inline void blendCovered (juce::uint8* __restrict p, int n, const juce::uint8* __restrict colour, int inverse) noexcept
{
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 4; ++c)
            p[4 * i + c] = (juce::uint8) (colour[c] + ((p[4 * i + c] * inverse) >> 8));
}

// The end of the run of weights from i on that are all full (256) or, with
// !full, all 0: four weights compared at a time.
template <bool full> inline int runEnd (const int* weights, int i, int n) noexcept
{
#if defined(__SSE2__)
    const auto edge = _mm_set1_epi32 (full ? 255 : 0);
    for (; i + 4 <= n; i += 4)
    {
        const auto w = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (weights + i));
        const auto outside = full ? _mm_cmpgt_epi32 (w, edge) : _mm_cmpeq_epi32 (w, edge);
        if (const int other = ~_mm_movemask_ps (_mm_castsi128_ps (outside)) & 15; other != 0)
            return i + __builtin_ctz ((unsigned)other);
    }
#endif
    while (i < n && (full ? weights[i] >= 256 : weights[i] == 0))
        ++i;
    return i;
}

#if defined(__SSE2__)
// runEnd with AVX2: eight weights compared at a time, the rest as there.
template <bool full> __attribute__ ((target ("avx2"))) int runEndWide (const int* weights, int i, int n) noexcept
{
    const auto edge = _mm256_set1_epi32 (full ? 255 : 0);
    for (; i + 8 <= n; i += 8)
    {
        const auto w = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (weights + i));
        const auto outside = full ? _mm256_cmpgt_epi32 (w, edge) : _mm256_cmpeq_epi32 (w, edge);
        if (const int other = ~_mm256_movemask_ps (_mm256_castsi256_ps (outside)) & 255; other != 0)
            return i + __builtin_ctz ((unsigned)other);
    }
    return runEnd<full> (weights, i, n);
}
#else
template <bool full> int runEndWide (const int* weights, int i, int n) noexcept
{
    return runEnd<full> (weights, i, n);
}
#endif

#if defined(__SSE2__)
// Four ARGB pixels, each taking the premultiplied colour at its own weight
// (0 .. 256) as PixelARGB::blend does: per channel c k / 256 plus the pixel's
// own d (256 - a k / 256) / 256, to a byte, each channel a 16-bit lane.
inline void blendFour (juce::uint8* p, __m128i colour16, const int* weights) noexcept
{
    const __m128i zero = _mm_setzero_si128(), low = _mm_set1_epi16 (0x00ff), full = _mm_set1_epi16 (256);
    const __m128i k32 = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (weights));
    const __m128i k16 = _mm_packs_epi32 (k32, k32), pairs = _mm_unpacklo_epi16 (k16, k16);
    const auto blendPair = [&] (__m128i pixels, __m128i k) noexcept
    {
        const __m128i own = _mm_srli_epi16 (_mm_mullo_epi16 (colour16, k), 8);
        const __m128i alpha = _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (own, 0xff), 0xff);
        const __m128i kept = _mm_srli_epi16 (_mm_mullo_epi16 (pixels, _mm_sub_epi16 (full, alpha)), 8);
        return _mm_and_si128 (_mm_add_epi16 (own, kept), low);
    };
    const __m128i pixels = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p));
    const __m128i first = blendPair (_mm_unpacklo_epi8 (pixels, zero), _mm_unpacklo_epi32 (pairs, pairs));
    const __m128i second = blendPair (_mm_unpackhi_epi8 (pixels, zero), _mm_unpackhi_epi32 (pairs, pairs));
    _mm_storeu_si128 (reinterpret_cast<__m128i*> (p), _mm_packus_epi16 (first, second));
}
#endif

#if defined(__SSE2__)
// blendCovered with AVX2: eight pixels at a time, then four, then one, each
// byte widened to a 16-bit lane for its product (at most 255 * 256) and the
// colour added to a byte as the cast there wraps it.
__attribute__ ((target ("avx2"))) void blendCoveredWide (juce::uint8* __restrict p, int n,
                                                         const juce::uint8* __restrict colour, int inverse) noexcept
{
    int bytes;
    std::memcpy (&bytes, colour, 4);
    const __m256i colour8 = _mm256_set1_epi32 (bytes), inverse16 = _mm256_set1_epi16 ((short)inverse);
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256i pixels = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (p + 4 * i));
        const __m256i low = _mm256_srli_epi16 (_mm256_mullo_epi16 (_mm256_unpacklo_epi8 (pixels, zero), inverse16), 8);
        const __m256i high = _mm256_srli_epi16 (_mm256_mullo_epi16 (_mm256_unpackhi_epi8 (pixels, zero), inverse16), 8);
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (p + 4 * i),
                             _mm256_add_epi8 (_mm256_packus_epi16 (low, high), colour8));
    }
    const __m128i colour4 = _mm256_castsi256_si128 (colour8), inverse8 = _mm256_castsi256_si128 (inverse16);
    const __m128i none = _mm_setzero_si128();
    const auto keptOf = [&] (__m128i pixels) noexcept
    {
        const __m128i low = _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpacklo_epi8 (pixels, none), inverse8), 8);
        const __m128i high = _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpackhi_epi8 (pixels, none), inverse8), 8);
        return _mm_add_epi8 (_mm_packus_epi16 (low, high), colour4);
    };
    if (i + 4 <= n)
    {
        auto* q = reinterpret_cast<__m128i*> (p + 4 * i);
        _mm_storeu_si128 (q, keptOf (_mm_loadu_si128 (q)));
        i += 4;
    }
    for (; i < n; ++i)
    {
        int pixel;
        std::memcpy (&pixel, p + 4 * i, 4);
        pixel = _mm_cvtsi128_si32 (keptOf (_mm_cvtsi32_si128 (pixel)));
        std::memcpy (p + 4 * i, &pixel, 4);
    }
}
#else
void blendCoveredWide (juce::uint8* __restrict p, int n, const juce::uint8* __restrict colour, int inverse) noexcept
{
    blendCovered (p, n, colour, inverse);
}
#endif

#if defined(__SSE2__)
// blendFour for eight pixels in a row (AVX2), each 16-bit lane worked as there.
__attribute__ ((target ("avx2"))) void blendEight (juce::uint8* p, juce::PixelARGB colour, const int* weights) noexcept
{
    const __m256i zero = _mm256_setzero_si256(), low = _mm256_set1_epi16 (0x00ff), full = _mm256_set1_epi16 (256);
    const __m256i colour16 = _mm256_broadcastsi128_si256 (
        _mm_unpacklo_epi8 (_mm_set1_epi32 ((int)colour.getNativeARGB()), _mm_setzero_si128()));
    const __m256i k32 = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (weights));
    const __m256i k16 = _mm256_packs_epi32 (k32, k32), pairs = _mm256_unpacklo_epi16 (k16, k16);
    const __m256i pixels = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (p));
    // Per 128-bit half: pixels 0, 1 | 4, 5 and 2, 3 | 6, 7.
    __m256i halves[2] = { _mm256_unpacklo_epi8 (pixels, zero), _mm256_unpackhi_epi8 (pixels, zero) };
    const __m256i ks[2] = { _mm256_unpacklo_epi32 (pairs, pairs), _mm256_unpackhi_epi32 (pairs, pairs) };
    for (int h = 0; h < 2; ++h)
    {
        const __m256i own = _mm256_srli_epi16 (_mm256_mullo_epi16 (colour16, ks[h]), 8);
        const __m256i alpha = _mm256_shufflehi_epi16 (_mm256_shufflelo_epi16 (own, 0xff), 0xff);
        const __m256i kept = _mm256_srli_epi16 (_mm256_mullo_epi16 (halves[h], _mm256_sub_epi16 (full, alpha)), 8);
        halves[h] = _mm256_and_si256 (_mm256_add_epi16 (own, kept), low);
    }
    _mm256_storeu_si256 (reinterpret_cast<__m256i*> (p), _mm256_packus_epi16 (halves[0], halves[1]));
}
#endif

// A row's pixels under the colour at their weights; `wide`: with the AVX2 helpers.
template <typename Pixel, bool wide>
__attribute__ ((always_inline)) inline void blendRowIn (juce::uint8* p, int n, juce::PixelARGB colour,
                                                        const int* weights) noexcept
{
    // The colour's bytes in the pixels' order, for the covered runs.
    juce::uint8 bytes[4];
    const auto* argb = reinterpret_cast<const juce::uint8*> (&colour);
    std::copy (argb, argb + 4, bytes);
    const int inverse = 256 - colour.getAlpha();
#if defined(__SSE2__)
    const __m128i colour16 = _mm_unpacklo_epi8 (_mm_set1_epi32 ((int)colour.getNativeARGB()), _mm_setzero_si128());
#endif
    for (int i = 0; i < n;)
    {
        if (const int k = weights[i]; k >= 256)
        {
            const int j = wide ? runEndWide<true> (weights, i + 1, n) : runEnd<true> (weights, i + 1, n);
            (wide ? blendCoveredWide : blendCovered) (p + 4 * i, j - i, bytes, inverse);
            i = j;
        }
        else if (k == 0)
            i = wide ? runEndWide<false> (weights, i + 1, n) : runEnd<false> (weights, i + 1, n);
#if defined(__SSE2__)
        else if (std::is_same_v<Pixel, juce::PixelARGB> && i + 8 <= n && wide)
        {
            blendEight (p + 4 * i, colour, weights + i);
            i += 8;
        }
        else if (std::is_same_v<Pixel, juce::PixelARGB> && i + 4 <= n)
        {
            // Partly covered pixels four at a time (any weights among them).
            blendFour (p + 4 * i, colour16, weights + i);
            i += 4;
        }
#endif
        else
            reinterpret_cast<Pixel*> (p + 4 * i++)->blend (colour, (juce::uint32)k);
    }
}

// blendRowIn with AVX2 throughout, so that its helpers are inlined.
template <typename Pixel>
#if defined(__SSE2__)
__attribute__ ((target ("avx2")))
#endif
void blendRowWide (juce::uint8* p, int n, juce::PixelARGB colour, const int* weights) noexcept
{
    blendRowIn<Pixel, true> (p, n, colour, weights);
}

template <typename Pixel> void blendRow (juce::uint8* p, int n, juce::PixelARGB colour, const int* weights) noexcept
{
    if (wideRows)
        blendRowWide<Pixel> (p, n, colour, weights);
    else
        blendRowIn<Pixel, false> (p, n, colour, weights);
}
} // namespace

void blend (const juce::Image::BitmapData& pixels, juce::uint8* p, int step, int n, juce::PixelARGB colour,
            const int* weights) noexcept
{
    static_assert (sizeof (juce::PixelARGB) == 4);
    if (step == 4 && pixels.pixelFormat == juce::Image::ARGB)
        blendRow<juce::PixelARGB> (p, n, colour, weights);
    else if (step == 4)
        blendRow<juce::PixelRGB> (p, n, colour, weights);
    else if (pixels.pixelFormat == juce::Image::ARGB)
        blendRun<juce::PixelARGB> (p, step, n, colour, weights);
    else
        blendRun<juce::PixelRGB> (p, step, n, colour, weights);
}
} // namespace columnTraces

void setColumnTraceWideRows (bool wide)
{
    columnTraces::wideRows = wide && __builtin_cpu_supports ("avx2") != 0;
}
} // namespace vantor4::glass
