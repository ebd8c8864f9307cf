#pragma once

#include "shared/ui/FeelSlider.h"
#include "shared/ui/hw/FilmStripCache.h"

#include <optional>

namespace talvane::hw
{
// The behaviour of a knob drawn from film-strip frames: only a left-button
// press on an enabled knob starts a drag (no other button drags, resets or
// opens a menu), and a drag cut short by a new press, focus loss or hiding
// ends with its last position replayed as the release, so the host sees
// every gesture closed. Subclasses draw the frame.
class FilmStripKnob : public vantor4::ui::FeelSlider
{
public:
    FilmStripKnob();
    ~FilmStripKnob() override;

    // Closes an open wheel or key gesture and finishes a drag in progress.
    void endInteraction();

    // The frame (0..lastFrame) showing the value's linear position in the range.
    int frameFor (int lastFrame, FrameRounding rounding = FrameRounding::halfAwayFromZero) const;

    bool isDragging() const noexcept { return dragging; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void focusLost (FocusChangeType cause) override;

private:
    bool dragging = false;
    std::optional<juce::MouseEvent> lastDragEvent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmStripKnob)
};
} // namespace talvane::hw
