/*
 * Drives a real editor and processor and checks what comes back: bounds, parameter values,
 * gestures and which frames do work. Time is mostly supplied by hand, as seconds passed to onFrame
 * and millisecond stamps on mouse events, so pacing and hold limits can be hit exactly. Audio runs
 * through the processor first, and a later frame takes the results into the analyser and strip.
 * User actions go the other way, from a component to the parameters, while spy records the
 * gestures around them.
 */
#include "SibbetEditorFixture.h"

#include "products/sibbet/ui/StartingPoints.h"
#include "tests/host/WindowCapture.h"
#include "tests/support/RepaintCounter.h"

using namespace sibbet::ui;
using sibbet::test::GestureSpy;

TEST_F (SibbetEditorFixture, WindowSizeLimitsAndAccessibleText)
{
    EXPECT_EQ (editor->getWidth(), 1100);
    EXPECT_EQ (editor->getHeight(), 680);
    EXPECT_TRUE (editor->isResizable());
    auto* c = editor->getConstrainer();
    ASSERT_NE (c, nullptr);
    EXPECT_EQ (c->getMinimumWidth(), 880);
    EXPECT_EQ (c->getMinimumHeight(), 540);
    EXPECT_EQ (c->getMaximumWidth(), 1760);
    EXPECT_EQ (c->getMaximumHeight(), 1088);
    EXPECT_DOUBLE_EQ (c->getFixedAspectRatio(), 0.0);
    EXPECT_EQ (editor->getTitle(), "Sibbet De-Esser");
    EXPECT_EQ (editor->getDescription(), "Surgical, level-tracked de-esser");
    EXPECT_TRUE (editor->getWantsKeyboardFocus());

    // The analyser spans y 44 to 468. The drawer (284 to 456) and the card (252 to 452) overlay
    // it, so either would cover part of the plot if it started visible.
    EXPECT_EQ (editor->getAnalyzer().getBounds(), juce::Rectangle<int> (0, 44, 1100, 424));
    EXPECT_EQ (editor->getPresetChip().getBounds(), juce::Rectangle<int> (430, 11, 240, 22));
    EXPECT_EQ (editor->getLearnChip().getBounds(), juce::Rectangle<int> (996, 540, 86, 24));
    EXPECT_EQ (editor->knob (0).getBounds(), juce::Rectangle<int> (18, 546, 150, 108));
    EXPECT_EQ (editor->getDrawer().getBounds(), juce::Rectangle<int> (584, 284, 500, 172));
    EXPECT_EQ (editor->getInspectCard().getBounds(), juce::Rectangle<int> (16, 252, 330, 200));
    EXPECT_FALSE (editor->getDrawer().isVisible());
    EXPECT_FALSE (editor->getInspectCard().isVisible());

    // The window grows 1.6 times but the controls only 1.35: the 44 px header becomes 59.4, laid
    // out at 59. At the smallest size the scale stays 1.0 and the analyser alone gives up the 140
    // px of lost height, 424 - 140 = 284.
    editor->setSize (1760, 1088);
    EXPECT_EQ (editor->getAnalyzer().getY(), 59);
    EXPECT_FLOAT_EQ (editor->knob (1).getScale(), 1.35f);
    EXPECT_FLOAT_EQ (editor->getDrawer().knob (0).getScale(), 675.0f / 500.0f);
    editor->setSize (880, 540);
    EXPECT_EQ (editor->getAnalyzer().getHeight(), 284);
    EXPECT_FLOAT_EQ (editor->knob (1).getScale(), 1.0f);
}

TEST_F (SibbetEditorFixture, FramesArePacedAndRunOnlyWhileShowing)
{
    // The skipped frame at 10.01 must leave the last refresh time alone: 10.013 is then 13 ms
    // after 10.0 and refreshes, but would be only 3 ms after the skipped one.
    editor->onFrame (10.0);
    EXPECT_DOUBLE_EQ (editor->getLastRefreshTime(), 10.0);
    editor->onFrame (10.01);
    EXPECT_DOUBLE_EQ (editor->getLastRefreshTime(), 10.0) << "within 12.5 ms of the last refresh";
    editor->onFrame (10.013);
    EXPECT_DOUBLE_EQ (editor->getLastRefreshTime(), 10.013);

    editor->setVisible (false);
    editor->onFrame (20.0);
    EXPECT_DOUBLE_EQ (editor->getLastRefreshTime(), 10.013);
    editor->setVisible (true);
    editor->onFrame (20.001);
    EXPECT_DOUBLE_EQ (editor->getLastRefreshTime(), 20.001) << "the next frame after showing again refreshes at once";
}

