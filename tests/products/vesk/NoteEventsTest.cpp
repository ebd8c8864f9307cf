/*
 * Sends short MIDI sequences to a voice bank and checks which voices play, where they glide from,
 * and how pedals and MPE channels act on them. Each scenario is a table row with its parameter
 * settings and a function that sends events and checks the result. The one test at the end builds
 * a new rig for each row, so held keys, pedals and bends do not carry over. Events go directly to
 * the bank, and rendering serves only to let time pass.
 */
#include "tests/products/vesk/VeskTestEngine.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using juce::MidiMessage;

// The block parameters and the voice setup are captured once, in the constructor, and then handed
// to each event and render. Settings therefore have to be given to the constructor.
struct NoteRig
{
    vesk::test::TestEngine e;
    vesk::BlockParams params;
    vesk::VoiceSetup setup;

    explicit NoteRig (const std::vector<std::pair<const char*, float>>& settings)
    {
        // The settings must be in place before the two captures below, which are the only ones the
        // rig makes.
        for (const auto& [id, value] : settings)
            e.set (id, value);
        e.engine.prepare (48000.0, 512);
        e.engine.captureBlockParams (params, 120.0);
        e.engine.captureVoiceSetup (setup);
    }

    vesk::VoiceBank& bank() { return e.engine.voiceBank; }
    vesk::Voice& voice (int i) { return bank().voices[i]; }

    // An event carries no sample position: it acts at once, between two renders.
    void send (const MidiMessage& m) { bank().handleEvent (m.getRawData(), m.getRawDataSize(), setup, params); }

    // The audio is thrown away. The call is there to move envelopes and glides on by n samples.
    void render (int n)
    {
        std::vector<float> l ((size_t)n), r ((size_t)n);
        bank().render (l.data(), r.data(), n, params);
    }

    // The voice playing a note, or null.
    vesk::Voice* playing (int note)
    {
        // A voice in its release does not count as playing, so a null result right after a
        // note-off means that the note was let go. If two voices hold the same note, the first in
        // the bank is returned.
        for (auto& v : bank().voices)
            if (v.isPlaying() && v.note == note)
                return &v;
        return nullptr;
    }
};

// The settings reach the rig before the first event, and the name labels failures.
struct Scenario
{
    const char* name;
    std::vector<std::pair<const char*, float>> settings;
    std::function<void (NoteRig&)> run;
};

// The value has 14 bits with its centre at 8192. A bend of 16383 therefore reaches only 8191/8192
// of the range, while 0 reaches exactly -1.
MidiMessage bend (int channel, int value)
{
    return MidiMessage::pitchWheel (channel, value);
}

