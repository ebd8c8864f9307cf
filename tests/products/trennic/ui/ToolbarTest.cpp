/*
 * Exercises the toolbar in three ways: its layout and meter arithmetic as plain functions, its
 * controls against a live processor, and its painting by comparing pixels. Most of the tests build
 * a Bar, change a parameter, slot, preset or published level, then check what the toolbar shows or
 * what reached the processor. Timing is driven either by running the message loop or by stepping
 * the meter by hand. The painting tests render the same thing by two routes, such as a partial
 * repaint against a full one, and ask for equal pixels.
 */
#include "products/trennic/ui/Toolbar.h"
#include "products/trennic/CorlaAudioProcessor.h"
#include "products/trennic/FactoryPresets.h"
#include "products/trennic/TrennicParameters.h"
#include "products/trennic/ui/CorlaLookAndFeel.h"
#include "shared/ui/GlassFonts.h"
#include "tests/host/WindowCapture.h"
#include "tests/support/MessagePump.h"
#include "tests/support/RecordingRenderers.h"
#include "tests/support/RepaintCounter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using namespace corla::ui;

namespace
{
struct Bar
{
    // Members are built in this order and destroyed in reverse. JUCE must be up before the
    // processor and toolbar exist and stay up until they are gone, and handles and toolbar both
    // take processor.apvts, so the processor has to precede them.
    juce::ScopedJuceInitialiser_GUI gui;
    CorlaAudioProcessor processor;
    ParameterHandles handles{ processor.apvts };
    talvane::test::TempFolder temp;
    Toolbar toolbar{ processor, processor.apvts, handles };
    int replaced = 0;

    Bar()
    {
        // Points preset saves at the temporary folder, so the tests write nothing into a user's
        // own presets.
        toolbar.presetFolder = temp / "Presets";
        toolbar.onStateReplaced = [this] { ++replaced; };
        // The same size at scale 1 that the tests pass to computeLayout, so its rectangles can be
        // used to find things in the painted bar.
        toolbar.setBounds (0, 0, 1200, 44);
    }

    float plain (const juce::String& id) { return processor.apvts.getRawParameterValue (id)->load(); }
    void set (const juce::String& id, float v)
    {
        // setValueNotifyingHost takes a 0 to 1 value, so the plain value is converted first. No
        // gesture is opened around the write.
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    }
};
} // namespace

TEST (TrennicToolbar, LayoutAtScaleOneAndOneAndAQuarter)
{
    // The controls are packed from the right edge: 16 px of margin, then gaps of 9. BYPASS ends at
    // 1092 + 92 = 1184, TAP at 971 + 112 = 1083, the slots at 962, the OUT well at 881 and
    // settings at 768, each 9 short of its right neighbour.
    const auto a = toolbar::computeLayout (1200, 44, 1.0f, 0);
    EXPECT_EQ (a.bypass, juce::Rectangle<int> (1092, 9, 92, 26));
    EXPECT_EQ (a.tap, juce::Rectangle<int> (971, 9, 112, 26));
    EXPECT_EQ (a.slots, juce::Rectangle<int> (890, 9, 72, 26));
    EXPECT_EQ (a.outWell, juce::Rectangle<int> (777, 9, 104, 26));
    EXPECT_EQ (a.trim, juce::Rectangle<int> (815, 9, 57, 23));
    EXPECT_EQ (a.settings, juce::Rectangle<int> (738, 9, 30, 26));
    EXPECT_EQ (a.logo, juce::Rectangle<int> (35, 14, 70, 16));
    EXPECT_EQ (a.preset, juce::Rectangle<int> (123, 9, 220, 26)); // capped at 220

    const auto b = toolbar::computeLayout (1800, 55, 1.25f, toolbar::brandWidth (40, 20, 1.25f));
    EXPECT_EQ (toolbar::brandWidth (40, 20, 1.25f), 56); // 22 × 1.25 rounds to 28 (halves to even)
    // The scale 1 numbers times 1.25: margin 16 becomes 20, width 92 becomes 115, and height 26
    // becomes 32.5, which rounds to the even 32. Centred in 55 rows that leaves 11.5 above, cut to
    // 11.
    EXPECT_EQ (b.bypass, juce::Rectangle<int> (1800 - 20 - 115, 11, 115, 32));
    EXPECT_EQ (b.logo.getX(), 12 + 56 + 20 + 11);

    // Too narrow: the preset box keeps 60 s.
    EXPECT_EQ (toolbar::computeLayout (500, 44, 1.0f, 0).preset.getWidth(), 60);
}

