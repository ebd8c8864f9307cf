/*
 * Runs the editor on a live processor: a test sets parameters, steps frames so that the editor
 * picks them up, then reads back visibility, texts, colours or pixels. The later tests watch the
 * cost of drawing as well: which images are resampled, which frames ask for a repaint and how
 * often the window is queried. They feed their own levels and frame times, so a run can be
 * repeated.
 */
#include "GendleEditorFixture.h"

#include "tests/support/FindComponent.h"
#include "tests/support/RecordingRenderers.h"
#include "tests/support/RepaintCounter.h"
#include "tests/support/ShowingProbe.h"

TEST_F (Editor, PerModeVisibility)
{
    struct Row
    {
        int mode;
        // Some flags stand for two knobs: threshold also covers the ratio knob, and times covers
        // both attack and release.
        bool threshold, peak, knee, times, fetRatio, autoGain, autoRelease;
        const char* outputCaption;
    };
    const Row rows[] = {
        { 0, false, false, false, true, true, false, false, "OUTPUT" },
        { 1, false, true, false, false, false, false, false, "GAIN" },
        { 2, true, false, false, true, false, true, false, "OUTPUT" },
        { 3, true, false, true, true, false, true, true, "OUTPUT" },
    };
    auto& e = *editor;
    // One editor goes through all the rows, so each row also checks that the previous mode's
    // controls went away: peak reduction appears in mode 1 and must be gone in mode 2.
    for (const auto& r : rows)
    {
        set ("mode", (float)r.mode);
        frame();
        SCOPED_TRACE (r.mode);
        EXPECT_EQ (e.lastMode, r.mode);
        EXPECT_TRUE (e.inputKnob.isVisible() && e.mixKnob.isVisible() && e.outputKnob.isVisible());
        EXPECT_EQ (e.thresholdKnob.isVisible(), r.threshold);
        EXPECT_EQ (e.ratioKnob.isVisible(), r.threshold);
        EXPECT_EQ (e.peakReductionKnob.isVisible(), r.peak);
        EXPECT_EQ (e.kneeKnob.isVisible(), r.knee);
        EXPECT_EQ (e.attackKnob.isVisible(), r.times);
        EXPECT_EQ (e.releaseKnob.isVisible(), r.times);
        EXPECT_EQ (e.fetRatioWordRow.isVisible(), r.fetRatio);
        EXPECT_EQ (e.autoGainButton.isVisible(), r.autoGain);
        EXPECT_EQ (e.autoReleaseButton.isVisible(), r.autoRelease);
        EXPECT_TRUE (e.modeWordRow.isVisible());
        // The selectors exist in several forms. The word rows are the ones in use, and the other
        // forms stay hidden whatever the mode.
        EXPECT_FALSE (e.modeSegments.isVisible() || e.modePushRow.isVisible() || e.fetRatioSegments.isVisible() ||
                      e.fetRatioRotary.isVisible());
        EXPECT_EQ (e.outputKnob.getCaption(), r.outputCaption);
        EXPECT_EQ (e.inputKnob.getSlider().getProperties()["gdlSize"].toString(), r.mode == 0 ? "hero" : "secondary");
    }

    // OPTO: the single PEAK REDUCTION knob is centred on the strip.
    set ("mode", 1.0f);
    frame();
    // Half the width is a whole number and so is the knob's centre, so rounding may put them one
    // pixel apart.
    EXPECT_NEAR (e.peakReductionKnob.getBounds().getCentreX(), e.getWidth() / 2, 1);
}

