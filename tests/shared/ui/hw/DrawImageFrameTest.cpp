/*
 * Pins down where a picture goes when an anchor inside it must land on a given target point at a
 * given span ratio. The same values are checked twice, through the transform alone and through
 * drawn pixels. A null image and an empty clip must leave the target untouched.
 */
#include "shared/ui/hw/DrawImageFrame.h"

#include <gtest/gtest.h>

using talvane::hw::drawImageFrame;

namespace
{
// A 100 x 50 image, transparent but for one opaque red pixel at (50, 24).
juce::Image markedImage()
{
    juce::Image image (juce::Image::ARGB, 100, 50, true, juce::SoftwareImageType());
    image.setPixelAt (50, 24, juce::Colours::red);
    return image;
}
} // namespace

TEST (DrawImageFrame, TheAnchorLandsOnTheCentreAtTheSpanRatio)
{
    const auto image = markedImage();
    // The anchor fractions give 0.5 * 100 = 50 and 0.48 * 50 = 24, the corner of the red pixel.
    const auto t = talvane::hw::imageFrameTransform (image, { 200.0f, 120.0f }, 33.0f, 66.0f, 0.5f, 0.48f);
    const auto anchor = juce::Point<float> (50.0f, 24.0f).transformedBy (t);
    EXPECT_FLOAT_EQ (anchor.x, 200.0f);
    EXPECT_FLOAT_EQ (anchor.y, 120.0f);
    // 66 / 33 = 2, so one image pixel to the right is two target pixels.
    EXPECT_FLOAT_EQ (juce::Point<float> (51.0f, 24.0f).transformedBy (t).x - anchor.x, 2.0f);

    juce::Image target (juce::Image::ARGB, 400, 300, true, juce::SoftwareImageType());
    {
        juce::Graphics g (target);
        drawImageFrame (g, image, { 200.0f, 120.0f }, 33.0f, 66.0f, 0.5f, 0.48f);
        drawImageFrame (g, juce::Image(), { 10.0f, 10.0f }, 1.0f, 1.0f, 0.5f, 0.5f); // nothing, no crash
    }
    EXPECT_GT (target.getPixelAt (201, 121).getRed(), 100); // the 2 x 2 block the pixel became
    EXPECT_EQ (target.getPixelAt (10, 10).getAlpha(), 0);
    // The image covers x 100 to 300 and y 72 to 172, so this point lies above it.
    EXPECT_EQ (target.getPixelAt (150, 60).getAlpha(), 0);
}

TEST (DrawImageFrame, AnEmptyClipDrawsNothing)
{
    juce::Image target (juce::Image::ARGB, 50, 50, true, juce::SoftwareImageType());
    juce::Image solid (juce::Image::ARGB, 10, 10, false, juce::SoftwareImageType());
    solid.clear (solid.getBounds(), juce::Colours::white);
    juce::Graphics g (target);
    g.reduceClipRegion (0, 0, 0, 0);
    drawImageFrame (g, solid, { 25.0f, 25.0f }, 10.0f, 20.0f, 0.5f, 0.5f);
    EXPECT_EQ (target.getPixelAt (25, 25).getAlpha(), 0);
}
