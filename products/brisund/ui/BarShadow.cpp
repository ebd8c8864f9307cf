/*
 * Draws a rounded rectangle's drop shadow by blurring a narrow copy of the shape and repeating its
 * middle column out to full width, so the blur's cost does not grow with the width. Where the two
 * shapes would not line up, or nothing is saved, the shadow is drawn directly.
 */
#include "products/brisund/ui/BarShadow.h"

#include <cmath>

namespace mbcui
{
namespace
{
juce::Rectangle<int> shadowArea (const juce::Path& shape, const juce::DropShadow& shadow)
{
    return (shape.getBounds().getSmallestIntegerContainer() + shadow.offset).expanded (shadow.radius + 1);
}
} // namespace

void drawRoundedRectangleShadow (juce::Graphics& g, const juce::DropShadow& shadow, juce::Rectangle<float> box,
                                 float cornerSize)
{
    juce::Path shape;
    shape.addRoundedRectangle (box, cornerSize);

    // Each of the blur's 2 x radius passes spreads a column by one on either
    // side; the shape changes along x within its rounded ends.
    const int spread = 2 * shadow.radius + 2;
    const int end = (int)std::ceil (cornerSize) + 2;
    // Keeps the width's fractional part so that a whole number of columns is removed and the right
    // edge blurs alike. Width 300.5 with corner 6 and radius 8 gives end 8 and spread 18, so
    // narrowWidth is 54.5 and removed is 246.
    const float narrowWidth = box.getWidth() - std::floor (box.getWidth() - (float)(2 * (end + spread) + 2));
    const int removed = juce::roundToInt (box.getWidth() - narrowWidth);
    const auto area = shadowArea (shape, shadow);
    // A partly clipped shadow is drawn directly, as is a box too short to lose a column.
    if (shadow.radius <= 0 || removed <= 0 || !g.getClipBounds().expanded (shadow.radius + 1).contains (area))
    {
        shadow.drawForPath (g, shape);
        return;
    }

    juce::Path narrowShape;
    narrowShape.addRoundedRectangle (box.withWidth (narrowWidth), cornerSize);
    const auto narrowArea = shadowArea (narrowShape, shadow);
    // Rounding to whole pixels must leave the areas exactly removed columns apart, or the row
    // copies below would not fill the wide image.
    if (narrowArea.getWidth() + removed != area.getWidth() || narrowArea.getPosition() != area.getPosition())
    {
        shadow.drawForPath (g, shape);
        return;
    }

    // The narrow shape's blurred mask, as the DropShadow makes it.
    juce::Image narrow (juce::Image::SingleChannel, narrowArea.getWidth(), narrowArea.getHeight(), true);
    {
        juce::Graphics ng (narrow);
        ng.setOrigin (-narrowArea.getPosition());
        juce::DropShadow (juce::Colours::white, shadow.radius, shadow.offset).drawForPath (ng, narrowShape);
    }

    // Widened: the columns left of its middle, the middle one repeated, the rest.
    juce::Image wide (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), false);
    {
        const juce::Image::BitmapData from (narrow, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData to (wide, juce::Image::BitmapData::writeOnly);
        const int middle = narrowArea.getWidth() / 2;
        for (int y = 0; y < area.getHeight(); ++y)
        {
            const auto* source = from.getLinePointer (y);
            auto* dest = to.getLinePointer (y);
            // In the example above, with the box at x = 0, narrowArea is 73 wide: 36 columns are
            // copied, 246 filled and 37 copied, making 319. Every pixel is written, so the image
            // can start uncleared.
            std::copy (source, source + middle, dest);
            std::fill (dest + middle, dest + middle + removed, source[middle]);
            std::copy (source + middle, source + narrowArea.getWidth(), dest + middle + removed);
        }
    }
    g.setColour (shadow.colour);
    // The last argument uses the image as a mask for the colour set above.
    g.drawImageAt (wide, area.getX(), area.getY(), true);
}
} // namespace mbcui
