#include "shared/ui/LayerBlend.h"

#include "shared/ui/SoftwareRendererState.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vantor4::glass
{
namespace
{
// JUCE's PixelARGB::blend on packed 0xaarrggbb words: even and odd bytes
// scaled by 256 - alpha in two lanes each, then clamped.
inline juce::uint32 blendWord (juce::uint32 d, juce::uint32 s) noexcept
{
    const juce::uint32 alpha = 0x100 - (s >> 24);
    juce::uint32 rb = (s & 0x00ff00ffu) + ((((d & 0x00ff00ffu) * alpha) >> 8) & 0x00ff00ffu);
    juce::uint32 ag = ((s >> 8) & 0x00ff00ffu) + (((((d >> 8) & 0x00ff00ffu) * alpha) >> 8) & 0x00ff00ffu);
    rb = (rb | (0x01000100u - ((rb >> 8) & 0x00ff00ffu))) & 0x00ff00ffu;
    ag = (ag | (0x01000100u - ((ag >> 8) & 0x00ff00ffu))) & 0x00ff00ffu;
    return rb | (ag << 8);
}

} // namespace

void blendArgbRow (juce::uint8* __restrict dest, const juce::uint8* __restrict src, int n) noexcept
{
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes: each byte d * (256 - alpha) >> 8
    // (at most 255), then added to the source's byte saturating, which is the
    // word form's clamp.
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi32 (0x100);
    for (; i + 4 <= n; i += 4)
    {
        const __m128i s = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (src + 4 * i));
        const __m128i d = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (dest + 4 * i));
        const __m128i inverse = _mm_sub_epi32 (full, _mm_srli_epi32 (s, 24));
        const __m128i pairs = _mm_or_si128 (inverse, _mm_slli_epi32 (inverse, 16));
        const __m128i low =
            _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpacklo_epi8 (d, zero), _mm_unpacklo_epi32 (pairs, pairs)), 8);
        const __m128i high =
            _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpackhi_epi8 (d, zero), _mm_unpackhi_epi32 (pairs, pairs)), 8);
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (dest + 4 * i), _mm_adds_epu8 (s, _mm_packus_epi16 (low, high)));
    }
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
    for (const auto& p : parts)
        if (const auto part = p.getIntersection (layer.getBounds()); !part.isEmpty())
            g.drawImageAt (layer.getClippedImage (part), x + part.getX(), y + part.getY());
}
} // namespace

bool blendLayerAt (juce::Graphics& g, const juce::Image& layer, int x, int y, const juce::RectangleList<int>& parts)
{
    auto* state = softwareRendererState (g.getInternalContext(), true);
    const auto* region = state != nullptr ? dynamic_cast<const SoftwareRectangleClip*> (state->clip.get()) : nullptr;
    const auto format =
        state != nullptr && state->image.isValid() ? state->image.getFormat() : juce::Image::UnknownFormat;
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
        const auto area = (p.getIntersection (layer.getBounds()) + at).getIntersection (targetBounds);
        for (const auto& r : region->clip)
        {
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
} // namespace vantor4::glass
