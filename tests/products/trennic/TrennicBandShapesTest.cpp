/*
 * Compares the product's band filters with independently written sections at three depths. The
 * shared coefficient maker is probed directly as a frequency response; the engine's fixed bands
 * are judged by their impulse response; and the parts that move in time are checked by a model
 * running beside the engine on the same signal. Those last tests pass exactly 32 samples per
 * process call, so one call is one chunk and the model can take its own steps in the same order.
 * Filter state carries over from chunk to chunk, so the model must see each sample exactly once.
 */
#include "ReferenceFilters.h"
#include "TrennicTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>

// Band shapes, proportional Q, dynamic coefficient interpolation and the mono
// maker against sections written out from their formulas.

using namespace trennic::test;
namespace ref = trennic::reference;

namespace
{

// Gives the shared design's level in dB at the probe frequency. The six coefficients are handed
// over in Section order (b0, b1, b2, a0, a1, a2); they need no normalising, because the response
// divides by the whole denominator, a0 included.
double sharedDesignDb (int shape, double hz, float gainDb, float q, double probe, double rate = kRate)
{
    const auto c = talvane::dsp::makeEqBandCoefficientsDouble (shape, hz, gainDb, q, 0, 0, rate);
    return ref::responseDb ({ c[0], c[1], c[2], c[3], c[4], c[5] }, probe, rate);
}

// Picks the independent formula for a shape. The gain is dropped for a notch, and any shape
// without its own case is treated as a bell, so a new shape needs a case here or it is measured
// against the wrong curve.
ref::Section reference (int shape, double hz, double gainDb, double q, double rate = kRate)
{
    switch (shape)
    {
    case corla::lowShelf:
        return ref::lowShelf (hz, gainDb, q, rate);
    case corla::highShelf:
        return ref::highShelf (hz, gainDb, q, rate);
    case corla::notch:
        return ref::notch (hz, q, rate);
    default:
        return ref::peak (hz, gainDb, q, rate);
    }
}
} // namespace

// The shared band design: Bell, shelves (their slope from Q) and Notch are the
// cookbook forms at the band's Q, with Q held to 0.1 .. 40 and the frequency
// to 10 Hz .. 0.475 x rate.
TEST (TrennicBandShapes, BellsShelvesAndNotchesFollowTheirQ)
{
    // The comparison is made on linear magnitudes, not in dB: at a notch's centre the magnitude
    // falls towards zero, where the dB value runs off towards minus infinity and rounding alone
    // would make two equal designs differ widely.
    for (int shape : { corla::bell, corla::lowShelf, corla::highShelf, corla::notch })
        for (float q : { 0.3f, 0.707f, 2.5f, 9.0f })
            for (float gain : { -9.0f, 6.0f })
                for (double hz : { 150.0, 2000.0, 9000.0 })
                    for (double probe : { 0.5 * hz, 0.8 * hz, hz, 1.25 * hz, 2.0 * hz })
                        ASSERT_NEAR (std::pow (10.0, sharedDesignDb (shape, hz, gain, q, probe) / 20.0),
                                     std::abs (ref::response (reference (shape, hz, gain, q), probe, kRate)), 1.0e-7)
                            << "shape " << shape << ", Q " << q << ", gain " << gain << ", " << hz << " Hz, probe "
                            << probe;

    // Limits: Q below 0.1 and above 40, a frequency above 0.475 x rate.
    EXPECT_NEAR (sharedDesignDb (corla::bell, 1000.0, 6.0f, 0.02f, 1400.0),
                 ref::responseDb (ref::peak (1000.0, 6.0, 0.1, kRate), 1400.0, kRate), 1.0e-6);
    // At Q 40 a 1000 Hz bell is only about 25 Hz wide, so the probe sits 10 Hz from the centre. At
    // the centre itself the gain is 6 dB whatever the Q, and the limit would go untested.
    EXPECT_NEAR (sharedDesignDb (corla::bell, 1000.0, 6.0f, 80.0f, 1010.0),
                 ref::responseDb (ref::peak (1000.0, 6.0, 40.0, kRate), 1010.0, kRate), 1.0e-6);
    EXPECT_NEAR (sharedDesignDb (corla::highShelf, 30000.0, 6.0f, 1.0f, 15000.0),
                 ref::responseDb (ref::highShelf (0.475 * kRate, 6.0, 1.0, kRate), 15000.0, kRate), 1.0e-6);
}

