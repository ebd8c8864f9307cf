/*
 * Drives four reverb units with the same input and checks three things: that parameter updates,
 * processing and clearing allocate nothing, that harsh settings give no NaN, infinite or denormal
 * output, and that the units recover after a NaN. Work goes in blocks of 64 samples: one parameter
 * update per block, then one process call per sample, which feeds all the units and judges their
 * eight outputs together. The caller owns the array of running peaks, which must start at zero.
 */
#include "shared/dsp/reverb/EarlyReflections.h"
#include "shared/dsp/reverb/FdnTank.h"
#include "shared/dsp/reverb/NonlinMultitap.h"
#include "shared/dsp/reverb/Plate.h"
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>

using namespace cavorn::dsp;

namespace
{
using CountAllocations = talvane::test::ScopedAllocationCounter;

/** All four late and early units, as the engine drives them. */
struct Units
{
    std::unique_ptr<FdnTank> tank = std::make_unique<FdnTank>();
    std::unique_ptr<Plate> plate = std::make_unique<Plate>();
    std::unique_ptr<NonlinMultitap> nonlin = std::make_unique<NonlinMultitap>();
    std::unique_ptr<EarlyReflections> early = std::make_unique<EarlyReflections>();

    explicit Units (double rate)
    {
        tank->prepare (rate);
        plate->prepare (rate);
        nonlin->prepare (rate);
        early->prepare (rate);
    }

    void setParameters (const LateSettings& s, int space, int block)
    {
        // The block number acts as a schedule: 0, 50, 100 and so on reconfigure the tank before
        // its new settings arrive. A caller that passes a constant 1 reaches neither this branch
        // nor the cross-fade below.
        if (block % 50 == 0)
            tank->configure (space);
        tank->setParameters (s);

        PlateSettings p;
        std::copy (std::begin (s.bandTimes), std::end (s.bandTimes), std::begin (p.bandTimes));
        p.diffusion = s.diffusion;
        p.modRate = s.modRate;
        p.modDepth = s.modDepth;
        p.freezeAmount = s.freezeAmount;
        plate->setParameters (p);

        nonlin->setDiffusion (0.45f + 0.3f * s.diffusion);
        // The mid band time is clamped before scaling. Odd extreme blocks give 2.0 * 1.2 = 2.4;
        // even ones have a band time of 0.05, raised to 0.06, and give 0.5 * 0.06 = 0.03. Bloom 0
        // to 1 is stretched to -1 to 1.
        nonlin->setShape (s.sizeFactor * std::clamp (s.bandTimes[2], 0.06f, 1.2f), s.bloom * 2.0f - 1.0f);

        if (block % 40 == 0)
        {
            // The fade is started before the update, so the new space and size arrive with a
            // cross-fade already requested.
            early->startCrossFade();
            early->update (space, s.sizeFactor);
        }
        else
        {
            early->update (space, s.sizeFactor);
        }
    }

    /** Runs one sample through every unit; returns false when any output is NaN, infinite or denormal. */
    bool process (float x, float* worst)
    {
        float out[8];
        // The right input is the negated left, so each unit sees a pure side signal with no mono
        // part.
        tank->process (x, -x, out[0], out[1]);
        plate->process (x, -x, out[2], out[3]);
        nonlin->process (x, -x, out[4], out[5]);
        early->process (x, -x, out[6], out[7]);

        bool clean = true;
        for (int i = 0; i < 8; ++i)
        {
            const float v = out[i];
            // Exact zero is let through, since it is below FLT_MIN in magnitude but is not a
            // denormal.
            if (!std::isfinite (v) || (v != 0.0f && std::abs (v) < FLT_MIN))
                clean = false;
            // The argument order matters: comparing with a NaN is false, so std::max keeps the old
            // peak. An infinity does stay in the peaks, but a NaN shows only in the return value.
            worst[i] = std::max (worst[i], std::abs (v));
        }
        return clean;
    }
};

// Flips nearly every setting between its two ends with the parity of the block, so each block edge
// is a large jump.
LateSettings extremeSettings (int block)
{
    LateSettings s;
    const bool odd = (block & 1) != 0;
    const float decay = odd ? 240.0f : 0.05f + 0.01f * (float)(block % 7);
    const float ratios[6] = { 4.0f, 0.25f, 4.0f, 0.25f, 4.0f, 0.25f };
    // On odd blocks 240 * 4 is clamped to 240 and 240 * 0.25 gives 60. Even blocks mirror the
    // ratios, so the long and short bands swap: a decay of 0.05 gives 0.0125, raised to 0.05, in
    // band 0 and 0.2 in band 1.
    for (int k = 0; k < 6; ++k)
        s.bandTimes[k] = std::clamp (decay * (odd ? ratios[k] : ratios[5 - k]), 0.05f, 240.0f);
    s.sizeFactor = odd ? 2.0f : 0.5f;
    s.diffusion = odd ? 1.0f : 0.0f;
    s.modRate = odd ? 10.0f / 0.6f : 0.01f / 0.6f;
    s.modDepth = 100.0f / 35.0f;
    // Full freeze holds for blocks 30 to 59 of every 90, a longer cycle than the parity flips, so
    // both extremes are met frozen and unfrozen.
    s.freezeAmount = (block / 30) % 3 == 1 ? 1.0f : 0.0f;
    s.bloom = odd ? 1.0f : 0.0f;
    s.era = 1.0f;
    s.isCavorn = true;
    s.cavornBloom = 1.0f;
    s.cavornDecay = 1.0f;
    s.cavornTone = odd ? 1.0f : -1.0f;
    s.cavornInterval = block % 5;
    return s;
}
} // namespace