TEST (TrennicToolbar, MeterBallistics)
{
    toolbar::MeterBallistics m;
    EXPECT_TRUE (m.step (-6.0f, -12.0f));
    // The first step starts from the -100 dB floor. The peak covers 85% of the 94 dB to -6,
    // reaching -20.1, while the RMS covers half of the 88 dB to -12, reaching -56.
    EXPECT_FLOAT_EQ (m.peakDb, -100.0f + 94.0f * 0.85f);
    EXPECT_FLOAT_EQ (m.rmsDb, -100.0f + 88.0f * 0.5f);
    EXPECT_EQ (m.holdTicks, 30);
    // Forty steps are enough for the smoothed peak to settle at about -6 dB. They also outnumber
    // the 30 hold ticks, so the silent loop below passes only if a steady level keeps the hold
    // count full.
    for (int i = 0; i < 40; ++i)
        m.step (-6.0f, -12.0f);
    const float held = m.holdDb;
    // Silence: the hold stays 30 ticks, then falls 0.8 dB a tick but never below the smoothed peak.
    for (int i = 0; i < 30; ++i)
    {
        m.step (-100.0f, -100.0f);
        EXPECT_FLOAT_EQ (m.holdDb, held) << i;
    }
    m.step (-100.0f, -100.0f);
    EXPECT_FLOAT_EQ (m.holdDb, std::max (held - 0.8f, m.peakDb));
    EXPECT_FLOAT_EQ (toolbar::meterFraction (-60.0f), 0.0f);
    EXPECT_FLOAT_EQ (toolbar::meterFraction (-30.0f), 0.5f);

    toolbar::MeterBallistics still;
    // step reports whether anything moved. A meter already at the floor and fed the floor returns
    // false.
    EXPECT_FALSE (still.step (-100.0f, -100.0f));
}

TEST (TrennicToolbar, SlotsRestoreTheCurveAndDisplayKeys)
{
    Bar t;
    const auto gainA = corla::bandParamId (2, "gain");
    // Set while slot A is active, so 4 dB and range 1 are what A must give back. The values set
    // after the toggle belong to B.
    t.set (gainA, 4.0f);
    // The display range is a property on the state tree, not a parameter, so a slot that stored
    // only parameter values would lose it.
    t.processor.apvts.state.setProperty ("dispRangeDb", 1, nullptr);
    t.toolbar.toggleSlot(); // to B
    EXPECT_EQ (t.toolbar.slotSwitch.getSelected(), 1);
    EXPECT_FALSE (t.processor.isSlotA());
    t.set (gainA, -7.0f);
    t.processor.apvts.state.setProperty ("dispRangeDb", 4, nullptr);

    t.toolbar.slotSwitch.setSelected (0, true); // back to A, as a click would
    EXPECT_NEAR (t.plain (gainA), 4.0f, 1e-4f);
    EXPECT_EQ ((int)t.processor.apvts.state.getProperty ("dispRangeDb"), 1);
    EXPECT_TRUE (t.processor.isSlotA());
    t.toolbar.slotSwitch.setSelected (1, true);
    EXPECT_NEAR (t.plain (gainA), -7.0f, 1e-4f);
    EXPECT_EQ ((int)t.processor.apvts.state.getProperty ("dispRangeDb"), 4);
    // One for toggleSlot and one for each of the two setSelected calls: every slot change reports
    // that the state was replaced.
    EXPECT_EQ (t.replaced, 3);
}

