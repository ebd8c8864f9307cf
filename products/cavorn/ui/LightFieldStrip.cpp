#include "products/cavorn/ui/LightField.h"

#include "shared/dsp/core/SimdClones.h"
#include "shared/ui/ResampleSteps.h"
#include "shared/ui/SoftwareRendererState.h"

#include <cmath>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

// The side strip's light, the light's last two columns stretched across the
// strip, blended into the window's image as the renderer's transformed image
// fill blends it: the same source positions, sums and blends, without its
// edge tables.
namespace cavorn::ui
{
namespace
{
// Each pixel's weights of the two light columns along a span, as the
// renderer's transformed image fill at medium quality steps its source
// positions: the same for every row, the strip being only scaled and moved.
void spanWeights (int x, int count, const juce::AffineTransform& inverse, juce::uint16* w0, juce::uint16* w1)
{
    float x1 = (float)x + 0.5f, y1 = 0.5f, x2 = x1 + (float)count, y2 = 0.5f;
    inverse.transformPoints (x1, y1, x2, y2);
    vantor4::glass::ResampleSteps steps;
    steps.set ((int)(x1 * 256.0f), (int)(x2 * 256.0f), count, -128);
    for (int i = 0; i < count; ++i)
    {
        const int at = steps.next(), lo = at >> 8;
        const unsigned sub = lo < 0 || lo >= 1 ? 0u : (unsigned)(at & 255);
        // Below the first column both weigh it, past the second both it.
        w0[i] = (juce::uint16) (lo < 1 ? 256u - sub : 0u);
        w1[i] = (juce::uint16) (lo < 1 ? (lo < 0 ? 0u : sub) : 256u);
    }
}

#if TALVANE_HAS_AVX2_CLONES
const bool spansWide = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}();

// Two pixels' channels: each pair of biased column values times the pixel's
// weights, the bias put back, rounded.
__attribute__ ((target ("avx2"))) inline __m256i spanSums (__m256i values, __m256i weights) noexcept
{
    const __m256i biased = _mm256_madd_epi16 (values, weights);
    const __m256i back = _mm256_slli_epi32 (_mm256_madd_epi16 (_mm256_set1_epi16 (16384), weights), 1);
    return _mm256_srli_epi32 (_mm256_add_epi32 (_mm256_add_epi32 (biased, back), _mm256_set1_epi32 (32768)), 16);
}

// spanPixels' whole groups of eight pixels; returns how many it did. Each
// channel's two column values (at most 65280) are biased by 32768 into
// signed lanes beside each other, so a pixel's two weights multiply and add
// them in one step: c0 * w0 + c1 * w1 less 32768 * (w0 + w1), which a
// second multiply-add puts back.
__attribute__ ((target ("avx2"))) int spanPixelsAvx2 (const unsigned (&columns)[2][4], const juce::uint16* w0,
                                                      const juce::uint16* w1, juce::uint8* out, int count) noexcept
{
    const auto pair = [&columns] (int k)
    { return (int)((columns[0][k] - 32768u) & 0xffffu) | (int)((columns[1][k] - 32768u) << 16); };
    const __m256i values =
        _mm256_setr_epi32 (pair (0), pair (1), pair (2), pair (3), pair (0), pair (1), pair (2), pair (3));
    // A pixel's two weights into all four channels of its half, and the
    // packed pixels back into their order.
    const __m256i first = _mm256_setr_epi32 (0, 0, 0, 0, 1, 1, 1, 1),
                  second = _mm256_setr_epi32 (2, 2, 2, 2, 3, 3, 3, 3);
    const __m256i order = _mm256_setr_epi32 (0, 4, 1, 5, 2, 6, 3, 7);
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const __m128i a = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (w0 + i));
        const __m128i b = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (w1 + i));
        const __m256i low = _mm256_castsi128_si256 (_mm_unpacklo_epi16 (a, b));  // pixels 0-3
        const __m256i high = _mm256_castsi128_si256 (_mm_unpackhi_epi16 (a, b)); // pixels 4-7
        const __m256i p01 = spanSums (values, _mm256_permutevar8x32_epi32 (low, first));
        const __m256i p23 = spanSums (values, _mm256_permutevar8x32_epi32 (low, second));
        const __m256i p45 = spanSums (values, _mm256_permutevar8x32_epi32 (high, first));
        const __m256i p67 = spanSums (values, _mm256_permutevar8x32_epi32 (high, second));
        // Lanes hold pixels 0, 2, 4, 6 and 1, 3, 5, 7.
        const __m256i bytes = _mm256_packus_epi16 (_mm256_packs_epi32 (p01, p23), _mm256_packs_epi32 (p45, p67));
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (out + 4 * i), _mm256_permutevar8x32_epi32 (bytes, order));
    }
    return i;
}
#endif