// Whether the window is minimised is a round trip to the display, so a frame
// takes a recent "not minimised" as it is; a minimised window still stops
// the frames, and the first frame after restoring it refreshes.
TEST_F (SibbetEditorFixture, FramesStopWhileTheWindowIsMinimised)
{
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);
    editor->getPacer().onFrame = nullptr; // only the frames below, while messages run
    // The window manager acts in its own time, so this polls while messages run, for about two
    // seconds at most (200 turns of 10 ms). A timeout returns false and the ASSERT ends the test.
    const auto waitFor = [peer] (bool minimised)
    {
        for (int i = 0; i < 200 && peer->isMinimised() != minimised; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return peer->isMinimised() == minimised;
    };
    editor->onFrame (10.0);
    peer->setMinimised (true);
    ASSERT_TRUE (waitFor (true)) << "the window manager did not minimise the window";

    // The frame at 10.0 found the window not minimised, and that answer may be reused for a while.
    // A whole check interval later it is too old, so this frame has to ask the peer again.
    const double later = 10.0 + SibbetAudioProcessorEditor::minimisedCheckInterval;
    editor->onFrame (later);
    editor->onFrame (later + 0.1);
    EXPECT_DOUBLE_EQ (editor->getLastRefreshTime(), 10.0) << "frames ran in a minimised window";

    peer->setMinimised (false);
    ASSERT_TRUE (waitFor (false));
    // Only 1 ms after a stopped frame, so neither the pacing nor the earlier minimised state may
    // hold this refresh back.
    editor->onFrame (later + 0.101);
    EXPECT_DOUBLE_EQ (editor->getLastRefreshTime(), later + 0.101);
}

// A host playing an empty track: the clock runs and the scopes fill with
// silence, but nothing on screen changes, so the frames rest and stay resting.
TEST_F (SibbetEditorFixture, SilencePlayingLetsTheFramesRest)
{
    const std::vector<float> silence (4800, 0.0f);
    int frames = 0;
    double t = 100.0;
    juce::Component::SafePointer<SibbetAudioProcessorEditor> safe (editor.get());
    auto& pacer = editor->getPacer();
    // Counts frames and gives the editor the test's own time t, so that its pacing follows the
    // hand-stepped clock and not the callback's argument.
    pacer.onFrame = [&frames, &t, safe] (float)
    {
        ++frames;
        if (safe != nullptr)
            safe->onFrame (t);
    };
    for (int i = 0; i < 40; ++i) // four seconds: 0.1 s of audio, then six frames
    {
        sibbet::test::run (*processor, { silence, silence }, 512);
        for (int f = 0; f < 6; ++f)
            pacer.verticalBlank (t += 1.0 / 60.0);
    }
    ASSERT_TRUE (pacer.isResting());
    EXPECT_FALSE (editor->getStrip().refresh()) << "the clock alone moved the strip";

    // A second of resting ticks, audio still playing (the first news the
    // resting frames take in may wake them for a few frames), then one counted.
    const auto restingSecond = [&]
    {
        for (int i = 0; i < 10; ++i)
        {
            sibbet::test::run (*processor, { silence, silence }, 512);
            // A resting pacer gets ticks, not vertical blanks. If a tick wakes it, up to six
            // frames follow until it rests again, and they show up in the count.
            pacer.tick (t += 0.1);
            for (int f = 0; f < 6 && !pacer.isResting(); ++f)
                pacer.verticalBlank (t += 1.0 / 60.0);
        }
    };
    restingSecond();
    frames = 0;
    restingSecond();
    EXPECT_EQ (frames, 0);
    EXPECT_TRUE (pacer.isResting());
}

