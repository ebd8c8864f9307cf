/*
 * Compares a kept frame, pixel for pixel, with the same result put together step by step: the full
 * transform is split into a whole pixel and a fraction, the frame is resampled at the fraction
 * into a picture of its own, and that is drawn at the whole pixel. Both start from the same random
 * ground and use the same clip. Two frames in turn at one place also show that a change of image
 * alone leads to a new resample.
 */
#include "shared/ui/hw/KeptFrame.h"
#include "shared/ui/hw/DrawImageFrame.h"
#include "tests/shared/ui/hw/PaintTestSupport.h"
#include "tests/support/PixelCount.h"

#include <gtest/gtest.h>

#include <cmath>

using talvane::test::differingPixels;

namespace
{
// A knob-like frame: a clear ground, a soft shadow rim and an opaque body
// with a translucent notch, every row differing.
juce::Image knobFrame (int size, int seed)
{
    juce::Image frame (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    // For size 90 the body's radius is 37.8 and the rim ends at 43.8, just short of the frame's
    // edge, 45 from the centre.
    const float c = 0.5f * (float)size, r = 0.42f * (float)size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float d = std::hypot ((float)x + 0.5f - c, (float)y + 0.5f - c);
            // The rim fades from 200 at the body to 0 six pixels out; halfway, at d = r + 3, alpha
            // is 100.
            const int alpha = d > r + 6.0f ? 0 : d > r ? (int)(200.0f * (r + 6.0f - d) / 6.0f) : 255;
            const bool notch = std::abs (x - size / 2) < 2 && y < size / 2 && alpha == 255;
            // The casts wrap above 255, and seed shifts only the red channel.
            frame.setPixelAt (x, y,
                              juce::Colour ((juce::uint8) (x * 5 + seed), (juce::uint8) (y * 3), (juce::uint8) (x ^ y),
                                            (juce::uint8) (notch ? 140 : alpha)));
        }
    return frame;
}
} // namespace

// At full opacity a kept frame gives exactly the frame resampled at its
// sub-pixel place and drawn at the whole pixel, into either window format,
// through a clip with a hole; a new frame at the same place is drawn anew.
TEST (KeptFrame, DrawsTheResampledFrameAtTheWholePixel)
{
    const juce::Image frames[] = { knobFrame (90, 0), knobFrame (90, 60) };
    struct Case
    {
        juce::Image::PixelFormat format;
        float scale;
        juce::Point<float> centre;
        float span;
    };
    const Case cases[] = { { juce::Image::ARGB, 1.0f, { 60.0f, 60.0f }, 50.0f },
                           { juce::Image::ARGB, 1.5f, { 61.3f, 57.6f }, 47.0f },
                           { juce::Image::RGB, 1.25f, { 70.0f, 64.2f }, 58.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int)c.format) + " " + juce::String (c.scale) + " " + c.centre.toString());
        talvane::hw::KeptFrame kept;
        for (const auto& frame : frames)
        {
            auto viaKept = talvane::test::randomPicture (c.format, 220, 200, 3, true);
            auto expected = viaKept.createCopy();
            const auto clip = [] (juce::Graphics& g)
            {
                // Set before the scale, so the rectangles are in target pixels and match the
                // reference, which has no transform.
                g.reduceClipRegion (4, 6, 180, 170);
                g.excludeClipRegion ({ 70, 60, 20, 12 });
            };
            {
                juce::Graphics g (viaKept);
                clip (g);
                g.addTransform (juce::AffineTransform::scale (c.scale));
                kept.draw (g, frame, c.centre, (float)frame.getWidth(), c.span, 0.5f, 0.5f);
            }
            const auto full =
                talvane::hw::imageFrameTransform (frame, c.centre, (float)frame.getWidth(), c.span, 0.5f, 0.5f)
                    .scaled (c.scale);
            // In the second case the scale is 47 / 90 * 1.5 = 0.783 and the frame's left edge
            // lands at (61.3 - 23.5) * 1.5 = 56.7, giving pixel 56 and fraction 0.7.
            const float wholeX = std::floor (full.mat02), wholeY = std::floor (full.mat12);
            const juce::AffineTransform place (full.mat00, 0.0f, full.mat02 - wholeX, 0.0f, full.mat11,
                                               full.mat12 - wholeY);
            // Rounding up leaves room for the fraction: 0.7 + 70.5 = 71.2 needs 72 columns.
            juce::Image picture (
                juce::Image::ARGB, (int)std::ceil (place.mat02 + (float)frame.getWidth() * place.mat00),
                (int)std::ceil (place.mat12 + (float)frame.getHeight() * place.mat11), true, juce::SoftwareImageType());
            {
                juce::Graphics pg (picture);
                // The reference has to resample at the same quality as the kept frame, since not
                // one pixel may differ.
                pg.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
                pg.drawImageTransformed (frame, place);
            }
            {
                juce::Graphics g (expected);
                clip (g);
                g.drawImageAt (picture, (int)wholeX, (int)wholeY);
            }
            EXPECT_EQ (differingPixels (viaKept, expected), 0);
        }
        EXPECT_EQ (kept.resampleCount(), 2);
    }
}
