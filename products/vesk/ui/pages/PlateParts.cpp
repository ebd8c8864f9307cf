/*
 * Holds the shared pieces the pages build on: knob specs in three sizes, texts for values, parsers
 * for typed text, and the scaling of design rectangles. Each knob builder finishes with
 * usePercent, so a page that needs another unit sets format and parse afterwards. The
 * optional-returning parsers give an empty result for text they reject, never a substitute value.
 */
#include "products/vesk/ui/pages/PlateParts.h"

#include "products/vesk/ui/layout/FaceLayout.h"

#include <cmath>

namespace vesk::ui::pages::plate
{
float scaleOf (const juce::Component& page)
{
    // A parent without a width yet counts as no parent, so the scale is never 0. A parent 1920
    // wide over a design width of 1280 gives 1.5.
    if (const auto* parent = page.getParentComponent(); parent != nullptr && parent->getWidth() > 0)
        return (float)parent->getWidth() / (float)layout::kDesignWidth;
    return 1.0f;
}

// Takes no position: the groove, lens, value and caption are all centred on x 744.
obj::KnobA::Spec hero (const juce::String& id, const juce::String& caption, const juce::String& tip)
{
    obj::KnobA::Spec s;
    s.id = id;
    s.label = caption;
    s.tip = tip;
    s.size = obj::KnobA::hero;
    s.grooveRect = { 672, 200, 144, 144 };
    s.knobRect = { 688, 216, 112, 112 };
    s.valueRect = { 648, 352, 192, 32 };
    s.labelRect = { 648, 386, 192, 14 };
    s.largeValue = true;
    s.dragPixels = 300.0f;
    s.markRadius = 86.0f;
    usePercent (s);
    return s;
}

obj::KnobA::Spec secondary (const juce::String& id, const juce::String& caption, int cx, int top,
                            const juce::String& tip)
{
    obj::KnobA::Spec s;
    s.id = id;
    s.label = caption;
    s.tip = tip;
    s.size = obj::KnobA::secondary;
    // All four rectangles are centred on cx. With cx 952 and top 196 the groove starts at (916,
    // 196), the knob at (924, 204) and the value at (904, 270).
    s.grooveRect = { cx - 36, top, 72, 72 };
    s.knobRect = { cx - 28, top + 8, 56, 56 };
    s.valueRect = { cx - 48, top + 74, 96, 16 };
    s.labelRect = { cx - 48, top + 92, 96, 14 };
    s.dragPixels = 200.0f;
    usePercent (s);
    return s;
}

obj::KnobA::Spec macro (const juce::String& id, const juce::String& caption, int cx, int top, const juce::String& tip)
{
    obj::KnobA::Spec s;
    s.id = id;
    s.label = caption;
    s.tip = tip;
    s.size = obj::KnobA::macro;
    s.grooveRect = { cx - 48, top, 96, 96 };
    s.knobRect = { cx - 40, top + 8, 80, 80 };
    s.valueRect = { cx - 60, top + 98, 120, 16 };
    s.labelRect = { cx - 60, top + 116, 120, 14 };
    s.dragPixels = 220.0f;
    usePercent (s);
    return s;
}

void usePercent (obj::KnobA::Spec& spec, float lo, float hi)
{
    spec.format = [] (float v) { return format::percent (v); };
    // The range is captured by value because the parser is stored in the spec and outlives this
    // call.
    spec.parse = [lo, hi] (const juce::String& t) { return format::parseValue (t, lo, hi, true, NAN); };
}

juce::StringArray choiceNames (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    // The cast gives null both for an unknown id and for a parameter of another type, so one test
    // covers both.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (id)))
        return choice->choices;
    return {};
}

format::Shown choiceText (const juce::StringArray& names, float v)
{
    if (names.isEmpty())
        return {};
    // Rounding a NaN or infinity has no defined result, so those become 0 first. With three names,
    // 1.6 gives index 2 and 7 is clamped to 2.
    const int i = juce::jlimit (0, names.size() - 1, (int)std::lround (std::isfinite (v) ? v : 0.0f));
    return { names[i], {} };
}

// Compares whole names, not beginnings. With ignoreSpaces, "lowpass" matches "Low Pass".
std::optional<float> parseChoice (const juce::StringArray& names, const juce::String& text, bool ignoreSpaces)
{
    auto typed = text.trim().toLowerCase();
    if (ignoreSpaces)
        typed = typed.removeCharacters (" ");
    for (int i = 0; i < names.size(); ++i)
    {
        auto name = names[i].toLowerCase();
        if (ignoreSpaces)
            name = name.removeCharacters (" ");
        if (name == typed)
            return (float)i;
    }
    return std::nullopt;
}

format::Shown wholeText (float v, bool signedRange)
{
    const auto n = (int)std::lround (v);
    auto text = format::trueMinus (juce::String (n));
    // Tests the rounded number, so 0.4 shows "0" rather than "+0".
    if (signedRange && n > 0)
        text = "+" + text;
    return { text, {} };
}

// The sign is decided on the unrounded value; the threshold lets a caller keep "+" off values too
// small to show. With 0.05, a value of 0.04 gets none.
format::Shown signedUnit (float v, const juce::String& unit, bool signedRange, float threshold)
{
    auto shown = format::withUnit (v, unit);
    if (signedRange && v > threshold)
        shown.text = "+" + shown.text;
    return shown;
}

bool hasMinus (const juce::String& text)
{
    return text.containsChar ('-') || text.containsChar ((juce::juce_wchar)0x2212);
}

std::optional<float> parseDegrees (const juce::String& text)
{
    // A minus would otherwise be dropped with the other non-digits ("-90" read as 90).
    if (hasMinus (text))
        return std::nullopt;
    // Units and other characters are dropped, so "90 deg" gives 90 / 360 = 0.25.
    const auto digits = text.retainCharacters ("0123456789.");
    if (digits.isEmpty())
        return std::nullopt;
    const auto degrees = digits.getDoubleValue();
    // Written as a negation so that NaN is rejected too.
    if (!(degrees >= 0.0) || degrees > 360.0)
        return std::nullopt;
    return juce::jlimit (0.0f, 1.0f, (float)(degrees / 360.0));
}

std::optional<float> parseTime (const juce::String& text, float lo, float hi)
{
    const auto t = text.trim().toLowerCase();
    if (hasMinus (t))
        return std::nullopt;
    const bool ms = t.contains ("ms");
    const auto digits = t.retainCharacters ("0123456789.");
    if (digits.isEmpty())
        return std::nullopt;
    auto seconds = digits.getDoubleValue();
    if (ms)
        seconds *= 0.001;
    // The small margin absorbs rounding at the ends. With lo at 0.001f, which is slightly above
    // 0.001, "1 ms" would otherwise be refused; the clamp then brings it back to lo.
    if (!std::isfinite (seconds) || seconds < lo - 0.00001 || seconds > hi + 0.00001)
        return std::nullopt;
    return juce::jlimit (lo, hi, (float)seconds);
}

// The sign picks the word and the size gives the number: -0.25 reads "Slow 25%". Values that round
// to 0, such as 0.004, read "Even".
format::Shown curveText (float v)
{
    const auto n = (int)std::lround (std::abs (v) * 100.0f);
    if (n == 0)
        return { "Even", {} };
    return { (v < 0.0f ? "Slow " : "Fast ") + juce::String (n), "%" };
}

// Starts from the stored 1x bounds each time, so rounding does not build up over repeated resizes.
void place (std::vector<PlacedControl>& list, juce::Point<int> origin, float s)
{
    for (auto& p : list)
        p.control->setBounds (layout::toLocal (p.bounds, origin, s));
}
} // namespace vesk::ui::pages::plate
