/*
 * Plays mouse, wheel and key events straight into the graph's handlers and checks what comes out:
 * parameter values, the selected band, the name of the undo transaction and the log of parameter
 * gestures. Every test builds its own GraphFixture, so nothing carries over between tests. Within
 * a test the events build on one another: a drag is worked out from the previous pointer position,
 * so moving or dropping one event shifts the values expected after it.
 */
#include "GraphFixture.h"
#include "products/trennic/ui/GraphGeometry.h"

using trennic::test::GraphFixture;
using namespace corla::ui;

namespace
{
// Plain ints rather than ModifierKeys, so that tests can combine them, as in alt | shift. JUCE's
// command modifier is Cmd on macOS and Ctrl elsewhere.
constexpr int shift = juce::ModifierKeys::shiftModifier, alt = juce::ModifierKeys::altModifier,
              cmd = juce::ModifierKeys::commandModifier;
}

TEST (TrennicGraphEditing, DragMovesFrequencyAndGainWithLocksFineAndDetents)
{
    GraphFixture t;
    auto& c = t.curve;
    const float y0 = 338.0f; // 0 dB
    // The graph is 676 px high and shows -18 to +18 dB, so 1 dB is about 18.8 px.
    const float perDb = 676.0f / 36.0f;
    const auto node = c.nodePosition (2); // band 3, 500 Hz, 0 dB

    c.mouseDown (t.event (node));
    EXPECT_EQ (c.getSelectedBand(), 2);
    c.mouseDrag (t.event (node, t.left(), false)); // not moved yet: nothing opens
    EXPECT_TRUE (t.log.gestures.empty());

    // Shift locks the gain: only the frequency follows.
    c.mouseDrag (t.event (node + juce::Point<float> (100.0f, 0.0f), t.left (shift), true));
    // With the gain still locked the pointer climbs 50 px, worth about 2.66 dB, and the gain must
    // take none of it.
    c.mouseDrag (t.event (node + juce::Point<float> (100.0f, -50.0f), t.left (shift), true));
    EXPECT_EQ (t.transaction(), "Move band");
    EXPECT_NEAR (t.get (2, "freq"), graph::frequencyAtX (node.x + 100.0f, 1200.0f), 0.5f);
    EXPECT_FLOAT_EQ (t.get (2, "gain"), 0.0f);

    // Releasing the lock continues from where the node is, not from the pointer, which is 50 px above it.
    c.mouseDrag (t.event (node + juce::Point<float> (100.0f, 0.0f), t.left(), true));
    // The pointer is back at its starting height but has come down 50 px since the last event, so
    // the gain falls to about -2.66 dB instead of staying at 0.
    EXPECT_NEAR (t.get (2, "gain"), -50.0f / perDb, 0.011f);
    c.mouseDrag (t.event (node + juce::Point<float> (100.0f, -50.0f), t.left(), true));
    EXPECT_NEAR (t.get (2, "gain"), 0.0f, 0.011f);

    // Detents: 2.1 dB snaps to 2, 2.3 stays, 0.3 snaps to 0; the pointer now sits 50 px above the node.
    struct Case
    {
        float db, expected;
    };
    for (const auto& k : { Case{ 2.1f, 2.0f }, Case{ 2.3f, 2.3f }, Case{ 0.3f, 0.0f }, Case{ -6.0f, -6.0f } })
    {
        // Taking off the 50 px offset as well makes the pointer ask for exactly k.db: 2.1 dB gives
        // y = 338 - 50 - 39.4 = 248.6. The pull of 0 dB reaches further than that of 2 dB, as 0.3
        // dB away snaps at the one and stays at the other.
        c.mouseDrag (t.event ({ node.x + 100.0f, y0 - 50.0f - k.db * perDb }, t.left(), true));
        EXPECT_NEAR (t.get (2, "gain"), k.expected, 0.011f) << k.db;
    }
    EXPECT_NEAR (t.get (2, "freq"), graph::frequencyAtX (node.x + 100.0f, 1200.0f), 0.5f);

    // Alt+Shift locks the frequency; Cmd moves a quarter of the way without snapping.
    const float freqBefore = t.get (2, "freq");
    c.mouseDrag (t.event ({ node.x + 300.0f, y0 - 50.0f + 2.0f * perDb }, t.left (alt | shift), true));
    EXPECT_FLOAT_EQ (t.get (2, "freq"), freqBefore);
    EXPECT_NEAR (t.get (2, "gain"), -2.0f, 0.011f);
    // The pointer rises by 4 dB from the last event and a quarter of that counts, so -2 dB becomes
    // -1 dB. Its x is unchanged.
    c.mouseDrag (t.event ({ node.x + 300.0f, y0 - 50.0f + 2.0f * perDb - 4.0f * perDb }, t.left (cmd), true));
    EXPECT_NEAR (t.get (2, "gain"), -1.0f, 0.011f);

    c.mouseUp (t.event (node));
    EXPECT_TRUE (t.log.balanced());
    EXPECT_EQ (t.log.begins(), 2); // freq and gain, once each for the whole drag
}

