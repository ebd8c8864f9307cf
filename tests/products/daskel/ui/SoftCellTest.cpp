/*
 * Checks how a parameter cell turns mouse, wheel and key input into parameter changes, and how a
 * value well shows a typed entry it refuses. CellFixture builds one cell for a named parameter,
 * and its tests send made-up events with chosen positions, modifiers and times straight to the
 * cell's handlers, then read the parameter back from the processor. The well's test stands apart:
 * it paints the well into an image and looks at single pixels.
 */
#include "products/daskel/ui/SoftCellComponent.h"
#include "products/daskel/ui/ValueWell.h"
#include "tests/products/daskel/ui/DaskelUiTestSupport.h"

#include <gtest/gtest.h>

using namespace daskel::test;

namespace
{
struct CellFixture : ::testing::Test
{
    DaskelAudioProcessor processor;
    std::unique_ptr<daskel::hw::SoftCellComponent> cell;
    std::unique_ptr<DesktopHolder> holder;

    // May be called more than once in a test. The holder refers to the cell, so it has to go
    // before the old cell is replaced.
    void make (const char* id)
    {
        holder.reset();
        cell = std::make_unique<daskel::hw::SoftCellComponent> (*processor.parameters.getParameter (id), "MIX",
                                                                juce::Colour (0xffff8a42));
        holder = std::make_unique<DesktopHolder> (*cell, juce::Rectangle<int> (10, 200, 120, 40));
    }

    void TearDown() override
    {
        // The same order as in make: first the holder, then the cell it refers to.
        holder.reset();
        cell.reset();
    }

    float value (const char* id) { return realValue (processor, id); }

    // Press, one move and release, with the release where the move ended, so the whole distance is
    // covered by a single mouseDrag.
    void drag (juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = left)
    {
        cell->mouseDown (press (*cell, from, mods));
        cell->mouseDrag (press (*cell, to, mods));
        cell->mouseUp (press (*cell, to, mods));
    }
};

// The braces zero the other fields. With satMix, one such notch raises the value by 0.05.
juce::MouseWheelDetails notch()
{
    juce::MouseWheelDetails w{};
    w.deltaY = 0.42f;
    return w;
}
} // namespace

