/*
 * Joins a slider, a typed readout and a caption label into one knob and places them with
 * whole-pixel arithmetic. The constructor sets the drag, the look-and-feel properties and the
 * interaction hook, then makes the first layout through setUiScale. Later size or scale changes
 * reach resized(), which asks the static layoutFor for three rectangles and applies them. The
 * slider must exist throughout, while the readout may be absent and is checked before each use.
 */
#include "shared/ui/PrecisionKnob.h"

#include "shared/ui/GlassFonts.h"
#include "shared/ui/TrimTrailingZeros.h"

#include <cmath>

namespace vantor4::ui
{
namespace
{
// A length at a scale, to the nearest pixel (ties to even).
int scaledLength (float length, float scale)
{
    // At scale 1.5 a length of 7 gives 10.5 and becomes 10, while 5 gives 7.5 and becomes 8.
    return (int)std::nearbyint (length * scale);
}
} // namespace

PrecisionKnob::PrecisionKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                              const juce::String& labelText, double resetValue, FeelSpec feel, int layoutIn,
                              Style styleIn)
    : ExactKnob (state, parameterID, labelText, resetValue, feel), layout (layoutIn), style (std::move (styleIn))
{
    label.setInterceptsMouseClicks (false, false);
    label.setJustificationType (layout == 0 ? juce::Justification::centred : juce::Justification::centredLeft);

    if (style.ownDrag)
    {
        // Without a parameter the default range 0 to 1 stands in, so the extent is still valid:
        // 120 px for a stepped feel, else 240.
        const auto range = parameter != nullptr ? parameter->getNormalisableRange() : juce::NormalisableRange<float>();
        slider->ownDrag = true;
        slider->setVelocityBasedMode (false);
        slider->setMouseDragSensitivity (dragExtentFor (slider->feel, range.start, range.end));
    }

    auto& sliderProperties = slider->getProperties();
    if (style.stackedProperty.isValid())
        sliderProperties.set (style.stackedProperty, layout == 0);
    if (style.rowProperty.isValid())
        sliderProperties.set (style.rowProperty, layout != 0);

    // The hook may delete this knob, so the lambda holds a safe pointer and tests it again after
    // the call; false then tells the caller to stop.
    juce::Component::SafePointer<PrecisionKnob> safe (this);
    beforeInteraction = [safe]
    {
        if (safe == nullptr)
            return false;
        // Called through a copy, so the function stays alive even if it replaces onInteraction or
        // deletes the knob while running.
        if (const auto hook = safe->onInteraction)
            hook();
        return safe != nullptr;
    };

    if (entry != nullptr)
    {
        // A raw pointer: the readout must not ask for its idle text once the slider is gone.
        auto* s = slider.get();
        entry->idleText = [s] (float value) { return trimTrailingZeros (s->getTextFromValue (value)); };
        entry->hairlineAlpha = style.hairlineAlpha;
        entry->setShowsCaption (false);
        entry->setTooltip ({});
        entry->setName (labelText);
        entry->getEditor().setName (labelText);
        setEntryFeel (entry.get(), slider->feel);
    }

    label.setText (labelText, juce::dontSendNotification);
    addAndMakeVisible (label);
    // Must follow label.setText, because resized() compares the caption's text with the wide
    // caption.
    setUiScale (1.0f);
}

PrecisionKnob::~PrecisionKnob()
{
    // Open gestures are closed while this class's members still exist; the hook is dropped only
    // afterwards.
    settle();
    onInteraction = nullptr;
}

int PrecisionKnob::dragExtentFor (const FeelSpec& feel, double rangeStart, double rangeEnd)
{
    // A stepped range of 0 to 24 gives 192 px; 0 to 10 would give 80 and is raised to 120.
    if (feel.snapGrid > 0.0)
        return juce::jmax (120, juce::roundToInt (8.0 * (rangeEnd - rangeStart)));
    return 240;
}

void PrecisionKnob::setUiScale (float scale)
{
    uiScale = scale;
    label.setFont (glass::makeKernedFont (10.0f, 0.045f, false));
    if (entry != nullptr)
    {
        entry->idleScale = juce::jmax (scale, 1.0f);
        entry->setUiScale (entry->idleScale);
    }
    // A new scale need not change the bounds, so the layout is redone explicitly.
    resized();
}

PrecisionKnobLayout PrecisionKnob::layoutFor (int width, int height, float s, int layout, bool wideCaption)
{
    PrecisionKnobLayout l;
    if (layout == 0)
    {
        const int captionHeight = juce::jmin (height, scaledLength (18.0f, s));
        l.caption = { 0, 0, width, captionHeight };

        const int margin = scaledLength (7.0f, s);
        const int readoutHeight = juce::jmin (scaledLength (28.0f, s), height - captionHeight);
        const int readoutWidth = juce::jmin (scaledLength (98.0f, s), juce::jmax (0, width - 2 * margin));
        l.readout = { margin + (width - 2 * margin - readoutWidth) / 2, height - readoutHeight, readoutWidth,
                      readoutHeight };

        // For 112 x 120 at scale 1 the caption takes 18 and the readout 28, leaving 74; less the
        // gap of 5, the dial is 69 high. In a short cell the gap shrinks first, so the dial height
        // stops at 0.
        const int free = height - captionHeight - readoutHeight;
        l.dial = { 0, captionHeight, width, free - juce::jmin (free, scaledLength (5.0f, s)) };
        return l;
    }

    const int captionWidth = juce::jmin (width, scaledLength (wideCaption ? 84.0f : 49.0f, s));
    l.caption = { 0, 0, captionWidth, height };

    const int remaining = width - captionWidth;
    const int side = juce::jmax (36, scaledLength (36.0f, s));
    const int dialSpan = juce::jmin (remaining, side);
    // The dial keeps its full side even when the row is too narrow, centred on the span it was
    // given: with 20 px left for a 36 px dial it starts 8 px inside the caption column.
    l.dial = { captionWidth + (dialSpan - side) / 2, (height - side) / 2, side, side };

    const int gap = juce::jmin (remaining - dialSpan, scaledLength (5.0f, s));
    const int x = captionWidth + dialSpan + gap;
    const int readoutHeight = juce::jmax (24, scaledLength (28.0f, s));
    l.readout = { x, (height - readoutHeight) / 2, juce::jmax (0, width - x), readoutHeight };
    return l;
}

void PrecisionKnob::resized()
{
    // The empty check keeps a knob with no caption from matching an unset wideCaption.
    const auto l = layoutFor (getWidth(), getHeight(), uiScale, layout,
                              style.wideCaption.isNotEmpty() && label.getText() == style.wideCaption);
    label.setBounds (l.caption);
    slider->setBounds (l.dial);
    if (entry != nullptr)
        entry->setBounds (l.readout);
}
} // namespace vantor4::ui
