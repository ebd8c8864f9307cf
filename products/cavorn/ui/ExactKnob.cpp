/*
 * Adds to the shared exact-value knob a layout of its own, a fitted caption, text conversion by
 * unit, an upper cap and a stored state that disables it. A value reaches the entry through
 * valueToText() and typed text comes back through textToValue(); both are given the current cap.
 * Changes of cap or stored state first settle the knob and go on only if it still exists.
 * resized() sets the caption's area, which fittedCaption() measures against when painting.
 */
#include "ExactKnob.h"

#include "CavornLookAndFeel.h"
#include "EditorLayout.h"

#include "shared/ui/GlassFonts.h"
#include "shared/ui/Palette.h"
#include "shared/ui/ParseNumber.h"

#include <cmath>
#include <cstdio>

namespace cavorn::ui
{
namespace
{
// "1.5k" with suffix "k" and factor 1000 gives 1500. A number that overflows float once multiplied
// counts as unreadable, like text that does not parse.
std::optional<float> scaledParse (const juce::String& text, const juce::String& suffix, float factor)
{
    const auto parsed = vantor4::ui::parseNumber (text, suffix);
    if (!parsed.has_value())
        return std::nullopt;
    const float product = *parsed * factor;
    if (!std::isfinite (product))
        return std::nullopt;
    return product;
}
// The slider range a juce::SliderParameterAttachment gives: the parameter's own
// conversions, step and skew (JUCE 7's slider has no getter for it).
juce::NormalisableRange<double> sliderRangeOf (juce::RangedAudioParameter* parameter)
{
    if (parameter == nullptr)
        return { 0.0, 1.0 };

    // The range is copied into each function, so they stay valid without the parameter. They are
    // mutable because each call writes the given limits into its own copy.
    auto range = parameter->getNormalisableRange();
    auto from0to1 = [range] (double start, double end, double normalised) mutable
    {
        range.start = (float)start;
        range.end = (float)end;
        return (double)range.convertFrom0to1 ((float)normalised);
    };
    auto to0to1 = [range] (double start, double end, double value) mutable
    {
        range.start = (float)start;
        range.end = (float)end;
        return (double)range.convertTo0to1 ((float)value);
    };
    auto snap = [range] (double start, double end, double value) mutable
    {
        range.start = (float)start;
        range.end = (float)end;
        return (double)range.snapToLegalValue ((float)value);
    };

    juce::NormalisableRange<double> result{ (double)range.start, (double)range.end, std::move (from0to1),
                                            std::move (to0to1), std::move (snap) };
    // With conversion functions set, these fields no longer shape the mapping, but setValueCap()
    // reads the interval from here.
    result.interval = range.interval;
    result.skew = range.skew;
    result.symmetricSkew = range.symmetricSkew;
    return result;
}
} // namespace

ExactKnob::ExactKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                      const juce::String& captionText, double defaultValue, vantor4::ui::FeelSpec feel, bool isUtility)
    : vantor4::ui::ExactKnob (state, parameterID, captionText, defaultValue, feel), utility (isUtility)
{
    setName (parameterID);
    slider->setRepaintsOnMouseActivity (true);
    slider->getProperties().set (CavornLookAndFeel::utilityProperty, utility);
    if (entry != nullptr)
    {
        entry->setShowsCaption (false); // the knob paints its own caption
        entry->setName (parameterID + " exact value");
    }
    // Kept so that setValueCap() can restore the full travel when a cap is lifted.
    fullRange = sliderRangeOf (parameter);
}

ExactKnob::~ExactKnob()
{
    // The value texts read the cap: close the entry while the knob is whole.
    settle();
}

void ExactKnob::configureValue (const juce::String& unitText, const juce::String& tooltip)
{
    unit = unitText.trim();
    slider->setTooltip (tooltip);
    if (entry == nullptr || parameter == nullptr)
        return;

    entry->setTooltip (tooltip);
    const auto range = parameter->getNormalisableRange();
    const double step = range.interval;
    const double end = range.end;

    // The converters can outlive the knob, hence the safe pointer; with the knob gone the cap
    // counts as 0, meaning none. The cap is read at each call, but unit, step and range end are
    // copies, so a change to those needs another configureValue().
    juce::Component::SafePointer<ExactKnob> safe (this);
    const auto knobUnit = unit;
    entry->setTextConverters ([safe, knobUnit, step] (float v)
                              { return valueToText (v, knobUnit, step, safe != nullptr ? safe->cap : 0.0); },
                              [safe, knobUnit, end] (const juce::String& text)
                              { return textToValue (text, knobUnit, end, safe != nullptr ? safe->cap : 0.0); });
}

