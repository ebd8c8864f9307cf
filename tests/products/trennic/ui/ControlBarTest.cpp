#include "products/trennic/ui/ControlBar.h"
#include "tests/products/trennic/ui/EditorFixture.h"
#include "tests/support/MessagePump.h"
#include "tests/support/RecordingRenderers.h"
#include "tests/support/RepaintCounter.h"

// The floating plate on its own: band number and colour, the width knob's two forms, stored dynamics, page
// memory, the cut corners and grip, typed values with the error mark, scrubbing and the range ring.

using corla::ui::ControlBar;
using trennic::test::EditorFixture;

namespace
{
struct Plate : EditorFixture
{
    corla::ui::ParameterHandles handles{ processor.apvts };
    ControlBar bar{ processor.apvts, handles, &processor.undoManager };
    int resets = 0;

    Plate()
    {
        bar.onResetPlacement = [this] { ++resets; };
        bar.setSize (416, 128);
    }

    ControlBar::Knob& knob (int index) { return bar.knob (index); }

    // The first band shown on a plate of its preferred size at the scale.
    void showFirstBandAt (float scale)
    {
        set (0, "active", 1.0f);
        bar.setBand (0);
        bar.setUiScale (scale);
        bar.setSize (ControlBar::preferredWidth (scale), ControlBar::preferredHeight (scale));
    }
};
} // namespace

TEST (TrennicControlBar, NumbersAndColoursTheBandLikeTheGraph)
{
    Plate t;
    for (int b : { 0, 2, 5 })
        t.set (b, "active", 1.0f);
    t.bar.setBand (5);
    EXPECT_TRUE (t.bar.isVisible());
    EXPECT_EQ (t.bar.getBandLabel().getText(), "BAND 3");
    EXPECT_EQ (t.knob (ControlBar::freqKnob).slider.findColour (juce::Slider::rotarySliderFillColourId),
               juce::Colour (0xffe8c24a));
    t.set (1, "active", 1.0f);
    t.bar.tick();
    EXPECT_EQ (t.bar.getBandLabel().getText(), "BAND 4");

    t.bar.setBand (-1);
    EXPECT_FALSE (t.bar.isVisible());
    EXPECT_EQ (t.bar.getShapeSelector().getSelected(), -1);
    EXPECT_EQ (t.bar.getChannelSelector().getSelected(), 0);
}

// The shape and placement tiles have no timers of their own: the plate's
// ticks poll them, and a tile whose parameter moved redraws.
TEST (TrennicControlBar, ItsTicksPollTheShapeAndPlacementTiles)
{
    Plate t;
    t.showFirstBandAt (1.0f);
    t.bar.tick();
    for (auto* tile : { (corla::ui::CompactChoice*)&t.bar.getShapeSelector(),
                        (corla::ui::CompactChoice*)&t.bar.getChannelSelector() })
    {
        talvane::test::RepaintCounter counter (*tile);
        counter.reset(); // setting the counter asks for one
        t.bar.tick();
        EXPECT_EQ (counter.repaints, 0) << tile->getName() << ": nothing moved";
        const char* suffix = tile == &t.bar.getShapeSelector() ? "type" : "channel";
        t.set (0, suffix, t.get (0, suffix) == 2.0f ? 3.0f : 2.0f);
        t.bar.tick();
        EXPECT_GT (counter.repaints, 0) << tile->getName();
    }
}

// The plate follows its band on a 66 ms clock of its own while the message
// loop runs: a band activated below it renumbers it.
TEST (TrennicControlBar, FollowsItsBandOnItsOwnClock)
{
    Plate t;
    t.set (2, "active", 1.0f);
    t.bar.setBand (2);
    ASSERT_EQ (t.bar.getBandLabel().getText(), "BAND 1");
    t.set (0, "active", 1.0f);
    talvane::test::runMessagesFor (0.25);
    EXPECT_EQ (t.bar.getBandLabel().getText(), "BAND 2");
}

TEST (TrennicControlBar, WidthKnobIsSlopeForPassShapesAndQOtherwise)
{
    Plate t;
    t.set (0, "active", 1.0f);
    t.set (0, "type", 4.0f); // High Pass
    t.bar.setBand (0);
    auto& width = t.knob (ControlBar::widthKnob);
    EXPECT_EQ (width.caption.getText(), "SLOPE");
    EXPECT_EQ (width.value.getText(), "12 dB/oct");
    t.set (0, "slope", 4.0f);
    EXPECT_EQ (width.value.getText(), "96 dB/oct");

    t.bar.getShapeSelector().onSelect (0); // Bell from the tile: Q at once, one "Change shape"
    EXPECT_EQ (width.caption.getText(), "Q");
    EXPECT_EQ (t.processor.undoManager.getCurrentTransactionName(), "Change shape");
    EXPECT_EQ ((int)t.get (0, "type"), 0);

    t.set (0, "type", 5.0f); // by automation: within one tick
    t.bar.tick();
    EXPECT_EQ (width.caption.getText(), "SLOPE");
}

