/*
 * Pins the exact identity values that the first instances in a freshly loaded module take from its
 * shared registry, both live and as saved XML.
 */
#include "products/fennock/FennockSummingAudioProcessor.h"
#include "tests/support/ProcessorTestHelpers.h"

#include <gtest/gtest.h>

// Runs alone in its executable: the seeds and lane orders here are absolute,
// counted from the moment the module was loaded.
TEST (FennockModuleInstances, TheFirstTwoGetTheirSeedsRowsAndLaneOrders)
{
    auto& registry = fennock::group::Registry::moduleRegistry();
    {
        FennockSummingAudioProcessor first, second;
        EXPECT_EQ (&first.registry, &registry);
        EXPECT_EQ (first.spaceSeed(), 0x9E3779B97F4A7C15ULL);
        // The second seed is twice the first modulo 2^64: doubling 0x9E3779B97F4A7C15 drops the
        // top bit and leaves 0x3C6EF372FE94F82A.
        EXPECT_EQ (second.spaceSeed(), 0x3C6EF372FE94F82AULL);
        EXPECT_EQ (first.slotIndex(), 0);
        EXPECT_EQ (second.slotIndex(), 1);
        EXPECT_EQ (first.record().serial.load(), 1);
        EXPECT_EQ (second.record().serial.load(), 2);
        EXPECT_EQ (first.record().varSlot.load(), 0);
        EXPECT_EQ (second.record().varSlot.load(), 1);

        const auto xml = talvane::test::stateXml (talvane::test::saveState (first));
        EXPECT_EQ (xml->getStringAttribute ("spaceSeed"), "9e3779b97f4a7c15");
        EXPECT_EQ (xml->getStringAttribute ("laneOrder"), "1");
        EXPECT_EQ (xml->getStringAttribute ("varSlot"), "0");
    }
    // Both slots are free again here, yet the lane order goes on counting, so the third instance
    // gets 3.
    EXPECT_EQ (registry.groups[0].memberCount.load(), 0);
    FennockSummingAudioProcessor third;
    EXPECT_EQ (third.record().serial.load(), 3);
}
