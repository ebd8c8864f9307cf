/*
 * Draws a transformed ARGB image by clipping its outline to an edge table and letting that table
 * drive a fill object. drawImageResampled first sorts out the cases left to JUCE and those with
 * nothing to draw, then builds a ResampleFill for the destination's pixel type. The edge table
 * sets the row first, then hands over pixels and runs with their coverage. generate maps a run
 * back into the source through SpanInterpolator and averages neighbouring pixels, and the handlers
 * blend the results. The row, the scratch line and the kept column steps live in the fill between
 * calls, so one fill serves one draw on one thread.
 */
#include "shared/ui/ResampledImageDraw.h"

#include "shared/ui/ResampleSteps.h"
#include "shared/ui/SoftwareRendererState.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vantor4::glass
{
namespace
{
using Regions = juce::RenderingHelpers::ClipRegions<SoftwareRendererState>;

// JUCE's span interpolator of transformed image fills: the inverse transform
// at a run's two ends, stepped across it in 1/256 pixels.
struct SpanInterpolator
{
    // The transform runs from source to destination and must be invertible; drawImageResampled
    // returns early on a singular one.
    SpanInterpolator (const juce::AffineTransform& transform, float offsetFloat, int offsetInt) noexcept
        : inverse (transform.inverted()), pixelOffset (offsetFloat), pixelOffsetInt (offsetInt)
    {
    }

    // Must come before next for every run, and numPixels must be at least 1 because the steps are
    // divided by it.
    void setStartOfLine (float sx, float sy, int numPixels) noexcept
    {
        // Half a pixel moves to the destination pixel's centre. The -128 added later takes half a
        // source pixel off again, so the whole part names the left or upper pixel of the pair: a
        // centre landing on 10.5 gives 2688 - 128 = 2560, which is pixel 10 with fraction 0.
        sx += pixelOffset;
        sy += pixelOffset;
        auto x1 = sx, y1 = sy;
        // The second point lies one past the run's last pixel on the same row, so the distance
        // divides into exactly numPixels steps.
        sx += (float)numPixels;
        inverse.transformPoints (x1, y1, sx, sy);
        xs.set ((int)(x1 * 256.0f), (int)(sx * 256.0f), numPixels, pixelOffsetInt);
        ys.set ((int)(y1 * 256.0f), (int)(sy * 256.0f), numPixels, pixelOffsetInt);
    }

    void next (int& px, int& py) noexcept
    {
        px = xs.next();
        py = ys.next();
    }

    const juce::AffineTransform inverse;
    ResampleSteps xs, ys;
    const float pixelOffset;
    const int pixelOffsetInt;
};

// JUCE's bilinear average of the 2x2 pixels at src, weighted by the sample's
// 1/256 place: (256 - y) * ((256 - x) * p00 + x * p01) + y * ((256 - x) * p10
// + x * p11), the same integer sums, rounded as JUCE rounds them.
inline void average4 (juce::PixelARGB* dest, const juce::uint8* src, int lineStride, int subX, int subY) noexcept
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // Each channel of the left pixel beside the same channel of the right one.
    const auto pairs = [zero] (const juce::uint8* at)
    {
        // Reads eight bytes, two neighbouring pixels, so the caller must make sure that a column
        // to the right and a row below exist.
        const __m128i v = _mm_loadl_epi64 (reinterpret_cast<const __m128i*> (at));
        return _mm_unpacklo_epi8 (_mm_unpacklo_epi8 (v, _mm_srli_si128 (v, 4)), zero);
    };
    const __m128i across = _mm_set1_epi32 ((subX << 16) | (256 - subX));
    const __m128i top = _mm_madd_epi16 (pairs (src), across); // at most 256 * 255: 16 bits
    const __m128i bottom = _mm_madd_epi16 (pairs (src + lineStride), across);
    // 16 by 16 bit products, whole: the lanes' upper halves are zero.
    const auto times = [] (__m128i a, __m128i b)
    { return _mm_or_si128 (_mm_slli_epi32 (_mm_mulhi_epu16 (a, b), 16), _mm_mullo_epi16 (a, b)); };
    // Starts from half of 65536 so that the shift by 16 rounds. The weights add up to 65536: four
    // pixels of 255 give 16711680 + 32768, which shifts down to 255 and cannot overflow a byte.
    __m128i sum = _mm_add_epi32 (_mm_set1_epi32 (256 * 128), times (top, _mm_set1_epi32 (256 - subY)));
    sum = _mm_srli_epi32 (_mm_add_epi32 (sum, times (bottom, _mm_set1_epi32 (subY))), 16);
    const __m128i bytes = _mm_packus_epi16 (_mm_packs_epi32 (sum, zero), zero);
    const auto word = (juce::uint32)_mm_cvtsi128_si32 (bytes);
    std::memcpy (dest, &word, 4);
#else
    juce::uint32 c[4] = { 256 * 128, 256 * 128, 256 * 128, 256 * 128 };
    const juce::uint32 w[4] = { (juce::uint32) ((256 - subX) * (256 - subY)), (juce::uint32) (subX * (256 - subY)),
                                (juce::uint32) ((256 - subX) * subY), (juce::uint32) (subX * subY) };
    const juce::uint8* p[4] = { src, src + 4, src + lineStride, src + lineStride + 4 };
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 4; ++i)
            c[i] += w[k] * p[k][i];
    juce::uint8 bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = (juce::uint8) (c[i] >> 16);
    std::memcpy (dest, bytes, 4);
#endif
}

