/*
 * Runs the summing engine on generated signals with its bus stages set singly or together, and
 * compares the output with the input, or the stages' readouts with known figures. The usual path
 * is that prepared() builds an engine, busAt() gives settings whose bus part the test changes, and
 * run() feeds the signal through in blocks. Stage gains glide towards their settings, so readouts
 * and steady levels are taken only after enough samples have passed. Each table row gets a new
 * engine, which keeps filter and glide state from leaking into the next.
 */
#include "tests/products/fennock/EngineHarness.h"
#include "tests/support/BiquadResponse.h"

#include <gtest/gtest.h>

#include <limits>

using namespace fennock;
using namespace fennock::test;

namespace
{
dsp::SummingEngine prepared (double rate = kRate, int channels = 2, int block = 256)
{
    dsp::SummingEngine engine;
    engine.prepare (rate, channels, block);
    return engine;
}

// Left and right share the 61 Hz and 7300 Hz tones but differ in the middle one, so the signal has
// both a mid and a side part and gives WIDTH something to work on.
Signal stereoMusic (int n)
{
    return Signal (n,
                   [] (int c, int i) {
                       return sine (61.0, i, 0.3f) + sine (c == 0 ? 1700.0 : 2900.0, i, 0.25f) + sine (7300.0, i, 0.1f);
                   });
}

Signal run (dsp::SummingEngine& engine, const Signal& input, const dsp::BlockSettings& settings, int channels = 2)
{
    // The qualified name picks the harness's run over this helper. The callback returns the same
    // settings for every block; a test that changes them midway calls the harness directly.
    return fennock::test::run (
        engine, input, 256, [&] (int) { return settings; }, channels);
}

// The length of a sets the range, so b must be at least as long. A result of 0 means no sample
// differed.
float maxDifference (const std::vector<float>& a, const std::vector<float>& b, size_t from = 0)
{
    float d = 0.0f;
    for (size_t i = from; i < a.size(); ++i)
        d = std::max (d, std::abs (a[i] - b[i]));
    return d;
}
} // namespace

TEST (FennockBusEngine, EachStageAtZeroOrOffPassesTheSignalBitForBit)
{
    struct Case
    {
        const char* what;
        // A plain function pointer accepts only lambdas without captures, so each row has to spell
        // out its own amounts.
        void (*set) (dsp::BusSettings&);
    };
    // Everything else neutral (ALL SATURATION 0, which is also how a
    // switched-off module arrives in the settings); each row sets one stage at
    // the largest amount that still counts as off.
    const Case cases[] = {
        { "all at zero", [] (dsp::BusSettings&) {} },
        { "eq bands under 0.01 dB",
          [] (dsp::BusSettings& s) {
              s.eqDb = { 0.005f, -0.009f, 0.0f, 0.004f };
          } },
        { "push 0 with flood", [] (dsp::BusSettings& s) { s.flood = true; } },
        { "push at 0.000001", [] (dsp::BusSettings& s) { s.push = 1.0e-6f; } },
        { "width at 0.000001", [] (dsp::BusSettings& s) { s.width = 1.0e-6f; } },
        { "space at 0.000001", [] (dsp::BusSettings& s) { s.space = 1.0e-6f; } },
        { "width 100 on a mono signal", [] (dsp::BusSettings& s) { s.width = 1.0f; } },
    };
    for (const auto& c : cases)
    {
        auto engine = prepared();
        auto settings = busAt (0.0f);
        c.set (settings.bus);
        // The row's text selects its input: renaming the mono row without that word would feed it
        // the stereo signal, which full width does change.
        const bool mono = std::string (c.what).find ("mono") != std::string::npos;
        // Identical channels leave a side signal of zero, so even full width has nothing to raise.
        const auto input = mono ? Signal (9600, [] (int, int i) { return sine (440.0, i) + sine (90.0, i, 0.3f); })
                                : stereoMusic (9600);
        const auto output = run (engine, input, settings);
        EXPECT_EQ (output.left, input.left) << c.what;
        EXPECT_EQ (output.right, input.right) << c.what;
        // Holds for the row with band gains up to 0.009 dB too: such gains must not switch the
        // equaliser on.
        EXPECT_FALSE (engine.bus.equaliser().isActive()) << c.what;
    }
}

TEST (FennockBusEngine, AStageTurnedOffGlidesBackToBitExactness)
{
    struct Case
    {
        const char* what;
        void (*on) (dsp::BusSettings&);
    };
    const Case cases[] = {
        { "eq",
          [] (dsp::BusSettings& s) {
              s.eqDb = { 6.0f, -3.0f, 2.0f, 4.0f };
          } },
        { "push", [] (dsp::BusSettings& s) { s.push = 1.0f; } },
        { "width", [] (dsp::BusSettings& s) { s.width = 1.0f; } },
        { "space", [] (dsp::BusSettings& s) { s.space = 1.0f; } },
    };
    for (const auto& c : cases)
    {
        // Short host blocks; the push amount glides once per control cell.
        auto engine = prepared (kRate, 2, 16);
        const auto input = stereoMusic (72000);
        const auto output = fennock::test::run (engine, input, 16,
                                                [&] (int start)
                                                {
                                                    auto s = busAt (0.0f);
                                                    // The switch falls on a block boundary, 9600 / 16 =
                                                    // 600 blocks in, which is 0.2 s at 48 kHz.
                                                    if (start < 9600)
                                                        c.on (s.bus);
                                                    return s;
                                                });
        // Shows first that the stage did change the signal; otherwise the exact match below would
        // also pass for a stage that never worked.
        EXPECT_GT (maxDifference (output.left, input.left), 1.0e-4f) << c.what;
        // Every glide has arrived a second after the switch.
        for (size_t i = 57600; i < input.left.size(); ++i)
            ASSERT_EQ (output.left[i], input.left[i]) << c.what << " at " << i;
    }
}

