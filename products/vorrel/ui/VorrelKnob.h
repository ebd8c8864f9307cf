#pragma once

#include "shared/ui/FeelSlider.h"

#include <optional>

namespace vorrel::ui
{
// A rotary control drawn as one frame of a knob film strip: the large Drive
// knob (hero) or a small one. Only left-button presses on an enabled knob
// start a drag; anything else is swallowed, so no context menu opens.
class VorrelKnob : public vantor4::ui::FeelSlider
{
public:
    explicit VorrelKnob (bool hero);
    ~VorrelKnob() override;

    // Closes an open wheel or key gesture and finishes a drag in progress at
    // its last position, so the host sees every gesture closed.
    void endInteraction();

    // The film-strip frame the knob shows for its value.
    int currentFrame() const;

    bool isHero() const noexcept { return hero; }
    bool isDragging() const noexcept { return dragging; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void focusLost (FocusChangeType cause) override;

private:
    const bool hero;
    bool dragging = false;
    std::optional<juce::MouseEvent> lastDragEvent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorrelKnob)
};
} // namespace vorrel::ui
