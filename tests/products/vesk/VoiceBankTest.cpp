/*
 * Checks how notes are given to voices, and what a voice keeps or draws anew when it starts. The
 * Bank fixture wraps a test engine and holds the parameter and voice settings that it passes to
 * the voice bank with each event and render. Tests send MIDI messages or start a voice directly,
 * then read the voices' own fields instead of listening to the output.
 */
#include "tests/products/vesk/VeskTestEngine.h"

#include <gtest/gtest.h>

namespace
{
// Both params and setup are snapshots. A value set on the engine reaches the voices only after
// another capture(), whereas tests change the fields of setup directly after construction.
struct Bank
{
    vesk::test::TestEngine e;
    vesk::BlockParams params;
    vesk::VoiceSetup setup;

    Bank()
    {
        e.engine.prepare (48000.0, 512);
        capture();
    }

    void capture()
    {
        e.engine.captureBlockParams (params, 120.0);
        e.engine.captureVoiceSetup (setup);
    }

    vesk::VoiceBank& bank() { return e.engine.voiceBank; }

    void event (const juce::MidiMessage& m) { bank().handleEvent (m.getRawData(), m.getRawDataSize(), setup, params); }

    void render (int n)
    {
        // The audio is thrown away; rendering serves to move fades, envelopes and phases forward.
        std::vector<float> l ((size_t)n), r ((size_t)n);
        bank().render (l.data(), r.data(), n, params);
    }

    int activeCount()
    {
        int count = 0;
        for (const auto& v : bank().voices)
            count += v.isActive() ? 1 : 0;
        return count;
    }
};
} // namespace

TEST (VeskVoiceBank, OneVoiceFadesTheOldNoteOverFiveMilliseconds)
{
    Bank b;
    b.setup.polyphony = 1;
    b.event (juce::MidiMessage::noteOn (1, 60, 1.0f));
    EXPECT_EQ (b.bank().voices[0].note, 60);
    b.event (juce::MidiMessage::noteOn (1, 64, 1.0f));
    EXPECT_TRUE (b.bank().voices[0].stolen);
    EXPECT_EQ (b.bank().voices[1].note, 64);
    // Five milliseconds at 48000 Hz are 240 samples, so the fade falls by 1/240 per sample. After
    // 224 samples about 0.07 is left; the next 32 bring the total to 256 and finish it. The freed
    // voice then shows note -1.
    EXPECT_NEAR (b.bank().voices[0].fadeStep, 1.0f / 240.0f, 1.0e-7f);

    b.render (224); // 7 sub-blocks: the fade is not over
    EXPECT_TRUE (b.bank().voices[0].isActive());
    b.render (32);
    EXPECT_FALSE (b.bank().voices[0].isActive());
    EXPECT_EQ (b.bank().voices[0].note, -1);
}

// A stolen voice needs a second slot for the new note while it fades. With 64 notes held no slot
// is free, so the victim's own slot is restarted and no voice is left marked as stolen.
TEST (VeskVoiceBank, WithEveryVoiceBusyTheVictimIsCutAtOnce)
{
    Bank b;
    b.setup.polyphony = 64;
    for (int n = 0; n < 64; ++n)
        b.event (juce::MidiMessage::noteOn (1, 30 + n, 1.0f));
    ASSERT_EQ (b.activeCount(), 64);

    b.event (juce::MidiMessage::noteOn (1, 120, 1.0f));
    EXPECT_EQ (b.activeCount(), 64);
    EXPECT_EQ (b.bank().voices[0].note, 120); // equal levels: the lowest index, not the newest
    EXPECT_FALSE (b.bank().voices[0].stolen);
    for (const auto& v : b.bank().voices)
        EXPECT_FALSE (v.stolen);
}

