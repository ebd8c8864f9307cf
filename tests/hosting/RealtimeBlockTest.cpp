#include "tests/hosting/HostedProduct.h"
#include "tests/support/CountingAllocator.h"

#include <atomic>
#include <dlfcn.h>
#include <thread>

// The hosted plug-in's block process in this program, whose operator new
// counts: the plug-in module binds to it, so an allocation anywhere in the
// module's process shows.

namespace talvane::test
{
namespace
{
// A play head with a tempo, for products that follow the host's.
struct TempoPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (97.0);
        info.setIsPlaying (true);
        return info;
    }
};

// The start of the loaded file that holds this code address, or null.
const void* fileHolding (const void* address)
{
    Dl_info info{};
    return address != nullptr && dladdr (address, &info) != 0 ? info.dli_fbase : nullptr;
}

bool liesIn (const void* address, const void* fileStart)
{
    return fileStart != nullptr && fileHolding (address) == fileStart;
}

} // namespace

// Host automation to every extreme, steps of the swept choice, a program
// change, a state restore and a block of NaN input between blocks of every
// size up to 512 on a processing thread of its own: the block process never
// touches the heap, and what comes out is finite and free of denormals.
TEST_P (HostedProduct, BlockProcessNeverAllocates)
{
    {
        ScopedAllocationCounter probe;
        int* volatile p = new int (1);
        delete p;
        ASSERT_EQ (probe.count(), 1) << "the counting allocator is not in place";
    }

    auto plugin = load (48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    // The module's own allocations reach the counter (its state writer
    // allocates), or a count below would prove nothing.
    const void* module = nullptr;
    if (void* handle = dlopen (product().vst3Binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD))
    {
        module = fileHolding (dlsym (handle, "GetPluginFactory"));
        dlclose (handle);
    }
    ASSERT_NE (module, nullptr) << "the plug-in module is not loaded";
    {
        ScopedAllocationCounter counter;
        saveState (*plugin);
        bool fromModule = false;
        for (int i = 0; i < std::min (counter.count(), ScopedAllocationCounter::kRecordedCallers); ++i)
            fromModule = fromModule || liesIn (counter.caller (i), module);
        ASSERT_TRUE (fromModule) << "the plug-in module's operator new is not the counting one";
    }

    TempoPlayHead playHead;
    plugin->setPlayHead (&playHead);
    plugin->prepareToPlay (48000.0, 512);

    const auto saved = saveState (*plugin);
    const auto parameters = ownParameters (*plugin);
    const auto* bypass = plugin->getBypassParameter();
    auto* sweep = row().sweep != nullptr ? parameter (*plugin, row().sweep) : nullptr;
    const int program = row().programProbe.index >= 0 ? row().programProbe.index : row().numPrograms / 2;
    constexpr int blocks = 400;

    // What a host's interface does on the message thread between two blocks:
    // a click on the swept choice, a program change, a state restore.
    const auto messageThreadWork = [&] (int block)
    {
        if (block % 50 == 0 && sweep != nullptr)
        {
            const int steps = sweep->getNumSteps();
            setHostValue (*sweep, steps > 1 ? (float)((block / 50) % steps) / (float)(steps - 1) : 0.0f);
        }
        if (block == 123 && row().numPrograms > 1)
            plugin->setCurrentProgram (program);
        if (block == 321)
            restoreState (*plugin, saved);
    };
    const auto needsMessageThread = [&] (int block)
    { return (block % 50 == 0 && sweep != nullptr) || block == 123 || block == 321; };

    juce::WaitableEvent asked, done;
    std::atomic<int> askedBlock{ -1 };
    std::atomic<bool> finished{ false };
    int allocations = 0;
    bool clean = true;

    // The processing thread automates every parameter through the host (the
    // changes reach the plug-in inside its process call) and counts what the
    // process call allocates.
    std::thread processing (
        [&]
        {
            BlockRunner runner (*plugin, row(), 512);
            juce::Random random (97);
            // What the host itself allocates (its first blocks size its
            // buffers) is not the plug-in's: the host's code lies in this program.
            const void* testProgram = fileHolding (reinterpret_cast<const void*> (&fileHolding));

            for (int block = 0; block < blocks; ++block)
            {
                if (needsMessageThread (block))
                {
                    askedBlock = block;
                    asked.signal();
                    done.wait();
                }
                if (block % 7 == 0 || block % 11 == 0)
                    for (auto* p : parameters)
                        if (p != bypass)
                            setHostValue (*p, block % 7 == 0 ? (random.nextBool() ? 1.0f : 0.0f) : random.nextFloat());

                const int n = 1 + (block * 37) % 512;
                runner.prepare (n, [block] (int, int i) { return block == 200 ? NAN : (i % 97 == 0 ? 0.9f : 0.0f); });
                {
                    ScopedAllocationCounter counter;
                    runner.process();
                    const int made = counter.count();
                    for (int i = 0; i < made; ++i)
                        if (!liesIn (counter.caller (i), testProgram))
                            ++allocations;
                }
                clean = clean && runner.outputIsClean (true);
            }
            finished = true;
        });

    while (!finished.load())
        if (asked.wait (5))
        {
            messageThreadWork (askedBlock.load());
            done.signal();
        }
    processing.join();

    EXPECT_EQ (allocations, 0)
        << "allocations in the plug-in's block process";
    EXPECT_TRUE (clean);
    plugin->releaseResources();
    plugin->setPlayHead (nullptr);
}
} // namespace talvane::test
