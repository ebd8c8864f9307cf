#include "tests/shared/dsp/reverb/ReferenceFdnTank.h"

#include "shared/dsp/reverb/FdnTank.h"
#include "tests/shared/dsp/reverb/ReverbTestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace cavorn::dsp;
using reverbtest::kBlock;
using reverbtest::kRate;
using reverbtest::ReferenceFdnTank;

namespace
{
constexpr int kTankBlocks = (int)(1.5 * kRate) / kBlock;

/** What changes at a block, given to both tanks before their setParameters. */
struct Events
{
    const char* name;
    std::function<void (int block, LateSettings& s, int& configureSpace)> at;
};

LateSettings baseSettings (int space)
{
    LateSettings s;
    const float ratios[6] = { 1.4f, 1.2f, 1.0f, 0.85f, 0.6f, 0.4f };
    for (int k = 0; k < 6; ++k)
        s.bandTimes[k] = 2.5f * ratios[k];
    s.bloom = 0.5f;
    s.isCavorn = space == 7;
    s.cavornBloom = 0.6f;
    s.cavornDecay = 0.5f;
    s.cavornInterval = 2;
    return s;
}

const Events kEvents[] = {
    { "impulse", [] (int, LateSettings&, int&) {} },
    { "tap fade", // a size jump of more than 32 samples cross-fades every line, twice
      [] (int block, LateSettings& s, int&) { s.sizeFactor = block < 200 ? 1.0f : (block < 260 ? 1.4f : 0.8f); } },
    { "freeze", // the freeze amount glides in as the engine's does, holds, then lets go
      [] (int block, LateSettings& s, int&)
      {
          const float on = block < 150 ? 0.0f : 1.0f - std::pow (0.9f, (float)(block - 150));
          s.freezeAmount = block < 700 ? on : std::pow (0.9f, (float)(block - 700)) * on;
      } },
    { "modulation and era", // rate, depth and jitter move
      [] (int block, LateSettings& s, int&)
      {
          s.era = block < 300 ? 0.5f : 1.0f;
          s.modRate = 1.0f + 0.01f * (float)(block % 50);
          s.modDepth = 2.5f;
          s.diffusion = 0.3f + 0.001f * (float)(block % 100);
      } },
    { "space switch", // reconfigured while it still rings, as a tank is inside the engine's cross-fade
      [] (int block, LateSettings&, int& configureSpace)
      {
          if (block == 250)
              configureSpace = 3;
      } },
};

/** Renders both tanks; the block tank in uneven pieces, so chunk edges fall anywhere. */
void compare (int space, const Events& events)
{
    auto reference = std::make_unique<ReferenceFdnTank>();
    auto tank = std::make_unique<FdnTank>();
    reference->prepare (kRate);
    tank->prepare (kRate);
    reference->configure (space);
    tank->configure (space);

    const int pieces[] = { 1, 17, 3, 43 };
    float peak = 0.0f, worst = 0.0f;
    int worstAt = 0;
    std::vector<float> inL (kBlock), inR (kBlock), outL (kBlock), outR (kBlock);

    for (int block = 0; block < kTankBlocks; ++block)
    {
        auto s = baseSettings (space);
        int configureSpace = -1;
        events.at (block, s, configureSpace);
        if (configureSpace >= 0)
        {
            reference->configure (configureSpace);
            tank->configure (configureSpace);
        }
        reference->setParameters (s);
        tank->setParameters (s);

        for (int k = 0; k < kBlock; ++k)
        {
            const int n = block * kBlock + k;
            // An impulse, and another after the switch, on both sides unequally.
            const bool pulse = n == 0 || n == 250 * kBlock + 5;
            inL[(size_t)k] = pulse ? 1.0f : 0.0f;
            inR[(size_t)k] = pulse ? -0.5f : 0.0f;
        }

        for (int done = 0, p = block; done < kBlock; ++p)
        {
            const int n = std::min (pieces[p % 4], kBlock - done);
            tank->process (inL.data() + done, inR.data() + done, outL.data() + done, outR.data() + done, n);
            done += n;
        }

        for (int k = 0; k < kBlock; ++k)
        {
            float l, r;
            reference->process (inL[(size_t)k], inR[(size_t)k], l, r);
            peak = std::max ({ peak, std::abs (l), std::abs (r) });
            const float error = std::max (std::abs (l - outL[(size_t)k]), std::abs (r - outR[(size_t)k]));
            if (error > worst)
            {
                worst = error;
                worstAt = block * kBlock + k;
            }
        }
    }

    ASSERT_GT (peak, 0.0f);
    EXPECT_LT (20.0 * std::log10 (std::max ((double)worst / peak, 1e-30)), -90.0)
        << "space " << space << ", " << events.name << ": largest difference " << worst << " at sample " << worstAt
        << ", peak " << peak;
}
} // namespace

// The block tank against the plain one, for every space's row: only float rounding may tell them apart.
TEST (TankReference, EverySpaceMatchesThePlainTank)
{
    for (const auto& events : kEvents)
        for (int space = 0; space < 8; ++space)
            compare (space, events);
}
