/*
 * Moves notes both ways between the on-screen keyboard's state and the audio thread through two
 * separate rings. Listener callbacks fill one ring, which the audio thread empties into a MIDI
 * buffer; the audio thread fills the other, which the poll replays into the keyboard state.
 */
#include "products/vesk/processor/KeyboardBridge.h"

#include <algorithm>
#include <cmath>

namespace vesk
{
KeyboardBridge::KeyboardBridge (juce::MidiKeyboardState& state) : keyboardState (state)
{
    // Both rings are prepared before the listener and the poll are started, since either may use
    // them at once.
    keyboardRing.prepare (ringSlots);
    hostRing.prepare (ringSlots);
    keyboardState.addListener (this);
    // Without a message manager the poll is not started, and host notes wait until showHostNotes
    // is called directly.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        hostNotePoll.start (33);
}

KeyboardBridge::~KeyboardBridge()
{
    hostNotePoll.stop();
    keyboardState.removeListener (this);
}

void KeyboardBridge::handleNoteOn (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity)
{
    if (echoGuard)
        return;
    NoteRecord r;
    r.channel = (std::uint8_t)std::clamp (midiChannel, 1, 16);
    r.note = (std::uint8_t)midiNoteNumber;
    // A MIDI note-on with velocity 0 means note-off, so a very soft press such as 0.002, which
    // rounds to 0, is raised to 1. The note-off handler allows 0.
    r.velocity = (std::uint8_t)std::clamp ((int)std::lround (velocity * 127.0f), 1, 127);
    r.on = 1;
    keyboardRing.push (&r, 1);
}

void KeyboardBridge::handleNoteOff (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity)
{
    if (echoGuard)
        return;
    NoteRecord r;
    r.channel = (std::uint8_t)std::clamp (midiChannel, 1, 16);
    r.note = (std::uint8_t)midiNoteNumber;
    r.velocity = (std::uint8_t)std::clamp ((int)std::lround (velocity * 127.0f), 0, 127);
    r.on = 0;
    keyboardRing.push (&r, 1);
}

juce::MidiMessage KeyboardBridge::toMessage (const NoteRecord& r) noexcept
{
    // Channels 1 to 16 become 0 to 15 in the status byte: a note-on for channel 3 gives 0x92. A
    // channel of 0 is treated as 1.
    const int nibble = r.channel == 0 ? 0 : std::min ((int)r.channel - 1, 15);
    const auto status = (std::uint8_t) ((r.on != 0 ? 0x90 : 0x80) | nibble);
    return juce::MidiMessage (status, r.note & 0x7F, std::min ((int)r.velocity, 127));
}

void KeyboardBridge::drainKeyboardInto (juce::MidiBuffer& destination) noexcept
{
    NoteRecord r;
    while (keyboardRing.pop (&r, 1) == 1)
    {
        const auto m = toMessage (r);
        destination.addEvent (m.getRawData(), m.getRawDataSize(), 0);
    }
}

void KeyboardBridge::showHostNotes()
{
    // The keyboard state calls its listeners inside processNextMidiEvent, so the guard must stay
    // up for the whole loop.
    echoGuard = true;
    NoteRecord r;
    while (hostRing.pop (&r, 1) == 1)
        keyboardState.processNextMidiEvent (toMessage (r));
    echoGuard = false;
}
} // namespace vesk
