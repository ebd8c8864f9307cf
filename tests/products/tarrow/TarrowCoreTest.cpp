#include "tests/products/tarrow/TarrowTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

using namespace tarrow::test;
using skerrow::DelayCore;
using skerrow::DelayReadout;
using skerrow::EngineSettings;
using skerrow::GlobalSettings;

namespace
{
constexpr int kEcho = 4800; // the first echo of a clean 100 ms engine

std::vector<float> noise (int n)
{
    std::vector<float> x ((size_t)n);
    juce::Random r (99);
    for (auto& v : x)
        v = r.nextFloat() - 0.5f;
    return x;
}
} // namespace

// Each law of the output stage, with a clean 100 ms engine A (feedback 0)
// and engine B off unless the case says otherwise.
TEST (TarrowCore, OutputStageLaws)
{
    struct Case
    {
        const char* law;
        std::function<void (EngineSettings& a, GlobalSettings& g)> setup;
        std::function<float (int, int)> input;
        int samples;
        std::function<void (const Stereo& out, DelayCore& core)> check;
    };

    const auto dryAndEcho = [] (float dry, float echo)
    {
        return [dry, echo] (const Stereo& out, DelayCore&)
        {
            EXPECT_NEAR (out.left[0], 0.5f * dry, 1.0e-6f);
            EXPECT_NEAR (out.left[kEcho], 0.5f * echo, 1.0e-3f);
        };
    };
    const auto dc = [] (float level) { return [level] (int, int) { return level; }; };

    const Case cases[] = {
        { "mix 0 %: dry only", [] (EngineSettings&, GlobalSettings& g) { g.mix = 0.0f; }, impulse (0.5f, 0.5f),
          kEcho + 1, dryAndEcho (1.0f, 0.0f) },
        { "mix 50 %: both at unity", [] (EngineSettings&, GlobalSettings& g) { g.mix = 0.5f; }, impulse (0.5f, 0.5f),
          kEcho + 1, dryAndEcho (1.0f, 1.0f) },
        { "mix 100 %: wet only", [] (EngineSettings&, GlobalSettings& g) { g.mix = 1.0f; }, impulse (0.5f, 0.5f),
          kEcho + 1, dryAndEcho (0.0f, 1.0f) },
        { "mix 25 %: wet half", [] (EngineSettings&, GlobalSettings& g) { g.mix = 0.25f; }, impulse (0.5f, 0.5f),
          kEcho + 1, dryAndEcho (1.0f, 0.5f) },
        { "kill dry at 30 %", [] (EngineSettings&, GlobalSettings& g) { g.mix = 0.3f, g.killDry = true; },
          impulse (0.5f, 0.5f), kEcho + 1, dryAndEcho (0.0f, 0.6f) },
        { "duck 100 % at peak 0.25 silences the echoes",
          [] (EngineSettings&, GlobalSettings& g) { g.duckAmount = 1.0f; }, dc (0.25f), 24000,
          [] (const Stereo&, DelayCore& core)
          { EXPECT_NEAR (DelayReadout::read (core.readout.duckGain), 0.0f, 1e-3f); } },
        { "duck 100 % at peak 0.05 ducks by a fifth", [] (EngineSettings&, GlobalSettings& g) { g.duckAmount = 1.0f; },
          dc (0.05f), 24000,
          [] (const Stereo&, DelayCore& core)
          { EXPECT_NEAR (DelayReadout::read (core.readout.duckGain), 0.8f, 1e-3f); } },
        { "duck 50 % at peak 0.25 halves them", [] (EngineSettings&, GlobalSettings& g) { g.duckAmount = 0.5f; },
          dc (0.25f), 24000,
          [] (const Stereo&, DelayCore& core)
          {
              EXPECT_NEAR (DelayReadout::read (core.readout.duckGain), 0.5f, 1e-3f);
              EXPECT_EQ (DelayReadout::read (core.readout.inputPeak), 0.25f);
          } },
        { "global width 0 makes the output mono", [] (EngineSettings&, GlobalSettings& g) { g.globalWidth = 0.0f; },
          impulse (0.5f, 0.0f), kEcho + 1,
          [] (const Stereo& out, DelayCore&)
          {
              EXPECT_NEAR (out.left[0], 0.25f, 1e-6f);
              EXPECT_NEAR (out.right[0], 0.25f, 1e-6f);
          } },
        { "output trim +6 dB acts on the dry signal too", [] (EngineSettings&, GlobalSettings& g) { g.outTrim = 6.0f; },
          impulse (0.5f, 0.5f), kEcho + 1,
          [] (const Stereo& out, DelayCore&) { EXPECT_NEAR (out.left[0], 0.5f * 1.9952623f, 1e-5f); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.law);
        DelayCore core;
        core.prepare (kRate, 512);
        auto a = cleanEngine (100.0f, 0.0f);
        auto g = unityMix();
        c.setup (a, g);
        const auto out = runCore (core, a, silentEngine(), g, c.samples, 512, c.input);
        c.check (out, core);
    }
}

TEST (TarrowCore, BypassCrossfadesToTheExactInput)
{
    DelayCore core;
    core.prepare (kRate, 512);
    auto g = unityMix();
    g.killDry = true;
    const auto x = noise (48000);
    const auto input = [&x] (int c, int i) { return c == 0 ? x[(size_t)i] : -x[(size_t)i]; };

    // Engine A off and no dry: the output is exactly what the bypass lets through.
    runCore (core, silentEngine(), silentEngine(), g, 512, 512, input);
    g.bypass = true;
    const auto out = runCore (core, silentEngine(), silentEngine(), g, 48000, 512, input);

    const int timeConstant = 576; // 12 ms
    EXPECT_NEAR (out.left[timeConstant] / x[timeConstant], 1.0f - std::exp (-1.0f), 0.01f);
    EXPECT_NE (out.left[timeConstant], x[timeConstant]);

    // Well within 120 ms it lands on the input itself and stays there.
    for (int i = 5760; i < 48000; ++i)
    {
        ASSERT_EQ (out.left[(size_t)i], x[(size_t)i]) << i;
        ASSERT_EQ (out.right[(size_t)i], -x[(size_t)i]) << i;
    }
}

TEST (TarrowCore, MidSidePlacesTheEnginesWhateverTheirPan)
{
    const auto x = noise (24000);
    const auto input = [&x] (int c, int i) { return c == 0 ? x[(size_t)i] : 0.3f * x[(size_t)(23999 - i)]; };

    Stereo results[2];
    for (int run = 0; run < 2; ++run)
    {
        DelayCore core;
        core.prepare (kRate, 512);
        auto a = cleanEngine (120.0f, 0.4f);
        auto b = cleanEngine (90.0f, 0.4f);
        a.pan = run == 0 ? 0.0f : -1.0f;
        b.pan = run == 0 ? 0.0f : 0.7f;
        auto g = unityMix();
        g.routing = skerrow::Routing::midSide;
        results[run] = runCore (core, a, b, g, 24000, 512, input);
    }
    EXPECT_EQ (results[0].left, results[1].left);
    EXPECT_EQ (results[0].right, results[1].right);
}

// The engines in the routing give the same samples in blocks of 4096, 512, 100 and 37 (blocks of 100 split the
// engines' 64-sample stretches and the wow's 32-sample segments; odd blocks split the DC blockers' pairs).
template <typename Input>
void expectAlikeWhateverTheBlocks (const EngineSettings& a, const EngineSettings& b, int routing, const Input& input)
{
    constexpr int kBlocks[] = { 4096, 512, 100, 37 };
    constexpr int kRuns = (int)std::size (kBlocks);
    Stereo results[kRuns];
    for (int run = 0; run < kRuns; ++run)
    {
        DelayCore core;
        core.prepare (kRate, 512);
        auto g = unityMix();
        g.routing = routing;
        results[run] = runCore (core, a, b, g, 4096 * 8, kBlocks[run], input);
    }
    for (int run = 1; run < kRuns; ++run)
    {
        EXPECT_EQ (results[0].left, results[run].left) << routing << " " << kBlocks[run];
        EXPECT_EQ (results[0].right, results[run].right) << routing << " " << kBlocks[run];
    }
}

// Parameters set once per host block; the core cuts a long block into chunks.
TEST (TarrowCore, OneLongBlockEqualsEightShortOnes)
{
    const auto x = noise (48000);
    const auto input = [&x] (int c, int i) { return c == 0 ? x[(size_t)i] : x[(size_t)(47999 - i)]; };

    // The parameter defaults: Tape and Bucket with noise and wear.
    EngineSettings a, b;
    b.timeMs = 375.0f;
    b.division = 11;
    b.character = skerrow::Character::bucket;
    a.diffuse = 0.3f;
    for (const int routing : { 0, 1, 2, 3 })
        expectAlikeWhateverTheBlocks (a, b, routing, input);
}

// A Ghost engine's output taps read apart from its exact loop, beside a Tape engine and quantising what a Tape
// engine feeds it in series: blocks that split the stretches read alike.
TEST (TarrowCore, GhostEnginesReadAlikeWhateverTheBlocks)
{
    const auto x = noise (48000);
    const auto input = [&x] (int c, int i) { return c == 0 ? x[(size_t)i] : x[(size_t)(47999 - i)]; };

    EngineSettings a, b;
    a.character = skerrow::Character::tape;
    b.character = skerrow::Character::ghost;
    a.sync = b.sync = false;
    a.timeMs = 110.0f;
    b.timeMs = 170.0f;
    b.feedback = 0.8f;
    b.age = 0.9f;
    for (const int routing : { skerrow::Routing::dual, skerrow::Routing::serial })
        expectAlikeWhateverTheBlocks (a, b, routing, input);
}

TEST (TarrowCore, NonFiniteInputBecomesSilenceAndFeedbackAboveUnityStaysBounded)
{
    DelayCore core;
    core.prepare (kRate, 512);
    auto a = cleanEngine (80.0f, 1.2f);
    a.character = skerrow::Character::tape;
    a.drive = 0.5f;
    auto g = unityMix();
    g.mix = 1.0f;

    juce::Random r (3);
    const auto loud = [&r] (int, int i)
    {
        if (i == 1000)
            return std::numeric_limits<float>::quiet_NaN();
        if (i == 1001)
            return std::numeric_limits<float>::infinity();
        return i < 96000 ? 4.0f * (r.nextFloat() - 0.5f) : 0.0f;
    };
    const auto out = runCore (core, a, silentEngine(), g, 480000, 512, loud);

    float most = 0.0f;
    for (size_t i = 0; i < out.left.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i])) << i;
        most = std::max ({ most, std::abs (out.left[i]), std::abs (out.right[i]) });
    }
    EXPECT_EQ (out.left[1000], 0.0f); // no dry, no echo yet: the bad samples are silence
    EXPECT_EQ (out.left[1001], 0.0f);
    EXPECT_LT (most, 3.0f);                          // the loop saturates near 1
    EXPECT_GT (rms (out.left, 400000, 48000), 0.05); // and keeps ringing above unity gain
    EXPECT_GT (DelayReadout::read (core.readout.outputPeak[0]), 0.05f);
}

// A bad sample reaching the loop's DC blocker leaves as 0 and does not stay in
// its state: the loop goes on carrying signal afterwards.
TEST (TarrowCore, ABadSampleInTheLoopIsDroppedWithoutSilencingTheLoop)
{
    skerrow::DcBlocker dc;
    dc.prepare (kRate);
    for (int i = 0; i < 100; ++i)
        dc.process (0.25f);
    EXPECT_EQ (dc.process (std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ (dc.process (std::numeric_limits<float>::infinity()), 0.0f);

    const float after = dc.process (0.5f);
    EXPECT_TRUE (std::isfinite (after));
    EXPECT_NEAR (after, 0.5f * (float)dc.scale, 1.0e-6f);
}
