/*
 * Holds the window's wording as pointers to string literals, which live as long as the program and
 * are not to be freed. Strings with non-ASCII bytes have to pass through utf8 to become a
 * juce::String; plain ASCII ones convert directly. Several texts repeat ranges and reset values
 * that the dial scales and the preset code also hold, so both places have to change together.
 */
#pragma once

#include <juce_core/juce_core.h>

// The Marrish window's exact texts (UTF-8 where they hold dashes or symbols).
namespace marrish::ui::texts
{
// juce::String's plain const char* constructor expects ASCII, so the multi-byte dashes and symbols
// need this explicit conversion.
inline juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

inline constexpr const char* editorTitle = "Talvane Marrish";
inline constexpr const char* editorDescription = "Subharmonic synthesizer: phase-locked sub you can see and trust";

inline constexpr const char* blendTip =
    "Blend \xe2\x80\x94 sums the in-phase sub into the untouched dry signal; 100 % sits the sub at level with the dry "
    "low end. Volume, never compression. Wheel = 5 % steps, Shift = fine, double-click resets to 50 %.";
// The space after \x93 also ends the hex escape: without it the digits of 100 would be read as
// part of the escape.
inline constexpr const char* resonanceTip =
    "Resonance \xe2\x80\x94 tuned bloom at the generated fundamental; harmonics join above half dial for "
    "small-speaker reach. 0\xe2\x80\x93 100 %. Wheel = 5 % steps, Shift = fine, double-click resets to 0 %.";
// Start, limit and end make one sentence: the start closes with a space and the end opens with
// one, so the bare number 385 fits between them.
inline constexpr const char* detectTipStart =
    "Detect \xe2\x80\x94 the crossover under which Marrish listens, 100\xe2\x80\x93 500 Hz. It follows fundamentals "
    "up to about ";
inline constexpr int detectTipLimitHz = 385;
inline constexpr const char* detectTipEnd =
    " Hz; a note above that is read an octave low, so its sub lands two octaves down. Drag the screen line or this "
    "knob. Wheel = semitone steps, Shift = fine, double-click resets to 350 Hz.";
inline constexpr const char* overrideTip =
    "Override \xe2\x80\x94 the forced fundamental when ENGAGE is on, for hunting material. 20\xe2\x80\x93 120 Hz. "
    "Wheel = semitone steps, Shift = fine, double-click resets to 55 Hz.";
// The literal is split after \xb1 because a hex escape takes in every hex digit that follows, and
// would swallow the 12.
inline constexpr const char* outputTip =
    "Output \xe2\x80\x94 trim after the clip stage. \xc2\xb1"
    "12 dB. Wheel = 0.5 dB steps, drags detent on whole dB, Shift = fine, double-click resets to 0 dB.";
inline constexpr const char* clipTip =
    "Clip \xe2\x80\x94 soft clip on the summed output; 0 % is a true bypass, 100 % is full soft clipping. Zero "
    "latency. Wheel = 5 % steps, Shift = fine, double-click resets to 0 %.";
inline constexpr const char* engageTip =
    "Engage \xe2\x80\x94 switches the tracker to the OVERRIDE dial instead of auto-detect.";
inline constexpr const char* powerTip =
    "Power \xe2\x80\x94 true bypass, click-free. Off passes the input through untouched.";
inline constexpr const char* soloTip =
    "Sub solo \xe2\x80\x94 audition only what Marrish generated, at its blended level.";
// The 32 is typed out, not derived from kNumFactoryPresets, so it has to follow that constant by
// hand.
inline constexpr const char* presetTip =
    "Presets \xe2\x80\x94 32 factory starting points, tagged by source, and your own saved presets (save, rename and "
    "delete from this menu); your settings live in the DAW session.";
inline constexpr const char* optionsTip = "Options \xe2\x80\x94 tooltips and the keyboard shortcut guide.";
inline constexpr const char* optionsDescription = "Tooltips and the keyboard shortcut guide";
inline constexpr const char* chipsTip =
    "Located subharmonics \xe2\x80\x94 chips light as fundamentals lock; click one of the first three to mute that "
    "generator slot. The last three are reserved: no generator runs behind them, so they stay dark and do not "
    "toggle. Focus the row, use Left/Right to select a slot and Space/Enter to toggle it.";
inline constexpr const char* screenTip =
    "The screen \xe2\x80\x94 input spectrum with the generated sub drawn brightest; drag the DETECT line to move the "
    "crossover, Shift makes the drag fine; wheel or arrows use semitone steps, Shift uses 10 cents. Double-click it "
    "for 350 Hz. Click any value above to type it.";
inline constexpr const char* vuTip = "VU \xe2\x80\x94 the blended sub contribution, needle ballistics.";
// Starts with a space so that it can be appended to another tip.
inline constexpr const char* valueBoxTipEnd = " Click the value or press Enter to type an exact value; Escape cancels.";

// paintFaceplate hands this to juce::String without utf8, so it has to stay pure ASCII.
inline constexpr const char* titleLine = "TALVANE MARRISH   -   SUBHARMONIC SYNTHESIZER   -   MODEL RK-26";
} // namespace marrish::ui::texts