// JUCE's TransformedImageFill for an ARGB source, not tiled, at medium or high
// quality, with the inner four-pixel average above.
template <typename DestPixelType> struct ResampleFill
{
    // Keeps references to both bitmaps, which must outlive the fill. Alpha 0 to 255 becomes 1 to
    // 256, so an opaque image leaves coverage unchanged after the shift by 8: 255 * 256 >> 8 is
    // 255.
    ResampleFill (const juce::Image::BitmapData& d, const juce::Image::BitmapData& s,
                  const juce::AffineTransform& transform, int alpha)
        : interpolator (transform, 0.5f, -128), destData (d), srcData (s), extraAlpha (alpha + 1), maxX (s.width - 1),
          maxY (s.height - 1)
    {
        scratch.malloc (scratchSize);
    }

    // Must run before any pixel or line on a row: destPixel works from linePixels, and generate
    // takes its height from currentY.
    void setEdgeTableYPos (int newY) noexcept
    {
        currentY = newY;
        linePixels = (DestPixelType*)destData.getLinePointer (newY);
    }

    void handleEdgeTablePixel (int x, int alphaLevel) noexcept
    {
        juce::PixelARGB p;
        generate (&p, x, 1);
        destPixel (x)->blend (p, (juce::uint32) (alphaLevel * extraAlpha) >> 8);
    }

    void handleEdgeTablePixelFull (int x) noexcept
    {
        juce::PixelARGB p;
        generate (&p, x, 1);
        destPixel (x)->blend (p, (juce::uint32)extraAlpha);
    }

    void handleEdgeTableLine (int x, int width, int alphaLevel) noexcept
    {
        if (width > (int)scratchSize)
        {
            // The old contents can be dropped, as generate writes the whole span before it is
            // read.
            scratchSize = (size_t)width;
            scratch.malloc (scratchSize);
        }
        juce::PixelARGB* span = scratch;
        generate (span, x, width);
        auto* dest = destPixel (x);
        // Coverage and image opacity become one level. Full coverage at alpha 128 gives 255 * 129
        // >> 8 = 128 and takes the weighted blend; 254 and 255 count as full and take the plain
        // one.
        alphaLevel = (alphaLevel * extraAlpha) >> 8;
        // A clear sample blends to the pixel beneath: skipped.
        if (alphaLevel < 0xfe)
            for (int i = 0; i < width; ++i, dest = juce::addBytesToPointer (dest, destData.pixelStride), ++span)
            {
                if (span->getNativeARGB() != 0)
                    dest->blend (*span, (juce::uint32)alphaLevel);
            }
        else
            for (int i = 0; i < width; ++i, dest = juce::addBytesToPointer (dest, destData.pixelStride), ++span)
                if (span->getNativeARGB() != 0)
                    dest->blend (*span);
    }

    void handleEdgeTableLineFull (int x, int width) noexcept { handleEdgeTableLine (x, width, 255); }

    void handleEdgeTableRectangle (int x, int y, int width, int height, int alphaLevel) noexcept
    {
        while (--height >= 0)
        {
            setEdgeTableYPos (y++);
            handleEdgeTableLine (x, width, alphaLevel);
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

    DestPixelType* destPixel (int x) const noexcept
    {
        // Steps in bytes by the bitmap's own stride, which need not equal the size of
        // DestPixelType.
        return juce::addBytesToPointer (linePixels, x * destData.pixelStride);
    }

    // As JUCE's generate: the sample's four pixels inside, two along an edge,
    // the nearest one past the corners.
    void generate (juce::PixelARGB* dest, int x, int numPixels) noexcept
    {
        interpolator.setStartOfLine ((float)x, (float)currentY, numPixels);
        if (numPixels > 1 && generateAtOneHeight (dest, numPixels))
            return;
        // A continue in this loop still goes through the countdown in the condition, so every
        // branch uses up one pixel. The loop starts at the run's first sample because
        // generateAtOneHeight steps nothing when it returns false.
        do
        {
            int hiResX, hiResY;
            interpolator.next (hiResX, hiResY);
            // The shift rounds down for negative places too: -100 becomes pixel -1 with fraction
            // 156, which counts as outside and not as pixel 0.
            int loResX = hiResX >> 8, loResY = hiResY >> 8;
            // The limit is maxX itself, excluded, so the pixel to the right always exists. An
            // image one pixel wide has maxX 0 and never passes, which keeps the two-column reads
            // away from it.
            if (juce::isPositiveAndBelow (loResX, maxX))
            {
                if (juce::isPositiveAndBelow (loResY, maxY))
                {
                    average4 (dest++, srcData.getPixelPointer (loResX, loResY), srcData.lineStride, hiResX & 255,
                              hiResY & 255);
                    continue;
                }
                average2 (dest++, srcData.getPixelPointer (loResX, loResY < 0 ? 0 : maxY), srcData.pixelStride,
                          (juce::uint32) (hiResX & 255));
                continue;
            }
            if (juce::isPositiveAndBelow (loResY, maxY))
            {
                average2 (dest++, srcData.getPixelPointer (loResX < 0 ? 0 : maxX, loResY), srcData.lineStride,
                          (juce::uint32) (hiResY & 255));
                continue;
            }
            loResX = juce::jlimit (0, maxX, loResX);
            loResY = juce::jlimit (0, maxY, loResY);
            dest->set (*(const juce::PixelARGB*)srcData.getPixelPointer (loResX, loResY));
            ++dest;
        } while (--numPixels > 0);
    }

    // A run whose samples all lie at one source height (the image is not
    // turned) and inside its rows: the steps across it are those of the
    // last such run with the same steps, kept; a sample whose four pixels
    // are all clear is clear. False, having stepped nothing, otherwise.
    bool generateAtOneHeight (juce::PixelARGB* dest, int numPixels) noexcept
    {
        const auto& ys = interpolator.ys;
        // This is the state ResampleSteps::set leaves when both ends have the same height: a step
        // of -1 that next always makes up with its carry of 1, so ys.n holds for the whole run.
        if (ys.step != -1 || ys.remainder != ys.numSteps || ys.modulo != 0)
            return false; // the height moves along the run
        const int hiResY = ys.n, loResY = hiResY >> 8;
        if (!juce::isPositiveAndBelow (loResY, maxY))
            return false;

        auto& xs = interpolator.xs;
        // Rows of an unturned image usually start and step alike, so the columns are worked out
        // once. The whole starting state is compared, so a sheared image, whose start shifts from
        // row to row, refills them.
        if (numPixels != keptCount || xs.n != keptSteps.n || xs.step != keptSteps.step ||
            xs.modulo != keptSteps.modulo || xs.remainder != keptSteps.remainder)
        {
            if ((size_t)numPixels > keptSize)
            {
                keptSize = (size_t)numPixels;
                kept.malloc (keptSize);
            }
            // Copied before next is called, since stepping changes n and modulo and the following
            // run could then never match.
            keptSteps = xs;
            keptCount = numPixels;
            for (int i = 0; i < numPixels; ++i)
                kept[i] = xs.next();
        }

        const auto* row = srcData.getLinePointer (loResY);
        const int lineStride = srcData.lineStride, subY = hiResY & 255;
        for (int i = 0; i < numPixels; ++i, ++dest)
        {
            const int hiResX = kept[i], loResX = hiResX >> 8;
            // The row is already known to be inside, so a column outside needs only the vertical
            // average of the first or last column.
            if (juce::isPositiveAndBelow (loResX, maxX))
            {
                const auto* at = row + loResX * 4;
                juce::uint64 top, bottom;
                std::memcpy (&top, at, 8);
                std::memcpy (&bottom, at + lineStride, 8);
                if ((top | bottom) == 0)
                    dest->setARGB (0, 0, 0, 0);
                else
                    average4 (dest, at, lineStride, hiResX & 255, subY);
            }
            else
                average2 (dest, row + (loResX < 0 ? 0 : maxX) * 4, lineStride, (juce::uint32)subY);
        }
        return true;
    }

    // JUCE's render2PixelAverageX and Y: two pixels `apart` bytes apart.
    static void average2 (juce::PixelARGB* dest, const juce::uint8* src, int apart, juce::uint32 sub) noexcept
    {
        // Weights add up to 256 and 128 rounds: 100 and 200 with sub 64 give 19200 + 12800 + 128,
        // which shifts down to 125.
        juce::uint32 c[4] = { 128, 128, 128, 128 };
        for (int i = 0; i < 4; ++i)
            c[i] += (256 - sub) * src[i] + sub * src[apart + i];
        dest->setARGB ((juce::uint8) (c[juce::PixelARGB::indexA] >> 8), (juce::uint8) (c[juce::PixelARGB::indexR] >> 8),
                       (juce::uint8) (c[juce::PixelARGB::indexG] >> 8),
                       (juce::uint8) (c[juce::PixelARGB::indexB] >> 8));
    }

    SpanInterpolator interpolator;
    const juce::Image::BitmapData& destData;
    const juce::Image::BitmapData& srcData;
    const int extraAlpha, maxX, maxY;
    int currentY = 0;
    DestPixelType* linePixels = nullptr;
    juce::HeapBlock<juce::PixelARGB> scratch;
    size_t scratchSize = 2048;
    juce::HeapBlock<int> kept; // the columns' 1/256 places of the last run at one height
    size_t keptSize = 0;
    // The stepping state from which kept was filled, as it was before the first step.
    ResampleSteps keptSteps;
    int keptCount = 0;
};

static_assert (sizeof (juce::PixelARGB) == 4, "a pixel is written as a word");

// Only scale and shear are looked at, so a move by part of a pixel also passes, as does a scale of
// 1.001.
bool onlyMoves (const juce::AffineTransform& t) noexcept
{
    // The renderer's own test for drawing an image by a plain copy.
    constexpr float tolerance = 0.002f;
    return std::abs (t.mat01) < tolerance && std::abs (t.mat10) < tolerance && std::abs (t.mat00 - 1.0f) < tolerance &&
           std::abs (t.mat11 - 1.0f) < tolerance;
}
} // namespace

// True also comes back where there is nothing to draw; false means the image was passed on to
// JUCE's own call.
bool drawImageResampled (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform)
{
    auto* state = softwareRendererState (g.getInternalContext(), true);
    const auto format =
        state != nullptr && state->image.isValid() ? state->image.getFormat() : juce::Image::UnknownFormat;
    if (state == nullptr || !image.isValid() || image.getFormat() != juce::Image::ARGB ||
        (format != juce::Image::ARGB && format != juce::Image::RGB) ||
        state->interpolationQuality == juce::Graphics::lowResamplingQuality)
    {
        g.drawImageTransformed (image, transform);
        return false;
    }
    // As the renderer's drawImage: nothing through no clip or a clear colour.
    if (g.getInternalContext().isClipEmpty() || state->clip == nullptr || state->fillType.colour.isTransparent())
        return true;
    // From image pixels to device pixels, with the context's transform included; clipping and
    // sampling both use it.
    const auto t = state->transform.getTransformWith (transform);
    if (onlyMoves (t))
    {
        g.drawImageTransformed (image, transform);
        return false;
    }
    // The image is squashed to no area, and the inverse needed for sampling does not exist.
    if (t.isSingularity())
        return true;

    juce::Path outline;
    outline.addRectangle (image.getBounds());
    // Clips a clone, so the context's own clip stays as it was. The outline's slanted or
    // fractional edges become partial coverage in the edge table.
    const auto clip = state->clip->clone()->clipToPath (outline, t);
    if (clip == nullptr)
        return true;
    auto* region = dynamic_cast<Regions::EdgeTableRegion*> (clip.get());
    if (region == nullptr)
    {
        g.drawImageTransformed (image, transform);
        return false;
    }
    // Blending reads the destination as well as writing it. The bitmaps are opened after the last
    // hand-over to JUCE, so they are not held while it draws into the same image.
    const juce::Image::BitmapData dest (state->image, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData src (image, juce::Image::BitmapData::readOnly);
    const int alpha = state->fillType.colour.getAlpha();
    // The format is settled once here, so the blending loops are compiled for one pixel type and
    // need no test per pixel.
    if (format == juce::Image::ARGB)
    {
        ResampleFill<juce::PixelARGB> fill (dest, src, t, alpha);
        region->edgeTable.iterate (fill);
    }
    else
    {
        ResampleFill<juce::PixelRGB> fill (dest, src, t, alpha);
        region->edgeTable.iterate (fill);
    }
    return true;
}
} // namespace vantor4::glass
