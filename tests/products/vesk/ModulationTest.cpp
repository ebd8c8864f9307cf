/*
 * Checks the modulation side of a single voice: envelope stages, LFO phase, glide steps and the
 * routes that carry modulation to its destinations. The tests write state straight into the
 * structs, advance them by sample counts and read the fields back, with no engine and no audio. At
 * the fixed 48 kHz, times become exact sample counts, so a stage can be checked one sample before
 * it ends and again on the sample that ends it.
 */
#include "products/vesk/engine/Voice.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Returns an envelope that is already triggered, so the caller's first advance() counts from the
// start of the attack.
vesk::VoiceEnvelope envelope (vesk::EnvelopeParams p)
{
    vesk::VoiceEnvelope e;
    e.sampleRate = 48000.0;
    e.trigger (p);
    return e;
}

// The depth is not part of an entry: it is looked up by slot in the block parameters, so a test
// must fill in both.
vesk::RouteEntry route (int source, int destination, int slot, float curve, bool bipolar)
{
    vesk::RouteEntry r;
    r.source = source;
    r.destination = destination;
    r.slot = slot;
    r.curve = curve;
    r.bipolar = bipolar ? 1 : 0;
    return r;
}
} // namespace

// A zero attack time still ramps up. Ten samples are about 0.21 ms, and the tenth both reaches 1
// and moves on to the decay.
TEST (VeskEnvelope, AZeroAttackTakesTenSamplesAt48k)
{
    vesk::EnvelopeParams p;
    p.attack = 0.0f;
    auto e = envelope (p);
    e.advance (9);
    EXPECT_EQ (e.stage, vesk::VoiceEnvelope::attackStage);
    EXPECT_LT (e.level, 1.0f);
    e.advance (1);
    EXPECT_EQ (e.level, 1.0f);
    EXPECT_EQ (e.stage, vesk::VoiceEnvelope::decayStage);
}

TEST (VeskEnvelope, ALinearReleaseHalvesAtHalfItsTime)
{
    vesk::EnvelopeParams p;
    p.release = 0.1f;
    vesk::VoiceEnvelope e;
    e.sampleRate = 48000.0;
    e.params = p;
    e.stage = vesk::VoiceEnvelope::sustainStage;
    e.level = 0.5f;
    // The release falls from the level it finds, not from 1: 0.5 reaches 0.25 after 2400 of the
    // 4800 samples that 0.1 s lasts.
    e.release();
    e.advance (2400);
    EXPECT_NEAR (e.level, 0.25f, 1.0e-4f);
    e.advance (2399);
    EXPECT_NE (e.stage, vesk::VoiceEnvelope::idle);
    e.advance (1);
    EXPECT_EQ (e.stage, vesk::VoiceEnvelope::idle);
    EXPECT_EQ (e.level, 0.0f);

    // Short releases are lengthened to 1 ms.
    e.level = 1.0f;
    // The first release ended in idle, so the envelope is put back into sustain by hand.
    e.stage = vesk::VoiceEnvelope::sustainStage;
    e.params.release = 0.0f;
    e.release();
    // 1 ms is 48 samples, so the release still runs after 47 and ends on the next.
    e.advance (47);
    EXPECT_NE (e.stage, vesk::VoiceEnvelope::idle);
    e.advance (1);
    EXPECT_EQ (e.stage, vesk::VoiceEnvelope::idle);
}

TEST (VeskEnvelope, LoopReentersTheAttackFromTheDecaysEndWhileHeld)
{
    vesk::EnvelopeParams p;
    p.attack = 0.001f;
    p.decay = 0.001f;
    p.sustain = 0.4f;
    p.loop = true;
    auto e = envelope (p);
    e.advance (100); // 48 or 49 samples of attack, as many of decay
    EXPECT_EQ (e.stage, vesk::VoiceEnvelope::attackStage);
    // The new attack starts from the sustain level where the decay ended, not from zero, so the
    // loop has no jump.
    EXPECT_NEAR (e.attackStart, 0.4f, 1.0e-3f);

    // Releasing must break the loop. 0.12 s is 5760 samples, so 6000 leave time to finish.
    e.release();
    e.advance (6000); // the 0.12 s release
    EXPECT_EQ (e.stage, vesk::VoiceEnvelope::idle);
}

TEST (VeskEnvelope, CurvesShapeTheSegment)
{
    EXPECT_FLOAT_EQ (vesk::envelopeCurve (0.5f, 0.5f, 1.0f), std::pow (0.5f, 0.5f));
    // The lead-in starts at zero and meets x^p where the first 2 ms end.
    EXPECT_EQ (vesk::envelopeCurve (0.0f, 0.5f, 1.0f), 0.0f);
    // In a segment of 1 s the first 2 ms end at x = 0.002, where both formulas must give about
    // 0.0447.
    EXPECT_NEAR (vesk::envelopeCurve (0.002f, 0.5f, 1.0f), std::pow (0.002f, 0.5f), 1.0e-6f);
}

