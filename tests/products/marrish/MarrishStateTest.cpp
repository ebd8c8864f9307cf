/*
 * Checks how the processor's state survives saving and loading. A state is XML packed into a
 * binary blob; the tests unpack it, look at or alter the tree, pack it again and load it into a
 * fresh processor. Complete states must restore whatever version they carry, and unusable ones
 * must leave the current values alone.
 */
#include "products/marrish/MarrishAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock saveState (juce::AudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// Packs a tree in the format getXmlFromBinary reads, so an altered tree still unpacks and only its
// contents decide whether it is accepted.
juce::MemoryBlock blobOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

// The values are normalised and in host order, so two processors can be compared element by
// element.
std::vector<float> allValues (juce::AudioProcessor& p)
{
    std::vector<float> values;
    for (auto* parameter : p.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

// Every parameter away from its default, switches flipped.
void moveEveryParameter (MarrishAudioProcessor& p)
{
    // The fixed seed gives the same values on each run. Continuous parameters land between 0.05
    // and 0.95, clear of both ends of their range.
    juce::Random random (5);
    for (auto* parameter : p.getParameters())
    {
        const bool isSwitch = parameter->isBoolean();
        parameter->setValueNotifyingHost (isSwitch ? 1.0f - parameter->getDefaultValue()
                                                   : 0.05f + 0.9f * random.nextFloat());
    }
}
} // namespace

TEST (MarrishState, AllFifteenParametersRoundTripIntoAFreshInstance)
{
    MarrishAudioProcessor first;
    moveEveryParameter (first);
    const auto blob = saveState (first);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int)blob.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("MARRISH"));
    EXPECT_EQ (xml->getIntAttribute ("stateVersion"), 1);
    // The version is the root's only attribute, so anything else stored there would fail here.
    EXPECT_EQ (xml->getNumAttributes(), 1); // no shown-preset keys
    ASSERT_EQ (xml->getNumChildElements(), 1);
    EXPECT_TRUE (xml->getChildElement (0)->hasTagName ("PARAMETERS"));
    EXPECT_EQ (xml->getChildElement (0)->getNumChildElements(), 15);

    MarrishAudioProcessor second;
    second.setStateInformation (blob.getData(), (int)blob.getSize());
    const auto expected = allValues (first);
    const auto restored = allValues (second);
    ASSERT_EQ (restored.size(), 15u);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (restored[i], expected[i], 1.0e-6f) << first.getParameters()[(int)i]->getName (32);
}

TEST (MarrishState, AnyStoredVersionRestoresTheSameWay)
{
    MarrishAudioProcessor source;
    moveEveryParameter (source);
    const auto blob = saveState (source);
    auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int)blob.getSize());

    // Version 0 stands for a state with no version at all: the attribute is set and then removed.
    // The tree is reused, and the next round puts the attribute back.
    for (int version : { 0, 1, 7 })
    {
        xml->setAttribute ("stateVersion", version);
        if (version == 0)
            xml->removeAttribute ("stateVersion");
        MarrishAudioProcessor p;
        const auto other = blobOf (*xml);
        p.setStateInformation (other.getData(), (int)other.getSize());
        EXPECT_EQ (allValues (p), allValues (source)) << version;
    }
}

TEST (MarrishState, ForeignEmptyAndDamagedBlobsChangeNothing)
{
    MarrishAudioProcessor source;
    moveEveryParameter (source);
    const auto good = saveState (source);
    auto xml = juce::AudioProcessor::getXmlFromBinary (good.getData(), (int)good.getSize());

    // This is a deep copy. Renaming its root leaves the original tree intact for the last case,
    // which takes the parameter element out of it.
    auto foreign = *xml;
    foreign.setTagName ("VORREL");
    juce::XmlElement noParameters ("MARRISH");
    noParameters.setAttribute ("stateVersion", 1);
    const char garbage[] = "not a state at all";

    // The first, second and last cases unpack as XML but have the wrong root or no parameters; the
    // others fail as blobs.
    const std::vector<std::pair<const char*, juce::MemoryBlock>> cases = {
        { "foreign root", blobOf (foreign) },
        { "no parameters", blobOf (noParameters) },
        { "empty", juce::MemoryBlock() },
        { "truncated", juce::MemoryBlock (good.getData(), good.getSize() / 2) },
        { "garbage", juce::MemoryBlock (garbage, sizeof (garbage)) },
        { "bare parameter tree", blobOf (*xml->getChildElement (0)) },
    };

    for (const auto& [name, blob] : cases)
    {
        MarrishAudioProcessor p;
        // A value off the default makes a reset visible as well as a load. The source holds moved
        // values too, so even a partly applied state would show.
        p.getParameters()[0]->setValueNotifyingHost (0.123f);
        const auto before = allValues (p);
        p.setStateInformation (blob.getData(), (int)blob.getSize());
        EXPECT_EQ (allValues (p), before) << name;
    }
}