TEST (TrennicGraphEditing, DoubleClickAddsAndDragsInOneStep)
{
    GraphFixture t;
    auto& c = t.curve;
    const juce::Point<float> empty{ 900.0f, 200.0f };
    // The last argument is the click count. Alt makes the new band dynamic; it becomes band 6, the
    // first free one, because 0 to 5 start active.
    c.mouseDoubleClick (t.event (empty, t.left (alt), false, 2));
    EXPECT_EQ (c.getSelectedBand(), 6);
    EXPECT_TRUE (t.handles.bands[6].active->load() > 0.5f);
    EXPECT_FLOAT_EQ (t.get (6, "dyn"), 1.0f);
    EXPECT_NEAR (t.get (6, "freq"), graph::frequencyAtX (900.0f, 1200.0f), 0.5f);
    EXPECT_NEAR (t.get (6, "gain"), graph::gainAtY (200.0f, 0.0f, 676.0f, 18.0f), 0.011f);
    EXPECT_EQ (t.transaction(), "Add band");

    // Still held: the new node follows, with no new transaction.
    c.mouseDrag (t.event (empty + juce::Point<float> (0.0f, 60.0f), t.left(), true));
    EXPECT_EQ (t.transaction(), "Add band");
    // At y 260 the gain is 18 * (338 - 260) / 338, about 4.15 dB, down from 7.35 dB at y 200.
    EXPECT_NEAR (t.get (6, "gain"), graph::gainAtY (260.0f, 0.0f, 676.0f, 18.0f), 0.011f);
    c.mouseUp (t.event (empty));
    EXPECT_TRUE (t.log.balanced());

    // With all 24 in use nothing happens.
    for (int b = 0; b < 24; ++b)
        t.set (b, "active", 1.0f);
    // Empties the log of the double click's gestures, so that the check below sees only what the
    // refused add does.
    t.log.gestures.clear();
    EXPECT_EQ (c.addBandAt ({ 10.0f, 10.0f }, false), -1);
    EXPECT_TRUE (t.log.gestures.empty());
}

TEST (TrennicGraphEditing, RemovingSelectsTheNearestBandLowerFirst)
{
    GraphFixture t;
    auto& c = t.curve;
    // -9 is neither a band nor the -1 for no selection, so a callback that did not run shows up.
    int reported = -9;
    c.onBandSelected = [&] (int b) { reported = b; };
    int removed = -9;
    c.onBandRemoved = [&] (int b) { removed = b; };

    c.setSelectedBand (3); // bands 0..5 active: 2 and 4 are equally near
    EXPECT_TRUE (c.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ (removed, 3);
    EXPECT_EQ (reported, 2);
    EXPECT_EQ (t.transaction(), "Remove band");
    EXPECT_FLOAT_EQ (t.get (3, "active"), 0.0f);
    EXPECT_FLOAT_EQ (t.get (3, "freq"), 2500.0f); // kept

    for (int b : { 0, 1, 4, 5 })
        t.set (b, "active", 0.0f);
    // Band 3 is gone already, so this removes the last active band: no neighbour is left to select
    // and -1 is reported. With nothing selected the Backspace below is declined, which lets JUCE
    // offer the key to the parent component.
    c.removeBand (2);
    EXPECT_EQ (reported, -1);
    EXPECT_FALSE (c.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey)));
}

