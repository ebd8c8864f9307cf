#include "products/vesk/ui/art/ImageRescale.h"

#include "shared/ui/ResampleSteps.h"

#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vesk::ui::art
{
namespace
{
// Where one axis samples, per target pixel: the source pixels' byte offsets
// and their weights (of 256). Outside the source's inner pixels the nearest
// edge pixel is taken whole, as JUCE's edge averages and clamping amount to.
struct Tap
{
    int first, second;
    juce::uint32 weightFirst, weightSecond;
};

Tap tapAt (int position, int last, int stride)
{
    const int index = position >> 8;
    if (index >= 0 && index < last)
    {
        const auto fraction = (juce::uint32) (position & 255);
        return { index * stride, (index + 1) * stride, 256 - fraction, fraction };
    }
    const int edge = index < 0 ? 0 : std::min (index, last);
    return { edge * stride, edge * stride, 256, 0 };
}

// The span of target pixels [start, start + count) of a row at y, through
// the inverse transform, as JUCE's renderer starts each span it fills.
// JUCE's span interpolator: sample positions in 1/256 pixel from a span's
// first and end points, stepped without drift, less half a pixel.
vantor4::glass::ResampleSteps spanSteps (const juce::AffineTransform& inverse, int start, int count, int y,
                                         bool vertical)
{
    float x1 = (float)start + 0.5f, y1 = (float)y + 0.5f;
    float x2 = x1 + (float)count, y2 = y1;
    inverse.transformPoints (x1, y1, x2, y2);
    vantor4::glass::ResampleSteps steps;
    if (vertical)
        steps.set ((int)(y1 * 256.0f), (int)(y2 * 256.0f), count, -128);
    else
        steps.set ((int)(x1 * 256.0f), (int)(x2 * 256.0f), count, -128);
    return steps;
}

// One source row weighted across: 256 times a byte where the tap is whole.
void weighRow (const juce::uint8* row, const std::vector<Tap>& taps, juce::uint16* out)
{
#if defined(__SSE2__)
    // Both pixels of a tap at once, in 16-bit lanes: every product fits.
    const __m128i zero = _mm_setzero_si128();
    for (const auto& t : taps)
    {
        if (t.second != t.first + 4)
        {
            for (int c = 0; c < 4; ++c)
                out[c] = (juce::uint16) (t.weightFirst * row[t.first + c]);
            out += 4;
            continue;
        }
        const __m128i pixels =
            _mm_unpacklo_epi8 (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (row + t.first)), zero);
        const __m128i weights =
            _mm_unpacklo_epi64 (_mm_set1_epi16 ((short)t.weightFirst), _mm_set1_epi16 ((short)t.weightSecond));
        const __m128i products = _mm_mullo_epi16 (pixels, weights);
        _mm_storel_epi64 (reinterpret_cast<__m128i*> (out), _mm_add_epi16 (products, _mm_srli_si128 (products, 8)));
        out += 4;
    }
#else
    for (const auto& t : taps)
    {
        const auto* a = row + t.first;
        const auto* b = row + t.second;
        for (int c = 0; c < 4; ++c)
            out[c] = (juce::uint16) (t.weightFirst * a[c] + t.weightSecond * b[c]);
        out += 4;
    }
#endif
}
} // namespace

juce::Image rescaledExactly (const juce::Image& image, int width, int height)
{
    if (!image.isValid() || image.getFormat() != juce::Image::ARGB || width < 2 || height < 1 ||
        dynamic_cast<juce::SoftwareImageType*> (image.getPixelData()->createType().get()) == nullptr)
        return {};
    const int sourceWidth = image.getWidth(), sourceHeight = image.getHeight();
    const auto transform =
        juce::AffineTransform::scale ((float)width / (float)sourceWidth, (float)height / (float)sourceHeight);
    // Nearly unscaled, JUCE blits the image instead.
    if (std::abs (transform.mat00 - 1.0f) < 0.002f && std::abs (transform.mat11 - 1.0f) < 0.002f)
        return {};
    const auto inverse = transform.inverted();

    const juce::Image::BitmapData from (image, juce::Image::BitmapData::readOnly);
    if (from.pixelStride != 4)
        return {};

    // JUCE fills each row as its first pixel, a span to the last but one, and
    // the last pixel, which its edge table covers only to 254 of 255.
    std::vector<Tap> taps ((size_t)width);
    const int lastX = sourceWidth - 1, lastY = sourceHeight - 1;
    taps[0] = tapAt (spanSteps (inverse, 0, 1, 0, false).next(), lastX, 4);
    if (width > 2)
    {
        auto steps = spanSteps (inverse, 1, width - 2, 0, false);
        for (int x = 1; x < width - 1; ++x)
            taps[(size_t)x] = tapAt (steps.next(), lastX, 4);
    }
    taps[(size_t)width - 1] = tapAt (spanSteps (inverse, width - 1, 1, 0, false).next(), lastX, 4);

    juce::Image result (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    juce::Image::BitmapData to (result, juce::Image::BitmapData::writeOnly);
    const size_t bytes = (size_t)width * 4;
    std::vector<juce::uint16> weighed[2] = { std::vector<juce::uint16> (bytes), std::vector<juce::uint16> (bytes) };
    int weighedRow[2] = { -1, -1 };
    const auto rowWeighed = [&] (int sourceRow) -> const juce::uint16*
    {
        for (int i = 0; i < 2; ++i)
            if (weighedRow[i] == sourceRow)
                return weighed[i].data();
        // Rows go down the source: the older one makes room.
        const int slot = weighedRow[0] < weighedRow[1] ? 0 : 1;
        weighedRow[slot] = sourceRow;
        weighRow (from.getLinePointer (sourceRow), taps, weighed[slot].data());
        return weighed[slot].data();
    };

    for (int y = 0; y < height; ++y)
    {
        const auto tap = tapAt (spanSteps (inverse, 0, 1, y, true).next(), lastY, 1);
        const auto* top = rowWeighed (tap.first);
        const auto* bottom = rowWeighed (tap.second);
        auto* out = to.getLinePointer (y);
        const auto wt = tap.weightFirst, wb = tap.weightSecond;
        for (size_t i = 0; i < bytes; ++i)
            out[i] = (juce::uint8) ((wt * top[i] + wb * bottom[i] + 32768u) >> 16);
        // The partly covered last pixel, blended onto clear.
        for (size_t i = bytes - 4; i < bytes; ++i)
            out[i] = (juce::uint8) ((254u * out[i]) >> 8);
    }
    return result;
}

juce::Image rescaledHigh (const juce::Image& image, int width, int height)
{
    if (auto exact = rescaledExactly (image, width, height); exact.isValid())
        return exact;
    return image.rescaled (width, height, juce::Graphics::highResamplingQuality);
}
} // namespace vesk::ui::art
