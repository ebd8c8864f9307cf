/*
 * Pins down what a host sees of the processor: its parameters, compared field by field with a
 * table, then its name, MIDI flags, latency, programs and bus layouts. A table row, a host index
 * and a value of the parameter enum share one number, so adding, removing or moving a parameter
 * means changing all three together.
 */
#include "products/marrish/MarrishAudioProcessor.h"
#include "tests/support/BusLayoutCheck.h"

#include <gtest/gtest.h>

namespace
{
// One row per parameter, in host order. Start, end, step and default are in real units, not
// normalised. The default text shows as many decimals as the step has, so a step of 0.0001 gives
// 0.5000 and a step of 0.1 gives 350.0; switches read On or Off.
struct Expected
{
    const char* id;
    const char* name;
    bool isSwitch;
    float start, end, step, skew, defaultValue;
    const char* defaultText;
};

// clang-format off
const Expected kExpected[] = {
    { "blend",        "Blend",           false, 0.0f,   1.0f,   0.0001f, 1.0f, 0.5f,   "0.5000" },
    { "detect",       "Detect",          false, 100.0f, 500.0f, 0.1f,    0.5f, 350.0f, "350.0" },
    { "resonance",    "Resonance",       false, 0.0f,   1.0f,   0.0001f, 1.0f, 0.0f,   "0.0000" },
    { "clip",         "Clip",            false, 0.0f,   1.0f,   0.0001f, 1.0f, 0.0f,   "0.0000" },
    { "output",       "Output",          false, -12.0f, 12.0f,  0.01f,   1.0f, 0.0f,   "0.00" },
    { "power",        "Power",           true,  0.0f,   1.0f,   1.0f,    1.0f, 1.0f,   "On" },
    { "overrideOn",   "Manual Override", true,  0.0f,   1.0f,   1.0f,    1.0f, 0.0f,   "Off" },
    { "overrideFreq", "Override Freq",   false, 20.0f,  120.0f, 0.1f,    0.5f, 55.0f,  "55.0" },
    { "subSolo",      "Sub Solo",        true,  0.0f,   1.0f,   1.0f,    1.0f, 0.0f,   "Off" },
    { "chip1On",      "Chip 1",          true,  0.0f,   1.0f,   1.0f,    1.0f, 1.0f,   "On" },
    { "chip2On",      "Chip 2",          true,  0.0f,   1.0f,   1.0f,    1.0f, 1.0f,   "On" },
    { "chip3On",      "Chip 3",          true,  0.0f,   1.0f,   1.0f,    1.0f, 1.0f,   "On" },
    { "chip4On",      "Chip 4",          true,  0.0f,   1.0f,   1.0f,    1.0f, 1.0f,   "On" },
    { "chip5On",      "Chip 5",          true,  0.0f,   1.0f,   1.0f,    1.0f, 1.0f,   "On" },
    { "chip6On",      "Chip 6",          true,  0.0f,   1.0f,   1.0f,    1.0f, 1.0f,   "On" },
};
// clang-format on
} // namespace

TEST (MarrishLayout, FifteenParametersInHostOrder)
{
    MarrishAudioProcessor p;
    const auto& list = p.getParameters();
    // The loop below indexes both the list and the table up to 15, so a wrong count has to stop
    // the test here.
    ASSERT_EQ (list.size(), 15);

    for (int i = 0; i < 15; ++i)
    {
        const auto& e = kExpected[i];
        SCOPED_TRACE (e.id);
        // The id and the range belong to the ranged parameter class, not to the base type the list
        // holds. The assertion after the cast ends the test before a null pointer is used.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (list[i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->paramID, e.id);
        EXPECT_EQ (parameter->getName (64), e.name);
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_EQ (parameter->getLabel(), "");
        EXPECT_EQ (parameter->isBoolean(), e.isSwitch);

        const auto& range = parameter->getNormalisableRange();
        EXPECT_EQ (range.start, e.start);
        EXPECT_EQ (range.end, e.end);
        EXPECT_EQ (range.interval, e.step);
        EXPECT_EQ (range.skew, e.skew);
        // The default comes back normalised and is turned into real units, which may round. For
        // detect, 350 Hz is (350 - 100) / 400 = 0.625 of the range, stored as its square root 0.79
        // and squared again on the way back.
        EXPECT_FLOAT_EQ (range.convertFrom0to1 (parameter->getDefaultValue()), e.defaultValue);
        // Nothing has moved a parameter of this fresh processor, so its current text is that of
        // the default.
        EXPECT_EQ (parameter->getCurrentValueAsText(), e.defaultText);
        EXPECT_EQ (marrish::paramId (marrish::Param (i)), e.id);
    }

    // Skew 0.5 gives the low frequencies more travel: normalised = proportion^0.5.
    auto* detect = p.apvts.getParameter ("detect");
    // 200 Hz is (200 - 100) / 400 = 0.25 of the range, and its square root puts it at 0.5, the
    // middle of the travel.
    EXPECT_NEAR (detect->convertTo0to1 (200.0f), std::sqrt (0.25f), 1.0e-6f);
    EXPECT_EQ (p.apvts.getParameter ("output")->getText (p.apvts.getParameter ("output")->convertTo0to1 (-3.5f), 16),
               "-3.50");
}

TEST (MarrishLayout, IdentityProgramsAndBuses)
{
    MarrishAudioProcessor p;
    EXPECT_EQ (p.getName(), "Marrish Subharmonic Synthesizer");
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p.getLatencySamples(), 0);
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "");
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getMainBusNumInputChannels(), 2);

    using Set = juce::AudioChannelSet;
    // The flag says whether the layout must be accepted. Input and output need the same width, and
    // a matching pair is still refused when it is wider than stereo.
    talvane::test::expectLayouts (p, { { Set::mono(), Set::mono(), true },
                                       { Set::stereo(), Set::stereo(), true },
                                       { Set::mono(), Set::stereo(), false },
                                       { Set::stereo(), Set::mono(), false },
                                       { Set::create5point1(), Set::create5point1(), false } });
}
