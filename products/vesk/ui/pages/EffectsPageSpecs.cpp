/*
 * Turns one line of knob settings into a full knob record, and stores knobs and switches in their
 * section. spec() works in steps: rectangles from the size, range and choices from the parameter,
 * text functions from the kind, then default snap points. Callers may edit the returned record
 * before addKnob() takes it. The section keeps the controls, while animated gets borrowed pointers
 * to the switches.
 */
#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/pages/EffectsKinds.h"
#include "products/vesk/ui/pages/EffectsPage.h"

#include <limits>

// The knob records of the Effects page: rectangles by size class around a
// centre x and a top y, and value texts and readers by kind.
namespace vesk::ui::pages
{
obj::KnobA::Spec EffectsPage::spec (const juce::String& id, const juce::String& label, Kind kind, obj::KnobA::Size size,
                                    int x, int y, const juce::String& tooltip, bool bipolar) const
{
    using R = juce::Rectangle<int>;
    obj::KnobA::Spec s;
    s.id = id;
    s.label = label;
    s.tip = tooltip;
    s.bipolar = bipolar;
    s.size = size;
    switch (size)
    {
    case obj::KnobA::hero:
        s.grooveRect = R (x - 72, y, 144, 144);
        s.knobRect = R (x - 56, y + 16, 112, 112);
        s.valueRect = R (x - 96, y + 152, 192, 32);
        s.labelRect = R (x - 96, y + 186, 192, 14);
        s.largeValue = true;
        s.dragPixels = 300.0f;
        s.markRadius = 86.0f;
        break;
    case obj::KnobA::macro:
        s.grooveRect = R (x - 48, y, 96, 96);
        s.knobRect = R (x - 40, y + 8, 80, 80);
        s.valueRect = R (x - 60, y + 98, 120, 16);
        s.labelRect = R (x - 60, y + 116, 120, 14);
        s.dragPixels = 220.0f;
        break;
    case obj::KnobA::secondary:
    case obj::KnobA::small:
        // small is laid out as secondary, so the size in the record is changed to match its
        // rectangles.
        s.size = obj::KnobA::secondary;
        s.grooveRect = R (x - 36, y, 72, 72);
        s.knobRect = R (x - 28, y + 8, 56, 56);
        s.valueRect = R (x - 48, y + 74, 96, 16);
        s.labelRect = R (x - 48, y + 92, 96, 14);
        s.dragPixels = 200.0f;
        break;
    }

    // These stand when no parameter has this id: text is then read against 0 to 1, with no
    // choices.
    float lo = 0.0f, hi = 1.0f;
    juce::StringArray choices;
    if (auto* parameter = processor.parameters.getParameter (id))
    {
        lo = parameter->getNormalisableRange().start;
        hi = parameter->getNormalisableRange().end;
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
            choices = choice->choices;
    }
    constexpr float none = std::numeric_limits<float>::quiet_NaN();
    // Captures copies because the function is kept in the record and runs after this call has
    // returned. NaN as the fallback cannot be mistaken for a real value, where 0 could.
    const auto plain = [lo, hi, none] (const juce::String& t) { return format::parseValue (t, lo, hi, false, none); };

    switch (kind)
    {
    case Percent:
        s.format = format::percent;
        s.parse = [lo, hi, none] (const juce::String& t) { return format::parseValue (t, lo, hi, true, none); };
        break;
    case Decibels:
    case SignedDecibels:
        s.format = [signedText = kind == SignedDecibels] (float v) { return effects::decibelText (v, signedText); };
        s.parse = plain;
        break;
    case Frequency:
        s.format = format::frequency;
        s.parse = plain;
        break;
    case Milliseconds:
        // The parameter is in milliseconds and format::time takes seconds, as the Seconds kind
        // shows: 250 becomes 0.25.
        s.format = [] (float v) { return format::time (v * 0.001f); };
        s.parse = [lo, hi] (const juce::String& t) { return effects::parseMilliseconds (t, lo, hi); };
        break;
    case Seconds:
        s.format = format::time;
        s.parse = [lo, hi] (const juce::String& t) { return effects::parseSeconds (t, lo, hi); };
        break;
    case Ratio:
        s.format = effects::ratioText;
        s.parse = [lo, hi] (const juce::String& t) { return effects::parseRatio (t, lo, hi); };
        break;
    case Count:
        s.format = effects::countText;
        s.parse = plain;
        break;
    case Tone:
        s.format = format::tone;
        s.parse = [lo, hi] (const juce::String& t) { return format::parseValue (t, lo, hi, true, 0.0f); };
        break;
    case Pan:
        s.format = effects::panText;
        s.parse = effects::parsePan;
        break;
    case Choice:
        s.format = [choices] (float v) { return effects::choiceText (v, choices); };
        s.parse = [choices] (const juce::String& t) { return effects::parseChoice (t, choices); };
        break;
    }

    // Tested before bipolar, so a Tone or Pan knob gets the narrow window of 0.03 even when its
    // caller passes true. Other knobs that are not bipolar get no snap points.
    if (kind == Tone || kind == Pan)
    {
        s.snapPoints = { 0.0 };
        s.snapWindow = 0.03;
    }
    else if (bipolar)
    {
        s.snapPoints = { 0.0 };
        s.snapWindow = 0.3;
    }
    return s;
}

obj::KnobA& EffectsPage::addKnob (Section& section, obj::KnobA::Spec knobSpec)
{
    // The knob lives on the heap, so the returned reference holds when the vector grows and moves
    // its pointers.
    section.knobs.push_back (std::make_unique<obj::KnobA> (processor.parameters, std::move (knobSpec)));
    auto& knob = *section.knobs.back();
    addChildComponent (knob);
    return knob;
}

obj::SwitchKey& EffectsPage::addSwitch (Section& section, obj::SwitchKey::Spec keySpec)
{
    auto& key = addControl<obj::SwitchKey> (*this, section.others, processor.parameters, std::move (keySpec));
    // Listed here so callers need not do it; a selector made with addControl() is listed by its
    // caller.
    animated.push_back (&key);
    return key;
}
} // namespace vesk::ui::pages
