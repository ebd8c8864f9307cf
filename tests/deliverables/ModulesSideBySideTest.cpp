#include "tests/host/Deliverables.h"
#include "tests/host/EditorWindow.h"
#include "tests/host/PluginHost.h"
#include "tests/host/Vst3Module.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XErrors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>

using namespace talvane::test;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

// A copy of a bundle under another name: the loader tells modules apart by
// file, and a host finds the binary by the bundle's name.
juce::File copyBundle (const juce::File& bundle, const juce::File& folder, const juce::String& name)
{
    const auto copy = folder.getChildFile (name + ".vst3");
    const auto binary = vst3Binary (copy);
    EXPECT_TRUE (binary.getParentDirectory().createDirectory() && vst3Binary (bundle).copyFileTo (binary))
        << binary.getFullPathName();
    return copy;
}

// The modules a host would hold side by side: every VST3 deliverable of the
// build, or two copies of the only one.
juce::Array<juce::File> modulesSideBySide (const juce::File& folder)
{
    juce::Array<juce::File> bundles;
    for (const auto& binary : deliverableFiles (juce::File (TALVANE_DELIVERABLES_LIST), "vst3"))
        bundles.add (bundleFromBinaryFolder (binary.getParentDirectory()));

    if (bundles.size() == 1)
    {
        const auto name = bundles[0].getFileNameWithoutExtension();
        bundles = { copyBundle (bundles[0], folder, name + " 1"), copyBundle (bundles[0], folder, name + " 2") };
    }
    return bundles;
}

struct Instance
{
    juce::String module;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

std::vector<Instance> loadTwoOfEach (PluginHost& host, const juce::Array<juce::File>& modules)
{
    std::vector<Instance> instances;
    for (const auto& module : modules)
        for (int copy = 0; copy < 2; ++copy)
        {
            juce::String error;
            auto plugin = host.load (module, kRate, kBlock, error);
            EXPECT_NE (plugin, nullptr) << module.getFullPathName() << ": " << error;
            if (plugin == nullptr)
                continue;
            plugin->prepareToPlay (kRate, kBlock);
            instances.push_back ({ module.getFileNameWithoutExtension(), std::move (plugin) });
        }
    tolerateXErrors();
    return instances;
}

std::vector<std::unique_ptr<EditorWindow>> openEditors (std::vector<Instance>& instances)
{
    std::vector<std::unique_ptr<EditorWindow>> windows;
    for (auto& instance : instances)
    {
        windows.push_back (std::make_unique<EditorWindow> (*instance.plugin));
        EXPECT_TRUE (windows.back()->isOpen()) << instance.module;
        windows.back()->show();
    }
    tolerateXErrors();
    pumpMessages (200);
    for (size_t i = 0; i < windows.size(); ++i)
        EXPECT_FALSE (windows[i]->size().isEmpty()) << instances[i].module;
    return windows;
}

void closeEditors (std::vector<std::unique_ptr<EditorWindow>>& windows)
{
    windows.clear();
    tolerateXErrors();
}

// Half a second of audio through every instance at once, each on a thread of
// its own as a host's audio threads run, while the message thread keeps
// serving the editors. Effects must pass the signal on.
void expectAudioOnSeparateThreads (std::vector<Instance>& instances)
{
    const size_t n = instances.size();
    std::vector<float> peaks (n, 0.0f);
    std::unique_ptr<std::atomic<bool>[]> finite (new std::atomic<bool>[n]);
    std::atomic<size_t> finished{ 0 };
    std::vector<std::thread> threads;
    for (size_t i = 0; i < n; ++i)
        threads.emplace_back (
            [&, i]
            {
                auto& plugin = *instances[i].plugin;
                const int channels = std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
                finite[i] = processAllFinite (
                    plugin, channels, kBlock, (int)kRate / 2,
                    [] (int, int index) { return 0.5f * std::sin (0.05f * (float)index); }, &peaks[i]);
                ++finished;
            });

    while (finished < n)
        pumpMessages (20);
    for (auto& thread : threads)
        thread.join();

    for (size_t i = 0; i < n; ++i)
    {
        EXPECT_TRUE (finite[i]) << instances[i].module << " #" << i;
        if (instances[i].plugin->getTotalNumInputChannels() > 0)
        {
            EXPECT_GT (peaks[i], 1.0e-3f) << instances[i].module << " #" << i;
        }
    }
}

// The two instances of each module take opposite settings; swapping their
// saved states swaps the settings, so every instance keeps its own.
void expectStatesSwapWithinEachModule (std::vector<Instance>& instances)
{
    for (size_t i = 0; i + 1 < instances.size(); i += 2)
    {
        auto& a = *instances[i].plugin;
        auto& b = *instances[i + 1].plugin;
        a.getParameters()[0]->setValueNotifyingHost (1.0f);
        b.getParameters()[0]->setValueNotifyingHost (0.0f);
        const float valueA = a.getParameters()[0]->getValue();
        const float valueB = b.getParameters()[0]->getValue();
        ASSERT_NE (valueA, valueB) << instances[i].module;

        const auto stateA = saveState (a);
        const auto stateB = saveState (b);
        restoreState (a, stateB);
        restoreState (b, stateA);
        EXPECT_FLOAT_EQ (a.getParameters()[0]->getValue(), valueB) << instances[i].module;
        EXPECT_FLOAT_EQ (b.getParameters()[0]->getValue(), valueA) << instances[i].module;
    }
}

} // namespace

