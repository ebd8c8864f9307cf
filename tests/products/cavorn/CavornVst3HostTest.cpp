/*
 * Loads the built VST3 bundle through a test host and checks what a host gets from it: identity,
 * bus layouts, parameters, programs, tail, state and finite output. Each test owns its PluginHost
 * and loads its instances from the same bundle. Parameters are mostly addressed by position, so
 * the name table below doubles as the index map. Processing runs between prepareToPlay and
 * releaseResources.
 */
#include "tests/host/PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>

using talvane::test::PluginHost;

namespace
{
juce::File bundle()
{
    return talvane::test::bundleFromBinaryFolder (juce::File (TALVANE_VST3_BINARY_DIR));
}

// A failed load records a test failure but still returns null, so callers assert on the result
// before using it.
std::unique_ptr<juce::AudioPluginInstance> load (PluginHost& host, double rate = 48000.0, int block = 512)
{
    juce::String error;
    auto plugin = host.load (bundle(), rate, block, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

// Order matters: entry i is the host's parameter i. The tests below rely on freeze at 17, mix at
// 30 and bypass at 32, so a parameter inserted earlier shifts those numbers too.
const char* const kParameterNames[] = {
    "Space",          "Decay",      "Size",        "Predelay",     "Predelay Sync", "Bloom",         "Diffusion",
    "Mod Rate",       "Mod Depth",  "Early/Late",  "Era",          "Decay Low",     "Decay Low Mid", "Decay Mid",
    "Decay High Mid", "Decay High", "Decay Air",   "Freeze",       "Low Cut",       "High Cut",      "Lo Tone",
    "Hi Tone",        "Duck",       "Duck Attack", "Duck Release", "Cavorn Bloom",  "Interval",      "Cavorn Decay",
    "Cavorn Tone",    "Width",      "Mix",         "Output",       "Bypass",
};

// The plug-in's own parameters as the host lists them (JUCE's wrapper adds a
// program-change parameter of its own after them).
juce::StringArray parameterNames (juce::AudioPluginInstance& plugin)
{
    juce::StringArray names;
    for (auto* parameter : plugin.getParameters())
        names.add (parameter->getName (128));
    return names;
}
} // namespace

TEST (CavornVst3Host, HostListsOneEffectWithItsIdentity)
{
    ASSERT_TRUE (bundle().isDirectory()) << bundle().getFullPathName();
    PluginHost host;
    const auto found = host.describe (bundle());
    // Fatal on purpose, because the first entry is dereferenced next.
    ASSERT_EQ (found.size(), 1);

    const auto& d = *found[0];
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_EQ (d.name, "Cavorn Reverb");
    EXPECT_EQ (d.descriptiveName, "Cavorn Reverb");
    EXPECT_EQ (d.manufacturerName, "Talvane Audio");
    EXPECT_EQ (d.category, "Fx");
    EXPECT_EQ (d.version, "1.1.13");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);

    auto plugin = load (host);
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "Cavorn Reverb");
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_TRUE (plugin->hasEditor());
}

TEST (CavornVst3Host, BusLayouts)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), false },
    };

    PluginHost host;
    auto plugin = load (host);
    ASSERT_NE (plugin, nullptr);
    // JUCE's VST3 host can put a layout question to the plug-in only while it is inactive, so the
    // instance is released before the cases are asked.
    plugin->releaseResources();

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (CavornVst3Host, ParametersProgramsAndTail)
{
    PluginHost host;
    auto plugin = load (host);
    ASSERT_NE (plugin, nullptr);

    const auto names = parameterNames (*plugin);
    // At least 33 and not exactly 33, because the wrapper's own parameter follows. The loop
    // compares only the plug-in's part of the list.
    ASSERT_GE (names.size(), 33);
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ (names[i], kParameterNames[i]) << i;
    EXPECT_EQ (plugin->getBypassParameter(), plugin->getParameters()[32]);

    // Program 0 is the default and the other 43 are the factory presets, so program n is factory
    // row n - 1.
    EXPECT_EQ (plugin->getNumPrograms(), 44);
    EXPECT_EQ (plugin->getProgramName (0), "Default");
    EXPECT_EQ (plugin->getProgramName (1), "Lead Vocal Plate");
    EXPECT_EQ (plugin->getProgramName (12), "Kick Chamber");
    EXPECT_EQ (plugin->getProgramName (43), "Tape Wobble Hall");

    plugin->prepareToPlay (48000.0, 512);
    EXPECT_NEAR (plugin->getTailLengthSeconds(), 2.5, 1.0e-3);

    // Program 34 "Wide Hall Send" chosen by the host: decay 2.6 s, mix 100 %,
    // width 160 %. JUCE's wrapper does not echo parameter changes made inside
    // a program change back to the host, so the plug-in's state shows them.
    plugin->setCurrentProgram (34);
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    // VST3 hands parameter changes to the processor along with a block, so one silent block runs
    // before the results are read.
    plugin->processBlock (buffer, midi);
    EXPECT_EQ (plugin->getCurrentProgram(), 34);
    // The tail is half a second longer than this program's decay: 2.6 + 0.5 = 3.1 s.
    EXPECT_NEAR (plugin->getTailLengthSeconds(), 3.1, 1.0e-3);

    const auto xml = talvane::test::pluginStateXml (talvane::test::saveState (*plugin));
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("CavornReverbState"));
    EXPECT_EQ (xml->getIntAttribute ("tqlvShownPreset"), 34);
    // Looks an id up among the children of the state's first element. A missing id gives -1, which
    // none of the values expected below can match.
    const auto live = [&xml] (const char* id)
    {
        for (auto* p : xml->getChildElement (0)->getChildIterator())
            if (p->getStringAttribute ("id") == id)
                return p->getDoubleAttribute ("value");
        return -1.0;
    };
    EXPECT_NEAR (live ("mix"), 100.0, 1.0e-4);
    EXPECT_NEAR (live ("width"), 160.0, 1.0e-4);
    EXPECT_NEAR (live ("lowCut"), 250.0, 1.0e-3);
    plugin->releaseResources();
}

