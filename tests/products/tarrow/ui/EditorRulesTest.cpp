/*
 * Checks the number rules behind the editor without a window or a processor: text to value and
 * back, time scrubbing and tap tempo, and the geometry of knobs, rail and window. The tests call
 * free or static functions with plain numbers, so a failure points at one rule. The exception is
 * TapTempo, an object whose answer depends on the taps before it. The layout takes a width
 * function for the title, so its results do not depend on installed fonts.
 */
#include "products/tarrow/dsp/NoteDivisionTable.h"
#include "products/tarrow/ui/DepthRail.h"
#include "products/tarrow/ui/EditorLayout.h"
#include "products/tarrow/ui/EngineColumn.h"
#include "products/tarrow/ui/PrecisionKnob.h"
#include "products/tarrow/ui/SkerrowLookAndFeel.h"
#include "products/tarrow/ui/TimeRules.h"
#include "products/tarrow/ui/ValueText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace skerrowui;

TEST (TarrowValueText, TypedValuesFollowEachParametersRules)
{
    struct Case
    {
        const char* text;
        const char* id;
        std::optional<float> expected;
    };
    // The parameter id decides which units are accepted and what a bare number means: "1.2 s" is
    // 1200 for a time, while "12 dB" is refused for a percentage. "L-30" is refused because the
    // letter already gives the side. 1e39 is beyond a float's range, and "1e36k" gets there only
    // once the k is applied, so the scaled value counts too.
    const Case cases[] = {
        { "2.5k", "a_filterFreq", 2500.0f },
        { "2.5 kHz", "b_filterFreq", 2500.0f },
        { "800 hz", "a_filterFreq", 800.0f },
        { "800", "a_filterFreq", 800.0f },
        { "1.2 s", "a_time", 1200.0f },
        { "350", "b_time", 350.0f },
        { "350 MS", "a_time", 350.0f },
        { "12.5 ms", "nudge", 12.5f },
        { "0.1 s", "duckRelease", 100.0f },
        { "OFF", "a_pitch", 0.0f },
        { "-7 st", "b_pitch", -7.0f },
        { "L30", "a_pan", -30.0f },
        { "R30", "b_pan", 30.0f },
        { "C", "a_pan", 0.0f },
        { "L-30", "a_pan", std::nullopt },
        { "-20", "a_pan", -20.0f },
        { "12 %", "mix", 12.0f },
        { "-3 dB", "outTrim", -3.0f },
        { "-3 dB", "b_level", -3.0f },
        { "40", "a_feedback", 40.0f },
        { "fast", "a_time", std::nullopt },
        { "", "mix", std::nullopt },
        { "12 dB", "mix", std::nullopt },
        { "1e39", "a_filterFreq", std::nullopt },
        { "1e36k", "a_filterFreq", std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.text) + " for " + c.id);
        const auto v = parseValueText (c.text, c.id);
        // A mismatch ends the whole test here. Past this line both optionals hold a value or
        // neither does, so testing v alone is enough before both are read.
        ASSERT_EQ (v.has_value(), c.expected.has_value());
        if (v)
            EXPECT_FLOAT_EQ (*v, *c.expected);
    }
}

TEST (TarrowValueText, KnobTextsShowUnitsAndTheirOwnWords)
{
    EXPECT_EQ (decimalsText (1, " %") (50.0), "50.0 %");
    EXPECT_EQ (decimalsText (0, " ms") (250.4), "250 ms");
    EXPECT_EQ (decimalsText (1, " ms") (5.0), "5.0 ms");
    EXPECT_EQ (frequencyText (2000.0), "2.0000 kHz");
    EXPECT_EQ (frequencyText (440.0), "440.0 Hz");
    // At two decimals 0.004 would read as zero, so it gets the word OFF. Likewise a pan of 0.4
    // rounds to the centre.
    EXPECT_EQ (pitchText (0.004), "OFF");
    EXPECT_EQ (pitchText (-7.0), "-7.00 st");
    EXPECT_EQ (panText (0.4), "C");
    EXPECT_EQ (panText (-30.2), "L30");
    EXPECT_EQ (panText (30.0), "R30");
    EXPECT_EQ (trimTrailingZeros (decimalsText (1, " %") (22.0)), "22 %");
}

