#include "products/fennock/dsp/OvertoneSpace.h"
#include "products/fennock/dsp/ToneModel.h"
#include "products/fennock/dsp/WidthStage.h"
#include "tests/products/fennock/EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

// The tone model, WIDTH, the EQ bells, the correlation readout and the SPACE
// factors against their formulas written out here.

using namespace fennock;
using namespace fennock::test;

namespace
{
// The trapezoidal one-pole: g = G / (1 + G), G = tan(pi f / fs), the ratio in double.
struct OnePole
{
    float g = 0.0f, s = 0.0f;

    OnePole (double hz, double rate)
    {
        const float G = std::tan (3.14159265358979f * (float)(hz / rate));
        g = G / (1.0f + G);
    }

    float lowPass (float x)
    {
        const float v = (x - s) * g, lp = v + s;
        s = lp + v;
        return lp;
    }
};

float clip (float x)
{
    x = std::clamp (x, -4.97f, 4.97f);
    return std::clamp (x * (x * x + 27.0f) / (9.0f * x * x + 27.0f), -1.0f, 1.0f);
}

// One channel of the tone model from its row.
struct ReferenceTone
{
    OnePole low, tilt{ 700.0, kRate }, smooth{ 12000.0, kRate }, dc{ 10.0, kRate };
    float drive, evenGain, oddGain, tiltHigh, tiltDelta;

    explicit ReferenceTone (const dsp::VariationRow& row) : low (row.lowHz, kRate)
    {
        drive = row.drive * 3.0f;
        evenGain = row.evenBalance * 0.0086f;
        oddGain = (1.0f - row.evenBalance) * 0.17f;
        const double t = 0.25 * row.tilt;
        tiltHigh = (float)std::pow (10.0, t / 40.0);
        tiltDelta = (float)(std::pow (10.0, -t / 40.0) - std::pow (10.0, t / 40.0));
    }

    float process (float x, float amount)
    {
        const float l = low.lowPass (x);
        float s = 0.0f;
        if (amount > 0.000001f)
        {
            const float u = amount * drive * l, t = clip (u);
            s = ((t - u) * oddGain + t * u * evenGain) / amount;
        }
        const float lp = tilt.lowPass (s);
        const float y = smooth.lowPass (s * tiltHigh + lp * tiltDelta);
        return y - dc.lowPass (y);
    }
};

// An RBJ section as b0, b1, b2, a1, a2 (a0 divided out) in float.
struct Biquad
{
    float b0, b1, b2, a1, a2, s1 = 0.0f, s2 = 0.0f;

    float process (float x)
    {
        const float y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }

    static Biquad pass (double hz, double rate, bool high)
    {
        const double w = 2.0 * M_PI * hz / rate, c = std::cos (w), alpha = std::sin (w) / 1.4142, a0 = 1.0 + alpha;
        const double b0 = (high ? (1.0 + c) : (1.0 - c)) / 2.0 / a0;
        return { (float)b0, (float)(high ? -2.0 * b0 : 2.0 * b0), (float)b0, (float)(-2.0 * c / a0),
                 (float)((1.0 - alpha) / a0) };
    }
};

// WIDTH as written: the 130 Hz side split, four band followers and their
// emphasis, the widened side.
struct ReferenceWidth
{
    Biquad lp1 = Biquad::pass (130.0, kRate, false), lp2 = lp1, hp1 = Biquad::pass (130.0, kRate, true), hp2 = hp1;
    OnePole split[3] = { { 550.0, kRate }, { 2000.0, kRate }, { 8000.0, kRate } };
    float fast[4] = { 1e-12f, 1e-12f, 1e-12f, 1e-12f }, slow[4] = { 1e-12f, 1e-12f, 1e-12f, 1e-12f }, emphasis[4] = {};

    static float coefficient (double seconds) { return (float)(1.0 - std::exp (-1.0 / (seconds * kRate))); }