// A row's light pixels from the two columns (each already weighed by its
// two rows, times 256, memory order), with the renderer's rounding.
void spanPixels (const unsigned (&columns)[2][4], const juce::uint16* w0, const juce::uint16* w1, juce::uint8* out,
                 int count) noexcept
{
    int i = 0;
#if TALVANE_HAS_AVX2_CLONES
    if (spansWide)
        i = spanPixelsAvx2 (columns, w0, w1, out, count);
#endif
    for (; i < count; ++i)
        for (int k = 0; k < 4; ++k)
            out[4 * i + k] = (juce::uint8) ((columns[0][k] * w0[i] + columns[1][k] * w1[i] + 32768u) >> 16);
}

// The renderer's blend of premultiplied pixels, their opacity scaled by
// `level` (256: as they are), over a span of the target.
void blendPixels (juce::uint8* dest, int stride, const juce::uint8* source, int count, unsigned level) noexcept
{
    int i = 0;
#if defined(__SSE2__)
    if (stride == 4)
    {
        const __m128i zero = _mm_setzero_si128(), e = _mm_set1_epi16 ((short)level);
        const __m128i full = _mm_set1_epi16 (256), most = _mm_set1_epi16 (255);
        const auto blendLanes = [&] (__m128i d, __m128i s)
        {
            const __m128i scaled = _mm_srli_epi16 (_mm_mullo_epi16 (s, e), 8);
            const __m128i alpha = _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (scaled, 0xff), 0xff);
            const __m128i kept = _mm_srli_epi16 (_mm_mullo_epi16 (d, _mm_sub_epi16 (full, alpha)), 8);
            return _mm_min_epi16 (_mm_add_epi16 (scaled, kept), most);
        };
        for (; i + 4 <= count; i += 4)
        {
            auto* at = reinterpret_cast<__m128i*> (dest + 4 * i);
            const __m128i d = _mm_loadu_si128 (at);
            const __m128i s = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (source + 4 * i));
            _mm_storeu_si128 (at,
                              _mm_packus_epi16 (blendLanes (_mm_unpacklo_epi8 (d, zero), _mm_unpacklo_epi8 (s, zero)),
                                                blendLanes (_mm_unpackhi_epi8 (d, zero), _mm_unpackhi_epi8 (s, zero))));
        }
    }
#endif
    for (; i < count; ++i)
    {
        const auto* s = source + 4 * i;
        auto* d = dest + stride * i;
        const unsigned keep = 256u - ((s[3] * level) >> 8);
        for (int k = 0; k < stride; ++k)
            d[k] = (juce::uint8)juce::jmin (255u, ((s[k] * level) >> 8) + ((d[k] * keep) >> 8));
    }
}
} // namespace

juce::Rectangle<int> LightField::stripArea() const noexcept
{
    return { (int)(plotArea.getX() + plotArea.getWidth()), (int)plotArea.getY(), sideReserve,
             (int)plotArea.getHeight() };
}

