#include "shared/ui/PrecisionLookAndFeel.h"

#include <gtest/gtest.h>

using vantor4::glass::PrecisionLookAndFeel;

TEST (PrecisionDial, RadiiFollowTheProportions)
{
    struct Case
    {
        float size, ringInset, ringToBody, ring, body;
    };
    const Case cases[] = {
        { 40.0f, 3.0f, 7.0f, 17.0f, 10.0f }, // the multiband dial
        { 40.0f, 1.5f, 3.5f, 18.5f, 15.0f }, // the delay's proportions
        { 20.0f, 3.0f, 7.0f, 7.0f, 8.0f },   // a small dial keeps a body of radius 8
        { 112.0f, 3.0f, 7.0f, 53.0f, 46.0f },
    };
    for (const auto& c : cases)
    {
        const auto geo =
            vantor4::glass::precisionDialGeometry (10.0f, 20.0f, c.size, c.size + 30.0f, { c.ringInset, c.ringToBody });
        EXPECT_FLOAT_EQ (geo.ringRadius, c.ring) << c.size;
        EXPECT_FLOAT_EQ (geo.bodyRadius, c.body) << c.size;
        EXPECT_FLOAT_EQ (geo.centreX, 10.0f + c.size / 2.0f);
        EXPECT_FLOAT_EQ (geo.centreY, 20.0f + (c.size + 30.0f) / 2.0f);
    }
}

namespace
{
int maxAlpha (const juce::Image& image)
{
    int most = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            most = std::max (most, (int)image.getPixelAt (x, y).getAlpha());
    return most;
}

juce::Image drawDial (PrecisionLookAndFeel& lf, juce::Slider& slider, float pos)
{
    juce::Image image (juce::Image::ARGB, 60, 60, true);
    juce::Graphics g (image);
    lf.drawRotarySlider (g, 0, 0, 60, 60, pos, -2.4f, 2.4f, slider);
    return image;
}
} // namespace

// The precision dial of a disabled slider, ticks and arcs included, is drawn
// at 0.38 opacity; a slider without the property gets the kit's dial.
TEST (PrecisionLookAndFeel, DisabledDialIsDrawnAtReducedOpacity)
{
    PrecisionLookAndFeel lf ({ "testPrecision", { 3.0f, 7.0f }, "testRow" });
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.setBounds (0, 0, 60, 60);
    slider.getProperties().set ("testPrecision", true);

    const int lit = maxAlpha (drawDial (lf, slider, 0.7f));
    EXPECT_GT (lit, 200);
    slider.setEnabled (false);
    const int dim = maxAlpha (drawDial (lf, slider, 0.7f));
    EXPECT_LE (dim, (int)(0.38f * (float)lit) + 2);
    EXPECT_GE (dim, (int)(0.38f * (float)lit) - 2);

    EXPECT_TRUE (PrecisionLookAndFeel::hasProperty (slider, "testPrecision"));
    EXPECT_FALSE (PrecisionLookAndFeel::hasProperty (slider, "testRow"));
    EXPECT_FALSE (PrecisionLookAndFeel::hasProperty (slider, juce::Identifier()));
    EXPECT_FLOAT_EQ (PrecisionLookAndFeel::hoverRingRadius (60.0f, 80.0f), (30.0f - 4.5f) * 0.66f);
}
