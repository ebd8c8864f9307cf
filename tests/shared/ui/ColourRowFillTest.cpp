/*
 * Paints a rectangle twice over equal copies of one random picture, once with fillColourRect and
 * once with JUCE's fillRect, and requires the two results to match byte for byte. The returned
 * flag is checked apart from the pixels, against a prediction made from the case, the picture
 * format, the clip and the colour. Since draw paints nothing more after a false return,
 * fillColourRect has to leave the finished pixels whichever way it answers.
 */
#include "shared/ui/ColourRowFill.h"
#include "tests/shared/ui/hw/PaintTestSupport.h"
#include "tests/support/PixelCount.h"

#include <gtest/gtest.h>

namespace
{
using talvane::test::applyClip;
using talvane::test::Clip;

struct Case
{
    const char* name;
    juce::Rectangle<float> area;
    juce::AffineTransform transform;
    bool whole = true; // on whole pixels once moved
};

// The scaled rectangle lands on whole pixels too, 10, 20, 100, 10 becoming 15, 30, 150, 15, yet it
// is marked false: a scale alone rules out the direct fill. 20.001 still counts as whole.
const Case cases[] = {
    { "a row", { 0, 17, 400, 1 } },
    { "a block", { 12, 30, 250, 90 } },
    { "past the edges", { -30, -5, 470, 40 } },
    { "one pixel wide", { 77, 10, 1, 200 } },
    { "within rounding of whole", { 20.001f, 40.0f, 100.0f, 30.0f } },
    { "moved by whole pixels", { 10, 20, 300, 1 }, juce::AffineTransform::translation (7.0f, -3.0f) },
    { "half a pixel down", { 10, 20.5f, 300, 1 }, {}, false },
    { "a fraction across", { 10.3f, 20, 300.4f, 6 }, {}, false },
    { "moved by a fraction", { 10, 20, 300, 1 }, juce::AffineTransform::translation (0.25f, 0.0f), false },
    { "scaled", { 10, 20, 100, 10 }, juce::AffineTransform::scale (1.5f), false },
    { "empty", { 10, 20, 0, 10 }, {}, false },
};
} // namespace

// A rectangle filled with a colour gives JUCE's fillRect bytes: in ARGB and
// RGB pictures over opaque and see-through pixels, see-through, opaque and
// clear colours, through clips of rectangles and of a path; filled here only
// in ARGB through rectangles, with a see-through colour, on whole pixels.
TEST (ColourRowFill, GivesThePixelsOfJucesFillRect)
{
    // Three colours are partly see-through; alpha 0xff and 0x00 are the two ends where the flag
    // must stay false.
    const juce::Colour colours[] = { juce::Colour (0x21ffffff), juce::Colour (0x05000000), juce::Colour (0xb07040c0),
                                     juce::Colour (0xff405060), juce::Colour (0x00ffffff) };
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const bool opaque : { true, false })
            for (const auto clip : { Clip::none, Clip::holed, Clip::twoParts, Clip::path })
                for (const auto& colour : colours)
                    for (const auto& c : cases)
                    {
                        // RGB pixels hold no alpha, so a see-through base does not apply to them.
                        if (format == juce::Image::RGB && !opaque)
                            continue;
                        const auto base = talvane::test::randomPicture (format, 400, 300, 21, opaque);
                        // Written only by draw (true), so the order in which the two draws run as
                        // arguments does not matter.
                        bool filledHere = false;
                        const auto draw = [&] (bool here)
                        {
                            auto image = base.createCopy();
                            juce::Graphics g (image);
                            // Clipping before the transform keeps the clip fixed in picture pixels
                            // while the rectangle moves.
                            applyClip (g, clip);
                            g.addTransform (c.transform);
                            g.setColour (colour);
                            if (here)
                                filledHere = vantor4::glass::fillColourRect (g, c.area);
                            else
                                g.fillRect (c.area);
                            return image;
                        };
                        const auto trace = juce::String (c.name) + (format == juce::Image::RGB ? " in RGB" : "") +
                                           (opaque ? " over opaque" : " over see-through") + ", clip " +
                                           juce::String ((int)clip) + ", colour " + colour.toString();
                        EXPECT_TRUE (talvane::test::sameBytes (draw (true), draw (false))) << trace;
                        const bool expected = c.whole && format == juce::Image::ARGB && clip != Clip::path &&
                                              colour.getAlpha() != 0 && colour.getAlpha() != 0xff;
                        EXPECT_EQ (filledHere, expected) << trace;
                    }
}
