/*
 * Checks the two cheeks beside the keyboard: the buttons that shift the octave, and the output
 * level's text and meter. Button clicks travel through the message queue to the keyboard, whose
 * octave callback lays the cheek out again. The meter is tested first as a bare state stepped by
 * level in dB and elapsed milliseconds, then through the cheek, where a repaint should follow only
 * a change in the drawn steps.
 */
#include "tests/products/vesk/ui/strip/StripFixture.h"

#include <cmath>

// The octave cheek's buttons and the output cheek's text and meter.

namespace vesk::ui::strip_test
{
TEST_F (StripFixture, OctaveButtonsDimAtTheEndsAndShift)
{
    auto& cheek = strip.octaveCheek;
    auto& k = strip.keyboard;
    // Lays the cheek out after an octave change, so that the dimmed flags read below follow the
    // new octave.
    k.onOctaveChanged = [&] { cheek.layout(); };
    EXPECT_EQ (cheek.downButton().getName(), "Z");
    EXPECT_EQ (cheek.upButton().getName(), "X");
    EXPECT_EQ (cheek.downButton().getTitle(), "Octave down");
    EXPECT_EQ (cheek.upButton().getTooltip(), "Octave up\nShifts musical typing up an octave. Also X.");
    EXPECT_FALSE (cheek.downButton().dimmed);
    EXPECT_FALSE (cheek.upButton().dimmed);

    cheek.upButton().triggerClick();
    // triggerClick only posts a message, so the loop has to run briefly before the click takes
    // effect.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (k.getKeyMapOctave(), 6);
    EXPECT_TRUE (cheek.upButton().dimmed);
    cheek.upButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (k.getKeyMapOctave(), 6);

    // Three steps down from 6 reach 3, the lowest octave; the click after that must change
    // nothing.
    for (int i = 0; i < 3; ++i)
        k.shiftOctave (-1);
    EXPECT_EQ (k.getKeyMapOctave(), 3);
    EXPECT_TRUE (cheek.downButton().dimmed);
    EXPECT_FALSE (cheek.upButton().dimmed);
    cheek.downButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (k.getKeyMapOctave(), 3);

    // The buttons sit either side of the range text, on its line.
    const auto text = cheek.rangeTextOrigin();
    EXPECT_LT (cheek.downButton().getBounds().getCentreX(), (int)text.x);
    EXPECT_GT (cheek.upButton().getBounds().getX(), (int)text.x);
    EXPECT_EQ (cheek.downButton().getBounds().getCentreY(), cheek.upButton().getBounds().getCentreY());
}

TEST (VeskOutCheekText, NegativeZeroShowsAsZero)
{
    const auto minus = juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"));
    struct Case
    {
        juce::String in, number, unit;
    };
    // The sign is dropped only when the whole number is zero: -0.0 loses it, while -10.0 keeps it
    // as the typographic minus. Outer spaces go, and text without a unit gives an empty one.
    const Case cases[] = {
        { "-0.0 dB", "0.0", "dB" },
        { "-3.5 dB", minus + "3.5", "dB" },
        { " 12.0 dB ", "12.0", "dB" },
        { "-10.0 dB", minus + "10.0", "dB" },
        { "-0", "0", "" },
        { "Off", "Off", "" },
    };
    for (const auto& c : cases)
    {
        const auto [number, unit] = frame::OutCheek::shownOutText (c.in);
        EXPECT_EQ (number, c.number) << c.in;
        EXPECT_EQ (unit, c.unit) << c.in;
    }
}

TEST (VeskOutMeter, EmptyFullAttackHoldAndFall)
{
    frame::OutMeter m;
    // The result says whether the drawn steps changed. -48 dB is the empty end, so a new meter
    // stays at 0 steps and nothing needs painting.
    EXPECT_FALSE (frame::stepOutMeter (m, -48.0f, 0.0f));
    EXPECT_EQ (m.levelSteps, 0);
    EXPECT_TRUE (frame::stepOutMeter (m, 3.0f, 0.0f)); // 0 dB or more: full at once with no time
    EXPECT_EQ (m.levelSteps, 88);
    EXPECT_EQ (m.holdSteps, 88);

    // Attack: 10 ms time constant.
    frame::OutMeter a;
    frame::stepOutMeter (a, 0.0f, 10.0f);
    // One time constant covers 1 - 1/e of the way, about 0.632 of full scale.
    EXPECT_NEAR (a.meterLevel, 1.0f - std::exp (-1.0f), 1.0e-5f);

    // Release 300 ms; the peak mark holds 1 s, then falls a full scale per 1.5 s.
    float elapsed = 0.0f;
    // Stops at 990 ms, just inside the 1 s hold: the level has fallen to about 0.037 while the
    // peak mark is still at full.
    while (elapsed < 990.0f)
    {
        frame::stepOutMeter (m, -120.0f, 10.0f);
        elapsed += 10.0f;
    }
    EXPECT_NEAR (m.meterLevel, std::exp (-990.0f / 300.0f), 1.0e-3f);
    EXPECT_FLOAT_EQ (m.meterHold, 1.0f);
    // 750 ms beyond the hold, at a full scale per 1500 ms, takes the mark to 0.5, which is 44 of
    // the 88 steps.
    while (elapsed < 1000.0f + 750.0f)
    {
        frame::stepOutMeter (m, -120.0f, 10.0f);
        elapsed += 10.0f;
    }
    EXPECT_NEAR (m.meterHold, 0.5f, 0.01f);
    EXPECT_EQ (m.holdSteps, 44);
}

TEST_F (StripFixture, MeterRepaintsOnlyItsBarsOnAStep)
{
    auto& cheek = strip.outCheek;
    talvane::test::RepaintCounter counter (cheek);
    const int shown = counter.repaints;
    // Clears what was gathered so far, so that the area read below comes from the feeds alone.
    counter.area = {};
    cheek.feedMeter (-48.0f, 16.7f);
    EXPECT_EQ (counter.repaints, shown);
    // Zero elapsed time makes the meter jump to full at once, so a single feed is sure to change
    // the steps.
    cheek.feedMeter (0.0f, 0.0f);
    EXPECT_EQ (counter.repaints, shown + 1);
    EXPECT_EQ (counter.area, cheek.meterArea());
    EXPECT_EQ (cheek.meterArea(), juce::Rectangle<int> (85, 19, 12, 90));
}

TEST_F (StripFixture, ALevelOfZeroDrawsOnlyTheTwoDarkTracks)
{
    auto& cheek = strip.outCheek;
    const auto bars = [&]
    {
        juce::Image image (juce::Image::ARGB, cheek.getWidth(), cheek.getHeight(), true);
        juce::Graphics g (image);
        cheek.paint (g);
        std::set<juce::uint32> colours;
        // The columns are the insides of the two bars, and rows 20 to 107 are 88 pixels, one for
        // each step.
        for (const int x : { 86, 87, 88, 93, 94, 95 })
            for (int y = 20; y < 108; ++y)
                colours.insert (image.getPixelAt (x, y).getARGB());
        return colours;
    };
    EXPECT_EQ (bars(), (std::set<juce::uint32>{ 0xff08090b }));
    cheek.feedMeter (-24.0f, 0.0f);
    const auto lit = bars();
    // A set holds a colour once at most, so a count of 1 means that it was painted somewhere in
    // the bars.
    EXPECT_TRUE (lit.count (0xffe8402c) == 1);
    EXPECT_TRUE (lit.count (0xffc4cad3) == 1);
}
} // namespace vesk::ui::strip_test
