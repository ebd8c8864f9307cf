/*
 * Follows one mouse click from the on-screen keyboard through the processor's keyboardState into
 * the level of the next audio block, and checks that releasing the button clears the note.
 */
#include "tests/products/vesk/ui/editor/EditorShellFixture.h"
#include "tests/support/MouseEvents.h"

using namespace vesk_editor_test;

namespace editor_play_test
{
// The buffer and the MIDI input are both empty, so any level returned, the highest over both
// channels, was made by the processor itself.
float peakOfBlock (VeskAudioProcessor& processor)
{
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    return buffer.getMagnitude (0, buffer.getNumSamples());
}
} // namespace editor_play_test

// A click on a key of the on-screen keyboard plays it: the next block sounds;
// letting go ends the note.
TEST_F (EditorFixture, AMouseClickOnTheKeyboardPlaysTheNextBlock)
{
    processor->prepareToPlay (48000.0, 512);
    for (int i = 0; i < 4; ++i)
        editor_play_test::peakOfBlock (*processor);
    // Silence before the click is what makes the later level proof of the note.
    ASSERT_LT (editor_play_test::peakOfBlock (*processor), 1.0e-6f);

    auto& keyboard = editor->getKeyboard();
    ASSERT_GT (keyboard.getWidth(), 0);
    const auto key = keyboard.getKeyPosition (60, keyboard.getKeyWidth());
    // The middle of key 60, measured from the left edge of key 36. The checks then use whichever
    // note the keyboard reports there.
    const juce::Point<float> at (key.getStart() + key.getLength() * 0.5f - keyboard.getKeyStartPosition (36),
                                 (float)keyboard.getHeight() * 0.8f);
    const auto note = keyboard.getNoteAtPosition (at);
    ASSERT_GE (note, 36);
    const auto down = talvane::test::mouseEvent (keyboard, at, juce::ModifierKeys::leftButtonModifier);
    keyboard.mouseDown (down);
    EXPECT_TRUE (processor->keyboardState.isNoteOn (1, note));
    EXPECT_GT (editor_play_test::peakOfBlock (*processor), 1.0e-3f);

    keyboard.mouseUp (talvane::test::mouseEvent (keyboard, at, {}));
    EXPECT_FALSE (processor->keyboardState.isNoteOn (1, note));
    processor->releaseResources();
}
