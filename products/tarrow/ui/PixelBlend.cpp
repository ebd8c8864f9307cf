#include "products/tarrow/ui/PixelBlend.h"

#include <cstring>

#if defined(__x86_64__) || defined(__SSE2__)
#include <immintrin.h>
#define SKERROW_PIXEL_BLEND_X86 1
#endif

namespace skerrowui
{
namespace
{
int blendWords (juce::uint8* out, const juce::uint8* under, const juce::uint8* over, int from, int n,
                juce::uint32 extra) noexcept
{
    for (int i = from; i < n; ++i)
    {
        juce::uint32 d, s;
        std::memcpy (&d, under + 4 * i, 4);
        std::memcpy (&s, over + 4 * i, 4);
        d = blendWord (d, s, extra);
        std::memcpy (out + 4 * i, &d, 4);
    }
    return n;
}

#if SKERROW_PIXEL_BLEND_X86
// Each channel in 16 bits: the products fit (255 * 256) and packing
// saturates as the clamp does.
int blendFour (juce::uint8* out, const juce::uint8* under, const juce::uint8* over, int n, juce::uint32 extra) noexcept
{
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16 (0x100);
    const __m128i e = _mm_set1_epi16 ((short)extra);
    const auto half = [&] (__m128i s, __m128i d)
    {
        s = _mm_srli_epi16 (_mm_mullo_epi16 (s, e), 8);
        const __m128i alpha = _mm_sub_epi16 (full, _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (s, 0xff), 0xff));
        return _mm_add_epi16 (s, _mm_srli_epi16 (_mm_mullo_epi16 (d, alpha), 8));
    };
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128i s = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (over + 4 * i));
        const __m128i d = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (under + 4 * i));
        const __m128i low = half (_mm_unpacklo_epi8 (s, zero), _mm_unpacklo_epi8 (d, zero));
        const __m128i high = half (_mm_unpackhi_epi8 (s, zero), _mm_unpackhi_epi8 (d, zero));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (out + 4 * i), _mm_packus_epi16 (low, high));
    }
    return i;
}

// The same eight pixels at a time (the unpacking and packing stay within
// each 128-bit half, so the pixels keep their order).
__attribute__ ((target ("avx2"))) inline __m256i blendHalf (__m256i s, __m256i d, __m256i e) noexcept
{
    s = _mm256_srli_epi16 (_mm256_mullo_epi16 (s, e), 8);
    const __m256i alpha =
        _mm256_sub_epi16 (_mm256_set1_epi16 (0x100), _mm256_shufflehi_epi16 (_mm256_shufflelo_epi16 (s, 0xff), 0xff));
    return _mm256_add_epi16 (s, _mm256_srli_epi16 (_mm256_mullo_epi16 (d, alpha), 8));
}

__attribute__ ((target ("avx2"))) int blendEight (juce::uint8* out, const juce::uint8* under, const juce::uint8* over,
                                                  int n, juce::uint32 extra) noexcept
{
    const __m256i zero = _mm256_setzero_si256(), e = _mm256_set1_epi16 ((short)extra);
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256i s = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (over + 4 * i));
        const __m256i d = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (under + 4 * i));
        const __m256i low = blendHalf (_mm256_unpacklo_epi8 (s, zero), _mm256_unpacklo_epi8 (d, zero), e);
        const __m256i high = blendHalf (_mm256_unpackhi_epi8 (s, zero), _mm256_unpackhi_epi8 (d, zero), e);
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (out + 4 * i), _mm256_packus_epi16 (low, high));
    }
    return i;
}

// Eight pixels, the first four of them (unpacked low) at `low`, the rest at `e`.
__attribute__ ((target ("avx2"))) inline __m256i blendEightOf (__m256i s, __m256i d, __m256i low, __m256i e) noexcept
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i a = blendHalf (_mm256_unpacklo_epi8 (s, zero), _mm256_unpacklo_epi8 (d, zero), low);
    const __m256i b = blendHalf (_mm256_unpackhi_epi8 (s, zero), _mm256_unpackhi_epi8 (d, zero), e);
    return _mm256_packus_epi16 (a, b);
}