TEST (FennockBusEngine, DefaultsAddOnlyTheLowBandHarmonics)
{
    auto engine = prepared();
    const auto input = Signal (9600, [] (int, int i) { return sine (5000.0, i, 0.5f); });
    const auto output = run (engine, input, busAt (1.0f));
    // The low band's corner lies at 55 Hz, where a one-pole lets only about 0.005 of this 0.5 tone
    // at 5 kHz through, too little for audible harmonics. The 50 Hz tone below sits inside the
    // band.
    EXPECT_LT (maxDifference (output.left, input.left), 1.0e-3f);

    auto low = prepared();
    const auto bass = Signal (9600, [] (int, int i) { return sine (50.0, i, 0.8f); });
    EXPECT_GT (maxDifference (run (low, bass, busAt (1.0f)).left, bass.left), 1.0e-3f);
}

TEST (FennockBusEngine, EqBandsAreHeldAtSixDecibelsAndTheAirShelfFollowsTheRate)
{
    auto engine = prepared();
    auto settings = busAt (0.0f);
    // Two bands ask for more than the limit: 8 is held at 6 and -9 at -6.
    settings.bus.eqDb = { 8.0f, -9.0f, 0.0f, 6.0f };
    run (engine, stereoMusic (19200), settings);
    EXPECT_EQ (engine.bus.equaliser().gainDb (0), 6.0f);
    EXPECT_EQ (engine.bus.equaliser().gainDb (1), -6.0f);
    EXPECT_TRUE (engine.bus.equaliser().isActive());

    struct Case
    {
        double rate, airHz;
    };
    // The corner is 0.45 x the rate up to a ceiling of 22 kHz: 44100 gives 19845, 48889 just
    // reaches 22000, and 96000 would give 43200 but is held.
    const Case cases[] = { { 44100.0, 19845.0 }, { 48000.0, 21600.0 }, { 48889.0, 22000.0 }, { 96000.0, 22000.0 } };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (dsp::BusEq::airShelfHz (c.rate), c.airHz, 0.5) << c.rate;
        auto atRate = prepared (c.rate);
        // The run is there to let the gains arrive before the filter section is read; its output
        // is not used.
        run (atRate, stereoMusic (19200), settings);
        // A slope-1 shelf is halfway (in dB) at its corner.
        const auto& air = atRate.bus.equaliser().sections()[3];
        // The air band is set to 6 dB, so half of it, 3 dB, is expected at the corner.
        EXPECT_NEAR (talvane::test::gainDbAt (air, c.airHz, c.rate), 3.0f, 0.05f) << c.rate;
    }
}

TEST (FennockBusEngine, PushCutsAndFloodBoostsByAtMostThreeDecibels)
{
    const auto loud = Signal (96000, [] (int, int i) { return sine (220.0, i, 0.9f); });
    for (const bool flood : { false, true })
    {
        auto engine = prepared();
        auto settings = busAt (0.0f);
        settings.bus.push = 1.0f;
        settings.bus.flood = flood;
        const auto output = run (engine, loud, settings);
        // Positive values are a cut and negative ones a boost, the reverse of the sign of the
        // resulting gain.
        const float value = engine.bus.pushValue();
        if (flood)
        {
            EXPECT_LT (value, -1.0f);
            EXPECT_GE (value, -3.0f);
        }
        else
        {
            EXPECT_GT (value, 1.0f);
            EXPECT_LE (value, 3.0f);
        }

        // Steady state: the gain is the reduction (a cut or a boost) plus a lift of at most 1.2 dB.
        float in = 0.0f, out = 0.0f;
        for (size_t i = 48000; i < loud.left.size(); ++i)
        {
            in = std::max (in, std::abs (loud.left[i]));
            out = std::max (out, std::abs (output.left[i]));
        }
        const float gainDb = 20.0f * std::log10 (out / in);
        // A reading of 2.5 dB, for example, expects a gain of -2.5 dB within 1.3 dB: the lift of
        // up to 1.2 dB plus 0.1 dB of margin.
        EXPECT_NEAR (gainDb, -value, 1.3f) << flood;
        EXPECT_LE (std::abs (gainDb), 3.0f + 1.2f + 0.01f);
    }
}