TEST_F (SibbetEditorFixture, DetectionsFlashAndTheStripHandsARecordToTheCard)
{
    auto& analyzer = editor->getAnalyzer();
    double now = 100.0;
    // Detections are stamped from this clock, not from the time given to onFrame: the frame at 1.0
    // records 100.0. The lambda holds now by reference, so assigning to now moves the clock.
    analyzer.clock = [&now] { return now; };

    playEsses (2);
    editor->onFrame (1.0);
    const double first = analyzer.getLastDetectionTime();
    EXPECT_DOUBLE_EQ (first, 100.0);

    // A new detection while the flash still fades restarts it.
    now = 100.3;
    playEsses (1);
    editor->onFrame (2.0);
    EXPECT_DOUBLE_EQ (analyzer.getLastDetectionTime(), 100.3);

    // The strip draws the esses; a click on the newest opens its frozen card.
    auto& strip = editor->getStrip();
    (void)strip.createComponentSnapshot (strip.getLocalBounds());
    // Painting fills the hit areas, so the snapshot above is taken for that effect and its image
    // dropped. Below, hit is a copy and keeps the clicked event even if the strip paints again.
    ASSERT_FALSE (strip.getHitAreas().empty());
    const auto hit = strip.getHitAreas().front();
    strip.mouseDown (mouse (strip, hit.area.getCentre()));
    auto& card = editor->getInspectCard();
    EXPECT_TRUE (card.isVisible());
    EXPECT_EQ (card.getEvent().index, hit.event.index);
    EXPECT_DOUBLE_EQ (card.getEvent().start, hit.event.start);

    // A click on the card closes it; a click between bars does nothing.
    card.mouseDown (mouse (card, { 150.0f, 120.0f }));
    EXPECT_FALSE (card.isVisible());
    strip.mouseDown (mouse (strip, { 2.0f, 2.0f }));
    EXPECT_FALSE (card.isVisible());
}

TEST_F (SibbetEditorFixture, CardNotesForEventsWithoutASpectrum)
{
    auto& card = editor->getInspectCard();
    sibbet::engine::PublishedEvent e;
    e.snapshot.measured = 1;
    // The second argument outranks the snapshot: with false the event counts as expired although
    // measured is 1. With true and measured at 0, status picks the note.
    card.show (e, false);
    EXPECT_FALSE (card.hasMeasuredSpectrum());
    EXPECT_EQ (card.getNote(), "This event has expired from the capture history");
    e.snapshot.measured = 0;
    e.snapshot.status = sibbet::engine::PeakSnapshot::statusLive;
    card.show (e, true);
    EXPECT_EQ (card.getNote(), "Live spectrum was not measured");
    e.snapshot.status = sibbet::engine::PeakSnapshot::statusUnlinked;
    card.show (e, true);
    EXPECT_EQ (card.getNote(), "Unlinked channel spectra were not measured");
    e.snapshot.status = sibbet::engine::PeakSnapshot::statusNone;
    card.show (e, true);
    EXPECT_EQ (card.getNote(), "Spectrum unavailable for this event");
    // The status is still statusNone, so it is measured that decides whether there is a spectrum.
    e.snapshot.measured = 1;
    card.show (e, true);
    EXPECT_TRUE (card.hasMeasuredSpectrum());
}

