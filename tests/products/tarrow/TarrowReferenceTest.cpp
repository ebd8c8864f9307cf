// The delay core against a plain per-sample reference of the same sound
// (tests/products/tarrow/reference): every character, routing, filter type and
// mode, through time and parameter changes, on noise and an impulse at 44.1,
// 48 and 96 kHz must stay within -90 dB of the reference's peak, and so must the
// engines' output meters. Both cores get the same uneven block sizes and the
// same settings at the same samples.

#include "products/tarrow/dsp/DelayCore.h"
#include "tests/products/tarrow/reference/ReferenceDelayCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using skerrow::EngineSettings;
using skerrow::GlobalSettings;

namespace
{
// Settings at a time in seconds from the start.
using Moves = std::function<void (double t, EngineSettings& a, EngineSettings& b, GlobalSettings& g)>;

// One named run: a sound setup plus the way its settings move in time. Adding an entry to
// kScenarios is enough to have it tested at every rate and signal.
struct Scenario
{
    const char* name;
    // Called at the start of each block on freshly built settings, so nothing set in one call
    // lasts to the next: a scenario must write its values on every call and derive changes from t
    // alone.
    Moves moves;
    // No entry below overrides this, so a switch placed at 1.6 s or later would never be reached.
    // At 44.1 kHz it gives 70560 samples.
    double seconds = 1.6;
};

// Common ground for the scenarios: two unlike engines with strong ageing and feedback and
// free-running times. It overwrites age, feedback, sync and timeMs, so a scenario must call it
// first and set its own values afterwards.
void characters (EngineSettings& a, EngineSettings& b, int ca, int cb)
{
    a.character = ca;
    b.character = cb;
    a.age = 0.85f;
    b.age = 0.6f;
    a.feedback = 0.7f;
    b.feedback = 0.5f;
    a.sync = b.sync = false;
    a.timeMs = 90.0f;
    b.timeMs = 130.0f;
}

// Characters are given as numbers here: 0 studio, 1 tape, 2 bucket, 3 ghost. Times compared with t
// take effect at the first block that starts at or after them, not at the exact sample.
const Scenario kScenarios[] = {
    { "defaults", [] (double, EngineSettings&, EngineSettings&, GlobalSettings&) {} },
    { "studio and tape",
      [] (double, EngineSettings& a, EngineSettings& b, GlobalSettings&) { characters (a, b, 0, 1); } },
    { "bucket and ghost",
      [] (double, EngineSettings& a, EngineSettings& b, GlobalSettings&) { characters (a, b, 2, 3); } },
    { "bucket on both engines", // both engines' machines side by side, whining at long times, one noise off later
      [] (double t, EngineSettings& a, EngineSettings& b, GlobalSettings&)
      {
          characters (a, b, 2, 2);
          a.timeMs = 300.0f;
          b.timeMs = t < 0.8 ? 420.0f : 60.0f;
          b.noise = t < 1.2;
      } },
    { "ghost on both engines", // both engines' machines and noise side by side, one noise off later
      [] (double t, EngineSettings& a, EngineSettings& b, GlobalSettings&)
      {
          characters (a, b, 3, 3);
          a.age = 1.0f; // crackle
          b.noise = t < 1.0;
      } },
    { "character changes", // crossfades between machines, one of them back before it ends
      [] (double t, EngineSettings& a, EngineSettings& b, GlobalSettings&)
      {
          // A is a ghost for only 10 ms, so a block has to start inside that window. At 44.1 kHz
          // blocks start at samples 13229, 13293 and 14064 among others, so the ghost runs from
          // 13293 (0.3014 s) until 14064 (0.3189 s).
          characters (a, b, t < 0.3 ? 1 : (t < 0.31 ? 3 : 2), t < 0.5 ? 0 : 3);
          a.noise = t < 0.8;
      } },
    { "ping-pong",
      [] (double t, EngineSettings& a, EngineSettings& b, GlobalSettings& g)
      {
          characters (a, b, 1, 3);
          g.routing = t < 1.0 ? skerrow::Routing::pingPong : skerrow::Routing::dual;
          a.pan = -0.4f;
          b.width = 1.6f;
      } },
    { "serial and mid/side",
      [] (double t, EngineSettings& a, EngineSettings& b, GlobalSettings& g)
      {
          characters (a, b, 2, 1);
          g.routing = t < 0.7 ? skerrow::Routing::serial : skerrow::Routing::midSide;
          b.width = t < 1.1 ? 0.3f : 1.8f;
      } },
    { "serial into a ghost", // B quantises A's echoes
      [] (double, EngineSettings& a, EngineSettings& b, GlobalSettings& g)
      {
          characters (a, b, 1, 3);
          a.drive = 0.6f;
          b.age = 1.0f; // the coarsest steps
          g.routing = skerrow::Routing::serial;
      } },
    { "filter types", // every type, cutoff and resonance gliding, type changes inside a crossfade
      [] (double t, EngineSettings& a, EngineSettings& b, GlobalSettings&)
      {
          characters (a, b, 0, 1);
          // Counts 0 to 7 over the run, so each engine goes through the four types twice.
          const int step = (int)(t / 0.2);
          a.filterType = step % 4;
          // B runs two types ahead of A. At t = 0.406 step is 2 and the sum is (2 + 2 - 1) % 4 =
          // 3, the type B had in step 1, so B turns back just after leaving it at 0.4 s and then
          // goes on to type 0.
          b.filterType = (step + 2 - (t > 0.405 && t < 0.41 ? 1 : 0)) % 4;
          // The two cutoffs glide in opposite directions, A up from 300 towards 6700 and B down
          // from 9000 towards 2600.
          a.filterFreq = (float)(300.0 + 4000.0 * t);
          b.filterFreq = (float)(9000.0 - 4000.0 * t);
          a.filterRes = (float)std::min (1.0, t);
          b.filterRes = 0.9f;
      } },
    { "drive, diffusion and full feedback",
      [] (double t, EngineSettings& a, EngineSettings& b, GlobalSettings&)
      {
          characters (a, b, 3, 0);
          a.drive = 1.0f;
          b.drive = (float)(0.5 * t);
          a.diffuse = 1.0f;
          b.diffuse = t < 0.8 ? 0.0f : 0.7f;
          a.feedback = 1.2f;
      } },
    { "repitch time changes and short echoes",
      [] (double t, EngineSettings& a, EngineSettings& b, GlobalSettings&)
      {
          characters (a, b, 1, 2);
          a.timeMs = t < 0.5 ? 250.0f : (t < 1.0 ? 20.0f : 180.0f);
          b.timeMs = (float)(60.0 + 100.0 * t);
          b.diffuse = 0.5f;
      } },
    { "shortest times under deep wow", // loop reads swing to within a few samples of the newest write
      [] (double t, EngineSettings& a, EngineSettings& b, GlobalSettings&)
      {
          characters (a, b, 3, 1);
          a.age = b.age = 1.0f;
          a.feedback = 0.9f;
          a.timeMs = 1.0f;
          b.timeMs = t < 0.8 ? 2.5f : 1.0f;
      } },
    { "fade time changes", // taps added faster than they fade, and a pending one
      [] (double t, EngineSettings& a, EngineSettings& b, GlobalSettings&)
      {
          characters (a, b, 3, 1);
          a.timeMode = b.timeMode = 1;
          // The time grows by 40 ms every 30 ms: 100 at first, 140 from 0.03 s, and 2220 in the
          // last step, where floor gives 53.
          a.timeMs = (float)(100.0 + 40.0 * std::floor (t / 0.03));
          b.timeMs = t < 0.6 ? 140.0f : 30.0f;
      } },
    { "reverse",
      [] (double t, EngineSettings& a, EngineSettings& b, GlobalSettings&)
      {
          characters (a, b, 1, 0);
          a.reverse = true;
          b.reverse = t > 0.4 && t < 1.0;
          a.timeMode = 1;
          a.timeMs = t < 0.9 ? 200.0f : 120.0f;
      } },
    { "reverse coming on after both engines read plainly", // the grains kept walking while neither reversed
      [] (double t, EngineSettings& a, EngineSettings& b, GlobalSettings&)
      {
          characters (a, b, 1, 2);
          // Until 0.6 s neither engine reverses, then only A does, and from 1.1 s both do.
          a.reverse = t > 0.6;
          b.reverse = t > 1.1;
      } },
    { "fade, reverse, pitch and diffusion together", // a host sweeping both times, reverse leaving on one engine
      [] (double t, EngineSettings& a, EngineSettings& b, GlobalSettings&)
      {
          characters (a, b, 1, 1);
          a.timeMode = b.timeMode = 1;
          // These change with t, so each block brings a new target while fade mode is on: A climbs
          // from 180 towards 372 ms as B falls from 260 towards 116 ms.
          a.timeMs = (float)(180.0 + 120.0 * t);
          b.timeMs = (float)(260.0 - 90.0 * t);
          a.pitch = b.pitch = 7.0f;
          a.reverse = true;
          b.reverse = t < 0.9;
          a.diffuse = b.diffuse = 0.6f;
      } },
    { "pitch modes",
      [] (double t, EngineSettings& a, EngineSettings& b, GlobalSettings&)
      {
          characters (a, b, 2, 3);
          // A drops to no shift at 1.2 s, the moment at which B's glide from -12 passes through
          // zero on its way to 4.
          a.pitch = t < 1.2 ? 7.0f : 0.0f;
          a.pitchMode = t < 0.6 ? 0 : 1;
          b.pitch = (float)(-12.0 + 10.0 * t);
          b.pitchMode = 1;
          a.diffuse = 0.4f;
      } },
    { "freeze",
      [] (double t, EngineSettings& a, EngineSettings& b, GlobalSettings& g)
      {
          characters (a, b, 1, 2);
          g.freeze = t > 0.5 && t < 1.2;
      } },
    { "synced, swing and nudge",
      [] (double t, EngineSettings& a, EngineSettings& b, GlobalSettings& g)
      {
          // Does not call characters, which would turn sync off again; the divisions, tempo, swing
          // and nudge are what this scenario moves.
          a.sync = b.sync = true;
          a.division = 8;
          b.division = 5;
          g.bpm = t < 0.8 ? 140.0 : 96.0;
          g.swing = (float)(50.0 + 20.0 * t);
          g.nudge = t < 0.5 ? -12.0f : 9.0f;
      } },
    { "depth, pan, width and level",
      [] (double t, EngineSettings& a, EngineSettings& b, GlobalSettings& g)
      {
          characters (a, b, 0, 1);
          // Runs from -1 through zero at about 0.67 s, and ends near 1.4.
          a.depth = (float)(-1.0 + 1.5 * t);
          b.depth = t < 0.7 ? 1.0f : -0.6f;
          a.pan = (float)(0.8 - t);
          b.level = t < 1.0 ? -8.0f : 4.0f;
          a.on = t < 1.3;
          g.globalWidth = t < 0.6 ? 1.7f : 0.2f;
      } },
    { "mix, duck, trim and bypass",
      [] (double t, EngineSettings& a, EngineSettings& b, GlobalSettings& g)
      {
          characters (a, b, 2, 0);
          // Reaches 1 at 0.7 s and is held there by the min, just as bypass comes on; killDry
          // follows after bypass has ended.
          g.mix = (float)std::min (1.0, 0.3 + t);
          g.killDry = t > 1.0;
          g.duckAmount = 0.8f;
          g.duckAttack = 1.0f;
          g.duckRelease = 80.0f;
          g.outTrim = t < 0.5 ? -6.0f : 3.0f;
          g.bypass = t > 0.7 && t < 0.9;
      } },
    { "duck with the output gains at rest, then bypass",
      [] (double t, EngineSettings&, EngineSettings&, GlobalSettings& g)
      {
          // All the gains are constant from the first block, so only the duck moves the output
          // until bypass comes on at 1.1 s.
          g.mix = 0.6f;
          g.duckAmount = 0.8f;
          g.duckAttack = 1.0f;
          g.duckRelease = 80.0f;
          g.outTrim = -3.0f;
          g.globalWidth = 1.4f;
          g.bypass = t > 1.1;
      } },
    { "first revision ping-pong, mono input",
      [] (double, EngineSettings& a, EngineSettings& b, GlobalSettings& g)
      {
          characters (a, b, 3, 2);
          g.routing = skerrow::Routing::pingPong;
          g.modernDsp = false;
          g.monoInput = true;
      } },
};

// Block lengths, used in turn and repeated. None may exceed the 512 given to prepare. One round is
// 1201 samples, so block edges do not fall on a regular grid.
const int kPieces[] = { 1, 17, 64, 256, 3, 512, 100, 48, 200 };

// What one core produced for a scenario, kept whole so that two runs can be compared sample by
// sample and meter by meter.
struct Run
{
    std::vector<float> left, right;
    std::vector<float> outputPeaks; // both engines' output meters after each block
};

// A template because the two cores are unrelated types; each needs prepare, setParameters, process
// and a readout with outputPeak. Sharing this one loop is what gives both the same blocks and
// settings.
template <typename Core>
Run render (Core& core, double rate, const Scenario& scenario, const std::vector<float>& inL,
            const std::vector<float>& inR)
{
    core.prepare (rate, 512);
    // Starts as a copy of the input because process works in place, and the caller needs the input
    // untouched for the second core.
    Run out{ inL, inR, {} };
    const int total = (int)inL.size();
    int piece = 0;
    for (int start = 0; start < total;)
    {
        // The last block is cut to what is left: at 44.1 kHz it starts at sample 70511 with a
        // piece of 100 and gets 49.
        const int n = std::min (kPieces[piece++ % std::size (kPieces)], total - start);
        EngineSettings a;
        EngineSettings b;
        // B's starting values, restored for every block before the scenario runs; whatever the
        // scenario leaves alone keeps these. A starts from the struct's own defaults.
        b.timeMs = 375.0f;
        b.division = 11;
        b.feedback = 0.25f;
        b.character = skerrow::Character::bucket;
        b.age = 0.35f;
        b.drive = 0.08f;
        b.diffuse = 0.0f;
        b.depth = -0.15f;
        b.level = -3.0f;
        GlobalSettings g;
        // The time comes from the block's first sample, so it depends only on the position and the
        // rate and is identical for both cores.
        scenario.moves ((double)start / rate, a, b, g);
        core.setParameters (a, b, g);
        core.process (out.left.data() + start, out.right.data() + start, n);
        for (const auto& meter : core.readout.outputPeak)
            out.outputPeaks.push_back (skerrow::DelayReadout::read (meter));
        start += n;
    }
    return out;
}

class TarrowReference : public ::testing::TestWithParam<int>
{
};

TEST_P (TarrowReference, StaysWithin90DbOfThePlainEngine)
{
    const auto& scenario = kScenarios[GetParam()];
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const bool noise : { true, false })
        {
            const int total = (int)(scenario.seconds * rate);
            std::vector<float> inL ((size_t)total, 0.0f), inR ((size_t)total, 0.0f);
            if (noise)
            {
                // The fixed seed makes every run repeatable, and a failure at a given sample can
                // be reproduced.
                std::mt19937 random (7);
                std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
                for (int i = 0; i < total; ++i)
                {
                    inL[(size_t)i] = uniform (random);
                    inR[(size_t)i] = uniform (random);
                }
            }
            else
            {
                // The right channel gets a single, smaller impulse and the left a second, inverted
                // one a third of the way in, so the channels differ and the later one meets
                // changed settings and echoes already in the loop.
                inL[0] = 1.0f;
                inR[0] = 0.6f;
                inL[(size_t)(total / 3)] = -0.8f;
            }

            // New cores for each rate and signal, so no echo or smoothing state carries over from
            // the pass before.
            auto reference = std::make_unique<tarrowref::DelayCore>();
            auto core = std::make_unique<skerrow::DelayCore>();
            const auto expected = render (*reference, rate, scenario, inL, inR);
            const auto actual = render (*core, rate, scenario, inL, inR);

            float peak = 0.0f, error = 0.0f;
            int worst = 0;
            for (int i = 0; i < total; ++i)
                for (const auto* pair : { &expected.left, &expected.right })
                {
                    const auto& other = pair == &expected.left ? actual.left : actual.right;
                    peak = std::max (peak, std::abs ((*pair)[(size_t)i]));
                    const float e = std::abs ((*pair)[(size_t)i] - other[(size_t)i]);
                    // A NaN fails every comparison, so it enters here. It is stored as 1e30
                    // because a NaN in error would let the next ordinary sample replace it and
                    // hide the failure.
                    if (!(e <= error)) // a NaN counts as the worst
                    {
                        error = std::isfinite (e) ? e : 1.0e30f;
                        worst = i;
                    }
                }
            // With a silent reference the limit below would be zero and its decibel figure would
            // divide by zero.
            ASSERT_GT (peak, 0.0f);
            // 3.1623e-5 is 10^(-90/20). With a reference peak of 0.5 the largest allowed
            // difference is about 1.58e-5, in either channel.
            EXPECT_LE (error, peak * 3.1623e-5f)
                << scenario.name << " at " << rate << " Hz on " << (noise ? "noise" : "impulses") << ": "
                << 20.0 * std::log10 (std::max (error, 1.0e-30f) / peak) << " dB at sample " << worst;

            // The engines' output meters follow the reference's as closely.
            ASSERT_EQ (actual.outputPeaks.size(), expected.outputPeaks.size());
            float meterError = 0.0f;
            for (size_t i = 0; i < expected.outputPeaks.size(); ++i)
            {
                const float e = std::abs (expected.outputPeaks[i] - actual.outputPeaks[i]);
                // Keeps a NaN as 1e30, for the same reason as in the sample loop.
                meterError = e <= meterError ? meterError : (std::isfinite (e) ? e : 1.0e30f);
            }
            // The limit is relative to the audio peak of the reference, not to the meters' own
            // values.
            EXPECT_LE (meterError, peak * 3.1623e-5f)
                << scenario.name << " meters at " << rate << " Hz on " << (noise ? "noise" : "impulses");
        }
}

INSTANTIATE_TEST_SUITE_P (EveryScenario, TarrowReference, ::testing::Range (0, (int)std::size (kScenarios)),
                          [] (const ::testing::TestParamInfo<int>& param)
                          {
                              // Test names may hold only letters, digits and underscores, so
                              // "ping-pong" becomes "ping_pong". Scenario names must still differ
                              // after this replacement, since the suite needs unique names.
                              std::string name = kScenarios[param.param].name;
                              for (auto& c : name)
                                  if (!std::isalnum ((unsigned char)c))
                                      c = '_';
                              return name;
                          });
} // namespace