TEST (VeskLfo, SyncedDottedHalfAt120BpmIs1333Hz)
{
    vesk::LfoParams p;
    p.sync = true;
    p.rateSync = 5; // "1/2D"
    EXPECT_NEAR (vesk::lfoRate (p, 120.0), 4.0 / 3.0, 1.0e-9);
    p.rateSync = 6; // "1/4"
    EXPECT_NEAR (vesk::lfoRate (p, 120.0), 2.0, 1.0e-9);

    // A one-shot from 0.75 ends after a quarter cycle and holds.
    vesk::LfoState state;
    vesk::LfoParams oneShot;
    oneShot.oneShot = true;
    oneShot.shape = 2; // saw
    state.phase = 0.75;
    // At 1 Hz, 12000 samples are a quarter cycle, which brings 0.75 to exactly 1.
    state.step (oneShot, 1.0, 12000, 48000.0);
    EXPECT_EQ (state.phase, 1.0);
    EXPECT_TRUE (state.done);
    // A finished one-shot must neither wrap to 0 nor move on, and the saw holds its end value of
    // -1.
    state.step (oneShot, 1.0, 12000, 48000.0);
    EXPECT_EQ (state.phase, 1.0);
    EXPECT_FLOAT_EQ (state.output, -1.0f);
}

TEST (VeskGlide, LinearStepsAndExponentialFactor)
{
    vesk::Voice v;
    v.sampleRate = 48000.0;
    v.resetGlide (60.0);
    v.setGlideTarget (72.0, 0.1, false);
    EXPECT_NEAR (v.glideStep, 12.0 / 150.0, 1.0e-12); // 0.1 s of 32-sample steps
    for (int i = 0; i < 149; ++i)
        v.stepGlide (0);
    EXPECT_NEAR (v.glidePitch, 72.0 - 12.0 / 150.0, 1.0e-9);
    v.stepGlide (0); // the 150th step lands within rounding of the target, the next snaps
    v.stepGlide (0);
    EXPECT_EQ (v.glidePitch, 72.0);
    EXPECT_EQ (v.glideStep, 0.0);
    EXPECT_EQ (v.glideStartPitch, 60.0f);

    v.resetGlide (60.0);
    v.setGlideTarget (72.0, 0.1, false);
    v.stepGlide (1);
    // Each 32-sample step multiplies the remaining distance by exp(-4 x 32 / 4800), about 0.974.
    // After the nominal 0.1 s some 0.22 of the 12 semitones are still left.
    EXPECT_NEAR (72.0 - v.glidePitch, 12.0 * std::exp (-128.0 / 4800.0), 1.0e-9);
    // The pitch snaps to the target once less than 0.001 semitone would remain, after about 353
    // steps here. The limit of 1000 keeps a missing snap from hanging the test.
    for (int i = 0; i < 1000 && v.glidePitch != 72.0; ++i)
    {
        const double before = 72.0 - v.glidePitch;
        v.stepGlide (1);
        if (v.glidePitch != 72.0)
            EXPECT_NEAR (72.0 - v.glidePitch, before * std::exp (-128.0 / 4800.0), 1.0e-9);
        else
            EXPECT_LT (before * std::exp (-128.0 / 4800.0), 0.001);
    }
    EXPECT_EQ (v.glidePitch, 72.0);

    // A glide time of zero jumps at once, without waiting for a step.
    v.setGlideTarget (48.0, 0.0, false);
    EXPECT_EQ (v.glidePitch, 48.0);
}

TEST (VeskMatrix, PolarityCurvesAndDepthRoutes)
{
    vesk::Voice v;
    v.velocity = 0.0f;
    v.lfo[0].output = -1.0f;
    v.note = 60;
    vesk::BlockParams params;
    params.macros[0] = 0.25f;

    vesk::RouteTable table;
    table.entries[0] = route (15, 0, 0, 0.0f, true);   // Velocity, bipolar -> osc1Level
    table.entries[1] = route (5, 1, 1, 0.0f, false);   // LFO 1, unipolar -> osc1Pan
    table.entries[2] = route (11, 2, 2, 0.5f, false);  // Macro 1, curve 0.5 -> osc1Pitch
    table.entries[3] = route (11, 3, 3, -0.5f, false); // Macro 1, curve -0.5 -> osc1Fine
    table.entries[4] = route (11, 4, 4, 0.0f, false);  // depth 0, lifted by the next route
    // Destination 81 + 4 is the depth of slot 4. This entry comes after slot 4's own, yet slot 4's
    // result must already include the lift.
    table.entries[5] = route (11, 81 + 4, 5, 0.0f, false);
    table.entries[6] = route (11, 5, 6, 0.0f, false);
    table.entries[6].muted = 1;
    table.count = 7;
    params.routes = &table;
    for (int s = 0; s < 4; ++s)
        params.depths[s] = 1.0f;
    params.depths[4] = 0.0f;
    params.depths[5] = 2.0f; // 0.25 x 2 = 0.5 added to slot 4's depth
    // Full depth, so the 0 expected at destination 5 has to come from the mute.
    params.depths[6] = 1.0f;

    float mod[vesk::numModDestinations] = {};
    v.evaluateModulation (params, mod);
    // Bipolar turns a velocity of 0 into -1, while unipolar turns an LFO output of -1 into 0.
    EXPECT_FLOAT_EQ (mod[0], -1.0f);
    EXPECT_FLOAT_EQ (mod[1], 0.0f);
    // Curve 0.5 takes the square root of 0.25, which is 0.5, and curve -0.5 squares it to 0.0625.
    EXPECT_FLOAT_EQ (mod[2], 0.5f);
    EXPECT_FLOAT_EQ (mod[3], 0.0625f);
    EXPECT_FLOAT_EQ (mod[4], 0.25f * 0.5f);
    EXPECT_FLOAT_EQ (mod[5], 0.0f); // muted

    // No table, or an empty one: nothing moves.
    float untouched[vesk::numModDestinations] = {};
    table.count = 0;
    v.evaluateModulation (params, untouched);
    for (float m : untouched)
        EXPECT_EQ (m, 0.0f);
}
