#pragma once

#include "products/marrish/ui/HwPainters.h"
#include "shared/ui/hw/KeptFrame.h"

namespace marrish::hw
{
// The lever switch: up when on (also while held), down when off.
class HwToggleComponent : public KeyboardFocusComponent<juce::ToggleButton>
{
public:
    HwToggleComponent();
    ~HwToggleComponent() override;

    // The lever picture for a toggle state.
    static const char* imageName (bool on) { return on ? "toggle_up_png" : "toggle_down_png"; }

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    // How many times the lever picture was resampled (tests).
    int resampleCount() const noexcept { return kept.resampleCount(); }

private:
    talvane::hw::KeptFrame kept;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HwToggleComponent)
};

// An engraved plate button: the wide PRESETS plate when wider than three
// heights, else the narrow SOLO plate, with its caption on the plate's face.
class HwPlateButton : public KeyboardFocusComponent<juce::ToggleButton>
{
public:
    HwPlateButton();
    ~HwPlateButton() override;

    static bool isWide (int width, int height) { return width > 3 * height; }
    // The plate picture for a size and state.
    static const char* imageName (bool wide, bool down, bool on);
    // The plate's transform from image pixels into a component of this size.
    static juce::AffineTransform plateTransform (int width, int height);
    // The caption box in component coordinates.
    static juce::Rectangle<float> captionBox (int width, int height);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    // How many times the plate picture was resampled (tests).
    int resampleCount() const noexcept { return kept.resampleCount(); }

private:
    talvane::hw::KeptFrame kept;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HwPlateButton)
};

// The options button: three dots.
class MenuDots : public KeyboardFocusComponent<juce::Button>
{
public:
    explicit MenuDots (const juce::String& name);
    ~MenuDots() override;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuDots)
};
} // namespace marrish::hw
