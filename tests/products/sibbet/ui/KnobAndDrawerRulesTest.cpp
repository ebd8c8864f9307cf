/*
 * Tests the text and marking rules of the knobs through static functions, so no component or
 * processor is built. Stored values are turned into shown text and typed text back into stored
 * values. The marks then tell which drawer knobs hold a value that the current modes do not use.
 */
#include "products/sibbet/ui/DrawerPanel.h"

#include <gtest/gtest.h>

using sibbet::ui::DrawerPanel;
using sibbet::ui::SibbetKnob;

TEST (SibbetKnobText, TwoDecimalsAndTheUnit)
{
    struct Case
    {
        float value;
        const char* id;
        const char* text;
    };
    // The absolute threshold is shown 38 below its stored value, so -30 reads as -68.00 dBFS. The
    // first case rounds to zero and must lose its minus sign.
    const Case cases[] = {
        { -0.004f, "amount", "0.00 %" },
        { 100.0f, "amount", "100.00 %" },
        { 6.0f, "range", "6.00 dB" },
        { -12.0f, "output", "-12.00 dB" },
        { 0.5f, "thresholdOffset", "0.50 dB" },
        { 0.0f, "absThreshold", "-38.00 dBFS" },
        { -60.0f, "absThreshold", "-98.00 dBFS" },
        { -30.0f, "absThreshold", "-68.00 dBFS" },
        { 42.5f, "sensitivity", "42.50 %" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (SibbetKnob::valueToText (c.value, c.id), c.text) << c.id << " " << c.value;
}

TEST (SibbetKnobText, TypedValuesInShownUnits)
{
    // Parsing undoes the shift: -68 + 38 = -30. The unit may be left out.
    EXPECT_EQ (SibbetKnob::textToValue ("-68 dBFS", "absThreshold"), std::optional<float> (-30.0f));
    EXPECT_EQ (SibbetKnob::textToValue ("-98", "absThreshold"), std::optional<float> (-60.0f));
    EXPECT_EQ (SibbetKnob::textToValue ("3.5 dB", "range"), std::optional<float> (3.5f));
    EXPECT_EQ (SibbetKnob::textToValue ("75%", "amount"), std::optional<float> (75.0f));
    // Text without a number gives no value at all, so a caller can tell it from a typed zero.
    EXPECT_FALSE (SibbetKnob::textToValue ("loud", "amount").has_value());
    EXPECT_FALSE (SibbetKnob::textToValue ("", "range").has_value());
}

TEST (SibbetDrawerRules, StoredMarksPerMode)
{
    // Threshold mode 0 uses the offset and mode 1 the absolute threshold, so exactly one of the
    // two is marked in each case.
    struct Case
    {
        float thresholdMode, style, latencyMode, stereoMode;
        bool offset, absThreshold, link;
    };
    // LINK is used only with Precise + Split or Surgical + Stereo.
    const Case cases[] = {
        { 0, 2, 0, 0, false, true, false }, { 1, 2, 0, 0, true, false, false }, { 0, 1, 0, 0, false, true, false },
        { 0, 0, 0, 0, false, true, true },  { 0, 2, 1, 0, false, true, true },  { 0, 2, 0, 1, false, true, true },
        { 0, 2, 0, 2, false, true, true },
    };
    for (const auto& c : cases)
    {
        const auto m = DrawerPanel::storedMarks (c.thresholdMode, c.style, c.latencyMode, c.stereoMode);
        EXPECT_EQ (m.offset, c.offset);
        EXPECT_EQ (m.absThreshold, c.absThreshold);
        EXPECT_EQ (m.link, c.link) << c.style << c.latencyMode << c.stereoMode;
    }
}