TEST (TrennicToolbar, TapSwitchFollowsTheHostWithoutWritingBack)
{
    Bar t;
    EXPECT_EQ (t.toolbar.tapSwitch.getSelected(), 1); // "Post" by default
    // Counts gesture starts only. A host change made through setValueNotifyingHost opens none, so
    // a gesture seen after it would mean the switch had written the value back.
    struct Writes : juce::AudioProcessorParameter::Listener
    {
        int gestures = 0;
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { gestures += starting ? 1 : 0; }
    } writes;
    auto* tap = t.processor.apvts.getParameter ("analyzerPrePost");
    tap->addListener (&writes);
    tap->setValueNotifyingHost (0.0f); // the host picks PRE
    // Gives the message loop 50 ms so that an update posted to it can reach the switch before the
    // check.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (t.toolbar.tapSwitch.getSelected(), 0);
    EXPECT_EQ (writes.gestures, 0);
    t.toolbar.tapSwitch.setSelected (1, true); // a click writes it, as one gesture
    EXPECT_FLOAT_EQ (tap->getValue(), 1.0f);
    EXPECT_EQ (writes.gestures, 1);
    // The listener is a local and is destroyed before the processor, so the parameter must let go
    // of it first.
    tap->removeListener (&writes);
}

TEST (TrennicToolbar, PresetsNameTheBoxAndReplacingAsksFirst)
{
    Bar t;
    EXPECT_EQ (t.toolbar.presetButton.getButtonText(), "Preset");
    // Menu results for factory presets start at 100, so this picks the preset at index 3.
    t.toolbar.handlePresetMenuResult (100 + 3, {});
    EXPECT_EQ (t.toolbar.presetButton.getButtonText(), corla::factoryPresets()[3].name);
    EXPECT_EQ (t.replaced, 1);

    juce::String asked;
    std::function<void (bool)> answer;
    // Stands in for the dialog: it keeps the question and the callback, so the test can look at
    // the first and answer through the second when it chooses.
    t.toolbar.askToReplace = [&] (const juce::String& q, std::function<void (bool)> a)
    {
        asked = q;
        answer = std::move (a);
    };
    // True means the preset was written at once. When the file already exists savePreset returns
    // false, and the write waits for the answer.
    EXPECT_TRUE (t.toolbar.savePreset ("  Warm Air  "));
    EXPECT_EQ (t.toolbar.presetButton.getButtonText(), "Warm Air");
    const auto file = t.toolbar.presetFolder.getChildFile ("Warm Air.tnqx");
    const auto firstSave = file.loadFileAsString();
    EXPECT_TRUE (asked.isEmpty());

    // The same file again: asked first; cancelling writes nothing.
    t.set ("output", -5.0f);
    EXPECT_FALSE (t.toolbar.savePreset ("Warm Air"));
    EXPECT_TRUE (asked.contains ("Warm Air.tnqx"));
    answer (false);
    EXPECT_EQ (file.loadFileAsString(), firstSave);

    // Confirmed: written.
    EXPECT_FALSE (t.toolbar.savePreset ("Warm Air"));
    answer (true);
    EXPECT_NE (file.loadFileAsString(), firstSave);

    // Moves the output away from the saved -5, so the value read after loading can only come from
    // the file written by the confirmed save.
    t.set ("output", 3.0f);
    t.toolbar.loadUserPreset (file);
    EXPECT_NEAR (t.plain ("output"), -5.0f, 1e-3f);
    // The factory preset and the user preset each replaced the state; the saves in between did not
    // count.
    EXPECT_EQ (t.replaced, 2);
}

