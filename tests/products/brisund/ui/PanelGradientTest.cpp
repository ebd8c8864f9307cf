/*
 * Fills the same gradient twice over identical noise, once through juce::Graphics and once with
 * fillPanelGradient, and accepts no differing byte. Each case runs in ARGB and RGB, with the area
 * and gradient given in units before scaling and the picture size in pixels.
 */
#include "products/brisund/ui/PanelGradient.h"
#include "tests/support/PixelCount.h"

#include <gtest/gtest.h>

// The display's panel gradient filled by rows leaves JUCE's bytes: over a
// picture holding anything, opaque and translucent stops, vertical and
// slanted, at whole and fractional scales, over all of the picture or part.
TEST (PanelGradient, FilledByRowsGiveJucesBytes)
{
    struct Case
    {
        const char* name;
        juce::ColourGradient gradient;
        int width, height;
        float scale;
        juce::Rectangle<float> area; // empty: the whole picture
    };
    // The gradient starts at y = 0 and is linear; equal x1 and x2 make it vertical, and differing
    // ones slant it.
    const auto down = [] (juce::uint32 top, juce::uint32 bottom, float x1, float x2, float y2)
    { return juce::ColourGradient (juce::Colour (top), x1, 0.0f, juce::Colour (bottom), x2, y2, false); };
    auto stops = down (0xfff4f5f7, 0xff101418, 0.0f, 0.0f, 133.7f);
    // Positions are fractions of the gradient's length: 0.31 of 133.7 lies about 41.4 down.
    stops.addColour (0.31, juce::Colour (0xff7a2040));
    stops.addColour (0.8, juce::Colour (0xff20c0a0));

    const Case cases[] = {
        { "the display's", down (0xfff2f3f5, 0xff1a1d22, 0.0f, 0.0f, 171.0f), 320, 240, 1.0f, {} },
        { "ending above the bottom", down (0xff303438, 0xffe0e4e8, 0.0f, 0.0f, 61.25f), 97, 181, 1.0f, {} },
        { "one pixel high", down (0xff303438, 0xffe0e4e8, 0.0f, 0.0f, 1.0f), 64, 90, 1.0f, {} },
        { "several stops", stops, 250, 170, 1.0f, {} },
        { "at scale 2", down (0xfff2f3f5, 0xff1a1d22, 0.0f, 0.0f, 75.5f), 300, 180, 2.0f, {} },
        { "at scale 1.5", down (0xfff2f3f5, 0xff1a1d22, 0.0f, 0.0f, 75.5f), 300, 180, 1.5f, {} },
        { "translucent", down (0xc0f2f3f5, 0xff1a1d22, 0.0f, 0.0f, 120.0f), 200, 150, 1.0f, {} },
        { "slanted", down (0xfff2f3f5, 0xff1a1d22, 0.0f, 40.0f, 120.0f), 200, 150, 1.0f, {} },
        { "over part",
          down (0xfff2f3f5, 0xff1a1d22, 0.0f, 0.0f, 120.0f),
          200,
          150,
          1.0f,
          { 3.0f, 5.0f, 180.0f, 90.0f } },
        { "fractional",
          down (0xfff2f3f5, 0xff1a1d22, 0.0f, 0.0f, 120.0f),
          200,
          150,
          1.0f,
          { 0.0f, 0.0f, 199.5f, 150.0f } },
    };
    int seed = 1;
    for (const auto& c : cases)
        for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        {
            SCOPED_TRACE (juce::String (c.name) + (format == juce::Image::RGB ? " RGB" : " ARGB"));
            // Dividing by the scale makes the area fill the picture once scaled: 300 x 180 at 1.5
            // gives 200 x 120.
            const auto area =
                c.area.isEmpty() ? juce::Rectangle<float> ((float)c.width, (float)c.height) / c.scale : c.area;
            const auto under = talvane::test::noisyImage (format, c.width, c.height, seed++);
            // Images share their pixels when assigned, so without separate copies both fills would
            // land in one picture and the comparison could not fail.
            auto byJuce = under.createCopy(), byRows = under.createCopy();
            {
                juce::Graphics g (byJuce);
                // Scales the gradient's points along with the area: at scale 2 an end at 75.5
                // falls at pixel 151, and the rows below it take the last colour.
                g.addTransform (juce::AffineTransform::scale (c.scale));
                g.setGradientFill (c.gradient);
                g.fillRect (area);
            }
            mbcui::fillPanelGradient (byRows, c.scale, area, c.gradient);
            EXPECT_EQ (talvane::test::differingBytes (byJuce, byRows), 0);
        }
}
