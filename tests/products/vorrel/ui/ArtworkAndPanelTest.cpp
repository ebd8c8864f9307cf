/*
 * Checks the embedded artwork and the painted panel by reading pixels back. One group looks up
 * image resources by name, decodes them and samples the knob cap's alpha; the other paints panels
 * and a tick ring into in-memory images and inspects the result. Between them, a plain table ties
 * button states to image names.
 */
#include "products/vorrel/ui/PanelPainting.h"
#include "products/vorrel/ui/VorrelArt.h"
#include "products/vorrel/ui/VorrelButton.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

juce::Image panel (int w, int h)
{
    juce::Image image (juce::Image::RGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    vorrel::ui::paintPanel (g, w, h);
    return image;
}
} // namespace

TEST (VorrelArtwork, EveryFrameAndImageIsEmbeddedAsPng)
{
    struct Strip
    {
        const char* format;
        int frames;
        int width;
    };
    for (const auto& strip : { Strip{ "knob_hero_%03d_png", 91, 256 }, Strip{ "knob_small_%03d_png", 61, 128 },
                               Strip{ "coal_%03d_png", 21, 256 } })
    {
        // Runs one index past the last frame, so a surplus frame fails as surely as a missing one:
        // 91 frames are 0 to 90, and 91 must be absent.
        for (int n = 0; n < strip.frames + 1; ++n)
        {
            int size = 0;
            const auto name = juce::String::formatted (strip.format, n);
            const char* data = vorrel::art::getNamedResource (name.toRawUTF8(), size);
            if (n == strip.frames)
            {
                EXPECT_EQ (data, nullptr) << name; // one past the last frame
                continue;
            }
            ASSERT_NE (data, nullptr) << name;
            const auto image = juce::ImageFileFormat::loadFrom (data, (size_t)size);
            EXPECT_EQ (image.getWidth(), strip.width) << name;
        }
    }
    for (const char* name : { "button_up_png", "button_down_png", "button_lit_png", "collar_small_png" })
        EXPECT_TRUE (vorrel::art::namedImage (name).isValid()) << name;
    // Starts nonzero so the last check proves that a failed lookup writes 0. The name fails
    // because frame numbers are padded to three digits, as in 045.
    int size = 7;
    EXPECT_EQ (vorrel::art::getNamedResource ("knob_hero_45_png", size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (VorrelArtwork, KnobCapsSitOnThePivot)
{
    // The cap is opaque around (0.5, 0.48524) out to most of 0.3301 of the width, and clear far outside it.
    const auto image = vorrel::art::heroFrame (45);
    ASSERT_TRUE (image.isValid());
    const float w = (float)image.getWidth();
    const float cx = 0.5f * w, cy = 0.48524f * w, r = 0.3301f * w;
    // Thirteen directions, 0 to 6 radians, with 0 pointing up. In a 256-pixel square 0.9 r is 76
    // pixels and 1.35 r is 114, which still lies inside the image, so a clear pixel there is real
    // and not an out-of-range read.
    for (float a = 0.0f; a < 6.28f; a += 0.5f)
    {
        EXPECT_EQ (
            image.getPixelAt ((int)(cx + 0.9f * r * std::sin (a)), (int)(cy - 0.9f * r * std::cos (a))).getAlpha(),
            255);
        EXPECT_EQ (
            image.getPixelAt ((int)(cx + 1.35f * r * std::sin (a)), (int)(cy - 1.35f * r * std::cos (a))).getAlpha(),
            0);
    }
}

TEST (VorrelArtwork, ButtonImagesByState)
{
    using vorrel::ui::VorrelButton;
    // The third flag overrides the rest, giving the down image for both kinds. Otherwise POWER
    // looks pressed when off, while AUTO is lit when on and up when off.
    EXPECT_STREQ (VorrelButton::imageName (false, true, false), "button_up_png"); // POWER on
    EXPECT_STREQ (VorrelButton::imageName (false, false, false), "button_down_png");
    EXPECT_STREQ (VorrelButton::imageName (false, true, true), "button_down_png");
    EXPECT_STREQ (VorrelButton::imageName (true, true, false), "button_lit_png"); // AUTO on
    EXPECT_STREQ (VorrelButton::imageName (true, false, false), "button_up_png");
    EXPECT_STREQ (VorrelButton::imageName (true, true, true), "button_down_png");
}

TEST (VorrelPanel, IdenticalOnEveryRebuild)
{
    // Each call paints afresh, so anything random in the painting that differs between runs would
    // fail here.
    EXPECT_TRUE (samePixels (panel (720, 440), panel (720, 440)));
    EXPECT_TRUE (samePixels (panel (1152, 704), panel (1152, 704)));
}

TEST (VorrelPanel, TickRingGeometry)
{
    // At e = 1 the Drive ring's first tick runs from 122.12 to 134.16 straight
    // down-left at -135 degrees; a minor tick ends at 128.14.
    juce::Image image (juce::Image::ARGB, 500, 500, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        vorrel::ui::drawTickRing (g, { 250.0f, 250.0f }, 86.0f, 1.0f, 21);
    }
    const auto at = [&] (float radius, float degrees)
    {
        const float a = juce::degreesToRadians (degrees);
        return image
            .getPixelAt ((int)std::round (250.0f + radius * std::sin (a)),
                         (int)std::round (250.0f - radius * std::cos (a)))
            .getAlpha();
    };
    // The 21 ticks are 13.5 degrees apart from -135, so tick 1 sits at -121.5 and tick 10 at 0.
    // The threshold of 25 tolerates antialiased edges.
    EXPECT_GT ((int)at (128.0f, -135.0f), 25);
    EXPECT_GT ((int)at (133.0f, -135.0f), 25);
    EXPECT_EQ ((int)at (137.0f, -135.0f), 0);
    EXPECT_EQ ((int)at (119.0f, -135.0f), 0);
    EXPECT_GT ((int)at (125.0f, -121.5f), 25); // minor tick 1
    EXPECT_EQ ((int)at (131.5f, -121.5f), 0);
    EXPECT_GT ((int)at (133.0f, 0.0f), 25); // major tick 10 points straight up
}
