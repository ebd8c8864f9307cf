/*
 * Paints the same path shadow twice, once through JUCE and once through PathShadow, onto two
 * copies of one noisy image, and compares the results pixel by pixel. The two copies must start
 * out equal, so the noise comes from a fixed seed. Each case sets its own radius, offset, shape,
 * scale and clip.
 */
#include "products/cavorn/ui/PathShadow.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// A target of noisy opaque and translucent pixels, so every blend shows.
juce::Image noisyTarget (int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    // Seeded anew on each call, so two calls with the same size give the same pixels; without that
    // the comparison would fail before any shadow was drawn.
    std::mt19937 random (5);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Rows 0, 3, 6 and so on are opaque; the others take a random alpha.
            const auto a = (juce::uint8) (y % 3 == 0 ? 255 : random() % 256);
            image.setPixelAt (x, y,
                              juce::Colour ((juce::uint8) (random() % 256), (juce::uint8) (random() % 256),
                                            (juce::uint8) (random() % 256), a));
        }
    return image;
}
} // namespace

// The shadow is juce::DropShadow::drawForPath's, byte for byte: small and
// large radii (down to a mask three pixels across), odd offsets, curved and
// straight paths, at a display scale of 1 and 2 and through a clip.
TEST (CavornPathShadow, IsTheDropShadowJuceDraws)
{
    struct Case
    {
        int radius;
        juce::Point<int> offset;
        int shape; // 0 the bar panel's rounded rectangle, 1 an ellipse, 2 a thin triangle
        float scale;
        bool clipped;
    };
    const Case cases[] = {
        { 18, { 0, 6 }, 0, 1.0f, false }, { 18, { 0, 6 }, 0, 2.0f, false }, { 1, { 0, 0 }, 2, 1.0f, false },
        { 3, { -2, 5 }, 1, 1.0f, true },  { 7, { 3, -1 }, 2, 1.5f, false }, { 18, { 0, 6 }, 1, 1.0f, true },
    };
    for (const auto& c : cases)
    {
        juce::Path path;
        if (c.shape == 0)
            path.addRoundedRectangle (0.5f, 0.5f, 299.0f, 79.0f, 16.0f);
        else if (c.shape == 1)
            path.addEllipse (20.3f, 11.7f, 140.0f, 57.0f);
        else
            path.addTriangle (40.0f, 30.0f, 41.0f, 30.5f, 40.2f, 31.0f);

        const int w = (int)(340 * c.scale), h = (int)(130 * c.scale);
        auto juces = noisyTarget (w, h), ours = noisyTarget (w, h);
        // The cast picks the overload that takes alpha from 0 to 255, so 115 is about 45 percent.
        const juce::DropShadow shadow (juce::Colours::black.withAlpha ((juce::uint8)115), c.radius, c.offset);
        for (auto* image : { &juces, &ours })
        {
            juce::Graphics g (*image);
            // Scales first, then moves by 8 and 9 target pixels: at scale 2, x = 0.5 lands on 9.
            g.addTransform (juce::AffineTransform::scale (c.scale).translated (8.0f, 9.0f));
            // Set after the transform, so it is in the path's coordinates; at scale 1 it covers x
            // from 68 to 158 and cuts the ellipse at both sides.
            if (c.clipped)
                g.reduceClipRegion (juce::Rectangle<int> (60, 0, 90, 60));
            if (image == &juces)
                shadow.drawForPath (g, path);
            else
                cavorn::ui::PathShadow().draw (g, shadow, path);
        }

        const juce::Image::BitmapData a (juces, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b (ours, juce::Image::BitmapData::readOnly);
        int wrong = 0;
        // Counts each mismatch but prints the first three of a case.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (a.getPixelColour (x, y) != b.getPixelColour (x, y) && ++wrong <= 3)
                    ADD_FAILURE() << "radius " << c.radius << " shape " << c.shape << " scale " << c.scale << " at "
                                  << x << ", " << y << ": " << b.getPixelColour (x, y).toString() << " instead of "
                                  << a.getPixelColour (x, y).toString();
        EXPECT_EQ (wrong, 0) << "radius " << c.radius << " shape " << c.shape << " scale " << c.scale;
    }
}
