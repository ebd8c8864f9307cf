/*
 * Plays chords into the voice bank as MIDI messages and checks which voice each new note takes,
 * where its glide starts and what happens to voices no note took. Notes sent without a render
 * between them form one chord; when a chord glide is possible they are only collected, and the
 * next render starts them. Time passes only through render, at 48 frames per millisecond, so the
 * frame counts between chords decide whether old notes still count as sources.
 */
#include "tests/products/vesk/VeskTestEngine.h"

#include <gtest/gtest.h>

// Chord glide through the voice bank as the note events drive it: glide
// 0.2 s, Poly with chord glide, at 48 kHz.

namespace
{
using juce::MidiMessage;

struct Glide
{
    vesk::test::TestEngine e;
    vesk::BlockParams params;
    vesk::VoiceSetup setup;

    // The parameters must be set before the two captures, since params and setup are filled once
    // here and then passed with every event and block.
    explicit Glide (bool legacy = false)
    {
        e.set ("glideTime", 0.2f);
        e.set ("polyGlide", 1.0f);
        e.set ("env1Release", 3.0f);
        e.engine.chordGlideLegacy.store (legacy);
        e.engine.prepare (48000.0, 512);
        e.engine.captureBlockParams (params, 120.0);
        e.engine.captureVoiceSetup (setup);
    }

    vesk::VoiceBank& bank() { return e.engine.voiceBank; }
    void send (const MidiMessage& m) { bank().handleEvent (m.getRawData(), m.getRawDataSize(), setup, params); }
    void chord (std::initializer_list<int> notes, bool on = true)
    {
        for (int n : notes)
            send (on ? MidiMessage::noteOn (1, n, 1.0f) : MidiMessage::noteOff (1, n));
    }
    // Only the passing of time matters: each block writes to the start of the same buffers and the
    // audio is dropped. Blocks stay within the 512 frames given to prepare, so 960 becomes 512 and
    // 448.
    void render (int n)
    {
        std::vector<float> l ((size_t)n), r ((size_t)n);
        for (int at = 0; at < n; at += 512)
            bank().render (l.data(), r.data(), std::min (512, n - at), params);
    }

    // The voice whose note is `note` (sounding, not stolen), or -1.
    int voiceOf (int note)
    {
        // A note that is still being collected has no voice yet, so it also gives -1.
        for (int i = 0; i < vesk::VoiceBank::numVoices; ++i)
            if (bank().voices[i].isActive() && !bank().voices[i].stolen && bank().voices[i].note == note)
                return i;
        return -1;
    }
    const vesk::Voice& voice (int i) { return bank().voices[i]; }
    bool releasing (int i) { return voice (i).env[0].stage == vesk::VoiceEnvelope::releaseStage; }
};
} // namespace

TEST (VeskChordGlide, TwoNotesToThreeShareTheNearerSource)
{
    Glide g;
    g.chord ({ 60, 64 });
    g.render (4800);
    const int v60 = g.voiceOf (60), v64 = g.voiceOf (64);
    g.chord ({ 60, 64 }, false);
    g.render (960);
    g.chord ({ 59, 62, 65 });
    EXPECT_EQ (g.voiceOf (59), -1); // collected, started at the next render
    g.render (32);

    // 59 and 62 both match 60; 59 is nearer and takes the old voice, 62 starts anew from 60.
    EXPECT_EQ (g.voiceOf (59), v60);
    EXPECT_EQ (g.voiceOf (65), v64);
    const int v62 = g.voiceOf (62);
    ASSERT_GE (v62, 0);
    EXPECT_NE (v62, v60);
    EXPECT_NE (v62, v64);
    // 62 lies two semitones from both 60 and 64; the lower one is expected as its source.
    EXPECT_EQ (g.voice (v62).chordGlideFrom, 60.0);
    EXPECT_EQ (g.voice (v60).chordGlideFrom, 60.0);
    EXPECT_EQ (g.voice (v64).chordGlideFrom, 64.0);
    for (int v : { v60, v64, v62 })
    {
        EXPECT_TRUE (g.voice (v).chordSlot);
        EXPECT_TRUE (g.voice (v).chordGlideActive);
    }
}

TEST (VeskChordGlide, ThreeNotesToTwoTakeSourcesInOrderAndTheThirdKeepsReleasing)
{
    Glide g;
    g.chord ({ 60, 64, 67 });
    g.render (4800);
    const int v60 = g.voiceOf (60), v64 = g.voiceOf (64), v67 = g.voiceOf (67);
    g.chord ({ 60, 64, 67 }, false);
    g.render (960);
    g.chord ({ 62, 65 });
    g.render (32);
    // Sources are taken from the bottom up: 62 gets the voice of 60, and 65 that of 64. The voice
    // of 67 is left over and must go on fading with its own note.
    EXPECT_EQ (g.voiceOf (62), v60);
    EXPECT_EQ (g.voiceOf (65), v64);
    EXPECT_TRUE (g.releasing (v67));
    EXPECT_EQ (g.voice (v67).note, 67);
    EXPECT_FALSE (g.releasing (v60));
}

TEST (VeskChordGlide, TwoSecondsLaterThereIsNothingToGlideFrom)
{
    Glide g;
    g.chord ({ 60, 64 });
    g.render (4800);
    g.chord ({ 60, 64 }, false);
    // Two seconds exceed the 1.5 s window in which a released note can be a source, so the new
    // notes sound without any glide.
    g.render (96000);
    g.chord ({ 62, 65 });
    g.render (32);
    for (int note : { 62, 65 })
    {
        const int v = g.voiceOf (note);
        ASSERT_GE (v, 0);
        EXPECT_FALSE (g.voice (v).chordSlot);
        EXPECT_FALSE (g.voice (v).chordGlideActive);
    }
}

