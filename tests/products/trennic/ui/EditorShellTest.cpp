#include "tests/host/WindowCapture.h"
#include "tests/products/trennic/ui/EditorFixture.h"
#include "tests/support/MessagePump.h"
#include "tests/support/RecordingRenderers.h"

#include <cmath>

// The window: size and migration, the plate's placement and pinning, selection and listening upkeep,
// display settings, keys, the shortcut sheet and options section, the background and the opening reveal.

using trennic::test::EditorFixture;

namespace
{
// The frequency whose node sits at x in a graph w pixels wide.
float frequencyAt (float x, float w)
{
    return (float)std::pow (10.0, 1.0 + (double)x / (double)w * (std::log10 (30000.0) - 1.0));
}
} // namespace

TEST (TrennicEditor, OpensAtTheSavedSizeWithTheOneTimeCompactMigration)
{
    struct Case
    {
        int savedW, savedH, revision, width, height;
    };
    const Case cases[] = {
        { 0, 0, -1, 1200, 720 },      // no saved keys
        { 900, 500, -1, 1200, 720 },  // compact, before the revision mark
        { 900, 500, 1, 900, 500 },    // compact, after it
        { 1000, 500, -1, 1000, 500 }, // only one dimension small
        { 3000, 300, -1, 2400, 420 }, // held at the limits
    };
    for (const auto& c : cases)
    {
        EditorFixture t;
        auto& state = t.processor.apvts.state;
        if (c.savedW > 0)
        {
            state.setProperty ("uiWidth", c.savedW, nullptr);
            state.setProperty ("uiHeight", c.savedH, nullptr);
        }
        if (c.revision >= 0)
            state.setProperty ("compactViewRevision", c.revision, nullptr);
        auto& e = t.open();
        EXPECT_EQ (e.getWidth(), c.width) << c.savedW << "x" << c.savedH;
        EXPECT_EQ (e.getHeight(), c.height) << c.savedW << "x" << c.savedH;
        EXPECT_EQ ((int)t.stateKey ("uiWidth"), c.width);
        EXPECT_EQ ((int)t.stateKey ("uiHeight"), c.height);
        EXPECT_EQ ((int)t.stateKey ("compactViewRevision"), 1);
        EXPECT_FALSE (t.processor.undoManager.canUndo()); // editor keys are not undoable
    }
}

TEST (TrennicEditor, LaysOutTheToolbarContentAndPanels)
{
    EditorFixture t;
    auto& e = t.open();
    e.setSize (1800, 900);
    EXPECT_FLOAT_EQ (e.computeLayout().scale, 1.25f);
    EXPECT_EQ (e.getToolbar().getBounds(), juce::Rectangle<int> (0, 0, 1800, 55));
    EXPECT_EQ (e.getGraph().getBounds(), juce::Rectangle<int> (0, 55, 1800, 845));
    EXPECT_EQ (e.getAnalyser().getBounds(), e.getGraph().getBounds());
    e.setSize (2400, 1400);
    EXPECT_EQ (e.getToolbar().getHeight(), 77);
    EXPECT_EQ (e.getControlBar().isVisible(), false); // no band, no plate
}