TEST (FennockBusEngine, MixZeroGivesTheInputThroughTheOutputGainAlone)
{
    auto engine = prepared();
    auto settings = busAt (2.0f);
    settings.bus.push = 1.0f;
    settings.bus.space = 1.0f;
    settings.bus.width = 1.0f;
    // With every stage at a high amount, any trace of the processed signal left in the mix would
    // break the exact match below.
    settings.bus.mix = 0.0f;
    settings.bus.outDb = -6.0f;
    const auto input = stereoMusic (4800);
    const auto output = run (engine, input, settings);
    // About 0.501. The comparison is exact from the start of the signal, so the first block must
    // apply this gain without gliding to it from another value.
    const float gain = std::pow (10.0f, -6.0f / 20.0f);
    for (size_t i = 0; i < input.left.size(); ++i)
        ASSERT_EQ (output.left[i], input.left[i] * gain) << i;
}

TEST (FennockBusEngine, OutputBelowMinusTwelveIsHeldThere)
{
    const auto at = [] (float outDb)
    {
        auto engine = prepared();
        auto settings = busAt (0.0f);
        settings.bus.outDb = outDb;
        return run (engine, stereoMusic (2400), settings).left;
    };
    // Each call uses its own engine and the same input, so equal vectors mean that -20 dB acts
    // exactly like -12 dB.
    EXPECT_EQ (at (-12.0f), at (-20.0f));
}

TEST (FennockBusEngine, SpaceFactorsComeFromTheSeed)
{
    // Zero needs a case of its own: a xorshift generator started from 0 yields nothing but zeros,
    // which would give 0.75 and 0 here. The neutral values are the middles of the ranges checked
    // below.
    const auto neutral = dsp::OvertoneSpace::factorsForSeed (0);
    EXPECT_EQ (neutral.f0, 1.0f);
    EXPECT_EQ (neutral.f1, 1.0f);
    EXPECT_EQ (neutral.f2, 0.5f);
    EXPECT_EQ (neutral.f3, 0.5f);

    const auto a = dsp::OvertoneSpace::factorsForSeed (0x9E3779B97F4A7C15ULL);
    const auto again = dsp::OvertoneSpace::factorsForSeed (0x9E3779B97F4A7C15ULL);
    const auto b = dsp::OvertoneSpace::factorsForSeed (0x3C6EF372FE94F82AULL);
    EXPECT_EQ (a.f0, again.f0);
    EXPECT_EQ (a.f3, again.f3);
    EXPECT_NE (a.f0, b.f0);
    for (const auto& f : { a, b })
    {
        EXPECT_GE (f.f0, 0.75f);
        EXPECT_LE (f.f0, 1.25f);
        EXPECT_GE (f.f1, 0.75f);
        EXPECT_LE (f.f1, 1.25f);
        EXPECT_GE (f.f2, 0.0f);
        EXPECT_LT (f.f2, 1.0f);
    }

    // The engine takes a seed at the next block; seed 0 goes back to neutral.
    auto engine = prepared();
    engine.setSpaceSeed (0x9E3779B97F4A7C15ULL);
    // No block runs between setting the seed and this reading, so currentFactors() has to show the
    // new factors at once.
    EXPECT_EQ (engine.bus.overtones().currentFactors().f0, a.f0);
    engine.setSpaceSeed (0);
    EXPECT_EQ (engine.bus.overtones().currentFactors().f0, 1.0f);
}

TEST (FennockBusEngine, HugeAndBadInputStaysFiniteAndSilentOutputCorrelatesFully)
{
    // Besides NaN and infinity, finite samples count as bad when they are huge; a magnitude of
    // 1.0e6 is already enough.
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 3.0e6f,
                          -1.0e6f };
    for (const float value : bad)
    {
        auto engine = prepared();
        auto settings = busAt (2.0f);
        // The values go in by position, so they depend on the order in which BusSettings declares
        // its members. Flood is on here and off in the loud case further down.
        settings.bus = { 2.0f, { 6.0f, 6.0f, 6.0f, 6.0f }, 1.0f, true, 1.0f, 1.0f, 1.0f, 12.0f };
        const auto output =
            run (engine, Signal (2048, [&] (int, int i) { return i % 3 == 0 ? value : 0.0f; }), settings);
        for (size_t i = 0; i < output.left.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (output.left[i])) << value;
            ASSERT_EQ (output.left[i], 0.0f) << value; // only bad samples came in, and they count as silence
        }
        // Silence makes the sums behind the correlation zero, a 0 / 0, and the readout must then
        // be 1.
        EXPECT_EQ (engine.bus.correlation(), 1.0f);
    }

    auto engine = prepared();
    auto settings = busAt (2.0f);
    // An amplitude of 50 is far above full scale but well below the level treated as bad, so these
    // samples really pass through the stages.
    settings.bus = { 2.0f, { 6.0f, -6.0f, 6.0f, 6.0f }, 1.0f, false, 1.0f, 1.0f, 1.0f, 12.0f };
    const auto loud =
        run (engine, Signal (48000, [] (int c, int i) { return sine (c ? 41.0 : 43.0, i, 50.0f); }), settings);
    for (float y : loud.left)
        ASSERT_TRUE (std::isfinite (y));
}