bool LightField::blendStrip (juce::Graphics& g, const juce::AffineTransform& placed)
{
    // In a window image clipped to rectangles, only moved by whole pixels.
    auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), true);
    const auto* region =
        state != nullptr ? dynamic_cast<const vantor4::glass::SoftwareRectangleClip*> (state->clip.get()) : nullptr;
    if (!blendStripDirectly || region == nullptr || !state->transform.isOnlyTranslated || !state->image.isValid() ||
        !(state->image.getFormat() == juce::Image::ARGB || state->image.getFormat() == juce::Image::RGB) ||
        state->interpolationQuality == juce::Graphics::lowResamplingQuality || !state->fillType.isColour())
        return false;
    const auto t = state->transform.getTransformWith (placed);
    // The strip lies on whole pixels: the renderer covers it wholly.
    float left = 0.0f, top = 0.0f, right = 2.0f, bottom = (float)lightRows;
    t.transformPoints (left, top, right, bottom);
    const auto onPixel = [] (float v) { return std::abs (v * 256.0f - 256.0f * std::round (v)) < 0.25f; };
    const auto nearOne = [] (float v) { return std::abs (v - 1.0f) < 0.002f; }; // the renderer blits those
    if (!onPixel (left) || !onPixel (top) || !onPixel (right) || !onPixel (bottom) || t.mat01 != 0.0f ||
        t.mat10 != 0.0f || (nearOne (t.mat00) && nearOne (t.mat11)))
        return false;
    const auto box = juce::Rectangle<int>::leftTopRightBottom ((int)std::round (left), (int)std::round (top),
                                                               (int)std::round (right), (int)std::round (bottom))
                         .getIntersection (state->image.getBounds());

    // A clip rectangle ending where the strip begins leaves the renderer's
    // first pixels of the rows beside it other than reproduced here.
    for (const auto& r : region->clip)
        if (r.getRight() == box.getX() && r.getY() < box.getBottom() && box.getY() < r.getBottom())
            return false;

    const auto inverse = t.inverted();
    const int alpha = state->fillType.colour.getAlpha();
    const unsigned pixelLevel = (unsigned)alpha + 1, lineLevel = (255u * pixelLevel) >> 8;
    const juce::Image::BitmapData source (lightImage, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData target (state->image, juce::Image::BitmapData::readWrite);
    const int limit = region->clip.getBounds().getRight();
    for (const auto& r : region->clip)
    {
        const auto part = r.getIntersection (box);
        if (part.isEmpty())
            continue;
        // The span's first pixel on its own, then the rest, as the renderer
        // fills a clip rectangle's run; the image's edge table ends a level
        // short of the clip's right, so a run there leaves its last pixel
        // at that level. A full level blends as the pixels are.
        const bool shortEnd = part.getRight() >= limit;
        const int first = shortEnd && part.getWidth() == 1 ? 0 : 1;
        const int middle = part.getWidth() - first - (shortEnd ? 1 : 0);
        struct Span
        {
            int x, n;
            unsigned level;
        };
        const Span spans[] = { { part.getX(), first, pixelLevel },
                               { part.getX() + first, middle, lineLevel >= 0xfe ? 256u : lineLevel },
                               { part.getRight() - 1, shortEnd ? 1 : 0, (254u * pixelLevel) >> 8 } };
        const size_t width = (size_t)part.getWidth();
        stripWeights.resize (2 * width);
        stripPixels.resize (width);
        auto* w0 = stripWeights.data();
        auto* w1 = w0 + width;
        for (int at = 0, i = 0; i < 3; at += juce::jmax (spans[i].n, 0), ++i)
            if (spans[i].n > 0)
                spanWeights (spans[i].x, spans[i].n, inverse, w0 + at, w1 + at);

        const size_t rowBytes = (size_t)(part.getWidth() * target.pixelStride);
        for (int y = part.getY(); y < part.getBottom(); ++y)
        {
            // The strip's short run of each row has left the cache since the
            // backdrop was copied under it: rows a few ahead are asked for.
            if (const int ahead = y + 3; ahead < part.getBottom())
                for (size_t b = 0; b < rowBytes; b += 64)
                    __builtin_prefetch (target.getPixelPointer (part.getX(), ahead) + b, 1);
            // The row's source rows and weight, edges held, each column weighed down once.
            float sx = (float)part.getX() + 0.5f, sy = (float)y + 0.5f;
            inverse.transformPoint (sx, sy);
            const int hiY = (int)(sy * 256.0f) - 128, loY = hiY >> 8;
            const bool inside = loY >= 0 && loY < lightRows - 1;
            const int upperRow = juce::jlimit (0, lightRows - 1, loY), lowerRow = inside ? loY + 1 : upperRow;
            const unsigned wy = inside ? (unsigned)(hiY & 255) : 0u;
            unsigned columns[2][4];
            for (int c = 0; c < 2; ++c)
            {
                const auto* u = source.getPixelPointer (numColumns - 2 + c, upperRow);
                const auto* d = source.getPixelPointer (numColumns - 2 + c, lowerRow);
                for (int k = 0; k < 4; ++k)
                    columns[c][k] = u[k] * (256u - wy) + d[k] * wy;
            }
            auto* pixels = reinterpret_cast<juce::uint8*> (stripPixels.data());
            spanPixels (columns, w0, w1, pixels, part.getWidth());
            auto* row = target.getPixelPointer (part.getX(), y);
            for (int at = 0, i = 0; i < 3; at += juce::jmax (spans[i].n, 0), ++i)
                if (spans[i].n > 0)
                    blendPixels (row + at * target.pixelStride, target.pixelStride, pixels + 4 * at, spans[i].n,
                                 spans[i].level);
        }
    }
    ++stripBlends;
    return true;
}

} // namespace cavorn::ui