TEST (TrennicControlBar, NotchWithDynamicsShowsThemStoredAndDisabled)
{
    Plate t;
    t.set (0, "active", 1.0f);
    t.set (0, "type", 3.0f); // Notch
    t.set (0, "dyn", 1.0f);
    t.bar.setBand (0);
    t.bar.tick();
    auto& dyn = t.bar.getDynButton();
    EXPECT_EQ (dyn.getButtonText(), "DYN STORED");
    EXPECT_TRUE ((bool)dyn.getProperties()["talvaneInactiveToggle"]);
    EXPECT_FALSE (t.knob (ControlBar::gainKnob).slider.isEnabled());
    EXPECT_FALSE (t.knob (ControlBar::rangeKnob).slider.isVisible()); // no ring
    EXPECT_TRUE (t.knob (ControlBar::rangeKnob).value.isVisible());   // the range value under DYN, disabled
    EXPECT_FALSE (t.knob (ControlBar::rangeKnob).value.isEnabled());
    t.bar.showPage (true);
    t.bar.tick();
    for (int k = ControlBar::thresholdKnob; k <= ControlBar::releaseKnob; ++k)
        EXPECT_FALSE (t.knob (k).slider.isEnabled()) << k;

    // A bell: the ring surrounds GAIN on the EQ page, concentric with it.
    t.set (0, "type", 0.0f);
    t.bar.showPage (false);
    t.bar.tick();
    EXPECT_EQ (dyn.getButtonText(), "DYN ON");
    auto& ring = t.knob (ControlBar::rangeKnob).slider;
    EXPECT_TRUE (ring.isVisible());
    EXPECT_EQ (ring.getBounds().getCentre(), t.knob (ControlBar::gainKnob).slider.getBounds().getCentre());
}

TEST (TrennicControlBar, RemembersEachBandsPage)
{
    Plate t;
    t.set (0, "active", 1.0f);
    t.set (1, "active", 1.0f);
    t.bar.setBand (0);
    t.bar.showPage (true);
    t.bar.setBand (1);
    EXPECT_FALSE (t.bar.isDynamicsPage());
    t.bar.setBand (0);
    EXPECT_TRUE (t.bar.isDynamicsPage());
    EXPECT_TRUE (t.bar.getDynamicsTab().getToggleState());
    EXPECT_EQ (t.bar.getDynamicsTab().getButtonText(), "DYN");
}

TEST (TrennicControlBar, CutCornersGripAndRangeRingHitAreas)
{
    Plate t;
    EXPECT_FALSE (t.bar.hitTest (1, 1));
    EXPECT_FALSE (t.bar.hitTest (414, 126));
    EXPECT_TRUE (t.bar.hitTest (8, 0));
    t.bar.mouseDoubleClick (
        EditorFixture::event (t.bar, { 200, 20 }, juce::ModifierKeys::leftButtonModifier, false, 2));
    EXPECT_EQ (t.resets, 0);
    t.bar.mouseDoubleClick (EditorFixture::event (t.bar, { 200, 8 }, juce::ModifierKeys::leftButtonModifier, false, 2));
    EXPECT_EQ (t.resets, 1);

    ControlBar::CoordinatedSlider ring;
    ring.setSize (90, 90);
    ring.getProperties().set ("trennicRangeRing", true);
    struct Case
    {
        int x, y;
        bool hit;
    };
    for (const auto& c : { Case{ 87, 45, true }, Case{ 45, 87, false }, Case{ 45, 45, false }, Case{ 45, 4, true } })
        EXPECT_EQ (ring.hitTest (c.x, c.y), c.hit) << c.x << "," << c.y;
    ring.getProperties().set ("trennicRangeRing", false);
    EXPECT_TRUE (ring.hitTest (45, 45));
}

