/*
 * Drives the engine through a test harness with chosen block lengths and MIDI positions, then
 * reads its inner state: envelope levels, LFO phase, sample counts, rack chunks and table
 * pointers. Most of these are exact counts of samples, so the expected values can be worked out by
 * hand from the rate of 48000. Settings that a voice needs are made before prepare, and state is
 * read after a render has let them take effect. The last tests listen to the audio itself, for its
 * peak and its pitch.
 */
#include "tests/products/vesk/VeskTestEngine.h"

#include <gtest/gtest.h>

#include <cmath>

using juce::MidiMessage;
using vesk::test::notes;

namespace
{
// A slow linear attack shows how many samples a voice has rendered.
struct SlowAttack : vesk::test::TestEngine
{
    SlowAttack()
    {
        // Each rendered sample raises the level by 1/480, so level times 480 gives the voice's age
        // in samples while that age stays below 480.
        set ("env1Attack", 0.01f); // 480 samples
        engine.prepare (48000.0, 512);
    }
};

// Gives a pointer into the engine's own voice bank, or null when no active voice plays the note,
// so the tests assert on it before reading through it.
const vesk::Voice* voiceOn (vesk::Engine& engine, int note)
{
    for (const auto& v : engine.voiceBank.voices)
        if (v.isActive() && v.note == note)
            return &v;
    return nullptr;
}
} // namespace

TEST (VeskEngineFrame, VoicesRenderInRunsBetweenEvents)
{
    SlowAttack e;
    // The note at 100 splits the block into two runs of 100. Voice 60 renders in both and reaches
    // 200/480, voice 64 only in the second and reaches 100/480; applying both notes at the start
    // would give 200/480 twice.
    e.render (200, notes ({ { MidiMessage::noteOn (1, 60, 1.0f), 0 }, { MidiMessage::noteOn (1, 64, 1.0f), 100 } }));
    ASSERT_NE (voiceOn (e.engine, 60), nullptr);
    ASSERT_NE (voiceOn (e.engine, 64), nullptr);
    EXPECT_NEAR (voiceOn (e.engine, 60)->env[0].level, 200.0f / 480.0f, 1.0e-4f);
    EXPECT_NEAR (voiceOn (e.engine, 64)->env[0].level, 100.0f / 480.0f, 1.0e-4f);
    // The counter moves once per sample of the block, not once per voice or per run.
    EXPECT_EQ (e.engine.voiceBank.sampleCounter, 200u);
}

TEST (VeskEngineFrame, AnEventPastTheBlockComesAfterTheWholeBlock)
{
    SlowAttack e;
    // Position 300 lies outside the 200 samples. The note is not dropped: its voice is active
    // afterwards but has rendered nothing, so its level is exactly 0.
    e.render (200, notes ({ { MidiMessage::noteOn (1, 60, 1.0f), 0 }, { MidiMessage::noteOn (1, 64, 1.0f), 300 } }));
    ASSERT_NE (voiceOn (e.engine, 64), nullptr);
    EXPECT_EQ (voiceOn (e.engine, 64)->env[0].level, 0.0f);
    EXPECT_NEAR (voiceOn (e.engine, 60)->env[0].level, 200.0f / 480.0f, 1.0e-4f);
}

TEST (VeskEngineFrame, AVoiceSeesItsEventsSamplePosition)
{
    vesk::test::TestEngine e;
    e.set ("lfo1PerVoice", 0.0f);
    e.set ("lfo1RateHz", 2.0f);
    e.engine.prepare (48000.0, 512);
    // Moves the engine's clock on before any note, so a phase counted from the note (100) or from
    // the block (200) would not match the expected 5000. At 2 Hz a cycle lasts 24000 samples, so
    // the phase has not wrapped by then.
    e.render (4800);
    EXPECT_EQ (e.engine.renderedSamples(), 4800u);

    e.render (200, notes ({ { MidiMessage::noteOn (1, 60, 1.0f), 100 } }));
    const auto* v = voiceOn (e.engine, 60);
    ASSERT_NE (v, nullptr);
    // Started at 4900 with the shared phase, then 100 samples on: the phase of 5000.
    EXPECT_NEAR (v->lfo[0].phase, 5000.0 * 2.0 / 48000.0, 1.0e-9);
}

TEST (VeskEngineFrame, ALongBlockRunsTheRackInPreparedChunks)
{
    vesk::test::TestEngine e;
    e.engine.prepare (48000.0, 512);
    e.render (2048);
    EXPECT_EQ (e.engine.effectRack.subBlocksRun, 4);
    EXPECT_EQ (e.engine.effectRack.lastSubBlockLength, 512);
    // The count carries on from the last render: 700 splits into 512 and 188, which takes it from
    // 4 to 6.
    e.render (700);
    EXPECT_EQ (e.engine.effectRack.subBlocksRun, 6);
    EXPECT_EQ (e.engine.effectRack.lastSubBlockLength, 188);
}

