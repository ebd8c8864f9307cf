/*
 * Pins down the editor's text helpers by example: how values are shown, how typed text is parsed
 * back, which steps timeFeel() gives for a time range, and when a remembered text is made again.
 * The parsers answer with an empty optional both for text they cannot read and for values out of
 * range, which they do not clamp. Time amounts are percentages, so the top of a range is 100.
 */
#include "products/gendle/ui/EditorTexts.h"
#include "products/gendle/dsp/CompressorLaws.h"

#include <gtest/gtest.h>

using namespace compui::texts;

namespace
{
// Decodes the bytes as UTF-8, which the micro sign and the dash in the expected texts need.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}
} // namespace

TEST (GendleEditorTexts, ValueTexts)
{
    struct Case
    {
        juce::String text, expected;
    };
    // Edges covered: -0.04 loses its minus sign, a limited ratio of 20 shows as 10, 21 Hz still
    // reads OFF, and 120.7 Hz is cut to 120, not rounded.
    const Case cases[] = {
        { decibelText (-0.04f), "0.0 dB" },
        { decibelText (6.0f), "6.0 dB" },
        { percentText (40.0f), "40 %" },
        { percentText (12.5f), "12.5 %" },
        { ratioText (20.0f, true), "10.00:1" },
        { ratioText (20.0f, false), "20.00:1" },
        { sidechainFilterText (20.0f), "OFF" },
        { sidechainFilterText (21.0f), "OFF" },
        { sidechainFilterText (120.7f), "120 Hz" },
        { formatTime (attackSeconds (modeFet, 0.0f, 0)), utf8 ("20 \xc2\xb5s") },
        { formatTime (1.1), "1.10 s" },
        { formatTime (0.25), "250 ms" },
        { formatTime (0.0125), "12.50 ms" },
        { formatTime (0.0005), utf8 ("500 \xc2\xb5s") },
        { joinCaption ("MIX", "blend"), utf8 ("MIX \xe2\x80\x94 blend") },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.text, c.expected);
}

TEST (GendleEditorTexts, Parsers)
{
    // With the limit on, a typed 12 is refused, although ratioText() shows a 20 as 10.
    EXPECT_FALSE (parseRatio ("12", true).has_value());
    EXPECT_EQ (parseRatio ("12", false), 12.0f);
    EXPECT_EQ (parseRatio ("4:1", true), 4.0f);
    EXPECT_EQ (parseSidechainFilter (" Off "), 20.0f);
    EXPECT_EQ (parseSidechainFilter ("120 hz"), 120.0f);

    // FET attack runs 20 us .. 800 us.
    for (const auto* text : { "800us", "0.8 ms", "800 \xc2\xb5s", "800 \xce\xbcs", "0.0008s" })
    {
        // The list holds both the micro sign and the Greek mu, which look alike but differ in
        // their bytes.
        const auto amount = parseTimeAmount (utf8 (text), true, modeFet, 0);
        ASSERT_TRUE (amount.has_value()) << text;
        EXPECT_NEAR (*amount, 100.0f, 1.0e-3f) << text;
    }
    EXPECT_FALSE (parseTimeAmount (utf8 ("900 \xc2\xb5s"), true, modeFet, 0).has_value());
    EXPECT_FALSE (parseTimeAmount ("0", true, modeFet, 0).has_value());
    EXPECT_FALSE (parseTimeAmount ("fast", true, modeFet, 0).has_value());
    const auto bare = parseTimeAmount ("0.5", true, modeFet, 0); // milliseconds
    ASSERT_TRUE (bare.has_value());
    EXPECT_NEAR (*bare, timeToAmount (0.0005, 0.00002, 0.0008), 1.0e-3f);
    // A range of one single time has no span to place the value in; the middle, 50, is expected.
    EXPECT_EQ (timeToAmount (0.06, 0.06, 0.06), 50.0f);

    // FET ALL runs 0.7x: 800 us is then out of range.
    EXPECT_FALSE (parseTimeAmount ("800us", true, modeFet, fetRatioAll).has_value());
}

TEST (GendleEditorTexts, TimeFeelSteps)
{
    // CLEAN attack: 20 us .. 300 ms, ln ratio 9.616; 1.1x is 0.99 %, 1.02x 0.21 %.
    const auto feel = timeFeel (0.00002, 0.3, 35.0);
    EXPECT_EQ (feel.mode, vantor4::ui::FeelSpec::offset);
    // The tolerance is tight enough to demand the rounded 1.0, not the exact 0.99.
    EXPECT_NEAR (feel.step, 1.0, 1.0e-9);
    EXPECT_NEAR (feel.fineStep, 0.2, 1.0e-9);
    EXPECT_EQ (feel.resetValue, 35.0);
    const auto fixed = timeFeel (0.01, 0.01, 50.0); // OPTO's fixed times
    EXPECT_EQ (fixed.step, 5.0);
    EXPECT_EQ (fixed.fineStep, 1.0);
}

TEST (GendleEditorTexts, RememberedTextsAreTheFunctionsAndMadeOnlyWhenTheValueChanges)
{
    int made = 0;
    const auto plain = [&made] (float v)
    {
        ++made;
        return juce::String (v, 1) + " dB";
    };
    auto remembered = rememberingLastText (plain);
    struct Step
    {
        float value;
        bool makes;
    };
    // -0.0 compares equal to 0.0 yet reads apart.
    const Step steps[] = { { -24.0f, true }, { -24.0f, false }, { -23.95f, true }, { 0.0f, true },
                           { -0.0f, true },  { -0.0f, false },  { -24.0f, true } };
    // The final -24 is made again because only the latest value is remembered, not earlier ones.
    for (const auto& step : steps)
    {
        // Read afresh for each step, since the plain() call below raises the count as well.
        const int before = made;
        const auto text = remembered (step.value);
        EXPECT_EQ (made - before, step.makes ? 1 : 0) << step.value;
        EXPECT_EQ (text, plain (step.value)) << step.value;
    }
}
