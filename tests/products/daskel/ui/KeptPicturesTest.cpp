#include "products/daskel/ui/DaskelArt.h"
#include "products/daskel/ui/DevicePixels.h"
#include "products/daskel/ui/FilmStripKnob.h"
#include "products/daskel/ui/PanelPainters.h"
#include "shared/ui/hw/DrawImageFrame.h"
#include "tests/shared/ui/hw/PaintTestSupport.h"
#include "tests/support/PixelCount.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{
struct Place
{
    float scale;
    juce::Point<int> origin;
};

// The canvas's scales, at whole and at half target pixels.
const Place places[] = { { 1.0f, { 0, 0 } },   { 1.0f, { 7, 3 } },   { 1.5f, { 0, 0 } },
                         { 1.5f, { 33, 17 } }, { 1.25f, { 10, 6 } }, { 1.5f, { 5, 8 } } };

juce::Image targetImage()
{
    juce::Image target (juce::Image::ARGB, 240, 200, false, juce::SoftwareImageType());
    juce::Graphics (target).fillAll (juce::Colour (0xff203040));
    return target;
}

} // namespace

// A kept opaque picture lands on the same pixels as when resampled, copied
// where it meets whole pixels, and what is drawn after it stays in place.
TEST (DaskelKeptPictures, KeptPictureDrawsTheResampledPixelsAndRestoresTheContext)
{
    for (const auto& place : places)
    {
        SCOPED_TRACE (juce::String (place.scale) + " at " + place.origin.toString());
        juce::Image picture (juce::Image::ARGB, juce::roundToInt (120.0f * place.scale),
                             juce::roundToInt (80.0f * place.scale), false, juce::SoftwareImageType());
        {
            juce::Graphics pg (picture);
            pg.setGradientFill (juce::ColourGradient (juce::Colours::orange, 0.0f, 0.0f, juce::Colours::navy,
                                                      (float)picture.getWidth(), (float)picture.getHeight(), false));
            pg.fillAll();
            pg.setColour (juce::Colours::white);
            pg.fillRect (5, 7, 9, 3);
        }

        juce::Image kept = targetImage(), resampled = targetImage();
        for (const bool keep : { true, false })
        {
            juce::Graphics g (keep ? kept : resampled);
            g.addTransform (juce::AffineTransform::scale (place.scale));
            g.setOrigin (place.origin);
            g.reduceClipRegion (0, 0, 110, 70);
            if (keep)
                daskel::hw::drawKeptImage (g, picture, place.scale, true);
            else
                g.drawImageTransformed (picture, juce::AffineTransform::scale (1.0f / place.scale));
            g.setColour (juce::Colours::red);
            g.fillRect (10, 10, 4, 4);
        }
        EXPECT_EQ (talvane::test::largestDifference (kept, resampled), 0);
    }
}

// A knob's frame, resampled once into its kept picture, paints within a step
// of rounding of the frame resampled on the target, at any sub-pixel place,
// and is resampled again only when the frame or its place changes.
TEST (DaskelKeptPictures, KnobFrameIsResampledOnceAndPaintsTheResampledPixels)
{
    for (const bool hero : { false, true })
        for (const auto& place : places)
        {
            SCOPED_TRACE (juce::String (hero ? "hero " : "small ") + juce::String (place.scale) + " at " +
                          place.origin.toString());
            daskel::hw::FilmStripKnob knob (hero);
            knob.setRange (0.0, 1.0);
            knob.setValue (0.37, juce::dontSendNotification);
            knob.setBounds (0, 0, hero ? 120 : 90, hero ? 120 : 90);
            const int w = knob.getWidth(), h = knob.getHeight();

            juce::Image kept = targetImage(), resampled = targetImage();
            const auto paint = [&] (juce::Image& target, bool keep)
            {
                juce::Graphics g (target);
                g.addTransform (juce::AffineTransform::scale (place.scale));
                g.setOrigin (place.origin);
                if (keep)
                {
                    knob.paint (g);
                    return;
                }
                const auto frame = daskel::art::knobFrame (hero, knob.currentFrame());
                talvane::hw::drawImageFrame (g, frame, { (float)(w / 2), (float)(h / 2) },
                                             (float)frame.getWidth() * daskel::art::knobSpan, (float)w * 0.5f / 1.5f,
                                             daskel::art::knobAnchorX, daskel::art::knobAnchorY);
            };
            paint (kept, true);
            paint (resampled, false);
            EXPECT_LE (talvane::test::largestDifference (kept, resampled), 1);
            EXPECT_EQ (knob.frameResampleCount(), 1);

            paint (kept, true);
            EXPECT_EQ (knob.frameResampleCount(), 1);
            knob.setValue (0.81, juce::dontSendNotification);
            paint (kept, true);
            EXPECT_EQ (knob.frameResampleCount(), 2);
        }
}

// The brushed panel painted into a clear image column by column has the bytes
// of the panel painted the usual way, at whole and fractional scales, with the
// panel's edges on and off whole pixels, in both window formats.
TEST (DaskelKeptPictures, BrushedPanelIntoAnImageKeepsItsBytes)
{
    struct Case
    {
        float scale;
        juce::Rectangle<float> area;
        int width, height;
    };
    const Case cases[] = {
        { 1.0f, { 0.0f, 0.0f, 1180.0f, 720.0f }, 1180, 720 },  { 1.5f, { 0.0f, 0.0f, 1180.0f, 720.0f }, 1770, 1080 },
        { 1.37f, { 0.0f, 0.0f, 1180.0f, 720.0f }, 1617, 986 }, { 1.25f, { 3.3f, 2.6f, 200.0f, 100.0f }, 300, 150 },
        { 2.0f, { 0.0f, 0.0f, 0.7f, 50.0f }, 8, 110 },
    };
    for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.scale) + " " + c.area.toString() + " format " + juce::String ((int)format));
            juce::Image expected (format, c.width, c.height, true, juce::SoftwareImageType());
            {
                juce::Graphics g (expected);
                g.addTransform (juce::AffineTransform::scale (c.scale));
                daskel::hw::paintBrushedPanel (g, c.area, juce::Colour (0xff2a2c30), 0.03f);
            }
            juce::Image actual (format, c.width, c.height, true, juce::SoftwareImageType());
            daskel::hw::paintBrushedPanelInto (actual, c.scale, c.area, juce::Colour (0xff2a2c30), 0.03f);

            EXPECT_TRUE (talvane::test::sameBytes (actual, expected));
        }
}
