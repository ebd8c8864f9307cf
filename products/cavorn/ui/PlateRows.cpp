#include "products/cavorn/ui/PlateRows.h"

#include "shared/dsp/core/SimdClones.h"

#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace cavorn::ui::plotrows
{
namespace
{
static_assert (juce::PixelARGB::indexA == 3 && juce::PixelARGB::indexR == 2 && juce::PixelARGB::indexB == 0 &&
                   juce::PixelRGB::indexR == 2 && juce::PixelRGB::indexB == 0,
               "the rows below are composed as little-endian native pixels");

// The renderer's blend of a premultiplied pixel `s`, its opacity scaled by
// `e` (256: as it is), over `d`.
inline juce::uint32 blendOver (juce::uint32 d, juce::uint32 s, juce::uint32 e) noexcept
{
    const juce::uint32 rb = (((s & 0x00ff00ffu) * e) >> 8) & 0x00ff00ffu;
    const juce::uint32 ag = ((((s >> 8) & 0x00ff00ffu) * e) >> 8) & 0x00ff00ffu;
    const juce::uint32 keep = 256 - (ag >> 16);
    juce::uint32 x = rb + ((((d & 0x00ff00ffu) * keep) >> 8) & 0x00ff00ffu);
    juce::uint32 y = ag + (((((d >> 8) & 0x00ff00ffu) * keep) >> 8) & 0x00ff00ffu);
    x = (x | (0x01000100u - ((x >> 8) & 0x00010001u))) & 0x00ff00ffu;
    y = (y | (0x01000100u - ((y >> 8) & 0x00010001u))) & 0x00ff00ffu;
    return x | (y << 8);
}

// Opaque native pixels written as RGB (stride 3) or as opaque ARGB.
inline void storeRow (const juce::uint32* mixed, juce::uint8* dest, int stride, int W) noexcept
{
    if (stride == 4)
    {
        auto* out = reinterpret_cast<juce::uint32*> (dest);
        for (int i = 0; i < W; ++i)
            out[i] = mixed[i] | 0xff000000u;
        return;
    }
    const auto* bytes = reinterpret_cast<const juce::uint8*> (mixed);
    for (int i = 0; i < W; ++i)
    {
        dest[3 * i] = bytes[4 * i];
        dest[3 * i + 1] = bytes[4 * i + 1];
        dest[3 * i + 2] = bytes[4 * i + 2];
    }
}

#if defined(__SSE2__)
// The renderer's blend of two premultiplied pixels `s` (16-bit channels, at
// most 255) at the opacity `e` over `d`: as blendOver, channel by channel.
inline __m128i blendOverLanes (__m128i d, __m128i s, __m128i e) noexcept
{
    const __m128i scaled = _mm_srli_epi16 (_mm_mullo_epi16 (s, e), 8);
    const __m128i alpha = _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (scaled, 0xff), 0xff);
    const __m128i keep = _mm_sub_epi16 (_mm_set1_epi16 (256), alpha);
    const __m128i sum = _mm_add_epi16 (scaled, _mm_srli_epi16 (_mm_mullo_epi16 (d, keep), 8));
    return _mm_min_epi16 (sum, _mm_set1_epi16 (255));
}

// Two pixels' channels of the four-pixel average of two stretched rows.
inline __m128i averageLanes (const juce::uint16* upper, const juce::uint16* lower, __m128i wa, __m128i wb) noexcept
{
    const __m128i u = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (upper));
    const __m128i l = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (lower));
    const __m128i ul = _mm_mullo_epi16 (u, wa), uh = _mm_mulhi_epu16 (u, wa);
    const __m128i ll = _mm_mullo_epi16 (l, wb), lh = _mm_mulhi_epu16 (l, wb);
    const __m128i half = _mm_set1_epi32 (32768);
    const __m128i lo = _mm_add_epi32 (_mm_add_epi32 (_mm_unpacklo_epi16 (ul, uh), _mm_unpacklo_epi16 (ll, lh)), half);
    const __m128i hi = _mm_add_epi32 (_mm_add_epi32 (_mm_unpackhi_epi16 (ul, uh), _mm_unpackhi_epi16 (ll, lh)), half);
    return _mm_packs_epi32 (_mm_srli_epi32 (lo, 16), _mm_srli_epi32 (hi, 16));
}
#endif

