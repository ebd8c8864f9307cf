#include "products/gendle/CompressorAudioProcessor.h"
#include "products/gendle/ui/GrDisplay.h"
#include "products/gendle/ui/PrecisionKnob.h"
#include "products/gendle/ui/PushRow.h"
#include "products/gendle/ui/RotarySelector.h"
#include "products/gendle/ui/WordRow.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/LayerBlend.h"
#include "tests/shared/ui/UiTestSupport.h"
#include "tests/support/PixelCount.h"
#include "tests/support/ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

using vantor4::test::GestureRecorder;
using vantor4::test::makeMouseEvent;
using vantor4::test::notch;

namespace
{
const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);

struct Controls : ::testing::Test
{
    CompressorAudioProcessor processor;
    vantor4::test::FakeClock clock;
    juce::Component parent;

    juce::RangedAudioParameter& parameter (const char* id) { return *processor.parameters.getParameter (id); }
    float value (const char* id) { return talvane::test::getValue (processor, id); }
};
// Pixels (over the columns left of the last) where the display painted
// directly, under `clip` or none, differs from the same frame painted under
// `throughJuce`, a path clip that sends every fill through JUCE's own drawing.
int differingFromJucesDrawing (compui::GrDisplay& display, juce::Image::PixelFormat format,
                               const juce::RectangleList<int>* clip, const juce::Path& throughJuce)
{
    const auto paint = [&] (bool viaPath)
    {
        juce::Image image (format, 320, 200, true);
        juce::Graphics g (image);
        if (viaPath)
            g.reduceClipRegion (throughJuce);
        else if (clip != nullptr)
            g.reduceClipRegion (*clip);
        display.paint (g);
        return image;
    };
    const auto direct = paint (false), juceDrawn = paint (true);
    int differing = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 319; ++x)
            differing += direct.getPixelAt (x, y) != juceDrawn.getPixelAt (x, y) ? 1 : 0;
    return differing;
}
} // namespace

TEST_F (Controls, KnobHiddenOrDisabledMidDragEndsItsGesture)
{
    for (const bool hide : { true, false })
    {
        compui::PrecisionKnob knob (processor.parameters, "mix", "MIX", 100.0, {}, false);
        parent.addAndMakeVisible (knob);
        knob.setBounds (0, 0, 120, 160);
        GestureRecorder recorder (parameter ("mix"), clock);

        auto& slider = knob.getSlider();
        const juce::Point<float> centre = slider.getLocalBounds().getCentre().toFloat();
        slider.mouseDown (makeMouseEvent (slider, centre, left));
        slider.mouseDrag (makeMouseEvent (slider, centre.translated (0.0f, -30.0f), left));
        ASSERT_EQ (recorder.count ("begin"), 1);
        if (hide)
            knob.setVisible (false);
        else
            knob.setEnabled (false);
        EXPECT_EQ (recorder.count ("end"), 1) << (hide ? "hidden" : "disabled");
        slider.mouseUp (makeMouseEvent (slider, centre, {}));
        EXPECT_EQ (recorder.count ("end"), 1);
        parent.removeChildComponent (&knob);
    }
}

TEST_F (Controls, UtilityKnobTakesClicksOnlyInItsCell)
{
    compui::PrecisionKnob knob (processor.parameters, "link", "LINK", 100.0, {}, true);
    knob.setBounds (0, 0, 180, 62);
    auto& slider = knob.getSlider();
    EXPECT_EQ (slider.getWidth(), 60);
    EXPECT_EQ (slider.hitSquare.getWidth(), 36);
    const auto cell = slider.hitSquare;
    EXPECT_TRUE (slider.hitTest (cell.getX(), cell.getY()));
    EXPECT_TRUE (slider.hitTest (cell.getRight() - 1, cell.getBottom() - 1));
    EXPECT_FALSE (slider.hitTest (cell.getX() - 1, cell.getY()));
    EXPECT_FALSE (slider.hitTest (2, 30)); // on the face, outside the cell
    EXPECT_TRUE ((bool)slider.getProperties()["gendleUtility"]);

    knob.labelInset = 500;
    knob.resized();
    EXPECT_EQ (knob.getCaptionLabel().getWidth(), 0);
}

