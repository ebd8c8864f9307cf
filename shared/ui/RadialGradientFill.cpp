#include "shared/ui/RadialGradientFill.h"

#include "shared/ui/LayerBlend.h"
#include "shared/ui/SoftwareRendererState.h"

#include <cmath>
#include <type_traits>

#if defined(__x86_64__) || defined(__SSE2__)
#include <immintrin.h>
#define TALVANE_RADIAL_FILL_X86 1
#endif

namespace vantor4::glass
{
namespace
{
#if TALVANE_RADIAL_FILL_X86
const bool avx2ForRadials = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}();
#endif

// JUCE's Gradient<PixelType, Radial> edge table filler: each pixel the table's
// entry at its distance from the centre (the last one from the gradient's end
// on), blended at the edge table's level.
template <typename PixelType> struct RadialRows : EdgeTableRectangles<RadialRows<PixelType>>
{
    RadialRows (const juce::Image::BitmapData& d, const juce::ColourGradient& g, const juce::PixelARGB* colours,
                int numColours, juce::uint32* spanStore)
        : dest (d), table (colours), numEntries (numColours - 1), gx1 (g.point1.x), gy1 (g.point1.y), span (spanStore)
    {
        const auto diff = g.point1 - g.point2;
        maxDist = diff.x * diff.x + diff.y * diff.y; // in float, as JUCE squares it
        invScale = numEntries / std::sqrt (maxDist);

        // Clear entries blend to nothing: from the distance where every entry
        // on is clear (with a pixel's margin over its rounding) no pixel is
        // worked out at all, each row kept to its chord of that circle.
        int clearFrom = numEntries + 1;
        while (clearFrom > 0 && table[clearFrom - 1].getNativeARGB() == 0)
            --clearFrom;
        clearBeyond = clearFrom <= numEntries;
        const double twice = 2.0 * gx1;
        mirrored = twice == std::floor (twice) && std::abs (twice) < (double)(1 << 29);
        mirrorSum = mirrored ? (int)twice : 0;
        if (clearBeyond)
        {
            clearRadius = std::max (0.0, std::min (std::sqrt (maxDist), (clearFrom - 0.5) / invScale)) + 1.0;
            clearRadius *= clearRadius;
        }
    }

    void setEdgeTableYPos (int y) noexcept
    {
        line = dest.getLinePointer (y);
        dy = y - gy1;
        dy *= dy;
        rowBeyond = clearBeyond && dy >= clearRadius;
        if (clearBeyond && !rowBeyond)
        {
            const double half = std::sqrt (clearRadius - dy) + 1.0, bound = 1 << 30;
            from = (int)juce::jlimit (-bound, bound, std::floor (gx1 - half));
            to = (int)juce::jlimit (-bound, bound, std::ceil (gx1 + half) + 1.0);
        }
    }

    juce::PixelARGB colourAt (int px) const noexcept
    {
        auto x = px - gx1;
        x *= x;
        x += dy;
        return table[x >= maxDist ? numEntries : juce::roundToInt (std::sqrt (x) * invScale)];
    }

    PixelType* pixel (int x) const noexcept { return reinterpret_cast<PixelType*> (line + x * dest.pixelStride); }

    void handleEdgeTablePixel (int x, int level) const noexcept
    {
        if (!rowBeyond && x >= from && x < to)
            pixel (x)->blend (colourAt (x), (juce::uint32)level);
    }
    void handleEdgeTablePixelFull (int x) const noexcept
    {
        if (!rowBeyond && x >= from && x < to)
            pixel (x)->blend (colourAt (x));
    }
    void handleEdgeTableLine (int x, int width, int level) noexcept
    {
        blendLine (x, width, level < 0xff ? level : 256);
    }
    void handleEdgeTableLineFull (int x, int width) noexcept { blendLine (x, width, 256); }

    // A run's colours first, then blended: as rows where the level is whole.
    void blendLine (int x, int width, int level) noexcept
    {
        if (rowBeyond)
            return;
        const int start = juce::jmax (x, from), end = juce::jmin (x + width, to);
        if (end <= start)
            return;
        const int n = end - start;
        if (mirrored)
        {
            // Pixels left of the centre at the same distance as ones right of
            // it in the run take their colours: x and mirrorSum - x are as far
            // from it, exactly.
            const int right = juce::jlimit (start, end, (int)std::ceil (0.5 * mirrorSum));
            const int ownFrom = juce::jlimit (start, right, mirrorSum - end + 1);
            coloursOf (start, ownFrom - start, span);
            coloursOf (right, end - right, span + (right - start));
            mirrorCopy (span + (ownFrom - start), span + (mirrorSum - ownFrom - start), right - ownFrom);
        }
        else
            coloursOf (start, n, span);

        const auto* colours = reinterpret_cast<const juce::PixelARGB*> (span);
        if constexpr (std::is_same_v<PixelType, juce::PixelARGB>)
        {
            if (level == 256)
            {
                blendArgbRow (line + 4 * start, reinterpret_cast<const juce::uint8*> (span), n);
                return;
            }
        }
        for (int k = 0; k < n; ++k)
        {
            if (level == 256)
                pixel (start + k)->blend (colours[k]);
            else
                pixel (start + k)->blend (colours[k], (juce::uint32)level);
        }
    }

    // out[k] = last[-k] for k below count (the two never overlap).
    static void mirrorCopy (juce::uint32* out, const juce::uint32* last, int count) noexcept
    {
        int k = 0;
#if TALVANE_RADIAL_FILL_X86
        if (avx2ForRadials)
            k = mirrorEight (out, last, count);
#endif
        for (; k < count; ++k)
            out[k] = last[-k];
    }

    void coloursOf (int x, int width, juce::uint32* out) const noexcept
    {
        int i = 0;
#if TALVANE_RADIAL_FILL_X86
        if (avx2ForRadials)
            i = colourRunFour (x, width, out);
#endif
        for (; i < width; ++i)
            out[i] = colourAt (x + i).getNativeARGB();
    }

#if TALVANE_RADIAL_FILL_X86
    __attribute__ ((target ("avx2"))) static int mirrorEight (juce::uint32* out, const juce::uint32* last,
                                                              int count) noexcept
    {
        const __m256i reversed = _mm256_setr_epi32 (7, 6, 5, 4, 3, 2, 1, 0);
        int k = 0;
        for (; k + 8 <= count; k += 8)
        {
            const __m256i v = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (last - k - 7));
            _mm256_storeu_si256 (reinterpret_cast<__m256i*> (out + k), _mm256_permutevar8x32_epi32 (v, reversed));
        }
        return k;
    }

