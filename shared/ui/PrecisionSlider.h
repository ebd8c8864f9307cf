#pragma once

#include "shared/ui/FeelSlider.h"

#include <functional>
#include <optional>

namespace vantor4::ui
{
// A knob slider on the kit's feel slider whose press, double-click, wheel and
// keys first ask the owner's hooks, so that an editor can keep at most one
// control holding an open gesture; it keeps its own record of an open drag so
// that the drag can be ended from outside when another control takes over.
// Empty hooks allow everything.
//
// With ownDrag set the slider drags by its own rule instead of JUCE's: only
// vertical movement counts, the mouse-drag sensitivity is the number of pixels
// for the whole range, the fine modifier scales the movement by the feel's
// fine-drag factor, and outside fine mode the value snaps to the feel's
// detent and grid. A reset click then sets the reset value without starting
// a drag.
class PrecisionSlider : public FeelSlider
{
public:
    PrecisionSlider() = default;
    ~PrecisionSlider() override;

    std::function<bool()> beforeInteraction;
    std::function<bool()> mayInteract;
    bool ownDrag = false;

    // Enabled (with its parent) and allowed by mayInteract.
    bool canInteract();

    // Ends an open nudge gesture and a drag in progress (mouse-up at the last
    // raw press or drag position).
    void cancelDrag();

    bool isDragActive() const noexcept { return dragActive; }

    // When at least 1 x 1, only points inside this square (slider
    // coordinates) hit the slider; a face drawn larger than its cell then
    // lets clicks outside the cell through.
    juce::Rectangle<int> hitSquare;
    bool hitTest (int x, int y) override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void visibilityChanged() override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusLost (FocusChangeType) override;
    double snapValue (double attemptedValue, DragMode dragMode) override;

private:
    bool mayInteractNow() const;

    // The press and double-click gate; false drops the event.
    bool passGate (const juce::MouseEvent&);

    // Wheel and key gate: the hook is asked but the drag is not cancelled.
    bool allowInput();

    void dragOwnWay (const juce::MouseEvent&);

    bool dragActive = false;
    std::optional<juce::MouseEvent> lastEvent;
    float lastDragY = 0.0f;
    double dragProportion = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PrecisionSlider)
};
} // namespace vantor4::ui