TEST_F (Editor, AccentFadesWhileShownAndSnapsWhileHidden)
{
    auto& e = *editor;
    set ("mode", 1.0f);
    // A frame of no length lets the editor notice the new mode without moving the fade on, so the
    // accent cannot have arrived yet.
    frame (1, 0.0f);
    EXPECT_NE (e.lookAndFeel.accent, juce::Colour (0xfff2c14e));
    // After 140 ms the fade is still under way; the next frame brings it to 280 ms, where the
    // accent must equal the target exactly, not just come near it.
    frame (1, 140.0f);
    EXPECT_NE (e.lookAndFeel.accent, juce::Colour (0xfff2c14e));
    frame (1, 140.0f);
    EXPECT_EQ (e.lookAndFeel.accent, juce::Colour (0xfff2c14e));
    EXPECT_EQ (e.lookAndFeel.accentLight, CompressorAudioProcessorEditor::lightAccentOf (juce::Colour (0xfff2c14e)));

    e.setVisible (false);
    set ("mode", 2.0f);
    // No frame is stepped here: with the editor hidden, applying the mode alone must put the
    // accent at its end colour.
    e.applyMode();
    EXPECT_EQ (e.lookAndFeel.accent, juce::Colour (0xffff9d45));
}

namespace
{
// Pixels of the window's rendering (through the knobs' cached images) near a hue.
int pixelsOfHue (const juce::Image& image, juce::Colour target)
{
    int count = 0;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
        {
            const auto c = data.getPixelColour (x, y);
            const float hueGap = std::abs (c.getHue() - target.getHue());
            // Hue is a circle from 0 to 1, so the gap is taken the short way round: 0.99 against
            // 0.01 differs by 0.98, which counts as 0.02 and passes. The saturation and brightness
            // limits keep out greys and dark pixels, whose hue means little.
            if (c.getSaturation() > 0.6f && c.getBrightness() > 0.5f && std::min (hueGap, 1.0f - hueGap) < 0.03f)
                ++count;
        }
    return count;
}
} // namespace

// The knobs are buffered to images: a mode change must redraw their arcs in
// the new accent, not keep the old mode's colour.
TEST_F (Editor, KnobsKeptThroughAModeChangeTakeTheNewAccent)
{
    auto& e = *editor;
    // The hues are about 0.024 and 0.117. With 0.03 allowed either side the two ranges do not
    // meet, so no pixel can count for both colours.
    const juce::Colour fet (0xffff4a2b), opto (0xfff2c14e);
    set ("mode", 0.0f);
    // 30 frames of 20 ms make 600 ms, well beyond the 280 ms within which the accent test expects
    // a fade to finish.
    frame (30, 20.0f);
    // The mix knob is shown in every mode, so it stays on screen through the change and has an old
    // picture that could linger.
    const auto area = e.mixKnob.getBounds();
    EXPECT_GT (pixelsOfHue (e.createComponentSnapshot (area), fet), 50);

    set ("mode", 1.0f);
    frame (30, 20.0f);
    const auto shot = e.createComponentSnapshot (area);
    EXPECT_GT (pixelsOfHue (shot, opto), 50);
    EXPECT_EQ (pixelsOfHue (shot, fet), 0);
}

TEST_F (Editor, AutoReleaseDisablesReleaseInCleanAndReadsAuto)
{
    auto& e = *editor;
    set ("mode", 3.0f);
    set ("autoRelease", 1.0f);
    frame();
    EXPECT_FALSE (e.releaseKnob.isEnabled());
    // The text ignores the value while the release is automatic; the same 50 reads as a time once
    // it is switched off below.
    EXPECT_EQ (e.releaseKnob.getSlider().getTextFromValue (50.0), "AUTO");
    set ("autoRelease", 0.0f);
    frame();
    EXPECT_TRUE (e.releaseKnob.isEnabled());
    // The slider's 50 is a position on the knob, not milliseconds: the text function turns it into
    // 141 ms.
    EXPECT_EQ (e.releaseKnob.getSlider().getTextFromValue (50.0), "141 ms");
}

