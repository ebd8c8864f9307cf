#include "tests/host/PluginHost.h"
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <dlfcn.h>

// The built VST3 as a host plays it: pitch, a held chord at every rate and
// block size with every parameter at its extremes, and a block process that
// never touches the heap with all 64 voices sounding.

using talvane::test::PluginHost;

namespace
{
juce::File bundle()
{
    return talvane::test::bundleFromBinaryFolder (juce::File (TALVANE_VST3_BINARY_DIR));
}

std::unique_ptr<juce::AudioPluginInstance> load (PluginHost& host, double rate, int block)
{
    juce::String error;
    auto plugin = host.load (bundle(), rate, block, error);
    EXPECT_NE (plugin, nullptr) << error;
    if (plugin != nullptr)
        plugin->prepareToPlay (rate, block);
    return plugin;
}

double crossingFrequency (const float* x, int start, int end, double rate)
{
    int first = -1, last = -1, count = 0;
    for (int i = start + 1; i < end; ++i)
        if (x[i - 1] <= 0.0f && x[i] > 0.0f)
        {
            if (first < 0)
                first = i;
            last = i;
            ++count;
        }
    return count > 1 ? (count - 1) * rate / (last - first) : 0.0;
}

bool clean (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float v = buffer.getSample (c, i);
            if (!std::isfinite (v) || (v != 0.0f && std::abs (v) < FLT_MIN))
                return false;
        }
    return true;
}

const void* fileHolding (const void* address)
{
    Dl_info info{};
    return address != nullptr && dladdr (address, &info) != 0 ? info.dli_fbase : nullptr;
}
} // namespace

TEST (VeskVst3Host, NoteA4OnAnAnalogSineSoundsAt440Hz)
{
    PluginHost host;
    auto plugin = load (host, 48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Osc 1 Engine", 0.5f)); // "Analog"
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Osc 1 Shape", 0.0f));
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Drift", 0.0f));
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Drift Variance", 0.0f));

    juce::AudioBuffer<float> all (2, 48000), block (2, 512);
    for (int start = 0; start + 512 <= 48000; start += 512)
    {
        juce::MidiBuffer midi;
        if (start == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8)100), 0);
        block.clear();
        plugin->processBlock (block, midi);
        all.copyFrom (0, start, block, 0, 0, 512);
    }
    EXPECT_NEAR (crossingFrequency (all.getReadPointer (0), 4800, 47616, 48000.0), 440.0, 0.1);
    EXPECT_GT (all.getMagnitude (0, 4800, 4800), 0.1f);
    plugin->releaseResources();
}

// Every parameter at its top, its bottom and random points, with a chord of
// eight notes held, at each rate and through block sizes from 1 to 4096.
TEST (VeskVst3Host, AHeldChordStaysFiniteAtExtremesFrom22kTo192k)
{
    constexpr int kBlockSizes[] = { 1, 3, 17, 64, 480, 1024, 4096 };
    PluginHost host;
    for (double rate : { 22050.0, 44100.0, 96000.0, 192000.0 })
    {
        auto plugin = load (host, rate, 4096);
        ASSERT_NE (plugin, nullptr);
        auto& parameters = plugin->getParameters();
        juce::Random random ((juce::int64)rate);
        juce::AudioBuffer<float> buffer (2, 4096);

        for (int setting = 0; setting < 3; ++setting)
        {
            for (int i = 0; i < std::min (381, parameters.size()); ++i)
                parameters[i]->setValueNotifyingHost (setting == 0 ? 1.0f : setting == 1 ? 0.0f : random.nextFloat());

            bool chordOn = false;
            for (int blockSize : kBlockSizes)
            {
                const int total = std::max (blockSize * 4, (int)(rate * 0.05));
                for (int done = 0; done < total; done += blockSize)
                {
                    juce::MidiBuffer midi;
                    if (!chordOn)
                        for (int n = 0; n < 8; ++n)
                            midi.addEvent (juce::MidiMessage::noteOn (1 + n % 2, 40 + 5 * n, (juce::uint8)110), 0);
                    chordOn = true;
                    juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, blockSize);
                    view.clear();
                    plugin->processBlock (view, midi);
                    ASSERT_TRUE (clean (view)) << "rate " << rate << ", setting " << setting << ", block " << blockSize;
                }
            }
            juce::MidiBuffer off;
            off.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            off.addEvent (juce::MidiMessage::allNotesOff (2), 0);
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, 64);
            plugin->processBlock (view, off);
        }
        plugin->releaseResources();
    }
}

TEST (VeskVst3Host, SixtyFourVoicesNeverAllocateInTheBlockProcess)
{
    {
        talvane::test::ScopedAllocationCounter probe;
        int* volatile p = new int (1);
        delete p;
        ASSERT_EQ (probe.count(), 1) << "the counting allocator is not in place";
    }

    PluginHost host;
    auto plugin = load (host, 48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    // The module's own allocations reach the counter (its state writer
    // allocates), or a count of none below would prove nothing.
    const void* module = nullptr;
    if (void* handle =
            dlopen (bundle().getChildFile ("Contents/x86_64-linux/Vesk Synthesizer.so").getFullPathName().toRawUTF8(),
                    RTLD_NOW | RTLD_NOLOAD))
    {
        module = fileHolding (dlsym (handle, "GetPluginFactory"));
        dlclose (handle);
    }
    ASSERT_NE (module, nullptr) << "the plug-in module is not loaded";
    {
        talvane::test::ScopedAllocationCounter counter;
        talvane::test::saveState (*plugin);
        bool fromModule = false;
        for (int i = 0; i < std::min (counter.count(), talvane::test::ScopedAllocationCounter::kRecordedCallers); ++i)
            fromModule = fromModule || fileHolding (counter.caller (i)) == module;
        ASSERT_TRUE (fromModule) << "the plug-in module's operator new is not the counting one";
    }

    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Voices", 1.0f));
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Osc 2 On", 1.0f));
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Osc 1 Unison", 0.5f));
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Filter 2 On", 1.0f));
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Filter 2 Model", 1.0f)); // Glass
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Clipper", 1.0f));
    ASSERT_TRUE (talvane::test::setParameter (*plugin, "Bass Mono", 0.5f));

    const void* testProgram = fileHolding (reinterpret_cast<const void*> (&fileHolding));
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    int allocations = 0;
    int sounding = 0;
    for (int block = 0; block < 200; ++block)
    {
        midi.clear();
        if (block < 8)
            for (int n = 0; n < 8; ++n)
                midi.addEvent (juce::MidiMessage::noteOn (1, 24 + block * 8 + n, (juce::uint8)100), n * 7);
        if (block == 150)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 3);
        const int n = 1 + (block * 37) % 512;
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, n);
        talvane::test::ScopedAllocationCounter counter;
        plugin->processBlock (view, midi);
        for (int i = 0; i < std::min (counter.count(), talvane::test::ScopedAllocationCounter::kRecordedCallers); ++i)
            if (fileHolding (counter.caller (i)) != testProgram)
                ++allocations;
        sounding = std::max (sounding, view.getMagnitude (0, n) > 0.0f ? 1 : 0);
    }
    EXPECT_EQ (allocations, 0) << "allocations in the plug-in's block process";
    EXPECT_EQ (sounding, 1);
    plugin->releaseResources();
}
