/*
 * Fills an image with a gradient, by a shorter route where each row has a single colour.
 * fillsByRows() decides whether that holds; if so, JUCE fills a column one pixel wide and each of
 * its pixels is repeated across the matching row. In other cases JUCE fills the image directly,
 * and an invalid image is left alone.
 */
#include "products/brisund/ui/PanelGradient.h"

#include <algorithm>
#include <cmath>

namespace mbcui
{
namespace
{
bool fillsByRows (const juce::Image& image, float scale, juce::Rectangle<float> area,
                  const juce::ColourGradient& gradient)
{
    if (image.getFormat() != juce::Image::ARGB || gradient.isRadial || scale < 1.0f || std::round (scale) != scale)
        return false;
    // The copy writes entire rows of the image, so an area covering less than the image would have
    // its surroundings overwritten.
    if (area * scale != image.getBounds().toFloat())
        return false;
    // JUCE's own test for a gradient whose colour changes down the rows only.
    if (std::abs (gradient.point1.x - gradient.point2.x) * scale >= 0.001f)
        return false;
    for (int i = 0; i < gradient.getNumColours(); ++i)
        if (!gradient.getColour (i).isOpaque())
            return false;
    return true;
}

void fillByJuce (juce::Image& image, float scale, juce::Rectangle<float> area, const juce::ColourGradient& gradient)
{
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.setGradientFill (gradient);
    g.fillRect (area);
}
} // namespace

void fillPanelGradient (juce::Image& image, float scale, juce::Rectangle<float> area,
                        const juce::ColourGradient& gradient)
{
    if (!image.isValid())
        return;
    if (!fillsByRows (image, scale, area, gradient))
    {
        fillByJuce (image, scale, area, gradient);
        return;
    }

    // An opaque colour blended over anything is that colour, so one column
    // as wide as a pixel holds every row's colour.
    const int width = image.getWidth(), height = image.getHeight();
    juce::Image column (juce::Image::ARGB, 1, height, true, juce::SoftwareImageType());
    // The area is wider than the column, and clipping keeps just its first pixel in each row.
    fillByJuce (column, scale, area, gradient);
    const juce::Image::BitmapData from (column, juce::Image::BitmapData::readOnly);
    // Write-only access is enough, as every pixel is replaced and none is read back.
    const juce::Image::BitmapData to (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
    {
        const auto colour = *reinterpret_cast<const juce::PixelARGB*> (from.getLinePointer (y));
        auto* row = reinterpret_cast<juce::PixelARGB*> (to.getLinePointer (y));
        std::fill (row, row + width, colour);
    }
}
} // namespace mbcui