const Scenario scenarios[] = {
    { "Mono: hold C, press E, release E returns to C from E's pitch",
      { { "voiceMode", 1.0f }, { "glideTime", 0.1f } },
      [] (NoteRig& b)
      {
          b.send (MidiMessage::noteOn (1, 60, 1.0f));
          b.send (MidiMessage::noteOn (1, 64, 1.0f));
          // 0.2 s is twice the glide time, so the pitch has landed exactly on E.
          b.render (9600);
          EXPECT_EQ (b.voice (0).glidePitch, 64.0);
          b.send (MidiMessage::noteOff (1, 64));
          EXPECT_EQ (b.voice (0).note, 60);
          // The return to a held key plays at 0.8, not at the 1.0 the key was struck with.
          EXPECT_FLOAT_EQ (b.voice (0).velocity, 0.8f);
          EXPECT_EQ (b.voice (0).glideTarget, 60.0);
          EXPECT_EQ (b.voice (0).glidePitch, 64.0);
          // Four semitones down in 0.1 s, which is 150 steps of 32 samples.
          EXPECT_NEAR (b.voice (0).glideStep, -4.0 / 150.0, 1.0e-8);
          EXPECT_TRUE (b.voice (0).retriggered);
      } },
    { "Legato: a second key glides without retrigger; with legato-only glide a lone key jumps",
      { { "voiceMode", 2.0f }, { "glideTime", 0.1f } },
      [] (NoteRig& b)
      {
          b.send (MidiMessage::noteOn (1, 60, 1.0f));
          b.render (4800);
          // Cleared by hand, so that a true value below can come only from the second key.
          b.voice (0).retriggered = false;
          b.send (MidiMessage::noteOn (1, 64, 1.0f));
          EXPECT_FALSE (b.voice (0).retriggered);
          // The 4800 samples rendered above took the envelope past its attack, so finding it there
          // again would mean a restart.
          EXPECT_NE (b.voice (0).env[0].stage, vesk::VoiceEnvelope::attackStage);
          EXPECT_EQ (b.voice (0).glideTarget, 64.0);
          EXPECT_GT (b.voice (0).glideStep, 0.0);

          b.send (MidiMessage::noteOff (1, 64));
          b.send (MidiMessage::noteOff (1, 60));
          // One second lets the release die out. The next key then comes alone and must start at
          // its own pitch.
          b.render (48000);
          ASSERT_FALSE (b.voice (0).isActive());
          b.send (MidiMessage::noteOn (1, 67, 1.0f));
          EXPECT_EQ (b.voice (0).glidePitch, 67.0);
          EXPECT_EQ (b.voice (0).glideStep, 0.0);
      } },
    { "Poly with legato-only glide off: each note glides from the previous one",
      { { "glideTime", 0.2f }, { "glideLegato", 0.0f } },
      [] (NoteRig& b)
      {
          b.send (MidiMessage::noteOn (1, 60, 1.0f));
          b.send (MidiMessage::noteOn (1, 67, 1.0f));
          auto* v = b.playing (67);
          ASSERT_NE (v, nullptr);
          // The glide starts from the previous note's pitch, although a different voice plays the
          // new note.
          EXPECT_EQ (v->glidePitch, 60.0);
          EXPECT_EQ (v->glideTarget, 67.0);
          // Seven semitones in 0.2 s, which is 300 steps of 32 samples.
          EXPECT_NEAR (v->glideStep, 7.0 / 300.0, 1.0e-8);
      } },
    { "Chord glide on stays plain poly",
      { { "glideTime", 0.2f }, { "polyGlide", 1.0f } },
      [] (NoteRig& b)
      {
          b.send (MidiMessage::noteOn (1, 60, 1.0f));
          b.send (MidiMessage::noteOn (1, 64, 1.0f));
          ASSERT_NE (b.playing (64), nullptr);
          EXPECT_EQ (b.playing (64)->glidePitch, 64.0); // legato-only glide: no slide between separate keys
      } },
    { "Sustain holds a released key until the pedal lifts",
      {},
      [] (NoteRig& b)
      {
          b.send (MidiMessage::controllerEvent (1, 64, 127));
          b.send (MidiMessage::noteOn (1, 60, 1.0f));
          b.send (MidiMessage::noteOff (1, 60, 1.0f));
          auto* v = b.playing (60);
          ASSERT_NE (v, nullptr);
          EXPECT_TRUE (v->sustainHeld);
          b.send (MidiMessage::controllerEvent (1, 64, 0));
          EXPECT_EQ (v->env[0].stage, vesk::VoiceEnvelope::releaseStage);
          // A release caused by the pedal uses 0.5, not the 1.0 that came with the key's own
          // note-off.
          EXPECT_FLOAT_EQ (v->releaseVelocity, 0.5f);
      } },
    { "Sostenuto keeps the chord it caught, and only that chord",
      {},
      [] (NoteRig& b)
      {
          b.send (MidiMessage::noteOn (1, 60, 1.0f));
          b.send (MidiMessage::noteOn (1, 64, 1.0f));
          // Controller 66 is sostenuto. It catches 60 and 64, the keys that are down at this
          // moment.
          b.send (MidiMessage::controllerEvent (1, 66, 127));
          b.send (MidiMessage::noteOff (1, 60));
          b.send (MidiMessage::noteOff (1, 64));
          ASSERT_NE (b.playing (60), nullptr);
          ASSERT_NE (b.playing (64), nullptr);
          b.send (MidiMessage::noteOn (1, 67, 1.0f));
          b.send (MidiMessage::noteOn (1, 69, 1.0f));
          // Key 69 was pressed after the pedal, so its note-off works at once.
          b.send (MidiMessage::noteOff (1, 69));
          EXPECT_EQ (b.playing (69), nullptr);
          b.send (MidiMessage::controllerEvent (1, 66, 0));
          EXPECT_EQ (b.playing (60), nullptr);
          EXPECT_EQ (b.playing (64), nullptr);
          // Key 67 was not caught either, but it is still held down and so outlasts the pedal.
          EXPECT_NE (b.playing (67), nullptr);
      } },
    { "MPE Auto: per-note bend only after the configuration, and never on channel 1",
      {},
      [] (NoteRig& b)
      {
          b.send (MidiMessage::noteOn (2, 60, 1.0f));
          b.send (MidiMessage::noteOn (1, 64, 1.0f));
          // Without a configuration, a bend on channel 2 moves the shared bend, whose range here
          // is 2 semitones.
          b.send (bend (2, 16383));
          EXPECT_EQ (b.playing (60)->mpeBend, 0.0f);
          EXPECT_NEAR (b.bank().bendSemitones, 2.0f * 8191.0f / 8192.0f, 1.0e-6f);

          // The shared bend goes back to the centre first, so that a nonzero value further down
          // would have to come from the new bend.
          b.send (bend (2, 8192));
          // Controllers 101 and 100 select registered parameter 6, the MPE configuration, and
          // controller 6 sets 15 member channels. Sent on channel 5, it still turns on per-note
          // bend for channel 2.
          b.send (MidiMessage::controllerEvent (5, 101, 0));
          b.send (MidiMessage::controllerEvent (5, 100, 6));
          b.send (MidiMessage::controllerEvent (5, 6, 15));
          b.send (bend (2, 16383));
          // The per-note range is 48 semitones, and 48 x 8191/8192 is about 47.994.
          EXPECT_NEAR (b.playing (60)->mpeBend, 47.994f, 1.0e-3f);
          EXPECT_EQ (b.bank().bendSemitones, 0.0f);
          // Channel 1 keeps moving the shared wheel, so its own voice gets no per-note bend.
          b.send (bend (1, 0));
          EXPECT_EQ (b.playing (64)->mpeBend, 0.0f);
          EXPECT_FLOAT_EQ (b.bank().pitchWheel, -1.0f);
      } },
    { "MPE On: a full bend on channel 2 moves that channel's voices by 47.994 semitones",
      { { "mpeEnable", 1.0f } },
      [] (NoteRig& b)
      {
          b.send (MidiMessage::noteOn (2, 60, 1.0f));
          b.send (MidiMessage::noteOn (3, 64, 1.0f));
          b.send (bend (2, 16383));
          EXPECT_NEAR (b.playing (60)->mpeBend, 47.994f, 1.0e-3f);
          EXPECT_EQ (b.playing (64)->mpeBend, 0.0f);
          b.send (MidiMessage::controllerEvent (2, 74, 127));
          EXPECT_NEAR (b.playing (60)->mpeSlide, 1.0f, 1.0e-6f);
          b.send (MidiMessage::channelPressureChange (2, 127));
          EXPECT_FLOAT_EQ (b.playing (60)->mpePressure, 1.0f);
          // Pressure on a member channel goes to that channel's voices and leaves the shared value
          // alone.
          EXPECT_EQ (b.bank().channelPressure, 0.0f);
      } },
    { "MPE Off: channel 2 bends globally",
      { { "mpeEnable", 2.0f } },
      [] (NoteRig& b)
      {
          b.send (MidiMessage::noteOn (2, 60, 1.0f));
          b.send (bend (2, 16383));
          EXPECT_EQ (b.playing (60)->mpeBend, 0.0f);
          EXPECT_GT (b.bank().bendSemitones, 1.99f);
      } },
    { "CC120 silences every voice at once and forgets the held notes",
      {},
      [] (NoteRig& b)
      {
          for (int n = 60; n < 66; ++n)
              b.send (MidiMessage::noteOn (1, n, 1.0f));
          // With the pedal down, the message has to override sustain as well as the held keys.
          b.send (MidiMessage::controllerEvent (1, 64, 127));
          b.send (MidiMessage::allSoundOff (1));
          // Checks isActive() rather than isPlaying(), so even a release tail would fail, and
          // nothing is rendered in between.
          for (auto& v : b.bank().voices)
              EXPECT_FALSE (v.isActive());
          EXPECT_EQ (b.bank().heldCount, 0);
          EXPECT_FALSE (b.bank().sustainDown);
          EXPECT_FALSE (b.bank().hasLastNote);
      } },
};
} // namespace

TEST (VeskNoteEvents, Scenarios)
{
    for (const auto& s : scenarios)
    {
        SCOPED_TRACE (s.name);
        NoteRig b (s.settings);
        // A failed ASSERT returns only from the scenario's own function, so the rows after it
        // still run.
        s.run (b);
    }
}