TEST (TarrowLook, DelayDialProportionsAndKnobLayouts)
{
    const auto dial =
        vantor4::glass::precisionDialGeometry (0, 0, 40, 40, skerrow::SkerrowLookAndFeel::dialProportions);
    EXPECT_FLOAT_EQ (dial.ringRadius, 18.5f);
    EXPECT_FLOAT_EQ (dial.bodyRadius, 15.0f);

    EXPECT_EQ (PrecisionKnob::layoutFor (200, 120, 2).dial.getWidth(), 38);
    EXPECT_EQ (PrecisionKnob::layoutFor (200, 120, 1).dial.getWidth(), 64);
    const auto row = PrecisionKnob::layoutFor (200, 60, 0);
    // The dial is the 60 px height less 1 px above and below. The texts start 3 px after it, at
    // 61, and take the remaining 139 px; their 14 + 26 px sit centred, from 10 to 50.
    EXPECT_EQ (row.dial, juce::Rectangle<int> (0, 1, 58, 58));
    EXPECT_EQ (row.caption, juce::Rectangle<int> (61, 10, 139, 14));
    EXPECT_EQ (row.readout, juce::Rectangle<int> (61, 24, 139, 26));
}

TEST (TarrowTimeRules, TextsOfFreeAndSyncedTimes)
{
    // The unit follows the unrounded value: 999.6 is still under 1000, so it stays in ms although
    // it prints as 1000.
    EXPECT_EQ (timerules::freeTimeText (999.6f), "1000 ms");
    EXPECT_EQ (timerules::freeTimeText (1000.0f), "1.00 s");
    EXPECT_EQ (timerules::freeTimeText (500.0f), "500 ms");
    EXPECT_EQ (timerules::freeTimeText (1250.0f), "1.25 s");
    // Division 13 is a quarter note: 60000 / 120 = 500 ms.
    EXPECT_EQ (timerules::syncedSubText (13, 120.0), "500.0 ms at 120.0 bpm");
    EXPECT_EQ (timerules::syncedSubText (13, 0.5), "60000.0 ms at 0.5 bpm") << "below 1 bpm counts as 1";
}

TEST (TarrowTimeRules, FreeScrubDoublesPer150PixelsWithinTheRange)
{
    // Screen y grows downwards, so -150 is a drag up. Up and right add together: 150 + 150 px is
    // two doublings, 250 to 1000.
    EXPECT_FLOAT_EQ (timerules::scrubbedTime (250.0f, timerules::scrubTravel (0, -150, false)), 500.0f);
    EXPECT_FLOAT_EQ (timerules::scrubbedTime (250.0f, timerules::scrubTravel (150, 0, false)), 500.0f);
    EXPECT_FLOAT_EQ (timerules::scrubbedTime (250.0f, timerules::scrubTravel (150, -150, false)), 1000.0f);
    // With the flag set, travel counts a quarter: 600 px act as 150.
    EXPECT_FLOAT_EQ (timerules::scrubbedTime (250.0f, timerules::scrubTravel (0, -600, true)), 500.0f);
    // Two doublings would give 12000, held at 4000; two halvings of 2 would give 0.5, held at 1.
    EXPECT_FLOAT_EQ (timerules::scrubbedTime (3000.0f, 300.0f), 4000.0f);
    EXPECT_FLOAT_EQ (timerules::scrubbedTime (2.0f, -300.0f), 1.0f);
}

TEST (TarrowTimeRules, SyncedStepsMoveByNoteLengthAndStopAtTheEnds)
{
    // Every step up is strictly longer; the walk visits all 21 divisions.
    int index = timerules::stepDivisionByLength (13, -100);
    // A step of -100 runs past the short end and stops there, so the walk starts at the shortest
    // division. That one counts as seen, which leaves 20 steps for the other divisions.
    std::set<int> seen{ index };
    for (int i = 0; i < 20; ++i)
    {
        const int next = timerules::stepDivisionByLength (index, 1);
        EXPECT_GT (skerrow::divisionWholeNotes (next), skerrow::divisionWholeNotes (index));
        index = next;
        seen.insert (index);
    }
    // A set drops repeats, so 21 entries mean that no index came up twice.
    EXPECT_EQ (seen.size(), 21u);
    EXPECT_EQ (timerules::stepDivisionByLength (index, 1), index) << "stops at the longest";
    EXPECT_EQ (index, 20) << "1/1D";

    // "1/16T" (1/24) is shorter than "1/32D" (3/64), "1/2T" (1/3) than "1/4D" (3/8).
    EXPECT_EQ (timerules::stepDivisionByLength (6, 1), 5);
    // Table order is not length order: going up, the indices run 6, 5, 7 here and 13, 15, 14
    // below. Adding 1 to an index is therefore no substitute for this function.
    EXPECT_EQ (timerules::stepDivisionByLength (5, 1), 7);
    EXPECT_EQ (timerules::stepDivisionByLength (5, -1), 6);
    EXPECT_EQ (timerules::stepDivisionByLength (13, 1), 15) << "1/4 to 1/2T";
    EXPECT_EQ (timerules::stepDivisionByLength (15, 1), 14) << "1/2T to 1/4D";
    // Partial steps are dropped, not rounded: 23 px still gives no step.
    EXPECT_EQ (timerules::scrubbedDivision (13, 23.0f), 13) << "24 px per step";
    EXPECT_EQ (timerules::scrubbedDivision (13, 24.0f), 15);
    EXPECT_EQ (timerules::scrubbedDivision (13, -24.0f), timerules::stepDivisionByLength (13, -1));
    EXPECT_EQ (timerules::scrubbedDivision (0, -240.0f), 0) << "stops at the shortest";
}

