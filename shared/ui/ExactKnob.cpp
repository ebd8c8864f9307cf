/*
 * Joins a slider and a text entry on one parameter and passes input between them. installWiring
 * gives both the same allowed check and makes each one close the other's gesture before it starts.
 * The busy flag, held by BusyScope, marks a hand-over in progress and makes the check refuse input
 * meanwhile. Flushes, cancels and hooks may end in the knob's deletion, so the code holds a
 * SafePointer and tests it after such calls.
 */
#include "shared/ui/ExactKnob.h"

#include "shared/ui/GlassFonts.h"

namespace vantor4::ui
{
namespace
{
// Sets the knob busy for a scope and restores the previous state, unless the knob went away.
class BusyScope
{
public:
    // Keeps the earlier state, so a settle() called from a hook during a hand-over leaves the knob
    // busy until the outer scope ends.
    BusyScope (ExactKnob& k, bool& flag) : knob (&k), busy (flag), previous (flag) { flag = true; }

    ~BusyScope()
    {
        // The flag is a member of the knob; with the knob gone, writing it would touch freed
        // memory.
        if (knob != nullptr)
            busy = previous;
    }

private:
    juce::Component::SafePointer<ExactKnob> knob;
    bool& busy;
    bool previous;
};
} // namespace

ExactKnob::Readout::~Readout() = default;

bool ExactKnob::Readout::showsEntryBox() const
{
    // isMouseOver counts a touch or pen only while it presses.
    return !idleText || isEditing() || isErrorShown() || hasKeyboardFocus (true) || isMouseOver (true);
}

void ExactKnob::Readout::paint (juce::Graphics& g)
{
    if (showsEntryBox())
    {
        ParameterValueEntry::paint (g);
        return;
    }

    // The uint8 cast picks the 0 to 255 overload of withAlpha, not the float one; 0x66 is 40
    // percent.
    g.setColour (juce::Colour (0xfff2f5f8).withAlpha ((juce::uint8) (isEnabled() ? 0xff : 0x66)));
    g.setFont (glass::makeFont (14.0f * idleScale, false));
    g.drawText (idleText (getCurrentValue()), getLocalBounds().reduced (3, 0), juce::Justification::centred, true);

    g.setColour (juce::Colour (0xff79818c).withAlpha (hairlineAlpha));
    g.drawLine (8.0f, (float)getHeight() - 1.5f, (float)getWidth() - 8.0f, (float)getHeight() - 1.5f, 0.7f);
}

//==============================================================================
ExactKnob::ExactKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                      const juce::String& captionText, double defaultValue, FeelSpec feel)
    : parameter (state.getParameter (parameterID)), slider (std::make_unique<PrecisionSlider>())
{
    if (parameter != nullptr)
        entry = std::make_unique<Readout> (*parameter, captionText, captionText, state.undoManager);

    setCaption (captionText);
    // feel is a copy, so slider and entry both get defaultValue as their reset value, whatever the
    // caller had set there.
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

    // Attaching gives the slider the parameter's range and current value.
    if (parameter != nullptr)
        attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, *slider, state.undoManager);
    else
        slider->setEnabled (false);
}

ExactKnob::~ExactKnob()
{
    // Settling comes first, while the attachment can still pass the drag's end to the parameter.
    // The attachment then goes before the slider it refers to.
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
        if (safe == nullptr || safe->busy || !safe->takesInput())
            return false;
        // The hook is copied, so the function being run stays alive even if the call replaces it
        // or deletes the knob.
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
        if (safe == nullptr || safe->busy)
            return false;
        {
            BusyScope scope (*safe, safe->busy);
            if (auto* e = safe->entry.get())
            {
                // Each call may end with the knob deleted, and e with it, so e is used again only
                // after safe has been tested.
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
            if (safe == nullptr)
                return false;
        }
        // The scope above has closed, so busy no longer makes allowed refuse when the slider is
        // asked.
        return safe != nullptr && safe->slider->canInteract();
    };
    slider->beforeInteraction = claimForSlider;
    slider->onInteraction = [claimForSlider] { claimForSlider(); };

    if (entry != nullptr)
    {
        entry->onBeforeEdit = [safe]
        {
            if (safe == nullptr || safe->busy)
                return;
            BusyScope scope (*safe, safe->busy);
            // The slider's drag ends before the owner's hook runs, so the hook finds no gesture of
            // this knob's slider still open.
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

// Not gated by busy, so it also works when called from within a hand-over. Setting busy here keeps
// the callbacks it sets off from starting new input.
void ExactKnob::settle()
{
    juce::Component::SafePointer<ExactKnob> safe (this);
    BusyScope scope (*this, busy);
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

void ExactKnob::enablementChanged()
{
    // isEnabled is also false when a parent is disabled, and JUCE passes that change down, so
    // disabling a whole panel settles the knob too.
    if (!isEnabled())
        settle();
}
} // namespace vantor4::ui