TEST (TrennicControlBar, TypedValuesClampRejectAndWriteOneTransaction)
{
    Plate t;
    t.set (0, "active", 1.0f);
    t.bar.setBand (0);
    auto& gain = t.knob (ControlBar::gainKnob).value;

    gain.showEditor();
    auto* editor = gain.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "0.0");
    editor->setText ("45");
    gain.textEditorReturnKeyPressed (*editor);
    EXPECT_FLOAT_EQ (t.get (0, "gain"), 30.0f);
    EXPECT_EQ (t.processor.undoManager.getCurrentTransactionName(), "Change gain");
    EXPECT_EQ (gain.getText(), "+30.0 dB");

    gain.showEditor();
    editor = gain.getCurrentTextEditor();
    editor->setText ("abc");
    gain.textEditorReturnKeyPressed (*editor);
    EXPECT_TRUE (gain.isBeingEdited());
    EXPECT_TRUE (gain.hasError);
    EXPECT_EQ (editor->findColour (juce::TextEditor::outlineColourId), juce::Colour (0xffff806a));
    gain.textEditorEscapeKeyPressed (*editor);
    EXPECT_FALSE (gain.isBeingEdited());
    EXPECT_FALSE (gain.hasError);
    EXPECT_FLOAT_EQ (t.get (0, "gain"), 30.0f);

    // Confirming the opening text unchanged writes nothing.
    t.processor.undoManager.beginNewTransaction ("Before");
    auto& freq = t.knob (ControlBar::freqKnob).value;
    freq.showEditor();
    freq.textEditorReturnKeyPressed (*freq.getCurrentTextEditor());
    EXPECT_EQ (t.processor.undoManager.getCurrentTransactionName(), "Before");

    freq.showEditor();
    freq.getCurrentTextEditor()->setText ("A4");
    freq.textEditorReturnKeyPressed (*freq.getCurrentTextEditor());
    EXPECT_NEAR (t.get (0, "freq"), 440.0f, 0.01f);
}

TEST (TrennicControlBar, ScrubsGainEightPixelsPerDecibelWithDetents)
{
    Plate t;
    t.set (0, "active", 1.0f);
    t.bar.setBand (0);
    auto& gain = t.knob (ControlBar::gainKnob).value;
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto fine = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);

    gain.mouseDown (EditorFixture::event (gain, { 40, 100 }, left));
    gain.mouseDrag (EditorFixture::event (gain, { 40, 96 }, left, true)); // crosses 4 px: moves nothing
    EXPECT_FLOAT_EQ (t.get (0, "gain"), 0.0f);
    gain.mouseDrag (EditorFixture::event (gain, { 40, 16 }, left, true)); // 80 px up
    EXPECT_FLOAT_EQ (t.get (0, "gain"), 10.0f);
    gain.mouseDrag (EditorFixture::event (gain, { 40, -64 }, fine, true)); // 80 px fine: +1 dB
    EXPECT_NEAR (t.get (0, "gain"), 11.0f, 1e-4f);
    gain.mouseUp (EditorFixture::event (gain, { 40, -64 }, left));
    EXPECT_EQ (t.processor.undoManager.getCurrentTransactionName(), "Change gain");

    t.set (0, "gain", 0.0f);
    gain.mouseDown (EditorFixture::event (gain, { 40, 100 }, left));
    gain.mouseDrag (EditorFixture::event (gain, { 40, 95 }, left, true));
    gain.mouseDrag (EditorFixture::event (gain, { 40, 93 }, left, true)); // +0.25 dB snaps to 0
    EXPECT_FLOAT_EQ (t.get (0, "gain"), 0.0f);
    gain.mouseUp (EditorFixture::event (gain, { 40, 93 }, left));
    EXPECT_FALSE (gain.isBeingEdited()); // a drag does not open the editor

    gain.mouseDown (EditorFixture::event (gain, { 40, 100 }, left));
    gain.mouseDrag (EditorFixture::event (gain, { 42, 98 }, left, true)); // under 4 px: still a click
    gain.mouseUp (EditorFixture::event (gain, { 42, 98 }, left));
    EXPECT_TRUE (gain.isBeingEdited());
}

