/*
 * Drives a two-state key through its parameter, mouse, keyboard and frame steps, and checks what
 * reaches the host. A parameter change sets the key's state at once, while its shown level follows
 * over several calls to advance. A click or key press first offers the change to onToggleRequest
 * and otherwise writes it as one gesture. The fixture supplies the parameter tree, the window and
 * the counts of gesture begins and ends.
 */
#include "products/vesk/ui/obj/SwitchKey.h"
#include "products/vesk/ui/obj/SwitchPicture.h"
#include "tests/products/vesk/ui/ControlsFixture.h"

// The switch key, its easing and the strip's switch picture.

namespace vesk::ui::obj
{
using controls_test::ControlsFixture;

namespace switch_key_test
{
// The key's rectangle starts at (100, 100) and has no caption unless a test adds one.
SwitchKey::Spec drive (int height = 32)
{
    return { "drvOn", "Drive", "Drive\nOn or off.", { 100, 100, 96, height }, {} };
}
} // namespace switch_key_test

// The arguments are the value, its target, the elapsed time, the time constant and the landing
// distance. One time constant covers 1 - 1/e, about 63 percent of the way. Closer than the landing
// distance the value becomes the target exactly, and the next call returns false because nothing
// moved.
TEST (VeskApproach, EasesAndLands)
{
    float v = 0.0f;
    EXPECT_TRUE (approach (v, 1.0f, 33.0f, 33.0f, 0.002f));
    EXPECT_NEAR (v, 1.0f - std::exp (-1.0f), 1.0e-6f);
    v = 0.999f;
    EXPECT_TRUE (approach (v, 1.0f, 1.0f, 33.0f, 0.002f));
    EXPECT_EQ (v, 1.0f);
    EXPECT_FALSE (approach (v, 1.0f, 1.0f, 33.0f, 0.002f));
}

TEST_F (ControlsFixture, SwitchKeyArtPadAndState)
{
    // The artwork's name changes between heights 29 and 30.
    SwitchKey tall (tree(), switch_key_test::drive (30));
    SwitchKey low (tree(), switch_key_test::drive (29));
    EXPECT_EQ (tall.getArtName(), "switch32");
    EXPECT_EQ (low.getArtName(), "switch28");
    // Without art the margin is 0; the pad is still 5.
    EXPECT_EQ (tall.layoutBounds, juce::Rectangle<int> (95, 95, 106, 40));

    SwitchKey::Spec captioned = switch_key_test::drive();
    captioned.captionRect = { 100, 140, 96, 14 };
    SwitchKey withCaption (tree(), captioned);
    // The pad surrounds just the key, not the caption. The padded key spans y 95 to 137, and
    // joining the caption, which ends at 154, gives a height of 59.
    EXPECT_EQ (withCaption.layoutBounds, juce::Rectangle<int> (95, 95, 106, 59));
    place (withCaption);
    // With the bounds starting at (95, 95), this point is (115, 145) in the window, below the
    // padded key and inside the caption.
    EXPECT_TRUE (withCaption.hitTest (20, 50)); // the caption row hits even without caption text

    int changes = 0;
    tall.onChange = [&] { ++changes; };
    set ("drvOn", 1.0f);
    EXPECT_TRUE (tall.isOn());
    EXPECT_EQ (changes, 1);

    // On above 0.5: a key on a continuous 0..1 parameter reads exactly 0.5 as off.
    SwitchKey half (tree(), { "macro1", "Half", {}, { 0, 0, 40, 30 }, {} });
    set ("macro1", 0.5f);
    EXPECT_FALSE (half.isOn());
    set ("macro1", 0.51f);
    EXPECT_TRUE (half.isOn());
}

TEST_F (ControlsFixture, SwitchKeyReleaseInsideWritesOneCompleteGesture)
{
    SwitchKey key (tree(), switch_key_test::drive());
    place (key);
    const juce::Point<float> inside (20.0f, 20.0f);

    key.mouseDown (controls_test::press (key, inside));
    // Pressed inside but released left of the key, so no gesture may even begin.
    key.mouseUp (controls_test::release (key, inside, { -5.0f, 20.0f }));
    EXPECT_EQ (get ("drvOn"), 0.0f);
    EXPECT_EQ (counts ("drvOn").begins, 0);

    int reentered = 0;
    // The host calls back into the key while the change is being written, and the gesture must
    // still begin and end exactly once.
    host.reenter = [&] { ++reentered, key.repaint(); };
    key.mouseDown (controls_test::press (key, inside));
    key.mouseUp (controls_test::release (key, inside, inside));
    EXPECT_EQ (get ("drvOn"), 1.0f);
    EXPECT_EQ (counts ("drvOn").begins, 1);
    EXPECT_EQ (counts ("drvOn").ends, 1);
    EXPECT_GT (reentered, 0);

    EXPECT_TRUE (key.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (get ("drvOn"), 0.0f);
    // An unused key is reported as not handled, so that others can receive it.
    EXPECT_FALSE (key.keyPressed (juce::KeyPress ('a')));
}

TEST_F (ControlsFixture, SwitchKeyToggleRequestHandledWritesNothing)
{
    SwitchKey key (tree(), switch_key_test::drive());
    place (key);
    bool asked = false;
    // Returning true tells the key that the request has been dealt with, so it leaves the
    // parameter alone. The wanted state is passed in, here on, because the key is off.
    key.onToggleRequest = [&] (bool wanted)
    {
        asked = wanted;
        return true;
    };
    EXPECT_TRUE (key.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (asked);
    EXPECT_EQ (get ("drvOn"), 0.0f);
    EXPECT_EQ (counts ("drvOn").begins, 0);
}

TEST_F (ControlsFixture, SwitchKeyEasesAndRestsWhenIdle)
{
    SwitchKey key (tree(), switch_key_test::drive());
    place (key);
    set ("drvOn", 1.0f);
    EXPECT_TRUE (key.advance (16.7f));
    EXPECT_GT (key.getLevel(), 0.0f);
    EXPECT_LT (key.getLevel(), 1.0f);
    int frames = 0;
    // Easing has to end by landing on 1 exactly. The limit of 200 frames, about 3.3 seconds, keeps
    // a key that never lands from looping forever.
    while (key.advance (16.7f) && frames < 200)
        ++frames;
    EXPECT_LT (frames, 200);
    EXPECT_EQ (key.getLevel(), 1.0f);
    EXPECT_FALSE (key.advance (16.7f)); // at rest: nothing moves

    key.setDimmed (true);
    // Settling skips the easing. A dimmed key that is on rests at 0.25, and its bar's opacity is
    // 0.35 of that, 0.0875.
    key.settle();
    EXPECT_EQ (key.getLevel(), 0.25f);
    EXPECT_NEAR (SwitchKey::barOpacity (key.getLevel(), true), 0.0875f, 1.0e-6f);
}

TEST_F (ControlsFixture, SwitchKeyWithoutItsParameterIsDisabled)
{
    SwitchKey key (tree(), { "noSuchSwitch", "X", {}, { 0, 0, 40, 30 }, {} });
    place (key);
    EXPECT_FALSE (key.isEnabled());
    // The press is swallowed although there is nothing to switch. The mouse handlers are called
    // directly, so JUCE does not filter them for a disabled component and the key has to cope by
    // itself.
    EXPECT_TRUE (key.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    key.mouseDown (controls_test::press (key, { 10.0f, 10.0f }));
    key.mouseUp (controls_test::release (key, { 10.0f, 10.0f }, { 10.0f, 10.0f }));
    EXPECT_FALSE (key.isOn());
}

TEST_F (ControlsFixture, SwitchPictureWithoutArtDrawsNothingAndCachesNothing)
{
    juce::Image image (juce::Image::ARGB, 200, 60, true);
    juce::Graphics g (image);
    SwitchPicture cache;
    // The false result reports that nothing was drawn, and the cache must not keep an invalid
    // picture as if it were one.
    EXPECT_FALSE (drawSwitchPicture (g, face, cache, "switch32", { 10.0f, 10.0f, 96.0f, 32.0f }, false, 1.0f));
    EXPECT_FALSE (cache.image.isValid());
}
} // namespace vesk::ui::obj
