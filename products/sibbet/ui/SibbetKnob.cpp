/*
 * Builds the product's knobs and turns their values into text and back. makeKnob takes a KnobSpec,
 * derives its feel and constructs the knob, whose value box then uses valueToText and textToValue
 * for its parameter. Scale and the stored state are kept as members, and their setters refresh
 * layout, tooltip and caption as needed. The value box may be null, so code that uses it tests for
 * that first.
 */
#include "products/sibbet/ui/SibbetKnob.h"

#include "products/sibbet/ui/EditorLayout.h"
#include "products/sibbet/ui/SibbetPalette.h"
#include "shared/ui/GlassFonts.h"

#include <cmath>

namespace sibbet::ui
{
namespace
{
// This parameter is the one whose shown number differs from its value, by a constant offset; the
// converters and the unit both branch on it.
bool isAbsThreshold (const juce::String& id)
{
    return id == sibbet::paramId (sibbet::Param::absThreshold);
}
} // namespace

SibbetKnob::SibbetKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                        const juce::String& label, double resetValue, vantor4::ui::FeelSpec feel, bool isCompact)
    : ExactKnob (state, parameterID, label, resetValue, feel), compact (isCompact), unit (unitFor (parameterID))
{
    setName (label);
    if (entry != nullptr)
    {
        entry->setShowsCaption (false);
        entry->justification = juce::Justification::centred;
        // The id is captured by copy, because the converters outlive the constructor's reference
        // argument.
        entry->setTextConverters ([parameterID] (float v) { return valueToText (v, parameterID); },
                                  [parameterID] (const juce::String& t) { return textToValue (t, parameterID); });
        entry->setColours (colours::entryBackground, colours::brightText, colours::accent);
    }
}

SibbetKnob::~SibbetKnob() = default;

vantor4::ui::FeelSpec feelFor (const KnobSpec& spec)
{
    vantor4::ui::FeelSpec feel;
    feel.mode = vantor4::ui::FeelSpec::offset;
    feel.step = spec.step;
    feel.fineStep = spec.fineStep;
    feel.reference = 0.0;
    feel.fineDragFactor = 0.1;
    feel.snapGrid = spec.snapGrid;
    feel.snapWindow = 0.15;
    feel.detentValue = 0.0;
    feel.detentWindow = spec.detentWindow;
    feel.resetOnDoubleClick = true;
    feel.resetValue = spec.resetValue;
    return feel;
}

std::unique_ptr<SibbetKnob> makeKnob (juce::AudioProcessorValueTreeState& state, const KnobSpec& spec, bool compact)
{
    return std::make_unique<SibbetKnob> (state, sibbet::paramId (spec.parameter), spec.label, spec.resetValue,
                                         feelFor (spec), compact);
}

// Serves both directions: the unit is appended when a value is shown and handed to the parser when
// text is read. Ids not listed here count as percentages.
juce::String SibbetKnob::unitFor (const juce::String& id)
{
    using sibbet::Param;
    if (isAbsThreshold (id))
        return "dBFS";
    if (id == sibbet::paramId (Param::range) || id == sibbet::paramId (Param::output) ||
        id == sibbet::paramId (Param::thresholdOffset))
        return "dB";
    return "%";
}

juce::String SibbetKnob::valueToText (float value, const juce::String& id)
{
    // The offset comes off before the test for zero, so the test judges the number the user sees.
    // Without that test -0.004 could print as "-0.00"; with it the text is "0.00" and the unit.
    float x = isAbsThreshold (id) ? value - sibbet::kAbsThresholdTextOffsetDb : value;
    if (std::abs (x) < 0.005f)
        x = 0.0f;
    return juce::String (x, 2) + " " + unitFor (id);
}

// The inverse of valueToText: the offset subtracted there is added back here. Text that isn't a
// number gives nullopt, and no range is enforced at this point.
std::optional<float> SibbetKnob::textToValue (const juce::String& text, const juce::String& id)
{
    const auto number = vantor4::ui::parseNumber (text, unitFor (id));
    if (!number.has_value())
        return std::nullopt;
    return isAbsThreshold (id) ? *number + sibbet::kAbsThresholdTextOffsetDb : *number;
}

void SibbetKnob::setScale (float newScale)
{
    scale = newScale;
    // Called directly because the bounds may be unchanged, in which case JUCE wouldn't start a
    // layout by itself.
    resized();
    repaint();
}

void SibbetKnob::setKnobTooltip (const juce::String& text)
{
    slider->setTooltip (text);
    updateEntryTooltip();
}

// Rebuilds the box's text from the dial's tooltip each time, so repeated calls don't pile up
// stored notes.
void SibbetKnob::updateEntryTooltip()
{
    if (entry == nullptr)
        return;
    auto text = slider->getTooltip();
    if (stored)
        text << " Stored: " << storedNote;
    entry->setTooltip (text);
}

void SibbetKnob::setStored (bool shouldBeStored, const juce::String& note)
{
    stored = shouldBeStored;
    storedNote = note;
    // Only the opacity changes; both controls stay enabled, so a stored value can still be edited.
    slider->setAlpha (stored ? 0.5f : 1.0f);
    if (entry != nullptr)
        entry->setAlpha (stored ? 0.65f : 1.0f);
    updateEntryTooltip();
    repaint();
}

void SibbetKnob::resized()
{
    // The scale is set before the bounds, so a layout started by setBounds already works with the
    // new one.
    if (entry != nullptr)
        entry->setUiScale (scale);
    const auto l = computeKnobLayout (getWidth(), getHeight(), scale, compact);
    slider->setBounds (l.dial);
    captionArea = l.caption;
    if (entry != nullptr)
        entry->setBounds (l.entry);
    // The box follows the dial's tooltip; a stored note comes back after layout.
    if (entry != nullptr)
        entry->setTooltip (slider->getTooltip());
}

void SibbetKnob::paint (juce::Graphics& g)
{
    g.setColour (colours::caption);
    // The caption grows with the scale but doesn't shrink below 9.5: a scale of 0.8 would give 7.6
    // and is held at 9.5, while 1.5 gives 14.25.
    g.setFont (vantor4::glass::makeKernedFont (std::max (9.5f, 9.5f * scale), 0.04f, true));
    g.drawText (stored ? caption + juce::String::fromUTF8 (" \xc2\xb7 STORED") : caption, captionArea,
                juce::Justification::centred, true);
}
} // namespace sibbet::ui
