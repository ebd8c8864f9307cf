#include "tests/hosting/HostedProduct.h"

// A host's saved state: restored into a second instance, restored after the
// host moved everything, and damaged.

namespace talvane::test
{
namespace
{
std::vector<float> hostValues (const std::vector<juce::AudioProcessorParameter*>& parameters)
{
    std::vector<float> values;
    for (auto* parameter : parameters)
        values.push_back (parameter->getValue());
    return values;
}

// A value the plug-in keeps exactly as the host sets it: an end of the
// range, a step of a switch or choice, or the default.
float keptValue (const juce::AudioProcessorParameter& parameter, juce::Random& random)
{
    const int steps = parameter.getNumSteps();
    switch (random.nextInt (3))
    {
    case 0:
        return 0.0f;
    case 1:
        return 1.0f;
    default:
        return steps >= 2 && steps <= 1000 ? (float)random.nextInt (steps) / (float)(steps - 1)
                                           : parameter.getDefaultValue();
    }
}

// Every parameter, switches and choices included, at a random normalised
// value, which for a switch or a choice may lie between its steps.
void randomise (const std::vector<juce::AudioProcessorParameter*>& parameters, juce::Random& random)
{
    for (auto* parameter : parameters)
        setHostValue (*parameter, random.nextFloat());
}
} // namespace

TEST_P (HostedProduct, StateRoundTripThroughASecondInstance)
{
    auto first = load();
    ASSERT_NE (first, nullptr);
    juce::Random random (7);
    const auto firstParameters = ownParameters (*first);
    for (auto* parameter : firstParameters)
        setHostValue (*parameter, keptValue (*parameter, random));

    const auto state = saveState (*first);
    ASSERT_GT (state.getSize(), 0u);
    const auto firstXml = pluginStateXml (state);
    ASSERT_NE (firstXml, nullptr);
    if (row().stateRoot != nullptr)
    {
        EXPECT_TRUE (firstXml->hasTagName (row().stateRoot)) << firstXml->getTagName();
    }

    auto second = load();
    ASSERT_NE (second, nullptr);
    restoreState (*second, state);
    const auto parameters = ownParameters (*second);

    // The second instance holds the same state, and the host sees the values
    // it set in the first.
    const auto secondXml = pluginStateXml (saveState (*second));
    ASSERT_NE (secondXml, nullptr);
    EXPECT_TRUE (secondXml->isEquivalentTo (firstXml.get(), true)) << "saved:\n"
                                                                   << firstXml->toString() << "\nrestored:\n"
                                                                   << secondXml->toString();
    for (size_t i = 0; i < parameters.size(); ++i)
        EXPECT_NEAR (parameters[i]->getValue(), firstParameters[i]->getValue(), 1.0e-6f) << row().parameters[i];

    // A damaged blob changes nothing.
    const auto restored = hostValues (parameters);
    const juce::MemoryBlock damaged (state.getData(), state.getSize() / 3);
    restoreState (*second, damaged);
    EXPECT_EQ (hostValues (parameters), restored);
    const auto afterDamage = pluginStateXml (saveState (*second));
    ASSERT_NE (afterDamage, nullptr);
    EXPECT_TRUE (afterDamage->isEquivalentTo (secondXml.get(), true));
}

// The host moves every parameter to a random value, saves, moves everything
// again and restores: each value it sees is then the saved one, also for a
// switch it had left between its steps. The reference instance only ever
// takes restored states, so its values are exactly what the blob holds.
TEST_P (HostedProduct, RestoreGivesEveryParameterItsSavedValue)
{
    auto plugin = load();
    auto reference = load();
    ASSERT_NE (plugin, nullptr);
    ASSERT_NE (reference, nullptr);
    const auto parameters = ownParameters (*plugin);
    const auto referenceParameters = ownParameters (*reference);

    juce::Random random (20261217);
    for (int round = 0; round < 20; ++round)
    {
        randomise (parameters, random);
        const auto state = saveState (*plugin);
        restoreState (*reference, state);

        randomise (parameters, random);
        restoreState (*plugin, state);

        for (size_t i = 0; i < parameters.size(); ++i)
            EXPECT_NEAR (parameters[i]->getValue(), referenceParameters[i]->getValue(), 1.0e-6f)
                << "round " << round << ": " << row().parameters[i];
    }
}
} // namespace talvane::test