TEST (TrennicGraphEditing, WheelBurstIsOneGestureAndEachArrowOneStep)
{
    GraphFixture t;
    auto& c = t.curve;
    const auto node = c.clampedNodePosition (1);
    juce::MouseWheelDetails notch{ 0.0f, 0.5f, false, false, false };
    // The notches come 50 ms apart, at 1000, 1050 and 1100 ms, and join into one gesture, which
    // stays open until something flushes it.
    for (int i = 0; i < 3; ++i)
        c.mouseWheelMove (t.event (node, {}, false, 1, 1000 + i * 50), notch);
    EXPECT_EQ (t.transaction(), "Change Q");
    EXPECT_EQ (t.log.begins(), 1);
    EXPECT_NEAR (t.get (1, "q"), 1.0f / 1.12f, 0.005f); // 0.707 lands on 1.12^-3, then two more steps

    // Alt+wheel on a band whose dynamics are off does nothing.
    c.mouseWheelMove (t.event (node, juce::ModifierKeys (alt), false, 1, 3000), notch);
    EXPECT_FLOAT_EQ (t.get (1, "dynRange"), 0.0f);

    c.mouseDown (t.event ({ 1.0f, 1.0f })); // flushes the wheel gesture
    EXPECT_TRUE (t.log.balanced());

    c.setSelectedBand (1);
    t.log.gestures.clear();
    c.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_EQ (t.transaction(), "Nudge band");
    c.keyPressed (juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys (shift), 0));
    c.keyPressed (juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys (cmd), 0));
    // Up and Shift+Up together raise the gain from 0 to 0.6 dB; Cmd+Right multiplies 100 Hz by
    // 1.0595, one semitone.
    EXPECT_NEAR (t.get (1, "gain"), 0.6f, 1e-4f);
    EXPECT_NEAR (t.get (1, "freq"), 100.0f * 1.0595f, 0.01f);
    EXPECT_EQ (t.log.begins(), 3);
}

TEST (TrennicGraphEditing, TabCyclesActiveBandsAndEscapeClears)
{
    GraphFixture t;
    auto& c = t.curve;
    for (int b : { 1, 2, 4 })
        t.set (b, "active", 0.0f); // active: 0, 3, 5
    c.setSelectedBand (-1);
    c.keyPressed (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_EQ (c.getSelectedBand(), 3); // the second active band
    c.keyPressed (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys (shift), 0));
    EXPECT_EQ (c.getSelectedBand(), 0);
    // Going back from the first active band wraps round to the last.
    c.keyPressed (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys (shift), 0));
    EXPECT_EQ (c.getSelectedBand(), 5);
    EXPECT_TRUE (c.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (c.getSelectedBand(), -1);
    // Escape is consumed only while a band is selected.
    EXPECT_FALSE (c.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (c.keyPressed (juce::KeyPress ('a')));
}

TEST (TrennicGraphEditing, AltClickTogglesTheBand)
{
    GraphFixture t;
    auto& c = t.curve;
    c.mouseDown (t.event (c.clampedNodePosition (4), t.left (alt)));
    EXPECT_EQ (c.getSelectedBand(), 4);
    EXPECT_FLOAT_EQ (t.get (4, "on"), 0.0f);
    EXPECT_EQ (t.transaction(), "Toggle band");
    // The press alone did the toggling: with the button still held and the pointer far away, the
    // band must keep its 8000 Hz.
    c.mouseDrag (t.event ({ 10.0f, 10.0f }, t.left(), true)); // no drag follows
    EXPECT_FLOAT_EQ (t.get (4, "freq"), 8000.0f);
}
