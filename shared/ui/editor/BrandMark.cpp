/*
 * Decodes the embedded mark on first use, keeps it for later paints and draws it as large as an
 * area allows with its proportions kept. drawBrandMark passes the image's pixel size to
 * placeBrandMark and stretches the image into the rectangle it returns. Data that can't be decoded
 * gives a null image, and then nothing is drawn.
 */
#include "shared/ui/editor/BrandMark.h"

#include <cstddef>

namespace vantor4::glass
{
namespace detail
{
// Generated at build time from the brand-mark generator's PNG.
extern const unsigned char* const brandMarkPng;
extern const std::size_t brandMarkPngSize;
} // namespace detail

juce::Image decodeEmbeddedImage (const void* data, size_t size)
{
    auto image = juce::ImageFileFormat::loadFrom (data, size);
    if (image.isNull())
        return {};
    return juce::SoftwareImageType().convert (image);
}

const juce::Image& brandMarkImage()
{
    static const juce::Image mark = decodeEmbeddedImage (detail::brandMarkPng, detail::brandMarkPngSize);
    return mark;
}

juce::Rectangle<float> placeBrandMark (juce::Rectangle<float> area, float markWidth, float markHeight, int flags)
{
    // Fits the height first, then the width if that is too wide. A 200 x 100 mark in a 100 x 80
    // area starts at k = 0.8, needing 160 across, so k drops to 0.5 and the mark is 100 x 50. Both
    // mark sizes must be above zero.
    float k = area.getHeight() / markHeight;
    if (area.getWidth() < k * markWidth)
        k = area.getWidth() / markWidth;

    const float w = k * markWidth;
    const float h = k * markHeight;

    float x = area.getX();
    // Centring wins over right, and with neither flag the mark stays at the left; the vertical
    // flags work alike.
    if ((flags & juce::Justification::horizontallyCentred) != 0)
        x = area.getX() + (area.getWidth() - w) / 2.0f;
    else if ((flags & juce::Justification::right) != 0)
        x = area.getRight() - w;

    float y = area.getY();
    if ((flags & juce::Justification::verticallyCentred) != 0)
        y = area.getY() + (area.getHeight() - h) / 2.0f;
    else if ((flags & juce::Justification::bottom) != 0)
        y = area.getBottom() - h;

    return { x, y, w, h };
}

void drawBrandMark (juce::Graphics& g, juce::Rectangle<float> area, int flags)
{
    const auto& mark = brandMarkImage();
    if (mark.isNull() || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;

    const auto target = placeBrandMark (area, (float)mark.getWidth(), (float)mark.getHeight(), flags);

    juce::Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    if (!g.isClipEmpty())
        g.drawImage (mark, target, juce::RectanglePlacement::stretchToFit);
}
} // namespace vantor4::glass
