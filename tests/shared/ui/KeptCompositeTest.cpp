#include "shared/ui/KeptComposite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace vantor4::glass
{
namespace kept_composite_test
{
constexpr int kSize = 96;
const juce::Point<int> kOrigin (7, 5); // the drawing's place in the window
const juce::Rectangle<int> kArea (0, 0, 80, 72);

// Blends over what is beneath: a radial glass, a translucent rim and band.
void drawGlass (juce::Graphics& g)
{
    g.setGradientFill (
        juce::ColourGradient (juce::Colour (0xff38393b), 20.3f, 17.9f, juce::Colour (0xff07080a), 61.1f, 58.7f, true));
    g.fillEllipse (4.3f, 3.7f, 66.1f, 61.4f);
    g.setColour (juce::Colour (0x80c0a070));
    g.drawEllipse (4.3f, 3.7f, 66.1f, 61.4f, 2.3f);
    g.setColour (juce::Colour (0x40ffffff));
    g.fillRect (juce::Rectangle<float> (0.5f, 40.25f, 79.0f, 9.5f));
}

juce::Image window (juce::Image::PixelFormat format, int seed)
{
    juce::Image image (format, kSize, kSize, false, juce::SoftwareImageType());
    juce::Random random (seed);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            image.setPixelAt (x, y, juce::Colour (random.nextInt()).withAlpha ((juce::uint8) (128 + (x + y) % 128)));
    return image;
}

bool same (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < kSize; ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t)(kSize * da.pixelStride)) != 0)
            return false;
    return true;
}

// Paints the glass into a copy of `beneath` through `kept` (or straight when null).
juce::Image paint (const juce::Image& beneath, KeptComposite* kept, juce::uint64 key, juce::Rectangle<int> clip,
                   juce::uint64 beneathKey = 0)
{
    auto image = beneath.createCopy();
    juce::Graphics g (image);
    g.reduceClipRegion (clip);
    g.setOrigin (kOrigin);
    if (kept != nullptr)
        kept->paint (g, kArea, key, beneathKey, drawGlass);
    else
        drawGlass (g);
    return image;
}

struct Case
{
    const char* name;
    juce::Image::PixelFormat format;
    int beneathSeed;  // of the window for the later paints (the first is on seed 1)
    juce::uint64 key; // of the later paints (the first is key 1)
    juce::Rectangle<int> firstClip;
    std::vector<juce::Rectangle<int>> laterClips; // in the window
    int copies;
};

TEST (KeptComposite, CopiesExactlyWhatTheDrawingLeavesOverTheSameBeneath)
{
    const juce::Rectangle<int> all (0, 0, kSize, kSize), part (30, 20, 33, 41);
    const Case cases[] = {
        { "same window, RGB", juce::Image::RGB, 1, 1, all, { all }, 1 },
        { "same window, ARGB", juce::Image::ARGB, 1, 1, all, { all }, 1 },
        { "same part of the window", juce::Image::ARGB, 1, 1, part, { part }, 1 },
        { "a part after the whole, then the whole", juce::Image::RGB, 1, 1, all, { part, all }, 1 },
        { "other pixels beneath", juce::Image::RGB, 2, 1, all, { all }, 0 },
        { "other key", juce::Image::ARGB, 1, 2, all, { all }, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KeptComposite kept;
        const auto first = window (c.format, 1);
        ASSERT_TRUE (same (paint (first, &kept, 1, c.firstClip), paint (first, nullptr, 1, c.firstClip)));
        EXPECT_EQ (kept.drawsMade(), 1);

        const auto later = window (c.format, c.beneathSeed);
        for (const auto& clip : c.laterClips)
            EXPECT_TRUE (same (paint (later, &kept, c.key, clip), paint (later, nullptr, c.key, clip)));
        EXPECT_EQ (kept.copiesMade(), c.copies);
    }
}
// A caller's key for what lies beneath stands for those pixels: an equal one
// copies, another or none draws; a composite kept without one still compares.
TEST (KeptComposite, ABeneathKeyStandsForThePixelsBeneath)
{
    const juce::Rectangle<int> all (0, 0, kSize, kSize);
    struct KeyCase
    {
        const char* name;
        juce::uint64 first, later;
        int copies;
    };
    const KeyCase cases[] = {
        { "the same key", 5, 5, 1 },
        { "another key", 5, 6, 0 },
        { "no key after one", 5, 0, 0 },
        { "a key after none, the same pixels", 0, 5, 1 },
    };
    for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            KeptComposite kept;
            const auto beneath = window (format, 1);
            ASSERT_TRUE (same (paint (beneath, &kept, 1, all, c.first), paint (beneath, nullptr, 1, all)));
            EXPECT_TRUE (same (paint (beneath, &kept, 1, all, c.later), paint (beneath, nullptr, 1, all)));
            EXPECT_EQ (kept.copiesMade(), c.copies);
            EXPECT_EQ (kept.drawsMade(), 2 - c.copies);
        }
}

// Paints the glass into a copy of `beneath` under a clip of several rectangles.
juce::Image paintUnder (const juce::Image& beneath, KeptComposite* kept, const juce::RectangleList<int>& clip)
{
    auto image = beneath.createCopy();
    juce::Graphics g (image);
    g.reduceClipRegion (clip);
    g.setOrigin (kOrigin);
    if (kept != nullptr)
        kept->paint (g, kArea, 1, drawGlass);
    else
        drawGlass (g);
    return image;
}

// A clip that covers the area in several rectangles (the first paint at a new
// window size) stands for a whole one only where the caller says its drawing
// splits alike, and the copies are exactly what drawing again leaves.
TEST (KeptComposite, ASplitClipThatCoversTheAreaStandsForAWholeOneWhenTheDrawingSaysSo)
{
    const juce::RectangleList<int> whole (juce::Rectangle<int> (0, 0, kSize, kSize));
    juce::RectangleList<int> columns, rows, shortOf;
    columns.addWithoutMerging ({ 0, 0, 41, kSize });
    columns.addWithoutMerging ({ 41, 0, kSize - 41, kSize });
    rows.addWithoutMerging ({ 0, 0, kSize, 33 });
    rows.addWithoutMerging ({ 0, 33, kSize, kSize - 33 });
    shortOf.addWithoutMerging ({ 0, 0, 41, kSize });
    shortOf.addWithoutMerging ({ 41, 0, kSize - 41, 60 });
    struct SplitCase
    {
        const char* name;
        juce::RectangleList<int> first, later;
        bool alike;
        int copies;
    };
    const SplitCase cases[] = {
        { "columns, then whole", columns, whole, true, 1 },
        { "rows, then whole", rows, whole, true, 1 },
        { "whole, then columns", whole, columns, true, 1 },
        { "columns, then whole, not said", columns, whole, false, 0 },
        { "short of the area, then whole", shortOf, whole, true, 0 },
    };
    for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            KeptComposite kept;
            kept.setClipSplitsAlike (c.alike);
            const auto beneath = window (format, 1);
            ASSERT_TRUE (same (paintUnder (beneath, &kept, c.first), paintUnder (beneath, nullptr, c.first)));
            EXPECT_TRUE (same (paintUnder (beneath, &kept, c.later), paintUnder (beneath, nullptr, c.later)));
            // What the claim rests on: this drawing leaves the same pixels under the split.
            if (c.first.containsRectangle (kArea + kOrigin))
                EXPECT_TRUE (same (paintUnder (beneath, nullptr, c.first), paintUnder (beneath, nullptr, whole)));
            EXPECT_EQ (kept.copiesMade(), c.copies);
        }
}
} // namespace kept_composite_test
} // namespace vantor4::glass
