/*
 * Renders the same noise burst and tail through each reverb unit several times, handing over the
 * blocks in different pieces, and demands identical samples. Each unit is wrapped in a Rig, so one
 * render loop can drive them all: beforeBlock changes parameters, then process runs on the pieces.
 * Parameters change only at block starts and depend only on the block number, so the cutting is
 * the one thing that differs between renders.
 */
#include "shared/dsp/reverb/EarlyReflections.h"
#include "shared/dsp/reverb/FdnTank.h"
#include "shared/dsp/reverb/NonlinMultitap.h"
#include "shared/dsp/reverb/Plate.h"
#include "tests/shared/dsp/reverb/ReverbTestSignals.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace cavorn::dsp;
using reverbtest::kBlock;
using reverbtest::kRate;

namespace
{
// Must stay above 480, the block at which the tanks switch space, or that switch would never be
// rendered.
constexpr int kCutBlocks = 600;

/** One unit under test: what happens before each 64-sample block, and the processing of a piece of one. */
struct Rig
{
    // Called once per whole block and never between pieces, so every way of cutting sees a change
    // at the same sample.
    std::function<void (int block)> beforeBlock;
    std::function<void (const float*, const float*, float*, float*, int)> process;
};

/** Renders a noise burst and its tail; every block is handed to the unit in pieces of these lengths in turn. */
std::vector<float> render (const std::function<Rig()>& makeRig, std::vector<int> cuts)
{
    // Each render builds a new unit, so no tail or delay content carries over from the one before.
    auto rig = makeRig();
    std::vector<float> out;
    // The fixed seed gives every render the same noise.
    uint32_t seed = 5;
    float inL[kBlock], inR[kBlock], outL[kBlock], outR[kBlock];
    size_t cut = 0;

    for (int block = 0; block < kCutBlocks; ++block)
    {
        rig.beforeBlock (block);
        for (int k = 0; k < kBlock; ++k)
        {
            // The first 40 blocks carry sound; the remaining 560 are silent input, so mostly the
            // tail is compared.
            const bool burst = block < 40;
            inL[k] = burst ? 0.5f * reverbtest::noise (seed) : 0.0f;
            inR[k] = burst ? 0.5f * reverbtest::noise (seed) : 0.0f;
        }

        for (int done = 0; done < kBlock;)
        {
            // The index runs on across blocks, and a piece is shortened to what is left of the
            // block. With 7, 64, 2, 29 the first block is cut into 7 and 57, the second into 2,
            // 29, 7 and 26.
            const int n = std::min (cuts[cut++ % cuts.size()], kBlock - done);
            rig.process (inL + done, inR + done, outL + done, outR + done, n);
            done += n;
        }

        // Each block adds its left samples and then its right ones, so a mismatch in either
        // channel breaks the comparison.
        out.insert (out.end(), outL, outL + kBlock);
        out.insert (out.end(), outR, outR + kBlock);
    }
    return out;
}

// Builds the settings from the block and space alone, so every render gets the same sequence. The
// changes are staggered: size at block 150, era at 200, interval at 250, and freeze from 300 up to
// 419.
LateSettings lateSettings (int block, int space)
{
    LateSettings s;
    const float ratios[6] = { 1.4f, 1.2f, 1.0f, 0.85f, 0.6f, 0.4f };
    for (int k = 0; k < 6; ++k)
        s.bandTimes[k] = (block % 7 == 3 ? 2.6f : 2.5f) * ratios[k]; // now and then a refit
    s.sizeFactor = block < 150 ? 1.0f : 1.3f;                        // every line cross-fades
    s.freezeAmount = block >= 300 && block < 420 ? 1.0f : 0.0f;
    s.era = block >= 200 ? 1.0f : 0.0f; // jitter
    s.bloom = 0.5f;
    s.isCavorn = space == 7;
    s.cavornBloom = 0.5f;
    s.cavornDecay = 0.5f;
    s.cavornInterval = block < 250 ? 0 : 2;
    return s;
}

Rig tankRig (int space)
{
    // Both lambdas hold the tank, and std::function needs copyable captures, so ownership is
    // shared and the tank lives as long as the Rig.
    auto tank = std::make_shared<FdnTank>();
    tank->prepare (kRate);
    // The space is chosen after prepare and before the first block sets parameters.
    tank->configure (space);
    return { [tank, space] (int block)
             {
                 // Space 0 becomes 3, 1 becomes 4, 4 becomes 7 and 7 becomes 2. The settings below
                 // keep following the original space.
                 if (block == 480)
                     tank->configure ((space + 3) % 8); // a switch while it rings
                 tank->setParameters (lateSettings (block, space));
             },
             [tank] (const float* l, const float* r, float* oL, float* oR, int n)
             { tank->process (l, r, oL, oR, n); } };
}

Rig plateRig()
{
    auto plate = std::make_shared<Plate>();
    plate->prepare (kRate);
    return { [plate] (int block)
             {
                 // Reuses the tank's schedule for band times and freeze. The space passed here
                 // affects only isCavorn, which the plate settings do not take.
                 const auto late = lateSettings (block, 2);
                 PlateSettings p;
                 std::copy (std::begin (late.bandTimes), std::end (late.bandTimes), std::begin (p.bandTimes));
                 p.freezeAmount = late.freezeAmount;
                 p.modDepth = 2.0f;
                 plate->setParameters (p);
             },
             [plate] (const float* l, const float* r, float* oL, float* oR, int n)
             { plate->process (l, r, oL, oR, n); } };
}

Rig nonlinRig()
{
    auto nonlin = std::make_shared<NonlinMultitap>();
    nonlin->prepare (kRate);
    return { [nonlin] (int block)
             {
                 nonlin->setDiffusion (0.6f);
                 // The first value moves at block 100 and the second changes sign at block 300, so
                 // the two transitions are tested apart.
                 nonlin->setShape (block < 100 ? 0.4f : 0.41f, block < 300 ? 0.5f : -0.5f); // taps glide, gains move
             },
             [nonlin] (const float* l, const float* r, float* oL, float* oR, int n)
             { nonlin->process (l, r, oL, oR, n); } };
}

Rig earlyRig()
{
    auto early = std::make_shared<EarlyReflections>();
    early->prepare (kRate);
    return { [early] (int block)
             {
                 // The fade is started just before update brings in the new first argument, 5, in
                 // the same block.
                 if (block == 200)
                     early->startCrossFade();
                 early->update (block < 200 ? 1 : 5, block < 100 ? 1.0f : 1.2f); // a glide, then a cross-fade
             },
             [early] (const float* l, const float* r, float* oL, float* oR, int n)
             { early->process (l, r, oL, oR, n); } };
}
} // namespace

// However a block is cut into process calls, every unit gives the same samples to the bit.
TEST (BlockCuts, EveryUnitSoundsTheSameHoweverABlockIsCut)
{
    struct Case
    {
        const char* name;
        std::function<Rig()> rig;
    };

    const Case cases[] = {
        { "Hall tank", [] { return tankRig (0); } },
        { "Chamber tank", [] { return tankRig (1); } },
        { "Ambience tank", [] { return tankRig (4); } },
        { "Cavorn tank", [] { return tankRig (7); } },
        { "plate", plateRig },
        { "multitap", nonlinRig },
        { "early reflections", earlyRig },
    };

    for (const auto& c : cases)
    {
        // One call per block is the reference for the other two renders.
        const auto whole = render (c.rig, { kBlock });
        // These pieces add up to 64, so every block is cut the same way, down to a single sample.
        // Comparing vectors uses == on each sample, with no tolerance.
        EXPECT_EQ (render (c.rig, { 1, 3, 17, 43 }), whole) << c.name;
        EXPECT_EQ (render (c.rig, { 7, 64, 2, 29 }), whole) << c.name;
    }
}
