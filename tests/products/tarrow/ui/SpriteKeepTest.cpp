#include "products/tarrow/ui/SpriteKeep.h"
#include "tests/shared/ui/hw/PaintTestSupport.h"
#include "tests/support/RecordingRenderers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace skerrowui;

namespace
{
// A round glow fading to its rim, 24 px across.
juce::Image glowSprite()
{
    juce::Image glow (juce::Image::ARGB, 24, 24, true, juce::SoftwareImageType());
    juce::Graphics g (glow);
    const auto c = juce::Colour (0xff60d0ff);
    g.setGradientFill (juce::ColourGradient (c, 12.0f, 12.0f, c.withAlpha (0.0f), 0.0f, 12.0f, true));
    g.fillEllipse (0.0f, 0.0f, 24.0f, 24.0f);
    return glow;
}
} // namespace

// A sprite drawn a second time into the same place comes from the kept
// picture: the pixels of resampling it directly, at fractional places and
// part opacity; a new sprite in that place is resampled, not taken for it.
TEST (TarrowSpriteKeep, KeptPlacesLookAsDrawnDirectly)
{
    const auto sprite = [] (juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, 24, 24, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (colour, 12.0f, 12.0f, colour.withAlpha (0.0f), 0.0f, 12.0f, true));
        g.fillEllipse (0.0f, 0.0f, 24.0f, 24.0f);
        return image;
    };
    const auto glow = sprite (juce::Colour (0xff60d0ff)), other = sprite (juce::Colour (0xffff8040));
    const juce::Rectangle<float> places[] = { { 10.3f, 7.6f, 57.1f, 57.1f }, { 80.0f, 20.25f, 140.5f, 9.4f } };

    SpriteKeep keep;
    const auto frame = [&] (const juce::Image& image, bool kept)
    {
        juce::Image target (juce::Image::RGB, 240, 90, true, juce::SoftwareImageType());
        juce::Graphics g (target);
        g.fillAll (juce::Colour (0xff14161c));
        keep.nextPaint();
        for (const auto& area : places)
        {
            if (kept)
                keep.draw (g, image, area, 0.7f);
            else
            {
                g.setOpacity (0.7f);
                g.drawImage (image, area, juce::RectanglePlacement::stretchToFit);
            }
        }
        return target;
    };

    const auto direct = frame (glow, false);
    EXPECT_EQ (talvane::test::largestDifference (frame (glow, true), direct), 0); // first time: drawn directly
    EXPECT_EQ (keep.keptCount(), 0);
    EXPECT_LE (talvane::test::largestDifference (frame (glow, true), direct), 2);
    EXPECT_EQ (keep.keptCount(), 2);
    EXPECT_LE (talvane::test::largestDifference (frame (glow, true), direct), 2);
    EXPECT_EQ (keep.keptCount(), 2);

    EXPECT_EQ (talvane::test::largestDifference (frame (other, true), frame (other, false)), 0);
}

// A sprite sliding along at one size is kept by where it falls within a
// pixel: from the second time it falls on a fraction it is copied, whole
// pixels away, within a sixteenth of a pixel of the resampled picture.
TEST (TarrowSpriteKeep, SlidingPlacesAreKeptByTheirFractionOfAPixel)
{
    const auto glow = glowSprite();
    SpriteKeep keep;
    const auto frame = [&] (float x, bool kept)
    {
        juce::Image target (juce::Image::RGB, 200, 60, true, juce::SoftwareImageType());
        juce::Graphics g (target);
        g.fillAll (juce::Colour (0xff14161c));
        const juce::Rectangle<float> area (x, 6.3f, 41.7f, 41.7f);
        keep.nextPaint();
        if (kept)
            keep.draw (g, glow, area, 0.8f);
        else
        {
            g.setOpacity (0.8f);
            g.drawImage (glow, area, juce::RectanglePlacement::stretchToFit);
        }
        return target;
    };
    // Each place once, the fractions repeating: 0.3, 0.8, 0.3, 0.8, ...
    const float places[] = { 10.3f, 20.8f, 31.3f, 42.8f, 53.3f, 64.8f };
    int worst = 0;
    for (const float x : places)
        worst = std::max (worst, talvane::test::largestDifference (frame (x, true), frame (x, false)));
    EXPECT_EQ (keep.keptCount(), 0); // no place was drawn twice
    EXPECT_EQ (keep.slidingCount(), 2);
    EXPECT_LE (worst, 3);
}