TEST (CavornVst3Host, StateRoundTripThroughASecondInstance)
{
    PluginHost host;
    auto first = load (host);
    ASSERT_NE (first, nullptr);

    const struct
    {
        const char* name;
        float value;
    } changes[] = { { "Space", 1.0f },     { "Decay", 0.7f },         { "Mix", 0.42f },
                    { "Decay Air", 0.2f }, { "Predelay Sync", 0.5f }, { "Output", 0.25f } };
    for (const auto& c : changes)
        ASSERT_TRUE (talvane::test::setParameter (*first, c.name, c.value)) << c.name;

    const auto state = talvane::test::saveState (*first);
    ASSERT_GT (state.getSize(), 0u);

    auto second = load (host);
    ASSERT_NE (second, nullptr);
    talvane::test::restoreState (*second, state);

    // Stops at 33 so that the wrapper's program parameter stays out of the comparison.
    for (int i = 0; i < 33; ++i)
        EXPECT_NEAR (second->getParameters()[i]->getValue(), first->getParameters()[i]->getValue(), 1.0e-6f)
            << kParameterNames[i];
    // Checked against the number itself as well: two instances that both ignored the change would
    // still agree with each other.
    EXPECT_NEAR (second->getParameters()[30]->getValue(), 0.42f, 1.0e-6f);

    // Damaged host state leaves the instance as it was.
    juce::MemoryBlock damaged (state.getData(), state.getSize() / 3);
    talvane::test::restoreState (*second, damaged);
    EXPECT_NEAR (second->getParameters()[30]->getValue(), 0.42f, 1.0e-6f);
}

TEST (CavornVst3Host, OutputStaysFiniteUnderExtremeSettings)
{
    PluginHost host;
    const int blockSizes[] = { 1, 2, 3, 17, 64, 480, 1024, 4096 };

    for (double rate : { 44100.0, 96000.0, 192000.0 })
    {
        auto plugin = load (host, rate, 4096);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (rate, 4096);

        // Every space with everything at its top, then everything at its bottom.
        for (int space = 0; space < 8; ++space)
        {
            for (float extreme : { 1.0f, 0.0f })
            {
                // Stops short of bypass at 32, which keeps its setting while the other parameters
                // are driven to their ends.
                for (int i = 0; i < 32; ++i)
                    plugin->getParameters()[i]->setValueNotifyingHost (extreme);
                // These three come after the loop because it has just overwritten them. Space is
                // normalised over eight choices, so space 7 gives 1.0.
                plugin->getParameters()[0]->setValueNotifyingHost ((float)space / 7.0f);
                plugin->getParameters()[17]->setValueNotifyingHost (0.0f); // freeze off: signal keeps entering
                plugin->getParameters()[30]->setValueNotifyingHost (1.0f); // all wet

                // Each space takes two neighbouring sizes, the top settings the second of them:
                // space 0 runs 2 then 1 samples, space 3 runs 4096 then 1024. From space 4 the
                // index wraps to the start, so all eight sizes get used.
                const int blockSize = blockSizes[(space * 2 + (extreme > 0.5f ? 1 : 0)) % std::size (blockSizes)];
                // At least four blocks and at least 50 ms. At 96 kHz a block of 1024 gives 4096
                // samples, so the 4800 samples of 50 ms win.
                const int total = std::max (blockSize * 4, (int)(rate * 0.05));
                // Seeded with the space number, so a failing case repeats with the same noise.
                juce::Random random (space);
                // The input is noise between -1 and 1 with a spike of 10000 at every 64th sample.
                const bool finite = talvane::test::processAllFinite (
                    *plugin, 2, blockSize, total,
                    [&random] (int, int i) { return (i % 64 == 0) ? 1.0e4f : random.nextFloat() * 2.0f - 1.0f; });
                EXPECT_TRUE (finite) << "rate " << rate << " space " << space << " extreme " << extreme << " block "
                                     << blockSize;
            }
        }

        // Frozen at the top of every range, all block sizes in turn.
        for (int i = 0; i < 32; ++i)
            plugin->getParameters()[i]->setValueNotifyingHost (1.0f);
        // Nothing is prepared again between sizes, so the frozen sound carries on from one block
        // size to the next. The input steps through whole numbers from -3 to 3.
        for (int blockSize : blockSizes)
            EXPECT_TRUE (talvane::test::processAllFinite (*plugin, 2, blockSize, std::max (blockSize * 2, 4096),
                                                          [] (int c, int i) { return (float)((i + c) % 7) - 3.0f; }))
                << "rate " << rate << " block " << blockSize;

        plugin->releaseResources();
    }
}
