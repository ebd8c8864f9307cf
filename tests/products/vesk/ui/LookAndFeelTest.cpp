/*
 * Checks the drawing rules as plain functions first, then paints real widgets into snapshots and
 * probes single pixels. The rules turn a size, a slider position or a button's flags into numbers
 * that can be compared directly. The snapshots confirm that a slider and a button given the
 * look-and-feel really show the pointer, track and accent bar, with no window needed.
 */
#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/VeskLookAndFeel.h"

#include <gtest/gtest.h>

// The look-and-feel's pure rules (rotary sizes, value arc, look states,
// button texts), the palette, and its widgets painting into images.

namespace vesk::ui
{
// The shorter side sets the diameter. The expected radii fit half the diameter less 1 pixel, the
// tick band and half the track width: 30 - 1 - 1.62 = 27.38 at 60, and 60 - 1 - 12 - 3.1 = 43.9 at
// 120.
TEST (VeskLookAndFeel, RotarySizesFollowTheDiameter)
{
    const auto at60 = rotaryGeometry (60.0f, 80.0f);
    EXPECT_TRUE (at60.drawn);
    EXPECT_FALSE (at60.small);
    EXPECT_FALSE (at60.ticks);
    EXPECT_NEAR (at60.trackWidth, 3.24f, 1e-5f);
    EXPECT_NEAR (at60.trackRadius, 27.38f, 1e-4f);
    EXPECT_NEAR (at60.bodyDiameter, 46.52f, 1e-4f);

    const auto at120 = rotaryGeometry (120.0f, 120.0f);
    EXPECT_TRUE (at120.ticks);
    EXPECT_FLOAT_EQ (at120.tickBand, 12.0f);
    EXPECT_FLOAT_EQ (at120.trackWidth, 6.2f);
    EXPECT_NEAR (at120.trackRadius, 43.9f, 1e-4f);
    EXPECT_NEAR (at120.bodyDiameter, 72.0f, 1e-4f);

    const auto at40 = rotaryGeometry (40.0f, 40.0f);
    EXPECT_TRUE (at40.small);
    // A small knob gets a relatively thicker track: 3.6 is 9 percent of 40, while 3.24 is 5.4
    // percent of 60.
    EXPECT_NEAR (at40.trackWidth, 3.6f, 1e-5f);
    EXPECT_FLOAT_EQ (at40.outerRadius, 19.0f);
    EXPECT_FLOAT_EQ (valueArcAlpha (0, true), 0.38f);
    EXPECT_FLOAT_EQ (valueArcAlpha (1, true), 0.55f);
    EXPECT_FLOAT_EQ (valueArcAlpha (0, false), 0.5f);
    EXPECT_FLOAT_EQ (valueArcAlpha (2, false), 1.0f);

    // A shorter side of 7 is too little to draw at all, and a shorter side of 300 is capped at a
    // diameter of 220.
    EXPECT_FALSE (rotaryGeometry (7.0f, 100.0f).drawn);
    EXPECT_FLOAT_EQ (rotaryGeometry (400.0f, 300.0f).diameter, 220.0f);
}

TEST (VeskLookAndFeel, ValueArcStartsAtTheMiddleOfABipolarRange)
{
    // Angles run clockwise from the top, as in JUCE, so this is a sweep of 270 degrees whose
    // middle, 2 pi, points straight up.
    const float a0 = 1.25f * juce::MathConstants<float>::pi;
    const float a1 = 2.75f * juce::MathConstants<float>::pi;
    // No arc is returned when there is next to nothing to show: at the middle of a bipolar range,
    // or at 0.003 from the start of a plain one.
    EXPECT_FALSE (valueArcAngles (true, 0.5f, a0, a1).has_value());
    EXPECT_FALSE (valueArcAngles (false, 0.003f, a0, a1).has_value());
    EXPECT_TRUE (valueArcAngles (false, 0.005f, a0, a1).has_value());

    const auto bipolar = valueArcAngles (true, 0.75f, a0, a1);
    ASSERT_TRUE (bipolar.has_value());
    EXPECT_FLOAT_EQ (bipolar->getStart(), 2.0f * juce::MathConstants<float>::pi);
    // This is 1.25 pi + 0.75 * 1.5 pi = 2.375 pi, or 67.5 degrees past the top.
    EXPECT_FLOAT_EQ (bipolar->getEnd(), a0 + 0.75f * (a1 - a0));
}

TEST (VeskLookAndFeel, ButtonTextsAndForcedLookStates)
{
    // Words in capitals become title case and repeated spaces shrink to one, but "OK" and text
    // that already has small letters stay as they are.
    EXPECT_EQ (buttonDisplayText ("OK"), "OK");
    EXPECT_EQ (buttonDisplayText ("SAVE"), "Save");
    EXPECT_EQ (buttonDisplayText ("SAVE PRESET"), "Save Preset");
    EXPECT_EQ (buttonDisplayText ("Save preset"), "Save preset");
    EXPECT_EQ (buttonDisplayText ("LOAD  ALL"), "Load All");

    juce::TextButton button ("b");
    EXPECT_EQ (lookState (button, false, false), 0);
    EXPECT_EQ (lookState (button, true, false), 1);
    EXPECT_EQ (lookState (button, true, true), 2);
    // A forced 1 wins over the pressed flag, while -1 forces nothing and lets the flags decide
    // again.
    button.getProperties().set ("v4ForceState", 1);
    EXPECT_EQ (lookState (button, false, true), 1);
    button.getProperties().set ("v4ForceState", -1);
    EXPECT_EQ (lookState (button, false, true), 2);

    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (lookState (button, false, false), 3);
    EXPECT_EQ (lookState (button, false, true), 4);
    button.getProperties().set ("v4ForceState", 1);
    EXPECT_EQ (lookState (button, false, true), 3); // forced looks only override untoggled buttons
    // On a toggled button a forced 2 gives the pressed look 4 even at rest, just as the forced 1
    // above gave 3 while pressed.
    button.getProperties().set ("v4ForceState", 2);
    EXPECT_EQ (lookState (button, false, false), 4);
}

TEST (VeskLookAndFeel, PaletteAndAccents)
{
    EXPECT_EQ (palette::accentDeep, 0xff87251au);
    EXPECT_EQ (palette::accent, 0xffe8402cu);
    EXPECT_EQ (palette::fog, 0xffc4cad3u);

    VeskLookAndFeel look;
    EXPECT_EQ (look.accent, juce::Colour (0xffe8402c));
    EXPECT_EQ (look.accentLight, juce::Colour (0xffffede9));
}

TEST (VeskLookAndFeel, WidgetsPaintWithoutArtwork)
{
    // Declared before the widgets so that it is destroyed after them.
    VeskLookAndFeel look;

    // A plain rotary slider: the track and pointer paint even without a body picture.
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&look);
    slider.setRange (-24.0, 24.0);
    // 12 on a range of -24 to 24 is 0.75 of the way. The probe at (77, 53) is 17 right of and 7
    // above the centre (60, 60), and (60, 16) is 44 above it, close to the track radius of 43.9.
    slider.setValue (12.0);
    slider.setBounds (0, 0, 120, 120);
    const auto knob = slider.createComponentSnapshot (slider.getLocalBounds());
    EXPECT_GT (knob.getPixelAt (77, 53).getAlpha(), 0); // the pointer at 67.5 degrees
    EXPECT_GT (knob.getPixelAt (60, 16).getAlpha(), 0); // the track at its radius

    // A toggled button shows its accent bar.
    juce::TextButton button ("SAVE");
    button.setLookAndFeel (&look);
    button.setClickingTogglesState (true);
    button.setToggleState (true, juce::dontSendNotification);
    button.setBounds (0, 0, 80, 28);
    const auto key = button.createComponentSnapshot (button.getLocalBounds());
    EXPECT_EQ (key.getPixelAt (6, 13), juce::Colour (0xffe8402c));

    slider.setLookAndFeel (nullptr);
    button.setLookAndFeel (nullptr);
}
} // namespace vesk::ui
