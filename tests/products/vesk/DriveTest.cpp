/*
 * Checks the drive stage's curve tables directly and then its sound, by running test signals
 * through it and measuring the output. Helpers supply the signal, neutral parameters and the level
 * of a single frequency, so each test changes only the setting it is about. Comparisons between
 * types or qualities rely on each run starting from a newly prepared stage, which the drive helper
 * provides unless it is given one.
 */
#include "products/vesk/engine/DriveStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double kDriveRate = 48000.0;

// A stereo signal run through a fresh drive stage in 32-sample sub-blocks.
std::vector<float> drive (const std::vector<float>& input, const vesk::DriveParams& d, int quality = 1,
                          vesk::DriveStage* keep = nullptr)
{
    // A stage passed in keep must already be prepared; it is used as it stands and can be
    // inspected afterwards. Both channels receive the same input, so the left one is enough as a
    // result.
    vesk::DriveStage local;
    auto& stage = keep != nullptr ? *keep : local;
    if (keep == nullptr)
        stage.prepare (kDriveRate);
    std::vector<float> l (input), r (input);
    for (size_t at = 0; at < input.size(); at += 32)
    {
        const int n = (int)std::min<size_t> (32, input.size() - at);
        stage.process (l.data() + at, r.data() + at, n, d, quality);
    }
    return l;
}

std::vector<float> sine (double hz, float amplitude, int n)
{
    std::vector<float> x ((size_t)n);
    for (int i = 0; i < n; ++i)
        x[(size_t)i] = amplitude * (float)std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / kDriveRate);
    return x;
}

// The amplitude of one frequency over the second half of a signal.
double amplitudeAt (const std::vector<float>& x, double hz)
{
    // Correlating with both sine and cosine makes the result independent of phase delay, and
    // skipping the first half leaves the filters' settling out. It is exact when the half holds
    // whole cycles, as with 50 Hz over 24000 frames: 25 cycles.
    double s = 0.0, c = 0.0;
    const size_t start = x.size() / 2;
    for (size_t i = start; i < x.size(); ++i)
    {
        const double w = 2.0 * juce::MathConstants<double>::pi * hz * (double)i / kDriveRate;
        s += x[i] * std::sin (w);
        c += x[i] * std::cos (w);
    }
    return 2.0 * std::sqrt (s * s + c * c) / (double)(x.size() - start);
}

// The tests use type 0 as Soft, 1 as Tube, 2 as Hard, 4 as Fuzz and 5 as Even. All else is neutral
// and fully wet, so only the curve shapes the sound.
vesk::DriveParams params (int type, float driveDb, float bias = 0.0f)
{
    vesk::DriveParams d;
    d.on = true;
    d.type = type;
    d.drive = driveDb;
    d.bias = bias;
    d.tone = 0.0f;
    d.lowKeep = 0.0f;
    d.mix = 1.0f;
    d.outputGain = 0.0f;
    return d;
}
} // namespace

TEST (VeskDrive, CurvesFollowTheirEndSlopePastTheTable)
{
    const auto& curves = vesk::driveCurves();
    EXPECT_EQ (&curves, &vesk::driveCurves()); // built once
    const auto& tanh = curves.curves[0];
    // 8193 points spread evenly from −256 to 256 are 1/16 apart.
    ASSERT_EQ (tanh.values.size(), 8193u);

    // Inside the table the trapezoid sums of ∫ tanh from −256; outside it, straight lines.
    EXPECT_NEAR (tanh.integral (0.0), -(256.0 - std::log (2.0)), 1.0e-3);
    // The end slope is 1 above and −1 below, so going 44 past either end adds 44.
    EXPECT_NEAR (tanh.integral (300.0) - tanh.integral (256.0), 44.0, 1.0e-9);
    EXPECT_NEAR (tanh.integral (-300.0) - tanh.integral (-256.0), 44.0, 1.0e-9);
    // This is the difference of the integral divided by the distance: 100 / 100 = 1.
    EXPECT_NEAR (tanh.antialiased (400.0, 300.0), 1.0, 1.0e-12);
    EXPECT_NEAR (tanh.antialiased (-400.0, -300.0), -1.0, 1.0e-12);
    // Equal inputs read the curve at the midpoint instead of dividing.
    EXPECT_NEAR (tanh.antialiased (0.5, 0.5 + 1.0e-7), std::tanh (0.5), 1.0e-4);
    // Beyond the table the curve keeps its end value, so 1000 reads the same as 256.
    EXPECT_NEAR (curves.curves[1].antialiased (1000.0, 1000.0), vesk::hardClipCurve (256.0f), 1.0e-6);
}

TEST (VeskDrive, HardClipCurveIsItsFormula)
{
    // At −2, for example, the formula gives −2 / 257^(1/8), or about −0.9995. The curve bends only
    // close to ±1.
    for (float x : { 0.0f, 0.25f, 1.0f, -2.0f, 17.0f, -256.0f })
    {
        const double expected = x / std::pow (1.0 + std::pow ((double)std::abs (x), 8.0), 1.0 / 8.0);
        EXPECT_NEAR (vesk::hardClipCurve (x), expected, 2.0e-6 * std::max (1.0, std::abs (expected))) << x;
    }
}

