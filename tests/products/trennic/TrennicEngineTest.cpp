/*
 * Drives band engines with tones, silence and mixed mid and side signals, then checks the
 * processed samples or the gains and glide states the engine reports. runEngine works in place, so
 * the tests read the output from the buffers they passed in. An engine is prepared before it runs
 * and keeps its state from one runEngine call to the next; the tests that change settings between
 * two calls depend on that to see the transition. Expected glides are worked out chunk by chunk
 * with the engine's own coefficient.
 */
#include "TrennicTestHelpers.h"

#include <gtest/gtest.h>

// The band engine over time: changes without clicks, the mono maker, the
// automatic gain and chunking.

using namespace trennic::test;

namespace
{

// Runs a stereo tone, applies `change` halfway, and returns both channels.
template <typename Change>
std::vector<std::vector<float>> toneAcrossAChange (BandEngine& engine, double freq, Change&& change)
{
    const int half = (int)(0.25 * kRate);
    std::vector<std::vector<float>> first{ sine (freq, kRate, half), sine (freq, kRate, half) };
    // Has to run before change(), so that the engine has been working with the old settings when
    // the new ones arrive.
    runEngine (engine, first, 128);
    change();
    std::vector<std::vector<float>> second (2);
    for (int c = 0; c < 2; ++c)
    {
        // The tone is made at twice the length and only its second half kept, so its phase runs on
        // across the change. A newly started sine could bring a step of its own.
        auto later = sine (freq, kRate, 2 * half);
        second[(size_t)c].assign (later.begin() + half, later.end());
    }
    runEngine (engine, second, 128);
    for (int c = 0; c < 2; ++c)
        first[(size_t)c].insert (first[(size_t)c].end(), second[(size_t)c].begin(), second[(size_t)c].end());
    return first;
}

// No jump around the change at `at` beyond what the steady signal shows on either side.
void expectStepless (const std::vector<float>& x, size_t at, const char* what)
{
    // Length of each of the three windows compared: just before the change, just after it, and the
    // end of the signal. At least this many samples must lie on both sides of `at`.
    const size_t settle = 4800; // 100 ms
    const float before = largestStep (x, at - settle, at);
    const float after = largestStep (x, x.size() - settle, x.size());
    const float across = largestStep (x, at, at + settle);
    // The larger steady step counts because the new settings may make the tone louder or softer.
    // Steady steps of 0.1 and 0.2 allow 0.25 across the change.
    EXPECT_LE (across, 1.25f * std::max (before, after)) << what;
}
} // namespace

TEST (TrennicEngine, ShapeSlopeAndPlacementChangesAreStepless)
{
    struct Case
    {
        const char* what;
        BandSettings from, to;
        double tone;
    };
    const Case cases[] = {
        { "bell to low shelf", band (corla::bell, 300.0f, 12.0f, 2.0f), band (corla::lowShelf, 300.0f, 12.0f, 2.0f),
          150.0 },
        { "slope 12 to 96", band (corla::highPass, 200.0f, 0.0f, 0.707f, 0),
          band (corla::highPass, 200.0f, 0.0f, 0.707f, 4), 180.0 },
        { "stereo to left", band (corla::bell, 1000.0f, 12.0f, 1.0f, 0, corla::stereo),
          band (corla::bell, 1000.0f, 12.0f, 1.0f, 0, corla::left), 1000.0 },
        { "stereo to side", band (corla::bell, 1000.0f, -12.0f, 1.0f, 0, corla::stereo),
          band (corla::bell, 1000.0f, -12.0f, 1.0f, 0, corla::side), 1000.0 },
        { "switched off", band (corla::bell, 1000.0f, 12.0f, 1.0f), band (corla::bell, 1000.0f, 12.0f, 1.0f) },
    };
    for (const auto& c : cases)
    {
        BandEngine engine;
        engine.prepare (kRate, 2);
        engine.settings[3] = c.from;
        auto to = c.to;
        // Both settings of this case are equal in the table; clearing active is the whole change.
        if (std::string (c.what) == "switched off")
            to.active = false;
        const auto y = toneAcrossAChange (engine, c.tone > 0.0 ? c.tone : 1000.0, [&] { engine.settings[3] = to; });
        const size_t at = (size_t)(0.25 * kRate);
        expectStepless (y[0], at, c.what);
        expectStepless (y[1], at, c.what);
    }
}

