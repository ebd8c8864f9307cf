#include "products/vesk/ui/art/ImageHalving.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vesk::ui::art
{
namespace
{
// One row of ARGB pixels from two source rows: each byte the rounded mean of
// its 2 x 2 block.
void halveRow (const juce::uint8* top, const juce::uint8* bottom, juce::uint8* out, int width)
{
    int x = 0;
#if defined(__SSE2__)
    // Four source pixels a row to two target pixels, in 16-bit lanes.
    const __m128i zero = _mm_setzero_si128(), two = _mm_set1_epi16 (2);
    for (; x + 2 <= width; x += 2, top += 16, bottom += 16, out += 8)
    {
        const __m128i t = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (top));
        const __m128i b = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (bottom));
        const __m128i low = _mm_add_epi16 (_mm_unpacklo_epi8 (t, zero), _mm_unpacklo_epi8 (b, zero));
        const __m128i high = _mm_add_epi16 (_mm_unpackhi_epi8 (t, zero), _mm_unpackhi_epi8 (b, zero));
        const __m128i sums = _mm_unpacklo_epi64 (_mm_add_epi16 (low, _mm_srli_si128 (low, 8)),
                                                 _mm_add_epi16 (high, _mm_srli_si128 (high, 8)));
        const __m128i means = _mm_srli_epi16 (_mm_add_epi16 (sums, two), 2);
        _mm_storel_epi64 (reinterpret_cast<__m128i*> (out), _mm_packus_epi16 (means, zero));
    }
#endif
    for (; x < width; ++x, top += 8, bottom += 8, out += 4)
        for (int c = 0; c < 4; ++c)
            out[c] = (juce::uint8) ((top[c] + top[4 + c] + bottom[c] + bottom[4 + c] + 2) >> 2);
}
} // namespace

juce::Image halvedExactly (const juce::Image& image)
{
    const auto format = image.getFormat();
    // An RGB rescale blends its partly covered last column onto an uncleared image: not repeatable.
    if (!image.isValid() || format != juce::Image::ARGB || image.getWidth() < 2 || image.getHeight() < 2 ||
        image.getWidth() % 2 != 0 || image.getHeight() % 2 != 0 ||
        dynamic_cast<juce::SoftwareImageType*> (image.getPixelData()->createType().get()) == nullptr)
        return {};

    const int width = image.getWidth() / 2, height = image.getHeight() / 2;
    juce::Image half (format, width, height, false, juce::SoftwareImageType());
    const juce::Image::BitmapData from (image, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (half, juce::Image::BitmapData::writeOnly);
    // JUCE's four-pixel average at sub-pixel (128, 128): every weight 128 * 128
    // of 65536 and 32768 to round, so (a + b + c + d + 2) >> 2 per byte.
    const int bytes = from.pixelStride;
    if (bytes != 4 || to.pixelStride != 4)
        return {};
    for (int y = 0; y < height; ++y)
        halveRow (from.getLinePointer (2 * y), from.getLinePointer (2 * y + 1), to.getLinePointer (y), width);

    // JUCE's renderer covers the last column only partly: that column is
    // drawn as JUCE draws it onto clear pixels, from the image's last four
    // columns at half size.
    for (int y = 0; y < height; ++y)
        std::memset (to.getPixelPointer (width - 1, y), 0, (size_t)bytes);
    {
        const int strip = std::min (4, image.getWidth());
        juce::Graphics g (half);
        g.reduceClipRegion (width - 1, 0, 1, height);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImageTransformed (image.getClippedImage ({ image.getWidth() - strip, 0, strip, image.getHeight() }),
                                juce::AffineTransform::scale (0.5f).translated ((float)(width - strip / 2), 0.0f));
    }
    return half;
}
} // namespace vesk::ui::art
