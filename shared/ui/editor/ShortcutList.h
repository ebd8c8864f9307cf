#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <initializer_list>
#include <vector>

namespace vantor4::ui
{
// An editor's keyboard and gesture guide: rows of keys text, description and
// section, optionally with the key presses and action the editor dispatches.
class ShortcutList
{
public:
    struct Entry
    {
        juce::String keysText;
        juce::String description;
        juce::String section;
        juce::Array<juce::KeyPress> keyPresses;
        std::function<void()> action;
    };

    juce::String currentSection;
    std::vector<Entry> entries;

    ShortcutList& add (juce::Array<juce::KeyPress> keys, juce::String keysText, juce::String description,
                       std::function<void()> action);
    ShortcutList& addKey (const juce::KeyPress& key, juce::String description, std::function<void()> action);

    // The shared "CONTROLS" rows; the Pro Tools wording is chosen by asking the host type on each call.
    void addStandardControls();
    void addStandardControls (bool isProTools);

    // The keys text of one key press: "CTRL", "ALT", "SHIFT", then the key name.
    static juce::String keysTextFor (const juce::KeyPress& key);
};

juce::Array<juce::KeyPress> toKeyPressArray (std::initializer_list<juce::KeyPress> keys);
} // namespace vantor4::ui
