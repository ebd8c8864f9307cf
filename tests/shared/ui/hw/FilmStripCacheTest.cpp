/*
 * Covers turning a proportion into a frame number, and a fixed number of slots that keep decoded
 * frames and give up the one unused for longest. The lookup serves PNGs made in memory whose red
 * value is their frame number, so a returned picture tells which frame it is. Decode counts and
 * slot contents then show which requests were hits.
 */
#include "shared/ui/hw/FilmStripCache.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using talvane::hw::FilmStripCache;

namespace
{
// Embedded frames "f_000_png" .. "f_040_png", each a 2 x 2 PNG whose red
// channel is the frame number; "f_041_png" is 3 bytes of junk.
const char* lookup (const char* name, int& size)
{
    // Built once, on the first call, and const from then on, so the pointers handed out stay valid
    // for later calls.
    static const auto resources = []
    {
        std::map<std::string, juce::MemoryBlock> map;
        juce::PNGImageFormat png;
        for (int n = 0; n <= 40; ++n)
        {
            juce::Image image (juce::Image::ARGB, 2, 2, false, juce::SoftwareImageType());
            image.clear (image.getBounds(), juce::Colour ((juce::uint8)n, 0, 0));
            juce::MemoryOutputStream out;
            png.writeImageToStream (image, out);
            map[juce::String::formatted ("f_%03d_png", n).toStdString()] = out.getMemoryBlock();
        }
        map["f_041_png"] = juce::MemoryBlock ("abc", 3);
        return map;
    }();

    const auto found = resources.find (name);
    if (found == resources.end())
    {
        size = 0;
        return nullptr;
    }
    size = (int)found->second.getSize();
    return static_cast<const char*> (found->second.getData());
}

int redOf (const juce::Image& image)
{
    return image.getPixelAt (0, 0).getRed();
}
} // namespace

TEST (FilmStripFrame, RoundsHalvesAwayFromZeroOrToEvenAndClamps)
{
    struct Case
    {
        double proportion;
        int last, frame;
    };
    // 0.125 * 60 = 7.5 goes up to 8 and 0.025 * 20 = 0.5 up to 1, while 0.0249 * 20 = 0.498 falls
    // to 0. Proportions outside 0 to 1 end on the first or last frame.
    const Case cases[] = { { 0.5, 90, 45 }, { 0.125, 60, 8 }, { 0.0, 90, 0 },    { 1.0, 60, 60 },      { 1.2, 20, 20 },
                           { -0.3, 20, 0 }, { 0.025, 20, 1 }, { 0.0249, 20, 0 }, { 1.0 / 3.0, 90, 30 } };
    for (const auto& c : cases)
        EXPECT_EQ (talvane::hw::filmStripFrame (c.proportion, c.last), c.frame) << c.proportion << " of " << c.last;

    // The same rule with halves to the even neighbour: 0.5 and 2.5 go down, 1.5 up.
    using talvane::hw::FrameRounding;
    const Case evenCases[] = { { 1.0 / 120.0, 60, 0 }, { 3.0 / 120.0, 60, 2 }, { 5.0 / 120.0, 60, 2 },
                               { 0.5, 90, 45 },        { 1.3, 60, 60 },        { -0.2, 90, 0 } };
    for (const auto& c : evenCases)
        EXPECT_EQ (talvane::hw::filmStripFrame (c.proportion, c.last, FrameRounding::halfToEven), c.frame)
            << c.proportion << " of " << c.last;
    EXPECT_EQ (talvane::hw::filmStripFrame (1.0 / 120.0, 60), 1); // away from zero by default

    EXPECT_DOUBLE_EQ (talvane::hw::linearProportion (50.0, 0.0, 100.0), 0.5);
    EXPECT_DOUBLE_EQ (talvane::hw::linearProportion (-3.0, -6.0, 6.0), 0.25);
    // An empty range gives 0 instead of a division by zero.
    EXPECT_EQ (talvane::hw::linearProportion (4.0, 4.0, 4.0), 0.0);
}

TEST (FilmStripCache, EvictsTheLeastRecentlyUsedAndNeverDecodesTwice)
{
    FilmStripCache cache (4, "f_%03d_png", lookup);
    for (int n : { 1, 2, 3, 4 })
        EXPECT_EQ (redOf (cache.frame (n)), n);
    EXPECT_EQ (cache.decodeCount(), 4);

    EXPECT_EQ (redOf (cache.frame (1)), 1); // a hit: frame 1 is now the newest
    EXPECT_EQ (cache.decodeCount(), 4);

    cache.frame (5); // evicts 2, the oldest
    // The list is in slot order, not by age: 5 took the slot that 2 had.
    EXPECT_EQ (cache.heldFrames(), (std::vector<int>{ 1, 5, 3, 4 }));
    cache.frame (6); // then 3
    EXPECT_EQ (cache.heldFrames(), (std::vector<int>{ 1, 5, 6, 4 }));
    EXPECT_EQ (cache.decodeCount(), 6);

    // A sweep over more frames than entries keeps the last four drawn.
    for (int n = 10; n <= 40; ++n)
        cache.frame (n);
    // Before the sweep the order of use is 4, 1, 5, 6, so 10 goes to the last slot, 11 to the
    // first, and so on round; that puts 37 in the third slot and 40 in the second.
    EXPECT_EQ (cache.heldFrames(), (std::vector<int>{ 39, 40, 37, 38 }));
    for (int n = 37; n <= 40; ++n)
        cache.frame (n);
    // 10 to 40 are 31 decodes; the second pass over 37 to 40 adds none.
    EXPECT_EQ (cache.decodeCount(), 6 + 31);
}

TEST (FilmStripCache, MissingFramesLeaveTheCacheAndJunkDecodesToNull)
{
    FilmStripCache cache (2, "f_%03d_png", lookup);
    cache.frame (7);
    EXPECT_FALSE (cache.frame (99).isValid());
    // A name the lookup does not know takes no slot, so -1 still marks the empty one, and no
    // decode is counted.
    EXPECT_EQ (cache.heldFrames(), (std::vector<int>{ 7, -1 }));
    EXPECT_EQ (cache.decodeCount(), 1);

    // A failed decode does take a slot, so asking again costs no second decode.
    EXPECT_FALSE (cache.frame (41).isValid()); // held as a null image
    EXPECT_EQ (cache.heldFrames(), (std::vector<int>{ 7, 41 }));
    EXPECT_FALSE (cache.frame (41).isValid());
    EXPECT_EQ (cache.decodeCount(), 2);

    FilmStripCache none (3, "f_%03d_png", nullptr);
    EXPECT_FALSE (none.frame (1).isValid());
}
