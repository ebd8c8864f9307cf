#pragma once

#include "shared/ui/GestureCoalescer.h"
#include "shared/ui/ParameterValueEntry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace skerrowui
{
// The horizontal rail that stages an engine's repeats from FRONT to BACK
// (its "depth", -100..100 %): a groove with perspective ticks, a thumb that
// shrinks and fades toward the back, and the exact value at its top right.
// Drags, wheel and arrow nudges and the double-click reset are each one
// undo step named "Depth".
class DepthRail : public juce::Component, public juce::SettableTooltipClient
{
public:
    DepthRail (juce::RangedAudioParameter& parameter, const juce::String& name, juce::UndoManager* undoManager);
    ~DepthRail() override;

    std::function<void()> onInteract;

    void finishPendingEdit();
    void endDrag();
    void setAccent (juce::Colour c);
    // One frame: the drawn thumb moves 30 % of the way to the value.
    // One frame of the shown value's glide; true while it moves.
    bool advanceFrame();

    // Rail geometry for a size: x of a value in -1..1, and the value under x
    // for a grab offset, in percent (clamped).
    static float railLength (int width) { return juce::jmax ((float)width - 60.0f, 0.0f); }
    static float xForValue (float v, int width)
    {
        return 30.0f + (juce::jlimit (-1.0f, 1.0f, v) + 1.0f) * 0.5f * railLength (width);
    }
    static float percentForPosition (float position, float grabOffset, int width);

    float getValue() const noexcept { return value; }
    float getShownValue() const noexcept { return shownValue; }
    float getGrabOffset() const noexcept { return grabOffset; }
    vantor4::ui::ParameterValueEntry& getValueBox() noexcept { return valueBox; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void visibilityChanged() override;
    void enablementChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusLost (FocusChangeType) override;
    void resized() override;

private:
    void nudge (int steps, bool fine);
    // Ends the open edit and tells the owner; false when that destroyed the rail.
    bool beginEdit();
    bool enabledWithParent() const;

    juce::RangedAudioParameter& parameter;
    juce::String name;
    juce::UndoManager* undoManager;
    vantor4::ui::ParameterValueEntry valueBox;
    juce::Colour accent{ 0xffffa94d };
    float value = 0.0f, shownValue = 0.0f;
    bool dragging = false;
    float dragPosition = 0.0f, lastMouseX = 0.0f, grabOffset = 0.0f;
    vantor4::ui::WheelAccumulator wheel;
    vantor4::ui::GestureCoalescer coalescer;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DepthRail)
};
} // namespace skerrowui