TEST_F (SibbetEditorFixture, BandDragIsOneGestureAndKeepsItsOctaves)
{
    auto& analyzer = editor->getAnalyzer();
    const auto p = analyzer.plot();
    // The press lands halfway between the edges in pixels, clear of both, so it takes hold of the
    // whole band and not of one edge.
    const float xLo = p.xOf (4500.0), xHi = p.xOf (10000.0);
    const float y = 200.0f;

    analyzer.mouseDown (mouse (analyzer, { (xLo + xHi) / 2.0f, y }));
    EXPECT_EQ (analyzer.getDragTarget(), analyzer::band);
    EXPECT_TRUE (analyzer.areEntriesShown());
    for (int dx = 10; dx <= 60; dx += 10)
        analyzer.mouseDrag (mouse (analyzer, { (xLo + xHi) / 2.0f + (float)dx, y }));
    analyzer.mouseUp (mouse (analyzer, { (xLo + xHi) / 2.0f + 60.0f, y }, 0));

    // The plot is logarithmic from 24 Hz to 20 kHz, so a shift in pixels is a factor in frequency.
    // On a plot 1100 px wide, 60 px would give 833.3 ^ (60 / 1100), about 1.44. Both edges get the
    // same factor, which keeps their ratio at 2.222; the tolerances leave room for rounding to
    // whole hertz.
    const double ratio = std::pow (20000.0 / 24.0, 60.0 / p.width);
    EXPECT_NEAR (get ("bandLo"), std::round (4500.0 * ratio), 1.0);
    EXPECT_NEAR (get ("bandHi") / get ("bandLo"), 10000.0 / 4500.0, 0.002);
    EXPECT_EQ (spy->count (GestureSpy::begin, "bandLo"), 1);
    EXPECT_EQ (spy->count (GestureSpy::begin, "bandHi"), 1);
    EXPECT_TRUE (spy->balanced());

    // Shift: a quarter of the movement.
    set ("bandLo", 4500.0f);
    set ("bandHi", 10000.0f);
    // With Shift the 40 px count as 10, hence 10.0 / p.width in the expected value. The press is
    // on the lower edge, so the upper one must stay.
    analyzer.mouseDown (mouse (analyzer, { xLo, y }));
    EXPECT_EQ (analyzer.getDragTarget(), analyzer::lowEdge);
    analyzer.mouseDrag (mouse (analyzer, { xLo + 40.0f, y },
                               juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    analyzer.mouseUp (mouse (analyzer, { xLo + 40.0f, y }, 0));
    EXPECT_NEAR (get ("bandLo"), 4500.0 * std::pow (20000.0 / 24.0, 10.0 / p.width), 1.0);
    EXPECT_FLOAT_EQ (get ("bandHi"), 10000.0f);

    // A double-click on the band resets both edges.
    analyzer.mouseDoubleClick (mouse (analyzer, { (p.xOf (get ("bandLo")) + xHi) / 2.0f, y }));
    analyzer.mouseUp (mouse (analyzer, { 0.0f, y }, 0));
    EXPECT_FLOAT_EQ (get ("bandLo"), 4500.0f);
    EXPECT_FLOAT_EQ (get ("bandHi"), 10000.0f);
    EXPECT_TRUE (spy->balanced());
}

TEST_F (SibbetEditorFixture, BandKeysWheelAndEntries)
{
    auto& analyzer = editor->getAnalyzer();
    const auto p = analyzer.plot();
    const float mid = (p.xOf (4500.0) + p.xOf (10000.0)) / 2.0f;
    analyzer.mouseDown (mouse (analyzer, { p.xOf (10000.0), 100.0f }));
    analyzer.mouseUp (mouse (analyzer, { p.xOf (10000.0), 100.0f }, 0));
    EXPECT_EQ (analyzer.getKeyTarget(), analyzer::highEdge);

    // Right moves the selected edge a semitone up; Shift a tenth.
    EXPECT_TRUE (analyzer.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    // One semitone takes 10000 Hz to about 10594.6, and the tenth back down leaves 10533.6.
    EXPECT_NEAR (get ("bandHi"), 10000.0 * std::pow (2.0, 1.0 / 12.0), 1.0);
    EXPECT_TRUE (analyzer.keyPressed (juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_NEAR (get ("bandHi"), 10000.0 * std::pow (2.0, 1.0 / 12.0 - 1.0 / 120.0), 1.0);
    // False means not handled, which lets JUCE offer the key to the parent components.
    EXPECT_FALSE (analyzer.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_FALSE (analyzer.keyPressed (juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::ctrlModifier, 0)));

    // The entries: typed kHz, Escape hides them.
    EXPECT_TRUE (analyzer.areEntriesShown());
    auto& low = analyzer.entry (0);
    low.beginEditing();
    low.getEditor().setText ("6.5 kHz");
    EXPECT_TRUE (low.commitText());
    EXPECT_FLOAT_EQ (get ("bandLo"), 6500.0f);
    auto& high = analyzer.entry (1);
    high.beginEditing();
    high.getEditor().setText ("30 kHz");
    EXPECT_FALSE (high.commitText());
    high.cancelEditing();
    EXPECT_TRUE (analyzer.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (analyzer.areEntriesShown());

    // Wheel over the band: a notch widens it around its centre; a burst is one gesture.
    set ("bandLo", 4500.0f);
    set ("bandHi", 10000.0f);
    spy->clear();
    const double width = std::log2 (10000.0 / 4500.0);
    // The band is 12 * log2 (10000 / 4500) = 13.82 semitones wide. Two notches bring it to 16, a
    // ratio of 2.52, around the geometric centre of 6708 Hz: about 4226 to 10649 Hz. The stamps
    // are 50 ms apart, close enough to share one gesture.
    analyzer.mouseWheelMove (mouse (analyzer, { mid, 100.0f }, 0, 1000), vantor4::test::notch (0.5f));
    analyzer.mouseWheelMove (mouse (analyzer, { mid, 100.0f }, 0, 1050), vantor4::test::notch (0.5f));
    // 13.8 semitones wide: the first notch goes to 14 on the grid, the second to 16.
    EXPECT_LT (width, 14.0 / 12.0);
    EXPECT_NEAR (std::log2 (get ("bandHi") / get ("bandLo")), 16.0 / 12.0, 0.001);
    EXPECT_NEAR (std::sqrt (get ("bandHi") * get ("bandLo")), std::sqrt (45000000.0), 10.0);
    EXPECT_EQ (spy->count (GestureSpy::begin, "bandLo"), 1);
    // A wheel has no release, so endDrag closes the burst's gesture before begins and ends are
    // compared.
    analyzer.endDrag();
    EXPECT_TRUE (spy->balanced());
}

TEST_F (SibbetEditorFixture, StyleSwitchShowsSplitStarForSurgicalInLive)
{
    auto& style = editor->getStyleSwitch();
    // The third caption gets its star only when style is 2 and latencyMode is 1; the two cases
    // after this one each drop one of the conditions.
    set ("style", 2.0f);
    set ("latencyMode", 1.0f);
    EXPECT_EQ (StyleSwitch::captionFor (2, style.getStyleIndex(), style.isLiveMode()), "SPLIT*");
    set ("latencyMode", 0.0f);
    EXPECT_EQ (StyleSwitch::captionFor (2, style.getStyleIndex(), style.isLiveMode()), "SURGICAL");
    set ("style", 1.0f);
    set ("latencyMode", 1.0f);
    EXPECT_EQ (StyleSwitch::captionFor (2, style.getStyleIndex(), style.isLiveMode()), "SURGICAL");

    spy->clear();
    // A triggered click is posted as a message, so the loop has to run before the parameter can
    // change.
    style.segment (0).triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FLOAT_EQ (get ("style"), 0.0f);
    EXPECT_EQ (spy->count (GestureSpy::begin, "style"), 1);
}

TEST_F (SibbetEditorFixture, ListenChipsLatchHoldAndDragOff)
{
    auto& chips = editor->getListenChips();
    auto& voice = chips.chip (1);
    const auto inside = voice.getLocalBounds().getCentre().toFloat();

    // Short click latches; a second click turns listening off.
    voice.mouseDown (mouse (voice, inside, juce::ModifierKeys::leftButtonModifier, 1000));
    EXPECT_FLOAT_EQ (get ("listen"), 2.0f);
    voice.mouseUp (mouse (voice, inside, 0, 1200));
    EXPECT_FLOAT_EQ (get ("listen"), 2.0f);
    voice.mouseDown (mouse (voice, inside, juce::ModifierKeys::leftButtonModifier, 2000));
    voice.mouseUp (mouse (voice, inside, 0, 2100));
    EXPECT_FLOAT_EQ (get ("listen"), 0.0f);

    // Held over 300 ms: momentary.
    set ("listen", 1.0f);
    // At 301 ms the release is just past the limit and turns listening off. It goes to 0, not back
    // to the earlier 1; only the dragged-off release below restores what was set before.
    voice.mouseDown (mouse (voice, inside, juce::ModifierKeys::leftButtonModifier, 3000));
    voice.mouseUp (mouse (voice, inside, 0, 3301));
    EXPECT_FLOAT_EQ (get ("listen"), 0.0f);

    // Dragged off: what played before comes back.
    set ("listen", 3.0f);
    voice.mouseDown (mouse (voice, inside, juce::ModifierKeys::leftButtonModifier, 4000));
    voice.mouseUp (mouse (voice, { -50.0f, inside.y }, 0, 4100));
    EXPECT_FLOAT_EQ (get ("listen"), 3.0f);
    EXPECT_TRUE (spy->balanced());
    EXPECT_EQ (spy->count (GestureSpy::begin, "listen"), 4);
}

// Three columns of W / 3 each, in floating point: at a width that does not
// divide by three the third chip spans 2W/3 + 2 .. W - 2 and the third
// style icon's stem stands at 2W/3 + W/6 - 0.42 s.
TEST_F (SibbetEditorFixture, ChipsAndStyleIconsSitInExactThirds)
{
    const int W = 302;
    // The image starts fully transparent, so a pixel's alpha shows whether the component drew
    // there. No window is needed, which leaves the test free to choose the width.
    const auto paint = [] (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        c.paintEntireComponent (g, false);
        return image;
    };

    set ("listen", 0.0f);
    sibbet::ui::ListenChips chips (*processor->parameters.getParameter ("listen"));
    chips.setSize (W, 30);
    const auto chipImage = paint (chips);
    const float third = W / 3.0f;
    const int y = 15; // the middle of the chips (6 .. 24)
    // The third chip starts at 203.33: pixel 202 must be all but empty and pixel 204, the first
    // wholly inside, painted. Columns cut to 100 px would start it at 202 and fill that pixel.
    EXPECT_LT (chipImage.getPixelAt ((int)std::floor (2.0f * third + 2.0f) - 1, y).getAlpha(), 16);
    EXPECT_GT (chipImage.getPixelAt ((int)std::ceil (2.0f * third + 2.0f), y).getAlpha(), 0);
    EXPECT_GT (chipImage.getPixelAt (W - 3, y).getAlpha(), 0);

    set ("style", 0.0f);
    sibbet::ui::StyleSwitch style (*processor->parameters.getParameter ("style"),
                                   *processor->parameters.getParameter ("latencyMode"));
    style.setSize (W, 40);
    const auto styleImage = paint (style);
    const float s = std::min (0.6f * 40.0f, 0.44f * third);
    // Here s is 24, so the centre is 201.33 + 50.33 - 10.08 = 241.59. The stroke runs from 240.99
    // to 242.19 and fills pixel 241 completely, so that one must be the brightest.
    const float stem = 2.0f * third + third / 2.0f - 0.42f * s; // centre of the 1.2 px stroke
    const int row = 25;                                         // inside the stem, above the caption
    // Column 0 stands in until a brighter pixel turns up near the stem; if none does, the check
    // below fails.
    int brightest = 0;
    for (int x = (int)stem - 6; x <= (int)stem + 6; ++x)
        if (styleImage.getPixelAt (x, row).getAlpha() > styleImage.getPixelAt (brightest, row).getAlpha())
            brightest = x;
    EXPECT_EQ (brightest, (int)std::floor (stem));
}

// At 60 frames a second with noise playing, every frame steps the analyser
// but it displays at most every analyzerDisplayInterval.
TEST_F (SibbetEditorFixture, AnalyserDisplaysAtItsOwnRate)
{
    auto& analyser = editor->getAnalyzer();
    juce::Random random (2);
    // One frame's worth of audio, 48000 / 60 samples. The fixed seed repeats the same noise on
    // every run.
    std::vector<float> block (800);
    int displayed = 0;
    for (int frame = 0; frame < 60; ++frame)
    {
        for (auto& s : block)
            s = 0.5f * (random.nextFloat() - 0.5f);
        sibbet::test::run (*processor, { block, block }, 256);
        // Reset just before the frame, so repaints from running the audio do not count; several in
        // one frame add only one to displayed.
        talvane::test::RepaintCounter counter (analyser);
        counter.reset();
        editor->onFrame (30.0 + frame / 60.0);
        displayed += counter.repaints > 0 ? 1 : 0;
    }
    // The lower bound shows that the display keeps moving. The upper one has room for the first
    // frame, which may show at once: an interval of 1/30 s, for example, would allow 31.
    EXPECT_GE (displayed, 25);
    EXPECT_LE (displayed, (int)std::ceil (1.0 / SibbetAudioProcessorEditor::analyzerDisplayInterval) + 1);
}