#if TALVANE_HAS_AVX2_CLONES
// Decided once as the program loads.
const bool hasAvx2 = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}();

// blendOverLanes for four pixels.
__attribute__ ((target ("avx2"))) inline __m256i blendOverLanes8 (__m256i d, __m256i s, __m256i e) noexcept
{
    // Each pixel's alpha (its fourth channel) into all four of its channels, in one shuffle.
    const __m256i toAlpha = _mm256_setr_epi8 (6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7,
                                              6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    const __m256i scaled = _mm256_srli_epi16 (_mm256_mullo_epi16 (s, e), 8);
    const __m256i alpha = _mm256_shuffle_epi8 (scaled, toAlpha);
    const __m256i keep = _mm256_sub_epi16 (_mm256_set1_epi16 (256), alpha);
    const __m256i sum = _mm256_add_epi16 (scaled, _mm256_srli_epi16 (_mm256_mullo_epi16 (d, keep), 8));
    return _mm256_min_epi16 (sum, _mm256_set1_epi16 (255));
}

// Two pixels' channels at `p` and two at `p + 16`.
__attribute__ ((target ("avx2"))) inline __m256i pairs (const juce::uint16* p) noexcept
{
    return _mm256_inserti128_si256 (_mm256_castsi128_si256 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (p))),
                                    _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p + 16)), 1);
}

// averageLanes for two pixels in each half, of rows loaded by pairs, with
// `w` holding the two weights in each 32-bit lane (upper's low). Channels
// biased by 32768 fit signed lanes, so each pair's sum is one multiply-add:
// u * wa + l * wb less 32768 * 256, put back with the rounding.
__attribute__ ((target ("avx2"))) inline __m256i averageLanes8 (__m256i u, __m256i l, __m256i w) noexcept
{
    const __m256i bias = _mm256_set1_epi16 ((short)0x8000), back = _mm256_set1_epi32 (32768 * 256 + 32768);
    const __m256i us = _mm256_xor_si256 (u, bias), ls = _mm256_xor_si256 (l, bias);
    const __m256i lo = _mm256_add_epi32 (_mm256_madd_epi16 (_mm256_unpacklo_epi16 (us, ls), w), back);
    const __m256i hi = _mm256_add_epi32 (_mm256_madd_epi16 (_mm256_unpackhi_epi16 (us, ls), w), back);
    return _mm256_packs_epi32 (_mm256_srli_epi32 (lo, 16), _mm256_srli_epi32 (hi, 16));
}

// composeRow's whole groups of eight pixels into `whole` (ARGB words);
// returns how many pixels it did. Within each 128-bit half the bytes unpack
// and pack back in place, so the halves hold pixels 0-3 and 4-7.
__attribute__ ((target ("avx2"))) int composeRowAvx2 (const juce::uint16* upper, const juce::uint16* lower, unsigned wa,
                                                      unsigned wb, unsigned m, const juce::uint32* under,
                                                      const juce::uint32* grid, unsigned gridAlpha, juce::uint32* whole,
                                                      juce::uint32* copy, int W, const juce::uint8* gridHeld,
                                                      const juce::uint32* gridPacked) noexcept
{
    const __m256i weights = _mm256_set1_epi32 ((int)(wa | (wb << 16)));
    const __m256i mLanes = _mm256_set1_epi16 ((short)m), gridLanes = _mm256_set1_epi16 ((short)gridAlpha);
    const __m256i zero = _mm256_setzero_si256(), opaque = _mm256_set1_epi32 ((int)0xff000000u);
    int i = 0;
    for (; i + 8 <= W; i += 8)
    {
        const __m256i back = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (under + i));
        const __m256i u0 = pairs (upper + 4 * i), u1 = pairs (upper + 4 * i + 8);
        const __m256i l0 = pairs (lower + 4 * i), l1 = pairs (lower + 4 * i + 8);
        __m256i lo = _mm256_unpacklo_epi8 (back, zero), hi = _mm256_unpackhi_epi8 (back, zero);
        // Where the light is dark the backdrop shows as it is.
        const __m256i any = _mm256_or_si256 (_mm256_or_si256 (u0, u1), _mm256_or_si256 (l0, l1));
        if (!_mm256_testz_si256 (any, any))
        {
            lo = blendOverLanes8 (lo, averageLanes8 (u0, l0, weights), mLanes);
            hi = blendOverLanes8 (hi, averageLanes8 (u1, l1, weights), mLanes);
        }
        // Most of the grid is clear, and a clear pixel blends to what lies under it.
        if (grid != nullptr && (gridHeld == nullptr || gridHeld[i >> 3] != 0))
        {
            const __m256i g = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (
                gridHeld != nullptr ? std::exchange (gridPacked, gridPacked + 8) : grid + i));
            if (!_mm256_testz_si256 (g, g))
            {
                lo = blendOverLanes8 (lo, _mm256_unpacklo_epi8 (g, zero), gridLanes);
                hi = blendOverLanes8 (hi, _mm256_unpackhi_epi8 (g, zero), gridLanes);
            }
        }
        const __m256i out = _mm256_or_si256 (_mm256_packus_epi16 (lo, hi), opaque);
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (whole + i), out);
        if (copy != nullptr)
            _mm256_storeu_si256 (reinterpret_cast<__m256i*> (copy + i), out);
    }
    return i;
}

