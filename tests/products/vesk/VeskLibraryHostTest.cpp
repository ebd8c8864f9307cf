/*
 * Runs the built plugin through a host and checks that saved sounds arrive with their parameter
 * values intact. One test moves state between two hosted instances; the other puts a preset file's
 * XML into a hosted session and uses an in-process processor as the reference. Both read the patch
 * name back out of a newly saved state. The host is declared before its instances, so it outlives
 * them.
 */
#include "products/vesk/library/FactoryBank.h"
#include "products/vesk/library/LibraryFolders.h"
#include "products/vesk/library/UserPresets.h"
#include "products/vesk/processor/VeskAudioProcessor.h"
#include "tests/host/PluginHost.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

// The built VST3 taking sounds from the library as a host restores them: a
// factory patch's state from one instance to another, and a user preset
// file's state written by the library's save.

namespace vesk_library_host_test
{
// A failed load is recorded with EXPECT because ASSERT cannot be used in a function that returns a
// value. Callers must check the pointer before using it.
std::unique_ptr<juce::AudioPluginInstance> loadVesk (talvane::test::PluginHost& host)
{
    juce::String error;
    auto plugin =
        host.load (talvane::test::bundleFromBinaryFolder (juce::File (TALVANE_VST3_BINARY_DIR)), 48000.0, 512, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

juce::String shownPatch (juce::AudioPluginInstance& plugin)
{
    // A state that gives no XML, or XML without a PARAMETERS child, yields an empty string, so the
    // caller's comparison fails instead of dereferencing null.
    const auto xml = talvane::test::pluginStateXml (talvane::test::saveState (plugin));
    const auto* tree = xml != nullptr ? xml->getChildByName ("PARAMETERS") : nullptr;
    return tree != nullptr ? tree->getStringAttribute ("patchName") : juce::String();
}
} // namespace vesk_library_host_test

using namespace vesk_library_host_test;

TEST (VeskLibraryHost, FactoryPatchStateRoundTrip)
{
    talvane::test::PluginHost host;
    auto first = loadVesk (host);
    auto second = loadVesk (host);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (shownPatch (*first), "Slow Pour");

    // The second instance moves away from the default first.
    ASSERT_TRUE (talvane::test::setParameter (*second, "Filter 1 Cutoff", 0.1f));
    // Without the cutoff change above, the value loop below could pass even if this call did
    // nothing.
    talvane::test::restoreState (*second, talvane::test::saveState (*first));
    EXPECT_EQ (shownPatch (*second), "Slow Pour");
    const auto& a = first->getParameters();
    const auto& b = second->getParameters();
    ASSERT_EQ (a.size(), b.size());
    for (int i = 0; i < a.size(); ++i)
        EXPECT_NEAR (a[i]->getValue(), b[i]->getValue(), 1.0e-6f) << a[i]->getName (40);
}

TEST (VeskLibraryHost, UserPresetFileStateRestores)
{
    talvane::test::ScopedAppDataFolder appData;
    VeskAudioProcessor source;
    const auto& core = vesk::FactoryBank::coreBank();
    // Entry 300 is used below, so the bank needs at least 301 entries.
    ASSERT_GT (core.size(), 300u);
    source.loadPatch (*core[300].element, {});
    ASSERT_TRUE (vesk::library::saveUserPreset (source, "Host Sound", "Keys").saved);
    const auto file = vesk::library::userPresetFolder().getChildFile ("Host Sound.veskpreset");
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);

    talvane::test::PluginHost host;
    auto plugin = loadVesk (host);
    ASSERT_NE (plugin, nullptr);
    const auto session = talvane::test::withPluginState (talvane::test::saveState (*plugin), *xml);
    ASSERT_FALSE (session.isEmpty());
    talvane::test::restoreState (*plugin, session);

    EXPECT_EQ (shownPatch (*plugin), core[300].presetName);
    const auto& expected = source.getParameters();
    const auto& restored = plugin->getParameters();
    // The hosted instance may list extra parameters, so the counts need not match. Values are
    // compared by index, which relies on the processor's own parameters coming first and in the
    // same order.
    ASSERT_GE (restored.size(), expected.size());
    int differing = 0;
    for (int i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR (expected[i]->getValue(), restored[i]->getValue(), 1.0e-6f) << expected[i]->getName (40);
        // Counts values more than 1.0e-6 away from their default. If the patch were close to the
        // defaults, a restore that did nothing could pass.
        differing += std::abs (expected[i]->getValue() - expected[i]->getDefaultValue()) > 1.0e-6f ? 1 : 0;
    }
    EXPECT_GT (differing, 10); // the patch is not the defaults
}