// A full sweep takes 160 px upward or 320 px across; the fine modifier ten
// times as far. Each drag is one host gesture.
TEST_F (CellFixture, DragSpansTheRangeIn160PixelsUp)
{
    make ("satMix");
    setReal (processor, "satMix", 0.0f);
    GestureLog log (cell->getParameter());
    // From y = 20 up to -140 is 160 pixels, the full range from 0 to 1, even though the pointer
    // ends far outside the cell.
    drag ({ 60.0f, 20.0f }, { 60.0f, -140.0f });
    EXPECT_FLOAT_EQ (value ("satMix"), 1.0f);
    EXPECT_EQ (log.count ('b'), 1);
    EXPECT_EQ (log.count ('e'), 1);

    setReal (processor, "satMix", 0.0f);
    // The same 160 pixels to the right are half of 320, so the value reaches 0.5.
    drag ({ 20.0f, 20.0f }, { 180.0f, 20.0f });
    EXPECT_NEAR (value ("satMix"), 0.5f, 0.001f);

    setReal (processor, "satMix", 0.0f);
    // With shift held, 160 pixels up count as a tenth of the range.
    drag ({ 60.0f, 20.0f }, { 60.0f, -140.0f },
          juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_NEAR (value ("satMix"), 0.1f, 0.001f);
}

TEST_F (CellFixture, ARepeatedWheelEventMovesTheValueOnce)
{
    make ("satMix");
    setReal (processor, "satMix", 0.5f);
    // One event with time 5000 is sent twice. The second has the same time and is ignored, so the
    // value goes from 0.5 to 0.55 and not to 0.6.
    const auto e = press (*cell, { 60.0f, 20.0f }, {}, 5000);
    cell->mouseWheelMove (e, notch());
    cell->mouseWheelMove (e, notch());
    EXPECT_NEAR (value ("satMix"), 0.55f, 1.0e-4f);
    // A time 50 ms later makes it a new event, and the value moves on to 0.6.
    cell->mouseWheelMove (press (*cell, { 60.0f, 20.0f }, {}, 5050), notch());
    EXPECT_NEAR (value ("satMix"), 0.6f, 1.0e-4f);
    cell->stopInteraction (nullptr, true);
}

TEST_F (CellFixture, ResetClickSetsTheDefaultAndTheReleaseDoesNothingElse)
{
    const juce::ModifierKeys reset (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

    make ("satMix");
    setReal (processor, "satMix", 0.2f);
    cell->mouseDown (press (*cell, { 60.0f, 20.0f }, reset));
    cell->mouseUp (press (*cell, { 60.0f, 20.0f }, reset));
    // The default of satMix is 1, away from the 0.2 set before, and the release after the reset
    // leaves it there.
    EXPECT_FLOAT_EQ (value ("satMix"), 1.0f);

    // A switch: reset to its default (off), not toggled on release.
    make ("dlyPingPong");
    setReal (processor, "dlyPingPong", 1.0f);
    cell->mouseDown (press (*cell, { 60.0f, 20.0f }, reset));
    cell->mouseUp (press (*cell, { 60.0f, 20.0f }, reset));
    EXPECT_FLOAT_EQ (value ("dlyPingPong"), 0.0f);

    // A plain click toggles on release inside the cell only.
    cell->mouseDown (press (*cell, { 60.0f, 20.0f }, left));
    EXPECT_FLOAT_EQ (value ("dlyPingPong"), 0.0f);
    cell->mouseUp (press (*cell, { 60.0f, 20.0f }, left));
    EXPECT_FLOAT_EQ (value ("dlyPingPong"), 1.0f);
    cell->mouseDown (press (*cell, { 60.0f, 20.0f }, left));
    // The cell is 40 high, so a release at y = 90 is outside and cancels the toggle.
    cell->mouseUp (press (*cell, { 60.0f, 90.0f }, left));
    EXPECT_FLOAT_EQ (value ("dlyPingPong"), 1.0f);
    // The double-click callback on its own must not toggle the switch again.
    cell->mouseDoubleClick (press (*cell, { 60.0f, 20.0f }, left));
    EXPECT_FLOAT_EQ (value ("dlyPingPong"), 1.0f);
}

TEST_F (CellFixture, LockedCellsTakeNoInputAndShowNoEntry)
{
    make ("c1Attack");
    ASSERT_NE (cell->getEntry(), nullptr);
    bool locked = true;
    // Reads the local flag at each call, so the test can lock and unlock the cell; refreshState is
    // what brings the entry in line with it.
    cell->isLocked = [&locked] { return locked; };
    cell->lockedText = [] { return juce::String ("AUTO"); };
    cell->refreshState();
    EXPECT_FALSE (cell->getEntry()->isVisible());
    const float before = value ("c1Attack");
    cell->mouseWheelMove (press (*cell, { 60.0f, 20.0f }, {}, 9000), notch());
    // False tells JUCE that the key was not used, so a parent may still handle it.
    EXPECT_FALSE (cell->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_FLOAT_EQ (value ("c1Attack"), before);

    locked = false;
    cell->refreshState();
    EXPECT_TRUE (cell->getEntry()->isVisible());
    EXPECT_TRUE (cell->getEntry()->isEnabled());
}

// A refused typed value leaves the well outlined in the error colour with a
// "!" at its right end until the text is accepted or cancelled.
TEST (DaskelValueWell, ARefusedEntryShowsTheErrorColourAndMark)
{
    DaskelAudioProcessor processor;
    auto& parameter = *processor.parameters.getParameter ("c1Thresh");
    daskel::hw::ValueWell well (parameter, "FET Threshold", "THRESH", false);
    // The converters work with the typed text and give two decimals, while the formatter gives the
    // shown text with one. That is why the last check expects -24.0 DB.
    well.setTextConverters ([] (float v) { return juce::String (v, 2) + " DB"; },
                            [] (const juce::String& t) { return vantor4::ui::parseNumber (t, "DB"); });
    well.formatter = [] (float v) { return juce::String (v, 1) + " DB"; };
    well.hideCaption();
    DesktopHolder holder (well, { 10, 10, 100, 24 });

    // A new transparent image each time, as large as the well, so nothing from an earlier shot can
    // be counted.
    const auto shot = [&well]
    {
        juce::Image image (juce::Image::ARGB, 100, 24, true);
        juce::Graphics g (image);
        well.paintEntireComponent (g, false);
        return image;
    };
    // The place of the mark: x from 79 to 92 and y from 4 to 19 in a well 100 wide.
    const juce::Rectangle<int> mark (100 - 21, 4, 14, 16);
    // Counts the bright pixels there, which finds the mark without depending on its exact glyph
    // shape.
    const auto markPixels = [&mark] (const juce::Image& image)
    {
        int lit = 0;
        for (int y = mark.getY(); y < mark.getBottom(); ++y)
            for (int x = mark.getX(); x < mark.getRight(); ++x)
                lit += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;
        return lit;
    };

    well.beginEditing();
    // A word with no number in it, so the parser has nothing to accept and commitText returns
    // false.
    well.getEditor().setText ("loud", false);
    EXPECT_FALSE (well.commitText());
    ASSERT_TRUE (well.isErrorShown());
    const auto rejected = shot();
    // The pixel at the left edge, half way down, belongs to the outline.
    EXPECT_EQ (rejected.getPixelAt (0, 12).getARGB(), 0xffff8677u);
    EXPECT_GT (markPixels (rejected), 3);

    well.cancelEditing();
    const auto calm = shot();
    EXPECT_NE (calm.getPixelAt (0, 12).getARGB(), 0xffff8677u);
    // After cancelling, the mark's place has to be completely dark, which also shows that the
    // well's normal text does not reach into it.
    EXPECT_EQ (markPixels (calm), 0);
    EXPECT_EQ (well.shownText(), "-24.0 DB");
}
