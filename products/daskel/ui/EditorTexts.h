/*
 * Holds the window's wording as compile-time UTF-8 literals; the dashes are not ASCII, so a
 * juce::String has to be built through a UTF-8 reader such as CharPointer_UTF8, not from the bare
 * pointer.
 */
#pragma once

// The window's fixed texts: accessible names and the header and deck
// buttons' tooltips (UTF-8).
namespace daskel::ui::texts
{
inline constexpr const char* editorTitle = "Daskel";
inline constexpr const char* editorDescription = "Vocal chain";

inline constexpr const char* modeTip = "MODE — Track is zero-lookahead for recording, 0.1 ms; Mix is full quality";
inline constexpr const char* viewTip = "VIEW — Play is six moves; Design is every stage control. Same patch";
inline constexpr const char* bypassTip = "BYPASS — true bypass, latency-aligned; 10 ms crossfade";
inline constexpr const char* matchTip = "MATCH A/B — bypass with the dry level matched to the chain; honest A/B";
// The two literals join into one string, so the space that ends the first keeps "and" and "delete"
// apart.
inline constexpr const char* presetsTip =
    "PRESETS — factory chains by style, each with a measured target that MATCH fits toward. Save, rename and "
    "delete your own from this menu";
inline constexpr const char* optionsTip = "OPTIONS — UI settings; tooltips, reduced effects, keyboard shortcuts";
} // namespace daskel::ui::texts
