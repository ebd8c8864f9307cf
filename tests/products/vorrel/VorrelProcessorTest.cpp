/*
 * Drives the plugin's processor through its JUCE interface and checks what a host or the preset
 * menu gets from it: the parameter table, level holds, channel routing, reported latency, preset
 * contents and bypassed audio. Each test builds its own processor, so no state passes from one to
 * the next. The tests that run audio call prepareToPlay first, then feed 256-sample blocks whose
 * sample index carries on from the block before, which keeps the sine continuous across block
 * edges. Output replaces the input in the same buffer, so anything needed from the input is copied
 * before the call.
 */
#include "products/vorrel/VorrelAudioProcessor.h"
#include "shared/services/presetmenu/UserPresetMenu.h"
#include "tests/products/vorrel/VorrelSignals.h"
#include "tests/support/ProcessorTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
// One row per parameter, with range and default in the parameter's own units rather than
// normalised 0 to 1. The row's position is the expected host index, so reordering rows changes
// what is tested.
struct Expected
{
    const char* id;
    const char* name;
    bool isSwitch;
    float start, end, step, defaultValue;
    const char* label;
    const char* defaultText;
};

// clang-format off
const Expected kExpected[] = {
    { "drive",  "Drive",     false, 0.0f,   100.0f, 0.1f,  20.0f,  "%",  "20.0" },
    { "tone",   "Tone",      false, -6.0f,  6.0f,   0.01f, 0.0f,   "dB", "0.00" },
    { "mix",    "Mix",       false, 0.0f,   100.0f, 0.1f,  100.0f, "%",  "100.0" },
    { "output", "Output",    false, -12.0f, 12.0f,  0.01f, 0.0f,   "dB", "0.00" },
    { "incal",  "Input Cal", false, -12.0f, 12.0f,  0.01f, 0.0f,   "dB", "0.00" },
    { "auto",   "Auto",      true,  0.0f,   1.0f,   1.0f,  1.0f,   "",   "On" },
    { "power",  "Power",     true,  0.0f,   1.0f,   1.0f,  1.0f,   "",   "On" },
};
// clang-format on

void process (VorrelAudioProcessor& p, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
}
} // namespace

TEST (VorrelProcessor, SevenParametersInHostOrder)
{
    VorrelAudioProcessor p;
    const auto& list = p.getParameters();
    ASSERT_EQ (list.size(), 7);
    for (int i = 0; i < 7; ++i)
    {
        const auto& e = kExpected[i];
        SCOPED_TRACE (e.id);
        // The list holds base-class pointers without range or ID, hence the cast. The assert after
        // it ends the test before a null pointer could be used.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (list[i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->paramID, e.id);
        EXPECT_EQ (parameter->getName (64), e.name);
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_EQ (parameter->getLabel(), e.label);
        const auto& range = parameter->getNormalisableRange();
        EXPECT_EQ (range.start, e.start);
        EXPECT_EQ (range.end, e.end);
        EXPECT_EQ (range.interval, e.step);
        // A skew of 1 makes the mapping linear: half of Drive's travel is 50 %.
        EXPECT_EQ (range.skew, 1.0f);
        // The default is kept normalised and converted back here, and the comparison is exact:
        // Drive's 20 is 0.2 of its range and has to come back as 20.0f, with no rounding error
        // left over.
        EXPECT_EQ (range.convertFrom0to1 (parameter->getDefaultValue()), e.defaultValue);
        EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 64), e.defaultText);
        EXPECT_EQ (dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr, e.isSwitch);
        EXPECT_EQ (dynamic_cast<juce::AudioParameterFloat*> (parameter) != nullptr, !e.isSwitch);
    }
    // With no parameter named as the bypass, JUCE leaves bypassing to processBlockBypassed, and
    // Power stays an ordinary parameter.
    EXPECT_EQ (p.getBypassParameter(), nullptr);
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getProgramName (0), "");
}

TEST (VorrelProcessor, HoldsStartEmptyAndRiseWithBlocks)
{
    VorrelAudioProcessor p;
    // A magnitude cannot be negative, so -1 marks a hold that has measured nothing, distinct from
    // 0, which means silence was measured.
    EXPECT_EQ (p.inputPeakHold.load(), -1.0f);
    EXPECT_EQ (p.outputPeakHold.load(), -1.0f);
    EXPECT_EQ (p.saturationRatio.load(), 0.0f);

    p.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    for (int block = 0; block < 20; ++block)
    {
        vorrel::test::fill (buffer, block * 256,
                            [] (int, int i) { return vorrel::test::sineAt (200.0, 48000.0, i, 0.5f); });
        process (p, buffer);
    }
    // Exchange reads the hold and empties it in one atomic step, so a peak written between a
    // separate read and reset could not get lost. A 200 Hz period is 240 samples at 48 kHz,
    // shorter than a block, so the full 0.5 peak is reached.
    EXPECT_NEAR (p.inputPeakHold.exchange (-1.0f), 0.5f, 0.01f);
    EXPECT_GT (p.outputPeakHold.exchange (-1.0f), 0.3f);
    EXPECT_GT (p.saturationRatio.load(), 0.0f);

    // Once the delayed tail has died away, silent blocks raise the taken holds to about 0.
    for (int block = 0; block < 40; ++block)
    {
        // Cleared on every pass, because process leaves its output in this buffer and would
        // otherwise take it as the next input.
        buffer.clear();
        process (p, buffer);
    }
    // Emptied only after the 40 silent blocks (10240 samples, about 213 ms), so the holds checked
    // below come from the single block that follows.
    p.inputPeakHold.store (-1.0f);
    p.outputPeakHold.store (-1.0f);
    buffer.clear();
    process (p, buffer);
    // Cleared samples measure exactly 0, while the output may still carry a tiny remainder from
    // the processing and gets a small range instead.
    EXPECT_EQ (p.inputPeakHold.load(), 0.0f);
    EXPECT_GE (p.outputPeakHold.load(), 0.0f);
    EXPECT_LT (p.outputPeakHold.load(), 1.0e-4f);
}

