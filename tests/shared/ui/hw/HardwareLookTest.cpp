/*
 * Checks the small parts of the hardware look: how frequencies are written, when engraved text
 * gets a second copy, where seams, slots and panels leave marks, and when the focus ring shows.
 * The drawing tests paint a small picture and read single pixels or compare it with a reference.
 * The focus test is one sequence of events called directly on a button; its steps build on the
 * state left by earlier ones, so their order matters.
 */
#include "shared/ui/hw/FaceplatePainters.h"
#include "shared/ui/hw/FormatHz.h"
#include "shared/ui/hw/KeyboardFocusComponent.h"

#include "tests/shared/ui/hw/PaintTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace talvane::hw;
using talvane::test::paint;
using talvane::test::samePixels;

namespace
{
// Rows that hold any lit pixel.
std::vector<int> litRows (const juce::Image& image)
{
    // The inner loop stops at the first lit pixel, so a row is listed once and the rows come out
    // in rising order.
    std::vector<int> rows;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.0f)
            {
                rows.push_back (y);
                break;
            }
    return rows;
}

juce::Image engraved (float fontHeight, bool dark, juce::Colour colour)
{
    return paint (120, 40,
                  [=] (juce::Graphics& g)
                  {
                      drawEngravedText (g, "___", juce::Font (fontHeight), { 0.0f, 0.0f, 120.0f, 40.0f },
                                        juce::Justification::centred, colour, dark);
                  });
}

// A control of each base, with its focus flag as the mix-in keeps it.
struct FocusButton : KeyboardFocusComponent<juce::TextButton>
{
    FocusButton() : KeyboardFocusComponent<juce::TextButton> ("b") {}
};

// A single left press at (2, 2), not a drag, with c as both the receiving and the original
// component. It lets mouseDown be called without a window or a real pointer.
juce::MouseEvent leftPress (juce::Component& c)
{
    const juce::Point<float> at (2.0f, 2.0f);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false);
}
} // namespace

TEST (HardwareLook, FormatHzKeepsOneDecimalBelowAHundred)
{
    struct Case
    {
        float hz;
        const char* text;
    };
    // Low values keep their decimal even when it is zero, as in 55.0, but 99.95 already takes the
    // whole-number form and does not read 100.0. Whole numbers round halves to even: 100.5 gives
    // 100 and 101.5 gives 102.
    for (const auto& c : { Case{ 99.94f, "99.9" }, Case{ 99.95f, "100" }, Case{ 55.0f, "55.0" }, Case{ 27.5f, "27.5" },
                           Case{ 120.0f, "120" }, Case{ 350.0f, "350" }, Case{ 100.5f, "100" }, Case{ 101.5f, "102" },
                           Case{ 0.04f, "0.0" } })
        EXPECT_EQ (formatHz (c.hz), c.text) << c.hz;
}

TEST (HardwareLook, EngravedTextGetsItsUnderCopyFrom15PixelsOnADarkPlate)
{
    const juce::Colour cream (0xffe8e6e0);
    // The reference is the text drawn once. Its alpha of 235 has to equal that of the engraved
    // main copy, or the 14 pixel comparison fails.
    const auto mainOnly = [&] (float height)
    {
        return paint (120, 40,
                      [&] (juce::Graphics& g)
                      {
                          g.setFont (juce::Font (height));
                          g.setColour (cream.withAlpha ((juce::uint8)235));
                          g.drawText ("___", juce::Rectangle<float> (0, 0, 120, 40), juce::Justification::centred,
                                      true);
                      });
    };
    EXPECT_TRUE (samePixels (engraved (14.0f, true, cream), mainOnly (14.0f))) << "no under-copy below 15 px";
    EXPECT_FALSE (samePixels (engraved (15.0f, true, cream), mainOnly (15.0f))) << "the faint copy from 15 px";

    // On a light plate every size gets the white copy.
    EXPECT_FALSE (samePixels (engraved (10.0f, false, juce::Colours::black), mainOnly (10.0f)));
    // Black has no brightness of its own, so the lit pixels are not the main text.
    EXPECT_GT (litRows (engraved (10.0f, false, juce::Colours::black)).size(), 0u);
}

TEST (HardwareLook, SeamWellSlotAndSidePanelStayInsideTheirAreas)
{
    const auto image = paint (60, 60,
                              [] (juce::Graphics& g)
                              {
                                  drawSeam (g, 30.0f, 10.0f, 50.0f);
                                  // The slot's area ends at x 25 and y 14, clear of all three
                                  // probes below.
                                  drawPillSlot (g, { 5.0f, 5.0f, 20.0f, 9.0f });
                                  drawInsetWell (g, { 0.0f, 0.0f, 0.0f, 0.0f }, 3.0f, 1.0f); // degenerate: nothing
                              });
    EXPECT_GT (image.getPixelAt (31, 30).getBrightness(), 0.0f) << "the seam's light line";
    EXPECT_EQ (image.getPixelAt (30, 5).getBrightness(), 0.0f) << "nothing above the seam";
    EXPECT_EQ (image.getPixelAt (50, 55).getBrightness(), 0.0f);

    const auto panel = paint (40, 20,
                              [] (juce::Graphics& g)
                              {
                                  // The panel fills the left half, so column 19 is its last and
                                  // column 20 the first of the grey ground outside.
                                  g.fillAll (juce::Colour (0xff404040));
                                  drawSidePanel (g, { 0.0f, 0.0f, 20.0f, 20.0f }, juce::Colour (0xff141518), 11, true);
                              });
    // The 0.01 lets the two be equal; the edge column must just not be clearly brighter.
    EXPECT_LT (panel.getPixelAt (19, 10).getBrightness(), panel.getPixelAt (10, 10).getBrightness() + 0.01f);
    EXPECT_GT (panel.getPixelAt (20, 10).getBrightness(), panel.getPixelAt (21, 10).getBrightness())
        << "the light seam column just outside the right edge";
}

TEST (HardwareLook, TheFocusRingFollowsKeyboardUseOnly)
{
    FocusButton button;
    button.setBounds (0, 0, 40, 20);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    button.focusGained (juce::Component::focusChangedByMouseClick);
    EXPECT_FALSE (button.keyboardFocusVisible) << "focus by a click shows no ring";
    button.focusGained (juce::Component::focusChangedByTabKey);
    EXPECT_TRUE (button.keyboardFocusVisible) << "Tab shows it at once";
    button.mouseDown (leftPress (button));
    EXPECT_FALSE (button.keyboardFocusVisible) << "the next press hides it";

    // False hands the key on unconsumed, yet the ring is switched on all the same.
    EXPECT_FALSE (button.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_TRUE (button.keyboardFocusVisible) << "any key shows it";
    EXPECT_EQ (clicks, 0) << "Space does not click";
    EXPECT_TRUE (button.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // Without running the message loop the count would still be 0 at the next check.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50); // the click arrives as a message
    EXPECT_EQ (clicks, 1) << "Return clicks";

    button.focusLost (juce::Component::focusChangedDirectly);
    EXPECT_FALSE (button.keyboardFocusVisible);

    button.setEnabled (false);
    EXPECT_FALSE (button.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // Waits again, so that a click posted by the disabled button would have arrived before the
    // count is read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (clicks, 1) << "a disabled button takes no key";

    KeyboardFocusComponent<juce::Component> plain;
    EXPECT_FALSE (plain.keyPressed (juce::KeyPress ('x'))) << "a plain component consumes nothing";
    EXPECT_TRUE (plain.keyboardFocusVisible);
}