// Four pixels' bytes as 16-bit channels, in order.
__attribute__ ((target ("avx2"))) inline __m256i widened (int p0, int p1, int p2, int p3) noexcept
{
    return _mm256_cvtepu8_epi16 (_mm_setr_epi32 (p0, p1, p2, p3));
}

// stretchRow's whole groups of four pixels; returns how many pixels it did.
// Source pixels widen byte by byte into 16-bit channels in the output's
// order, and the weights spread over their pixels' channels by a shuffle.
// A group whose sources lie within four pixels of its first (as a stretch
// makes them: each source pixel gives many outputs, in order) and whose
// last's next is not past the row takes its pixels by a shuffle of the row
// from its first source, and their neighbours from one pixel on, without
// a branch on how the sources fall; any other group picks them one by one.
__attribute__ ((target ("avx2"))) int stretchRowAvx2 (const juce::uint32* line, int columns, const int* source,
                                                      const juce::uint16* weight, juce::uint16* out, int W) noexcept
{
    const auto next = [columns] (int s) { return s < columns - 1 ? s + 1 : s; };
    const __m256i full = _mm256_set1_epi16 (256);
    // Weights 0 and 1 of four into the low half's channels, 2 and 3 into the high half's.
    const __m256i spread = _mm256_setr_epi8 (0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3, 4, 5, 4, 5, 4, 5, 4, 5, 6,
                                             7, 6, 7, 6, 7, 6, 7);
    // Each pixel's offset from the group's first source (times 4, its
    // byte) into all four of its bytes, then the bytes of its source pixel.
    const __m128i toBytes = _mm_setr_epi8 (0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12);
    const __m128i byteOrder = _mm_set1_epi32 (0x03020100), three = _mm_set1_epi32 (3);
    int i = 0;
    for (; i + 4 <= W; i += 4)
    {
        const int s0 = source[i];
        const __m128i sources = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (source + i));
        const __m128i offsets = _mm_sub_epi32 (sources, _mm_set1_epi32 (s0));
        // Offsets of 0 to 3 only, and the row read no further than its end.
        const __m128i outside =
            _mm_or_si128 (_mm_cmpgt_epi32 (offsets, three), _mm_cmpgt_epi32 (_mm_setzero_si128(), offsets));
        __m256i a, b;
        if (s0 + 4 < columns && _mm_testz_si128 (outside, outside))
        {
            const __m128i pick = _mm_add_epi8 (_mm_shuffle_epi8 (_mm_slli_epi32 (offsets, 2), toBytes), byteOrder);
            a = _mm256_cvtepu8_epi16 (
                _mm_shuffle_epi8 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (line + s0)), pick));
            b = _mm256_cvtepu8_epi16 (
                _mm_shuffle_epi8 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (line + s0 + 1)), pick));
        }
        else
        {
            const int s1 = source[i + 1], s2 = source[i + 2], s3 = source[i + 3];
            a = widened ((int)line[s0], (int)line[s1], (int)line[s2], (int)line[s3]);
            b = widened ((int)line[next (s0)], (int)line[next (s1)], (int)line[next (s2)], (int)line[next (s3)]);
        }
        // The four weights in both halves, each spread over its pixel's four channels.
        const __m256i wb = _mm256_shuffle_epi8 (
            _mm256_broadcastq_epi64 (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (weight + i))), spread);
        const __m256i wa = _mm256_sub_epi16 (full, wb);
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (out + 4 * i),
                             _mm256_add_epi16 (_mm256_mullo_epi16 (a, wa), _mm256_mullo_epi16 (b, wb)));
    }
    return i;
}

