/*
 * Pins down what a host sees of the plug-in's parameters: their order, identifiers, ranges,
 * defaults and text. A table is compared row by row with the processor's own list, and the later
 * lookups by number rely on that same order. Two further tests cover what the table cannot show,
 * namely how the band ranges are curved and how the absolute threshold is shown with an offset
 * from its stored value.
 */
#include "products/sibbet/SibbetParameters.h"
#include "tests/products/sibbet/SibbetTestHelpers.h"

#include <gtest/gtest.h>

TEST (SibbetLayout, EighteenParametersInOrder)
{
    struct Row
    {
        const char* id;
        const char* name;
        float start, end, defaultValue;
        const char* label;
        int choices; // 0 for float and bool parameters
    };
    // The position in this table is the parameter index. For a choice the range ends at the number
    // of choices less one, so three styles run from 0 to 2.
    const Row rows[] = {
        { "amount", "Amount", 0.0f, 150.0f, 100.0f, "%", 0 },
        { "range", "Range", 0.0f, 24.0f, 6.0f, "dB", 0 },
        { "bandLo", "Band Low", 1000.0f, 16000.0f, 4500.0f, "Hz", 0 },
        { "bandHi", "Band High", 2000.0f, 20000.0f, 10000.0f, "Hz", 0 },
        { "style", "Style", 0.0f, 2.0f, 2.0f, "", 3 },
        { "speed", "Speed", -50.0f, 50.0f, 0.0f, "%", 0 },
        { "listen", "Listen", 0.0f, 3.0f, 0.0f, "", 4 },
        { "output", "Output", -12.0f, 12.0f, 0.0f, "dB", 0 },
        { "bypass", "Bypass", 0.0f, 1.0f, 0.0f, "", 0 },
        { "thresholdMode", "Threshold Mode", 0.0f, 1.0f, 0.0f, "", 2 },
        { "thresholdOffset", "Threshold Offset", -12.0f, 12.0f, 0.0f, "dB", 0 },
        { "absThreshold", "Absolute Threshold", -60.0f, 0.0f, -30.0f, "dBFS", 0 },
        { "latencyMode", "Latency Mode", 0.0f, 1.0f, 0.0f, "", 2 },
        { "stereoMode", "Stereo Mode", 0.0f, 2.0f, 0.0f, "", 3 },
        { "channelLink", "Channel Link", 0.0f, 100.0f, 100.0f, "%", 0 },
        { "attackTrim", "Attack Trim", -50.0f, 50.0f, 0.0f, "%", 0 },
        { "releaseTrim", "Release Trim", -50.0f, 50.0f, 0.0f, "%", 0 },
        { "sensitivity", "Sensitivity", 0.0f, 100.0f, 50.0f, "%", 0 },
    };

    SibbetAudioProcessor p;
    const auto& parameters = p.getParameters();
    ASSERT_EQ (parameters.size(), 18);
    for (int i = 0; i < 18; ++i)
    {
        const auto& row = rows[i];
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        // Stops the test here, because the lines below use the pointer.
        ASSERT_NE (parameter, nullptr);
        SCOPED_TRACE (row.id);
        EXPECT_EQ (parameter->getParameterID(), row.id);
        EXPECT_EQ (parameter->getName (64), row.name);
        EXPECT_EQ (parameter->getLabel(), row.label);
        EXPECT_EQ (parameter->getNormalisableRange().start, row.start);
        EXPECT_EQ (parameter->getNormalisableRange().end, row.end);
        // getDefaultValue() is on the 0 to 1 scale, so it is converted back to real units. That
        // round trip can cost the last bits, hence the float comparison.
        EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (parameter->getDefaultValue()), row.defaultValue);
        EXPECT_EQ (parameter->getVersionHint(), 1);
        if (row.choices > 0)
        {
            EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice*> (parameter)->choices.size(), row.choices);
        }
    }

    // The table marks float and bool parameters alike with 0 choices, so the type of the bypass is
    // checked separately.
    EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (parameters[8]), nullptr);
    EXPECT_EQ (p.getBypassParameter(), parameters[8]);
    // The stored value is the index into this list, so swapping two names would change the meaning
    // of saved settings.
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice*> (parameters[4])->choices,
               juce::StringArray ("Smooth", "Split", "Surgical"));
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice*> (parameters[6])->choices,
               juce::StringArray ("Off", "Band", "Voice", "Removed"));
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice*> (parameters[13])->choices,
               juce::StringArray ("Stereo", "Mid Focus", "Sides"));
    EXPECT_EQ (parameters[0]->getText (parameters[0]->getValue(), 32), "100.0");
    EXPECT_EQ (parameters[2]->getText (parameters[2]->getValue(), 32), "4500");
}

// Halfway along each control is the geometric mean of its ends: sqrt (1000 x 16000) = 4000 and
// sqrt (2000 x 20000) = 6324.6. The parameter itself would give a whole number such as 6325,
// outside the tolerance of 0.05.
TEST (SibbetLayout, BandEdgesCentreGeometrically)
{
    SibbetAudioProcessor p;
    // The ranges themselves: the parameters snap to whole hertz.
    EXPECT_NEAR (p.parameters.getParameter ("bandLo")->getNormalisableRange().convertFrom0to1 (0.5f), 4000.0f, 0.05f);
    EXPECT_NEAR (p.parameters.getParameter ("bandHi")->getNormalisableRange().convertFrom0to1 (0.5f), 6324.6f, 0.05f);
}

// The text is the stored value less 38, so the default of -30 reads -68.0. Typed text goes the
// other way, adding 38 and then clamping to -60 .. 0.
TEST (SibbetLayout, AbsoluteThresholdTextIsDbfs)
{
    SibbetAudioProcessor p;
    auto* parameter = p.parameters.getParameter ("absThreshold");
    EXPECT_EQ (parameter->getCurrentValueAsText(), "-68.0");

    struct Case
    {
        const char* text;
        float stored;
        const char* shown;
    };
    const Case cases[] = {
        { "-68", -30.0f, "-68.0" },
        { "-20", 0.0f, "-38.0" }, // 18 clamps to the top of the range
        { "-98 dBFS", -60.0f, "-98.0" },
        { "-80.5", -42.5f, "-80.5" },
    };
    for (const auto& c : cases)
    {
        // getValueForText() returns a value from 0 to 1, which is the scale
        // setValueNotifyingHost() expects.
        parameter->setValueNotifyingHost (parameter->getValueForText (c.text));
        EXPECT_FLOAT_EQ (sibbet::test::getValue (p, "absThreshold"), c.stored) << c.text;
        EXPECT_EQ (parameter->getCurrentValueAsText(), c.shown) << c.text;
    }
}