TEST (VeskChordGlide, APedalHeldChordIsASourceAndWhatNoNoteTookEnds)
{
    Glide g;
    g.send (MidiMessage::controllerEvent (1, 64, 127));
    g.chord ({ 60, 64, 67 });
    g.render (4800);
    g.chord ({ 60, 64, 67 }, false);
    g.render (96000); // long past the 1.5 s window: the pedal keeps them sources
    const int v67 = g.voiceOf (67);
    ASSERT_TRUE (g.voice (v67).sustainHeld);
    g.chord ({ 62, 65 });
    g.render (32);
    EXPECT_GE (g.voiceOf (62), 0);
    EXPECT_TRUE (g.voice (g.voiceOf (62)).chordSlot);
    // The pedal is still down, yet the voice no note took is released, since the new chord
    // replaces the old one as a whole.
    EXPECT_TRUE (g.releasing (v67));
    EXPECT_FALSE (g.voice (v67).sustainHeld);
}

TEST (VeskChordGlide, EachRetargetedVoiceGetsItsOwnTimeWithinTwelvePercent)
{
    Glide g;
    g.chord ({ 60, 64, 67 });
    g.render (4800);
    g.chord ({ 60, 64, 67 }, false);
    g.render (480);
    g.chord ({ 62, 65, 69 });
    g.render (32);
    std::vector<double> durations;
    for (int note : { 62, 65, 69 })
        durations.push_back (g.voice (g.voiceOf (note)).chordGlideDuration);
    for (double d : durations)
    {
        // With a glide time of 0.2 s the limits are 0.176 s and 0.224 s; the tiny margin only
        // absorbs rounding.
        EXPECT_GE (d, 0.2 * 0.88 - 1.0e-12);
        EXPECT_LE (d, 0.2 * 1.12 + 1.0e-12);
    }
    EXPECT_NE (durations[0], durations[1]);
    EXPECT_NE (durations[1], durations[2]);
}

TEST (VeskChordGlide, ANewChordOverHeldNotesMorphsThem)
{
    Glide g;
    g.chord ({ 60, 64 });
    g.render (4800);
    const int v60 = g.voiceOf (60), v64 = g.voiceOf (64);
    // The flag is cleared by hand so that a retrigger during the morph would show up below.
    for (int v : { v60, v64 })
        g.bank().voices[v].retriggered = false;
    const auto stage = g.voice (v60).env[0].stage;
    g.chord ({ 62, 65 }); // 60 and 64 still held
    g.render (32);
    EXPECT_EQ (g.voiceOf (62), v60);
    EXPECT_EQ (g.voiceOf (65), v64);
    EXPECT_FALSE (g.voice (v60).retriggered); // the envelopes go on
    EXPECT_EQ (g.voice (v60).env[0].stage, stage);

    // The old keys' note-offs are ignored once each.
    g.chord ({ 60, 64 }, false);
    // These voices now play 62 and 65, so releasing the old keys must not end them. Only the
    // note-off for 62 releases the first one.
    EXPECT_FALSE (g.releasing (v60));
    EXPECT_FALSE (g.releasing (v64));
    g.chord ({ 62 }, false);
    EXPECT_TRUE (g.releasing (v60));
}

// A note 20 ms after a chord began joins its glide; 40 ms after, it begins a new chord.
TEST (VeskChordGlide, TheChordWindowIsThirtyMilliseconds)
{
    Glide g;
    g.chord ({ 60, 64, 67 });
    g.render (4800);
    g.chord ({ 60, 64, 67 }, false);
    g.render (480);
    g.chord ({ 62, 65 });
    // 960 frames are 20 ms, inside the window. The late note gets its voice at once, without
    // waiting for a render.
    g.render (960);
    g.chord ({ 69 });
    EXPECT_FALSE (g.bank().pendingFlag);
    const int v69 = g.voiceOf (69);
    ASSERT_GE (v69, 0);
    EXPECT_TRUE (g.voice (v69).chordSlot);
    EXPECT_EQ (g.bank().lateCount, 1);

    // This makes 1920 frames, or 40 ms, since the chord began, so 71 is collected as a new chord
    // and has no voice yet.
    g.render (960);
    g.chord ({ 71 });
    EXPECT_TRUE (g.bank().pendingFlag);
    EXPECT_EQ (g.voiceOf (71), -1);
}

TEST (VeskChordGlide, TheLegacyGlideIsLinearFromTheOldPitch)
{
    Glide g (true);
    g.chord ({ 60, 64 });
    g.render (4800);
    const int v60 = g.voiceOf (60);
    g.chord ({ 60, 64 }, false);
    g.render (480);
    g.chord ({ 62, 66 });
    g.render (32);
    EXPECT_EQ (g.voiceOf (62), v60);
    EXPECT_FALSE (g.voice (v60).chordGlideActive);
    // 0.2 s are 9600 frames or 300 steps of 32 frames, so the two semitones from 60 to 62 give
    // about 0.00667 per step.
    EXPECT_NEAR (g.voice (v60).glideStep, 2.0 / (0.2 * 48000.0 / 32.0), 1.0e-9);
}