TEST (VeskVoiceBank, TheAgeRuleNeverTakesTheNewestVoice)
{
    Bank b;
    b.setup.polyphony = 2;
    b.event (juce::MidiMessage::noteOn (1, 60, 1.0f));
    b.event (juce::MidiMessage::noteOn (1, 62, 1.0f));
    // Levels are written by hand so that loudness and age disagree: picking the quietest voice
    // would take voice 1, but being the newest protects it.
    b.bank().voices[0].env[0].level = 0.9f;
    b.bank().voices[1].env[0].level = 0.1f; // quieter, but the newest
    b.event (juce::MidiMessage::noteOn (1, 64, 1.0f));
    EXPECT_TRUE (b.bank().voices[0].stolen);
    EXPECT_FALSE (b.bank().voices[1].stolen);
    EXPECT_EQ (b.bank().voices[2].note, 64);

    // A released voice goes first, whatever its age.
    Bank r;
    r.setup.polyphony = 2;
    r.event (juce::MidiMessage::noteOn (1, 60, 1.0f));
    r.event (juce::MidiMessage::noteOn (1, 62, 1.0f));
    r.event (juce::MidiMessage::noteOff (1, 62));
    r.event (juce::MidiMessage::noteOn (1, 64, 1.0f));
    EXPECT_FALSE (r.bank().voices[0].stolen);
    EXPECT_TRUE (r.bank().voices[1].stolen);
}

TEST (VeskVoiceBank, LegacyAllocationStaysWithinThePolyphony)
{
    Bank b;
    b.setup.polyphony = 8;
    b.setup.modernAllocation = false;
    for (int n = 0; n < 40; ++n)
    {
        // Only 64 samples pass between notes, less than the 240 of a fade. A faded victim would
        // therefore still be sounding while its successor used a slot from 8 upwards, which the
        // checks below would catch.
        b.event (juce::MidiMessage::noteOn (1, 40 + n, 1.0f));
        b.render (64);
    }
    for (int i = 8; i < 64; ++i)
        EXPECT_FALSE (b.bank().voices[i].isActive()) << i;
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE (b.bank().voices[i].stolen) << "legacy victims are cut, not faded";
}

TEST (VeskVoiceBank, RandomPhasesDependOnlyOnVoiceNoteAndSeed)
{
    Bank b;
    b.e.set ("osc1Retrig", 2.0f);
    // Needed after set(), because start() reads the captured params and not the parameter cells.
    b.capture();

    auto startOn = [&] (int voice, int note)
    {
        b.bank().voices[voice].start (note, 1.0f, 1, voice, b.bank().seedWord, true, b.params, 1, false);
        std::vector<double> phases (std::begin (b.bank().voices[voice].wavetableState[0].phase),
                                    std::end (b.bank().voices[voice].wavetableState[0].phase));
        // The phases are copied first, then the voice is cleared so that the next start on the
        // same slot does not build on this one.
        b.bank().voices[voice].hardReset();
        return phases;
    };

    const auto first = startOn (3, 60);
    EXPECT_EQ (startOn (3, 60), first);
    EXPECT_NE (startOn (4, 60), first);
    EXPECT_NE (startOn (3, 61), first);
    EXPECT_NE (first[0], first[1]);
}

TEST (VeskVoiceBank, ALegatoContinuationKeepsPhasesButDrawsANewRandom)
{
    Bank b;
    b.e.set ("osc1Retrig", 2.0f);
    b.capture();
    auto& v = b.bank().voices[0];
    v.start (60, 1.0f, 1, 0, 1, true, b.params, 1, false);
    // Moves the phase on before the second start, so that an equal phase afterwards means it was
    // carried over. The values are copied because v refers to the live voice.
    b.render (64);
    const double phase = v.wavetableState[0].phase[0];
    const float drift = v.driftNoteOffset;
    const float random = v.noteRandom;
    v.start (62, 1.0f, 2, 0, 1, false, b.params, 1, true);
    EXPECT_EQ (v.wavetableState[0].phase[0], phase);
    EXPECT_EQ (v.driftNoteOffset, drift);
    EXPECT_NE (v.noteRandom, random);
}