TEST (TrennicEditor, PlateFollowsTheNodeStaysPutPinsAndUnpins)
{
    EditorFixture t;
    t.set (0, "active", 1.0f);
    t.set (0, "freq", frequencyAt (600.0f, 1200.0f));
    t.set (1, "active", 1.0f);
    t.set (1, "freq", 40.0f);
    auto& e = t.open();
    auto& bar = e.getControlBar();
    ASSERT_EQ (e.getSelectedBand(), 0);
    EXPECT_NEAR (e.getGraph().clampedNodePosition (0).x, 600.0f, 0.01f);
    EXPECT_TRUE (bar.isVisible());
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (392, 562, 416, 128));

    t.set (0, "freq", 5000.0f); // the same band's node moves: the plate stays
    e.tick();
    bar.tick();
    EXPECT_EQ (bar.getX(), 392);

    e.getGraph().selectBand (1); // another band: under its node, held at the left edge
    EXPECT_EQ (bar.getX(), 12);

    // Dragged to the far bottom right: pinned with fractions (1, 1), kept across resizing and reopening.
    bar.onDragTo ({ 5000, 5000 });
    EXPECT_TRUE ((bool)t.stateKey ("trennicPanelPinned"));
    EXPECT_DOUBLE_EQ ((double)t.stateKey ("trennicPanelX"), 1.0);
    EXPECT_DOUBLE_EQ ((double)t.stateKey ("trennicPanelY"), 1.0);
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (1200 - 12 - 416, 562, 416, 128));
    e.setSize (1800, 900); // s = 1.25: e = 15, plate 520 × 160, bottom labels R (22.5) = 22 (halves to even)
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (1800 - 15 - 520, 55 + 15 + (845 - 30 - 22) - 160, 520, 160));
    const auto pinned = bar.getBounds();
    t.editor.reset();
    auto& reopened = t.open();
    EXPECT_TRUE (reopened.isPanelPinned());
    EXPECT_EQ (reopened.getControlBar().getBounds(), pinned);

    reopened.getControlBar().onResetPlacement(); // grip double-click
    EXPECT_FALSE ((bool)t.stateKey ("trennicPanelPinned"));
    EXPECT_DOUBLE_EQ ((double)t.stateKey ("trennicPanelX"), 1.0); // the fractions stay stored
    const float nodeX = reopened.getGraph().clampedNodePosition (0).x;
    EXPECT_EQ (reopened.getControlBar().getX(), juce::jlimit (15, 1800 - 15 - 520, juce::roundToInt (nodeX - 260.0f)));
}

TEST (TrennicEditor, KeepsSelectionAndListeningInStep)
{
    EditorFixture t;
    t.set (2, "active", 1.0f);
    t.set (5, "active", 1.0f);
    auto& e = t.open();
    EXPECT_EQ (e.getSelectedBand(), 2);
    EXPECT_EQ (e.getControlBar().band, 2);

    e.getControlBar().onClose(); // the user emptied the selection: the timer leaves it empty
    e.tick();
    EXPECT_EQ (e.getSelectedBand(), -1);
    EXPECT_FALSE (e.getControlBar().isVisible());
    e.getGraph().selectBand (5);
    EXPECT_EQ (e.getSelectedBand(), 5);

    t.processor.soloBand = 5;
    t.set (5, "active", 0.0f); // removed by automation: lowest active band selected, listening cleared
    e.tick();
    EXPECT_EQ (e.getSelectedBand(), 2);
    EXPECT_EQ (t.processor.soloBand.load(), -1);

    t.set (2, "active", 0.0f);
    e.tick();
    EXPECT_EQ (e.getSelectedBand(), -1);
    EXPECT_FALSE (e.getControlBar().isVisible());
}

TEST (TrennicEditor, DisplaySettingsAndRatesReachThePanels)
{
    EditorFixture t;
    auto& e = t.open();
    EXPECT_FLOAT_EQ (e.getGraph().getRangeDb(), 18.0f);
    for (const auto& [index, range] : { std::pair{ 7, 30.0f }, { -1, 3.0f }, { 1, 6.0f } })
    {
        t.processor.apvts.state.setProperty ("dispRangeDb", index, nullptr);
        e.tick();
        EXPECT_FLOAT_EQ (e.getGraph().getRangeDb(), range) << index;
    }
    t.processor.engineSampleRate = 96000.0;
    e.tick();
    EXPECT_DOUBLE_EQ (e.getGraph().getSampleRate(), 96000.0);
}

// The graph has no timer of its own in the editor: the analyser's 16 ms steps
// poll its parameters, so a change shows within a few of them.
TEST (TrennicEditor, TheGraphFollowsParametersOnTheAnalysersSteps)
{
    EditorFixture t;
    t.set (0, "active", 1.0f);
    auto& graph = t.open().getGraph();
    graph.refreshFromParameters();
    t.set (0, "freq", 2000.0f);
    talvane::test::runMessagesFor (0.15);
    EXPECT_FALSE (graph.refreshFromParameters()) << "the change was polled already";
}

