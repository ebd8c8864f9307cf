/*
 * Renders the same knob twice through compui::drawKnob, once with the plain flag passed to
 * paintInto and once without, and requires byte-equal pictures. The plain picture is the
 * reference. Each case runs over an opaque fill and over transparent pixels, so that both kinds of
 * background are compared.
 */
#include "products/gendle/ui/CompLookAndFeel.h"

#include "tests/support/PixelCount.h"
#include "tests/support/RecordingRenderers.h"

#include <gtest/gtest.h>

namespace
{
struct Case
{
    const char* sizeClass;
    float scale, display;
    bool enabled, bipolar;
    float position, light;
};

juce::Image paintedKnob (const Case& c, bool plain, bool opaqueBelow)
{
    // Leaves room past the knob's far edge: at scale 1.3 and display 1.25 the side is 243.75,
    // rounded up to 244, while the knob ends at (3.3 + 169) x 1.25, about 215.
    const int side = (int)std::ceil (150.0f * c.scale * c.display);
    juce::Image image (juce::Image::ARGB, side, side, true, juce::SoftwareImageType());
    const auto paint = [&] (juce::Graphics& g)
    {
        if (opaqueBelow)
            g.fillAll (juce::Colour (0xff20262d));
        g.addTransform (juce::AffineTransform::scale (c.display));
        // Off the pixel grid, as a knob in a scaled window lies.
        const juce::Rectangle<float> bounds (3.3f, 2.6f, 130.0f * c.scale, 130.0f * c.scale);
        compui::drawKnob (g, bounds, c.position, 3.7699115f, 8.796459f, c.sizeClass, juce::Colour (0xff6bd9ff),
                          c.enabled, c.light, false, c.scale, c.bipolar);
    };
    talvane::test::paintInto (image, plain, paint);
    return image;
}
} // namespace

// Dials, arcs and faces blended by the kit give the pixels of the renderer's own image draws.
TEST (GendleKnobDraw, LayersBlendAsTheRendererDrawsThem)
{
    const Case cases[] = {
        { "hero", 1.0f, 1.0f, true, false, 0.3f, 0.0f },       { "hero", 1.6f, 1.0f, true, false, 0.9f, 1.0f },
        { "hero", 1.3f, 1.25f, true, false, 0.5f, 0.55f },     { "secondary", 0.8f, 1.0f, true, true, 0.2f, 0.55f },
        { "secondary", 1.25f, 1.0f, false, true, 0.7f, 0.0f }, { "secondary", 1.6f, 2.0f, true, true, 0.5f, 1.0f },
        { "small", 1.0f, 1.0f, true, false, 0.0f, 0.0f },      { "small", 1.6f, 1.0f, false, false, 1.0f, 0.0f },
        { "small", 1.3f, 1.0f, true, false, 0.6f, 1.0f },
    };
    for (const auto& c : cases)
        for (bool opaqueBelow : { true, false })
        {
            const auto expected = paintedKnob (c, true, opaqueBelow);
            const auto drawn = paintedKnob (c, false, opaqueBelow);
            // Equal pictures prove nothing if both are empty, so the reference is first held
            // against a blank image. In the pass without the fill below, the count comes from the
            // knob alone.
            EXPECT_GT (talvane::test::differingPixels (
                           expected, juce::Image (juce::Image::ARGB, expected.getWidth(), expected.getHeight(), true)),
                       100)
                << c.sizeClass; // something was drawn
            EXPECT_TRUE (talvane::test::sameBytes (drawn, expected))
                << c.sizeClass << " at " << c.scale << " x " << c.display << (opaqueBelow ? " over paint" : "");
        }
}