    // Four pixels at a time: the same double arithmetic and rounding (to
    // nearest, ties to even, as JUCE's roundToInt) in lanes.
    __attribute__ ((target ("avx2"))) int colourRunFour (int x, int width, juce::uint32* out) const noexcept
    {
        const __m256d centre = _mm256_set1_pd (gx1), rise = _mm256_set1_pd (dy), limit = _mm256_set1_pd (maxDist),
                      scale = _mm256_set1_pd (invScale);
        const __m128i last = _mm_set1_epi32 (numEntries), steps = _mm_setr_epi32 (0, 1, 2, 3);
        const __m256i lows = _mm256_setr_epi32 (0, 2, 4, 6, 1, 3, 5, 7);
        const auto* entries = reinterpret_cast<const int*> (table);
        int i = 0;
        for (; i + 4 <= width; i += 4)
        {
            const __m256d px = _mm256_cvtepi32_pd (_mm_add_epi32 (_mm_set1_epi32 (x + i), steps));
            __m256d d = _mm256_sub_pd (px, centre);
            d = _mm256_add_pd (_mm256_mul_pd (d, d), rise);
            const __m256i beyond = _mm256_castpd_si256 (_mm256_cmp_pd (d, limit, _CMP_GE_OQ));
            const __m128i beyond32 = _mm256_castsi256_si128 (_mm256_permutevar8x32_epi32 (beyond, lows));
            const __m128i index = _mm256_cvtpd_epi32 (_mm256_mul_pd (_mm256_sqrt_pd (d), scale));
            const __m128i chosen = _mm_blendv_epi8 (index, last, beyond32);
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (out + i), _mm_i32gather_epi32 (entries, chosen, 4));
        }
        return i;
    }