    void process (float& left, float& right, float width)
    {
        const float attack[4] = { coefficient (0.06), coefficient (0.03), coefficient (0.012), coefficient (0.012) };
        const float release[4] = { coefficient (0.15), coefficient (0.15), coefficient (0.3), coefficient (0.15) };
        const float mid = (left + right) / 2.0f, side = (left - right) / 2.0f;
        const float sideLow = lp2.process (lp1.process (side)), sideHigh = hp2.process (hp1.process (side));
        float b[4], rest = sideHigh;
        b[0] = split[0].lowPass (rest);
        rest -= b[0];
        b[1] = split[1].lowPass (rest);
        rest -= b[1];
        b[2] = split[2].lowPass (rest);
        b[3] = rest - b[2];
        float high = 0.0f;
        for (int i = 0; i < 4; ++i)
        {
            const float e = b[i] * b[i];
            fast[i] += (e - fast[i]) * coefficient (0.03);
            slow[i] += (e - slow[i]) * coefficient (2.5);
            const float fastDb = 10.0f * std::log10 (fast[i] + 1e-20f);
            float target = 0.0f;
            if (fastDb > -60.0f)
            {
                const float d = fastDb - (10.0f * std::log10 (slow[i] + 1e-20f) + 3.0f);
                const float k = d <= -3.0f ? 0.0f : d >= 3.0f ? d : (d + 3.0f) * (d + 3.0f) / 12.0f;
                target = 2.0f * clip (0.5f * k);
            }
            emphasis[i] += (target - emphasis[i]) * (target > emphasis[i] ? attack[i] : release[i]);
            high += std::pow (10.0f, width * emphasis[i] / 20.0f) * b[i];
        }
        if (width > 0.000001f)
        {
            const float wide = sideLow + high * (1.0f + 0.3f * width);
            left = mid + wide;
            right = mid - wide;
        }
    }
};

// A bus with every stage neutral except the ones a test sets.
dsp::BlockSettings neutralBus()
{
    auto s = busAt (0.0f);
    return s;
}
} // namespace

// The tone model's numbers: drive x 3, even gain 0.0086 x balance, odd gain
// 0.17 x (1 - balance), the low band at the row's corner, the tilt of
// 0.25 x row tilt about 700 Hz, smoothing at 12 kHz and the 10 Hz DC removal.
TEST (FennockModels, ToneModelFollowsItsRow)
{
    const dsp::VariationRow rows[] = { { 68.50349f, 1.068923f, 0.6654717f, 0.287827f },    // channel row 3
                                       { 66.62722f, 0.9783164f, 0.7589328f, -0.9976622f }, // channel row 21
                                       { 55.0f, 1.0f, 0.62f, 0.0f } };                     // the bus row
    for (const auto& row : rows)
        for (float amount : { 0.35f, 1.0f, 2.0f })
        {
            SCOPED_TRACE (testing::Message() << "row at " << row.lowHz << " Hz, amount " << amount);
            dsp::ToneModel tone;
            tone.prepare (kRate, 1);
            tone.configure (row);
            ReferenceTone reference (row);
            double worst = 0.0, largest = 0.0;
            for (int i = 0; i < 48000; ++i)
            {
                const float x = sine (48.0, i, 0.9f) + sine (3100.0, i, 0.3f);
                const float want = reference.process (x, amount);
                worst = std::max (worst, (double)std::abs (tone.process (0, x, amount) - want));
                largest = std::max (largest, (double)std::abs (want));
            }
            EXPECT_GT (largest, 1.0e-4);
            EXPECT_LT (worst, largest * 1.0e-4);
        }
}

// WIDTH: side below 130 Hz untouched, above it four bands each raised by up to
// 2 dB x width where its fast level rises over its slow one, and the whole
// upper side raised by 30 % x width.
TEST (FennockModels, WidthFollowsItsFormulas)
{
    for (float width : { 0.35f, 1.0f })
    {
        SCOPED_TRACE (width);
        dsp::WidthStage stage;
        stage.prepare (kRate);
        ReferenceWidth reference;
        double worst = 0.0, widened = 0.0;
        for (int i = 0; i < 96000; ++i)
        {
            const float burst = (i / 4800) % 3 == 0 ? 1.0f : 0.15f; // the side rises and falls
            float l = sine (90.0, i, 0.3f) + burst * (sine (700.0, i, 0.2f) + sine (5300.0, i, 0.1f));
            float r = sine (90.0, i, 0.25f) - burst * (sine (2900.0, i, 0.2f) + sine (11000.0, i, 0.05f));
            float wl = l, wr = r;
            stage.process (&l, &r, &width, 1);
            reference.process (wl, wr, width);
            worst = std::max ({ worst, (double)std::abs (l - wl), (double)std::abs (r - wr) });
            widened =
                std::max (widened, (double)std::abs (wl - (sine (90.0, i, 0.3f) +
                                                           burst * (sine (700.0, i, 0.2f) + sine (5300.0, i, 0.1f)))));
        }
        EXPECT_GT (widened, 0.01);
        EXPECT_LT (worst, 2.0e-5);
    }
}

