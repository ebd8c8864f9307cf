/*
 * Checks the embedded panel pictures, the caches of decoded images above them, and the rounding
 * that turns knob values into frames and fractions into alpha bytes. A picture is found by name as
 * PNG data; knob frames go through two caches of limited size, one for large and one for small
 * knobs, while named images stay decoded. The caches sit behind free functions and not in an
 * object a test creates, so decode counts are compared before and after a step.
 */
#include "products/daskel/ui/DaskelArt.h"
#include "products/daskel/ui/FilmStripKnob.h"
#include "products/daskel/ui/PanelPalette.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
struct Picture
{
    juce::String name;
    int width, height;
};

// Every embedded picture with its size in pixels.
std::vector<Picture> allPictures()
{
    std::vector<Picture> pictures;
    // Both ends count, which gives 91 large and 61 small frames; the number is padded to three
    // digits.
    for (int n = 0; n <= 90; ++n)
        pictures.push_back ({ juce::String::formatted ("knob_hero_%03d_png", n), 512, 512 });
    for (int n = 0; n <= 60; ++n)
        pictures.push_back ({ juce::String::formatted ("knob_small_%03d_png", n), 384, 384 });
    for (const auto* latch : { "latch_up_png", "latch_down_png", "latch_lit_png" })
        pictures.push_back ({ latch, 612, 132 });
    for (const auto* plate : { "button_presets_up_png", "button_presets_down_png" })
        pictures.push_back ({ plate, 572, 132 });
    for (const auto* jewel : { "jewel_off_png", "jewel_lit_png" })
        pictures.push_back ({ jewel, 384, 384 });
    pictures.push_back ({ "spill_bottom_png", 1024, 200 });
    for (const auto* toggle : { "toggle_up_png", "toggle_down_png" })
        pictures.push_back ({ toggle, 512, 512 });
    return pictures;
}

// A knob on a 0 .. maximum range at a value.
int frameOf (bool hero, double maximum, double value, bool locked = false)
{
    daskel::hw::FilmStripKnob knob (hero);
    knob.setRange (0.0, maximum);
    knob.setValue (value, juce::dontSendNotification);
    knob.setLocked (locked);
    return knob.currentFrame();
}
} // namespace

TEST (DaskelArtwork, EveryPictureResolvesByNameAndDecodesAtItsSize)
{
    const auto pictures = allPictures();
    // 91 + 61 knob frames, 3 latches, 2 plates, 2 jewels, 1 spill and 2 toggles.
    ASSERT_EQ (pictures.size(), 162u);
    for (const auto& p : pictures)
    {
        SCOPED_TRACE (p.name);
        int size = -1;
        const char* data = daskel::art::getNamedResource (p.name.toRawUTF8(), size);
        ASSERT_NE (data, nullptr);
        // A PNG signature is 8 bytes long, with the letters in bytes 1 to 3 after a non-text byte.
        ASSERT_GT (size, 8);
        EXPECT_EQ (juce::String (data + 1, 3), "PNG");
        const auto image = juce::ImageFileFormat::loadFrom (data, (size_t)size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), p.width);
        EXPECT_EQ (image.getHeight(), p.height);
        EXPECT_TRUE (image.hasAlphaChannel());
    }
}