// A sprite sliding along at one size (a lane stretching with the time range)
// is resampled directly only the first time: each other fraction of a pixel
// it falls on is resampled once into a kept picture, copied from then on.
TEST (TarrowSpriteKeep, ASlidingSpriteIsResampledDirectlyOnlyOnce)
{
    const auto glow = glowSprite();
    SpriteKeep keep;
    int direct = 0;
    for (int k = 0; k < 2 * SpriteKeep::fractions; ++k) // every fraction twice, each place once
    {
        juce::Image target (juce::Image::RGB, 240, 60, true, juce::SoftwareImageType());
        talvane::test::ImageRecordingRenderer renderer (target);
        {
            juce::Graphics g (renderer);
            keep.nextPaint();
            keep.draw (g, glow, { 10.0f + 1.125f * (float)k, 6.3f, 41.7f, 41.7f }, 0.8f);
        }
        direct += (int)std::count (renderer.drawn.begin(), renderer.drawn.end(), glow.getBounds());
    }
    EXPECT_EQ (direct, 1);
    EXPECT_EQ (keep.slidingCount(), SpriteKeep::fractions);
}

// A sprite that changes size as it moves (a lane easing) is drawn at the
// nearest half pixel of place and size: frames that come within a quarter
// pixel of an earlier one copy its picture, each within a couple of levels
// of resampling the sprite directly at that half pixel.
TEST (TarrowSpriteKeep, MovingSpritesShareTheirPicturesByTheHalfPixel)
{
    const auto glow = glowSprite();
    SpriteKeep keep;
    const auto frame = [&] (juce::Rectangle<float> area, bool kept)
    {
        juce::Image target (juce::Image::RGB, 200, 80, true, juce::SoftwareImageType());
        juce::Graphics g (target);
        g.fillAll (juce::Colour (0xff14161c));
        keep.nextPaint();
        if (kept)
            keep.drawMoving (g, glow, area, 0.8f);
        else
        {
            g.setOpacity (0.8f);
            g.drawImage (glow, area, juce::RectanglePlacement::stretchToFit);
        }
        return target;
    };
    const auto half = [] (float v) { return std::round (v * 2.0f) / 2.0f; };
    // Easing from (10.3, 6.2, 40.1) toward (30.7, 9.9, 47.3) by a fifth each frame.
    juce::Rectangle<float> area (10.3f, 6.2f, 40.1f, 40.1f);
    const juce::Rectangle<float> target (30.7f, 9.9f, 47.3f, 47.3f);
    int worst = 0;
    for (int k = 0; k < 30; ++k)
    {
        area = { area.getX() + 0.2f * (target.getX() - area.getX()), area.getY() + 0.2f * (target.getY() - area.getY()),
                 area.getWidth() + 0.2f * (target.getWidth() - area.getWidth()),
                 area.getHeight() + 0.2f * (target.getHeight() - area.getHeight()) };
        const juce::Rectangle<float> snapped (half (area.getX()), half (area.getY()), half (area.getWidth()),
                                              half (area.getHeight()));
        worst = std::max (worst, talvane::test::largestDifference (frame (area, true), frame (snapped, false)));
    }
    EXPECT_LE (worst, 2);
    EXPECT_LE (keep.movingCount(), 20); // of 30 frames, the last ones within a quarter pixel of each other
    EXPECT_GE (keep.movingCount(), 8);
}
