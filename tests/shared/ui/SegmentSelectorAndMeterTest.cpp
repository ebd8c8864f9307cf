#include "UiTestSupport.h"

#include "shared/ui/FlatMeter.h"
#include "shared/ui/SegmentSelector.h"
#include "tests/support/PixelCount.h"
#include "tests/support/RepaintCounter.h"

#include <gtest/gtest.h>

using namespace vantor4;
using vantor4::test::FakeClock;
using vantor4::test::GestureRecorder;

using talvane::test::differingPixels;

namespace
{
struct SelectorFixture
{
    explicit SelectorFixture (juce::String caption = {}, bool vertical = false)
    {
        host.addParameter (choice =
                               new juce::AudioParameterChoice ("era", "Era", juce::StringArray{ "A", "B", "C" }, 0));
        selector =
            std::make_unique<glass::SegmentSelector> (*choice, juce::StringArray{ "A", "B", "C" }, vertical, caption);
    }

    test::ParameterHost host;
    juce::AudioParameterChoice* choice = nullptr;
    std::unique_ptr<glass::SegmentSelector> selector;
    FakeClock clock;
};
} // namespace

TEST (SegmentSelector, HitTestingAtSegmentEdges)
{
    SelectorFixture f;
    f.selector->setBounds (0, 0, 300, 30);
    struct Case
    {
        int x, y, segment;
    };
    for (const auto& c :
         { Case{ 0, 10, 0 }, Case{ 99, 10, 0 }, Case{ 100, 10, 1 }, Case{ 199, 29, 1 }, Case{ 200, 0, 2 },
           Case{ 299, 10, 2 }, Case{ 300, 10, -1 }, Case{ -1, 10, -1 }, Case{ 150, 30, -1 }, Case{ 150, -1, -1 } })
        EXPECT_EQ (f.selector->segmentAt ({ c.x, c.y }), c.segment) << c.x << "," << c.y;

    SelectorFixture captioned ("Era");
    captioned.selector->setBounds (0, 0, 300, 47);
    EXPECT_EQ (captioned.selector->segmentAt ({ 150, 16 }), -1);
    EXPECT_EQ (captioned.selector->segmentAt ({ 150, 17 }), 1);

    SelectorFixture column ({}, true);
    column.selector->setBounds (0, 0, 40, 90);
    EXPECT_EQ (column.selector->segmentAt ({ 20, 29 }), 0);
    EXPECT_EQ (column.selector->segmentAt ({ 20, 30 }), 1);
    EXPECT_EQ (column.selector->segmentAt ({ 20, 89 }), 2);
}

TEST (SegmentSelector, ClickIsOneCompleteGesture)
{
    SelectorFixture f ("Era");
    f.selector->setBounds (0, 0, 300, 47);
    GestureRecorder rec (*f.choice, f.clock);
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);

    f.selector->mouseDown (test::makeMouseEvent (*f.selector, { 150, 5 }, left)); // caption band
    EXPECT_TRUE (rec.events.empty());
    f.selector->mouseDown (test::makeMouseEvent (*f.selector, { 250, 30 }, left));
    EXPECT_EQ (rec.sequence(), "begin value end");
    EXPECT_EQ (f.choice->getIndex(), 2);
    EXPECT_EQ (f.selector->getSelected(), 2);
}

