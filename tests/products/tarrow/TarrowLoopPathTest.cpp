#include "tests/products/tarrow/TarrowTestHelpers.h"

#include <gtest/gtest.h>

#include <complex>
#include <functional>

using namespace tarrow::test;
using skerrow::DelayCore;
using skerrow::EngineSettings;
using skerrow::GlobalSettings;

namespace
{
constexpr int kBlock = 512;
constexpr int kLoopEcho = 4800; // the first echo of a 100 ms engine

GlobalSettings wetOnly()
{
    GlobalSettings g;
    g.mix = 1.0f;
    return g;
}

// Runs the core block by block; `settings` may change them before each block.
Stereo runBlocks (DelayCore& core, int blocks, const std::function<float (int, int)>& input,
                  const std::function<void (int block, EngineSettings&, EngineSettings&, GlobalSettings&)>& settings)
{
    const int n = blocks * kBlock;
    Stereo out{ std::vector<float> ((size_t)n), std::vector<float> ((size_t)n) };
    for (int i = 0; i < n; ++i)
    {
        out.left[(size_t)i] = input (0, i);
        out.right[(size_t)i] = input (1, i);
    }
    for (int b = 0; b < blocks; ++b)
    {
        auto a = cleanEngine (100.0f, 0.0f);
        auto e = silentEngine();
        auto g = wetOnly();
        settings (b, a, e, g);
        core.setParameters (a, e, g);
        core.process (out.left.data() + b * kBlock, out.right.data() + b * kBlock, kBlock);
    }
    return out;
}

Stereo runBlocks (int blocks, const std::function<float (int, int)>& input,
                  const std::function<void (int, EngineSettings&, EngineSettings&, GlobalSettings&)>& settings)
{
    DelayCore core;
    core.prepare (kRate, kBlock);
    return runBlocks (core, blocks, input, settings);
}

// The loop filter's responses: the state-variable filter, bilinear with
// g = tan(pi fc / sr) and damping k = 1 / (7.5 r + 0.5).
struct SvfResponse
{
    std::complex<double> low, high, band;
};

SvfResponse svf (double hz, double fc, double resonance)
{
    const double g = std::tan (M_PI * fc / kRate), k = 1.0 / (7.5 * resonance + 0.5);
    const std::complex<double> s (0.0, std::tan (M_PI * hz / kRate) / g);
    const auto d = s * s + k * s + 1.0;
    return { 1.0 / d, s * s / d, s / d };
}

// The complex amplitude of `hz` in x[start, start + length).
std::complex<double> phasor (const std::vector<float>& x, int start, int length, double hz)
{
    std::complex<double> sum;
    for (int i = start; i < start + length; ++i)
        sum += (double)x[(size_t)i] * std::polar (1.0, -2.0 * M_PI * hz * i / kRate);
    return sum * (2.0 / length);
}

float largest (const std::vector<float>& x, int from, int to)
{
    return std::abs (x[(size_t)peakIndex (x, from, to)]);
}
} // namespace

// Every pass goes through the loop filter: with no feedback the first echo is
// the input through it once, LP, HP and BP as the filter's three outputs.
TEST (TarrowLoopPath, FilterTypesShapeTheEcho)
{
    const double fc = 1000.0, resonance = 0.3;
    for (int type : { 0, 1, 2, 3 })
        for (double hz : { 250.0, 1000.0, 4000.0 })
        {
            SCOPED_TRACE (testing::Message() << "type " << type << " at " << hz << " Hz");
            const auto out = runBlocks (60, sine (hz, 0.2f),
                                        [&] (int, EngineSettings& a, EngineSettings&, GlobalSettings&)
                                        {
                                            a.filterType = type;
                                            a.filterFreq = (float)fc;
                                            a.filterRes = (float)resonance;
                                        });
            const auto r = svf (hz, fc, resonance);
            const double expected = type == 0 ? 1.0 : std::abs (type == 1 ? r.low : type == 2 ? r.high : r.band);
            const double got = toneLevel (out.left, 60 * kBlock - 9600, 9600, hz) / 0.2;
            EXPECT_NEAR (db (got), db (expected), 0.05);
        }
}