// The same over a whole run in place: the first pixel's channels take
// `first`, the last n % 8 pixels are loaded and stored masked.
__attribute__ ((target ("avx2"))) void blendRunEight (juce::uint8* d, const juce::uint8* over, int n,
                                                      juce::uint32 first, juce::uint32 rest) noexcept
{
    const __m256i e = _mm256_set1_epi16 ((short)rest);
    // Unpacked low, the first pixel's four channels are the first four words
    // of the lower half (the upper half's are the fifth pixel's).
    const __m256i firstLow =
        _mm256_permute2x128_si256 (_mm256_blend_epi16 (e, _mm256_set1_epi16 ((short)first), 0x0f), e, 0x30);
    // A clear pixel blended at any extra leaves the one under it as it was:
    // eight clear ones are skipped (a kept sprite is clear about its shape).
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256i s = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (over + 4 * i));
        if (_mm256_testz_si256 (s, s))
            continue;
        const __m256i u = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (d + 4 * i));
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (d + 4 * i), blendEightOf (s, u, i == 0 ? firstLow : e, e));
    }
    if (i < n)
    {
        const __m256i mask = _mm256_cmpgt_epi32 (_mm256_set1_epi32 (n - i), _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7));
        const auto* sp = reinterpret_cast<const int*> (over + 4 * i);
        auto* dp = reinterpret_cast<int*> (d + 4 * i);
        const __m256i s = _mm256_maskload_epi32 (sp, mask);
        if (!_mm256_testz_si256 (s, s))
            _mm256_maskstore_epi32 (dp, mask,
                                    blendEightOf (s, _mm256_maskload_epi32 (dp, mask), i == 0 ? firstLow : e, e));
    }
}

const bool hasAvx2 = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}();
#endif
} // namespace

void blendPixels (juce::uint8* out, const juce::uint8* under, const juce::uint8* over, int n,
                  juce::uint32 extra) noexcept
{
    int i = 0;
#if SKERROW_PIXEL_BLEND_X86
    if (hasAvx2 && n >= 8)
        i = blendEight (out, under, over, n, extra);
    i += blendFour (out + 4 * i, under + 4 * i, over + 4 * i, n - i, extra);
#endif
    blendWords (out, under, over, i, n, extra);
}

void blendRun (juce::uint8* d, const juce::uint8* over, int n, juce::uint32 first, juce::uint32 rest) noexcept
{
    if (n <= 0)
        return;
#if SKERROW_PIXEL_BLEND_X86
    if (hasAvx2)
    {
        blendRunEight (d, over, n, first, rest);
        return;
    }
#endif
    blendPixels (d, d, over, 1, first);
    blendPixels (d + 4, d + 4, over + 4, n - 1, rest);
}

void scaleBytes (juce::uint8* bytes, int n, int scale) noexcept
{
    int i = 0;
#if SKERROW_PIXEL_BLEND_X86
    // 255 * 256 fits 16 bits unsigned.
    const __m128i zero = _mm_setzero_si128(), factor = _mm_set1_epi16 ((short)scale);
    for (; i + 16 <= n; i += 16)
    {
        const __m128i b = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (bytes + i));
        const __m128i low = _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpacklo_epi8 (b, zero), factor), 8);
        const __m128i high = _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpackhi_epi8 (b, zero), factor), 8);
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (bytes + i), _mm_packus_epi16 (low, high));
    }
#endif
    for (; i < n; ++i)
        bytes[i] = (juce::uint8) ((bytes[i] * scale) >> 8);
}

void blendTiled (juce::Image& target, const juce::Image& tile, float opacity)
{
    if (target.isNull() || tile.isNull())
        return;
    // JUCE's image fill takes the fill colour's alpha plus one for a row's
    // first pixel (wholly covered) and that times 255 over 256 for the run
    // after it, blended plainly from 0xfe up.
    const auto first = (juce::uint32)juce::Colours::black.withAlpha (opacity).getAlpha() + 1;
    auto run = (255 * first) >> 8;
    if (run >= 0xfe)
        run = 256;
    const juce::Image::BitmapData dest (target, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData src (tile, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < dest.height; ++y)
    {
        auto* line = dest.getLinePointer (y);
        const auto* tileLine = src.getLinePointer (y % src.height);
        blendPixels (line, line, tileLine, 1, first);
        for (int x = 1; x < dest.width;)
        {
            const int from = x % src.width, n = juce::jmin (src.width - from, dest.width - x);
            blendPixels (line + 4 * x, line + 4 * x, tileLine + 4 * from, n, run);
            x += n;
        }
    }
}
} // namespace skerrowui