// Proportional Q: a gain band's Q grows by 3.33 % per dB of gain; other
// shapes keep theirs. The engine designs with it.
TEST (TrennicBandShapes, ProportionalQNarrowsGainBandsInTheEngine)
{
    struct Case
    {
        // The expected Q is worked out by hand from the size of the gain, ignoring its sign: 12 dB
        // turns Q 1 into 1.3996, and -7.5 dB turns Q 2 into 2.4995. The notch stays at 3 although
        // its gain is set to 12 dB.
        int shape;
        float gain, q;
        bool proportional;
        double expectedQ;
    };
    const Case cases[] = {
        { corla::bell, 12.0f, 1.0f, true, 1.0 * (1.0 + 0.0333 * 12.0) },
        { corla::bell, -7.5f, 2.0f, true, 2.0 * (1.0 + 0.0333 * 7.5) },
        { corla::bell, 12.0f, 1.0f, false, 1.0 },
        { corla::lowShelf, 6.0f, 0.9f, true, 0.9 * (1.0 + 0.0333 * 6.0) },
        { corla::notch, 12.0f, 3.0f, true, 3.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "shape " << c.shape << ", gain " << c.gain << ", proportional "
                                         << c.proportional);
        // A new engine for each case keeps the filter state and settings of the previous one out
        // of the response.
        BandEngine engine;
        engine.prepare (kRate, 1);
        engine.settings[0] = band (c.shape, 1000.0f, c.gain, c.q);
        engine.globals.propQ = c.proportional;
        std::vector<std::vector<float>> x (1, std::vector<float> (48000, 0.0f));
        // A single unit sample in silence makes the output the impulse response itself, from which
        // the level at each probe is taken.
        x[0][0] = 1.0f;
        runEngine (engine, x, 4096);
        const auto expected = reference (c.shape, 1000.0, c.gain, c.expectedQ);
        for (double probe : { 400.0, 700.0, 1000.0, 1500.0, 2500.0 })
            if (ref::responseDb (expected, probe, kRate) > -60.0) // not the notch's own floor
                EXPECT_NEAR (responseDb (x[0], probe, kRate), ref::responseDb (expected, probe, kRate), 0.01) << probe;
    }
}