TEST (TrennicEditor, KeysToggleSlotAndBypassAndOpenTheSheet)
{
    EditorFixture t;
    t.set (0, "active", 1.0f);
    auto& e = t.open();
    auto* bypass = t.processor.apvts.getParameter ("bypass");
    EditorFixture::Gestures gestures;
    bypass->addListener (&gestures);

    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('B')));
    EXPECT_GT (bypass->getValue(), 0.5f);
    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('b')));
    EXPECT_LT (bypass->getValue(), 0.5f);
    EXPECT_EQ (gestures.begins, 2);
    EXPECT_EQ (gestures.ends, 2);
    EXPECT_FALSE (t.processor.undoManager.canUndo());

    EXPECT_FALSE (e.keyPressed (juce::KeyPress ('A', juce::ModifierKeys::shiftModifier, 'A')));
    EXPECT_EQ (e.getToolbar().slotSwitch.getSelected(), 0);
    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('A')));
    EXPECT_EQ (e.getToolbar().slotSwitch.getSelected(), 1);

    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('/', juce::ModifierKeys::shiftModifier, '?')));
    ASSERT_NE (e.getShortcutSheet(), nullptr);
    EXPECT_TRUE (e.getShortcutSheet()->isVisible());
    EXPECT_EQ (e.getShortcutSheet()->getBounds(), e.getLocalBounds());
    EXPECT_FALSE (e.keyPressed (juce::KeyPress ('B'))); // the sheet takes only Escape
    EXPECT_LT (bypass->getValue(), 0.5f);
    EXPECT_TRUE (e.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (e.getShortcutSheet()->isVisible());
    bypass->removeListener (&gestures);
}

TEST (TrennicEditor, ShortcutRowsAndOptionsSection)
{
    EditorFixture t;
    auto& e = t.open();
    const auto& rows = e.getShortcuts().entries;
    ASSERT_GE (rows.size(), 18u);
    const size_t controls = rows.size() - 18;
    EXPECT_GT (controls, 0u);
    for (size_t i = 0; i < controls; ++i)
        EXPECT_EQ (rows[i].section, "CONTROLS");
    EXPECT_EQ (rows[controls].keysText, "Double-click empty");
    EXPECT_EQ (rows[controls].section, "DISPLAY OBJECTS");
    EXPECT_EQ (rows[controls + 9].keysText, "ARROWS");
    const char* trennic[][2] = { { "ALT + double-click empty", "Add a dynamic band" },
                                 { "CMD + wheel over node", "Band gain, 1.0 dB steps; SHIFT = 0.1" },
                                 { "ALT + wheel over node", "Dynamic range, 1.0 dB steps (dyn on)" },
                                 { "TAB / SHIFT TAB", "Select next / previous band" },
                                 { "CMD Z / CMD SHIFT Z", "Undo / redo" },
                                 { "A", "Toggle A/B" },
                                 { "B", "Toggle bypass" },
                                 { "?", "Open this shortcut sheet" } };
    for (size_t i = 0; i < 8; ++i)
    {
        const auto& row = rows[controls + 10 + i];
        EXPECT_EQ (row.section, "TRENNIC EQ");
        EXPECT_EQ (row.keysText, trennic[i][0]);
        EXPECT_EQ (row.description, trennic[i][1]);
        EXPECT_EQ ((bool)row.action, i == 5 || i == 6);
    }

    juce::PopupMenu menu;
    e.extendOptionsMenu (menu);
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        texts.add (it.getItem().text);
    EXPECT_EQ (texts.joinIntoString ("|"),
               juce::String::fromUTF8 ("OPTIONS|Show tooltips|Check for updates|Keyboard shortcuts\xe2\x80\xa6"));
}

