/*
 * Blends premultiplied ARGB layers straight into the software renderer's target image, a row at a
 * time. Both layer functions first look up the renderer's state and hand the drawing to
 * drawImageAt when the clip, transform or format does not suit, before any pixel is written.
 * blendLayerAt crosses the wanted parts with the clip's rectangles, while drawLayerAt walks an
 * edge table through LayerRows, which also carries partial coverage and opacity. Runs into ARGB
 * end in blendArgbRow or blendArgbRowAt, which go eight pixels at a time, then four, then one, and
 * each width must give the same bytes.
 */
#include "shared/ui/LayerBlend.h"

#include "shared/ui/SoftwareRendererState.h"

#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace vantor4::glass
{
namespace
{
// JUCE's PixelARGB::blend on packed 0xaarrggbb words: even and odd bytes
// scaled by 256 - alpha in two lanes each, then clamped.
inline juce::uint32 blendWord (juce::uint32 d, juce::uint32 s) noexcept
{
    // An opaque source gives 1, and d * 1 >> 8 is 0, so it replaces the pixel; a clear one gives
    // 256, which leaves d as it was.
    const juce::uint32 alpha = 0x100 - (s >> 24);
    juce::uint32 rb = (s & 0x00ff00ffu) + ((((d & 0x00ff00ffu) * alpha) >> 8) & 0x00ff00ffu);
    juce::uint32 ag = ((s >> 8) & 0x00ff00ffu) + (((((d >> 8) & 0x00ff00ffu) * alpha) >> 8) & 0x00ff00ffu);
    // Each lane holds a sum of up to 0x1fe. For 0x120 the carry makes the subtraction yield 0xff,
    // and the or fills the byte; without a carry it yields 0x100, which the mask drops.
    rb = (rb | (0x01000100u - ((rb >> 8) & 0x00ff00ffu))) & 0x00ff00ffu;
    ag = (ag | (0x01000100u - ((ag >> 8) & 0x00ff00ffu))) & 0x00ff00ffu;
    return rb | (ag << 8);
}

#if defined(__SSE2__)
// Four pixels of blendWord in 16-bit lanes: each byte d * (256 - alpha) >> 8
// (at most 255), then added to the source's byte saturating, which is the
// word form's clamp.
inline void blendFour (juce::uint8* dest, __m128i s) noexcept
{
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi32 (0x100);
    const __m128i d = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (dest));
    const __m128i inverse = _mm_sub_epi32 (full, _mm_srli_epi32 (s, 24));
    const __m128i pairs = _mm_or_si128 (inverse, _mm_slli_epi32 (inverse, 16));
    // Unpacking pairs with itself gives every pixel four copies of its 16-bit factor, one for each
    // channel. The largest product, 255 * 256 = 65280, still fits an unsigned lane, so the low
    // half of the multiply is the whole product.
    const __m128i low =
        _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpacklo_epi8 (d, zero), _mm_unpacklo_epi32 (pairs, pairs)), 8);
    const __m128i high =
        _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpackhi_epi8 (d, zero), _mm_unpackhi_epi32 (pairs, pairs)), 8);
    _mm_storeu_si128 (reinterpret_cast<__m128i*> (dest), _mm_adds_epu8 (s, _mm_packus_epi16 (low, high)));
}

// The AVX2 functions below are built for that instruction set whatever the rest is built for, so
// they may be called only where this is true.
const bool rowsWide = __builtin_cpu_supports ("avx2") != 0;

