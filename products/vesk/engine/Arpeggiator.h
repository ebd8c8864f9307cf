#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace vesk
{
struct ArpSettings
{
    bool on = false;
    int mode = 0; // 0 Up, 1 Down, 2 Up-Down, 3 As Played, 4 Random, 5 Chord
    int octaves = 1;
    int rateIndex = 11; // "1/16"
    float gate = 0.6f;
    float swing = 0.0f;
    bool latch = false;
    float probability = 1.0f;
};

// Between the host's MIDI and the voices: off, it passes its input through;
// on, it takes the note messages, keeps the held (or latched) notes and plays
// them as steps on MIDI channel 1, every other message passing at its
// position. Random draws are hashes of (seed, step), so a pattern repeats
// from the same step. Audio thread only.
class Arpeggiator
{
public:
    static constexpr int maxNotes = 16;
    static constexpr int maxSounding = 32;

    struct Note
    {
        int note = 0;
        float velocity = 0.0f;
    };

    struct Sounding
    {
        std::uint8_t note = 0;
        int countdown = 0;
        std::uint64_t order = 0; // start order, to find the oldest
    };

    // Rate and seed set, lists, counters and the sounding notes cleared.
    void prepare (double rate) noexcept;

    // Clears `output`, then writes the block's note stream into it.
    void process (const juce::MidiBuffer& input, juce::MidiBuffer& output, int blockLength, double tempo,
                  const ArpSettings& settings) noexcept;

    // The step length in samples (before swing) at a tempo.
    double stepLength (double tempo, int rateIndex) const noexcept;

    // The note the sequence plays at `index` of `total` (octaves × count) for
    // the orders that step through the list.
    static int orderedNote (int index, int total, const Note* list, int count, bool ascending) noexcept;

    int currentStep() const noexcept { return step; }
    int soundingNotes() const noexcept { return soundingCount; }

    double sampleRate = 48000.0;
    std::uint64_t seed = 1;

private:
    void playStep (juce::MidiBuffer& output, int position, double length, const ArpSettings& s, const Note* list,
                   int count) noexcept;
    void startNote (juce::MidiBuffer& output, int note, float velocity, int position, int gateSamples) noexcept;
    void releaseDue (juce::MidiBuffer& output, int position) noexcept;
    void endNote (juce::MidiBuffer& output, int index, int position) noexcept;
    void releaseAll (juce::MidiBuffer& output) noexcept;

    Note held[maxNotes], latched[maxNotes];
    int heldCount = 0, latchedCount = 0;
    int pressed = 0;
    int step = 0;
    int samplesToNext = 0;
    Sounding sounding[maxSounding];
    int soundingCount = 0;
    std::uint64_t started = 0;
    bool active = false;
};
} // namespace vesk