TEST_F (Editor, ThresholdBoxShowsOnlyWhenTheLineIsBelowTheView)
{
    auto& e = *editor;
    ASSERT_NE (e.thresholdEntry, nullptr);
    EXPECT_EQ (e.thresholdEntry->getName(), "THRESHOLD BELOW VIEW");
    set ("mode", 2.0f);
    set ("threshold", -10.0f);
    frame();
    EXPECT_FALSE (e.thresholdEntry->isVisible());
    set ("threshold", -60.0f);
    frame();
    EXPECT_TRUE (e.thresholdEntry->isVisible());
    set ("bypass", 1.0f);
    frame();
    EXPECT_FALSE (e.thresholdEntry->isVisible());
    set ("bypass", 0.0f);
    // Bypass is off again and the threshold is still -60, so only the change of mode can account
    // for the box being hidden.
    set ("mode", 0.0f);
    frame();
    EXPECT_FALSE (e.thresholdEntry->isVisible());
}

TEST_F (Editor, ScaleAndLayout)
{
    struct Case
    {
        int w, h;
        float scale;
    };
    // The expected scales fit the smaller of width / 1000 and height / 640, held between 0.72 and
    // 1.35. For 840 by 540 that is 0.84 against 0.84375, so 0.84; 1600 by 980 would give 1.53 and
    // stops at 1.35; 500 by 300 would give 0.47 and stops at 0.72.
    const Case cases[] = { { 1000, 640, 1.0f }, { 840, 540, 0.84f }, { 1600, 980, 1.35f }, { 500, 300, 0.72f } };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (CompressorAudioProcessorEditor::scaleFor (c.w, c.h), c.scale) << c.w;

    auto& e = *editor;
    EXPECT_EQ (e.getWidth(), 1000);
    EXPECT_EQ (e.getHeight(), 640);
    EXPECT_EQ (e.headerBounds.getHeight(), 46);
    EXPECT_EQ (e.footerBounds.getHeight(), 58);
    // Worked up from the bottom: 640 less the 58 footer, a gap of 2 and the strip's own 186 puts
    // its top at 394. Margins of 14 on both sides leave it 972 wide.
    EXPECT_EQ (e.stripBounds, juce::Rectangle<int> (14, 640 - 58 - 2 - 186, 1000 - 28, 186));
    EXPECT_EQ (e.scHpfKnob.getHeight(), 62); // at least 36 and sticking out of the footer's content
    e.setSize (840, 540);
    // Resizing must update both scales by itself; no frame is stepped in between.
    EXPECT_FLOAT_EQ (e.uiScale, 0.84f);
    EXPECT_FLOAT_EQ (e.lookAndFeel.getUiScale(), 0.84f);
}

TEST_F (Editor, ValueTextsFollowTheMode)
{
    auto& e = *editor;
    // A value that rounds to zero from below must not read "-0.0 dB".
    EXPECT_EQ (e.inputKnob.getSlider().getTextFromValue (-0.04), "0.0 dB");
    EXPECT_EQ (e.mixKnob.getSlider().getTextFromValue (40.0), "40 %");
    EXPECT_EQ (e.scHpfKnob.getSlider().getTextFromValue (20.0), "OFF");
    set ("mode", 2.0f);
    frame();
    EXPECT_EQ (e.ratioKnob.getSlider().getTextFromValue (20.0), "10.00:1");
    set ("mode", 0.0f);
    frame();
    // The two escaped bytes are the UTF-8 micro sign, so the string has to be built through
    // CharPointer_UTF8; a plain literal is taken as ASCII by juce::String.
    EXPECT_EQ (e.attackKnob.getSlider().getTextFromValue (0.0), juce::String (juce::CharPointer_UTF8 ("20 \xc2\xb5s")));
    const auto tip = e.attackKnob.getSlider().getTooltip();
    // The same attack position now reads 14 µs instead of 20, and the tooltip changes with it.
    // Going back to ratio 1 must bring back the very same tooltip.
    set ("fetRatio", 4.0f);
    frame();
    EXPECT_TRUE (e.fetAllShown);
    EXPECT_NE (e.attackKnob.getSlider().getTooltip(), tip);
    EXPECT_EQ (e.attackKnob.getSlider().getTextFromValue (0.0), juce::String (juce::CharPointer_UTF8 ("14 \xc2\xb5s")));
    set ("fetRatio", 1.0f);
    frame();
    EXPECT_EQ (e.attackKnob.getSlider().getTooltip(), tip);
}