// A type change crossfades the filter's outputs linearly over 15 ms: in the
// middle of it the echo is half the low-pass and half the high-pass output.
TEST (TarrowLoopPath, FilterTypeChangeCrossfadesOverFifteenMilliseconds)
{
    const double hz = 300.0, fc = 1000.0;
    const int switchBlock = 40, switchAt = switchBlock * kBlock;
    const auto out = runBlocks (60, sine (hz, 0.2f),
                                [&] (int block, EngineSettings& a, EngineSettings&, GlobalSettings&)
                                {
                                    a.filterType = block < switchBlock ? 1 : 2;
                                    a.filterFreq = (float)fc;
                                    a.filterRes = 0.3f;
                                });
    const auto r = svf (hz, fc, 0.3);
    const int period = 160;
    for (int centre : { -400, 180, 360, 540, 1200 })
    {
        const double t = std::clamp ((centre + 1) / 720.0, 0.0, 1.0);
        const double expected = std::abs ((1.0 - t) * r.low + t * r.high);
        const int start = switchAt + kLoopEcho + centre - period / 2;
        const double got = std::abs (phasor (out.left, start, period, hz)) / 0.2;
        EXPECT_NEAR (got, expected, 0.04 * std::abs (r.low)) << centre << " samples into the change";
    }
}

// Frozen, the loop repeats at unity gain (the feedback no longer applies) and
// no new input enters it.
TEST (TarrowLoopPath, FreezeHoldsTheLoopAndBlocksTheInput)
{
    const int freezeBlock = 24; // 256 ms, after the second echo
    const int second = 36000;   // an input at 750 ms would echo at 850 ms
    const auto input = [second] (int, int i) { return i == 0 || i == second ? 0.5f : 0.0f; };
    const auto out = runBlocks (110, input,
                                [&] (int block, EngineSettings& a, EngineSettings&, GlobalSettings& g)
                                {
                                    a.feedback = 0.5f;
                                    g.freeze = block >= freezeBlock;
                                });
    EXPECT_NEAR (out.left[kLoopEcho], 0.5f, 1.0e-3f);
    EXPECT_NEAR (out.left[2 * kLoopEcho], 0.25f, 1.0e-3f);

    // From 700 ms on every echo equals the one a loop pass (200 ms) before it.
    for (int echo = 7; echo <= 9; ++echo)
    {
        const float now = out.left[(size_t)(echo + 2) * kLoopEcho], before = out.left[(size_t)echo * kLoopEcho];
        EXPECT_GT (before, 0.01f);
        EXPECT_NEAR (now / before, 1.0f, 1.0e-3f) << "echo " << echo;
    }
    EXPECT_LT (largest (out.left, second + kLoopEcho - 96, second + kLoopEcho + 96), 1.0e-3f);
}

// Reverse: the first-echo tap becomes two grains, half a cycle apart, each
// reading the last two echo periods backwards from 3 samples on, windowed by
// sin(pi phase); the second tap fades out. An impulse written into the loop
// (behind the loop diffusers' 1317 samples) comes back once per grain, and
// both pass the output smear's 703 samples.
TEST (TarrowLoopPath, ReverseReadsTheLoopBackwardsInTwoGrains)
{
    const auto out = runBlocks (24, impulse (0.5f, 0.5f),
                                [] (int, EngineSettings& a, EngineSettings&, GlobalSettings&)
                                {
                                    a.feedback = 0.5f;
                                    a.reverse = true;
                                });
    const double T = kLoopEcho, blocker = 1.0 - M_PI * 5.0 / kRate; // the DC blocker's first sample
    struct Grain
    {
        int at;
        double phase;
    };
    for (const auto& g : { Grain{ 3480 + 703, 1080.0 / T }, Grain{ 8280 + 703, 3480.0 / T } })
    {
        EXPECT_EQ (peakIndex (out.left, g.at - 400, g.at + 400), g.at);
        EXPECT_NEAR (out.left[(size_t)g.at], 0.5 * std::sin (M_PI * g.phase) * blocker, 1.0e-4) << g.at;
    }
    EXPECT_LT (std::abs (out.left[kLoopEcho]), 1.0e-3f);     // no forward first echo
    EXPECT_LT (std::abs (out.left[2 * kLoopEcho]), 1.0e-3f); // no second tap
}

// Ping-Pong in the current revision sums the input to mono and sends the
// first taps left and the second taps right: echoes go left, right, left
// whichever side the input came from. Sessions of the first revision keep the
// input stereo and cross the second taps, so a right input starts right.
TEST (TarrowLoopPath, PingPongAlternatesAndTheOlderFormCrossesTheSecondTaps)
{
    const float fb = 0.5f;
    for (bool modern : { true, false })
    {
        SCOPED_TRACE (modern ? "current" : "first revision");
        const auto out = runBlocks (40, impulse (0.0f, 0.5f),
                                    [&] (int, EngineSettings& a, EngineSettings&, GlobalSettings& g)
                                    {
                                        a.feedback = fb;
                                        g.routing = skerrow::Routing::pingPong;
                                        g.modernDsp = modern;
                                    });
        const float first = modern ? 0.25f : 0.5f; // the mono sum halves a one-sided input
        for (int echo = 1; echo <= 4; ++echo)
        {
            const float level = first * std::pow (fb, (float)(echo - 1));
            const bool left = (echo % 2 == 1) == modern;
            const int at = echo * kLoopEcho;
            EXPECT_NEAR (out.left[(size_t)at], left ? level : 0.0f, 1.0e-3f * first) << "echo " << echo;
            EXPECT_NEAR (out.right[(size_t)at], left ? 0.0f : level, 1.0e-3f * first) << "echo " << echo;
        }
    }
}