TEST (TrennicEditor, RevealRunsOnDisplayFramesAndTheBackgroundFadesIn)
{
    EditorFixture t;
    t.set (0, "active", 1.0f);
    auto& e = t.open();
    // Armed at construction: every group hidden and lowered before the first paint.
    EXPECT_EQ (e.getReveal().state, 1);
    EXPECT_EQ (e.getToolbar().getAlpha(), 0.0f);
    EXPECT_EQ (e.getControlBar().getTransform(), juce::AffineTransform::translation (0.0f, 8.0f));

    e.advanceReveal (1.0); // not on screen: the clock waits
    EXPECT_EQ (e.getReveal().state, 1);

    e.addToDesktop (0);
    e.setVisible (true);
    if (!e.isShowing())
        GTEST_SKIP() << "no display";
    e.advanceReveal (10.0); // the first frame starts the clock without adding time
    EXPECT_EQ (e.getReveal().state, 2);
    const float start = e.getReveal().elapsedMs;
    e.advanceReveal (10.0 + 0.040); // 40 ms: the toolbar is on its way, the plate not yet
    e.advanceReveal (10.0 + 0.020); // a frame time earlier than the last counts as 0
    EXPECT_NEAR (e.getReveal().elapsedMs - start, 40.0f, 0.01f);
    EXPECT_GT (e.getToolbar().getAlpha(), 0.0f);
    EXPECT_NE (e.getToolbar().getCachedComponentImage(), nullptr);
    e.advanceReveal (12.0); // a stall counts 50 ms
    EXPECT_NEAR (e.getReveal().elapsedMs - start, 90.0f, 0.01f);
    for (double time = 12.0; e.getReveal().state != 0; time += 0.016)
        e.advanceReveal (time);
    EXPECT_GE (e.getReveal().elapsedMs, 520.0f);
    EXPECT_EQ (e.getToolbar().getAlpha(), 1.0f);
    EXPECT_EQ (e.getControlBar().getAlpha(), 1.0f);
    EXPECT_TRUE (e.getControlBar().getTransform().isIdentity());
    EXPECT_EQ (e.getToolbar().getCachedComponentImage(), nullptr);

    const auto shot = e.createComponentSnapshot (e.getLocalBounds());
    EXPECT_TRUE (e.hasBackgroundCache());
    talvane::test::writePng (shot,
                             talvane::test::snapshotFolder ("TRENNIC_SNAPSHOTS").getChildFile ("trennic-editor.png"));
    e.removeFromDesktop();
}

TEST (TrennicEditor, HidingEndsOpenGestures)
{
    EditorFixture t;
    t.set (0, "active", 1.0f);
    auto& e = t.open();
    e.setVisible (true);
    auto* param = t.processor.apvts.getParameter (corla::bandParamId (0, "gain"));
    EditorFixture::Gestures gestures;
    param->addListener (&gestures);
    auto& gain = e.getControlBar().knob (corla::ui::ControlBar::gainKnob).value;
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    gain.mouseDown (EditorFixture::event (gain, { 40, 100 }, left));
    gain.mouseDrag (EditorFixture::event (gain, { 40, 90 }, left, true));
    ASSERT_TRUE (gain.gestureOpen);
    e.setVisible (false);
    EXPECT_FALSE (gain.gestureOpen);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    param->removeListener (&gestures);
}

using talvane::test::ImageRecordingRenderer;

// JUCE builds an image's edge table as large as the image whatever the clip:
// a repaint of part of the settled window (an analyser strip) blits only that
// part of the kept background, with the pixels of a whole paint.
TEST (TrennicEditor, APartialRepaintBlitsOnlyItsPartOfTheBackground)
{
    EditorFixture t;
    t.set (0, "active", 1.0f);
    if (!t.openSettled())
        GTEST_SKIP() << "no display";
    auto& e = *t.editor;

    const auto paintWithin = [&e] (juce::Rectangle<int> clip, std::vector<juce::Rectangle<int>>* drawn)
    {
        juce::Image image (juce::Image::RGB, e.getWidth(), e.getHeight(), true, juce::SoftwareImageType());
        ImageRecordingRenderer renderer (image);
        {
            juce::Graphics g (renderer);
            g.reduceClipRegion (clip);
            e.paint (g);
        }
        if (drawn != nullptr)
            *drawn = renderer.drawn;
        return image;
    };
    const auto whole = paintWithin (e.getLocalBounds(), nullptr);
    ASSERT_TRUE (e.hasBackgroundCache());
    const juce::Rectangle<int> strip (256, 200, 128, 90);
    std::vector<juce::Rectangle<int>> drawn;
    const auto partly = paintWithin (strip, &drawn);

    ASSERT_EQ (drawn.size(), 1u);
    EXPECT_EQ (drawn.front(), strip.withZeroOrigin());
    for (int y = strip.getY(); y < strip.getBottom(); ++y)
        for (int x = strip.getX(); x < strip.getRight(); ++x)
            ASSERT_EQ (whole.getPixelAt (x, y), partly.getPixelAt (x, y)) << x << ", " << y;
}