TEST_F (Editor, PresetBoxFollowsProgramsAndKeepsAUserPresetName)
{
    auto& e = *editor;
    EXPECT_EQ (e.presetBox.getSelectedId(), 0); // program 0, nothing shown: "PRESETS"
    EXPECT_EQ (e.presetBox.getTextWhenNothingSelected(), "PRESETS");
    EXPECT_EQ (e.presetBox.getNumItems(), 8);

    processor->setCurrentProgram (5);
    frame();
    // Item ids are one above the program number, because a combo box keeps id 0 for nothing
    // selected: program 5 is item 6.
    EXPECT_EQ (e.presetBox.getSelectedId(), 6);

    // A loaded user preset's name stays through later frames.
    processor->sharedName.set ("Mine");
    // The name has to be in both places, the processor's shared name and the box, and the frames
    // that follow must leave both alone.
    e.presetBox.showPresetName ("Mine", 0, false);
    frame (5);
    EXPECT_EQ (e.presetBox.getText(), "Mine");
    EXPECT_EQ (processor->sharedName.get().userName, "Mine");

    // A restored state shows its preset on the next frame.
    CompressorAudioProcessor other;
    // This second processor only supplies a saved state with another program in it; restoring that
    // state must replace "Mine" in the box.
    other.setCurrentProgram (2);
    juce::MemoryBlock blob;
    other.getStateInformation (blob);
    processor->setStateInformation (blob.getData(), (int)blob.getSize());
    frame();
    EXPECT_EQ (e.presetBox.getText(), "Vocal - Opto Smooth");
}