// A dynamic Bell whose gain moves every chunk: in the current timing its
// coefficients move sample by sample from the last chunk's design to this
// chunk's; with the legacy timing they step once per chunk.
TEST (TrennicBandShapes, DynamicGainInterpolatesPerSampleOrStepsPerChunk)
{
    for (bool legacy : { false, true })
    {
        SCOPED_TRACE (legacy ? "legacy timing" : "current timing");
        BandEngine engine;
        engine.prepare (kRate, 1);
        // The static gain is 0 dB, so the bell's whole shape comes from the dynamic gain, and the
        // model can use that gain alone.
        auto s = band (corla::bell, 1000.0f, 0.0f, 1.0f);
        s.dyn = true;
        s.dynThresh = -30.0f;
        s.dynRange = -12.0f;
        s.dynAttack = 1.0f;
        s.dynRelease = 30.0f;
        engine.settings[0] = s;
        engine.globals.legacyDynamicsTiming = legacy;

        // The model's filter lives outside the chunk loop because its two state values must run
        // on; set replaces the coefficients and leaves the state as it is.
        ref::Biquad expected;
        std::array<float, 5> previous{};
        // Here worst is the largest gap between engine and model, while stepping is the largest
        // gap between the interpolating and the stepping law.
        double worst = 0.0, stepping = 0.0;
        int moving = 0;
        for (int chunk = 0; chunk < 1500; ++chunk)
        {
            float x[32], y[32];
            for (int i = 0; i < 32; ++i)
            {
                // Time is counted over all chunks, so the tone has no jump at a chunk's edge.
                const double t = (chunk * 32 + i) / kRate;
                // The 3 Hz swell moves the tone's peak between 0.03 and 0.3, about -30.5 to -10.5
                // dB, so the level keeps rising well above the -30 dB threshold and falling back,
                // and the gain keeps moving.
                x[i] = y[i] =
                    (float)(0.3 * (0.55 + 0.45 * std::sin (2.0 * M_PI * 3.0 * t)) * std::sin (2.0 * M_PI * 1000.0 * t));
            }
            float* channels[1] = { y };
            engine.process (channels, 1, 32, nullptr, 0, 0);

            // The gain is read after the chunk has run and taken as the target of that same chunk,
            // so this must stay below the process call.
            ref::Biquad target;
            target.set (ref::peak (1000.0, (double)engine.getDynamicGainDb (0), 1.0, kRate));
            const std::array<float, 5> now{ target.b0, target.b1, target.b2, target.a1, target.a2 };
            // The first chunk has no earlier design: previous is still all zeros, and a ramp from
            // there would be no filter at all.
            const bool interpolate = !legacy && chunk > 0;
            moving += now != previous ? 1 : 0;
            // Copying the model brings its state along, so within each chunk the two laws differ
            // by their coefficients alone and the gap does not pile up from earlier chunks.
            ref::Biquad stepped = expected;
            stepped.set (ref::peak (1000.0, (double)engine.getDynamicGainDb (0), 1.0, kRate));
            for (int i = 0; i < 32; ++i)
            {
                if (interpolate)
                {
                    // The weight runs from 1/32 on the first sample to 1 on the last, so a chunk
                    // ends on its own design and the next ramp starts from there.
                    const float w = (float)(i + 1) / 32.0f;
                    expected.b0 = previous[0] + (now[0] - previous[0]) * w;
                    expected.b1 = previous[1] + (now[1] - previous[1]) * w;
                    expected.b2 = previous[2] + (now[2] - previous[2]) * w;
                    expected.a1 = previous[3] + (now[3] - previous[3]) * w;
                    expected.a2 = previous[4] + (now[4] - previous[4]) * w;
                }
                else
                {
                    expected.b0 = now[0], expected.b1 = now[1], expected.b2 = now[2];
                    expected.a1 = now[3], expected.a2 = now[4];
                }
                const float want = expected.process (x[i]);
                worst = std::max (worst, (double)std::abs (y[i] - want));
                stepping = std::max (stepping, (double)std::abs (stepped.process (x[i]) - want));
            }
            previous = now;
        }
        // More than a third of the 1500 chunks must bring new coefficients, otherwise a gain
        // standing still would pass under either law.
        EXPECT_GT (moving, 500);
        EXPECT_LT (worst, 2.0e-5);
        // The gap must be over fifty times the tolerance above, so that the match can tell the
        // laws apart. In legacy mode both filters step and there is no gap to measure.
        if (!legacy)
            EXPECT_GT (stepping, 1.0e-3); // the two laws sound different here
    }
}

