/*
 * Feeds an arpeggiator MIDI block by block and checks which notes come out and at which sample.
 * The Arp fixture keeps a running sample count and turns block positions into absolute ones, so
 * steps and gates can be measured across block borders. Tests change the settings between blocks,
 * and each process call receives them anew. At 120 bpm and 48 kHz with the default rate a step
 * lasts 6000 samples, the figure behind most of the expected times.
 */
#include "products/vesk/engine/Arpeggiator.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
struct Event
{
    bool on;
    int note, velocity;
    long long at; // samples since the first block
};

// An arpeggiator fed block by block; its output collected with absolute positions.
struct Arp
{
    vesk::Arpeggiator arp;
    vesk::ArpSettings settings;
    double tempo = 120.0;
    long long time = 0;
    std::vector<Event> out;
    juce::MidiBuffer output;

    explicit Arp (double rate = 48000.0)
    {
        arp.prepare (rate);
        settings.on = true;
        // Reserves room up front, so that events can be added during process without allocating
        // until 8192 bytes are used.
        output.ensureSize (8192);
    }

    void block (int n, const juce::MidiBuffer& input = {})
    {
        // The fixture does not clear output itself; it relies on process to replace the previous
        // block's events, or they would be collected twice.
        arp.process (input, output, n, tempo, settings);
        for (const auto event : output)
        {
            const auto m = event.getMessage();
            if (m.isNoteOnOrOff())
                out.push_back ({ m.isNoteOn(), m.getNoteNumber(), m.getVelocity(), time + event.samplePosition });
        }
        // Moved on only after the events are read, because their positions count from the start of
        // this block.
        time += n;
    }

    void run (long long samples, int blockSize = 512)
    {
        // The last block is shortened, so exactly the requested number of samples is run.
        for (long long done = 0; done < samples; done += blockSize)
            block ((int)std::min<long long> (blockSize, samples - done));
    }

    std::vector<int> notesOn() const
    {
        std::vector<int> notes;
        for (const auto& e : out)
            if (e.on)
                notes.push_back (e.note);
        return notes;
    }
};

juce::MidiBuffer keys (std::initializer_list<int> notes, bool on = true)
{
    juce::MidiBuffer midi;
    for (int n : notes)
        midi.addEvent (on ? juce::MidiMessage::noteOn (1, n, (juce::uint8)100) : juce::MidiMessage::noteOff (1, n), 0);
    return midi;
}
} // namespace

TEST (VeskArpeggiator, ModesPlayTheirSequences)
{
    // Keys 64, 60, 67 are held over two octaves. Mode 3 keeps the order in which they were
    // pressed, the others sort them. Mode 2 turns round without repeating its end notes: 79 and 60
    // each sound once per pass.
    const struct
    {
        int mode;
        std::vector<int> expected;
    } cases[] = {
        { 0, { 60, 64, 67, 72, 76, 79, 60 } },
        { 3, { 64, 60, 67, 76, 72, 79, 64 } },
        { 1, { 79, 76, 72, 67, 64, 60, 79 } },
        { 2, { 60, 64, 67, 72, 76, 79, 76, 72, 67, 64, 60, 64 } },
    };
    for (const auto& c : cases)
    {
        Arp a;
        a.settings.mode = c.mode;
        a.settings.octaves = 2;
        a.block (512, keys ({ 64, 60, 67 }));
        // N steps start at 0 to (N - 1) * 6000. Stopping 100 samples before N * 6000 leaves out
        // the next step.
        a.run (6000LL * (long long)c.expected.size() - 512 - 100);
        EXPECT_EQ (a.notesOn(), c.expected) << c.mode;
        EXPECT_EQ (a.out.front().velocity, 100);
    }
}

TEST (VeskArpeggiator, StepsSwingAndGateInSamples)
{
    Arp a;
    a.settings.swing = 0.5f;
    a.settings.gate = 0.6f;
    a.block (512, keys ({ 60 }));
    a.run (6000 * 5);
    // Each note ends before the next one starts, as 3600 is less than the shortest step of 4500,
    // so the last note-on is the partner of each note-off.
    std::vector<long long> ons, lengths;
    for (const auto& e : a.out)
        if (e.on)
            ons.push_back (e.at);
        else
            lengths.push_back (e.at - ons.back());
    ASSERT_GE (ons.size(), 4u);
    EXPECT_EQ (ons[0], 0);
    EXPECT_EQ (ons[1] - ons[0], 7500); // 6000 × 1.25, the long one first
    // Swing moves time within a pair of steps: 7500 + 4500 is still 12000, so the beat does not
    // drift.
    EXPECT_EQ (ons[2] - ons[1], 4500);
    EXPECT_EQ (ons[3] - ons[2], 7500);
    ASSERT_FALSE (lengths.empty());
    EXPECT_EQ (lengths[0], 3600); // 0.6 of the unswung 6000

    // "1/64" at 300 bpm and 44.1 kHz: 551.25-sample steps, gate 0.05 → 27 samples; never below 16.
    Arp fast (44100.0);
    fast.tempo = 300.0;
    fast.settings.rateIndex = 15;
    fast.settings.gate = 0.05f;
    fast.block (4096, keys ({ 60 }));
    ASSERT_GE (fast.out.size(), 2u);
    EXPECT_EQ (fast.out[1].at - fast.out[0].at, 27);
    fast.tempo = 999.0;
    // The first block's last note starts near sample 3858 and ends inside that block, so the
    // cleared list begins with a note-on. At 999 bpm the gate would be 165.5 * 0.05, about 8
    // samples, and is raised to 16.
    fast.out.clear();
    fast.block (4096);
    EXPECT_EQ (fast.out[1].at - fast.out[0].at, 16);
}

