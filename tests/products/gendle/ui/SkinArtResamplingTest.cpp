/*
 * Compares the pictures Art hands out, sized layers and turned knob faces, byte for byte with
 * references built here from JUCE's own rescaling and transformed draws. rendererSized makes a
 * reference layer and rendererFace stacks such layers into a face, so a change to the first
 * reaches both tests. The references also use Art's loadImage and geometry and gendskin's
 * addTinted, so these are taken as given rather than checked independently.
 */
#include "products/gendle/ui/SkinArt.h"

#include "tests/support/PixelCount.h"

#include <gtest/gtest.h>

#include <cmath>

using gendskin::Art;

namespace
{
// The layer at a size as the renderer's own Image::rescaled makes it.
juce::Image rendererSized (const juce::String& layer, int width, int height)
{
    auto& art = Art::instance();
    const auto one = art.loadImage (layer, 1), two = art.loadImage (layer, 2);
    if (one.isValid() && one.getWidth() == width && one.getHeight() == height)
        return one;
    if (two.isValid() && two.getWidth() == width && two.getHeight() == height)
        return two;
    // The double density is the preferred source, so a size between the two is shrunk rather than
    // enlarged: 172 on a 132 frame comes from the 264 layer.
    auto source = two.isValid() ? two : one;
    if (!source.isValid())
        return {};
    // Halves while both sides are at least twice the target, which leaves a last step of less than
    // a factor of two on one side or the other. For the hero body at 106, 264 is halved to 132,
    // the loop stops as 132 is below 212, and 132 is then rescaled to 106.
    while (source.getWidth() >= 2 * width && source.getHeight() >= 2 * height)
        source = source.rescaled (source.getWidth() / 2, source.getHeight() / 2, juce::Graphics::highResamplingQuality);
    return source.rescaled (width, height, juce::Graphics::highResamplingQuality).convertedToFormat (juce::Image::ARGB);
}

// A knob face composed with the renderer's own transformed image draws.
juce::Image rendererFace (const juce::String& asset, int size, float angle, float light, juce::Colour colour,
                          float glow)
{
    const auto& g = Art::instance().geometry (asset);
    // The angle is taken in whole tenths of a degree and the light in sixteenths: 5.1 radians
    // becomes 2922, and light 0.3 gives 4.8, so 5/16. Bytes can only match if both sides draw at
    // the same steps.
    const int a10 = gendskin::roundEven ((double)(angle * 57.295776f * 10.0f));
    const float l = juce::jlimit (0.0f, 1.0f, std::round (light * 16.0f) / 16.0f);
    const auto q = gendskin::quantise (colour);
    const float s = (float)size / g.frameWidth;
    const float capX = g.capCentreX * s, capY = g.capCentreY * s;
    const float c = std::cos (g.tilt * 0.017453292f);
    // Turns about the cap's centre as seen at the tilt: the height is stretched by 1 / c, rotated,
    // then squashed by c, so a point's path is an ellipse instead of a circle. The order matters,
    // as the stretch must undo the squash before the rotation.
    const auto turn = juce::AffineTransform::translation (-capX, -capY)
                          .scaled (1.0f, 1.0f / c)
                          .rotated ((float)a10 * 3.1415927f / 1800.0f)
                          .scaled (1.0f, c)
                          .translated (capX, capY);

    juce::Image face (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    juce::Image lightLayer;
    {
        juce::Graphics fg (face);
        fg.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        fg.drawImageAt (rendererSized (asset + "_body", size, size), 0, 0);
        // The dark pointer lies at full strength under the idle one, which fades over it by 1 - l.
        // At light 0 only the idle pointer is drawn, at 1 only the dark one.
        if (l > 0.0f)
            fg.drawImageTransformed (rendererSized (asset + "_ptr_dark", size, size), turn);
        if (l < 1.0f)
        {
            fg.setOpacity (1.0f - l);
            fg.drawImageTransformed (rendererSized (asset + "_ptr_idle", size, size), turn);
            fg.setOpacity (1.0f);
        }
        if (l > 0.0f)
        {
            // The turned light gets a picture of its own because addTinted takes a whole layer. It
            // is added after this scope, once both Graphics contexts are gone.
            lightLayer = juce::Image (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
            juce::Graphics lg (lightLayer);
            lg.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            lg.drawImageTransformed (rendererSized (asset + "_light", size, size), turn);
        }
    }
    if (lightLayer.isValid())
        gendskin::addTinted (face, lightLayer, q, l * glow);
    gendskin::addTinted (face, rendererSized (asset + "_env", size, size), q, 0.12f);
    return face;
}

struct Asset
{
    const char* name;
    std::vector<const char*> layers;
};

const Asset kAssets[] = {
    { "knob_hero", { "body", "env", "light", "ptr_dark", "ptr_idle" } },
    { "knob_secondary", { "body", "env", "light", "ptr_dark", "ptr_idle" } },
    { "knob_small", { "body", "env", "light", "ptr_dark", "ptr_idle" } },
    { "dial_hero", { "base", "hi", "light", "shade" } },
    { "dial_secondary", { "base", "hi", "light", "shade" } },
};

// Window scales from the smallest to the largest size, times display scales of 1, 1.25 and 2.
const float kScales[] = { 0.8f, 1.0f, 1.25f, 1.3f, 1.6f, 2.0f, 2.5f, 3.2f };
} // namespace

TEST (GendleSkinArtResampling, SizedLayersAreTheRenderersRescaledBytes)
{
    auto& art = Art::instance();
    for (const auto& asset : kAssets)
        for (float scale : kScales)
        {
            const int n = gendskin::roundEven ((double)(scale * art.geometry (asset.name).frameWidth));
            for (const auto* layer : asset.layers)
            {
                const auto name = juce::String (asset.name) + "_" + layer;
                const auto expected = rendererSized (name, n, n);
                ASSERT_TRUE (expected.isValid()) << name;
                EXPECT_TRUE (talvane::test::sameBytes (art.image (name, n, n), expected)) << name << " at " << n;
            }
        }
}

TEST (GendleSkinArtResampling, KnobFacesAreTheRenderersTurnedBytes)
{
    struct Pose
    {
        float angle, light;
    };
    // Idle, half lit and fully lit, at the travel's ends and between.
    const Pose poses[] = { { 3.7699115f, 0.0f }, { 5.1f, 0.5f }, { 6.2831855f, 1.0f }, { 8.796459f, 0.3f } };
    auto& art = Art::instance();
    for (const auto* asset : { "knob_hero", "knob_secondary", "knob_small" })
        for (float scale : kScales)
        {
            const int n = gendskin::roundEven ((double)(scale * art.geometry (asset).frameWidth));
            for (const auto& pose : poses)
            {
                const auto colour = juce::Colour (0xff6bd9ff);
                const auto face = art.knobImage (asset, n, pose.angle, pose.light, colour, 1.3f);
                EXPECT_TRUE (
                    talvane::test::sameBytes (face, rendererFace (asset, n, pose.angle, pose.light, colour, 1.3f)))
                    << asset << " at " << n << ", angle " << pose.angle << ", light " << pose.light;
            }
        }
}