TEST (TrennicControlBar, SwitchClicksNameOneTransactionAndSoloFollowsTheProcessor)
{
    Plate t;
    int solo = -1;
    t.bar.setSoloBand = [&] (int b) { solo = b; };
    t.bar.getSoloBand = [&] { return solo; };
    t.set (0, "active", 1.0f);
    t.bar.setBand (0);

    auto& on = t.bar.getOnButton();
    on.setToggleState (!on.getToggleState(), juce::sendNotificationSync); // as a click does
    EXPECT_LT (t.get (0, "on"), 0.5f);
    EXPECT_EQ (t.processor.undoManager.getCurrentTransactionName(), "Toggle band");
    t.bar.tick();
    EXPECT_EQ (on.getButtonText(), "OFF");

    t.processor.undoManager.beginNewTransaction ("Elsewhere");
    t.set (0, "dyn", 1.0f); // from elsewhere: no transaction is named after the switch
    auto* dynParam = t.processor.apvts.getParameter (corla::bandParamId (0, "dyn"));
    EXPECT_GT (dynParam->getValue(), 0.5f);
    EXPECT_NE (t.processor.undoManager.getCurrentTransactionName(), "Toggle dynamic");
    auto& dyn = t.bar.getDynButton();
    dyn.setToggleState (false, juce::sendNotificationSync);
    EXPECT_LT (t.get (0, "dyn"), 0.5f);
    EXPECT_EQ (t.processor.undoManager.getCurrentTransactionName(), "Toggle dynamic");

    t.bar.getSoloButton().setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (solo, 0);
    solo = 4; // changed elsewhere: the switch follows within a tick
    t.bar.tick();
    EXPECT_FALSE (t.bar.getSoloButton().getToggleState());
}

