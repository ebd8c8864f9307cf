/*
 * Checks the built-in wavetables by their list of names, their spectra, their DC level and their
 * repeatability. generateFrames gives the raw frames of 2048 samples one after another and reports
 * their number through its second argument; makeTable builds the finished table from a name and a
 * DC flag. The last test goes through the engine, which keeps finished tables in a cache shared by
 * its oscillators.
 */
#include "products/vesk/engine/WavetableFactory.h"
#include "tests/products/vesk/VeskTestEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace wavetable_factory_test
{
constexpr double kTau = 6.283185307179586476925286766559;

// Amplitude of partial k in one 2048-sample frame (plain DFT bin).
double partialAmplitude (const float* frame, int k)
{
    double re = 0.0, im = 0.0;
    for (int i = 0; i < 2048; ++i)
    {
        re += frame[i] * std::cos (kTau * k * i / 2048.0);
        im += frame[i] * std::sin (kTau * k * i / 2048.0);
    }
    return std::sqrt (re * re + im * im) / 1024.0;
}

// A 64-bit FNV-1a hash of the bit patterns of the samples at every level. Hashing bits rather than
// values means that even 0.0 and -0.0 differ. Bytes are taken from the lowest up by shifting, so
// the result does not depend on the machine's byte order.
std::uint64_t hashOf (const vesk::Wavetable& table)
{
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const auto& level : table.levels)
        for (const float s : level)
        {
            std::uint32_t bits;
            std::memcpy (&bits, &s, 4);
            for (int b = 0; b < 4; ++b)
                h = (h ^ ((bits >> (8 * b)) & 0xFFu)) * 0x100000001B3ull;
        }
    return h;
}
} // namespace wavetable_factory_test

using namespace wavetable_factory_test;

TEST (VeskWavetableFactory, EightyNamesInListOrder)
{
    const auto names = vesk::WavetableFactory::names();
    ASSERT_EQ (names.size(), 80);
    EXPECT_EQ (names[0], "Init Saw");
    EXPECT_EQ (names[1], "Warm Saw");
    EXPECT_EQ (names[10], "Bend Low");
    EXPECT_EQ (names[24], "Shard 1");
    EXPECT_EQ (names[28], "Grit 1");
    EXPECT_EQ (names[32], "PWM Sweep");
    EXPECT_EQ (names[36], "Ember 1");
    EXPECT_EQ (names[37], "Anneal 1");
    EXPECT_EQ (names[40], "Ember 2");
    EXPECT_EQ (names[78], "Crucible 11");
    EXPECT_EQ (names[79], "Talvane 11");
    EXPECT_TRUE (vesk::WavetableFactory::isFactoryTable ("Knee"));
    EXPECT_FALSE (vesk::WavetableFactory::isFactoryTable ("knee"));

    const auto initSaw = vesk::WavetableFactory::makeTable ("Init Saw", false);
    EXPECT_EQ (initSaw.frameCount, 8);
    // An unknown name does not fail but yields a fallback that also calls itself "Init Saw". Only
    // the frame count tells them apart: 1 here against 8 for the real table.
    const auto unknown = vesk::WavetableFactory::makeTable ("No Such Table", false);
    EXPECT_EQ (unknown.frameCount, 1);
    EXPECT_EQ (unknown.name, "Init Saw");
}

TEST (VeskWavetableFactory, EmberThreeHasSixteenPartialsAndEqualFrames)
{
    int frames = 0;
    const auto samples = vesk::WavetableFactory::generateFrames ("Ember 3", frames);
    ASSERT_EQ (frames, 4);
    for (int f = 1; f < 4; ++f)
        for (int i = 0; i < 2048; ++i)
            ASSERT_EQ (samples[(size_t)f * 2048 + (size_t)i], samples[(size_t)i]);
    // Comparing ratios to the first partial cancels the peak scaling of the table. For k = 16 the
    // expected ratio is about 0.109.
    const double first = partialAmplitude (samples.data(), 1);
    // amp_k = 1 / k^0.8 up to k = 16, nothing above.
    EXPECT_NEAR (partialAmplitude (samples.data(), 16) / first, 1.0 / std::pow (16.0, 0.8), 1.0e-4);
    EXPECT_LT (partialAmplitude (samples.data(), 17), 1.0e-5);
}