TEST (TrennicToolbar, Snapshot)
{
    Bar t;
    t.set ("bypass", 1.0f);
    // No message loop runs in this test, so the toolbar is told directly to pick up the bypass
    // value.
    t.toolbar.refresh();
    juce::Image image (juce::Image::ARGB, 1200, 44, true);
    {
        juce::Graphics g (image);
        t.toolbar.paintEntireComponent (g, false);
    }
    const auto folder = talvane::test::snapshotFolder ("TRENNIC_SNAPSHOTS");
    ASSERT_TRUE (talvane::test::writePng (image, folder.getChildFile ("trennic-toolbar.png")));
    EXPECT_GT (talvane::test::measure (image).distinctColours, 20);

    // The bar's fill between the brand and the preset box, its bottom line
    // (#272C35 at half alpha over the fill), and the lit BYPASS chip where the
    // layout puts it.
    const juce::Colour fill (0xff14161c);
    EXPECT_EQ (image.getPixelAt (200, 22), fill);
    // Half alpha lands midway between the colours: red goes from 20 towards 39, about 29.5. The
    // checks allow a difference of 1 for rounding.
    const auto line = fill.overlaidWith (juce::Colour (0x80272c35));
    const auto bottom = image.getPixelAt (600, 43);
    EXPECT_NEAR (bottom.getRed(), line.getRed(), 1);
    EXPECT_NEAR (bottom.getGreen(), line.getGreen(), 1);
    EXPECT_NEAR (bottom.getBlue(), line.getBlue(), 1);
    // A brand width of 0 will do here, because BYPASS is placed from the right edge and does not
    // move with the brand.
    const auto bypass = toolbar::computeLayout (1200, 44, 1.0f, 0).bypass;
    int lit = 0;
    // Scans one row through the middle of the chip. The fill's red is only 20, so a red above 150
    // has to come from the lit chip.
    for (int x = bypass.getX(); x < bypass.getRight(); ++x)
        lit += image.getPixelAt (x, bypass.getCentreY()).getRed() > 150 ? 1 : 0;
    EXPECT_GT (lit, 3);
    // Four pixels left of the chip falls in the 9 px gap after TAP, so a chip drawn too wide or
    // shifted left would show up here.
    EXPECT_EQ (image.getPixelAt (bypass.getX() - 4, bypass.getCentreY()), fill);
}

// The bar under the meter is drawn once per size and kept: each paint copies
// it, with the pixels of blending it, and the meter moves over it.
TEST (TrennicToolbar, TheBarUnderTheMeterIsDrawnOncePerSize)
{
    Bar t;
    const auto paint = [&t] (bool plain)
    {
        // A software image is asked for by name because the platform's default type may be a
        // native one, and the software renderer draws straight into pixel memory.
        juce::Image image (juce::Image::ARGB, t.toolbar.getWidth(), t.toolbar.getHeight(), true,
                           juce::SoftwareImageType());
        talvane::test::ImageRecordingRenderer blending (image);
        juce::LowLevelGraphicsSoftwareRenderer copying (image);
        // The cast gives both branches the common base type, so g is bound to the chosen renderer
        // itself.
        juce::Graphics g (plain ? static_cast<juce::LowLevelGraphicsContext&> (copying) : blending);
        t.toolbar.paint (g);
        return image;
    };
    // Both paints are at one size, so the second must reuse the bar drawn for the first, whichever
    // renderer it goes to. The render count of 1 checks that, and the loops check that the two
    // routes agree on each pixel.
    const auto copied = paint (true), blended = paint (false);
    EXPECT_EQ (t.toolbar.getBarRenders(), 1);
    for (int y = 0; y < copied.getHeight(); ++y)
        for (int x = 0; x < copied.getWidth(); ++x)
            ASSERT_EQ (copied.getPixelAt (x, y), blended.getPixelAt (x, y)) << x << ", " << y;

    t.toolbar.setBounds (0, 0, 1500, 55);
    paint (true);
    EXPECT_EQ (t.toolbar.getBarRenders(), 2);
}

