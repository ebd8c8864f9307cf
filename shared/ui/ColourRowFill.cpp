/*
 * Fills a rectangle with a see-through colour by blending rows straight into the software
 * renderer's image, and hands the work to g.fillRect whenever a condition fails. The tests all
 * come before the first pixel is written, so a fallback starts from an untouched image and nothing
 * is blended twice.
 */
#include "shared/ui/ColourRowFill.h"

#include "shared/ui/LayerBlend.h"
#include "shared/ui/SoftwareRendererState.h"

#include <algorithm>

namespace vantor4::glass
{
bool fillColourRect (juce::Graphics& g, juce::Rectangle<float> area)
{
    auto* state = softwareRendererState (g.getInternalContext(), true);
    const auto* region = rectangleClipOf (state);
    const auto colour = state != nullptr ? state->fillType.colour.getPixelARGB() : juce::PixelARGB();
    if (region == nullptr || !state->fillType.isColour() || !state->image.isValid() ||
        state->image.getFormat() != juce::Image::ARGB || !state->transform.isOnlyTranslated || colour.getAlpha() == 0 ||
        colour.getAlpha() == 0xff)
    {
        g.fillRect (area);
        return false;
    }
    // The renderer's edges in 1/256 pixels: whole pixels only, else its partial rows and columns.
    const auto moved = state->transform.translated (area);
    const int left = juce::roundToInt (256.0f * moved.getX()), top = juce::roundToInt (256.0f * moved.getY()),
              right = juce::roundToInt (256.0f * moved.getRight()),
              bottom = juce::roundToInt (256.0f * moved.getBottom());
    // The low eight bits hold the fraction, so one OR tests four edges: 10.001 rounds to 2560 and
    // counts as pixel 10, while 10.5 gives 2688, which leaves 128.
    if (((left | top | right | bottom) & 255) != 0 || right <= left || bottom <= top)
    {
        g.fillRect (area);
        return false;
    }
    const juce::Rectangle<int> whole (left >> 8, top >> 8, (right - left) >> 8, (bottom - top) >> 8);

    // One short run of the colour serves rows of any width: a part 150 pixels wide is blended as
    // 64, 64 and 22.
    constexpr int spanLength = 64;
    juce::uint32 span[spanLength];
    std::fill (span, span + spanLength, colour.getNativeARGB());
    const auto* from = reinterpret_cast<const juce::uint8*> (span);
    const juce::Image::BitmapData target (state->image, juce::Image::BitmapData::readWrite);
    if (target.pixelStride != 4)
    {
        g.fillRect (area);
        return false;
    }
    for (const auto& r : region->clip)
    {
        const auto part = r.getIntersection (whole);
        for (int y = part.getY(); y < part.getBottom(); ++y)
            for (int x = part.getX(); x < part.getRight(); x += spanLength)
                blendArgbRow (target.getPixelPointer (x, y), from, std::min (spanLength, part.getRight() - x));
    }
    return true;
}
} // namespace vantor4::glass