class ModulesSideBySide : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (run under xvfb-run with a window manager)";
        modules = modulesSideBySide (temp.get());
        ASSERT_GE (modules.size(), 2);
    }

    void loadInstances()
    {
        instances = loadTwoOfEach (host, modules);
        ASSERT_EQ (instances.size(), (size_t)modules.size() * 2);
    }

    void TearDown() override
    {
        instances.clear();
        tolerateXErrors();
    }

    TempFolder temp;
    juce::Array<juce::File> modules;
    PluginHost host;
    std::vector<Instance> instances;
};

// A module the host is done with leaves the process entirely, and the
// modules still in use keep their own statics (settings file holder,
// registries): their editors, audio and states go on working. The passing
// module is loaded first, so that any object the loader merged across
// modules would be its own and would pin it in memory or vanish with it
// (first in this file too: JUCE's hosting keeps the modules of earlier tests
// in the process until it ends).
TEST_F (ModulesSideBySide, AModuleUnloadsWhileTheOthersKeepWorking)
{
    // Another copy of the first product, opened by a host of its own.
    const auto passing = copyBundle (modules[0], temp.get(), modules[0].getFileNameWithoutExtension() + " Passing");
    auto module = std::make_unique<Vst3Module> (passing);
    ASSERT_TRUE (module->isOpen()) << module->getError();
    EXPECT_TRUE (module->createEffectWithEditor()) << module->getError();
    tolerateXErrors();

    ASSERT_NO_FATAL_FAILURE (loadInstances());
    auto editors = openEditors (instances);

    EXPECT_TRUE (Vst3Module::isLoaded (vst3Binary (passing)));
    module.reset();
    tolerateXErrors();
    EXPECT_FALSE (Vst3Module::isLoaded (vst3Binary (passing))) << "the module stayed in memory after it was closed";

    closeEditors (editors);
    editors = openEditors (instances);
    expectAudioOnSeparateThreads (instances);
    expectStatesSwapWithinEachModule (instances);
    closeEditors (editors);
}

TEST_F (ModulesSideBySide, TwoModulesWithTwoInstancesEachRunTogether)
{
    ASSERT_NO_FATAL_FAILURE (loadInstances());

    auto editors = openEditors (instances);
    expectAudioOnSeparateThreads (instances);
    expectStatesSwapWithinEachModule (instances);
    closeEditors (editors);
}
