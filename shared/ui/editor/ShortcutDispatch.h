#pragma once

#include "shared/ui/editor/ShortcutList.h"
#include "shared/ui/editor/ShortcutSheet.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace vantor4::ui
{
// An editor's keys: its shortcut rows, the sheet that lists them, and the key
// rules editors share. A key typed into a text field is never a shortcut;
// while the sheet is open only Escape acts, and closes it; "?" opens the
// guide; otherwise the first row with an action and a matching key press runs.
class ShortcutDispatch
{
public:
    explicit ShortcutDispatch (juce::Component& owner);
    ~ShortcutDispatch();

    ShortcutList shortcuts;

    // What "?" does; empty: the sheet opens at once.
    std::function<void()> onGuideKey;

    // The owner's keyPressed: true when the key was used.
    bool keyPressed (const juce::KeyPress& key);

    // Creates the sheet on first use over the whole owner, then shows the current rows.
    void showSheet();

    // True while the sheet is open.
    bool isSheetShowing() const noexcept { return sheet != nullptr && sheet->isVisible(); }

    // The rules above before any row: a key in a text field is refused; while
    // the sheet is open Escape closes it and every other key is refused; "?"
    // runs showGuide. The answer for keyPressed when a rule decided, nothing
    // when the key is left to the editor's own keys.
    static std::optional<bool> applySharedRules (const juce::KeyPress& key, ShortcutSheet* sheet,
                                                 const std::function<void()>& showGuide);

    // The first row with an action and a key press matching key runs; false when none does.
    static bool runMatchingRow (const ShortcutList& list, const juce::KeyPress& key);

    // Equal modifiers; equal text characters, or either 0; equal key codes, or
    // both below 256 and equal after lower-casing (so "A" and "a" are one key).
    static bool matches (const juce::KeyPress& rowKey, const juce::KeyPress& typed);

private:
    juce::Component& owner;
    std::unique_ptr<ShortcutSheet> sheet;

    JUCE_DECLARE_NON_COPYABLE (ShortcutDispatch)
};
} // namespace vantor4::ui
