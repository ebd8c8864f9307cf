/*
 * Feeds hand-made mouse and key events to the panel's knob and its latch pair, and checks the
 * parameter gestures and the halves they report. The knob tests run on a real processor parameter,
 * so a logged gesture has passed from the knob through the slider attachment to the parameter. The
 * latch tests share two plain fields, one read by the pair as its selection and one recording its
 * reports. The plate text and painting tests need no fixture: they compare fitted texts with
 * measured widths, and count or sample painted pixels.
 */
#include "products/daskel/ui/FilmStripKnob.h"
#include "products/daskel/ui/LatchPair.h"
#include "products/daskel/ui/PanelButtons.h"
#include "tests/products/daskel/ui/DaskelUiTestSupport.h"

#include <gtest/gtest.h>

using namespace daskel::test;

namespace
{
// Members are destroyed in reverse order, so the processor and the knob, declared first, outlive
// the attachment that refers to both.
struct KnobFixture : ::testing::Test
{
    DaskelAudioProcessor processor;
    daskel::hw::FilmStripKnob knob{ true };
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    std::unique_ptr<DesktopHolder> holder;

    // The attachment comes first, so the knob already has the parameter's range and value when it
    // goes into the holder.
    void SetUp() override
    {
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.parameters,
                                                                                             "macroTone", knob);
        holder = std::make_unique<DesktopHolder> (knob, juce::Rectangle<int> (10, 10, 120, 120));
    }

    // Undoes SetUp backwards. The attachment must go while the knob still exists, because its
    // destructor removes itself from the slider's listeners.
    void TearDown() override
    {
        holder.reset();
        attachment.reset();
    }

    juce::RangedAudioParameter& parameter() { return *processor.parameters.getParameter ("macroTone"); }
};

// Selections a latch pair reports, in order.
struct PairFixture : ::testing::Test
{
    // The pair reads this through its first callback, and its reports only go into chosen. A test
    // therefore sets the selection by hand, and clicks leave it as it was.
    int selected = 0;
    std::vector<int> chosen;
    daskel::hw::LatchPair pair{ "PLAY", "DESIGN", [this] { return selected; },
                                [this] (int half) { chosen.push_back (half); } };
    std::unique_ptr<DesktopHolder> holder;

    void SetUp() override { holder = std::make_unique<DesktopHolder> (pair, juce::Rectangle<int> (0, 0, 192, 30)); }
    void TearDown() override { holder.reset(); }

    // Presses at downX and releases at upX, halfway down the 30-pixel height. A drag is sent only
    // when the two differ.
    void click (float downX, float upX, juce::ModifierKeys mods = left)
    {
        pair.mouseDown (press (pair, { downX, 15.0f }, mods));
        if (upX != downX)
            pair.mouseDrag (press (pair, { upX, 15.0f }, mods));
        pair.mouseUp (press (pair, { upX, 15.0f }, mods));
    }
};
} // namespace

// Hiding a knob in the middle of a drag ends the drag: the host sees the
// gesture closed.
TEST_F (KnobFixture, HidingMidDragEndsTheGesture)
{
    GestureLog log (parameter());
    knob.mouseDown (press (knob, { 60.0f, 60.0f }, left));
    knob.mouseDrag (press (knob, { 60.0f, 40.0f }, left));
    EXPECT_EQ (log.count ('b'), 1);
    EXPECT_EQ (log.count ('e'), 0);
    EXPECT_TRUE (knob.isDragging());

    // No mouseUp is sent, so the end counted next can only come from hiding the knob.
    knob.setVisible (false);
    EXPECT_EQ (log.count ('e'), 1);
    EXPECT_FALSE (knob.isDragging());
}

