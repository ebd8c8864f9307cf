#pragma once

#include "products/daskel/ui/ValueWell.h"
#include "shared/ui/FeelSpec.h"
#include "shared/ui/GestureCoalescer.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace daskel::hw
{
// One cell of the screen's soft rail: a caption, an accent stripe and the
// value of one parameter. Continuous values are dragged (160 px upward or
// 320 px across spans the range), scrolled, nudged with the arrows or typed
// into the compact well inside; switches toggle on release inside the cell;
// choices open a menu. The reset click sets the default.
class SoftCellComponent : public juce::Component, public juce::SettableTooltipClient
{
public:
    SoftCellComponent (juce::RangedAudioParameter& parameter, const juce::String& label, juce::Colour accent);
    ~SoftCellComponent() override;

    // The user started working on the cell or its well.
    std::function<void (const juce::String& parameterId, juce::Component* source)> onTouched;
    // The value is stored but not in effect (the caption adds " / STORED").
    std::function<bool()> isStored;
    // The cell takes no input and shows lockedText instead of the value.
    std::function<bool()> isLocked;
    std::function<juce::String()> lockedText;

    static bool isSwitch (const juce::RangedAudioParameter& parameter);
    static bool isChoice (const juce::RangedAudioParameter& parameter);

    void setTooltipText (const juce::String& text);
    void refreshState();
    void stopInteraction (juce::Component* keep, bool resetWheel);
    bool beginInteraction();
    void resetToDefault();

    ValueWell* getEntry() const noexcept { return entry.get(); }
    juce::RangedAudioParameter& getParameter() const noexcept { return parameter; }
    bool isDragging() const noexcept { return dragging; }
    float labelHeight = 9.5f;

    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void visibilityChanged() override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
    void resized() override;

private:
    bool switchOn() const;
    juce::String valueText() const;
    void setNormalised (float normalised);
    void showChoices();

    juce::RangedAudioParameter& parameter;
    juce::String label;
    juce::Colour accent;
    vantor4::ui::FeelSpec feel;
    juce::ParameterAttachment attachment;
    vantor4::ui::WheelAccumulator wheel;
    vantor4::ui::GestureCoalescer coalescer;
    juce::Point<float> lastMouse;
    juce::int64 lastWheelTime = 0;
    float dragValue = 0.0f;
    bool dragging = false, resetConsumed = false, pressed = false, stored = false, locked = false;
    std::unique_ptr<ValueWell> entry;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoftCellComponent)
};
} // namespace daskel::hw