TEST_F (Controls, WordRowSelectsOnPressAndWheelsTowardTheFirst)
{
    gendskin::WordRow row (parameter ("mode"), { "FET", "OPTO", "TUBE", "CLEAN" }, "Mode", false, {});
    row.setBounds (0, 0, 400, 30);
    GestureRecorder recorder (parameter ("mode"), clock);
    EXPECT_EQ (row.getSelectedIndex(), 3);

    row.mouseDown (makeMouseEvent (row, { 350.0f, 15.0f }, left)); // the selected one
    EXPECT_EQ (recorder.count ("begin"), 0);
    row.mouseDown (makeMouseEvent (row, { 150.0f, 15.0f }, left));
    EXPECT_EQ (value ("mode"), 1.0f);
    EXPECT_EQ (recorder.sequence(), "begin value end");

    row.mouseWheelMove (makeMouseEvent (row, { 10.0f, 10.0f }, {}, 1000), notch (0.4f)); // up
    EXPECT_EQ (value ("mode"), 0.0f);
    EXPECT_TRUE (row.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (value ("mode"), 1.0f);
    EXPECT_TRUE (row.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_TRUE (row.keyPressed (juce::KeyPress (juce::KeyPress::upKey))); // used at the end too
    EXPECT_EQ (value ("mode"), 0.0f);
    EXPECT_FALSE (row.keyPressed (juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0)));

    // A column whose readouts do not match its labels uses that height for the items.
    gendskin::WordRow column (parameter ("fetRatio"), { "4", "8", "12", "20", "ALL" }, "RATIO", true, { "4:1" });
    gendskin::WordRow withReadout (parameter ("fetRatio"), { "4", "8", "12", "20", "ALL" }, "RATIO", true,
                                   { "4:1", "8:1", "12:1", "20:1", "ALL" });
    column.setBounds (0, 0, 60, 180);
    withReadout.setBounds (0, 0, 60, 180);
    EXPECT_GT (column.itemBounds (4).getBottom(), withReadout.itemBounds (4).getBottom());
}

TEST_F (Controls, PushRowSelectsOnlyOnReleaseOverThePressedCell)
{
    gendskin::PushRow row (parameter ("mode"), { "FET", "OPTO", "TUBE", "CLEAN" }, "Mode");
    row.setBounds (0, 0, 400, 30);
    row.mouseDown (makeMouseEvent (row, { 50.0f, 15.0f }, left));
    row.mouseUp (makeMouseEvent (row, { 150.0f, 15.0f }, {}));
    EXPECT_EQ (value ("mode"), 3.0f);
    row.mouseDown (makeMouseEvent (row, { 150.0f, 15.0f }, left));
    row.mouseUp (makeMouseEvent (row, { 160.0f, 15.0f }, {}));
    EXPECT_EQ (value ("mode"), 1.0f);
}

TEST_F (Controls, RotarySelectorWheelKeysClicksAndFlooredDrags)
{
    gendskin::RotarySelector rotary (parameter ("fetRatio"), { "4", "8", "12", "20", "ALL" },
                                     { "4:1", "8:1", "12:1", "20:1", "ALL" }, "RATIO");
    rotary.setBounds (0, 0, 140, 130);
    rotary.mouseWheelMove (makeMouseEvent (rotary, { 70.0f, 70.0f }, {}, 1000), notch (0.4f)); // up: toward the last
    EXPECT_EQ (value ("fetRatio"), 1.0f);
    EXPECT_TRUE (rotary.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (value ("fetRatio"), 2.0f);

    // A click on a label selects it; on the knob body it steps on and wraps.
    const auto label = rotary.labelBox (4).getCentre();
    rotary.mouseDown (makeMouseEvent (rotary, label, left));
    rotary.mouseUp (makeMouseEvent (rotary, label, {}));
    EXPECT_EQ (value ("fetRatio"), 4.0f);
    const auto knob = rotary.knobCentre();
    rotary.mouseDown (makeMouseEvent (rotary, knob, left));
    rotary.mouseUp (makeMouseEvent (rotary, knob, {}));
    EXPECT_EQ (value ("fetRatio"), 0.0f);

    // One pixel down already steps down; a step up needs the full 18 px.
    rotary.select (2);
    rotary.mouseDown (makeMouseEvent (rotary, knob, left));
    rotary.mouseDrag (makeMouseEvent (rotary, knob.translated (0.0f, 1.0f), left));
    EXPECT_EQ (value ("fetRatio"), 1.0f);
    rotary.mouseDrag (makeMouseEvent (rotary, knob.translated (0.0f, -17.0f), left));
    EXPECT_EQ (value ("fetRatio"), 2.0f);
    rotary.mouseDrag (makeMouseEvent (rotary, knob.translated (0.0f, -18.0f), left));
    EXPECT_EQ (value ("fetRatio"), 3.0f);
    rotary.mouseUp (makeMouseEvent (rotary, knob.translated (0.0f, -18.0f), {})); // no extra step
    EXPECT_EQ (value ("fetRatio"), 3.0f);
}

TEST (GendleGrDisplay, NeedleReadoutAndPeakHold)
{
    compui::GrDisplay display;
    display.setBounds (0, 0, 800, 400);
    display.pushSample (-10.0f, 30.0f);
    for (int i = 0; i < 60; ++i)
        display.advanceFrame (16.0f);
    EXPECT_NEAR (display.getNeedle(), 30.0f, 0.01f);
    EXPECT_EQ (compui::GrDisplay::readoutText (display.getNeedle()), "-30.0");
    EXPECT_FLOAT_EQ (compui::GrDisplay::needleAngle (30.0f), 1.15f); // pinned at the 24 dB end
    EXPECT_FLOAT_EQ (compui::GrDisplay::needleAngle (24.0f), 1.15f);
    EXPECT_EQ (compui::GrDisplay::readoutText (0.049f), "0.0");
    EXPECT_EQ (compui::GrDisplay::readoutText (1.26f), "-1.3");

    // The peak holds 30 frames after the needle falls, then drops 0.18 dB a frame.
    display.pushSample (-10.0f, 0.0f);
    display.advanceFrame (16.0f);
    const float peak = display.getPeakHold();
    EXPECT_NEAR (peak, 30.0f, 0.01f);
    for (int i = 0; i < 29; ++i)
        display.advanceFrame (16.0f);
    EXPECT_EQ (display.getPeakHold(), peak); // 30 frames held
    display.advanceFrame (16.0f);
    EXPECT_NEAR (display.getPeakHold(), peak - 0.18f, 1.0e-4f);
}

// The readout's text is juce::String's one-decimal text of the needle, halves
// and values beside a rounding step included.
TEST (GendleGrDisplay, TheReadoutReadsAsJucesOneDecimalText)
{
    std::vector<float> values{ 0.05f, 0.15f, 0.25f, 0.35f, 0.45f, 2.25f, 12.75f, 23.95f, 24.05f, 99.95f, 120.0f };
    for (int i = 0; i < 40000; ++i)
        values.push_back (0.04f + (float)i * 0.00073f);
    for (const float db : { 0.05f, 1.25f, 9.95f, 19.45f })
        for (const float v : { std::nextafter (db, 0.0f), std::nextafter (db, 100.0f) })
            values.push_back (v);
    for (const float db : values)
        ASSERT_EQ (compui::GrDisplay::readoutText (db), db < 0.05f ? juce::String ("0.0") : "-" + juce::String (db, 1))
            << db;
}

// A text's ink, found from its glyphs' outlines, holds every pixel drawing it
// marks: the readout's digits and unit about their baseline, the scale's
// numbers and the title in their boxes, placed between pixels, at the
// smallest, default and largest scale and some between.
TEST (GendleGrDisplay, TextInkHoldsEveryPixelTheTextMarks)
{
    const auto marked = [] (const std::function<void (juce::Graphics&)>& draw)
    {
        juce::Image image (juce::Image::ARGB, 480, 160, true);
        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            draw (g);
        }
        juce::Rectangle<int> area;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    area = area.getUnion ({ x, y, 1, 1 });
        return area;
    };
    for (const float scale : { 0.72f, 0.85f, 1.0f, 1.1f, 1.23f, 1.35f })
    {
        SCOPED_TRACE (scale);
        const int baseline = 90;
        for (const auto& [font, texts, glyphs] :
             { std::make_tuple (vantor4::glass::makeFont (52.0f * scale, false),
                                juce::StringArray{ "0.0", "-0.1", "-23.4", "-56.7", "-89.0" }, "-.0123456789"),
               std::make_tuple (vantor4::glass::makeKernedFont (12.0f * scale, 0.1f, true), juce::StringArray{ "DB" },
                                "DB") })
            for (const auto& text : texts)
            {
                const auto area = marked (
                    [&, f = font] (juce::Graphics& g)
                    {
                        g.setFont (f);
                        g.drawSingleLineText (text, 20, baseline);
                    });
                const auto rows = compui::GrDisplay::inkRows (font, glyphs) + (float)baseline;
                EXPECT_GE ((float)area.getY(), rows.getStart()) << text;
                EXPECT_LE ((float)area.getBottom(), rows.getEnd()) << text;
            }
        for (const auto& [font, text, box] :
             { std::make_tuple (vantor4::glass::makeKernedFont (10.5f * scale, 0.06f, false), juce::String ("24"),
                                juce::Rectangle<float> (40.3f, 30.6f, 24.0f, 13.0f)),
               std::make_tuple (vantor4::glass::makeKernedFont (10.5f * scale, 0.06f, false), juce::String ("3"),
                                juce::Rectangle<float> (80.8f, 50.2f, 24.0f, 13.0f)),
               std::make_tuple (vantor4::glass::makeKernedFont (12.0f * scale, 0.12f, true),
                                juce::String ("GAIN REDUCTION"),
                                juce::Rectangle<float> (30.5f, 90.4f, 300.0f * scale, 14.0f * scale)),
               std::make_tuple (vantor4::glass::makeKernedFont (12.0f * scale, 0.12f, true), juce::String ("BYPASSED"),
                                juce::Rectangle<float> (30.0f, 120.7f, 300.0f * scale, 14.0f * scale)) })
        {
            const auto area = marked (
                [&, f = font] (juce::Graphics& g)
                {
                    g.setFont (f);
                    g.drawText (text, box, juce::Justification::centred, false);
                });
            ASSERT_FALSE (area.isEmpty()) << text;
            EXPECT_TRUE (compui::GrDisplay::textInk (font, text, box, juce::Justification::centred).contains (area))
                << text;
        }
    }
}

// Repaint requests reach a component's cached image first, window or not.
struct RepaintCounter : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return ++requests, false; }
    bool invalidate (const juce::Rectangle<int>&) override { return ++requests, false; }
    void releaseResources() override {}
    int requests = 0;
};