TEST_F (KnobFixture, RightPressesDoNothingAndLockedKnobsRefuseInput)
{
    GestureLog log (parameter());
    knob.mouseDown (press (knob, { 60.0f, 60.0f }, right));
    knob.mouseDrag (press (knob, { 60.0f, 20.0f }, right));
    knob.mouseUp (press (knob, { 60.0f, 20.0f }, right));
    EXPECT_EQ (log.events, "");

    // 0.7 gives frame 63, which differs clearly from the frame 0 shown while locked. The value
    // survives the lock: unlocking brings back 63 with no new setValue.
    knob.setValue (0.7, juce::sendNotificationSync);
    EXPECT_EQ (knob.currentFrame(), 63);
    knob.setLocked (true);
    EXPECT_EQ (knob.currentFrame(), 0);
    EXPECT_FALSE (knob.isEnabled());
    EXPECT_FALSE (knob.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    knob.setLocked (false);
    EXPECT_EQ (knob.currentFrame(), 63);

    // Locking mid-drag closes the gesture too.
    log.events.clear();
    // The knob was unlocked above, so this press gets through. The log was emptied, so the counts
    // of one below belong to this drag alone.
    knob.mouseDown (press (knob, { 60.0f, 60.0f }, left));
    knob.mouseDrag (press (knob, { 60.0f, 50.0f }, left));
    knob.setLocked (true);
    EXPECT_EQ (log.count ('b'), 1);
    EXPECT_EQ (log.count ('e'), 1);
}

TEST_F (KnobFixture, DormantOnlyDimsAndValueTextsReachTheCallback)
{
    juce::StringArray texts;
    // Replaces the text function that the attachment installed, so the expected text follows from
    // these two decimals and not from the parameter.
    knob.textFromValueFunction = [] (double v) { return juce::String (v, 2); };
    knob.onValueText = [&texts] (const juce::String& t) { texts.add (t); };
    knob.setValue (0.25, juce::sendNotificationSync);
    // Comparing the whole array also checks that one change is reported once.
    EXPECT_EQ (texts, juce::StringArray ("0.25"));

    knob.setDormant (true, "OFF");
    EXPECT_TRUE (knob.isDormant());
    EXPECT_EQ (knob.getBadge(), "OFF");
    // A dormant knob stays enabled, where a locked one does not.
    EXPECT_TRUE (knob.isEnabled());
    knob.setDormant (false, "OFF");
    EXPECT_EQ (knob.getBadge(), "");
}

TEST_F (PairFixture, HalvesGapAndSlidingOff)
{
    EXPECT_EQ (pair.getName(), "PLAY / DESIGN");
    struct Hit
    {
        int x, half;
    };
    // In a pair 192 wide, x from 0 to 92 is half 0, 93 to 95 is the gap and 96 to 191 is half 1.
    // The right edge is exclusive, so 192 is already outside.
    for (const auto& h : { Hit{ 0, 0 }, Hit{ 92, 0 }, Hit{ 93, -1 }, Hit{ 95, -1 }, Hit{ 96, 1 }, Hit{ 191, 1 },
                           Hit{ 192, -1 }, Hit{ -1, -1 } })
        EXPECT_EQ (pair.halfAt ({ h.x, 10 }), h.half) << h.x;
    EXPECT_EQ (pair.halfAt ({ 10, 30 }), -1);

    click (94.0f, 94.0f);  // the gap
    click (40.0f, 150.0f); // slid off to the other half
    click (150.0f, 150.0f, right);
    EXPECT_TRUE (chosen.empty());

    click (150.0f, 150.0f);
    click (40.0f, 40.0f);
    // The selection is still 0 here, so the second click shows that pressing the half already
    // selected is reported too.
    EXPECT_EQ (chosen, (std::vector<int>{ 1, 0 }));

    // Leaving the pair cancels the press.
    pair.mouseDown (press (pair, { 40.0f, 15.0f }, left));
    // The release below lands on the pressed half, so without this exit it would count as a click.
    pair.mouseExit (press (pair, { 40.0f, 15.0f }, left));
    pair.mouseUp (press (pair, { 40.0f, 15.0f }, left));
    EXPECT_EQ (chosen.size(), 2u);
}

TEST_F (PairFixture, KeysSelectHalves)
{
    // Return picks the other half, here 0. The arrows name a half directly: right reports 1
    // although 1 is still selected, and left reports 0.
    selected = 1;
    EXPECT_TRUE (pair.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (pair.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_TRUE (pair.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_FALSE (pair.keyPressed (juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (pair.keyPressed (juce::KeyPress ('x')));
    EXPECT_EQ (chosen, (std::vector<int>{ 0, 1, 0 }));
}

// The candidates for a long teaching chain's name, as the plate's font
// measures them: the name, without "Learn ", then without " The ".
TEST (DaskelPlateText, FitsTheLargestCandidateThatFits)
{
    using daskel::hw::fitPlateText;
    using daskel::hw::plateTextWidth;
    const juce::String name ("Learn 12 The Rider");
    // With h at 28 the largest height is 0.38 * 28 = 10.64.
    const float h = 28.0f, largest = 0.38f * h;
    const float full = plateTextWidth (name, largest), shorter = plateTextWidth ("12 The Rider", largest),
                shortest = plateTextWidth ("12 Rider", largest);
    ASSERT_GT (full, shorter);
    ASSERT_GT (shorter, shortest);

    // The plate needs 12 pixels beyond the text's width, and an exact fit counts as fitting.
    auto fit = fitPlateText (name, full + 12.0f, h);
    EXPECT_EQ (fit.text, name);
    EXPECT_FLOAT_EQ (fit.fontHeight, largest);

    // The heights tried run from 0.38 h down in quarter steps; 8.64 is the
    // smallest at this height. A plate just wide enough for "12 The Rider" at
    // the largest height is too narrow for the whole name at 8.64.
    const float smallestTried = largest - 8.0f * 0.25f;
    ASSERT_GT (plateTextWidth (name, smallestTried), shorter);
    fit = fitPlateText (name, shorter + 12.0f, h);
    EXPECT_EQ (fit.text, "12 The Rider");
    EXPECT_FLOAT_EQ (fit.fontHeight, largest);
    EXPECT_FLOAT_EQ (fit.width, shorter);

    // Rules out "12 The Rider" even at 8.64, so only the shortest candidate is left for this
    // plate.
    ASSERT_GT (plateTextWidth ("12 The Rider", smallestTried), shortest);
    fit = fitPlateText (name, shortest + 12.0f, h);
    EXPECT_EQ (fit.text, "12 Rider");
    EXPECT_FLOAT_EQ (fit.fontHeight, largest);

    // A little wider than "12 Rider" needs at 9.14 but not at 9.39.
    const float between = plateTextWidth ("12 Rider", largest - 6.0f * 0.25f);
    ASSERT_LT (between, plateTextWidth ("12 Rider", largest - 5.0f * 0.25f));
    ASSERT_GT (plateTextWidth ("12 The Rider", smallestTried), between);
    fit = fitPlateText (name, between + 12.0f, h);
    EXPECT_EQ (fit.text, "12 Rider");
    EXPECT_FLOAT_EQ (fit.fontHeight, largest - 6.0f * 0.25f);

    // Nothing fits: the last candidate at 8.5.
    fit = fitPlateText (name, 20.0f, h);
    EXPECT_EQ (fit.text, "12 Rider");
    // 8.5 is not one of the quarter steps, since the one after 8.64 would be 8.39. It is the
    // height used when every step has failed.
    EXPECT_FLOAT_EQ (fit.fontHeight, 8.5f);
    // The width returned is that of the text, even where it exceeds the 20 - 12 = 8 pixels of
    // room.
    EXPECT_FLOAT_EQ (fit.width, plateTextWidth ("12 Rider", 8.5f));

    // Names without the teaching prefix have no other candidate.
    fit = fitPlateText ("Glass Lead", 20.0f, h);
    EXPECT_EQ (fit.text, "Glass Lead");
    EXPECT_FLOAT_EQ (fit.fontHeight, 8.5f);
    // With nothing after the prefix, removing it would leave no text to show, so the name stays
    // whole.
    EXPECT_EQ (fitPlateText ("Learn ", 200.0f, h).text, "Learn ");
}

TEST (DaskelPanelButtons, JewelAndButtonsPaint)
{
    daskel::hw::ReferenceJewel jewel;
    jewel.lit = true;
    jewel.setSize (40, 24);
    juce::Image image (juce::Image::ARGB, 40, 24, true);
    {
        juce::Graphics g (image);
        jewel.paintEntireComponent (g, false);
    }
    // The dark disc spans the middle 24 pixels; the lit picture, about 34
    // pixels across, spills past them.
    EXPECT_GT (image.getPixelAt (20, 12).getAlpha(), 200);
    // The disc covers x from 8 to 32 and the lit picture roughly 3 to 37, so x = 5 is reached by
    // the picture alone.
    EXPECT_GT (image.getPixelAt (5, 12).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);

    daskel::hw::LatchButton latch ("BYPASS");
    latch.setSize (96, 22);
    const auto shot = [&latch]
    {
        juce::Image img (juce::Image::ARGB, 96, 22, true);
        juce::Graphics g (img);
        latch.paintEntireComponent (g, false);
        return img;
    };
    const auto off = shot();
    latch.setToggleState (true, juce::dontSendNotification);
    const auto on = shot();
    int differing = 0;
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 96; ++x)
            differing += off.getPixelAt (x, y) != on.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 50); // lit picture and caption
}