// The bells at 550 Hz and 3 kHz widen as their gain grows: Q = 0.55 or 0.6
// times (0.55 + 0.45 |g| / 6).
TEST (FennockModels, EqBellsTakeTheirGainDependentQ)
{
    struct Case
    {
        int band;
        float gain;
        double hz, qBase;
    };
    for (const auto& c : { Case{ 1, 6.0f, 550.0, 0.55 }, Case{ 1, -3.0f, 550.0, 0.55 }, Case{ 2, 4.5f, 3000.0, 0.6 },
                           Case{ 2, -6.0f, 3000.0, 0.6 } })
    {
        SCOPED_TRACE (testing::Message() << "band " << c.band << " at " << c.gain << " dB");
        const double q = c.qBase * (0.55 + 0.45 * std::abs (c.gain) / 6.0);
        const double A = std::pow (10.0, c.gain / 40.0), w = 2.0 * M_PI * c.hz / kRate,
                     alpha = std::sin (w) / (2.0 * q);
        for (double probe : { c.hz * 0.5, c.hz, c.hz * 1.6 })
        {
            const auto z1 = std::polar (1.0, -2.0 * M_PI * probe / kRate);
            const auto h = (1.0 + alpha * A - 2.0 * std::cos (w) * z1 + (1.0 - alpha * A) * z1 * z1) /
                           (1.0 + alpha / A - 2.0 * std::cos (w) * z1 + (1.0 - alpha / A) * z1 * z1);
            dsp::SummingEngine engine;
            engine.prepare (kRate, 2, 256);
            auto settings = neutralBus();
            settings.bus.eqDb[(size_t)c.band] = c.gain;
            const auto input = Signal (48000, [probe] (int, int i) { return sine (probe, i, 0.2f); });
            const auto out = fennock::test::run (engine, input, 256, [&] (int) { return settings; });
            std::complex<double> in, got;
            for (int i = 24000; i < 48000; ++i)
            {
                const auto p = std::polar (1.0, -2.0 * M_PI * probe * i / kRate);
                in += (double)input.left[(size_t)i] * p;
                got += (double)out.left[(size_t)i] * p;
            }
            EXPECT_NEAR (20.0 * std::log10 (std::abs (got) / std::abs (in)), 20.0 * std::log10 (std::abs (h)), 0.01)
                << probe << " Hz";
        }
    }
}

// The correlation of the output: the sum of L x R over the root of the sums of
// squares per sub-block, smoothed with a 300 ms time constant.
TEST (FennockModels, CorrelationReadsThePhaseBetweenTheSides)
{
    const double hz = 750.0; // whole periods in every 256-sample sub-block
    const auto at = [hz] (double phase)
    {
        return [hz, phase] (int c, int i)
        { return 0.3f * (float)std::sin (2.0 * M_PI * hz * i / kRate + (c == 1 ? phase : 0.0)); };
    };
    dsp::SummingEngine engine;
    engine.prepare (kRate, 2, 256);
    const auto settings = neutralBus();
    fennock::test::run (engine, Signal (48000 * 4, at (0.5)), 256, [&] (int) { return settings; });
    EXPECT_NEAR (engine.bus.correlation(), std::cos (0.5), 1.0e-4);

    const int blocks = 56; // 0.2987 s
    fennock::test::run (engine, Signal (256 * blocks, at (2.0)), 256, [&] (int) { return settings; });
    const double t = 256.0 * blocks / kRate;
    EXPECT_NEAR (engine.bus.correlation(), std::cos (2.0) + (std::cos (0.5) - std::cos (2.0)) * std::exp (-t / 0.3),
                 1.0e-3);
    fennock::test::run (engine, Signal (48000 * 4, at (2.0)), 256, [&] (int) { return settings; });
    EXPECT_NEAR (engine.bus.correlation(), std::cos (2.0), 1.0e-4);
}

// The SPACE factors are four draws of xorshift64* from the seed.
TEST (FennockModels, SpaceFactorsAreTheSeedsXorshiftDraws)
{
    for (std::uint64_t seed : { 0x9E3779B97F4A7C15ULL, 0x3C6EF372FE94F82AULL, 1ULL, 12345ULL, ~0ULL })
    {
        std::uint64_t x = seed;
        double u[4];
        for (auto& v : u)
        {
            x ^= x >> 12;
            x ^= x << 25;
            x ^= x >> 27;
            v = (double)((x * 0x2545F4914F6CDD1DULL) >> 11) * std::ldexp (1.0, -53);
        }
        const auto f = dsp::OvertoneSpace::factorsForSeed (seed);
        EXPECT_EQ (f.f0, (float)(0.75 + 0.5 * u[0])) << seed;
        EXPECT_EQ (f.f1, (float)(0.75 + 0.5 * u[1])) << seed;
        EXPECT_EQ (f.f2, (float)u[2]) << seed;
        EXPECT_EQ (f.f3, (float)u[3]) << seed;
    }
}