// Four output pixels from their two sources' widened channels: each
// weighed by its column's weight, stored at pixel `i`.
__attribute__ ((target ("avx2"))) inline void weighed (juce::uint16* out, const juce::uint16* weight, int i, __m256i a,
                                                       __m256i b) noexcept
{
    const __m256i spread = _mm256_setr_epi8 (0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3, 4, 5, 4, 5, 4, 5, 4, 5, 6,
                                             7, 6, 7, 6, 7, 6, 7);
    const __m256i wb = _mm256_shuffle_epi8 (
        _mm256_broadcastq_epi64 (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (weight + i))), spread);
    const __m256i wa = _mm256_sub_epi16 (_mm256_set1_epi16 (256), wb);
    _mm256_storeu_si256 (reinterpret_cast<__m256i*> (out + 4 * i),
                         _mm256_add_epi16 (_mm256_mullo_epi16 (a, wa), _mm256_mullo_epi16 (b, wb)));
}

// stretchRow's groups of four by the plan's picks where it has them; returns
// how many pixels it did.
__attribute__ ((target ("avx2"))) int stretchRowPlannedAvx2 (const juce::uint32* line, int columns, const int* source,
                                                             const juce::uint16* weight, juce::uint16* out, int W,
                                                             const StretchPlan& plan) noexcept
{
    const auto next = [columns] (int s) { return s < columns - 1 ? s + 1 : s; };
    const int groups = W / 4;
    const int* first = plan.first.data();
    const auto* picks = plan.picks.data();
    // Every group by its picks (those picked pixel by pixel pick the row's
    // first bytes), then the few others pixel by pixel over them.
    for (int g = 0; g < groups; ++g)
    {
        const __m128i row = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (line + first[g]));
        const auto* pick = reinterpret_cast<const __m128i*> (picks + 32 * g);
        weighed (out, weight, 4 * g, _mm256_cvtepu8_epi16 (_mm_shuffle_epi8 (row, _mm_loadu_si128 (pick))),
                 _mm256_cvtepu8_epi16 (_mm_shuffle_epi8 (row, _mm_loadu_si128 (pick + 1))));
    }
    for (const int g : plan.others)
    {
        const int i = 4 * g;
        const int p0 = source[i], p1 = source[i + 1], p2 = source[i + 2], p3 = source[i + 3];
        weighed (out, weight, i, widened ((int)line[p0], (int)line[p1], (int)line[p2], (int)line[p3]),
                 widened ((int)line[next (p0)], (int)line[next (p1)], (int)line[next (p2)], (int)line[next (p3)]));
    }
    return 4 * groups;
}
#endif

// stretchRow's pixels after those done in lanes, from `i`.
void stretchRowFrom (int i, const juce::uint32* line, int columns, const int* source, const juce::uint16* weight,
                     juce::uint16* out, int W) noexcept;
} // namespace