// At a whole pixel scale the kept background is opaque and in the format of
// the image the window paints into, so each frame copies it rather than
// blending it: the same pixels as over an RGB target.
TEST (TrennicEditor, TheKeptBackgroundIsOpaqueInTheTargetsFormat)
{
    EditorFixture t;
    t.set (0, "active", 1.0f);
    if (!t.openSettled())
        GTEST_SKIP() << "no display";
    auto& e = *t.editor;

    const auto paintInto = [&e] (juce::Image::PixelFormat format)
    {
        juce::Image image (format, e.getWidth(), e.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        e.paint (g);
        return image;
    };
    const auto rgb = paintInto (juce::Image::RGB);
    const auto argb = paintInto (juce::Image::ARGB);
    const auto& kept = e.getBackgroundCache();
    ASSERT_EQ (kept.getFormat(), juce::Image::ARGB);
    const juce::Image::BitmapData pixels (kept, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < kept.getHeight(); y += 3)
        for (int x = 0; x < kept.getWidth(); x += 3)
            ASSERT_EQ (pixels.getPixelColour (x, y).getAlpha(), 0xff) << x << ", " << y;
    const auto content = e.computeLayout().content;
    for (int y = content.getY(); y < content.getBottom(); y += 2)
        for (int x = content.getX(); x < content.getRight(); x += 2)
            ASSERT_EQ (rgb.getPixelAt (x, y), argb.getPixelAt (x, y)) << x << ", " << y;
}

// The window paints every pixel of itself, so it is opaque and the host's
// window beneath is not painted under it.
TEST (TrennicEditor, IsOpaqueAndPaintsEveryPixel)
{
    EditorFixture t;
    t.set (0, "active", 1.0f);
    if (!t.openSettled())
        GTEST_SKIP() << "no display";
    auto& e = *t.editor;
    EXPECT_TRUE (e.isOpaque());
    juce::Image image (juce::Image::ARGB, e.getWidth(), e.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        e.paintEntireComponent (g, false);
    }
    int seeThrough = 0;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            seeThrough += pixels.getPixelColour (x, y).getAlpha() < 255 ? 1 : 0;
    EXPECT_EQ (seeThrough, 0);
}

// Noise moving the traces behind the band's plate repaints around all the
// plate hides, its edges between the corners included: none of its controls
// paints on a frame.
TEST (TrennicEditor, AMovingSpectrumRepaintsAroundAllThePlateHides)
{
    EditorFixture t;
    t.set (0, "active", 1.0f);
    if (!t.openSettled())
        GTEST_SKIP() << "no display";
    auto& e = *t.editor;
    auto& bar = e.getControlBar();
    ASSERT_TRUE (bar.isVisible());
    struct Areas : juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { return false; }
        bool invalidate (const juce::Rectangle<int>& r) override
        {
            areas.push_back (r);
            return false;
        }
        void releaseResources() override {}
        std::vector<juce::Rectangle<int>> areas;
    };
    auto* recorder = new Areas();
    auto& analyser = e.getAnalyser();
    analyser.setCachedComponentImage (recorder);
    juce::Random random (3);
    std::vector<float> noise (768);
    for (int tick = 0; tick < 40; ++tick)
    {
        for (auto& v : noise)
            v = 0.5f * (random.nextFloat() * 2.0f - 1.0f);
        const float* channels[] = { noise.data(), noise.data() };
        t.processor.analyserPostFifo.push (channels, 2, (int)noise.size());
        analyser.step();
    }
    auto covered = bar.coveredArea();
    covered.offsetAll (bar.getPosition() - analyser.getPosition());
    const auto barArea = bar.getBounds() - analyser.getPosition();
    int nearThePlate = 0;
    for (const auto& r : recorder->areas)
    {
        EXPECT_FALSE (covered.intersectsRectangle (r)) << r.toString();
        nearThePlate += r.intersects (barArea) ? 1 : 0;
    }
    EXPECT_GT (nearThePlate, 0) << "the traces pass behind the plate";
    analyser.setCachedComponentImage (nullptr);
}
