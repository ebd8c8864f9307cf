/*
 * Builds the strip's knobs, selectors and switch keys, hands them to the sill, macro row and
 * output cheek, and keeps their captions in step with their state. install fills a Spec for each
 * control, keeps a raw pointer and moves the ownership into a slot; refreshCaptions then works
 * through those pointers. The static functions turn values into shown text and typed text back
 * into values, and the Specs carry them into the knobs. Selector and key changes call
 * refreshCaptions, since the Chord Glide caption depends on two controls at once.
 */
#include "products/vesk/ui/editor/PerformanceControls.h"

#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/frame/MacroRow.h"
#include "products/vesk/ui/frame/OutCheek.h"
#include "products/vesk/ui/frame/Sill.h"
#include "products/vesk/ui/layout/FaceLayout.h"
#include "products/vesk/ui/layout/ParamValue.h"
#include "products/vesk/ui/obj/KnobA.h"
#include "products/vesk/ui/obj/SlideSelector.h"
#include "products/vesk/ui/obj/SwitchKey.h"

#include <cmath>
#include <limits>

namespace vesk::ui::editor
{
namespace performance_controls
{
// In seconds, so 0.5 ms. The Off text and turnOnChordGlide share this limit, so Chord Glide fills
// in a time in just those cases where the Glide knob reads Off.
constexpr float kGlideOff = 0.0005f;
constexpr float kChordGlideSeconds = 0.18f;
const juce::String middleDot = juce::String (juce::CharPointer_UTF8 ("\xc2\xb7"));
const juce::String trueMinus = juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"));
} // namespace performance_controls

PerformanceControls::PerformanceControls (VeskAudioProcessor& p, frame::Sill& s, frame::MacroRow& m, frame::OutCheek& o)
    : processor (p), sill (s), macroRow (m), outCheek (o)
{
}

bool PerformanceControls::glideIsOff (float seconds)
{
    return seconds <= performance_controls::kGlideOff;
}

format::Shown PerformanceControls::glideText (float seconds)
{
    if (glideIsOff (seconds))
        return { "Off", {} };
    return format::time (seconds);
}

// Nullopt means the text is not a usable glide time. "off" gives 0, "250 ms" and a bare "250" both
// give 0.25 s, a bare "3" stays 3 s, and "8 s" is refused because a stated unit is not
// reinterpreted and 8 exceeds 5.
std::optional<float> PerformanceControls::parseGlide (const juce::String& text)
{
    const auto t = text.trim().toLowerCase();
    if (t == "off")
        return 0.0f;
    const bool millis = t.endsWith ("ms");
    // "ms" also ends in "s", so milliseconds must be ruled out first or "20 ms" would count as
    // seconds.
    const bool seconds = !millis && t.endsWithChar ('s');
    const auto digits = t.retainCharacters ("0123456789.");
    // The filter keeps dots as well as digits, so text such as "." is not empty but still holds no
    // number.
    if (digits.isEmpty() || !digits.containsAnyOf ("0123456789"))
        return std::nullopt;
    double v = digits.getDoubleValue();
    // Without a unit, 5 is the dividing line: "5" means 5 s, while "6" becomes 0.006 s.
    if (millis || (!seconds && v > 5.0))
        v *= 0.001;
    if (!std::isfinite (v) || v < 0.0 || v > 5.0)
        return std::nullopt;
    return (float)v;
}

format::Shown PerformanceControls::outText (float decibels)
{
    return { format::trueMinus (format::fixed (decibels, 1)), "dB" };
}

std::optional<float> PerformanceControls::parseOut (const juce::String& text)
{
    return format::parseValue (text, -60.0f, 12.0f, false, std::numeric_limits<float>::quiet_NaN());
}

std::optional<float> PerformanceControls::parseMacro (const juce::String& text)
{
    return format::parseValue (text, 0.0f, 1.0f, true, std::numeric_limits<float>::quiet_NaN());
}

juce::String PerformanceControls::chordGlideCaption (bool on, bool notPoly)
{
    using performance_controls::middleDot;
    if (on)
        return notPoly ? juce::String ("Needs Poly") : "On " + middleDot + " Poly";
    return "Off " + middleDot + " Poly only";
}

// Returns false without touching anything when the request is to switch off, when either parameter
// is missing, or when a glide time above the Off limit is already set; an existing time is
// therefore never overwritten.
bool PerformanceControls::turnOnChordGlide (juce::AudioProcessorValueTreeState& tree, bool requested)
{
    auto* chord = tree.getParameter ("polyGlide");
    auto* glide = tree.getParameter ("glideTime");
    if (!requested || chord == nullptr || glide == nullptr ||
        paramValue (tree, "glideTime") > performance_controls::kGlideOff)
        return false;
    // Both gestures are open before either value changes and close in reverse order, so each
    // parameter gets exactly one begin and one end.
    chord->beginChangeGesture();
    glide->beginChangeGesture();
    chord->setValueNotifyingHost (1.0f);
    // The host takes normalised values, so the 0.18 s goes through the parameter's own range
    // first.
    glide->setValueNotifyingHost (glide->convertTo0to1 (performance_controls::kChordGlideSeconds));
    glide->endChangeGesture();
    chord->endChangeGesture();
    return true;
}

// Call once, with the processor, sill, macro row and output cheek alive: the controls keep
// references to the parameter tree and macro row, and the change handlers keep this object's
// address. Those must therefore outlive any use of the handlers and format functions.
void PerformanceControls::install()
{
    using namespace obj;
    auto& tree = processor.parameters;
    const auto& f = layout::face();
    auto refresh = [this] { refreshCaptions(); };

    {
        KnobA::Spec spec;
        spec.id = "glideTime";
        spec.label = "Glide";
        spec.tip = "Glide\nHow long a note takes to slide to the next, 0 to 5 s. Mono and Legato glide; Chord Glide "
                   "uses it too.";
        spec.size = KnobA::small;
        spec.grooveRect = f.glideGroove;
        spec.knobRect = f.glideKnob;
        spec.valueRect = f.glideValue;
        spec.labelRect = f.glideCaption;
        spec.valueJustification = juce::Justification::centredLeft;
        spec.labelJustification = juce::Justification::centredLeft;
        spec.format = glideText;
        spec.parse = parseGlide;
        spec.isOff = glideIsOff;
        auto knob = std::make_unique<KnobA> (tree, std::move (spec));
        // The raw pointer and the bounds are taken before the move. Reading them within the
        // setSlot call would depend on argument order, as the unique_ptr may already be empty by
        // then. The blocks below follow the same pattern.
        glideKnob = knob.get();
        const auto bounds = knob->layoutBounds;
        sill.setSlot (3, std::move (knob), bounds);
    }
    {
        SlideSelector::Spec spec{ "glideCurve",
                                  "Glide curve\nLin: the pitch moves at an even speed. Exp: it leaves fast, then "
                                  "settles into the note.",
                                  { "Lin", "Exp" },
                                  f.glideCurve,
                                  f.glideCurve };
        auto selector = std::make_unique<SlideSelector> (tree, std::move (spec));
        const auto bounds = selector->layoutBounds;
        sill.setSlot (4, std::move (selector), bounds);
    }
    {
        SlideSelector::Spec spec{ "voiceMode",
                                  "Voice mode\nPoly plays chords. Mono and Legato play one note at a time; Legato "
                                  "slides between overlapping notes.",
                                  { "Poly", "Mono", "Legato" },
                                  f.voiceModeSlot,
                                  f.voiceModeWords };
        auto selector = std::make_unique<SlideSelector> (tree, std::move (spec));
        voiceMode = selector.get();
        selector->onChange = refresh;
        const auto bounds = selector->layoutBounds;
        sill.setSlot (0, std::move (selector), bounds);
    }
    {
        SwitchKey::Spec spec{ "polyGlide", "Chord Glide",
                              "Chord Glide\nIn Poly, every note of a new chord slides from the nearest note of the "
                              "chord before. Uses the Glide time.",
                              f.chordGlideKey, f.chordGlideState };
        auto key = std::make_unique<SwitchKey> (tree, std::move (spec));
        chordGlide = key.get();
        key->onChange = refresh;
        // The tree is captured by reference and belongs to the processor, not to this function, so
        // it is still there when the key is pressed later.
        key->onToggleRequest = [&tree] (bool requested) { return turnOnChordGlide (tree, requested); };
        const auto bounds = key->layoutBounds;
        sill.setSlot (1, std::move (key), bounds);
    }
    {
        SwitchKey::Spec spec{ "monoClean", "Clean Legato",
                              "Clean Legato\nA sounding voice keeps its phase and filter state on a slide or a "
                              "re-attack, so slides never click.",
                              f.cleanLegatoKey, f.cleanLegatoNote };
        auto key = std::make_unique<SwitchKey> (tree, std::move (spec));
        cleanLegato = key.get();
        key->onChange = refresh;
        const auto bounds = key->layoutBounds;
        sill.setSlot (2, std::move (key), bounds);
    }

    for (int i = 0; i < 4; ++i)
    {
        // Ids and tips count from 1 while slots and arrays count from 0: index 0 is "macro1" and
        // index 3 is "macro4".
        const juce::String n (i + 1);
        KnobA::Spec spec;
        spec.id = "macro" + n;
        spec.label = macroRow.macroTitle (i);
        spec.tip = "Macro " + n +
                   "\nOne knob that moves everything the sound routes to it, 0 to 100 %. Names come from the "
                   "preset; route it on the Motion page.";
        spec.size = KnobA::macro;
        spec.grooveRect = frame::MacroRow::wellRect (i);
        spec.knobRect = frame::MacroRow::knobRect (i);
        spec.valueRect = frame::MacroRow::valueRect (i);
        spec.labelRect = frame::MacroRow::titleRect (i);
        spec.labelSize = 13.0f;
        spec.labelColour = 0xffc4cad3;
        auto& row = macroRow;
        // Routing is looked up each time the text is made, so the same value can read as a
        // percentage or as "Not assigned". That is why refreshCaptions must repaint a knob when
        // its routing changes.
        spec.format = [&row, i] (float v) {
            return row.isRouted (i) ? format::percent (v) : format::Shown{ "Not assigned", {} };
        };
        spec.parse = parseMacro;
        auto knob = std::make_unique<KnobA> (tree, std::move (spec));
        macroKnobs[(size_t)i] = knob.get();
        const auto bounds = knob->layoutBounds;
        macroRow.setSlot (i, std::move (knob), bounds);
    }

    {
        KnobA::Spec spec;
        spec.id = "outGain";
        spec.label = "Out";
        spec.tip = "Out\nVesk's master output, " + performance_controls::trueMinus +
                   "60 to +12 dB. Wheel steps 0.5 dB; double-click for 0 dB.";
        spec.size = KnobA::secondary;
        spec.knobRect = f.outKnob;
        spec.valueRect = f.outValue;
        spec.labelRect = f.outCaption;
        spec.valueJustification = juce::Justification::centredLeft;
        spec.labelJustification = juce::Justification::centredLeft;
        spec.format = outText;
        spec.parse = parseOut;
        auto knob = std::make_unique<KnobA> (tree, std::move (spec));
        outKnob = knob.get();
        const auto bounds = knob->layoutBounds;
        outCheek.setSlot (0, std::move (knob), bounds);
    }

    // Must follow the blocks above, as it copies the pointers they set; taken earlier, the list
    // would hold nulls.
    animatedControls = { voiceMode, chordGlide, cleanLegato };
    refreshCaptions();
}

void PerformanceControls::refreshCaptions()
{
    // Covers a call made before install has set both pointers, for instance from the selector's
    // change handler while the keys are still missing. The macro titles wait as well in that case.
    if (voiceMode == nullptr || chordGlide == nullptr)
        return;
    // Index 0 is "Poly" in the selector's word list. With Chord Glide on and Mono chosen, the key
    // is dimmed and reads "Needs Poly"; with it off, it is not dimmed and reads "Off · Poly only".
    const bool notPoly = voiceMode->getSelected() != 0;
    const bool on = chordGlide->isOn();
    chordGlide->setDimmed (on && notPoly);
    chordGlide->setCaption (chordGlideCaption (on, notPoly));
    if (cleanLegato != nullptr)
        cleanLegato->setCaption (cleanLegato->isOn() ? "On " + performance_controls::middleDot + " no clicks"
                                                     : juce::String ("Off"));

    for (int i = 0; i < 4; ++i)
    {
        auto* knob = macroKnobs[(size_t)i];
        if (knob == nullptr)
            continue;
        knob->setLabel (macroRow.macroTitle (i));
        const bool routed = macroRow.isRouted (i);
        // The entries start as true, so an unrouted macro gets its repaint on the first pass;
        // after that only a change of routing causes one here.
        if (routed != macroRouted[(size_t)i])
        {
            macroRouted[(size_t)i] = routed;
            knob->repaint();
        }
        knob->setDimmed (!routed);
    }
}
} // namespace vesk::ui::editor
