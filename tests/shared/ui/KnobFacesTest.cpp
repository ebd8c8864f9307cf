#include "shared/ui/GlassLookAndFeel.h"
#include "tests/shared/ui/hw/PaintTestSupport.h"

#include <gtest/gtest.h>

namespace
{
juce::Image knobOverPanel (vantor4::glass::GlassLookAndFeel& lf, juce::Slider& slider, juce::Rectangle<int> box,
                           float pos, bool kept)
{
    lf.knobFaces().setKept (kept);
    juce::Image image (juce::Image::RGB, 150, 150, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setGradientFill ({ juce::Colour (0xff1d2229), 0.0f, 0.0f, juce::Colour (0xff4a3a30), 150.0f, 150.0f, false });
    g.fillAll();
    lf.drawRotarySlider (g, box.getX(), box.getY(), box.getWidth(), box.getHeight(), pos, -2.4f, 2.4f, slider);
    lf.knobFaces().setKept (true);
    return image;
}
} // namespace

// The kit's rotary knob copies its body, ticks and track from a face kept per
// size and angles, stroking only the value arc, pointer and dot: the pixels
// of the knob drawn part by part within a step of rounding, with and without
// ticks, at odd sizes (a body at half pixels), at other places and dimmed. A face is drawn once per size, whatever the
// value or place, and again for another accent (its body is another image).
TEST (GlassKnobFaces, KeptFacesDrawTheKnobsPixelsAndAreReused)
{
    vantor4::glass::GlassLookAndFeel lf;
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);

    struct Case
    {
        juce::Rectangle<int> box;
        float pos;
        bool enabled;
        int faces; // kept so far
    };
    const Case cases[] = {
        { { 20, 20, 77, 75 }, 0.7f, true, 1 },   { { 20, 20, 77, 75 }, 0.1f, true, 1 },
        { { 9, 31, 77, 75 }, 0.4f, true, 1 },    { { 10, 10, 57, 53 }, 0.0f, true, 2 },
        { { 3, 2, 120, 124 }, 1.0f, true, 3 },   { { 60, 60, 30, 31 }, 0.5f, true, 4 },
        { { 12, 14, 77, 75 }, 0.55f, false, 4 },
    };
    for (const auto& c : cases)
    {
        slider.setEnabled (c.enabled);
        const auto drawn = knobOverPanel (lf, slider, c.box, c.pos, false);
        for (int pass = 0; pass < 2; ++pass)
            EXPECT_LE (talvane::test::largestDifference (drawn, knobOverPanel (lf, slider, c.box, c.pos, true)), 2)
                << c.box.toString() << " at " << c.pos << " pass " << pass;
        EXPECT_EQ (lf.knobFaces().renderCount(), c.faces) << c.box.toString();
    }

    lf.setAccent (juce::Colour (0xff2b8cff), juce::Colour (0xff61a8ff));
    const auto drawn = knobOverPanel (lf, slider, { 20, 20, 77, 75 }, 0.7f, false);
    EXPECT_LE (talvane::test::largestDifference (drawn, knobOverPanel (lf, slider, { 20, 20, 77, 75 }, 0.7f, true)), 2);
    EXPECT_EQ (lf.knobFaces().renderCount(), 5);
}