TEST (TarrowTimeRules, TapTempoSmoothsRestartsAndClamps)
{
    timerules::TapTempo taps;
    EXPECT_FALSE (taps.tap (1000.0));
    EXPECT_FLOAT_EQ (*taps.tap (1400.0), 400.0f);
    // The new gap is 600 ms and 0.4 * 400 + 0.6 * 600 = 520, so the newer gap weighs more than in
    // a plain mean, which would be 500.
    EXPECT_FLOAT_EQ (*taps.tap (2000.0), 520.0f);
    EXPECT_FALSE (taps.tap (5000.0)) << "a 3 s pause starts a new measurement";
    // The tap that returned nothing still began the new measurement: this one is timed from 5000,
    // giving 0.5 ms, raised to 1.
    EXPECT_FLOAT_EQ (*taps.tap (5000.5), 1.0f) << "faster than 1 ms sets 1 ms";

    timerules::TapTempo slow;
    slow.tap (0.0);
    EXPECT_FALSE (slow.tap (4500.0)) << "more than 4 s apart never sets a time";
}

TEST (TarrowDepthRail, PositionFormulaAndGrabRule)
{
    // The centre is half the width, and full depth lies 100 px to either side, 30 px short of the
    // edges.
    EXPECT_FLOAT_EQ (DepthRail::xForValue (-1.0f, 260), 30.0f);
    EXPECT_FLOAT_EQ (DepthRail::xForValue (0.0f, 260), 130.0f);
    EXPECT_FLOAT_EQ (DepthRail::xForValue (1.0f, 260), 230.0f);
    EXPECT_FLOAT_EQ (DepthRail::percentForPosition (130.0f, 0.0f, 260), 0.0f);
    // The pointer holds the handle 8 px right of its centre, so 138 - 8 = 130 is still zero and
    // the value does not jump when grabbed.
    EXPECT_FLOAT_EQ (DepthRail::percentForPosition (138.0f, 8.0f, 260), 0.0f) << "a grab offset is kept";
    EXPECT_FLOAT_EQ (DepthRail::percentForPosition (500.0f, 0.0f, 260), 100.0f);
}

TEST (TarrowEngineColumn, TintMovesEachChannelTowardWhite)
{
    // Each channel goes 26 % of its way to 255: a9 is 169, and 169 + 0.26 * 86 gives 191, or bf.
    // Alpha stays as it was.
    EXPECT_EQ (EngineColumn::tintOf (juce::Colour (0xffffa94d)), juce::Colour (0xffffbf7b));
    EXPECT_EQ (EngineColumn::tintOf (juce::Colour (0x80000000)), juce::Colour (0x80424242));
}

namespace
{
// "TARROW" as wide as a font of this height and kerning would draw it.
float fakeTitleWidth (float height, float kerning)
{
    // Kerning is a fraction of the height: at 11 px and 0.24 the six letters take 6 * 11 * 0.84 =
    // 55.44 px.
    return 6.0f * height * (0.6f + kerning);
}
} // namespace

TEST (TarrowEditorLayout, OpeningSize)
{
    const auto l = EditorLayout::compute (1240, 840, true, fakeTitleWidth);
    EXPECT_EQ (l.header, juce::Rectangle<int> (0, 0, 1240, 46));
    EXPECT_EQ (l.strip, juce::Rectangle<int> (0, 742, 1240, 98));
    EXPECT_EQ (l.engineArea.getHeight(), 696);
    // The bar ends at 501 + 229 = 730, 12 px above the strip.
    EXPECT_EQ (l.floatingBar, juce::Rectangle<int> (14, 501, 1212, 229));
    EXPECT_EQ (l.stageBottomInset, 247);
    // Columns are placed relative to the bar, not the window: 14 + 584 + 16 = 614, and the second
    // ends at 1198, 14 px inside the bar's 1212.
    EXPECT_EQ (l.columns[0], juce::Rectangle<int> (14, 10, 584, 209));
    EXPECT_EQ (l.columns[1], juce::Rectangle<int> (614, 10, 584, 209));
    for (int k :
         { EditorLayout::swing, EditorLayout::nudge, EditorLayout::amount, EditorLayout::mix, EditorLayout::width })
        EXPECT_EQ (l.knobs[(size_t)k].getWidth(), 121) << k;
    EXPECT_EQ (l.knobs[EditorLayout::attack].getWidth(), 103);
    EXPECT_EQ (l.knobs[EditorLayout::release].getWidth(), 103);
    EXPECT_EQ (l.knobs[EditorLayout::output].getWidth(), 137);
    EXPECT_EQ (l.knobs[EditorLayout::swing].getY(), 760);
    EXPECT_EQ (l.freeze, juce::Rectangle<int> (14, 783, 70, 28));
    EXPECT_EQ (l.options.getRight(), 1230);
    EXPECT_EQ (l.routing, juce::Rectangle<int> (220, 9, 300, 28));
    EXPECT_TRUE (l.stepButtonsVisible);
    EXPECT_EQ (l.presetBox.getWidth(), 308 - 54);
    EXPECT_EQ (l.sections[3].getRight(), 1240 - 14);
}

