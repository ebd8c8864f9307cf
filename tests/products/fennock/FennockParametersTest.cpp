/*
 * Pins down what a host and its saved sessions depend on: the parameter table and the values
 * behind the factory programs. Both tests build a processor on a local registry, then walk a
 * literal table in the test and compare it with what the processor reports. Changing a parameter
 * or a program means changing the matching row here too, and the order of rows counts in both
 * tables.
 */
#include "products/fennock/FennockSummingAudioProcessor.h"
#include "shared/processor/BoolParam.h"
#include "tests/support/ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>

using namespace talvane::test;

namespace
{
// The processor keeps using the registry until it is destroyed, so callers declare the registry
// first and locals are then torn down in the right order.
std::unique_ptr<FennockSummingAudioProcessor> make (fennock::group::Registry& registry)
{
    return std::make_unique<FennockSummingAudioProcessor> (registry);
}
} // namespace

// The host's parameter list: IDs, names, kinds, ranges, steps, defaults and
// labels, in this order.
TEST (FennockParameters, TheTableInHostOrder)
{
    struct Row
    {
        const char* id;
        const char* name;
        bool isSwitch;
        // In the units the user sees, not the host's 0 to 1.
        float start, end, step, defaultValue;
        const char* label;
    };
    const Row rows[] = {
        { "tone", "Tone", false, 0, 100, 0.1f, 25, "%" },
        { "mute", "Mute", true, 0, 1, 1, 0, "" },
        { "trim", "Output Trim", false, -12, 12, 0.1f, 0, "dB" },
        { "comp", "Comp", false, 0, 100, 0.1f, 0, "%" },
        { "allsat", "All Saturation", false, 0, 200, 1, 100, "%" },
        { "mix", "Mix", false, 0, 100, 0.1f, 100, "%" },
        { "eq_low", "EQ Low 45 Hz", false, -6, 6, 0.05f, 0, "dB" },
        { "eq_lowmid", "EQ Low Mids 550 Hz", false, -6, 6, 0.05f, 0, "dB" },
        { "eq_highmid", "EQ High Mids 3 kHz", false, -6, 6, 0.05f, 0, "dB" },
        { "eq_air", "EQ Air 22 kHz", false, -6, 6, 0.05f, 0, "dB" },
        { "push", "Push", false, 0, 100, 0.1f, 0, "%" },
        { "flood", "Flood", true, 0, 1, 1, 0, "" },
        { "space", "Space", false, 0, 100, 0.1f, 0, "%" },
        { "width", "Width", false, 0, 100, 0.1f, 0, "%" },
        { "busout", "Bus Output", false, -12, 12, 0.1f, 0, "dB" },
        { "eq_on", "EQ On", true, 0, 1, 1, 1, "" },
        { "push_on", "Push On", true, 0, 1, 1, 1, "" },
        { "space_on", "Space On", true, 0, 1, 1, 1, "" },
        { "width_on", "Width On", true, 0, 1, 1, 1, "" },
        { "bypass", "Bypass", true, 0, 1, 1, 0, "" },
    };
    fennock::group::Registry registry;
    auto p = make (registry);
    const auto& parameters = p->getParameters();
    // Must stop the test on a mismatch, since the loop below indexes rows by the processor's count
    // and would read past the table.
    ASSERT_EQ (parameters.size(), (int)std::size (rows));
    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& row = rows[i];
        SCOPED_TRACE (row.id);
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), row.id);
        EXPECT_EQ (parameter->getName (100), row.name);
        // The switch flag is checked through the parameter's class, so a float parameter with the
        // range 0 to 1 does not pass for a switch.
        EXPECT_EQ (dynamic_cast<talvane::BoolParam*> (parameter) != nullptr, row.isSwitch);
        EXPECT_EQ (parameter->getLabel(), row.label);
        EXPECT_EQ (parameter->getVersionHint(), 1);
        const auto& range = parameter->getNormalisableRange();
        EXPECT_EQ (range.start, row.start);
        EXPECT_EQ (range.end, row.end);
        EXPECT_FLOAT_EQ (range.interval, row.step);
        // A skew of 1 keeps the mapping linear, so half of the host's travel is the middle of the
        // range.
        EXPECT_EQ (range.skew, 1.0f);
        // The default is stored normalised and converted back here: tone 25 is held as 0.25, an EQ
        // gain of 0 dB as 0.5. The tolerance covers that round trip.
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getDefaultValue()), row.defaultValue, 1.0e-4f);
    }
    // Bypass is the last row, index 19. A parameter inserted before it shifts this index as well
    // as the table.
    EXPECT_EQ (p->getBypassParameter(), p->getParameters()[19]);
}