TEST (TrennicEngine, MonoMakerRemovesLowSideOnly)
{
    BandEngine engine;
    engine.prepare (kRate, 2);
    engine.globals.monoOn = true;
    engine.globals.monoFreq = 120.0f;

    // Left and right: low mid content, low side content and high side content.
    const int n = (int)kRate;
    const auto lowMid = sine (40.0, kRate, n, 0.3f), lowSide = sine (50.0, kRate, n, 0.3f),
               highSide = sine (2000.0, kRate, n, 0.3f);
    std::vector<std::vector<float>> x (2, std::vector<float> ((size_t)n));
    for (int i = 0; i < n; ++i)
    {
        // Left is mid plus side and right is mid minus side, so half the sum and half the
        // difference of the outputs give the two parts back separately.
        x[0][(size_t)i] = lowMid[(size_t)i] + lowSide[(size_t)i];
        x[1][(size_t)i] = lowMid[(size_t)i] - lowSide[(size_t)i];
    }
    // Copied before the first run overwrites x with its output.
    auto withHighSide = x;
    for (int i = 0; i < n; ++i)
    {
        withHighSide[0][(size_t)i] += highSide[(size_t)i];
        withHighSide[1][(size_t)i] -= highSide[(size_t)i];
    }

    runEngine (engine, x);
    std::vector<float> mid ((size_t)n), side ((size_t)n);
    for (int i = 0; i < n; ++i)
    {
        mid[(size_t)i] = (x[0][(size_t)i] + x[1][(size_t)i]) * 0.5f;
        side[(size_t)i] = (x[0][(size_t)i] - x[1][(size_t)i]) * 0.5f;
    }
    // Only the second half is measured, which keeps the filter's start out of the levels. The
    // limit of 0.05 is -26 dB, some 4 dB short of the estimated cut.
    const int tail = n / 2;
    // 24 dB/oct below 120 Hz: 50 Hz side is about 30 dB down; mid is untouched.
    EXPECT_LT (rms (side.data() + tail, tail), rms (lowSide.data() + tail, tail) * 0.05);
    EXPECT_NEAR (rms (mid.data() + tail, tail), rms (lowMid.data() + tail, tail), 1e-4);

    // A second engine starts without the filter state left by the first run.
    BandEngine high;
    high.prepare (kRate, 2);
    high.globals = engine.globals;
    runEngine (high, withHighSide);
    std::vector<float> highOut ((size_t)n);
    for (int i = 0; i < n; ++i)
        highOut[(size_t)i] = (withHighSide[0][(size_t)i] - withHighSide[1][(size_t)i]) * 0.5f;
    // What is left of the 50 Hz side is in this difference too, but it adds by power: at 0.05 of
    // an equally strong tone it lifts the rms by only about 0.1 percent.
    EXPECT_NEAR (rms (highOut.data() + tail, tail), rms (highSide.data() + tail, tail), 0.01);

    // Mono input: the mono maker stays out.
    BandEngine mono;
    mono.prepare (kRate, 1);
    mono.globals = engine.globals;
    // The same 50 Hz tone that is cut as side content in stereo has to come back unchanged, sample
    // for sample.
    std::vector<std::vector<float>> single{ lowSide };
    runEngine (mono, single);
    EXPECT_EQ (single[0], lowSide);
}

