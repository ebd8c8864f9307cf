/*
 * Stretches a sprite into a software-rendered image, working out each pixel from the sprite pixels
 * about its centre. stretch checks that it can match the context and the sprite, builds an edge
 * table from the clip and the sprite's outline, and lets the table drive SpriteFill row by row.
 * For each run the table reports, SpriteFill maps pixel centres back into the sprite, averages the
 * taps and blends them at the run's coverage times the context's opacity. A refusal comes before
 * anything is drawn, so the caller can still hand the draw to JUCE.
 */
#include "products/tarrow/ui/SpriteResample.h"

#include "products/tarrow/ui/PixelBlend.h"
#include "shared/ui/ResampleSteps.h"
#include "shared/ui/SoftwareRendererState.h"

#include <cstring>

#if defined(__x86_64__) || defined(__SSE2__)
#include <emmintrin.h>
#define SKERROW_SPRITE_RESAMPLE_SSE2 1
#endif

namespace skerrowui
{
namespace
{
// JUCE's TransformedImageFill<PixelARGB, PixelARGB, false> at full opacity
// with bilinear taps, the centre's four taps per pixel in 16-bit lanes: the
// products of a weight (at most 256) and a byte fit, as does the sum of a
// row's two; the rows' sums times their weights are taken in 32 bits. No
// sum is rounded before JUCE's own: the same bytes.
struct SpriteFill : vantor4::glass::EdgeTableRectangles<SpriteFill>
{
    const juce::Image::BitmapData &dest, &src;
    juce::AffineTransform inverse;
    // The last column and row. Four taps also read the next column and row, so they start at most
    // one before these; a sprite one pixel wide or high never takes them.
    const int maxX, maxY;
    const int extraAlpha; // the context's alpha plus one
    const bool ontoClear; // the target is clear: a plain blend gives the sprite's pixels
    juce::uint8* line = nullptr;
    int currentY = 0;
    juce::HeapBlock<juce::uint32> span;
    int spanSize = 0;

    // Pixels are looked up backwards, from the image to the sprite, so the transform must have an
    // inverse: stretch turns a singular one away first.
    SpriteFill (const juce::Image::BitmapData& d, const juce::Image::BitmapData& s, const juce::AffineTransform& t,
                int alpha, bool clear)
        : dest (d), src (s), inverse (t.inverted()), maxX (s.width - 1), maxY (s.height - 1), extraAlpha (alpha + 1),
          ontoClear (clear)
    {
    }

    void setEdgeTableYPos (int y) noexcept
    {
        currentY = y;
        line = dest.getLinePointer (y);
    }

    const juce::uint8* at (int x, int y) const noexcept { return src.getPixelPointer (x, y); }

    static juce::uint32 word (const juce::uint8 (&c)[4]) noexcept
    {
        juce::uint32 w;
        std::memcpy (&w, c, 4);
        return w;
    }

    // sx and sy, 0 to 255, say how far the point lies towards the right and lower pixels, in
    // 256ths. The four weights add up to 65536: sx 64 and sy 128 give 24576, 8192, 8192 and 24576,
    // clockwise from the top left. Half of 65536 is added before the shift by 16, so the result is
    // rounded and not cut.
    juce::uint32 average4 (const juce::uint8* p, int sx, int sy) const noexcept
    {
#if SKERROW_SPRITE_RESAMPLE_SSE2
        const __m128i zero = _mm_setzero_si128();
        juce::uint64 topBits, bottomBits;
        // Eight bytes are two neighbouring pixels, so p needs a pixel to its right and a row below
        // it.
        std::memcpy (&topBits, p, 8);
        std::memcpy (&bottomBits, p + src.lineStride, 8);
        if ((topBits | bottomBits) == 0)
            return 0; // four clear taps: clear (a sprite is clear about its shape)
        const __m128i top = _mm_unpacklo_epi8 (_mm_cvtsi64_si128 ((long long)topBits), zero);
        const __m128i bottom = _mm_unpacklo_epi8 (_mm_cvtsi64_si128 ((long long)bottomBits), zero);
        // Arguments run from the highest lane down, so the left pixel, in the low four lanes, gets
        // 256 - sx and the right one sx.
        const __m128i across = _mm_set_epi16 ((short)sx, (short)sx, (short)sx, (short)sx, (short)(256 - sx),
                                              (short)(256 - sx), (short)(256 - sx), (short)(256 - sx));
        const auto rowSum = [&] (__m128i row)
        {
            const __m128i products = _mm_mullo_epi16 (row, across);
            // Moves the right pixel's products down onto the left pixel's. Only the low four lanes
            // of the sum are used after this.
            return _mm_add_epi16 (products, _mm_srli_si128 (products, 8));
        };
        const auto times = [&] (__m128i sums, int weight)
        {
            const __m128i w = _mm_set1_epi16 ((short)weight);
            // A row's sum can reach 255 * 256 = 65280, too much for a signed lane, so the high
            // halves are taken unsigned. Interleaved with the low halves they make whole 32-bit
            // products.
            return _mm_unpacklo_epi16 (_mm_mullo_epi16 (sums, w), _mm_mulhi_epu16 (sums, w));
        };
        __m128i c = _mm_add_epi32 (times (rowSum (top), 256 - sy), times (rowSum (bottom), sy));
        c = _mm_srli_epi32 (_mm_add_epi32 (c, _mm_set1_epi32 (256 * 128)), 16);
        c = _mm_packs_epi32 (c, zero);
        return (juce::uint32)_mm_cvtsi128_si32 (_mm_packus_epi16 (c, zero));
#else
        juce::uint8 out[4];
        // Clockwise from the top left; the weights below follow the same order.
        const juce::uint8* q[4] = { p, p + 4, p + 4 + src.lineStride, p + src.lineStride };
        const juce::uint32 w[4] = { (juce::uint32) ((256 - sx) * (256 - sy)), (juce::uint32) (sx * (256 - sy)),
                                    (juce::uint32) (sx * sy), (juce::uint32) ((256 - sx) * sy) };
        for (int c = 0; c < 4; ++c)
            out[c] =
                (juce::uint8) ((256 * 128 + w[0] * q[0][c] + w[1] * q[1][c] + w[2] * q[2][c] + w[3] * q[3][c]) >> 16);
        return word (out);
#endif
    }

