/*
 * Draws radial gradient rectangles into an ARGB image, several pixels at a time where the
 * processor allows. The renderer tests whether a fill qualifies, reduces the rectangle and clip to
 * an edge table, and iterates that table over a filler object. For each row the filler stores the
 * squared vertical distance, turns pixel distances into table colours in a shared span buffer, and
 * blends the span onto the row. Fills that do not qualify go to JUCE's own method.
 */
#include "products/tarrow/ui/RadialFill.h"

#include "products/tarrow/ui/PixelBlend.h"

#include <cmath>

#if defined(__x86_64__) || defined(__SSE2__)
#include <immintrin.h>
#define SKERROW_RADIAL_FILL_X86 1
#endif

namespace skerrowui
{
namespace
{
#if SKERROW_RADIAL_FILL_X86
const bool avx2ForRadials = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}();
#endif

// JUCE's Gradient<PixelARGB, Radial> filler: each pixel the table's entry at
// its distance from the centre (the last one from the gradient's end on),
// blended at the edge table's level.
struct RadialFill
{
    // The entry count is stored less one, as the index of the last colour. The span only grows, so
    // later fills reuse its memory. If both gradient points coincide the scale is infinite, but
    // each pixel then counts as beyond the end and takes the last entry.
    RadialFill (const juce::Image::BitmapData& d, const juce::ColourGradient& g, const juce::PixelARGB* colours,
                int numColours, std::vector<juce::uint32>& spanStore)
        : dest (d), table (reinterpret_cast<const juce::uint32*> (colours)), numEntries (numColours - 1),
          gx1 (g.point1.x), gy1 (g.point1.y), span (spanStore)
    {
        const auto diff = g.point1 - g.point2;
        const float squared = diff.x * diff.x + diff.y * diff.y; // in float, as JUCE takes it
        maxDist = squared;
        invScale = numEntries / std::sqrt (maxDist);
        if (span.size() < (size_t)dest.width + 8)
            span.resize ((size_t)dest.width + 8);
    }

    // Must run before any pixel or line of a row, since the calls below rely on the row pointer
    // and the squared vertical distance kept here.
    void setEdgeTableYPos (int y) noexcept
    {
        line = dest.getLinePointer (y);
        dy = y - gy1;
        dy *= dy;
    }

    juce::uint32 colourAt (int px) const noexcept
    {
        // With the centre at 10, a row 3 away, a radius of 10 and 256 entries, pixel 14 gives 16 +
        // 9 = 25. Its root 5 times 25.5 is 127.5, which rounds to entry 128.
        auto x = px - gx1;
        x *= x;
        x += dy;
        return table[x >= maxDist ? numEntries : juce::roundToInt (std::sqrt (x) * invScale)];
    }

    void handleEdgeTablePixel (int x, int level) noexcept { blendOne (x, (juce::uint32)level); }
    void handleEdgeTablePixelFull (int x) noexcept { blendOne (x, 256); }
    void handleEdgeTableLine (int x, int width, int level) noexcept
    {
        // A run at level 255 becomes 256, the plain blend, whereas a single pixel above keeps its
        // level as given.
        blendLine (x, width, level < 0xff ? (juce::uint32)level : 256u);
    }
    void handleEdgeTableLineFull (int x, int width) noexcept { blendLine (x, width, 256); }
    void handleEdgeTableRectangle (int x, int y, int width, int height, int level) noexcept
    {
        while (--height >= 0)
        {
            setEdgeTableYPos (y++);
            handleEdgeTableLine (x, width, level);
        }
    }
    void handleEdgeTableRectangleFull (int x, int y, int width, int height) noexcept
    {
        while (--height >= 0)
        {
            setEdgeTableYPos (y++);
            handleEdgeTableLineFull (x, width);
        }
    }

    void blendOne (int x, juce::uint32 extra) noexcept
    {
        const auto c = colourAt (x);
        blendPixels (line + 4 * x, line + 4 * x, reinterpret_cast<const juce::uint8*> (&c), 1, extra);
    }