TEST (TrennicEngine, AutomaticGainEstimates)
{
    struct Case
    {
        const char* what;
        std::vector<BandSettings> bands;
        float expected, tolerance;
    };
    // The notch carries a gain of 12 dB so that it would show if it were counted; its case has no
    // tolerance.
    auto notch = band (corla::notch, 1000.0f, 12.0f);
    // The estimate has the opposite sign of the boost. Either shelf of +6 dB gives half its gain,
    // -3 dB, and the two opposite bells cancel.
    const Case cases[] = {
        { "low shelf +6 at 632 Hz", { band (corla::lowShelf, 632.456f, 6.0f) }, -3.0f, 0.01f },
        { "high shelf +6 at 632 Hz", { band (corla::highShelf, 632.456f, 6.0f) }, -3.0f, 0.01f },
        { "opposite bells",
          { band (corla::bell, 1000.0f, 6.0f, 2.0f), band (corla::bell, 3000.0f, -6.0f, 2.0f) },
          0.0f,
          0.001f },
        { "one-octave bell +6", { band (corla::bell, 1000.0f, 6.0f, 1.414f) }, -0.6f, 0.01f },
        { "a notch never counts", { notch }, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        BandEngine engine;
        engine.prepare (kRate, 2);
        engine.globals.autoGain = true;
        for (size_t b = 0; b < c.bands.size(); ++b)
            engine.settings[b] = c.bands[b];
        // The input is silent, so an estimate other than zero can come only from the settings, not
        // from a measured level.
        std::vector<std::vector<float>> x (2, std::vector<float> (24000, 0.0f));
        runEngine (engine, x);
        EXPECT_NEAR (engine.getAutoGainDb(), c.expected, c.tolerance) << c.what;

        engine.globals.autoGain = false;
        runEngine (engine, x);
        EXPECT_EQ (engine.getAutoGainDb(), 0.0f) << c.what;
    }
}

TEST (TrennicEngine, ACallEndingInsideAChunkLeavesTheRestOfItToTheNextCall)
{
    BandEngine engine;
    engine.prepare (kRate, 1);
    engine.settings[0] = band (corla::bell, 1000.0f, 6.0f);
    // 64 samples are two whole chunks, so the next call starts on a chunk boundary.
    std::vector<std::vector<float>> x{ std::vector<float> (64, 0.0f) };
    runEngine (engine, x);
    // The glide worked out below starts from exactly this value.
    ASSERT_EQ (engine.getState (0).frequency, 1000.0f);

    // 40 samples: a chunk of 32 and the first 8 of the next, two glide steps.
    engine.settings[0].frequency = 2000.0f;
    engine.settings[1] = band (corla::bell, 500.0f, 3.0f);
    x[0].assign (40, 0.0f);
    runEngine (engine, x);
    // Each step covers this share of the distance that is left. At 48 kHz it is about 0.0328,
    // which takes the frequency from 1000 to 1032.8 and then to 1064.5 Hz.
    const float c20 = engine.getGlideCoefficient();
    float expected = 1000.0f;
    for (int step = 0; step < 2; ++step)
        expected += (2000.0f - expected) * c20;
    EXPECT_FLOAT_EQ (engine.getState (0).frequency, expected);
    // Band 1 faded in by two whole chunks of a 15 ms fade.
    const float fade = 64.0f / (0.015f * (float)kRate);
    // At 48 kHz this is 64 / 720, about 0.089. The second chunk counts in full although only 8 of
    // its samples have run.
    EXPECT_NEAR (engine.getState (1).fade, fade, 1e-5f);

    // The next 24 samples finish that chunk: no step; one more starts the next.
    x[0].assign (24, 0.0f);
    runEngine (engine, x);
    EXPECT_FLOAT_EQ (engine.getState (0).frequency, expected);
    EXPECT_NEAR (engine.getState (1).fade, fade, 1e-5f);
    x[0].assign (1, 0.0f);
    runEngine (engine, x);
    EXPECT_FLOAT_EQ (engine.getState (0).frequency, expected + (2000.0f - expected) * c20);
}

TEST (TrennicEngine, LegacyTimingGlidesTheDynamicGainOverTwentyMilliseconds)
{
    for (bool legacy : { false, true })
    {
        BandEngine engine;
        engine.prepare (kRate, 1);
        engine.globals.legacyDynamicsTiming = legacy;
        auto s = band (corla::bell, 1000.0f, 0.0f, 1.0f);
        s.dyn = true;
        s.dynThresh = -50.0f;
        s.dynRange = -12.0f;
        engine.settings[0] = s;
        // At 48 kHz this is 50 ms or 75 chunks. A 20 ms glide still lacks exp(-2.5), about 8
        // percent, by then and gets no further than about -11 dB.
        std::vector<std::vector<float>> x{ sine (1000.0, kRate, 2400) };
        runEngine (engine, x, 32);
        // Shows that the dynamics work in both modes; a gain stuck at 0 dB would also pass the
        // legacy half of the next check.
        EXPECT_LT (engine.getDynamicGainDb (0), -1.0f);
        // Legacy timing glides the gain with 20 ms per chunk, the current one with one chunk.
        EXPECT_EQ (engine.getDynamicGainDb (0) < -11.9f, !legacy) << legacy;
    }
}
