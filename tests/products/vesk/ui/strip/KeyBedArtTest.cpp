/*
 * Paints the key bed into images and checks both the pixels and how often its two cached pictures
 * are rebuilt. The base picture holds the keys, and the composite adds the light on top of it.
 * Tests write the glow state directly, so they also have to set the matching dirty flag before
 * painting, or the old picture would be used again.
 */
#include "products/vesk/ui/art/ArtStore.h"
#include "tests/products/vesk/ui/strip/StripFixture.h"

// The key bed drawing the keys from their artwork: cached pictures rebuilt
// only on a change, the glow threshold and the markers.

namespace vesk::ui::strip_test
{
namespace key_bed_art_test
{
// Calls the bed's own two paint methods and leaves out its children, so what appears is drawn by
// the bed and not by the keyboard component. The image grows with pixelScale, as on a denser
// display.
juce::Image paintBed (frame::KeyBed& bed, float pixelScale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float)bed.getWidth() * pixelScale),
                       juce::roundToInt ((float)bed.getHeight() * pixelScale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (pixelScale));
    bed.paint (g);
    bed.paintOverChildren (g);
    return image;
}

// The rectangle is in image pixels, which match the bed's coordinates only at scale 1.
bool samePixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> r)
{
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace key_bed_art_test

using namespace key_bed_art_test;

TEST_F (StripFixture, KeyArtSwitchesTheKeyboardToArtAndCachesThePictures)
{
    ASSERT_TRUE (frame::hasKeyArt()) << "the generated artwork is beside the program";
    auto& bed = strip.keyBed;
    EXPECT_FALSE (strip.keyboard.vectorKeys);
    EXPECT_FALSE (strip.keyboard.isOpaque());

    paintBed (bed);
    EXPECT_EQ (bed.baseBuilds(), 1);
    EXPECT_EQ (bed.compositeBuilds(), 1);
    EXPECT_EQ (bed.glow.baseImage.getWidth(), 1008);
    paintBed (bed);
    EXPECT_EQ (bed.baseBuilds(), 1);
    EXPECT_EQ (bed.compositeBuilds(), 1);

    // New light recomposes only; a pressed key redraws the keys.
    bed.glow.level[24] = 0.5f;
    bed.glow.compositeDirty = true;
    paintBed (bed);
    EXPECT_EQ (bed.baseBuilds(), 1);
    EXPECT_EQ (bed.compositeBuilds(), 2);
    bed.glow.down[24] = true;
    bed.glow.baseDirty = true;
    paintBed (bed);
    EXPECT_EQ (bed.baseBuilds(), 2);

    // Another display scale rebuilds the base once.
    paintBed (bed, 2.0f);
    paintBed (bed, 2.0f);
    EXPECT_EQ (bed.baseBuilds(), 3);
    EXPECT_EQ (bed.glow.baseImage.getWidth(), 2016);
}

TEST_F (StripFixture, GlowAtOrBelowTheThresholdDrawsNothing)
{
    auto& bed = strip.keyBed;
    // Past the opening swell, so the key's level is the only light that differs between the
    // pictures.
    bed.glow.introMs = 400.0f;
    // The key's rectangle is relative to the keyboard, so the keyboard's position is added to
    // match the bed's image.
    const auto key = (bed.keyboard.getRectangleForKey (60) + bed.keyboard.getPosition().toFloat()).toNearestInt();
    const auto dark = paintBed (bed);

    // Exactly at the threshold, which still counts as dark.
    bed.glow.level[60 - 36] = 0.002f;
    bed.glow.compositeDirty = true;
    EXPECT_TRUE (samePixels (dark, paintBed (bed), key));

    bed.glow.level[60 - 36] = 0.5f;
    bed.glow.compositeDirty = true;
    EXPECT_FALSE (samePixels (dark, paintBed (bed), key));
}

TEST_F (StripFixture, MarkerAboveTheTopKeyDrawsTheEndBar)
{
    auto& bed = strip.keyBed;
    const auto lip = bed.lipBounds();
    const auto plain = paintBed (bed);
    // 5000 Hz is about note 111, beyond the top key, 96, so the marker becomes a bar at the lip's
    // right end.
    bed.marker = frame::KeyBed::Marker{ 5000.0f, "Low Keep 5000 Hz" };
    bed.glow.compositeDirty = true;
    const auto marked = paintBed (bed);
    EXPECT_EQ (marked.getPixelAt (lip.getRight() - 2, lip.getCentreY()), juce::Colour (0xffb4c3d2));
    EXPECT_NE (plain.getPixelAt (lip.getRight() - 2, lip.getCentreY()), juce::Colour (0xffb4c3d2));
    // The label sits at the right of the foot.
    const auto foot = bed.footBounds();
    EXPECT_FALSE (samePixels (plain, marked, foot.withTrimmedLeft (foot.getWidth() - 120)));
    // The left part of the foot must stay as it was, which shows that the label is kept to the
    // marker's side.
    EXPECT_TRUE (samePixels (plain, marked, foot.withWidth (400)));
}
} // namespace vesk::ui::strip_test
