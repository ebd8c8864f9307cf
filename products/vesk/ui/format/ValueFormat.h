#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// Every number the face shows beside a control, and every value typed into
// one, passes through here: a value in its own units becomes a number text
// and a unit text, and typed text becomes a value. Minus signs show as the
// true minus "−". Pure functions of the message thread.
namespace vesk::ui::format
{
// A value text: the number part (with "−") and the unit part (may be empty).
struct Shown
{
    juce::String text;
    juce::String unit;

    // text, a blank, unit; no blank before "°" and ":1"; text alone without a unit.
    juce::String joined() const;

    bool operator== (const Shown& other) const { return text == other.text && unit == other.unit; }
};

juce::String trueMinus (const juce::String& text);

// The number with `decimals` digits after the point (a whole number for 0 or
// fewer); values within half a step of 0 show as 0.
juce::String fixed (float value, int decimals);

Shown percent (float value);
Shown hzOrOff (float value, float threshold);
Shown tone (float value);
Shown frequency (float hz);
Shown time (float seconds);
Shown withUnit (float value, const juce::String& unit);

// The display name of modulation destination 0..128; "None" for any other index.
juce::String targetName (int index);

// The unit chosen from the parameter ID (case-sensitive rules, first match).
juce::String unitFor (const juce::RangedAudioParameter& parameter);

// A unitless parameter on a fractional range within -1..2 shows as a percentage.
bool isPercent (const juce::RangedAudioParameter& parameter);

// The full display text of a value in the parameter's own units.
juce::String textFor (const juce::RangedAudioParameter& parameter, float value);

// The pages' parser: words ("off", "flat", "dark", "bright"), "k"/"kHz" and
// "ms" multipliers, percent of one; a value within the bounds (clamped) or none.
std::optional<float> parseValue (const juce::String& text, float minimum, float maximum, bool percentOfOne,
                                 float offValue);

// The value entry's default parser, driven by the parameter's unit. No range check.
std::optional<float> parsePlain (const juce::RangedAudioParameter& parameter, const juce::String& text);
} // namespace vesk::ui::format
