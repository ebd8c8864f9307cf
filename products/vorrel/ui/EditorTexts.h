/*
 * Holds the window's wording as UTF-8 byte strings in one place. Text with escaped bytes has to go
 * through utf8 to become a juce::String.
 */
#pragma once

#include <juce_core/juce_core.h>

// The saturator window's tooltips, titles and descriptions, as the user reads them.
namespace vorrel::ui::texts
{
// JUCE's plain const char* constructor expects ASCII, so the multi-byte characters below need this
// conversion.
inline juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

inline const char* const editorTitle = "Vorrel Saturator";
inline const char* const editorDescription =
    "Saturator: one tuned sound with measured weight, punch, and loudness contracts";

inline const char* const previousTip = "Previous starting point \xe2\x80\x94 load the previous source setting; [ key";
inline const char* const nextTip = "Next starting point \xe2\x80\x94 load the next source setting; ] key";
inline const char* const presetTip =
    "Starting points \xe2\x80\x94 choose a source setting, or one you saved; Input Cal stays where you set it";
// The space before 100 also ends the hex escape; without it the digits would be read as part of
// the escape. The 20 % matches the default drive in EngineSettings, so change both together.
inline const char* const driveTip =
    "DRIVE \xe2\x80\x94 the one sound, deeper; 0\xe2\x80\x93 100 %. Drag; SHIFT = fine; "
    "wheel = 5 % steps; double-click = 20 %";
// The 800 Hz and 6 dB repeat the tilt corner and the clamp in SaturationEngine.cpp, and must
// follow them if they change.
inline const char* const toneTip = "TONE \xe2\x80\x94 tilt around 800 Hz on the saturated path; \xc2\xb1 6 dB. Wheel = "
                                   "0.5 dB steps; double-click = 0 dB";
inline const char* const mixTip =
    "MIX \xe2\x80\x94 parallel blend, dry stays time-aligned; 0\xe2\x80\x93 100 %. Wheel = "
    "5 % steps; double-click = 100 %";
inline const char* const outputTip =
    "OUTPUT \xe2\x80\x94 final trim; \xc2\xb1 12 dB. Wheel = 0.5 dB steps; double-click = 0 dB";
inline const char* const autoTip =
    "AUTO \xe2\x80\x94 loudness-matched Drive (\xc2\xb1 0.5 LU measured); click or press A to defeat";
inline const char* const powerTip =
    "POWER \xe2\x80\x94 honest bypass: the dry signal at the same latency; click or press B";
inline const char* const optionsTip =
    "Options \xe2\x80\x94 input calibration, presets, tooltips, keyboard shortcuts; press O";
inline const char* const optionsDescription = "Input calibration, presets, tooltips and the shortcut guide";
inline const char* const readoutName = "Input and output peak dBFS; power and Auto state";

inline const char* const sheetTitle = "Keyboard shortcuts";
inline const char* const sheetDescription = "The plugin's shortcut and gesture guide";
inline const char* const sheetTip =
    "KEYBOARD SHORTCUTS \xe2\x80\x94 gesture and key guide; Esc or click outside closes";

// Pieces of one value-entry tooltip: the first ends in a space and the second starts with a
// semicolon, so the word for the value goes between them.
inline const char* const entryTipMiddle = " \xe2\x80\x94 click to type an exact ";
inline const char* const entryTipEnd = "; Enter applies, Escape cancels";
} // namespace vorrel::ui::texts