// Serial: engine B delays engine A's echoes, not the input; Dual runs both on the input.
TEST (TarrowLoopPath, SerialFeedsEngineBWithEngineAsOutput)
{
    const int bEcho = 2880; // 60 ms
    for (int routing : { skerrow::Routing::serial, skerrow::Routing::dual })
    {
        SCOPED_TRACE (routing);
        const auto out = runBlocks (24, impulse (0.5f, 0.5f),
                                    [&] (int, EngineSettings&, EngineSettings& b, GlobalSettings& g)
                                    {
                                        b = cleanEngine (60.0f, 0.0f);
                                        g.routing = routing;
                                    });
        const bool serial = routing == skerrow::Routing::serial;
        EXPECT_NEAR (out.left[kLoopEcho], 0.5f, 1.0e-3f);
        EXPECT_NEAR (out.left[bEcho], serial ? 0.0f : 0.5f, 1.0e-3f);
        EXPECT_NEAR (out.left[kLoopEcho + bEcho], serial ? 0.5f : 0.0f, 1.0e-3f);
    }
}

// A character change runs the old and the new machine side by side for
// 30 ms with equal-power weights cos and sin of (fade x pi / 2).
TEST (TarrowLoopPath, CharacterChangeCrossfadesAtEqualPower)
{
    const int switchBlock = 30, switchAt = switchBlock * kBlock;
    const auto run = [] (std::function<int (int)> character)
    {
        return runBlocks (50, sine (300.0, 0.3f),
                          [&] (int block, EngineSettings& a, EngineSettings&, GlobalSettings&)
                          {
                              a.character = character (block);
                              a.age = 0.0f;
                              a.noise = false;
                          });
    };
    const auto bucket = run ([] (int) { return (int)skerrow::Character::bucket; });
    const auto studio = run ([] (int) { return (int)skerrow::Character::studio; });
    const auto change =
        run ([switchBlock] (int block)
             { return (int)(block < switchBlock ? skerrow::Character::bucket : skerrow::Character::studio); });

    double worst = 0.0, worstLinear = 0.0;
    for (int k = 0; k < 1600; ++k)
    {
        const size_t n = (size_t)(switchAt + kLoopEcho + k);
        const double f = std::min (1.0, (k + 1) / (0.03 * kRate));
        const double expected = std::cos (f * M_PI / 2.0) * bucket.left[n] + std::sin (f * M_PI / 2.0) * studio.left[n];
        const double linear = (1.0 - f) * bucket.left[n] + f * studio.left[n];
        worst = std::max (worst, std::abs (change.left[n] - expected));
        worstLinear = std::max (worstLinear, std::abs (change.left[n] - linear));
    }
    EXPECT_LT (worst, 0.01);       // the loop's 5 Hz DC blocker smears the fade slightly
    EXPECT_GT (worstLinear, 0.05); // the test tells the two laws apart
}

// A pitch mode change keeps the old grains and fades them out against the
// new ones over 30 ms: right after the change the echo still follows the old
// mode, and later it no longer does.
TEST (TarrowLoopPath, PitchModeChangeFadesTheGrainSets)
{
    const int switchBlock = 40, switchAt = switchBlock * kBlock;
    const auto run = [] (std::function<int (int)> mode)
    {
        return runBlocks (60, sine (300.0, 0.3f),
                          [&] (int block, EngineSettings& a, EngineSettings&, GlobalSettings&)
                          {
                              a.pitch = 12.0f;
                              a.pitchMode = mode (block);
                          });
    };
    const auto quartz = run ([] (int) { return 0; });
    const auto change = run ([switchBlock] (int block) { return block < switchBlock ? 0 : 1; });

    // The shifter sits behind the loop diffusers, so what it writes is heard
    // its own latency (30 ms + 4 samples) and theirs (1317 samples) before the
    // echo period is over.
    const int echo = switchAt + kLoopEcho - (1444 + 1317);
    float early = 0.0f, late = 0.0f;
    for (int k = 0; k < 48; ++k)
        early = std::max (early, std::abs (change.left[(size_t)(echo + k)] - quartz.left[(size_t)(echo + k)]));
    for (int k = 1600; k < 4000; ++k)
        late = std::max (late, std::abs (change.left[(size_t)(echo + k)] - quartz.left[(size_t)(echo + k)]));
    EXPECT_LT (early, 0.04f); // at most sin(1 ms / 30 ms x pi / 2) of the new grains
    EXPECT_GT (late, 0.1f);
}