// Tube and Fuzz subtract their shaped bias again: at bias 0 they are Soft and Hard.
TEST (VeskDrive, TubeAndFuzzWithoutBiasAreSoftAndHard)
{
    const auto x = sine (220.0, 0.4f, 4096);
    EXPECT_EQ (drive (x, params (1, 18.0f)), drive (x, params (0, 18.0f)));
    EXPECT_EQ (drive (x, params (4, 18.0f)), drive (x, params (2, 18.0f)));
    // Without these two checks the equalities above would also hold if the type or the bias had no
    // effect at all.
    EXPECT_NE (drive (x, params (1, 18.0f, 0.6f)), drive (x, params (0, 18.0f)));
    EXPECT_NE (drive (x, params (2, 18.0f)), drive (x, params (0, 18.0f)));
}

TEST (VeskDrive, EvenWithoutBiasIsTheWideTanhAlone)
{
    const auto x = sine (500.0, 0.1f, 9600);
    std::vector<float> minus (x);
    for (auto& v : minus)
        v = -v;
    const auto up = drive (x, params (5, 0.0f)), down = drive (minus, params (5, 0.0f));
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR (up[i], -down[i], 1.0e-6f) << i; // odd: no tanh² term
    // For so small an input the curve is almost straight: 2.5 · tanh(0.01) is about 0.025.
    EXPECT_NEAR (amplitudeAt (up, 500.0), 2.5 * std::tanh (0.1 * 0.1), 2.0e-4);

    const auto biased = drive (x, params (5, 0.0f, 1.0f));
    const auto biasedDown = drive (minus, params (5, 0.0f, 1.0f));
    double asymmetry = 0.0;
    // A purely odd curve would make each pair cancel. The even term keeps its sign when the input
    // flips, so it remains in the sum.
    for (size_t i = x.size() / 2; i < x.size(); ++i)
        asymmetry = std::max (asymmetry, (double)std::abs (biased[i] + biasedDown[i]));
    EXPECT_GT (asymmetry, 1.0e-3);
}

TEST (VeskDrive, LowKeepLeavesTheBassDryFrom20Hz)
{
    const auto x = sine (50.0, 0.5f, 48000);
    auto d = params (0, 36.0f);
    d.lowKeep = 10.0f; // below 20 Hz: no crossover, the whole signal is driven
    // 36 dB turns the sine into nearly a square wave, whose fundamental is up to 4/π ≈ 1.27 times
    // its height, well above the dry 0.5.
    EXPECT_GT (amplitudeAt (drive (x, d), 50.0), 1.1);
    d.lowKeep = 300.0f;
    EXPECT_NEAR (amplitudeAt (drive (x, d), 50.0), 0.5, 0.02);
}

TEST (VeskDrive, ToneMinusOneLowPassesAt350Hz)
{
    auto d = params (0, 0.0f);
    // At 0.01 the tanh is practically linear, so the measured difference comes from the tone
    // filter alone.
    const auto quiet = [] (double hz) { return sine (hz, 0.01f, 48000); };
    const double flat = amplitudeAt (drive (quiet (350.0), d), 350.0);
    d.tone = -1.0f;
    EXPECT_NEAR (20.0 * std::log10 (amplitudeAt (drive (quiet (350.0), d), 350.0) / flat), -3.01, 0.2);
    // 3500 Hz is a decade above the corner, where a second-order low-pass leaves about 1/100. The
    // limit is a gain of 0.012 times the input's 0.01.
    EXPECT_LT (amplitudeAt (drive (quiet (3500.0), d), 3500.0), 0.012 * 0.01);
    d.tone = 0.0f;
    EXPECT_NEAR (amplitudeAt (drive (quiet (3500.0), d), 3500.0), 0.01, 2.0e-4); // 0 leaves it unfiltered
}

TEST (VeskDrive, MixZeroIsTheDrySignalTimesTheOutputGain)
{
    const auto x = sine (300.0, 0.3f, 2048);
    auto d = params (3, 30.0f);
    d.mix = 0.0f;
    d.outputGain = -6.0f;
    const auto y = drive (x, d);
    const double g = std::pow (10.0, -6.0 / 20.0);
    // Comparing equal indices also shows that the dry path is not delayed by the oversampling.
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR (y[i], x[i] * g, 1.0e-6) << i;
    // The plain formula would still leave a factor of 0.00001; here the output must be exactly
    // zero.
    d.outputGain = -100.0f;
    for (float v : drive (x, d))
        ASSERT_EQ (v, 0.0f);
}

TEST (VeskDrive, UltraOversamplesFourTimesTheOthersTwice)
{
    const auto x = sine (5000.0, 0.8f, 2048);
    for (int quality : { 0, 1, 2 })
    {
        vesk::DriveStage stage;
        stage.prepare (kDriveRate);
        drive (x, params (2, 24.0f), quality, &stage);
        EXPECT_EQ (stage.lastFactor, quality == 2 ? 4 : 2) << quality;
    }
    // Both lower qualities share the factor of two, and their output must match sample for sample.
    EXPECT_EQ (drive (x, params (2, 24.0f), 0), drive (x, params (2, 24.0f), 1));
}
