/*
 * Adapts the kit's precision knob to this window: its style, colours, value text and placement of
 * caption, dial and readout. The constructor styles the parts the base class made, then installs
 * the value text through the same method callers use later, so slider and readout share one
 * function. Each resize computes the three rectangles from the size and layout number alone and
 * applies them. The readout entry may be null, so each use of it is guarded.
 */
#include "products/tarrow/ui/PrecisionKnob.h"

#include "products/tarrow/ui/SkerrowLookAndFeel.h"
#include "shared/ui/GlassFonts.h"

namespace skerrowui
{
namespace
{
vantor4::ui::PrecisionKnob::Style delayStyle()
{
    vantor4::ui::PrecisionKnob::Style style;
    style.ownDrag = false;
    style.hairlineAlpha = 0x1f;
    return style;
}
} // namespace

PrecisionKnob::PrecisionKnob (juce::AudioProcessorValueTreeState& state, const juce::String& id,
                              const juce::String& labelText, double resetValue, vantor4::ui::FeelSpec feel,
                              int knobLayout)
    : vantor4::ui::PrecisionKnob (state, id, labelText, resetValue, feel, knobLayout, delayStyle()), parameterID (id)
{
    label.setFont (vantor4::glass::makeKernedFont (10.0f, 0.12f, true));
    label.setColour (juce::Label::textColourId, juce::Colour (0xff79818c));
    label.setJustificationType (knobLayout == 0 ? juce::Justification::centredLeft : juce::Justification::centred);

    slider->getProperties().set (skerrow::SkerrowLookAndFeel::precisionProperty, true);
    slider->setRepaintsOnMouseActivity (true);

    if (entry != nullptr)
    {
        entry->idleScale = 1.0f;
        entry->setUiScale (1.0f);
        entry->setColours (juce::Colour (0xff171b20), juce::Colour (0xfff2f5f8), juce::Colour (0xffffa94d));
    }
    // A slider without a text function gets plain number text, so the readout has something to
    // call.
    setValueText (slider->textFromValueFunction ? slider->textFromValueFunction
                                                : ValueTextFunction ([] (double v) { return juce::String (v); }));
}

PrecisionKnob::~PrecisionKnob() = default;

void PrecisionKnob::setValueText (ValueTextFunction text)
{
    slider->textFromValueFunction = text;
    if (entry != nullptr)
    {
        // The id is copied so that the parsing lambda holds its own string and no pointer to the
        // knob.
        const auto id = parameterID;
        entry->idleText = [text] (float v) { return trimTrailingZeros (text ((double)v)); };
        entry->setTextConverters ([text] (float v) { return trimTrailingZeros (text ((double)v)); },
                                  [id] (const juce::String& t) { return parseValueText (t, id); });
        entry->repaint();
    }
}

bool PrecisionKnob::setKnobEnabled (bool enabled)
{
    if (isEnabled() == enabled)
        return true;
    // Both ending the interaction and changing the enabled state can delete this knob, so the
    // pointer is tested after each, and no member is touched once it is null.
    juce::Component::SafePointer<PrecisionKnob> safe (this);
    endInteraction();
    if (safe == nullptr)
        return false;
    setEnabled (enabled);
    return safe != nullptr;
}

vantor4::ui::PrecisionKnobLayout PrecisionKnob::layoutFor (int width, int height, int layout)
{
    vantor4::ui::PrecisionKnobLayout l;
    if (layout == 0)
    {
        // At 120 by 48 the dial is 48 square, the caption starts at x 51 and is 69 wide, and the
        // rows start at y 4 and 18. Below 32 wide the dial stays 32 and overhangs both sides
        // equally: width 20 puts it at x -6.
        const int g = juce::jlimit (32, 58, juce::jmin (width - 64, height));
        const int e = juce::jmin (width, g);
        l.dial = { (e - g) / 2, (height - g) / 2, g, g };
        const int gap = juce::jmin (3, width - e);
        const int x = e + gap;
        const int c = width - e - gap;
        const int y0 = (height - 40) / 2;
        l.caption = { x, y0, c, 14 };
        l.readout = { x, y0 + 14, c, 26 };
        return l;
    }

    // Height goes to the caption first, then the readout, and the dial gets what is left, down to
    // zero. At 60 by 90 in layout 2, 54 remain, so the dial is 38 square at (11, 20).
    const int captionHeight = juce::jmin (height, 12);
    l.caption = { 0, 0, width, captionHeight };
    const int m = juce::jmin (height - captionHeight, 24);
    l.readout = { 0, height - m, width, m };
    const int remaining = height - captionHeight - m;
    const int c = juce::jmax (0, juce::jmin (remaining, width, layout == 2 ? 38 : 64));
    l.dial = { (width - c) / 2, captionHeight + (remaining - c) / 2, c, c };
    return l;
}

void PrecisionKnob::resized()
{
    const auto l = layoutFor (getWidth(), getHeight(), getLayout());
    label.setBounds (l.caption);
    slider->setBounds (l.dial);
    if (entry != nullptr)
    {
        entry->setBounds (l.readout);
        // The tooltip is copied at layout time, so a later change on the slider reaches the
        // readout at the next resize.
        entry->setTooltip (slider->getTooltip());
    }
}

UtilityKnob::UtilityKnob (juce::AudioProcessorValueTreeState& state, const juce::String& id,
                          const juce::String& labelText, double resetValue, vantor4::ui::FeelSpec feel)
    : PrecisionKnob (state, id, labelText, resetValue, feel, 2)
{
}

UtilityKnob::~UtilityKnob() = default;
} // namespace skerrowui