TEST (TrennicControlBar, ChoiceTileStepsWithinItsItemsAndDropsStalePicks)
{
    Plate t;
    t.set (0, "active", 1.0f);
    t.set (1, "active", 1.0f);
    t.bar.setBand (0);
    auto& shape = t.bar.getShapeSelector();
    EXPECT_TRUE (shape.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ ((int)t.get (0, "type"), 0); // Down at the first item stays
    t.set (0, "type", 5.0f);
    EXPECT_TRUE (shape.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ ((int)t.get (0, "type"), 5); // Up at the last item stays
    EXPECT_FALSE (shape.keyPressed (juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_TRUE (shape.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ ((int)t.get (0, "type"), 4);

    // A menu opened for band 0 whose pick arrives after the plate moved to band 1 changes nothing.
    t.set (1, "type", 0.0f);
    t.bar.setBand (1);
    shape.handleMenuResult (3, 0);
    EXPECT_EQ ((int)t.get (1, "type"), 0);
    shape.handleMenuResult (3, 1);
    EXPECT_EQ ((int)t.get (1, "type"), 2);
}

// The area the analyser below leaves to the plate is covered opaquely by it.
TEST (TrennicControlBar, PlateCoversItsOpaqueAreaCompletely)
{
    for (const float scale : { 1.0f, 1.5f, 2.0f })
    {
        SCOPED_TRACE (scale);
        Plate t;
        t.showFirstBandAt (scale);
        juce::Image image (juce::Image::ARGB, t.bar.getWidth(), t.bar.getHeight(), true);
        {
            juce::Graphics g (image);
            t.bar.paintEntireComponent (g, false);
        }
        const auto area = t.bar.opaqueArea();
        ASSERT_FALSE (area.isEmpty());
        int seeThrough = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                seeThrough += image.getPixelAt (x, y).getAlpha() < 255 ? 1 : 0;
        EXPECT_EQ (seeThrough, 0);
        EXPECT_GT (area.getWidth(), t.bar.getWidth() * 3 / 4);
    }
}

// Between its chamfered corners the plate is opaque up to its rim: the area
// the analyser leaves to it reaches two pixels from each edge, and every pixel
// in it is covered.
TEST (TrennicControlBar, PlateCoversItsEdgesBetweenTheCorners)
{
    for (const float scale : { 1.0f, 1.5f, 2.0f })
    {
        SCOPED_TRACE (scale);
        Plate t;
        t.showFirstBandAt (scale);
        juce::Image image (juce::Image::ARGB, t.bar.getWidth(), t.bar.getHeight(), true);
        {
            juce::Graphics g (image);
            t.bar.paintEntireComponent (g, false);
        }
        const auto covered = t.bar.coveredArea();
        EXPECT_EQ (covered.getBounds(), t.bar.getLocalBounds().reduced (2));
        EXPECT_TRUE (covered.containsRectangle (t.bar.opaqueArea()));
        int seeThrough = 0;
        for (const auto& r : covered)
            for (int y = r.getY(); y < r.getBottom(); ++y)
                for (int x = r.getX(); x < r.getRight(); ++x)
                    seeThrough += image.getPixelAt (x, y).getAlpha() < 255 ? 1 : 0;
        EXPECT_EQ (seeThrough, 0);
    }
}

// The plate hides every control on it whole, the close button in the corner's
// chamfer too: a trace moving behind the plate repaints none of them.
TEST (TrennicControlBar, PlateCoversEveryControlOnIt)
{
    for (const float scale : { 1.0f, 1.5f, 2.0f })
    {
        SCOPED_TRACE (scale);
        Plate t;
        t.showFirstBandAt (scale);
        const auto covered = t.bar.coveredArea();
        int controls = 0;
        for (auto* child : t.bar.getChildren())
            if (child->isVisible())
            {
                ++controls;
                EXPECT_TRUE (covered.containsRectangle (child->getBounds()))
                    << child->getName() << " " << child->getBounds().toString();
            }
        EXPECT_GT (controls, 10);
        EXPECT_TRUE (covered.containsRectangle (t.bar.getCloseButton().getBounds()));
    }
}

// A repaint of a few rows of the plate (its rim, a corner) gives the pixels
// of a whole paint within the clip and leaves the rest alone, drawing only the
// parts of the kept plate the clip reaches, never the whole plate.
TEST (TrennicControlBar, ARepaintOfThePlatesRimDrawsOnlyWhatItsClipReaches)
{
    Plate t;
    t.set (0, "active", 1.0f);
    t.bar.setBand (0);
    const int w = t.bar.getWidth(), h = t.bar.getHeight();
    const juce::Colour backdrop (0xff203040);
    const auto paintWithin = [&] (juce::Rectangle<int> clip, bool recording, std::vector<juce::Rectangle<int>>& drawn)
    {
        juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            g.fillAll (backdrop);
        }
        talvane::test::ImageRecordingRenderer recorder (image);
        juce::LowLevelGraphicsSoftwareRenderer plain (image);
        {
            juce::Graphics g (recording ? static_cast<juce::LowLevelGraphicsContext&> (recorder) : plain);
            g.reduceClipRegion (clip);
            t.bar.paint (g);
        }
        drawn = recorder.drawn;
        return image;
    };
    std::vector<juce::Rectangle<int>> drawn;
    const auto whole = paintWithin (t.bar.getLocalBounds(), false, drawn);
    for (const auto clip : { juce::Rectangle<int> (0, 0, w, 2), juce::Rectangle<int> (0, h - 3, w, 3),
                             juce::Rectangle<int> (0, 0, 14, 14), juce::Rectangle<int> (w - 14, h - 14, 14, 14),
                             juce::Rectangle<int> (100, 0, 60, 24) })
        for (const bool recording : { false, true })
        {
            SCOPED_TRACE (clip.toString() + (recording ? " recorded" : ""));
            const auto part = paintWithin (clip, recording, drawn);
            for (const auto& r : drawn)
                EXPECT_LT (r.getWidth() * r.getHeight(), w * h / 4) << r.toString();
            int wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    wrong += part.getPixelAt (x, y) != (clip.contains (x, y) ? whole.getPixelAt (x, y) : backdrop);
            EXPECT_EQ (wrong, 0);
        }
}

// The plate is drawn once per size and page and kept: each paint copies its
// opaque middle and blends the rim, the pixels of blending it whole.
TEST (TrennicControlBar, ThePlateIsDrawnOncePerSizeAndPage)
{
    Plate t;
    t.set (0, "active", 1.0f);
    t.bar.setBand (0);
    const auto paint = [&t] (bool plain)
    {
        juce::Image image (juce::Image::ARGB, t.bar.getWidth(), t.bar.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colour (0xff203040));
        }
        talvane::test::ImageRecordingRenderer blending (image);
        juce::LowLevelGraphicsSoftwareRenderer copying (image);
        juce::Graphics g (plain ? static_cast<juce::LowLevelGraphicsContext&> (copying) : blending);
        t.bar.paint (g);
        return image;
    };
    const auto copied = paint (true), blended = paint (false);
    EXPECT_EQ (t.bar.getPlateRenders(), 1);
    for (int y = 0; y < copied.getHeight(); ++y)
        for (int x = 0; x < copied.getWidth(); ++x)
            ASSERT_EQ (copied.getPixelAt (x, y), blended.getPixelAt (x, y)) << x << ", " << y;

    t.bar.showPage (!t.bar.isDynamicsPage());
    paint (true);
    EXPECT_EQ (t.bar.getPlateRenders(), 2);
    t.bar.setSize (500, 150);
    paint (true);
    EXPECT_EQ (t.bar.getPlateRenders(), 3);
}
