#include "shared/ui/TraceStrokeParts.h"

#include <algorithm>
#include <cstring>
#include <immintrin.h>

// A stroker column's pixels blended under its passes' shares, as the
// renderer blends a colour at a share: plain, four rows at a time (SSE2) or
// eight (AVX2).
namespace vantor4::glass::traceStrokes
{
namespace
{
template <typename Pixel>
void blendPixels (juce::uint8* p, int lineStride, int n, juce::PixelARGB colour, const float* cover) noexcept
{
    for (int i = 0; i < n; ++i, p += lineStride)
    {
        const int k = std::min ((int)(cover[i] * 256.0f + 0.5f), 256);
        if (k > 0)
            reinterpret_cast<Pixel*> (p)->blend (colour, (juce::uint32)k);
    }
}

// Pixels four bytes apart (ARGB): the premultiplied colour at each pixel's
// share over it, as the renderer blends two channels to a word: per channel
// c k / 256 plus the pixel's own d (256 - a k / 256) / 256, to a byte, with
// every product under 2^16. Four rows at a time, each channel a 16-bit lane
// (a share of 0 leaves a pixel as it was), and each of `count` colours in
// turn, covers[i] its shares, before the pixels are stored again.
void blendColumnWords (juce::uint8* p, int lineStride, int n, const juce::PixelARGB* colours,
                       const float* const* covers, size_t count) noexcept
{
    constexpr size_t most = 4;
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi32 (256), low = _mm_set1_epi16 (0x00ff);
    __m128i channels[most];
    for (size_t c = 0; c < count; ++c)
        channels[c] = _mm_unpacklo_epi8 (_mm_set1_epi32 ((int)colours[c].getNativeARGB()), zero);
    const __m128 scale = _mm_set1_ps (256.0f), half = _mm_set1_ps (0.5f);
    // Two pixels' channels (16-bit lanes) under one colour at their shares k
    // (each k in four lanes).
    const auto blendPair = [&] (__m128i colour, __m128i pixels, __m128i k) noexcept
    {
        const __m128i own = _mm_srli_epi16 (_mm_mullo_epi16 (colour, k), 8);
        const __m128i alpha = _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (own, 0xff), 0xff);
        const __m128i keep = _mm_sub_epi16 (_mm_set1_epi16 (256), alpha);
        const __m128i kept = _mm_srli_epi16 (_mm_mullo_epi16 (pixels, keep), 8);
        return _mm_and_si128 (_mm_add_epi16 (own, kept), low);
    };
    for (int i = 0; i < n; i += 4, p += 4 * lineStride)
    {
        const int m = std::min (4, n - i);
        // The rows' pixels, those past the column's end left as zero.
        const auto at = [p, lineStride, m] (int j) noexcept
        {
            int v = 0;
            if (j < m)
                std::memcpy (&v, p + j * lineStride, 4);
            return _mm_cvtsi32_si128 (v);
        };
        const __m128i pixels =
            _mm_unpacklo_epi64 (_mm_unpacklo_epi32 (at (0), at (1)), _mm_unpacklo_epi32 (at (2), at (3)));
        __m128i first = _mm_unpacklo_epi8 (pixels, zero), second = _mm_unpackhi_epi8 (pixels, zero);
        for (size_t c = 0; c < count; ++c)
        {
            __m128i k = _mm_cvttps_epi32 (_mm_add_ps (_mm_mul_ps (_mm_loadu_ps (covers[c] + i), scale), half));
            k = _mm_or_si128 (_mm_and_si128 (_mm_cmpgt_epi32 (k, full), full),
                              _mm_andnot_si128 (_mm_cmpgt_epi32 (k, full), k));
            const __m128i k16 = _mm_packs_epi32 (k, k), pairs = _mm_unpacklo_epi16 (k16, k16);
            first = blendPair (channels[c], first, _mm_unpacklo_epi32 (pairs, pairs));
            second = blendPair (channels[c], second, _mm_unpackhi_epi32 (pairs, pairs));
        }
        __m128i blended = _mm_packus_epi16 (first, second);
        for (int j = 0; j < m; ++j, blended = _mm_srli_si128 (blended, 4))
        {
            const int v = _mm_cvtsi128_si32 (blended);
            std::memcpy (p + j * lineStride, &v, 4);
        }
    }
}

// As blendColumnWords eight rows at a time (AVX2), each 16-bit lane worked
// as there (the shares read up to seven past the column's end).
__attribute__ ((target ("avx2"))) void blendColumnWordsWide (juce::uint8* p, int lineStride, int n,
                                                             const juce::PixelARGB* colours, const float* const* covers,
                                                             size_t count) noexcept
{
    constexpr size_t most = 4;
    __m256i channels[most];
    for (size_t c = 0; c < count; ++c)
        channels[c] = blendChannels (colours[c]);
    for (int i = 0; i < n; i += 8, p += 8 * lineStride)
    {
        __m256 shares[most];
        for (size_t c = 0; c < count; ++c)
            shares[c] = _mm256_loadu_ps (covers[c] + i);
        blendEightRows (p, lineStride, std::min (8, n - i), shares, channels, count);
    }
}
} // namespace

template <typename Pixel> void Stroker::blendColumn (const juce::Image::BitmapData& pixels, int x)
{
    // The passes with any share here; outside its rows each one's are 0.
    size_t count = 0;
    int lo = pixels.height, hi = 0;
    for (size_t k = 0; k < passCount; ++k)
        if (passes[k].hi > passes[k].lo)
        {
            drawn[count++] = k;
            lo = std::min (lo, passes[k].lo);
            hi = std::max (hi, passes[k].hi);
        }
    if (count == 0)
        return;
    for (size_t i = stretch.first; i < stretch.end; ++i)
    {
        const auto& r = active[i];
        if (pixels.pixelFormat == juce::Image::ARGB)
        {
            const int y0 = std::max (lo, r.getY()), y1 = std::min (hi, r.getBottom());
            if (y1 <= y0)
                continue;
            // Each pixel loaded once for every pass, at most four at a time.
            for (size_t k = 0; k < count; k += 4)
            {
                const size_t group = std::min<size_t> (4, count - k);
                juce::PixelARGB colours[4];
                const float* covers[4];
                for (size_t j = 0; j < group; ++j)
                {
                    colours[j] = passes[drawn[k + j]].colour;
                    covers[j] = passes[drawn[k + j]].cover.data() + y0;
                }
                (wideGroups ? blendColumnWordsWide : blendColumnWords) (
                    pixels.getPixelPointer (x, y0), pixels.lineStride, y1 - y0, colours, covers, group);
            }
            continue;
        }
        for (size_t k = 0; k < count; ++k)
        {
            const auto& pass = passes[drawn[k]];
            const int y0 = std::max (pass.lo, r.getY()), y1 = std::min (pass.hi, r.getBottom());
            if (y1 > y0)
                blendPixels<Pixel> (pixels.getPixelPointer (x, y0), pixels.lineStride, y1 - y0, pass.colour,
                                    pass.cover.data() + y0);
        }
    }
    for (size_t k = 0; k < count; ++k)
    {
        auto& pass = passes[drawn[k]];
        std::fill (pass.cover.begin() + pass.lo, pass.cover.begin() + pass.hi, 0.0f);
    }
}

template void Stroker::blendColumn<juce::PixelARGB> (const juce::Image::BitmapData&, int);
template void Stroker::blendColumn<juce::PixelRGB> (const juce::Image::BitmapData&, int);
} // namespace vantor4::glass::traceStrokes