TEST (SegmentSelector, ArrowKeys)
{
    SelectorFixture f;
    GestureRecorder rec (*f.choice, f.clock);
    EXPECT_TRUE (f.selector->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_TRUE (rec.events.empty()); // at the start already: consumed, unchanged
    EXPECT_FALSE (
        f.selector->keyPressed (juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (f.choice->getIndex(), 0);
    EXPECT_TRUE (f.selector->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (f.choice->getIndex(), 1);
    EXPECT_FALSE (f.selector->keyPressed (juce::KeyPress ('a')));
}

TEST (SegmentSelector, WheelUpMovesTowardTheStart)
{
    SelectorFixture f;
    *f.choice = 2;
    EXPECT_EQ (f.selector->getSelected(), 2);
    f.selector->mouseWheelMove (test::makeMouseEvent (*f.selector, { 5, 5 }, {}), test::notch (0.4f));
    EXPECT_EQ (f.choice->getIndex(), 1);
    f.selector->mouseWheelMove (test::makeMouseEvent (*f.selector, { 5, 5 }, {}), test::notch (-1.2f));
    EXPECT_EQ (f.choice->getIndex(), 2); // clamped at the end
}

TEST (SegmentSelector, ThumbChasesSelection)
{
    SelectorFixture f;
    EXPECT_FLOAT_EQ (f.selector->getHighlightPosition(), 0.0f);
    *f.choice = 1;
    f.selector->animateHighlight();
    EXPECT_NEAR (f.selector->getHighlightPosition(), 0.32f, 1e-6f);
    f.selector->animateHighlight();
    EXPECT_NEAR (f.selector->getHighlightPosition(), 0.5376f, 1e-6f);

    for (int i = 0; i < 100; ++i)
        f.selector->animateHighlight();
    const float settled = f.selector->getHighlightPosition();
    EXPECT_LE (std::abs (1.0f - settled), 0.002f);
    EXPECT_GT (std::abs (1.0f - settled), 0.0f); // stops where the last step left it
    f.selector->animateHighlight();
    EXPECT_EQ (f.selector->getHighlightPosition(), settled);
}

TEST (SegmentSelector, AccessibleTexts)
{
    SelectorFixture plain;
    EXPECT_EQ (plain.selector->getTitle(), "Selector");
    EXPECT_EQ (plain.selector->getDescription(), "A, B, C");
    SelectorFixture captioned ("Era");
    EXPECT_EQ (captioned.selector->getTitle(), "Era");

    glass::FlatMeter meter ("Out");
    EXPECT_EQ (meter.getTitle(), "Out level meter");
    EXPECT_EQ (meter.getDescription(), "Peak and RMS level in dB");
}

TEST (FlatMeter, PeakBallisticsHoldAndFall)
{
    glass::FlatMeter meter ("Out");
    meter.peakDb = 0.0f;
    meter.advance();
    EXPECT_FLOAT_EQ (meter.displayPeakDb, -15.0f);
    EXPECT_FLOAT_EQ (meter.holdDb, -15.0f);

    for (int i = 0; i < 200; ++i)
        meter.advance();
    const float held = meter.holdDb;
    EXPECT_NEAR (held, 0.0f, 1e-3f);

    meter.peakDb = -100.0f;
    for (int frame = 1; frame <= 24; ++frame)
    {
        meter.advance();
        EXPECT_EQ (meter.holdDb, held) << frame;
    }
    meter.advance();
    EXPECT_NEAR (meter.holdDb, held - 0.7f, 1e-5f);
    meter.advance();
    EXPECT_NEAR (meter.holdDb, held - 1.4f, 1e-5f);

    for (int i = 0; i < 400; ++i)
        meter.advance();
    EXPECT_FLOAT_EQ (meter.holdDb, meter.displayPeakDb); // met the falling peak
}

TEST (FlatMeter, FedTheSameValueItRepaintsNothingOnceItHasSettled)
{
    glass::FlatMeter meter ("Out");
    meter.setBounds (0, 0, 40, 200);
    talvane::test::RepaintCounter counter (meter);

    meter.peakDb = -12.0f;
    meter.rmsDb = -18.0f;
    int moving = 0;
    for (int frame = 0; frame < 60; ++frame)
        moving += meter.advance() ? 1 : 0;
    EXPECT_GT (counter.repaints, 0); // the rise and the held peak
    EXPECT_GT (moving, 0);

    counter.repaints = 0;
    for (int frame = 0; frame < 120; ++frame)
        EXPECT_FALSE (meter.advance()) << frame;
    EXPECT_EQ (counter.repaints, 0);

    // The same tint again changes nothing on screen either.
    meter.setAccent (juce::Colours::orange);
    counter.repaints = 0;
    meter.setAccent (juce::Colours::orange);
    EXPECT_EQ (counter.repaints, 0);

    // A new level moves it again, within the meter's own bounds.
    meter.peakDb = -3.0f;
    EXPECT_TRUE (meter.advance());
    EXPECT_GT (counter.repaints, 0);
    EXPECT_TRUE (meter.getLocalBounds().contains (counter.area));
}

namespace
{
using talvane::test::RepaintAreas;

juce::Image paintedWhole (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

} // namespace

// A meter repaints only the rows its levels changed; painting just those
// over what was shown gives what a whole paint gives. Shown only every few
// frames, with bands of it painted meanwhile (as the window does for what
// lies under it), a shown frame asks for all that changed since.
TEST (FlatMeter, RepaintingOnlyWhatMovedDrawsWhatAWholePaintDraws)
{
    struct Case
    {
        const char* name;
        float peakDb, rmsDb;
        int frames;
        int showEvery = 1;
    };
    const Case cases[] = {
        { "a small rise", -11.0f, -17.5f, 3 },
        { "a fall the hold stays above", -30.0f, -36.0f, 12 },
        { "past the hold's fall", -30.0f, -36.0f, 40 },
        { "down to the floor", -100.0f, -100.0f, 90 },
        { "up to the top", 6.0f, 3.0f, 6 },
        { "a rise, every other frame", -1.0f, -6.0f, 4, 2 },
        { "past the hold's fall, every third frame", -30.0f, -36.0f, 42, 3 },
        { "down to the floor, every other frame", -100.0f, -100.0f, 90, 2 },
    };
    for (const auto& c : cases)
    {
        glass::FlatMeter meter ("Out");
        meter.setBounds (0, 0, 40, 300);
        meter.peakDb = -12.0f;
        meter.rmsDb = -18.0f;
        for (int frame = 0; frame < 200; ++frame)
            meter.advance();
        auto shown = paintedWhole (meter);
        auto whole = shown.createCopy(); // painted whole whenever anything was asked for

        juce::int64 repainted = 0;
        {
            auto& asked = *new RepaintAreas (meter);
            meter.setCachedComponentImage (&asked);
            meter.setVisible (true); // repaints pass through the image only then
            meter.peakDb = c.peakDb;
            meter.rmsDb = c.rmsDb;
            for (int frame = 0; frame < c.frames; ++frame)
            {
                asked.areas.clear();
                const bool show = (frame + 1) % c.showEvery == 0;
                meter.advance (show);
                if (!show)
                {
                    EXPECT_TRUE (asked.areas.isEmpty()) << c.name << ", frame " << frame;
                    const juce::Rectangle<int> band (0, frame * 37 % 280, 40, 20);
                    juce::Graphics g (shown);
                    g.reduceClipRegion (band);
                    shown.clear (band);
                    meter.paintEntireComponent (g, false);
                    continue;
                }
                for (const auto& r : asked.areas)
                {
                    shown.clear (r);
                    repainted += (juce::int64)r.getWidth() * r.getHeight();
                }
                juce::Graphics g (shown);
                if (g.reduceClipRegion (asked.areas))
                    meter.paintEntireComponent (g, false);
                if (!asked.areas.isEmpty())
                    whole = paintedWhole (meter);
            }
            meter.setCachedComponentImage (nullptr);
        }
        EXPECT_GT (repainted, 0) << c.name;
        EXPECT_EQ (differingPixels (shown, whole), 0) << c.name;
        if (c.frames <= 3)
            EXPECT_LT (repainted, (juce::int64)c.frames * 40 * 300 / 4) << c.name;
    }
}

TEST (FlatMeter, AHeldPeakKeepsReportingMotionUntilItFalls)
{
    glass::FlatMeter meter ("Out");
    meter.peakDb = -12.0f;
    for (int frame = 0; frame < 200; ++frame)
        meter.advance();

    // A small drop: the bar settles long before the hold starts to fall, and
    // a frame clock told "still" meanwhile would rest with the hold frozen.
    meter.peakDb = -12.5f;
    const float held = meter.holdDb;
    for (int frame = 0; frame < 23; ++frame)
        EXPECT_TRUE (meter.advance()) << frame;
    EXPECT_EQ (meter.holdDb, held);
    meter.advance();
    meter.advance();
    EXPECT_FLOAT_EQ (meter.holdDb, meter.displayPeakDb); // fell to the bar
}

// Stepped on a frame not shown, a meter asks for nothing and says it has
// yet to show; until a frame shows it, it paints the levels shown last.
TEST (FlatMeter, FramesNotShownStepTheLevelsAndPaintThoseShownLast)
{
    glass::FlatMeter meter ("Out");
    meter.setBounds (0, 0, 40, 300);
    meter.peakDb = -30.0f;
    meter.rmsDb = -36.0f;
    for (int frame = 0; frame < 200; ++frame)
        meter.advance();
    const auto shown = paintedWhole (meter);
    talvane::test::RepaintCounter counter (meter);
    counter.reset(); // the repaint of being made visible
    meter.peakDb = -6.0f;
    meter.rmsDb = -12.0f;
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_TRUE (meter.advance (false)) << frame;
    EXPECT_GT (meter.displayPeakDb, -7.0f);
    EXPECT_EQ (counter.repaints, 0);
    EXPECT_EQ (differingPixels (paintedWhole (meter), shown), 0);

    EXPECT_TRUE (meter.advance (true));
    EXPECT_GT (counter.repaints, 0);
    EXPECT_GT (differingPixels (paintedWhole (meter), shown), 0);
}

TEST (FlatMeter, RmsBallistics)
{
    glass::FlatMeter meter ("Out");
    meter.rmsDb = 0.0f;
    meter.advance();
    EXPECT_FLOAT_EQ (meter.displayRmsDb, -50.0f);
    meter.rmsDb = -100.0f;
    meter.advance();
    EXPECT_FLOAT_EQ (meter.displayRmsDb, -50.0f - 50.0f * 0.14f);
}

TEST (FlatMeter, HoldReadout)
{
    EXPECT_EQ (glass::FlatMeter::holdText (-90.0f), "-inf");
    EXPECT_EQ (glass::FlatMeter::holdText (-100.0f), "-inf");
    EXPECT_EQ (glass::FlatMeter::holdText (-89.5f), "-89.5");
    EXPECT_EQ (glass::FlatMeter::holdText (-3.04f), "-3.0");
}

TEST (FlatMeter, TintMovesAQuarterTheShorterWayAndOnlyTintedDrawsTicks)
{
    glass::FlatMeter meter ("Out");
    meter.setBounds (0, 0, 40, 200);
    const auto render = [&meter]
    {
        juce::Image image (juce::Image::ARGB, 40, 200, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        meter.paintEntireComponent (g, true);
        return image;
    };

    // Bars span 20..182; the -12 dB tick sits at y = 182 - 162 * 48 / 66.
    const int tickY = (int)std::round (182.0f - 162.0f * 48.0f / 66.0f);
    const auto plain = render();
    EXPECT_EQ (plain.getPixelAt (10, tickY).getARGB(), 0xff10141au);

    const auto red = juce::Colour (0xffff0000);
    meter.setAccent (red);
    EXPECT_TRUE (meter.accented);
    EXPECT_NE (render().getPixelAt (10, tickY).getARGB(), 0xff10141au); // the tick, partly covering the row

    float h0, s0, b0, h1, s1, b1;
    glass::palette::meter.getHSB (h0, s0, b0);
    meter.meterColour.getHSB (h1, s1, b1);
    EXPECT_NEAR (h1, h0 + 0.25f * (1.0f - h0), 2e-3f); // through the blues toward red at 1.0
    EXPECT_NEAR (s1, s0 + 0.25f * (1.0f - s0), 5e-3f);

    const auto once = meter.meterColour;
    meter.setAccent (red);
    EXPECT_EQ (meter.meterColour, once); // always from the default, never compounding
}

// What a meter keeps between paints (the outline's stroke, the readout's
// text, the bars' gradient tables) paints as a new meter in the same state
// paints it: after a resize, at twice the scale, with the hold moved since its
// text was made, tinted anew, and resized so short its gradients shorten.
TEST (FlatMeter, AKeptOutlineAndReadoutPaintAsANewMetersDo)
{
    glass::FlatMeter meter ("Out");
    meter.setAccent (juce::Colours::orange);
    meter.setBounds (0, 0, 40, 300);
    meter.peakDb = -9.0f;
    meter.rmsDb = -15.0f;
    for (int frame = 0; frame < 60; ++frame)
        meter.advance();
    paintedWhole (meter);
    auto accent = juce::Colours::orange;

    const auto compare = [&meter, &accent] (const char* what, float scale)
    {
        glass::FlatMeter fresh ("Out");
        fresh.setAccent (accent);
        fresh.setBounds (meter.getBounds());
        fresh.displayPeakDb = meter.displayPeakDb;
        fresh.displayRmsDb = meter.displayRmsDb;
        fresh.holdDb = meter.holdDb;
        const auto paint = [scale] (juce::Component& c)
        {
            juce::Image image (juce::Image::ARGB, (int)(40 * scale), (int)((float)c.getHeight() * scale), true);
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            c.paintEntireComponent (g, false);
            return image;
        };
        EXPECT_EQ (differingPixels (paint (meter), paint (fresh)), 0) << what;
    };
    compare ("settled", 1.0f);
    meter.setBounds (0, 0, 40, 220);
    compare ("resized", 1.0f);
    compare ("at twice the scale", 2.0f);
    meter.holdDb = -20.0f;
    compare ("the hold moved", 1.0f);
    accent = juce::Colours::cyan;
    meter.setAccent (accent);
    compare ("tinted anew", 1.0f);
    meter.setBounds (0, 0, 40, 70);
    compare ("short", 1.0f);
}

namespace
{
// An orange meter at `bounds` settled on its levels over 60 frames.
void settleMeter (glass::FlatMeter& meter, juce::Rectangle<int> bounds, float peakDb, float rmsDb)
{
    meter.setAccent (juce::Colours::orange);
    meter.setBounds (bounds);
    meter.peakDb = peakDb;
    meter.rmsDb = rmsDb;
    for (int frame = 0; frame < 60; ++frame)
        meter.advance();
}

// The meter painted at `scale` from `origin` into a grounded image reaching
// `reach` (meter coordinates, scaled) and 3 pixels beyond, through `clip`
// (meter coordinates; none: all of it).
juce::Image paintMeterOnGround (glass::FlatMeter& meter, juce::Image::PixelFormat format, juce::Point<int> reach,
                                float scale, juce::Point<int> origin, const std::vector<juce::Rectangle<int>>& clip)
{
    juce::Image image (format, (int)((float)reach.x * scale) + 3, (int)((float)reach.y * scale) + 3, true,
                       juce::SoftwareImageType());
    image.clear (image.getBounds(), juce::Colour (0xff203040));
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.setOrigin (origin);
    if (!clip.empty())
    {
        juce::RectangleList<int> list;
        for (const auto& r : clip)
            list.add (r);
        g.reduceClipRegion (list);
    }
    meter.paintEntireComponent (g, false);
    return image;
}
} // namespace

// The bars' rows between their corners, filled straight through the
// renderer's fillers, are the renderer's own pixels: at sizes with bars on
// fractional edges, bars shorter than their corners, through clips that cut
// the corners, the bars' sides or the meter's edge, from an offset origin,
// into either image format, through clips of several rectangles; where the
// clip's rows about the corners span fewer columns than all of it (so the
// renderer's tables there would end elsewhere), it is left to the renderer.
TEST (FlatMeter, BarsFilledDirectlyAreTheRenderersPixels)
{
    struct Case
    {
        const char* what;
        juce::Rectangle<int> bounds;
        float peakDb, rmsDb;
        std::vector<juce::Rectangle<int>> clip; // meter coordinates; none: all of it
        bool direct = true;                     // some bar is filled directly
        float scale = 1.0f;
    };
    const Case cases[] = {
        { "whole", { 0, 0, 40, 300 }, -9.0f, -15.0f, {} },
        { "narrow and short", { 0, 0, 23, 97 }, -3.0f, -30.0f, {} },
        { "bars shorter than their corners", { 0, 0, 36, 342 }, -59.5f, -59.8f, {} },
        { "full scale", { 0, 0, 36, 342 }, 6.0f, 6.0f, {} },
        { "a band of rows", { 0, 0, 36, 342 }, -6.0f, -12.0f, { { 0, 60, 36, 282 } } },
        { "rows through the corners", { 0, 0, 36, 342 }, -6.0f, -12.0f, { { 0, 18, 36, 9 } } },
        { "the bars' tops", { 0, 0, 36, 342 }, -6.0f, -12.0f, { { 0, 90, 36, 40 } } },
        { "through the bars' sides", { 0, 0, 37, 300 }, -6.0f, -12.0f, { { 9, 40, 6, 200 } } },
        { "from an offset origin", { 7, 5, 36, 342 }, -6.0f, -12.0f, { { 0, 30, 36, 250 } } },
        { "two rectangles", { 0, 0, 36, 342 }, -6.0f, -12.0f, { { 0, 30, 36, 100 }, { 0, 150, 20, 100 } } },
        { "two stacked rectangles", { 0, 0, 36, 342 }, -6.0f, -12.0f, { { 0, 30, 36, 100 }, { 0, 130, 36, 150 } } },
        { "corners' rows in fewer columns",
          { 0, 0, 36, 342 },
          -6.0f,
          -12.0f,
          { { 0, 0, 12, 30 }, { 0, 30, 36, 200 } } },
        { "at twice the scale", { 0, 0, 36, 342 }, -6.0f, -12.0f, {}, false, 2.0f },
    };
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const auto& c : cases)
        {
            glass::FlatMeter meter ("Out");
            settleMeter (meter, c.bounds, c.peakDb, c.rmsDb);
            const auto paint = [&] (bool direct)
            {
                meter.fillBarsDirectly = direct;
                return paintMeterOnGround (meter, format, c.bounds.getBottomRight(), c.scale, c.bounds.getPosition(),
                                           c.clip);
            };
            const int before = meter.barsFilledDirectly;
            const auto direct = paint (true);
            EXPECT_EQ (meter.barsFilledDirectly > before, c.direct) << c.what;
            EXPECT_EQ (differingPixels (direct, paint (false)), 0)
                << c.what << (format == juce::Image::ARGB ? ", ARGB" : ", RGB");
        }
}

// The outline filled from its kept edge table gives the path's own pixels:
// at sizes, levels and holds that put the bars and the hold line against it,
// from offset origins (the kept table moved on the device), through bands of
// rows, several rectangles and clips of fewer columns, at twice the scale,
// into either image format; and again once the table is kept.
TEST (FlatMeter, OutlineFromItsKeptTableIsThePathsPixels)
{
    struct Case
    {
        const char* what;
        juce::Rectangle<int> bounds;
        float peakDb, rmsDb, holdDb;
        std::vector<juce::Rectangle<int>> clip; // meter coordinates; none: all of it
        float scale = 1.0f;
    };
    const Case cases[] = {
        { "whole", { 0, 0, 40, 300 }, -9.0f, -15.0f, -3.0f, {} },
        { "narrow and short", { 0, 0, 23, 97 }, -3.0f, -30.0f, 0.0f, {} },
        { "full scale", { 0, 0, 36, 342 }, 6.0f, 6.0f, 6.0f, {} },
        { "at the floor", { 0, 0, 37, 211 }, -100.0f, -100.0f, -100.0f, {} },
        { "the top rows", { 0, 0, 36, 342 }, 6.0f, 5.0f, 6.0f, { { 0, 14, 36, 12 } } },
        { "the bottom rows", { 0, 0, 36, 342 }, -60.0f, -60.0f, -59.0f, { { 0, 300, 36, 42 } } },
        { "from an offset origin", { 7, 5, 36, 342 }, -6.0f, -12.0f, -2.0f, { { 0, 30, 36, 250 } } },
        { "two rectangles", { 3, 0, 36, 342 }, -6.0f, -12.0f, -1.0f, { { 0, 10, 36, 100 }, { 0, 150, 20, 190 } } },
        { "fewer columns", { 0, 0, 36, 342 }, -6.0f, -12.0f, -1.0f, { { 1, 10, 34, 330 } } },
        { "at twice the scale", { 0, 0, 36, 342 }, -6.0f, -12.0f, -1.0f, {}, 2.0f },
    };
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const auto& c : cases)
        {
            glass::FlatMeter meter ("Out");
            settleMeter (meter, c.bounds, c.peakDb, c.rmsDb);
            meter.holdDb = c.holdDb;
            const auto paint = [&] (bool kept, juce::Point<int> origin)
            {
                meter.keepOutlineTable = kept;
                return paintMeterOnGround (meter, format, c.bounds.getBottomRight() + juce::Point<int> (9, 9), c.scale,
                                           origin, c.clip);
            };
            const auto what = [&] (const char* pass)
            { return std::string (c.what) + pass + (format == juce::Image::ARGB ? ", ARGB" : ", RGB"); };
            for (const auto origin : { c.bounds.getPosition(), c.bounds.getPosition() + juce::Point<int> (9, 4) })
            {
                const auto path = paint (false, origin);
                EXPECT_EQ (differingPixels (paint (true, origin), path), 0) << what (", built");
                EXPECT_EQ (differingPixels (paint (true, origin), path), 0) << what (", kept");
            }
        }
}

// The hold line and the bars' corners filled from runs (the line's worked
// out, the corners' kept) give the paths' own pixels: at sizes, levels and
// holds that put the line on each share of a row, through bands of rows,
// side-by-side rectangles, a gap between rectangles, from offset origins, at
// twice the scale, into either image format; again once the runs are kept,
// and after the levels and the hold move.
TEST (FlatMeter, HoldLineAndCornersFromRunsAreThePathsPixels)
{
    struct Case
    {
        const char* what;
        juce::Rectangle<int> bounds;
        float peakDb, rmsDb, holdDb;
        std::vector<juce::Rectangle<int>> clip; // meter coordinates; none: all of it
        float scale = 1.0f;
        bool fromRuns = true; // the line or some corners are filled from runs
    };
    const Case cases[] = {
        { "whole", { 0, 0, 40, 300 }, -9.0f, -15.0f, -3.0f, {} },
        { "narrow and short", { 0, 0, 23, 97 }, -3.0f, -30.0f, 0.0f, {} },
        { "full scale", { 0, 0, 36, 342 }, 6.0f, 6.0f, 6.0f, {} },
        { "at the floor", { 0, 0, 37, 211 }, -100.0f, -100.0f, -100.0f, {} },
        { "a band about the tops", { 0, 0, 36, 342 }, -6.0f, -12.0f, -2.3f, { { 0, 40, 36, 90 } } },
        { "the bottom rows", { 0, 0, 36, 342 }, -20.0f, -26.0f, -14.0f, { { 0, 290, 36, 52 } } },
        { "rows through a corner", { 0, 0, 36, 342 }, -6.0f, -12.0f, -1.0f, { { 0, 75, 36, 3 } } },
        { "side by side", { 0, 0, 36, 342 }, -6.0f, -12.0f, -4.0f, { { 0, 20, 13, 300 }, { 13, 20, 23, 300 } } },
        { "a gap", { 0, 0, 36, 342 }, -6.0f, -12.0f, -4.0f, { { 0, 20, 9, 300 }, { 14, 20, 22, 300 } } },
        { "gaps in the corners", { 0, 0, 36, 342 }, -6.0f, -12.0f, -4.0f, { { 0, 0, 4, 342 }, { 5, 0, 31, 342 } } },
        { "from an offset origin", { 7, 5, 36, 342 }, -6.0f, -12.0f, -2.0f, { { 0, 30, 36, 250 } } },
        { "at twice the scale", { 0, 0, 36, 342 }, -6.0f, -12.0f, -1.0f, {}, 2.0f, false },
    };
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const auto& c : cases)
        {
            glass::FlatMeter meter ("Out");
            settleMeter (meter, c.bounds, c.peakDb, c.rmsDb);
            meter.holdDb = c.holdDb;
            const auto what = [&] (const std::string& pass)
            { return std::string (c.what) + pass + (format == juce::Image::ARGB ? ", ARGB" : ", RGB"); };
            const auto compare = [&] (const std::string& pass)
            {
                const auto paint = [&] (bool runs, juce::Point<int> origin)
                {
                    meter.keepHoldAndCorners = runs;
                    return paintMeterOnGround (meter, format, c.bounds.getBottomRight() + juce::Point<int> (9, 9),
                                               c.scale, origin, c.clip);
                };
                for (const auto origin : { c.bounds.getPosition(), c.bounds.getPosition() + juce::Point<int> (9, 4) })
                {
                    const auto path = paint (false, origin);
                    const int before = meter.filledFromRuns;
                    EXPECT_EQ (differingPixels (paint (true, origin), path), 0) << what (pass + ", built");
                    EXPECT_EQ (meter.filledFromRuns > before, c.fromRuns) << what (pass);
                    EXPECT_EQ (differingPixels (paint (true, origin), path), 0) << what (pass + ", kept");
                }
            };
            compare ("");
            // The hold line at places about a third of a pixel apart, the levels moved.
            for (int step = 1; step < 16; ++step)
            {
                meter.holdDb = c.holdDb - 0.07f * (float)step;
                meter.displayPeakDb = c.peakDb - 0.05f * (float)step;
                meter.displayRmsDb = c.rmsDb - 0.07f * (float)step;
                compare (", moved " + std::to_string (step));
            }
        }
}
