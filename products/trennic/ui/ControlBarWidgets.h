#pragma once

#include "shared/ui/FeelSlider.h"
#include "shared/ui/FeelSpec.h"
#include "shared/ui/GestureCoalescer.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace corla::ui
{
struct ControlBarKnob;

// A knob's slider: the kit's slider that remembers its press, so an interrupted drag can be finished as a
// release would, and that takes only a ring-shaped band while it is laid out as the range ring.
struct ControlBarSlider : public vantor4::ui::FeelSlider
{
    bool pointerDown = false;
    std::optional<juce::MouseEvent> lastEvent;

    void endDrag();
    bool isDragInProgress() const noexcept { return pointerDown && lastEvent.has_value(); }
    bool isNudging() const noexcept { return nudgeDrag != nullptr; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
};

// The knob's value text: a click opens an editor for typing, a vertical drag scrubs, the wheel and arrow
// keys step through the coalescer, the reset modifier or a double-click returns to the parameter's default.
// Unreadable text is marked and rejected; the parameter stays as it was.
class ControlBarValueLabel : public juce::Label
{
public:
    ControlBarValueLabel();
    ~ControlBarValueLabel() override;

    ControlBarKnob* knob = nullptr;
    ControlBarSlider* slider = nullptr;
    juce::RangedAudioParameter* parameter = nullptr;
    juce::UndoManager* undoManager = nullptr;
    juce::String undoName;
    float scale = 1.0f;
    std::function<void()> onClick;
    std::function<bool (const juce::String&)> isValid;
    bool hasError = false;
    vantor4::ui::FeelSpec feel;
    double pixelsPerUnit = 0.0;
    vantor4::ui::GestureCoalescer coalescer;
    bool dragging = false, gestureOpen = false, hovered = false, resetClicked = false;
    float lastDragY = 0.0f;
    juce::Point<float> pressPosition;
    double dragValue = 0.0, dragProportion = 0.0;
    vantor4::ui::WheelAccumulator wheel;

    void finishInteraction();
    void setError (bool on);
    void commitTypedText();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusLost (FocusChangeType) override;

    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

private:
    void resetToDefault();
    void stopSliderWork();
    void moveFocusToSibling (bool backwards);
};

// One band parameter edited by a caption, a typed-value label and a rotary slider together.
struct ControlBarKnob
{
    juce::Label caption;
    ControlBarValueLabel value;
    ControlBarSlider slider;
    std::function<juce::String (double)> displayText;
    std::function<juce::String (double)> editText;
    std::function<double (const juce::String&, double)> parseText;
    juce::String openingText;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

    void refreshText();
};
} // namespace corla::ui
