#pragma once

#include "shared/dsp/core/SpscFifo.h"
#include "shared/processor/ServedTimer.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <cstdint>

namespace vesk
{
// Carries notes between the editor's on-screen keyboard and the audio thread
// without locks: on-screen notes to the engine through the keyboard ring,
// host notes back to the keyboard's state through the host-note ring, which
// a 33 ms poll drains (waking the message thread only when a note is there).
// The echo guard keeps a shown host note from coming back to the engine as an
// on-screen one.
class KeyboardBridge : private juce::MidiKeyboardState::Listener
{
public:
    struct NoteRecord
    {
        std::uint8_t channel = 1;
        std::uint8_t note = 0;
        std::uint8_t velocity = 0;
        std::uint8_t on = 0;
    };

    static constexpr int ringSlots = 512; // one stays free: 511 pending at most

    explicit KeyboardBridge (juce::MidiKeyboardState& state);
    ~KeyboardBridge() override;

    // The engine's MIDI for the current block.
    juce::MidiBuffer midi;

    // Audio thread: a host note-on or note-off for the keyboard to show.
    void pushHostNote (const NoteRecord& record) noexcept { hostRing.push (&record, 1); }

    // Audio thread: every pending on-screen note into `midi` at position 0.
    void drainKeyboardInto (juce::MidiBuffer& destination) noexcept;

    // Message thread: shows the pending host notes on the keyboard (the timer's work).
    void showHostNotes();

    int pendingKeyboardNotes() const noexcept { return keyboardRing.available(); }
    int pendingHostNotes() const noexcept { return hostRing.available(); }

    // A record as a three-byte note message.
    static juce::MidiMessage toMessage (const NoteRecord& record) noexcept;

private:
    void handleNoteOn (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity) override;

    juce::MidiKeyboardState& keyboardState;
    talvane::dsp::SpscFifo<NoteRecord> keyboardRing, hostRing;
    bool echoGuard = false;
    talvane::ServedTimer hostNotePoll{ [this] { showHostNotes(); }, [this] { return hostRing.available() > 0; } };
};
} // namespace vesk
