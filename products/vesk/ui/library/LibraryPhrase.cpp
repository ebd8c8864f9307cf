/*
 * Plays a built-in note pattern from a timer. startPhrase picks the notes and stamps the start
 * time, each tick converts the elapsed time to beats and sends the note-ons and note-offs that are
 * due, and stopPhrase releases what still sounds. The three share phraseStates, with one entry per
 * note: 0 waiting, 1 sounding, 2 finished.
 */
#include "products/vesk/ui/library/LibraryView.h"

#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/library/LibraryWords.h"

// The phrase preview: a short line for the current sound's type, played
// into the processor's keyboard state at 100 beats per minute.

namespace vesk::ui::library
{
// A note is its number, start beat, length in beats and velocity: { 39, 1.5, 1.2, 0.9f } sounds
// from beat 1.5 to 2.7, which is 0.9 s to 1.62 s after the start.
std::vector<LibraryView::PhraseNote> LibraryView::phraseFor (const juce::String& type)
{
    if (type == "Bass")
        return { { 36, 0, 0.9, 0.9f }, { 36, 1, 0.4, 0.8f }, { 39, 1.5, 1.2, 0.9f }, { 41, 2.5, 1.5, 0.9f } };
    if (type == "808")
        return { { 36, 0, 1.5, 1.0f }, { 36, 2, 0.5, 0.9f }, { 43, 2.5, 1.5, 1.0f } };
    if (type == "Pad")
        return { { 48, 0, 3.5, 0.8f }, { 52, 0, 3.5, 0.8f }, { 55, 0, 3.5, 0.8f }, { 59, 0, 3.5, 0.8f } };
    if (type == "Keys")
        return { { 48, 0, 1.6, 0.8f }, { 55, 0, 1.6, 0.8f }, { 64, 0, 1.6, 0.8f },
                 { 50, 2, 1.6, 0.8f }, { 57, 2, 1.6, 0.8f }, { 65, 2, 1.6, 0.8f } };
    if (type == "Pluck")
        return { { 60, 0, 0.4, 0.9f }, { 64, 0.5, 0.4, 0.8f }, { 67, 1, 0.4, 0.8f }, { 72, 1.5, 0.4, 0.9f },
                 { 67, 2, 0.4, 0.8f }, { 64, 2.5, 0.4, 0.8f }, { 60, 3, 0.8, 0.9f } };
    if (type == "FX")
        return { { 60, 0, 3, 0.9f } };
    // Any type not named above ends up here, including the "Lead" that startPhrase passes when
    // there is no current sound.
    return { { 60, 0, 0.5, 0.9f },
             { 63, 0.5, 0.5, 0.85f },
             { 67, 1, 0.5, 0.9f },
             { 70, 1.5, 1, 0.9f },
             { 67, 2.5, 1.5, 0.9f } };
}

void LibraryView::startPhrase()
{
    // Must run before phraseNotes is replaced, because the note-offs for a phrase still playing
    // are taken from the old notes.
    stopPhrase();
    const auto* sound = currentSound();
    phraseNotes = phraseFor (sound != nullptr ? sound->type : juce::String ("Lead"));
    phraseStates.assign (phraseNotes.size(), 0);
    phraseStartMs = phraseClock();
    phrasePlaying = true;
    phraseWord->setLit (true);
    phraseWord->setLabel ("Stop");
    phraseWord->repaint();
    startTimer (5);
}

void LibraryView::tickPhrase()
{
    // One beat lasts 0.6 s, so 1500 ms is beat 2.5. Measuring from the start time keeps late ticks
    // from adding up to a drift.
    const double beat = (phraseClock() - phraseStartMs) * 0.001 / 0.6;
    bool allDone = true;
    for (size_t i = 0; i < phraseNotes.size() && i < phraseStates.size(); ++i)
    {
        const auto& note = phraseNotes[i];
        if (phraseStates[i] == 0 && beat >= note.start)
        {
            processor.keyboardState.noteOn (1, note.note, note.velocity);
            phraseStates[i] = 1;
        }
        // Tested after the note-on and not as its alternative, so a tick that comes after a note's
        // end still sends both. Going through the notes in order also releases Bass's first 36
        // before its second one starts.
        if (phraseStates[i] == 1 && beat >= note.start + note.length)
        {
            processor.keyboardState.noteOff (1, note.note, 0.0f);
            phraseStates[i] = 2;
        }
        allDone = allDone && phraseStates[i] == 2;
    }
    if (allDone)
        stopPhrase();
}

void LibraryView::timerCallback()
{
    tickPhrase();
}

void LibraryView::stopPhrase()
{
    stopTimer();
    for (size_t i = 0; i < phraseNotes.size() && i < phraseStates.size(); ++i)
        if (phraseStates[i] == 1)
            processor.keyboardState.noteOff (1, phraseNotes[i].note, 0.0f);
    // With the states gone and the flag down, a repeated call sends no note-offs and leaves the
    // word alone.
    phraseStates.clear();
    if (phrasePlaying)
    {
        phrasePlaying = false;
        phraseWord->setLit (false);
        phraseWord->setLabel ("Play a phrase");
        phraseWord->repaint();
    }
}
} // namespace vesk::ui::library