TEST (GendleGrDisplay, RepaintsOnlyWhileItsPictureChanges)
{
    compui::GrDisplay display;
    display.setBounds (0, 0, 800, 400);
    display.setVisible (true);
    auto* counter = new RepaintCounter();
    display.setCachedComponentImage (counter);
    const auto frames = [&display] (int n, float inputDb, float reductionDb)
    {
        for (int i = 0; i < n; ++i)
        {
            display.pushSample (inputDb, reductionDb);
            display.advanceFrame (12.5f);
        }
    };

    // Until the history has filled with one value every frame repaints.
    frames (compui::GrDisplay::historySize + 1, -100.0f, 0.0f);
    EXPECT_EQ (counter->requests, compui::GrDisplay::historySize + 1);
    counter->requests = 0;
    frames (100, -100.0f, 0.0f);
    EXPECT_EQ (counter->requests, 0);

    // A new level, a threshold or emphasis change each show at the next frame
    // (a new level asks for what it moves: both histories, the needle and the
    // readout).
    frames (1, -20.0f, 3.0f);
    EXPECT_EQ (counter->requests, 4);
    counter->requests = 0;
    frames (3000, -100.0f, 0.0f);
    counter->requests = 0;
    display.setThreshold (-30.0f, true);
    frames (1, -100.0f, 0.0f);
    display.setEmphasis (0.5f);
    frames (1, -100.0f, 0.0f);
    frames (10, -100.0f, 0.0f);
    EXPECT_EQ (counter->requests, 2);
}