void planStretch (int columns, const int* source, int W, StretchPlan& plan)
{
    const int groups = W / 4;
    plan.first.assign ((size_t)groups, 0);
    plan.picks.assign ((size_t)(32 * groups), 0);
    plan.others.clear();
    plan.columns = columns;
    for (int g = 0; g < groups; ++g)
    {
        const int s0 = source[4 * g];
        // Four pixels from s0 are read: they must lie within the row.
        bool within = s0 >= 0 && s0 + 4 <= columns;
        for (int k = 0; k < 4 && within; ++k)
        {
            const int s = source[4 * g + k];
            const int n = s < columns - 1 ? s + 1 : s;
            within = s >= s0 && n - s0 < 4;
        }
        if (!within)
        {
            plan.others.push_back (g);
            continue;
        }
        plan.first[(size_t)g] = s0;
        for (int k = 0; k < 4; ++k)
        {
            const int s = source[4 * g + k];
            const int n = s < columns - 1 ? s + 1 : s;
            for (int c = 0; c < 4; ++c)
            {
                plan.picks[(size_t)(32 * g + 4 * k + c)] = (juce::uint8) (4 * (s - s0) + c);
                plan.picks[(size_t)(32 * g + 16 + 4 * k + c)] = (juce::uint8) (4 * (n - s0) + c);
            }
        }
    }
}

void stretchRow (const juce::uint32* line, int columns, const int* source, const juce::uint16* weight,
                 juce::uint16* out, int W, const StretchPlan& plan) noexcept
{
#if TALVANE_HAS_AVX2_CLONES
    // Groups picked pixel by pixel read the row's first four pixels too.
    if (hasAvx2 && plan.columns == columns && columns >= 4 && (int)plan.first.size() == W / 4)
    {
        stretchRowFrom (stretchRowPlannedAvx2 (line, columns, source, weight, out, W, plan), line, columns, source,
                        weight, out, W);
        return;
    }
#endif
    stretchRow (line, columns, source, weight, out, W);
}

void stretchRow (const juce::uint32* line, int columns, const int* source, const juce::uint16* weight,
                 juce::uint16* out, int W) noexcept
{
    int i = 0;
#if TALVANE_HAS_AVX2_CLONES
    if (hasAvx2)
        i = stretchRowAvx2 (line, columns, source, weight, out, W);
#endif
    stretchRowFrom (i, line, columns, source, weight, out, W);
}

namespace
{
void stretchRowFrom (int i, const juce::uint32* line, int columns, const int* source, const juce::uint16* weight,
                     juce::uint16* out, int W) noexcept
{
#if defined(__SSE2__)
    // Two pixels at a time in 16-bit channels (the sums stay below 65536).
    const __m128i zero = _mm_setzero_si128();
    for (; i + 2 <= W; i += 2)
    {
        const int s0 = source[i], s1 = source[i + 1];
        const __m128i a = _mm_unpacklo_epi8 (
            _mm_unpacklo_epi32 (_mm_cvtsi32_si128 ((int)line[s0]), _mm_cvtsi32_si128 ((int)line[s1])), zero);
        const __m128i b =
            _mm_unpacklo_epi8 (_mm_unpacklo_epi32 (_mm_cvtsi32_si128 ((int)line[s0 < columns - 1 ? s0 + 1 : s0]),
                                                   _mm_cvtsi32_si128 ((int)line[s1 < columns - 1 ? s1 + 1 : s1])),
                               zero);
        const __m128i wb =
            _mm_unpacklo_epi64 (_mm_set1_epi16 ((short)weight[i]), _mm_set1_epi16 ((short)weight[i + 1]));
        const __m128i wa = _mm_sub_epi16 (_mm_set1_epi16 (256), wb);
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (out + 4 * i),
                          _mm_add_epi16 (_mm_mullo_epi16 (a, wa), _mm_mullo_epi16 (b, wb)));
    }
#endif
    for (; i < W; ++i)
    {
        const int s = source[i];
        const juce::uint32 a = line[s], b = line[s < columns - 1 ? s + 1 : s];
        const juce::uint32 wb = weight[i], wa = 256 - wb;
        for (int k = 0; k < 4; ++k)
            out[4 * i + k] = (juce::uint16) (((a >> (8 * k)) & 255u) * wa + ((b >> (8 * k)) & 255u) * wb);
    }
}
} // namespace