// The meter steps on a 33 ms clock of its own while the message loop runs,
// and not once the editor rests.
TEST (TrennicToolbar, TheMeterStepsOnItsOwnClockUntilItRests)
{
    Bar t;
    int moves = 0;
    t.toolbar.onMotion = [&moves] { ++moves; };
    t.processor.outputPeakDb.publish (-6.0f);
    t.processor.outputRmsDb.publish (-12.0f);
    // Long enough for about seven steps of 33 ms, though a loaded machine may manage fewer, so
    // only some movement is required.
    talvane::test::runMessagesFor (0.25);
    EXPECT_GT (moves, 0);

    t.toolbar.setResting (true);
    const int rested = moves;
    // A new level would set the meter moving if the clock were still running, so an unchanged
    // count shows that it has stopped.
    t.processor.outputPeakDb.publish (-40.0f);
    talvane::test::runMessagesFor (0.15);
    EXPECT_EQ (moves, rested) << "resting";
}

// A meter step repaints only the meter's rows; painting just that area over
// the last picture gives the picture of the new levels, labels and all.
TEST (TrennicToolbar, AMeterStepRepaintsOnlyTheMetersRows)
{
    Bar t;
    const auto well = toolbar::computeLayout (1200, 44, 1.0f, 0).outWell;
    const auto paint = [&t] (juce::Image& image, const juce::RectangleList<int>* clip)
    {
        juce::Graphics g (image);
        if (clip != nullptr)
            g.reduceClipRegion (*clip);
        t.toolbar.paintEntireComponent (g, false);
    };
    // This picture is carried through all the steps and cases and gets only the repainted areas
    // after the first full paint. Anything a step fails to repaint stays stale in it and differs
    // from the fresh picture.
    juce::Image shown (juce::Image::ARGB, 1200, 44, true);
    paint (shown, nullptr);
    talvane::test::RepaintCounter counter (t.toolbar);

    struct Case
    {
        const char* what;
        float peakDb, rmsDb;
    };
    // Rising, the hold mark lit at the top, and falling back.
    const Case cases[] = { { "rising", -12.0f, -20.0f }, { "at the top", 0.0f, -3.0f }, { "falling", -80.0f, -90.0f } };
    for (const auto& c : cases)
        for (int step = 0; step < 6; ++step)
        {
            SCOPED_TRACE (juce::String (c.what) + " " + juce::String (step));
            counter.reset();
            t.processor.outputPeakDb.publish (c.peakDb);
            t.processor.outputRmsDb.publish (c.rmsDb);
            // Stepped by hand, with no message loop running, so each repaint counted belongs to
            // exactly this step.
            t.toolbar.stepMeter();
            // A step may change no pixel and ask for no repaint. The kept picture then stays as it
            // is until the next step that does.
            if (counter.repaints == 0)
                continue;
            EXPECT_TRUE (well.contains (counter.area));
            EXPECT_LE (counter.area.getHeight(), 6);
            // Clips to the exact region that was asked for, which can be smaller than its bounding
            // area checked above.
            paint (shown, &counter.region);
            juce::Image whole (juce::Image::ARGB, 1200, 44, true);
            paint (whole, nullptr);
            for (int y = 0; y < whole.getHeight(); ++y)
                for (int x = well.getX(); x < well.getRight(); ++x)
                    ASSERT_EQ (shown.getPixelAt (x, y), whole.getPixelAt (x, y)) << x << ", " << y;
        }
}

