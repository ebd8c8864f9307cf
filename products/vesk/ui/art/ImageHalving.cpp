#include "products/vesk/ui/art/ImageHalving.h"

#include <algorithm>
#include <cstring>

namespace vesk::ui::art
{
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
    for (int y = 0; y < height; ++y)
    {
        const auto* top = from.getLinePointer (2 * y);
        const auto* bottom = from.getLinePointer (2 * y + 1);
        auto* out = to.getLinePointer (y);
        for (int x = 0; x < width; ++x, top += 2 * bytes, bottom += 2 * bytes, out += to.pixelStride)
            for (int c = 0; c < bytes; ++c)
                out[c] = (juce::uint8) ((top[c] + top[bytes + c] + bottom[c] + bottom[bytes + c] + 2) >> 2);
    }
    // JUCE's renderer covers the last column only partly: that column comes
    // from its own rescale of the image's last four columns.
    const int strip = std::min (4, image.getWidth());
    const auto edge = image.getClippedImage ({ image.getWidth() - strip, 0, strip, image.getHeight() })
                          .rescaled (strip / 2, height, juce::Graphics::highResamplingQuality);
    const juce::Image::BitmapData edgeData (edge, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < height; ++y)
        std::memcpy (to.getPixelPointer (width - 1, y), edgeData.getPixelPointer (edgeData.width - 1, y),
                     (size_t)bytes);
    return half;
}
} // namespace vesk::ui::art