void composeRow (const juce::uint16* upper, const juce::uint16* lower, unsigned weight, unsigned m,
                 const juce::uint32* under, const juce::uint32* grid, unsigned gridAlpha, juce::uint32* mixed,
                 juce::uint8* dest, int stride, int W, const juce::uint8* gridHeld, const juce::uint32* gridPacked,
                 juce::uint8* copy) noexcept
{
    const unsigned wb = weight, wa = 256 - weight;
    int i = 0;
    // A copy written beside the row as each group is made; the groups the
    // lanes leave (and rows of three bytes a pixel) are copied at the end.
    int copied = 0;
#if defined(__SSE2__)
    const __m128i waLanes = _mm_set1_epi16 ((short)wa), wbLanes = _mm_set1_epi16 ((short)wb);
    const __m128i mLanes = _mm_set1_epi16 ((short)m), gridLanes = _mm_set1_epi16 ((short)gridAlpha);
    const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32 ((int)0xff000000u);
    auto* whole = stride == 4 ? reinterpret_cast<juce::uint32*> (dest) : mixed;
#if TALVANE_HAS_AVX2_CLONES
    if (hasAvx2)
    {
        auto* copyWhole = stride == 4 ? reinterpret_cast<juce::uint32*> (copy) : nullptr;
        i = composeRowAvx2 (upper, lower, wa, wb, m, under, grid, gridAlpha, whole, copyWhole, W, gridHeld, gridPacked);
        copied = copyWhole != nullptr ? i : 0;
    }
#endif
    for (; i + 4 <= W; i += 4)
    {
        const __m128i back = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (under + i));
        __m128i lo = blendOverLanes (_mm_unpacklo_epi8 (back, zero),
                                     averageLanes (upper + 4 * i, lower + 4 * i, waLanes, wbLanes), mLanes);
        __m128i hi = blendOverLanes (_mm_unpackhi_epi8 (back, zero),
                                     averageLanes (upper + 4 * i + 8, lower + 4 * i + 8, waLanes, wbLanes), mLanes);
        if (grid != nullptr)
        {
            const __m128i g = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (grid + i));
            lo = blendOverLanes (lo, _mm_unpacklo_epi8 (g, zero), gridLanes);
            hi = blendOverLanes (hi, _mm_unpackhi_epi8 (g, zero), gridLanes);
        }
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (whole + i), _mm_or_si128 (_mm_packus_epi16 (lo, hi), opaque));
    }
#endif
    auto* light = reinterpret_cast<juce::uint8*> (mixed);
    for (int k = 4 * i; k < 4 * W; ++k)
        light[k] = (juce::uint8) ((upper[k] * wa + lower[k] * wb + 32768u) >> 16);
    for (int j = i; j < W; ++j)
        mixed[j] = blendOver (under[j], mixed[j], m);
    if (grid != nullptr)
        for (int j = i; j < W; ++j)
            mixed[j] = blendOver (mixed[j], grid[j], gridAlpha);
    if (stride == 4)
        storeRow (mixed + i, dest + 4 * i, 4, W - i);
    else
        storeRow (mixed, dest, stride, W);
    if (copy != nullptr)
        std::memcpy (copy + stride * copied, dest + stride * copied, (size_t)(stride * (W - copied)));
}

int markGridGroups (const juce::uint32* grid, juce::uint8* held, juce::uint32* packed, int W) noexcept
{
    int count = 0;
    for (int i = 0; i + 8 <= W; i += 8)
    {
        juce::uint32 any = 0;
        for (int k = i; k < i + 8; ++k)
            any |= grid[k];
        held[i >> 3] = any != 0 ? 1 : 0;
        if (any != 0)
            for (int k = i; k < i + 8; ++k)
                packed[count++] = grid[k];
    }
    return count;
}

TALVANE_SIMD_CLONES void composeUnlitRow (const juce::uint32* under, const juce::uint32* grid, unsigned gridAlpha,
                                          juce::uint32* mixed, juce::uint8* dest, int stride, int W) noexcept
{
    if (grid == nullptr)
    {
        storeRow (under, dest, stride, W);
        return;
    }
    for (int i = 0; i < W; ++i)
        mixed[i] = blendOver (under[i], grid[i], gridAlpha);
    storeRow (mixed, dest, stride, W);
}
} // namespace cavorn::ui::plotrows
