/*
 * Builds the rows that the guide shows and the dispatcher runs. The add functions stamp each row
 * with currentSection, so the section must be set before its rows are added. addKey derives the
 * keys text from the key press itself, which keeps the shown text and the dispatched key in step.
 */
#include "shared/ui/editor/ShortcutList.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vantor4::ui
{
namespace
{
juce::String keyName (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();

    if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
        return "DELETE";
    if (code == juce::KeyPress::tabKey)
        return "TAB";
    if (code == juce::KeyPress::returnKey)
        return "ENTER";
    if (code == juce::KeyPress::escapeKey)
        return "ESC";
    if (code == juce::KeyPress::spaceKey)
        return "SPACE";
    if (code == juce::KeyPress::leftKey)
        return "LEFT";
    if (code == juce::KeyPress::rightKey)
        return "RIGHT";
    if (code == juce::KeyPress::upKey)
        return "UP";
    if (code == juce::KeyPress::downKey)
        return "DOWN";

    // The typed character wins over the key code: Shift with the text '?' reads "SHIFT ?". The
    // bound of 33 leaves out 0 (no text), control characters and the blank.
    const auto character = key.getTextCharacter();
    if ((int)character >= 33)
        return juce::String::charToString (character).toUpperCase();

    // The key's own description: the modifiers are already spelled out in front.
    if (code < 33 || code > 126)
        return juce::KeyPress (code).getTextDescription().toUpperCase();

    return juce::String::charToString ((juce::juce_wchar)code).toUpperCase();
}
} // namespace

ShortcutList& ShortcutList::add (juce::Array<juce::KeyPress> keys, juce::String keysText, juce::String description,
                                 std::function<void()> action)
{
    // The braces follow the member order of Entry, not the parameter order; two swapped strings
    // would still compile. currentSection is copied, so the next row gets it too.
    entries.push_back (
        { std::move (keysText), std::move (description), currentSection, std::move (keys), std::move (action) });
    return *this;
}

juce::String ShortcutList::keysTextFor (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    juce::StringArray tokens;
    if (mods.isCtrlDown())
        tokens.add ("CTRL");
    if (mods.isAltDown())
        tokens.add ("ALT");
    if (mods.isShiftDown())
        tokens.add ("SHIFT");
    tokens.add (keyName (key));
    // Ctrl+Shift+S gives "CTRL SHIFT S". The sheet splits at single blanks, so each name becomes a
    // keycap of its own.
    return tokens.joinIntoString (" ");
}

ShortcutList& ShortcutList::addKey (const juce::KeyPress& key, juce::String description, std::function<void()> action)
{
    return add (toKeyPressArray ({ key }), keysTextFor (key), std::move (description), std::move (action));
}

void ShortcutList::addStandardControls()
{
    addStandardControls (juce::PluginHostType().isProTools());
}

void ShortcutList::addStandardControls (bool isProTools)
{
    // Stays set afterwards: rows added later fall under "CONTROLS" unless the caller changes it.
    // These rows have no key presses and no action, so they are shown in the guide but skipped by
    // the dispatcher.
    currentSection = "CONTROLS";
    add ({}, "Drag", "Adjust", {});
    add ({}, isProTools ? "CMD + drag" : "SHIFT + drag", "Fine adjust, 10x finer", {});
    add ({}, "Wheel", "Step on the parameter grid", {});
    add ({}, "SHIFT + wheel", "Fine steps", {});
    add ({}, "Double-click", "Reset to default; value box: type an exact value", {});
    add ({}, isProTools ? "ALT + click" : "CMD + click", "Reset to default", {});
    add ({}, "ARROWS", "Nudge one grid step; SHIFT = fine", {});
}

juce::Array<juce::KeyPress> toKeyPressArray (std::initializer_list<juce::KeyPress> keys)
{
    juce::Array<juce::KeyPress> result;
    for (const auto& k : keys)
        result.add (k);
    return result;
}
} // namespace vantor4::ui
