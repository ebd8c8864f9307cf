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

namespace
{
// The dial over an opaque panel, through the look-and-feel (with its kept
// faces) or drawn part by part.
juce::Image dialOverPanel (PrecisionLookAndFeel& lf, juce::Slider& slider, juce::Rectangle<int> dial, float pos,
                           bool partByPart)
{
    juce::Image image (juce::Image::ARGB, 140, 140, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff1d2229));
    if (partByPart)
        vantor4::glass::drawPrecisionDial (g, lf, dial.getX(), dial.getY(), dial.getWidth(), dial.getHeight(), pos,
                                           -2.4f, 2.4f, slider, lf.style.dial);
    else
        lf.drawRotarySlider (g, dial.getX(), dial.getY(), dial.getWidth(), dial.getHeight(), pos, -2.4f, 2.4f, slider);
    return image;
}

int channelsApart (const juce::Image& a, const juce::Image& b)
{
    int most = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            for (const auto [u, v] : { std::pair (p.getRed(), q.getRed()), std::pair (p.getGreen(), q.getGreen()),
                                       std::pair (p.getBlue(), q.getBlue()), std::pair (p.getAlpha(), q.getAlpha()) })
                most = std::max (most, std::abs ((int)u - (int)v));
        }
    return most;
}
} // namespace

// A precision dial copies its body, ticks and track from a face kept per
// size and body, drawing only the value arc and pointer: the pixels of the
// dial drawn part by part within a step of rounding, at odd sizes too (a
// body at half pixels) and where the body reaches past the dial.
TEST (PrecisionLookAndFeel, DialFacesAreKeptPerSizeAndDrawTheDialsPixels)
{
    PrecisionLookAndFeel lf ({ "testPrecision", { 3.0f, 7.0f }, {} });
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.getProperties().set ("testPrecision", true);

    struct Case
    {
        juce::Rectangle<int> dial;
        float pos;
        int faces; // kept so far
    };
    const Case cases[] = {
        { { 20, 20, 60, 60 }, 0.7f, 1 }, { { 20, 20, 60, 60 }, 0.1f, 1 }, { { 7, 31, 60, 60 }, 0.4f, 1 },
        { { 10, 10, 57, 53 }, 0.5f, 2 }, { { 4, 2, 112, 114 }, 1.0f, 3 }, { { 40, 40, 24, 24 }, 0.0f, 4 },
    };
    for (const auto& c : cases)
    {
        EXPECT_LE (channelsApart (dialOverPanel (lf, slider, c.dial, c.pos, false),
                                  dialOverPanel (lf, slider, c.dial, c.pos, true)),
                   2)
            << c.dial.toString();
        EXPECT_EQ (lf.getDialFaces().renderCount(), c.faces) << c.dial.toString();
    }
}