TEST (DaskelArtwork, UnknownOrEmptyNamesFindNothingAndLeaveTheFrameCachesAlone)
{
    // Numbers one past the last frame, a number without padding, and a file name with a dot all
    // miss.
    for (const char* name : { "", "knob_hero_091_png", "knob_small_061_png", "knob_hero_45_png", "latch_up.png" })
    {
        SCOPED_TRACE (name);
        // Starts at a wrong value, so the 0 below must have been written by the lookup.
        int size = 77;
        EXPECT_EQ (daskel::art::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
    }

    for (const bool hero : { true, false })
    {
        const auto held = daskel::art::heldKnobFrames (hero);
        const int decodes = daskel::art::knobFrameDecodes (hero);
        EXPECT_FALSE (daskel::art::knobFrame (hero, hero ? 91 : 61).isValid());
        EXPECT_FALSE (daskel::art::knobFrame (hero, -1).isValid());
        EXPECT_EQ (daskel::art::heldKnobFrames (hero), held);
        EXPECT_EQ (daskel::art::knobFrameDecodes (hero), decodes);
    }
}

// The framework's cache drops an image nothing else holds after a few
// seconds; the panel's pictures stay decoded, so a full repaint after a quiet
// while decodes nothing.
TEST (DaskelArtwork, NamedImagesStayDecodedWhenTheFrameworksCacheLetsGo)
{
    for (const char* name : { "latch_up_png", "latch_down_png", "latch_lit_png", "button_presets_up_png",
                              "button_presets_down_png", "jewel_off_png", "jewel_lit_png", "spill_bottom_png" })
    {
        SCOPED_TRACE (name);
        // Only the address is kept; the test holds no image of its own that would save it from the
        // release below.
        const auto* pixels = daskel::art::namedImage (name).getPixelData();
        ASSERT_NE (pixels, nullptr);
        juce::ImageCache::releaseUnusedImages();
        int size = 0;
        const auto* data = daskel::art::getNamedResource (name, size);
        // JUCE files images loaded from memory under the address of their data, so this looks for
        // the entry without decoding.
        EXPECT_TRUE (juce::ImageCache::getFromHashCode ((juce::int64) (juce::pointer_sized_int)data).isValid());
        EXPECT_EQ (daskel::art::namedImage (name).getPixelData(), pixels);
    }
    for (const char* name : { "", "latch_up.png" })
        EXPECT_FALSE (daskel::art::namedImage (name).isValid()) << name;
}

TEST (DaskelArtwork, KnobFramesRoundHalvesToEvenAndShowZeroWhileLocked)
{
    struct Case
    {
        bool hero;
        double maximum, value;
        int frame;
    };
    // Large knobs have frames 0 to 90, small ones 0 to 60, so on 0 .. 120 each unit is half a
    // frame: 3 gives 1.5 and goes to 2, 5 gives 2.5 and also goes to 2.
    const Case cases[] = {
        { true, 1.0, 0.5, 45 },   { true, 1.0, 0.0, 0 },    { true, 1.0, 1.0, 90 },   { false, 120.0, 1.0, 0 },
        { false, 120.0, 3.0, 2 }, { false, 120.0, 5.0, 2 }, { false, 120.0, 7.0, 4 }, { false, 1.0, 1.0, 60 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (frameOf (c.hero, c.maximum, c.value), c.frame) << c.value << " of " << c.maximum;

    // Unlocked, these would be frames 63 and 60.
    EXPECT_EQ (frameOf (true, 1.0, 0.7, true), 0);
    EXPECT_EQ (frameOf (false, 1.0, 1.0, true), 0);
}

// 24 large and 16 small frames are kept; a miss replaces the least recently
// drawn one and a hit only restamps.
TEST (DaskelArtwork, TheTwentyFifthLargeFrameReplacesTheLeastRecentlyUsed)
{
    using daskel::art::knobFrame;
    // 24 different frames fill the cache whatever earlier tests left in it, with 60 as the oldest.
    for (int n = 60; n < 84; ++n)
        ASSERT_TRUE (knobFrame (true, n).isValid());
    const int decodes = daskel::art::knobFrameDecodes (true);

    ASSERT_TRUE (knobFrame (true, 60).isValid()); // a hit: 61 is now the oldest
    EXPECT_EQ (daskel::art::knobFrameDecodes (true), decodes);

    ASSERT_TRUE (knobFrame (true, 84).isValid());
    EXPECT_EQ (daskel::art::knobFrameDecodes (true), decodes + 1);
    const auto held = daskel::art::heldKnobFrames (true);
    EXPECT_EQ (held.size(), 24u);
    const auto holds = [&held] (int n) { return std::find (held.begin(), held.end(), n) != held.end(); };
    EXPECT_TRUE (holds (60));
    EXPECT_TRUE (holds (84));
    EXPECT_FALSE (holds (61));
    EXPECT_TRUE (holds (62));

    for (int n = 0; n < 17; ++n)
        ASSERT_TRUE (knobFrame (false, n).isValid());
    EXPECT_EQ (daskel::art::heldKnobFrames (false).size(), 16u);
}

// Alphas given as fractions: f * 255 with halves to the even neighbour.
TEST (DaskelArtwork, AlphaFractionsRoundHalvesToEven)
{
    struct Case
    {
        float fraction;
        int byte;
    };
    // 0.3 gives 76.5 and goes down to 76, 0.1 gives 25.5 and goes up to 26. The product has to be
    // taken in float: in double, 0.3f × 255 lies just above 76.5 and would become 77. Fractions
    // outside 0 to 1 end at 0 or 255.
    const Case cases[] = { { 0.3f, 76 }, { 0.7f, 178 }, { 0.62f, 158 }, { 0.45f, 115 }, { 0.0f, 0 },
                           { -0.5f, 0 }, { 1.0f, 255 }, { 1.7f, 255 },  { 0.1f, 26 },   { 0.002f, 1 } };
    for (const auto& c : cases)
        EXPECT_EQ ((int)daskel::hw::alphaByte (c.fraction), c.byte) << c.fraction;
    // The old alpha is replaced and the colour kept: 76 is 0x4c.
    EXPECT_EQ (daskel::hw::withAlphaFraction (juce::Colour (0xffd97e45), 0.3f).getARGB(), 0x4cd97e45u);

    // Indices outside the list take the nearest end: 12 gives the colour of 7 and −3 that of 0.
    EXPECT_EQ (daskel::hw::colours::stageAccent (0).getARGB(), 0xff4fa8e8u);
    EXPECT_EQ (daskel::hw::colours::stageAccent (7).getARGB(), 0xffd8e8f4u);
    EXPECT_EQ (daskel::hw::colours::stageAccent (12).getARGB(), 0xffd8e8f4u);
    EXPECT_EQ (daskel::hw::colours::stageAccent (-3).getARGB(), 0xff4fa8e8u);
}