// Every factory program's ten bus values; after any program the four module
// switches are on and FLOOD is off.
TEST (FennockParameters, EveryProgramSetsItsTenBusValues)
{
    struct Program
    {
        const char* name;
        // Width comes before space here, the reverse of the host order above, so values copied
        // between the two tables need care.
        float allsat, mix, low, lowmid, highmid, air, push, width, space, busout;
    };
    const Program programs[] = {
        { "Default", 100, 100, 0, 0, 0, 0, 0, 0, 0, 0 },
        { "Mix Bus Glue", 100, 100, 0, 0, 0, 0, 45, 0, 15, 0 },
        { "Drum Bus Weight", 140, 100, 2, 0, 0, 0, 70, 0, 25, 0 },
        { "Analog Touch Master", 80, 100, 0, 0, 0, 1, 20, 15, 20, 0 },
        { "Push Forward Rock", 130, 100, 1, 0, 1.5f, 0, 100, 0, 10, 0 },
        { "Warm Low End", 120, 100, 2.5f, 0, 0, 0, 30, 0, 40, 0 },
        { "Open Air", 90, 100, 0, 0, 0, 3, 15, 25, 35, 0 },
        { "Subtle Sum", 60, 100, 0, 0, 0, 0, 10, 0, 10, 0 },
        { "Clean Console Off", 0, 100, 0, 0, 0, 0, 0, 0, 0, 0 },
    };
    fennock::group::Registry registry;
    auto p = make (registry);
    ASSERT_EQ (p->getNumPrograms(), 9);
    // Counting down loads Default last, on top of eight other programs, where values it failed to
    // reset would show.
    for (int index = 8; index >= 0; --index)
    {
        const auto& program = programs[index];
        SCOPED_TRACE (program.name);
        EXPECT_EQ (p->getProgramName (index), program.name);
        // Switches and FLOOD are first put opposite to what a program must leave, so one that
        // skips them fails.
        for (const auto* id : { "eq_on", "push_on", "space_on", "width_on" })
            setValue (p->parameters, id, 0.0f);
        setValue (p->parameters, "flood", 1.0f);
        // No program holds a 7, nor a 6 where the EQ range ends, so a value left over from here
        // cannot pass for a loaded one.
        for (const auto* id : { "allsat", "mix", "push", "width", "space", "busout", "eq_low", "eq_air" })
            setValue (p->parameters, id, 7.0f);

        p->setCurrentProgram (index);
        const std::pair<const char*, float> expected[] = {
            { "allsat", program.allsat },
            { "mix", program.mix },
            { "eq_low", program.low },
            { "eq_lowmid", program.lowmid },
            { "eq_highmid", program.highmid },
            { "eq_air", program.air },
            { "push", program.push },
            { "width", program.width },
            { "space", program.space },
            { "busout", program.busout },
            { "eq_on", 1 },
            { "push_on", 1 },
            { "space_on", 1 },
            { "width_on", 1 },
            { "flood", 0 },
        };
        // Matching goes by ID, so this list need not follow the parameter order. The tolerance
        // allows for the normalised round trip.
        for (const auto& [id, value] : expected)
            EXPECT_NEAR (getValue (p->parameters, id), value, 1.0e-4f) << id;
    }
}
