/*
 * Holds the window's wording as constants that exist once however many sources include them. The
 * bytes are UTF-8, so a reader has to decode them as such to get the dashes, the plus-minus sign
 * and the arrow.
 */
#pragma once

// The window's texts that more than one of its source files use.
namespace sibbet::ui::texts
{
inline constexpr const char* learnTip = "LEARN \xe2\x80\x94 analyses the last seconds of audio; places the band, "
                                        "calibrates the ride, suggests Amount";
inline constexpr const char* learnFailedTip =
    "LEARN \xe2\x80\x94 needs a few seconds of audio with audible esses; play the track into it first";
inline constexpr const char* drawerTip = "DRAWER \xe2\x80\x94 threshold mode, latency, stereo, trims, sensitivity";
// The literal is split because a hex escape takes in every hex digit that follows: unsplit, the 0
// of 0.1 would join \xb1. Keep such splits when rewording.
inline constexpr const char* bypassTip = "BYPASS \xe2\x80\x94 gain-matched, click-free; honest to \xc2\xb1"
                                         "0.1 dB";
inline constexpr const char* optionsTip = "OPTIONS \xe2\x80\x94 tooltips and the keyboard-shortcut guide";
inline constexpr const char* presetTip =
    "PRESETS \xe2\x80\x94 24 factory starting points, named for the source they were tuned on, plus your own saved "
    "presets; save, rename and delete yours from this menu. Your settings also live in the DAW session";
inline constexpr const char* copyDescription = "Copy the live slot to the other";
inline constexpr const char* copyTip = "Copies the live settings onto the other slot";
inline constexpr const char* defaultPresetLabel = "Default";
// B is a hex digit too, so it needs a literal of its own after the arrow's last byte.
inline constexpr const char* copyLabel = "A\xe2\x86\x92"
                                         "B";

inline constexpr const char* amountTip = "AMOUNT \xe2\x80\x94 the target: how deep esses are reshaped toward the "
                                         "voice; 0\xe2\x80\x93"
                                         "150%. Shift = fine, double-click resets";
// The limits here and in the neighbouring tips are typed into the text, so a changed parameter
// range has to be changed here by hand as well.
inline constexpr const char* rangeTip = "RANGE \xe2\x80\x94 the hard depth cap; 0\xe2\x80\x93"
                                        "24 dB. Nothing ever exceeds it. Shift = fine, double-click resets";
inline constexpr const char* speedTip = "SPEED \xe2\x80\x94 trims the auto attack and release together; \xc2\xb1"
                                        "50%. Shift = fine, double-click resets";
inline constexpr const char* outputTip = "OUTPUT \xe2\x80\x94 output trim; \xc2\xb1"
                                         "12 dB. Shift = fine, double-click resets";
} // namespace sibbet::ui::texts
