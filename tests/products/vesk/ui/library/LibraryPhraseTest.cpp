/*
 * Drives the phrase player with a hand-set clock and records the note events that the processor's
 * keyboard state sends out. The view reads its time in milliseconds from now, and a call to at
 * moves that time and ticks the player once, so results do not hang on real time. The tests cover
 * when notes start and end, which notes a stop releases, the restart on loading, the stop on
 * hiding and the line played for unknown types.
 */
#include "LibraryFixture.h"

using namespace vesk::ui::library_test;

namespace library_phrase_test
{
// Every note on and off the keyboard state hears, as "+60" and "-60".
struct RecordingKeys : juce::MidiKeyboardState::Listener
{
    juce::StringArray events;
    void handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float) override
    {
        // A note on another channel is recorded with "?", which makes the comparison with the
        // expected list fail. Note-offs with a release velocity other than zero get the same mark.
        events.add ((channel == 1 ? "+" : "?") + juce::String (note));
    }
    void handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float velocity) override
    {
        events.add ((channel == 1 && velocity == 0.0f ? "-" : "?") + juce::String (note));
    }
};

struct LibraryPhrase : LibraryFixture
{
    RecordingKeys keys;
    double now = 1000.0;

    LibraryPhrase()
    {
        view->open (true);
        view->phraseClock = [this] { return now; };
        processor->keyboardState.addListener (&keys);
    }
    ~LibraryPhrase() override
    {
        // Members of this struct are destroyed before those of the base, so the view has to go
        // first: its clock reads now. The listener stays attached until then and is removed before
        // keys dies, or the keyboard state would be left with a dangling pointer.
        view.reset();
        processor->keyboardState.removeListener (&keys);
    }

    // Moves the clock to `ms` after the start and ticks once.
    void at (double ms)
    {
        now = 1000.0 + ms;
        view->tickPhrase();
    }

    // The first listed row of a sound of this type.
    int rowOfType (const juce::String& type)
    {
        const auto& rows = view->getRows();
        for (size_t r = 0; r < rows.size(); ++r)
            if (view->getCatalogue().sounds[(size_t)rows[r]].type == type)
                return (int)r;
        // Callers assert on -1 before they load the row.
        return -1;
    }
};
} // namespace library_phrase_test

using library_phrase_test::LibraryPhrase;

TEST_F (LibraryPhrase, APadHoldsFourNotesForThreeAndAHalfBeats)
{
    const int row = rowOfType ("Pad");
    ASSERT_GE (row, 0);
    view->loadRow (row);
    view->getPhraseWord().mouseUp (leftClick (view->getPhraseWord(), { 5.0f, 5.0f }));
    EXPECT_TRUE (view->isPhrasePlaying());
    EXPECT_EQ (view->getPhraseWord().getLabel(), "Stop");
    EXPECT_TRUE (view->getPhraseWord().isLit());

    at (0.0);
    EXPECT_EQ (keys.events, juce::StringArray ({ "+48", "+52", "+55", "+59" }));
    at (2099.0); // 3.5 beats of 0.6 s end at 2.1 s
    EXPECT_EQ (keys.events.size(), 4);
    at (2100.0);
    EXPECT_EQ (keys.events, juce::StringArray ({ "+48", "+52", "+55", "+59", "-48", "-52", "-55", "-59" }));
    EXPECT_FALSE (view->isPhrasePlaying());
    EXPECT_EQ (view->getPhraseWord().getLabel(), "Play a phrase");
    EXPECT_FALSE (view->getPhraseWord().isLit());
}

TEST_F (LibraryPhrase, StoppingReleasesOnlySoundingNotes)
{
    processor->resetToInit(); // Init is a Lead: 60, 63, 67, 70, 67 half a beat apart
    view->startPhrase();
    at (0.0);
    at (310.0); // 60 done (0.5 beat = 300 ms), 63 on
    at (610.0); // 63 done, 67 on
    // The player holds 60 (its phrase note is done) and 70 (not yet started) on the keys.
    processor->keyboardState.noteOn (1, 60, 0.7f);
    processor->keyboardState.noteOn (1, 70, 0.7f);
    // Drops the events of the two notes the player has just pressed, so the list shows only what
    // the stop sends.
    keys.events.clear();
    // At 610 ms only 67 is sounding: it began at 600 ms, and 70 is not due until 900 ms. A stop
    // that released every note of the phrase would also cut off the 60 and 70 the player is
    // holding.
    view->getPhraseWord().mouseUp (leftClick (view->getPhraseWord(), { 5.0f, 5.0f }));
    EXPECT_EQ (keys.events, juce::StringArray ({ "-67" }));
    EXPECT_TRUE (processor->keyboardState.isNoteOn (1, 60));
    EXPECT_TRUE (processor->keyboardState.isNoteOn (1, 70));
    EXPECT_FALSE (view->isPhrasePlaying());
    keys.events.clear();
    view->stopPhrase(); // safe when nothing plays
    EXPECT_TRUE (keys.events.isEmpty());
}

TEST_F (LibraryPhrase, LoadingRestartsAndHidingStops)
{
    view->startPhrase();
    at (0.0);
    EXPECT_EQ (keys.events, juce::StringArray ({ "+60" }));
    const int row = rowOfType ("Bass");
    ASSERT_GE (row, 0);
    // Moves the clock without a tick, so the note-off for 60 has to come from loadRow itself.
    now = 5000.0;
    view->loadRow (row);
    EXPECT_TRUE (view->isPhrasePlaying());
    EXPECT_EQ (keys.events, juce::StringArray ({ "+60", "-60" }));
    // The clock reads 1000 + 4000 = 5000, the very moment of the load, so no time has passed in
    // the new phrase and its first note is due.
    at (4000.0); // the restart counts from the load, first note of the bass line
    EXPECT_EQ (keys.events[2], "+36");

    view->setVisible (false);
    EXPECT_FALSE (view->isPhrasePlaying());
    // Hiding must also release the sounding note, or it would hang with nothing left to end it.
    EXPECT_EQ (keys.events[keys.events.size() - 1], "-36");
}

TEST (LibraryPhrases, UnknownTypesAndNoSoundPlayTheLeadLine)
{
    const auto lead = LibraryView::phraseFor ("Lead");
    ASSERT_EQ (lead.size(), 5u);
    EXPECT_EQ (lead[3].note, 70);
    EXPECT_DOUBLE_EQ (lead[3].length, 1.0);
    EXPECT_FLOAT_EQ (lead[1].velocity, 0.85f);
    // A type with no line of its own, an empty type and a lower-case spelling must all end up with
    // the lead notes.
    for (const char* type : { "Choir", "", "lead" })
    {
        const auto notes = LibraryView::phraseFor (type);
        ASSERT_EQ (notes.size(), lead.size()) << type;
        EXPECT_EQ (notes[4].note, 67) << type;
    }
    EXPECT_EQ (LibraryView::phraseFor ("Pluck").size(), 7u);
    EXPECT_EQ (LibraryView::phraseFor ("Keys").size(), 6u);
    EXPECT_EQ (LibraryView::phraseFor ("808")[2].note, 43);
}

TEST_F (LibraryPhrase, WithNoCurrentSoundTheLeadLinePlays)
{
    processor->parameters.state.setProperty ("patchName", "Nowhere", nullptr);
    view->startPhrase();
    // One late tick must still play notes whose start has passed: 70 was due at 900 ms.
    at (2000.0);
    EXPECT_TRUE (keys.events.contains ("+70"));
}