// The mono maker high-passes the side signal (fourth-order Butterworth): a
// new frequency glides by the 20 ms chunk step, redesigning every chunk, and
// switching it off fades the filtering out over 15 ms (smoothstep of the fade,
// linear within each chunk).
TEST (TrennicBandShapes, MonoMakerGlidesAndFadesOut)
{
    BandEngine engine;
    engine.prepare (kRate, 2);
    engine.globals.monoOn = true;
    engine.globals.monoFreq = 120.0f;

    // The glide closes this fraction of the remaining distance once per 32-sample chunk: 20 ms
    // after the change from 120 to 300 Hz it has covered about 63 % of the way, near 234 Hz. The
    // fade, in contrast, moves linearly by f15 per sample.
    const float c20 = (float)(1.0 - std::exp (-32.0 / (0.02 * kRate)));
    const float f15 = (float)(1.0 / (0.015 * kRate));
    const auto smooth = [] (float x) { return x * x * (3.0f - 2.0f * x); };
    std::array<ref::Biquad, 2> sections;
    // No real frequency equals -1, so the first chunk is sure to design the sections. The fade
    // starts at 1 because the mono maker is on from the outset.
    float designed = -1.0f, current = 120.0f, fade = 1.0f;

    double worst = 0.0;
    bool faded = false;
    for (int chunk = 0; chunk < 800; ++chunk)
    {
        if (chunk == 300)
            engine.globals.monoFreq = 300.0f;
        if (chunk == 600)
            engine.globals.monoOn = false;

        float left[32], right[32], side[32];
        for (int i = 0; i < 32; ++i)
        {
            const double t = (chunk * 32 + i) / kRate;
            // The 60 Hz part lies below both cutoffs and the 400 Hz part above both, so the signal
            // shows what is removed as well as what is kept.
            side[i] = (float)(0.3 * std::sin (2.0 * M_PI * 60.0 * t) + 0.2 * std::sin (2.0 * M_PI * 400.0 * t));
            left[i] = side[i];
            // Opposite channels leave the mid signal at zero, so all of the output is the filtered
            // side signal: plus on the left, minus on the right.
            right[i] = -side[i];
        }
        float* channels[2] = { left, right };
        engine.process (channels, 2, 32, nullptr, 0, 0);

        float mixStart = 1.0f, mixEnd = 1.0f;
        // The first chunk takes the settings as they stand, with neither a glide nor a fade step.
        if (chunk > 0)
        {
            const bool on = engine.globals.monoOn;
            // The glide is decided on the fade as it stood before this chunk's step, so it still
            // moves in the chunk where the fade reaches zero.
            if (fade > 0.0f)
            {
                current += (engine.globals.monoFreq - current) * c20;
                // Landing on the target within 0.01 Hz ends the glide, and with it the redesign in
                // every chunk.
                if (std::abs (engine.globals.monoFreq - current) < 0.01f)
                    current = engine.globals.monoFreq;
            }
            const float before = fade;
            fade = on ? std::min (fade + 32 * f15, 1.0f) : std::max (fade - 32 * f15, 0.0f);
            mixStart = smooth (before);
            mixEnd = smooth (fade);
        }
        if (mixStart > 0.0f || mixEnd > 0.0f)
        {
            if (current != designed)
            {
                designed = current;
                const double K = std::tan (M_PI * std::clamp ((double)current, 10.0, 0.45 * kRate) / kRate);
                for (int q = 0; q < 2; ++q)
                {
                    // The two factors, 1.848 and 0.765, are the 1/Q values of a fourth-order
                    // Butterworth's two sections. Only coefficients are replaced, so the filters'
                    // state survives each redesign.
                    const double u = 2.0 * std::cos ((2 * q + 1) * M_PI / 8.0) * K, v = 1.0 / (1.0 + u + K * K);
                    sections[(size_t)q].set ({ v, -2.0 * v, v, 1.0, 2.0 * v * (K * K - 1.0), v * (1.0 - u + K * K) });
                }
            }
            for (int i = 0; i < 32; ++i)
            {
                const float filtered = sections[1].process (sections[0].process (side[i]));
                const float mix = mixStart + (mixEnd - mixStart) * (float)(i + 1) / 32.0f;
                // At full mix the filtered sample is taken as it is, since adding and subtracting
                // the dry one could round it differently.
                side[i] = mixStart >= 1.0f && mixEnd >= 1.0f ? filtered : side[i] + mix * (filtered - side[i]);
            }
        }
        else
        {
            faded = true;
        }
        for (int i = 0; i < 32; ++i)
        {
            worst = std::max (worst, (double)std::abs (left[i] - side[i]));
            worst = std::max (worst, (double)std::abs (right[i] + side[i]));
        }
    }
    // Shows that the fade did reach zero, after which the loop compared the output with the
    // untouched side signal.
    EXPECT_TRUE (faded);
    EXPECT_LT (worst, 1.0e-4);
}