    // Used past one edge of the sprite, where only two pixels along that edge count: stride is 4
    // for the pixel to the right, the line stride for the one below. With sub 64, bytes 100 and
    // 200 give (128 + 19200 + 12800) >> 8 = 125.
    static juce::uint32 average2 (const juce::uint8* p, int stride, juce::uint32 sub) noexcept
    {
        juce::uint8 out[4];
        for (int c = 0; c < 4; ++c)
            out[c] = (juce::uint8) ((128 + (256 - sub) * p[c] + sub * p[c + stride]) >> 8);
        return word (out);
    }

    void generate (juce::uint32* out, int x, int n) noexcept
    {
        float x1 = (float)x + 0.5f, y1 = (float)currentY + 0.5f;
        float x2 = x1 + (float)n, y2 = y1;
        // Only the two ends of the run are transformed; the pixels between are stepped in whole
        // 256ths of a sprite pixel.
        inverse.transformPoints (x1, y1, x2, y2);
        vantor4::glass::ResampleSteps bx, by;
        // The -128 is half a pixel, as taps are measured from pixel centres. In a sprite drawn at
        // twice its size, pixel 5 has its centre at 2.75, or 704; less 128 that is 576, column 2
        // with 64 of 256 towards column 3.
        bx.set ((int)(x1 * 256.0f), (int)(x2 * 256.0f), n, -128);
        by.set ((int)(y1 * 256.0f), (int)(y2 * 256.0f), n, -128);
        for (int i = 0; i < n; ++i)
        {
            const int hx = bx.next(), hy = by.next();
            // The shift rounds down for negative values too: -64 becomes column -1, so a point
            // left of the first column's centre takes the edge branch and not column 0.
            int lx = hx >> 8, ly = hy >> 8;
            if (juce::isPositiveAndBelow (lx, maxX))
            {
                if (juce::isPositiveAndBelow (ly, maxY))
                    out[i] = average4 (at (lx, ly), hx & 255, hy & 255);
                else
                    out[i] = average2 (at (lx, ly < 0 ? 0 : maxY), 4, (juce::uint32) (hx & 255));
                continue;
            }
            if (juce::isPositiveAndBelow (ly, maxY))
            {
                // Beyond the left or right edge: the edge column alone, averaged down its rows.
                out[i] = average2 (at (lx < 0 ? 0 : maxX, ly), src.lineStride, (juce::uint32) (hy & 255));
                continue;
            }
            // Beyond the sprite both ways: the nearest corner pixel as it is.
            lx = juce::jlimit (0, maxX, lx);
            ly = juce::jlimit (0, maxY, ly);
            std::memcpy (out + i, at (lx, ly), 4);
        }
    }

    void blendInto (int x, const juce::uint32* from, int n, juce::uint32 extra, bool plain) noexcept
    {
        auto* d = line + 4 * x;
        // A copy equals a blend only while nothing lies under it. It holds because the table hands
        // over each pixel of a row at most once.
        if (plain && ontoClear)
        {
            std::memcpy (d, from, 4 * (size_t)n);
            return;
        }
        blendPixels (d, d, reinterpret_cast<const juce::uint8*> (from), n, plain ? 256u : extra);
    }