juce::String ExactKnob::formatNumber (double value, int decimals)
{
    char buffer[64];
    std::snprintf (buffer, sizeof (buffer), "%.*f", decimals, value);
    juce::String text (buffer);
    // Zeros are trimmed only after a decimal point: "2.500" becomes "2.5" and "3.000" becomes "3",
    // but "100" must not become "1".
    if (text.containsChar ('.'))
    {
        text = text.trimCharactersAtEnd ("0");
        text = text.trimCharactersAtEnd (".");
    }
    return text;
}

juce::String ExactKnob::valueToText (double v, const juce::String& unit, double step, double cap)
{
    // The parameter may hold more than the cap: 5 s under a cap of 1.2 reads "1.2 s".
    if (cap > 0.0)
        v = std::min (cap, v);

    if (unit == "Hz")
    {
        if (v >= 1000.0)
            return formatNumber (v / 1000.0, 3) + " kHz";
        return formatNumber (v, 2) + " Hz";
    }

    // The limit sits just under 0.1 so that a step of 0.1 held in float still gets one decimal. A
    // step of 0, a continuous range, gets three.
    const int decimals = step >= 1.0 ? 0 : (step >= 0.099 ? 1 : 3);
    // Half of the last shown digit: with one decimal, -0.04 would round to "-0.0" and be trimmed
    // to "-0".
    if (std::abs (v) < 0.5 * std::pow (10.0, -decimals))
        v = 0.0; // never a negative zero
    auto text = formatNumber (v, decimals);
    if (unit.isNotEmpty())
        text << " " << unit;
    return text;
}

// Reads a number in the parameter's unit or a related one, and returns nothing if it cannot. With
// a cap of 1.2 and a range end of 60, 1.2 passes and 5 is refused, while 70 is returned as typed,
// for the caller to deal with.
std::optional<float> ExactKnob::textToValue (const juce::String& rawText, const juce::String& unit, double rangeEnd,
                                             double cap)
{
    const auto t = rawText.trim();
    std::optional<float> v;
    bool handled = false;

    if (unit == "Hz")
    {
        if (t.endsWithIgnoreCase ("kHz"))
        {
            v = scaledParse (t, "kHz", 1000.0f);
            handled = true;
        }
        else if (t.endsWithIgnoreCase ("k"))
        {
            v = scaledParse (t, "k", 1000.0f);
            handled = true;
        }
    }
    else if (unit == "ms")
    {
        // "20ms" also ends in "s", so it is excluded here and left to the plain parse; "1.5s"
        // gives 1500.
        if (t.endsWithIgnoreCase ("s") && !t.endsWithIgnoreCase ("ms"))
        {
            v = scaledParse (t, "s", 1000.0f);
            handled = true;
        }
    }
    else if (unit == "s")
    {
        // Has to come before the plain parse, whose suffix "s" also ends "500ms"; here that gives
        // 0.5.
        if (t.endsWithIgnoreCase ("ms"))
        {
            v = scaledParse (t, "ms", 0.001f);
            handled = true;
        }
    }

    // Goes by the flag rather than by v, so a scaled parse that failed is not tried again in the
    // wrong unit.
    if (!handled)
        v = vantor4::ui::parseNumber (t, unit);

    if (!v.has_value())
        return std::nullopt;

    // Compared in float, the entry's value type, so typing the cap itself passes.
    if (cap > 0.0 && (float)cap < *v && *v <= (float)rangeEnd)
        return std::nullopt;
    return v;
}

void ExactKnob::setStored (bool shouldBeStored, const juce::String& explanation)
{
    // A new explanation is taken only together with a change of state.
    if (stored == shouldBeStored)
        return;

    juce::Component::SafePointer<ExactKnob> safe (this);
    // Closes an open entry under the old state. Settling may lead to the knob's deletion, so no
    // member is touched until the pointer has been checked.
    settle();
    if (safe == nullptr)
        return;

    stored = shouldBeStored;
    slider->setEnabled (!stored && parameter != nullptr);
    setDescription (explanation);
    if (entry != nullptr)
    {
        entry->setEnabled (!stored);
        // The slider's tooltip is left alone while stored, so the entry can take its usual text
        // back from it.
        entry->setTooltip (stored ? explanation : slider->getTooltip());
    }
    repaint();
}

