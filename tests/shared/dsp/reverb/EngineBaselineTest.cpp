// The whole engine against the baseline commit's, built from that commit's sources beside it: every space,
// through the moves a session makes, must sound the same but for float rounding. Skipped where the baseline
// could not be built (no git history at configure time).

#include "shared/dsp/reverb/ReverbEngine.h"
#include "tests/shared/dsp/reverb/ReverbTestSignals.h"

#if TALVANE_HAS_BASELINE_REVERB
#include "tests/support/BaselineReverb.h"
#endif

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace cavorn::dsp;
using P = ReverbParam;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
// Comes to 120000 / 256 = 468 whole blocks, so every block threshold in kMoves lies well inside
// the run.
constexpr int kBlocks = (int)(2.5 * kRate) / kBlock;

#if TALVANE_HAS_BASELINE_REVERB
// Builds a complete parameter set, so nothing under test depends on the defaults of ReverbParams.
// The band ratios fall by 0.2 per band from 1.4, which makes the third band exactly 1.0 times the
// decay.
ReverbParams sessionDefaults (int space)
{
    ReverbParams p;
    p[P::space] = (float)space;
    p[P::decay] = 2.5f;
    p[P::size] = 100.0f;
    p[P::predelay] = 20.0f;
    p[P::bloom] = 50.0f;
    p[P::diffusion] = 75.0f;
    p[P::modRate] = 0.6f;
    p[P::modDepth] = 35.0f;
    p[P::earlyLate] = 65.0f;
    for (int k = 0; k < numDecayBands; ++k)
        p[decayBandParam (k)] = 1.4f - 0.2f * (float)k;
    p[P::lowCut] = 20.0f;
    p[P::highCut] = 20000.0f;
    p[P::duckAttack] = 10.0f;
    p[P::duckRelease] = 400.0f;
    p[P::cavornBloom] = 25.0f;
    p[P::cavornDecay] = 40.0f;
    p[P::width] = 100.0f;
    p[P::mix] = 100.0f;
    return p;
}

// One scripted session. The callback gets fresh defaults for each block, so a change that should
// last must be written again in every later block, which is why the entries choose values by
// comparing the block number.
struct Moves
{
    const char* name;
    std::function<void (int block, ReverbParams&)> at;
};

const Moves kMoves[] = {
    { "steady", [] (int, ReverbParams&) {} },
    { "size, predelay and colour", // a tap fade in every line, a predelay glide, cuts, tones, era and width
      [] (int block, ReverbParams& p)
      {
          p[P::size] = block < 150 ? 100.0f : 140.0f;
          p[P::predelay] = block < 200 ? 20.0f : 35.0f;
          p[P::lowCut] = block < 250 ? 20.0f : 180.0f;
          p[P::highCut] = block < 250 ? 20000.0f : 7000.0f;
          p[P::loTone] = block < 300 ? 0.0f : 3.0f;
          p[P::era] = block < 320 ? 0.0f : 2.0f;
          p[P::width] = block < 340 ? 100.0f : 160.0f;
      } },
    { "freeze and duck",
      [] (int block, ReverbParams& p)
      {
          p[P::freeze] = block >= 120 && block < 300 ? 1.0f : 0.0f;
          p[P::duckAmount] = 60.0f;
          p[P::decay] = 2.5f + 0.1f * (float)(block % 3); // refits all along
      } },
    { "space switches", // a switch, and another inside its cross-fade
      [] (int block, ReverbParams& p)
      {
          // The space under test is already in p. Starting from space 6, blocks 150 and 151 ask
          // for (6 + 3) % 8 = 1, and everything from block 152 on asks for (6 + 5) % 8 = 3. The
          // first switch thus gets only 512 samples before the second arrives.
          const int space = (int)p[P::space];
          p[P::space] = (float)(block < 150 ? space : (block < 152 ? (space + 3) % 8 : (space + 5) % 8));
      } },
};

// Runs both engines in lockstep on the same input and parameters, and keeps the largest sample
// difference with its position. Only that maximum is judged, at the end, so a failure gives one
// message per space and session.
void compare (int space, const Moves& moves)
{
    auto engine = std::make_unique<ReverbEngine>();
    auto baseline = std::make_unique<reverbbench::BaselineReverb>();
    engine->prepare (kRate, kBlock);
    baseline->prepare (kRate, kBlock);

    juce::AudioBuffer<float> ours (2, kBlock), theirs (2, kBlock);
    uint32_t seed = 9;
    float peak = 0.0f, worst = 0.0f;
    int worstAt = 0;

    for (int block = 0; block < kBlocks; ++block)
    {
        auto p = sessionDefaults (space);
        moves.at (block, p);

        for (int k = 0; k < kBlock; ++k)
        {
            // Noise bursts and an impulse, with silence between.
            const int n = block * kBlock + k;
            // Bursts cover the first 4000 samples of every second 24000-sample stretch: 0 to 3999,
            // 48000 to 51999 and 96000 to 99999. The impulse at 30000 falls in a silent stretch,
            // where its tail is not masked by new noise.
            const bool burst = (n / 24000) % 2 == 0 && n % 24000 < 4000;
            for (int c = 0; c < 2; ++c)
                ours.setSample (c, k, n == 30000 ? 0.8f : (burst ? 0.3f * reverbtest::noise (seed) : 0.0f));
        }
        // The copy has to precede processing, because each engine overwrites its buffer with its
        // output.
        theirs.makeCopyOf (ours);

        engine->process (ours, p);
        baseline->process (theirs, p.values.data(), (int)p.values.size(), p.hostBpm);

        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < kBlock; ++k)
            {
                const float a = ours.getSample (c, k), b = theirs.getSample (c, k);
                peak = std::max (peak, std::abs (b));
                if (std::abs (a - b) > worst)
                {
                    worst = std::abs (a - b);
                    worstAt = block * kBlock + k;
                }
            }
    }

    // Two silent engines would agree perfectly, so silence must fail; this also keeps the division
    // below from dividing by zero.
    ASSERT_GT (peak, 0.0f);
    // The limit is relative to the baseline's peak: -90 dB is a ratio of about 3.2e-5, so with a
    // peak of 0.5 the worst sample may differ by about 1.6e-5. The 1e-30 floor keeps the logarithm
    // finite when both outputs are identical.
    EXPECT_LT (20.0 * std::log10 (std::max ((double)worst / peak, 1e-30)), -90.0)
        << "space " << space << ", " << moves.name << ": largest difference " << worst << " at sample " << worstAt
        << ", peak " << peak;
}
#endif
} // namespace

TEST (EngineBaseline, EverySpaceSoundsAsTheBaselineDid)
{
#if TALVANE_HAS_BASELINE_REVERB
    for (const auto& moves : kMoves)
        for (int space = 0; space < 8; ++space)
            compare (space, moves);
#else
    GTEST_SKIP() << "the baseline engine was not built";
#endif
}
