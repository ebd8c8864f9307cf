#pragma once

#include "products/vesk/ui/format/ValueFormat.h"
#include "products/vesk/ui/obj/KnobA.h"
#include "products/vesk/ui/pages/PageSections.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>
#include <vector>

// Pieces the Output, Voice, Motion and Source pages share: the knob records of the plate's three knob sizes, and their
// value texts and parsers. Message thread.
namespace vesk::ui::pages::plate
{
// The page's scale: the parent's width / 1280 (1 without a parent).
float scaleOf (const juce::Component& page);

// The hero knob left of the panel: body, lens, large value and caption.
obj::KnobA::Spec hero (const juce::String& id, const juce::String& caption, const juce::String& tip);

// A secondary knob at centre x and top y.
obj::KnobA::Spec secondary (const juce::String& id, const juce::String& caption, int cx, int top,
                            const juce::String& tip);

// A macro-sized knob at centre x and top y.
obj::KnobA::Spec macro (const juce::String& id, const juce::String& caption, int cx, int top, const juce::String& tip);

// Percent text and the percent parser over [lo, hi].
void usePercent (obj::KnobA::Spec& spec, float lo = 0.0f, float hi = 1.0f);

// The parameter's choice names; empty when it is missing or not a choice.
juce::StringArray choiceNames (juce::AudioProcessorValueTreeState& tree, const juce::String& id);

// The name of choice round(v), clamped to the list; no unit.
format::Shown choiceText (const juce::StringArray& names, float v);

// The index of the first name equal to the trimmed, lower-cased text
// (spaces removed from both when `ignoreSpaces`); none when no name is.
std::optional<float> parseChoice (const juce::StringArray& names, const juce::String& text, bool ignoreSpaces);

// round(v) as a whole number with the true minus; "+" in front when
// `signedRange` and the rounded value is above 0.
format::Shown wholeText (float v, bool signedRange);

// withUnit (v, unit), "+" in front when `signedRange` and v > threshold.
format::Shown signedUnit (float v, const juce::String& unit, bool signedRange, float threshold);

// Degrees 0..360 as 0..1; none for empty text, a minus sign or a number outside.
std::optional<float> parseDegrees (const juce::String& text);

// Seconds, or milliseconds with "ms", within [lo, hi]; none for a minus sign.
std::optional<float> parseTime (const juce::String& text, float lo, float hi);

// "Even", or "Slow n" / "Fast n" with "%".
format::Shown curveText (float v);

// True when the text holds a minus sign (hyphen or true minus).
bool hasMinus (const juce::String& text);

// Lays out controls from their 1x rectangles relative to `origin` at scale s.
void place (std::vector<PlacedControl>& list, juce::Point<int> origin, float s);
} // namespace vesk::ui::pages::plate