TEST_F (Editor, ClosingDuringALineDragEndsTheGesture)
{
    auto& e = *editor;
    set ("mode", 3.0f);
    set ("threshold", -10.0f);
    frame();
    // The recorder listens to the processor's parameter, which outlives the editor, so it can
    // still hear a gesture end while the editor is being destroyed.
    vantor4::test::GestureRecorder recorder (*processor->parameters.getParameter ("threshold"), clock);
    auto& display = e.grDisplay;
    ASSERT_TRUE (display.isThresholdShown());
    // The press has to land on the threshold line itself for the drag to take hold of it.
    const juce::Point<float> at (display.getWidth() / 2.0f, display.thresholdY());
    display.mouseDown (vantor4::test::makeMouseEvent (display, at, juce::ModifierKeys::leftButtonModifier));
    display.mouseDrag (
        vantor4::test::makeMouseEvent (display, at.translated (0.0f, 20.0f), juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (recorder.count ("begin"), 1);
    EXPECT_LT (get ("threshold"), -10.0f);
    // No mouse-up was sent, so the gesture is still open and only the editor's destruction can
    // close it. The display reference is dead after this line.
    editor.reset();
    EXPECT_EQ (recorder.count ("end"), 1);
}

TEST_F (Editor, PaintsEveryModeToAnImage)
{
    for (int mode = 0; mode < 4; ++mode)
    {
        set ("mode", (float)mode);
        frame (40, 16.0f); // past the reveal
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        EXPECT_EQ (image.getWidth(), 1000);

        // The footer's top rules: #272C35 at 70 % over the window's #050608,
        // and white at 4.5 % just below it.
        const juce::Colour window (0xff050608);
        // Blending rounds each channel, so a difference of one level is allowed.
        const auto expectRule = [&image, mode] (int y, juce::Colour expected)
        {
            const auto seen = image.getPixelAt (2, y);
            EXPECT_NEAR (seen.getRed(), expected.getRed(), 1) << mode;
            EXPECT_NEAR (seen.getGreen(), expected.getGreen(), 1) << mode;
            EXPECT_NEAR (seen.getBlue(), expected.getBlue(), 1) << mode;
        };
        expectRule (editor->footerBounds.getY(), window.overlaidWith (juce::Colour (0xff272c35).withAlpha (0.7f)));
        expectRule (editor->footerBounds.getY() + 1, window.overlaidWith (juce::Colours::white.withAlpha (0.045f)));

        // The strip's group dividers stand where this mode's layout puts them,
        // each a faint light line brighter than the strip beside it.
        const auto& bar = editor->floatingBar;
        // With no dividers the loop below would pass without checking anything.
        ASSERT_FALSE (bar.dividers.empty()) << mode;
        const int y = bar.getY() + juce::roundToInt ((bar.top + bar.bottom) / 2.0f);
        for (const float d : bar.dividers)
        {
            // Divider positions are relative to the bar, so its own position is added to reach the
            // picture's pixels. The comparison pixel lies 3 to the left, clear of the line.
            const int x = bar.getX() + juce::roundToInt (d);
            EXPECT_GT (image.getPixelAt (x, y).getBrightness(), image.getPixelAt (x - 3, y).getBrightness() + 0.02f)
                << "mode " << mode << ", divider at " << x;
        }

        const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("gendle-editor-mode" + juce::String (mode) + ".png");
        // A FileOutputStream opened on an existing file appends to it, so the picture of an
        // earlier run has to go first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}

// Each fade-in frame moves the window's parts by fractions of a pixel: every
// image is copied by rows (each group's controls from one picture, drawn
// once), none resampled.
TEST_F (Editor, TheFadeInResamplesNoImageAndDrawsEachGroupOnce)
{
    const int movingFrames = talvane::test::expectNoImageResampledWhileMoving (
        *editor, 40, [&] { frame(); }, [&] { return editor->reveal.state != vantor4::glass::Reveal::shown; });
    // Proves that there was a fade to check: one that ended at once would resample nothing and
    // pass.
    EXPECT_GT (movingFrames, 25);
    for (const auto& layer : editor->revealLayers)
    {
        EXPECT_EQ (layer.pictureRenders(), 1);
        EXPECT_FALSE (layer.isEngaged());
    }
}

// With levels moving, the meters and the display (which they overlap) step
// them every frame but show them on the same frames, 30 a second. Whatever
// paints in between, for another reason, draws what was last shown: the
// pictures kept from the areas asked for, with a strip painted over them at
// each frame, stay what a whole paint gave when they last asked.
TEST_F (Editor, MovingLevelsShowOnTheSameFramesThirtyTimesASecond)
{
    const float ms = 1000.0f / 60.0f;
    auto& meters = processor->engine.meters;
    // The fixed seed gives the same levels on every run.
    juce::Random random (7);
    const auto feed = [&]
    {
        meters.inputPeakDb.store (random.nextFloat() * -40.0f);
        meters.inputRmsDb.store (random.nextFloat() * -40.0f);
        meters.outputPeakDb.store (random.nextFloat() * -40.0f);
        meters.outputRmsDb.store (random.nextFloat() * -40.0f);
        meters.gainReductionDb.store (random.nextFloat() * 18.0f);
        frame (1, ms);
    };
    for (int i = 0; i < 60; ++i) // past the reveal, the history part filled
        feed();
    // The fade must be over, so that the repaints counted below come from the levels.
    ASSERT_EQ (editor->reveal.state, vantor4::glass::Reveal::shown);

    struct Part
    {
        juce::Component* component = nullptr;
        std::unique_ptr<talvane::test::RepaintCounter> asked;
        // picture is patched frame by frame, only where an area was asked for; shown is a whole
        // paint taken when the component last asked. The two must stay equal.
        juce::Image picture, shown;
        std::vector<int> frames;
    };
    const auto wholePaint = [] (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        c.paint (g);
        return image;
    };
    std::array<Part, 3> parts;
    parts[0].component = &editor->grDisplay;
    parts[1].component = &editor->inputMeter;
    parts[2].component = &editor->outputMeter;
    for (auto& part : parts)
    {
        part.asked = std::make_unique<talvane::test::RepaintCounter> (*part.component);
        part.picture = wholePaint (*part.component);
        part.shown = part.picture.createCopy();
    }

    int stepped = 0;
    for (int i = 0; i < 60; ++i)
    {
        // Read before the levels are fed, so that a change afterwards proves this frame stepped
        // both the needle and the meter.
        const float needle = editor->grDisplay.getNeedle(), peak = editor->inputMeter.displayPeakDb;
        for (auto& part : parts)
            part.asked->reset();
        feed();
        stepped += editor->grDisplay.getNeedle() != needle && editor->inputMeter.displayPeakDb != peak ? 1 : 0;
        for (auto& part : parts)
        {
            auto& c = *part.component;
            // A copy: the extra strip is added to it alone, so the recorded region still tells
            // what the component itself asked for.
            auto region = part.asked->region;
            if (!region.isEmpty())
                part.frames.push_back (i);
            // The strip is 24 rows high and moves 37 rows a frame, wrapping at the component's
            // height, so it wanders over the whole of it.
            region.add (juce::Rectangle<int> (0, (i * 37) % c.getHeight(), c.getWidth(), 24)); // another reason
            for (const auto& r : region) // the meters draw over what lies behind them
                part.picture.clear (r);
            {
                juce::Graphics g (part.picture);
                g.reduceClipRegion (region);
                c.paint (g);
            }
            // Only a real request renews the reference. On the other frames the strip must
            // reproduce the old picture, although the levels have moved on.
            if (!part.asked->region.isEmpty())
                part.shown = wholePaint (c);
            int differing = 0;
            for (int y = 0; y < part.picture.getHeight(); ++y)
                for (int x = 0; x < part.picture.getWidth(); ++x)
                    differing += part.picture.getPixelAt (x, y) != part.shown.getPixelAt (x, y) ? 1 : 0;
            ASSERT_EQ (differing, 0) << c.getTitle() << ", frame " << i;
        }
    }
    EXPECT_EQ (stepped, 60) << "every frame steps the levels";
    // 60 frames at 60 a second are one second, so 30 showings are due; one more or less depends on
    // where the count starts.
    EXPECT_GE (parts[0].frames.size(), 29u);
    EXPECT_LE (parts[0].frames.size(), 31u);
    for (const auto& part : parts)
        EXPECT_EQ (part.frames, parts[0].frames) << part.component->getTitle();
    for (auto& part : parts)
        part.asked.reset();
}

// Whether the window shows is a round trip to the display server: frames ask
// it four times a second, and only whether the editor is visible in between.
TEST_F (Editor, FramesAskWhetherTheWindowShowsFourTimesASecond)
{
    talvane::test::ShowingProbe probe (*editor);
    probe.expectFourAsksASecond ([this] { frame (1, 20.0f); });
    ASSERT_EQ (editor->reveal.state, vantor4::glass::Reveal::shown);

    // A window that does not show runs no frame (each pushes one value into
    // the display's history) until it is asked again.
    const auto frameRuns = [&]
    {
        // Each frame that runs adds a value to the history, so a higher count is the sign that it
        // ran.
        const int count = editor->grDisplay.getCount();
        probe.step (1, [this] { frame (1, 7.0f); });
        return editor->grDisplay.getCount() > count;
    };
    // The count needs room to grow, or a full history would look like a frame that did not run.
    ASSERT_LT (editor->grDisplay.getCount(), compui::GrDisplay::historySize - 10);
    probe.shows = false;
    // A whole second is past the quarter-second interval, so the next frame asks again and learns
    // that the window is hidden.
    probe.now += 1.0;
    EXPECT_FALSE (frameRuns());
    EXPECT_FALSE (frameRuns());
    probe.shows = true;
    // 0.3 s is just over the interval, enough for the next frame to ask and start running again.
    probe.now += 0.3;
    EXPECT_TRUE (frameRuns());

    probe.expectHiddenFramesAskNothing (*editor, [this] { frame (1, 20.0f); });
}
