/*
 * Runs each hosted product through harsh parameter settings and loud input, and expects finite
 * output throughout. For each sample rate a new instance is loaded and prepared once, then driven
 * by one runner through all passes, so whatever state one setting leaves behind meets the next.
 * The first group of passes combines settings with the row's swept and held parameters; the second
 * puts everything at the top and goes through the block sizes in turn.
 */
#include "tests/hosting/HostedProduct.h"

// Every parameter at the bottom, the top and random points of its range, at
// the rates hosts run and block sizes from 1 to 4096: the output stays finite.

namespace talvane::test
{
namespace
{
// None may exceed the 4096 samples that the plug-in and the runner are prepared for.
constexpr int kBlockSizes[] = { 1, 2, 3, 17, 64, 480, 1024, 4096 };

enum class Setting
{
    top,
    bottom,
    random
};

const char* describe (Setting s)
{
    return s == Setting::top ? "top" : s == Setting::bottom ? "bottom" : "random";
}
} // namespace

TEST_P (HostedProduct, OutputStaysFiniteAtExtremeParameters)
{
    for (double rate : { 44100.0, 96000.0, 192000.0 })
    {
        auto plugin = load (rate, 4096);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (rate, 4096);
        BlockRunner runner (*plugin, row(), 4096);

        const auto parameters = ownParameters (*plugin);
        const auto* bypass = plugin->getBypassParameter();
        // Seeded by the rate, so a failing run repeats with the same values.
        juce::Random random ((juce::int64)rate);
        const auto setEvery = [&] (Setting setting)
        {
            for (auto* p : parameters)
                if (p != bypass)
                    setHostValue (*p, setting == Setting::top      ? 1.0f
                                      : setting == Setting::bottom ? 0.0f
                                                                   : random.nextFloat());
        };

        auto* sweep = row().sweep != nullptr ? parameter (*plugin, row().sweep) : nullptr;
        ASSERT_TRUE (row().sweep == nullptr || sweep != nullptr) << row().sweep;
        const int sweepSteps = sweep != nullptr ? sweep->getNumSteps() : 1;
        ASSERT_GE (sweepSteps, 1);

        // Each setting with every value of the swept choice and the held
        // parameters in place, loud spikes in noise as input.
        size_t pass = 0;
        for (int step = 0; step < sweepSteps; ++step)
            for (auto setting : { Setting::top, Setting::bottom, Setting::random })
            {
                // The order matters: this also overwrites the swept and held parameters, so the
                // sweep is set after it, and the held values come last and win.
                setEvery (setting);
                // Spreads the steps evenly over 0 to 1: four steps give 0, 1/3, 2/3 and 1. A
                // single step would divide by zero and takes 0 instead.
                if (sweep != nullptr)
                    setHostValue (*sweep, sweepSteps > 1 ? (float)step / (float)(sweepSteps - 1) : 0.0f);
                for (const auto& held : row().held)
                {
                    auto* p = parameter (*plugin, held.name);
                    ASSERT_NE (p, nullptr) << held.name;
                    setHostValue (*p, held.value);
                }

                // Sizes rotate from pass to pass instead of multiplying the run time. Four sweep
                // steps make 12 passes: the first eight use each size once, the rest 1, 2, 3 and
                // 17.
                const int blockSize = kBlockSizes[pass++ % std::size (kBlockSizes)];
                // At least four blocks and at least 50 ms: at 96 kHz a block of 1 runs 4800
                // samples, a block of 4096 runs 16384.
                const int total = std::max (blockSize * 4, (int)(rate * 0.05));
                juce::Random noise (step);
                EXPECT_TRUE (runner.runFinite (blockSize, total,
                                               [&noise] (int, int i)
                                               { return i % 64 == 0 ? 1.0e4f : noise.nextFloat() * 2.0f - 1.0f; }))
                    << "rate " << rate << ", " << describe (setting) << ", sweep step " << step << ", block "
                    << blockSize;
            }

        // Everything at the top, nothing held, through every block size.
        setEvery (Setting::top);
        for (int blockSize : kBlockSizes)
            EXPECT_TRUE (runner.runFinite (blockSize, std::max (blockSize * 2, 4096),
                                           [] (int c, int i) { return (float)((i + c) % 7) - 3.0f; }))
                << "rate " << rate << ", top, block " << blockSize;

        plugin->releaseResources();
    }
}
} // namespace talvane::test
