#include "tests/products/cavorn/CavornTestHelpers.h"

#include <gtest/gtest.h>

using namespace cavorn::test;

// A state saved by release 1.1.13 with both slots filled (A: Room with freeze,
// B live: Cavorn space, bypassed), the mix lock on and a user preset shown.
// Every later release must read it back to the same values.
namespace
{
juce::MemoryBlock fixtureBlob()
{
    juce::MemoryBlock block;
    juce::File (CAVORN_FIXTURE_DIR).getChildFile ("cavorn-state-1.1.13.bin").loadFileAsData (block);
    return block;
}

// Each parameter's restored real value against the one stored in the slot.
void expectSlotValues (CavornReverbAudioProcessor& p, const juce::XmlElement& slot, const juce::String& keptId,
                       float keptValue)
{
    ASSERT_EQ (slot.getNumChildElements(), p.getParameters().size());
    for (auto* child : slot.getChildIterator())
    {
        const auto id = child->getStringAttribute ("id");
        SCOPED_TRACE (id);
        auto* parameter = p.apvts.getParameter (id);
        ASSERT_NE (parameter, nullptr);
        const float expected = id == keptId ? keptValue : (float)child->getDoubleAttribute ("value");
        EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (parameter->getValue()), expected);
        EXPECT_FLOAT_EQ (getValue (p, id), expected);
    }
}
} // namespace

TEST (CavornStateFixture, ReleaseBlobRestoresBothSlotsExactly)
{
    const auto blob = fixtureBlob();
    ASSERT_GT (blob.getSize(), 100u);
    const auto xml = stateXml (blob);
    ASSERT_NE (xml, nullptr);

    CavornReverbAudioProcessor p;
    restoreState (p, blob);

    EXPECT_TRUE (p.usingB.load());
    EXPECT_TRUE (p.mixLock.load());
    EXPECT_EQ (p.sharedName.get().factoryIndex, -1);
    EXPECT_EQ (p.sharedName.get().userName, "My Hall");
    expectSlotValues (p, *xml->getChildElement (1), {}, 0.0f);

    // The mix lock keeps B's mix when A comes back.
    p.selectSlot (false);
    expectSlotValues (p, *xml->getChildElement (0), "mix", 33.0f);

    // Saved again, the blob carries the same slots.
    p.selectSlot (true);
    const auto again = stateXml (saveState (p));
    ASSERT_NE (again, nullptr);
    EXPECT_TRUE (again->getChildElement (1)->isEquivalentTo (xml->getChildElement (1), false));
}