TEST (VeskEngineFrame, TheClipperNeverLetsMoreThan0966Through)
{
    vesk::test::TestEngine e;
    e.set ("clipOn", 1.0f);
    e.set ("clipDrive", 24.0f);
    e.set ("softClipOn", 0.0f);
    e.set ("osc1UniCount", 16.0f);
    e.set ("osc1Level", 1.0f);
    e.set ("env1Vel", 0.0f);
    e.engine.prepare (48000.0, 512);

    juce::MidiBuffer chord;
    // Held notes pile up 24 voices at full velocity; no note-off follows, so they keep sounding
    // through the later blocks, which carry no MIDI.
    for (int n = 36; n < 60; ++n)
        chord.addEvent (MidiMessage::noteOn (1, n, 1.0f), 0);
    float peak = 0.0f;
    for (int block = 0; block < 40; ++block)
    {
        const auto out = e.render (512, block == 0 ? chord : juce::MidiBuffer());
        peak = std::max (peak, out.getMagnitude (0, 512));
    }
    // Shows that the signal really comes close to the ceiling; a silent output would pass the
    // upper bound alone.
    EXPECT_GT (peak, 0.9f);
    EXPECT_LE (peak, 0.966f);
}

TEST (VeskEngineFrame, EffectOrderAndBassMono)
{
    vesk::test::TestEngine e;
    e.engine.prepare (48000.0, 512);
    vesk::fx::EffectSettings s;
    e.engine.captureEffectSettings (s, 120.0);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (s.slotOrder[i], i);

    // Swaps two entries, so the order still holds each slot once. The settings are a copy, so they
    // must be captured again to show the swap.
    e.engine.effectOrder[0] = 7;
    e.engine.effectOrder[7] = 0;
    e.engine.captureEffectSettings (s, 120.0);
    EXPECT_EQ (s.slotOrder[0], 7);
    EXPECT_EQ (s.slotOrder[1], 1);
    EXPECT_EQ (s.slotOrder[7], 0);

    struct Case
    {
        float hz, applied;
    };
    // Tries both sides of the limit: 19 is below it and reads back as -1, the same as 0, while 20
    // itself is applied.
    for (const auto& c : { Case{ 0.0f, -1.0f }, Case{ 19.0f, -1.0f }, Case{ 20.0f, 20.0f }, Case{ 300.0f, 300.0f } })
    {
        e.engine.prepare (48000.0, 512);
        e.set ("bassMonoHz", c.hz);
        e.render (64);
        EXPECT_EQ (e.engine.effectRack.bassMonoCutoff(), c.applied) << c.hz;
    }
}

TEST (VeskEngineFrame, PrepareBuildsTablesOnceAndSeedsTheSameChaos)
{
    vesk::test::TestEngine e;
    e.engine.prepare (44100.0, 256);
    const float target = e.engine.chaos.target;
    // Kept as an address, because the second prepare, with another rate and block size, must leave
    // the voice on the very same table object.
    const auto* saw = e.engine.voiceBank.voices[0].wavetableState[0].table;
    e.engine.prepare (96000.0, 128);
    EXPECT_EQ (e.engine.numBuiltInTables(), 4);
    EXPECT_EQ (e.engine.chaos.target, target);
    EXPECT_EQ (e.engine.voiceBank.voices[0].wavetableState[0].table, saw);
    EXPECT_EQ (e.engine.getSampleRate(), 96000.0);

    e.engine.setOscillatorTable (0, "Knee");
    e.engine.setOscillatorTable (4, "Knee");
    EXPECT_EQ (e.engine.oscillatorTable (1), nullptr);
    // Unknown names fall back to "Init Saw", and both slots then share one table object.
    e.engine.setOscillatorTable (1, "Not A Table");
    e.engine.setOscillatorTable (2, "Another");
    ASSERT_NE (e.engine.oscillatorTable (1), nullptr);
    EXPECT_EQ (e.engine.oscillatorTable (1), e.engine.oscillatorTable (2));
    EXPECT_EQ (e.engine.oscillatorTable (1)->name, "Init Saw");
}

TEST (VeskEngineFrame, NoteA4OnAnAnalogSineIs440Hz)
{
    vesk::test::TestEngine e;
    e.set ("osc1Engine", 1.0f);
    e.set ("osc1AnaShape", 0.0f);
    e.set ("drift", 0.0f);
    e.set ("driftVariance", 0.0f);
    e.engine.prepare (48000.0, 512);
    juce::AudioBuffer<float> all (2, 48000);
    // 48000 is not a multiple of 512, so the last of the 94 blocks is 384 samples long.
    for (int start = 0; start < 48000; start += 512)
    {
        const int n = std::min (512, 48000 - start);
        const auto out =
            e.render (n, start == 0 ? notes ({ { MidiMessage::noteOn (1, 69, 1.0f), 0 } }) : juce::MidiBuffer());
        all.copyFrom (0, start, out, 0, 0, n);
    }
    // Leaves out the first 4800 samples, a tenth of a second, so the note's onset does not disturb
    // the measurement.
    EXPECT_NEAR (vesk::test::crossingFrequency (all.getReadPointer (0), 4800, 48000, 48000.0), 440.0, 0.05);
}
