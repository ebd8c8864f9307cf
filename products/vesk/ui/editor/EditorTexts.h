/*
 * Holds the editor's wording as compile-time constants that other code turns into menu items,
 * sheet rows and tooltips. The key names are display text only: keys are bound in buildShortcuts
 * and keyPressed, so a change there needs a matching edit here.
 */
#pragma once

// The editor's fixed texts: the page names, the shortcut sheet's reading
// rows and the options menu's own item (UTF-8).
namespace vesk::ui::editor::texts
{
// The order is the page number: index 0, "Play", is reached with 1 and index 7, "Motion", with 8.
inline constexpr const char* pageNames[] = {
    "Play", "Voice", "Source", "Filter", "Drive", "Effects", "Output", "Motion"
};

struct Row
{
    const char* keys;
    const char* description;
};

inline constexpr Row glassRows[] = {
    { "DRAG A POINT", "EQ: Low and High set their gain, Mid moves in frequency and gain. Filter: Cutoff sideways, "
                      "Resonance up and down" },
    { "SHIFT + DRAG", "Fine adjustment" },
    { "DOUBLE-CLICK", "Resets the point" },
    { "WHEEL / UP, DOWN", "EQ: steps the selected point's gain" },
    { "LEFT, RIGHT", "EQ: steps Mid's frequency" },
};

inline constexpr Row libraryRows[] = {
    { "CLICK", "Loads the sound; the Library stays open and the keys play it" },
    { "UP, DOWN", "The next or previous sound, loaded as you go" },
    { "DOUBLE-CLICK", "Loads the sound and closes the Library" },
};

inline constexpr const char* qwertyRow = "Musical typing: a w s e d f t g y h u j k o l p ; play C upward";
// Contains bytes beyond ASCII, so it has to go through juce::String::fromUTF8, as buildOptionsMenu
// does.
inline constexpr const char* annealItem = "Anneal from audio\xe2\x80\xa6";

inline constexpr const char* tuningTooltip =
    "Tuning\nThe active scale or keyboard map. Click for the tuning items, also in the options menu.";
inline constexpr const char* keyboardTooltip = "Keyboard\nPlay with the mouse or the computer keys (a w s e d f t g y "
                                               "h u j k o l p ;). Z and X shift the octave.";
} // namespace vesk::ui::editor::texts
