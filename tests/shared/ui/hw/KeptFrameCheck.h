#pragma once

#include "shared/ui/hw/DrawImageFrame.h"
#include "shared/ui/hw/KeptFrame.h"
#include "tests/shared/ui/hw/PaintTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace talvane::test
{
// Where a product's knob frames sit: the span of the knob in a frame's width
// and the frame's anchor.
struct KnobFramePlace
{
    float knobSpan, anchorX, anchorY;
};

// A kept frame paints within a step of rounding of the frame resampled on the
// target, at whole and sub-pixel places and at a display scale, through the
// context's opacity; it is resampled again only when the frame (`other` next)
// or its place changes.
inline void expectKeptFramesPaintTheResampledPixels (std::initializer_list<juce::Image> frames,
                                                     const juce::Image& other, KnobFramePlace place)
{
    struct Case
    {
        float scale;
        juce::Point<float> centre;
        float span, opacity;
    };
    const Case cases[] = { { 1.0f, { 60.0f, 60.0f }, 40.0f, 1.0f },
                           { 1.0f, { 61.0f, 57.0f }, 33.3f, 1.0f },
                           { 1.5f, { 55.0f, 61.0f }, 47.0f, 1.0f },
                           { 1.25f, { 70.0f, 64.0f }, 29.0f, 0.5f },
                           { 1.0f, { 90.0f, 90.0f }, 80.0f, 0.45f } };
    const auto targetImage = []
    {
        juce::Image target (juce::Image::ARGB, 260, 220, false, juce::SoftwareImageType());
        juce::Graphics (target).fillAll (juce::Colour (0xff30241c));
        return target;
    };
    for (const auto& c : cases)
        for (const auto& frame : frames)
        {
            SCOPED_TRACE (juce::String (c.scale) + " " + c.centre.toString() + " " + juce::String (c.span));
            ASSERT_TRUE (frame.isValid());
            talvane::hw::KeptFrame kept;
            juce::Image viaKept = targetImage(), direct = targetImage();
            const auto paint = [&] (juce::Image& target, bool keep, const juce::Image& shown)
            {
                juce::Graphics g (target);
                g.addTransform (juce::AffineTransform::scale (c.scale));
                g.setOpacity (c.opacity);
                const float reference = place.knobSpan * (float)shown.getWidth();
                if (keep)
                    kept.draw (g, shown, c.centre, reference, c.span, place.anchorX, place.anchorY);
                else
                    talvane::hw::drawImageFrame (g, shown, c.centre, reference, c.span, place.anchorX, place.anchorY);
                g.setOpacity (1.0f);
                g.setColour (juce::Colours::red);
                g.fillRect (3, 3, 4, 4); // stays where the context puts it
            };
            paint (viaKept, true, frame);
            paint (direct, false, frame);
            EXPECT_LE (largestDifference (viaKept, direct), 1);
            EXPECT_EQ (kept.resampleCount(), 1);
            paint (viaKept, true, frame);
            EXPECT_EQ (kept.resampleCount(), 1);
            paint (viaKept, true, other);
            EXPECT_EQ (kept.resampleCount(), 2);
        }
}
} // namespace talvane::test