// Eight premultiplied source pixels `s` (sl and sh: their bytes widened to
// 16 bits, low and high halves) over the eight at `dest`, as blendFour.
__attribute__ ((target ("avx2"), always_inline)) inline void blendEight (juce::uint8* dest, __m256i s, __m256i sl,
                                                                         __m256i sh) noexcept
{
    // Spreads each pixel's alpha word, bytes 6-7 and 14-15 of a 128-bit half, over its four
    // channels. The shuffle works within each half, so the pattern is written twice.
    const __m256i toAlpha = _mm256_setr_epi8 (6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7,
                                              6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16 (256);
    const __m256i d = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (dest));
    const __m256i kl = _mm256_sub_epi16 (full, _mm256_shuffle_epi8 (sl, toAlpha));
    const __m256i kh = _mm256_sub_epi16 (full, _mm256_shuffle_epi8 (sh, toAlpha));
    const __m256i dl = _mm256_srli_epi16 (_mm256_mullo_epi16 (_mm256_unpacklo_epi8 (d, zero), kl), 8);
    const __m256i dh = _mm256_srli_epi16 (_mm256_mullo_epi16 (_mm256_unpackhi_epi8 (d, zero), kh), 8);
    // The unpacks and this pack both work within 128-bit halves, so the pixels come back in their
    // first order with no permute.
    _mm256_storeu_si256 (reinterpret_cast<__m256i*> (dest), _mm256_adds_epu8 (s, _mm256_packus_epi16 (dl, dh)));
}

// blendFour on eight pixels at a time; returns how many pixels it did.
__attribute__ ((target ("avx2"))) int blendRowWide (juce::uint8* __restrict dest, const juce::uint8* __restrict src,
                                                    int n) noexcept
{
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    // Stops short of a partial group, so up to seven pixels are left to the caller and nothing is
    // read or written past n.
    for (; i + 8 <= n; i += 8)
    {
        const __m256i s = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (src + 4 * i));
        blendEight (dest + 4 * i, s, _mm256_unpacklo_epi8 (s, zero), _mm256_unpackhi_epi8 (s, zero));
    }
    return i;
}

// blendRowWide with each source byte first scaled to s * extra >> 8, as the
// four-pixel loop of blendArgbRowAt scales it; returns how many pixels it did.
__attribute__ ((target ("avx2"))) int blendRowAtWide (juce::uint8* __restrict dest, const juce::uint8* __restrict src,
                                                      int n, juce::uint32 extra) noexcept
{
    const __m256i zero = _mm256_setzero_si256(), scale = _mm256_set1_epi16 ((short)extra);
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256i raw = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (src + 4 * i));
        const __m256i sl = _mm256_srli_epi16 (_mm256_mullo_epi16 (_mm256_unpacklo_epi8 (raw, zero), scale), 8);
        const __m256i sh = _mm256_srli_epi16 (_mm256_mullo_epi16 (_mm256_unpackhi_epi8 (raw, zero), scale), 8);
        // The blend takes its alpha from sl and sh, so these must be the scaled bytes: an opaque
        // source at extra 128 has alpha 255 * 128 >> 8 = 127 and keeps 129/256 of the destination.
        blendEight (dest + 4 * i, _mm256_packus_epi16 (sl, sh), sl, sh);
    }
    return i;
}
#endif
} // namespace

void blendArgbRow (juce::uint8* __restrict dest, const juce::uint8* __restrict src, int n) noexcept
{
    int i = 0;
#if defined(__SSE2__)
    if (rowsWide)
        i = blendRowWide (dest, src, n);
    for (; i + 4 <= n; i += 4)
        blendFour (dest + 4 * i, _mm_loadu_si128 (reinterpret_cast<const __m128i*> (src + 4 * i)));
#endif
    // Whole words through memcpy.
    for (; i < n; ++i)
    {
        juce::uint32 d, s;
        std::memcpy (&d, dest + 4 * i, 4);
        std::memcpy (&s, src + 4 * i, 4);
        d = blendWord (d, s);
        std::memcpy (dest + 4 * i, &d, 4);
    }
}

void blendArgbRowAt (juce::uint8* __restrict dest, const juce::uint8* __restrict src, int n,
                     juce::uint32 extra) noexcept
{
    int i = 0;
#if defined(__SSE2__)
    // Each source byte s * extra >> 8 in 16-bit lanes first (at most 255), then
    // the row blend as above.
    const __m128i zero = _mm_setzero_si128(), scale = _mm_set1_epi16 ((short)extra);
    if (rowsWide)
        i = blendRowAtWide (dest, src, n, extra);
    for (; i + 4 <= n; i += 4)
    {
        const __m128i raw = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (src + 4 * i));
        const __m128i s = _mm_packus_epi16 (_mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpacklo_epi8 (raw, zero), scale), 8),
                                            _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpackhi_epi8 (raw, zero), scale), 8));
        blendFour (dest + 4 * i, s);
    }