// A bar label paints under any clip what a plain label paints, in the
// editor's look: row by row and column by column, for texts and layouts
// like the bar's, after another text.
TEST (TrennicToolbar, ABarLabelPaintsWhatALabelPaints)
{
    juce::ScopedJuceInitialiser_GUI gui;
    CorlaLookAndFeel look;
    struct Case
    {
        const char* text;
        juce::Font font;
        juce::Justification justification;
        int width, height;
    };
    const Case cases[] = {
        { "OUT", vantor4::glass::makeKernedFont (9.0f, 0.1f, true), juce::Justification::centredLeft, 30, 23 },
        { "+12.5 dB", vantor4::glass::makeFont (10.0f, true), juce::Justification::centredRight, 57, 23 },
        { "Qjy", vantor4::glass::makeFont (12.5f, false), juce::Justification::centred, 24, 13 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        juce::Label plain;
        BarLabel bar;
        // Both labels get identical settings through the base class, so a difference in pixels can
        // come only from how BarLabel paints.
        for (juce::Label* label : { &plain, static_cast<juce::Label*> (&bar) })
        {
            label->setLookAndFeel (&look);
            label->setText (c.text, juce::dontSendNotification);
            label->setFont (c.font);
            label->setJustificationType (c.justification);
            label->setColour (juce::Label::textColourId, juce::Colour (0xff79818c));
            label->setBounds (0, 0, c.width, c.height);
        }
        const auto paint = [&c] (juce::Label& label, juce::Rectangle<int> clip)
        {
            juce::Image image (juce::Image::ARGB, c.width, c.height, true);
            juce::Graphics g (image);
            // Filled before the clip is set, so the whole image has a known background and a label
            // drawing outside its clip is caught as well.
            g.fillAll (juce::Colour (0xff14161c));
            g.reduceClipRegion (clip);
            label.paintEntireComponent (g, false);
            return image;
        };
        // A text shown before is laid out afresh.
        bar.setText ("W", juce::dontSendNotification);
        paint (bar, bar.getLocalBounds());
        bar.setText (c.text, juce::dontSendNotification);
        std::vector<juce::Rectangle<int>> clips;
        // One clip for each row and one for each column: the 30 by 23 case gives 53 clips, each
        // compared over the whole label.
        for (int y = 0; y < c.height; ++y)
            clips.push_back ({ 0, y, c.width, 1 });
        for (int x = 0; x < c.width; ++x)
            clips.push_back ({ x, 0, 1, c.height });
        for (const auto& clip : clips)
        {
            const auto expected = paint (plain, clip), got = paint (bar, clip);
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    ASSERT_EQ (got.getPixelAt (x, y), expected.getPixelAt (x, y))
                        << x << ", " << y << " in " << clip.toString();
        }
        plain.setLookAndFeel (nullptr);
        bar.setLookAndFeel (nullptr);
    }
}

// The meter's rows run under OUT and the trim readout but miss their glyphs:
// painting them lays out and draws no text.
TEST (TrennicToolbar, TheMetersRowsDrawNoText)
{
    Bar t;
    CorlaLookAndFeel look;
    t.toolbar.setLookAndFeel (&look);
    const auto glyphsIn = [&t] (juce::Rectangle<int> clip)
    {
        juce::Image image (juce::Image::ARGB, 1200, 44, true, juce::SoftwareImageType());
        talvane::test::GlyphCountingRenderer renderer (image);
        juce::Graphics g (renderer);
        g.reduceClipRegion (clip);
        t.toolbar.paintEntireComponent (g, false);
        return renderer.glyphs;
    };
    const auto well = toolbar::computeLayout (1200, 44, 1.0f, 0).outWell;
    // Shows that the counter does see the well's text, without which the zero below would prove
    // nothing.
    EXPECT_GT (glyphsIn (well), 0);
    // Rows 28 to 31 still lie inside the trim readout's box, which covers rows 9 to 31, so the
    // label is asked to paint but must find no glyph there.
    EXPECT_EQ (glyphsIn ({ well.getX(), 28, well.getWidth(), 4 }), 0);
    // look is declared after t and so is destroyed first; the toolbar must drop its pointer before
    // that.
    t.toolbar.setLookAndFeel (nullptr);
}