    void handleEdgeTablePixel (int x, int level) noexcept
    {
        juce::uint32 p;
        generate (&p, x, 1);
        // Coverage times opacity: level 128 at alpha 127 gives (128 * 128) >> 8 = 64. At full
        // alpha the factor is 256 and the level passes unchanged.
        blendInto (x, &p, 1, (juce::uint32) (level * extraAlpha) >> 8, false);
    }

    void handleEdgeTablePixelFull (int x) noexcept
    {
        juce::uint32 p;
        generate (&p, x, 1);
        blendInto (x, &p, 1, (juce::uint32)extraAlpha, false);
    }

    void handleEdgeTableLine (int x, int width, int level) noexcept
    {
        if (width > spanSize)
        {
            // Grows to the widest run met and is then reused. The old contents may go, as generate
            // fills the whole run before it is read.
            spanSize = width;
            span.malloc ((size_t)width);
        }
        generate (span, x, width);
        // From 254 up the run counts as opaque. A fully covered run at alpha 254 gives (255 * 255)
        // >> 8 = 254 and is still taken as plain.
        const int extra = (level * extraAlpha) >> 8;
        blendInto (x, span, width, (juce::uint32)extra, extra >= 0xfe);
    }

    void handleEdgeTableLineFull (int x, int width) noexcept
    {
        handleEdgeTableLine (x, width, 255);
    }
};
} // namespace

namespace
{
// True means the draw is finished, even when there was nothing to draw; false means the image is
// untouched and the caller must draw it.
bool stretch (juce::Graphics& g, const juce::Image& sprite, juce::Rectangle<float> area, bool ontoClear)
{
    auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), true);
    const auto* region =
        state != nullptr ? dynamic_cast<const vantor4::glass::SoftwareRectangleClip*> (state->clip.get()) : nullptr;
    if (region == nullptr || !state->transform.isOnlyTranslated || !state->fillType.isColour() ||
        state->interpolationQuality == juce::Graphics::lowResamplingQuality || !sprite.isValid() ||
        sprite.getFormat() != juce::Image::ARGB || !state->image.isValid() ||
        state->image.getFormat() != juce::Image::ARGB)
        return false;
    if (state->fillType.colour.isTransparent())
        return true; // JUCE draws nothing
    // Maps sprite pixels to pixels of the image itself, which is why the context's own offset is
    // added after the fit.
    const auto t = juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                       .getTransformToFit (sprite.getBounds().toFloat(), area)
                       .translated ((float)state->transform.offset.x, (float)state->transform.offset.y);
    // JUCE blits a move by whole pixels (within its tolerance) and skips a singular stretch.
    const bool nearlyMove = std::abs (t.mat00 - 1.0f) < 0.002f && std::abs (t.mat11 - 1.0f) < 0.002f &&
                            std::abs (t.mat01) < 0.002f && std::abs (t.mat10) < 0.002f;
    if (nearlyMove || t.isSingularity())
        return false;
    const juce::Image::BitmapData to (state->image, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData from (sprite, juce::Image::BitmapData::readOnly);
    // Pixels are read and written as four-byte words from here on.
    if (to.pixelStride != 4 || from.pixelStride != 4)
        return false;

    // The clip as the renderer makes it: its rectangles, then the sprite's
    // rectangle through the stretch; only the rectangles' parts about the
    // sprite (a table of the whole clip costs its rows, the sprite's alike).
    juce::RectangleList<int> near (region->clip);
    // Works on a copy, as the context's clip must stay as it is for later draws.
    near.clipTo (sprite.getBounds().toFloat().transformedBy (t).getSmallestIntegerContainer().expanded (2));
    if (near.isEmpty())
        return true;
    juce::EdgeTable table (near);
    juce::Path outline;
    outline.addRectangle (sprite.getBounds());
    // The outline goes through the stretch with its fractions kept, so a side that falls within a
    // pixel gives partial coverage there.
    table.clipToEdgeTable (juce::EdgeTable (table.getMaximumBounds(), outline, t));
    if (!table.isEmpty())
    {
        SpriteFill fill (to, from, t, state->fillType.colour.getAlpha(), ontoClear);
        table.iterate (fill);
    }
    return true;
}

} // namespace

bool drawSpriteStretched (juce::Graphics& g, const juce::Image& sprite, juce::Rectangle<float> area)
{
    // The image may already hold a picture, so opaque runs are blended and not copied.
    return stretch (g, sprite, area, false);
}

void resampleSprite (juce::Image& target, const juce::Image& sprite, juce::Rectangle<float> area)
{
    // A new context starts with an opaque colour fill and no offset, so the sprite is taken at
    // full opacity.
    juce::Graphics g (target);
    // Still reached for a picture of the sprite's own size, which stretch refuses as a whole-pixel
    // move.
    if (!stretch (g, sprite, area, true))
        g.drawImage (sprite, area, juce::RectanglePlacement::stretchToFit);
}
} // namespace skerrowui
