/*
 * Checks a chip button's label, its lit state and the body it keeps between paints. The pixel test
 * paints each look once as a plain drawing and twice in the normal way, and wants identical bytes
 * from all three. A counter on the kept body shows that the second normal paint really was a copy,
 * which the pixels alone could not tell.
 */
#include "shared/ui/GlassChipButton.h"

#include "tests/support/RecordingRenderers.h"

#include <gtest/gtest.h>

#include <cstring>

using vantor4::glass::GlassChipButton;

TEST (GlassChipButton, LabelTooltipAndLitState)
{
    GlassChipButton chip ("LEARN", "LEARN does things");
    EXPECT_EQ (chip.getLabel(), "LEARN");
    EXPECT_EQ (chip.getButtonText(), "LEARN");
    EXPECT_EQ (chip.getTitle(), "LEARN");
    EXPECT_EQ (chip.getTooltip(), "LEARN does things");
    EXPECT_EQ (chip.getDescription(), "LEARN does things");
    EXPECT_TRUE (chip.getWantsKeyboardFocus());

    // The visible text and the accessible title have to change together.
    chip.setLabel ("LEARN?");
    EXPECT_EQ (chip.getButtonText(), "LEARN?");
    EXPECT_EQ (chip.getTitle(), "LEARN?");

    // Lit follows the owner, without a click notification.
    int clicks = 0;
    chip.onClick = [&clicks] { ++clicks; };
    chip.setLit (true);
    EXPECT_TRUE (chip.lit);
    EXPECT_TRUE (chip.getToggleState());
    chip.setLit (false);
    EXPECT_FALSE (chip.getToggleState());
    EXPECT_EQ (clicks, 0);

    // Lit or unlit, it paints its label on a body.
    chip.setSize (86, 24);
    for (bool lit : { false, true })
    {
        chip.setLit (lit);
        const auto image = chip.createComponentSnapshot (chip.getLocalBounds(), true, 1.0f);
        // (43, 12) is the middle of the 86 by 24 chip. Any alpha above 0 means something was
        // painted there.
        EXPECT_GT (image.getPixelAt (43, 12).getAlpha(), 0) << lit;
    }
}

namespace
{
// The chip painted at (5, 3) into a window of textured pixels.
juce::Image chipInWindow (GlassChipButton& chip, bool highlighted, bool down, bool plain)
{
    juce::Image window (juce::Image::RGB, 120, 40, false, juce::SoftwareImageType());
    // The fixed seed gives the same background on every call, so two windows can be compared byte
    // by byte. The varied pixels also show up a body that was kept together with what lay behind
    // it.
    juce::Random random (3);
    for (int y = 0; y < window.getHeight(); ++y)
        for (int x = 0; x < window.getWidth(); ++x)
            window.setPixelAt (x, y, juce::Colour (random.nextInt()).withAlpha ((juce::uint8)255));
    const auto paint = [&] (juce::Graphics& g)
    {
        g.setOrigin ({ 5, 3 });
        g.reduceClipRegion (chip.getLocalBounds());
        chip.paintButton (g, highlighted, down);
    };
    talvane::test::paintInto (window, plain, paint);
    return window;
}
} // namespace

// Each look twice in a row (drawn, then copied) and after a change of size or
// lit pair: always the pixels of the body drawn.
TEST (GlassChipButton, KeptBodyGivesThePixelsOfTheBodyDrawn)
{
    GlassChipButton chip ("SOLO", "");
    struct Case
    {
        int width;
        bool lit, highlighted, down;
        juce::uint32 deep;
    };
    // Each case differs from the one before in at least one property, so its first normal paint
    // has to draw anew. The fifth changes only `litDeep`: a body kept under size and lit state
    // alone would show the old colour.
    const Case cases[] = { { 86, false, false, false, 0xff23384f }, { 86, false, true, false, 0xff23384f },
                           { 86, false, true, true, 0xff23384f },   { 86, true, false, false, 0xff23384f },
                           { 86, true, false, false, 0xff4f2338 },  { 97, true, false, false, 0xff4f2338 },
                           { 97, false, false, false, 0xff4f2338 } };
    for (const auto& c : cases)
    {
        chip.setSize (c.width, 24);
        chip.setLit (c.lit);
        chip.litDeep = juce::Colour (c.deep);
        const auto drawn = chipInWindow (chip, c.highlighted, c.down, true);
        for (int pass = 0; pass < 2; ++pass)
        {
            const auto kept = chipInWindow (chip, c.highlighted, c.down, false);
            const juce::Image::BitmapData a (kept, juce::Image::BitmapData::readOnly),
                b (drawn, juce::Image::BitmapData::readOnly);
            bool same = true;
            // Three bytes per RGB pixel. Rows are compared one at a time because a row may end in
            // padding bytes.
            for (int y = 0; y < kept.getHeight(); ++y)
                same =
                    same && std::memcmp (a.getLinePointer (y), b.getLinePointer (y), (size_t)kept.getWidth() * 3) == 0;
            EXPECT_TRUE (same) << c.width << " lit " << c.lit << " over " << c.highlighted << " down " << c.down
                               << " deep " << juce::String::toHexString ((int)c.deep) << " pass " << pass;
        }
    }
    // Seven cases with one copy each. Fewer means the body was redrawn needlessly.
    EXPECT_EQ (chip.keptBody().copiesMade(), 7) << "the second paint of each look copies";
}