    void blendLine (int x, int width, juce::uint32 extra) noexcept
    {
        if (width <= 0)
            return;
        int i = 0;
#if SKERROW_RADIAL_FILL_X86
        if (avx2ForRadials)
            i = colourRunFour (x, width);
#endif
        // Finishes the last one to three pixels after the vector loop, or the whole run where that
        // loop did not go.
        for (; i < width; ++i)
            span[(size_t)i] = colourAt (x + i);
        blendPixels (line + 4 * x, line + 4 * x, reinterpret_cast<const juce::uint8*> (span.data()), width, extra);
    }

#if SKERROW_RADIAL_FILL_X86
    // Four pixels at a time: the same double arithmetic and rounding (to
    // nearest, ties to even, as JUCE's roundToInt) in lanes.
    __attribute__ ((target ("avx2"))) int colourRunFour (int x, int width) noexcept
    {
        const __m256d centre = _mm256_set1_pd (gx1), rise = _mm256_set1_pd (dy), limit = _mm256_set1_pd (maxDist),
                      scale = _mm256_set1_pd (invScale);
        const __m128i last = _mm_set1_epi32 (numEntries), steps = _mm_setr_epi32 (0, 1, 2, 3);
        // The comparison yields 64-bit masks. This order gathers the low half of each into the
        // first four 32-bit lanes, to match the 32-bit indices.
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
            // Pixels past the gradient's end can have an index outside the table, so it is
            // replaced before the gather reads memory.
            const __m128i chosen = _mm_blendv_epi8 (index, last, beyond32);
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (span.data() + i), _mm_i32gather_epi32 (entries, chosen, 4));
        }
        return i;
    }
#endif

    // The target data, colour table and span are borrowed, so they must outlive the filler.
    const juce::Image::BitmapData& dest;
    const juce::uint32* table;
    const int numEntries;
    const double gx1, gy1;
    double maxDist = 0.0, invScale = 0.0, dy = 0.0;
    juce::uint8* line = nullptr;
    std::vector<juce::uint32>& span;
};
} // namespace

void RadialFillRenderer::fillRect (const juce::Rectangle<float>& area)
{
    if (!fillRadial (area))
        juce::LowLevelGraphicsSoftwareRenderer::fillRect (area);
}

bool RadialFillRenderer::fillRadial (const juce::Rectangle<float>& area)
{
    // As JUCE fills a float rectangle: the rectangle moved and cut to the
    // clip's bounds as an edge table, cut to the clip, the gradient moved
    // half a pixel and its table made.
    auto& state = *stack;
    if (state.clip == nullptr || !state.transform.isOnlyTranslated || !state.fillType.isGradient() ||
        state.fillType.gradient == nullptr || !state.fillType.gradient->isRadial || !state.image.isValid() ||
        state.image.getFormat() != juce::Image::ARGB)
        return false;
    // The half pixel makes whole pixel numbers stand for pixel centres: a centre at 10 becomes
    // 9.5, so pixels 9 and 10 are equally far from it.
    auto t = state.transform.getTransformWith (state.fillType.transform).translated (-0.5f, -0.5f);
    if (!t.isOnlyTranslation())
        return false;
    const juce::Image::BitmapData target (state.image, juce::Image::BitmapData::readWrite);
    if (target.pixelStride != 4)
        return false;

    // Counted before clipping, so a rectangle clipped away entirely also counts as filled here.
    // True then means there is nothing left to draw, and JUCE is not called.
    ++radialFills;
    const auto clipped = state.clip->getClipBounds().toFloat().getIntersection (state.transform.translated (area));
    if (clipped.isEmpty())
        return true;
    using Regions = juce::RenderingHelpers::ClipRegions<juce::RenderingHelpers::SoftwareRendererSavedState>;
    Regions::Base::Ptr shape (*new Regions::EdgeTableRegion (clipped));
    shape = state.clip->applyClipTo (shape);
    if (shape == nullptr)
        return true;
    // Clipping can return a region of another kind. Nothing has been drawn by then, so the count
    // is taken back and JUCE does the whole fill.
    auto* region = dynamic_cast<Regions::EdgeTableRegion*> (shape.get());
    if (region == nullptr)
    {
        --radialFills;
        return false;
    }

    // A copy, because the opacity and the move are applied to it and the saved state's gradient
    // must stay as it was for later fills.
    auto gradient = *state.fillType.gradient;
    gradient.multiplyOpacity (state.fillType.getOpacity());
    gradient.point1.applyTransform (t);
    gradient.point2.applyTransform (t);
    juce::HeapBlock<juce::PixelARGB> table;
    // The points are already in target pixels, so the table is made with an identity transform.
    const int entries = gradient.createLookupTable ({}, table);
    RadialFill fill (target, gradient, table, entries, span);
    region->edgeTable.iterate (fill);
    return true;
}
} // namespace skerrowui