TEST (TarrowEditorLayout, StripAndBarHeightRules)
{
    // The 840 px window above also has a 98 px strip, so this height is a floor; taller windows
    // get more.
    EXPECT_EQ (EditorLayout::stripHeight (1042, 46), 98);
    EXPECT_EQ (EditorLayout::stripHeight (1100, 46), 104);
    EXPECT_EQ (EditorLayout::stripHeight (1179, 46), 112);
    // These match 33 % of the engine area, rounded down: 651 * 0.33 = 214.83 gives 214.
    EXPECT_EQ (EditorLayout::barHeight (651), 214);
    EXPECT_EQ (EditorLayout::barHeight (700), 231);
    EXPECT_EQ (EditorLayout::barHeight (885), 292);
}

TEST (TarrowEditorLayout, NarrowStripKnobsAndHiddenPresetSteps)
{
    const auto l = EditorLayout::compute (1000, 680, true, fakeTitleWidth);
    EXPECT_EQ (l.knobs[EditorLayout::swing].getWidth(), 77);
    EXPECT_EQ (l.knobs[EditorLayout::attack].getWidth(), 77);
    EXPECT_EQ (l.knobs[EditorLayout::output].getWidth(), 77);
    // The spare 92 px are split by integer division: 92 / 3 is 30, plus 16 makes 46.
    const int g = (1000 - 28 - 78 - 802) / 3 + 16; // on the width left after FREEZE
    EXPECT_EQ (l.knobs[EditorLayout::amount].getX() - l.knobs[EditorLayout::nudge].getRight(), g);

    // At the narrowest the preset area is under 210 px: < and > go, the box takes it all.
    EXPECT_FALSE (l.stepButtonsVisible);
    EXPECT_EQ (l.presetBox.getX(), l.routing.getRight() + 12);
    const auto tight = EditorLayout::compute (820, 680, true, fakeTitleWidth);
    EXPECT_FALSE (tight.stepButtonsVisible);
    // With no room left the width stops at zero instead of going negative.
    EXPECT_EQ (tight.presetBox.getWidth(), 0);
}

TEST (TarrowEditorLayout, TitleTightensThenShrinksInHalfSteps)
{
    // The title box at 1240 px is 220 - 8 - (14 + 22 * 3.4375 + 14) = 108.375 px.
    const auto fits = EditorLayout::compute (1240, 840, true, [] (float, float) { return 100.0f; });
    EXPECT_FLOAT_EQ (fits.titleFontHeight, 11.0f);
    EXPECT_FLOAT_EQ (fits.titleKerning, 0.24f);

    // Only the tighter kerning brings this title under 108.375 px, so the height must stay at 11:
    // kerning is tried before size.
    const auto tighter =
        EditorLayout::compute (1240, 840, true, [] (float, float kerning) { return kerning > 0.2f ? 130.0f : 105.0f; });
    EXPECT_FLOAT_EQ (tighter.titleFontHeight, 11.0f);
    EXPECT_FLOAT_EQ (tighter.titleKerning, 0.12f);

    // This width ignores kerning, so tightening does not help: 11 px gives 110, too wide, and 10.5
    // gives 105, which fits.
    const auto smaller = EditorLayout::compute (1240, 840, true, [] (float h, float) { return h * 10.0f; });
    EXPECT_FLOAT_EQ (smaller.titleKerning, 0.12f);
    EXPECT_FLOAT_EQ (smaller.titleFontHeight, 10.5f);

    // A title that never fits shows that the shrinking ends at 8.5 px.
    const auto floor = EditorLayout::compute (1240, 840, true, [] (float, float) { return 1000.0f; });
    EXPECT_FLOAT_EQ (floor.titleFontHeight, 8.5f);
}