#endif
    for (; i < n; ++i)
        reinterpret_cast<juce::PixelARGB*> (dest + 4 * i)
            ->blend (*reinterpret_cast<const juce::PixelARGB*> (src + 4 * i), extra);
}

namespace
{
void blendRowRgb (juce::uint8* __restrict dest, int destStride, const juce::uint8* __restrict src, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const auto& s = *reinterpret_cast<const juce::PixelARGB*> (src + 4 * i);
        if (s.getNativeARGB() != 0) // a clear pixel changes nothing
            reinterpret_cast<juce::PixelRGB*> (dest + i * destStride)->blend (s);
    }
}

void drawParts (juce::Graphics& g, const juce::Image& layer, int x, int y, const juce::RectangleList<int>& parts)
{
    // A part's clipped image starts at the part's own corner, so its position is added back to x
    // and y.
    for (const auto& p : parts)
        if (const auto part = p.getIntersection (layer.getBounds()); !part.isEmpty())
            g.drawImageAt (layer.getClippedImage (part), x + part.getX(), y + part.getY());
}
} // namespace

bool blendLayerAt (juce::Graphics& g, const juce::Image& layer, int x, int y, const juce::RectangleList<int>& parts)
{
    auto* state = softwareRendererState (g.getInternalContext(), true);
    const auto* region = rectangleClipOf (state);
    const auto format =
        state != nullptr && state->image.isValid() ? state->image.getFormat() : juce::Image::UnknownFormat;
    // region is tested first, so state is read only once a rectangle clip was found. The fill's
    // alpha must be 0xff because the row blends used here take no opacity.
    if (region == nullptr || !layer.isValid() || layer.getFormat() != juce::Image::ARGB ||
        !state->transform.isOnlyTranslated || state->fillType.colour.getAlpha() != 0xff ||
        (format != juce::Image::ARGB && format != juce::Image::RGB))
    {
        drawParts (g, layer, x, y, parts);
        return false;
    }

    const juce::Image::BitmapData source (layer, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData target (state->image, juce::Image::BitmapData::readWrite);
    if (source.pixelStride != 4)
    {
        drawParts (g, layer, x, y, parts);
        return false;
    }
    const auto at = juce::Point<int> (x, y) + state->transform.offset;
    const auto targetBounds = state->image.getBounds();
    for (const auto& p : parts)
    {
        // The part is cut in layer pixels, moved, then cut to the target, which keeps both row
        // pointers within their images: a layer 10 wide at -3 covers columns 0 to 6 and is read
        // from column 3.
        const auto area = (p.getIntersection (layer.getBounds()) + at).getIntersection (targetBounds);
        for (const auto& r : region->clip)
        {
            // A pixel shared by two parts, or by two clip rectangles, would be blended twice, so
            // neither list may overlap itself.
            const auto part = r.getIntersection (area);
            if (part.isEmpty())
                continue;
            for (int row = part.getY(); row < part.getBottom(); ++row)
            {
                auto* d = target.getPixelPointer (part.getX(), row);
                const auto* s = source.getPixelPointer (part.getX() - at.x, row - at.y);
                if (target.pixelStride == 4 && format == juce::Image::ARGB)
                    blendArgbRow (d, s, part.getWidth());
                else
                    blendRowRgb (d, target.pixelStride, s, part.getWidth());
            }
        }
    }
    return true;
}

namespace
{
// JUCE's ImageFill<PixelARGB, PixelARGB, false> edge table filler: each pixel
// the layer's, blended at the edge table's level times the fill's opacity.
struct LayerRows : EdgeTableRectangles<LayerRows>
{
    const juce::Image::BitmapData& dest;
    const juce::Image::BitmapData& src;
    const int extraAlpha, xOffset, yOffset;
    juce::uint8* destLine = nullptr;
    const juce::uint8* srcLine = nullptr;

    // Called by the edge table before a row's pixels and runs, which rely on both line pointers. y
    // is a target row, so the offset is taken off for the layer.
    void setEdgeTableYPos (int y) noexcept
    {
        destLine = dest.getLinePointer (y);
        srcLine = src.getLinePointer (y - yOffset);
    }
    juce::PixelARGB* destPixel (int x) const noexcept { return reinterpret_cast<juce::PixelARGB*> (destLine + 4 * x); }
    const juce::PixelARGB& srcPixel (int x) const noexcept
    {
        return *reinterpret_cast<const juce::PixelARGB*> (srcLine + 4 * (x - xOffset));
    }
    void handleEdgeTablePixel (int x, int level) const noexcept
    {
        // Coverage and opacity combine: level 128 at an extraAlpha of 129 gives 16512 >> 8 = 64.
        destPixel (x)->blend (srcPixel (x), (juce::uint32) ((level * extraAlpha) >> 8));
    }
    void handleEdgeTablePixelFull (int x) const noexcept
    {
        destPixel (x)->blend (srcPixel (x), (juce::uint32)extraAlpha);
    }
    // A fill alpha of 253 makes extraAlpha 254, so a fully covered run is blended unscaled; 252
    // makes 253 and is scaled.
    void run (int x, int width, int level) const noexcept
    {
        // Below 0xfe a run is blended at its level, from there on as it is.
        if (level < 0xfe)
            blendArgbRowAt (destLine + 4 * x, srcLine + 4 * (x - xOffset), width, (juce::uint32)level);
        else
            blendArgbRow (destLine + 4 * x, srcLine + 4 * (x - xOffset), width);
    }
    void handleEdgeTableLine (int x, int width, int level) const noexcept { run (x, width, (level * extraAlpha) >> 8); }
    void handleEdgeTableLineFull (int x, int width) const noexcept { run (x, width, extraAlpha); }
};
} // namespace

bool drawLayerAt (juce::Graphics& g, const juce::Image& layer, int x, int y)
{
    // As the renderer draws an image moved by whole pixels: its area cut to
    // the target as an edge table, cut to the clip, and filled.
    auto* state = softwareRendererState (g.getInternalContext(), true);
    if (state == nullptr || state->clip == nullptr || !layer.isValid() || layer.getFormat() != juce::Image::ARGB ||
        !state->transform.isOnlyTranslated || !state->image.isValid() || state->image.getFormat() != juce::Image::ARGB)
    {
        g.drawImageAt (layer, x, y);
        return false;
    }
    if (state->fillType.colour.isTransparent())
        return true;
    const auto at = juce::Point<int> (x, y) + state->transform.offset;
    const auto area = juce::Rectangle<int> (at.x, at.y, layer.getWidth(), layer.getHeight())
                          .getIntersection (state->image.getBounds());
    if (area.isEmpty())
        return true;
    juce::RenderingHelpers::ClipRegions<SoftwareRendererState>::Base::Ptr shape;
    auto* region = clippedEdgeTable (*state, area, shape);
    // No shape means the clip left nothing to fill, which counts as done; a shape without an edge
    // table region goes to drawImageAt below.
    if (shape == nullptr)
        return true;
    const juce::Image::BitmapData source (layer, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData target (state->image, juce::Image::BitmapData::readWrite);
    if (region == nullptr || source.pixelStride != 4 || target.pixelStride != 4)
    {
        g.drawImageAt (layer, x, y);
        return false;
    }
    // Aggregate order matters: the empty braces are the base, then come the members as declared.
    // Adding 1 turns alpha 0-255 into 1-256, so at full opacity (level * 256) >> 8 returns the
    // level unchanged.
    LayerRows rows{ {}, target, source, state->fillType.colour.getAlpha() + 1, at.x, at.y };
    region->edgeTable.iterate (rows);
    return true;
}
} // namespace vantor4::glass
