#include "tests/hosting/HostedProduct.h"

#include <algorithm>

// What a VST3 host lists and shows for each product: identity, buses,
// parameters and programs.

namespace talvane::test
{
namespace
{
constexpr const char* kVendor = "Talvane Audio";
constexpr const char* kManufacturerCode = "Tqlv";

juce::uint32 fourCharacterCode (const juce::String& code)
{
    juce::uint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | (juce::uint32) (juce::uint8)code[i];
    return value;
}

// The ID JUCE's VST3 host gives the plug-in's class, whose last two words
// are the manufacturer and plug-in codes: what a host stores in a project.
int componentUid (const juce::String& pluginCode)
{
    const juce::uint32 words[] = { 0xABCDEF01u, 0x9182FAEBu, fourCharacterCode (kManufacturerCode),
                                   fourCharacterCode (pluginCode) };
    juce::uint32 hash = 0;
    for (auto word : words)
        hash = hash * 31 + word;
    return (int)hash;
}

// The first element carrying a stored value for this parameter ID, depth first.
const juce::XmlElement* storedParameter (const juce::XmlElement& xml, const juce::String& id)
{
    if (xml.getStringAttribute ("id") == id && xml.hasAttribute ("value"))
        return &xml;
    for (auto* child : xml.getChildIterator())
        if (auto* found = storedParameter (*child, id))
            return found;
    return nullptr;
}
} // namespace

TEST_P (HostedProduct, Identity)
{
    ASSERT_TRUE (product().vst3Bundle().isDirectory()) << product().vst3Bundle().getFullPathName();
    const auto found = host.describe (product().vst3Bundle());
    ASSERT_EQ (found.size(), 1);

    const auto& d = *found[0];
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_EQ (d.name, product().name);
    EXPECT_EQ (d.descriptiveName, product().name);
    EXPECT_EQ (d.manufacturerName, kVendor);
    EXPECT_EQ (d.category, product().category);
    EXPECT_EQ (d.version, product().version);
    EXPECT_EQ (d.uniqueId, componentUid (product().pluginCode)) << "plug-in code " << product().pluginCode;
    EXPECT_EQ (d.isInstrument, row().isInstrument);
    EXPECT_EQ (d.numInputChannels, row().inputChannels);
    EXPECT_EQ (d.numOutputChannels, row().outputChannels);
    EXPECT_EQ (product().standaloneProgram != juce::File(), row().hasStandalone) << "standalone program";

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), product().name);
    EXPECT_EQ (plugin->acceptsMidi(), row().acceptsMidi);
    EXPECT_EQ (plugin->producesMidi(), row().producesMidi);
    EXPECT_EQ (plugin->hasEditor(), row().hasEditor);
}

TEST_P (HostedProduct, BusLayouts)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    plugin->releaseResources();

    for (const auto& layout : row().layouts)
    {
        // The main buses as the row gives them; further buses (a sidechain) as they are.
        auto buses = plugin->getBusesLayout();
        if (!buses.inputBuses.isEmpty())
            buses.inputBuses.getReference (0) = layout.in;
        if (!buses.outputBuses.isEmpty())
            buses.outputBuses.getReference (0) = layout.out;
        EXPECT_EQ (plugin->checkBusesLayoutSupported (buses), layout.accepted)
            << layout.in.getDescription() << " -> " << layout.out.getDescription();
    }
}

TEST_P (HostedProduct, ParameterList)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    const auto& all = plugin->getParameters();
    const auto& expected = row().parameters;
    ASSERT_GE (all.size(), (int)expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (all[(int)i]->getName (256), juce::String (expected[i])) << "parameter " << i;

    // After them only what the wrapper adds: its own bypass for a plug-in
    // without one, its program parameter when there are programs, and
    // MIDI-controller parameters for a plug-in taking MIDI.
    int next = (int)expected.size();
    const bool ownBypass =
        row().bypass != nullptr && std::find (expected.begin(), expected.end(), row().bypass) != expected.end();
    if (row().bypass != nullptr && !ownBypass)
    {
        ASSERT_LT (next, all.size()) << "no bypass parameter";
        EXPECT_EQ (all[next]->getName (256), row().bypass);
        ++next;
    }
    if (row().numPrograms > 1)
    {
        ASSERT_LT (next, all.size()) << "no program parameter";
        EXPECT_EQ (all[next]->getName (256), "Program");
        ++next;
    }
    for (; next < all.size(); ++next)
        EXPECT_TRUE (row().acceptsMidi && all[next]->getName (256).startsWith ("MIDI CC "))
            << "unexpected parameter " << next << " " << all[next]->getName (256);

    if (row().bypass == nullptr)
    {
        EXPECT_EQ (plugin->getBypassParameter(), nullptr);
    }
    else
    {
        ASSERT_NE (plugin->getBypassParameter(), nullptr);
        EXPECT_EQ (plugin->getBypassParameter()->getName (256), row().bypass);
    }
}

TEST_P (HostedProduct, ProgramsLatencyAndTail)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getNumPrograms(), row().numPrograms);
    for (const auto& program : row().programNames)
        EXPECT_EQ (plugin->getProgramName (program.index), program.name) << "program " << program.index;

    plugin->prepareToPlay (48000.0, 512);
    // A latency the plug-in reports after preparing reaches the host through
    // the message loop (later on a busy machine).
    for (int waited = 0; waited < 3000 && plugin->getLatencySamples() != row().latencySamples; waited += 20)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (plugin->getLatencySamples(), row().latencySamples);
    EXPECT_NEAR (plugin->getTailLengthSeconds(), row().tailSeconds, 1.0e-3);
    plugin->releaseResources();
}

// A program the host chooses reaches the plug-in. JUCE's wrapper does not
// echo the parameter changes a program makes back to a host that runs no
// message loop, so the plug-in's own state shows them.
TEST_P (HostedProduct, ProgramChosenByTheHost)
{
    const auto& probe = row().programProbe;
    if (probe.index < 0)
        GTEST_SKIP() << "the row names no program to choose";

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);
    plugin->setCurrentProgram (probe.index);
    BlockRunner runner (*plugin, row(), 512);
    EXPECT_TRUE (runner.runFinite (512, 512, [] (int, int) { return 0.0f; }));

    EXPECT_EQ (plugin->getCurrentProgram(), probe.index);
    EXPECT_NEAR (plugin->getTailLengthSeconds(), probe.tailSeconds, 1.0e-3);

    const auto xml = pluginStateXml (saveState (*plugin));
    ASSERT_NE (xml, nullptr);
    if (probe.shownInState)
    {
        EXPECT_EQ (xml->getIntAttribute ("tqlvShownPreset", -1), probe.index);
    }
    for (const auto& stored : probe.stored)
    {
        const auto* element = storedParameter (*xml, stored.id);
        ASSERT_NE (element, nullptr) << stored.id;
        EXPECT_NEAR (element->getDoubleAttribute ("value"), stored.value, 1.0e-4) << stored.id;
    }
    plugin->releaseResources();
}
} // namespace talvane::test