void ExactKnob::setValueCap (double newCap)
{
    if (newCap == cap)
        return;

    juce::Component::SafePointer<ExactKnob> safe (this);
    settle();
    if (safe == nullptr)
        return;

    cap = newCap;
    const double start = fullRange.start;
    // A cap of 0, or one at or above the range's end, means the full range.
    if (cap > 0.0 && cap < fullRange.end)
    {
        double skew = 1.0;
        // The test keeps the ratio between 0 and 1, so neither logarithm is zero or undefined.
        // From 0.1 to 1.2 the ratio is 0.3 / 1.1 = 0.273 and the skew about 0.53, and 0.273 to
        // that power is 0.5.
        if (start < 0.4 && 0.4 < cap)
            skew = std::log (0.5) / std::log ((0.4 - start) / (cap - start)); // 0.4 at mid travel
        slider->setNormalisableRange (juce::NormalisableRange<double> (start, cap, fullRange.interval, skew, false));
    }
    else
    {
        slider->setNormalisableRange (fullRange);
    }

    // Sets the slider again from the parameter under the new range, without notifying, so that a
    // parameter above the cap keeps its value.
    if (parameter != nullptr)
        slider->setValue (parameter->convertFrom0to1 (parameter->getValue()), juce::dontSendNotification);
    if (entry != nullptr)
        entry->repaint();
}

void ExactKnob::setScale (float newScale)
{
    scale = newScale;
    // The same floor as in resized(), so the entry's text and its bounds scale together.
    if (entry != nullptr)
        entry->setUiScale (std::max (scale, 0.95f));
    // The bounds depend on the scale, and the component's size need not have changed.
    resized();
}

void ExactKnob::setAccent (juce::Colour accent)
{
    slider->setColour (juce::Slider::rotarySliderFillColourId, accent);
    repaint();
}

juce::Font ExactKnob::captionFont (float kerning) const
{
    // The floor takes over below a scale of about 0.905: 0.8 would give 8.4 and is drawn at 9.5.
    return vantor4::glass::makeKernedFont (std::max (9.5f, 10.5f * scale), kerning, true);
}

// Gives way in steps: the spaced caption, then for a stored knob the shorter "/STORED" form, then
// no letter spacing. The last step is not measured, so a very long caption may still be cut off.
ExactKnob::CaptionText ExactKnob::fittedCaption() const
{
    const auto areaWidth = (float)captionArea.getWidth();
    const auto fits = [&] (const juce::String& text, float kerning)
    { return captionFont (kerning).getStringWidthFloat (text) <= areaWidth; };

    juce::String text = stored ? caption + " / STORED" : caption;
    if (fits (text, 0.075f))
        return { text, 0.075f };

    if (stored)
        text = caption + "/STORED";
    return { text, fits (text, 0.075f) ? 0.075f : 0.0f };
}

void ExactKnob::paint (juce::Graphics& g)
{
    const auto fitted = fittedCaption();
    g.setFont (captionFont (fitted.kerning));
    g.setColour (stored ? vantor4::glass::palette::textMuted.withAlpha ((juce::uint8)0x99)
                        : vantor4::glass::palette::textSoft);
    g.drawText (fitted.text, captionArea, utility ? juce::Justification::centredLeft : juce::Justification::centred,
                false);
}

void ExactKnob::resized()
{
    // Leaves two pixels free on each side and never goes below zero.
    const int w = getWidth() - 4 > 0 ? getWidth() - 4 : 0;
    const int h = std::max (getHeight(), 0);
    const float g = std::max (scale, 0.95f);

    if (utility)
    {
        // The dial is at least 36 across, but never taller than the knob.
        const int d = std::min (std::max (36, scaled (46.0, scale)), h);
        const int e = std::min (w, d);
        const int rest = w - e;
        slider->setBounds (2 + (e - d) / 2, (h - d) / 2, d, d);

        // At scale 1 and 150 pixels wide, the dial takes 46 of the inner 146 and the gap 2, so the
        // text starts at 50, is 98 wide and ends two pixels from the edge.
        const int gap = std::min (rest, 2);
        const int x = e + gap + 2;
        const int width = rest - gap;
        // Caption and entry are centred as one block: 43 high at scale 1, 17 for the caption and
        // 26 for the entry.
        const int l = scaled (43.0, g);
        const int m = std::min (scaled (17.0, g), l);
        captionArea = { x, (h - l) / 2, width, m };
        if (entry != nullptr)
            entry->setBounds (x, (h - l) / 2 + m, width, l - m);
        return;
    }

    // The caption is served first, then the entry, and the dial gets the rest: 120 high at scale 1
    // splits into 17, 26 and 77.
    const int c = std::min (scaled (17.0, scale), h);
    captionArea = { 2, 0, w, c };
    const int vw = std::min (scaled (96.0, scale), w);
    const int vh = scaled (26.0, g);
    const int r = std::min (vh, h - c);
    const int t = h - c - r;
    if (entry != nullptr)
        entry->setBounds ((w - vw) / 2 + 2, c + t + (r - vh) / 2, vw, vh);
    slider->setBounds (2, c, w, t);
}
} // namespace cavorn::ui