// Records the areas a display asks to repaint and paints it when asked.
struct AreaRecorder : juce::CachedComponentImage
{
    explicit AreaRecorder (juce::Component& c) : owner (c) {}
    void paint (juce::Graphics& g) override { owner.paint (g); }
    bool invalidateAll() override { return all = true, false; }
    bool invalidate (const juce::Rectangle<int>& r) override { return asked.add (r), false; }
    void releaseResources() override {}
    juce::Component& owner;
    juce::RectangleList<int> asked;
    bool all = false;
};

// Painting only what each frame asks for, over the picture before, gives
// the picture a whole repaint gives, while levels, reduction, needle and
// held peak move; and a moving frame leaves most of the display alone (a
// full history's fills change only across the rows its curves span), also
// while the history still fills.
TEST (GendleGrDisplay, AFrameRepaintsAllItChangesAndLittleElse)
{
    struct Case
    {
        const char* name;
        float inputSwing, reductionLow, reductionHigh, maxShare;
        int framesBefore = compui::GrDisplay::historySize;
    };
    const Case cases[] = { { "wandering", 9.0f, 1.0f, 10.0f, 0.4f },
                           { "steady", 1.0f, 3.0f, 3.5f, 0.25f },
                           { "wandering, still filling", 9.0f, 1.0f, 10.0f, 0.4f, 200 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        compui::GrDisplay display;
        display.setBounds (0, 0, 640, 360);
        display.setLayoutHints ({ 8.0f, 8.0f, 30.0f, 200.0f }, { 602.0f, 8.0f, 30.0f, 200.0f }, 300.0f, 1.0f);
        display.setThreshold (-30.0f, true);
        display.setVisible (true);
        auto* recorder = new AreaRecorder (display);
        display.setCachedComponentImage (recorder);
        const auto fullPaint = [&display]
        {
            juce::Image image (juce::Image::ARGB, 640, 360, true);
            juce::Graphics g (image);
            display.paint (g);
            return image;
        };
        const auto frame = [&display, &c] (int i)
        {
            const float t = (float)i;
            // Levels that wander and a reduction that swings the needle.
            display.pushSample (-14.0f + c.inputSwing * std::sin (t * 0.21f),
                                i % 11 < 4 ? c.reductionHigh : c.reductionLow + 0.5f * std::sin (t * 0.13f));
            display.advanceFrame (16.0f);
        };
        for (int i = 0; i < c.framesBefore; ++i)
            frame (i);

        auto picture = fullPaint();
        double askedShare = 0.0;
        int partial = 0;
        for (int i = 0; i < 60; ++i)
        {
            recorder->asked.clear();
            recorder->all = false;
            frame (c.framesBefore + i * 7);
            if (recorder->all)
                picture = fullPaint();
            else
            {
                ++partial;
                juce::Graphics g (picture);
                g.reduceClipRegion (recorder->asked);
                display.paint (g);
                auto asked = recorder->asked;
                asked.clipTo (display.getLocalBounds());
                for (const auto& r : asked)
                    askedShare += (double)r.getWidth() * r.getHeight() / (640.0 * 360.0);
            }
            const auto whole = fullPaint();
            int differing = 0;
            for (int y = 0; y < 360; ++y)
                for (int x = 0; x < 640; ++x)
                    differing += picture.getPixelAt (x, y) != whole.getPixelAt (x, y) ? 1 : 0;
            ASSERT_EQ (differing, 0) << "frame " << i;
        }
        EXPECT_EQ (partial, 60);
        EXPECT_LT (askedShare / partial, c.maxShare);
    }
}

// The still layer is kept in the format of the image it is painted into
// where it covers whole pixels (so it is copied, not blended), and every
// format shows the same picture.
TEST (GendleGrDisplay, TheStillLayerTakesTheTargetsFormat)
{
    compui::GrDisplay display;
    display.setBounds (0, 0, 200, 120);
    const auto paintInto = [&display] (juce::Image::PixelFormat format, float scale)
    {
        juce::Image image (format, (int)(200 * scale), (int)(120 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        display.paint (g);
        return image;
    };
    const auto rgb = paintInto (juce::Image::RGB, 1.0f);
    EXPECT_EQ (display.getLayerFormat(), juce::Image::RGB);
    const auto argb = paintInto (juce::Image::ARGB, 1.0f);
    EXPECT_EQ (display.getLayerFormat(), juce::Image::ARGB);
    int differing = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            differing += rgb.getPixelAt (x, y) != argb.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);
    paintInto (juce::Image::RGB, 2.0f);
    EXPECT_EQ (display.getLayerFormat(), juce::Image::RGB);
    paintInto (juce::Image::ARGB, 1.25f); // fractional: the layer's edge pixels are partly covered
    EXPECT_EQ (display.getLayerFormat(), juce::Image::ARGB);
}

// The still layer copied and the meter's shade blended straight into the
// target give the pixels JUCE's own drawing gives (a clip of a path makes
// both go through JUCE, which then softens the image's last column).
TEST (GendleGrDisplay, CopiedLayerAndBlendedShadeMatchJucesDrawing)
{
    compui::GrDisplay display;
    display.setBounds (0, 0, 320, 200);
    display.setLayoutHints ({ 6.0f, 6.0f, 20.0f, 100.0f }, { 294.0f, 6.0f, 20.0f, 100.0f }, 170.0f, 1.0f);
    for (int i = 0; i < 100; ++i)
    {
        display.pushSample (-12.0f + 6.0f * std::sin ((float)i * 0.3f), 8.0f);
        display.advanceFrame (16.0f);
    }
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
    {
        juce::Path whole;
        whole.addRectangle (-8.0f, -8.0f, 336.0f, 216.0f);
        EXPECT_EQ (differingFromJucesDrawing (display, format, nullptr, whole), 0)
            << (format == juce::Image::RGB ? "RGB" : "ARGB");
    }
}

// Nothing of the input's history draws below the floor: there the kept dial
// is copied whatever the input shows, and every pixel stays JUCE's.
TEST (GendleGrDisplay, BelowTheFloorTheKeptDialShowsWhateverTheInput)
{
    const float inputs[] = { -100.0f, -40.0f, -12.0f, 0.0f };
    for (const float input : inputs)
        for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        {
            SCOPED_TRACE (juce::String (input) + (format == juce::Image::RGB ? " RGB" : " ARGB"));
            compui::GrDisplay display;
            display.setBounds (0, 0, 320, 200);
            display.setLayoutHints ({ 6.0f, 6.0f, 20.0f, 100.0f }, { 294.0f, 6.0f, 20.0f, 100.0f }, 170.0f, 1.0f);
            display.setThreshold (-30.0f, true);
            for (int i = 0; i < compui::GrDisplay::historySize; ++i)
            {
                display.pushSample (input + 6.0f * std::sin ((float)i * 0.3f), 8.0f);
                display.advanceFrame (16.0f);
            }
            juce::Image image (format, 320, 200, true);
            juce::Graphics g (image);
            display.paint (g);
            for (const int y : { 170, 185, 199 })
                EXPECT_TRUE (display.getDialCopied().containsPoint ({ 160, y })) << y;
            juce::Path whole;
            whole.addRectangle (-8.0f, -8.0f, 336.0f, 216.0f);
            EXPECT_EQ (differingFromJucesDrawing (display, format, nullptr, whole), 0);
        }
}

// Where the histories and the threshold line leave the meter's shade free,
// the layer is copied with the shade already over it: every part of a frame's
// clip, strips across the curves, the dial and the threshold line among them,
// shows what JUCE's own drawing of the same frame shows.
TEST (GendleGrDisplay, TheKeptDialShowsWhatTheLayerAndShadeShowInEveryStrip)
{
    compui::GrDisplay display;
    display.setBounds (0, 0, 320, 200);
    display.setLayoutHints ({ 6.0f, 6.0f, 20.0f, 100.0f }, { 294.0f, 6.0f, 20.0f, 100.0f }, 170.0f, 1.0f);
    display.setThreshold (-18.0f, true);
    struct Case
    {
        const char* name;
        std::vector<juce::Rectangle<int>> strips;
    };
    const Case cases[] = {
        { "whole", { { 0, 0, 320, 200 } } },
        { "strips", { { 0, 0, 320, 34 }, { 40, 60, 200, 30 }, { 0, 112, 320, 24 }, { 150, 138, 170, 40 } } },
    };
    for (int frame = 0; frame < 160; ++frame)
    {
        display.pushSample (-30.0f + 6.0f * std::sin ((float)frame * 0.3f),
                            8.0f + 4.0f * std::sin ((float)frame * 0.11f));
        display.advanceFrame (16.0f);
        if (frame % 40 != 39)
            continue;
        for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
            for (const auto& c : cases)
            {
                SCOPED_TRACE (juce::String (c.name) + (format == juce::Image::RGB ? " RGB " : " ARGB ") +
                              juce::String (frame));
                juce::RectangleList<int> clip;
                juce::Path clipPath;
                for (const auto& r : c.strips)
                {
                    clip.add (r);
                    clipPath.addRectangle (r);
                }
                EXPECT_EQ (differingFromJucesDrawing (display, format, &clip, clipPath), 0);
            }
    }
}

// The histories' shapes are made again only when a push changed what they
// show: a display painted after every push and frame, some frames holding
// the levels shown while pushes run past the ring's slack, others pushing
// one value long enough to fill the history, paints what one painting only
// then does.
TEST (GendleGrDisplay, KeptHistoryShapesFollowEveryPush)
{
    const auto setUp = [] (compui::GrDisplay& display)
    {
        display.setBounds (0, 0, 320, 200);
        display.setLayoutHints ({ 6.0f, 6.0f, 20.0f, 100.0f }, { 294.0f, 6.0f, 20.0f, 100.0f }, 170.0f, 1.0f);
    };
    struct Run
    {
        const char* name;
        int frames;
        std::function<std::pair<float, float> (int)> levels; // a push's input and reduction
        size_t compareFrom, compareEvery;
    };
    const Run runs[] = {
        { "moving", 400,
          [] (int i) {
              return std::pair (-24.0f + 9.0f * std::sin ((float)i * 0.21f), 8.0f + 5.0f * std::sin ((float)i * 0.13f));
          },
          800, 7 },
        { "one value, then another", 1900,
          [] (int i) { return i < 1000 ? std::pair (-12.0f, 6.0f) : std::pair (-30.0f, 2.0f); }, 1500, 61 },
    };
    const auto paint = [] (compui::GrDisplay& display)
    {
        juce::Image image (juce::Image::ARGB, 320, 200, true);
        juce::Graphics g (image);
        display.paint (g);
        return image;
    };
    for (const auto& r : runs)
    {
        SCOPED_TRACE (r.name);
        // Pushes, one a frame while shown and three while held, each frame
        // ending in a step that shows (-1) or holds (-2) the levels.
        std::vector<int> events; // else a push's index
        for (int frame = 0, pushes = 0; frame < r.frames; ++frame)
        {
            const bool shown = frame % 40 < 26;
            for (int i = shown ? 1 : 3; --i >= 0;)
                events.push_back (pushes++);
            events.push_back (shown ? -1 : -2);
        }
        const auto run = [&] (compui::GrDisplay& display, size_t e)
        {
            if (events[e] < 0)
                display.advanceFrame (16.0f, events[e] == -1);
            else
            {
                const auto [input, reduction] = r.levels (events[e]);
                display.pushSample (input, reduction);
            }
        };
        compui::GrDisplay painting;
        setUp (painting);
        for (size_t e = 0; e < events.size(); ++e)
        {
            run (painting, e);
            const auto painted = paint (painting);
            if (e < r.compareFrom || (e % r.compareEvery != 0 && e + 1 != events.size()))
                continue;
            SCOPED_TRACE ((int)e);
            compui::GrDisplay now;
            setUp (now);
            for (size_t f = 0; f <= e; ++f)
                run (now, f);
            EXPECT_EQ (talvane::test::differingPixels (painted, paint (now)), 0);
        }
    }
}

// The meter's scale is stroked once per size and pixel scale: a display
// that painted at another size or scale draws what a new one draws.
TEST (GendleGrDisplay, TheScalesKeptStrokesFollowTheSizeAndThePixelScale)
{
    const auto paintAt = [] (compui::GrDisplay& display, float scale)
    {
        juce::Image image (juce::Image::ARGB, (int)((float)display.getWidth() * scale),
                           (int)((float)display.getHeight() * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        display.paint (g);
        return image;
    };
    const auto differing = [] (const juce::Image& a, const juce::Image& b)
    {
        int n = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return n;
    };
    struct Case
    {
        const char* name;
        int width, height;
        float scale;
    };
    const Case cases[] = { { "same size", 320, 200, 1.0f },
                           { "resized", 400, 260, 1.0f },
                           { "scaled", 320, 200, 2.0f } };
    compui::GrDisplay kept;
    kept.setBounds (0, 0, 320, 200);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        kept.setBounds (0, 0, c.width, c.height);
        compui::GrDisplay fresh;
        fresh.setBounds (0, 0, c.width, c.height);
        paintAt (kept, 1.0f);
        EXPECT_EQ (differing (paintAt (kept, c.scale), paintAt (fresh, c.scale)), 0);
    }
}

// Blending only an image's lit parts gives what blending all of it gives,
// and leaves out the rows and corners where it is clear.
TEST (GendleGrDisplay, AShadesLitPartsBlendAsTheWholeOfIt)
{
    struct Case
    {
        const char* name;
        std::function<void (juce::Graphics&)> draw;
        int rowsPerPart;
        double largestShare;
    };
    const Case cases[] = {
        { "disc",
          [] (juce::Graphics& g)
          {
              g.setColour (juce::Colour (0x80102030));
              g.fillEllipse (2.5f, 3.0f, 90.0f, 70.0f);
          },
          8, 0.86 },
        { "corner pixels",
          [] (juce::Graphics& g)
          {
              g.setColour (juce::Colour (0x01000000));
              g.fillRect (0, 0, 1, 1);
              g.fillRect (99, 79, 1, 1);
          },
          1, 0.01 },
        { "edge columns",
          [] (juce::Graphics& g)
          {
              g.setColour (juce::Colour (0x40ffffff));
              g.fillRect (0, 10, 1, 20);
              g.fillRect (99, 50, 1, 5);
          },
          4, 0.6 },
        { "clear", [] (juce::Graphics&) {}, 8, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Image shade (juce::Image::ARGB, 100, 80, true);
        {
            juce::Graphics g (shade);
            c.draw (g);
        }
        const auto parts = compui::GrDisplay::litParts (shade, c.rowsPerPart);
        double share = 0.0;
        for (const auto& r : parts)
        {
            EXPECT_TRUE (shade.getBounds().contains (r));
            share += (double)r.getWidth() * r.getHeight() / (100.0 * 80.0);
        }
        EXPECT_LE (share, c.largestShare);
        const auto blended = [&shade] (const juce::RectangleList<int>& within)
        {
            juce::Image target (juce::Image::RGB, 110, 90, true);
            juce::Graphics g (target);
            g.fillAll (juce::Colour (0xff406080));
            vantor4::glass::blendLayerAt (g, shade, 5, 5, within);
            return target;
        };
        const auto fromParts = blended (parts), whole = blended (juce::RectangleList<int> (shade.getBounds()));
        int differing = 0;
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 110; ++x)
                differing += fromParts.getPixelAt (x, y) != whole.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0);
    }
}

TEST (GendleGrDisplay, ThresholdDragClampsFineAndEndsOnce)
{
    compui::GrDisplay display;
    display.setBounds (0, 0, 800, 400);
    display.setLayoutHints ({}, {}, 300.0f, 1.0f); // floor strip at 300
    display.feel.mode = vantor4::ui::FeelSpec::offset;
    display.feel.snapGrid = 1.0;
    display.feel.snapWindow = 0.15;
    display.setThreshold (-24.0f, true);
    int starts = 0, ends = 0;
    std::vector<float> values;
    display.onDragStart = [&] { ++starts; };
    display.onDragEnd = [&] { ++ends; };
    display.onThresholdChange = [&] (float v) { values.push_back (v); };

    const float y = display.thresholdY();
    display.mouseDown (makeMouseEvent (display, { 400.0f, y }, left));
    EXPECT_EQ (starts, 1);
    display.mouseDrag (makeMouseEvent (display, { 400.0f, y + 400.0f }, left)); // far below the floor
    ASSERT_FALSE (values.empty());
    EXPECT_NEAR (values.back(), display.minimumThreshold(), 1.0e-4f);
    display.mouseDrag (makeMouseEvent (display, { 400.0f, y + 390.0f }, left)); // back up: moves at once
    EXPECT_GT (values.back(), display.minimumThreshold());
    display.mouseDrag (makeMouseEvent (display, { 400.0f, -500.0f }, left));
    EXPECT_EQ (values.back(), 0.0f);

    // Fine: a quarter of the movement, no snapping.
    const float before = values.back();
    const auto fine = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | vantor4::ui::feelModifiers().fine);
    display.mouseDrag (makeMouseEvent (display, { 400.0f, -500.0f + 10.0f }, fine));
    EXPECT_NEAR (values.back(), before - 2.5f * 60.0f / 200.0f, 1.0e-3f);
    EXPECT_NE (values.back(), std::round (values.back()));

    display.mouseUp (makeMouseEvent (display, { 400.0f, 0.0f }, {}));
    display.endDrag();
    display.setBypassed (true);
    EXPECT_EQ (ends, 1);

    // Bypass during a drag ends it once.
    display.setBypassed (false);
    display.setThreshold (-24.0f, true);
    display.mouseDown (makeMouseEvent (display, { 400.0f, display.thresholdY() }, left));
    display.setBypassed (true);
    EXPECT_EQ (ends, 2);
    EXPECT_FALSE (display.isDragging());
}

// The display is opaque (what lies behind it is not drawn): each paint, at
// full emphasis, dimmed, bypassed, crossfading or at a fractional pixel
// scale, shows the same over any background.
TEST (GendleGrDisplay, EveryPaintHidesWhatLiesBehind)
{
    compui::GrDisplay display;
    display.setBounds (0, 0, 301, 157);
    ASSERT_TRUE (display.isOpaque());
    const auto covers = [&display] (float scale, const char* what)
    {
        const int w = (int)(301.0f * scale), h = (int)(157.0f * scale);
        const auto over = [&] (juce::Colour behind)
        {
            juce::Image image (juce::Image::ARGB, w + 1, h + 1, true);
            juce::Graphics g (image);
            g.fillAll (behind);
            g.addTransform (juce::AffineTransform::scale (scale));
            display.paintEntireComponent (g, true);
            return image;
        };
        const auto a = over (juce::Colour (0xffff00ff)), b = over (juce::Colours::black);
        int differing = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0) << what << " at " << scale;
    };
    for (const float scale : { 1.0f, 1.25f, 2.0f })
    {
        display.setEmphasis (1.0f);
        display.setBypassed (false);
        covers (scale, "settled");
        display.setEmphasis (0.5f);
        covers (scale, "dimmed");
        display.setBypassed (true);
        covers (scale, "bypassed");
        display.setPanelColour (juce::Colour (0xff3a7bd5), true);
        covers (scale, "crossfading");
    }
}
