#pragma once

#include "shared/ui/FeelSpec.h"
#include "shared/ui/GestureCoalescer.h"
#include "shared/ui/ParseNumber.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace vantor4::ui
{
// The exact-value box bound to one parameter: shows its value, takes a typed
// value, resets to the default on the reset click and nudges on the wheel
// and arrow keys with coalesced gestures.
class ParameterValueEntry : public juce::Component, public juce::SettableTooltipClient
{
public:
    ParameterValueEntry (juce::RangedAudioParameter& parameter, juce::String name, juce::String tooltip,
                         juce::UndoManager* undoManager = nullptr);
    ~ParameterValueEntry() override;

    void setTextConverters (std::function<juce::String (float)> valueToText,
                            std::function<std::optional<float> (const juce::String&)> textToValue);
    void setFeel (const FeelSpec& feel);
    void setUiScale (float scale);
    void setColours (juce::Colour background, juce::Colour text, juce::Colour accent);
    void applyColours();

    // Shows or hides the caption line above the value, then lays out again.
    void setShowsCaption (bool shouldShow);

    void beginEditing();
    bool commitText();
    void cancelEditing();
    bool canEdit();
    void clearError();

    bool isEditing() const noexcept { return editing; }
    bool isErrorShown() const noexcept { return errorShown; }
    float getCurrentValue() const noexcept { return currentValue; }
    juce::TextEditor& getEditor() noexcept { return editor; }
    GestureCoalescer& getCoalescer() noexcept { return coalescer; }
    const FeelSpec& getFeel() const noexcept { return feel; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void enablementChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    void resized() override;

    juce::RangedAudioParameter& getParameter() const noexcept { return parameter; }

    std::function<bool()> isEditable;
    std::function<void()> onBeforeEdit;
    bool drawBox = true;
    bool showCaption = true;
    juce::Justification justification = juce::Justification::centredLeft;

private:
    bool editableNow() const { return !isEditable || isEditable(); }
    void onEditorFocusLost();

    juce::RangedAudioParameter& parameter;
    juce::UndoManager* undoManager = nullptr;
    juce::String name;
    juce::String startText;
    juce::String rejectedText;
    float currentValue = 0.0f;
    float uiScale = 1.0f;
    bool editing = false;
    bool errorShown = false;
    std::function<juce::String (float)> valueToText;
    std::function<std::optional<float> (const juce::String&)> textToValue;
    FeelSpec feel;
    juce::Colour backgroundColour{ 0xff14161a };
    juce::Colour textColour{ 0xffe0e3e8 };
    juce::Colour accentColour{ 0xffff684e };
    juce::TextEditor editor;
    GestureCoalescer coalescer;
    WheelAccumulator wheel;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterValueEntry)
};

// Gives the value entry of a control (the component itself or one of its
// direct children) the feel, ending its open coalesced gesture first; nothing
// when the control holds no entry.
void setEntryFeel (juce::Component& control, const FeelSpec& feel);

// Sets a real value as one complete host gesture (and one unnamed undo
// step); nothing when the parameter already holds it.
void setParameterAsGesture (juce::RangedAudioParameter& parameter, juce::UndoManager* undoManager, float value,
                            juce::Component::SafePointer<ParameterValueEntry> entry);

// Ends the entry's open coalesced gesture, then, when the component is still
// there and is a value entry, gives it the feel for its wheel and key steps.
void setEntryFeel (juce::Component* entry, const FeelSpec& feel);

// Turns the caption row of a value entry (the component itself or one of its
// direct children) off, so its text uses the full height; nothing when the
// control holds no entry.
void hideCaption (juce::Component& control);
} // namespace vantor4::ui