TEST (ReverbRealtimeSafety, SetParametersAndProcessNeverAllocate)
{
    {
        CountAllocations probe;
        // The volatile pointer keeps the compiler from removing the matching new and delete, which
        // would leave the count at 0.
        int* volatile p = new int (1);
        delete p;
        ASSERT_EQ (probe.count(), 1); // the counting allocator is in place
    }

    // Built before the counter starts, because construction allocates the units and is not part of
    // the realtime path.
    Units units (48000.0);
    float worst[8]{};

    CountAllocations counter;
    for (int block = 0; block < 300; ++block)
    {
        units.setParameters (extremeSettings (block), block % 8, block);
        for (int n = 0; n < 64; ++n)
            units.process (n % 17 == 0 ? 0.9f : -0.2f, worst);
        // Clearing falls inside the counted region too, so it is held to the same rule as
        // processing.
        if (block == 150)
        {
            units.tank->clear();
            units.plate->clear();
            units.nonlin->clear();
            units.early->clear();
        }
    }

    EXPECT_EQ (counter.count(), 0);
}

TEST (ReverbRealtimeSafety, ExtremeSettingsStayFiniteAndFreeOfDenormals)
{
    for (double rate : { 44100.0, 192000.0 })
    {
        Units units (rate);
        float worst[8]{};
        int dirtyBlocks = 0;

        for (int block = 0; block < 400; ++block)
        {
            units.setParameters (extremeSettings (block), (block / 20) % 8, block);
            bool clean = true;
            // process stands on the left of && so that it still runs after a bad sample; the other
            // way round, the rest of the block would be skipped. From block 300 the input is
            // silent, leaving 6400 samples of tail in which denormals could appear.
            for (int n = 0; n < 64; ++n)
                clean = units.process (block < 300 && n % 13 == 0 ? 1.0f : 0.0f, worst) && clean;
            dirtyBlocks += clean ? 0 : 1;
        }

        EXPECT_EQ (dirtyBlocks, 0) << rate;
        for (float w : worst)
            EXPECT_TRUE (std::isfinite (w));
    }
}

TEST (ReverbRealtimeSafety, NonFiniteStateIsClearedAtTheNextBlock)
{
    Units units (48000.0);
    float worst[8]{};
    LateSettings s;
    s.isCavorn = true;
    s.cavornBloom = 0.5f;
    s.cavornDecay = 0.5f;

    for (int block = 0; block < 20; ++block)
    {
        units.setParameters (s, 7, 1);
        for (int n = 0; n < 64; ++n)
            units.process (0.5f, worst);
    }

    // A NaN reaching the feedback paths poisons them until a parameter update finds it in the loop state and
    // clears the unit; give it one trip round the plate's loop.
    units.setParameters (s, 7, 1);
    units.process (std::numeric_limits<float>::quiet_NaN(), worst);
    // 20000 samples outlast both plate loops, 17172 and 17652 samples at 48 kHz. No parameter
    // update happens meanwhile, so the recovery count read next is still the one from before the
    // clearing.
    for (int n = 0; n < 20000; ++n)
        units.process (0.0f, worst);

    const auto recoveries = units.tank->nonFiniteRecoveries;
    units.setParameters (s, 7, 1);
    EXPECT_EQ (units.tank->nonFiniteRecoveries, recoveries + 1);

    // The multitap and the reflections have no feedback; their lines still hold the NaN, so clear them as the
    // engine's reset would.
    units.nonlin->clear();
    units.early->clear();

    // Ten blocks of signal, then forty of silence, must all be clean. This also covers the plate,
    // whose recovery has no counter checked here.
    for (int block = 0; block < 50; ++block)
    {
        units.setParameters (s, 7, 1);
        bool clean = true;
        for (int n = 0; n < 64; ++n)
            clean = units.process (block < 10 ? 0.25f : 0.0f, worst) && clean;
        EXPECT_TRUE (clean) << block;
    }
}