TEST (VeskArpeggiator, ProbabilityDropsStepsButTheirTimePasses)
{
    for (float p : { 0.0f, 0.999f })
    {
        Arp a;
        a.settings.probability = p;
        a.block (512, keys ({ 60, 64 }));
        a.run (6000 * 40);
        // Steps start at 0, 6000 and so on up to 240000, which makes 41 within 240512 samples. The
        // step counter reaches 41 even when no note is played.
        EXPECT_EQ ((int)a.notesOn().size(), p == 0.0f ? 0 : 41) << p;
        EXPECT_EQ (a.arp.currentStep(), 41) << p;
    }
    Arp half;
    half.settings.probability = 0.5f;
    half.block (512, keys ({ 60 }));
    half.run (6000 * 200);
    const auto played = (int)half.notesOn().size();
    // About 100 of 201 steps are expected. The bounds are more than five standard deviations away,
    // so they hold for practically any random sequence.
    EXPECT_GT (played, 60);
    EXPECT_LT (played, 140);
}

TEST (VeskArpeggiator, SwitchingOffEndsItsNotesAndPassesTheBlock)
{
    Arp a;
    a.settings.mode = 5; // Chord
    a.block (512, keys ({ 60, 64, 67 }));
    EXPECT_EQ (a.arp.soundingNotes(), 3);
    a.settings.on = false;
    juce::MidiBuffer input;
    input.addEvent (juce::MidiMessage::noteOn (2, 50, (juce::uint8)90), 100);
    input.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), 200);
    // Called directly and not through block(), which would drop the controller event this test
    // looks for.
    a.arp.process (input, a.output, 512, 120.0, a.settings);
    int offsAtZero = 0;
    bool passed = false, controller = false;
    for (const auto event : a.output)
    {
        const auto m = event.getMessage();
        offsAtZero += m.isNoteOff() && event.samplePosition == 0 ? 1 : 0;
        passed = passed || (m.isNoteOn() && m.getNoteNumber() == 50 && event.samplePosition == 100);
        controller = controller || (m.isController() && event.samplePosition == 200);
    }
    // The chord is ended at sample 0, ahead of the events passed through at 100 and 200.
    EXPECT_EQ (offsAtZero, 3);
    EXPECT_TRUE (passed && controller);
    EXPECT_EQ (a.arp.soundingNotes(), 0);

    // A note-on with velocity 0 is a note-off.
    Arp b;
    b.block (512, keys ({ 60 }));
    juce::MidiBuffer zero;
    zero.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8)0), 10);
    b.block (512, zero);
    b.run (48000);
    // The key is released at sample 522, before the second step at 6000, so only the first note
    // sounds.
    EXPECT_EQ (b.notesOn().size(), 1u);
}

// Steps far shorter than the 16-sample gate floor with a 16-note chord: never
// more than 32 notes sound, and every note-on gets its note-off.
TEST (VeskArpeggiator, ThirtyTwoSoundingNotesEndTheOldest)
{
    // A step lasts 60000 / 999 / 16 = 3.75 samples, so without a limit four or five chords of 16
    // would overlap during one 16-sample gate.
    Arp a (1000.0);
    a.tempo = 999.0;
    a.settings.rateIndex = 15; // 3.75 samples a step
    a.settings.mode = 5;
    a.block (64, keys ({ 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55 }));
    int most = 0;
    for (int i = 0; i < 50; ++i)
    {
        // Blocks of 7 are shorter than the gate, so the note-offs have to be carried over into
        // later blocks.
        a.block (7);
        most = std::max (most, a.arp.soundingNotes());
    }
    EXPECT_EQ (most, 32);
    // Switching off must end the notes still sounding, otherwise the balances below would not
    // return to zero.
    a.settings.on = false;
    a.block (8);
    std::map<int, int> balance;
    for (const auto& e : a.out)
    {
        balance[e.note] += e.on ? 1 : -1;
        ASSERT_GE (balance[e.note], 0);
        // 32 sounding notes over 16 pitches allow two of each, provided the oldest is ended before
        // a new one starts.
        ASSERT_LE (balance[e.note], 2);
    }
    for (const auto& [note, open] : balance)
        EXPECT_EQ (open, 0) << note;
}
