#include "shared/ui/ExactKnob.h"

namespace vantor4::ui
{
ExactKnob::ExactKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                      const juce::String& captionText, double defaultValue, FeelSpec feel)
    : parameter (state.getParameter (parameterID)), slider (std::make_unique<PrecisionSlider>())
{
    if (parameter != nullptr)
        entry = std::make_unique<ParameterValueEntry> (*parameter, captionText, captionText);

    setCaption (captionText);
    feel.resetValue = defaultValue;

    slider->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider->setVelocityBasedMode (true);
    slider->setVelocityModeParameters (0.85, 1, 0.05, true, juce::ModifierKeys::ctrlAltCommandModifiers);
    if (feel.resetOnDoubleClick)
        slider->setDoubleClickReturnValue (true, defaultValue, juce::ModifierKeys::altModifier);
    slider->setName (captionText);
    slider->setTitle (captionText);
    slider->setWantsKeyboardFocus (true);
    slider->setFeel (feel);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

    if (entry != nullptr)
        entry->setFeel (feel);

    installWiring();
    addAndMakeVisible (*slider);
    if (entry != nullptr)
        addAndMakeVisible (*entry);

    if (parameter != nullptr)
        attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, *slider, state.undoManager);
    else
        slider->setEnabled (false);
}

ExactKnob::~ExactKnob()
{
    settle();
    attachment.reset();
    entry.reset();
    slider.reset();
    beforeInteraction = nullptr;
    mayInteract = nullptr;
}

void ExactKnob::installWiring()
{
    juce::Component::SafePointer<ExactKnob> safe (this);

    const auto allowed = [safe]
    {
        if (safe == nullptr || !safe->takesInput())
            return false;
        const auto hook = safe->mayInteract;
        return !hook || hook();
    };
    slider->mayInteract = allowed;
    if (entry != nullptr)
        entry->isEditable = allowed;

    // A press on the slider first closes this knob's own text edit; the
    // owner's hook then settles every other control.
    const auto claimForSlider = [safe]
    {
        if (safe == nullptr)
            return false;
        if (auto* e = safe->entry.get())
        {
            e->getCoalescer().flush();
            if (safe == nullptr)
                return false;
            e->cancelEditing();
            if (safe == nullptr)
                return false;
        }
        const auto hook = safe->beforeInteraction;
        if (hook && !hook())
            return false;
        return safe != nullptr && safe->slider->canInteract();
    };
    slider->beforeInteraction = claimForSlider;
    slider->onInteraction = [claimForSlider] { claimForSlider(); };

    if (entry != nullptr)
    {
        entry->onBeforeEdit = [safe]
        {
            if (safe == nullptr)
                return;
            safe->slider->cancelDrag();
            if (safe == nullptr)
                return;
            if (const auto hook = safe->beforeInteraction)
                hook();
        };
    }
}

void ExactKnob::setCaption (const juce::String& text)
{
    caption = text;
    setTitle (text);
    repaint();
}

void ExactKnob::settle()
{
    juce::Component::SafePointer<ExactKnob> safe (this);
    if (entry != nullptr)
    {
        entry->getCoalescer().flush();
        if (safe == nullptr)
            return;
        entry->cancelEditing();
        if (safe == nullptr)
            return;
    }
    if (slider != nullptr)
        slider->cancelDrag();
}

void ExactKnob::visibilityChanged()
{
    if (!isVisible())
        settle();
}
} // namespace vantor4::ui