TEST (VeskWavetableFactory, FifthStackHoldsOnlyItsFourPartials)
{
    int frames = 0;
    const auto samples = vesk::WavetableFactory::generateFrames ("Fifth Stack", frames);
    ASSERT_EQ (frames, 8);
    const double first = partialAmplitude (samples.data(), 1);
    // The partials fall as 1 / sqrt(k): 0.577 for 3, 0.408 for 6 and 0.289 for 12. The list below
    // samples the gaps between them and some partials above.
    EXPECT_NEAR (partialAmplitude (samples.data(), 3) / first, 0.577, 1.0e-3);
    EXPECT_NEAR (partialAmplitude (samples.data(), 6) / first, 0.408, 1.0e-3);
    EXPECT_NEAR (partialAmplitude (samples.data(), 12) / first, 0.289, 1.0e-3);
    for (const int k : { 2, 4, 5, 7, 9, 13, 24 })
        EXPECT_LT (partialAmplitude (samples.data(), k), 1.0e-5) << k;
}

TEST (VeskWavetableFactory, PwmSweepLastFrameIsAFivePercentPulse)
{
    int frames = 0;
    const auto samples = vesk::WavetableFactory::generateFrames ("PWM Sweep", frames);
    ASSERT_EQ (frames, 8);
    const float* last = samples.data() + 7 * 2048;
    // 5% of 2048 is 102.4, so samples 0 to 102 are high, 103 in all, and the other 1945 are low.
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ (last[i], i / 2048.0 < 0.05 ? 1.0f : -1.0f) << i;

    const auto table = vesk::WavetableFactory::makeTable ("PWM Sweep", true);
    double mean = 0.0;
    for (int i = 0; i < 2048; ++i)
        mean += table.frame (0, 7)[i];
    EXPECT_NEAR (mean / 2048.0, 0.0, 1.0e-4);
    const auto withDc = vesk::WavetableFactory::makeTable ("PWM Sweep", false);
    double meanWithDc = 0.0;
    for (int i = 0; i < 2048; ++i)
        meanWithDc += withDc.frame (0, 7)[i];
    // The pulse averages (103 - 1945) / 2048, about -0.899, which the table keeps when DC removal
    // is off. With it on, the same frame must average zero.
    EXPECT_NEAR (meanWithDc / 2048.0, -0.9, 1.0e-2);
}

TEST (VeskWavetableFactory, EveryTableIsBitReproducible)
{
    for (const auto& name : vesk::WavetableFactory::names())
    {
        const auto a = vesk::WavetableFactory::makeTable (name, vesk::WavetableFactory::wantsDcRemoval (name));
        const auto b = vesk::WavetableFactory::makeTable (name, vesk::WavetableFactory::wantsDcRemoval (name));
        EXPECT_EQ (hashOf (a), hashOf (b)) << name;
        float peak = 0.0f;
        int frames = 0;
        // The peak is taken over all frames of the raw data together, so a single frame may stay
        // below 1.
        for (const float s : vesk::WavetableFactory::generateFrames (name, frames))
            peak = std::max (peak, std::abs (s));
        EXPECT_FLOAT_EQ (peak, 1.0f) << name;
    }
}

TEST (VeskWavetableFactory, EngineCachesEachNameOncePerDcFlag)
{
    vesk::test::TestEngine e;
    e.engine.setOscillatorTable (1, "Knee");
    e.engine.setOscillatorTable (2, "Knee");
    EXPECT_EQ (e.engine.numCachedTables(), 1);
    // Equal pointers show that both oscillators share one table instead of holding equal copies.
    EXPECT_EQ (e.engine.oscillatorTable (1), e.engine.oscillatorTable (2));
    EXPECT_EQ (e.engine.oscillatorTable (1)->removeDc, 1);
    EXPECT_EQ (e.engine.oscillatorTable (1)->frameCount, 8);

    // Must be set before the table is requested. In this mode "Knee" is built without DC removal,
    // and since the flag is part of what identifies a cached table, a second entry appears beside
    // the first.
    e.engine.engine10Legacy.store (true);
    e.engine.setOscillatorTable (3, "Knee");
    EXPECT_EQ (e.engine.numCachedTables(), 2);
    EXPECT_EQ (e.engine.oscillatorTable (3)->removeDc, 0);
}