#endif

    const juce::Image::BitmapData& dest;
    const juce::PixelARGB* table;
    const int numEntries;
    const double gx1, gy1;
    double maxDist = 0.0, invScale = 0.0, dy = 0.0, clearRadius = 0.0; // squared
    bool clearBeyond = false, rowBeyond = false, mirrored = false;
    int mirrorSum = 0; // twice the centre, when that is a whole number
    int from = -(1 << 30), to = 1 << 30;
    juce::uint8* line = nullptr;
    juce::uint32* span;
};

static_assert (sizeof (juce::PixelARGB) == 4, "table entries are read as words");
} // namespace

namespace
{
using Regions = juce::RenderingHelpers::ClipRegions<SoftwareRendererState>;

// The state when its fill is a radial gradient the rows below can draw: the
// software renderer into an ARGB or RGB image, moved by whole pixels only,
// the gradient moved no other way; else null.
SoftwareRendererState* radialState (juce::Graphics& g)
{
    auto* state = softwareRendererState (g.getInternalContext(), true);
    const auto format =
        state != nullptr && state->image.isValid() ? state->image.getFormat() : juce::Image::UnknownFormat;
    if (state == nullptr || state->clip == nullptr || !state->transform.isOnlyTranslated ||
        !state->fillType.isGradient() || state->fillType.gradient == nullptr || !state->fillType.gradient->isRadial ||
        (format != juce::Image::ARGB && format != juce::Image::RGB))
        return nullptr;
    const auto t = state->transform.getTransformWith (state->fillType.transform).translated (-0.5f, -0.5f);
    return t.isOnlyTranslation() ? state : nullptr;
}

// As the renderer's fillShape fills an edge table with a radial gradient: the
// gradient moved half a pixel and its table made.
void fillRadialRegion (SoftwareRendererState& state, Regions::EdgeTableRegion& region)
{
    const auto t = state.transform.getTransformWith (state.fillType.transform).translated (-0.5f, -0.5f);
    auto gradient = *state.fillType.gradient;
    gradient.multiplyOpacity (state.fillType.getOpacity());
    gradient.point1.applyTransform (t);
    gradient.point2.applyTransform (t);
    juce::HeapBlock<juce::PixelARGB> table;
    const int entries = gradient.createLookupTable ({}, table);
    const juce::Image::BitmapData target (state.image, juce::Image::BitmapData::readWrite);
    juce::HeapBlock<juce::uint32> span ((size_t)region.edgeTable.getMaximumBounds().getWidth() + 4);
    if (state.image.getFormat() == juce::Image::ARGB)
    {
        RadialRows<juce::PixelARGB> rows (target, gradient, table, entries, span);
        region.edgeTable.iterate (rows);
    }
    else
    {
        RadialRows<juce::PixelRGB> rows (target, gradient, table, entries, span);
        region.edgeTable.iterate (rows);
    }
}
} // namespace

bool fillRadialRect (juce::Graphics& g, juce::Rectangle<float> area)
{
    // As the renderer fills a float rectangle: moved and cut to the clip's
    // bounds as an edge table, cut to the clip.
    auto* state = radialState (g);
    if (state == nullptr)
    {
        g.fillRect (area);
        return false;
    }
    return fillRectRegion (g, *state, area, state->transform.translated (area),
                           [state] (auto& region) { fillRadialRegion (*state, region); });
}

bool fillRadialPath (juce::Graphics& g, const juce::Path& path)
{
    // As the renderer fills a path: an edge table of it moved, within the
    // clip's bounds, cut to the clip.
    auto* state = radialState (g);
    if (state == nullptr)
    {
        g.fillPath (path);
        return false;
    }
    return fillPathRegion (g, *state, path, [state] (auto& region) { fillRadialRegion (*state, region); });
}
} // namespace vantor4::glass