TEST (VorrelProcessor, MonoInputReachesBothOutputs)
{
    VorrelAudioProcessor p;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (p.setBusesLayout (layout));
    p.prepareToPlay (48000.0, 256);

    // Two channels although the input is mono: the same buffer has to have room for the stereo
    // output.
    juce::AudioBuffer<float> buffer (2, 256);
    for (int block = 0; block < 8; ++block)
    {
        // Channel 1 is filled with zeros, so whatever comes out on the right can only stem from
        // the left input.
        vorrel::test::fill (buffer, block * 256,
                            [] (int c, int i)
                            { return c == 0 ? vorrel::test::sineAt (300.0, 48000.0, i, 0.5f) : 0.0f; });
        process (p, buffer);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (buffer.getSample (0, i), buffer.getSample (1, i));
    }
    EXPECT_GT (buffer.getMagnitude (1, 0, 256), 0.3f);
}

TEST (VorrelProcessor, LatencyFollowsTheRateOnPrepare)
{
    // Counts only the change notices that flag latency. It is declared before the processor and so
    // outlives it.
    struct Listener : juce::AudioProcessorListener
    {
        int latencyChanges = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            latencyChanges += details.latencyChanged ? 1 : 0;
        }
    } listener;

    VorrelAudioProcessor p;
    p.addListener (&listener);
    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (p.getLatencySamples(), 6);
    EXPECT_EQ (listener.latencyChanges, 1);
    p.prepareToPlay (48000.0, 128);
    // Only the block size changed, from 512 to 128; the latency stays at 6, so no second notice
    // may go out.
    EXPECT_EQ (listener.latencyChanges, 1);
    p.prepareToPlay (96000.0, 128);
    EXPECT_EQ (p.getLatencySamples(), 5);
    EXPECT_EQ (listener.latencyChanges, 2);
    p.prepareToPlay (192000.0, 128);
    EXPECT_EQ (p.getLatencySamples(), 1);
    p.removeListener (&listener);
}

TEST (VorrelProcessor, UserPresetsCarryOnlyTheFourSoundKnobs)
{
    VorrelAudioProcessor p;
    auto adapter = p.makeUserPresetAdapter();
    EXPECT_EQ (adapter.processor, &p);
    EXPECT_EQ (adapter.productCode, "Vrq1");
    EXPECT_EQ (adapter.productName, "Vorrel Saturator");
    EXPECT_EQ (adapter.excludedIds, (std::vector<std::string>{ "power", "incal", "auto" }));
    EXPECT_EQ (adapter.shownPreset, &p.shownPreset);
    EXPECT_FALSE (adapter.beforeLoad || adapter.afterLoad || adapter.captureExtras || adapter.applyExtras ||
                  adapter.keepCurrentValue);
    EXPECT_TRUE (adapter.extraFolders.empty());

    // The adapter is moved into the menu, so the checks on its fields have to come before this
    // line.
    talvane::presets::UserPresetMenu menu (std::move (adapter), nullptr);
    const auto preset = menu.capturePreset ("Warm");
    std::vector<std::string> ids;
    for (const auto& v : preset.params)
        ids.push_back (v.id);
    // The captured IDs keep the host order, and the three excluded ones leave four of the seven.
    EXPECT_EQ (ids, (std::vector<std::string>{ "drive", "tone", "mix", "output" }));
}

TEST (VorrelProcessor, ShownPresetValuesCompareExactly)
{
    VorrelAudioProcessor p;
    talvane::test::setValue (p, "drive", 40.0f);
    p.rememberShownPresetValues();
    EXPECT_TRUE (p.shownPresetValuesUnchanged());
    talvane::test::setValue (p, "incal", 3.0f); // not a preset value
    EXPECT_TRUE (p.shownPresetValuesUnchanged());
    // A single 0.01 step of Output already counts as a change, since no tolerance is applied.
    talvane::test::setValue (p, "output", 0.01f);
    EXPECT_FALSE (p.shownPresetValuesUnchanged());
}

TEST (VorrelProcessor, TheHostsBypassKeepsTheLatency)
{
    VorrelAudioProcessor p;
    // At full drive, any saturation still active during bypass would show up in the exact
    // comparison at the end.
    talvane::test::setValue (p, "drive", 100.0f);
    p.prepareToPlay (48000.0, 256);
    const int delay = p.getLatencySamples();

    std::vector<float> in, out;
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    for (int block = 0; block < 12; ++block)
    {
        vorrel::test::fill (buffer, block * 256,
                            [] (int, int i) { return vorrel::test::sineAt (440.0, 48000.0, i, 0.8f); });
        for (int i = 0; i < 256; ++i)
            in.push_back (buffer.getSample (0, i));
        p.processBlockBypassed (buffer, midi);
        for (int i = 0; i < 256; ++i)
            out.push_back (buffer.getSample (0, i));
    }
    // Comparison starts at sample 960, or 20 ms. With a delay of 6, out[960] has to equal in[954];
    // starting this late also keeps the index from dropping below zero.
    for (size_t i = 48 * 20; i < out.size(); ++i)
        ASSERT_EQ (out[i], in[i - (size_t)delay]) << i;
}
