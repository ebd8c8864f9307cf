#include "products/daskel/ui/NoteKeyboard.h"
#include "tests/products/daskel/ui/DaskelUiTestSupport.h"

#include <gtest/gtest.h>

using namespace daskel::test;

namespace
{
// A keyboard 140 x 64 (keys 20 wide, 50 high below the caption).
struct NoteKeyboardFixture : ::testing::Test
{
    DaskelAudioProcessor processor;
    daskel::hw::NoteKeyboard keyboard{ processor.parameters };
    std::unique_ptr<DesktopHolder> holder;

    void SetUp() override { holder = std::make_unique<DesktopHolder> (keyboard, juce::Rectangle<int> (0, 0, 140, 64)); }
    void TearDown() override { holder.reset(); }

    void setNotes (const std::string& bits)
    {
        for (int n = 0; n < 12; ++n)
            setReal (processor, "tuneNote" + juce::String (n), bits[(size_t)n] == '1' ? 1.0f : 0.0f);
    }
    std::string allowed()
    {
        std::string bits;
        for (int n = 0; n < 12; ++n)
            bits += keyboard.isAllowed (n) ? '1' : '0';
        return bits;
    }
    void click (juce::Point<float> down, juce::Point<float> up)
    {
        keyboard.mouseDown (press (keyboard, down, left));
        if (up != down)
            keyboard.mouseDrag (press (keyboard, up, left));
        keyboard.mouseUp (press (keyboard, up, left));
    }
};
} // namespace

// Scale masks by key: D major allows D E F# G A B C#; C minor pentatonic
// C D# F G A#.
TEST_F (NoteKeyboardFixture, KeyAndScaleChooseTheAllowedNotes)
{
    setNotes ("111111111111");
    struct Case
    {
        float key, scale;
        const char* allowed; // C .. B
    };
    for (const Case c : { Case{ 2, 1, "011010110101" }, Case{ 0, 7, "100101010010" }, Case{ 9, 3, "101011001101" },
                          Case{ 0, 0, "111111111111" } })
    {
        setReal (processor, "tuneKey", c.key);
        setReal (processor, "tuneScale", c.scale);
        EXPECT_EQ (allowed(), c.allowed) << c.key << " " << c.scale;
    }
    setReal (processor, "tuneKey", 2.0f);
    setReal (processor, "tuneScale", 1.0f);
    setNotes ("111111101111"); // G off
    EXPECT_EQ (allowed(), "011010100101");
}

// The last allowed note stays: a click or Return on it does nothing until
// another note is allowed; a note outside the scale always switches off.
TEST_F (NoteKeyboardFixture, TheLastAllowedNoteCannotBeRemoved)
{
    setReal (processor, "tuneKey", 0.0f);
    setReal (processor, "tuneScale", 6.0f); // C major pentatonic
    setNotes ("001000000000");              // only D (a white key at index 1)
    GestureLog log (*processor.parameters.getParameter ("tuneNote2"));
    click ({ 30.0f, 55.0f }, { 30.0f, 55.0f });
    keyboard.cursorNote = 2;
    EXPECT_TRUE (keyboard.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (allowed(), "001000000000");
    EXPECT_EQ (log.events, "");

    setNotes ("011000000000"); // C# is outside the scale: it does not count
    keyboard.toggleNote (2);
    EXPECT_EQ (realValue (processor, "tuneNote2"), 1.0f);
    keyboard.toggleNote (1);
    EXPECT_EQ (realValue (processor, "tuneNote1"), 0.0f);

    click ({ 110.0f, 55.0f }, { 110.0f, 55.0f }); // A on
    EXPECT_EQ (allowed(), "001000000100");
    click ({ 30.0f, 55.0f }, { 30.0f, 55.0f }); // now D can go
    EXPECT_EQ (allowed(), "000000000100");
}

// Hit areas: black keys in the top 52 % of the key area, a slide from a
// black key to the white key below toggles nothing, the 14-pixel header
// is outside, and a keyboard 14 high has no keys.
TEST_F (NoteKeyboardFixture, KeysUnderThePointer)
{
    EXPECT_EQ (keyboard.keyAt ({ 20.0f, 20.0f }), 1);
    EXPECT_EQ (keyboard.keyAt ({ 20.0f, 50.0f }), 2);
    EXPECT_EQ (keyboard.keyAt ({ 19.9f, 50.0f }), 0);
    EXPECT_EQ (keyboard.keyAt ({ 125.0f, 20.0f }), 10);
    EXPECT_EQ (keyboard.keyAt ({ 139.0f, 20.0f }), 11);
    EXPECT_EQ (keyboard.keyAt ({ 50.0f, 20.0f }), 4);
    EXPECT_EQ (keyboard.keyAt ({ 20.0f, 13.9f }), -1);
    EXPECT_EQ (keyboard.keyAt ({ 20.0f, 64.0f }), -1);
    EXPECT_EQ (keyboard.keyAt ({ 140.0f, 40.0f }), -1);

    setNotes ("111111111111");
    click ({ 20.0f, 20.0f }, { 20.0f, 50.0f });
    EXPECT_EQ (allowed(), "111111111111");

    keyboard.setSize (140, 14);
    for (float y : { 0.0f, 5.0f, 13.0f, 14.0f })
        EXPECT_EQ (keyboard.keyAt ({ 20.0f, y }), -1);
}

// The cursor walks all twelve notes and wraps; modifiers leave keys alone.
TEST_F (NoteKeyboardFixture, CursorWraps)
{
    EXPECT_TRUE (keyboard.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ (keyboard.cursorNote, 11);
    EXPECT_TRUE (keyboard.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (keyboard.cursorNote, 0);
    EXPECT_TRUE (keyboard.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (keyboard.cursorNote, 1);
    EXPECT_FALSE (
        keyboard.keyPressed (juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::commandModifier, 0)));
    EXPECT_FALSE (keyboard.keyPressed (juce::KeyPress ('x')));
    EXPECT_EQ (keyboard.cursorNote, 1);
}
